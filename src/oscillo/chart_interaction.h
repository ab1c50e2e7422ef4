#pragma once

#include "recording/chart_frame.h"
#include "recording/chart_view.h"
#include "recording/measurement.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class OscChart;
class OscRecording;
class QCPItemLine;
class QCPItemRect;
class QCPItemText;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// The gestures on one oscillogram chart: hover tips, zoom and pan of the time axis, the
// wheel on the two value scales, the measurement line with its bands and note, and the
// axis-click note. The rules live in Measurement and ChartView; this class turns mouse and
// key events into them and draws the result on the chart's overlay. Each window has its
// own, so measurements, tips and zoom never leak between windows.
class ChartInteraction : public QObject {
    Q_OBJECT
public:
    // The delay before a hover tip shows.
    static constexpr int TipDelayMs = 200;
    // How near a press must come to the measurement line to drag it, pixels.
    static constexpr double GrabReach = 6.0;
    ChartInteraction(OscChart& chart, OscRecording& recording, QObject* parent = nullptr);
    ~ChartInteraction() override;

    // Works on another recording from now on (the window's was replaced); the
    // measurement and the note go, as they belonged to the old one.
    void setRecording(OscRecording& recording);

    // The chart as the gestures see it now.
    ChartFrame frame() const;

    const MeasurementState& measurement() const { return m_measure.state(); }
    void setMeasurement(const MeasurementState& state);

    // HoverTitle: the series last found under the pointer and ": ", empty at first.
    const QString& hoverTitle() const { return m_hoverTitle; }
    QPoint lastMouse() const { return m_lastMouse; }
    // The hover tip on screen, or empty; and whether tips may show (not while panning).
    const QString& tipText() const { return m_tipText; }
    bool tipActive() const { return m_tipActive; }
    // A tip waits for the pointer to rest TipDelayMs; showTip is the end of that wait.
    bool tipPending() const { return m_tipTimer.isActive(); }
    void showTip();

    // While a stream records, its one-minute steps move the view only while it follows
    // the live edge; zooming or panning stops that, End (or the caller) starts it again.
    bool followsLiveEdge() const { return m_follow; }
    void setFollowsLiveEdge(bool follow);
    // Where the live edge is while a stream runs (none: the end of the recording).
    void setLiveRange(std::function<std::optional<TimeSpan>()> range);

    // Gestures, also for the keyboard and the tests.
    void showAll();
    void goToLiveEdge();
    void setView(const TimeSpan& view); // a view the user chose
    TimeSpan bounds() const;

    // The hover tip and the wheel on the scales, each set up once (again after a file was
    // loaded into the window: a second call changes nothing).
    void AddMark();
    void AddWheelScale();

    // The handlers, named after the events they serve.
    void Chart1MouseMove(const QPoint& pos, Qt::MouseButtons buttons);
    void Chart1MouseDown(Qt::MouseButton button, const QPoint& pos);
    void Chart1MouseUp(Qt::MouseButton button, const QPoint& pos);
    void Chart1MouseWheelUp(const QPointF& pos);
    void Chart1MouseWheelDown(const QPointF& pos);
    void Chart1Zoom();
    void Chart1DblClick(const QPoint& pos);
    void DragL();
    void Chart1ClickAxis(Qt::MouseButton button, int x, int y);
    void ChartTool1GetText();
    // Left/Right, +/-, Home, End while the chart has the focus; true when taken.
    bool chartKeyDown(QKeyEvent* event);

signals:
    // A wheel notch asks to step one of the two scales' edits.
    void wheelScale(ScaleEdit edit, int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag : std::uint8_t { None, Pan, ZoomRect, LineStart, LineEnd, LineBody };

    bool onTimeAxis(const QPoint& pos) const;
    bool onAxis(const QPoint& pos) const;
    Drag grabOfLine(const QPoint& pos) const;
    void applyView(const TimeSpan& view);
    void syncOverlay();
    void followScales();
    void createOverlay();
    void removeOverlay();
    void redrawOverlay();
    void hideTip();

    OscChart& m_chart;
    OscRecording* m_recording;
    Measurement m_measure;
    QString m_hoverTitle;
    QString m_tipText;
    QString m_pendingTip;
    bool m_tipActive = true;
    bool m_hasMarksTip = false;   // AddMark ran
    bool m_hasWheelScale = false; // AddWheelScale ran
    QTimer m_tipTimer;
    QPoint m_lastMouse;
    int m_wheelRest = 0; // wheel units short of a notch
    bool m_follow = true;
    std::function<std::optional<TimeSpan>()> m_liveRange;

    // The gesture under way, from the press that began it.
    Drag m_drag = Drag::None;
    QPoint m_pressAt;
    ChartFrame m_pressFrame;
    TimeSpan m_pressBounds;
    QPointF m_lineStartPx, m_lineEndPx; // the line's ends at the press
    bool m_moved = false;
    bool m_afterDoubleClick = false;
    // The note before the last single click on an axis: a double click on the time axis
    // shows everything and takes back what its first click did.
    std::optional<MeasurementState> m_beforeAxisClick;

    QCPItemRect* m_timeBand = nullptr;   // TimeBand
    QCPItemRect* m_leftBand = nullptr;   // LeftBand
    QCPItemRect* m_customBand = nullptr; // CustomBand
    QCPItemLine* m_line = nullptr;       // MeasureLine
    QCPItemText* m_note = nullptr;       // MeasureNote
    QCPItemRect* m_zoomRect = nullptr;   // the zoom rectangle being drawn
};
