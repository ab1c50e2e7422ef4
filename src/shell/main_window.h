#pragma once

#include "active/active_window.h"
#include "diagnosis/report_window.h"
#include "link/menu_state.h"
#include "link/seams.h"
#include "protocol/coloured_lines.h"
#include "session/session.h"
#include "shell/about_window.h"
#include "shell/debug_window.h"
#include "shell/detection_window.h"
#include "shell/language.h"
#include "shell/main_menu.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class ActiveTimers;
class DeviceWatch;
class IndicatorPanel;
class OscFileDialogs;
class OscilloController;
class QLabel;
class QTimer;
class StatusLine;
struct LinkStatusView;

// The key codes the main window's key handler acts on.
enum class KeyCode : int {
    Escape = 27,
};

// What tests replace; null members get the real thing.
struct MainServices {
    EventPump* pump = nullptr;             // a virtual clock: the session runs on the UI thread
    LinkPort* port = nullptr;              // the serial port component
    Prompts* prompts = nullptr;            // message boxes
    QString configDir;                     // settings files; empty: the configuration directory
    QString journalDir;                    // oscillogram crash journals; empty: the state directory
    OscFileDialogs* fileDialogs = nullptr; // oscillogram file dialogs; null: the toolkit's
    // Shows the port selection; null: the "Select Com port" dialog.
    std::function<void()> choosePort;
    ActiveTimers* activeTimers = nullptr; // the active tests' tick; null: Qt timers
    DeviceWatch* watch = nullptr;         // a pulled cable's device; null: inotify
};

// The main window: the menu, the "not active" label, the units' indicator panels and the
// status line — a view of the session, which owns the link and the recordings. Its menu
// handlers hand commands to the session; what the session reports comes back as signals
// and snapshots. It owns the windows start-up asks for.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Closes as a signal asks: the closing steps run, but nothing is asked of the user
    // (a recovered recording not saved keeps its journal).
    void closeWithoutQuestions();
    using Services = MainServices;

    explicit TForm1(Services services = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- handlers
    void FormCreate();
    // Started with recording files: opens each in a window of its own and leaves the link
    // alone (no port dialog, no detection) until Reconnect.
    void FormCreate(const QStringList& files);
    // Opens recording files in windows of their own; each that cannot be read is said.
    void openFiles(const QStringList& files);
    void FormKeyDown(KeyCode key);
    void StartClick();
    void ECU1Click();
    void AT1Click();
    void GetCUErrorsClick();
    void ClearCUErrorsClick();
    void Select_sensorsClick();
    void Show_oscillogramClick();
    void Collect_oscilloClick();
    void ClearAlloscillogramClick();
    void SaveOscillogramm1Click();
    void LoadOscillogram1Click();
    void Collect_debugClick();
    void Show_debugClick();
    void Save_debugClick();
    void CommunicationClick();
    void Reconnect1Click();
    void AboutClick();
    // "&Mark" (Ctrl+M): a numbered mark at this moment of the running stream.
    void MarkClick();
    void ActiveTests1Click();
    void ExitClick();        // File → Exit, Ctrl+Q: asks "Exit now?" like Escape
    void Show_reportClick(); // View → Report: the fault-code report window again
    // "Scan for unknown sensors": asks first while the port is open; started while a
    // stream (or another exchange) runs, it stops that, then asks and runs once that
    // has returned.
    void Scan_unknown_sensorsClick();

    // ---- settings
    void LoadSettings(const QString& keyPath);
    void StoreSettings(const QString& keyPath);

    // ---- state and parts
    Session& session() { return *m_session; }
    MenuState& menuState() const { return m_session->menu(); }
    DebugLog& debugLog() const { return m_session->log(); }
    ColouredLines& report() const { return m_session->report(); }
    const MainMenu& mainMenu() const { return m_menu; }
    QAction* action(const QString& name) const { return m_menu.action(name); }
    // The COM number the next open uses (the stored "Port" setting).
    int Port() const { return m_port; }
    void setPort(int number);
    IndicatorPanel& indicatorPanel() const { return *m_panel; }
    OscilloController& oscillo() const { return *m_oscillo; }

    QLabel* cxLabel_NotActiveMod = nullptr;
    TDetectForm* Detect_form() const { return m_detect; }
    TDebug* Debug() const { return m_debug; }
    TCU_Error* CU_Error() const { return m_cuError; }
    TAboutForm* AboutBox() const { return m_about; }
    TActiveTest_ECU* ActiveTest_ECU() const { return m_activeWindow; }

    // The client area's height, as start-up sets it.
    int clientHeight() const;
    // The one-line status below the panel: port, unit, state and the link's health.
    StatusLine* statusLine() const { return m_statusLine; }
    // Brings the status line (and the dimming of stale values) up to date now; a timer
    // does it four times a second.
    void refreshStatus();
    // Values on the gauges come from an earlier stream and are dimmed.
    bool valuesStale() const { return m_stale; }
    // The detection window, made once, centred and shown.
    void showDetect();

    static constexpr int MaxWidth = 435;

signals:
    // The window closed for good: the program ends.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void forwardMainShortcuts(QWidget* window);
    void resizeEvent(QResizeEvent* event) override;

private:
    void bindSession();
    void bindMenu();
    void bindCheck(const QString& name, MenuState::Item item);
    // Whether an entry talks to the unit: those are disabled while a scan runs.
    enum class LinkUse { None, TalksToUnit };
    void bindEnabled(const QString& name, MenuState::Item item, LinkUse use);
    void bindTalking(const QString& name);
    void onTriggered(const QString& name, std::function<void()> handler);
    void showPortDialog();
    void createModuleWindows(int module);
    void createCommonWindows();
    void createDebugWindow();
    void centre();
    void fitToModule();
    void setNotActiveVisible(bool visible);
    LinkStatusView statusView() const;
    void setValuesStale(bool stale);
    int statusHeight() const;
    void showValues();
    // The session finished its closing steps: the settings, the problems, the windows.
    void sessionClosed(const QStringList& problems);
    void bindLanguage();

    Services m_services;
    InterfaceLanguage m_language = InterfaceLanguage::Default; // as the menu shows it
    bool m_languageChosen = false; // chosen in this run: stored when the window closes
    std::unique_ptr<Prompts> m_ownPrompts;
    Prompts* m_prompts = nullptr;
    std::unique_ptr<Session> m_session;
    MainMenu m_menu;
    std::unique_ptr<IndicatorPanel> m_panel;
    std::unique_ptr<OscilloController> m_oscillo;
    int m_port = 1; // the serial component's own first port, until settings say otherwise

    QWidget* m_client = nullptr;
    QPointer<TDetectForm> m_detect;
    QPointer<TDebug> m_debug;
    QPointer<TCU_Error> m_cuError;
    QPointer<TAboutForm> m_about;
    QPointer<TActiveTest_ECU> m_activeWindow;

    StatusLine* m_statusLine = nullptr;
    QTimer* m_statusTimer = nullptr;
    bool m_stale = false;
    // The last figures of a stream, kept as they were when it ended.
    double m_lastFramesPerSecond = 0.0;
    double m_lastBytesPerSecond = 0.0;
    std::int64_t m_lastSinceFrame = -1;

    bool m_closing = false; // the session is closing; the window follows when it is done
    bool m_closed = false;
    bool m_inCloseEvent = false;
    bool m_noQuestions = false; // closing for a signal: nothing is asked
};
