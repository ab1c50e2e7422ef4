#include "shell/main_window.h"

#include "diagnosis/fault_reader.h"
#include "diagnosis/report_file.h"
#include "diagnosis/report_window.h"
#include "link/qt_event_pump.h"
#include "link/serial_link_port.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/oscillogram_windows.h"
#include "protocol/registers.h"
#include "protocol/version.h"
#include "recording/link_quality_series.h"
#include "serial/port_dialog.h"
#include "serial/port_names.h"
#include "serial/port_watch.h"
#include "shell/about_window.h"
#include "shell/debug_menu.h"
#include "shell/debug_window.h"
#include "shell/detection_window.h"
#include "shell/error_report.h"
#include "shell/qt_prompts.h"
#include "shell/raised_label.h"
#include "shell/screen_fit.h"
#include "shell/settings_store.h"
#include "shell/status_line.h"
#include "shell/theme.h"
#include "values/engine_converters.h"
#include "values/engine_panel_link.h"
#include "values/indicator_panel.h"
#include "values/sensor_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

#include <cstdlib>

namespace {

constexpr int NotActiveHeight = 30; // the client area with the label alone
constexpr int PanelWidth = 415;     // the registers box's right edge

// What to do about a closed port, after "Port not open.".
const QString PortAdvice = QStringLiteral("Choose Settings \u2192 Set com-port, then Reconnect.");

// The engine's dialogs. While the program reconnects by itself nobody may be there to
// press OK, so its warnings then only show, without waiting.
class ReconnectPrompts : public Prompts {
public:
    explicit ReconnectPrompts(Prompts*& target) : m_target(target) {}
    bool quiet = false;

    void warning(const QString& text) override {
        if (quiet)
            m_target->notify(text);
        else
            m_target->warning(text);
    }
    bool confirm(const QString& text) override { return m_target->confirm(text); }
    void notify(const QString& text) override { m_target->notify(text); }

private:
    Prompts*& m_target;
};

const QString ClosedUnexpectedly = QStringLiteral("ECU closed communication unexpectedly.");
constexpr int RetryMs = 1000; // the device is there, but not usable yet
constexpr int MaxRetries = 10;

// The client area: keeps the "not active" label over all of it.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;
    QWidget* fill = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (fill)
            fill->setGeometry(rect());
    }
};

// Holds the client area; asks for no room of its own, so that the window keeps the
// heights start-up gives it (30 pixels for the label alone).
class ClientScroller : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize minimumSizeHint() const override { return {0, 0}; }
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QSize(); }
};

} // namespace

TForm1::TForm1(Services services, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services)) {
    Q_INIT_RESOURCE(shell);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Zedo Vudera v" ZV_VERSION));
    setWindowIcon(QIcon(QStringLiteral(":/zedovudera/icon.png")));
    ApplyLook(Look::Classic);
    KeepDesigned(this, QPalette::Window, SkyBlueRgb, Designed::Surface);
    setAutoFillBackground(true);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));
    setMaximumWidth(MaxWidth);

    m_pump = m_services.pump;
    if (!m_pump) {
        m_ownPump = std::make_unique<QtEventPump>();
        m_pump = m_ownPump.get();
    }
    m_port = m_services.port;
    if (!m_port) {
        m_ownPort = std::make_unique<SerialLinkPort>();
        m_port = m_ownPort.get();
    }
    m_prompts = m_services.prompts;
    if (!m_prompts) {
        m_ownPrompts = std::make_unique<QtPrompts>();
        m_prompts = m_ownPrompts.get();
    }

    // The client area scrolls only when the screen is too small for the panel.
    auto* scroller = new ClientScroller(this);
    scroller->setObjectName(QStringLiteral("ClientScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setAutoFillBackground(false);
    scroller->viewport()->setAutoFillBackground(false);
    auto* client = new ClientArea(scroller);
    client->setObjectName(QStringLiteral("ClientArea"));
    m_client = client;
    scroller->setWidget(m_client);
    setCentralWidget(scroller);

    cxLabel_NotActiveMod =
        new RaisedLabel(QStringLiteral("This module is not active. Check connection."), m_client);
    cxLabel_NotActiveMod->setObjectName(QStringLiteral("cxLabel_NotActiveMod"));
    cxLabel_NotActiveMod->setToolTip(
        QStringLiteral("Активные модули не обнаружены. Проверьте соединение."));
    cxLabel_NotActiveMod->setFont(PixelFont(QStringLiteral("Arial"), 21));
    cxLabel_NotActiveMod->setAlignment(Qt::AlignCenter);
    KeepDesigned(cxLabel_NotActiveMod, QPalette::WindowText, 0xFF0000, Designed::Ink);
    client->fill = cxLabel_NotActiveMod;

    // The whole menu fits the window's width in one row.
    menuBar()->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));
    m_menu = BuildMainMenu(menuBar());
    StyleMenuBar(menuBar(), m_menu.action(QStringLiteral("Start")));
    ShowComingNotesOn(menuBar());

    LinkEngine::Seams seams;
    seams.pump = m_pump;
    seams.port = m_port;
    m_enginePrompts = std::make_unique<ReconnectPrompts>(m_prompts);
    seams.prompts = m_enginePrompts.get();
    seams.log = &m_log;
    seams.menu = &m_menuState;
    seams.view = this;
    m_engine = std::make_unique<LinkEngine>(seams);

    m_panelLink = std::make_unique<EnginePanelLink>(*m_engine);
    m_panel = std::make_unique<IndicatorPanel>(*m_panelLink, m_client);
    m_engine->setIndicators(m_panel.get());
    m_converters = std::make_unique<EngineConverters>(*m_engine);
    m_engine->setConverters(m_converters.get());
    m_faults = std::make_unique<FaultCodeReader>(*m_engine, m_report);
    m_faults->setShowReport([this] {
        createCommonWindows();
        m_cuError->show();
    });
    m_engine->setFaults(m_faults.get());
    m_oscillo = std::make_unique<OscilloController>(*m_engine, m_menuState);
    m_oscillo->setJournalDir(m_services.journalDir);
    m_oscillo->setFileDialogs(m_services.fileDialogs);
    m_engine->setOscillo(m_oscillo.get());
    m_panel->setSeriesRule(&m_oscillo->seriesRule());

    ActiveTestRunner::Seams active;
    active.engine = m_engine.get();
    active.timers = m_services.activeTimers;
    if (!active.timers) {
        m_ownActiveTimers = std::make_unique<QtActiveTimers>();
        active.timers = m_ownActiveTimers.get();
    }
    active.oscillo = m_oscillo.get();
    active.report = &m_report;
    active.showReport = [this] {
        createCommonWindows();
        m_cuError->show();
    };
    active.runHandler = [this](const std::function<void()>& handler) { run(handler); };
    m_active = std::make_unique<ActiveTestRunner>(active);

    bindMenu();

    m_about = new TAboutForm(this);
    KeepOnScreen(m_about);
    m_about->hide();

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    bar->setContentsMargins(0, 0, 0, 0);
    m_statusLine = new StatusLine(bar);
    bar->addWidget(m_statusLine, 1);
    // The bar's own margins around the line, so the text is never clipped.
    bar->setFixedHeight(bar->sizeHint().height());
    setStatusBar(bar);
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(250);
    connect(m_statusTimer, &QTimer::timeout, this, [this] { refreshStatus(); });
    m_statusTimer->start();
    connect(&m_menuState, &MenuState::startCaptionChanged, this, [this] { refreshStatus(); });

    m_watch = new PortWatch(this);
    connect(m_watch, &PortWatch::deviceAppeared, this, [this] { reconnectSoon(); });
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(RetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, [this] { reconnectSoon(); });
    connect(&m_menuState, &MenuState::changed, this, [this](MenuState::Item item, bool on) {
        if (item != MenuState::Auto_reconnect)
            return;
        if (on && m_engine->portLost())
            watchForDevice();
        else if (!on)
            m_watch->stop();
        refreshStatus();
    });

    resize(MaxWidth, menuBar()->sizeHint().height() + NotActiveHeight + statusHeight());
    KeepOnScreen(this);
    centre();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

void TForm1::centre() {
    if (QScreen* s = screen()) {
        const QRect desk = s->availableGeometry();
        const QSize frame = frameGeometry().size();
        move(desk.x() + (desk.width() - frame.width()) / 2,
             desk.y() + (desk.height() - frame.height()) / 2);
    }
}

void TForm1::fitToModule() {
    // While the window is hidden its layout does not follow a resize, so the size
    // start-up gave it may be off: the client area takes the current module's
    // height below the menu, as it would have on screen.
    // No module sized (the port did not open): the "not active" label keeps its
    // height, so the window never shrinks to its bare menu bar.
    const int height = m_engine->ModuleState[m_engine->CurrentModule].ClientHeight;
    if (height <= 0) {
        setNotActiveVisible(true);
        if (isVisible() && m_client->height() >= NotActiveHeight)
            return;
    } else if (isVisible()) {
        return;
    }
    resize(width(),
           menuBar()->sizeHint().height() + qMax(NotActiveHeight, height) + statusHeight());
    centre();
}

TForm1::~TForm1() {
    // The port's thread must not hand bytes to an engine that is going.
    m_port->bind({}, {});
    delete m_activeWindow.data();
    m_active.reset();
    try {
        if (m_port->isActive())
            m_port->setActive(false);
    } catch (...) {
    }
    m_engine->setFaults(nullptr);
    m_engine->setOscillo(nullptr);
    m_panel->setSeriesRule(nullptr);
    m_oscillo.reset();
    m_engine->setIndicators(nullptr);
    m_engine->setConverters(nullptr);
    m_engine->setView(nullptr);
    // The windows that show the log and the report go before them.
    delete m_detect.data();
    delete m_debug.data();
    delete m_cuError.data();
    delete m_about.data();
}

// ---- menu

void TForm1::bindCheck(const QString& name, MenuState::Item item) {
    QAction* a = action(name);
    a->setChecked(m_menuState.isOn(item));
    connect(&m_menuState, &MenuState::changed, a, [a, item](MenuState::Item changed, bool on) {
        if (changed == item)
            a->setChecked(on);
    });
    // Runs before the entry's handler: an entry that checks itself reports its new
    // mark; the others keep the mark the program gives them.
    connect(a, &QAction::triggered, this, [this, a, item](bool checked) {
        if (a->property("zvAutoCheck").toBool())
            m_menuState.set(item, checked);
        else
            a->setChecked(m_menuState.isOn(item));
    });
}

void TForm1::bindEnabled(const QString& name, MenuState::Item item, LinkUse use) {
    QAction* a = action(name);
    const auto apply = [this, a, name, item, use] {
        const bool talkingAllowed = use == LinkUse::None || !m_menuState.isOn(MenuState::Scanning);
        a->setEnabled(m_menuState.isOn(item) && talkingAllowed && !m_menu.isComing(name));
    };
    apply();
    connect(&m_menuState, &MenuState::changed, a, [apply, item](MenuState::Item changed, bool) {
        if (changed == item || changed == MenuState::Scanning)
            apply();
    });
}

void TForm1::bindTalking(const QString& name) {
    QAction* a = action(name);
    const auto apply = [this, a, name] {
        a->setEnabled(!m_menuState.isOn(MenuState::Scanning) && !m_menu.isComing(name));
    };
    apply();
    connect(&m_menuState, &MenuState::changed, a, [apply](MenuState::Item changed, bool) {
        if (changed == MenuState::Scanning)
            apply();
    });
}

void TForm1::onTriggered(const QString& name, std::function<void()> handler) {
    connect(action(name), &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void TForm1::bindMenu() {
    bindCheck(QStringLiteral("Collect_oscillo"), MenuState::Collect_oscillo);
    bindCheck(QStringLiteral("Show_i"), MenuState::Show_i);
    bindCheck(QStringLiteral("Show_oscillogram"), MenuState::Show_oscillogram);
    bindCheck(QStringLiteral("Packed_record"), MenuState::Packed_record);
    bindCheck(QStringLiteral("Collect_overmax"), MenuState::Collect_overmax);
    bindCheck(QStringLiteral("Collect_debug"), MenuState::Collect_debug);
    bindCheck(QStringLiteral("Osc_saveandclear"), MenuState::Osc_saveandclear);
    bindCheck(QStringLiteral("Show_debug"), MenuState::Show_debug);
    bindCheck(QStringLiteral("Record_link_quality"), MenuState::Record_link_quality);
    bindCheck(QStringLiteral("Auto_reconnect"), MenuState::Auto_reconnect);
    bindCheck(QStringLiteral("ECU1"), MenuState::ECU1);
    bindCheck(QStringLiteral("AT1"), MenuState::AT1);
    // While a scan runs, nothing else may talk to the unit.
    bindEnabled(QStringLiteral("Start"), MenuState::StartEnabled, LinkUse::TalksToUnit);
    bindEnabled(QStringLiteral("ActiveTests1"), MenuState::ActiveTestsEnabled,
                LinkUse::TalksToUnit);
    bindEnabled(QStringLiteral("Commands1"), MenuState::CommandsEnabled, LinkUse::TalksToUnit);
    bindEnabled(QStringLiteral("View"), MenuState::ViewEnabled, LinkUse::None);
    for (const QString& name :
         {QStringLiteral("Mode1"), QStringLiteral("Communication"), QStringLiteral("Reconnect1"),
          QStringLiteral("Scan_unknown_sensors")})
        bindTalking(name);

    QAction* start = action(QStringLiteral("Start"));
    start->setText(m_menuState.startCaption());
    connect(&m_menuState, &MenuState::startCaptionChanged, start, &QAction::setText);
    QMenu* mode = m_menu.submenu(QStringLiteral("Mode1"));
    mode->setTitle(m_menuState.modeCaption());
    connect(&m_menuState, &MenuState::modeCaptionChanged, mode, &QMenu::setTitle);

    onTriggered(QStringLiteral("SaveOscillogramm1"), [this] { SaveOscillogramm1Click(); });
    onTriggered(QStringLiteral("LoadOscillogram1"), [this] { LoadOscillogram1Click(); });
    onTriggered(QStringLiteral("Save_debug"), [this] { Save_debugClick(); });
    onTriggered(QStringLiteral("Start"), [this] { StartClick(); });
    onTriggered(QStringLiteral("ECU1"), [this] { ECU1Click(); });
    onTriggered(QStringLiteral("AT1"), [this] { AT1Click(); });
    onTriggered(QStringLiteral("GetCUErrors"), [this] { GetCUErrorsClick(); });
    onTriggered(QStringLiteral("ClearCUErrors"), [this] { ClearCUErrorsClick(); });
    onTriggered(QStringLiteral("Select_sensors"), [this] { Select_sensorsClick(); });
    onTriggered(QStringLiteral("Show_debug"), [this] { Show_debugClick(); });
    onTriggered(QStringLiteral("Communication"), [this] { CommunicationClick(); });
    onTriggered(QStringLiteral("Reconnect1"), [this] { Reconnect1Click(); });
    onTriggered(QStringLiteral("Collect_debug"), [this] { Collect_debugClick(); });
    onTriggered(QStringLiteral("Show_oscillogram"), [this] { Show_oscillogramClick(); });
    onTriggered(QStringLiteral("Collect_oscillo"), [this] { Collect_oscilloClick(); });
    onTriggered(QStringLiteral("ClearAlloscillogram"), [this] { ClearAlloscillogramClick(); });
    onTriggered(QStringLiteral("About"), [this] { AboutClick(); });
    onTriggered(QStringLiteral("Mark"), [this] { MarkClick(); });
    onTriggered(QStringLiteral("ActiveTests1"), [this] { ActiveTests1Click(); });
    onTriggered(QStringLiteral("Scan_unknown_sensors"), [this] { Scan_unknown_sensorsClick(); });
    onTriggered(QStringLiteral("Exit1"), [this] { ExitClick(); });
    onTriggered(QStringLiteral("Show_report"), [this] { Show_reportClick(); });
    onTriggered(QStringLiteral("Dark_look"), [this] {
        ApplyLook(action(QStringLiteral("Dark_look"))->isChecked() ? Look::Dark : Look::Classic);
    });
}

// ---- handlers

void TForm1::run(const std::function<void()>& handler) {
    // A command clicked while another one waits on the link (a stream, start-up, a
    // fault-code reading, a scan) runs after it has returned; a close asked for
    // meanwhile drops the commands still waiting.
    m_engine->runCommand([this, handler] {
        if (!m_closePending && !m_closed)
            Guarded(handler);
    });
    if (m_engine->commandRunning())
        return;
    if (m_closePending) {
        m_closePending = false;
        m_scanPending = false;
        QTimer::singleShot(0, this, [this] { close(); });
    } else if (m_scanPending) {
        // The scan asked for meanwhile starts now that the handler below it returned.
        m_scanPending = false;
        run([this] { m_engine->Scan_unknown_sensorsClick(); });
    } else if (m_reconnectPending) {
        m_reconnectPending = false;
        QTimer::singleShot(0, this, [this] { reconnectNow(); });
    }
}

void TForm1::FormCreate() {
    // What a crash left is offered back before anything else happens.
    Guarded([this] { m_oscillo->offerRecovery(*m_prompts); });
    run([this] {
        m_log.setCollecting(m_menuState.isOn(MenuState::Collect_debug));
        LoadSettings(SettingsKeyPath);
        if (Port() == 0)
            showPortDialog();
        Initial();
    });
}

void TForm1::FormKeyDown(KeyCode key) {
    if (key != KeyCode::Escape)
        return;
    if (m_engine->LinkState == ssScanning || m_engine->scanRunning()) {
        m_engine->goIdle(); // ends a running scan without a question
        return;
    }
    if (m_prompts->confirm(QStringLiteral("Exit now?")))
        close();
}

void TForm1::FormClose() {
    // Closing always ends the program: a setting or a report that cannot be
    // written is said (once each), and the closing goes on.
    QStringList problems;
    try {
        StoreSettings(SettingsKeyPath);
    } catch (const std::exception& e) {
        problems << QString::fromUtf8(e.what());
    }
    // The report exists once start-up has run; before that there is nothing to
    // write, and an earlier report file is kept.
    if (m_cuError) {
        try {
            saveDiagnosticResult(m_report);
        } catch (const std::exception& e) {
            problems << QString::fromUtf8(e.what());
        }
    }
    if (m_port->isActive()) {
        // A stream still running here (started outside the commands) is told to
        // stop before its port closes.
        if (m_engine->LinkState == ssStreaming || m_engine->LinkState == ssStopping) {
            try {
                m_engine->CUStopRequest();
            } catch (...) {
            }
            m_engine->LinkState = ssIdle;
        }
        try {
            m_port->setActive(false);
        } catch (const std::exception& e) {
            problems << QString::fromUtf8(e.what());
        }
    }
    for (const QString& problem : problems)
        ReportError(problem);
}

void TForm1::StartClick() {
    // During an active test "&Stop" (and "&Start" between two of its phases) ends the
    // whole test, not only the stream of its current phase.
    if (m_active->isRunning() || m_active->startPending()) {
        m_active->ActiveStop();
        return;
    }
    // "&Stop" only asks the running stream to end: it is no command of its own.
    if (m_engine->LinkState == ssStreaming) {
        StopDiag();
        return;
    }
    // Starting needs the port.
    if (!portOpenOrAdvise())
        return;
    run([this] { m_engine->StartClick(); });
}

void TForm1::ECU1Click() {
    m_active->ActiveStop();
    if (!portOpenOrAdvise())
        return;
    run([this] { Set_Module(ModuleEcu); });
}

void TForm1::AT1Click() {
    m_active->ActiveStop();
    if (!portOpenOrAdvise())
        return;
    run([this] { Set_Module(ModuleAt); });
}

void TForm1::GetCUErrorsClick() {
    if (!portOpenOrAdvise())
        return;
    run([this] { m_faults->GetCUErrorsClick(); });
}

void TForm1::ClearCUErrorsClick() {
    if (!portOpenOrAdvise())
        return;
    // Clearing cannot be taken back: the codes are the record of what went wrong.
    const QString unit = m_engine->ModuleState[m_engine->CurrentModule].ShortName.trimmed();
    if (!m_prompts->confirm(QStringLiteral("Clear the stored fault codes of the ") + unit +
                            QStringLiteral("? This cannot be undone.")))
        return;
    run([this] { m_faults->ClearCUErrorsClick(); });
}

void TForm1::ExitClick() {
    if (m_prompts->confirm(QStringLiteral("Exit now?")))
        close();
}

void TForm1::Show_reportClick() {
    createCommonWindows();
    m_cuError->show();
    m_cuError->raise();
    m_cuError->activateWindow();
}

bool TForm1::portOpenOrAdvise() {
    if (m_port->isActive())
        return true;
    ReportError(QStringLiteral("Port not open.\n") + PortAdvice);
    return false;
}

void TForm1::Select_sensorsClick() {
    run([this] { m_panel->Select_sensorsClick(); });
}

void TForm1::Show_oscillogramClick() {
    Guarded([this] { m_oscillo->Show_oscillogramClick(); });
}

void TForm1::Collect_oscilloClick() {
    Guarded([this] { m_oscillo->Collect_oscilloClick(); });
}

void TForm1::ClearAlloscillogramClick() {
    Guarded([this] { m_oscillo->ClearAlloscillogramClick(); });
}

void TForm1::SaveOscillogramm1Click() {
    Guarded([this] { m_oscillo->SaveOscillogramm1Click(); });
}

void TForm1::LoadOscillogram1Click() {
    Guarded([this] { m_oscillo->LoadOscillogram1Click(); });
}

void TForm1::Oscillo_Autosave(const QString& label) {
    m_oscillo->Oscillo_Autosave(label);
}

void TForm1::Collect_debugClick() {
    bool on = m_menuState.isOn(MenuState::Collect_debug);
    ::Collect_debugClick(on, m_log);
    m_menuState.set(MenuState::Collect_debug, on);
}

void TForm1::Show_debugClick() {
    createDebugWindow();
    bool on = m_menuState.isOn(MenuState::Show_debug);
    ::Show_debugClick(on, *m_debug);
    m_menuState.set(MenuState::Show_debug, on);
}

void TForm1::Save_debugClick() {
    Guarded([this] { ::Save_debugClick(m_log, [this] { return askLogFileName(this); }); });
}

void TForm1::CommunicationClick() {
    m_active->ActiveStop();
    run([this] {
        // A running stream ends first: with its port closed under it, it would
        // only end by falling silent and warn that the unit closed the link.
        if (m_engine->LinkState == ssStreaming)
            StopDiag();
        if (m_port->isActive())
            m_port->setActive(false);
        const int before = Port();
        showPortDialog();
        if (Port() != before)
            Initial();
    });
}

void TForm1::Reconnect1Click() {
    m_active->ActiveStop();
    run([this] {
        setMainWindowVisible(false);
        try {
            Initial();
        } catch (...) {
            setMainWindowVisible(true);
            throw;
        }
        setMainWindowVisible(true);
    });
}

void TForm1::ActiveTests1Click() {
    createCommonWindows();
    m_activeWindow->show();
    m_activeWindow->raise();
    m_activeWindow->activateWindow();
}

void TForm1::Scan_unknown_sensorsClick() {
    if (m_engine->scanRunning() || m_scanPending)
        return; // the entry is disabled meanwhile
    if (m_engine->commandRunning() || m_engine->LinkState == ssStreaming) {
        // A stream (or another exchange) runs below this handler: it ends first, and
        // the question and the scan come once it has returned, never inside its wait
        // (a dialog held open there would pass for a unit fallen silent).
        m_scanPending = true;
        StopDiag();
        return;
    }
    run([this] { m_engine->Scan_unknown_sensorsClick(); });
}

void TForm1::MarkClick() {
    // Talks to nobody: it reads the stream's clock, so it may run inside any wait.
    const LinkEngine& e = *m_engine;
    const int m = e.CurrentModule;
    if (e.LinkState != ssStreaming || !m_menuState.isOn(MenuState::Collect_oscillo) ||
        !e.quality().streaming())
        return;
    TFormOscillo* w = m_oscillo->window(m);
    if (!w)
        return;
    const std::int64_t x = std::llabs(m_pump->nowMs() - e.StreamStart[m]) + e.TimeOffset[m];
    const int number = w->recording().addEventMark(x);
    m_log.add(ColouredLines::Navy, QStringLiteral("Mark %1 at %2 ms").arg(number).arg(x));
    if (m_menuState.isOn(MenuState::Show_oscillogram))
        w->requestReplot();
}

void TForm1::AboutClick() {
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void TForm1::showPortDialog() {
    if (m_services.choosePort) {
        m_services.choosePort();
        return;
    }
    TComSelectForm dialog(
        Port(), [this](int number) { setPort(number); }, &m_log, this);
    dialog.fillPresentPorts();
    dialog.exec();
}

// ---- settings

void TForm1::LoadSettings(const QString& keyPath) {
    setPort(::LoadSettings(keyPath, m_services.configDir));
}

void TForm1::StoreSettings(const QString& keyPath) {
    ::StoreSettings(keyPath, Port(), m_services.configDir);
}

int TForm1::Port() const {
    return m_port->Port();
}

void TForm1::setPort(int number) {
    m_port->setPort(number);
}

// ---- engine

void TForm1::Initial() {
    m_detecting = true;
    refreshStatus();
    try {
        m_engine->Initial();
    } catch (...) {
        m_detecting = false;
        refreshStatus();
        fitToModule();
        throw;
    }
    m_detecting = false;
    if (!m_engine->portLost() && m_port->isActive())
        m_watch->stop(); // the user reconnected by hand
    refreshStatus();
    fitToModule();
}

bool TForm1::Set_Module(int module) {
    return m_engine->Set_Module(module);
}

int TForm1::clientHeight() const {
    return m_client->height();
}

// ---- the windows the engine drives

void TForm1::createModuleWindows(int module) {
    m_panel->createModuleWindows(module);
    if (TSelectSensorDlg* dialog = m_panel->SensorDialog(module)) {
        KeepDesigned(dialog, QPalette::Window, SkyBlueRgb, Designed::Surface);
        KeepDesigned(dialog, QPalette::Base, SkyBlueRgb, Designed::Surface);
        KeepOnScreen(dialog);
    }
    if (TFormOscillo* w = m_oscillo->createModuleWindow(module)) {
        w->setAttribute(Qt::WA_QuitOnClose, false);
        KeepDesigned(w->OsciTools_Panel, QPalette::Window, SkyBlueRgb, Designed::Surface);
        KeepOnScreen(w);
        // Ctrl+S and Ctrl+O act on the oscillogram window that has the focus, through
        // its own Save and Load buttons (nothing while those are disabled).
        for (auto [key, button] : {std::pair{Qt::Key_S, w->SaveBtn}, {Qt::Key_O, w->LoadBtn}}) {
            auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), w);
            connect(shortcut, &QShortcut::activated, button, [button = button] {
                if (button->isEnabled())
                    button->click();
            });
        }
    }
}

void TForm1::createCommonWindows() {
    if (!m_activeWindow) {
        m_activeWindow = new TActiveTest_ECU(*m_active, this);
        m_activeWindow->setAttribute(Qt::WA_QuitOnClose, false);
        m_activeWindow->setWindowIcon(windowIcon());
    }
    if (!m_cuError) {
        m_cuError = new TCU_Error(m_report, this);
        m_cuError->setObjectName(QStringLiteral("CU_Error"));
        m_cuError->setAttribute(Qt::WA_QuitOnClose, false);
        KeepDesigned(m_cuError->Memo_Error(), QPalette::Base, SkyBlueRgb, Designed::Surface);
        KeepOnScreen(m_cuError);
    }
}

void TForm1::createDebugWindow() {
    if (m_debug)
        return;
    m_debug = new TDebug(m_log, this);
    KeepOnScreen(m_debug);
    m_debug->setObjectName(QStringLiteral("Debug"));
    connect(m_debug, &TDebug::closed, this,
            [this] { m_menuState.set(MenuState::Show_debug, false); });
}

void TForm1::showDetect() {
    if (!m_detect) {
        m_detect = new TDetectForm([this] { m_engine->goIdle(); }, this);
        KeepOnScreen(m_detect);
    }
    createDebugWindow();
    m_detect->centre();
    m_detect->show();
}

void TForm1::closeDetect() {
    if (m_detect)
        m_detect->close();
}

void TForm1::setDetectCaption(const QString& text) {
    if (m_detect)
        m_detect->cxLabel1->setText(text);
}

void TForm1::setDetectModule(const QString& text) {
    if (m_detect)
        m_detect->cxLabel_Module->setText(text);
}

void TForm1::setDetectRange(int min, int max) {
    if (m_detect)
        m_detect->DetectingBar->setRange(min, max);
}

void TForm1::setDetectPosition(int value) {
    if (m_detect)
        m_detect->DetectingBar->setValue(value);
}

void TForm1::setDetectTimes(std::int64_t elapsedMs, std::int64_t leftMs) {
    if (m_detect)
        m_detect->setTimes(elapsedMs, leftMs);
}

void TForm1::setModuleBoxVisible(int module, bool visible) {
    if (QGroupBox* box = m_panel->ModuleBox(module))
        box->setVisible(visible);
}

void TForm1::setNotActiveVisible(bool visible) {
    cxLabel_NotActiveMod->setVisible(visible);
    if (visible)
        cxLabel_NotActiveMod->raise();
}

void TForm1::setMainWindowVisible(bool visible) {
    setVisible(visible);
}

void TForm1::linkLost() {
    const LinkEngine& e = *m_engine;
    const bool streaming = e.LinkState == ssStreaming || e.LinkState == ssStopping;
    // Only a stream the user started with "&Start" comes back; an active test or a
    // scan never runs on by itself.
    m_resumeStream = e.LinkState == ssStreaming && e.plainStream();
    m_resumeModule = e.CurrentModule;
    // An active test ends with the link: no further phase, no override left behind.
    m_active->ActiveStop();
    // A stream says so itself as it ends; the other exchanges report their unit as silent.
    if (!streaming && (e.LinkState == ssIdle || e.LinkState == ssLinkLost))
        m_prompts->notify(ClosedUnexpectedly);
    if (m_menuState.isOn(MenuState::Auto_reconnect))
        watchForDevice();
    refreshStatus();
}

void TForm1::watchForDevice() {
    m_retries = 0;
    QString error;
    if (!m_watch->watch(ComPortDevicePath(Port()), &error))
        m_log.add(ColouredLines::Red, error);
}

void TForm1::reconnectSoon() {
    if (m_closed || !m_engine->portLost() || !m_menuState.isOn(MenuState::Auto_reconnect)) {
        m_watch->stop();
        return;
    }
    if (m_engine->commandRunning()) {
        // Never inside another handler's wait: once they all have returned.
        m_reconnectPending = true;
        return;
    }
    QTimer::singleShot(0, this, [this] { reconnectNow(); });
}

void TForm1::reconnectNow() {
    LinkEngine& e = *m_engine;
    if (m_closed || !e.portLost() || !m_menuState.isOn(MenuState::Auto_reconnect))
        return;
    if (m_engine->commandRunning()) {
        m_reconnectPending = true;
        return;
    }
    if (!PortWatch::usable(ComPortDevicePath(Port())))
        return; // not yet: the next change in its directory brings us back

    // Start-up begins every module's time line at 0 and selects every supported
    // register; the stream that resumes continues the recording as it was.
    const auto timeOffsets = e.TimeOffset;
    const int m = m_resumeModule;
    const RegisterRangeT range = RegisterRange(m);
    std::vector<bool> selected;
    for (int r = range.first; r <= range.last; ++r)
        selected.push_back(RegisterTable[r].Selected);

    auto* prompts = static_cast<ReconnectPrompts*>(m_enginePrompts.get());
    run([&] {
        m_log.add(ColouredLines::Navy, QStringLiteral("Device is back: reconnecting."));
        prompts->quiet = true;
        try {
            Initial();
        } catch (...) {
            // Opening failed (another program probing the new device, say): try again
            // shortly, a few times, and otherwise wait for the next change.
            prompts->quiet = false;
            if (!m_port->isActive()) {
                if (++m_retries <= MaxRetries)
                    m_retryTimer->start();
                return;
            }
            throw;
        }
        prompts->quiet = false;
        if (!m_port->isActive())
            return;
        m_watch->stop();
        for (int i = ModuleEcu; i <= ModuleAt; ++i)
            e.TimeOffset[i] = timeOffsets[i];
        const bool resume = m_resumeStream;
        m_resumeStream = false;
        if (!resume || !e.ModuleState[m].Present)
            return;
        if (e.CurrentModule != m && !Set_Module(m))
            return;
        for (int r = range.first; r <= range.last; ++r) {
            TMopaProtocol& reg = RegisterTable[r];
            const bool want = selected[std::size_t(r - range.first)] && !reg.Unsupported;
            if (reg.Selected == want)
                continue;
            reg.Selected = want;
            if (TSelectSensorDlg* dlg = m_panel->SensorDialog(m))
                dlg->setChecked(reg.ListIndex, want);
        }
        m_panel->Show_Indicators();
        Set_Packets();
        m_log.add(ColouredLines::Navy, QStringLiteral("Stream resumes."));
        m_engine->StartClick();
    });
    prompts->quiet = false;
    refreshStatus();
}

void TForm1::closeActiveTests() {
    m_active->ActiveStop();
    if (m_activeWindow)
        m_activeWindow->close();
}

void TForm1::setBufferStatus(int bytes) {
    if (m_debug)
        m_debug->setBufferStatus(bytes);
}

// ---- status line

int TForm1::statusHeight() const {
    return statusBar()->sizeHint().height();
}

LinkStatusView TForm1::statusView() const {
    const LinkEngine& e = *m_engine;
    LinkStatusView v;
    v.com = Port();
    const QString path = ComPortDevicePath(v.com);
    const QFileInfo info(path);
    v.device = info.isSymLink() ? info.symLinkTarget() : path;
    const int m = e.CurrentModule;
    if (m >= 0 && m < ModuleSlots && e.ModuleState[m].Present)
        v.unit = e.ModuleState[m].ShortName.trimmed();
    if (e.portLost())
        v.activity = m_menuState.isOn(MenuState::Auto_reconnect) ? LinkActivity::Reconnecting
                                                                 : LinkActivity::Lost;
    else if (m_detecting)
        v.activity = LinkActivity::Detecting;
    else if (!m_port->isActive())
        v.activity = LinkActivity::NotConnected;
    else if (e.LinkState == ssStreaming || e.LinkState == ssStopping)
        v.activity = LinkActivity::Streaming;
    else if (e.LinkState == ssBusy)
        v.activity = LinkActivity::Busy;
    else if (e.LinkState == ssScanning)
        v.activity = LinkActivity::Scanning;
    else
        v.activity = LinkActivity::Idle;

    const LinkQuality& q = e.quality();
    if (q.streaming() || q.frames() > 0) {
        v.hasFigures = true;
        v.live = q.live();
        if (q.streaming()) {
            const std::int64_t now = m_pump->nowMs();
            v.framesPerSecond = q.framesPerSecond(now);
            v.bytesPerSecond = q.bytesPerSecond(now);
            v.sinceLastFrameMs = q.sinceLastFrame(now);
        } else {
            // The last stream's figures as they were when it ended.
            const LinkStatusView& before = m_statusLine->shown();
            v.framesPerSecond = before.framesPerSecond;
            v.bytesPerSecond = before.bytesPerSecond;
            v.sinceLastFrameMs = before.sinceLastFrameMs;
        }
        v.rejected = q.rejected();
    }
    return v;
}

void TForm1::refreshStatus() {
    if (!m_statusLine)
        return;
    const LinkStatusView v = statusView();
    m_statusLine->setStatus(v);
    // From the end of a stream until the next frame, the gauges show old values.
    setValuesStale(v.hasFigures && !v.live);
    if (QAction* mark = action(QStringLiteral("Mark")))
        mark->setEnabled(v.activity == LinkActivity::Streaming &&
                         m_menuState.isOn(MenuState::Collect_oscillo));
    recordLinkQuality();
}

void TForm1::setValuesStale(bool stale) {
    if (stale == m_stale)
        return;
    m_stale = stale;
    for (int m : {ModuleEcu, ModuleAt}) {
        QGroupBox* box = m_panel->ModuleBox(m);
        if (!box)
            continue;
        if (stale) {
            auto* dim = new QGraphicsOpacityEffect(box);
            dim->setOpacity(0.4);
            box->setGraphicsEffect(dim); // the box owns it and deletes the one before
        } else {
            box->setGraphicsEffect(nullptr);
        }
        box->setProperty("zvStale", stale);
    }
}

void TForm1::recordLinkQuality() {
    const LinkEngine& e = *m_engine;
    const LinkQuality& q = e.quality();
    const int m = e.CurrentModule;
    if (!q.streaming() || !m_menuState.isOn(MenuState::Record_link_quality) ||
        !m_menuState.isOn(MenuState::Collect_oscillo) || m < 0 || m >= ModuleSlots)
        return;
    TFormOscillo* w = m_oscillo->window(m);
    if (!w)
        return;
    const std::int64_t now = m_pump->nowMs();
    if (m_linkStreamStart != e.StreamStart[m]) {
        // A new stream (or a cleared time line): a point at once, then once a second.
        m_linkStreamStart = e.StreamStart[m];
        m_nextLinkPointMs = now;
        m_linkRejectedBefore = q.rejected();
    }
    if (now < m_nextLinkPointMs)
        return;
    m_nextLinkPointMs = now + LinkQualitySeries::PeriodMs;
    const std::int64_t x = std::llabs(now - e.StreamStart[m]) + e.TimeOffset[m];
    LinkQualitySeries::record(w->recording(), x, q.framesPerSecond(now),
                              double(q.rejected() - m_linkRejectedBefore));
    m_linkRejectedBefore = q.rejected();
}

// ---- events

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Key preview: the window sees Escape before whichever of its controls has the
    // focus (a control that takes Escape for itself must not stop the question).
    if (event->type() == QEvent::KeyPress && watched != this) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_Escape && widget && widget->window() == this &&
            !QApplication::activePopupWidget() && !QApplication::activeModalWidget()) {
            keyPressEvent(key);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Guarded([this] { FormKeyDown(KeyCode::Escape); });
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (m_closed) {
        event->accept();
        return;
    }
    m_watch->stop();
    m_retryTimer->stop();
    // An active test ends with the program, whatever its window shows.
    m_active->ActiveStop();
    if (m_engine->commandRunning()) {
        // A stream (or start-up) runs in a loop nested below this event: close once
        // it has returned, so nothing it uses goes away under it.
        event->ignore();
        m_closePending = true;
        StopDiag();
        if (m_engine->scanRunning())
            m_engine->goIdle();
        return;
    }
    Guarded([this] { FormClose(); });
    m_closed = true;
    event->accept();
    m_oscillo->discardJournals();
    for (int m : {ModuleEcu, ModuleAt})
        if (TFormOscillo* w = m_oscillo->window(m))
            w->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(m_activeWindow.data()), static_cast<QWidget*>(m_detect.data()),
          static_cast<QWidget*>(m_debug.data()), static_cast<QWidget*>(m_cuError.data()),
          static_cast<QWidget*>(m_about.data())})
        if (w)
            w->hide();
    emit closed();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // What the panel needs, so that a window the screen keeps smaller scrolls it.
    const int module = m_engine->CurrentModule;
    const bool panel = m_panel->ModuleBox(module) && m_panel->ModuleBox(module)->isVisibleTo(this);
    m_client->setMinimumSize(panel ? PanelWidth : 0,
                             panel ? qMax(0, m_engine->ModuleState[module].ClientHeight) : 0);
}
