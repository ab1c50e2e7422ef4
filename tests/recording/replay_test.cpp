/*
 * Checks the replay view over a recording: the value each series shows at a moment, stepping from
 * frame to frame, the marks passed when time moves, the wall clock, and naming series by register
 * rows. Most tests share the recording built by twoStreams, wrapped in an OscReplay that reads it
 * as of its construction. One test shows that the replay keeps that view after the recording
 * publishes more, until refresh is called.
 */
#include "protocol/commands.h"
#include "protocol/registers.h"
#include "recording/recording.h"
#include "recording/replay.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <memory>
#include <optional>

namespace {

// Stream start times all on one day and at a fixed offset from UTC, so the expected wall clock and
// time text do not depend on the machine's time zone.
QDateTime at(int h, int m, int s) {
    return QDateTime(QDate(2026, 12, 13), QTime(h, m, s), Qt::OffsetFromUTC, 3600);
}

// Two streams of two series: the first ends at 300 (its end mark), the second begins at
// 1000, loses frames from 1200 to 3000 (a gap) and ends at 3000. Event marks at 250, 1150.
std::shared_ptr<OscRecording> twoStreams() {
    auto rec = std::make_shared<OscRecording>();
    OscSeries* a = rec->addSeries(QStringLiteral("a"), 0, OscAxis::Left);
    OscSeries* b = rec->addSeries(QStringLiteral("b"), 0, OscAxis::Custom);
    rec->addStreamStart(0, at(10, 0, 0));
    a->addPoint(100, 1);
    b->addPoint(150, 10);
    a->addPoint(200, 2);
    rec->addEventMark(250);
    a->addPoint(300, 3);
    b->addPoint(300, 30);
    rec->addEndMark(0xFF0000, 300);
    rec->addStreamStart(1000, at(10, 30, 0));
    a->addPoint(1100, 5);
    b->addPoint(1150, 50);
    rec->addEventMark(1150);
    a->addPoint(1200, 6);
    // The arguments are 1800 ms apart, more than the one second that breakIfGap allows, so every
    // line breaks and no value is held from 1200 into 3000.
    rec->breakIfGap(1200, 3000);
    a->addPoint(3000, 7);
    b->addPoint(3000, 70);
    rec->addEndMark(0xFF0000, 3000);
    // A single publish makes every point and mark above visible together, before any replay reads
    // the recording.
    rec->publishFrame();
    return rec;
}

// An empty value means the replay should show nothing at that moment; why goes into the failure
// message.
struct ValueCase {
    std::size_t series;
    std::int64_t x;
    std::optional<float> value;
    const char* why;
};

TEST(Replay, ValueAtATimeHoldsWithinAStretchAndIsNoneInGaps) {
    const OscReplay replay(twoStreams());
    // Holding ends at the stream's end mark, at a gap or at the next stream's start. Series 1 has
    // 30 at 300 yet reads nothing at 1100, because nothing carries across streams.
    const ValueCase cases[] = {
        {0, 99, std::nullopt, "before the first point"},
        {0, 100, 1.0f, "on a point"},
        {0, 250, 2.0f, "between points the last one holds"},
        {1, 299, 10.0f, "a sparse series holds too"},
        {0, 300, 3.0f, "on the end mark the last reading still shows"},
        {0, 301, std::nullopt, "after the end mark the stream is over"},
        {0, 1000, std::nullopt, "at the next stream's start nothing is read yet"},
        {1, 1100, std::nullopt, "the first stream's reading does not carry into the second"},
        {1, 1150, 50.0f, "the second stream's first reading"},
        {0, 1200, 6.0f, "the last frame before the gap"},
        {0, 1201, std::nullopt, "in the gap"},
        {1, 2999, std::nullopt, "in the gap, a series with no point at its start"},
        {0, 3000, 7.0f, "after the gap"},
        {0, 3001, std::nullopt, "past the end"},
        {2, 200, std::nullopt, "no such series"},
    };
    for (const ValueCase& c : cases) {
        const auto p = replay.valueAt(c.series, c.x);
        EXPECT_EQ(p ? std::optional<float>(p->y) : std::nullopt, c.value)
            << "series " << c.series << " at " << c.x << ": " << c.why;
    }
}

TEST(Replay, StepsGoFromFrameToFrameAcrossGapsAndStopAtTheEnds) {
    const OscReplay replay(twoStreams());
    struct Step {
        std::int64_t from;
        std::optional<std::int64_t> next, previous;
    };
    // Steps visit every X where any series has a point, merged across series: from 100 the next is
    // b's point at 150. The stream start at 1000 has no point, so 300 steps straight to 1100. The
    // gap from 1200 to 3000 is crossed in one step, and past either end the result is empty.
    const Step steps[] = {
        {0, 100, std::nullopt}, {100, 150, std::nullopt},   {150, 200, 100},
        {300, 1100, 200},       {1150, 1200, 1100},         {1200, 3000, 1150},
        {2000, 3000, 1200},     {3000, std::nullopt, 1200},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(replay.nextTime(s.from), s.next) << "from " << s.from;
        EXPECT_EQ(replay.previousTime(s.from), s.previous) << "from " << s.from;
    }
    EXPECT_EQ(replay.startTime(), 100);
    EXPECT_EQ(replay.endTime(), 3000);
}

TEST(Replay, MarksPassedAreThoseAfterTheStartUpToTheEndInTimeOrder) {
    const OscReplay replay(twoStreams());
    using K = OscReplay::Mark::Kind;
    // marksPassed covers the span (from, to]: a mark at the start time is left out and one at the
    // end is kept. Event marks carry their number counted from 1, end marks carry 0, and both
    // kinds come merged in time order.
    EXPECT_EQ(replay.marksPassed(0, 300),
              (std::vector<OscReplay::Mark>{{K::Event, 1, 250}, {K::End, 0, 300}}));
    EXPECT_EQ(replay.marksPassed(300, 3000),
              (std::vector<OscReplay::Mark>{{K::Event, 2, 1150}, {K::End, 0, 3000}}));
    EXPECT_EQ(replay.marksPassed(249, 250), (std::vector<OscReplay::Mark>{{K::Event, 1, 250}}));
    EXPECT_TRUE(replay.marksPassed(250, 250).empty()) << "standing still passes nothing";
    EXPECT_TRUE(replay.marksPassed(3000, 0).empty()) << "going back passes nothing";
}

TEST(Replay, WallClockFollowsTheStreamThatHoldsTheMoment) {
    const OscReplay replay(twoStreams());
    // The wall clock is the holding stream's start plus the offset into it: 1150 is 150 ms after
    // the second stream's start at 1000. A moment before any stream has no wall clock, and its
    // text falls back to the raw milliseconds.
    EXPECT_EQ(replay.wallClockAt(200), at(10, 0, 0).addMSecs(200));
    EXPECT_EQ(replay.wallClockAt(1150), at(10, 30, 0).addMSecs(150));
    EXPECT_FALSE(replay.wallClockAt(-1).isValid());
    EXPECT_EQ(replay.timeText(1150), QStringLiteral("10:30:00.150"));
    EXPECT_EQ(replay.timeText(-1), QStringLiteral("-1 ms"));
}

// A file may hold its end marks in any order, and a recording grows while it is replayed.
TEST(Replay, EndMarksOutOfOrderAndAGrowingRecording) {
    // No stream start is added here, so only the end marks close stretches.
    auto rec = std::make_shared<OscRecording>();
    OscSeries* a = rec->addSeries(QStringLiteral("a"), 0, OscAxis::Left);
    a->addPoint(100, 1);
    a->addPoint(500, 5);
    rec->addEndMark(0, 900);
    rec->addEndMark(0, 200);
    rec->publishFrame();
    OscReplay replay(rec);
    EXPECT_EQ(replay.valueAt(0, 150)->y, 1.0f);
    // The mark at 200 closes the stretch begun at 100. The point at 500 opens a new stretch, which
    // is held up to the mark at 900.
    EXPECT_FALSE(replay.valueAt(0, 300)) << "the earlier mark, stored second, ends the stretch";
    EXPECT_EQ(replay.valueAt(0, 900)->y, 5.0f);
    EXPECT_FALSE(replay.valueAt(0, 901));

    a->addPoint(1000, 9);
    rec->addEndMark(0, 1500);
    rec->publishFrame();
    // The replay still reads the recording as it was at construction, so the point at 1000 and the
    // mark at 1500 are not seen yet.
    EXPECT_EQ(replay.endTime(), 900) << "read as of the last refresh";
    replay.refresh();
    EXPECT_EQ(replay.valueAt(0, 1200)->y, 9.0f);
    EXPECT_FALSE(replay.valueAt(0, 1501));
    EXPECT_EQ(replay.endTime(), 1500) << "an end mark after the last point ends the recording";
}

TEST(Replay, SeriesTitlesNameTheirModuleAndRows) {
    // Picks the first gauge row and the first lamp row of the ECU range, so the test follows
    // whatever the register table holds.
    const RegisterRangeT ecu = RegisterRange(ModuleEcu);
    int gauge = 0;
    int lamp = 0;
    for (int row = ecu.first; row <= ecu.last; ++row) {
        if (!gauge && RegisterTable[row].Kind == RegisterKind::Gauge)
            gauge = row;
        if (!lamp && RegisterTable[row].Kind == RegisterKind::Lamp)
            lamp = row;
    }
    ASSERT_TRUE(gauge && lamp);
    OscRecording rec;
    rec.addSeries(RegisterTable[gauge].Name, 0, OscAxis::Left);
    rec.addSeries(RegisterTable[lamp].Name, 0, OscAxis::Left);
    rec.addSeries(QStringLiteral("Link: frames/s"), 0, OscAxis::Left);
    // moduleOf finds the module from titles that match register names, passing over a title that
    // matches none. An empty series list yields 0, as registerRow does for a title with no row.
    EXPECT_EQ(OscReplay::moduleOf(rec.series()), ModuleEcu);
    EXPECT_EQ(OscReplay::registerRow(RegisterTable[lamp].Name, ModuleEcu), lamp);
    EXPECT_EQ(OscReplay::registerRow(QStringLiteral("Link: frames/s"), ModuleEcu), 0);
    EXPECT_EQ(OscReplay::moduleOf(OscRecording().series()), 0);

    // With this meta, a value equal to 6 reads as off and only a value above it reads as on.
    const OscSeriesMeta meta{true, 6.0, {}};
    EXPECT_FALSE(OscReplay::lampOn(meta, 6.0f));
    EXPECT_TRUE(OscReplay::lampOn(meta, 7.0f));
}

} // namespace
