#include "session/session_core.h"

#include "active/active_timers.h"
#include "active/test_runner.h"
#include "diagnosis/fault_reader.h"
#include "diagnosis/report_file.h"
#include "link/menu_state.h"
#include "link/qt_event_pump.h"
#include "link/serial_link_port.h"
#include "protocol/coloured_lines.h"
#include "protocol/file_text.h"
#include "protocol/registers.h"
#include "recording/autosave.h"
#include "recording/file.h"
#include "recording/journal.h"
#include "recording/link_quality_series.h"
#include "recording/recording.h"
#include "recording/series_rule.h"
#include "session/device_watch.h"
#include "session/link_thread.h"
#include "session/prompt_relay.h"
#include "values/engine_converters.h"

#include <QDir>
#include <QScopeGuard>

#include <algorithm>
#include <exception>

namespace {

constexpr int RetryMs = 1000; // the device is there, but not usable yet
constexpr int MaxRetries = 10;
constexpr std::int64_t StatusPeriodMs = 100; // while a stream runs

bool validModule(int module) {
    return module >= 0 && module < ModuleSlots;
}

QString messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return SessionCore::tr("Unknown error");
    }
}

} // namespace

SessionCore::SessionCore(const Options& options, LinkThread& thread, PromptRelay& prompts)
    : m_o(options), m_thread(thread), m_prompts(prompts) {
    m_pump = m_o.pump;
    if (!m_pump) {
        m_ownPump = std::make_unique<QtEventPump>();
        m_pump = m_ownPump.get();
    }
    m_port = m_o.port;
    if (!m_port) {
        m_ownPort = std::make_unique<SerialLinkPort>();
        m_port = m_ownPort.get();
    }

    LinkEngine::Seams seams;
    seams.pump = m_pump;
    seams.port = m_port;
    seams.prompts = &m_prompts;
    seams.log = m_o.log;
    seams.menu = m_o.menu;
    seams.view = this;
    seams.indicators = this;
    seams.oscillo = this;
    m_engine = std::make_unique<LinkEngine>(seams);
    m_converters = std::make_unique<EngineConverters>(*m_engine);
    m_engine->setConverters(m_converters.get());
    if (m_o.reportPath.isEmpty())
        m_o.reportPath = DiagnosticResultFile;
    m_faults = std::make_unique<FaultCodeReader>(*m_engine, *m_o.report, m_o.reportPath);
    m_faults->setShowReport([this] { emit reportShowRequested(); });
    m_engine->setFaults(m_faults.get());
    m_rule = std::make_unique<OscilloSeriesRule>();
    m_live.attach();

    ActiveTestRunner::Seams active;
    active.engine = m_engine.get();
    active.timers = m_o.activeTimers;
    if (!active.timers) {
        auto timers = std::make_unique<QtActiveTimers>();
        active.timers = timers.get();
        m_ownActiveTimers = std::move(timers);
    }
    active.oscillo = this;
    active.report = m_o.report;
    active.showReport = [this] { emit reportShowRequested(); };
    active.runHandler = [this](const std::function<void()>& handler) { run(handler); };
    m_active = std::make_unique<ActiveTestRunner>(active);
    connect(m_active.get(), &ActiveTestRunner::changed, this, [this] {
        publishActive();
        publishStatus();
        emit activeChanged();
    });
    connect(m_active.get(), &ActiveTestRunner::ticked, this, [this] {
        publishActive();
        emit activeTicked();
    });
    connect(&m_active->manual(), &ManualSettings::rowChanged, this, [this] {
        publishActive();
        emit activeChanged();
    });
    publishActive();

    m_watch = m_o.watch;
    if (!m_watch) {
        m_ownWatch = std::make_unique<PortDeviceWatch>();
        m_watch = m_ownWatch.get();
    }
    connect(m_watch, &DeviceWatch::deviceAppeared, this, [this] { deviceAppeared(); });
    publishStatus();
}

SessionCore::~SessionCore() {
    // The port's thread must not hand bytes to an engine that is going.
    m_port->bind({}, {});
    if (m_watch)
        m_watch->stop();
    m_active.reset();
    try {
        if (m_port->isActive())
            m_port->setActive(false);
    } catch (...) {
    }
    m_live.detach();
    for (int r = 1; r <= RegisterCount; ++r)
        RegisterTable[r].Series = nullptr;
    m_engine->setFaults(nullptr);
    m_engine->setConverters(nullptr);
    m_engine->setOscillo(nullptr);
    m_engine->setIndicators(nullptr);
    m_engine->setView(nullptr);
}

// ---- commands

void SessionCore::run(const std::function<void()>& command) {
    m_engine->runCommand([this, command] {
        if (m_closePending || m_closed)
            return;
        try {
            command();
        } catch (...) {
            emit errorReported(messageOf(std::current_exception()));
        }
    });
    publishStatus();
    if (!m_engine->commandRunning())
        afterCommands();
}

void SessionCore::notifyWhenIdle(quint64 token) {
    if (m_engine->commandRunning()) {
        m_idleTokens.push_back(token);
        return;
    }
    publishStatus();
    emit idleReached(token);
}

void SessionCore::afterCommands() {
    if (!m_idleTokens.empty())
        publishStatus();
    for (const quint64 token : std::exchange(m_idleTokens, {}))
        emit idleReached(token);
    if (m_closePending) {
        m_closePending = false;
        m_scanPending = false;
        m_reconnectPending = false;
        closingSteps();
    } else if (m_scanPending) {
        // The scan asked for meanwhile starts now that the command below it returned.
        m_scanPending = false;
        run([this] { m_engine->Scan_unknown_sensorsClick(); });
    } else if (m_reconnectPending) {
        m_reconnectPending = false;
        reconnectNow();
    }
}

bool SessionCore::portOpenOrAdvise() {
    if (m_port->isActive())
        return true;
    emit errorReported(tr("Port not open.\nChoose Settings \u2192 Set com-port, then Reconnect."));
    return false;
}

std::exception_ptr SessionCore::initial(TimeLines lines) {
    m_detecting = true;
    publishStatus();
    std::exception_ptr failure;
    try {
        m_engine->Initial(lines);
    } catch (...) {
        failure = std::current_exception();
    }
    m_detecting = false;
    m_startUpRan = true;
    publishActive(); // the tests the unit offers
    if (!failure && !m_engine->portLost() && m_port->isActive()) {
        m_watch->stop(); // the user reconnected by hand, or the device is back
        m_awaitingDevice = false;
    }
    publishStatus();
    return failure;
}

void SessionCore::startUpNow(TimeLines lines) {
    const std::exception_ptr failure = initial(lines);
    // What went wrong is said before start-up counts as done.
    if (failure)
        emit errorReported(messageOf(failure));
    emit startUpDone();
}

void SessionCore::startUp(int com) {
    m_port->setPort(com);
    m_deviceNote.clear();
    run([this] { startUpNow(TimeLines::Restart); });
}

void SessionCore::reconnect(int com) {
    m_port->setPort(com);
    m_deviceNote.clear();
    m_active->ActiveStop();
    run([this] {
        emit mainWindowVisible(false);
        startUpNow(TimeLines::Restart);
        emit mainWindowVisible(true);
    });
}

void SessionCore::releasePort() {
    m_active->ActiveStop();
    run([this] {
        // A running stream ends first: with its port closed under it, it would only end
        // by falling silent and warn that the unit closed the link.
        if (m_engine->LinkState() == ssStreaming)
            m_engine->StopDiag();
        if (m_port->isActive())
            m_port->setActive(false);
        publishStatus();
        emit portReleased();
    });
}

void SessionCore::usePort(int com) {
    const int before = m_port->Port();
    if (com != before) {
        m_port->setPort(com);
        m_deviceNote.clear();
    }
    if (com != before)
        run([this] { startUpNow(TimeLines::Restart); });
    else
        publishStatus();
}

void SessionCore::startClick() {
    // During an active test "&Stop" (and "&Start" between two of its phases) ends the
    // whole test, not only the stream of its current phase.
    if (m_active->isRunning() || m_active->startPending()) {
        m_active->ActiveStop();
        return;
    }
    // "&Stop" only asks the running stream to end: it is no command of its own.
    if (m_engine->LinkState() == ssStreaming) {
        stop();
        return;
    }
    if (!portOpenOrAdvise())
        return;
    run([this] {
        m_engine->StartClick();
        publishStatus(); // before anyone told of the end looks
        emit streamEnded(m_engine->lastStreamEnd());
    });
}

void SessionCore::stop() {
    m_engine->StopDiag();
    publishStatus();
}

void SessionCore::selectModule(int module) {
    m_active->ActiveStop();
    if (!portOpenOrAdvise()) {
        emit moduleSelected(module, false);
        return;
    }
    run([this, module] {
        bool ok = false;
        try {
            ok = m_engine->Set_Module(module);
        } catch (...) {
            emit moduleSelected(module, false);
            throw;
        }
        publishStatus();
        emit moduleSelected(module, ok);
    });
}

void SessionCore::readFaults(bool clear) {
    if (!portOpenOrAdvise()) {
        emit faultsDone();
        return;
    }
    run([this, clear] {
        const auto done = qScopeGuard([this] {
            publishStatus();
            emit faultsDone();
        });
        clear ? m_faults->ClearCUErrorsClick() : m_faults->GetCUErrorsClick();
    });
}

void SessionCore::chooseRegisters(int module, const QStringList& wanted) {
    run([this, module, wanted] {
        QStringList missing;
        const auto done = qScopeGuard([&] {
            publishStatus();
            emit registersChosen(missing, validModule(module) ? m_engine->CalcLength(module) : 0);
        });
        if (module != m_engine->CurrentModule() || !validModule(module)) {
            missing = wanted;
            return;
        }
        const RegisterRangeT range = RegisterRange(module);
        const int first = std::max(range.first, 1);
        const int last = std::min(range.last, RegisterCount);
        const bool all = wanted.size() == 1 &&
                         wanted.first().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
        if (!all) {
            for (int r = first; r <= last; ++r)
                RegisterTable[r].Selected = false;
            for (const QString& w : wanted) {
                bool isNumber = false;
                const int addr = w.toInt(&isNumber, 0);
                bool found = false;
                int group = 0;
                for (int r = first; r <= last; ++r) {
                    TMopaProtocol& reg = RegisterTable[r];
                    if (reg.isGroup())
                        group = r;
                    const bool match = isNumber ? (!reg.isBit() && reg.Addr == addr)
                                                : reg.Name.compare(w, Qt::CaseInsensitive) == 0;
                    if (!match || reg.Unsupported)
                        continue;
                    found = true;
                    reg.Selected = true;
                    if (HasHighByteRow(r) && !RegisterTable[r - 1].Unsupported)
                        RegisterTable[r - 1].Selected = true;
                    if (reg.isBit() && group >= first)
                        RegisterTable[group].Selected = true;
                    if (reg.isGroup())
                        for (int b = r + 1; b <= last && RegisterTable[b].isBit(); ++b)
                            RegisterTable[b].Selected = true;
                }
                if (!found)
                    missing << w;
            }
        }
        Show_Indicators();
        m_engine->Set_Packets();
    });
}

void SessionCore::applySensorSelection(int module, const std::vector<bool>& checked) {
    if (m_engine->LinkState() == ssStreaming)
        m_engine->StopDiag();
    run([this, module, checked] {
        if (module != m_engine->CurrentModule() || !validModule(module))
            return; // another unit became current meanwhile: its own list applies
        const SensorList& list = m_sensorLists[static_cast<std::size_t>(module)];
        const auto isChecked = [&](int row) {
            for (std::size_t i = 0; i < list.rows.size() && i < checked.size(); ++i)
                if (list.rows[i] == row)
                    return bool(checked[i]);
            return false;
        };
        // Every row starts unselected and the walk goes forward, so a high-byte or
        // group row selected for a later row is not cleared again.
        const int first = std::max(1, m_engine->FirstRegister());
        const int last = std::min(RegisterCount, m_engine->LastRegister());
        int group = 0;
        for (int row = first; row <= last; ++row) {
            TMopaProtocol& r = RegisterTable[row];
            if (r.Unsupported)
                continue;
            r.Selected = false;
            if (r.isGroup())
                group = row;
            if (r.Kind == RegisterKind::None)
                continue;
            r.Selected = isChecked(row);
            if (!r.Selected)
                continue;
            // Both bytes of a 16-bit value are requested, high byte first.
            if (HasHighByteRow(row) && !RegisterTable[row - 1].Unsupported)
                RegisterTable[row - 1].Selected = true;
            // A lamp needs its group byte.
            if (r.isBit() && group >= first && !RegisterTable[group].Unsupported)
                RegisterTable[group].Selected = true;
        }
        Show_Indicators();
        m_engine->Set_Packets();
    });
}

void SessionCore::scan() {
    if (m_engine->scanRunning() || m_scanPending)
        return; // the entry is disabled meanwhile
    if (m_engine->commandRunning() || m_engine->LinkState() == ssStreaming) {
        // A stream (or another exchange) runs below: it ends first, and the question and
        // the scan come once it has returned, never inside its wait.
        m_scanPending = true;
        m_engine->StopDiag();
        return;
    }
    run([this] { m_engine->Scan_unknown_sensorsClick(); });
}

void SessionCore::goIdle() {
    m_engine->goIdle();
    publishStatus();
}

void SessionCore::mark() {
    // Talks to nobody: it reads the stream's clock, so it may run inside any wait.
    const int m = m_engine->CurrentModule();
    if (m_engine->LinkState() != ssStreaming || !m_o.menu->isOn(MenuState::Collect_oscillo) ||
        !m_engine->quality().streaming() || !validModule(m))
        return;
    const std::shared_ptr<OscRecording> rec = recording(m);
    if (!rec)
        return;
    const std::int64_t x = m_engine->recordingTime(m);
    const int number = rec->addEventMark(x);
    rec->publishFrame();
    m_o.log->add(ColouredLines::Navy,
                 ZV_FILE_TEXT(QStringLiteral("Mark %1 at %2 ms")).arg(number).arg(x));
    emit marked(m, number, x);
    if (m_o.menu->isOn(MenuState::Show_oscillogram))
        emit repaintRequested(m);
}

void SessionCore::clearRecording(bool restartTimeLine) {
    const int m = m_engine->CurrentModule();
    if (m != ModuleEcu && m != ModuleAt)
        return;
    const std::shared_ptr<OscRecording> old = recording(m);
    if (!old)
        return;
    std::shared_ptr<OscRecording> next = old->successor();
    if (restartTimeLine) {
        // A running stream's time line starts again here.
        const bool streaming = m_engine->streams(m);
        const std::int64_t start = m_engine->restartTimeLine(m);
        if (streaming)
            next->addStreamStart(0, m_pump->wallClock().addMSecs(start - m_pump->nowMs()));
    } else {
        // The time stamps go on; the stream in progress keeps its start (the last one).
        const OscRecording::StreamStarts starts = old->streamStarts();
        if (m_engine->streams(m) && starts.size() > 0) {
            const OscStreamStart& s = starts[starts.size() - 1];
            next->addStreamStart(s.x, s.wall.toDateTime());
        }
    }
    next->publishFrame();
    replaceRecording(m, next);
    publishStatus();
}

void SessionCore::menuChanged(MenuState::Item item, bool on) {
    if (item == MenuState::Collect_oscillo)
        collectChanged(on);
    else if (item == MenuState::Auto_reconnect)
        autoReconnectChanged(on);
    else if (item == MenuState::Scanning)
        publishStatus(); // a scan's start and end show in the status line
}

void SessionCore::collectChanged(bool on) {
    for (const auto& j : m_journals)
        if (j)
            j->setEnabled(on);
}

void SessionCore::autoReconnectChanged(bool on) {
    if (on && m_awaitingDevice)
        watchForDevice();
    else if (!on)
        m_watch->stop();
    publishStatus();
}

void SessionCore::requestClose() {
    if (m_closed)
        return;
    m_watch->stop();
    // An active test ends with the program, whatever its window shows.
    m_active->ActiveStop();
    if (m_engine->commandRunning()) {
        // A stream (or start-up) runs in a loop nested below this call: close once it has
        // returned, so nothing it uses goes away under it.
        m_closePending = true;
        m_engine->StopDiag();
        if (m_engine->scanRunning())
            m_engine->goIdle();
        return;
    }
    closingSteps();
}

void SessionCore::closingSteps() {
    // Closing always ends the program: what cannot be done is said (once each), and the
    // closing goes on.
    QStringList problems;
    // The report exists once start-up has run; before that an earlier file is kept.
    if (m_startUpRan) {
        try {
            saveDiagnosticResult(*m_o.report, m_o.reportPath);
        } catch (const std::exception& e) {
            problems << QString::fromUtf8(e.what());
        }
    }
    if (m_port->isActive()) {
        // A stream still running here (started outside the commands) is told to stop
        // before its port closes.
        m_engine->abandonStream();
        try {
            m_port->setActive(false);
        } catch (const std::exception& e) {
            problems << QString::fromUtf8(e.what());
        }
    }
    for (const auto& j : m_journals)
        if (j)
            j->discard();
    m_closed = true;
    publishStatus();
    emit closed(problems);
}

// ---- state for the windows

SessionStatus SessionCore::status() const {
    const std::lock_guard lock(m_statusLock);
    return m_status;
}

ActiveState SessionCore::activeState() const {
    const std::lock_guard lock(m_statusLock);
    return m_activeState;
}

void SessionCore::publishActive() {
    const ActiveState state = ActiveState::of(*m_active);
    const std::lock_guard lock(m_statusLock);
    m_activeState = state;
}

void SessionCore::publishStatus(bool notify) {
    const LinkEngine& e = *m_engine;
    SessionStatus s;
    s.linkState = e.LinkState();
    s.currentModule = e.CurrentModule();
    for (int m = 0; m < ModuleSlots; ++m) {
        s.present[m] = e.ModuleState(m).Present != 0;
        s.shortName[m] = e.ModuleState(m).ShortName;
    }
    s.com = m_port->Port();
    s.deviceNote = m_deviceNote;
    s.openedDevice = m_port->openedDevice();
    s.portActive = m_port->isActive();
    s.portLost = e.portLost() || m_awaitingDevice;
    s.reconnecting = s.portLost && m_o.menu->isOn(MenuState::Auto_reconnect);
    s.detecting = m_detecting;
    s.scanRunning = e.scanRunning();
    s.commandRunning = e.commandRunning();
    s.activeRunning = m_active && (m_active->isRunning() || m_active->startPending());
    s.nextScrollMark = e.NextScrollMark();
    if (validModule(e.CurrentModule()))
        s.streamStart = e.StreamStart(e.CurrentModule());
    const LinkQuality& q = e.quality();
    const std::int64_t now = m_pump->nowMs();
    s.qualityStreaming = q.streaming();
    s.live = q.live();
    s.frames = q.frames();
    s.rejected = q.rejected();
    s.framesPerSecond = q.framesPerSecond(now);
    s.bytesPerSecond = q.bytesPerSecond(now);
    const std::int64_t since = q.sinceLastFrame(now);
    s.lastFrameMs = since < 0 ? -1 : now - since;
    s.publishedMs = now;
    {
        const std::lock_guard lock(m_statusLock);
        m_status = s;
    }
    m_nextStatusMs = now + StatusPeriodMs;
    if (notify && !m_statusNotified.exchange(true))
        emit statusChanged();
}

void SessionCore::notifyValues() {
    if (!m_valuesNotified.exchange(true))
        emit valuesPublished();
}

// ---- recordings

std::shared_ptr<OscRecording>& SessionCore::slot(int module) {
    return m_recordings[static_cast<std::size_t>(module)];
}

std::shared_ptr<OscRecording> SessionCore::recording(int module) const {
    if (!validModule(module))
        return nullptr;
    const std::lock_guard lock(m_recordingsLock);
    return m_recordings[static_cast<std::size_t>(module)];
}

OscJournal* SessionCore::journal(int module) const {
    return validModule(module) ? m_journals[static_cast<std::size_t>(module)].get() : nullptr;
}

void SessionCore::replaceRecording(int module, const std::shared_ptr<OscRecording>& next) {
    std::shared_ptr<OscRecording> old;
    {
        const std::lock_guard lock(m_recordingsLock);
        old = std::exchange(slot(module), next);
    }
    // The registers' series move to the new recording, line for line.
    if (old)
        OscilloSeriesRule::moveRows(*old, *next);
    m_rule->setRecording(module, next.get());
    if (auto& j = m_journals[static_cast<std::size_t>(module)]) {
        // What the old recording held is either saved or cleared on purpose.
        j->discard();
        j.reset();
    }
    makeJournal(module);
    publishStatus(); // before the windows look at the new one
    emit recordingReplaced(module);
    notifyValues();
}

void SessionCore::makeJournal(int module) {
    const std::shared_ptr<OscRecording> rec = recording(module);
    if (!rec)
        return;
    auto& journal = m_journals[static_cast<std::size_t>(module)];
    journal = std::make_unique<OscJournal>(
        *rec, m_o.journalDir.isEmpty() ? OscJournal::defaultDir() : m_o.journalDir, module,
        [this] { return m_pump->wallClock(); });
    connect(journal.get(), &OscJournal::failed, this, [this](const QString& message) {
        m_o.log->add(ColouredLines::Red,
                     ZV_FILE_TEXT(QStringLiteral("Oscillogram journal: ")) + message);
    });
    journal->setEnabled(m_o.menu->isOn(MenuState::Collect_oscillo));
}

void SessionCore::recordLinkQuality(int module) {
    const LinkQuality& q = m_engine->quality();
    if (!q.streaming() || !m_o.menu->isOn(MenuState::Record_link_quality) ||
        !m_o.menu->isOn(MenuState::Collect_oscillo) || !validModule(module))
        return;
    const std::shared_ptr<OscRecording> rec = recording(module);
    if (!rec)
        return;
    const std::int64_t now = m_pump->nowMs();
    const std::int64_t streamStart = m_engine->StreamStart(module);
    if (m_linkStreamStart != streamStart) {
        // A new stream (or a cleared time line): a point at once, then once a second.
        m_linkStreamStart = streamStart;
        m_nextLinkPointMs = now;
        m_linkRejectedBefore = q.rejected();
    }
    if (now < m_nextLinkPointMs)
        return;
    m_nextLinkPointMs = now + LinkQualitySeries::PeriodMs;
    LinkQualitySeries::record(*rec, m_engine->recordingTime(module), q.framesPerSecond(now),
                              double(q.rejected() - m_linkRejectedBefore));
    m_linkRejectedBefore = q.rejected();
    notifyValues();
}

// ---- LinkView

void SessionCore::createModuleWindows(int module) {
    if (module != ModuleEcu && module != ModuleAt)
        return;
    if (!recording(module)) {
        {
            const std::lock_guard lock(m_recordingsLock);
            slot(module) = std::make_shared<OscRecording>();
        }
        m_rule->setRecording(module, recording(module).get());
        makeJournal(module);
    }
    emit moduleWindowsNeeded(module);
}

void SessionCore::createCommonWindows() {
    emit commonWindowsNeeded();
}

void SessionCore::showDetect() {
    publishStatus(); // start-up or the scan: the windows see it at once
    emit detectShown();
}

void SessionCore::closeDetect() {
    emit detectClosed();
}

void SessionCore::setDetectCaption(DetectCaption caption) {
    emit detectCaption(caption);
}

void SessionCore::setDetectModule(const QString& text) {
    emit detectModule(text);
}

void SessionCore::setDetectRange(int min, int max) {
    emit detectRange(min, max);
}

void SessionCore::setDetectPosition(int value) {
    emit detectPosition(value);
}

void SessionCore::setDetectTimes(std::int64_t elapsedMs, std::int64_t leftMs) {
    emit detectTimes(elapsedMs, leftMs);
}

void SessionCore::setModuleBoxVisible(int module, bool visible) {
    emit moduleBoxVisible(module, visible);
}

void SessionCore::setNotActiveVisible(bool visible) {
    emit notActiveVisible(visible);
}

void SessionCore::setMainWindowVisible(bool visible) {
    emit mainWindowVisible(visible);
}

void SessionCore::closeActiveTests() {
    m_active->ActiveStop();
    emit activeTestsClosing();
}

void SessionCore::setBufferStatus(int bytes) {
    emit bufferStatus(bytes);
}

void SessionCore::linkLost() {
    const LinkEngine& e = *m_engine;
    const bool streaming = e.LinkState() == ssStreaming || e.LinkState() == ssStopping;
    // Only a stream the user started with "&Start" comes back; an active test or a scan
    // never runs on by itself.
    m_resumeStream = e.LinkState() == ssStreaming && e.plainStream();
    m_resumeModule = e.CurrentModule();
    // An active test ends with the link: no further phase, no override left behind.
    m_active->ActiveStop();
    // A stream says so itself as it ends; the other exchanges report their unit as silent.
    if (!streaming && (e.LinkState() == ssIdle || e.LinkState() == ssLinkLost))
        m_prompts.notify(tr("ECU closed communication unexpectedly."));
    m_awaitingDevice = true;
    if (m_o.menu->isOn(MenuState::Auto_reconnect))
        watchForDevice();
    publishStatus();
}

// ---- IndicatorHooks

void SessionCore::Show_Indicators() {
    const int module = m_engine->CurrentModule();
    if (!validModule(module))
        return;
    PanelLayout layout;
    layout.module = module;
    layout.first = std::max(1, m_engine->FirstRegister());
    layout.last = std::min(RegisterCount, m_engine->LastRegister());
    m_rule->beginRebuild(module);
    for (int row = layout.first; row <= layout.last; ++row) {
        // The series rule sees every row and decides itself (it skips unsupported rows,
        // deactivates unselected ones).
        m_rule->apply(module, row);
        const TMopaProtocol& r = RegisterTable[row];
        if (!r.Unsupported)
            layout.rows.push_back({row, r.Selected});
    }
    // The selection list follows the selection.
    SensorList& list = m_sensorLists[static_cast<std::size_t>(module)];
    list.module = module;
    list.checked.resize(list.rows.size());
    for (std::size_t i = 0; i < list.rows.size(); ++i)
        list.checked[i] = RegisterTable[list.rows[i]].Selected;
    emit sensorList(list);
    emit panelLayout(layout);
    notifyValues();
}

void SessionCore::Set_SizePos() {
    emit panelSizePos(m_engine->CurrentModule());
}

void SessionCore::clearSensorList(int module) {
    if (!validModule(module))
        return;
    SensorList& list = m_sensorLists[static_cast<std::size_t>(module)];
    list = SensorList{};
    list.module = module;
}

int SessionCore::addSensor(int module, const QString& name) {
    if (!validModule(module))
        return -1;
    SensorList& list = m_sensorLists[static_cast<std::size_t>(module)];
    // Detection probes the rows in order; the row being added is the one it probes now.
    int row = 0;
    const RegisterRangeT range = RegisterRange(module);
    for (int r = std::max(range.first, 1); r <= std::min(range.last, RegisterCount); ++r)
        if (RegisterTable[r].Name == name &&
            std::find(list.rows.begin(), list.rows.end(), r) == list.rows.end()) {
            row = r;
            break;
        }
    list.names << name;
    list.rows.push_back(row);
    list.checked.push_back(true);
    return int(list.names.size()) - 1;
}

// ---- OscilloHooks

void SessionCore::scrollTime(int module, std::int64_t deltaMs) {
    if (m_o.headless) {
        if (const std::shared_ptr<OscRecording> rec = recording(module))
            rec->scrollTime(deltaMs);
        return;
    }
    emit timeScrolled(module, deltaMs, m_engine->StreamStart(module));
}

void SessionCore::repaint(int module) {
    emit repaintRequested(module);
}

void SessionCore::setEndOsc(int module, std::uint32_t rgb, std::int64_t x) {
    if (const std::shared_ptr<OscRecording> rec = recording(module)) {
        rec->addEndMark(rgb, x);
        rec->publishFrame();
    }
    // A run ended: what it recorded goes to the journal now, not within the second.
    if (OscJournal* j = journal(module); j && j->isEnabled())
        j->flush();
    notifyValues();
}

void SessionCore::streamStarted(int module, std::int64_t x) {
    if (module != ModuleEcu && module != ModuleAt)
        return;
    if (const std::shared_ptr<OscRecording> rec = recording(module)) {
        rec->addStreamStart(x, m_pump->wallClock());
        rec->publishFrame();
    }
    publishStatus();
}

void SessionCore::autosave(int module, const QString& label) {
    if (!m_o.menu->isOn(MenuState::Osc_saveandclear))
        return;
    if (module != ModuleEcu && module != ModuleAt)
        return;
    const std::shared_ptr<OscRecording> rec = recording(module);
    if (!rec)
        return;
    const QString dir = m_o.autosaveDir.isEmpty() ? QDir::currentPath() : m_o.autosaveDir;
    const QString name =
        OscAutosave::FileName(Module(module).ShortName, label, m_pump->wallClock());
    const QString path = OscAutosave::FreePath(dir, name);
    const OscFileResult r =
        saveOscillogram(*rec, path, OscEncoding::Text, {m_pump->wallClock(), module});
    if (!r) {
        // The chart stays as it was: nothing is cleared that was not saved.
        emit errorReported(r.error);
        return;
    }
    // The saved run is cleared from the chart; its module's time line starts again.
    const int current = m_engine->CurrentModule();
    if (module == current) {
        clearRecording(true);
    } else {
        replaceRecording(module, rec->successor());
        m_engine->restartTimeLine(module);
    }
}

void SessionCore::frameArrives(int module, std::int64_t previousX, std::int64_t x) {
    if (const std::shared_ptr<OscRecording> rec = recording(module))
        rec->breakIfGap(previousX, x);
}

void SessionCore::frameDone(int module) {
    // The frame's points, its panel values and its figures are published together.
    if (const std::shared_ptr<OscRecording> rec = recording(module))
        rec->publishFrame();
    if (validModule(module))
        recordLinkQuality(module);
    m_live.publish();
    notifyValues();
    // The figures and the time of the last frame follow every frame; the windows read
    // them at their own pace.
    publishStatus(false);
}

void SessionCore::streamTick(int module) {
    recordLinkQuality(module);
    if (m_pump->nowMs() >= m_nextStatusMs)
        publishStatus(false);
}

// ---- reconnection after a pulled cable

void SessionCore::watchForDevice() {
    m_retries = 0;
    QString error;
    if (!m_watch->watch(m_port->Port(), m_port->openedDevice(), m_port->adapter(), &error))
        m_o.log->add(ColouredLines::Red, error);
}

void SessionCore::deviceAppeared() {
    if (m_closed || !m_awaitingDevice || !m_o.menu->isOn(MenuState::Auto_reconnect)) {
        m_watch->stop();
        return;
    }
    if (m_engine->commandRunning()) {
        // Never inside another command's wait: once they all have returned.
        m_reconnectPending = true;
        return;
    }
    reconnectNow();
}

void SessionCore::reconnectNow() {
    LinkEngine& e = *m_engine;
    if (m_closed || !m_awaitingDevice || !m_o.menu->isOn(MenuState::Auto_reconnect))
        return;
    if (e.commandRunning()) {
        m_reconnectPending = true;
        return;
    }
    const std::optional<DeviceWatch::Return> back = m_watch->lookNow();
    if (!back)
        return; // not yet: the next change in its directory brings us back
    // The adapter may be back under another device name: the port opens it there.
    m_port->setDevicePath(back->path);
    m_deviceNote = back->note;

    // Start-up selects every supported register; the stream that resumes continues the
    // recording as it was, with the selection it had.
    const int m = m_resumeModule;
    const RegisterRangeT range = RegisterRange(m);
    std::vector<bool> selected;
    for (int r = range.first; r <= range.last; ++r)
        selected.push_back(RegisterTable[r].Selected);

    run([&] {
        m_o.log->add(ColouredLines::Navy,
                     back->note.isEmpty()
                         ? ZV_FILE_TEXT(QStringLiteral("Device is back: reconnecting."))
                         : ZV_FILE_TEXT(QStringLiteral("Device is back (%1): reconnecting."))
                               .arg(back->note));
        m_prompts.setQuiet(true);
        const std::exception_ptr failure = initial(TimeLines::Keep);
        m_prompts.setQuiet(false);
        if (failure) {
            // Opening failed (another program probing the new device, say): try again
            // shortly, a few times, and otherwise wait for the next change.
            if (!m_port->isActive()) {
                if (++m_retries <= MaxRetries)
                    m_watch->retryLater(RetryMs);
                emit startUpDone();
                return;
            }
            emit errorReported(messageOf(failure));
        }
        emit startUpDone();
        if (!m_port->isActive())
            return;
        m_watch->stop();
        const bool resume = m_resumeStream;
        m_resumeStream = false;
        if (!resume || !e.ModuleState(m).Present)
            return;
        if (e.CurrentModule() != m && !e.Set_Module(m))
            return;
        for (int r = range.first; r <= range.last; ++r) {
            TMopaProtocol& reg = RegisterTable[r];
            reg.Selected = selected[std::size_t(r - range.first)] && !reg.Unsupported;
        }
        Show_Indicators();
        e.Set_Packets();
        m_o.log->add(ColouredLines::Navy, ZV_FILE_TEXT(QStringLiteral("Stream resumes.")));
        e.StartClick();
    });
    m_prompts.setQuiet(false);
    publishStatus();
}
