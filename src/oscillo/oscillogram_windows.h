#pragma once

#include "protocol/commands.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class OscFileDialogs;
class OscJournalClaim;
class Prompts;
class Session;
class TFormOscillo;

// The oscillogram windows of the main window: the two module windows, which show the
// session's recordings of their units (and take the new one whenever the session clears
// or swaps it), and the windows opened from files or recovered journals, which hold
// recordings of their own. It carries out the main menu's oscillogram commands.
class OscilloController : public QObject {
    Q_OBJECT
public:
    explicit OscilloController(Session& session, QObject* parent = nullptr);
    ~OscilloController() override;

    // Start-up: module m's window (2 or 3), created hidden once, captioned
    // "Oscillogramm - " + the module's short name. Later calls return the same window.
    TFormOscillo* createModuleWindow(int module);
    // OscilloWindow[m]: the module's window, or none; slot 1 is the window the main
    // menu's "Load Oscillogram" opened last.
    TFormOscillo* window(int module) const;

    // Main menu.
    void Show_oscillogramClick();    // "&Display oscillogram"
    void Collect_oscilloClick();     // "&Collect data into oscillogram", after its toggle
    void ClearAlloscillogramClick(); // "Clear &oscillogram data"

    // Files.
    void SaveOscillogramm1Click(); // "Save Oscillogram": the current module's save dialog
    // "Load Oscillogram" (and a module window's "&Load"): a new window of its own, which
    // is shown unless its file could not be read (then the error is thrown).
    void LoadOscillogram1Click();
    // Opens a file in a new window of its own, as the load dialog does with the name
    // chosen (a file named on the command line, or handed over by a second start); a file
    // that cannot be read is thrown, and no window stays.
    void openFile(const QString& path);
    // The dialogs asked for file names; none: the toolkit's.
    void setFileDialogs(OscFileDialogs* dialogs) { m_dialogs = dialogs; }
    OscFileDialogs& fileDialogs();
    // The windows opened from files (and recovered journals), oldest first.
    std::vector<TFormOscillo*> fileWindows() const;

    // Where crash journals are (the default is OscJournal::defaultDir()).
    void setJournalDir(const QString& dir) { m_journalDir = dir; }
    // Start-up: every journal a crash left is offered back through `prompts`
    // ("Recover the recording of <date time>?"); a yes opens it in a window of its own.
    void offerRecovery(Prompts& prompts);
    // What the user chose for a recovered recording not saved yet.
    enum class Unsaved { Save, Discard, Keep };
    // Asks it (the default: a question box over the window).
    void setUnsavedQuestion(std::function<Unsaved(TFormOscillo*, const QString& when)> ask) {
        m_askUnsaved = std::move(ask);
    }
    // Before the program closes: each recovered recording not saved yet is offered to be
    // saved; false when the user chose to keep one (the program stays).
    bool mayClose();
    // The program ends: recovered journals not saved nor discarded stay for the next start.
    void releaseRecovered();

signals:
    // A window for a file (or a recovered journal) was made.
    void fileWindowOpened(TFormOscillo* window);

private:
    int currentModule() const;
    bool streams(int module) const;
    std::pair<double, double> clearRange(int module) const;
    TFormOscillo* newFileWindow();
    // A recovered window's close: asks; false keeps it open.
    bool settleRecovered(TFormOscillo* w);
    void fileWindowClosed(TFormOscillo* w);
    QDateTime now() const;
    void takeRecording(int module);
    void scrollTime(int module, std::int64_t deltaMs, std::int64_t streamStart);

    Session& m_session;
    std::array<std::unique_ptr<TFormOscillo>, ModuleSlots> m_windows;
    // The stream each window's time axis was last aligned to: a new one starts its scroll
    // steps at one minute again.
    std::array<std::int64_t, ModuleSlots> m_alignedStart{};

    std::vector<std::unique_ptr<TFormOscillo>> m_fileWindows;
    TFormOscillo* m_lastLoaded = nullptr;
    OscFileDialogs* m_dialogs = nullptr;
    std::unique_ptr<OscFileDialogs> m_ownDialogs;
    QString m_journalDir;
    // Recovered journals, held while their windows show them unsaved.
    struct Recovered {
        std::unique_ptr<OscJournalClaim> claim;
        QString when;
    };
    std::map<const TFormOscillo*, Recovered> m_recovered;
    std::function<Unsaved(TFormOscillo*, const QString&)> m_askUnsaved;
};
