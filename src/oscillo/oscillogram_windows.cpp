#include "oscillo/oscillogram_windows.h"

#include "link/link_engine.h"
#include "link/menu_state.h"
#include "oscillo/oscillogram_file_actions.h"
#include "oscillo/oscillogram_file_dialogs.h"
#include "oscillo/oscillogram_window.h"
#include "recording/autosave.h"
#include "recording/file.h"
#include "recording/journal.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <stdexcept>

OscilloController::OscilloController(LinkEngine& engine, MenuState& menu, QObject* parent)
    : QObject(parent), m_engine(engine), m_menu(menu) {
    connect(&m_menu, &MenuState::changed, this, [this](MenuState::Item item, bool on) {
        if (item == MenuState::Collect_oscillo)
            collectChanged(on);
    });
}

OscilloController::~OscilloController() = default;

QDateTime OscilloController::now() const {
    return m_engine.pump().wallClock();
}

OscFileDialogs& OscilloController::fileDialogs() {
    if (!m_dialogs) {
        if (!m_ownDialogs)
            m_ownDialogs = std::make_unique<QtFileDialogs>();
        return *m_ownDialogs;
    }
    return *m_dialogs;
}

TFormOscillo* OscilloController::createModuleWindow(int module) {
    if (module != ModuleEcu && module != ModuleAt)
        return nullptr;
    auto& slot = m_windows[static_cast<std::size_t>(module)];
    if (slot)
        return slot.get();
    slot = std::make_unique<TFormOscillo>(&m_menu);
    slot->setWindowTitle(QStringLiteral("Oscillogramm - ") + Module(module).ShortName);
    slot->setClearRange([this, module] { return clearRange(module); });
    slot->setLiveRange([this, module]() -> std::optional<TimeSpan> {
        if (!streamRuns(module))
            return std::nullopt;
        const auto [lo, hi] = clearRange(module);
        return TimeSpan{lo, hi};
    });
    m_rule.setRecording(module, &slot->recording());
    auto* files = new OscilloFileActions(
        *slot, module, [this] { return &fileDialogs(); }, [this] { return now(); });
    connect(files, &OscilloFileActions::loadRequested, this, [this] { LoadOscillogram1Click(); });
    auto& journal = m_journals[static_cast<std::size_t>(module)];
    journal = std::make_unique<OscJournal>(
        slot->recording(), m_journalDir.isEmpty() ? OscJournal::defaultDir() : m_journalDir, module,
        [this] { return now(); });
    OscJournal* j = journal.get();
    connect(files, &OscilloFileActions::oscillogramSaved, j, [j] { j->restart(); });
    connect(j, &OscJournal::failed, this, [this](const QString& message) {
        m_engine.log().add(ColouredLines::Red, QStringLiteral("Oscillogram journal: ") + message);
    });
    j->setEnabled(m_menu.isOn(MenuState::Collect_oscillo));
    return slot.get();
}

TFormOscillo* OscilloController::window(int module) const {
    if (module == 1)
        return m_lastLoaded;
    if (module < 0 || module >= ModuleSlots)
        return nullptr;
    return m_windows[static_cast<std::size_t>(module)].get();
}

OscJournal* OscilloController::journal(int module) const {
    if (module < 0 || module >= ModuleSlots)
        return nullptr;
    return m_journals[static_cast<std::size_t>(module)].get();
}

void OscilloController::collectChanged(bool on) {
    for (const auto& j : m_journals)
        if (j)
            j->setEnabled(on);
}

std::vector<TFormOscillo*> OscilloController::fileWindows() const {
    std::vector<TFormOscillo*> out;
    for (const auto& w : m_fileWindows)
        out.push_back(w.get());
    return out;
}

TFormOscillo* OscilloController::newFileWindow() {
    m_fileWindows.push_back(std::make_unique<TFormOscillo>(&m_menu));
    TFormOscillo* w = m_fileWindows.back().get();
    w->setAttribute(Qt::WA_QuitOnClose, false);
    auto* files = new OscilloFileActions(
        *w, 0, [this] { return &fileDialogs(); }, [this] { return now(); });
    // A recovered recording is let go once it is saved.
    connect(files, &OscilloFileActions::oscillogramSaved, this, [this, w] {
        const auto it = m_recovered.find(w);
        if (it != m_recovered.end()) {
            it->second->remove();
            m_recovered.erase(it);
        }
    });
    return w;
}

void OscilloController::SaveOscillogramm1Click() {
    if (OscilloFileActions* files = OscilloFileActions::of(window(m_engine.CurrentModule)))
        files->SaveBtnClick();
}

void OscilloController::LoadOscillogram1Click() {
    TFormOscillo* w = newFileWindow();
    m_lastLoaded = w;
    OscilloFileActions::of(w)->LoadBtnClick(); // a file that cannot be read ends it here
    w->show();
    w->raise();
    w->activateWindow();
}

void OscilloController::autosave(int module, const QString& label) {
    Q_UNUSED(module); // always the current module's
    Oscillo_Autosave(label);
}

void OscilloController::Oscillo_Autosave(const QString& label) {
    if (!m_menu.isOn(MenuState::Osc_saveandclear))
        return;
    const int m = m_engine.CurrentModule;
    TFormOscillo* w = window(m);
    OscilloFileActions* files = OscilloFileActions::of(w);
    if (!files || m < ModuleEcu || m > ModuleAt)
        return;
    const QString dir = m_autosaveDir.isEmpty() ? QDir::currentPath() : m_autosaveDir;
    const QString name = OscAutosave::FileName(Module(m).ShortName, label, now());
    files->SaveOscillo(OscAutosave::FreePath(dir, name)); // throws: the chart stays
    ClearOscillogram();
}

void OscilloController::offerRecovery(Prompts& prompts) {
    const QString dir = m_journalDir.isEmpty() ? OscJournal::defaultDir() : m_journalDir;
    for (auto& claim : OscJournal::claimOrphans(dir)) {
        OscDocument doc;
        OscLoadOptions keep;
        keep.keepValidPrefix = true;
        const OscFileResult r = loadOscillogram(claim->path(), doc, keep);
        std::size_t points = 0;
        for (const auto& s : doc.series)
            points += s.points.size();
        if (!r || points == 0) {
            claim->remove(); // nothing a user could want back
            continue;
        }
        const QDateTime started =
            doc.saved ? doc.saved->toDateTime() : QFileInfo(claim->path()).lastModified();
        const QString when = QLocale::c().toString(started, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!prompts.confirm(QStringLiteral("Recover the recording of %1?").arg(when))) {
            claim->remove();
            continue;
        }
        TFormOscillo* w = newFileWindow();
        w->recording().assign(std::move(doc));
        OscilloFileActions::showNote(*w);
        w->setWindowTitle(QStringLiteral("Oscillogramm: Recovered recording of ") + when);
        m_recovered[w] = std::move(claim);
        w->show();
    }
}

void OscilloController::discardJournals() {
    for (const auto& j : m_journals)
        if (j)
            j->discard();
    for (auto& [w, claim] : m_recovered)
        claim->remove();
    m_recovered.clear();
}

bool OscilloController::streamRuns(int module) const {
    return m_engine.streams(module);
}

std::pair<double, double> OscilloController::clearRange(int module) const {
    // While the module streams, its window keeps showing the minute the stream is in:
    // the scroll steps go on from the engine's mark.
    if (streamRuns(module)) {
        const auto mark = static_cast<double>(m_engine.NextScrollMark);
        return {mark - OscRecording::TimeStep, mark};
    }
    return {0.0, static_cast<double>(OscRecording::TimeStep)};
}

void OscilloController::Show_oscillogramClick() {
    TFormOscillo* w = window(m_engine.CurrentModule);
    if (!w) {
        // No window for this module: nothing is displayed, and the mark says so.
        m_menu.set(MenuState::Show_oscillogram, false);
        return;
    }
    w->show(); // runs the window's FormShow when it was hidden
    w->raise();
    w->activateWindow();
    m_menu.set(MenuState::Show_oscillogram, true);
    m_menu.set(MenuState::Show_i, false);
    if (m_engine.LinkState == ssStreaming && !m_menu.isOn(MenuState::Collect_oscillo))
        m_menu.set(MenuState::Collect_oscillo, true);
}

void OscilloController::Collect_oscilloClick() {
    if (m_menu.isOn(MenuState::Collect_oscillo))
        ClearOscillogram();
}

void OscilloController::ClearAlloscillogramClick() {
    ClearOscillogram();
}

void OscilloController::ClearOscillogram() {
    const int m = m_engine.CurrentModule;
    if (TFormOscillo* w = window(m)) {
        w->recording().clearPoints();
        w->recording().setTimeRange(0.0, static_cast<double>(OscRecording::TimeStep));
        w->setFollowsLiveEdge(true);
    }
    m_engine.pump().processPending();
    if (m < 0 || m >= ModuleSlots)
        return;
    if (TFormOscillo* w = window(m))
        w->recording().clearStreamStarts();
    // A running stream's time line starts again here.
    if (streamRuns(m)) {
        const std::int64_t start = m_engine.restartTimeLine(m);
        m_alignedStart[static_cast<std::size_t>(m)] = start;
        if (TFormOscillo* w = window(m))
            w->recording().addStreamStart(0, now().addMSecs(start - m_engine.pump().nowMs()));
    } else {
        m_engine.restartTimeLine(m);
    }
}

void OscilloController::scrollTime(int module, std::int64_t deltaMs) {
    TFormOscillo* w = window(module);
    if (!w)
        return;
    const auto i = static_cast<std::size_t>(module);
    const bool newStream = m_engine.StreamStart[i] != m_alignedStart[i];
    m_alignedStart[i] = m_engine.StreamStart[i];
    // A user looking into the past keeps the view; the steps resume at the live edge.
    if (!w->followsLiveEdge())
        return;
    if (newStream) {
        // The first step of a new stream: its mark started at one minute, so the steps
        // count from the first minute, not from wherever the axis was left.
        w->recording().setTimeRange(0.0, static_cast<double>(OscRecording::TimeStep));
    }
    w->recording().scrollTime(deltaMs);
}

void OscilloController::repaint(int module) {
    if (TFormOscillo* w = window(module))
        w->requestReplot();
}

void OscilloController::setEndOsc(int module, std::uint32_t rgb, std::int64_t x) {
    if (TFormOscillo* w = window(module))
        w->Set_EndOsc(rgb, x);
    // A run ended: what it recorded goes to the journal now, not within the second.
    if (OscJournal* j = journal(module); j && j->isEnabled())
        j->flush();
}

void OscilloController::streamStarted(int module, std::int64_t x) {
    if (module != ModuleEcu && module != ModuleAt)
        return;
    if (TFormOscillo* w = window(module))
        w->recording().addStreamStart(x, now());
}
