#include "protocol/registers.h"
#include "recording/recording.h"
#include "recording/samples.h"
#include "recording/series_rule.h"

#include <gtest/gtest.h>

namespace {

// Appends are invisible until the frame is published; a snapshot keeps reading the frame
// it was taken at while the recording grows.
TEST(RecordingFrames, ReadersSeeOnlyPublishedFramesAndSnapshotsStayPut) {
    OscRecording rec;
    OscSeries* a = rec.addSeries(QStringLiteral("a"), 0, OscAxis::Left);
    OscSeries* b = rec.addSeries(QStringLiteral("b"), 0, OscAxis::Custom);
    EXPECT_EQ(rec.series().size(), 2u) << "a new series shows at once, empty";
    rec.addStreamStart(0, QDateTime::currentDateTime());
    a->addPoint(10, 1);
    b->addPoint(10, 2);
    rec.addEndMark(0xFF0000, 10);
    rec.addEventMark(10);
    EXPECT_TRUE(a->points().empty());
    EXPECT_TRUE(rec.endMarks().empty());
    EXPECT_TRUE(rec.eventMarks().empty());
    EXPECT_TRUE(rec.streamStarts().empty());
    const OscSnapshot none = rec.snapshot();
    EXPECT_EQ(none.points, (std::vector<std::size_t>{0, 0}));

    rec.publishFrame();
    const OscSnapshot first = rec.snapshot();
    EXPECT_EQ(first.points, (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(first.endMarks, 1u);
    EXPECT_EQ(first.eventMarks, 1u);
    EXPECT_EQ(first.streamStarts, 1u);
    EXPECT_GT(first.frame, none.frame);

    a->addPoint(20, 5);
    b->addPoint(20, 6);
    rec.addEndMark(0x008000, 20);
    OscSeries* c = rec.addSeries(QStringLiteral("c"), 0, OscAxis::Left);
    c->addPoint(20, 7);
    rec.publishFrame();
    EXPECT_EQ(rec.pointCount(), 5u);
    EXPECT_EQ(rec.pointCount(first), 2u);
    ASSERT_EQ(rec.series(first).size(), 2u) << "the later series is not in the older frame";
    EXPECT_EQ(rec.endMarks(first).size(), 1u);
    EXPECT_EQ(rec.endMarks().size(), 2u);
    const PointStore& p = a->points();
    EXPECT_EQ(p.lastX(first.points[0]), 10);
    EXPECT_EQ(p.valueRange(first.points[0])->max, 1.0f);
    EXPECT_EQ(p.pointAtOrBefore(100, first.points[0]), (PointStore::Point{10, 1.0f}));
    EXPECT_EQ(PointsOf(p).size(), 2u);
    std::size_t seen = 0;
    p.forEach([&seen](std::int64_t, float) { ++seen; }, first.points[0]);
    EXPECT_EQ(seen, 1u);
}

// A clear makes a successor: the same series, nothing recorded, the first minute; the
// old recording, which a reader may still hold, keeps everything.
TEST(RecordingFrames, SuccessorKeepsTheSeriesAndStartsEmpty) {
    OscRecording rec;
    FillSample(rec);
    const auto next = rec.successor();
    ASSERT_EQ(next->series().size(), rec.series().size());
    for (std::size_t i = 0; i < rec.series().size(); ++i) {
        EXPECT_EQ(next->series()[i]->definition(), rec.series()[i]->definition()) << i;
        EXPECT_TRUE(next->series()[i]->points().empty()) << i;
    }
    EXPECT_EQ(next->pointCount(), 0u);
    EXPECT_TRUE(next->endMarks().empty());
    EXPECT_TRUE(next->eventMarks().empty());
    EXPECT_TRUE(next->streamStarts().empty());
    EXPECT_FALSE(next->note());
    EXPECT_EQ(next->timeRange(), (std::pair{0.0, 60000.0}));
    EXPECT_EQ(next->leftMax(), rec.leftMax());
    EXPECT_EQ(next->customMax(), rec.customMax());
    EXPECT_EQ(next->addEventMark(5), 1) << "marks are numbered from 1 again";
    EXPECT_EQ(rec.pointCount(), 5009u);
    EXPECT_EQ(rec.endMarks().size(), 2u);

    // The register rows follow the cleared recording to its successor.
    ResetRegisterRuntime();
    RegisterTable[9].Series = rec.series()[1].get();
    RegisterTable[12].Series = rec.series()[3].get();
    OscilloSeriesRule::moveRows(rec, *next);
    EXPECT_EQ(RegisterTable[9].Series, next->series()[1].get());
    EXPECT_EQ(RegisterTable[12].Series, next->series()[3].get());
    ResetRegisterRuntime();
}

// Loading makes a recording of its own, published whole.
TEST(RecordingFrames, FromDocumentIsPublishedWhole) {
    OscRecording rec;
    FillSample(rec);
    OscDocument doc;
    for (const auto& s : rec.series()) {
        OscDocument::Series d;
        d.title = s->title();
        s->points().forEach([&d](std::int64_t x, float y) { d.points.append(x, y); });
        doc.series.push_back(std::move(d));
    }
    doc.marks.push_back({61234, 0xFF0000, 3});
    const auto loaded = OscRecording::fromDocument(std::move(doc));
    const OscSnapshot snap = loaded->snapshot();
    EXPECT_EQ(loaded->pointCount(snap), rec.pointCount());
    EXPECT_EQ(snap.endMarks, 1u);
}

// A stream's start breaks every line; so does a frame more than a second after the last.
TEST(RecordingFrames, StreamStartsAndLongPausesBreakEveryLine) {
    OscRecording rec;
    OscSeries* a = rec.addSeries(QStringLiteral("a"), 0, OscAxis::Left);
    OscSeries* b = rec.addSeries(QStringLiteral("b"), 0, OscAxis::Left);
    rec.addStreamStart(0, QDateTime::currentDateTime()); // nothing to break yet
    std::int64_t last = 0;
    for (std::int64_t x : {0, 40, 80, 1080, 2081, 2121}) {
        EXPECT_EQ(rec.breakIfGap(last, x), x - last > 1000) << x;
        a->addPoint(double(x), 1);
        if (x != 1080)
            b->addPoint(double(x), 2); // packed: no point in one frame, and no break for it
        last = x;
    }
    rec.addStreamStart(2121, QDateTime::currentDateTime());
    a->addPoint(2121, 3);
    rec.publishFrame();
    using B = PointStore::Break;
    const auto breaks = [](const OscSeries* s) {
        std::vector<B> out;
        for (std::size_t i = 0; i < s->points().breakCount(); ++i)
            out.push_back(s->points().breakAt(i));
        return out;
    };
    // 1080 is exactly a second after 80: no gap; 2081 is more than a second after 1080.
    EXPECT_EQ(breaks(a), (std::vector<B>{{4, 1080}, {6, 2121}}));
    EXPECT_EQ(breaks(b), (std::vector<B>{{3, 1080}, {5, 2121}}));
    EXPECT_EQ(b->points().pointAtOrBefore(1000)->x, 80) << "held within the stream";
    EXPECT_FALSE(b->points().pointAtOrBefore(1500)) << "in the gap";
    EXPECT_EQ(a->points().runCount(), 3);
}

// Marks inside a time range are found by search, also when a file held them unsorted.
TEST(RecordingFrames, MarksInARangeFoundInEveryRun) {
    OscRecording rec;
    for (std::int64_t x : {100, 200, 300, 50, 250, 400})
        rec.addEndMark(0xFF0000, x);
    rec.publishFrame();
    std::vector<std::int64_t> found;
    rec.endMarks().forEachIn(150, 300,
                             [&](const OscRecording::EndMark& m) { found.push_back(m.x); });
    EXPECT_EQ(found, (std::vector<std::int64_t>{200, 300, 250}));
    EXPECT_EQ(rec.endMarks().countIn(0, 1000), 6u);
    EXPECT_EQ(rec.endMarks().countIn(401, 1000), 0u);

    // Skipping: each visit says where to go on, in every run.
    found.clear();
    rec.endMarks().forEachSkipping(0, 1000, [&](const OscRecording::EndMark& m) {
        found.push_back(m.x);
        return m.x + 101;
    });
    EXPECT_EQ(found, (std::vector<std::int64_t>{100, 300, 50, 250, 400}));
    found.clear();
    rec.endMarks().forEachSkipping(0, 1000, [&](const OscRecording::EndMark& m) {
        found.push_back(m.x);
        return m.x; // not forward: the next item
    });
    EXPECT_EQ(found.size(), 6u);
}

} // namespace
