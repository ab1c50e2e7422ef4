// The session without any window, on the virtual clock: what it records beside the
// sensors (marks, the link's own series), how it clears, how it comes back after a pulled
// cable, and how it closes.
#include "support/session_rig.h"

#include "link/menu_state.h"
#include "protocol/registers.h"
#include "recording/link_quality_series.h"
#include "recording/recording.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

class SessionTest : public ::testing::Test {
protected:
    // Set before startUp, so every stream in these tests gets a frame every 100 ms, which is 10
    // frames per second for the link-quality line.
    SessionTest() {
        rig.unit.framePeriodMs = 100;
        rig.startUp();
    }

public:
    MenuState& menu() { return rig.session->menu(); }
    // Looks the recording up on each call, so after clearRecording it returns the new one; a test
    // that needs the old one keeps its own shared_ptr.
    std::shared_ptr<OscRecording> ecu() const { return rig.session->recording(ModuleEcu); }
    // A linear search by title over the current ECU recording; nullptr means no series has that
    // title, which is how the tests check that a line is absent.
    const OscSeries* series(const QString& title) const {
        for (const auto& s : ecu()->series())
            if (s->title() == title)
                return s.get();
        return nullptr;
    }

    SessionRig rig;
};

TEST_F(SessionTest, StartUpDetectsBothUnitsAndTellsTheWindows) {
    const SessionStatus s = rig.session->status();
    EXPECT_TRUE(s.portActive);
    EXPECT_TRUE(s.present[ModuleEcu] && s.present[ModuleAt]);
    EXPECT_EQ(s.currentModule, ModuleEcu);
    EXPECT_EQ(s.linkState, ssIdle);
    // Counts the start-ups the rig has seen; the constructor's start-up is the only one so far.
    EXPECT_EQ(rig.startUps, 1);
    // One rebuild per unit, then the engine unit again; its list holds what it offers.
    ASSERT_GE(rig.layouts.size(), 2u);
    EXPECT_EQ(rig.layouts.front().module, ModuleEcu);
    EXPECT_EQ(rig.layouts.back().module, ModuleAt);
    ASSERT_FALSE(rig.lists.empty());
    EXPECT_EQ(rig.lists.back().module, ModuleAt);
    EXPECT_EQ(rig.lists.back().names.size(), 31);
    ASSERT_NE(ecu(), nullptr);
    EXPECT_EQ(ecu()->series().size(), 38u) << "a line for every shown register";
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.join('\n').toStdString();
}

TEST_F(SessionTest, MarksAreNumberedAtTheStreamsTimeAndOnlyWhileItRuns) {
    // No stream is running yet, so this mark is ignored.
    rig.session->mark();
    EXPECT_TRUE(ecu()->eventMarks().empty()) << "no stream: nothing to mark";
    std::vector<std::pair<int, qint64>> told;
    QObject::connect(rig.session.get(), &Session::marked, [&](int, int number, qint64 x) {
        told.push_back({number, x});
    });
    std::int64_t start = 0;
    // The stream start is read inside the same callback as the mark, so both belong to the same
    // moment on the virtual clock.
    rig.pump.after(1000, [&] {
        start = rig.engine().StreamStart(ModuleEcu);
        rig.session->mark();
    });
    rig.pump.after(2500, [&] { rig.session->mark(); });
    // Taken before streaming so that the callbacks run at t0 + 1000 and t0 + 2500; a mark's x is
    // that time minus the stream start (for example, with t0 = 5000 and a start of 5200, the first
    // mark is at 800).
    const std::int64_t t0 = rig.pump.nowMs();
    rig.streamFor(3000);
    ASSERT_EQ(ecu()->eventMarks().size(), 2u);
    EXPECT_EQ(ecu()->eventMarks()[0], (OscRecording::EventMark{1, t0 + 1000 - start}));
    EXPECT_EQ(ecu()->eventMarks()[1], (OscRecording::EventMark{2, t0 + 2500 - start}));
    // The marked signal carries the same numbers and times as the stored marks; its first argument
    // is not checked.
    EXPECT_EQ(told, (std::vector<std::pair<int, qint64>>{{1, t0 + 1000 - start},
                                                         {2, t0 + 2500 - start}}));
    EXPECT_TRUE(rig.session->log().text().contains(
        QStringLiteral("Mark 1 at %1 ms").arg(t0 + 1000 - start)));
}

TEST_F(SessionTest, LinkQualityIsRecordedOnceASecondWhileSwitchedOn) {
    // Three seconds with the switch off must leave no link-quality series.
    rig.streamFor(3000);
    EXPECT_EQ(series(QString::fromLatin1(LinkQualitySeries::FramesTitle)), nullptr)
        << "off: no line of its own";

    menu().set(MenuState::Record_link_quality, true);
    rig.streamFor(5000);
    const OscSeries* fps = series(QString::fromLatin1(LinkQualitySeries::FramesTitle));
    const OscSeries* rejected = series(QString::fromLatin1(LinkQualitySeries::RejectedTitle));
    ASSERT_NE(fps, nullptr);
    ASSERT_NE(rejected, nullptr);
    // A point when the stream begins, then one a second, at the stream's own times.
    EXPECT_GE(fps->points().size(), 5u);
    EXPECT_LE(fps->points().size(), 6u);
    EXPECT_EQ(rejected->points().size(), fps->points().size());
    std::int64_t previous = -1;
    fps->points().forEach([&](std::int64_t x, float y) {
        if (previous >= 0) {
            EXPECT_NEAR(double(x - previous), 1000.0, 100.0);
            // With framePeriodMs = 100, a one-second interval holds about 1000 / 100 = 10 frames.
            EXPECT_NEAR(y, 10.0, 1.5) << "a frame every 100 ms";
        }
        previous = x;
    });
    // The points use the stream's time line, so the last x cannot be past the engine's current
    // time offset.
    EXPECT_LE(previous, rig.engine().TimeOffset(ModuleEcu));
}

TEST_F(SessionTest, ClearSwapsInAnEmptyRecordingAndTheOldOneStaysWhole) {
    rig.streamFor(2000);
    const std::shared_ptr<OscRecording> before = ecu();
    const std::size_t points = before->pointCount();
    ASSERT_GT(points, 0u);
    // One finished stream leaves exactly one end mark.
    ASSERT_EQ(before->endMarks().size(), 1u);
    rig.session->clearRecording();
    const std::shared_ptr<OscRecording> after = ecu();
    EXPECT_NE(after, before);
    // replaced lists the modules whose recording was swapped, and only the ECU has one here.
    EXPECT_EQ(rig.replaced, std::vector<int>{ModuleEcu});
    EXPECT_EQ(before->pointCount(), points) << "a reader holding it keeps it whole";
    EXPECT_EQ(after->pointCount(), 0u);
    // The new recording has the same series, only empty.
    EXPECT_EQ(after->series().size(), before->series().size());
    EXPECT_TRUE(after->endMarks().empty());
    EXPECT_TRUE(after->streamStarts().empty());
    // The registers feed the new recording.
    rig.streamFor(1000);
    EXPECT_GT(after->pointCount(), 0u);
    EXPECT_EQ(before->pointCount(), points);
}

// A pulled cable: the session watches for the device; when it is back, start-up runs again
// without asking anything, and a plain stream resumes into the same recording with the
// selection it had. Other runs never resume by themselves.
struct PulledCase {
    const char* name;
    std::function<void(SessionTest&)> during; // what runs when the cable goes
    bool autoReconnect;
    bool resumes;
};

class Reconnection : public SessionTest, public ::testing::WithParamInterface<PulledCase> {};

TEST_P(Reconnection, TheDeviceComesBack) {
    const PulledCase& c = GetParam();
    menu().set(MenuState::Auto_reconnect, c.autoReconnect);
    // full is the frame length with every register selected, and length is the one after the
    // reduced selection; the check after the come-back tells them apart.
    const int full = rig.engine().CalcLength(ModuleEcu);
    // A reduced selection that must survive start-up (which selects every register again).
    rig.session->chooseRegisters(
        ModuleEcu, {QStringLiteral("Battery Voltage"), QStringLiteral("Coolant Temp")});
    const int length = rig.engine().CalcLength(ModuleEcu);
    // Returns once the hang-up has been handled, so the lost state can be read at once.
    c.during(*this);
    EXPECT_TRUE(rig.session->status().portLost);
    EXPECT_EQ(rig.session->status().reconnecting, c.autoReconnect);
    EXPECT_EQ(rig.watch.watching(), c.autoReconnect);
    // With automatic reconnection off nothing is watched, so the rest of the test does not apply.
    if (!c.autoReconnect)
        return;
    EXPECT_EQ(rig.watch.watched.back(), SessionRig::Com);
    // The time offset and point count are taken before the come-back, to show that a resumed
    // stream continues the same recording and time line.
    const std::int64_t offset = rig.engine().TimeOffset(ModuleEcu);
    const std::size_t points = ecu()->pointCount();

    rig.port.replug();
    const int startUps = rig.startUps;
    // A resumed stream runs until something stops it, so a stop is queued 15 s ahead on the
    // virtual clock, after the repeated start-up has finished.
    if (c.resumes)
        rig.pump.after(15000, [this] { rig.session->stop(); }); // start-up takes seconds
    // The watcher's come-back runs the reconnection synchronously, so the checks below see its
    // finished result.
    rig.watch.comeBack();
    EXPECT_EQ(rig.startUps, startUps + 1);
    EXPECT_FALSE(rig.session->status().portLost);
    EXPECT_FALSE(rig.watch.watching());
    EXPECT_TRUE(rig.prompts.confirms.isEmpty()) << "nothing asked";
    // A resumed stream keeps the reduced selection; otherwise start-up leaves every register
    // selected again.
    EXPECT_EQ(int(rig.engine().CalcLength(ModuleEcu)), c.resumes ? length : full);
    if (c.resumes) {
        EXPECT_GT(ecu()->pointCount(), points) << "the same recording goes on";
        EXPECT_GE(ecu()->streamStarts().back().x, offset) << "its time line too";
    } else {
        EXPECT_EQ(ecu()->pointCount(), points);
    }
    EXPECT_EQ(int(rig.session->status().linkState), int(ssIdle));
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.join('\n').toStdString();
}

// The three rows are: a hang-up at 2 s into a stream, which resumes; a hang-up while idle, which
// reconnects with nothing to resume; and reconnection switched off, which stays lost. Each test is
// named after its row's name.
INSTANTIATE_TEST_SUITE_P(
    Session, Reconnection,
    ::testing::Values(PulledCase{"DuringAPlainStream",
                                 [](SessionTest& t) {
                                     t.rig.pump.after(2000, [&t] { t.rig.port.hangUp(); });
                                     t.rig.session->startClick();
                                 },
                                 true, true},
                      PulledCase{
                          "WhileIdle",
                          [](SessionTest& t) {
                              t.rig.port.hangUp();
                              // With no stream running nothing drives the pump, so pending work is
                              // processed here to deliver the hang-up.
                              t.rig.pump.processPending(); // the link thread would take it now
                          },
                          true, false},
                      PulledCase{"WithAutomaticReconnectionOff",
                                 [](SessionTest& t) {
                                     t.rig.pump.after(1000, [&t] { t.rig.port.hangUp(); });
                                     t.rig.session->startClick();
                                 },
                                 false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An adapter pulled and put back often returns under another device name: the session opens
// it there and the status line says so.
TEST_F(SessionTest, TheSameAdapterUnderAnotherNameIsOpenedThere) {
    // The path in use before the hang-up; the watcher must be given this path.
    rig.port.opened = QStringLiteral("/dev/ttyUSB0");
    rig.port.hangUp();
    rig.pump.processPending();
    EXPECT_EQ(rig.watch.lastOpened, QStringLiteral("/dev/ttyUSB0")) << "what was open is watched";
    rig.port.replug();
    // The watcher reports the adapter back under a new path, with a note for the status line.
    rig.watch.back = {QStringLiteral("/dev/ttyUSB1"),
                      QStringLiteral("the same adapter, now ttyUSB1")};
    rig.watch.comeBack();
    EXPECT_EQ(rig.port.devicePath, QStringLiteral("/dev/ttyUSB1"));
    const SessionStatus s = rig.session->status();
    EXPECT_FALSE(s.portLost);
    EXPECT_EQ(s.deviceNote, QStringLiteral("the same adapter, now ttyUSB1"));
    EXPECT_TRUE(rig.session->log().text().contains(
        QStringLiteral("Device is back (the same adapter, now ttyUSB1): reconnecting.")));
    // Choosing the port again forgets where the adapter went.
    rig.session->reconnect(SessionRig::Com);
    EXPECT_TRUE(rig.port.devicePath.isEmpty());
    EXPECT_TRUE(rig.session->status().deviceNote.isEmpty());
}

TEST_F(SessionTest, ADeviceThatCannotBeOpenedYetIsTriedAgain) {
    rig.port.hangUp();
    rig.pump.processPending();
    rig.port.replug();
    // The device is back but cannot be opened, so the first come-back fails and one retry is
    // queued 1000 ms later.
    rig.port.openable = false;
    rig.watch.comeBack();
    ASSERT_EQ(rig.watch.retries.size(), 1u) << "once more a second later";
    EXPECT_EQ(rig.watch.retries[0], 1000);
    EXPECT_TRUE(rig.session->status().portLost);
    // The retry opens the port and clears the lost state.
    rig.port.openable = true;
    rig.watch.comeBack(); // the retry
    EXPECT_FALSE(rig.session->status().portLost);
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.join('\n').toStdString();
}

TEST_F(SessionTest, ClosingStopsTheStreamWritesTheReportAndClosesThePort) {
    // Starts non-empty so the test fails if the closed signal never fires.
    QStringList problems{QStringLiteral("not closed")};
    QObject::connect(rig.session.get(), &Session::closed,
                     [&](const QStringList& p) { problems = p; });
    const int stops = rig.unit.stops();
    // The close is requested 1 s into a stream; startClick returns once the close has finished.
    rig.pump.after(1000, [this] { rig.session->requestClose(); });
    rig.session->startClick();
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    EXPECT_TRUE(rig.session->isClosed());
    // Closing stops the unit's stream exactly once.
    EXPECT_EQ(rig.unit.stops(), stops + 1);
    EXPECT_FALSE(rig.port.isActive());
    EXPECT_TRUE(QFile::exists(rig.dir.filePath(QStringLiteral("Diagnostic Result.rtf"))));
    // The journals went: the recording was the session's to keep or drop.
    EXPECT_TRUE(QDir(rig.dir.filePath(QStringLiteral("journal")))
                    .entryList(QDir::Files | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST_F(SessionTest, AReportThatCannotBeWrittenIsAProblemOfTheClose) {
    // A directory with the report's name is put in place of the report file, so writing the report
    // fails.
    ASSERT_TRUE(QFile::remove(rig.dir.filePath(QStringLiteral("Diagnostic Result.rtf"))));
    ASSERT_TRUE(QDir(rig.dir.path()).mkdir(QStringLiteral("Diagnostic Result.rtf")));
    QStringList problems;
    QObject::connect(rig.session.get(), &Session::closed,
                     [&](const QStringList& p) { problems = p; });
    rig.session->requestClose();
    // The failed write is the only problem reported, and it names the file; the port is closed
    // anyway.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("Diagnostic Result.rtf")))
        << problems[0].toStdString();
    EXPECT_FALSE(rig.port.isActive()) << "the close went on";
}

} // namespace
