/*
 * Runs a SessionCore and its PromptRelay on a LinkThread and gives the UI thread a non-blocking
 * facade over them. Commands wrap a lambda that post() queues to the link thread. Core signals are
 * caught on the link thread, their arguments are copied into a closure, and deliver() replays them
 * on this thread through the mailbox, or at once in Inline mode. m_closed, the idle-callback map
 * and its token counter are touched only on this thread. Construction must finish building the
 * core before forwardSignals and the active-tests view exist, and destruction must delete the core
 * on its thread before the thread goes.
 */
#include "session/session.h"

#include "active/active_control.h"
#include "serial/thread_mailbox.h"
#include "session/prompt_relay.h"
#include "session/session_core.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <stdexcept>
#include <tuple>

namespace {

// The active tests' window's view of the runner on the link thread.
class SessionActiveTests : public ActiveTestsControl {
public:
    // The connections are direct, so their lambdas run on the link thread where the core emits;
    // deliverHere moves each emit to the session's thread. With the core as context object, the
    // connections end with the core.
    SessionActiveTests(SessionCore& core, LinkThread& thread, Session& session)
        : ActiveTestsControl(&session), m_core(core), m_thread(thread) {
        // Said on the link thread, taken up on this one.
        connect(
            &core, &SessionCore::activeChanged, &core,
            [this, &session] { session.deliverHere([this] { emit changed(); }); },
            Qt::DirectConnection);
        connect(
            &core, &SessionCore::activeTicked, &core,
            [this, &session] { session.deliverHere([this] { emit ticked(); }); },
            Qt::DirectConnection);
    }
    // Reads the copy that the core's publishActive stores under its status lock, so no call
    // crosses threads.
    ActiveState state() const override { return m_core.activeState(); }
    void command(ActiveCommand command, int arg, int row) override {
        SessionCore* core = &m_core;
        // Only the raw core pointer and plain values are captured, so the queued closure never
        // touches this wrapper object.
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
    // The check comes before any thread or core is made, so a failed construction leaves nothing
    // running.
    if (!options.prompts)
        throw std::invalid_argument("Session needs the user interface's prompts");
    LinkThread::Mode mode = options.mode;
    // A supplied pump forces Inline whatever options.mode says.
    if (options.pump)
        mode = LinkThread::Mode::Inline; // a virtual clock runs on the caller's thread
    m_thread = std::make_unique<LinkThread>(mode);
    m_uiMailbox = new ThreadMailbox(this);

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
    // runAndWait blocks until the relay and core are built on the link thread, so m_core and
    // m_pump are set before the next line uses them. The core options are captured by value.
    m_thread->runAndWait([this, core, ui] {
        m_relay = std::make_unique<PromptRelay>(*m_thread, m_uiMailbox, *ui);
        m_core = new SessionCore(core, *m_thread, *m_relay);
        m_pump = &m_core->pump();
    });
    // Both this and forwardSignals dereference m_core, so they must follow the runAndWait above.
    m_activeTests = std::make_unique<SessionActiveTests>(*m_core, *m_thread, *this);
    forwardSignals();
    // The menu's marks the core follows reach it on its thread.
    connect(&m_menu, &MenuState::changed, this, [this](MenuState::Item item, bool on) {
        // Only these three items are forwarded, and they are the only ones the core's menuChanged
        // acts on.
        if (item == MenuState::Collect_oscillo || item == MenuState::Auto_reconnect ||
            item == MenuState::Scanning)
            post([item, on](SessionCore& c) { c.menuChanged(item, on); });
    });
}

Session::~Session() {
    if (!m_closed) {
        requestClose();
        if (m_thread->threaded() && !m_closed) {
            // In threaded mode, closed() reaches this thread through the mailbox, so a local event
            // loop must spin to receive it. The loop stops on closed() or after CloseWaitMs (30
            // s), whichever comes first.
            QEventLoop loop;
            connect(this, &Session::closed, &loop, &QEventLoop::quit);
            QTimer::singleShot(CloseWaitMs, &loop, &QEventLoop::quit);
            if (!m_closed)
                loop.exec();
        }
    }
    // The active-tests view goes first because its connection lambdas capture this. Then the core
    // and relay are destroyed on their own thread, and only after that is the thread itself torn
    // down.
    m_activeTests.reset();
    m_thread->runAndWait([this] {
        delete m_core;
        m_core = nullptr;
        m_relay.reset();
    });
    m_thread.reset();
}

void Session::deliver(std::function<void()> fn) {
    if (m_thread->threaded())
        m_uiMailbox->post(std::move(fn));
    else
        fn();
}

template <typename... A>
void Session::forward(void (SessionCore::*from)(A...), std::function<void(A...)> on) {
    // Runs where the core emits (the link thread); the arguments are copied into the
    // closure, which the mailbox hands over.
    connect(
        m_core, from, m_core,
        [this, on](A... args) {
            // std::decay_t turns reference parameters into owned copies. For example,
            // registersChosen(const QStringList&, int) is stored as tuple<QStringList, int>, which
            // stays valid after the core's emit returns.
            deliver([on, copies = std::make_tuple(std::decay_t<A>(args)...)] {
                std::apply(on, copies);
            });
        },
        Qt::DirectConnection);
}

template <typename... A>
void Session::forward(void (SessionCore::*from)(A...), void (Session::*to)(A...)) {
    // Adapts a signal-to-signal pair into the std::function overload by emitting `to` on this
    // object.
    forward<A...>(from,
                  std::function<void(A...)>([this, to](A... args) { emit(this->*to)(args...); }));
}

void Session::forwardSignals() {
    SessionCore* c = m_core;
    forward(&SessionCore::detectShown, &Session::detectShown);
    forward(&SessionCore::detectClosed, &Session::detectClosed);
    forward(&SessionCore::detectCaption, &Session::detectCaption);
    forward(&SessionCore::detectModule, &Session::detectModule);
    forward(&SessionCore::detectRange, &Session::detectRange);
    forward(&SessionCore::detectPosition, &Session::detectPosition);
    forward(&SessionCore::detectTimes, &Session::detectTimes);
    forward(&SessionCore::moduleWindowsNeeded, &Session::moduleWindowsNeeded);
    forward(&SessionCore::commonWindowsNeeded, &Session::commonWindowsNeeded);
    forward(&SessionCore::moduleBoxVisible, &Session::moduleBoxVisible);
    forward(&SessionCore::notActiveVisible, &Session::notActiveVisible);
    forward(&SessionCore::mainWindowVisible, &Session::mainWindowVisible);
    forward(&SessionCore::activeTestsClosing, &Session::activeTestsClosing);
    forward(&SessionCore::bufferStatus, &Session::bufferStatus);
    forward(&SessionCore::panelLayout, &Session::panelLayout);
    forward(&SessionCore::panelSizePos, &Session::panelSizePos);
    forward(&SessionCore::sensorList, &Session::sensorList);
    // The core's notifyValues emits only if its flag was not already set. valuesSeen is called
    // here, on this thread, just before the UI is told.
    forward(&SessionCore::valuesPublished, std::function<void()>([this, c] {
        c->valuesSeen();
        emit valuesPublished();
    }));
    forward(&SessionCore::recordingReplaced, &Session::recordingReplaced);
    forward(&SessionCore::timeScrolled, &Session::timeScrolled);
    forward(&SessionCore::repaintRequested, &Session::repaintRequested);
    forward(&SessionCore::reportShowRequested, &Session::reportShowRequested);
    forward(&SessionCore::statusChanged, std::function<void()>([this, c] {
        c->statusSeen();
        emit statusChanged();
    }));
    forward(&SessionCore::startUpDone, &Session::startUpDone);
    forward(&SessionCore::portReleased, &Session::portReleased);
    forward(&SessionCore::marked, &Session::marked);
    forward(&SessionCore::errorReported, &Session::errorReported);
    // Tokens with no stored callback are ignored. The callback is moved out and erased before it
    // runs, so `then` may call whenIdle again without invalidating the iterator.
    forward(&SessionCore::idleReached, std::function<void(quint64)>([this](quint64 token) {
        const auto it = m_idleCallbacks.find(token);
        if (it == m_idleCallbacks.end())
            return;
        const std::function<void()> then = std::move(it->second);
        m_idleCallbacks.erase(it);
        then();
    }));
    forward(&SessionCore::moduleSelected, &Session::moduleSelected);
    forward(&SessionCore::faultsDone, &Session::faultsDone);
    forward(&SessionCore::streamEnded, &Session::streamEnded);
    forward(&SessionCore::registersChosen, &Session::registersChosen);
    forward(&SessionCore::closed,
            std::function<void(const QStringList&)>([this](const QStringList& problems) {
                // The flag is set before the emit so that handlers, and the destructor's wait
                // loop, already see the session as closed.
                m_closed = true;
                emit closed(problems);
            }));
}

void Session::post(std::function<void(SessionCore&)> fn) {
    // Once the destructor has deleted the core and cleared m_core, commands are silently dropped.
    if (!m_core)
        return;
    SessionCore* core = m_core;
    m_thread->post([core, fn = std::move(fn)] { fn(*core); });
}

SessionStatus Session::status() const {
    // Snapshots copy data the core publishes under its own locks; with no core they return default
    // values.
    return m_core ? m_core->status() : SessionStatus{};
}

std::shared_ptr<OscRecording> Session::recording(int module) const {
    return m_core ? m_core->recording(module) : nullptr;
}

LiveValues::Snapshot Session::liveValues() const {
    return m_core ? m_core->liveValues().snapshot() : LiveValues::Snapshot{};
}

std::int64_t Session::nowMs() const {
    // Read directly from this thread; the header notes the pump's clock may be read here.
    return m_pump->nowMs();
}

QDateTime Session::wallClock() const {
    return m_pump->wallClock();
}

void Session::startUp(int com) {
    // Every command below is a one-line post, so commands run on the link thread in call order.
    // Inline, each has finished when it returns.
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
    // The same core call serves both reading and clearing faults; the flag selects clearing.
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
    // Tokens start at 1. The callback is stored before posting because, Inline, the core may emit
    // idleReached inside post(), and the lookup must find it.
    const quint64 token = ++m_nextToken;
    m_idleCallbacks[token] = std::move(then);
    post([token](SessionCore& c) { c.notifyWhenIdle(token); });
}

void Session::requestClose() {
    // A repeated request while one is still outstanding is dropped.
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
    // Direct access is allowed only when the runner shares the caller's thread.
    if (m_thread->threaded())
        throw std::logic_error("the active tests live on the link thread");
    return m_core->activeTests();
}

SessionCore& Session::coreInline() {
    if (m_thread->threaded())
        throw std::logic_error("the session's core lives on the link thread");
    return *m_core;
}
