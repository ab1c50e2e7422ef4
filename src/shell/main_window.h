#pragma once

#include "active/active_window.h"
#include "active/test_runner.h"
#include "diagnosis/report_window.h"
#include "link/link_engine.h"
#include "link/menu_state.h"
#include "link/seams.h"
#include "protocol/coloured_lines.h"
#include "shell/about_window.h"
#include "shell/debug_window.h"
#include "shell/detection_window.h"
#include "shell/main_menu.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class EngineConverters;
class EnginePanelLink;
class FaultCodeReader;
class IndicatorPanel;
class OscFileDialogs;
class OscilloController;
class QLabel;
class PortWatch;
class QTimer;
class StatusLine;
struct LinkStatusView;

// The key codes the main window's key handler acts on.
enum class KeyCode : int {
    Escape = 27,
};

// What tests replace; null members get the real thing.
struct MainServices {
    EventPump* pump = nullptr;             // the Qt event loop and the steady clock
    LinkPort* port = nullptr;              // the serial port component
    Prompts* prompts = nullptr;            // message boxes
    QString configDir;                     // settings files; empty: the configuration directory
    QString journalDir;                    // oscillogram crash journals; empty: the state directory
    OscFileDialogs* fileDialogs = nullptr; // oscillogram file dialogs; null: the toolkit's
    // Shows the port selection; null: the "Select Com port" dialog.
    std::function<void()> choosePort;
    ActiveTimers* activeTimers = nullptr; // the active tests' tick; null: Qt timers
};

// The main window: the menu, the "not active" label and the units' indicator
// panels, the host of the link engine (whose operations it publishes as its own)
// and the owner of the serial port and of every window start-up creates.
class TForm1 : public QMainWindow, public LinkView {
    Q_OBJECT
public:
    using Services = MainServices;

    explicit TForm1(Services services = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- handlers
    void FormCreate();
    void FormKeyDown(KeyCode key);
    // The work of closing; throws what it met (the close handler reports it).
    void FormClose();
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
    // Saves and clears the current module's oscillogram after a run, when
    // "&Oscillogram autosave and clear" is checked; label names the run.
    void Oscillo_Autosave(const QString& label);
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

    // ---- the engine's operations
    bool WaitForMngRespond(int command, bool showMessage) {
        return m_engine->WaitForMngRespond(command, showMessage);
    }
    ParamReply WaitForParamRespond(int row) { return m_engine->WaitForParamRespond(row); }
    bool CUStopRequest() { return m_engine->CUStopRequest(); }
    void Initial();
    bool Set_Module(int module);
    bool Diagnostics() { return m_engine->Diagnostics(); }
    void Set_Packets() { m_engine->Set_Packets(); }
    void StartDiag() { m_engine->StartDiag(); }
    void StopDiag() { m_engine->StopDiag(); }
    bool WaitForAnswerRespond() { return m_engine->WaitForAnswerRespond(); }
    void Diagnostics_ECUActive() { m_engine->Diagnostics_ECUActive(); }

    // ---- state and parts
    LinkEngine& engine() const { return *m_engine; }
    MenuState& menuState() { return m_menuState; }
    DebugLog& debugLog() { return m_log; }
    ColouredLines& report() { return m_report; }
    const MainMenu& mainMenu() const { return m_menu; }
    QAction* action(const QString& name) const { return m_menu.action(name); }
    LinkPort& DurIveRada() const { return *m_port; }
    int Port() const;
    void setPort(int number);
    IndicatorPanel& indicatorPanel() const { return *m_panel; }
    OscilloController& oscillo() const { return *m_oscillo; }

    QLabel* cxLabel_NotActiveMod = nullptr;
    TDetectForm* Detect_form() const { return m_detect; }
    TDebug* Debug() const { return m_debug; }
    TCU_Error* CU_Error() const { return m_cuError; }
    TAboutForm* AboutBox() const { return m_about; }
    TActiveTest_ECU* ActiveTest_ECU() const { return m_activeWindow; }
    // The active tests; ActiveStop() ends any run they have going.
    ActiveTestRunner& activeTests() const { return *m_active; }

    // The client area's height, as start-up sets it.
    int clientHeight() const;
    // The one-line status below the panel: port, unit, state and the link's health.
    StatusLine* statusLine() const { return m_statusLine; }
    // Brings the status line (and the dimming of stale values) up to date now; a timer
    // does it four times a second.
    void refreshStatus();
    // Values on the gauges come from an earlier stream and are dimmed.
    bool valuesStale() const { return m_stale; }
    // Waits for a pulled cable's device to come back (while "Reconnect &automatically"
    // is checked and the link is lost).
    const PortWatch& portWatch() const { return *m_watch; }

    // LinkView
    void createModuleWindows(int module) override;
    void createCommonWindows() override;
    void showDetect() override;
    void closeDetect() override;
    void setDetectCaption(const QString& text) override;
    void setDetectModule(const QString& text) override;
    void setDetectRange(int min, int max) override;
    void setDetectPosition(int value) override;
    void setDetectTimes(std::int64_t elapsedMs, std::int64_t leftMs) override;
    void setModuleBoxVisible(int module, bool visible) override;
    void setNotActiveVisible(bool visible) override;
    void setMainWindowVisible(bool visible) override;
    void setBufferStatus(int bytes) override;
    void linkLost() override;
    void closeActiveTests() override;

    static constexpr int MaxWidth = 435;

signals:
    // The window closed for good: the program ends.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void bindMenu();
    void bindCheck(const QString& name, MenuState::Item item);
    // Whether an entry talks to the unit: those are disabled while a scan runs.
    enum class LinkUse { None, TalksToUnit };
    void bindEnabled(const QString& name, MenuState::Item item, LinkUse use);
    void bindTalking(const QString& name);
    void onTriggered(const QString& name, std::function<void()> handler);
    void showPortDialog();
    // True when the port is open; otherwise says so with the way out.
    bool portOpenOrAdvise();
    void createDebugWindow();
    void centre();
    void fitToModule();
    // Runs a handler that talks to the unit as the engine's command (never nested
    // in another one's wait): reports what it throws, and closes the window
    // afterwards when a close was asked for meanwhile.
    void run(const std::function<void()>& handler);
    LinkStatusView statusView() const;
    void setValuesStale(bool stale);
    void recordLinkQuality();
    int statusHeight() const;
    void watchForDevice();
    void reconnectSoon();
    void reconnectNow();

    Services m_services;
    std::unique_ptr<EventPump> m_ownPump;
    std::unique_ptr<LinkPort> m_ownPort;
    std::unique_ptr<Prompts> m_ownPrompts;
    EventPump* m_pump = nullptr;
    LinkPort* m_port = nullptr;
    Prompts* m_prompts = nullptr;

    DebugLog m_log;
    ColouredLines m_report;
    MenuState m_menuState;
    MainMenu m_menu;
    std::unique_ptr<LinkEngine> m_engine;
    std::unique_ptr<EnginePanelLink> m_panelLink;
    std::unique_ptr<IndicatorPanel> m_panel;
    std::unique_ptr<EngineConverters> m_converters;
    std::unique_ptr<FaultCodeReader> m_faults;
    std::unique_ptr<OscilloController> m_oscillo;
    std::unique_ptr<QtActiveTimers> m_ownActiveTimers;
    std::unique_ptr<ActiveTestRunner> m_active;

    QWidget* m_client = nullptr;
    QPointer<TDetectForm> m_detect;
    QPointer<TDebug> m_debug;
    QPointer<TCU_Error> m_cuError;
    QPointer<TAboutForm> m_about;
    QPointer<TActiveTest_ECU> m_activeWindow;

    StatusLine* m_statusLine = nullptr;
    QTimer* m_statusTimer = nullptr;
    bool m_detecting = false; // start-up runs
    bool m_stale = false;
    // The link series of the running stream: next time a point is due, rejects so far.
    std::int64_t m_nextLinkPointMs = 0;
    std::uint64_t m_linkRejectedBefore = 0;
    std::int64_t m_linkStreamStart = -1;

    // Automatic reconnection after a pulled cable.
    std::unique_ptr<Prompts> m_enginePrompts; // m_prompts, non-blocking while reconnecting
    PortWatch* m_watch = nullptr;
    QTimer* m_retryTimer = nullptr; // the device is there but could not be used yet
    int m_retries = 0;
    bool m_reconnectPending = false; // waits for the running handlers to return
    bool m_resumeStream = false;     // a plain stream ran when the cable went
    int m_resumeModule = 0;

    bool m_closePending = false; // a close waits for the running command to return
    bool m_scanPending = false;  // a scan waits for it too
    bool m_closed = false;
};
