// The oscillogram window's tool strip and the chart's gestures: transparency, the series
// list and editor, the two scale edits, the wheel, Escape.

#include "oscillo/chart.h"
#include "oscillo/chart_interaction.h"
#include "oscillo/chart_range.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/series_editor.h"
#include "oscillo/series_list.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

// Returns one translated multi-line text, which bindTools() sets as the window's tool tip.
QString TFormOscillo::gesturesHint() {
    return tr(
        "Point at a line: its value\n"
        "Left drag to the right: zoom into that time; to the left: show everything\n"
        "Right drag: move along the time\n"
        "Wheel: upper half steps the green scale by 10, lower half the blue scale by 1\n"
        "Double click: measure (drag the line or its ends); double click again: remove\n"
        "Click an axis: a note with the position; double click the time axis: show everything\n"
        "Keys on the chart: Left/Right move, +/- zoom, Home everything, End back to the "
        "live edge, Esc closes");
}

// The order matters: m_interaction must exist before ChartRangeSelect, which is handed
// *m_interaction, and both it and SeriesList are bound to the recording held at this moment.
void TFormOscillo::bindTools() {
    setToolTip(gesturesHint());
    m_interaction = new ChartInteraction(*Chart1, *m_recording, this);
    // A wheel turn over a scale arrives as a delta for one edit, which stepScale() applies through
    // that edit's spin box.
    connect(m_interaction, &ChartInteraction::wheelScale, this, &TFormOscillo::stepScale);
    m_seriesList = new SeriesList(*ChartListBox1, *m_recording, this);

    connect(ScrollBar_Trans, &QScrollBar::valueChanged, this, &TFormOscillo::ScrollBar_TransChange);
    connect(ChangeColor, &QCheckBox::toggled, this, &TFormOscillo::ChangeColorClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormOscillo::SpeedButton1Click);
    connect(cxSpinEdit_Left, &QSpinBox::valueChanged, this,
            &TFormOscillo::cxSpinEdit_LeftPropertiesChange);
    connect(cxSpinEdit_Custom, &QSpinBox::valueChanged, this,
            &TFormOscillo::cxSpinEdit_CustomPropertiesChange);
    m_rangeSelect = new ChartRangeSelect(*Chart1, *m_interaction, this);
}

void TFormOscillo::AddMark() {
    m_interaction->AddMark();
}

void TFormOscillo::AddWheelScale() {
    m_interaction->AddWheelScale();
}

MeasurementState TFormOscillo::measurement() const {
    return m_interaction->measurement();
}

void TFormOscillo::setMeasurement(const MeasurementState& state) {
    m_interaction->setMeasurement(state);
}

bool TFormOscillo::followsLiveEdge() const {
    return m_interaction->followsLiveEdge();
}

void TFormOscillo::setFollowsLiveEdge(bool follow) {
    m_interaction->setFollowsLiveEdge(follow);
}

void TFormOscillo::setLiveRange(std::function<std::optional<TimeSpan>()> range) {
    m_interaction->setLiveRange(std::move(range));
}

void TFormOscillo::ScrollBar_TransChange() {
    // The slider value is scaled by 255, so 255 gives full opacity and 128 gives about 0.50.
    setWindowOpacity(ScrollBar_Trans->value() / 255.0);
}

void TFormOscillo::ChangeColorClick() {
    // The series list is visible only while the check box is ticked.
    ChartListBox1->setVisible(ChangeColor->isChecked());
}

void TFormOscillo::SpeedButton1Click() {
    // The editor runs modally on the stack and blocks until it is closed.
    SeriesEditor editor(*m_recording, this);
    editor.exec();
}

void TFormOscillo::stepScale(ScaleEdit edit, int delta) {
    // The step goes through the spin box rather than straight to the recording, so the clamp and
    // the valueChanged handler below apply as they do for typed values. For example, 50 with a
    // delta of 10 becomes clamp(60).
    QSpinBox* box = edit == ScaleEdit::Left ? cxSpinEdit_Left : cxSpinEdit_Custom;
    box->setValue(ChartScale::clamp(edit, box->value() + delta));
}

void TFormOscillo::cxSpinEdit_LeftPropertiesChange() {
    // The spin box range can allow values ChartScale rejects. setValue() re-enters this handler
    // with the clamped value, which then matches and sets the same maximum again.
    const int v = ChartScale::clamp(ScaleEdit::Left, cxSpinEdit_Left->value());
    if (v != cxSpinEdit_Left->value())
        cxSpinEdit_Left->setValue(v);
    m_recording->setLeftMax(v);
}

void TFormOscillo::cxSpinEdit_CustomPropertiesChange() {
    const int v = ChartScale::clamp(ScaleEdit::Custom, cxSpinEdit_Custom->value());
    if (v != cxSpinEdit_Custom->value())
        cxSpinEdit_Custom->setValue(v);
    m_recording->setCustomMax(v);
}

void TFormOscillo::FormKeyDown(QKeyEvent* event) {
    // Only Escape is accepted; any other key is left untouched for other receivers.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
    }
}
