#pragma once

#include "recording/chart_view.h"

#include <qcustomplot.h>

#include <QObject>
#include <QPoint>

#include <optional>

class ChartInteraction;
class OscChart;
class QMouseEvent;

// The shaded band of a range of time chosen for a closer look, drawn on the chart's
// overlay: nothing is drawn (and the overlay keeps no buffer) while no range is set.
class OscRangeLayerable : public QCPLayerable {
    Q_OBJECT
public:
    OscRangeLayerable(QCustomPlot* plot, QCPAxisRect* rect, const QString& layer);

    void setSpan(const std::optional<TimeSpan>& span);
    const std::optional<TimeSpan>& span() const { return m_span; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    QRect clipRect() const override;
    void draw(QCPPainter* painter) override;

private:
    QCPAxisRect* m_rect;
    std::optional<TimeSpan> m_span;
};

// Shift + left drag across the plot or along the time axis marks a range of time; a
// Shift + click without a drag removes it. The gesture is taken before the chart's other
// gestures see it, so zoom, pan and measurement work as before without Shift.
class ChartRangeSelect : public QObject {
    Q_OBJECT
public:
    // Narrower drags are clicks, pixels.
    static constexpr int MinDragPx = 3;

    ChartRangeSelect(OscChart& chart, ChartInteraction& interaction, QObject* parent = nullptr);

    const std::optional<TimeSpan>& range() const { return m_layer->span(); }
    void setRange(const std::optional<TimeSpan>& range);
    void clear() { setRange(std::nullopt); }

signals:
    void rangeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool startsHere(const QPoint& pos) const;
    TimeSpan spanTo(const QPoint& pos) const;
    void redraw();

    OscChart& m_chart;
    ChartInteraction& m_interaction;
    OscRangeLayerable* m_layer;
    bool m_dragging = false;
    QPoint m_pressAt;
    double m_pressTime = 0.0;
};
