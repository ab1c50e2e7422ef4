#include "oscillo/chart_cursor.h"

#include "oscillo/chart.h"

#include <QPainter>

#include <cmath>

namespace {

const QColor CursorColour(0x40, 0x00, 0x80); // deep violet: no series or mark uses it
constexpr int HalfWidth = 6;                 // the handle at the top is this wide each side

} // namespace

OscChartCursor::OscChartCursor(OscChart& chart) : QWidget(&chart), m_chart(chart) {
    setObjectName(QStringLiteral("ReplayCursor"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // A zoom, a pan or a resize moves the time axis: the line follows at the redraw.
    connect(&chart, &QCustomPlot::afterReplot, this, &OscChartCursor::place);
}

void OscChartCursor::setTime(std::optional<double> x) {
    m_time = x;
    place();
}

void OscChartCursor::place() {
    const std::optional<double> px = pixel();
    if (!px) {
        hide();
        return;
    }
    const QRect area = m_chart.timeAxis()->axisRect()->rect();
    const int x = static_cast<int>(std::lround(*px));
    setGeometry(x - HalfWidth, area.top(), 2 * HalfWidth + 1, area.height());
    if (isHidden()) {
        show();
        raise();
    }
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

void OscChartCursor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(HalfWidth - 1, 0, 2, height()), CursorColour);
    // A small handle at the top says the line can be taken and dragged.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(CursorColour);
    const QPointF handle[] = {{0.0, 0.0}, {2.0 * HalfWidth + 1.0, 0.0}, {HalfWidth + 0.5, 9.0}};
    p.drawPolygon(handle, 3);
}
