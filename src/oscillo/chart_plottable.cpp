/*
 * Turns one OscSeries into chart drawing, with its times moved by m_offset. draw() picks one of
 * two paths. With a raster, a pen at most one pixel wide, pixel output and at most a translation,
 * the points are reduced to one column per raster pixel, and drawRaster writes vertical runs and
 * joining lines into the raster. Otherwise the points are decimated to the plot's width and the
 * painter draws the polylines. toPixels maps polylines to pixels for both paths and for
 * selectTest. getKeyRange and getValueRange report extents shifted by the offset, so rescaling the
 * axes fits the lines as drawn.
 */
#include "oscillo/chart_plottable.h"

#include "oscillo/chart_raster.h"
#include "recording/chart_frame.h"
#include "recording/series.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Keeps coordinates in the range the raster engine draws reliably.
constexpr double PixelLimit = 1.0e5;

// NaN becomes 0, and values beyond 1e5 either way are clamped: 3e7 becomes 100000.
double clampPixel(double v) {
    if (std::isnan(v))
        return 0.0;
    return std::clamp(v, -PixelLimit, PixelLimit);
}

// The point on segment a-b whose x is x (a.x != b.x).
QPointF onSegmentAtX(const QPointF& a, const QPointF& b, double x) {
    // t is the fraction along a-b. For a = (-50, 10), b = (50, 30) and x = 0, t = 0.5 and y = 20.
    const double t = (x - a.x()) / (b.x() - a.x());
    return {x, a.y() + t * (b.y() - a.y())};
}

} // namespace

// Antialiasing is off and the plottable is not selectable; selectTest still answers when asked
// without onlySelectable.
OscPlottable::OscPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const OscSeries& series,
                           OscRaster* raster)
    : QCPAbstractPlottable(keyAxis, valueAxis), m_series(series), m_raster(raster) {
    setAntialiased(false);
    setSelectable(QCP::stNone);
}

// Times get the offset added before mapping. Values are clamped at once, but times only after the
// ends have been moved.
void OscPlottable::toPixels(const PointStore::Polyline& line, QVector<QPointF>& px) const {
    const QCPAxis* k = mKeyAxis.data();
    const QCPAxis* v = mValueAxis.data();
    const double offset = static_cast<double>(m_offset);
    px.resize(static_cast<int>(line.size()));
    for (std::size_t i = 0; i < line.size(); ++i)
        px[static_cast<int>(i)] =
            QPointF(k->coordToPixel(static_cast<double>(line[i].x) + offset),
                    clampPixel(v->coordToPixel(static_cast<double>(line[i].y))));
    if (px.size() < 2)
        return;
    const QRect r = k->axisRect()->rect();
    const double left = r.left() - 2.0;
    const double right = r.right() + 2.0;
    // The first point moves only when it lies more than two pixels left of the plot and the line
    // heads right. It goes to min(left, its neighbour's x), so it never passes the neighbour. With
    // left = 98, a first point (-1000, 0) and a second (200, 120): t = 1098 / 1200 and the point
    // becomes (98, 109.8).
    if (px.front().x() < left && px[1].x() > px.front().x())
        px.front() = onSegmentAtX(px.front(), px[1], std::min(left, px[1].x()));
    const int n = static_cast<int>(px.size());
    if (px.back().x() > right && px[n - 2].x() < px.back().x())
        px.back() = onSegmentAtX(px[n - 2], px.back(), std::max(right, px[n - 2].x()));
    for (QPointF& p : px)
        p.setX(clampPixel(p.x()));
}

// Returns at once when an axis or all the points are missing. On the painter path a polyline of
// one point is drawn as a point.
void OscPlottable::draw(QCPPainter* painter) {
    const QCPAxis* k = mKeyAxis.data();
    if (!k || !mValueAxis || m_series.points().empty())
        return;
    // The points' own times: the view moved back by the offset.
    const QCPRange range = k->range() - static_cast<double>(m_offset);
    // Pixels go to the raster; vector output (and a scaled export) takes the painter.
    // The raster draws one-pixel lines; a wider line takes the painter.
    if (m_raster && mPen.width() <= 1 && !painter->modes().testFlag(QCPPainter::pmVectorized) &&
        painter->worldTransform().type() <= QTransform::TxTranslate) {
        // The pixel ratio goes to prepare with the plot rectangle; drawRaster reads it back
        // through r.dpr() to scale its coordinates.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        m_raster->prepare(k->axisRect()->rect(), dpr);
        drawRaster(range);
        return;
    }
    m_series.points().decimate(range.lower, range.upper, k->axisRect()->width(), m_lines);
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    for (const auto& line : m_lines) {
        toPixels(line, m_pixels);
        if (m_pixels.size() == 1)
            painter->drawPoint(m_pixels.front());
        else
            painter->drawPolyline(m_pixels.constData(), static_cast<int>(m_pixels.size()));
    }
}

// Rows follow vOffset + vScale * y, relative to the area's top, in raster pixels. With
// coordToPixel(0) = 300, coordToPixel(1) = 290, area top 100 and dpr 2: vScale = -20 and vOffset =
// 400, so y = 5 lands on row 300. Times still go through coordToPixel one by one.
void OscPlottable::drawRaster(const QCPRange& range) {
    OscRaster& r = *m_raster;
    const QCPAxis* k = mKeyAxis.data();
    const QCPAxis* v = mValueAxis.data();
    const QRgb rgb = mPen.color().rgb();
    const double dpr = r.dpr();
    const QRect area = r.area();
    // Both axes are linear: map values to the image's pixels with two coefficients.
    const double v0 = v->coordToPixel(0.0);
    const double vScale = (v->coordToPixel(1.0) - v0) * dpr;
    const double vOffset = (v0 - area.top()) * dpr;
    auto py = [&](float y) { return clampPixel(vOffset + vScale * static_cast<double>(y)); };
    const double offset = static_cast<double>(m_offset);
    auto px = [&](std::int64_t x) {
        return clampPixel((k->coordToPixel(static_cast<double>(x) + offset) - area.left()) * dpr);
    };

    // One column of the reduction is one pixel column of the image.
    m_series.points().reduce(range.lower, range.upper, r.width(), m_parts);
    for (const auto& part : m_parts) {
        if (part.raw) {
            toPixels(part.points, m_pixels);
            r.drawPolyline(m_pixels.constData(), static_cast<int>(m_pixels.size()), rgb);
            continue;
        }
        bool havePrev = false;
        int prevX = 0;
        double prevY = 0.0;
        // A point before the first column is joined to that column's first value, so the loop
        // starts as if that column had already been joined.
        if (part.before) {
            havePrev = true;
            prevY = py(part.before->y);
            const double bx = px(part.before->x);
            const auto& c0 = part.columns.front();
            r.line(bx, prevY, c0.index, py(c0.first), rgb);
            prevX = c0.index; // joined already
            prevY = py(c0.first);
        }
        // Each column is a vertical run from its min to its max. When the previous column is the
        // same or adjacent, the run is stretched to the previous last value instead of drawing a
        // line. A previous last at row 40 and a column spanning 50 to 60 give one run from 40 to
        // 60. Wider gaps are bridged by a line to this column's first value.
        for (const auto& c : part.columns) {
            double lo = py(c.max);
            double hi = py(c.min);
            // On an axis whose pixels grow with the value, the maximum maps to the larger row; the
            // swap keeps lo <= hi.
            if (lo > hi)
                std::swap(lo, hi);
            if (havePrev && prevX >= c.index - 1) {
                // Next to the previous column: the join is part of this column's run.
                lo = std::min(lo, prevY);
                hi = std::max(hi, prevY);
            } else if (havePrev) {
                r.line(prevX, prevY, c.index, py(c.first), rgb);
            }
            r.span(c.index, lo, hi, rgb);
            havePrev = true;
            prevX = c.index;
            prevY = py(c.last);
        }
        // A point after the last column is joined from that column's last value.
        if (part.after && havePrev)
            r.line(prevX, prevY, px(part.after->x), py(part.after->y), rgb);
    }
}

void OscPlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}

// Looks only at times within three pixels either side of the pointer, decimated to six columns,
// and keeps the shortest distance to any segment or lone point. It returns -1 when the pointer is
// outside the plot, there are no points, or nothing lies within reach.
double OscPlottable::selectTest(const QPointF& pos, bool onlySelectable, QVariant*) const {
    if ((onlySelectable && mSelectable == QCP::stNone) || !mKeyAxis || !mValueAxis)
        return -1;
    const QCPAxis* k = mKeyAxis.data();
    if (!k->axisRect()->rect().contains(pos.toPoint()) || m_series.points().empty())
        return -1;
    constexpr double reach = 3.0; // columns either side of the pointer
    double a = k->pixelToCoord(pos.x() - reach) - static_cast<double>(m_offset);
    double b = k->pixelToCoord(pos.x() + reach) - static_cast<double>(m_offset);
    // A reversed time axis gives b < a.
    if (b < a)
        std::swap(a, b);
    std::vector<PointStore::Polyline> lines;
    m_series.points().decimate(a, b, static_cast<int>(2 * reach), lines);
    double best = std::numeric_limits<double>::infinity();
    QVector<QPointF> px;
    for (const auto& line : lines) {
        toPixels(line, px);
        if (px.size() == 1)
            best = std::min(best, QLineF(px.front(), pos).length());
        for (int i = 1; i < px.size(); ++i)
            best = std::min(best, DistanceToSegment(pos, px[i - 1], px[i]));
    }
    return std::isfinite(best) ? best : -1;
}

// The first and last stored times, shifted by the offset; a series with no points reports no
// range.
QCPRange OscPlottable::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    const auto first = m_series.points().firstX();
    const auto last = m_series.points().lastX();
    foundRange = first.has_value();
    if (!foundRange)
        return {};
    return QCPRange(static_cast<double>(*first), static_cast<double>(*last)) +
           static_cast<double>(m_offset);
}

// With a key range, only points whose own time lies in that range minus the offset count, with the
// bounds rounded inward. Key range 10.5 to 20.2 with offset 5 searches times 6 to 15. Clamping to
// 9e18 either way keeps the casts to int64 in range. Without a key range, the series' whole value
// range is used.
QCPRange OscPlottable::getValueRange(bool& foundRange, QCP::SignDomain,
                                     const QCPRange& inKeyRange) const {
    std::optional<PointStore::Range> r;
    if (inKeyRange.size() > 0.0) {
        constexpr double lim = 9.0e18;
        const QCPRange own = inKeyRange - static_cast<double>(m_offset);
        r = m_series.points().minMax(
            static_cast<std::int64_t>(std::ceil(std::clamp(own.lower, -lim, lim))),
            static_cast<std::int64_t>(std::floor(std::clamp(own.upper, -lim, lim))));
    } else
        r = m_series.points().valueRange();
    foundRange = r.has_value();
    if (!foundRange)
        return {};
    return QCPRange(r->min, r->max);
}
