#pragma once

#include "recording/chart_view.h"
#include "recording/measurement.h"
#include "recording/recording.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ChartInteraction;
class ChartRangeSelect;
class RangeStatsWindow;
class QComboBox;
class MenuState;
class OscChart;
class SeriesList;
class QCPItemStraightLine;
class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QToolButton;

// An oscillogram window: a strip chart of one module's streamed values over time in
// milliseconds, with two stacked value scales, a tool strip along the top and a scroll bar
// along the bottom. It shows an OscRecording and redraws it from the series' summaries: a
// module window the session's recording of its unit (which the link thread fills), a file
// window one of its own. Closing only hides it.
class TFormOscillo : public QWidget {
    Q_OBJECT
public:
    // menu: the check marks the window takes over while shown (none: it leaves them).
    explicit TFormOscillo(MenuState* menu, QWidget* parent = nullptr);
    ~TFormOscillo() override;

    OscRecording& recording() { return *m_recording; }
    const OscRecording& recording() const { return *m_recording; }
    std::shared_ptr<OscRecording> recordingPtr() const { return m_recording; }
    // Shows another recording from now on (the session replaced its unit's, a file was
    // loaded); the measurement goes with the old one.
    void setRecording(std::shared_ptr<OscRecording> recording);

    // Marks a moment with a vertical line of the given colour, 3 pixels wide, across the
    // chart; clearing the series keeps it.
    void Set_EndOsc(std::uint32_t rgb, std::int64_t x);
    // The "&Clear" button: every series loses its points, the time axis goes back to its
    // first minute (or, while this module streams, to the minute the stream is in).
    void Clear_ButtonClick();
    // Where "&Clear" puts the time axis; by default 0..60000.
    void setClearRange(std::function<std::pair<double, double>()> range);
    // Who clears: a module window's recording belongs to the session, which swaps in an
    // empty one (and the window then takes it); by default the window does it itself.
    void setClearHandler(std::function<void()> clear) { m_clear = std::move(clear); }
    // Asked before the window closes: false keeps it open (a recording not saved yet).
    void setCloseCheck(std::function<bool()> check) { m_closeCheck = std::move(check); }
    // The time axis where "&Clear" puts it, following the live edge again.
    void resetTimeAxis();

    // The redraw after a frame of a stream (paced by the chart).
    void requestReplot();

    // The measurement or note the chart holds, as a file keeps it; setting it back
    // redraws it (the bands follow from the line).
    MeasurementState measurement() const;
    void setMeasurement(const MeasurementState& state);
    // The chart's gestures (hover, zoom, pan, measurement).
    ChartInteraction* interaction() const { return m_interaction; }
    // Whether a stream's one-minute steps move the time axis: only while the view
    // follows the live edge (see ChartInteraction).
    bool followsLiveEdge() const;
    void setFollowsLiveEdge(bool follow);
    // Where the live edge is while a stream runs; none: the end of the recording.
    void setLiveRange(std::function<std::optional<TimeSpan>()> range);

    // The hover tip (once; again after a file was loaded) and the wheel on the scales.
    void AddMark();
    void AddWheelScale();

    // The tool strip's handlers.
    void ScrollBar_TransChange();
    void ChangeColorClick();
    void SpeedButton1Click();
    void cxSpinEdit_LeftPropertiesChange();
    void cxSpinEdit_CustomPropertiesChange();
    // Escape closes the window.
    void FormKeyDown(QKeyEvent* event);
    // The gestures, as the window's tip and the user guide list them.
    static QString gesturesHint();

    // The components, named as designed.
    QScrollBar* ChartScrollBar1;
    OscChart* Chart1;
    QCPItemStraightLine* ChartTool1; // the zero line of the left scale
    QFrame* OsciTools_Panel;
    QPushButton* LoadBtn;
    QPushButton* SaveBtn;
    QScrollBar* ScrollBar_Trans;
    QLabel* Label1;
    QPushButton* Clear_Button;
    QCheckBox* ChangeColor;
    QSpinBox* cxSpinEdit_Custom;
    QSpinBox* cxSpinEdit_Left;
    QLabel* Label2;
    QListWidget* ChartListBox1;
    QToolButton* SpeedButton1;
    QComboBox* TimeLabels;                   // the time axis in ms, time of day or since the start
    QToolButton* StatisticsButton = nullptr; // opens the range statistics

    // The range a closer look is about: the one marked with Shift + drag, else the
    // measurement's two ends; none without either.
    std::optional<TimeSpan> analysisRange() const;
    // The Shift + drag range on the chart.
    ChartRangeSelect* rangeSelect() const { return m_rangeSelect; }
    // Opens (or raises) the statistics over analysisRange().
    void showStatistics();

signals:
    // Key preview: every key pressed anywhere in the window arrives here first; a receiver
    // that handles the key accepts the event, which then goes no further.
    void keyPreview(QKeyEvent* event);
    // The user closed the window (it is hidden now).
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void buildToolStrip();
    void syncScrollBar();
    void scrollBarMoved(int value);
    void bindTools(); // the tool strip's handlers and the chart's gestures
    void bindRecording();
    void stepScale(ScaleEdit edit, int delta);

    MenuState* m_menu;
    std::shared_ptr<OscRecording> m_recording;
    std::function<std::pair<double, double>()> m_clearRange;
    std::function<void()> m_clear;
    std::function<bool()> m_closeCheck;
    ChartInteraction* m_interaction = nullptr;
    SeriesList* m_seriesList = nullptr;
    bool m_syncing = false;
    const QEvent* m_previewed = nullptr; // the key event being delivered, seen already
    ChartRangeSelect* m_rangeSelect = nullptr;
    RangeStatsWindow* m_statsWindow = nullptr;
};
