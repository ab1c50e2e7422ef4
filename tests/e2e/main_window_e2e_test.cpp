// The program as a user meets it: the real main window, serial component and
// event loop against the unit simulator on a pseudo-terminal. The protocol's own
// pauses and time-outs are real here, so these tests are few.
#include "e2e_rig.h"

#include "active/active_window.h"

#include "oscillo/oscillogram_window.h"
#include "oscillo/oscillogram_windows.h"
#include "protocol/registers.h"
#include "serial/port_dialog.h"
#include "serial/port_watch.h"
#include "shell/status_line.h"
#include "values/bar_gauge.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

// Collects the current reading of each register's gauge, keyed by register number from 1 to
// RegisterCount. Rows whose Gauge is not a TjsCoolGauge, null included, are skipped, so two
// snapshots only compare registers shown that way.
std::map<int, double> gaugeReadings() {
    std::map<int, double> out;
    for (int r = 1; r <= RegisterCount; ++r)
        if (auto* g = dynamic_cast<TjsCoolGauge*>(RegisterTable[r].Gauge))
            out[r] = g->reading();
    return out;
}

// The key press is delivered synchronously, so any confirmation it triggers has already been asked
// when this returns. No release event follows it.
void pressEscape(QWidget* target) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Each test gets a fresh E2eRig, so the simulator, stored port, prompt answers, warnings and
// reports of one test never reach the next.
class MainWindowE2e : public ::testing::Test {
protected:
    E2eRig rig;
};

TEST_F(MainWindowE2e, FirstLaunchPicksThePortThenDetectsBothUnits) {
    ASSERT_TRUE(rig.startSimulator());
    TForm1& form = rig.form();
    bool sawDialog = false;
    bool detectBeforeDialog = true;
    QString listed;
    // The port dialog runs modally inside the launch: pick the simulator's entry.
    std::function<void()> pick = [&] {
        // The modal port dialog only appears inside FormCreate, so this polls every 20 ms until
        // the active modal widget is a TComSelectForm. Any other modal widget counts as not open
        // yet.
        auto* dialog = qobject_cast<TComSelectForm*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, pick);
            return;
        }
        sawDialog = true;
        // Records whether the detection window already existed while the dialog was up. The test
        // expects it not to, meaning detection starts only after a port is chosen.
        detectBeforeDialog = form.Detect_form() != nullptr;
        const int index = dialog->ComChooce->findText(QString::number(E2eRig::Com));
        // Column 1 of the chosen row holds the device path. For example, "/dev/pts/3" gives
        // "/dev/pts/" as its first nine characters, which the check below compares.
        listed = dialog->ComChooce->model()->index(index, 1).data().toString();
        dialog->ComChooceSelect(index);
    };
    // Queued before FormCreate, so the first poll runs inside the event loop that the modal dialog
    // spins.
    QTimer::singleShot(0, pick);
    form.FormCreate();
    form.show();

    // FormCreate and show have returned by now, so the dialog was answered and detection of units
    // 2 and 3 is finished, with unit 2 current.
    EXPECT_TRUE(sawDialog);
    EXPECT_FALSE(detectBeforeDialog);
    EXPECT_EQ(listed.left(9), QStringLiteral("/dev/pts/"));
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();
    EXPECT_EQ(form.engine().ModuleState[2].Present, 1);
    EXPECT_EQ(form.engine().ModuleState[3].Present, 1);
    EXPECT_EQ(form.engine().CurrentModule, 2);
    EXPECT_FALSE(form.cxLabel_NotActiveMod->isVisible());
    EXPECT_FALSE(form.Detect_form()->isVisible());
    EXPECT_TRUE(QFile::exists(QStringLiteral("Diagnostic Result.rtf")));

    // When idle, close() must be accepted at once. The chosen port is stored and the DurIveRada
    // timer stops.
    EXPECT_TRUE(form.close());
    EXPECT_EQ(rig.storedPort(), QString::number(E2eRig::Com));
    EXPECT_FALSE(form.DurIveRada().isActive());
}

TEST_F(MainWindowE2e, StartStreamsStopSendsTheStopAndClosingMidStreamShutsDownCleanly) {
    ASSERT_TRUE(rig.startSimulator());
    rig.storePort(E2eRig::Com);
    TForm1& form = rig.form();
    form.FormCreate();
    form.show();
    ASSERT_EQ(form.engine().ModuleState[2].Present, 1);
    QAction* start = form.action(QStringLiteral("Start"));

    // First run: stopped with "&Stop" from inside the stream.
    std::map<int, double> early, late;
    QString captionDuring;
    // trigger() on "Start" only returns when the stream ends. Both snapshots are therefore taken
    // from timers inside it, and the second timer also presses "&Stop" through the same action.
    QTimer::singleShot(600, [&] { early = gaugeReadings(); });
    QTimer::singleShot(1500, [&] {
        late = gaugeReadings();
        captionDuring = start->text();
        start->trigger();
    });
    start->trigger();
    EXPECT_EQ(captionDuring, QStringLiteral("&Stop"));
    EXPECT_EQ(start->text(), QStringLiteral("&Start"));
    EXPECT_EQ(form.engine().LinkState, ssIdle);
    ASSERT_FALSE(late.empty());
    // Counts registers present in both snapshots whose reading changed. For example, a gauge at
    // 12.0 at 600 ms and 12.5 at 1500 ms adds one. At least one must move to show that frames
    // reached the gauges.
    int moved = 0;
    for (const auto& [row, value] : late)
        moved += early.count(row) && early[row] != value;
    EXPECT_GT(moved, 0);
    EXPECT_GT(rig.sim->framesSent(), 10u);
    EXPECT_GT(form.oscillo().window(2)->recording().pointCount(), 0u);
    // The stop byte can reach the simulator after trigger returns, so the received bytes are
    // polled for up to five seconds.
    ASSERT_TRUE(waitUntil([&] { return rig.received().endsWith(char(0x30)); }, 5000));
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();

    // Escape asks; No keeps everything.
    rig.prompts.answers = {false};
    pressEscape(&form);
    EXPECT_EQ(rig.prompts.confirms, QStringList{QStringLiteral("Exit now?")});
    EXPECT_TRUE(form.isVisible());

    // Second run: the window is closed while the stream runs.
    const qsizetype before = rig.received().size();
    bool closeAccepted = true;
    // The close comes from a timer inside the second stream. It is refused there, and the window
    // finishes closing later, as closedSignals reaching one shows.
    QTimer::singleShot(800, [&] { closeAccepted = form.close(); });
    start->trigger();
    EXPECT_FALSE(closeAccepted); // deferred until the stream had returned
    ASSERT_TRUE(waitUntil([&] { return rig.closedSignals == 1; }, 20000));
    // The second run's bytes must hold the stream request and end with the stop, which shows the
    // unit was told to stop before the port closed.
    const QByteArray tail = rig.received().mid(before);
    EXPECT_TRUE(tail.contains(char(0xF0)));
    EXPECT_TRUE(tail.endsWith(char(0x30)));
    EXPECT_FALSE(form.DurIveRada().isActive());
    EXPECT_EQ(rig.storedPort(), QString::number(E2eRig::Com));
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();
}

TEST_F(MainWindowE2e, ScanFromTheMenuEndsOnEscapeAndSelectsTheEngineUnitAgain) {
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    QString error;
    // Adds module 01 to the simulator with registers 02 and 03. The scan is stopped once both show
    // up in the log.
    ASSERT_TRUE(unitsim::applyOption(config, "extra-module", "01:C3", &error));
    ASSERT_TRUE(unitsim::applyOption(config, "extra-registers", "01:02,03", &error));
    config.framesPerSecond = 20;
    ASSERT_TRUE(rig.startSimulator(config));
    rig.storePort(E2eRig::Com);
    TForm1& form = rig.form();
    form.FormCreate();
    form.show();
    ASSERT_EQ(form.engine().CurrentModule, 2);

    // Escape in the main window once both registers are in the log.
    bool startDisabled = false;
    // Runs each time the debug log grows. Once the scan runs and two "Rx parametr: " lines are
    // present, it notes whether Start is disabled and presses Escape.
    QObject::connect(&form.debugLog(), &ColouredLines::linesAdded, &form, [&] {
        if (form.engine().scanRunning() &&
            form.debugLog().text().count(QStringLiteral("Rx parametr: ")) == 2) {
            startDisabled = !form.action(QStringLiteral("Start"))->isEnabled();
            pressEscape(&form);
        }
    });
    // Exactly one confirmation is expected over the whole scan, answered yes. Escape itself must
    // add none.
    rig.prompts.answers = {true};
    const qsizetype before = rig.received().size();
    // trigger blocks until the scan has ended, so the checks below see its final state.
    form.action(QStringLiteral("Scan_unknown_sensors"))->trigger();

    EXPECT_EQ(rig.prompts.confirms.size(), 1) << "Escape during the scan asks nothing";
    EXPECT_TRUE(startDisabled);
    EXPECT_EQ(form.engine().LinkState, ssIdle);
    EXPECT_FALSE(form.Detect_form()->isVisible());
    EXPECT_TRUE(form.action(QStringLiteral("Start"))->isEnabled());
    QFile result(QStringLiteral("Scan_Result.rtf"));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QByteArray rtf = result.readAll();
    EXPECT_TRUE(rtf.contains("Scan module :01 for available sensors...")) << rtf.left(400).data();
    EXPECT_TRUE(rtf.contains("Rx parametr: 03"));
    // The closing bytes can lag behind the scan's end, so they are polled. Only bytes sent since
    // the scan began are compared with the expected request.
    ASSERT_TRUE(waitUntil([&] { return rig.received().endsWith("\xFF\xFF\xEF"); }, 5000));
    EXPECT_TRUE(rig.received().mid(before).startsWith("\xFF\xFF\x01\x5A\x01"));
    EXPECT_EQ(form.engine().ModuleState[2].Present, 1);
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();
}

TEST_F(MainWindowE2e, SelfLearningFromTheActiveTestsWindowEndsOnEscape) {
    ASSERT_TRUE(rig.startSimulator());
    rig.storePort(E2eRig::Com);
    TForm1& form = rig.form();
    form.FormCreate();
    form.show();
    form.action(QStringLiteral("ActiveTests1"))->trigger();
    TActiveTest_ECU* w = form.ActiveTest_ECU();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->BTN_Self_Learning->isEnabled());

    const qsizetype before = rig.received().size();
    QString during;
    QString left;
    // Fires 1.5 s into the run. It reads the button caption and the remaining-time field before
    // Escape ends the run.
    QTimer::singleShot(1500, [&] {
        during = w->BTN_Self_Learning->text();
        left = w->cxTimeEdit1->text();
        pressEscape(w);
    });
    w->BTN_Self_Learning->click(); // returns when the run has ended
    EXPECT_EQ(during, QStringLiteral("Stop Self &Learning"));
    // Either value is accepted because the 1.5 s sample may fall on either side of a one-second
    // tick.
    EXPECT_TRUE(left == "00:09:59" || left == "00:09:58") << left.toStdString();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->BTN_Self_Learning->text(), QStringLiteral("Start Self &Learning"));
    EXPECT_EQ(form.activeTests().TestMode(), tmIdle);
    ASSERT_TRUE(waitUntil([&] { return rig.received().endsWith(char(0x30)); }, 5000));
    // The unit got the self-learning request in front of the stream request, then the stop.
    EXPECT_TRUE(rig.received().mid(before).startsWith("\x0A\x8B\x00\x5A"));
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();
    EXPECT_TRUE(form.close());
}

TEST_F(MainWindowE2e, PulledCableComesBackAndTheStreamResumesIntoTheSameRecording) {
    ASSERT_TRUE(rig.startSimulator());
    rig.storePort(E2eRig::Com);
    TForm1& form = rig.form();
    form.FormCreate();
    form.show();
    ASSERT_EQ(form.engine().ModuleState[2].Present, 1);
    EXPECT_TRUE(form.menuState().isOn(MenuState::Auto_reconnect)) << "on by default";
    QAction* start = form.action(QStringLiteral("Start"));
    const OscRecording& rec = form.oscillo().window(2)->recording();
    // Written as a lambda so that each check reads the recording's first series at that moment.
    const auto firstSeries = [&] { return rec.series().front().get(); };

    // The cable goes after a second of streaming: the simulator hangs up its pty.
    QTimer::singleShot(1000, [&] { rig.sim->stop(); });
    start->trigger(); // returns when the stream has ended
    const QString lost = QStringLiteral("ECU closed communication unexpectedly.");
    EXPECT_EQ(rig.prompts.warnings, QStringList{lost});
    EXPECT_TRUE(form.engine().portLost());
    EXPECT_TRUE(form.portWatch().watching());
    form.refreshStatus();
    EXPECT_TRUE(form.statusLine()->whereText().endsWith("lost, waiting"))
        << form.statusLine()->whereText().toStdString();
    // Snapshot taken before the reconnect: point counts, the first point's x, and TimeOffset[2] as
    // the gap. The single end mark must sit at that gap.
    const std::size_t pointsBefore = rec.pointCount();
    const std::size_t firstBefore = firstSeries()->points().size();
    const auto firstX = firstSeries()->points().at(0).x;
    const std::int64_t gap = form.engine().TimeOffset[2];
    ASSERT_GT(pointsBefore, 0u);
    ASSERT_EQ(rec.endMarks().size(), 1u);
    EXPECT_EQ(rec.endMarks().front().x, gap);

    // A new pty appears under the same name: the program reconnects by itself and the
    // stream runs on; it is stopped after a second of frames.
    ASSERT_TRUE(rig.startSimulator());
    bool resumed = false;
    QTimer poll;
    // Polls every 50 ms. Once the link is live again with more than 20 frames, it stops the
    // resumed stream; resumed ensures this happens only once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const LinkQuality& q = form.engine().quality();
        if (q.live() && q.frames() > 20 && !resumed) {
            resumed = true;
            start->trigger();
        }
    });
    poll.start(50);
    ASSERT_TRUE(waitUntil([&] { return resumed && form.engine().LinkState == ssIdle; }, 20000));
    poll.stop();
    EXPECT_FALSE(form.portWatch().watching());
    EXPECT_GT(form.engine().quality().frames(), 20u);

    // Nothing recorded before the pull was lost; the new points come after the gap.
    EXPECT_GT(rec.pointCount(), pointsBefore);
    EXPECT_GT(firstSeries()->points().size(), firstBefore);
    EXPECT_EQ(firstSeries()->points().at(0).x, firstX);
    EXPECT_GE(firstSeries()->points().at(firstBefore).x, gap);
    ASSERT_EQ(rec.endMarks().size(), 2u);
    EXPECT_GT(rec.endMarks().back().x, gap);
    EXPECT_EQ(rig.prompts.warnings, QStringList{lost}) << "shown once";
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();

    // Pulled while idle: said at once, and it comes back without a stream.
    const std::uint64_t framesBefore = form.engine().quality().frames();
    rig.sim->stop();
    ASSERT_TRUE(waitUntil([&] { return form.engine().portLost(); }, 5000));
    EXPECT_EQ(rig.prompts.warnings, (QStringList{lost, lost}));
    ASSERT_TRUE(rig.startSimulator());
    ASSERT_TRUE(waitUntil([&] { return !form.engine().portLost() && form.DurIveRada().isActive(); },
                          20000));
    EXPECT_EQ(form.engine().LinkState, ssIdle);
    EXPECT_FALSE(form.engine().quality().streaming());
    EXPECT_EQ(form.engine().quality().frames(), framesBefore) << "no stream started";

    // Turned off, the program only says so and waits for "&Reconnect".
    form.action(QStringLiteral("Auto_reconnect"))->trigger();
    EXPECT_FALSE(form.menuState().isOn(MenuState::Auto_reconnect));
    rig.sim->stop();
    ASSERT_TRUE(waitUntil([&] { return form.engine().portLost(); }, 5000));
    EXPECT_FALSE(form.portWatch().watching());
    form.refreshStatus();
    EXPECT_TRUE(form.statusLine()->whereText().endsWith("lost"));
}

TEST_F(MainWindowE2e, NoUnitAnswering) {
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    config.ecu.present = false;
    config.at.present = false;
    ASSERT_TRUE(rig.startSimulator(config));
    rig.storePort(E2eRig::Com);
    TForm1& form = rig.form();
    form.FormCreate();
    form.show();
    // With neither unit present, detection ends with a 30-pixel client area and one warning per
    // missing unit. Start then reports an empty ECU request.
    ASSERT_TRUE(waitUntil([&] { return form.clientHeight() == 30; }, 5000));
    EXPECT_EQ(rig.prompts.warnings.size(), 2);
    EXPECT_EQ(form.engine().ModuleState[2].Present, 0);
    EXPECT_EQ(form.engine().ModuleState[3].Present, 0);
    EXPECT_TRUE(form.cxLabel_NotActiveMod->isVisible());
    form.action(QStringLiteral("Start"))->trigger();
    EXPECT_EQ(rig.prompts.warnings.last(), QStringLiteral("ECU request is empty. Exit."));
}

} // namespace
