#include "oscillo/oscillogram_window.h"
#include "oscillo/xy_plot_window.h"
#include "recording/recording.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

OscSeries* addSeries(OscRecording& rec, const char* title, const char* unit) {
    OscSeriesDef def;
    def.title = QString::fromUtf8(title);
    def.meta.unit = QString::fromUtf8(unit);
    return rec.addSeries(def);
}

// From the oscillogram's X-Y button: the visible series offered, the first two plotted
// over the measured range, the pair under the pointer named in the tip, and the pairs
// written as a table that reads back as plotted.
TEST(XyPlotWindow, PlotsTheVisibleSeriesOverTheMeasuredRange) {
    TFormOscillo osc(nullptr);
    osc.setWindowTitle(QStringLiteral("Oscillogramm: trip.tee"));
    OscRecording& rec = osc.recording();
    OscSeries* speed = addSeries(rec, "Engine speed", "rpm");
    OscSeries* hidden = addSeries(rec, "Hidden", "");
    OscSeries* maf = addSeries(rec, "MAF voltage", "V");
    OscSeries* temp = addSeries(rec, "Coolant", "C");
    hidden->setActive(false);
    for (int i = 0; i <= 10; ++i) {
        speed->addPoint(i * 100.0, 800.0 + i * 100);
        maf->addPoint(i * 100.0 + 50, 1.0 + i * 0.25);
        hidden->addPoint(i * 100.0, 5);
        temp->addPoint(i * 100.0, 90);
    }
    rec.publishFrame();
    // The measurement's two ends give the range, whichever way round they lie.
    osc.setMeasurement({MeasureLine{620, 0, 300, 0}, std::nullopt});

    auto* button = osc.findChild<QToolButton*>(QStringLiteral("XyPlotButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->toolTip().isEmpty());
    button->click();
    auto* xy = osc.findChild<XyPlotWindow*>();
    ASSERT_NE(xy, nullptr);
    QApplication::processEvents();

    ASSERT_EQ(xy->xBox()->count(), 3) << "the hidden series is not offered";
    EXPECT_EQ(xy->xBox()->itemText(1), QStringLiteral("MAF voltage"));
    EXPECT_EQ(xy->xBox()->currentIndex(), 0);
    EXPECT_EQ(xy->yBox()->currentIndex(), 1);
    EXPECT_EQ(xy->plot()->xAxis->label(), QStringLiteral("Engine speed (rpm)"));
    EXPECT_EQ(xy->plot()->yAxis->label(), QStringLiteral("MAF voltage (V)"));
    EXPECT_EQ(xy->range(), (TimeSpan{300, 620}));

    // Speed at 300, 400, 500, 600; MAF at 350, 450, 550, its value of 250 held at 300.
    const std::vector<XyPair> want = {{300, 1100, 1.5f}, {350, 1100, 1.75f}, {400, 1200, 1.75f},
                                      {450, 1200, 2.0f}, {500, 1300, 2.0f},  {550, 1300, 2.25f},
                                      {600, 1400, 2.25f}};
    EXPECT_EQ(xy->pairs(), want);
    EXPECT_GT(xy->dots()->pixelsDrawn(), 0u);

    // The pointer on the dot of the pair at 450 ms, and off every dot.
    const QPoint at(static_cast<int>(xy->plot()->xAxis->coordToPixel(1200)),
                    static_cast<int>(xy->plot()->yAxis->coordToPixel(2.0)));
    xy->hoverAt(at);
    EXPECT_EQ(xy->tipText(), QStringLiteral("Engine speed: 1200 rpm\nMAF voltage: 2 V\nat 450 ms"));
    xy->hoverAt(xy->plot()->axisRect()->rect().topLeft() + QPoint(1, 1));
    EXPECT_TRUE(xy->tipText().isEmpty());

    // Another series chosen: paired and labelled again.
    xy->yBox()->setCurrentIndex(2);
    EXPECT_EQ(xy->plot()->yAxis->label(), QStringLiteral("Coolant (C)"));
    EXPECT_EQ(xy->pairs().size(), 4u);
    xy->yBox()->setCurrentIndex(1);

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("pairs.csv"));
    ASSERT_TRUE(xy->savePairs(csv).ok);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), "Time (ms),Engine speed (rpm),MAF voltage (V)\n"
                                         "300,1100,1.5\n350,1100,1.75\n400,1200,1.75\n450,1200,2\n"
                                         "500,1300,2\n550,1300,2.25\n600,1400,2.25\n");
    const QString png = dir.filePath(QStringLiteral("xy.png"));
    ASSERT_TRUE(xy->savePicture(png).ok);
    QFile p(png);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_TRUE(p.read(8).startsWith("\x89PNG"));
    // Nowhere to write: a clear message, nothing claimed written.
    const OscFileResult bad = xy->savePairs(dir.filePath(QStringLiteral("no/such/dir/p.csv")));
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.error.startsWith(QStringLiteral("Cannot save"))) << bad.error.toStdString();
}

} // namespace
