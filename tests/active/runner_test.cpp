/*
 * Drives the active test runner on a rig whose clock is a virtual pump. Each start call blocks
 * until its run ends, while callbacks scheduled with pump.at or pump.after fire inside the run to
 * press buttons, disturb the link or check state. The tests then read back what was written to the
 * port (stream prefixes with their times, and the 0x30 stop times), along with the report lines,
 * the journal marks and the log. Each kind of run (manual tests, automatic and manual balance,
 * self-learning, all cylinders off) is checked for its phases, timing, ways out and final idle
 * state.
 */
#include "active/active_rig.h"
#include "support/engine_access.h"

#include "protocol/active_tests.h"
#include "protocol/registers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString hexOf(const ByteString& b) {
    return QString::fromLatin1(b.toHex()).toUpper();
}

class Runner : public ::testing::Test {
protected:
    ActiveRig rig;
    // Bound after rig is built, since members are initialised in declaration order.
    ActiveTestRunner& runner = rig.runner;
    VirtualPump& pump = rig.link.pump;

    // The active prefixes of the streams started so far, in order.
    QStringList prefixes() const {
        QStringList out;
        // A stream with no active triples yields an empty string.
        for (const FakeLinkPort::Write& w : rig.streamRequests())
            out << hexOf(ActiveRig::prefixOf(w.bytes));
        return out;
    }
    // The state every finished run must leave, whatever ended it: no mode, no end time and no
    // active packet, with the link and tick timer stopped and the unit no longer streaming.
    void expectIdle() {
        EXPECT_EQ(runner.TestMode(), tmIdle);
        EXPECT_FALSE(runner.isRunning());
        EXPECT_EQ(runner.TestEndTime(), 0);
        EXPECT_TRUE(rig.link.engine.ActivePacket().Request.isEmpty());
        EXPECT_EQ(rig.link.engine.LinkState(), ssIdle);
        EXPECT_FALSE(rig.timers.tickActive());
        EXPECT_FALSE(rig.link.unit.streaming()) << "the unit got its stop request";
    }
};

TEST_F(Runner, ManualRunSendsTheMarkedTestsUntilStopped) {
    rig.link.collectDebug(true);
    runner.manual().setChecked(7, false); // fuel pump off
    runner.manual().setValue(1, -50);
    const std::int64_t t0 = pump.nowMs();
    // Fires inside the blocking call below, three seconds into the run.
    pump.at(t0 + 3000, [&] {
        EXPECT_EQ(runner.TestMode(), tmManual);
        runner.SButton_Manual(); // the same button stops the run
    });
    runner.SButton_Manual();

    // The spin row goes first even though the pump box was changed first.
    EXPECT_EQ(prefixes(), QStringList{"0A8000"
                                      "0A8900"});
    EXPECT_EQ(rig.stops(), std::vector<std::int64_t>{t0 + 3000});
    expectIdle();
    const std::int64_t end = rig.link.engine.TimeOffset(ModuleEcu);
    // First a red end mark at the engine unit's time offset, then the autosave of the run.
    EXPECT_EQ(rig.marks(), (QStringList{QStringLiteral("end mark 2 #ff0000 at %1").arg(end),
                                        "autosave 2 ACTIVE Manual registers"}));
    EXPECT_TRUE(rig.link.logLines().contains("MANUAL TESTS STRST"));
    EXPECT_TRUE(rig.link.logLines().contains("MANUAL Active test FINISHED."));
}

TEST_F(Runner, ManualRunWithNothingMarkedIsAPlainStream) {
    // With nothing marked a stream still starts, one with an empty prefix, and both journal marks
    // are still written.
    pump.after(1000, [&] { runner.ActiveStop(); });
    runner.SButton_Manual();
    EXPECT_EQ(prefixes(), QStringList{""});
    EXPECT_EQ(rig.marks().size(), 2);
    expectIdle();
}

TEST_F(Runner, AutomaticBalanceWalksTheCylindersInTimedPhases) {
    // Four cylinders limit the run to four valve/cut pairs.
    runner.Change_CylNum(4);
    const std::int64_t t0 = pump.nowMs();
    runner.BTN_Auto_BLClick();

    // Each cylinder gets the valve-open stream, then the valve with its cut bit (0x01, 0x02, 0x04,
    // 0x08).
    EXPECT_EQ(prefixes(), (QStringList{"0A858C", "0A858C0A8801", "0A858C", "0A858C0A8802", "0A858C",
                                       "0A858C0A8804", "0A858C", "0A858C0A8808"}));
    // Valve 5 s, cut 10 s, each ended by the tick that finds its time up; 5 s of
    // recovery without a stream; 20 s and a few ms of exchanges per cylinder.
    const auto requests = rig.streamRequests();
    const auto stops = rig.stops();
    ASSERT_EQ(stops.size(), 8u);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // Even phases are valve phases and odd ones are cuts. The 100 ms allowance is the tick
        // that notices the time is up.
        const std::int64_t length = i % 2 == 0 ? 5000 : 10000;
        EXPECT_GE(stops[i] - requests[i].ms, length) << "phase " << i;
        EXPECT_LT(stops[i] - requests[i].ms, length + 100) << "phase " << i;
    }
    for (std::size_t c = 1; c < 4; ++c) {
        // Recovery runs from the stop of cylinder c's cut to the next valve request.
        EXPECT_GE(requests[2 * c].ms - stops[2 * c - 1], 5000) << "recovery " << c;
        EXPECT_LT(requests[2 * c].ms - stops[2 * c - 1], 5100) << "recovery " << c;
    }
    EXPECT_LT(pump.nowMs() - t0, 4 * 20000 + 200);

    // Worked from the rig: 1100 rpm with the valve open, less each cylinder's drop, gives 975,
    // 950, 1075 and 1000. Cylinder 3 dropped least (25 rpm), and the others average (125 + 150 +
    // 100) / 3 = 125 rpm.
    EXPECT_EQ(
        rig.reportLines(),
        (QStringList{"Automatic power balance test.", "Cyl. No.1 :  975 rpm.",
                     "Cyl. No.2 :  950 rpm.", "Cyl. No.3 : 1075 rpm.", "Cyl. No.4 : 1000 rpm.",
                     "Weakest cylinder: 3 (its cut lowered the speed by 25 rpm, the others "
                     "by 125 rpm on average)."}));
    EXPECT_EQ(rig.report.line(0).colour, ColouredLines::Red);
    EXPECT_EQ(rig.report.line(1).colour, ColouredLines::Navy);
    EXPECT_EQ(rig.reportShown, 2) << "at the start, and forward again when the run ends";
    const QStringList marks = rig.marks();
    // One green end mark per cylinder, then the red end of the run and its autosave.
    ASSERT_EQ(marks.size(), 6);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(marks[i].startsWith("end mark 2 #008000")) << marks[i].toStdString();
    }
    EXPECT_TRUE(marks[4].startsWith("end mark 2 #ff0000"));
    EXPECT_EQ(marks[5], "autosave 2 ACTIVE Automatic power balance");
    expectIdle();
}

TEST_F(Runner, BalancePhasesShowOnTheBoxesAndTheClock) {
    runner.Change_CylNum(4);
    // One entry is recorded for each changed signal.
    std::vector<std::tuple<int, BalancePhase, bool>> seen; // cylinder, phase, box checked
    std::int64_t firstLeft = -1;
    QObject::connect(&runner, &ActiveTestRunner::changed, [&] {
        seen.emplace_back(runner.cylinder(), runner.phase(),
                          runner.cylinder() > 0 && runner.boxChecked(runner.cylinder()));
    });
    QObject::connect(&runner, &ActiveTestRunner::ticked, [&] {
        if (firstLeft < 0)
            firstLeft = runner.timeLeftMs(RunKind::AutoBalance);
    });
    // 21 s in, cylinder 1's 20 s are over and cylinder 2 is in its valve phase.
    pump.after(21000, [&] {
        EXPECT_EQ(runner.autoButtonRole(), AutoButtonRole::StopAutomatic);
        EXPECT_EQ(runner.TestMode(), tmAutoBalance);
        EXPECT_EQ(runner.TestEndTime() - pump.nowMs(), runner.timeLeftMs(RunKind::AutoBalance));
        runner.SButton_ABL();
    });
    runner.SButton_ABL();
    // The first tick comes 100 ms in, with 4900 of the 5000 ms valve phase left.
    EXPECT_EQ(firstLeft, 4900);
    const std::vector<std::tuple<int, BalancePhase, bool>> expected{
        {0, BalancePhase::None, false},     {1, BalancePhase::ValveOpen, true},
        {1, BalancePhase::Cut, true},       {1, BalancePhase::Recovery, false},
        {2, BalancePhase::ValveOpen, true}, {2, BalancePhase::ValveOpen, true}, // stop
        {0, BalancePhase::None, false},
    };
    // The stop emits one more changed signal with the phase unchanged, and only then does the
    // runner return to cylinder 0.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(runner.shownPhase(), BalancePhase::Recovery);
    EXPECT_EQ(runner.autoButtonRole(), AutoButtonRole::StartAutomatic);
}

struct StopCase {
    const char* name;
    std::int64_t at; // ms after the start
    QStringList prefixes;
    // Result lines expected between the heading and the stop line.
    int resultLines;
};

// A stop ends the run at once: no phase starts after it, so no cylinder is cut after
// the user pressed Stop.
TEST_F(Runner, StopDuringAnyPhaseStartsNoFurtherPhase) {
    // Cylinder 1 runs from 0 to 20000 ms (valve to 5000, cut to 15000, recovery to 20000), and
    // cylinder 2 follows from there. A stop inside a cut still leaves that cylinder's result line.
    const StopCase cases[] = {
        {"valve of cylinder 1", 2000, {"0A858C"}, 0},
        {"cut of cylinder 1", 9000, {"0A858C", "0A858C0A8801"}, 1},
        {"recovery of cylinder 1", 17000, {"0A858C", "0A858C0A8801"}, 1},
        {"valve of cylinder 2", 22000, {"0A858C", "0A858C0A8801", "0A858C"}, 1},
        {"cut of cylinder 2", 30000, {"0A858C", "0A858C0A8801", "0A858C", "0A858C0A8802"}, 2},
        {"recovery of cylinder 2", 38000, {"0A858C", "0A858C0A8801", "0A858C", "0A858C0A8802"}, 2},
    };
    for (const StopCase& c : cases) {
        // A fresh rig per case, so writes, marks and report start empty and each case has its own
        // t0.
        ActiveRig fresh;
        const std::int64_t t0 = fresh.link.pump.nowMs();
        // The same button that starts the run also stops it.
        fresh.link.pump.at(t0 + c.at, [&] { fresh.runner.BTN_Auto_BLClick(); });
        fresh.runner.BTN_Auto_BLClick();
        QStringList seen;
        for (const FakeLinkPort::Write& w : fresh.streamRequests())
            seen << hexOf(ActiveRig::prefixOf(w.bytes));
        EXPECT_EQ(seen, c.prefixes) << c.name;
        // The heading, a line per cylinder measured, and who stopped it where.
        ASSERT_EQ(fresh.reportLines().size(), 1 + c.resultLines + 1) << c.name;
        // Stops before 20000 ms come after cylinder 1, the later ones after cylinder 2.
        EXPECT_EQ(
            fresh.reportLines().last(),
            QStringLiteral("Stopped by the user after cylinder %1.").arg(c.at < 20000 ? 1 : 2))
            << c.name;
        EXPECT_FALSE(fresh.reportLines().join('\n').contains("Weakest")) << c.name;
        // Ended within one tick and the stop exchange.
        EXPECT_LT(fresh.link.pump.nowMs() - (t0 + c.at), 150) << c.name;
        EXPECT_EQ(fresh.marks().last(), "autosave 2 ACTIVE Automatic power balance") << c.name;
        EXPECT_EQ(fresh.runner.TestMode(), tmIdle) << c.name;
        EXPECT_FALSE(fresh.link.unit.streaming()) << c.name;
    }
}

struct EndCase {
    const char* name;
    std::function<void(ActiveRig&)> act;
    bool warns;       // the user is told the link failed
    bool needsStream; // only meaningful while a stream runs
};

// Every way out of a run ends the whole run, whichever kind it is and whatever phase
// it is in.
TEST_F(Runner, EveryWayOutEndsTheWholeRun) {
    // The ways out: closing the window, the main window's stop, a silent unit, a hung-up port, a
    // switch to the AT unit, and another command stopping the stream.
    const EndCase paths[] = {
        {"window closed", [](ActiveRig& r) { r.runner.FormClose(); }, false, false},
        {"main window stop", [](ActiveRig& r) { r.runner.ActiveStop(); }, false, false},
        {"unit falls silent", [](ActiveRig& r) { r.link.unit.silent = true; }, true, false},
        {"cable pulled", [](ActiveRig& r) { r.link.port.hangUp(); }, true, false},
        {"switch to the AT unit",
         [](ActiveRig& r) {
             r.runner.ActiveStop();
             r.link.engine.Set_Module(ModuleAt);
         },
         false, false},
        {"stream stopped by another command", [](ActiveRig& r) { r.link.engine.StopDiag(); }, false,
         true},
    };
    struct Kind {
        const char* name;
        std::function<void(ActiveTestRunner&)> start;
        std::int64_t at; // when the way out comes
        // Set when the way out comes in a recovery, where no stream runs.
        bool recovering = false;
    };
    // 27000 ms falls in cylinder 2's cut (25000 to 35000) and 17000 ms in cylinder 1's recovery.
    const Kind kinds[] = {
        {"automatic, in a cut", [](ActiveTestRunner& r) { r.SButton_ABL(); }, 27000},
        {"automatic, recovering", [](ActiveTestRunner& r) { r.SButton_ABL(); }, 17000, true},
        {"manual balance", [](ActiveTestRunner& r) { r.cxRButton_MBL(2); }, 2000},
        {"self-learning", [](ActiveTestRunner& r) { r.SButton_SelfLearnig(); }, 3000},
        {"manual tests",
         [](ActiveTestRunner& r) {
             r.manual().setChecked(12, true);
             r.SButton_Manual();
         },
         3000},
        {"all cylinders off",
         [](ActiveTestRunner& r) {
             r.All_OFFchkClick(true);
             r.AllCyliner_OFF();
         },
         4000},
    };
    // The only warnings allowed, and only on paths marked warns.
    const QStringList linkWarnings{"ECU did not respond for Exit from diag.\rCommunication closed.",
                                   "ECU closed communication unexpectedly."};
    for (const Kind& k : kinds) {
        for (const EndCase& p : paths) {
            // A stream cannot be stopped by another command while no stream runs.
            if (p.needsStream && k.recovering)
                continue;
            const std::string name = std::string(k.name) + " / " + p.name;
            ActiveRig fresh;
            const std::int64_t t0 = fresh.link.pump.nowMs();
            std::size_t writesBefore = 0;
            // Writes before this point belong to the run; only the later ones are checked.
            fresh.link.pump.at(t0 + k.at, [&] {
                writesBefore = fresh.link.port.writes().size();
                p.act(fresh);
            });
            k.start(fresh.runner);
            EXPECT_EQ(fresh.runner.TestMode(), tmIdle) << name;
            EXPECT_FALSE(fresh.runner.isRunning()) << name;
            EXPECT_FALSE(fresh.timers.tickActive()) << name;
            EXPECT_TRUE(fresh.link.engine.ActivePacket().Request.isEmpty()) << name;
            // No cylinder is cut after the way out, nothing goes to the AT unit, and
            // no active request goes out at all once the way out could be seen (a unit
            // that falls silent between two streams is seen at the next one).
            const bool seenLater = k.recovering && QByteArray(p.name).contains("silent");
            const auto& writes = fresh.link.port.writes();
            for (std::size_t i = writesBefore; i < writes.size(); ++i) {
                EXPECT_FALSE(writes[i].bytes.contains(ByteString::fromHex("0A88"))) << name;
                if (!seenLater) {
                    // Any 0x0A byte would start an active triple.
                    EXPECT_FALSE(writes[i].bytes.contains(char(0x0A))) << name;
                }
            }
            EXPECT_LT(fresh.link.pump.nowMs() - (t0 + k.at), seenLater ? 13000 : 7000) << name;
            for (const QString& w : fresh.link.prompts.warnings) {
                EXPECT_TRUE(p.warns && linkWarnings.contains(w)) << name << ": " << w.toStdString();
            }
            const QStringList marks = fresh.marks();
            ASSERT_GE(marks.size(), 2) << name;
            // Every path still closes with a red end mark followed by an autosave.
            EXPECT_TRUE(marks[marks.size() - 2].startsWith("end mark 2 #ff0000")) << name;
            EXPECT_TRUE(marks.last().startsWith("autosave 2 ")) << name;
            // Checked only on paths that do not fail the link.
            if (!p.warns) {
                EXPECT_FALSE(fresh.link.unit.streaming()) << name;
            }
        }
    }
}

TEST_F(Runner, ManualBalanceOfOneCylinder) {
    const std::int64_t t0 = pump.nowMs();
    // At 8 s cylinder 3 is in its cut, and none of these calls starts anything.
    pump.at(t0 + 8000, [&] {
        EXPECT_EQ(runner.autoButtonRole(), AutoButtonRole::StopManual);
        EXPECT_TRUE(runner.boxChecked(3));
        runner.cxRButton_MBL(5); // no second run inside this one
        runner.SButton_Manual(); // nor another kind
        runner.SButton_SelfLearnig();
        EXPECT_FALSE(runner.boxChecked(5));
        EXPECT_FALSE(runner.startPending());
    });
    runner.cxRButton_MBL(3);
    // Cylinder 3's cut bit is 0x04.
    EXPECT_EQ(prefixes(), (QStringList{"0A858C", "0A858C0A8804"}));
    // 1100 rpm less cylinder 3's 25 rpm drop.
    EXPECT_EQ(rig.reportLines(), (QStringList{"Manual power balance.", "Cyl. No.3 : 1075 rpm."}));
    EXPECT_EQ(rig.marks().last(), "autosave 2 ACTIVE Manual power balance");
    // A 5 s valve phase and a 10 s cut, with no recovery after a single cylinder.
    EXPECT_LT(pump.nowMs() - t0, 15100);
    expectIdle();
}

TEST_F(Runner, ResultLineSaysSoWhenTheSpeedIsNotStreamed) {
    // Dropping register 2 from the selection and rebuilding the packets leaves the speed out of
    // the stream.
    RegisterTable[2].Selected = false;
    rig.link.engine.Set_Packets();
    runner.cxRButton_MBL(3);
    EXPECT_EQ(rig.reportLines(),
              (QStringList{"Manual power balance.", "Cyl. No.3 : engine speed not streamed"}));

    // And the automatic run then names no weakest cylinder.
    rig.report.setMaxLines(1);
    runner.Change_CylNum(4);
    // With one line kept, only the last result line remains, and no weakest-cylinder summary
    // follows it.
    runner.SButton_ABL();
    EXPECT_EQ(rig.reportLines(), QStringList{"Cyl. No.4 : engine speed not streamed"});
    // The value is scaled by 1000 and rounded, so 742.6 gives 743, padded to the width of a
    // four-digit speed.
    EXPECT_EQ(ActiveTestRunner::ResultLine(3, 0.7426), "Cyl. No.3 :  743 rpm.");
}

TEST_F(Runner, ManualBalanceStoppedBeforeTheCutHasNoResult) {
    pump.after(2000, [&] { runner.BTN_Auto_BLClick(); }); // "&Stop Manual"
    runner.cxRButton_MBL(1);
    // Stopped in the valve phase: no cut went out and no result line is written.
    EXPECT_EQ(prefixes(), QStringList{"0A858C"});
    EXPECT_EQ(rig.reportLines(),
              (QStringList{"Manual power balance.", "Stopped by the user after cylinder 1."}));
    expectIdle();
}

TEST_F(Runner, AllCylindersOffCutsEveryCylinderUntilStopped) {
    runner.AllCyliner_OFF(); // not armed: nothing
    EXPECT_TRUE(rig.streamRequests().empty());
    // Arming checks all six cylinder boxes.
    runner.All_OFFchkClick(true);
    for (int c = 1; c <= 6; ++c) {
        EXPECT_TRUE(runner.boxChecked(c));
    }
    runner.cxRButton_MBL(2); // the boxes start nothing meanwhile
    runner.SButton_ABL();
    EXPECT_TRUE(rig.streamRequests().empty());
    EXPECT_EQ(runner.autoButtonRole(), AutoButtonRole::AllCylindersOff);

    pump.after(30000, [&] {
        EXPECT_EQ(runner.autoButtonRole(), AutoButtonRole::StopAllCylindersOff);
        EXPECT_EQ(rig.rpm(), 0.0) << "the engine stalls";
        runner.All_OFFchkClick(false); // the box is locked during the run
        runner.BTN_Auto_BLClick();
    });
    const std::int64_t t0 = pump.nowMs();
    runner.BTN_Auto_BLClick();
    EXPECT_EQ(prefixes(), QStringList{"0A88FF"});
    // The single cut-all stream stops exactly when the button is pressed.
    EXPECT_EQ(rig.stops().back(), t0 + 30000);
    EXPECT_EQ(rig.marks().last(), "autosave 2 ACTIVE All cylinder off");
    // The arming outlives the run, and unchecking it afterwards puts the button back.
    EXPECT_TRUE(runner.allOffArmed());
    runner.All_OFFchkClick(false);
    EXPECT_EQ(runner.autoButtonRole(), AutoButtonRole::StartAutomatic);
    expectIdle();
}

TEST_F(Runner, SelfLearningRunsTenMinutesOnTheMonotonicClock) {
    // The time of day jumps over midnight during the run: it does not matter.
    pump.setWallClock(QDateTime(QDate(2024, 5, 17), QTime(23, 58, 0)));
    std::int64_t leftAtOneMinute = 0;
    pump.after(60000, [&] { leftAtOneMinute = runner.timeLeftMs(RunKind::SelfLearning); });
    const std::int64_t t0 = pump.nowMs();
    runner.SButton_SelfLearnig();
    EXPECT_EQ(prefixes(), QStringList{"0A8B00"});
    ASSERT_EQ(rig.stops().size(), 1u);
    EXPECT_GE(rig.stops()[0] - t0, 600000);
    EXPECT_LT(rig.stops()[0] - t0, 600100);
    // One minute into ten leaves 540000 ms.
    EXPECT_EQ(leftAtOneMinute, 540000);
    EXPECT_EQ(runner.timeLeftMs(RunKind::SelfLearning), 0);
    EXPECT_EQ(rig.marks().last(), "autosave 2 Self_Learning");
    expectIdle();
}

TEST_F(Runner, SecondClickStopsSelfLearningWithinATick) {
    pump.after(1234, [&] { runner.SButton_SelfLearnig(); });
    const std::int64_t t0 = pump.nowMs();
    runner.SButton_SelfLearnig();
    // The stop goes out at the click itself.
    EXPECT_EQ(rig.stops(), std::vector<std::int64_t>{t0 + 1234});
    expectIdle();
}

TEST_F(Runner, TestsTheUnitRefusedCannotStart) {
    // With rows 14 and 15 refused, none of the following start calls writes a byte.
    ActiveTable[14].Available = 0;
    ActiveTable[15].Available = 0;
    runner.SButton_SelfLearnig();
    runner.SButton_ABL();
    runner.cxRButton_MBL(1);
    runner.All_OFFchkClick(true);
    runner.AllCyliner_OFF();
    EXPECT_TRUE(rig.link.port.writes().empty());
}

TEST_F(Runner, StartDuringAPlainStreamWaitsForItsLoopToReturn) {
    std::int64_t clicked = 0;
    pump.after(2000, [&] {
        clicked = pump.nowMs();
        runner.SButton_SelfLearnig(); // nested in the main window's stream
        EXPECT_FALSE(runner.isRunning());
        EXPECT_TRUE(runner.startPending());
    });
    // Runs a plain stream of the main window. The scheduled click lands inside its loop, and that
    // stream stops at the click.
    rig.link.engine.StartClick();
    EXPECT_EQ(prefixes(), QStringList{""}) << "no stream inside the stream";
    EXPECT_EQ(rig.stops(), std::vector<std::int64_t>{clicked});

    // Back in the event loop the run starts; stop it a minute later.
    pump.after(60000, [&] { runner.SButton_SelfLearnig(); });
    // Returning to the event loop lets the pending start go out within 100 ms of the click.
    pump.runUntil(pump.nowMs() + 100);
    EXPECT_EQ(prefixes(), (QStringList{"", "0A8B00"}));
    EXPECT_LT(rig.streamRequests()[1].ms - clicked, 100);
    expectIdle();
}

TEST_F(Runner, StartRefusedWhenTheLinkStaysBusy) {
    // Forces the link busy so the pending start cannot go out.
    LinkEngineTestAccess::LinkState(rig.link.engine) = ssBusy;
    runner.SButton_SelfLearnig();
    // After 11 s of waiting the pending start is dropped, and the link turning idle later starts
    // nothing.
    pump.runUntil(pump.nowMs() + 11000);
    EXPECT_FALSE(runner.startPending());
    LinkEngineTestAccess::LinkState(rig.link.engine) = ssIdle;
    pump.runUntil(pump.nowMs() + 1000);
    EXPECT_TRUE(rig.streamRequests().empty());
    EXPECT_TRUE(rig.link.logLines().contains("Active test not started: the link stayed busy."));
}

// A converter that throws in the middle of a stream.
class ThrowingConverters : public Converters {
public:
    // Throws on every conversion, so the stream fails on its first frame.
    void convert(int&, bool, bool) override { throw std::runtime_error("converter failed"); }
};

TEST_F(Runner, ExceptionEndsTheOverrideAndRunsTheClosingSteps) {
    ThrowingConverters throwing;
    rig.link.engine.setConverters(&throwing);
    // The exception leaves the start call, yet the unit is still stopped, the run autosaved and
    // the main menu caption restored.
    EXPECT_THROW(runner.SButton_SelfLearnig(), std::runtime_error);
    EXPECT_EQ(rig.stops().size(), 1u) << "the unit was told to stop";
    EXPECT_EQ(rig.marks().last(), "autosave 2 Self_Learning");
    EXPECT_EQ(rig.link.menu.startCaption(), "&Start");
    expectIdle();
}

} // namespace
