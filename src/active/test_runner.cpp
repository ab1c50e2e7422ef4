/*
 * Runs the engine unit's active tests: the manual registers, automatic and manual power balance,
 * all cylinders off, and self-learning. A click handler calls request, which launches at once when
 * the link is free; otherwise it stops the current stream and polls until the link frees or the
 * wait times out. launch passes run to the runHandler seam when there is one. Each run calls
 * begin, then blocking streamPhase or waitPhase calls, while tick, driven by the timers seam, ends
 * a phase at its deadline or on a stop. finish resets the shared state and emits changed, on the
 * normal path and after an exception alike.
 */
#include "active/test_runner.h"

#include "active/active_requests.h"
#include "link/link_engine.h"
#include "protocol/active_tests.h"
#include "protocol/coloured_lines.h"
#include "protocol/file_text.h"
#include "protocol/formatters.h"
#include "protocol/registers.h"
#include "values/converters.h"

#include <algorithm>
#include <cmath>

using namespace active;

namespace {

// RGB colours of the oscillo marks: red at a run's end, green after each cylinder cut.
constexpr std::uint32_t EndMarkRed = 0xFF0000;
constexpr std::uint32_t CutMarkGreen = 0x008000;
constexpr int WaitLook = 20;                 // ms between looks of a wait without a stream
constexpr int PendingLook = 20;              // ms between looks for a free link
constexpr std::int64_t PendingLimit = 10000; // a start waits this long for the link

} // namespace

ActiveTestRunner::ActiveTestRunner(const Seams& seams, QObject* parent)
    : QObject(parent), m_s(seams) {
    // The engine and timers seams are required; every other seam is checked before use.
    Q_ASSERT(m_s.engine && m_s.timers);
}

ActiveTestRunner::~ActiveTestRunner() {
    // Stops the periodic tick, whose callback captures this.
    m_s.timers->stopTick();
}

std::int64_t ActiveTestRunner::now() const {
    return engine().pump().nowMs();
}

bool ActiveTestRunner::rowAvailable(int row) const {
    return ActiveTable[static_cast<std::size_t>(row)].Available != 0;
}

bool ActiveTestRunner::rpmStreamed() const {
    const TMopaProtocol& r = RegisterTable[RpmRow];
    // RPM averages count only while the register is selected for the stream and the unit supports
    // it.
    return r.Selected && !r.Unsupported;
}

bool ActiveTestRunner::boxChecked(int cylinder) const {
    // While all cylinders off is armed, every box reads checked, whatever else is going on.
    if (m_allOffArmed)
        return true;
    switch (m_kind) {
    case RunKind::AutoBalance:
        // During auto balance only the current cylinder shows, and only in its valve-open or cut
        // phase; during recovery no box is checked.
        return cylinder == m_cylinder &&
               (m_phase == BalancePhase::ValveOpen || m_phase == BalancePhase::Cut);
    case RunKind::ManualBalance:
        return cylinder == m_cylinder;
    default:
        return false;
    }
}

AutoButtonRole ActiveTestRunner::autoButtonRole() const {
    switch (m_kind) {
    case RunKind::AutoBalance:
        return AutoButtonRole::StopAutomatic;
    case RunKind::ManualBalance:
        return AutoButtonRole::StopManual;
    case RunKind::AllCylindersOff:
        return AutoButtonRole::StopAllCylindersOff;
    default:
        // When idle, the armed all-off box turns the button into the all-cylinders-off start.
        return m_allOffArmed ? AutoButtonRole::AllCylindersOff : AutoButtonRole::StartAutomatic;
    }
}

std::int64_t ActiveTestRunner::timeLeftMs(RunKind kind) const {
    // Returns 0 unless kind is the current run and a tick or a timed wait is active. With the end
    // at 5000 and now at 3200 it gives 1800; once the end has passed it floors at 0.
    if (kind != m_kind || m_testEndTime == 0 || !(m_s.timers->tickActive() || m_timedWait))
        return 0;
    return std::max<std::int64_t>(0, m_testEndTime - now());
}

QString ActiveTestRunner::ResultLine(int cylinder, std::optional<double> averageThousands) {
    const QString head =
        ZV_FILE_TEXT(QStringLiteral("Cyl. No.")) + QString::number(cylinder) + QStringLiteral(" :");
    // Averages are in thousands of rpm: 0.85 prints as 850 at width 5.
    if (!averageThousands)
        return head + ZV_FILE_TEXT(QStringLiteral(" engine speed not streamed"));
    return head + FormatWidth(*averageThousands * 1000.0, 5) + QStringLiteral(" rpm.");
}

// ---- handlers

void ActiveTestRunner::SButton_Manual() {
    // The same button toggles. A click during another kind of run does nothing.
    if (m_kind == RunKind::Manual)
        ActiveStop();
    else if (m_kind == RunKind::None)
        request(RunKind::Manual);
}

void ActiveTestRunner::SpeedButton1Click() {
    m_manual.Reset();
}

void ActiveTestRunner::BTN_Auto_BLClick() {
    // Dispatches on autoButtonRole, so the one button serves all five roles.
    switch (autoButtonRole()) {
    case AutoButtonRole::StartAutomatic:
    case AutoButtonRole::StopAutomatic:
        SButton_ABL();
        break;
    case AutoButtonRole::StopManual:
        Stop_MBL();
        break;
    case AutoButtonRole::AllCylindersOff:
    case AutoButtonRole::StopAllCylindersOff:
        AllCyliner_OFF();
        break;
    }
}

void ActiveTestRunner::SButton_ABL() {
    if (m_kind == RunKind::AutoBalance)
        ActiveStop();
    else if (m_kind == RunKind::None && !m_allOffArmed && rowAvailable(RowPowerBalance))
        request(RunKind::AutoBalance);
}

void ActiveTestRunner::cxRButton_MBL(int cylinder) {
    // A click during a run, or on the boxes of all cylinders off, starts nothing; the
    // boxes go back to what the run shows.
    if (m_kind == RunKind::None && !m_allOffArmed && !m_pending && cylinder >= 1 &&
        cylinder <= m_cylinderCount && rowAvailable(RowPowerBalance))
        request(RunKind::ManualBalance, cylinder);
    emit changed();
}

void ActiveTestRunner::Stop_MBL() {
    if (m_kind == RunKind::ManualBalance)
        ActiveStop();
}

void ActiveTestRunner::All_OFFchkClick(bool checked) {
    // Arming is accepted only while idle with no start waiting; changed is emitted anyway so the
    // view can put the box back.
    if (m_kind == RunKind::None && !m_pending)
        m_allOffArmed = checked;
    emit changed();
}

void ActiveTestRunner::AllCyliner_OFF() {
    if (m_kind == RunKind::AllCylindersOff)
        ActiveStop();
    else if (m_kind == RunKind::None && m_allOffArmed && rowAvailable(RowPowerBalance))
        request(RunKind::AllCylindersOff);
}

void ActiveTestRunner::SButton_SelfLearnig() {
    if (m_kind == RunKind::SelfLearning)
        ActiveStop();
    else if (m_kind == RunKind::None && rowAvailable(RowSelfLearning))
        request(RunKind::SelfLearning);
}

void ActiveTestRunner::Change_CylNum(int count) {
    // Any count other than 4 is taken as 6.
    m_cylinderCount = count == 4 ? 4 : 6;
    emit changed();
}

void ActiveTestRunner::ActiveStop() {
    // A waiting start is dropped even when no run is going on.
    m_pending.reset();
    // A second stop while the first is pending does nothing.
    if (m_kind == RunKind::None || m_mode == tmStopRequested)
        return;
    m_mode = tmStopRequested;
    LinkEngine& e = engine();
    // Only the packet and the stream are dealt with here; the run's state is reset by finish once
    // the blocked phase returns.
    e.clearActivePacket();
    // Only the run's own stream is stopped; the loop ends within its pass.
    if (m_inStream)
        e.StopDiag();
    emit changed();
}

void ActiveTestRunner::FormClose() {
    // Clears the packet even when nothing runs, and zeroes the end time so no countdown remains.
    engine().clearActivePacket();
    ActiveStop();
    m_testEndTime = 0;
}

// ---- starting

bool ActiveTestRunner::linkFree() const {
    const TLinkState s = engine().LinkState();
    // A scan asked to stop is idle already but still finishing its step.
    return (s == ssIdle || s == ssLinkLost) && !engine().scanRunning();
}

void ActiveTestRunner::request(RunKind kind, int cylinder) {
    if (m_pending)
        return; // one start waits already
    if (linkFree()) {
        launch(kind, cylinder);
        return;
    }
    // Something else talks to the unit below this handler: a plain stream is asked to
    // stop, and the run starts once the engine's loop has returned.
    m_pending = Pending{kind, cylinder, now() + PendingLimit};
    engine().StopDiag();
    // StopDiag only asks the stream to stop, so the start is retried every PendingLook ms until
    // linkFree holds.
    m_s.timers->later(PendingLook, [this] { retryPending(); });
}

void ActiveTestRunner::retryPending() {
    if (!m_pending)
        return;
    if (linkFree()) {
        // The slot is reset before launch so it is free again while the run blocks.
        const Pending p = *m_pending;
        m_pending.reset();
        launch(p.kind, p.cylinder);
        return;
    }
    // After PendingLimit ms (10 s) of busy link the start is given up and logged in red.
    if (now() >= m_pending->deadline) {
        m_pending.reset();
        engine().log().add(
            ColouredLines::Red,
            ZV_FILE_TEXT(QStringLiteral("Active test not started: the link stayed busy.")));
        emit changed();
        return;
    }
    m_s.timers->later(PendingLook, [this] { retryPending(); });
}

void ActiveTestRunner::launch(RunKind kind, int cylinder) {
    if (engine().CurrentModule() != ModuleEcu)
        return; // active tests belong to the engine unit only
    // Without a runHandler seam, the run blocks this caller until it ends.
    const auto body = [this, kind, cylinder] { run(kind, cylinder); };
    if (m_s.runHandler)
        m_s.runHandler(body);
    else
        body();
}

void ActiveTestRunner::run(RunKind kind, int cylinder) {
    // Between the request and now another run may have begun.
    if (m_kind != RunKind::None || !linkFree())
        return;
    switch (kind) {
    case RunKind::Manual:
        runManual();
        break;
    case RunKind::AutoBalance:
        runAutoBalance();
        break;
    case RunKind::ManualBalance:
        runManualBalance(cylinder);
        break;
    case RunKind::AllCylindersOff:
        runAllCylindersOff();
        break;
    case RunKind::SelfLearning:
        runSelfLearning();
        break;
    case RunKind::None:
        break;
    }
}

// Records the module at the start, so finish sets the oscillo marks and autosaves for the unit the
// run began on.
void ActiveTestRunner::begin(RunKind kind, TTestMode mode) {
    m_kind = kind;
    m_mode = mode;
    m_module = engine().CurrentModule();
    m_phaseEnded = false;
    emit changed();
}

// ---- phases

bool ActiveTestRunner::streamPhase(const TMopa_Packet& packet, std::int64_t lengthMs) {
    LinkEngine& e = engine();
    // No further phase after a stop, a lost link, or with another unit selected.
    if (stopRequested() || e.portLost() || e.CurrentModule() != ModuleEcu || !linkFree())
        return false;
    // Only tick sets this, when the deadline passes before any stop.
    m_phaseEnded = false;
    e.setActivePacket(packet);
    // A length of 0 sets no deadline and starts no tick: the stream runs until ActiveStop or a
    // link failure.
    if (lengthMs > 0) {
        m_testEndTime = now() + lengthMs;
        m_s.timers->startTick(TickMs, [this] { tick(); });
    }
    // Tells tick and ActiveStop that StopDiag would hit this run's own stream.
    m_inStream = true;
    try {
        // Blocks while the engine's loop streams with the packet, and returns after StopDiag or a
        // failure.
        e.StartDiag();
    } catch (...) {
        m_inStream = false;
        m_s.timers->stopTick();
        e.clearActivePacket();
        throw;
    }
    m_inStream = false;
    m_s.timers->stopTick();
    e.clearActivePacket();
    emit ticked();
    // True only when the phase ran its full length: a stop at 3 s of a 5 s cut gives false, and
    // callers check stopRequested to tell that apart from a failure.
    return m_phaseEnded && !stopRequested() && !e.portLost() && !e.streamFailed();
}

bool ActiveTestRunner::waitPhase(std::int64_t lengthMs) {
    LinkEngine& e = engine();
    // Waits without streaming, pausing the pump in slices of at most WaitLook ms: with 45 ms left
    // the slices are 20, 20 and 5.
    m_testEndTime = now() + lengthMs;
    m_timedWait = true;
    m_s.timers->startTick(TickMs, [this] { tick(); });
    while (!stopRequested() && !e.portLost() && now() < m_testEndTime)
        e.pump().pause(int(std::min<std::int64_t>(WaitLook, m_testEndTime - now())));
    m_timedWait = false;
    m_s.timers->stopTick();
    emit ticked();
    // Unlike streamPhase, this also fails when another unit was selected during the wait.
    return !stopRequested() && !e.portLost() && e.CurrentModule() == ModuleEcu;
}

void ActiveTestRunner::tick() {
    emit ticked();
    // Starts once per valve-open phase, at m_referenceFrom, so the reference average leaves out
    // the settling first half.
    if (m_phase == BalancePhase::ValveOpen && !m_referenceAveraging && now() >= m_referenceFrom) {
        // The speed with the valve open, once it has settled: what each cut is measured
        // against.
        StartAveraging(RpmRow);
        m_referenceAveraging = true;
    }
    // Outside a stream, a tick only refreshes the countdown; a wait phase ends through its own
    // loop.
    if (!m_inStream)
        return;
    const bool timeUp = now() >= m_testEndTime;
    if (!timeUp && !stopRequested())
        return;
    // A stop before the deadline leaves m_phaseEnded false, so the phase counts as not run in
    // full.
    m_phaseEnded = timeUp && !stopRequested();
    m_s.timers->stopTick();
    engine().StopDiag();
}

void ActiveTestRunner::setPhase(BalancePhase phase) {
    m_phase = phase;
    // m_shownPhase keeps the last real phase for the display after m_phase returns to None.
    if (phase != BalancePhase::None)
        m_shownPhase = phase;
    emit changed();
}

std::optional<double> ActiveTestRunner::takeAverage() {
    // counted is read before TakeAverage is called; TakeAverage runs in every case, so the
    // averaging ends even when its value is dropped.
    const bool counted = RegisterTable[RpmRow].AvgCount > 0;
    const double average = TakeAverage(RpmRow);
    if (!rpmStreamed() || !counted)
        return std::nullopt;
    return average;
}

void ActiveTestRunner::report(std::uint32_t rgb, const QString& line) {
    if (m_s.report)
        m_s.report->add(rgb, line);
}

// ---- runs

void ActiveTestRunner::runManual() {
    LinkEngine& e = engine();
    // Log lines are added only while the engine is collecting.
    if (e.collecting())
        e.log().add(ZV_FILE_TEXT(QStringLiteral("MANUAL TESTS STRST")));
    begin(RunKind::Manual, tmManual);
    const QString name = ZV_FILE_TEXT(QStringLiteral("ACTIVE Manual registers"));
    try {
        // A length of 0: the manual run streams until stopped, and the phase result is not used.
        streamPhase(m_manual.packet(), 0);
        if (e.collecting())
            e.log().add(ZV_FILE_TEXT(QStringLiteral("MANUAL Active test FINISHED.")));
    } catch (...) {
        finish(name, true);
        throw;
    }
    finish(name, false);
}

void ActiveTestRunner::runAutoBalance() {
    // The count is read once, so a change during the run leaves the loop's length alone.
    const int count = m_cylinderCount;
    if (m_s.showReport)
        m_s.showReport();
    report(ColouredLines::Red, ZV_FILE_TEXT(QStringLiteral("Automatic power balance test.")));
    begin(RunKind::AutoBalance, tmAutoBalance);
    const QString name = ZV_FILE_TEXT(QStringLiteral("ACTIVE Automatic power balance"));
    std::vector<Measure> measures;
    try {
        for (int c = 1; c <= count; ++c) {
            Measure m;
            m.cylinder = c;
            m_cylinder = c;
            // With a 4000 ms valve-open phase, the reference average starts 2000 ms in.
            m_referenceFrom = now() + m_lengths.valveOpenMs / 2;
            m_referenceAveraging = false;
            setPhase(BalancePhase::ValveOpen);
            const bool valveRan = streamPhase(ValveOpenPacket(), m_lengths.valveOpenMs);
            // No reference when the phase ended before its midpoint.
            m.reference = m_referenceAveraging ? takeAverage() : std::nullopt;
            m_referenceAveraging = false;
            if (!valveRan)
                break;

            setPhase(BalancePhase::Cut);
            StartAveraging(RpmRow);
            const bool cutRan = streamPhase(CutCylinderPacket(c), m_lengths.cutMs);
            // A stop during the cut still reports the partial average; only a failure drops this
            // cylinder.
            if (!cutRan && !stopRequested()) {
                // Ends the averaging started above without using its value.
                TakeAverage(RpmRow);
                break; // the link failed or another command took it: no result
            }
            // Only a cut that lasted its whole length counts toward summary.
            m.full = cutRan;
            if (OscilloHooks* o = m_s.oscillo)
                o->setEndOsc(m_module, CutMarkGreen, engine().TimeOffset(m_module));
            m.cut = takeAverage();
            report(ColouredLines::Navy, ResultLine(c, m.cut));
            measures.push_back(m);
            setPhase(BalancePhase::Recovery);
            // A stopped cut or a recovery cut short ends the loop after this cylinder's line.
            if (!cutRan || !waitPhase(m_lengths.recoveryMs))
                break;
        }
    } catch (...) {
        finish(name, true);
        throw;
    }
    // Runs even after an early break; it reports only when every cylinder was measured in full.
    summary(measures, count);
    reportUserStop();
    finish(name, false);
    if (m_s.showReport)
        m_s.showReport(); // the report comes forward when the run ends
}

void ActiveTestRunner::summary(const std::vector<Measure>& measures, int count) {
    // Only a run that measured every cylinder in full says which one is weakest.
    if (int(measures.size()) != count || count < 2)
        return;
    for (const Measure& m : measures)
        if (!m.full || !m.reference || !m.cut)
            return;
    // The drop for each cylinder in rpm: a reference of 0.90 and a cut of 0.75 give 150.
    std::vector<double> drops;
    drops.reserve(measures.size());
    for (const Measure& m : measures)
        drops.push_back((*m.reference - *m.cut) * 1000.0);
    // The weakest cylinder is the one whose cut lowers the speed least; on a tie, the first one
    // wins.
    const auto weakest = std::min_element(drops.begin(), drops.end());
    const std::size_t w = std::size_t(weakest - drops.begin());
    double others = 0.0;
    for (std::size_t i = 0; i < drops.size(); ++i)
        if (i != w)
            others += drops[i];
    // count >= 2 keeps the divisor nonzero. Drops 150, 80, 140, 160 name cylinder 2 with 80, and
    // the others average (150+140+160)/3 = 150.
    others /= double(drops.size() - 1);
    report(ColouredLines::Navy,
           ZV_FILE_TEXT(QStringLiteral("Weakest cylinder: %1 (its cut lowered the speed by %2 "
                                       "rpm, the others by %3 rpm on average)."))
               .arg(measures[w].cylinder)
               .arg(std::lround(*weakest))
               .arg(std::lround(others)));
}

void ActiveTestRunner::runManualBalance(int cylinder) {
    // Stops any tick still running before this run begins.
    m_s.timers->stopTick();
    if (m_s.showReport)
        m_s.showReport();
    report(ColouredLines::Red, ZV_FILE_TEXT(QStringLiteral("Manual power balance.")));
    m_cylinder = cylinder;
    begin(RunKind::ManualBalance, tmManualBalance);
    setPhase(BalancePhase::ValveOpen);
    const QString name = ZV_FILE_TEXT(QStringLiteral("ACTIVE Manual power balance"));
    bool cutRan = false;
    std::optional<double> average;
    try {
        if (streamPhase(ValveOpenPacket(), m_lengths.valveOpenMs)) {
            setPhase(BalancePhase::Cut);
            StartAveraging(RpmRow);
            const bool full = streamPhase(CutCylinderPacket(cylinder), m_lengths.cutMs);
            // A stop during the cut still counts as a cut, so its partial average is reported.
            cutRan = full || stopRequested();
            average = takeAverage();
        }
    } catch (...) {
        // Ends any averaging the exception interrupted.
        TakeAverage(RpmRow);
        finish(name, true);
        throw;
    }
    // A cylinder that was never cut has no result.
    if (cutRan)
        report(ColouredLines::Navy, ResultLine(cylinder, average));
    reportUserStop();
    finish(name, false);
    if (m_s.showReport)
        m_s.showReport();
}

// m_cylinder names the last cylinder the run reached.
void ActiveTestRunner::reportUserStop() {
    if (stopRequested())
        report(
            ColouredLines::Red,
            ZV_FILE_TEXT(QStringLiteral("Stopped by the user after cylinder %1.")).arg(m_cylinder));
}

void ActiveTestRunner::runAllCylindersOff() {
    begin(RunKind::AllCylindersOff, tmAllCylindersOff);
    const QString name = ZV_FILE_TEXT(QStringLiteral("ACTIVE All cylinder off"));
    try {
        // A length of 0: all cylinders stay off until the run is stopped.
        streamPhase(CutAllPacket(), 0);
    } catch (...) {
        finish(name, true);
        throw;
    }
    finish(name, false);
}

void ActiveTestRunner::runSelfLearning() {
    begin(RunKind::SelfLearning, tmSelfLearning);
    const QString name = QStringLiteral("Self_Learning");
    try {
        // A fixed length from m_lengths; the phase result is not used.
        streamPhase(SelfLearningPacket(), m_lengths.selfLearningMs);
    } catch (...) {
        finish(name, true);
        throw;
    }
    finish(name, false);
}

// Called once at the end of every run, on the normal and the exception path, before the run's own
// rethrow.
void ActiveTestRunner::finish(const QString& autosaveName, bool afterException) {
    LinkEngine& e = engine();
    m_s.timers->stopTick();
    m_timedWait = false;
    e.clearActivePacket();
    if (afterException && (e.LinkState() == ssStreaming || e.LinkState() == ssStopping)) {
        // The stream loop was left by the exception: the unit still streams with the
        // override, so it is told to stop here.
        e.abandonStream();
        e.menu().setStartEntry(MenuState::StartEntry::Start);
    }
    if (m_phase != BalancePhase::None)
        m_shownPhase = BalancePhase::Recovery; // the display ends green
    m_phase = BalancePhase::None;
    m_cylinder = 0;
    m_testEndTime = 0;
    // Idle state is set before changed is emitted; the oscillo then gets the end mark and the
    // autosave under the module recorded by begin.
    m_mode = tmIdle;
    m_kind = RunKind::None;
    emit changed();
    if (OscilloHooks* o = m_s.oscillo) {
        o->setEndOsc(m_module, EndMarkRed, e.TimeOffset(m_module));
        o->autosave(m_module, autosaveName);
    }
}
