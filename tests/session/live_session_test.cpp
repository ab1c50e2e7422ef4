// The session as the programs run it: the link on its own thread, the real serial
// component and the unit simulator on a pseudo-terminal, while this (the UI) thread reads
// the snapshots, the recording and the live values as a window would. Under the thread
// sanitizer this is where a data race between the two sides would show.
#include "support/fake_prompts.h"
#include "support/live_rig.h"
#include "support/wait_until.h"

#include "link/menu_state.h"
#include "protocol/active_tests.h"
#include "protocol/registers.h"
#include "recording/recording.h"
#include "serial/port_names.h"
#include "session/session.h"
#include "unitsim/unit_simulator.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr int Com = 119;

class LiveSession : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRegisterRuntime();
        ResetActiveRuntime();
        unitsim::SimConfig config = unitsim::SimConfig::defaults();
        config.fast = true;
        config.com = Com;
        config.portsDir = ZvConfigDir() + QStringLiteral("/ports");
        sim = std::make_unique<unitsim::UnitSimulator>(config);
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
        Session::Options o;
        o.prompts = &prompts;
        o.journalDir = dir.filePath(QStringLiteral("journal"));
        o.autosaveDir = dir.path();
        o.reportPath = dir.filePath(QStringLiteral("Diagnostic Result.rtf"));
        session = std::make_unique<Session>(o);
    }
    void TearDown() override {
        session.reset();
        if (sim)
            sim->stop();
    }
    // Runs this thread's events until the session says `signal`, or 20 s.
    template <typename Signal> bool await(Signal signal, const std::function<void()>& start) {
        QEventLoop loop;
        bool came = false;
        QObject::connect(session.get(), signal, &loop, [&] {
            came = true;
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        start();
        if (!came)
            loop.exec();
        return came;
    }

    ScopedConfigHome home;
    QTemporaryDir dir;
    std::unique_ptr<unitsim::UnitSimulator> sim;
    FakePrompts prompts;
    std::unique_ptr<Session> session;
};

TEST_F(LiveSession, StreamsOnItsThreadWhileTheWindowsReadWhatItRecords) {
    ASSERT_TRUE(await(&Session::startUpDone, [&] { session->startUp(Com); }));
    const SessionStatus started = session->status();
    ASSERT_TRUE(started.portActive);
    ASSERT_TRUE(started.present[ModuleEcu]);
    session->menu().set(MenuState::Record_link_quality, true);

    // What a window does meanwhile: the status line, the panel, the chart's look at the
    // recording, a mark now and then — all from this thread, while frames come in.
    std::size_t looks = 0;
    std::uint64_t lastFrame = 0;
    QTimer reader;
    reader.setInterval(5);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        const SessionStatus s = session->status();
        const LiveValues::Snapshot v = session->liveValues();
        const std::shared_ptr<OscRecording> rec = session->recording(ModuleEcu);
        std::size_t points = 0;
        for (const auto& series : rec->series())
            points += series->points().size();
        EXPECT_GE(v.frame, lastFrame) << "published frames only go forward";
        lastFrame = v.frame;
        if (++looks % 40 == 0)
            session->mark();
        (void)s;
        (void)points;
    });
    reader.start();
    QTimer::singleShot(1500, [&] { session->stop(); });
    ASSERT_TRUE(await(&Session::streamEnded, [&] { session->startClick(); }));
    reader.stop();

    const SessionStatus s = session->status();
    EXPECT_EQ(s.linkState, ssIdle);
    EXPECT_GT(s.frames, 20u);
    EXPECT_GT(looks, 50u);
    const std::shared_ptr<OscRecording> rec = session->recording(ModuleEcu);
    EXPECT_GT(rec->pointCount(), s.frames) << "every frame recorded";
    EXPECT_FALSE(rec->eventMarks().empty());
    EXPECT_TRUE(prompts.warnings.isEmpty()) << prompts.warnings.join('\n').toStdString();

    // A clear while nothing streams, then closing: the core goes down on its thread.
    session->clearRecording();
    ASSERT_TRUE(waitUntil([&] { return session->recording(ModuleEcu) != rec; }));
    EXPECT_GT(rec->pointCount(), 0u) << "the old recording stays whole for whoever holds it";
    ASSERT_TRUE(await(&Session::closed, [&] { session->requestClose(); }));
    EXPECT_FALSE(session->status().portActive);
}

// A question the link thread asks waits for the answer while the link goes on: here the
// scan's question stays open for a while, and the user interface thread answers it.
TEST_F(LiveSession, AQuestionWaitsForTheUserWhileTheLinkThreadGoesOn) {
    ASSERT_TRUE(await(&Session::startUpDone, [&] { session->startUp(Com); }));
    bool asked = false;
    prompts.answers = {false};
    // The scan asks first (No here): its question reaches this thread's prompts.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (!asked) {
                asked = true;
                session->scan();
            }
            return !prompts.confirms.isEmpty();
        },
        10000));
    EXPECT_TRUE(prompts.confirms[0].startsWith(QStringLiteral("The scan tries every module")));
    ASSERT_TRUE(waitUntil([&] { return !session->status().commandRunning; }, 10000));
    EXPECT_FALSE(session->status().scanRunning) << "answered No: no scan";
}

} // namespace
