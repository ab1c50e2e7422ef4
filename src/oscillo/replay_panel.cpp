/*
 * A window that shows recorded values at the replay cursor, using the same IndicatorPanel gauges
 * and lamps as the live panel. bind maps each series to a register row of one module and builds
 * that module's indicators. showAt then fills the indicators with OscReplay::valueAt at a time and
 * sets the heading. The buttons, speed box and keys only emit signals; OscReplayControl acts on
 * them and calls back setPlaying, setSpeed and setMarkText. Closing the window emits closed.
 */
#include "oscillo/replay_panel.h"

#include "protocol/commands.h"
#include "protocol/registers.h"
#include "recording/replay.h"
#include "recording/series.h"
#include "recording/series_rule.h"
#include "values/bar_gauge.h"
#include "values/indicator_panel.h"
#include "values/lamp.h"
#include "values/lamp_caption.h"
#include "values/panel_layout.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The live panel's width: its registers box sits right of the gauges.
constexpr int ClientWidth = 435;
const QColor LampOn(0x00, 0xFF, 0x00);
const QColor LampOff(0x00, 0x80, 0x00);
const QColor LampUnknown(0xB0, 0xB0, 0xB0); // nothing recorded: neither on nor off

// Makes an auto-raised tool button with a standard icon from the parent's style and the given
// tooltip.
QToolButton* toolButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    // Space belongs to play and pause, never to the button that has the focus.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

OscReplayPanel::OscReplayPanel(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ReplayPanel"));
    // Closing this window alone does not count toward quitting the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(tr("Replay"));
    // StrongFocus lets the panel receive the key presses that keyPressEvent passes on.
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("ReplayHeading"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    layout->addWidget(m_heading);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(2);
    BackButton = toolButton(this, QStyle::SP_MediaSkipBackward, tr("One frame back (Alt+Left)"));
    BackButton->setObjectName(QStringLiteral("ReplayBack"));
    PlayButton = toolButton(this, QStyle::SP_MediaPlay, tr("Play or pause (Space)"));
    PlayButton->setObjectName(QStringLiteral("ReplayPlay"));
    ForwardButton = toolButton(this, QStyle::SP_MediaSkipForward, tr("One frame on (Alt+Right)"));
    ForwardButton->setObjectName(QStringLiteral("ReplayForward"));
    SpeedBox = new QComboBox(this);
    SpeedBox->setObjectName(QStringLiteral("ReplaySpeed"));
    for (const int speed : {1, 4, 16})
        SpeedBox->addItem(tr("%1\u00D7").arg(speed), speed);
    SpeedBox->setToolTip(tr("Play speed"));
    SpeedBox->setFocusPolicy(Qt::NoFocus);
    controls->addWidget(BackButton);
    controls->addWidget(PlayButton);
    controls->addWidget(ForwardButton);
    controls->addWidget(SpeedBox);
    controls->addStretch(1);
    layout->addLayout(controls);
    connect(PlayButton, &QToolButton::clicked, this, &OscReplayPanel::playClicked);
    connect(BackButton, &QToolButton::clicked, this, &OscReplayPanel::stepBackClicked);
    connect(ForwardButton, &QToolButton::clicked, this, &OscReplayPanel::stepForwardClicked);
    // activated fires only on the user's choice, so setSpeed setting the index does not emit
    // speedChosen back.
    connect(SpeedBox, &QComboBox::activated, this,
            [this] { emit speedChosen(SpeedBox->currentData().toInt()); });

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ReplayClient"));
    m_client->setFixedWidth(ClientWidth);
    layout->addWidget(m_client, 1);
    m_indicators = std::make_unique<IndicatorPanel>(m_client);

    m_marks = new QLabel(this);
    m_marks->setObjectName(QStringLiteral("ReplayMarks"));
    m_marks->setMinimumHeight(m_marks->fontMetrics().height());
    layout->addWidget(m_marks);
    // SetMinimumSize lets the window grow to the client height that bind sets.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

OscReplayPanel::~OscReplayPanel() = default;

// Derives the module from the series. It hides the old module's box when the module changes and
// resets every series' row to 0, meaning no register. Module 0 leaves nothing bound.
void OscReplayPanel::bind(const OscReplay& replay) {
    const auto series = replay.recording().series(replay.snapshot());
    const int module = OscReplay::moduleOf(series);
    if (m_module != 0 && m_module != module)
        if (QGroupBox* old = m_indicators->ModuleBox(m_module))
            old->hide();
    m_module = module;
    m_rows.assign(series.size(), 0);
    if (module == 0)
        return;
    // Indexed by register row, so row 0 never marks a register and the last index is
    // RegisterCount.
    std::vector<bool> shown(RegisterCount + 1, false);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const int row = OscReplay::registerRow(series[i]->title(), module);
        // A register shows once, with the first series of its name.
        if (row != 0 && !shown[static_cast<std::size_t>(row)]) {
            m_rows[i] = row;
            shown[static_cast<std::size_t>(row)] = true;
        }
    }
    PanelLayout layout;
    layout.module = module;
    const RegisterRangeT range = RegisterRange(module);
    layout.first = range.first;
    layout.last = range.last;
    // The layout lists every row of the module's range, each with whether a series feeds it.
    for (int row = range.first; row <= range.last; ++row)
        layout.rows.push_back({row, shown[static_cast<std::size_t>(row)]});
    m_indicators->createModuleWindows(module);
    m_indicators->Show_Indicators(layout);
    if (QGroupBox* box = m_indicators->ModuleBox(module))
        box->show();
    m_client->setFixedHeight(m_indicators->clientHeight(module));
    // Resets every lamp to the on/off colours, since showAt may have turned some grey.
    for (int row = range.first; row <= range.last; ++row)
        if (ThhALed* lamp = m_indicators->lamp(row))
            lamp->setColors(LampOn, LampOff);
}

void OscReplayPanel::showAt(const OscReplay& replay, std::int64_t x) {
    const auto series = replay.recording().series(replay.snapshot());
    bool anything = false;
    // Stops at whichever of series and m_rows is shorter, in case the recording gained series
    // since bind.
    for (std::size_t i = 0; i < series.size() && i < m_rows.size(); ++i) {
        const int row = m_rows[i];
        if (row == 0)
            continue;
        const std::optional<PointStore::Point> p = replay.valueAt(i, x);
        anything = anything || p.has_value();
        if (RegisterTable[static_cast<std::size_t>(row)].Kind == RegisterKind::Gauge) {
            if (TjsCoolGauge* gauge = m_indicators->gauge(row))
                gauge->showRecorded(p ? std::optional<double>(p->y) : std::nullopt);
            continue;
        }
        ThhALed* lamp = m_indicators->lamp(row);
        if (!lamp)
            continue;
        const OscSeriesMeta& own = series[i]->meta();
        // A series marked two-level uses its own meta; otherwise the register's rule decides what
        // counts as lit.
        const OscSeriesMeta meta = own.twoLevel ? own : OscilloSeriesRule::metaOf(row);
        // With no recorded point the lamp is off and grey, and its caption is disabled.
        lamp->setColors(LampOn, p ? LampOff : LampUnknown);
        lamp->setOn(p && OscReplay::lampOn(meta, p->y));
        if (LampCaption* caption = m_indicators->caption(row))
            caption->setEnabled(p.has_value());
    }

    const QDateTime wall = replay.wallClockAt(x);
    // The wall-clock time is used when the replay can tell it, else the replay's own time text.
    const QString moment = wall.isValid() ? wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                          : replay.timeText(x);
    QString caption = tr("Replay: %1").arg(moment);
    if (!anything)
        caption += tr(" (nothing recorded here)");
    setWindowTitle(caption);
    m_heading->setText(caption);
}

QString OscReplayPanel::heading() const {
    return m_heading->text();
}

QString OscReplayPanel::markText() const {
    return m_marks->text();
}

void OscReplayPanel::setMarkText(const QString& text) {
    m_marks->setText(text);
}

void OscReplayPanel::setPlaying(bool playing) {
    PlayButton->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

void OscReplayPanel::setSpeed(int speed) {
    // Speeds not in the box are ignored.
    const int i = SpeedBox->findData(speed);
    if (i >= 0)
        SpeedBox->setCurrentIndex(i);
}

void OscReplayPanel::keyPressEvent(QKeyEvent* event) {
    // The event is ignored first, so isAccepted afterwards tells whether a connected slot took the
    // key. An untaken key gets the default handling.
    event->ignore();
    emit keyPressed(event);
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}

void OscReplayPanel::closeEvent(QCloseEvent* event) {
    // closed is emitted after the base handling; OscReplayControl answers it by pausing and hiding
    // the cursor.
    QWidget::closeEvent(event);
    emit closed();
}
