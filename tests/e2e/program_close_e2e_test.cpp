// The real program (the zedovudera executable, offscreen) streaming from the unit
// simulator, ended by a signal: it runs the main window's closing steps, so the unit
// is told to stop before the port closes and the settings are stored; a second signal
// while the first close is held up ends it at once. A small plugin clicks "&Start" in
// the program (start_plugin.cpp).
#include "e2e_rig.h"

#include "serial/port_names.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <utility>

namespace {

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class ProgramClose : public ::testing::Test {
protected:
    void launch(unitsim::SimConfig config = unitsim::SimConfig::defaults()) {
        ASSERT_TRUE(rig.startSimulator(std::move(config)));
        rig.storePort(E2eRig::Com);
        m_settingsInode = inodeOf(settingsPath());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zvstart"));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(ZV_TEST_PLUGIN_DIR));
        // Everything the program writes stays in the test's folder.
        env.insert(QStringLiteral("HOME"), rig.dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), rig.dir.path());
        env.insert(QStringLiteral("XDG_STATE_HOME"), rig.dir.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), rig.dir.path());
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(rig.dir.path());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(ZV_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    void signal(int number) { ::kill(static_cast<pid_t>(program.processId()), number); }

    bool ended() {
        return waitFor([&] { return program.state() == QProcess::NotRunning; });
    }

    QString settingsPath() const {
        return ZvConfigDir() + QStringLiteral("/HKEY_LOCAL_MACHINE.ini");
    }

    // What the program sent after its last stream request (0xF0).
    QByteArray afterLastStart() const {
        const QByteArray bytes = rig.received();
        const qsizetype start = bytes.lastIndexOf('\xF0');
        return start < 0 ? QByteArray() : bytes.mid(start + 1);
    }

    // The transcript holds the stream's frame count once the stop byte ended it.
    bool streamEndedByStop() const {
        QFile f(rig.transcriptPath());
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("#frames=");
    }

    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    E2eRig rig;
    QProcess program;
    ino_t m_settingsInode = 0;
};

class ProgramCloseBySignal : public ProgramClose, public ::testing::WithParamInterface<int> {};

TEST_P(ProgramCloseBySignal, StopsTheStreamStoresTheSettingsAndEnds) {
    launch();
    ASSERT_TRUE(waitFor([&] { return rig.sim->framesSent() >= 20; })) << "no stream";
    signal(GetParam());
    ASSERT_TRUE(ended());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The unit got the stop byte right after the stream (nothing but the program
    // sends it, and only while its port is open).
    EXPECT_TRUE(afterLastStart().startsWith('\x30')) << afterLastStart().toHex(' ').constData();
    EXPECT_TRUE(streamEndedByStop());
    // The settings file was written anew, the report stored.
    EXPECT_NE(inodeOf(settingsPath()), m_settingsInode);
    EXPECT_TRUE(QFile::exists(rig.dir.filePath(QStringLiteral("Diagnostic Result.rtf"))));
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramCloseBySignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGHUP ? "SIGHUP"
                                                                       : "SIGINT");
                         });

TEST_F(ProgramClose, ASecondSignalWhileTheCloseIsHeldUpEndsAtOnce) {
    // The unit falls silent mid-stream: the close waits for its answer to the stop.
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    config.silenceAfterFrames = 20;
    launch(config);
    ASSERT_TRUE(waitFor([&] { return rig.sim->framesSent() >= 20; })) << "no stream";
    signal(SIGTERM);
    ASSERT_TRUE(waitFor([&] { return afterLastStart().contains('\x30'); }));
    ASSERT_EQ(program.state(), QProcess::Running) << "the close was not held up";
    signal(SIGTERM);
    ASSERT_TRUE(ended());
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
    // Ended before its closing steps: the settings were not written.
    EXPECT_EQ(inodeOf(settingsPath()), m_settingsInode);
}

} // namespace
