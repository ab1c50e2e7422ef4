#pragma once

#include <QWidget>

#include <optional>

class OscChart;

// The replay cursor: a vertical line across the chart's plot at one moment of the time
// line. It is a narrow child widget laid over the chart rather than something the chart
// draws: moving it repaints the two thin strips it leaves and enters, never the data lines,
// and the chart's own redraws do not know it is there. It follows the time axis after
// every redraw. Mouse events pass through it to the chart.
class OscChartCursor : public QWidget {
    Q_OBJECT
public:
    static constexpr double GrabReach = 4.0; // pixels either side of the line a drag takes
    explicit OscChartCursor(OscChart& chart);

    // Where it stands on the time line; none hides it.
    void setTime(std::optional<double> x);
    std::optional<double> time() const { return m_time; }
    // Its pixel column in the chart, when it falls within the plot.
    std::optional<double> pixel() const;
    // Whether a press at pos (chart pixels) would take the line.
    bool grabs(const QPoint& pos) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    OscChart& m_chart;
    std::optional<double> m_time;
};
