#pragma once

#include "active/active_control.h"
#include "link/link_engine.h"
#include "link/menu_state.h"
#include "link/seams.h"
#include "session/session_types.h"
#include "values/live_values.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ActiveTestRunner;
class ActiveTimers;
class ColouredLines;
class DebugLog;
class DeviceWatch;
class EngineConverters;
class FaultCodeReader;
class LinkThread;
class MenuState;
class OscJournal;
class OscRecording;
class OscilloSeriesRule;
class PromptRelay;

// The link-thread half of the session: it builds and owns, once, everything that talks to
// the unit or records what it says — the link engine with its port and pump, the
// converters' outputs (LiveValues), the fault-code reader, the active tests, the scan,
// the two module recordings with their crash journals, the link-quality series, the event
// marks, the reconnection after a pulled cable and the closing steps. It answers the
// engine's hooks itself and tells the windows what changed through its signals.
//
// Threads: made, used and destroyed on the link thread (Session sees to that). Its
// signals reach receivers on the UI thread queued; status(), recording() and the
// LiveValues snapshot are for any thread. Every other member is the link thread's.
class SessionCore : public QObject, public LinkView, public IndicatorHooks, public OscilloHooks {
    Q_OBJECT
public:
    struct Options {
        EventPump* pump = nullptr;            // none: Qt's event loop on the link thread
        LinkPort* port = nullptr;             // none: the serial port component
        DebugLog* log = nullptr;              // required; any thread may read it
        ColouredLines* report = nullptr;      // required: the fault-code report
        MenuState* menu = nullptr;            // required
        ActiveTimers* activeTimers = nullptr; // none: Qt timers on the link thread
        DeviceWatch* watch = nullptr;         // none: inotify on the port's names
        QString journalDir;                   // crash journals; empty: the state directory
        QString autosaveDir;                  // automatic saves; empty: the current directory
        QString reportPath; // "Diagnostic Result.rtf"; empty: in the current directory
        // Nobody looks at a chart: the stream's one-minute steps move the recordings'
        // time axes here (the headless logger), not in a window.
        bool headless = false;
    };

    SessionCore(const Options& options, LinkThread& thread, PromptRelay& prompts);
    ~SessionCore() override;

    // ---- commands (link thread). Each that talks to the unit runs as the engine's
    // command: never nested in another one's wait; a stream running is asked to stop.
    void startUp(int com);         // opens the port COM<com> and detects the units
    void reconnect(int com);       // "&Reconnect" on COM<com>
    void releasePort();            // "&Set com-port": the port closes while one is chosen
    void usePort(int com);         // ... and opens again when the number changed
    void startClick();             // "&Start" / "&Stop"
    void stop();                   // only asks a running stream to end
    void selectModule(int module); // "&1 ECU" / "&2 AT"
    void readFaults(bool clear);   // "Get ..." / "Clear self-diagnostic errors"
    void applySensorSelection(int module, const std::vector<bool>& checked);
    // Chooses the registers to stream by name or address ("all": every supported one),
    // with what each needs beside it (a 16-bit value's high byte, a lamp's group byte).
    void chooseRegisters(int module, const QStringList& wanted);
    void scan();                               // "Scan for unknown sensors"
    void goIdle();                             // Escape, the detection window's close
    void mark();                               // "&Mark"
    void clearRecording(bool restartTimeLine); // "Clear &oscillogram data", "&Clear"
    // A menu mark the session follows changed, whoever set it.
    void menuChanged(MenuState::Item item, bool on);
    void collectChanged(bool on); // "&Collect data into oscillogram" toggled
    void autoReconnectChanged(bool on);
    // Closing: stops what runs, waits for it to return, then the closing steps.
    void requestClose();
    // idleReached(token) once no command runs (at once when none does).
    void notifyWhenIdle(quint64 token);

    // ---- the active tests' runner (link thread)
    ActiveTestRunner& activeTests() const { return *m_active; }

    // ---- read from any thread
    SessionStatus status() const;
    ActiveState activeState() const;
    std::shared_ptr<OscRecording> recording(int module) const;
    const LiveValues& liveValues() const { return m_live; }
    LiveValues& liveValues() { return m_live; }
    // The engine, for tests on the virtual clock and the benches (link thread only).
    LinkEngine& engine() const { return *m_engine; }
    LinkPort& port() const { return *m_port; }
    EventPump& pump() const { return *m_pump; }
    OscJournal* journal(int module) const;

    // LinkView
    void createModuleWindows(int module) override;
    void createCommonWindows() override;
    void showDetect() override;
    void closeDetect() override;
    void setDetectCaption(DetectCaption caption) override;
    void setDetectModule(const QString& text) override;
    void setDetectRange(int min, int max) override;
    void setDetectPosition(int value) override;
    void setDetectTimes(std::int64_t elapsedMs, std::int64_t leftMs) override;
    void setModuleBoxVisible(int module, bool visible) override;
    void setNotActiveVisible(bool visible) override;
    void setMainWindowVisible(bool visible) override;
    void closeActiveTests() override;
    void linkLost() override;
    void setBufferStatus(int bytes) override;

    // IndicatorHooks
    void Show_Indicators() override;
    void Set_SizePos() override;
    void clearSensorList(int module) override;
    int addSensor(int module, const QString& name) override;

    // OscilloHooks
    void scrollTime(int module, std::int64_t deltaMs) override;
    void repaint(int module) override;
    void setEndOsc(int module, std::uint32_t rgb, std::int64_t x) override;
    void streamStarted(int module, std::int64_t x) override;
    void autosave(int module, const QString& label) override;
    void frameArrives(int module, std::int64_t previousX, std::int64_t x) override;
    void frameDone(int module) override;
    void streamTick(int module) override;

signals:
    // The detection window.
    void detectShown();
    void detectClosed();
    void detectCaption(DetectCaption caption);
    void detectModule(const QString& text);
    void detectRange(int min, int max);
    void detectPosition(int value);
    void detectTimes(qint64 elapsedMs, qint64 leftMs);
    // Start-up makes the module's windows (once) and the common ones.
    void moduleWindowsNeeded(int module);
    void commonWindowsNeeded();
    void moduleBoxVisible(int module, bool visible);
    void notActiveVisible(bool visible);
    void mainWindowVisible(bool visible);
    void activeTestsClosing();
    void bufferStatus(int bytes);
    // The panel: a rebuild of the current unit's gauges and lamps; the main window takes
    // the unit's height; a unit's selection list.
    void panelLayout(const PanelLayout& layout);
    void panelSizePos(int module);
    void sensorList(const SensorList& list);
    // A whole frame's values are published (LiveValues, the recording): coalesced, one
    // at a time until the reader calls valuesSeen().
    void valuesPublished();
    // The module's recording is a new one (cleared, swapped); windows take it.
    void recordingReplaced(int module);
    // The stream's time axis moves by deltaMs; streamStart names the stream.
    void timeScrolled(int module, qint64 deltaMs, qint64 streamStart);
    // The chart of the module has new points to draw.
    void repaintRequested(int module);
    // The report window should be visible (a fault-code reading starts).
    void reportShowRequested();
    // The status changed (coalesced like valuesPublished).
    void statusChanged();
    // Start-up has run its course (the port may not have opened).
    void startUpDone();
    // The port is closed for "&Set com-port".
    void portReleased();
    // A mark was added at x (ms on the module's time line).
    void marked(int module, int number, qint64 x);
    // Something a command threw, or a refusal the user must see (the error report).
    void errorReported(const QString& text);
    // The closing steps are done; what could not be done, said once each.
    void closed(const QStringList& problems);
    // No command runs any more (see notifyWhenIdle).
    void idleReached(quint64 token);
    // A unit selection ended; ok: the unit answered and is current.
    void moduleSelected(int module, bool ok);
    // A fault-code reading (or clearing) ended, or could not start.
    void faultsDone();
    // A "&Start" stream ended (or did not begin: EmptyRequest).
    void streamEnded(StreamEnd end);
    // chooseRegisters() is done: the names it could not place, and the frame's data bytes.
    void registersChosen(const QStringList& missing, int frameBytes);
    // The active tests' state changed (activeState()); their clocks moved on.
    void activeChanged();
    void activeTicked();

public:
    // The receivers caught up: the next publish notifies again.
    void valuesSeen() { m_valuesNotified.store(false); }
    void statusSeen() { m_statusNotified.store(false); }

private:
    // Runs a command that talks to the unit; see LinkEngine::runCommand. What it throws is
    // reported; once the outermost command returns, a close, a scan or a reconnection
    // asked for meanwhile follows.
    void run(const std::function<void()>& command);
    void afterCommands();
    bool portOpenOrAdvise();
    // Start-up; what it threw (the port could not be opened) comes back.
    std::exception_ptr initial(TimeLines lines);
    // Start-up as a command: what went wrong is reported, then startUpDone().
    void startUpNow(TimeLines lines);
    // The windows' look at the session; notify: tell them (a state changed), else they
    // read it at their own pace (figures while streaming).
    void publishStatus(bool notify = true);
    void publishActive();
    void notifyValues();
    std::shared_ptr<OscRecording>& slot(int module);
    void replaceRecording(int module, const std::shared_ptr<OscRecording>& next);
    void makeJournal(int module);
    void recordLinkQuality(int module);
    // Reconnection after a pulled cable.
    void watchForDevice();
    void deviceAppeared();
    void reconnectNow();
    void closingSteps();

    Options m_o;
    LinkThread& m_thread;
    PromptRelay& m_prompts;
    std::unique_ptr<EventPump> m_ownPump;
    std::unique_ptr<LinkPort> m_ownPort;
    EventPump* m_pump = nullptr;
    LinkPort* m_port = nullptr;
    std::unique_ptr<LinkEngine> m_engine;
    std::unique_ptr<EngineConverters> m_converters;
    std::unique_ptr<FaultCodeReader> m_faults;
    std::unique_ptr<ActiveTimers> m_ownActiveTimers;
    std::unique_ptr<ActiveTestRunner> m_active;
    std::unique_ptr<OscilloSeriesRule> m_rule;
    std::unique_ptr<DeviceWatch> m_ownWatch;
    DeviceWatch* m_watch = nullptr;
    LiveValues m_live;

    mutable std::mutex m_recordingsLock; // guards the slots (not the recordings)
    std::array<std::shared_ptr<OscRecording>, ModuleSlots> m_recordings{};
    std::array<std::unique_ptr<OscJournal>, ModuleSlots> m_journals{};
    std::array<SensorList, ModuleSlots> m_sensorLists{};

    mutable std::mutex m_statusLock;
    SessionStatus m_status;    // guarded by m_statusLock
    ActiveState m_activeState; // guarded by m_statusLock
    std::int64_t m_nextStatusMs = 0;
    std::atomic<bool> m_valuesNotified{false};
    std::atomic<bool> m_statusNotified{false};

    bool m_detecting = false;
    bool m_startUpRan = false; // the report exists: the closing steps write it
    // The link series of the running stream: next time a point is due, rejects so far.
    std::int64_t m_nextLinkPointMs = 0;
    std::uint64_t m_linkRejectedBefore = 0;
    std::int64_t m_linkStreamStart = -1;

    // Reconnection.
    bool m_awaitingDevice = false; // the cable went; the device has not been opened since
    QString m_deviceNote;          // "the same adapter, now ttyUSB1" after such a return
    int m_retries = 0;
    bool m_reconnectPending = false; // waits for the running commands to return
    bool m_resumeStream = false;     // a plain stream ran when the cable went
    int m_resumeModule = 0;

    std::vector<quint64> m_idleTokens; // waiting for the running commands to return
    bool m_closePending = false;
    bool m_scanPending = false;
    bool m_closed = false;
};
