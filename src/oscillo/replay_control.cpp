/*
 * Replays a window's recording onto a panel of gauges and lamps. OscReplayControl is a direct
 * child of its TFormOscillo and is found or made by of(). It holds an OscReplay over the window's
 * recording, a cursor drawn on the chart and a panel made on first open. Every cursor move goes
 * through setCursor, which clamps to the recording, pages the chart view, fills the panel and
 * names the marks passed. Play is driven by a QTimer, each tick placing the cursor from the
 * clock's elapsed time. bindRecording runs before each use, so a replaced recording or a changed
 * series count rebinds the replay.
 */
#include "oscillo/replay_control.h"

#include "oscillo/chart.h"
#include "oscillo/chart_cursor.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/replay_panel.h"
#include "recording/replay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Milliseconds of the monotonic steady clock; this is play's clock unless setClock replaces it.
std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// The window is the Qt parent, which lets of() find this object among the window's direct
// children.
OscReplayControl::OscReplayControl(TFormOscillo& window)
    : QObject(&window), m_window(window), m_clock(steadyMs) {
    m_cursor = new OscChartCursor(*window.Chart1);
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &OscReplayControl::tick);
    connect(&window, &TFormOscillo::keyPreview, this, [this](QKeyEvent* e) {
        if (handleKey(e))
            e->accept();
    });
    connect(&window, &TFormOscillo::closed, this, &OscReplayControl::close);
    // Installed after the chart's gestures, so a press on the cursor's line is seen first.
    window.Chart1->installEventFilter(this);
}

OscReplayControl::~OscReplayControl() = default;

// Only direct children are searched. The constructor parents the object to the window, so a second
// call finds the object the first call made.
OscReplayControl& OscReplayControl::of(TFormOscillo& window) {
    auto* c = window.findChild<OscReplayControl*>(QString(), Qt::FindDirectChildrenOnly);
    return c ? *c : *new OscReplayControl(window);
}

QToolButton* OscReplayControl::makeButton(TFormOscillo& window, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("ReplayButton"));
    b->setText(tr("Replay"));
    b->setToolTip(tr("Replay the recording onto the gauges: drag the cursor, step it with "
                     "Alt+Left and Alt+Right, play and pause with Space"));
    // The replay is looked up at click time, so it is made only on the first click.
    connect(b, &QToolButton::clicked, &window, [&window] { OscReplayControl::of(window).open(); });
    return b;
}

// The panel and its connections are made once. Every open rebinds the recording and syncs the
// panel's speed and play icon, but only an open after a close places the cursor and the panel.
void OscReplayControl::open() {
    if (!m_panel) {
        m_panel = new OscReplayPanel(&m_window);
        connect(m_panel, &OscReplayPanel::playClicked, this, &OscReplayControl::togglePlay);
        connect(m_panel, &OscReplayPanel::stepBackClicked, this, &OscReplayControl::stepBack);
        connect(m_panel, &OscReplayPanel::stepForwardClicked, this, &OscReplayControl::stepForward);
        connect(m_panel, &OscReplayPanel::speedChosen, this, &OscReplayControl::setSpeed);
        connect(m_panel, &OscReplayPanel::keyPressed, this, [this](QKeyEvent* e) {
            if (handleKey(e))
                e->accept();
        });
        connect(m_panel, &OscReplayPanel::closed, this, &OscReplayControl::close);
    }
    const bool wasOpen = m_open;
    m_open = true;
    bindRecording();
    m_panel->setSpeed(m_speed);
    m_panel->setPlaying(m_playing);
    if (!wasOpen) {
        // The cursor starts at the left of the view, or where the recording begins.
        const auto lo = static_cast<std::int64_t>(std::ceil(m_window.recording().timeMin()));
        setCursor(m_at.value_or(lo));
        const QRect w = m_window.frameGeometry();
        m_panel->adjustSize();
        // The panel goes near the window's top right, 24 px in from the right edge and 80 px down,
        // but never left of the window's left edge.
        m_panel->move(std::max(w.left(), w.right() - m_panel->width() - 24), w.top() + 80);
    }
    m_panel->show();
    m_panel->raise();
}

// m_at is kept, so a later open resumes at the same time unless the recording changed.
void OscReplayControl::close() {
    if (!m_open)
        return;
    pause();
    m_open = false;
    m_dragging = false;
    m_cursor->setTime(std::nullopt);
    if (m_panel)
        m_panel->hide();
}

bool OscReplayControl::sameRecording() const {
    return m_replay && m_replay->recordingPtr() == m_window.recordingPtr();
}

// A different recording gets a new OscReplay and forgets the cursor time. With the same recording,
// the panel is rebound only when refresh changed the series count.
void OscReplayControl::bindRecording() {
    if (!sameRecording()) {
        m_replay = std::make_unique<OscReplay>(m_window.recordingPtr());
        m_at.reset(); // a time of another recording means nothing here
    } else {
        const std::size_t before = m_replay->seriesCount();
        m_replay->refresh();
        if (m_replay->seriesCount() == before)
            return;
    }
    if (m_panel)
        m_panel->bind(*m_replay);
}

// Does nothing until open has made the panel. The clamp applies only when the replay knows a start
// time, and it takes the end time to be known then too.
void OscReplayControl::setCursor(std::int64_t x) {
    if (!m_open || !m_panel)
        return;
    bindRecording();
    if (const auto start = m_replay->startTime())
        x = std::clamp(x, *start, *m_replay->endTime());
    const std::optional<std::int64_t> from = m_at;
    m_at = x;
    m_cursor->setTime(static_cast<double>(x));
    followCursor();
    m_panel->showAt(*m_replay, x);
    // Marks are named only when moving forward from a known time. Moving back or a first placement
    // leaves the last mark text in place.
    if (!from || x <= *from)
        return;
    const std::vector<OscReplay::Mark> passed = m_replay->marksPassed(*from, x);
    if (passed.empty())
        return;
    // The last one passed; it stays until the next.
    const OscReplay::Mark& m = passed.back();
    const QString when = m_replay->timeText(m.x);
    m_panel->setMarkText(m.kind == OscReplay::Mark::Kind::Event
                             ? tr("Mark %1 at %2").arg(m.number).arg(when)
                             : tr("End of a stream at %1").arg(when));
}

// Pages the view only when the cursor left it. With the view at 1000..2000, cursor 2100 gives
// 2000..3000, putting the cursor at 10% of the width; cursor 900 gives 0..1000, putting it at 90%.
void OscReplayControl::followCursor() {
    OscRecording& rec = m_window.recording();
    const auto [lo, hi] = rec.timeRange();
    const auto x = static_cast<double>(*m_at);
    if (x >= lo && x <= hi)
        return;
    // The view turns a page, keeping its width, with the cursor near the side it came from.
    const double width = hi - lo;
    const double start = x > hi ? x - width * 0.1 : x - width * 0.9;
    m_window.setFollowsLiveEdge(false);
    rec.setTimeRange(start, start + width);
}

bool OscReplayControl::stepForward() {
    if (!m_open)
        return false;
    bindRecording();
    // Without a cursor, a step forward goes to the replay's start.
    const std::optional<std::int64_t> next =
        m_at ? m_replay->nextTime(*m_at) : m_replay->startTime();
    if (!next)
        return false;
    setCursor(*next);
    return true;
}

bool OscReplayControl::stepBack() {
    if (!m_open || !m_at)
        return false;
    bindRecording();
    const std::optional<std::int64_t> previous = m_replay->previousTime(*m_at);
    if (!previous)
        return false;
    setCursor(*previous);
    return true;
}

// Records where and when play began; tick measures from these two values.
void OscReplayControl::play() {
    if (!m_open || m_playing)
        return;
    bindRecording();
    const auto start = m_replay->startTime();
    if (!start)
        return;
    // From the end, play begins again at the start.
    if (!m_at || *m_at >= *m_replay->endTime())
        setCursor(*start);
    m_playing = true;
    m_playFrom = *m_at;
    m_playStart = m_clock();
    m_timer.start();
    m_panel->setPlaying(true);
}

void OscReplayControl::pause() {
    if (!m_playing)
        return;
    m_playing = false;
    m_timer.stop();
    if (m_panel)
        m_panel->setPlaying(false);
}

void OscReplayControl::togglePlay() {
    if (m_playing)
        pause();
    else
        play();
}

// Speeds outside Speeds are ignored. While playing, the origin moves to now, so time already
// played is not scaled again: at 1x for 2000 ms from 0 the cursor is at 2000, and 500 ms after a
// switch to 4x it is at 4000 rather than 10000.
void OscReplayControl::setSpeed(int speed) {
    if (std::find(std::begin(Speeds), std::end(Speeds), speed) == std::end(Speeds))
        return;
    if (m_playing) {
        // The new speed counts from here on.
        m_playFrom = *m_at;
        m_playStart = m_clock();
    }
    m_speed = speed;
    if (m_panel)
        m_panel->setSpeed(speed);
}

// From 1000 at 4x, 200 ms after the start the cursor goes to 1800. Reaching the end or having no
// end puts the cursor on the end, when there is one, and pauses.
void OscReplayControl::tick() {
    if (!m_playing)
        return;
    const std::int64_t x = m_playFrom + (m_clock() - m_playStart) * m_speed;
    bindRecording();
    const std::optional<std::int64_t> end = m_replay->endTime();
    if (!end || x >= *end) {
        if (end)
            setCursor(*end);
        pause();
        return;
    }
    // Skips the update when the clock has not moved the cursor.
    if (x != *m_at)
        setCursor(x);
}

bool OscReplayControl::handleKey(QKeyEvent* event) {
    if (!m_open)
        return false;
    // The keypad modifier is masked off, so arrow keys from the keypad count as the same keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && mods == Qt::NoModifier) {
        togglePlay();
        return true;
    }
    // Each step pauses play first, so the step is not overtaken by the next tick.
    if (mods == Qt::AltModifier && event->key() == Qt::Key_Right) {
        pause();
        stepForward();
        return true;
    }
    if (mods == Qt::AltModifier && event->key() == Qt::Key_Left) {
        pause();
        stepBack();
        return true;
    }
    return false;
}

// Acts only on the chart while the replay is open. Events it returns true for never reach the
// chart's own gestures.
bool OscReplayControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window.Chart1 || !m_open)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // A drag starts only with the plain left button pressed on the cursor's line; any other
        // press is left to the chart.
        if (e->button() != Qt::LeftButton || e->modifiers() != Qt::NoModifier ||
            !m_cursor->grabs(e->position().toPoint()))
            break;
        pause();
        m_dragging = true;
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            break;
        auto* e = static_cast<QMouseEvent*>(event);
        // The pointer's pixel becomes a time on the time axis. A non-finite time is dropped, and a
        // finite one is clamped before rounding so it fits int64.
        const double t = m_window.Chart1->timeAxis()->pixelToCoord(e->position().x());
        if (std::isfinite(t))
            setCursor(static_cast<std::int64_t>(std::llround(std::clamp(t, -9.0e18, 9.0e18))));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            break;
        m_dragging = false;
        return true;
    case QEvent::MouseButtonDblClick:
        // A double click on the line is no measurement.
        return m_cursor->grabs(static_cast<QMouseEvent*>(event)->position().toPoint());
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
