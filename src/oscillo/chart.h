#pragma once

#include "oscillo/chart_marks.h"
#include "oscillo/chart_raster.h"
#include "oscillo/chart_time_ticker.h"
#include "recording/recording.h"

#include <qcustomplot.h>

#include <QElapsedTimer>
#include <QTimer>

#include <map>
#include <vector>

class OscAxisRect;
class OscPlottable;

// The chart of an oscillogram window: one plot area with the time axis in milliseconds
// and two stacked value scales, drawing an OscRecording and following its changes. Redraws
// are paced so that a stream asking after every frame spends little time on them.
class OscChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit OscChart(OscRecording& recording, QWidget* parent = nullptr);
    ~OscChart() override;

    // Draws another recording from now on (a cleared one's successor, a loaded file).
    void setRecording(OscRecording& recording);
    OscRecording& recording() const { return *m_recording; }

    QCPAxis* timeAxis() const;
    QCPAxis* leftAxis() const;
    QCPAxis* customAxis() const; // custom axis 0
    // The zero line of the left scale, where the two halves meet.
    QCPItemStraightLine* zeroLine() const { return m_zeroLine; }
    OscPlottable* plottableOf(const OscSeries* series) const;
    // What the time axis' labels say: milliseconds (the default), the time of day, or the
    // time since the start.
    void setTimeLabels(OscTimeTicker::Mode mode);
    OscTimeTicker::Mode timeLabels() const;
    // The end marks and event marks the last redraw drew (one per pixel column).
    const std::vector<OscMarksLayerable::Drawn>& drawnMarks() const;

    // Asks for a redraw: it follows at the next pass of the event loop or, when one was
    // made very recently, once that pause is over. Nothing is drawn while hidden.
    void requestReplot();
    // A redraw for a gesture: at the next pass of the event loop, without the stream's pause.
    void replotSoon();
    // Redraws now (into the chart's buffers; the screen follows at the next paint).
    void replotNow();
    double lastReplotMs() const { return m_lastReplotMs; }
    // The overlay (the measuring tools) keeps a buffer of its own only while something is
    // on it: an empty one would be cleared and laid over the whole window at every redraw.
    void fitOverlayBuffer();

private:
    void addPlottable(OscSeries* series);
    void updateSeries(OscSeries* series);
    void dropAll();
    void bind();
    void applyTimeRange(double min, double max);
    void applyScales();

    OscRecording* m_recording;
    OscAxisRect* m_rect = nullptr;
    OscRaster m_raster;
    QCPItemStraightLine* m_zeroLine = nullptr;
    std::map<const OscSeries*, OscPlottable*> m_plottables;
    OscMarksLayerable* m_marks = nullptr;
    QSharedPointer<OscTimeTicker> m_timeTicker;
    QTimer m_pause;
    bool m_pending = false;
    double m_lastReplotMs = 0.0;
};
