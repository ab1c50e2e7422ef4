/*
 * Builds the oscillogram window: a tool strip that scrolls sideways when too narrow, the chart
 * with a hidden series list beside it, and a time scroll bar below. The window owns its recording
 * through a shared pointer; setRecording swaps it and rebinds the chart, interaction and series
 * list. syncScrollBar keeps the bar matched to the recording's time range after every replot and
 * range change, and m_syncing stops those updates from moving the view. Showing and closing hand
 * the menu check marks to OscilloMenu, and an event filter on the children previews key presses
 * through keyPreview and FormKeyDown.
 */
#include "oscillo/oscillogram_window.h"

#include "link/menu_state.h"
#include "oscillo/chart.h"
#include "oscillo/chart_interaction.h"
#include "oscillo/chart_range.h"
#include "oscillo/comparison_panel.h"
#include "oscillo/oscillogram_menu.h"
#include "oscillo/replay_control.h"
#include "oscillo/series_list.h"
#include "oscillo/xy_plot_window.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Background colour of the tool strip.
const QColor SkyBlue(0xA6, 0xCA, 0xF0);
// Tool tip for a control whose action is not there yet: the hint, a line break, then the notice,
// or the notice alone when the hint is empty.
QString comingHint(const QString& hint) {
    const QString coming = TFormOscillo::tr("(coming in a later version)");
    return hint.isEmpty() ? coming : hint + QLatin1Char('\n') + coming;
}

// Clamps before converting, because converting a double outside int's range is undefined. Example:
// 3e10 becomes 2147483647, and -5.7 becomes -5.
int clampToInt(double v) {
    return static_cast<int>(std::clamp(v, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// Holds the tool strip: on a screen too narrow for it (a small screen, a large
// scale factor) the strip scrolls sideways instead of widening the window past the
// screen or being cut off.
class StripScroller : public QScrollArea {
public:
    StripScroller(QWidget* strip, QWidget* parent) : QScrollArea(parent) {
        setObjectName(QStringLiteral("OsciTools_Scroller"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setWidget(strip);
        fitHeight();
    }

    // The scroller asks for the strip's full size, so a wide screen shows the strip whole.
    QSize sizeHint() const override { return widget()->sizeHint(); }
    // A zero minimum width lets the layout make it narrower than the strip, which then scrolls.
    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    // Recomputed on each resize, because whether the strip is too narrow depends on the current
    // width.
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        fitHeight();
    }

private:
    // The bar adds height only when the strip's minimum width exceeds the scroller's width.
    // Example: a 29-pixel strip in a narrow scroller whose bar wants 12 pixels gets 41; widened,
    // it goes back to 29.
    void fitHeight() {
        const bool narrow = widget()->minimumSizeHint().width() > width();
        const int bar = narrow ? horizontalScrollBar()->sizeHint().height() : 0;
        setFixedHeight(widget()->height() + bar);
    }
};

} // namespace

TFormOscillo::TFormOscillo(MenuState* menu, QWidget* parent)
    : QWidget(parent, Qt::Window), m_menu(menu), m_recording(std::make_shared<OscRecording>()) {
    // An open oscillogram never keeps the program running once the main window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowState(Qt::WindowMaximized);
    setWindowOpacity(1.0); // 255 of 255 until the transparency bar is used

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildToolStrip();
    layout->addWidget(new StripScroller(OsciTools_Panel, this));

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    // The chart draws the window's recording, and ChartTool1 points at the zero line the chart
    // provides.
    Chart1 = new OscChart(*m_recording, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    ChartTool1 = Chart1->zeroLine();
    middle->addWidget(Chart1, 1);
    ChartListBox1 = new QListWidget(this);
    ChartListBox1->setObjectName(QStringLiteral("ChartListBox1"));
    // The series list starts hidden at a fixed 170 pixels beside the chart, which takes the rest
    // of the width.
    ChartListBox1->setFixedWidth(170);
    ChartListBox1->setDragDropMode(QAbstractItemView::NoDragDrop);
    ChartListBox1->hide();
    middle->addWidget(ChartListBox1);
    layout->addLayout(middle, 1);

    ChartScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ChartScrollBar1->setObjectName(QStringLiteral("ChartScrollBar1"));
    ChartScrollBar1->setFixedHeight(10);
    // These starting values last only until syncScrollBar sets the range from the recording.
    ChartScrollBar1->setRange(0, 60000);
    ChartScrollBar1->setPageStep(1000);
    ChartScrollBar1->setSingleStep(300);
    layout->addWidget(ChartScrollBar1);
    connect(ChartScrollBar1, &QScrollBar::valueChanged, this, &TFormOscillo::scrollBarMoved);

    // The bar follows the time axis, and the recorded time as it grows.
    connect(Chart1, &QCustomPlot::afterReplot, this, &TFormOscillo::syncScrollBar);

    // Key preview: the window sees every key before the control that has the focus.
    bindTools();
    bindRecording();
    // bindTools and bindRecording run first, so any children they create are filtered; widgets
    // added later are not.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    syncScrollBar();
}

// Qt deletes child widgets only after the members are destroyed. Without the explicit delete, the
// chart would outlive m_recording, whose series it draws.
TFormOscillo::~TFormOscillo() {
    // The chart draws the recording's series: it goes first.
    delete Chart1;
}

void TFormOscillo::buildToolStrip() {
    OsciTools_Panel = new QFrame(this);
    OsciTools_Panel->setObjectName(QStringLiteral("OsciTools_Panel"));
    // The strip is a fixed 29 pixels high; StripScroller adds the scroll bar's height on top when
    // it is needed.
    OsciTools_Panel->setFixedHeight(29);
    OsciTools_Panel->setAutoFillBackground(true);
    QPalette pal = OsciTools_Panel->palette();
    pal.setColor(QPalette::Window, SkyBlue);
    OsciTools_Panel->setPalette(pal);

    auto* strip = new QHBoxLayout(OsciTools_Panel);
    strip->setContentsMargins(4, 2, 4, 2);
    strip->setSpacing(6);

    LoadBtn = new QPushButton(tr("&Load"), OsciTools_Panel);
    LoadBtn->setObjectName(QStringLiteral("LoadBtn"));
    LoadBtn->setToolTip(comingHint(tr("Load an oscillogram file")));
    SaveBtn = new QPushButton(tr("&Save"), OsciTools_Panel);
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    SaveBtn->setToolTip(comingHint(tr("Save the oscillogram")));

    Label1 = new QLabel(tr("Transparency"), OsciTools_Panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    ScrollBar_Trans = new QScrollBar(Qt::Horizontal, OsciTools_Panel);
    ScrollBar_Trans->setObjectName(QStringLiteral("ScrollBar_Trans"));
    // Opacity in 255ths, from 50 up to fully opaque.
    ScrollBar_Trans->setRange(50, 255);
    ScrollBar_Trans->setValue(255);
    ScrollBar_Trans->setFixedWidth(120);
    ScrollBar_Trans->setToolTip(tr("Прозрачность"));

    Clear_Button = new QPushButton(tr("&Clear"), OsciTools_Panel);
    Clear_Button->setObjectName(QStringLiteral("Clear_Button"));
    connect(Clear_Button, &QPushButton::clicked, this, &TFormOscillo::Clear_ButtonClick);

    ChangeColor = new QCheckBox(tr("S&how/Change legends"), OsciTools_Panel);
    ChangeColor->setObjectName(QStringLiteral("ChangeColor"));
    ChangeColor->setToolTip(tr("Показать/изменить обозначения осцилограмм"));

    Label2 = new QLabel(tr("Scale for Y"), OsciTools_Panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    const QString axisHint = tr("Максимальное значение оси Y");
    cxSpinEdit_Left = new QSpinBox(OsciTools_Panel);
    cxSpinEdit_Left->setObjectName(QStringLiteral("cxSpinEdit_Left"));
    // bindRecording overwrites these starting values with the recording's, and QSpinBox clamps any
    // value outside 20..300 or 1..15.
    cxSpinEdit_Left->setRange(20, 300);
    cxSpinEdit_Left->setSingleStep(20);
    cxSpinEdit_Left->setValue(OscRecording::LeftMaxStart);
    cxSpinEdit_Left->setToolTip(axisHint);
    cxSpinEdit_Left->setStyleSheet(QStringLiteral("QSpinBox { color: #008000; }"));
    cxSpinEdit_Custom = new QSpinBox(OsciTools_Panel);
    cxSpinEdit_Custom->setObjectName(QStringLiteral("cxSpinEdit_Custom"));
    cxSpinEdit_Custom->setRange(1, 15);
    cxSpinEdit_Custom->setSingleStep(1);
    cxSpinEdit_Custom->setValue(OscRecording::CustomMaxStart);
    cxSpinEdit_Custom->setToolTip(axisHint);
    cxSpinEdit_Custom->setStyleSheet(QStringLiteral("QSpinBox { color: #0000FF; }"));

    SpeedButton1 = new QToolButton(OsciTools_Panel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    SpeedButton1->setFixedSize(23, 23);
    SpeedButton1->setToolTip(tr("Series: colour, visibility, line width"));

    TimeLabels = new QComboBox(OsciTools_Panel);
    TimeLabels->setObjectName(QStringLiteral("TimeLabels"));
    // Each item carries its OscTimeTicker::Mode as an int, which the slot below reads back.
    TimeLabels->addItem(tr("Time in ms"), int(OscTimeTicker::Mode::Milliseconds));
    TimeLabels->addItem(tr("Time of day"), int(OscTimeTicker::Mode::TimeOfDay));
    TimeLabels->addItem(tr("Since the start"), int(OscTimeTicker::Mode::SinceStart));
    TimeLabels->setToolTip(tr("What the time axis shows"));
    connect(TimeLabels, &QComboBox::currentIndexChanged, this, [this] {
        Chart1->setTimeLabels(OscTimeTicker::Mode(TimeLabels->currentData().toInt()));
    });

    // Their actions come with the oscillogram files.
    for (QWidget* w : std::initializer_list<QWidget*>{LoadBtn, SaveBtn})
        w->setEnabled(false);

    strip->addWidget(LoadBtn);
    strip->addWidget(SaveBtn);
    strip->addSpacing(12);
    strip->addWidget(Label1);
    strip->addWidget(ScrollBar_Trans);
    strip->addSpacing(12);
    strip->addWidget(Clear_Button);
    strip->addSpacing(12);
    strip->addWidget(ChangeColor);
    strip->addSpacing(12);
    strip->addWidget(Label2);
    strip->addWidget(cxSpinEdit_Left);
    strip->addWidget(cxSpinEdit_Custom);
    strip->addSpacing(12);
    strip->addWidget(TimeLabels);
    // The stretch pushes the tool buttons that follow it to the right end.
    strip->addStretch(1);
    strip->addWidget(SpeedButton1);
    strip->addWidget(OscReplayControl::makeButton(*this, OsciTools_Panel));
    strip->addWidget(XyPlotWindow::toolButton(*this, OsciTools_Panel));
    strip->addWidget(ComparisonPanel::toolButton(*this, OsciTools_Panel));

    StatisticsButton = new QToolButton(OsciTools_Panel);
    StatisticsButton->setObjectName(QStringLiteral("StatisticsButton"));
    StatisticsButton->setText(tr("Statistics"));
    StatisticsButton->setToolTip(
        tr("Statistics of the shown series over the Shift + drag range or the measurement"));
    connect(StatisticsButton, &QToolButton::clicked, this, &TFormOscillo::showStatistics);
    strip->addWidget(StatisticsButton);
}

void TFormOscillo::setRecording(std::shared_ptr<OscRecording> recording) {
    // A null recording, or the current one, changes nothing.
    if (!recording || recording == m_recording)
        return;
    // Drops every connection from the old recording to this window before bindRecording connects
    // the new one, so the old recording's signals no longer resync the bar.
    disconnect(m_recording.get(), nullptr, this, nullptr);
    // The old one may still be read by whoever holds it; this window lets go.
    std::shared_ptr<OscRecording> old = std::exchange(m_recording, std::move(recording));
    Chart1->setRecording(*m_recording);
    m_interaction->setRecording(*m_recording);
    m_seriesList->setRecording(*m_recording);
    bindRecording();
    syncScrollBar();
    Chart1->requestReplot();
    m_rangeSelect->clear(); // the range, like the measurement, belonged to the old one
}

void TFormOscillo::bindRecording() {
    // Each change of the time range moves the scroll bar.
    connect(m_recording.get(), &OscRecording::timeRangeChanged, this, &TFormOscillo::syncScrollBar);
    // A scale set elsewhere (a loaded file) shows in its edit.
    connect(m_recording.get(), &OscRecording::scalesChanged, this, [this] {
        cxSpinEdit_Left->setValue(m_recording->leftMax());
        cxSpinEdit_Custom->setValue(m_recording->customMax());
    });
    // The scales are also shown once now, for a recording whose scales were set before it arrived
    // here.
    cxSpinEdit_Left->setValue(m_recording->leftMax());
    cxSpinEdit_Custom->setValue(m_recording->customMax());
}

void TFormOscillo::Set_EndOsc(std::uint32_t rgb, std::int64_t x) {
    m_recording->addEndMark(rgb, x);
}

void TFormOscillo::setClearRange(std::function<std::pair<double, double>()> range) {
    m_clearRange = std::move(range);
}

// A clear handler set from outside replaces the recording itself; the built-in clear runs only
// when there is none.
void TFormOscillo::Clear_ButtonClick() {
    if (m_clear) {
        m_clear(); // the new recording comes back through setRecording
        return;
    }
    // The replacement copies each series' title, colour, axis, visibility and line width, plus
    // both scales, but no points.
    auto next = std::make_shared<OscRecording>();
    for (const auto& s : m_recording->series()) {
        OscSeries* copy = next->addSeries(s->title(), s->colour(), s->axis());
        copy->setActive(s->isActive());
        copy->setLineWidth(s->lineWidth());
    }
    next->setLeftMax(m_recording->leftMax());
    next->setCustomMax(m_recording->customMax());
    setRecording(std::move(next));
    // Runs after setRecording, so the reset range applies to the new, empty recording.
    resetTimeAxis();
}

void TFormOscillo::resetTimeAxis() {
    double lo = 0.0;
    double hi = static_cast<double>(OscRecording::TimeStep);
    // A range source set through setClearRange overrides the default 0 to TimeStep.
    if (m_clearRange)
        std::tie(lo, hi) = m_clearRange();
    m_recording->setTimeRange(lo, hi);
    // The view follows new data again.
    m_interaction->setFollowsLiveEdge(true);
}

void TFormOscillo::syncScrollBar() {
    // The bar spans the recorded time and the visible range; its value is the range's start.
    const double lo = m_recording->timeMin();
    const double hi = m_recording->timeMax();
    const double width = hi - lo;
    double end = hi;
    // The end is the later of the view's end and every series' last x; series without points add
    // nothing.
    for (const auto& s : m_recording->series())
        if (auto x = s->points().lastX())
            end = std::max(end, static_cast<double>(*x));
    // setRange and setValue emit valueChanged, so this flag makes scrollBarMoved ignore them and
    // syncing never moves the view.
    m_syncing = true;
    ChartScrollBar1->setRange(clampToInt(std::min(0.0, lo)),
                              std::max(clampToInt(end - width), 60000));
    ChartScrollBar1->setValue(clampToInt(lo));
    m_syncing = false;
}

void TFormOscillo::scrollBarMoved(int value) {
    if (m_syncing)
        return;
    // At its right end the bar brings the view back to the live edge of a stream.
    if (value >= ChartScrollBar1->maximum()) {
        m_interaction->goToLiveEdge();
        return;
    }
    // Any other position stops following the stream and moves the view while keeping its width.
    // Example: view 5000..15000 with the bar moved to 20000 gives 20000..30000.
    m_interaction->setFollowsLiveEdge(false);
    const double width = m_recording->timeMax() - m_recording->timeMin();
    m_recording->setTimeRange(value, value + width);
}

void TFormOscillo::requestReplot() {
    Chart1->requestReplot();
}

void TFormOscillo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimized. Only
    // a show the program asked for takes over the menu.
    if (!event->spontaneous())
        FormShow();
}

void TFormOscillo::FormShow() {
    if (m_menu)
        OscilloMenu::FormShow(*m_menu);
    if (const QScreen* s = screen()) {
        // A window manager maximises the window; without one (a bare X server) the
        // state flag alone leaves it at its tiny initial size, so take the screen's
        // work area ourselves: full width from the top left corner.
        const QRect avail = s->availableGeometry();
        // The geometry is taken when the window is not maximized, is narrower than the work area,
        // or is under half its height.
        if (!isMaximized() || width() < avail.width() || height() < avail.height() / 2)
            setGeometry(avail);
    }
    syncScrollBar();
    // Replots at once instead of waiting, then gives the chart the keyboard focus.
    Chart1->replotNow();
    Chart1->setFocus();
}

void TFormOscillo::closeEvent(QCloseEvent* event) {
    // A close check that answers no keeps the window open and leaves the menu untouched.
    if (m_closeCheck && !m_closeCheck()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept(); // hides; a module's window lives on, a file's is let go
    emit closed();
}

void TFormOscillo::FormClose() {
    if (m_menu)
        OscilloMenu::FormClose(*m_menu);
}

bool TFormOscillo::eventFilter(QObject* watched, QEvent* event) {
    // A key a control ignores travels on to its parents, and compound controls hand keys
    // to their parts: the window previews each key event once.
    if (event->type() == QEvent::KeyPress && isVisible() && event != m_previewed) {
        // m_previewed is the event last previewed, so the same event seen again on its way up the
        // parents passes untouched. A zero-delay timer clears it once control returns to the event
        // loop.
        auto* key = static_cast<QKeyEvent*>(event);
        m_previewed = event;
        QTimer::singleShot(0, this, [this] { m_previewed = nullptr; });
        // The accepted flag is cleared so handlers claim the key by accepting it. FormKeyDown gets
        // the key only if no keyPreview listener claimed it.
        const bool wasAccepted = key->isAccepted();
        key->ignore();
        emit keyPreview(key);
        if (!key->isAccepted())
            FormKeyDown(key);
        // A claimed key is consumed here, before the focused control sees it. An unclaimed key
        // gets its original flag back and goes on as usual.
        if (key->isAccepted())
            return true;
        key->setAccepted(wasAccepted);
    }
    return QWidget::eventFilter(watched, event);
}
