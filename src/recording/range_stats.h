#pragma once

#include "recording/csv.h"
#include "recording/point_store.h"
#include "recording/recording.h"

#include <QString>

class QIODevice;

#include <cstdint>
#include <optional>
#include <vector>

// Statistics of a series over a range of time, as a mechanic reads a stretch of a drive:
// lowest, highest and time-weighted mean value, the first and last value, the time spent
// at or above a threshold, and how long values were held within the range.
//
// How long a value holds. A value is in force from its point until the next point of its
// stretch (a series recorded "packed" gets a point only when its value changes). A gap
// ends a stretch: the last value before a break holds until the break's time (the last
// frame before the gap), no longer than the last frame of its stream; the last value of
// a stream (before the next stream's start, or at the end of the recording) holds until
// that stream's last frame, the latest point of any series of the recording then. Where
// time steps back without a break, the value before the step holds for no time. So the
// pause between two streams and every gap count for nothing: the mean and the time above
// the threshold are over the time the unit was actually read.
//
// Which values count: every point within [t0, t1] and the value in force at t0 (one
// recorded before the range and still held there). Each counts for the part of its hold
// that lies within the range.
//
// Threads: reads the recording as of one snapshot, from any thread, without a lock.
struct RangeStats {
    bool any = false; // some value was in force or recorded within the range
    double min = 0.0;
    double max = 0.0;
    double first = 0.0;         // the value in force at t0, else the first recorded in the range
    double last = 0.0;          // the last value recorded in the range (or the one held through it)
    std::int64_t heldMs = 0;    // time values were held within the range
    std::optional<double> mean; // none when no value was held for any time
    std::optional<std::int64_t> above; // ms at or above the threshold; none without one
};

// One row of a statistics table: a series and its figures over the range.
struct RangeStatsRow {
    QString title;
    QString unit;
    std::optional<double> threshold;
    RangeStats stats;
};

// The ends of the streams of one snapshot: where each stream's values stop holding.
class StreamEnds {
public:
    StreamEnds(const OscRecording& recording, const OscSnapshot& snap);
    // The last frame of the stream a point at x belongs to (x itself at least).
    std::int64_t after(std::int64_t x) const;

private:
    std::vector<std::int64_t> m_starts; // stream starts, in time order
    std::vector<std::int64_t> m_ends;   // m_ends[i]: the last frame before m_starts[i]
    std::int64_t m_end = 0;             // the last frame of the recording
};

namespace RangeStatistics {

// From the series' summaries: the cost follows the number of stretches and chunks of
// 4096 points in the range, plus a few hundred points at each end of each stretch; the
// time above a threshold adds a look into each part of the summary whose values cross
// the threshold (down to single points only where a group of 16 crosses it).
RangeStats compute(const PointStore& points, std::size_t asOf, const StreamEnds& ends,
                   std::int64_t t0, std::int64_t t1, std::optional<double> threshold);

// The same by a walk over every point, for checks and comparisons.
RangeStats scan(const PointStore& points, std::size_t asOf, const StreamEnds& ends, std::int64_t t0,
                std::int64_t t1, std::optional<double> threshold);

// Every series of the recording as of `snap`, in series order.
std::vector<RangeStats> forRecording(const OscRecording& recording, const OscSnapshot& snap,
                                     std::int64_t t0, std::int64_t t1,
                                     const std::vector<std::optional<double>>& thresholds);

// The table as CSV, numbers written as the recording's CSV export writes them (the
// shortest form that reads back as the same value, the format's decimal sign): a header
// row, then per series its title, unit, min, max, mean, first and last value, the
// threshold, the time at or above it and the time held (both in ms). Fields stay empty
// where there is no figure. Returns the device's error, or an empty string.
QString writeCsv(const std::vector<RangeStatsRow>& rows, QIODevice& out,
                 const OscCsvFormat& format = {});

} // namespace RangeStatistics
