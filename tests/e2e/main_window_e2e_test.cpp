// The program as a user meets it: the real main window, serial component and
// session (on its own link thread) against the unit simulator on a pseudo-terminal.
// The protocol's own pauses and time-outs are real here, so these tests are few.
#include "e2e_rig.h"

#include "active/active_window.h"

#include "oscillo/oscillogram_window.h"
#include "oscillo/oscillogram_windows.h"
#include "protocol/registers.h"
#include "recording/recording.h"
#include "serial/port_dialog.h"
#include "shell/status_line.h"
#include "values/bar_gauge.h"
#include "values/indicator_panel.h"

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

std::map<int, double> gaugeReadings(const TForm1& form) {
    std::map<int, double> out;
    for (int r = 1; r <= RegisterCount; ++r)
        if (const TjsCoolGauge* g = form.indicatorPanel().gauge(r))
            out[r] = g->reading();
    return out;
}

void pressEscape(QWidget* target) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

class MainWindowE2e : public ::testing::Test {
protected:
    void launch(unitsim::SimConfig config = unitsim::SimConfig::defaults()) {
        ASSERT_TRUE(rig.startSimulator(std::move(config)));
        rig.storePort(E2eRig::Com);
        ASSERT_TRUE(rig.startUp());
    }
    SessionStatus status() { return rig.session().status(); }
    // The running stream has converted more than `count` frames.
    bool framesPast(std::uint64_t count, int timeoutMs = 10000) {
        return waitUntil(
            [&] {
                const SessionStatus s = status();
                return s.qualityStreaming && s.frames > count;
            },
            timeoutMs);
    }

    E2eRig rig;
};

TEST_F(MainWindowE2e, FirstLaunchPicksThePortThenDetectsBothUnits) {
    ASSERT_TRUE(rig.startSimulator());
    TForm1& form = rig.form();
    bool sawDialog = false;
    bool detectBeforeDialog = true;
    QString listed;
    QObject guard; // the picker's timers end with this test
    // The port dialog runs modally inside the launch: pick the simulator's entry.
    std::function<void()> pick = [&] {
        auto* dialog = qobject_cast<TComSelectForm*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, &guard, pick);
            return;
        }
        sawDialog = true;
        detectBeforeDialog = form.Detect_form() != nullptr;
        const int index = dialog->ComChooce->findText(QString::number(E2eRig::Com));
        listed = dialog->ComChooce->model()->index(index, 1).data().toString();
        dialog->ComChooceSelect(index);
    };
    QTimer::singleShot(0, &guard, pick);
    ASSERT_TRUE(rig.startUp());

    EXPECT_TRUE(sawDialog);
    EXPECT_FALSE(detectBeforeDialog);
    EXPECT_EQ(listed.left(9), QStringLiteral("/dev/pts/"));
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();
    const SessionStatus s = status();
    EXPECT_TRUE(s.present[ModuleEcu]);
    EXPECT_TRUE(s.present[ModuleAt]);
    EXPECT_EQ(s.currentModule, ModuleEcu);
    EXPECT_TRUE(s.portActive);
    ASSERT_TRUE(waitUntil([&] { return !form.Detect_form()->isVisible(); }, 5000));
    EXPECT_FALSE(form.cxLabel_NotActiveMod->isVisible());
    EXPECT_TRUE(QFile::exists(QStringLiteral("Diagnostic Result.rtf")));

    // Closing ends the session first (its port closed, the settings stored), then the window.
    form.close();
    ASSERT_TRUE(waitUntil([&] { return rig.closedSignals == 1; }, 10000));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(rig.storedPort(), QString::number(E2eRig::Com));
    EXPECT_FALSE(status().portActive);
}

TEST_F(MainWindowE2e, StartStreamsStopSendsTheStopAndClosingMidStreamShutsDownCleanly) {
    launch();
    TForm1& form = rig.form();
    ASSERT_TRUE(status().present[ModuleEcu]);
    QAction* start = form.action(QStringLiteral("Start"));

    // First run: stopped with "&Stop" while the stream runs; the gauges moved meanwhile.
    start->trigger();
    ASSERT_TRUE(framesPast(5)) << "no stream";
    const std::map<int, double> early = gaugeReadings(form);
    ASSERT_TRUE(framesPast(status().frames + 30));
    ASSERT_TRUE(waitUntil([&] { return start->text() == QStringLiteral("&Stop"); }, 5000));
    const std::map<int, double> late = gaugeReadings(form);
    start->trigger();
    ASSERT_TRUE(rig.waitForStreamEnds(1));
    EXPECT_EQ(rig.streamEnds.back(), StreamEnd::Stopped);
    ASSERT_TRUE(waitUntil([&] { return start->text() == QStringLiteral("&Start"); }, 5000));
    EXPECT_EQ(status().linkState, ssIdle);
    ASSERT_FALSE(late.empty());
    int moved = 0;
    for (const auto& [row, value] : late)
        moved += early.count(row) && early.at(row) != value;
    EXPECT_GT(moved, 0);
    EXPECT_GT(rig.sim->framesSent(), 10u);
    EXPECT_GT(form.oscillo().window(ModuleEcu)->recording().pointCount(), 0u);
    ASSERT_TRUE(waitUntil([&] { return rig.received().endsWith(char(0x30)); }, 5000));
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();

    // Escape asks; No keeps everything.
    rig.prompts.answers = {false};
    pressEscape(&form);
    EXPECT_EQ(rig.prompts.confirms, QStringList{QStringLiteral("Exit now?")});
    EXPECT_TRUE(form.isVisible());

    // Second run: the window is closed while the stream runs. It closes once the unit has
    // been told to stop and the port is closed.
    const qsizetype before = rig.received().size();
    start->trigger();
    ASSERT_TRUE(framesPast(10)) << "no second stream";
    form.close();
    ASSERT_TRUE(waitUntil([&] { return rig.closedSignals == 1; }, 20000));
    EXPECT_FALSE(form.isVisible());
    const QByteArray tail = rig.received().mid(before);
    EXPECT_TRUE(tail.contains(char(0xF0)));
    EXPECT_TRUE(tail.endsWith(char(0x30))) << tail.right(16).toHex(' ').constData();
    EXPECT_FALSE(status().portActive);
    EXPECT_EQ(rig.storedPort(), QString::number(E2eRig::Com));
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();
}

TEST_F(MainWindowE2e, ScanFromTheMenuEndsOnEscapeAndSelectsTheEngineUnitAgain) {
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    QString error;
    ASSERT_TRUE(unitsim::applyOption(config, "extra-module", "01:C3", &error));
    ASSERT_TRUE(unitsim::applyOption(config, "extra-registers", "01:02,03", &error));
    config.framesPerSecond = 20;
    launch(config);
    TForm1& form = rig.form();
    ASSERT_EQ(status().currentModule, ModuleEcu);

    // Escape in the main window once both registers are in the log.
    bool startDisabled = false;
    bool escaped = false;
    const auto scanning = [&] { return form.menuState().isOn(MenuState::Scanning); };
    QObject watcher; // ends the connection with this test
    QObject::connect(&form.debugLog(), &ColouredLines::linesAdded, &watcher, [&] {
        if (!escaped && scanning() &&
            form.debugLog().text().count(QStringLiteral("Rx parametr: ")) == 2) {
            escaped = true;
            startDisabled = !form.action(QStringLiteral("Start"))->isEnabled();
            pressEscape(&form);
        }
    });
    rig.prompts.answers = {true};
    const qsizetype before = rig.received().size();
    form.action(QStringLiteral("Scan_unknown_sensors"))->trigger();
    ASSERT_TRUE(waitUntil(scanning, 10000)) << "no scan";
    ASSERT_TRUE(waitUntil([&] { return escaped && !scanning(); }, 60000));

    EXPECT_EQ(rig.prompts.confirms.size(), 1) << "Escape during the scan asks nothing";
    EXPECT_TRUE(startDisabled);
    ASSERT_TRUE(waitUntil([&] { return !form.Detect_form()->isVisible(); }, 5000));
    ASSERT_TRUE(waitUntil([&] { return form.action(QStringLiteral("Start"))->isEnabled(); }, 5000));
    EXPECT_EQ(status().linkState, ssIdle);
    QFile result(QStringLiteral("Scan_Result.rtf"));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QByteArray rtf = result.readAll();
    EXPECT_TRUE(rtf.contains("Scan module :01 for available sensors...")) << rtf.left(400).data();
    EXPECT_TRUE(rtf.contains("Rx parametr: 03"));
    ASSERT_TRUE(waitUntil([&] { return rig.received().endsWith("\xFF\xFF\xEF"); }, 5000));
    EXPECT_TRUE(rig.received().mid(before).startsWith("\xFF\xFF\x01\x5A\x01"))
        << rig.received().mid(before, 8).toHex(' ').constData();
    EXPECT_TRUE(status().present[ModuleEcu]);
    EXPECT_EQ(status().currentModule, ModuleEcu);
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();
}

TEST_F(MainWindowE2e, SelfLearningFromTheActiveTestsWindowEndsOnEscape) {
    launch();
    TForm1& form = rig.form();
    form.action(QStringLiteral("ActiveTests1"))->trigger();
    TActiveTest_ECU* w = form.ActiveTest_ECU();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->BTN_Self_Learning->isEnabled());
    const auto running = [&] { return rig.session().activeTests().state().running; };

    const qsizetype before = rig.received().size();
    w->BTN_Self_Learning->click();
    // The ten minutes count down while the unit streams.
    ASSERT_TRUE(
        waitUntil([&] { return w->cxTimeEdit1->text() == QStringLiteral("00:09:59"); }, 10000))
        << w->cxTimeEdit1->text().toStdString();
    EXPECT_EQ(running(), RunKind::SelfLearning);
    EXPECT_EQ(w->BTN_Self_Learning->text(), QStringLiteral("Stop Self &Learning"));
    pressEscape(w);
    ASSERT_TRUE(waitUntil([&] { return running() == RunKind::None; }, 10000));
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(waitUntil(
        [&] { return w->BTN_Self_Learning->text() == QStringLiteral("Start Self &Learning"); },
        5000));
    ASSERT_TRUE(waitUntil([&] { return rig.received().endsWith(char(0x30)); }, 5000));
    // The unit got the self-learning request in front of the stream request, then the stop.
    EXPECT_TRUE(rig.received().mid(before).startsWith("\x0A\x8B\x00\x5A"))
        << rig.received().mid(before, 8).toHex(' ').constData();
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();
    form.close();
    EXPECT_TRUE(waitUntil([&] { return rig.closedSignals == 1; }, 10000));
}

TEST_F(MainWindowE2e, PulledCableComesBackAndTheStreamResumesIntoTheSameRecording) {
    launch();
    TForm1& form = rig.form();
    ASSERT_TRUE(status().present[ModuleEcu]);
    EXPECT_TRUE(form.menuState().isOn(MenuState::Auto_reconnect)) << "on by default";
    QAction* start = form.action(QStringLiteral("Start"));
    const std::shared_ptr<OscRecording> rec = rig.session().recording(ModuleEcu);
    ASSERT_NE(rec, nullptr);
    const auto firstSeries = [&] { return rec->series().front().get(); };

    // The cable goes after some streaming: the simulator hangs up its pty.
    start->trigger();
    ASSERT_TRUE(framesPast(20)) << "no stream";
    rig.sim->stop();
    ASSERT_TRUE(rig.waitForStreamEnds(1));
    EXPECT_EQ(rig.streamEnds.back(), StreamEnd::PortLost);
    const QString lost = QStringLiteral("ECU closed communication unexpectedly.");
    ASSERT_TRUE(waitUntil([&] { return !rig.prompts.warnings.isEmpty(); }, 5000));
    EXPECT_EQ(rig.prompts.warnings, QStringList{lost});
    EXPECT_TRUE(status().portLost);
    EXPECT_TRUE(status().reconnecting);
    form.refreshStatus();
    EXPECT_TRUE(form.statusLine()->whereText().endsWith("lost, waiting"))
        << form.statusLine()->whereText().toStdString();
    const std::size_t pointsBefore = rec->pointCount();
    const std::size_t firstBefore = firstSeries()->points().size();
    const auto firstX = firstSeries()->points().at(0).x;
    ASSERT_GT(pointsBefore, 0u);
    ASSERT_EQ(rec->endMarks().size(), 1u);
    const std::int64_t gap = rec->endMarks().front().x;
    EXPECT_GE(gap, std::int64_t(firstSeries()->points().at(firstBefore - 1).x));

    // A new pty appears under the same name: the program reconnects by itself and the
    // stream runs on; it is stopped after some frames.
    ASSERT_TRUE(rig.startSimulator());
    ASSERT_TRUE(waitUntil([&] { return !status().portLost; }, 20000)) << "no reconnection";
    ASSERT_TRUE(framesPast(20, 20000)) << "the stream did not resume";
    start->trigger();
    ASSERT_TRUE(waitUntil(
        [&] { return status().linkState == ssIdle && !status().qualityStreaming; }, 10000));
    EXPECT_FALSE(status().reconnecting);
    EXPECT_GT(status().frames, 20u);

    // Nothing recorded before the pull was lost; the new points come after the gap.
    EXPECT_GT(rec->pointCount(), pointsBefore);
    EXPECT_EQ(rig.session().recording(ModuleEcu), rec) << "the same recording";
    EXPECT_GT(firstSeries()->points().size(), firstBefore);
    EXPECT_EQ(firstSeries()->points().at(0).x, firstX);
    EXPECT_GE(firstSeries()->points().at(firstBefore).x, gap);
    ASSERT_EQ(rec->endMarks().size(), 2u);
    EXPECT_GT(rec->endMarks().back().x, gap);
    EXPECT_EQ(rig.prompts.warnings, QStringList{lost}) << "shown once";
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();

    // Pulled while idle: said at once, and it comes back without a stream.
    const std::uint64_t framesBefore = status().frames;
    rig.sim->stop();
    ASSERT_TRUE(waitUntil([&] { return status().portLost; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return rig.prompts.warnings.size() == 2; }, 5000));
    EXPECT_EQ(rig.prompts.warnings, (QStringList{lost, lost}));
    const int startUpsBefore = rig.startUps;
    ASSERT_TRUE(rig.startSimulator());
    ASSERT_TRUE(waitUntil(
        [&] { return rig.startUps > startUpsBefore && !status().portLost && status().portActive; },
        20000));
    EXPECT_EQ(status().linkState, ssIdle);
    EXPECT_FALSE(status().qualityStreaming);
    EXPECT_EQ(status().frames, framesBefore) << "no stream started";

    // Turned off, the program only says so and waits for "&Reconnect".
    form.action(QStringLiteral("Auto_reconnect"))->trigger();
    EXPECT_FALSE(form.menuState().isOn(MenuState::Auto_reconnect));
    rig.sim->stop();
    ASSERT_TRUE(waitUntil([&] { return status().portLost; }, 5000));
    EXPECT_FALSE(status().reconnecting);
    form.refreshStatus();
    EXPECT_TRUE(form.statusLine()->whereText().endsWith("lost"))
        << form.statusLine()->whereText().toStdString();
}

TEST_F(MainWindowE2e, NoUnitAnswering) {
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    config.ecu.present = false;
    config.at.present = false;
    launch(config);
    TForm1& form = rig.form();
    ASSERT_TRUE(waitUntil([&] { return form.clientHeight() == 30; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return rig.prompts.warnings.size() == 2; }, 5000));
    EXPECT_FALSE(status().present[ModuleEcu]);
    EXPECT_FALSE(status().present[ModuleAt]);
    EXPECT_TRUE(form.cxLabel_NotActiveMod->isVisible());
    form.action(QStringLiteral("Start"))->trigger();
    ASSERT_TRUE(rig.waitForStreamEnds(1));
    EXPECT_EQ(rig.streamEnds.back(), StreamEnd::EmptyRequest);
    ASSERT_TRUE(waitUntil([&] { return rig.prompts.warnings.size() == 3; }, 5000));
    EXPECT_EQ(rig.prompts.warnings.last(), QStringLiteral("ECU request is empty. Exit."));
}

} // namespace
