#include "oscillo/chart_cursor.h"

#include "oscillo/chart.h"

#include <cmath>

namespace {

const QString CursorLayer = QStringLiteral("cursor");
const QColor CursorColour(0x40, 0x00, 0x80); // deep violet: no series or mark uses it

} // namespace

OscChartCursor::OscChartCursor(OscChart& chart)
    : QCPLayerable(&chart, QString()), m_chart(chart) {
    // Just below the overlay, above the axes: the line crosses everything the chart draws.
    if (!chart.layer(CursorLayer))
        chart.addLayer(CursorLayer, chart.layer(QStringLiteral("overlay")), QCustomPlot::limBelow);
    QCPLayer* own = chart.layer(CursorLayer);
    own->setMode(QCPLayer::lmLogical);
    setLayer(own);
    setVisible(false);
}

void OscChartCursor::setTime(std::optional<double> x) {
    if (x == m_time)
        return;
    const bool wasShown = m_time.has_value();
    m_time = x;
    setVisible(m_time.has_value());
    if (wasShown != m_time.has_value()) {
        // A buffer of its own only while there is something to draw: an empty one would
        // still be laid over the whole chart at every redraw.
        layer()->setMode(m_time ? QCPLayer::lmBuffered : QCPLayer::lmLogical);
        m_chart.replotSoon();
        return;
    }
    redraw();
}

void OscChartCursor::redraw() {
    if (!m_chart.isVisible())
        return;
    // Only this layer's buffer is drawn again (the whole chart once, after a change of
    // the buffers' arrangement).
    layer()->replot();
}

std::optional<double> OscChartCursor::pixel() const {
    if (!m_time)
        return std::nullopt;
    const QCPAxis* axis = m_chart.timeAxis();
    const double px = axis->coordToPixel(*m_time);
    const QRect area = axis->axisRect()->rect();
    if (!std::isfinite(px) || px < area.left() - 0.5 || px > area.right() + 0.5)
        return std::nullopt;
    return px;
}

bool OscChartCursor::grabs(const QPoint& pos) const {
    const std::optional<double> px = pixel();
    if (!px)
        return false;
    const QRect area = m_chart.timeAxis()->axisRect()->rect();
    return pos.y() >= area.top() && pos.y() <= area.bottom() &&
           std::abs(pos.x() - *px) <= GrabReach;
}

void OscChartCursor::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    painter->setAntialiasing(false);
}

QRect OscChartCursor::clipRect() const {
    return m_chart.timeAxis()->axisRect()->rect();
}

void OscChartCursor::draw(QCPPainter* painter) {
    const std::optional<double> px = pixel();
    if (!px)
        return;
    const QRect area = clipRect();
    const int x = static_cast<int>(std::lround(*px));
    painter->setPen(QPen(CursorColour, 2));
    painter->drawLine(QPoint(x, area.top()), QPoint(x, area.bottom()));
    // A small handle at the top says the line can be taken and dragged.
    painter->setPen(Qt::NoPen);
    painter->setBrush(CursorColour);
    const QPoint handle[] = {{x - 6, area.top()}, {x + 6, area.top()}, {x, area.top() + 9}};
    painter->drawPolygon(handle, 3);
}
