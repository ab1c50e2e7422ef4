#pragma once

#include "active/active_timers.h"
#include "active/manual_settings.h"
#include "protocol/packet.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class ColouredLines;
class LinkEngine;
class OscilloHooks;

// What the active tests window is doing. The numbers are the window's own.
enum TTestMode : std::uint8_t {
    tmManual = 0,
    tmManualBalance = 1,
    tmAutoBalance = 2,
    tmSelfLearning = 3,
    tmAllCylindersOff = 4,
    tmStopRequested = 5,
    tmIdle = 6,
};

// Which kind of run goes on (it stays known while a stop is being carried out).
enum class RunKind : std::uint8_t {
    None,
    Manual,
    ManualBalance,
    AutoBalance,
    AllCylindersOff,
    SelfLearning,
};

// The phases of cutting one cylinder: the idle air valve opens, the cylinder is cut
// while the speed is averaged, then the engine recovers without a stream.
enum class BalancePhase : std::uint8_t { None, ValveOpen, Cut, Recovery };

// What "Start &Automatic" does at the moment, and so its caption.
enum class AutoButtonRole : std::uint8_t {
    StartAutomatic,
    StopAutomatic,
    StopManual,
    AllCylindersOff,
    StopAllCylindersOff,
};

// How long the timed phases last. Only test rigs shorten them.
struct PhaseLengths {
    std::int64_t valveOpenMs = 5000;
    std::int64_t cutMs = 10000;
    std::int64_t recoveryMs = 5000;
    std::int64_t selfLearningMs = 600000;
};

// The active tests of the engine unit as runs: the manual overrides, the automatic
// and manual power balance, all cylinders off, and self-learning. A run puts its
// requests into the engine's ActivePacket and streams; the override lasts exactly as
// long as that stream. Timed phases end on the engine's monotonic clock through the
// window's 100 ms tick.
//
// Every way a run can end (its own stop, ActiveStop from any caller, the window
// closing, a stream that ended for any other reason: a silent unit, a pulled cable,
// another command, the engine unit no longer current, an exception) ends the whole
// run: no further phase starts, and the closing steps (end mark, autosave) run.
// Only one run goes on at a time; starting another kind meanwhile is refused. A
// start while the link is busy stops a plain stream and waits until the engine's
// loop has returned, instead of running a stream inside it.
class ActiveTestRunner : public QObject {
    Q_OBJECT
public:
    struct Seams {
        LinkEngine* engine = nullptr;   // required
        ActiveTimers* timers = nullptr; // required
        OscilloHooks* oscillo = nullptr;
        ColouredLines* report = nullptr;  // the report window's lines
        std::function<void()> showReport; // makes the report window visible
        // Runs a handler that drives the link; the host holds back its own close
        // meanwhile and reports what the handler throws. Default: calls it.
        std::function<void(const std::function<void()>&)> runHandler;
    };

    static constexpr int TickMs = 100;
    static constexpr int RpmRow = 2; // "CAS position - RPMx1000", averaged during a cut

    explicit ActiveTestRunner(const Seams& seams, QObject* parent = nullptr);
    ~ActiveTestRunner() override;

    // ---- handlers of the window's controls
    void SButton_Manual();            // manual tests "&Start" / "&Stop"
    void SpeedButton1Click();         // "&Reset"
    void BTN_Auto_BLClick();          // the power balance button, whatever its role
    void SButton_ABL();               // automatic power balance, or its stop
    void cxRButton_MBL(int cylinder); // a click on a cylinder box
    void Stop_MBL();
    void All_OFFchkClick(bool checked);
    void AllCyliner_OFF();
    void SButton_SelfLearnig();
    void Change_CylNum(int count); // 4 or 6
    // Ends any run (and a start that waits for the link); does nothing when idle.
    void ActiveStop();
    // The window is closing: the run ends.
    void FormClose();

    // ---- state
    TTestMode TestMode() const { return m_mode; }
    // Monotonic ms at which the current timed phase ends; 0 when none.
    std::int64_t TestEndTime() const { return m_testEndTime; }
    RunKind running() const { return m_kind; }
    bool isRunning() const { return m_kind != RunKind::None; }
    bool startPending() const { return m_pending.has_value(); }
    BalancePhase phase() const { return m_phase; }
    // The phase whose colour the balance time display shows (kept after a run).
    BalancePhase shownPhase() const { return m_shownPhase; }
    int cylinder() const { return m_cylinder; }
    int CylinderCount() const { return m_cylinderCount; }
    bool allOffArmed() const { return m_allOffArmed; }
    // Whether cylinder box c shows checked.
    bool boxChecked(int cylinder) const;
    AutoButtonRole autoButtonRole() const;
    // Time left of the timed phase of the given kind; 0 when that kind is not timing.
    std::int64_t timeLeftMs(RunKind kind) const;
    ManualSettings& manual() { return m_manual; }
    const ManualSettings& manualSettings() const { return m_manual; }

    void setPhaseLengths(const PhaseLengths& lengths) { m_lengths = lengths; }
    const PhaseLengths& phaseLengths() const { return m_lengths; }

    // The report line of one cylinder: its average speed during the cut, in
    // thousands of rpm, or the note that the speed was not streamed.
    static QString ResultLine(int cylinder, std::optional<double> averageThousands);

signals:
    // Mode, phase, captions or boxes changed.
    void changed();
    // The 100 ms tick: the time left moved on.
    void ticked();

private:
    struct Pending {
        RunKind kind;
        int cylinder;
        std::int64_t deadline;
    };
    struct Measure {
        int cylinder = 0;
        std::optional<double> reference; // thousands of rpm, valve open before the cut
        std::optional<double> cut;
        bool full = false; // the cut lasted its whole time
    };

    LinkEngine& engine() const { return *m_s.engine; }
    std::int64_t now() const;
    bool stopRequested() const { return m_mode == tmStopRequested; }
    bool rowAvailable(int row) const;
    bool rpmStreamed() const;

    // Starts a run of kind now, or once the link is free.
    void request(RunKind kind, int cylinder = 0);
    bool linkFree() const;
    void retryPending();
    void launch(RunKind kind, int cylinder);
    void run(RunKind kind, int cylinder);
    void runManual();
    void runAutoBalance();
    void runManualBalance(int cylinder);
    void runAllCylindersOff();
    void runSelfLearning();

    void begin(RunKind kind, TTestMode mode);
    // One stream with packet in front of the module's request; timed when lengthMs > 0.
    // True when it ran its time and the run goes on.
    bool streamPhase(const TMopa_Packet& packet, std::int64_t lengthMs);
    // A timed wait without a stream; true when it ran its time and the run goes on.
    bool waitPhase(std::int64_t lengthMs);
    void tick();
    void setPhase(BalancePhase phase);
    std::optional<double> takeAverage();
    // A run the user stopped says so in the report, with the cylinder it was at.
    void reportUserStop();
    void report(std::uint32_t rgb, const QString& line);
    // The closing steps every run ends with.
    void finish(const QString& autosaveName, bool afterException);
    void summary(const std::vector<Measure>& measures, int count);

    Seams m_s;
    ManualSettings m_manual;
    PhaseLengths m_lengths;

    TTestMode m_mode = tmIdle;
    RunKind m_kind = RunKind::None;
    std::optional<Pending> m_pending;
    int m_module = 0; // the module the run streams from
    std::int64_t m_testEndTime = 0;
    BalancePhase m_phase = BalancePhase::None;
    BalancePhase m_shownPhase = BalancePhase::None;
    int m_cylinder = 0;
    int m_cylinderCount = 6;
    bool m_allOffArmed = false;

    bool m_inStream = false;          // a phase's stream is on the stack
    bool m_phaseEnded = false;        // the tick ended the phase on time
    bool m_timedWait = false;         // a phase without a stream is timing
    std::int64_t m_referenceFrom = 0; // from here on the valve phase's speed is averaged
    bool m_referenceAveraging = false;
};
