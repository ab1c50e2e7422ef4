/*
 * Shift and a left-button drag over the plot or its time axis select a span of time, shown as a
 * translucent orange band. ChartRangeSelect filters the chart's mouse events: a press records the
 * rounded time under the pointer, and moves and the release turn it into a span once the pointer
 * has moved MinDragPx. A Shift-click without a drag clears it. setRange orders the span and stores
 * it in the OscRangeLayerable on the "overlay" layer, which draws it; redraw replots only that
 * layer.
 */
#include "oscillo/chart_range.h"

#include "oscillo/chart.h"
#include "oscillo/chart_interaction.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

// Stays hidden until setSpan gives it a span.
OscRangeLayerable::OscRangeLayerable(QCustomPlot* plot, QCPAxisRect* rect, const QString& layer)
    : QCPLayerable(plot, layer), m_rect(rect) {
    setVisible(false);
}

void OscRangeLayerable::setSpan(const std::optional<TimeSpan>& span) {
    m_span = span;
    setVisible(span.has_value());
}

void OscRangeLayerable::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    painter->setAntialiasing(false);
}

QRect OscRangeLayerable::clipRect() const {
    return m_rect->rect();
}

void OscRangeLayerable::draw(QCPPainter* painter) {
    if (!m_span)
        return;
    const QCPAxis* time = m_rect->axis(QCPAxis::atBottom);
    const QRect area = m_rect->rect();
    // Pixels far outside the plot are cut to it, so a long range in a narrow view draws
    // no huge rectangle.
    const auto px = [&](double t) {
        // With the area spanning 100 to 700, a time that maps to -5000 clamps to 99.
        return std::clamp(time->coordToPixel(t), area.left() - 1.0, area.right() + 1.0);
    };
    const double a = px(m_span->lo);
    const double b = px(m_span->hi);
    const QRectF band(QPointF(std::min(a, b), area.top()), QPointF(std::max(a, b), area.bottom()));
    painter->setPen(QPen(QColor(0xC0, 0x60, 0x00), 1));
    painter->setBrush(QColor(0xFF, 0xA0, 0x30, 60));
    // A span of a single time is widened to one pixel so it still shows.
    painter->drawRect(band.width() < 1.0 ? band.adjusted(0, 0, 1, 0) : band);
}

// The band is drawn in the axis rect that holds the time axis, on the "overlay" layer.
ChartRangeSelect::ChartRangeSelect(OscChart& chart, ChartInteraction& interaction, QObject* parent)
    : QObject(parent), m_chart(chart), m_interaction(interaction),
      m_layer(
          new OscRangeLayerable(&chart, chart.timeAxis()->axisRect(), QStringLiteral("overlay"))) {
    // Installed after the chart's gestures, so it sees the events first.
    m_chart.installEventFilter(this);
}

// The span is ordered before the comparison, so the same span given either way round counts as
// unchanged: an unchanged span neither redraws nor emits rangeChanged.
void ChartRangeSelect::setRange(const std::optional<TimeSpan>& range) {
    std::optional<TimeSpan> r = range;
    if (r && r->hi < r->lo)
        std::swap(r->lo, r->hi);
    if (r == m_layer->span())
        return;
    m_layer->setSpan(r);
    redraw();
    emit rangeChanged();
}

bool ChartRangeSelect::startsHere(const QPoint& pos) const {
    // The plot and the time axis below it.
    const ChartFrame f = m_interaction.frame();
    return pos.x() >= f.left && pos.x() <= f.left + f.width && pos.y() >= f.top;
}

// The pointer is clamped to the plot horizontally and its time rounded. The span runs from the
// smaller of that time and the press time to the larger, so a leftward drag gives the same kind of
// span as a rightward one.
TimeSpan ChartRangeSelect::spanTo(const QPoint& pos) const {
    const ChartFrame f = m_interaction.frame();
    const double x = std::clamp(static_cast<double>(pos.x()), f.left, f.left + f.width);
    const double t = std::round(f.timeAt(x));
    return {std::min(m_pressTime, t), std::max(m_pressTime, t)};
}

// Skipped while the chart is hidden. Only the overlay layer is replotted, not the whole chart.
void ChartRangeSelect::redraw() {
    if (!m_chart.isVisible())
        return;
    m_chart.fitOverlayBuffer();
    if (QCPLayer* l = m_chart.layer(QStringLiteral("overlay")))
        l->replot();
}

// A press is taken only for Shift with the left button where startsHere allows. For as long as the
// drag lasts, moves and releases are then taken too, so the chart's own gestures do not see them.
// A release of another button during the drag is swallowed but ends nothing.
bool ChartRangeSelect::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_chart)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pos = e->position().toPoint();
        if (e->button() != Qt::LeftButton || !(e->modifiers() & Qt::ShiftModifier) ||
            !startsHere(pos))
            return false;
        m_dragging = true;
        m_pressAt = pos;
        const ChartFrame f = m_interaction.frame();
        m_pressTime = std::round(f.timeAt(std::clamp(double(pos.x()), f.left, f.left + f.width)));
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pos = e->position().toPoint();
        if (std::abs(pos.x() - m_pressAt.x()) >= MinDragPx)
            setRange(spanTo(pos));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_dragging)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return true;
        m_dragging = false;
        const QPoint pos = e->position().toPoint();
        if (std::abs(pos.x() - m_pressAt.x()) >= MinDragPx)
            setRange(spanTo(pos));
        else
            clear(); // a Shift + click
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // The second press of a quick Shift + double click belongs here too, not to the
        // measurement.
        return (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier) != 0;
    default:
        return false;
    }
}
