#pragma once

#include <qcustomplot.h>

#include <optional>

class OscChart;

// The replay cursor: a vertical line across the plot at one moment of the time line. It
// lies on a layer of its own that has a paint buffer of its own only while the cursor
// shows, so moving it redraws the line alone, never the data lines beneath, and a chart
// without a cursor draws exactly as before.
class OscChartCursor : public QCPLayerable {
    Q_OBJECT
public:
    static constexpr double GrabReach = 4.0; // pixels either side of the line a drag takes
    explicit OscChartCursor(OscChart& chart);

    // Where it stands on the time line; none hides it.
    void setTime(std::optional<double> x);
    std::optional<double> time() const { return m_time; }
    // Its pixel column in the chart, when it shows within the plot.
    std::optional<double> pixel() const;
    // Whether a press at pos would take the line.
    bool grabs(const QPoint& pos) const;

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    QRect clipRect() const override;
    void draw(QCPPainter* painter) override;

private:
    void redraw();

    OscChart& m_chart;
    std::optional<double> m_time;
};
