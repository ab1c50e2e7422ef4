/*
 * Keeps two kinds of oscillogram window. Module windows live in m_windows, indexed by module, and
 * follow the session's recordings through its recordingReplaced, timeScrolled and repaintRequested
 * signals. File windows live in m_fileWindows and hold recordings of their own. A window made from
 * a crash journal also has an entry in m_recovered holding its journal claim. That entry goes when
 * the recording is saved or discarded, and while it exists the window's close and the program's
 * close ask first through settleRecovered(). window(1) stands for the file window loaded last.
 */
#include "oscillo/oscillogram_windows.h"

#include "link/menu_state.h"
#include "oscillo/oscillogram_file_actions.h"
#include "oscillo/oscillogram_file_dialogs.h"
#include "oscillo/oscillogram_window.h"
#include "recording/file.h"
#include "recording/journal.h"
#include "recording/recording.h"
#include "session/session.h"

#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>

OscilloController::OscilloController(Session& session, QObject* parent)
    : QObject(parent), m_session(session) {
    connect(&m_session, &Session::recordingReplaced, this,
            [this](int module) { takeRecording(module); });
    connect(&m_session, &Session::timeScrolled, this,
            [this](int module, qint64 delta, qint64 start) { scrollTime(module, delta, start); });
    // Goes through window(), so module 1 repaints the file window loaded last.
    connect(&m_session, &Session::repaintRequested, this, [this](int module) {
        if (TFormOscillo* w = window(module))
            w->requestReplot();
    });
}

OscilloController::~OscilloController() = default;

QDateTime OscilloController::now() const {
    return m_session.wallClock();
}

int OscilloController::currentModule() const {
    return m_session.status().currentModule;
}

bool OscilloController::streams(int module) const {
    const SessionStatus s = m_session.status();
    return module == s.currentModule && s.streaming();
}

OscFileDialogs& OscilloController::fileDialogs() {
    // Injected dialogs win; otherwise the toolkit dialogs are made once, on first use, and kept.
    if (!m_dialogs) {
        if (!m_ownDialogs)
            m_ownDialogs = std::make_unique<QtFileDialogs>();
        return *m_ownDialogs;
    }
    return *m_dialogs;
}

TFormOscillo* OscilloController::createModuleWindow(int module) {
    // Only the two units get module windows; any other module yields null.
    if (module != ModuleEcu && module != ModuleAt)
        return nullptr;
    auto& slot = m_windows[static_cast<std::size_t>(module)];
    if (slot)
        return slot.get();
    slot = std::make_unique<TFormOscillo>(&m_session.menu());
    slot->setWindowTitle(tr("Oscillogramm - %1").arg(ModuleText(Module(module).ShortName)));
    // With no session recording yet, the window keeps the recording it was built with.
    if (auto recording = m_session.recording(module))
        slot->setRecording(std::move(recording));
    slot->setClearRange([this, module] { return clearRange(module); });
    // While the module streams, the live edge is the same minute "&Clear" uses. With a mark of
    // 180000 and a TimeStep of 60000, that is 120000..180000.
    slot->setLiveRange([this, module]() -> std::optional<TimeSpan> {
        if (!streams(module))
            return std::nullopt;
        const auto [lo, hi] = clearRange(module);
        return TimeSpan{lo, hi};
    });
    // The module's recording belongs to the session: "&Clear" asks it for an empty one,
    // the time stamps going on.
    slot->setClearHandler([this] { m_session.clearRecording(false); });
    // The dialogs and the clock are passed as callbacks, so a later setFileDialogs() still takes
    // effect.
    auto* files = new OscilloFileActions(
        *slot, module, [this] { return &fileDialogs(); }, [this] { return now(); });
    // The module window's "&Load" opens a new file window instead of replacing this window's
    // recording.
    connect(files, &OscilloFileActions::loadRequested, this, [this] { LoadOscillogram1Click(); });
    return slot.get();
}

void OscilloController::takeRecording(int module) {
    // Only module windows take the session's recording; file windows keep their own.
    TFormOscillo* w = module == ModuleEcu || module == ModuleAt
                          ? m_windows[static_cast<std::size_t>(module)].get()
                          : nullptr;
    if (!w)
        return;
    w->setRecording(m_session.recording(module));
    w->resetTimeAxis();
    // Storing the current stream start means the next scroll step of this stream is not taken for
    // a new stream.
    m_alignedStart[static_cast<std::size_t>(module)] = m_session.status().streamStart;
}

TFormOscillo* OscilloController::window(int module) const {
    // Checked before the range test, so slot 1 never reads m_windows.
    if (module == 1)
        return m_lastLoaded;
    if (module < 0 || module >= ModuleSlots)
        return nullptr;
    return m_windows[static_cast<std::size_t>(module)].get();
}

std::vector<TFormOscillo*> OscilloController::fileWindows() const {
    std::vector<TFormOscillo*> out;
    for (const auto& w : m_fileWindows)
        out.push_back(w.get());
    return out;
}

TFormOscillo* OscilloController::newFileWindow() {
    m_fileWindows.push_back(std::make_unique<TFormOscillo>(&m_session.menu()));
    TFormOscillo* w = m_fileWindows.back().get();
    // A file window left open does not keep the program running once the other windows have
    // closed.
    w->setAttribute(Qt::WA_QuitOnClose, false);
    auto* files = new OscilloFileActions(
        *w, 0, [this] { return &fileDialogs(); }, [this] { return now(); });
    // A recovered recording is let go once it is saved.
    connect(files, &OscilloFileActions::oscillogramSaved, this, [this, w] {
        const auto it = m_recovered.find(w);
        if (it != m_recovered.end()) {
            it->second.claim->remove();
            m_recovered.erase(it);
        }
    });
    w->setCloseCheck([this, w] { return settleRecovered(w); });
    connect(w, &TFormOscillo::closed, this, [this, w] { fileWindowClosed(w); });
    emit fileWindowOpened(w);
    return w;
}

bool OscilloController::settleRecovered(TFormOscillo* w) {
    // A window with no recovered entry may always close.
    const auto it = m_recovered.find(w);
    if (it == m_recovered.end())
        return true;
    Unsaved choice = Unsaved::Keep;
    // The question box defaults to Save; Cancel, or closing the box, maps to Keep.
    if (m_askUnsaved) {
        choice = m_askUnsaved(w, it->second.when);
    } else {
        const auto answer = QMessageBox::question(
            w, tr("Recovered recording"),
            tr("The recovered recording of %1 is not saved. Save it?").arg(it->second.when),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        choice = answer == QMessageBox::Save      ? Unsaved::Save
                 : answer == QMessageBox::Discard ? Unsaved::Discard
                                                  : Unsaved::Keep;
    }
    switch (choice) {
    case Unsaved::Save:
        // The entry is erased only by the oscillogramSaved handler. If the save fails or is
        // cancelled the entry stays, and the window stays open.
        if (OscilloFileActions* files = OscilloFileActions::of(w))
            files->SaveBtnClick();
        return !m_recovered.contains(w); // saved: the journal went with it
    case Unsaved::Discard:
        // The entry is looked up again after the question, not reused through it.
        if (const auto again = m_recovered.find(w); again != m_recovered.end()) {
            again->second.claim->remove();
            m_recovered.erase(again);
        }
        return true;
    case Unsaved::Keep:
        break;
    }
    return false;
}

void OscilloController::fileWindowClosed(TFormOscillo* w) {
    // A closed file window is let go with its recording, once its close has returned.
    const auto it = std::find_if(m_fileWindows.begin(), m_fileWindows.end(),
                                 [w](const auto& p) { return p.get() == w; });
    if (it == m_fileWindows.end())
        return;
    // This runs from the window's closed signal, during its own close, so it is released and
    // deleted later rather than destroyed here. The now-empty pointer is then erased.
    it->release()->deleteLater();
    m_fileWindows.erase(it);
    // Without this, window(1) would return a deleted window.
    if (m_lastLoaded == w)
        m_lastLoaded = nullptr;
}

bool OscilloController::mayClose() {
    // Settling erases entries from m_recovered, so the keys are copied before the loop.
    std::vector<TFormOscillo*> open;
    for (const auto& [w, r] : m_recovered)
        open.push_back(const_cast<TFormOscillo*>(w));
    for (TFormOscillo* w : open) {
        // The question then appears over the window it concerns.
        w->show();
        w->raise();
        // The first Keep stops the loop; later windows are not asked.
        if (!settleRecovered(w))
            return false;
    }
    return true;
}

void OscilloController::SaveOscillogramm1Click() {
    if (OscilloFileActions* files = OscilloFileActions::of(window(currentModule())))
        files->SaveBtnClick();
}

void OscilloController::LoadOscillogram1Click() {
    // m_lastLoaded is set before loading. On a throw, fileWindowClosed() clears it again, removes
    // the window, and the error is rethrown.
    TFormOscillo* w = newFileWindow();
    m_lastLoaded = w;
    try {
        OscilloFileActions::of(w)->LoadBtnClick(); // a file that cannot be read ends it here
    } catch (...) {
        fileWindowClosed(w); // and its window goes
        throw;
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void OscilloController::openFile(const QString& path) {
    TFormOscillo* w = newFileWindow();
    try {
        OscilloFileActions::of(w)->load(path);
    } catch (...) {
        fileWindowClosed(w);
        throw;
    }
    // Unlike LoadOscillogram1Click(), slot 1 changes only after a successful load.
    m_lastLoaded = w;
    w->setWindowTitle(tr("Oscillogramm: %1").arg(path));
    w->show();
    w->raise();
    w->activateWindow();
}

void OscilloController::offerRecovery(Prompts& prompts) {
    const QString dir = m_journalDir.isEmpty() ? OscJournal::defaultDir() : m_journalDir;
    for (auto& claim : OscJournal::claimOrphans(dir)) {
        OscDocument doc;
        OscLoadOptions keep;
        // A damaged journal still yields the points read before the damage.
        keep.keepValidPrefix = true;
        const OscFileResult r = loadOscillogram(claim->path(), doc, keep);
        std::size_t points = 0;
        for (const auto& s : doc.series)
            points += s.points.size();
        // A failed read or zero points in every series is dropped without asking.
        if (!r || points == 0) {
            claim->remove(); // nothing a user could want back
            continue;
        }
        const QDateTime started =
            doc.saved ? doc.saved->toDateTime() : QFileInfo(claim->path()).lastModified();
        // The C locale keeps the date format the same whatever the user's locale.
        const QString when = QLocale::c().toString(started, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!prompts.confirm(tr("Recover the recording of %1?").arg(when))) {
            claim->remove();
            continue;
        }
        TFormOscillo* w = newFileWindow();
        auto recording = std::make_shared<OscRecording>();
        recording->assign(std::move(doc));
        w->setRecording(std::move(recording));
        OscilloFileActions::showNote(*w);
        w->setWindowTitle(tr("Oscillogramm: Recovered recording of %1").arg(when));
        // The claim is kept until the recording is saved, discarded or released.
        m_recovered[w] = Recovered{std::move(claim), when};
        w->show();
    }
}

void OscilloController::releaseRecovered() {
    // Destroying the claims without remove() leaves the journals for the next start.
    m_recovered.clear(); // the claims let go; the files stay
}

std::pair<double, double> OscilloController::clearRange(int module) const {
    // While the module streams, its window keeps showing the minute the stream is in:
    // the scroll steps go on from the engine's mark.
    const SessionStatus s = m_session.status();
    // Example: a nextScrollMark of 180000 with a TimeStep of 60000 gives 120000..180000; otherwise
    // the range is 0..TimeStep.
    if (module == s.currentModule && s.streaming()) {
        const auto mark = static_cast<double>(s.nextScrollMark);
        return {mark - OscRecording::TimeStep, mark};
    }
    return {0.0, static_cast<double>(OscRecording::TimeStep)};
}

void OscilloController::Show_oscillogramClick() {
    MenuState& menu = m_session.menu();
    TFormOscillo* w = window(currentModule());
    if (!w) {
        // No window for this module: nothing is displayed, and the mark says so.
        menu.set(MenuState::Show_oscillogram, false);
        return;
    }
    w->show(); // runs the window's FormShow when it was hidden
    w->raise();
    w->activateWindow();
    menu.set(MenuState::Show_oscillogram, true);
    menu.set(MenuState::Show_i, false);
    // Showing the window while the link streams also turns collecting on if it was off.
    if (m_session.status().linkState == ssStreaming && !menu.isOn(MenuState::Collect_oscillo))
        menu.set(MenuState::Collect_oscillo, true);
}

void OscilloController::Collect_oscilloClick() {
    // Only switching collecting on clears; the module window then takes the session's empty
    // recording.
    if (m_session.menu().isOn(MenuState::Collect_oscillo))
        m_session.clearRecording();
}

void OscilloController::ClearAlloscillogramClick() {
    m_session.clearRecording();
}

void OscilloController::scrollTime(int module, std::int64_t deltaMs, std::int64_t streamStart) {
    TFormOscillo* w = window(module);
    // window(1) would be the last file window; the range test keeps file windows only when 1 is a
    // valid slot.
    if (!w || module < 0 || module >= ModuleSlots)
        return;
    const auto i = static_cast<std::size_t>(module);
    // The start is stored even when the user looks into the past, so returning to the live edge
    // later is not taken for a new stream.
    const bool newStream = streamStart != m_alignedStart[i];
    m_alignedStart[i] = streamStart;
    // A user looking into the past keeps the view; the steps resume at the live edge.
    if (!w->followsLiveEdge())
        return;
    // The axis is reset to 0..TimeStep first, and the delta then applies from there.
    if (newStream) {
        // The first step of a new stream: its mark started at one minute, so the steps
        // count from the first minute, not from wherever the axis was left.
        w->recording().setTimeRange(0.0, static_cast<double>(OscRecording::TimeStep));
    }
    w->recording().scrollTime(deltaMs);
}
