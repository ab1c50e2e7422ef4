// One writer thread records frames while reader threads run every read path: readers
// must only ever see whole frames and values that were written. Meant to run under
// ThreadSanitizer too (the tsan preset), which then checks every access for a race.
#include "recording/hover_lookup.h"
#include "recording/recording.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the writer records: frame f of series i is (X(f), Y(i, f)), so a reader can check
// any point it sees against what was written.
constexpr int Series = 6;
constexpr int LateSeries = 2; // added halfway through
constexpr std::int64_t Step = 33;
std::int64_t X(std::size_t f) {
    return 1000 + static_cast<std::int64_t>(f) * Step;
}
float Y(std::size_t series, std::size_t f) {
    return static_cast<float>(series * 1000 + f % 997);
}
// The frame a point of series s at index i belongs to (late series start later).
std::size_t FrameOf(std::size_t s, std::size_t i, std::size_t firstFrame) {
    return s < Series ? i : i + firstFrame;
}

struct Shared {
    OscRecording rec;
    std::atomic<bool> done{false};
    std::atomic<std::size_t> lateFirstFrame{0};
    std::atomic<std::size_t> failures{0};
};

// Reads everything as of one snapshot; returns a description of what is wrong, or "".
std::string checkSnapshot(const Shared& sh, const OscSnapshot& snap, std::uint64_t& lastFrame,
                          std::vector<PointStore::Reduction>& parts,
                          std::vector<PointStore::Polyline>& lines) {
    if (snap.frame < lastFrame)
        return "the frames went back";
    lastFrame = snap.frame;
    const auto series = sh.rec.series(snap);
    if (series.size() < Series)
        return "a series is missing";
    const std::size_t n = snap.points[0];
    // Every frame puts one point into every early series: whole frames show as equal counts.
    for (std::size_t s = 1; s < Series; ++s)
        if (snap.points[s] != n)
            return "half a frame: series " + std::to_string(s) + " has " +
                   std::to_string(snap.points[s]) + " points, series 0 " + std::to_string(n);
    // A mark every 100 frames, published with its frame.
    if (snap.endMarks != (n + 99) / 100 || snap.eventMarks != snap.endMarks)
        return "marks out of step with the points: " + std::to_string(snap.endMarks) + " for " +
               std::to_string(n) + " frames";
    const auto marks = sh.rec.endMarks(snap);
    for (std::size_t k = 0; k < marks.size(); k += 7)
        if (marks[k].x != X(k * 100))
            return "a mark that was never written";
    if (marks.size() > 0 && marks.countIn(X(0), X(n)) != marks.size())
        return "marks not found in their range";
    const std::size_t first = sh.lateFirstFrame.load(std::memory_order_acquire);
    for (std::size_t s = 0; s < series.size(); ++s) {
        const PointStore& p = series[s]->points();
        const std::size_t m = snap.points[s];
        if (p.size() < m)
            return "fewer points published than a snapshot saw";
        if (m == 0)
            continue;
        if (s >= Series && first + m > n)
            return "a late series ahead of the frames";
        const auto frameOf = [&](std::size_t i) { return FrameOf(s, i, first); };
        // The last point, a few points from a journal's position, and the summary reads.
        const auto want = [&](std::size_t i) {
            return PointStore::Point{X(frameOf(i)), Y(s, frameOf(i))};
        };
        if (p.at(m - 1) != want(m - 1))
            return "the last point is not what was written";
        std::size_t i = m > 5 ? m - 5 : 0;
        bool ok = true;
        p.forEachFrom(
            i,
            [&](std::int64_t x, float y) {
                ok = ok && PointStore::Point{x, y} == want(i);
                ++i;
            },
            m);
        if (!ok || i != m)
            return "forEachFrom read something else";
        if (p.firstX(m) != X(frameOf(0)) || p.lastX(m) != X(frameOf(m - 1)))
            return "first or last X wrong";
        const auto all = p.valueRange(m);
        const float lo = static_cast<float>(s * 1000);
        const float hi = lo + static_cast<float>(std::min<std::size_t>(m - 1, 996));
        if (!all || (frameOf(0) == 0 && (all->min != lo || all->max != hi)))
            return "valueRange wrong";
        const auto mm = p.minMax(X(frameOf(0)), X(frameOf(m - 1)), m);
        if (!mm || mm->min != all->min || mm->max != all->max)
            return "minMax wrong";
        if (p.pointAtOrBefore(X(frameOf(m - 1)) + 5000, m) != want(m - 1))
            return "pointAtOrBefore wrong";
        // Whole view, dense: columns from the summary nodes, complete ones only.
        p.reduce(0.0, static_cast<double>(X(n) + 1000), 300, parts, m);
        for (const auto& r : parts)
            for (const auto& c : r.columns)
                if (c.min < lo || c.max > lo + 996.0f || c.lastX > X(frameOf(m - 1)))
                    return "a column holds what was never written";
        p.decimate(static_cast<double>(X(frameOf(m - 1)) - 2000),
                   static_cast<double>(X(frameOf(m - 1)) + 10), 40, lines, m);
        for (const auto& l : lines)
            for (const auto& q : l)
                if (q.y < lo || q.y > lo + 996.0f || q.x > X(frameOf(m - 1)))
                    return "decimate drew what was never written";
        if (p.runCount(m) != 1)
            return "a run that was never started";
        if (series[s]->title().isEmpty() || series[s]->lineWidth() < 1)
            return "attributes read wrong";
    }
    return {};
}

TEST(RecordingThreads, ReadersSeeWholeFramesOnlyWhileTheWriterRecords) {
    Shared sh;
    std::vector<OscSeries*> series;
    series.reserve(Series + LateSeries);
    for (int s = 0; s < Series; ++s)
        series.push_back(sh.rec.addSeries(QStringLiteral("s%1").arg(s), 0x100000u * s,
                                          s % 2 ? OscAxis::Left : OscAxis::Custom));
    // Enough frames for several chunks, so readers meet chunk and node edges mid-way; on
    // a loaded machine the writer goes on until the readers have had their looks.
    const std::size_t frames = 3 * PointStore::ChunkPoints + 1500;
    std::atomic<std::size_t> checks{0};
    std::size_t written = 0;

    std::thread writer([&] {
        std::size_t f = 0;
        for (; f < frames || (checks.load(std::memory_order_relaxed) < 300 && f < 20 * frames);
             ++f) {
            if (f == frames / 2) {
                sh.lateFirstFrame.store(f, std::memory_order_release);
                for (int k = 0; k < LateSeries; ++k)
                    series.push_back(
                        sh.rec.addSeries(QStringLiteral("late%1").arg(k), 0x00FF00, OscAxis::Left));
            }
            for (std::size_t s = 0; s < series.size(); ++s)
                series[s]->addPoint(static_cast<double>(X(f)), Y(s, f));
            if (f % 100 == 0) {
                sh.rec.addEndMark(0xFF0000, X(f));
                sh.rec.addEventMark(X(f));
            }
            if (f % 1000 == 0) {
                // The user changes attributes while the stream runs; the view scrolls.
                series[f / 1000 % Series]->setTitle(QStringLiteral("renamed %1").arg(f));
                series[0]->setColour(static_cast<std::uint32_t>(f));
                sh.rec.scrollTime(60000);
            }
            sh.rec.publishFrame();
        }
        written = f;
        sh.done.store(true, std::memory_order_release);
    });

    const auto reader = [&](int which) {
        std::uint64_t lastFrame = 0;
        std::vector<PointStore::Reduction> parts;
        std::vector<PointStore::Polyline> lines;
        OscSnapshot snap;
        bool last = false;
        while (!last) {
            last = sh.done.load(std::memory_order_acquire); // one more round after the end
            // Many quick looks at the counts alone, where half a frame would show most.
            for (int k = 0; k < 200; ++k) {
                sh.rec.snapshot(snap);
                // Each series added and each frame published once: the counts belong to
                // the publication the snapshot names.
                const std::size_t publications = snap.points[0] + snap.seriesCount();
                if (snap.frame != publications) {
                    ADD_FAILURE() << "reader " << which << ": counts of another frame";
                    sh.failures.fetch_add(1);
                    return;
                }
                for (std::size_t s = 1; s < Series; ++s)
                    if (snap.points[s] != snap.points[0]) {
                        ADD_FAILURE() << "reader " << which << ": half a frame in a snapshot";
                        sh.failures.fetch_add(1);
                        return;
                    }
            }
            sh.rec.snapshot(snap);
            const std::string wrong = checkSnapshot(sh, snap, lastFrame, parts, lines);
            if (!wrong.empty()) {
                ADD_FAILURE() << "reader " << which << " at frame " << snap.frame << ": " << wrong;
                sh.failures.fetch_add(1);
                return;
            }
            if (which == 0) {
                // Other readers of the same recording: the hover look-up, a successor.
                ChartFrame f;
                f.left = 0;
                f.width = 1000;
                f.top = 0;
                f.height = 400;
                const auto [lo, hi] = sh.rec.timeRange();
                f.timeLo = lo;
                f.timeHi = hi;
                (void)HoverLookup::find(sh.rec.series(snap), f, {500, 100}, &snap);
                const auto next = sh.rec.successor();
                if (next->series().size() < Series || next->pointCount() != 0) {
                    ADD_FAILURE() << "successor wrong";
                    return;
                }
            }
            checks.fetch_add(1, std::memory_order_relaxed);
        }
    };
    std::vector<std::thread> readers;
    readers.reserve(3);
    for (int r = 0; r < 3; ++r)
        readers.emplace_back(reader, r);
    writer.join();
    for (auto& t : readers)
        t.join();

    EXPECT_EQ(sh.failures.load(), 0u);
    EXPECT_GE(checks.load(), 3u);
    RecordProperty("frames", std::to_string(written));
    RecordProperty("looks", std::to_string(checks.load()));
    // The last look, after both ends finished, saw everything.
    const OscSnapshot end = sh.rec.snapshot();
    EXPECT_EQ(end.points[0], written);
    EXPECT_EQ(end.points[Series], written - frames / 2);
    EXPECT_EQ(end.endMarks, (written + 99) / 100);
}

} // namespace
