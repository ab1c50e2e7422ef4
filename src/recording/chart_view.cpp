/*
 * Time-axis arithmetic for the chart's gestures, plus the wheel step of the value scales. Each
 * gesture builds a candidate span and passes it through fit() against a limit the caller gets from
 * bounds() or whole(), so every result is at least MinSpanMs wide and lies inside that limit.
 * wheelStep chooses a scale by the half of the chart the pointer is over.
 */
#include "recording/chart_view.h"

#include "recording/recording.h"

#include <algorithm>
#include <cmath>

namespace ChartView {

TimeSpan whole(std::optional<std::int64_t> firstX, std::optional<std::int64_t> lastX) {
    // firstX only lowers lo, so only negative times widen the span. lastX raises hi to at least lo
    // + TimeStep. For example, firstX = -500 with no lastX gives -500 .. TimeStep.
    TimeSpan s{0.0, static_cast<double>(OscRecording::TimeStep)};
    if (firstX)
        s.lo = std::min(s.lo, static_cast<double>(*firstX));
    if (lastX)
        s.hi = std::max(s.lo + static_cast<double>(OscRecording::TimeStep),
                        static_cast<double>(*lastX));
    return s;
}

TimeSpan bounds(std::optional<std::int64_t> firstX, std::optional<std::int64_t> lastX,
                const TimeSpan& now) {
    TimeSpan s = whole(firstX, lastX);
    // A view with no number, or one that is empty or reversed, is ignored, and whole()'s span is
    // kept.
    if (std::isfinite(now.lo) && std::isfinite(now.hi) && now.hi > now.lo) {
        s.lo = std::min(s.lo, now.lo);
        s.hi = std::max(s.hi, now.hi);
    }
    return s;
}

TimeSpan fit(TimeSpan want, const TimeSpan& limit) {
    if (!std::isfinite(want.lo) || !std::isfinite(want.hi))
        return limit;
    if (want.hi < want.lo)
        std::swap(want.lo, want.hi);
    // The upper bound is never below MinSpanMs, so even a narrow limit yields a valid width. For
    // example, want 2..6 with limit 0..1000 widens to -1..9 around centre 4, then moves to 0..10.
    const double width = std::clamp(want.width(), MinSpanMs, std::max(limit.width(), MinSpanMs));
    const double c = want.centre();
    want = {c - width / 2.0, c + width / 2.0};
    if (want.lo < limit.lo)
        want = {limit.lo, limit.lo + width};
    else if (want.hi > limit.hi)
        want = {limit.hi - width, limit.hi};
    return want;
}

std::optional<TimeSpan> zoomRect(const ChartFrame& frame, double x0, double x1,
                                 const TimeSpan& limit) {
    // The negated >= also treats a NaN distance as a click.
    if (!(std::abs(x1 - x0) >= MinZoomDragPx))
        return std::nullopt;
    if (x1 < x0)
        return limit;
    // Only the plot's columns count: a rectangle dragged past its edge stops there.
    const double right = frame.left + frame.width;
    x0 = std::clamp(x0, frame.left, right);
    x1 = std::clamp(x1, frame.left, right);
    return fit({frame.timeAt(x0), frame.timeAt(x1)}, limit);
}

TimeSpan panPixels(const ChartFrame& frame, double dx, const TimeSpan& limit) {
    // Negated, so the data follows the pointer. At 100 ms per pixel, dx = +5 shifts the view 500
    // ms earlier.
    const double shift = -dx * frame.msPerPixel();
    return fit({frame.timeLo + shift, frame.timeHi + shift}, limit);
}

TimeSpan panFraction(const TimeSpan& view, double fraction, const TimeSpan& limit) {
    const double shift = view.width() * fraction;
    return fit({view.lo + shift, view.hi + shift}, limit);
}

TimeSpan zoomAround(const TimeSpan& view, double centre, double factor, const TimeSpan& limit) {
    // The negated test also turns away NaN; such a factor just re-fits the current view.
    if (!(factor > 0.0) || !std::isfinite(factor))
        return fit(view, limit);
    const double half = view.width() / factor / 2.0;
    return fit({centre - half, centre + half}, limit);
}

} // namespace ChartView

namespace ChartScale {

WheelStep wheelStep(double y, double chartHeight, bool up) {
    const int sign = up ? 1 : -1;
    // A row exactly at the middle belongs to the custom scale.
    if (y >= chartHeight / 2.0)
        return {ScaleEdit::Custom, sign * CustomStep};
    return {ScaleEdit::Left, sign * LeftWheelStep};
}

int clamp(ScaleEdit edit, int value) {
    return edit == ScaleEdit::Left ? std::clamp(value, LeftMin, LeftMax)
                                   : std::clamp(value, CustomMin, CustomMax);
}

} // namespace ChartScale
