#pragma once

#include "link/seams.h"
#include "protocol/commands.h"
#include "recording/series_rule.h"

#include <QObject>

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class LinkEngine;
class MenuState;
class OscFileDialogs;
class OscJournal;
class OscJournalClaim;
class Prompts;
class TFormOscillo;

// The oscillogram side of the main window: creates the two module windows, feeds them
// from the link engine (it is the engine's OscilloHooks) and carries out the menu
// commands on them. The windows live as long as the controller.
class OscilloController : public QObject, public OscilloHooks {
    Q_OBJECT
public:
    OscilloController(LinkEngine& engine, MenuState& menu, QObject* parent = nullptr);
    ~OscilloController() override;

    // Start-up: module m's window (2 or 3), created hidden once, captioned
    // "Oscillogramm - " + the module's short name. Later calls return the same window.
    TFormOscillo* createModuleWindow(int module);
    // OscilloWindow[m]: the module's window, or none; slot 1 is the window the main
    // menu's "Load Oscillogram" opened last.
    TFormOscillo* window(int module) const;
    // The rule the indicator panel's rebuild applies to each row.
    SeriesRule& seriesRule() { return m_rule; }

    // Main menu.
    void Show_oscillogramClick();    // "&Display oscillogram"
    void Collect_oscilloClick();     // "&Collect data into oscillogram", after its toggle
    void ClearAlloscillogramClick(); // "Clear &oscillogram data"
    // Clears the current module's chart and starts its time line at 0 again. During a
    // stream of that module the time line restarts at the clear, so later points carry
    // times from there rather than from an unset start.
    void ClearOscillogram();

    // Files.
    void SaveOscillogramm1Click(); // "Save Oscillogram": the current module's save dialog
    // "Load Oscillogram" (and a module window's "&Load"): a new window of its own, which
    // is shown unless its file could not be read (then the error is thrown).
    void LoadOscillogram1Click();
    // After a run: when "&Oscillogram autosave and clear" is checked, the module's chart in
    // text form into the current directory under a name made of the module, the kind of
    // run, the date and the time, then the chart is cleared (only when the save worked).
    void Oscillo_Autosave(const QString& label);
    // Where automatic saves go; empty (default): the current directory.
    void setAutosaveDir(const QString& dir) { m_autosaveDir = dir; }
    // The dialogs asked for file names; none: the toolkit's.
    void setFileDialogs(OscFileDialogs* dialogs) { m_dialogs = dialogs; }
    OscFileDialogs& fileDialogs();
    // The windows opened from files (and recovered journals), oldest first.
    std::vector<TFormOscillo*> fileWindows() const;

    // Crash journals: set the folder before the module windows are made (the default is
    // OscJournal::defaultDir()).
    void setJournalDir(const QString& dir) { m_journalDir = dir; }
    OscJournal* journal(int module) const;
    // Start-up: every journal a crash left is offered back through `prompts`
    // ("Recover the recording of <date time>?"); a yes opens it in a window of its own.
    void offerRecovery(Prompts& prompts);
    // A clean exit: the journals go.
    void discardJournals();

    // OscilloHooks.
    void scrollTime(int module, std::int64_t deltaMs) override;
    void repaint(int module) override;
    void setEndOsc(int module, std::uint32_t rgb, std::int64_t x) override;
    void streamStarted(int module, std::int64_t x) override;
    void autosave(int module, const QString& label) override;

private:
    bool streamRuns(int module) const;
    TFormOscillo* newFileWindow();
    QDateTime now() const;
    void collectChanged(bool on);
    std::pair<double, double> clearRange(int module) const;

    LinkEngine& m_engine;
    MenuState& m_menu;
    OscilloSeriesRule m_rule;
    std::array<std::unique_ptr<TFormOscillo>, ModuleSlots> m_windows;
    // The stream start each window's time axis was last aligned to: a new value means a
    // new stream, whose scroll mark starts again at one minute.
    std::array<std::int64_t, ModuleSlots> m_alignedStart{};

    std::vector<std::unique_ptr<TFormOscillo>> m_fileWindows;
    TFormOscillo* m_lastLoaded = nullptr;
    OscFileDialogs* m_dialogs = nullptr;
    std::unique_ptr<OscFileDialogs> m_ownDialogs;
    QString m_autosaveDir;
    QString m_journalDir;
    std::array<std::unique_ptr<OscJournal>, ModuleSlots> m_journals;
    // Recovered journals, held while their windows show them unsaved.
    std::map<const TFormOscillo*, std::unique_ptr<OscJournalClaim>> m_recovered;
};
