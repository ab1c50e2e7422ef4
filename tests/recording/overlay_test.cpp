#include "recording/overlay.h"
#include "recording/recording.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

struct Marks {
    std::optional<std::int64_t> stream; // a stream's start
    std::int64_t firstPoint;
    std::vector<std::int64_t> marks; // numbered from 1
};

void fill(OscRecording& rec, const Marks& m) {
    OscSeries* s = rec.addSeries(QStringLiteral("S"), 0, OscAxis::Left);
    if (m.stream)
        rec.addStreamStart(*m.stream, QDateTime());
    s->addPoint(static_cast<double>(m.firstPoint), 1);
    s->addPoint(static_cast<double>(m.firstPoint) + 100, 2);
    for (std::int64_t x : m.marks)
        rec.addEventMark(x);
    rec.publishFrame();
}

constexpr auto None = std::nullopt;

// The offset puts the overlay's chosen moment onto the window's: its start onto the
// window's start, its mark onto a mark of the window or onto the window's start; a mark
// or a start that is not there gives no offset.
TEST(OverlayAlign, OffsetsAtStartAndAtMarks) {
    OscRecording own, overlay, empty;
    fill(own, {1000, 1200, {5000, 9000}});
    fill(overlay, {None, 300, {700, 2500, 4100}});

    EXPECT_EQ(OverlayAlign::startOf(own), 1000) << "a stream's start comes first";
    EXPECT_EQ(OverlayAlign::startOf(overlay), 300) << "else the first point";
    EXPECT_EQ(OverlayAlign::startOf(empty), None);

    struct Case {
        const char* name;
        std::optional<int> ownMark;
        int overlayMark;
        std::optional<std::int64_t> want;
    };
    const Case cases[] = {
        {"mark to mark", 2, 3, 9000 - 4100},
        {"mark to the window's start", None, 1, 1000 - 700},
        {"the overlay has no such mark", 1, 4, None},
        {"nor a mark numbered 0", 1, 0, None},
        {"the window has no such mark", 3, 1, None},
        {"a negative number is no mark", -1, 1, None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverlayAlign::atMark(own, c.ownMark, overlay, c.overlayMark), c.want) << c.name;
    EXPECT_EQ(OverlayAlign::atStart(own, overlay), 1000 - 300);
    EXPECT_EQ(OverlayAlign::atStart(own, empty), None);
    EXPECT_EQ(OverlayAlign::atStart(empty, overlay), None);
    EXPECT_EQ(OverlayAlign::atMark(empty, None, overlay, 1), None) << "no start to go to";
}

// A file may hold times anywhere in 64 bits: an offset that does not fit is refused, and a
// shifted time stops at the ends rather than wrapping round.
TEST(OverlayAlign, ExtremeTimesNeverWrap) {
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(OverlayAlign::offsetBetween(Min, Max), None);
    EXPECT_EQ(OverlayAlign::offsetBetween(Max, Min), None);
    EXPECT_EQ(OverlayAlign::offsetBetween(-5, Max - 5), Max);
    EXPECT_EQ(OverlayAlign::shifted(Max - 1, 10), Max);
    EXPECT_EQ(OverlayAlign::shifted(Min + 1, -10), Min);
    EXPECT_EQ(OverlayAlign::shifted(100, -300), -200);

    // Points that step back in time: the earliest one is the start, not the first.
    OscRecording rec;
    OscSeries* s = rec.addSeries(QStringLiteral("S"), 0, OscAxis::Left);
    s->addPoint(500, 1);
    s->addPoint(-20, 1);
    rec.publishFrame();
    EXPECT_EQ(OverlayAlign::startOf(rec), -20);
}

} // namespace
