#include "oscillo/chart.h"
#include "oscillo/chart_overlay.h"
#include "oscillo/chart_plottable.h"
#include "oscillo/comparison_panel.h"
#include "oscillo/oscillogram_file_actions.h"
#include "oscillo/oscillogram_file_dialogs.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/oscillogram_windows.h"
#include "recording/csv.h"
#include "recording/file.h"
#include "support/session_rig.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct ScriptedDialogs : OscFileDialogs {
    QString saveName;
    QString openName;
    QString saveFile(QWidget*, const QStringList& filters, QString* selected) override {
        *selected = filters.value(0);
        return saveName;
    }
    QString openFile(QWidget*, const QString&, const QString&) override { return openName; }
};

// A recording with one series, "title", from `from` on, and event marks at `marks`.
void record(const QString& path, const char* title, std::int64_t from,
            const std::vector<std::int64_t>& marks) {
    OscRecording rec;
    OscSeries* s = rec.addSeries(QString::fromUtf8(title), 0x0000FF, OscAxis::Left);
    rec.addStreamStart(from, QDateTime::currentDateTime());
    for (int i = 0; i < 200; ++i)
        s->addPoint(static_cast<double>(from + i * 50), 20 + (i % 10));
    for (std::int64_t x : marks)
        rec.addEventMark(x);
    rec.publishFrame();
    ASSERT_TRUE(saveOscillogram(rec, path, OscEncoding::Binary).ok);
}

// Pixels of the chart's picture in the overlay's colour.
int overlayPixels(OscChart& chart) {
    const QImage img = chart.toPixmap(800, 400).toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == 0x7F7FFF ? 1 : 0;
    return n;
}

QStringList rows(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

// A saved recording laid over a window from the "Compare…" button and lined up at a mark:
// its offset puts its mark on the window's, its line is drawn on the chart, listed below
// the window's own series under its own heading, and a save or a table of the window holds
// only the window's recording. Removing it leaves the chart as it was.
TEST(Comparison, OverlayAtAMarkIsListedApartAndNeverSaved) {
    QTemporaryDir dir;
    SessionRig rig;
    OscilloController ctl{*rig.session};
    ScriptedDialogs dialogs;
    ctl.setJournalDir(dir.filePath(QStringLiteral("journal")));
    ctl.setFileDialogs(&dialogs);
    const QString before = dir.filePath(QStringLiteral("before.tee"));
    const QString after = dir.filePath(QStringLiteral("after.tee"));
    record(before, "Before speed", 0, {1000, 4000});
    record(after, "After speed", 100000, {101500, 103000, 107000});

    ctl.openFile(before);
    TFormOscillo* w = ctl.fileWindows().back();
    const int ownPlottables = w->Chart1->plottableCount();
    auto* compare = w->findChild<QToolButton*>(QStringLiteral("CompareButton"));
    ASSERT_NE(compare, nullptr);
    dialogs.openName = after;
    compare->click();
    auto* panel = w->findChild<ComparisonPanel*>();
    ASSERT_NE(panel, nullptr);
    ChartOverlay& overlay = panel->overlay();
    ASSERT_TRUE(overlay.active());
    EXPECT_EQ(overlay.offset(), -100000) << "at first the two starts lie together";

    // The overlay's mark 3 (107000) onto the window's mark 2 (4000), then onto its start.
    EXPECT_TRUE(panel->alignAtMark(3, 2));
    EXPECT_EQ(overlay.offset(), 4000 - 107000);
    EXPECT_EQ(panel->offsetBox()->value(), 4000.0 - 107000.0);
    EXPECT_TRUE(panel->alignAtMark(1, std::nullopt));
    EXPECT_EQ(overlay.offset(), 0 - 101500);
    // A mark the window does not have: said so, the offset stays.
    EXPECT_FALSE(panel->alignAtMark(1, 9));
    EXPECT_EQ(overlay.offset(), -101500);
    EXPECT_EQ(panel->status()->text(), QStringLiteral("This window has no mark 9."));
    // A typed offset.
    panel->offsetBox()->setValue(-100250);
    EXPECT_EQ(overlay.offset(), -100250);
    EXPECT_EQ(panel->alignBox()->currentData().toInt(), int(ComparisonPanel::Align::Offset));

    // Drawn on the chart, shifted, in a lighter dashed line; listed apart.
    ASSERT_EQ(overlay.plottables().size(), 1u);
    const OscPlottable* line = overlay.plottables().front();
    EXPECT_EQ(w->Chart1->plottableCount(), ownPlottables + 1);
    EXPECT_EQ(line->timeOffset(), -100250);
    EXPECT_EQ(line->pen().style(), Qt::DashLine);
    EXPECT_EQ(line->pen().color(), QColor(0x7F, 0x7F, 0xFF));
    bool found = false;
    const QCPRange keys = line->getKeyRange(found);
    EXPECT_TRUE(found);
    EXPECT_EQ(keys.lower, 100000.0 - 100250.0);
    EXPECT_EQ(rows(*w->ChartListBox1),
              (QStringList{"Before speed", "Overlay: after.tee", "After speed"}));
    // Unticking its row hides the overlaid line; the window's own stays.
    w->ChartListBox1->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(line->visible());
    EXPECT_TRUE(w->recording().series().front()->isActive());
    w->ChartListBox1->item(2)->setCheckState(Qt::Checked);
    // The picture lists it apart after the window's own lines.
    ASSERT_EQ(overlay.legend().size(), 1u);
    EXPECT_EQ(overlay.legend().front().second, QStringLiteral("After speed [Overlay: after.tee]"));
    // Drawn dashed where the window's time line has it: on from -250 ms.
    w->recording().setTimeRange(-2000, 12000);
    const int drawn = overlayPixels(*w->Chart1);
    EXPECT_GT(drawn, 200);
    w->recording().setTimeRange(-20000, -2000);
    EXPECT_EQ(overlayPixels(*w->Chart1), 0) << "nothing before its shifted start";

    // The save dialog and the table write the window's recording alone.
    const QString saved = dir.filePath(QStringLiteral("saved.tee"));
    dialogs.saveName = saved;
    ASSERT_TRUE(OscilloFileActions::of(w)->SaveBtnClick());
    OscDocument doc;
    ASSERT_TRUE(loadOscillogram(saved, doc).ok);
    ASSERT_EQ(doc.series.size(), 1u);
    EXPECT_EQ(doc.series.front().title, QStringLiteral("Before speed"));
    EXPECT_EQ(doc.series.front().points.size(), 200u);
    const QString table = dir.filePath(QStringLiteral("table.csv"));
    OscilloFileActions::of(w)->saveAs(table, OscilloFileActions::SaveType::Csv);
    QFile csv(table);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray head = csv.readLine();
    EXPECT_TRUE(head.startsWith("Time (ms),Wall clock,Before speed,Mark")) << head.constData();
    EXPECT_FALSE(head.contains("After"));

    panel->removeButton()->click();
    EXPECT_FALSE(overlay.active());
    EXPECT_EQ(w->Chart1->plottableCount(), ownPlottables);
    EXPECT_EQ(w->Chart1->layer(ChartOverlay::LayerName), nullptr);
    EXPECT_EQ(rows(*w->ChartListBox1), QStringList{"Before speed"});
    w->recording().setTimeRange(-2000, 12000);
    EXPECT_EQ(overlayPixels(*w->Chart1), 0);
}

} // namespace
