#include "shell/main_window.h"

#include "oscillo/oscillogram_window.h"
#include "oscillo/oscillogram_windows.h"
#include "protocol/commands.h"
#include "protocol/file_text.h"
#include "protocol/version.h"
#include "serial/port_dialog.h"
#include "serial/port_names.h"
#include "shell/about_window.h"
#include "shell/debug_menu.h"
#include "shell/debug_window.h"
#include "shell/detection_window.h"
#include "shell/error_report.h"
#include "shell/language.h"
#include "shell/qt_prompts.h"
#include "shell/raised_label.h"
#include "shell/screen_fit.h"
#include "shell/settings_store.h"
#include "shell/status_line.h"
#include "shell/theme.h"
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

namespace {

constexpr int NotActiveHeight = 30; // the client area with the label alone
constexpr int PanelWidth = 415;     // the registers box's right edge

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

QString detectCaptionText(DetectCaption caption) {
    return caption == DetectCaption::Scanning ? TForm1::tr("Scanning") : TForm1::tr("Detecting...");
}

} // namespace

TForm1::TForm1(Services services, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services)) {
    Q_INIT_RESOURCE(shell);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(ZV_NAME("Zedo Vudera v") ZV_VERSION));
    setWindowIcon(QIcon(QStringLiteral(":/zedovudera/icon.png")));
    ApplyLook(Look::Classic);
    KeepDesigned(this, QPalette::Window, SkyBlueRgb, Designed::Surface);
    setAutoFillBackground(true);
    setFont(PixelFont(ZV_NAME(QStringLiteral("MS Sans Serif")), 11));
    setMaximumWidth(MaxWidth);

    m_prompts = m_services.prompts;
    if (!m_prompts) {
        m_ownPrompts = std::make_unique<QtPrompts>();
        m_prompts = m_ownPrompts.get();
    }
    Session::Options options;
    options.pump = m_services.pump;
    options.port = m_services.port;
    options.activeTimers = m_services.activeTimers;
    options.watch = m_services.watch;
    options.prompts = m_prompts;
    options.journalDir = m_services.journalDir;
    m_session = std::make_unique<Session>(options);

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
        new RaisedLabel(tr("This module is not active. Check connection."), m_client);
    cxLabel_NotActiveMod->setObjectName(QStringLiteral("cxLabel_NotActiveMod"));
    cxLabel_NotActiveMod->setToolTip(tr("Активные модули не обнаружены. Проверьте соединение."));
    cxLabel_NotActiveMod->setFont(PixelFont(QStringLiteral("Arial"), 21));
    cxLabel_NotActiveMod->setAlignment(Qt::AlignCenter);
    KeepDesigned(cxLabel_NotActiveMod, QPalette::WindowText, 0xFF0000, Designed::Ink);
    client->fill = cxLabel_NotActiveMod;

    // The whole menu fits the window's width in one row.
    menuBar()->setFont(PixelFont(ZV_NAME(QStringLiteral("MS Sans Serif")), 11));
    m_menu = BuildMainMenu(menuBar());
    StyleMenuBar(menuBar(), m_menu.action(QStringLiteral("Start")));
    ShowComingNotesOn(menuBar());

    m_panel = std::make_unique<IndicatorPanel>(m_client);
    m_oscillo = std::make_unique<OscilloController>(*m_session);
    m_oscillo->setJournalDir(m_services.journalDir);
    m_oscillo->setFileDialogs(m_services.fileDialogs);
    connect(m_oscillo.get(), &OscilloController::fileWindowOpened, this,
            [this](TFormOscillo* w) { forwardMainShortcuts(w); });

    bindMenu();
    bindSession();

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
    connect(&menuState(), &MenuState::startCaptionChanged, this, [this] { refreshStatus(); });
    connect(&menuState(), &MenuState::changed, this, [this](MenuState::Item item, bool) {
        if (item == MenuState::Auto_reconnect)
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
    const SessionStatus s = m_session->status();
    const int height = s.modulePresent() ? m_panel->clientHeight(s.currentModule) : 0;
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
    // The session closes as it goes (if it has not yet); the window no longer listens.
    m_session->disconnect(this);
    // Nor do its menu bindings: the session's closing runs an event loop, in which the
    // menu marks' queued changes would reach them after the session pointer is gone.
    MenuState& menu = m_session->menu();
    QObject::disconnect(&menu, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(&menu, nullptr, child, nullptr);
    delete m_activeWindow.data();
    // The session goes first (closing its port, its thread), then the windows it fed.
    m_session.reset();
    m_oscillo.reset();
    delete m_detect.data();
    delete m_debug.data();
    delete m_cuError.data();
    delete m_about.data();
}

// ---- the session's signals

void TForm1::bindSession() {
    Session& s = *m_session;
    connect(&s, &Session::moduleWindowsNeeded, this, [this](int m) { createModuleWindows(m); });
    connect(&s, &Session::commonWindowsNeeded, this, [this] { createCommonWindows(); });
    connect(&s, &Session::detectShown, this, [this] { showDetect(); });
    connect(&s, &Session::detectClosed, this, [this] {
        if (m_detect)
            m_detect->close();
    });
    connect(&s, &Session::detectCaption, this, [this](DetectCaption caption) {
        if (m_detect)
            m_detect->cxLabel1->setText(detectCaptionText(caption));
    });
    connect(&s, &Session::detectModule, this, [this](const QString& text) {
        if (m_detect)
            m_detect->cxLabel_Module->setText(text);
    });
    connect(&s, &Session::detectRange, this, [this](int min, int max) {
        if (m_detect)
            m_detect->DetectingBar->setRange(min, max);
    });
    connect(&s, &Session::detectPosition, this, [this](int value) {
        if (m_detect)
            m_detect->DetectingBar->setValue(value);
    });
    connect(&s, &Session::detectTimes, this, [this](qint64 elapsed, qint64 left) {
        if (m_detect)
            m_detect->setTimes(elapsed, left);
    });
    connect(&s, &Session::moduleBoxVisible, this, [this](int module, bool visible) {
        if (QGroupBox* box = m_panel->ModuleBox(module))
            box->setVisible(visible);
    });
    connect(&s, &Session::notActiveVisible, this, [this](bool on) { setNotActiveVisible(on); });
    connect(&s, &Session::mainWindowVisible, this, [this](bool on) { setVisible(on); });
    connect(&s, &Session::activeTestsClosing, this, [this] {
        if (m_activeWindow)
            m_activeWindow->close();
    });
    connect(&s, &Session::bufferStatus, this, [this](int bytes) {
        if (m_debug)
            m_debug->setBufferStatus(bytes);
    });
    connect(&s, &Session::panelLayout, this, [this](const PanelLayout& layout) {
        m_panel->Show_Indicators(layout);
        showValues();
    });
    connect(&s, &Session::panelSizePos, this, [this](int module) { m_panel->Set_SizePos(module); });
    connect(&s, &Session::sensorList, this,
            [this](const SensorList& list) { m_panel->setSensorList(list); });
    connect(&s, &Session::valuesPublished, this, [this] { showValues(); });
    connect(&s, &Session::reportShowRequested, this, [this] {
        createCommonWindows();
        m_cuError->show();
    });
    connect(&s, &Session::statusChanged, this, [this] { refreshStatus(); });
    connect(&s, &Session::startUpDone, this, [this] {
        refreshStatus();
        fitToModule();
    });
    connect(&s, &Session::errorReported, this, [](const QString& text) { ReportError(text); });
    connect(&s, &Session::closed, this,
            [this](const QStringList& problems) { sessionClosed(problems); });
}

void TForm1::showValues() {
    // While the oscillogram is on screen the gauges rest ("&Indicate data on gauge" is
    // off): the converters feed them nothing new then.
    m_panel->showValues(m_session->liveValues());
}

// ---- menu

void TForm1::bindCheck(const QString& name, MenuState::Item item) {
    QAction* a = action(name);
    MenuState& menu = menuState();
    a->setChecked(menu.isOn(item));
    connect(&menu, &MenuState::changed, a, [a, item](MenuState::Item changed, bool on) {
        if (changed == item)
            a->setChecked(on);
    });
    // Runs before the entry's handler: an entry that checks itself reports its new
    // mark; the others keep the mark the program gives them.
    connect(a, &QAction::triggered, this, [this, a, item](bool checked) {
        if (a->property("zvAutoCheck").toBool())
            menuState().set(item, checked);
        else
            a->setChecked(menuState().isOn(item));
    });
}

void TForm1::bindEnabled(const QString& name, MenuState::Item item, LinkUse use) {
    QAction* a = action(name);
    const auto apply = [this, a, name, item, use] {
        const bool talkingAllowed = use == LinkUse::None || !menuState().isOn(MenuState::Scanning);
        a->setEnabled(menuState().isOn(item) && talkingAllowed && !m_menu.isComing(name));
    };
    apply();
    connect(&menuState(), &MenuState::changed, a, [apply, item](MenuState::Item changed, bool) {
        if (changed == item || changed == MenuState::Scanning)
            apply();
    });
}

void TForm1::bindTalking(const QString& name) {
    QAction* a = action(name);
    const auto apply = [this, a, name] {
        a->setEnabled(!menuState().isOn(MenuState::Scanning) && !m_menu.isComing(name));
    };
    apply();
    connect(&menuState(), &MenuState::changed, a, [apply](MenuState::Item changed, bool) {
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
    start->setText(menuState().startCaption());
    connect(&menuState(), &MenuState::startCaptionChanged, start, &QAction::setText);
    QMenu* mode = m_menu.submenu(QStringLiteral("Mode1"));
    mode->setTitle(menuState().modeCaption());
    connect(&menuState(), &MenuState::modeCaptionChanged, mode, &QMenu::setTitle);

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
    bindLanguage();
}

// The stored language is checked; a choice is stored with the port when the window
// closes and used from the next start (the menu says so).
void TForm1::bindLanguage() {
    const std::pair<const char*, InterfaceLanguage> choices[] = {
        {"Language_default", InterfaceLanguage::Default},
        {"Language_en", InterfaceLanguage::English},
        {"Language_ru", InterfaceLanguage::Russian},
    };
    m_language = LoadLanguage(SettingsKeyPath, m_services.configDir);
    for (const auto& [name, language] : choices) {
        QAction* a = action(QLatin1String(name));
        a->setChecked(language == m_language);
        connect(a, &QAction::triggered, this, [this, language = language] {
            m_language = language;
            m_languageChosen = true;
        });
    }
}

// ---- handlers

void TForm1::FormCreate() {
    // What a crash left is offered back before anything else happens.
    Guarded([this] { m_oscillo->offerRecovery(*m_prompts); });
    Guarded([this] {
        debugLog().setCollecting(menuState().isOn(MenuState::Collect_debug));
        LoadSettings(SettingsKeyPath);
        if (Port() == 0)
            showPortDialog();
        m_session->startUp(Port());
    });
}

void TForm1::FormCreate(const QStringList& files) {
    if (files.isEmpty()) {
        FormCreate();
        return;
    }
    Guarded([this] { m_oscillo->offerRecovery(*m_prompts); });
    Guarded([this] {
        debugLog().setCollecting(menuState().isOn(MenuState::Collect_debug));
        LoadSettings(SettingsKeyPath);
    });
    openFiles(files);
}

void TForm1::openFiles(const QStringList& files) {
    for (const QString& file : files)
        Guarded([this, &file] { m_oscillo->openFile(file); });
}

void TForm1::FormKeyDown(KeyCode key) {
    if (key != KeyCode::Escape)
        return;
    const SessionStatus s = m_session->status();
    if (s.linkState == ssScanning || s.scanRunning || menuState().isOn(MenuState::Scanning)) {
        m_session->goIdle(); // ends a running scan without a question
        return;
    }
    if (m_prompts->confirm(tr("Exit now?")))
        close();
}

void TForm1::StartClick() {
    m_session->startClick();
}

void TForm1::ECU1Click() {
    m_session->selectModule(ModuleEcu);
}

void TForm1::AT1Click() {
    m_session->selectModule(ModuleAt);
}

void TForm1::GetCUErrorsClick() {
    m_session->readFaults();
}

void TForm1::ClearCUErrorsClick() {
    const SessionStatus s = m_session->status();
    if (!s.portActive) {
        ReportError(tr("Port not open.\nChoose Settings \u2192 Set com-port, then Reconnect."));
        return;
    }
    // Clearing cannot be taken back: the codes are the record of what went wrong.
    const QString unit = ModuleText(s.shortName[std::size_t(s.currentModule)]).trimmed();
    if (!m_prompts->confirmSafe(
            tr("Clear the stored fault codes of the %1? This cannot be undone.").arg(unit)))
        return;
    m_session->clearFaults();
}

void TForm1::ExitClick() {
    if (m_prompts->confirm(tr("Exit now?")))
        close();
}

void TForm1::Show_reportClick() {
    createCommonWindows();
    m_cuError->show();
    m_cuError->raise();
    m_cuError->activateWindow();
}

void TForm1::Select_sensorsClick() {
    // A running stream stops, and the dialog opens once it has ended: the user chooses
    // from what the unit was asked for. The new selection goes back to the session, which
    // rebuilds the panel and the request.
    if (m_session->status().linkState == ssStreaming)
        m_session->stop();
    m_session->whenIdle([this] {
        Guarded([this] {
            m_panel->Select_sensorsClick(m_session->status().currentModule,
                                         [this](int m, const std::vector<bool>& checked) {
                                             m_session->applySensorSelection(m, checked);
                                         });
        });
    });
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

void TForm1::Collect_debugClick() {
    bool on = menuState().isOn(MenuState::Collect_debug);
    ::Collect_debugClick(on, debugLog());
    menuState().set(MenuState::Collect_debug, on);
}

void TForm1::Show_debugClick() {
    createDebugWindow();
    bool on = menuState().isOn(MenuState::Show_debug);
    ::Show_debugClick(on, *m_debug);
    menuState().set(MenuState::Show_debug, on);
}

void TForm1::Save_debugClick() {
    Guarded([this] { ::Save_debugClick(debugLog(), [this] { return askLogFileName(this); }); });
}

void TForm1::CommunicationClick() {
    // The port closes while the user chooses (the list probes the devices); a new number
    // opens and detects again.
    auto* once = new QObject(this);
    connect(m_session.get(), &Session::portReleased, once, [this, once] {
        once->deleteLater();
        Guarded([this] {
            showPortDialog();
            m_session->usePort(Port());
        });
    });
    m_session->releasePort();
}

void TForm1::Reconnect1Click() {
    m_session->reconnect(Port());
}

void TForm1::ActiveTests1Click() {
    createCommonWindows();
    m_activeWindow->show();
    m_activeWindow->raise();
    m_activeWindow->activateWindow();
}

void TForm1::Scan_unknown_sensorsClick() {
    m_session->scan();
}

void TForm1::MarkClick() {
    m_session->mark();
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
        Port(), [this](int number) { setPort(number); }, &debugLog(), this);
    dialog.fillPresentPorts();
    dialog.exec();
}

// ---- settings

void TForm1::LoadSettings(const QString& keyPath) {
    setPort(::LoadSettings(keyPath, m_services.configDir));
}

void TForm1::StoreSettings(const QString& keyPath) {
    ::StoreSettings(keyPath, Port(), m_services.configDir,
                    m_languageChosen ? StoredLanguage(m_language) : QString());
}

void TForm1::setPort(int number) {
    m_port = number;
}

int TForm1::clientHeight() const {
    return m_client->height();
}

// ---- the windows start-up asks for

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
        forwardMainShortcuts(w);
    }
}

void TForm1::forwardMainShortcuts(QWidget* window) {
    // F5, Ctrl+M and Ctrl+Q do in an oscillogram window what they do here.
    for (const char* name : {"Start", "Mark", "Exit1"}) {
        QAction* action = m_menu.action(QString::fromLatin1(name));
        if (!action || action->shortcut().isEmpty())
            continue;
        auto* shortcut = new QShortcut(action->shortcut(), window);
        connect(shortcut, &QShortcut::activated, action, [action] {
            if (action->isEnabled())
                action->trigger();
        });
    }
}

void TForm1::createCommonWindows() {
    if (!m_activeWindow) {
        m_activeWindow = new TActiveTest_ECU(m_session->activeTests(), this);
        m_activeWindow->setAttribute(Qt::WA_QuitOnClose, false);
        m_activeWindow->setWindowIcon(windowIcon());
        m_panel->setActiveTestsWindow(m_activeWindow);
    }
    if (!m_cuError) {
        m_cuError = new TCU_Error(report(), this);
        m_cuError->setObjectName(QStringLiteral("CU_Error"));
        m_cuError->setAttribute(Qt::WA_QuitOnClose, false);
        KeepDesigned(m_cuError->Memo_Error(), QPalette::Base, SkyBlueRgb, Designed::Surface);
        KeepOnScreen(m_cuError);
    }
}

void TForm1::createDebugWindow() {
    if (m_debug)
        return;
    m_debug = new TDebug(debugLog(), this);
    KeepOnScreen(m_debug);
    m_debug->setObjectName(QStringLiteral("Debug"));
    connect(m_debug, &TDebug::closed, this,
            [this] { menuState().set(MenuState::Show_debug, false); });
}

void TForm1::showDetect() {
    if (!m_detect) {
        m_detect = new TDetectForm([this] { m_session->goIdle(); }, this);
        KeepOnScreen(m_detect);
    }
    createDebugWindow();
    m_detect->centre();
    m_detect->show();
}

void TForm1::setNotActiveVisible(bool visible) {
    cxLabel_NotActiveMod->setVisible(visible);
    if (visible)
        cxLabel_NotActiveMod->raise();
}

// ---- status line

int TForm1::statusHeight() const {
    return statusBar()->sizeHint().height();
}

LinkStatusView TForm1::statusView() const {
    const SessionStatus s = m_session->status();
    LinkStatusView v;
    v.com = Port();
    if (!s.openedDevice.isEmpty() && s.com == v.com) {
        v.device = s.openedDevice; // where the port is (or was last) open
    } else {
        const QString path = ComPortDevicePath(v.com);
        const QFileInfo info(path);
        v.device = info.isSymLink() ? info.symLinkTarget() : path;
    }
    v.note = s.deviceNote;
    if (s.modulePresent())
        v.unit = ModuleText(s.shortName[std::size_t(s.currentModule)]).trimmed();
    if (s.portLost)
        v.activity = menuState().isOn(MenuState::Auto_reconnect) ? LinkActivity::Reconnecting
                                                                 : LinkActivity::Lost;
    else if (s.detecting)
        v.activity = LinkActivity::Detecting;
    else if (!s.portActive)
        v.activity = LinkActivity::NotConnected;
    else if (s.streaming())
        v.activity = LinkActivity::Streaming;
    else if (s.linkState == ssBusy)
        v.activity = LinkActivity::Busy;
    else if (s.linkState == ssScanning)
        v.activity = LinkActivity::Scanning;
    else
        v.activity = LinkActivity::Idle;

    if (s.qualityStreaming || s.frames > 0) {
        v.hasFigures = true;
        v.live = s.live;
        if (s.qualityStreaming) {
            v.framesPerSecond = s.framesPerSecond;
            v.bytesPerSecond = s.bytesPerSecond;
            v.sinceLastFrameMs = s.lastFrameMs < 0 ? -1 : m_session->nowMs() - s.lastFrameMs;
        } else {
            // The last stream's figures as they were when it ended.
            const LinkStatusView& before = m_statusLine->shown();
            v.framesPerSecond = before.framesPerSecond;
            v.bytesPerSecond = before.bytesPerSecond;
            v.sinceLastFrameMs = before.sinceLastFrameMs;
        }
        v.rejected = s.rejected;
    }
    return v;
}

void TForm1::refreshStatus() {
    if (!m_statusLine || !m_session)
        return;
    const LinkStatusView v = statusView();
    m_statusLine->setStatus(v);
    // From the end of a stream until the next frame, the gauges show old values.
    setValuesStale(v.hasFigures && !v.live);
    if (QAction* mark = action(QStringLiteral("Mark")))
        mark->setEnabled(v.activity == LinkActivity::Streaming &&
                         menuState().isOn(MenuState::Collect_oscillo));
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

// ---- events

bool TForm1::event(QEvent* event) {
    // The menu entries keep their hints, but the status line is not theirs: it shows the
    // port, the link's state and its figures, whatever menu is open.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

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

void TForm1::closeWithoutQuestions() {
    m_noQuestions = true;
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (m_closed) {
        event->accept();
        return;
    }
    // A recovered recording not saved yet is offered to be saved first; a signal asks
    // nothing (its journal stays for the next start).
    if (!m_closing && !m_noQuestions && !m_oscillo->mayClose()) {
        event->ignore();
        return;
    }
    // The session stops what runs (a stream, a test, a scan), waits for it to return and
    // closes the port; the window closes when it says so.
    m_closing = true;
    m_inCloseEvent = true;
    m_session->requestClose();
    m_inCloseEvent = false;
    if (m_closed)
        event->accept(); // closed at once (nothing ran)
    else
        event->ignore();
}

void TForm1::sessionClosed(const QStringList& problems) {
    if (m_closed)
        return;
    QStringList said = problems;
    // Closing always ends the program: a setting that cannot be written is said, and
    // the closing goes on.
    try {
        StoreSettings(SettingsKeyPath);
    } catch (const std::exception& e) {
        said.prepend(QString::fromUtf8(e.what()));
    }
    for (const QString& problem : said)
        ReportError(problem);
    m_closed = true;
    m_oscillo->releaseRecovered();
    for (int m : {ModuleEcu, ModuleAt})
        if (TFormOscillo* w = m_oscillo->window(m))
            w->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(m_activeWindow.data()), static_cast<QWidget*>(m_detect.data()),
          static_cast<QWidget*>(m_debug.data()), static_cast<QWidget*>(m_cuError.data()),
          static_cast<QWidget*>(m_about.data())})
        if (w)
            w->hide();
    if (!m_inCloseEvent)
        close();
    emit closed();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // What the panel needs, so that a window the screen keeps smaller scrolls it.
    if (!m_session || !m_panel)
        return;
    const int module = m_session->status().currentModule;
    const bool panel = m_panel->ModuleBox(module) && m_panel->ModuleBox(module)->isVisibleTo(this);
    m_client->setMinimumSize(panel ? PanelWidth : 0,
                             panel ? qMax(0, m_panel->clientHeight(module)) : 0);
}
