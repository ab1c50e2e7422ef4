/*
 * Computes, for each series over a time range [t0, t1], its lowest, highest, first and last value,
 * time-weighted mean, time held and time at or above a threshold, and writes rows of these figures
 * as CSV. StreamEnds is built once per snapshot and gathers each stream's last frame across all
 * series. holdEnd combines that with a series' breaks to find where the last value of a stretch
 * stops holding. compute hands these per-run ends to PointStore::held, while scan walks every
 * point and settles each one when its successor arrives. Both pass their totals through finish,
 * and forRecording shares one StreamEnds across every series.
 */
#include "recording/range_stats.h"

#include "protocol/file_text.h"

#include <QCoreApplication>
#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr std::int64_t NoEnd = std::numeric_limits<std::int64_t>::max();

// The break at store index `index` (where a stretch ends), if there is one.
std::optional<PointStore::Break> breakAt(const PointStore& points, std::size_t breaks,
                                         std::size_t index) {
    // Lower-bound binary search over the first `breaks` breaks, which relies on them being in
    // store-index order; it stops at the first break whose index is not below `index`.
    std::size_t lo = 0;
    std::size_t hi = breaks;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (points.breakAt(mid).index < index)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < breaks && points.breakAt(lo).index == index)
        return points.breakAt(lo);
    return std::nullopt;
}

// Where the last value before store index `next` stops holding: `lastX` is its X, `nextX`
// the X of the point at `next` (none at the end).
std::int64_t holdEnd(const PointStore& points, std::size_t breaks, const StreamEnds& ends,
                     std::size_t next, std::int64_t lastX, std::optional<std::int64_t> nextX) {
    // A break right after the last value caps its hold at the break's time, and also at its
    // stream's last frame. The hold never ends before lastX. Example: lastX 100, break at 150,
    // stream end 130 gives max(100, min(150, 130)) = 130.
    if (const auto b = breakAt(points, breaks, next))
        return std::max(lastX, std::min(b->x, ends.after(lastX)));
    // Without a break, the hold runs to the next point. If nextX is below lastX, the max returns
    // lastX and the hold is zero.
    if (nextX)
        return std::max(lastX, *nextX); // time going back holds for nothing
    // The store's last point holds until the last frame of its stream.
    return ends.after(lastX);
}

// With nothing in force, every figure keeps its default. The mean is set only when some time was
// held, which avoids dividing by zero. Example: 2 held for 30 ms and 4 for 10 ms gives weighted
// 100 over 40 ms, a mean of 2.5. `above` is set only with a threshold, so the CSV leaves that
// field empty otherwise.
RangeStats finish(bool any, double min, double max, double first, double last, double weighted,
                  std::int64_t held, std::int64_t above, std::optional<double> threshold) {
    RangeStats s;
    s.any = any;
    if (!any)
        return s;
    s.min = min;
    s.max = max;
    s.first = first;
    s.last = last;
    s.heldMs = held;
    if (held > 0)
        s.mean = weighted / static_cast<double>(held);
    if (threshold)
        s.above = above;
    return s;
}

} // namespace

// Starts are sorted and deduplicated so after() can binary-search them. Each m_ends[i] rises to
// the latest point of any series before start i, and m_end rises to the latest point of any series
// at all.
StreamEnds::StreamEnds(const OscRecording& recording, const OscSnapshot& snap) {
    for (const OscStreamStart& s : recording.streamStarts(snap))
        m_starts.push_back(s.x);
    std::sort(m_starts.begin(), m_starts.end());
    m_starts.erase(std::unique(m_starts.begin(), m_starts.end()), m_starts.end());
    // The int64 minimum marks "no frame yet". after() clamps with max(x, end), so this value never
    // comes back below x.
    m_ends.assign(m_starts.size(), std::numeric_limits<std::int64_t>::min());
    m_end = std::numeric_limits<std::int64_t>::min();
    const auto series = recording.series(snap);
    for (std::size_t k = 0; k < series.size(); ++k) {
        const PointStore& p = series[k]->points();
        // snap.points[k] limits series k to the points it held at the snapshot, so points appended
        // later are not read.
        const std::size_t asOf = snap.points[k];
        if (const auto last = p.lastX(asOf))
            m_end = std::max(m_end, *last);
        for (std::size_t i = 0; i < m_starts.size(); ++i)
            if (const auto x = p.lastXBefore(m_starts[i], asOf))
                m_ends[i] = std::max(m_ends[i], *x);
    }
}

// upper_bound finds the first start after x; the stream holding x ends at the last frame before
// that start. Past the last start, it ends at the recording's end. Example: starts {0, 1000},
// m_ends[1] 700, m_end 1800: after(500) is 700 and after(1200) is 1800.
std::int64_t StreamEnds::after(std::int64_t x) const {
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), x);
    const std::int64_t end =
        it == m_starts.end() ? m_end : m_ends[static_cast<std::size_t>(it - m_starts.begin())];
    return std::max(x, end);
}

namespace RangeStatistics {

// A reversed range yields an empty RangeStats with `any` false. Each run's hold end is worked out
// here, and the summing is done by PointStore::held.
RangeStats compute(const PointStore& points, std::size_t asOf, const StreamEnds& ends,
                   std::int64_t t0, std::int64_t t1, std::optional<double> threshold) {
    if (t1 < t0)
        return {};
    const std::vector<PointStore::RunSpan> runs = points.runs(asOf);
    const std::size_t breaks = points.breakCount(asOf);
    std::vector<std::int64_t> runEnds(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::optional<std::int64_t> nextX =
            r + 1 < runs.size() ? std::optional(runs[r + 1].firstX) : std::nullopt;
        // start + count is the store index just past the run, which is where breakAt looks for a
        // break ending it. The next run's first X covers a step back in time.
        runEnds[r] =
            holdEnd(points, breaks, ends, runs[r].start + runs[r].count, runs[r].lastX, nextX);
    }
    const PointStore::Held h = points.held(t0, t1, runEnds, threshold, asOf);
    return finish(h.any, h.range.min, h.range.max, h.first.y, h.last.y, h.weighted, h.held, h.above,
                  threshold);
}

// The same figures as compute, gathered point by point, so the two can be compared.
RangeStats scan(const PointStore& points, std::size_t asOf, const StreamEnds& ends, std::int64_t t0,
                std::int64_t t1, std::optional<double> threshold) {
    if (t1 < t0)
        return {};
    const std::size_t breaks = points.breakCount(asOf);
    bool any = false;
    double min = 0.0, max = 0.0, weighted = 0.0;
    std::int64_t held = 0, above = 0;
    std::int64_t firstX = 0, lastX = 0;
    double first = 0.0, last = 0.0;
    const auto count = [&](std::int64_t x, float y, std::int64_t end) {
        // Counts when recorded within the range, or when still held at t0.
        if (x > t1 || (x < t0 && end <= t0))
            return;
        const double v = y;
        if (!any || v < min)
            min = v;
        if (!any || v > max)
            max = v;
        // first follows the smallest X. last follows the largest, and >= lets the later-visited
        // point win a tie.
        if (!any || x < firstX) {
            firstX = x;
            first = v;
        }
        if (!any || x >= lastX) {
            lastX = x;
            last = v;
        }
        any = true;
        // Only the part of the hold inside the range counts. Example: a point at 80 held to 120
        // with range [100, 110] gives min(120, 110) - max(80, 100) = 10 ms.
        const std::int64_t dt = std::min(end, t1) - std::max(x, t0);
        // A point with no hold inside the range, such as one at t1 or one held for nothing, still
        // sets min, max, first and last but adds no time.
        if (dt <= 0)
            return;
        weighted += v * static_cast<double>(dt);
        held += dt;
        if (threshold && v >= *threshold)
            above += dt;
    };
    // Each point is settled when the next one comes: only then is its hold known.
    std::optional<PointStore::Point> prev;
    // While point x is visited, index is its store index and prev sits at index - 1, the index
    // breakAt and holdEnd expect.
    std::size_t index = 0;
    points.forEach(
        [&](std::int64_t x, float y) {
            if (prev) {
                // prev holds until x only when time did not step back and no break ends prev's
                // stretch at this index. Otherwise holdEnd decides, and a plain step back gives
                // zero.
                const bool sameStretch = x >= prev->x && !breakAt(points, breaks, index);
                count(prev->x, prev->y,
                      sameStretch ? x : holdEnd(points, breaks, ends, index, prev->x, x));
            }
            prev = PointStore::Point{x, y};
            ++index;
        },
        asOf);
    // The last point has no successor, so it is settled after the walk: a break past the last
    // index, or else its stream's last frame, ends it.
    if (prev)
        count(prev->x, prev->y, holdEnd(points, breaks, ends, index, prev->x, std::nullopt));
    return finish(any, min, max, first, last, weighted, held, above, threshold);
}

// One StreamEnds serves every series. Series beyond the end of `thresholds` get no threshold.
std::vector<RangeStats> forRecording(const OscRecording& recording, const OscSnapshot& snap,
                                     std::int64_t t0, std::int64_t t1,
                                     const std::vector<std::optional<double>>& thresholds) {
    const StreamEnds ends(recording, snap);
    const auto series = recording.series(snap);
    std::vector<RangeStats> out;
    out.reserve(series.size());
    for (std::size_t k = 0; k < series.size(); ++k)
        out.push_back(compute(series[k]->points(), snap.points[k], ends, t0, t1,
                              k < thresholds.size() ? thresholds[k] : std::nullopt));
    return out;
}

} // namespace RangeStatistics

namespace {

void textField(std::string& row, const QString& t, const OscCsvFormat& f) {
    CsvCell::appendText(row, t, f);
}

void numberField(std::string& row, double v, const OscCsvFormat& f) {
    // The value reaches CsvCell narrowed to float.
    CsvCell::appendNumber(row, static_cast<float>(v), f);
}

} // namespace

namespace RangeStatistics {

// The whole table is built in memory and written in one call. An empty QString means success.
QString writeCsv(const std::vector<RangeStatsRow>& rows, QIODevice& out,
                 const OscCsvFormat& format) {
    std::string text;
    // The table's headings stay as written in every language: spreadsheets and scripts read them.
    const char* const header[] = {
        ZV_FILE_TEXT("Series"),   ZV_FILE_TEXT("Unit"),      ZV_FILE_TEXT("Min"),
        ZV_FILE_TEXT("Max"),      ZV_FILE_TEXT("Mean"),      ZV_FILE_TEXT("First"),
        ZV_FILE_TEXT("Last"),     ZV_FILE_TEXT("Threshold"), ZV_FILE_TEXT("Time at or above (ms)"),
        ZV_FILE_TEXT("Held (ms)")};
    for (const char* h : header) {
        // A separator goes before every heading but the first.
        if (h != header[0])
            text.push_back(format.separator);
        text.append(h);
    }
    text.push_back('\n');
    for (const RangeStatsRow& r : rows) {
        const RangeStats& s = r.stats;
        const auto sep = [&] { text.push_back(format.separator); };
        textField(text, r.title, format);
        sep();
        textField(text, r.unit, format);
        // Min, max, first and last stay empty when nothing was in force, and the mean stays empty
        // when nothing was held for any time.
        for (double v : {s.min, s.max}) {
            sep();
            if (s.any)
                numberField(text, v, format);
        }
        sep();
        if (s.mean)
            numberField(text, *s.mean, format);
        for (double v : {s.first, s.last}) {
            sep();
            if (s.any)
                numberField(text, v, format);
        }
        sep();
        // The threshold column shows the row's threshold. The next column stays empty when
        // stats.above was not set.
        if (r.threshold)
            numberField(text, *r.threshold, format);
        sep();
        if (s.above)
            text.append(std::to_string(*s.above));
        sep();
        if (s.any)
            text.append(std::to_string(s.heldMs));
        text.push_back('\n');
    }
    const auto size = static_cast<qint64>(text.size());
    // A short write returns the device's message, or a generic one when the device gives none.
    if (out.write(text.data(), size) != size)
        return out.errorString().isEmpty()
                   ? QCoreApplication::translate("OscFile", "the write failed")
                   : out.errorString();
    return {};
}

} // namespace RangeStatistics
