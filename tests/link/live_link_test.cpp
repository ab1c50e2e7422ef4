// The engine over the real serial component, a pseudo-terminal and the unit
// simulator in fast mode.
#include "protocol/active_tests.h"
#include "protocol/registers.h"
#include "support/engine_access.h"
#include "support/gtest_qt.h"
#include "support/live_rig.h"
#include "support/recording_hooks.h"
#include "support/wait_until.h"

#include "protocol/rtf_test_reader.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int Com = 117;
const QString CR = QString(QChar(0x0D));

// Each test builds a fresh fixture. The members are declared in dependency order: the rig is built
// last, from the addresses of the journal-backed view, indicators and converters. The converters'
// lambda reads rig.engine only when it is called, so it must not run before the rig exists.
class LiveLink : public ::testing::Test {
protected:
    // Later tests write rx.txt and Scan_Result.rtf into rig.home, so an invalid home directory
    // fails every test at once.
    void SetUp() override { ASSERT_TRUE(rig.home.isValid()); }
    // Fast mode is forced on the by-value copy, so callers never need to set it. A failed ASSERT
    // here returns only from this helper, and the calling test then goes on.
    void startSimulator(unitsim::SimConfig config) {
        config.fast = true;
        QString error;
        ASSERT_TRUE(rig.startSimulator(config, &error)) << error.toStdString();
    }
    // Frames converted: calls for a row, less the closing pass.
    int framesConverted(int row) { return int(converters.callsFor(row).size()) - 1; }

    Journal journal;
    RecordingView view{journal};
    RecordingIndicators indicators{journal};
    // Each converter call is stamped with the engine's OscTime at the moment of the call.
    RecordingConverters converters{[this] { return rig.engine->OscTime(); }};
    LiveRig rig{Com, {.view = &view, .indicators = &indicators, .converters = &converters}};
};

// Removes three engine registers, two transmission registers and two engine active tests from the
// simulator. After Initial, every row's Unsupported and Selected flags and every test's Available
// flag must mirror the scenario's bitsets.
TEST_F(LiveLink, StartUpFindsExactlyWhatTheUnitsSupport) {
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    for (int addr : {0x0C, 0x13, 0x22})
        config.ecu.registers.reset(std::size_t(addr));
    config.at.registers.reset(0x0E);
    config.at.registers.reset(0x09);
    for (int code : {0x85, 0x93})
        config.ecu.tests.reset(std::size_t(code));
    startSimulator(config);

    rig.engine->Initial();

    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join("|").toStdString();
    EXPECT_EQ(rig.engine->CurrentModule(), ModuleEcu);
    for (int m : {ModuleEcu, ModuleAt})
        EXPECT_EQ(rig.engine->ModuleState(m).Present, 1) << m;
    for (int r = 1; r <= RegisterCount; ++r) {
        // In this loop, rows 1 to 48 are checked against the engine unit and the remaining rows
        // against the transmission unit.
        const auto& scenario = r <= 48 ? config.ecu : config.at;
        const bool supported = scenario.registers.test(RegisterTable[r].Addr);
        EXPECT_EQ(RegisterTable[r].Unsupported, !supported) << "row " << r;
        EXPECT_EQ(RegisterTable[r].Selected, supported) << "row " << r;
    }
    for (int t = 1; t <= ActiveCount; ++t)
        EXPECT_EQ(ActiveTable[t].Available,
                  config.ecu.tests.test(byteAt(ActiveTable[t].Code, 0)) ? 1 : 0)
            << "test " << t;
    // Each removed register takes one byte off the full frame: 32 - 3 = 29 for the engine unit and
    // 18 - 2 = 16 for the transmission unit.
    EXPECT_EQ(rig.engine->CalcLength(ModuleEcu), 32 - 3);
    EXPECT_EQ(rig.engine->CalcLength(ModuleAt), 18 - 2);
    EXPECT_EQ(rig.engine->LinkState(), ssIdle);
}

TEST_F(LiveLink, MinuteOfStreamingLosesNoFrame) {
    // A minute of line time: 34-byte frames at 9600 baud, then the unit falls silent.
    const int frames = int(std::ceil(60000.0 / (34 * 10 * 1000.0 / 9600)));
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    // One byte is 10 bits at 9600 baud, so a 34-byte frame lasts 340000 / 9600 ≈ 35.42 ms. 60000 /
    // 35.42 ≈ 1694.1, which rounds up to 1695 frames before the simulator goes silent.
    config.silenceAfterFrames = std::uint64_t(frames);
    startSimulator(config);
    rig.port.DurIveRada.setActive(true);
    // The state is held at ssBusy while the module and packets are set up. It is put back to
    // ssIdle so that StartClick starts from the idle state.
    LinkEngineTestAccess::LinkState(*rig.engine) = ssBusy;
    ASSERT_TRUE(rig.engine->Set_Module(ModuleEcu));
    // Selecting all 48 engine rows gives the full 32-byte frame asserted below.
    for (int r = 1; r <= 48; ++r)
        RegisterTable[r].Selected = true;
    rig.engine->Set_Packets();
    ASSERT_EQ(rig.engine->CalcLength(ModuleEcu), 32);
    LinkEngineTestAccess::LinkState(*rig.engine) = ssIdle;

    // The checks follow StartClick directly with no waiting, so by the time it returns the stream,
    // the silence and the closing warnings are all over.
    rig.engine->StartClick();

    EXPECT_EQ(rig.sim->framesSent(), std::uint64_t(frames));
    // Rows 13 and 2 each see one conversion per frame sent, so no frame was lost.
    EXPECT_EQ(framesConverted(13), frames);
    EXPECT_EQ(framesConverted(2), frames);
    // The unit fell silent: the stream ends as for a silent unit.
    EXPECT_EQ(rig.prompts.warnings,
              (QStringList{"ECU did not respond for Exit from diag." + CR + "Communication closed.",
                           "ECU closed communication unexpectedly."}));
    EXPECT_EQ(rig.engine->LinkState(), ssIdle);
    EXPECT_TRUE(rig.engine->RxData().isEmpty());
}

TEST_F(LiveLink, HangUpDuringTheStreamEndsItAtOnce) {
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    // The simulator hangs up 2.5 s into its run, with only row 13 selected for the stream.
    config.hangupAfterSeconds = 2.5;
    startSimulator(config);
    rig.port.DurIveRada.setActive(true);
    LinkEngineTestAccess::LinkState(*rig.engine) = ssBusy;
    ASSERT_TRUE(rig.engine->Set_Module(ModuleEcu));
    RegisterTable[13].Selected = true;
    rig.engine->Set_Packets();
    LinkEngineTestAccess::LinkState(*rig.engine) = ssIdle;

    rig.engine->StartClick();

    // The simulator's thread marks its hang-up after closing the line, which the engine
    // may have seen first.
    EXPECT_TRUE(waitUntil([&] { return rig.sim->hungUp(); }, 5000));
    EXPECT_TRUE(rig.engine->portLost());
    EXPECT_FALSE(rig.port.DurIveRada.Active());
    // By the 2.5 s hang-up, more than ten frames of row 13 have been converted.
    EXPECT_GT(framesConverted(13), 10);
    EXPECT_EQ(rig.prompts.warnings, QStringList{"ECU closed communication unexpectedly."});
    // The start entry is back to "&Start", so the engine ended the stream rather than just losing
    // the data.
    EXPECT_EQ(rig.menu.startCaption(), "&Start");
    EXPECT_EQ(rig.engine->LinkState(), ssIdle);
}

// Every byte the simulator received, from its transcript ("seconds byte byte ...").
QStringList transcriptBytes(const QString& path) {
    QFile f(path);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    for (const QByteArray& line : f.readAll().split('\n'))
        out << QString::fromLatin1(line).split(' ', Qt::SkipEmptyParts).mid(1);
    return out;
}

TEST_F(LiveLink, ScanFindsTheExtraModuleAndEscapeEndsIt) {
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    QString error;
    // Adds module 01, which answers C3 and supports only registers 02 and 03.
    ASSERT_TRUE(unitsim::applyOption(config, "extra-module", "01:C3", &error));
    ASSERT_TRUE(unitsim::applyOption(config, "extra-registers", "01:02,03", &error));
    config.framesPerSecond = 20; // a few frames per sample, not a flood
    config.transcript = rig.home.filePath("rx.txt");
    startSimulator(config);
    rig.port.DurIveRada.setActive(true);
    LinkEngineTestAccess::LinkState(*rig.engine) = ssBusy;
    ASSERT_TRUE(rig.engine->Set_Module(ModuleEcu));
    LinkEngineTestAccess::LinkState(*rig.engine) = ssIdle;
    rig.engine->setScanResultPath(rig.home.filePath("Scan_Result.rtf"));
    // Escape, as the user presses it once both registers are in the log.
    QObject::connect(&rig.log, &ColouredLines::linesAdded, [this] {
        if (rig.log.text().count("Rx parametr: ") == 2 && rig.engine->scanRunning())
            rig.engine->goIdle();
    });

    rig.engine->Scan();

    const QStringList lines = rig.log.text().split('\n');
    // Seven log lines are expected: the selection, the active answer, the scan caption, and one
    // parametr/value pair for each of the two registers.
    ASSERT_EQ(lines.size(), 7) << rig.log.text().toStdString();
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{"Tx (select level) -> 01", "Rx <- C3 - Active",
                           "Scan module :01 for available sensors...", "Rx parametr: 02"}));
    EXPECT_TRUE(lines[4].startsWith("Current value: FF0100")) << lines[4].toStdString();
    EXPECT_EQ(lines[5], "Rx parametr: 03");
    EXPECT_TRUE(lines[6].startsWith("Current value: FF0100")) << lines[6].toStdString();

    QFile file(rig.engine->scanResultPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved RTF must hold exactly the log lines, and its first line must be coloured 0x0000FF.
    const RtfTestDocument doc = readTestRtf(file.readAll());
    ASSERT_TRUE(doc.error.isEmpty()) << doc.error.toStdString();
    QStringList saved;
    for (const RtfTestLine& l : doc.lines)
        saved << l.text;
    EXPECT_EQ(saved, lines);
    EXPECT_EQ(doc.lines[0].colour, 0x0000FFu);

    // The scan ended after register 3, then selected the engine unit again.
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join("|").toStdString();
    const QString received = transcriptBytes(config.transcript).join(' ');
    // For each register the engine sends prefix 5A, the register, F0 after the echo, and exit 30.
    // Then come the wake-up bytes FF FF and EF, which select the engine unit again.
    EXPECT_TRUE(received.endsWith("5A 02 F0 30 5A 03 F0 30 FF FF EF"))
        << received.right(60).toStdString();
    EXPECT_EQ(rig.engine->CurrentModule(), ModuleEcu);
    EXPECT_EQ(rig.engine->ModuleState(ModuleEcu).Present, 1);
    EXPECT_EQ(rig.engine->LinkState(), ssIdle);
    EXPECT_FALSE(view.detectVisible);
}

} // namespace
