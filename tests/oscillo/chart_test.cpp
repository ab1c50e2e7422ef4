#include "oscillo/chart.h"
#include "oscillo/chart_plottable.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

namespace {

constexpr QRgb Lamp = 0x800000;   // maroon
constexpr QRgb Steady = 0x0000FF; // blue

class ChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        chart.resize(900, 500);
        chart.show();
        chart.replot();
    }
    QImage render() { return chart.toPixmap().toImage().convertToFormat(QImage::Format_RGB32); }
    int px(double t) const { return int(std::floor(chart.timeAxis()->coordToPixel(t))); }
    static int py(QCPAxis* a, double v) { return int(std::floor(a->coordToPixel(v))); }
    static bool is(const QImage& img, int x, int y, QRgb rgb) {
        return (img.pixel(x, y) & 0xFFFFFF) == rgb;
    }
    // Pixels of this colour in column x between rows y0 and y1.
    static int count(const QImage& img, int x, int y0, int y1, QRgb rgb) {
        int n = 0;
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            n += is(img, x, y, rgb) ? 1 : 0;
        return n;
    }

    OscRecording rec;
    OscChart chart{rec};
};

TEST_F(ChartTest, TwoScalesShareOnePlotAreaAndTheTimeAxisShowsAMinute) {
    const QRect r = chart.timeAxis()->axisRect()->rect();
    EXPECT_EQ(chart.timeAxis()->range(), QCPRange(0, 60000));
    // Left scale: 0 at the middle, 150 at the top; custom scale: 0 at the bottom, 6 at the
    // middle. Each labels only its own half, from one position.
    EXPECT_NEAR(chart.leftAxis()->coordToPixel(150), r.top(), 1);
    EXPECT_NEAR(chart.leftAxis()->coordToPixel(0), r.center().y(), 1);
    EXPECT_NEAR(chart.customAxis()->coordToPixel(0), r.bottom(), 1);
    EXPECT_NEAR(chart.customAxis()->coordToPixel(6), r.center().y(), 1);
    EXPECT_EQ(chart.customAxis()->offset(), chart.leftAxis()->offset());
    for (double t : chart.leftAxis()->tickVector())
        EXPECT_TRUE(t >= 0 && t <= 150) << t;
    for (double t : chart.customAxis()->tickVector())
        EXPECT_TRUE(t >= 0 && t <= 6) << t;
    EXPECT_EQ(chart.leftAxis()->tickLabelColor(), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(chart.customAxis()->tickLabelColor(), QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(chart.zeroLine()->pen().width(), 2);
    EXPECT_EQ(chart.zeroLine()->point1->value(), 0.0);

    rec.setLeftMax(300);
    rec.setCustomMax(15);
    EXPECT_NEAR(chart.leftAxis()->coordToPixel(300), r.top(), 1);
    EXPECT_NEAR(chart.customAxis()->coordToPixel(15), r.center().y(), 1);
}

TEST_F(ChartTest, DrawsEachLineInItsColourOnItsScaleWithVerticalLampEdges) {
    OscSeries* lamp = rec.addSeries("Closed/Open THL pos", Lamp, OscAxis::Left);
    for (auto [x, y] : {std::pair{0, 57}, {20000, 57}, {20000, 58}, {59000, 58}})
        lamp->addPoint(x, y);
    OscSeries* steady = rec.addSeries("O2", Steady, OscAxis::Custom);
    for (int x = 0; x <= 60000; x += 33)
        steady->addPoint(x, 3.0);
    rec.publishFrame();
    rec.setLeftMax(60); // lamp levels a few pixels apart
    const QImage img = render();

    const int edge = px(20000);
    const int off = py(chart.leftAxis(), 57), on = py(chart.leftAxis(), 58);
    ASSERT_GT(off - on, 2) << "levels one pixel apart cannot show an edge";
    EXPECT_GE(count(img, edge, on, off, Lamp), off - on) << "the edge is vertical";
    EXPECT_TRUE(is(img, px(10000), off, Lamp));
    EXPECT_TRUE(is(img, px(40000), on, Lamp));
    EXPECT_FALSE(is(img, px(10000), on, Lamp));
    EXPECT_TRUE(is(img, px(30000), py(chart.customAxis(), 3.0), Steady));

    // A hidden line is not drawn; its points stay.
    steady->setActive(false);
    const QImage hidden = render();
    EXPECT_FALSE(is(hidden, px(30000), py(chart.customAxis(), 3.0), Steady));
    EXPECT_TRUE(chart.plottableOf(steady) && !chart.plottableOf(steady)->visible());
    EXPECT_EQ(steady->points().size(), 1819u);
}

TEST_F(ChartTest, WholeDayViewKeepsSpikesOfADenseLine) {
    OscSeries* s = rec.addSeries("Engine speed", Steady, OscAxis::Custom);
    // Ten hours at 30 frames a second of a steady 2.0 with one spike to 5.0.
    const std::int64_t spikeAt = 5 * 3600 * 1000;
    for (std::int64_t x = 0; x < 10 * 3600 * 1000; x += 33)
        s->addPoint(double(x), x == spikeAt - spikeAt % 33 ? 5.0 : 2.0);
    rec.publishFrame();
    rec.setTimeRange(0, 10.0 * 3600 * 1000);
    const QImage img = render();
    const int x = px(double(spikeAt));
    int hits = 0;
    for (int dx = -1; dx <= 1; ++dx)
        hits +=
            count(img, x + dx, py(chart.customAxis(), 5.0), py(chart.customAxis(), 2.0), Steady);
    EXPECT_GE(hits, py(chart.customAxis(), 2.0) - py(chart.customAxis(), 5.0));
    EXPECT_TRUE(is(img, px(3600 * 1000), py(chart.customAxis(), 2.0), Steady));
}

TEST_F(ChartTest, EndMarksStayWhenThePointsAreCleared) {
    OscSeries* s = rec.addSeries("Coolant Temp", Lamp, OscAxis::Left);
    s->addPoint(1000, 80);
    s->addPoint(2000, 81);
    rec.addEndMark(0xFF0000, 30000);
    rec.addEndMark(0x008000, 45000);
    rec.publishFrame();
    rec.clearPoints();
    EXPECT_TRUE(s->points().empty());
    const QImage img = render();
    const auto& drawn = chart.drawnMarks();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].width, 3);
    EXPECT_EQ(drawn[1].rgb, 0x008000u);
    const int y = py(chart.customAxis(), 1.0);
    EXPECT_TRUE(is(img, px(30000), y, 0xFF0000));
    EXPECT_TRUE(is(img, px(45000), y, 0x008000));
}

// Marks are looked up in the visible range and drawn once per pixel column: a million of
// them cost a redraw little more than none, and the numbers do not pile up unreadably.
TEST_F(ChartTest, DenseMarksDrawOncePerColumnAndNumbersDoNotOverlap) {
    rec.setTimeRange(0, 60000);
    for (int i = 0; i < 200000; ++i)
        rec.addEventMark(std::int64_t(i) * 2); // 0 .. 400 s, 2 ms apart
    rec.addEndMark(0x0000FF, 30000);
    rec.addEndMark(0x0000FF, 30001); // the same column
    rec.addEndMark(0x0000FF, 90000); // outside the range
    rec.publishFrame();
    const QImage img = render();
    const auto& drawn = chart.drawnMarks();
    const auto ends =
        std::count_if(drawn.begin(), drawn.end(), [](const auto& d) { return d.number == 0; });
    EXPECT_EQ(ends, 1);
    const int width = chart.axisRect()->width();
    EXPECT_LE(drawn.size() - std::size_t(ends), std::size_t(width) + 2) << "one line per column";
    EXPECT_GT(drawn.size(), std::size_t(width) / 2) << "every column of the range has its mark";
    double lastLabelled = -1e9;
    for (const auto& d : drawn)
        if (d.labelled) {
            EXPECT_GT(chart.timeAxis()->coordToPixel(d.x) -
                          chart.timeAxis()->coordToPixel(lastLabelled),
                      6.0);
            lastLabelled = d.x;
        }
    EXPECT_TRUE(drawn[1].labelled) << "the first event mark shows its number";
    EXPECT_EQ(drawn[1].number, 1);
    // The dashed lines are drawn: some rows of a dash period near the middle are orange.
    int orange = 0;
    for (int dy = 0; dy < 12; ++dy)
        for (int dx = -1; dx <= 2; ++dx)
            orange += is(img, px(30000) + dx, py(chart.customAxis(), 1.0) + dy,
                         OscRecording::EventMarkRgb)
                          ? 1
                          : 0;
    EXPECT_GT(orange, 4) << "the dashed lines are drawn";
}

// The time axis in the recording's milliseconds, as the time of day of each stream, or as
// the time since the start.
TEST_F(ChartTest, TimeAxisLabelsInEachMode) {
    rec.addStreamStart(0, QDateTime(QDate(2024, 12, 9), QTime(14, 5, 33)));
    rec.addStreamStart(600000, QDateTime(QDate(2024, 12, 9), QTime(15, 0, 0)));
    rec.publishFrame();
    using M = OscTimeTicker::Mode;
    const struct {
        double x;
        M mode;
        const char* label;
    } cases[] = {
        {12345, M::Milliseconds, "12345"},  {12345, M::TimeOfDay, "14:05:45"},
        {600500, M::TimeOfDay, "15:00:00"}, {3723000, M::SinceStart, "1:02:03"},
        {59000, M::SinceStart, "0:00:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OscTimeTicker::label(c.x, c.mode, &rec), QString::fromLatin1(c.label))
            << c.x << " " << int(c.mode);
    OscRecording none;
    EXPECT_EQ(OscTimeTicker::label(5000, M::TimeOfDay, &none), "5000") << "no start: ms";

    // The chart draws them: the labels on the axis change with the mode.
    chart.setTimeLabels(M::SinceStart);
    rec.setTimeRange(0, 60000);
    chart.replot();
    const QVector<QString> labels = chart.timeAxis()->tickVectorLabels();
    ASSERT_FALSE(labels.isEmpty());
    for (const QString& l : labels)
        EXPECT_TRUE(l.contains(':')) << l.toStdString();
}

} // namespace
