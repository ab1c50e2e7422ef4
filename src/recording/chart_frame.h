#pragma once

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>

// Pixels from p to the nearest point of the segment a-b (a point when a == b).
inline double DistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = 0.0;
    if (len2 > 0.0)
        t = std::clamp(((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2, 0.0, 1.0);
    return std::hypot(a.x() + t * dx - p.x(), a.y() + t * dy - p.y());
}

// Where the chart's plot area lies in the chart's pixels and what its three axes show:
// every gesture's arithmetic works on this, apart from any widget. The value scales map
// the whole plot height (the left scale owns the upper half of it, the custom scale the
// lower half), so a pixel row has a value on both.
struct ChartFrame {
    // The plot area in chart pixels: columns left .. left + width, rows top .. bottom
    // (bottom = top + height - 1, as the chart counts its rows).
    double left = 0.0;
    double top = 0.0;
    double width = 1.0;
    double height = 1.0;
    // The whole chart widget, in pixels.
    double chartWidth = 1.0;
    double chartHeight = 1.0;
    // The axis ranges (the time axis in milliseconds).
    double timeLo = 0.0;
    double timeHi = 60000.0;
    double leftLo = -150.0;
    double leftHi = 150.0;
    double customLo = 0.0;
    double customHi = 12.0;

    double bottom() const { return top + height - 1.0; }
    QRectF plot() const { return {left, top, width, height}; }
    bool inPlot(const QPointF& p) const {
        return p.x() >= left && p.x() <= left + width && p.y() >= top && p.y() <= bottom();
    }
    // Pixel <-> value on each axis; a pixel outside the plot has a value beyond the range.
    double timeAt(double px) const { return timeLo + (px - left) / width * (timeHi - timeLo); }
    double pixelOfTime(double t) const { return left + (t - timeLo) / (timeHi - timeLo) * width; }
    double leftAt(double py) const { return vAt(py, leftLo, leftHi); }
    double pixelOfLeft(double v) const { return pixelOfV(v, leftLo, leftHi); }
    double customAt(double py) const { return vAt(py, customLo, customHi); }
    double pixelOfCustom(double v) const { return pixelOfV(v, customLo, customHi); }
    // Milliseconds per pixel column.
    double msPerPixel() const { return (timeHi - timeLo) / width; }

private:
    double vAt(double py, double lo, double hi) const {
        return lo + (bottom() - py) / height * (hi - lo);
    }
    double pixelOfV(double v, double lo, double hi) const {
        return bottom() - (v - lo) / (hi - lo) * height;
    }
};
