/*
 * Computes the offset that places an overlay recording on a window's time line, and applies it.
 * startOf and markTime each find one time in a recording; atStart and atMark pick a time from each
 * recording and pass them to offsetBetween, which gives the difference or none when it overflows
 * 64 bits. shifted then moves each overlay point by that offset, saturating at the 64-bit limits.
 */
#include "recording/overlay.h"

#include "recording/recording.h"

#include <algorithm>
#include <limits>

std::optional<std::int64_t> OverlayAlign::startOf(const OscRecording& recording) {
    // The one snapshot is passed to every read below, so stream starts and series are all read as
    // of the same moment.
    const OscSnapshot snap = recording.snapshot();
    const auto starts = recording.streamStarts(snap);
    if (!starts.empty()) {
        // Stream starts come in time order but a file may hold them otherwise.
        std::int64_t first = starts.front().x;
        for (const OscStreamStart& s : starts)
            first = std::min(first, s.x);
        return first;
    }
    std::optional<std::int64_t> first;
    const auto series = recording.series(snap);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const PointStore& points = series[i]->points();
        const auto x0 = points.firstX(snap.points[i]);
        if (!x0)
            continue;
        // With at most one run the points never step back in time, so the first one is the
        // earliest; otherwise every point is visited.
        if (points.runCount(snap.points[i]) <= 1) {
            first = first ? std::min(*first, *x0) : *x0;
            continue;
        }
        // The first point in arrival order is not the earliest where time steps back.
        points.forEach(
            [&first](std::int64_t x, float) {
                if (!first || x < *first)
                    first = x;
            },
            snap.points[i]);
    }
    return first;
}

std::optional<std::int64_t> OverlayAlign::markTime(const OscRecording& recording, int number) {
    // When several marks share the number, the first one in the list wins.
    for (const OscRecording::EventMark& m : recording.eventMarks())
        if (m.number == number)
            return m.x;
    return std::nullopt;
}

std::optional<std::int64_t> OverlayAlign::offsetBetween(std::int64_t from, std::int64_t to) {
    std::int64_t d = 0;
    // For example to = INT64_MAX and from = -1 would overflow, so no offset is given.
    if (__builtin_sub_overflow(to, from, &d))
        return std::nullopt;
    return d;
}

std::optional<std::int64_t> OverlayAlign::atStart(const OscRecording& own,
                                                  const OscRecording& overlay) {
    const auto to = startOf(own);
    const auto from = startOf(overlay);
    if (!to || !from)
        return std::nullopt;
    return offsetBetween(*from, *to);
}

std::optional<std::int64_t> OverlayAlign::atMark(const OscRecording& own,
                                                 std::optional<int> ownMark,
                                                 const OscRecording& overlay, int overlayMark) {
    const auto from = markTime(overlay, overlayMark);
    const auto to = ownMark ? markTime(own, *ownMark) : startOf(own);
    if (!from || !to)
        return std::nullopt;
    return offsetBetween(*from, *to);
}

std::int64_t OverlayAlign::shifted(std::int64_t x, std::int64_t offset) {
    std::int64_t r = 0;
    if (!__builtin_add_overflow(x, offset, &r))
        return r;
    // For example x = INT64_MAX - 5 with offset 10 gives INT64_MAX; an overflow with a negative
    // offset gives INT64_MIN.
    return offset > 0 ? std::numeric_limits<std::int64_t>::max()
                      : std::numeric_limits<std::int64_t>::min();
}
