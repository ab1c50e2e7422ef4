#include "active/test_runner.h"
#include "protocol/active_tests.h"
#include "protocol/coloured_lines.h"
#include "support/live_rig.h"
#include "values/engine_converters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The automatic power balance over the real serial component and a pseudo-terminal,
// against the simulator's engine: six result lines, and the summary names the
// cylinder the simulator was told is weak. The phases are shortened (the engine model
// settles within a second); frames come at the pace of real time.
TEST(LiveBalance, AutomaticBalanceFindsTheSimulatorsWeakCylinder) {
    LiveRig rig(119);
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    config.fast = true;
    config.framesPerSecond = 50;
    config.weakCylinder = 4;
    QString error;
    ASSERT_TRUE(rig.startSimulator(config, &error)) << error.toStdString();
    EngineConverters converters(*rig.engine);
    rig.engine->setConverters(&converters);
    rig.engine->Initial();
    ASSERT_EQ(rig.engine->CurrentModule(), ModuleEcu);
    ASSERT_EQ(ActiveTable[15].Available, 1);

    QtActiveTimers timers;
    ColouredLines report;
    ActiveTestRunner::Seams seams;
    seams.engine = rig.engine.get();
    seams.timers = &timers;
    seams.report = &report;
    ActiveTestRunner runner(seams);
    PhaseLengths lengths;
    lengths.valveOpenMs = 1500;
    lengths.cutMs = 1500;
    lengths.recoveryMs = 300;
    runner.setPhaseLengths(lengths);
    runner.SButton_ABL();

    QStringList lines;
    for (qsizetype i = 0; i < report.count(); ++i)
        lines << report.line(i).text;
    // The measured report, for the log of the run.
    std::printf("%s\n", qPrintable(lines.join('\n')));
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "Automatic power balance test.");
    const QRegularExpression result(QStringLiteral("^Cyl\\. No\\.(\\d) : *(\\d+) rpm\\.$"));
    for (int c = 1; c <= 6; ++c) {
        const QRegularExpressionMatch m = result.match(lines[c]);
        ASSERT_TRUE(m.hasMatch()) << lines[c].toStdString();
        EXPECT_EQ(m.captured(1).toInt(), c);
        EXPECT_GT(m.captured(2).toInt(), 600) << "the engine kept running";
    }
    EXPECT_TRUE(lines[7].startsWith("Weakest cylinder: 4 (its cut lowered the speed by "))
        << lines[7].toStdString();
    EXPECT_EQ(runner.TestMode(), tmIdle);
    EXPECT_EQ(rig.engine->LinkState(), ssIdle);
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();
}

} // namespace
