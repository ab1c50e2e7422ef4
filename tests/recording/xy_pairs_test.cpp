/*
 * Tests the pairing of two point series into rows of a time and both values, and the CSV writing
 * of such rows. fill builds each series in a PointStore from a list of points and breaks, and
 * pairsOf runs XyPairs::pair over an inclusive time range. Hand-built cases pin the holding rules.
 * A random recording is checked against a brute-force pairing built from pointAtOrBefore. writeCsv
 * output is compared byte for byte with both separator styles.
 */
#include "recording/recording.h"
#include "recording/xy_pairs.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

// A point, or a break of the line at x (y unused).
struct Step {
    std::int64_t x;
    float y;
    // Defaults to false, so a two-element initialiser such as {0, 1} is a point; only brk sets it.
    bool isBreak = false;
};

Step brk(std::int64_t x) {
    return {x, 0.0f, true};
}

// Feeds the steps in the order given, so a case can list points that step back in time, and
// publishes once after all of them.
void fill(PointStore& s, const std::vector<Step>& steps) {
    for (const Step& p : steps) {
        if (p.isBreak)
            s.addBreak(p.x);
        else
            s.append(p.x, p.y);
    }
    s.publish();
}

// Wraps the out-parameter call so its result can be compared directly with EXPECT_EQ.
std::vector<XyPair> pairsOf(const PointStore& a, const PointStore& b, std::int64_t t0,
                            std::int64_t t1) {
    std::vector<XyPair> out;
    XyPairs::pair(a, b, t0, t1, out);
    return out;
}

// Min and Max together make a range that leaves out no time.
constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();

// A pair at each time either series has a point; the other one's value held, never across
// a break nor before its first point; the range's ends included.
TEST(XyPairs, PairsAtEachTimeWithTheOtherValueHeld) {
    struct Case {
        const char* name;
        std::vector<Step> x, y;
        std::int64_t t0, t1;
        std::vector<XyPair> want;
    };
    // In the first case the rows come at y's times 10 and 30 and x's time 20. None comes at 0,
    // because y has no point yet. At 30, x's value 2 from time 20 is still held. In the break
    // case, x's 1 still pairs with y at 20 but not at 30, and 40 pairs with x's new point 2.
    const Case cases[] = {
        {"interleaved times",
         {{0, 1}, {20, 2}},
         {{10, 5}, {30, 6}},
         Min,
         Max,
         {{10, 1, 5}, {20, 2, 5}, {30, 2, 6}}},
        {"equal times make one pair, the last of several at a time counts",
         {{0, 1}, {10, 2}, {10, 3}},
         {{0, 7}, {10, 8}},
         Min,
         Max,
         {{0, 1, 7}, {10, 3, 8}}},
        {"nothing before the other series' first point",
         {{0, 1}, {5, 2}, {15, 3}},
         {{10, 4}},
         Min,
         Max,
         {{10, 2, 4}, {15, 3, 4}}},
        {"a value holds up to its break's time, not beyond",
         {{0, 1}, brk(20), {40, 2}},
         {{0, 5}, {20, 6}, {30, 7}, {40, 8}},
         Min,
         Max,
         {{0, 1, 5}, {20, 1, 6}, {40, 2, 8}}},
        {"the range's ends are included and earlier values carry into it",
         {{0, 1}, {10, 2}, {20, 3}, {30, 4}},
         {{5, 9}},
         10,
         20,
         {{10, 2, 9}, {20, 3, 9}}},
        {"an empty range gives nothing", {{0, 1}}, {{0, 2}}, 10, 5, {}},
        {"an empty series gives nothing", {{0, 1}, {10, 2}}, {}, Min, Max, {}},
        {"points that step back in time are read in time order",
         {{20, 2}, {0, 1}},
         {{10, 5}, {30, 6}},
         Min,
         Max,
         {{10, 1, 5}, {20, 2, 5}, {30, 2, 6}}},
    };
    // Each case gets fresh stores so nothing carries over, and the name labels any failure.
    for (const Case& c : cases) {
        PointStore x, y;
        fill(x, c.x);
        fill(y, c.y);
        EXPECT_EQ(pairsOf(x, y, c.t0, c.t1), c.want) << c.name;
    }
}

// Against a brute force pairing through the store's own look-up of the value in force, on
// a random recording with gaps, series sampled at different rates and times shared.
TEST(XyPairs, MatchesBruteForceOnARandomRecording) {
    // A fixed seed makes the recording, and so any failure, repeatable.
    std::mt19937 rng(11);
    OscRecording rec;
    OscSeries* a = rec.addSeries(QStringLiteral("A"), 0, OscAxis::Left);
    OscSeries* b = rec.addSeries(QStringLiteral("B"), 0, OscAxis::Left);
    std::int64_t t = 0;
    for (int frame = 0; frame < 20000; ++frame) {
        const std::int64_t prev = t;
        t += std::uniform_int_distribution<int>(0, 40)(rng);
        // About one frame in 301 gets a break up to 5 after the previous time, then a jump of
        // 2000, so each break is followed by a gap.
        if (std::uniform_int_distribution<int>(0, 300)(rng) == 0) {
            rec.addBreak(prev + std::uniform_int_distribution<int>(0, 5)(rng));
            t += 2000;
        }
        // a gets a point on about two frames in three and b on about one in five, so their times
        // coincide only sometimes.
        if (rng() % 3 != 0)
            a->addPoint(static_cast<double>(t), static_cast<float>(rng() % 1000));
        if (rng() % 5 == 0)
            b->addPoint(static_cast<double>(t), static_cast<float>(rng() % 1000));
        rec.publishFrame();
    }
    const PointStore& xs = a->points();
    const PointStore& ys = b->points();
    // Guards that the walk produced enough breaks for the break rule to be exercised.
    ASSERT_GT(xs.breakCount(), 10u);

    // Every time at which either series has a point, sorted, with shared times merged; these are
    // the only times a row can appear.
    std::set<std::int64_t> times;
    xs.forEach([&](std::int64_t x, float) { times.insert(x); });
    ys.forEach([&](std::int64_t x, float) { times.insert(x); });
    for (int round = 0; round < 20; ++round) {
        std::int64_t t0 = std::uniform_int_distribution<std::int64_t>(-100, t)(rng);
        std::int64_t t1 = std::uniform_int_distribution<std::int64_t>(-100, t)(rng);
        // The first round covers the whole range, so every candidate time is checked at least
        // once.
        if (round == 0)
            std::tie(t0, t1) = std::pair(Min, Max);
        if (t1 < t0)
            std::swap(t0, t1);
        std::vector<XyPair> want;
        // For each candidate time in the inclusive range, a row is expected only when both stores
        // have a value in force there.
        for (auto it = times.lower_bound(t0); it != times.end() && *it <= t1; ++it) {
            const auto px = xs.pointAtOrBefore(*it);
            const auto py = ys.pointAtOrBefore(*it);
            if (px && py)
                want.push_back({*it, px->y, py->y});
        }
        EXPECT_EQ(pairsOf(xs, ys, t0, t1), want) << t0 << ".." << t1;
    }
}

// The table: a header with titles and units, numbers as the recording's table writes them,
// a title that could pass for a formula defused.
TEST(XyPairs, WritesATable) {
    // The value 1e-7 checks that small numbers come out in exponent form.
    const std::vector<XyPair> pairs = {{0, 800.5f, 1.25f}, {33, 1e-7f, -3.0f}};
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    // The call must return an empty string. The expected text shows the second title with its
    // comma quoted and an apostrophe put before the leading '='.
    EXPECT_TRUE(XyPairs::writeCsv(
                    pairs, XyPairs::heading(QStringLiteral("Engine speed"), QStringLiteral("rpm")),
                    QStringLiteral("=MAF, V"), buf)
                    .isEmpty());
    EXPECT_EQ(buf.data().toStdString(),
              "Time (ms),Engine speed (rpm),\"'=MAF, V\"\n0,800.5,1.25\n33,1e-07,-3\n");
    QBuffer semi;
    semi.open(QIODevice::WriteOnly);
    // Passing ';' and ',' gives semicolon-separated fields and comma decimals, as the expected
    // text shows; the exponent form is unchanged.
    XyPairs::writeCsv(pairs, QStringLiteral("X"), QStringLiteral("Y"), semi, {';', ','});
    EXPECT_EQ(semi.data().toStdString(), "Time (ms);X;Y\n0;800,5;1,25\n33;1e-07;-3\n");
}

} // namespace
