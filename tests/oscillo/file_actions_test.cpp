#include "oscillo/oscillogram_file_actions.h"
#include "oscillo/oscillogram_file_dialogs.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/oscillogram_windows.h"
#include "protocol/registers.h"
#include "recording/file.h"
#include "recording/journal.h"
#include "recording/samples.h"
#include "support/session_rig.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Answers the file dialogs from a script and keeps what they were asked.
struct ScriptedDialogs : OscFileDialogs {
    QString saveName;
    QString saveFilter;
    QStringList offered;
    QString openName;
    QString openFilter;
    QString openCurrent;
    int opens = 0;

    QString saveFile(QWidget*, const QStringList& filters, QString* selected) override {
        offered = filters;
        *selected = saveFilter.isEmpty() ? filters.value(0) : saveFilter;
        return saveName;
    }
    QString openFile(QWidget*, const QString& filter, const QString& current) override {
        ++opens;
        openFilter = filter;
        openCurrent = current;
        return openName;
    }
};

QByteArray head(const QString& path, int n = 16) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        ctl.setJournalDir(dir.filePath(QStringLiteral("journal")));
        ctl.setFileDialogs(&dialogs);
        ecu = ctl.createModuleWindow(ModuleEcu);
        FillSample(ecu->recording());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    SessionRig rig;
    OscilloController ctl{*rig.session};
    ScriptedDialogs dialogs;
    TFormOscillo* ecu = nullptr;
};

// The save dialog offers the chart file first, then pictures and a table; the type chosen
// decides what is written, and a name without an extension gets the type's.
TEST_F(Files, SaveDialogWritesTheChosenType) {
    const QStringList filters = OscilloFileActions::SaveFilters();
    struct Case {
        int filter;
        const char* name;
        const char* written;
        QByteArray starts;
    };
    const Case cases[] = {
        {0, "trip", "trip.tee", QByteArray("\x89ZVO\r\n\x1a\n", 8)},
        {0, "trip.dat", "trip.dat", QByteArray("\x89ZVO\r\n\x1a\n", 8)},
        {1, "pic", "pic.png", QByteArray("\x89PNG\r\n\x1a\n", 8)},
        {2, "pic", "pic.svg", QByteArray("<?xml")},
        {3, "pic", "pic.pdf", QByteArray("%PDF")},
        {4, "table", "table.csv", QByteArray("Time (ms),Wall clock,Engine speed (rpm),")},
        {5, "semi", "semi.csv", QByteArray("Time (ms)")},
        // A name ending in a form's own extension writes that form under any filter.
        {0, "named.csv", "named.csv", QByteArray("Time (ms),Wall clock,")},
        {4, "named.png", "named.png", QByteArray("\x89PNG\r\n\x1a\n", 8)},
        {1, "named.pdf", "named.pdf", QByteArray("%PDF")},
        {0, "named.svg", "named.svg", QByteArray("<?xml")},
    };
    for (const Case& c : cases) {
        dialogs.saveName = path(c.name);
        dialogs.saveFilter = filters[c.filter];
        EXPECT_TRUE(OscilloFileActions::of(ecu)->SaveBtnClick());
        EXPECT_TRUE(head(path(c.written), 64).startsWith(c.starts)) << c.written;
    }
    EXPECT_EQ(dialogs.offered.value(0), QStringLiteral("Oscillogram files (*.tee)"));
    EXPECT_EQ(dialogs.offered.size(), 6);

    // A picture carries a heading: the window, the time shown and the legend.
    const QString svg = QString::fromUtf8(head(path("pic.svg"), 1 << 20));
    EXPECT_TRUE(svg.contains(QStringLiteral("Time shown: "))) << "the time range";
    EXPECT_TRUE(svg.contains(QStringLiteral("Engine speed"))) << "the legend";

    // What the dialog wrote loads back whole.
    OscDocument doc;
    ASSERT_TRUE(loadOscillogram(path("trip.tee"), doc).ok);
    OscRecording back;
    back.assign(std::move(doc));
    ExpectSameRecording(ecu->recording(), back);

    dialogs.saveName.clear(); // cancelled
    EXPECT_FALSE(OscilloFileActions::of(ecu)->SaveBtnClick());
}

// "Load Oscillogram" opens a new window each time; a cancel shows it empty, captioned
// "Oscillogramm: "; a file that cannot be read leaves the new window unshown.
TEST_F(Files, LoadOpensANewWindowEachTime) {
    ASSERT_TRUE(saveOscillogram(ecu->recording(), path("a.tee"), OscEncoding::Text).ok);
    QFile bad(path("bad.tee"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("ZedoVudera oscillogram text 1.0\npoints 9 +1\n");
    bad.close();

    ctl.LoadOscillogram1Click(); // cancelled
    TFormOscillo* empty = ctl.window(1);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->windowTitle(), QStringLiteral("Oscillogramm: "));
    EXPECT_TRUE(empty->recording().series().empty());
    EXPECT_EQ(dialogs.openFilter, QStringLiteral("Oscillogram files (*.tee)"));

    dialogs.openName = path("a.tee");
    ctl.LoadOscillogram1Click();
    TFormOscillo* loaded = ctl.window(1);
    ASSERT_NE(loaded, empty);
    EXPECT_TRUE(loaded->isVisible());
    EXPECT_TRUE(empty->isVisible()) << "the older window stays open on its own";
    EXPECT_EQ(loaded->windowTitle(), QStringLiteral("Oscillogramm: ") + path("a.tee"));
    ExpectSameRecording(ecu->recording(), loaded->recording());

    dialogs.openName = path("bad.tee");
    try {
        ctl.LoadOscillogram1Click();
        ADD_FAILURE() << "a damaged file loads";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()).toStdString(),
                  QStringLiteral("\"%1\" is damaged at line 2: points of series 9, which is not "
                                 "defined before them.")
                      .arg(path("bad.tee"))
                      .toStdString());
    }
    EXPECT_EQ(ctl.window(1), nullptr) << "the window of a file that could not be read goes";
    EXPECT_EQ(ctl.fileWindows().size(), 2u);
}

// A loaded window that is closed is destroyed with its recording, whatever it held.
TEST_F(Files, ClosingALoadedWindowFreesItAndItsRecording) {
    ASSERT_TRUE(saveOscillogram(ecu->recording(), path("a.tee"), OscEncoding::Binary).ok);
    dialogs.openName = path("a.tee");
    int destroyed = 0;
    for (int i = 0; i < 3; ++i) {
        ctl.LoadOscillogram1Click();
        TFormOscillo* w = ctl.window(1);
        ASSERT_NE(w, nullptr);
        const std::weak_ptr<OscRecording> rec = w->recordingPtr();
        QObject::connect(w, &QObject::destroyed, [&destroyed] { ++destroyed; });
        EXPECT_TRUE(w->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(rec.expired()) << "the recording goes with its window";
    }
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(ctl.fileWindows().empty());
    EXPECT_EQ(ctl.window(1), nullptr);
}

// A window's own "&Load": a window of its own replaces its contents, keeps them and its
// caption when the file is bad; a module window opens the file in a new window, so the
// register rows keep drawing into their own series.
TEST_F(Files, LoadButtonOfAFileWindowAndOfAModuleWindow) {
    ASSERT_TRUE(saveOscillogram(ecu->recording(), path("a.tee"), OscEncoding::Binary).ok);
    dialogs.openName = path("a.tee");
    ctl.LoadOscillogram1Click();
    TFormOscillo* w = ctl.window(1);
    OscilloFileActions* files = OscilloFileActions::of(w);

    QFile junk(path("junk.tee"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("hello");
    junk.close();
    dialogs.openName = path("junk.tee");
    EXPECT_THROW(files->LoadBtnClick(), std::runtime_error);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Oscillogramm: ") + path("a.tee"));
    ExpectSameRecording(ecu->recording(), w->recording());

    dialogs.openName.clear(); // cancelled: the dialog still holds the last name
    EXPECT_FALSE(files->LoadBtnClick());
    EXPECT_EQ(dialogs.openCurrent, path("junk.tee"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Oscillogramm: ") + path("junk.tee"));

    OscRecording other;
    other.addSeries(QStringLiteral("x"), 0, OscAxis::Left)->addPoint(1, 1);
    ASSERT_TRUE(saveOscillogram(other, path("b.tee"), OscEncoding::Text).ok);
    dialogs.openName = path("b.tee");
    w->LoadBtn->click();
    ExpectSameRecording(other, w->recording());

    const std::size_t before = ctl.fileWindows().size();
    const OscSeries* first = ecu->recording().series()[0].get();
    ecu->LoadBtn->click();
    EXPECT_EQ(ctl.fileWindows().size(), before + 1);
    EXPECT_EQ(ecu->recording().series()[0].get(), first) << "the module window keeps its series";
    ExpectSameRecording(other, ctl.window(1)->recording());
}

// A journal nobody holds is offered back at start-up; yes opens it in a window, no lets
// it go, and a saved recovered window lets its journal go as well.
TEST_F(Files, RecoveryOffersWhatACrashLeft) {
    const QString journals = dir.filePath(QStringLiteral("journal"));
    const auto leave = [&](int points) {
        OscRecording rec;
        OscSeries* s = rec.addSeries(QStringLiteral("v"), 0, OscAxis::Left);
        for (int i = 0; i < points; ++i)
            s->addPoint(i * 10, i);
        rec.publishFrame();
        OscJournal j(rec, journals, 2,
                     [] { return QDateTime(QDate(2024, 12, 9), QTime(14, 5, 33)); });
        EXPECT_TRUE(j.flush());
        return j.path(); // left behind, as a crash leaves it
    };
    const QString first = leave(300);
    rig.prompts.answers = {true};
    ctl.offerRecovery(rig.prompts);
    EXPECT_EQ(rig.prompts.confirms,
              QStringList{QStringLiteral("Recover the recording of 2024-12-09 14:05:33?")});
    ASSERT_EQ(ctl.fileWindows().size(), 1u);
    TFormOscillo* w = ctl.fileWindows()[0];
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(),
              QStringLiteral("Oscillogramm: Recovered recording of 2024-12-09 14:05:33"));
    EXPECT_EQ(w->recording().pointCount(), 300u);
    EXPECT_TRUE(QFileInfo::exists(first)) << "kept until the recording is saved";
    EXPECT_TRUE(OscJournal::claimOrphans(journals).empty()) << "and held meanwhile";

    dialogs.saveName = path("recovered");
    OscilloFileActions::of(w)->SaveBtnClick();
    EXPECT_FALSE(QFileInfo::exists(first));

    const QString second = leave(5);
    rig.prompts.answers = {false};
    ctl.offerRecovery(rig.prompts);
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_EQ(ctl.fileWindows().size(), 1u);
}

// A recovered recording counts as unsaved: closing its window or the program asks, and
// its journal stays until it is saved or the user lets it go; the program's end for a
// signal asks nothing and keeps it.
TEST_F(Files, RecoveredRecordingIsKeptUntilTheUserDecides) {
    const QString journals = dir.filePath(QStringLiteral("journal"));
    struct Case {
        const char* name;
        std::vector<OscilloController::Unsaved> answers;
        bool viaProgram;  // the program closes (else the window alone)
        bool closes;      // the window (or the program) may close
        bool journalKept; // the journal file is still there afterwards
    };
    using U = OscilloController::Unsaved;
    const Case cases[] = {
        {"window, kept open", {U::Keep}, false, false, true},
        {"window, discarded", {U::Discard}, false, true, false},
        {"window, saved", {U::Save}, false, true, false},
        {"window, save cancelled", {U::Save}, false, false, true},
        {"program, kept open", {U::Keep}, true, false, true},
        {"program, discarded", {U::Discard}, true, true, false},
        {"program, ended by a signal", {}, true, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString journal = [&] {
            OscRecording rec;
            rec.addSeries(QStringLiteral("v"), 0, OscAxis::Left)->addPoint(10, 1);
            rec.publishFrame();
            OscJournal j(rec, journals, 2,
                         [] { return QDateTime(QDate(2024, 12, 9), QTime(14, 5, 33)); });
            EXPECT_TRUE(j.flush());
            return j.path();
        }();
        OscilloController one(*rig.session);
        one.setFileDialogs(&dialogs);
        one.setJournalDir(journals);
        std::vector<OscilloController::Unsaved> answers = c.answers;
        QStringList asked;
        one.setUnsavedQuestion([&](TFormOscillo*, const QString& when) {
            asked << when;
            const U a = answers.empty() ? U::Keep : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return a;
        });
        rig.prompts.answers = {true};
        one.offerRecovery(rig.prompts);
        ASSERT_EQ(one.fileWindows().size(), 1u);
        TFormOscillo* w = one.fileWindows()[0];
        const bool saves = std::string(c.name) == "window, saved";
        dialogs.saveName = saves ? dir.filePath(QStringLiteral("kept%1").arg(n++)) : QString();
        bool closed = false;
        if (c.answers.empty()) {
            one.releaseRecovered(); // what the program does when a signal ends it
            closed = true;
        } else if (c.viaProgram) {
            closed = one.mayClose();
        } else {
            closed = w->close();
        }
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(asked, c.answers.empty() ? QStringList{}
                                           : QStringList{QStringLiteral("2024-12-09 14:05:33")});
        EXPECT_EQ(QFileInfo::exists(journal), c.journalKept);
        QFile::remove(journal);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
