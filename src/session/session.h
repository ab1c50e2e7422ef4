#pragma once

#include "link/menu_state.h"
#include "link/seams.h"
#include "protocol/coloured_lines.h"
#include "session/link_thread.h"
#include "session/session_types.h"
#include "values/live_values.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class ActiveTestRunner;
class ActiveTestsControl;
class ThreadMailbox;
class ActiveTimers;
class DeviceWatch;
class OscRecording;
class PromptRelay;
class SessionCore;

// The session beneath every window: one object that owns the link to the units on a thread
// of its own and everything that records or answers what they say (SessionCore). The main
// window and the headless logger are both thin users of it: they call its commands, read
// its snapshots and follow its signals; no window ever waits on the link, and no wait of
// the link ever runs inside a window's call stack.
//
//     Session::Options o;
//     o.prompts = &messageBoxes;           // asked on the UI thread
//     Session session(o);
//     connect(&session, &Session::panelLayout, panel, ...);
//     session.startUp(port);               // returns at once; startUpDone() follows
//
// Threads: made, used and destroyed on the UI thread (or the logger's main thread). Its
// commands are posted to the link thread and return at once; its signals come on the UI
// thread. The log, the report and the menu state are shared with the link thread and say
// in their headers how. In Inline mode (tests on the virtual clock) the core runs on the
// caller's thread and every command has run when it returns.
class Session : public QObject {
    Q_OBJECT
public:
    struct Options {
        // What tests replace; none: the real thing.
        EventPump* pump = nullptr; // a virtual clock (Inline only)
        LinkPort* port = nullptr;
        ActiveTimers* activeTimers = nullptr;
        DeviceWatch* watch = nullptr;
        Prompts* prompts = nullptr; // required: the dialogs, asked on the UI thread
        QString journalDir;         // crash journals; empty: the state directory
        QString autosaveDir;        // automatic saves; empty: the current directory
        QString reportPath;         // the report file; empty: in the current directory
        bool headless = false;      // nobody looks at a chart (the logger)
        LinkThread::Mode mode = LinkThread::Mode::Threaded;
    };

    explicit Session(const Options& options, QObject* parent = nullptr);
    // Closes first when that has not happened (waiting for what runs to end), then takes
    // the core down on its thread.
    ~Session() override;

    // ---- shared models (any thread may read them)
    DebugLog& log() { return m_log; }
    ColouredLines& report() { return m_report; }
    MenuState& menu() { return m_menu; }

    // ---- snapshots
    SessionStatus status() const;
    std::shared_ptr<OscRecording> recording(int module) const;
    LiveValues::Snapshot liveValues() const;
    // The engine's monotonic clock and the wall clock (virtual in tests).
    std::int64_t nowMs() const;
    QDateTime wallClock() const;
    bool threaded() const { return m_thread->threaded(); }

    // ---- commands: run on the link thread, in the order given
    void startUp(int com);
    void reconnect(int com);
    // "&Set com-port": portReleased() once the port is closed; then usePort().
    void releasePort();
    void usePort(int com);
    void startClick();
    void stop();
    void selectModule(int module);
    void readFaults();
    void clearFaults();
    void applySensorSelection(int module, const std::vector<bool>& checked);
    // Chooses the registers to stream by name or address ("all": every supported one);
    // registersChosen() follows.
    void chooseRegisters(int module, const QStringList& wanted);
    void scan();
    void goIdle();
    void mark();
    // "Clear &oscillogram data": a new, empty recording for the current unit, its time line
    // from 0 again. The window's "&Clear" keeps the time line (restartTimeLine false).
    void clearRecording(bool restartTimeLine = true);
    // Closing: what runs is stopped, then the closing steps; closed() follows.
    void requestClose();
    // Calls `then` (on this thread) once no command runs on the link: at once when none
    // does, else when the running stream or exchange has returned.
    void whenIdle(std::function<void()> then);
    bool isClosed() const { return m_closed; }
    // The active tests as their window sees them: commands go to the runner on the link
    // thread, its state comes back as a copy.
    ActiveTestsControl& activeTests() { return *m_activeTests; }
    // The runner itself: Inline mode only (tests), where it lives on the caller's thread.
    ActiveTestRunner& activeTestsInline();
    // The core, for tests on the virtual clock: Inline mode only.
    SessionCore& coreInline();
    // Runs fn on this thread (the session's side of a relay; the active tests' view).
    void deliverHere(std::function<void()> fn) { deliver(std::move(fn)); }

signals:
    void detectShown();
    void detectClosed();
    void detectCaption(DetectCaption caption);
    void detectModule(const QString& text);
    void detectRange(int min, int max);
    void detectPosition(int value);
    void detectTimes(qint64 elapsedMs, qint64 leftMs);
    void moduleWindowsNeeded(int module);
    void commonWindowsNeeded();
    void moduleBoxVisible(int module, bool visible);
    void notActiveVisible(bool visible);
    void mainWindowVisible(bool visible);
    void activeTestsClosing();
    void bufferStatus(int bytes);
    void panelLayout(const PanelLayout& layout);
    void panelSizePos(int module);
    void sensorList(const SensorList& list);
    void valuesPublished();
    void recordingReplaced(int module);
    void timeScrolled(int module, qint64 deltaMs, qint64 streamStart);
    void repaintRequested(int module);
    void reportShowRequested();
    void statusChanged();
    void startUpDone();
    void portReleased();
    void marked(int module, int number, qint64 x);
    void errorReported(const QString& text);
    void closed(const QStringList& problems);
    void moduleSelected(int module, bool ok);
    void faultsDone();
    void streamEnded(StreamEnd end);
    void registersChosen(const QStringList& missing, int frameBytes);

private:
    void post(std::function<void(SessionCore&)> fn);
    void forwardSignals();
    // Runs fn on this (the UI) thread: through the mailbox when the core has a thread of
    // its own, at once when it runs inline.
    void deliver(std::function<void()> fn);
    // The core's signal `from`, emitted on the link thread, comes out of this object as `to`
    // on this thread, its arguments copied across.
    template <typename... A>
    void forward(void (SessionCore::*from)(A...), void (Session::*to)(A...));
    template <typename... A>
    void forward(void (SessionCore::*from)(A...), std::function<void(A...)> on);

    DebugLog m_log;
    ColouredLines m_report;
    MenuState m_menu;
    std::unique_ptr<LinkThread> m_thread;
    ThreadMailbox* m_uiMailbox = nullptr; // this thread's, for what the link thread tells it
    std::unique_ptr<ActiveTestsControl> m_activeTests;
    std::unique_ptr<PromptRelay> m_relay; // link thread
    SessionCore* m_core = nullptr;        // link thread; taken down on it
    EventPump* m_pump = nullptr;          // the core's (its clock is safe to read)
    bool m_closed = false;
    bool m_closeAsked = false;
    quint64 m_nextToken = 0;
    std::map<quint64, std::function<void()>> m_idleCallbacks;
};
