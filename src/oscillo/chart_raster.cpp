/*
 * Draws one-pixel aliased lines straight into an ARGB premultiplied image and copies only the
 * touched part onto the chart. A frame runs prepare, then any number of drawPolyline, line, span
 * and dash calls, then finish, which the raster layerable calls from its draw. Every write first
 * grows the dirty box (m_dirty0 to m_dirty1, inclusive, empty while its left exceeds its right).
 * That box limits both the copy in finish and the clearing at the next prepare. The image keeps
 * the last frame's pixels until then.
 */
#include "oscillo/chart_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Calls after the first in a frame are ignored, so the first caller's area and dpr hold until
// finish.
void OscRaster::prepare(const QRect& area, qreal dpr) {
    if (m_prepared)
        return;
    // Device size rounds up and is at least one pixel: a width of 101 at dpr 1.5 gives ceil(151.5)
    // = 152.
    const int w = std::max(1, static_cast<int>(std::ceil(area.width() * dpr)));
    const int h = std::max(1, static_cast<int>(std::ceil(area.height() * dpr)));
    // A new size reallocates the image and fills it transparent. At the same size only the box
    // drawn last frame is zeroed, row by row, and zero is transparent in premultiplied ARGB.
    if (m_image.width() != w || m_image.height() != h) {
        m_image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
    } else if (dirty()) {
        // Only what the last frame drew needs clearing.
        const int x0 = m_dirty0.x();
        const int n = m_dirty1.x() - x0 + 1;
        for (int y = m_dirty0.y(); y <= m_dirty1.y(); ++y)
            std::fill_n(reinterpret_cast<quint32*>(m_image.scanLine(y)) + x0, n, 0u);
    }
    // Empty box (left 1 greater than right 0), so dirty() is false until something is drawn.
    m_dirty0 = QPoint(1, 1);
    m_dirty1 = QPoint(0, 0);
    // With the ratio set on the image, finish's drawImage places device pixels at widget scale.
    m_image.setDevicePixelRatio(dpr);
    m_area = area;
    m_dpr = dpr;
    // Cached for plot, span and segment; the pointer holds until prepare reallocates the image.
    m_bits = m_image.bits();
    m_stride = m_image.bytesPerLine();
    m_w = w;
    m_h = h;
    m_prepared = true;
}

void OscRaster::drawPolyline(const QPointF* points, int count, QRgb rgb) {
    // Nothing is drawn outside a frame or for an empty list.
    if (!m_prepared || count <= 0)
        return;
    // Alpha is forced opaque, so the premultiplied value equals the plain RGB.
    const quint32 colour = 0xFF000000u | (rgb & 0xFFFFFFu);
    const double ox = m_area.left();
    const double oy = m_area.top();
    // Widget to device pixels: with area left 50 and dpr 2, x 60 becomes (60 - 50) * 2 = 20.
    auto dev = [&](const QPointF& p) {
        return QPointF((p.x() - ox) * m_dpr, (p.y() - oy) * m_dpr);
    };
    QPointF a = dev(points[0]);
    // A lone point is drawn as a one-pixel segment.
    if (count == 1) {
        segment(a.x(), a.y(), a.x(), a.y(), colour);
        return;
    }
    // Consecutive pairs become segments; each shared end pixel is written twice with the same
    // colour.
    for (int i = 1; i < count; ++i) {
        const QPointF b = dev(points[i]);
        segment(a.x(), a.y(), b.x(), b.y(), colour);
        a = b;
    }
}

// A segment in device pixels: clipped to the image (Liang-Barsky), then walked with
// integer steps; vertical and horizontal runs, the bulk of a dense view, are plain loops.
void OscRaster::segment(double x0, double y0, double x1, double y1, quint32 colour) {
    const double xmin = 0.0, ymin = 0.0;
    // Just under the edge, so the floor of a clipped coordinate is at most m_w - 1: with m_w 100
    // the limit is 99.999999, which floors to 99.
    const double xmax = m_w - 1e-6, ymax = m_h - 1e-6;
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    // One Liang-Barsky edge test. p is the motion toward the edge and q the room left. p == 0
    // means the line runs parallel and is kept only when inside. Entering edges raise t0 and
    // leaving edges lower t1, and crossing them rejects.
    auto clip = [&](double p, double q) {
        if (p == 0.0)
            return q >= 0.0;
        const double r = q / p;
        if (p < 0.0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    // Left, right, top and bottom edges. Any rejection means the segment misses the image and
    // nothing is touched.
    if (!clip(-dx, x0 - xmin) || !clip(dx, xmax - x0) || !clip(-dy, y0 - ymin) ||
        !clip(dy, ymax - y0))
        return;
    // Example: from (-10, 5) to (10, 5) gives p = -20 and q = -10 at the left edge, so t0 = 0.5
    // and the start x is -10 + 0.5 * 20 = 0.
    int ax = static_cast<int>(std::floor(x0 + t0 * dx));
    int ay = static_cast<int>(std::floor(y0 + t0 * dy));
    const int bx = static_cast<int>(std::floor(x0 + t1 * dx));
    const int by = static_cast<int>(std::floor(y0 + t1 * dy));
    // Clamped again so that rounding at an edge can never index outside the image.
    ax = std::clamp(ax, 0, m_w - 1);
    ay = std::clamp(ay, 0, m_h - 1);
    const int ex = std::clamp(bx, 0, m_w - 1);
    const int ey = std::clamp(by, 0, m_h - 1);
    // The box grows before any pixel is written, so finish and the next prepare cover the whole
    // segment.
    touch(std::min(ax, ex), std::min(ay, ey), std::max(ax, ex), std::max(ay, ey));

    // Vertical run: one pixel per row, stepping by stride / 4 because each pixel is four bytes.
    if (ax == ex) {
        const int lo = std::min(ay, ey), hi = std::max(ay, ey);
        quint32* p =
            reinterpret_cast<quint32*>(m_bits + static_cast<qsizetype>(lo) * m_stride) + ax;
        const qsizetype step = m_stride / 4;
        for (int y = lo; y <= hi; ++y, p += step)
            *p = colour;
        return;
    }
    // Horizontal run: one row filled from the lower x to the higher x, both included.
    if (ay == ey) {
        quint32* row = reinterpret_cast<quint32*>(m_bits + static_cast<qsizetype>(ay) * m_stride);
        std::fill(row + std::min(ax, ex), row + std::max(ax, ex) + 1, colour);
        return;
    }
    // Integer Bresenham over all octants with one error term. From (0,0) to (3,1), adx is 3, ady
    // is -1 and err starts at 2. It plots (0,0), (1,0), (2,1), (3,1).
    const int sx = ax < ex ? 1 : -1;
    const int sy = ay < ey ? 1 : -1;
    const int adx = std::abs(ex - ax);
    const int ady = -std::abs(ey - ay);
    int err = adx + ady;
    for (;;) {
        plot(ax, ay, colour);
        // Both ends are plotted; the walk stops on the end pixel.
        if (ax == ex && ay == ey)
            break;
        const int e2 = 2 * err;
        if (e2 >= ady) {
            err += ady;
            ax += sx;
        }
        if (e2 <= adx) {
            err += adx;
            ay += sy;
        }
    }
}

void OscRaster::span(int x, double y0, double y1, QRgb rgb) {
    // A column outside the image, or a call outside a frame, draws nothing. The ends may come in
    // either order.
    if (!m_prepared || x < 0 || x >= m_w)
        return;
    if (y1 < y0)
        std::swap(y0, y1);
    if (!(y1 >= 0.0) || !(y0 < m_h)) // also refuses NaN
        return;
    // Example with h 100: y0 -3.2 and y1 5.7 give lo 0 and hi 5.
    const int lo = std::max(0, static_cast<int>(std::floor(y0)));
    const int hi = std::min(m_h - 1, static_cast<int>(std::floor(y1)));
    touch(x, lo, x, hi);
    const quint32 colour = 0xFF000000u | (rgb & 0xFFFFFFu);
    quint32* p = reinterpret_cast<quint32*>(m_bits + static_cast<qsizetype>(lo) * m_stride) + x;
    const qsizetype step = m_stride / 4;
    for (int y = lo; y <= hi; ++y, p += step)
        *p = colour;
}

// Clears diagonal bands of width period inside the whole dirty box. With period 4, pixels where
// x+y is 0..3 stay and 4..7 are cleared, so horizontal and vertical lines both break up.
// Everything drawn so far in the frame is dashed, so lines that must stay solid have to be drawn
// after this call.
void OscRaster::dash(int period) {
    if (!m_prepared || !dirty() || period <= 0)
        return;
    for (int y = m_dirty0.y(); y <= m_dirty1.y(); ++y) {
        auto* row = reinterpret_cast<quint32*>(m_bits + static_cast<qsizetype>(y) * m_stride);
        for (int x = m_dirty0.x(); x <= m_dirty1.x(); ++x)
            if (((x + y) / period) & 1)
                row[x] = 0;
    }
}

void OscRaster::finish(QPainter* painter) {
    if (!m_prepared)
        return;
    // The frame ends even when nothing was drawn, so the next prepare starts a new one.
    m_prepared = false;
    if (!dirty())
        return;
    // QRect from two corners is inclusive, matching the dirty box.
    const QRect src(m_dirty0, m_dirty1);
    // Device pixels back to widget pixels: src left 20 at dpr 2 with area left 50 lands at x 60.
    const QPointF at(m_area.left() + src.left() / m_dpr, m_area.top() + src.top() / m_dpr);
    painter->drawImage(at, m_image, src);
}

OscRasterLayerable::OscRasterLayerable(QCustomPlot* plot, OscRaster& raster, const QString& layer)
    : QCPLayerable(plot, layer), m_raster(raster) {}

void OscRasterLayerable::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    painter->setAntialiasing(false);
}

// drawPolyline and span do nothing once finish has run, so the plottables that fill the raster
// must paint before this layer.
void OscRasterLayerable::draw(QCPPainter* painter) {
    m_raster.finish(painter);
}
