// zedovudera-log killed with SIGKILL while it records (no closing steps, no saved file):
// its crash journal is what is left, and the program's next start offers it back.
#include "e2e_rig.h"

#include "oscillo/oscillogram_window.h"
#include "oscillo/oscillogram_windows.h"
#include "recording/recording.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

qint64 journalBytes(const QString& dir) {
    qint64 bytes = 0;
    for (const QFileInfo& f : QDir(dir).entryInfoList({QStringLiteral("*.tee")}, QDir::Files))
        bytes += f.size();
    return bytes;
}

TEST(LoggerRecoveryE2e, AKilledLoggersJournalIsOfferedBackAndOpensWithItsPoints) {
    E2eRig rig;
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    config.framesPerSecond = 20;
    ASSERT_TRUE(rig.startSimulator(config));
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    const QString journals = state.filePath(QStringLiteral("ZedoVudera/journal"));

    QProcess logger;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), rig.dir.path()); // where COM117 is linked
    env.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    logger.setProcessEnvironment(env);
    logger.setWorkingDirectory(rig.dir.path());
    logger.setProcessChannelMode(QProcess::ForwardedChannels);
    logger.start(QStringLiteral(ZV_LOGGER_PATH),
                 {QStringLiteral("--port"), QStringLiteral("COM%1").arg(E2eRig::Com),
                  QStringLiteral("--registers"), QStringLiteral("all"),
                  QStringLiteral("--duration"), QStringLiteral("60s")});
    ASSERT_TRUE(logger.waitForStarted(10000));

    // A few seconds of stream, then one more flush of the journal after that count.
    ASSERT_TRUE(
        waitUntil([&] { return rig.sim->framesSent() > 60 && journalBytes(journals) > 0; }, 30000))
        << "no stream, or no journal in " << journals.toStdString();
    const std::uint64_t framesBeforeFlush = rig.sim->framesSent();
    const qint64 bytesBefore = journalBytes(journals);
    ASSERT_TRUE(waitUntil([&] { return journalBytes(journals) > bytesBefore; }, 5000));
    ::kill(pid_t(logger.processId()), SIGKILL);
    ASSERT_TRUE(logger.waitForFinished(10000));
    const std::uint64_t framesAtKill = rig.sim->framesSent();
    EXPECT_EQ(logger.exitStatus(), QProcess::CrashExit);

    // The program starts on a fresh unit with the same journal directory.
    rig.sim->stop();
    ASSERT_TRUE(rig.startSimulator());
    rig.storePort(E2eRig::Com);
    rig.journalDir = journals;
    rig.prompts.answers = {true};
    ASSERT_TRUE(rig.startUp());
    ASSERT_FALSE(rig.prompts.confirms.isEmpty());
    EXPECT_TRUE(
        rig.prompts.confirms.front().startsWith(QStringLiteral("Recover the recording of ")))
        << rig.prompts.confirms.front().toStdString();
    EXPECT_EQ(rig.prompts.confirms.size(), 1) << "one journal, offered once";

    const std::vector<TFormOscillo*> opened = rig.form().oscillo().fileWindows();
    ASSERT_EQ(opened.size(), 1u);
    TFormOscillo* w = opened.front();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(
        w->windowTitle().startsWith(QStringLiteral("Oscillogramm: Recovered recording of ")))
        << w->windowTitle().toStdString();
    // The logger's points up to its last flush: a point per frame in a value's series.
    std::size_t busiest = 0;
    for (const auto& s : w->recording().series())
        busiest = std::max(busiest, s->points().size());
    EXPECT_GE(busiest + 2, framesBeforeFlush);
    EXPECT_LE(busiest, framesAtKill);
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();

    // Closing asks about the recording not saved yet; discarded, its journal goes.
    QStringList asked;
    rig.form().oscillo().setUnsavedQuestion([&](TFormOscillo*, const QString& when) {
        asked << when;
        return OscilloController::Unsaved::Discard;
    });
    rig.form().close();
    ASSERT_TRUE(waitUntil([&] { return rig.closedSignals == 1; }, 20000));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(journalBytes(journals), 0) << "the recovered journal is still there";
}

} // namespace
