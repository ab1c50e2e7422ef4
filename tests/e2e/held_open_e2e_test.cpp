// The link does not wait for the user: with the simulator streaming at the line's real
// rate, a modal question, a file dialog, a menu or the series editor is held open for half
// a minute, as a user who went for a coffee would, and afterwards nothing was lost. Every
// frame the unit sent is in the recording (less at most the one that was completed after
// the stop was asked), the stream still runs, nobody was warned; a power balance keeps its
// phase lengths to the millisecond's worth the tick allows, and a scan logs every register
// it tried up to its Escape.
#include "e2e_rig.h"

#include "active/active_window.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/oscillogram_windows.h"
#include "recording/file.h"
#include "recording/recording.h"
#include "support/case_name.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int HoldMs = 30000;

// Calls `close` with the modal widget on screen once the hold is over. Whatever it left
// open is then rejected: the test fails on what it checked, it does not hang.
void closeModalAfterHold(QObject* guard, std::function<void(QWidget*)> close) {
    QTimer::singleShot(HoldMs, Qt::PreciseTimer, guard, [close = std::move(close)] {
        QWidget* modal = QApplication::activeModalWidget();
        close(modal);
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            dialog && dialog == modal)
            dialog->reject();
    });
}

// The modal question of File → Exit, held open and answered No; returns its text.
QString holdExitQuestion(E2eRig& rig) {
    QObject guard;
    QString asked;
    rig.prompts.realQuestions = true;
    closeModalAfterHold(&guard, [&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked = box->text();
            box->button(QMessageBox::No)->click();
        }
    });
    rig.form().action(QStringLiteral("Exit1"))->trigger(); // returns once answered
    rig.prompts.realQuestions = false;
    return asked;
}

void pressEscape(QWidget* target) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// The series of a recording with the most points: a value that gets a point per frame.
std::size_t busiestSeriesPoints(const OscRecording& recording) {
    std::size_t most = 0;
    for (const auto& s : recording.series())
        most = std::max(most, s->points().size());
    return most;
}

// ---- what is held open while the unit streams

struct HeldCase {
    const char* name;
    // Opens it, holds it for HoldMs and closes it; returns when it is closed, having
    // checked that it really was open.
    std::function<void(E2eRig&)> hold;
};
void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.name;
}

void holdModalQuestion(E2eRig& rig) {
    EXPECT_EQ(holdExitQuestion(rig), QStringLiteral("Exit now?"));
    EXPECT_TRUE(rig.form().isVisible()) << "answered No";
}

// The oscillogram's save dialog with the toolkit's own file dialog; after the hold the
// recording is saved under a name typed in, while the stream goes on.
void holdFileDialog(E2eRig& rig) {
    QObject guard;
    const QString target = rig.dir.filePath(QStringLiteral("held.tee"));
    bool open = false;
    closeModalAfterHold(&guard, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name =
            dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return;
        open = true;
        // As the user types the name and presses Save.
        dialog->setDirectory(rig.dir.path());
        name->setText(QStringLiteral("held.tee"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    rig.form().action(QStringLiteral("SaveOscillogramm1"))->trigger();
    ASSERT_TRUE(open) << "no file dialog";
    OscDocument doc;
    const OscFileResult loaded = loadOscillogram(target, doc);
    ASSERT_TRUE(loaded) << loaded.error.toStdString();
    std::size_t points = 0;
    for (const auto& s : doc.series)
        points += s.points.size();
    // Half a minute of frames at the line's rate, a point per value each.
    EXPECT_GT(points, 300u);
}

// A menu of the menu bar, opened as the mouse does and left open.
void holdMenu(E2eRig& rig) {
    TForm1& form = rig.form();
    QMenuBar* bar = form.menuBar();
    QAction* title = form.action(QStringLiteral("View"));
    QMenu* menu = title->menu();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }, 5000)) << "the menu did not open";
    QObject guard;
    bool held = false;
    QTimer::singleShot(HoldMs, Qt::PreciseTimer, &guard, [&] {
        held = menu->isVisible(); // nothing closed it meanwhile
        menu->hide();
    });
    ASSERT_TRUE(waitUntil([&] { return !menu->isVisible(); }, HoldMs + 10000));
    EXPECT_TRUE(held);
}

// The series editor of the engine unit's oscillogram window, shown from the menu.
void holdSeriesEditor(E2eRig& rig) {
    TForm1& form = rig.form();
    form.action(QStringLiteral("Show_oscillogram"))->trigger();
    TFormOscillo* w = form.oscillo().window(ModuleEcu);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitUntil([&] { return w->isVisible(); }, 5000));
    QObject guard;
    QString held;
    closeModalAfterHold(&guard, [&](QWidget* modal) {
        if (auto* editor = qobject_cast<QDialog*>(modal)) {
            held = QString::fromLatin1(editor->metaObject()->className());
            editor->reject();
        }
    });
    w->SpeedButton1->click(); // returns once the editor is closed
    EXPECT_EQ(held, QStringLiteral("SeriesEditor"));
}

class HeldOpenE2e : public ::testing::Test {
protected:
    void launch(unitsim::SimConfig config = unitsim::SimConfig::defaults()) {
        ASSERT_TRUE(rig.startSimulator(std::move(config), E2eRig::Pace::LineRate));
        rig.storePort(E2eRig::Com);
        ASSERT_TRUE(rig.startUp());
        ASSERT_TRUE(status().present[ModuleEcu]);
        ASSERT_EQ(status().currentModule, ModuleEcu);
    }
    SessionStatus status() { return rig.session().status(); }
    // The running stream has converted more than `count` frames.
    bool framesPast(std::uint64_t count, int timeoutMs = 10000) {
        return waitUntil(
            [&] {
                const SessionStatus s = status();
                return s.live && s.frames > count;
            },
            timeoutMs);
    }
    // Waits for the simulator's count of the stream that ended last: the streams it
    // counted number `streams`.
    std::uint64_t framesSent(std::size_t streams) {
        EXPECT_TRUE(waitUntil([&] { return rig.streamFrames().size() >= streams; }, 5000));
        const std::vector<std::uint64_t> counted = rig.streamFrames();
        return counted.size() >= streams ? counted[streams - 1] : 0;
    }
    void expectNobodyWarned() {
        EXPECT_TRUE(rig.prompts.warnings.isEmpty())
            << rig.prompts.warnings.join('\n').toStdString();
        EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();
    }

    E2eRig rig;
};

class HeldWhileStreaming : public HeldOpenE2e, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldWhileStreaming, LosesNoFrameAndTheStreamRunsOn) {
    launch();
    QAction* start = rig.form().action(QStringLiteral("Start"));
    const std::size_t countedBefore = rig.streamFrames().size();
    start->trigger();
    ASSERT_TRUE(framesPast(20)) << "no stream";

    const std::uint64_t framesBeforeHold = status().frames;
    GetParam().hold(rig);
    if (HasFatalFailure())
        return;

    // Afterwards: nobody was warned, the same stream runs on and converted the frames of
    // the hold (about 19 a second at 9600 baud).
    expectNobodyWarned();
    EXPECT_EQ(status().linkState, ssStreaming);
    EXPECT_TRUE(rig.streamEnds.empty()) << "the stream ended";
    ASSERT_TRUE(framesPast(status().frames + 10)) << "the stream does not run on";
    EXPECT_GT(status().frames - framesBeforeHold, std::uint64_t(HoldMs / 1000 * 15));

    start->trigger();
    ASSERT_TRUE(rig.waitForStreamEnds(1));
    EXPECT_EQ(rig.streamEnds.back(), StreamEnd::Stopped);
    const std::uint64_t sent = framesSent(countedBefore + 1);
    const std::uint64_t converted = status().frames;
    EXPECT_LE(converted, sent);
    EXPECT_GE(converted + 1, sent) << "frames lost: " << sent - converted;
    EXPECT_EQ(status().rejected, 0u);
    const std::shared_ptr<OscRecording> rec = rig.session().recording(ModuleEcu);
    ASSERT_NE(rec, nullptr);
    // A point per frame converted, and the one that closes each series at the stream's end.
    EXPECT_EQ(busiestSeriesPoints(*rec), converted + 1);
    expectNobodyWarned();
}

INSTANTIATE_TEST_SUITE_P(HeldOpenE2e, HeldWhileStreaming,
                         ::testing::Values(HeldCase{"ModalQuestion", holdModalQuestion},
                                           HeldCase{"FileDialog", holdFileDialog},
                                           HeldCase{"Menu", holdMenu},
                                           HeldCase{"SeriesEditor", holdSeriesEditor}),
                         CaseName());

// ---- a power balance behind a held question

// A stream of the power balance as the unit saw it: its request (the active-test
// requests in front of the registers) and the times its request and its stop arrived.
struct StreamSeen {
    QByteArray request;
    double from = 0.0; // seconds on the simulator's clock
    double to = 0.0;
};

// The streams the transcript shows from arrival `first` on: a request, the frame start
// 0xF0 on its own (sent after the request's pause) and the stop 0x30 next.
std::vector<StreamSeen> streamsSeen(const std::vector<SimArrival>& arrivals, std::size_t first) {
    std::vector<StreamSeen> out;
    std::size_t i = first;
    while (i < arrivals.size()) {
        if (!arrivals[i].bytes.startsWith('\x0A')) {
            ++i;
            continue;
        }
        StreamSeen s;
        s.from = arrivals[i].seconds;
        std::size_t j = i;
        while (j < arrivals.size() && arrivals[j].bytes != QByteArray(1, '\xF0'))
            s.request += arrivals[j++].bytes;
        if (j + 1 >= arrivals.size() || !arrivals[j + 1].bytes.startsWith('\x30'))
            break; // not stopped (yet)
        s.to = arrivals[j + 1].seconds;
        out.push_back(s);
        i = j + 2;
    }
    return out;
}

double lengthMs(double from, double to) {
    return std::round((to - from) * 1e6) / 1e3;
}

TEST_F(HeldOpenE2e, PowerBalanceKeepsItsPhaseLengthsBehindAHeldQuestion) {
    launch();
    TForm1& form = rig.form();
    form.action(QStringLiteral("ActiveTests1"))->trigger();
    TActiveTest_ECU* w = form.ActiveTest_ECU();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitUntil([&] { return w->BTN_Auto_BL->isEnabled(); }, 5000));
    ActiveTestsControl& tests = rig.session().activeTests();
    w->Cyl_4->click();
    ASSERT_TRUE(waitUntil([&] { return tests.state().cylinderCount == 4; }, 5000));
    const std::size_t firstArrival = rig.arrivals().size();
    const std::size_t countedBefore = rig.streamFrames().size();

    // Cylinder 1 whole and most of cylinder 2 run while the question is on screen.
    w->BTN_Auto_BL->click();
    ASSERT_TRUE(waitUntil([&] { return tests.state().running == RunKind::AutoBalance; }, 5000));
    EXPECT_EQ(holdExitQuestion(rig), QStringLiteral("Exit now?"));
    expectNobodyWarned();
    EXPECT_EQ(tests.state().running, RunKind::AutoBalance) << "the balance goes on";

    // Stopped while the engine recovers from cylinder 2's cut: the run ends there.
    ASSERT_TRUE(waitUntil(
        [&] {
            return form.report().text().contains(QStringLiteral("Cyl. No.2 :")) &&
                   tests.state().shownPhase == BalancePhase::Recovery;
        },
        30000));
    w->BTN_Auto_BL->click();
    ASSERT_TRUE(waitUntil([&] { return tests.state().running == RunKind::None; }, 5000));
    const QString report = form.report().text();
    EXPECT_TRUE(report.contains(QStringLiteral("Cyl. No.1 :"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("Cyl. No.3"))) << report.toStdString();
    expectNobodyWarned();

    // Valve, cut, valve, cut, as the unit got them, each as long as its phase; the
    // recovery between them is the time from the first cut's stop to the next request.
    const std::vector<StreamSeen> seen = streamsSeen(rig.arrivals(), firstArrival);
    ASSERT_EQ(seen.size(), 4u);
    const QByteArray valve("\x0A\x85\x8C\x5A", 4);
    EXPECT_TRUE(seen[0].request.startsWith(valve)) << seen[0].request.toHex(' ').constData();
    EXPECT_TRUE(seen[1].request.startsWith(QByteArray("\x0A\x85\x8C\x0A\x88\x01\x5A", 7)))
        << seen[1].request.toHex(' ').constData();
    EXPECT_TRUE(seen[2].request.startsWith(valve)) << seen[2].request.toHex(' ').constData();
    EXPECT_TRUE(seen[3].request.startsWith(QByteArray("\x0A\x85\x8C\x0A\x88\x02\x5A", 7)))
        << seen[3].request.toHex(' ').constData();
    const PhaseLengths real;
    EXPECT_NEAR(lengthMs(seen[0].from, seen[0].to), double(real.valveOpenMs), 50.0);
    EXPECT_NEAR(lengthMs(seen[1].from, seen[1].to), double(real.cutMs), 50.0);
    EXPECT_NEAR(lengthMs(seen[1].to, seen[2].from), double(real.recoveryMs), 50.0);
    EXPECT_NEAR(lengthMs(seen[2].from, seen[2].to), double(real.valveOpenMs), 50.0);
    EXPECT_NEAR(lengthMs(seen[3].from, seen[3].to), double(real.cutMs), 50.0);

    // Every frame of the four streams is in the recording, less at most one a stream (each
    // stream also closes its series with a point of its own).
    ASSERT_TRUE(waitUntil([&] { return rig.streamFrames().size() >= countedBefore + 4; }, 5000));
    std::uint64_t sent = 0;
    const std::vector<std::uint64_t> counted = rig.streamFrames();
    for (std::size_t i = countedBefore; i < counted.size(); ++i)
        sent += counted[i];
    const std::shared_ptr<OscRecording> rec = rig.session().recording(ModuleEcu);
    ASSERT_NE(rec, nullptr);
    const std::uint64_t recorded = busiestSeriesPoints(*rec) - 4;
    EXPECT_LE(recorded, sent);
    EXPECT_GE(recorded + 4, sent) << "frames lost: " << sent - recorded;
}

// ---- a scan behind a held question

TEST_F(HeldOpenE2e, ScanGoesOnBehindAHeldQuestionAndLogsEveryRegisterUpToItsEscape) {
    // A unit beyond the catalogue at code 0x01 that echoes every other register: the scan
    // samples one, is refused the next, for minutes.
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    QStringList answered;
    for (int r = 0x01; r <= 0xFD; r += 2)
        answered << QStringLiteral("%1").arg(r, 2, 16, QLatin1Char('0')).toUpper();
    QString error;
    ASSERT_TRUE(unitsim::applyOption(config, "extra-module", "01:C3", &error));
    ASSERT_TRUE(unitsim::applyOption(config, "extra-registers",
                                     QStringLiteral("01:") + answered.join(','), &error))
        << error.toStdString();
    launch(config);
    TForm1& form = rig.form();
    const auto scanning = [&] { return form.menuState().isOn(MenuState::Scanning); };
    const auto sampled = [&] {
        return form.debugLog().text().count(QStringLiteral("Rx parametr: "));
    };

    rig.prompts.answers = {true}; // the scan's own question
    const qsizetype before = rig.received().size();
    form.action(QStringLiteral("Scan_unknown_sensors"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return scanning() && sampled() > 0; }, 30000)) << "no scan";
    const qsizetype sampledBeforeHold = sampled();
    EXPECT_EQ(holdExitQuestion(rig), QStringLiteral("Exit now?"));
    EXPECT_TRUE(scanning()) << "the scan goes on";
    EXPECT_GE(sampled() - sampledBeforeHold, 10) << "registers sampled during the hold";
    expectNobodyWarned();

    // The registers the unit got, in order: 0x5A, the register, 0xF0 when it echoed, 0x30.
    const auto tried = [&] {
        const QByteArray sent = rig.received().mid(before);
        QStringList out;
        qsizetype at = sent.indexOf(QByteArray("\xFF\xFF\x01", 3));
        if (at < 0)
            return out;
        at += 3;
        while (at + 1 < sent.size() && sent[at] == '\x5A') {
            out << QByteArray(1, sent[at + 1]).toHex().toUpper();
            at += 2;
            if (at < sent.size() && sent[at] == '\xF0')
                ++at;
            if (at >= sent.size() || sent[at] != '\x30')
                break;
            ++at;
        }
        return out;
    };
    const qsizetype triedAtEscape = tried().size();
    pressEscape(&form);
    ASSERT_TRUE(waitUntil([&] { return !scanning(); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return rig.received().endsWith("\xFF\xFF\xEF"); }, 5000));
    EXPECT_EQ(rig.session().status().linkState, ssIdle);
    const QStringList all = tried();
    EXPECT_LE(all.size() - triedAtEscape, 1) << "the scan stops after the register it is at";

    // Every register tried before the stop that the unit echoed is in the saved log, in
    // order, with its first streamed value.
    QStringList expected;
    for (const QString& r : all)
        if (answered.contains(r))
            expected << r;
    QFile result(QStringLiteral("Scan_Result.rtf"));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromLatin1(result.readAll());
    QStringList logged;
    const QRegularExpression line(QStringLiteral("Rx parametr: ([0-9A-F]{2})"));
    for (auto it = line.globalMatch(rtf); it.hasNext();)
        logged << it.next().captured(1);
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(rtf.count(QStringLiteral("Current value: ")), expected.size());
    EXPECT_TRUE(rtf.contains(QStringLiteral("Scan module :01 for available sensors...")));
    expectNobodyWarned();
}

} // namespace
