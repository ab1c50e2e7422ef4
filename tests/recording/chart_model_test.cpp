// The chart's arithmetic apart from any widget: view changes, scale steps, the
// measurement's figures and note, the axis-click text and the hover lookup.

#include "recording/chart_view.h"
#include "recording/hover_lookup.h"
#include "recording/measurement.h"
#include "recording/recording.h"
#include "support/gtest_qt.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace {

// A 1000 x 400 plot at (50, 9) in a 1060 x 440 chart, showing 0..10000 ms, the left scale
// 0..150 on the upper half and the custom scale 0..6 on the lower half. The chart counts
// rows from the bottom one, 408: the middle (left 0, custom 6) is row 208.
ChartFrame frame() {
    ChartFrame f;
    f.left = 50;
    f.top = 9;
    f.width = 1000;
    f.height = 400;
    f.chartWidth = 1060;
    f.chartHeight = 440;
    f.timeLo = 0;
    f.timeHi = 10000;
    f.leftLo = -150;
    f.leftHi = 150;
    f.customLo = 0;
    f.customHi = 12;
    return f;
}

// ---- view

struct ViewCase {
    const char* name;
    TimeSpan (*run)();
    TimeSpan want;
};
void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.name;
}

const TimeSpan Limit{0, 600000}; // ten minutes recorded

const ViewCase ViewCases[] = {
    {"zoom rectangle left to right takes its columns' times",
     [] { return *ChartView::zoomRect(frame(), 150, 350, Limit); },
     {1000, 3000}},
    {"zoom rectangle right to left shows everything",
     [] { return *ChartView::zoomRect(frame(), 350, 150, Limit); }, Limit},
    {"zoom rectangle past the plot stops at its edge",
     [] { return *ChartView::zoomRect(frame(), 950, 2000, Limit); },
     {9000, 10000}},
    {"zoom below the narrowest view keeps 10 ms around its centre",
     [] {
         return ChartView::fit({5000, 5000.2}, Limit);
     },
     {4995.1, 5005.1}},
    {"pan right shows earlier times, at the scale of the press",
     [] {
         return ChartView::panPixels(frame(), 100, {-10000, 600000});
     },
     {-1000, 9000}},
    {"pan past the first point stops at the start",
     [] { return ChartView::panPixels(frame(), 500, Limit); },
     {0, 10000}},
    {"pan past the last point stops at the end",
     [] {
         ChartFrame f = frame();
         f.timeLo = 590000;
         f.timeHi = 600000;
         return ChartView::panPixels(f, -400, Limit);
     },
     {590000, 600000}},
    {"Right moves a tenth of the view",
     [] {
         return ChartView::panFraction({1000, 3000}, 0.1, Limit);
     },
     {1200, 3200}},
    {"+ halves the view around its centre",
     [] {
         return ChartView::zoomAround({1000, 3000}, 2000, 2, Limit);
     },
     {1500, 2500}},
    {"- never goes beyond everything",
     [] {
         return ChartView::zoomAround({0, 500000}, 250000, 0.5, Limit);
     },
     Limit},
    {"a view that is no number becomes everything",
     [] {
         return ChartView::fit({std::nan(""), 5}, Limit);
     },
     Limit},
    {"everything: at least a minute from 0",
     [] { return ChartView::whole(std::nullopt, std::nullopt); },
     {0, 60000}},
    {"everything: up to the last point",
     [] { return ChartView::whole(std::int64_t{0}, std::int64_t{3600000}); },
     {0, 3600000}},
    {"bounds keep the view shown now (a stream's minute ahead of its points)",
     [] {
         return ChartView::bounds(std::int64_t{0}, std::int64_t{61000}, {60000, 120000});
     },
     {0, 120000}},
};

class View : public ::testing::TestWithParam<ViewCase> {};

TEST_P(View, GivesAValidView) {
    const TimeSpan got = GetParam().run();
    EXPECT_NEAR(got.lo, GetParam().want.lo, 0.11);
    EXPECT_NEAR(got.hi, GetParam().want.hi, 0.11);
    EXPECT_GE(got.width(), ChartView::MinSpanMs - 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, View, ::testing::ValuesIn(ViewCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
});

TEST(View, AClickIsNoZoom) {
    EXPECT_FALSE(ChartView::zoomRect(frame(), 300, 302, Limit));
    EXPECT_FALSE(ChartView::zoomRect(frame(), 300, std::nan(""), Limit));
}

// ---- scales

TEST(Scales, WheelAndLimits) {
    using ChartScale::WheelStep;
    // Compared in chart rows: the middle row and below step the custom scale.
    EXPECT_EQ(ChartScale::wheelStep(220, 440, true), (WheelStep{ScaleEdit::Custom, 1}));
    EXPECT_EQ(ChartScale::wheelStep(439, 440, false), (WheelStep{ScaleEdit::Custom, -1}));
    EXPECT_EQ(ChartScale::wheelStep(219, 440, true), (WheelStep{ScaleEdit::Left, 10}));
    EXPECT_EQ(ChartScale::wheelStep(0, 440, false), (WheelStep{ScaleEdit::Left, -10}));
    EXPECT_EQ(ChartScale::clamp(ScaleEdit::Left, 310), 300);
    EXPECT_EQ(ChartScale::clamp(ScaleEdit::Left, 10), 20);
    EXPECT_EQ(ChartScale::clamp(ScaleEdit::Left, 160), 160);
    EXPECT_EQ(ChartScale::clamp(ScaleEdit::Custom, 16), 15);
    EXPECT_EQ(ChartScale::clamp(ScaleEdit::Custom, 0), 1);
}

// ---- measurement

TEST(Measure, NoteTextHasThreeLinesWithTwoDecimals) {
    MeasureBands b;
    b.timeFrom = 2000;
    b.timeTo = 500; // 1500 ms, either way round
    b.leftFrom = 10;
    b.leftTo = 47.5;
    b.customFrom = 3.125;
    b.customTo = 1;
    EXPECT_EQ(Measurement::noteLines(b).join('|').toStdString(),
              "Time:          1.50 sec.|Diff (green): 37.50|Diff    (blue): 2.13");
}

TEST(Measure, DoubleClickMakesALineFiftyPixelsDownRightAndItsNote) {
    Measurement m;
    const ChartFrame f = frame();
    m.doubleClick({150, 58}, f);
    ASSERT_TRUE(m.hasLine() && m.hasNote());
    const MeasureLine& l = *m.state().line;
    EXPECT_DOUBLE_EQ(l.x1, 1000);
    EXPECT_DOUBLE_EQ(l.x2, 1500);
    EXPECT_NEAR(l.y1, 112.5, 1e-9); // 150 rows above the middle, 0.75 a row
    EXPECT_NEAR(l.y2, 75.0, 1e-9);
    EXPECT_EQ(m.state().note->left, 160);
    EXPECT_EQ(m.state().note->top, 68);
    // The same 50 rows on the custom scale: 0.03 a row.
    EXPECT_EQ(m.state().note->text.toStdString(),
              "Time:          0.50 sec.\nDiff (green): 37.50\nDiff    (blue): 1.50");

    // A second double click removes it all.
    m.doubleClick({400, 200}, f);
    EXPECT_EQ(m.state(), MeasurementState{});
}

TEST(Measure, DraggingAnEndRecomputesAllThreeAndStaysInThePlot) {
    Measurement m;
    const ChartFrame f = frame();
    m.doubleClick({150, 58}, f);
    // The end dragged 100 columns right and 50 rows down; the pointer is there.
    m.dragTo({150, 58}, {300, 158}, {300, 158}, f);
    const auto b = *m.bands(f);
    EXPECT_DOUBLE_EQ(b.seconds(), 1.5);
    EXPECT_NEAR(b.leftDiff(), 75.0, 1e-9);
    EXPECT_NEAR(b.customDiff(), 3.0, 1e-9);
    EXPECT_TRUE(m.state().note->text.startsWith("Time:          1.50 sec.\n"));
    EXPECT_EQ(m.state().note->left, 310);

    // Dragged far outside: the end stops at the plot's corner, everything stays finite.
    m.dragTo({150, 58}, {5000, -3000}, {5000, -3000}, f);
    EXPECT_DOUBLE_EQ(m.state().line->x2, 10000);
    EXPECT_DOUBLE_EQ(m.state().line->y2, f.leftAt(f.top));
    m.dragTo({std::nan(""), 60}, {std::numeric_limits<double>::infinity(), 0}, {0, 0}, f);
    EXPECT_TRUE(std::isfinite(m.state().line->x1) && std::isfinite(m.state().line->x2));
}

struct PlaceCase {
    QPointF mouse;
    QPoint note;
};

TEST(Measure, NoteGoesLeftOrAboveNearTheEdges) {
    // Chart 1060 x 440: left of the pointer beyond column 960, above it beyond row 430.
    const PlaceCase cases[] = {{{960, 430}, {970, 440}},
                               {{961, 430}, {861, 440}},
                               {{100, 431}, {110, 381}},
                               {{1059, 439}, {959, 389}}};
    for (const auto& c : cases)
        EXPECT_EQ(Measurement::notePlace(c.mouse, 1060, 440), c.note)
            << c.mouse.x() << "," << c.mouse.y();
}

TEST(Measure, AxisClickPlacesOrMovesTheNote) {
    EXPECT_EQ(Measurement::axisClickText(412, 37).toStdString(), "412--37");
    Measurement m;
    const ChartFrame f = frame();
    m.axisClick(412, 37);
    EXPECT_EQ(m.state().note, (ChartNote{412, 37, "412--37"}));
    EXPECT_FALSE(m.hasLine());
    // A double click with only an axis note removes it and makes nothing.
    m.doubleClick({300, 100}, f);
    EXPECT_EQ(m.state(), MeasurementState{});

    // With a measurement the note moves and shows the click until the line is dragged.
    m.doubleClick({150, 58}, f);
    const MeasureLine line = *m.state().line;
    m.axisClick(20, 300);
    EXPECT_EQ(m.state().note, (ChartNote{20, 300, "20--300"}));
    EXPECT_EQ(m.state().line, line);
    m.update({150, 58}, f);
    EXPECT_TRUE(m.state().note->text.startsWith("Time:"));
}

// ---- hover

class Hover : public ::testing::Test {
protected:
    OscRecording rec;
    const ChartFrame f = frame();
    QPointF at(double t, double v, OscAxis axis = OscAxis::Left) const {
        return {f.pixelOfTime(t), axis == OscAxis::Left ? f.pixelOfLeft(v) : f.pixelOfCustom(v)};
    }
};

TEST_F(Hover, FindsTheNearestVisibleLineAndItsValue) {
    OscSeries* maf = rec.addSeries("MAF voltage", 0x000080, OscAxis::Custom);
    OscSeries* rpm = rec.addSeries("Engine speed", 0x800000, OscAxis::Left);
    for (int x = 0; x <= 10000; x += 100) {
        maf->addPoint(x, 1.25 + x / 10000.0);
        rpm->addPoint(x, 80);
    }
    auto hit = HoverLookup::find(rec.series(), f, at(5000, 1.75, OscAxis::Custom) + QPointF(1, 2));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->series, maf);
    EXPECT_EQ(hit->point.x, 5000);
    EXPECT_EQ(HoverLookup::tipText(maf->title() + ": ", hit->point.y).toStdString(),
              "MAF voltage: 1.75");

    hit = HoverLookup::find(rec.series(), f, at(5050, 80));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->series, rpm);

    // Far from every line, outside the plot, a hidden line, an empty chart: nothing.
    EXPECT_FALSE(HoverLookup::find(rec.series(), f, at(5000, 140)));
    EXPECT_FALSE(HoverLookup::find(rec.series(), f, {10, 100}));
    rpm->setActive(false);
    EXPECT_FALSE(HoverLookup::find(rec.series(), f, at(5050, 80)));
    OscRecording empty;
    EXPECT_FALSE(HoverLookup::find(empty.series(), f, {300, 100}));
}

TEST_F(Hover, BetweenFarReadingsShowsTheOneInForce) {
    OscSeries* s = rec.addSeries("Coolant Temp", 0, OscAxis::Left);
    s->addPoint(1000, 80);
    s->addPoint(9000, 80);
    auto hit = HoverLookup::find(rec.series(), f, at(5000, 80));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->point, (PointStore::Point{1000, 80.0f}));
}

TEST_F(Hover, ValueText) {
    EXPECT_EQ(HoverLookup::valueText(2350).toStdString(), "2350");
    EXPECT_EQ(HoverLookup::valueText(0.45).toStdString(), "0.45");
    EXPECT_EQ(HoverLookup::valueText(-0.0001).toStdString(), "0");
    EXPECT_EQ(HoverLookup::valueText(14.1234).toStdString(), "14.123");
}

TEST_F(Hover, DenseDayStillFindsTheSpike) {
    // Ten hours at 30 frames a second: a whole-day view puts ~700 points in a column.
    OscSeries* s = rec.addSeries("Throttle", 0, OscAxis::Left);
    const std::int64_t spike = 5 * 3600 * 1000 + 3;
    for (std::int64_t x = 0; x < 10 * 3600 * 1000; x += 33)
        s->addPoint(double(x), x == spike - spike % 33 ? 120.0 : 20.0);
    ChartFrame day = f;
    day.timeHi = 10.0 * 3600 * 1000;
    const QPointF top(day.pixelOfTime(double(spike)), day.pixelOfLeft(120));
    const auto hit = HoverLookup::find(rec.series(), day, top);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->point.y, 120.0f);
}

} // namespace
