// Range statistics: from the summaries against a walk over every point on random
// recordings with gaps, stream starts and packed series, and a few cases worked by hand.

#include "recording/range_stats.h"
#include "recording/recording.h"
#include "recording/series.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <random>
#include <vector>

namespace {

void expectSame(const RangeStats& got, const RangeStats& want, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(got.any, want.any);
    if (!want.any)
        return;
    EXPECT_EQ(got.min, want.min);
    EXPECT_EQ(got.max, want.max);
    EXPECT_EQ(got.first, want.first);
    EXPECT_EQ(got.last, want.last);
    EXPECT_EQ(got.heldMs, want.heldMs);
    EXPECT_EQ(got.above, want.above);
    ASSERT_EQ(got.mean.has_value(), want.mean.has_value());
    if (want.mean) {
        EXPECT_NEAR(*got.mean, *want.mean, 1e-9 * (1.0 + std::abs(*want.mean)));
    }
}

// A recording of several streams with gaps between frames; series 0 gets a point every
// frame, series 1 only when its value changes (packed), series 2 rarely; lamp-like
// repeats at one X now and then. Series 3 holds the same points as series 0, loaded in
// one piece (the loader's path, whose summaries are made in bulk).
void record(OscRecording& rec, std::uint32_t seed, int frames) {
    std::mt19937 rng(seed);
    OscSeries* s[3] = {rec.addSeries("every frame", 0xFF0000, OscAxis::Left),
                       rec.addSeries("packed", 0x00FF00, OscAxis::Left),
                       rec.addSeries("rare", 0x0000FF, OscAxis::Custom)};
    OscSeries* bulk = rec.addSeries("bulk", 0x000000, OscAxis::Left);
    std::vector<PointStore::Point> bulkPoints;
    std::uniform_int_distribution<int> step(0, 60);
    std::uniform_int_distribution<int> pct(0, 99);
    std::uniform_int_distribution<int> rare(0, 99999);
    std::normal_distribution<float> noise(0.0f, 4.0f);
    std::int64_t x = 0;
    float y[3] = {50.0f, 10.0f, 3.0f};
    rec.addStreamStart(x, QDateTime::currentDateTime());
    for (int f = 0; f < frames; ++f) {
        // Stretches of a few thousand points: long enough for every level of the summary.
        const int p = rare(rng);
        std::int64_t next = x + step(rng);
        if (p < 5) { // a new stream, minutes later
            next += 300000;
            rec.addStreamStart(next, QDateTime::currentDateTime());
        } else if (p < 17) { // a gap within the stream
            next += 5000;
            rec.breakIfGap(x, next);
        }
        x = next;
        y[0] += noise(rng);
        s[0]->addPoint(static_cast<double>(x), y[0]);
        bulkPoints.push_back({x, y[0]});
        if (pct(rng) < 2) { // an edge: two points at one X
            s[0]->addPoint(static_cast<double>(x), y[0] + 1.0f);
            bulkPoints.push_back({x, y[0] + 1.0f});
        }
        if (pct(rng) < 20) {
            y[1] = std::round(y[1] + noise(rng));
            s[1]->addPoint(static_cast<double>(x), y[1]);
        }
        if (pct(rng) < 1) {
            y[2] = std::round(y[2] + noise(rng) / 4.0f);
            s[2]->addPoint(static_cast<double>(x), y[2]);
        }
        if (f % 7 == 0)
            rec.publishFrame();
    }
    rec.publishFrame();
    // The bulk series: the same points and breaks, appended in pieces between the breaks.
    PointStore& store = bulk->writablePoints();
    const PointStore& model = s[0]->points();
    std::size_t from = 0;
    for (std::size_t b = 0; b <= model.breakCount(); ++b) {
        const std::size_t to = b < model.breakCount() ? model.breakAt(b).index : model.size();
        store.append(bulkPoints.data() + from, to - from);
        if (b < model.breakCount())
            store.addBreak(model.breakAt(b).x);
        from = to;
    }
    rec.publishFrame();
}

TEST(RangeStats, SummariesAgreeWithAWalkOverEveryPoint) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        OscRecording rec;
        record(rec, seed, 30000);
        std::mt19937 rng(seed * 77);
        // As of the end, and as of a frame in the middle (groups still filling are read
        // from their points).
        OscSnapshot snaps[2] = {rec.snapshot(), rec.snapshot()};
        for (std::size_t& n : snaps[1].points)
            n = n * 3 / 5 + 5;
        const std::int64_t end = *rec.series()[0]->points().lastX() + 1000;
        std::uniform_int_distribution<std::int64_t> at(-1000, end);
        for (const OscSnapshot& snap : snaps) {
            const StreamEnds ends(rec, snap);
            const auto series = rec.series(snap);
            for (int r = 0; r < 60; ++r) {
                std::int64_t t0 = at(rng);
                std::int64_t t1 = r % 5 == 0 ? t0 + at(rng) % 2000 : at(rng);
                if (t1 < t0)
                    std::swap(t0, t1);
                if (r == 0) {
                    t0 = -1000;
                    t1 = end;
                }
                for (std::size_t k = 0; k < series.size(); ++k) {
                    const PointStore& p = series[k]->points();
                    const std::size_t asOf = std::min(snap.points[k], p.size());
                    // The threshold: near the middle of the values, sometimes one of them.
                    std::optional<double> threshold;
                    if (r % 3 != 0 && asOf > 0)
                        threshold = r % 3 == 1 ? static_cast<double>(p.at(asOf / 2).y)
                                               : static_cast<double>(p.at(asOf / 3).y) + 0.25;
                    const RangeStats want = RangeStatistics::scan(p, asOf, ends, t0, t1, threshold);
                    const RangeStats got =
                        RangeStatistics::compute(p, asOf, ends, t0, t1, threshold);
                    expectSame(got, want,
                               "seed " + std::to_string(seed) + " series " + std::to_string(k) +
                                   " [" + std::to_string(t0) + ", " + std::to_string(t1) + "]");
                }
            }
        }
        // The bulk-loaded series sums exactly what the one appended point by point does.
        const StreamEnds ends(rec, rec.snapshot());
        const auto a = RangeStatistics::compute(rec.series()[0]->points(), PointStore::Latest, ends,
                                                0, end, 50.0);
        const auto b = RangeStatistics::compute(rec.series()[3]->points(), PointStore::Latest, ends,
                                                0, end, 50.0);
        expectSame(b, a, "bulk");
    }
}

// One series: 10 at 0, 20 at 100, 30 at 200, a gap from 250, 40 at 1000, 50 at 1100.
// A second stream from 5000: 60 at 5000, 70 at 5100; another series' last point in the
// first stream is at 1300, so 50 holds until then.
struct Case {
    const char* name;
    std::int64_t t0, t1;
    std::optional<double> threshold;
    RangeStats want;
};

RangeStats stats(double min, double max, double first, double last, std::int64_t held,
                 std::optional<double> mean, std::optional<std::int64_t> above = std::nullopt) {
    return {true, min, max, first, last, held, mean, above};
}

TEST(RangeStats, CasesWorkedByHand) {
    OscRecording rec;
    OscSeries* s = rec.addSeries("s", 0, OscAxis::Left);
    OscSeries* other = rec.addSeries("other", 0, OscAxis::Left);
    OscSeries* single = rec.addSeries("single", 0, OscAxis::Left);
    rec.addStreamStart(0, QDateTime::currentDateTime());
    for (auto [x, y] : {std::pair{0, 10}, {100, 20}, {200, 30}})
        s->addPoint(x, y);
    rec.addBreak(250);
    s->addPoint(1000, 40);
    s->addPoint(1100, 50);
    other->addPoint(1300, 1);
    single->addPoint(500, 7);
    rec.addStreamStart(5000, QDateTime::currentDateTime());
    s->addPoint(5000, 60);
    s->addPoint(5100, 70);
    rec.publishFrame();

    const Case cases[] = {
        // 10x100 + 20x100 + 30x50 (to the gap) + 40x100 + 50x200 (to the stream's last
        // frame) + 60x100; 70 is the recording's last frame.
        {"whole", 0, 6000, std::nullopt, stats(10, 70, 10, 70, 650, 24500.0 / 650)},
        {"threshold", 0, 6000, 30.0, stats(10, 70, 10, 70, 650, 24500.0 / 650, 450)},
        {"inside one hold", 120, 180, std::nullopt, stats(20, 20, 20, 20, 60, 20.0)},
        {"gap excluded", 200, 1000, std::nullopt, stats(30, 40, 30, 40, 50, 30.0)},
        {"held into the range", 150, 220, 25.0, stats(20, 30, 20, 30, 70, 1600.0 / 70, 20)},
        {"in the gap", 300, 900, std::nullopt, RangeStats{}},
        {"between streams", 1400, 4999, std::nullopt, RangeStats{}},
        {"after the end", 5200, 9000, std::nullopt, RangeStats{}},
        {"backwards", 200, 100, std::nullopt, RangeStats{}},
        {"one instant", 100, 100, std::nullopt, stats(20, 20, 20, 20, 0, std::nullopt)},
    };
    const OscSnapshot snap = rec.snapshot();
    const StreamEnds ends(rec, snap);
    for (const Case& c : cases) {
        for (auto f : {&RangeStatistics::compute, &RangeStatistics::scan}) {
            RangeStats want = c.want;
            if (!c.threshold)
                want.above.reset();
            expectSame(f(s->points(), PointStore::Latest, ends, c.t0, c.t1, c.threshold), want,
                       std::string(c.name) + (f == &RangeStatistics::scan ? " (scan)" : ""));
        }
    }
    // A single point holds until its stream's last frame (the other series' point at 1300).
    expectSame(RangeStatistics::compute(single->points(), PointStore::Latest, ends, 0, 1000, 5.0),
               stats(7, 7, 7, 7, 500, 7.0, 500), "single point");
    expectSame(RangeStatistics::compute(single->points(), PointStore::Latest, ends, 0, 499, 5.0),
               RangeStats{}, "before the single point");
}

TEST(RangeStats, CsvWritesNumbersAsTheExportDoesAndLeavesMissingFiguresEmpty) {
    std::vector<RangeStatsRow> rows(2);
    rows[0] = {"=Coolant, temp", "C", 90.5, stats(80.25f, 95, 81, 94, 12000, 88.125, 3000)};
    rows[1] = {"Idle", "", std::nullopt, RangeStats{}};
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    ASSERT_TRUE(RangeStatistics::writeCsv(rows, plain).isEmpty());
    EXPECT_EQ(plain.data().toStdString(),
              "Series,Unit,Min,Max,Mean,First,Last,Threshold,Time at or above (ms),Held (ms)\n"
              "\"'=Coolant, temp\",C,80.25,95,88.125,81,94,90.5,3000,12000\n"
              "Idle,,,,,,,,,\n");
    QBuffer local;
    local.open(QIODevice::WriteOnly);
    ASSERT_TRUE(RangeStatistics::writeCsv(rows, local, {';', ','}).isEmpty());
    EXPECT_TRUE(local.data().contains("'=Coolant, temp;C;80,25;95;88,125;81;94;90,5;3000;12000\n"))
        << local.data().toStdString();
}

} // namespace
