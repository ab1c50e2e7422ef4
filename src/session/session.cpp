#include "session/session.h"

#include "active/active_control.h"
#include "session/prompt_relay.h"
#include "session/session_core.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <stdexcept>

namespace {

// The active tests' window's view of the runner on the link thread.
class SessionActiveTests : public ActiveTestsControl {
public:
    SessionActiveTests(SessionCore& core, LinkThread& thread, QObject* parent)
        : ActiveTestsControl(parent), m_core(core), m_thread(thread) {
        connect(&core, &SessionCore::activeChanged, this, &ActiveTestsControl::changed);
        connect(&core, &SessionCore::activeTicked, this, &ActiveTestsControl::ticked);
    }
    ActiveState state() const override { return m_core.activeState(); }
    void command(ActiveCommand command, int arg, int row) override {
        SessionCore* core = &m_core;
        m_thread.post([core, command, arg, row] {
            DirectActiveTests::apply(core->activeTests(), command, arg, row);
        });
    }

private:
    SessionCore& m_core;
    LinkThread& m_thread;
};

// How long taking the session down waits for what runs to end: a stream ends at its next
// pass, a stop request is answered within a second, a scan stops at its next look.
constexpr int CloseWaitMs = 30000;

} // namespace

Session::Session(const Options& options, QObject* parent) : QObject(parent) {
    qRegisterMetaType<SessionStatus>();
    qRegisterMetaType<PanelLayout>();
    qRegisterMetaType<SensorList>();
    qRegisterMetaType<DetectCaption>();
    qRegisterMetaType<StreamEnd>();
    if (!options.prompts)
        throw std::invalid_argument("Session needs the user interface's prompts");
    LinkThread::Mode mode = options.mode;
    if (options.pump)
        mode = LinkThread::Mode::Inline; // a virtual clock runs on the caller's thread
    m_thread = std::make_unique<LinkThread>(mode);

    SessionCore::Options core;
    core.pump = options.pump;
    core.port = options.port;
    core.log = &m_log;
    core.report = &m_report;
    core.menu = &m_menu;
    core.activeTimers = options.activeTimers;
    core.watch = options.watch;
    core.journalDir = options.journalDir;
    core.autosaveDir = options.autosaveDir;
    core.reportPath = options.reportPath;
    core.headless = options.headless;
    Prompts* ui = options.prompts;
    m_thread->runAndWait([this, core, ui] {
        m_relay = std::make_unique<PromptRelay>(*m_thread, this, *ui);
        m_core = new SessionCore(core, *m_thread, *m_relay);
        m_pump = &m_core->pump();
    });
    m_activeTests = std::make_unique<SessionActiveTests>(*m_core, *m_thread, this);
    forwardSignals();
}

Session::~Session() {
    if (!m_closed) {
        requestClose();
        if (m_thread->threaded() && !m_closed) {
            QEventLoop loop;
            connect(this, &Session::closed, &loop, &QEventLoop::quit);
            QTimer::singleShot(CloseWaitMs, &loop, &QEventLoop::quit);
            if (!m_closed)
                loop.exec();
        }
    }
    m_activeTests.reset();
    m_thread->runAndWait([this] {
        delete m_core;
        m_core = nullptr;
        m_relay.reset();
    });
    m_thread.reset();
}

void Session::forwardSignals() {
    SessionCore* c = m_core;
    // Signal to signal: the core's come on the link thread and are queued to this object
    // on the UI thread (directly in Inline mode).
    connect(c, &SessionCore::detectShown, this, &Session::detectShown);
    connect(c, &SessionCore::detectClosed, this, &Session::detectClosed);
    connect(c, &SessionCore::detectCaption, this, &Session::detectCaption);
    connect(c, &SessionCore::detectModule, this, &Session::detectModule);
    connect(c, &SessionCore::detectRange, this, &Session::detectRange);
    connect(c, &SessionCore::detectPosition, this, &Session::detectPosition);
    connect(c, &SessionCore::detectTimes, this, &Session::detectTimes);
    connect(c, &SessionCore::moduleWindowsNeeded, this, &Session::moduleWindowsNeeded);
    connect(c, &SessionCore::commonWindowsNeeded, this, &Session::commonWindowsNeeded);
    connect(c, &SessionCore::moduleBoxVisible, this, &Session::moduleBoxVisible);
    connect(c, &SessionCore::notActiveVisible, this, &Session::notActiveVisible);
    connect(c, &SessionCore::mainWindowVisible, this, &Session::mainWindowVisible);
    connect(c, &SessionCore::activeTestsClosing, this, &Session::activeTestsClosing);
    connect(c, &SessionCore::bufferStatus, this, &Session::bufferStatus);
    connect(c, &SessionCore::panelLayout, this, &Session::panelLayout);
    connect(c, &SessionCore::panelSizePos, this, &Session::panelSizePos);
    connect(c, &SessionCore::sensorList, this, &Session::sensorList);
    connect(c, &SessionCore::valuesPublished, this, [this, c] {
        c->valuesSeen();
        emit valuesPublished();
    });
    connect(c, &SessionCore::recordingReplaced, this, &Session::recordingReplaced);
    connect(c, &SessionCore::timeScrolled, this, &Session::timeScrolled);
    connect(c, &SessionCore::repaintRequested, this, &Session::repaintRequested);
    connect(c, &SessionCore::reportShowRequested, this, &Session::reportShowRequested);
    connect(c, &SessionCore::statusChanged, this, [this, c] {
        c->statusSeen();
        emit statusChanged();
    });
    connect(c, &SessionCore::startUpDone, this, &Session::startUpDone);
    connect(c, &SessionCore::portReleased, this, &Session::portReleased);
    connect(c, &SessionCore::marked, this, &Session::marked);
    connect(c, &SessionCore::errorReported, this, &Session::errorReported);
    connect(c, &SessionCore::idleReached, this, [this](quint64 token) {
        const auto it = m_idleCallbacks.find(token);
        if (it == m_idleCallbacks.end())
            return;
        const std::function<void()> then = std::move(it->second);
        m_idleCallbacks.erase(it);
        then();
    });
    connect(c, &SessionCore::moduleSelected, this, &Session::moduleSelected);
    connect(c, &SessionCore::faultsDone, this, &Session::faultsDone);
    connect(c, &SessionCore::streamEnded, this, &Session::streamEnded);
    connect(c, &SessionCore::registersChosen, this, &Session::registersChosen);
    connect(c, &SessionCore::closed, this, [this](const QStringList& problems) {
        m_closed = true;
        emit closed(problems);
    });
}

void Session::post(std::function<void(SessionCore&)> fn) {
    if (!m_core)
        return;
    SessionCore* core = m_core;
    m_thread->post([core, fn = std::move(fn)] { fn(*core); });
}

SessionStatus Session::status() const {
    return m_core ? m_core->status() : SessionStatus{};
}

std::shared_ptr<OscRecording> Session::recording(int module) const {
    return m_core ? m_core->recording(module) : nullptr;
}

LiveValues::Snapshot Session::liveValues() const {
    return m_core ? m_core->liveValues().snapshot() : LiveValues::Snapshot{};
}

std::int64_t Session::nowMs() const {
    return m_pump->nowMs();
}

QDateTime Session::wallClock() const {
    return m_pump->wallClock();
}

void Session::startUp(int com) {
    post([com](SessionCore& c) { c.startUp(com); });
}

void Session::reconnect(int com) {
    post([com](SessionCore& c) { c.reconnect(com); });
}

void Session::releasePort() {
    post([](SessionCore& c) { c.releasePort(); });
}

void Session::usePort(int com) {
    post([com](SessionCore& c) { c.usePort(com); });
}

void Session::startClick() {
    post([](SessionCore& c) { c.startClick(); });
}

void Session::stop() {
    post([](SessionCore& c) { c.stop(); });
}

void Session::selectModule(int module) {
    post([module](SessionCore& c) { c.selectModule(module); });
}

void Session::readFaults() {
    post([](SessionCore& c) { c.readFaults(false); });
}

void Session::clearFaults() {
    post([](SessionCore& c) { c.readFaults(true); });
}

void Session::applySensorSelection(int module, const std::vector<bool>& checked) {
    post([module, checked](SessionCore& c) { c.applySensorSelection(module, checked); });
}

void Session::chooseRegisters(int module, const QStringList& wanted) {
    post([module, wanted](SessionCore& c) { c.chooseRegisters(module, wanted); });
}

void Session::scan() {
    post([](SessionCore& c) { c.scan(); });
}

void Session::goIdle() {
    post([](SessionCore& c) { c.goIdle(); });
}

void Session::mark() {
    post([](SessionCore& c) { c.mark(); });
}

void Session::clearRecording(bool restartTimeLine) {
    post([restartTimeLine](SessionCore& c) { c.clearRecording(restartTimeLine); });
}

void Session::whenIdle(std::function<void()> then) {
    const quint64 token = ++m_nextToken;
    m_idleCallbacks[token] = std::move(then);
    post([token](SessionCore& c) { c.notifyWhenIdle(token); });
}

void Session::requestClose() {
    if (m_closeAsked && !m_closed)
        return;
    m_closeAsked = true;
    PromptRelay* relay = m_relay.get();
    // Questions that wait for an answer are answered now: nobody will.
    post([relay](SessionCore& c) {
        relay->cancelAll();
        c.requestClose();
    });
}

ActiveTestRunner& Session::activeTestsInline() {
    if (m_thread->threaded())
        throw std::logic_error("the active tests live on the link thread");
    return m_core->activeTests();
}

SessionCore& Session::coreInline() {
    if (m_thread->threaded())
        throw std::logic_error("the session's core lives on the link thread");
    return *m_core;
}
