#pragma once

#include "recording/chart_frame.h"

#include <cstdint>
#include <optional>

// A span of the time axis, in milliseconds.
struct TimeSpan {
    double lo = 0.0;
    double hi = 60000.0;
    double width() const { return hi - lo; }
    double centre() const { return (lo + hi) / 2.0; }
    bool operator==(const TimeSpan&) const = default;
};

// The arithmetic of zooming and panning the time axis and of stepping the two value
// scales. Every result is a valid view: at least MinSpanMs wide, finite, and kept within
// the bounds the caller allows (the recording and the view it had).
namespace ChartView {

// The narrowest view: points are whole milliseconds, a narrower view shows nothing more.
constexpr double MinSpanMs = 10.0;
// A left-button drag narrower than this is a click, not a zoom rectangle.
constexpr double MinZoomDragPx = 3.0;
// Left and Right move the view by this part of its width; + and - zoom by ZoomFactor.
constexpr double KeyPanFraction = 0.1;
constexpr double ZoomFactor = 2.0;

// What the user can see of a recording: from 0 (or its first point) to its last point,
// at least one minute, and never less than the view shown now.
TimeSpan bounds(std::optional<std::int64_t> firstX, std::optional<std::int64_t> lastX,
                const TimeSpan& now);
// The whole recording: bounds() without the view shown now.
TimeSpan whole(std::optional<std::int64_t> firstX, std::optional<std::int64_t> lastX);
// `want` made valid: no narrower than MinSpanMs (around its centre), no wider than
// `limit`, and moved inside `limit`. A view that is no number becomes `limit`.
TimeSpan fit(TimeSpan want, const TimeSpan& limit);

// A zoom rectangle released after a drag from column x0 to x1 (chart pixels): left to
// right zooms to the columns' times, right to left shows `limit` (everything); a drag
// narrower than MinZoomDragPx is no zoom (nullopt).
std::optional<TimeSpan> zoomRect(const ChartFrame& frame, double x0, double x1,
                                 const TimeSpan& limit);
// The view dragged by dx pixels (the data follows the pointer: a drag to the right shows
// earlier times).
TimeSpan panPixels(const ChartFrame& frame, double dx, const TimeSpan& limit);
// The view moved by `fraction` of its width (positive: later).
TimeSpan panFraction(const TimeSpan& view, double fraction, const TimeSpan& limit);
// The view `factor` times narrower (factor > 1 zooms in) around `centre`.
TimeSpan zoomAround(const TimeSpan& view, double centre, double factor, const TimeSpan& limit);

} // namespace ChartView

// The two value scales' spin edits: their limits and the steps of the wheel.
enum class ScaleEdit : std::uint8_t {
    Left,   // upper half, green labels
    Custom, // lower half, blue labels
};

namespace ChartScale {

constexpr int LeftMin = 20;
constexpr int LeftMax = 300;
constexpr int LeftSpinStep = 20;
constexpr int LeftWheelStep = 10;
constexpr int CustomMin = 1;
constexpr int CustomMax = 15;
constexpr int CustomStep = 1;

// One turn of the wheel over a scale: which scale edit moves and by how much.
struct WheelStep {
    ScaleEdit edit = ScaleEdit::Left;
    int delta = 0;
    bool operator==(const WheelStep&) const = default;
};

// One wheel notch at row y of a chart `chartHeight` pixels high: at or below the middle
// it steps the custom scale by 1, above it the left scale by 10; up adds, down subtracts.
WheelStep wheelStep(double y, double chartHeight, bool up);
// A scale's maximum held within its edit's limits.
int clamp(ScaleEdit edit, int value);

} // namespace ChartScale
