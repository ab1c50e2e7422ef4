// Range statistics on a long recording: from the series' summaries against a walk over
// every point, on the same data in the same run.
//
//   oscillo_stats_bench [frames]      (default 1000000: about 9 h at 30 frames/s)
//
// Fills the 38 lines of the engine unit with every register selected, shaped like a
// drive (as the chart benchmark does), then times the statistics of every series over
// the whole recording and over its last hour: without a threshold, and with the
// threshold at each series' own mean (the case where most of the line crosses it).

#include "protocol/registers.h"
#include "recording/range_stats.h"
#include "recording/recording.h"
#include "recording/series.h"
#include "support/ecu_drive.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string fixed(double v, int decimals) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// Frames of a stream, one every 30 to 36 ms, each series getting its point (a lamp's
// change is two points at one time).
void recordDrive(OscRecording& recording, std::size_t frames, const std::vector<int>& rows) {
    EcuDrive drive(7);
    std::vector<int> lampLevel(rows.size(), -1);
    std::mt19937 jitter(3);
    std::uniform_int_distribution<int> gap(30, 36);
    std::int64_t t = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        t += gap(jitter);
        drive.advance(t);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = rows[i];
            auto* series = static_cast<OscSeries*>(RegisterTable[row].Series);
            const auto x = static_cast<double>(t);
            if (RegisterTable[row].Kind == RegisterKind::Lamp) {
                const int base = 3 * (row - 1);
                const int level = base + (drive.lamp(row) ? 1 : 0);
                if (lampLevel[i] >= 0 && level != lampLevel[i])
                    series->addPoint(x, lampLevel[i]);
                series->addPoint(x, level);
                lampLevel[i] = level;
            } else {
                series->addPoint(x, drive.value(row));
            }
        }
        recording.publishFrame();
    }
}

using Method = RangeStats (*)(const PointStore&, std::size_t, const StreamEnds&, std::int64_t,
                              std::int64_t, std::optional<double>);

// Milliseconds for all series, the best of `runs` (the figure least disturbed by others
// on the machine); the results of the last run in `out`.
double timeAll(const OscRecording& rec, const OscSnapshot& snap, Method method, std::int64_t t0,
               std::int64_t t1, const std::vector<std::optional<double>>& thresholds, int runs,
               std::vector<RangeStats>& out) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        const StreamEnds ends(rec, snap);
        const auto series = rec.series(snap);
        out.clear();
        for (std::size_t k = 0; k < series.size(); ++k)
            out.push_back(method(series[k]->points(), snap.points[k], ends, t0, t1, thresholds[k]));
        best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

bool agree(const std::vector<RangeStats>& a, const std::vector<RangeStats>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        const RangeStats& x = a[i];
        const RangeStats& y = b[i];
        if (x.any != y.any || x.min != y.min || x.max != y.max || x.first != y.first ||
            x.last != y.last || x.heldMs != y.heldMs || x.above != y.above ||
            x.mean.has_value() != y.mean.has_value() ||
            (x.mean && std::abs(*x.mean - *y.mean) > 1e-9 * (1.0 + std::abs(*y.mean))))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::size_t frames = 1000000;
    if (argc > 1)
        std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), frames);

    OscRecording recording;
    const std::vector<int> rows = SelectEveryEcuSeries(recording);
    std::printf("generating %zu frames x %zu series ...\n", frames, rows.size());
    recordDrive(recording, frames, rows);

    const OscSnapshot snap = recording.snapshot();
    std::size_t points = 0;
    std::size_t bytes = 0;
    for (const auto& s : recording.series()) {
        points += s->points().size();
        bytes += s->points().bytesUsed();
    }
    const std::int64_t lastX = *recording.series().front()->points().lastX();
    std::printf("\n%zu series, %zu points (%s h of stream)\n", recording.series().size(), points,
                fixed(static_cast<double>(lastX) / 3.6e6, 2).c_str());
    std::printf("memory (points + summary with sums): %s bytes/point (9.76 before the sums)\n",
                fixed(static_cast<double>(bytes) / static_cast<double>(points), 2).c_str());

    const std::size_t n = recording.series().size();
    const std::vector<std::optional<double>> none(n);
    struct Range {
        const char* name;
        std::int64_t t0, t1;
    };
    const Range ranges[] = {{"whole recording", 0, lastX}, {"last hour", lastX - 3600000, lastX}};
    for (const Range& r : ranges) {
        std::vector<RangeStats> fast, slow;
        const double a =
            timeAll(recording, snap, &RangeStatistics::compute, r.t0, r.t1, none, 9, fast);
        const double b =
            timeAll(recording, snap, &RangeStatistics::scan, r.t0, r.t1, none, 3, slow);
        std::printf("statistics, %-16s: summaries %s ms, every point %s ms, ratio %sx, %s\n",
                    r.name, fixed(a, 2).c_str(), fixed(b, 1).c_str(), fixed(b / a, 0).c_str(),
                    agree(fast, slow) ? "same results" : "RESULTS DIFFER");
        // The threshold at each series' mean over the range.
        std::vector<std::optional<double>> means(n);
        for (std::size_t k = 0; k < n; ++k)
            means[k] = fast[k].mean;
        const double c =
            timeAll(recording, snap, &RangeStatistics::compute, r.t0, r.t1, means, 9, fast);
        const double d =
            timeAll(recording, snap, &RangeStatistics::scan, r.t0, r.t1, means, 3, slow);
        std::printf("  with threshold at mean  : summaries %s ms, every point %s ms, ratio %sx, "
                    "%s\n",
                    fixed(c, 2).c_str(), fixed(d, 1).c_str(), fixed(d / c, 0).c_str(),
                    agree(fast, slow) ? "same results" : "RESULTS DIFFER");
    }
    return 0;
}
