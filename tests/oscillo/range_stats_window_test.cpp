// The statistics window over a range marked with Shift + drag on the chart: the figures
// in the table, the threshold typed in a row, Copy and Export CSV; and the chart's other
// gestures unchanged beside the new one.

#include "oscillo/chart.h"
#include "oscillo/chart_interaction.h"
#include "oscillo/chart_range.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/range_stats_window.h"
#include "support/gtest_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>

namespace {

class StatsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        OscSeriesDef mafDef;
        mafDef.title = "MAF voltage";
        mafDef.axis = OscAxis::Custom;
        mafDef.meta.unit = "V";
        maf = w.recording().addSeries(mafDef);
        rpm = w.recording().addSeries("Engine speed", 0x800000, OscAxis::Left);
        hidden = w.recording().addSeries("Hidden", 0x008000, OscAxis::Left);
        // 1.5 V up to 30 s, 2.5 V from then on; the engine speed a steady 80.
        for (int x = 0; x <= 60000; x += 100) {
            maf->addPoint(x, x < 30000 ? 1.5 : 2.5);
            rpm->addPoint(x, 80);
            hidden->addPoint(x, 1);
        }
        hidden->setActive(false);
        w.recording().publishFrame();
        w.setWindowState(Qt::WindowNoState);
        w.show();
        w.resize(1200, 700);
        QApplication::processEvents();
        w.Chart1->replotNow();
    }
    void TearDown() override { w.hide(); }

    QPoint at(double t) {
        const ChartFrame f = w.interaction()->frame();
        return QPointF(f.pixelOfTime(t), f.top + f.height / 2).toPoint();
    }
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers mods) {
        QMouseEvent e(type, QPointF(pos), QPointF(w.Chart1->mapToGlobal(pos)), button, held, mods);
        QApplication::sendEvent(w.Chart1, &e);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, mods);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
        w.Chart1->replotNow();
    }
    RangeStatsWindow* open() {
        w.StatisticsButton->click();
        auto* s = w.findChild<RangeStatsWindow*>();
        EXPECT_NE(s, nullptr);
        return s;
    }
    QString cell(RangeStatsWindow* s, int row, int column) {
        const QTableWidgetItem* item = s->table()->item(row, column);
        return item ? item->text() : QString();
    }

    TFormOscillo w{nullptr};
    OscSeries* maf = nullptr;
    OscSeries* rpm = nullptr;
    OscSeries* hidden = nullptr;
};

TEST_F(StatsWindow, ShiftDragMarksTheRangeAndTheTableFollowsIt) {
    RangeStatsWindow* s = open();
    ASSERT_NE(s, nullptr);
    // No range yet: a message, no rows.
    EXPECT_EQ(s->table()->rowCount(), 0);
    EXPECT_TRUE(s->message()->text().contains("Shift")) << s->message()->text().toStdString();

    const TimeSpan view{w.recording().timeMin(), w.recording().timeMax()};
    drag(at(20000), at(40000), Qt::ShiftModifier);
    const auto range = w.analysisRange();
    ASSERT_TRUE(range.has_value());
    EXPECT_NEAR(range->lo, 20000, 100);
    EXPECT_NEAR(range->hi, 40000, 100);
    // Nothing else happened: no zoom, no measurement.
    EXPECT_EQ((TimeSpan{w.recording().timeMin(), w.recording().timeMax()}), view);
    EXPECT_FALSE(w.measurement().line.has_value());

    // The table followed at once; the hidden series is not in it.
    ASSERT_EQ(s->table()->rowCount(), 2);
    EXPECT_EQ(cell(s, 0, RangeStatsWindow::Title), "MAF voltage");
    EXPECT_EQ(cell(s, 0, RangeStatsWindow::Min), "1.5 V");
    EXPECT_EQ(cell(s, 0, RangeStatsWindow::Max), "2.5 V");
    EXPECT_EQ(cell(s, 0, RangeStatsWindow::First), "1.5 V");
    EXPECT_EQ(cell(s, 0, RangeStatsWindow::Last), "2.5 V");
    const double t0 = std::round(range->lo), t1 = std::round(range->hi);
    const double mean = (1.5 * (30000 - t0) + 2.5 * (t1 - 30000)) / (t1 - t0);
    EXPECT_NEAR(cell(s, 0, RangeStatsWindow::Mean).chopped(2).toDouble(), mean, 0.001);
    EXPECT_EQ(cell(s, 1, RangeStatsWindow::Mean), "80");
    EXPECT_EQ(cell(s, 0, RangeStatsWindow::Above), "");

    // A threshold typed in the row: the time at or above 2 V is the time from 30 s on.
    s->table()->item(0, RangeStatsWindow::Threshold)->setText("2");
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(cell(s, 0, RangeStatsWindow::Above).chopped(2).toDouble(),
                     (t1 - 30000) / 1000.0);
    // Text that is no number leaves it as it was, and says so.
    s->table()->item(0, RangeStatsWindow::Threshold)->setText("lots");
    QApplication::processEvents();
    EXPECT_EQ(cell(s, 0, RangeStatsWindow::Threshold), "2");
    EXPECT_TRUE(s->status()->text().contains("not a number"));

    // Copy: the table as tab-separated lines.
    s->findChild<QPushButton*>("RangeStatsCopy")->click();
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Series\tUnit\tMin\tMax\tMean")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("MAF voltage\tV\t1.5 V\t2.5 V\t")) << lines[1].toStdString();

    // Export CSV, read back.
    QTemporaryDir dir;
    const QString path = dir.filePath("stats.csv");
    ASSERT_TRUE(s->exportCsv(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = f.readAll().split('\n');
    ASSERT_GE(rows.size(), 3);
    const QList<QByteArray> mafRow = rows[1].split(',');
    ASSERT_EQ(mafRow.size(), 10) << rows[1].toStdString();
    EXPECT_EQ(mafRow[0], "MAF voltage");
    EXPECT_EQ(mafRow[2], "1.5");
    EXPECT_NEAR(mafRow[4].toDouble(), mean, 1e-5);
    EXPECT_EQ(mafRow[7], "2");
    EXPECT_EQ(mafRow[8].toLongLong(), static_cast<qint64>(t1) - 30000);
    EXPECT_EQ(mafRow[9].toLongLong(), static_cast<qint64>(t1 - t0));
    // A folder that is not there: the reason shown, nothing written.
    EXPECT_FALSE(s->exportCsv(dir.filePath("missing/stats.csv")));
    EXPECT_TRUE(s->status()->text().startsWith("Cannot save")) << s->status()->text().toStdString();

    // A plain left drag still zooms, and leaves the range alone.
    drag(at(10000), at(50000), Qt::NoModifier);
    EXPECT_NE((TimeSpan{w.recording().timeMin(), w.recording().timeMax()}), view);
    EXPECT_EQ(w.analysisRange(), range);

    // A Shift + click removes the range: the measurement's ends count then.
    drag(at(25000), at(25000), Qt::ShiftModifier);
    EXPECT_FALSE(w.rangeSelect()->range().has_value());
    EXPECT_FALSE(w.analysisRange().has_value());
    EXPECT_EQ(s->table()->rowCount(), 0);
    w.setMeasurement({MeasureLine{35000, 0, 31000, 0}, std::nullopt});
    ASSERT_TRUE(w.analysisRange().has_value());
    EXPECT_EQ(*w.analysisRange(), (TimeSpan{31000, 35000}));
    s->refresh();
    EXPECT_EQ(cell(s, 0, RangeStatsWindow::Mean), "2.5 V");
    EXPECT_EQ(cell(s, 0, RangeStatsWindow::Held), QLocale().toString(4.0, 'f', 3) + " s");
}

} // namespace
