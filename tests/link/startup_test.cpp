/*
 * Drives the link engine's start-up through a simulated port and units (`LinkRig`) and checks what
 * it wrote, what it left in the register and active-test tables, and what it told the menu, view,
 * indicators and prompts. Each test changes the simulated units first, by making a unit absent or
 * silent or by refusing or dropping addresses, then calls `Initial()` and compares the results.
 * The fixture swaps the fault reading for a stub that records the link state, so tests can check
 * which state each unit's turn ran in. The byte helpers build the expected traffic, and `ecuPart`
 * and `atPart` split a capture at the unit selection marks.
 */
#include "support/engine_access.h"
#include "support/link_rig.h"

#include "protocol/active_tests.h"
#include "protocol/registers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Turns a hex literal into the bytes the port is expected to carry.
ByteString hex(const char* h) {
    return ByteString::fromHex(h);
}
const QString CR = QString(QChar(0x0D));
// Builds the warning shown when a request gets no answer: "ECU did not respond for <name>." and
// "Communication closed." with a carriage return between them.
QString lost(const QString& name) {
    return "ECU did not respond for " + name + "." + CR + "Communication closed.";
}

// Register probes: 0x5A + address for every address, each followed by `after`.
ByteString probes(const char* addresses, const char* after = "") {
    // Example: probes("0C0D", "30") gives 5A 0C 30 5A 0D 30, while probes("0C0D") gives just 5A 0C
    // 5A 0D.
    ByteString out;
    for (char a : hex(addresses))
        out += hex("5A") + a + hex(after);
    return out;
}

// Register addresses each unit is probed for at detection, in order.
const char* const EcuAddresses = "000102030405060708090A0B0C0D0F10111213141516181A1B1C1D1E1F212223";
const char* const AtAddresses = "0001020304060809 0A0C0D0E0F10111214 15";

// The bytes sent to each unit: from its selection to the next one.
ByteString ecuPart(const ByteString& all) {
    // Everything before the first FFFFEA mark, so the engine unit's selection and probes but none
    // of the AT's traffic.
    return all.left(all.indexOf(hex("FFFFEA")));
}
ByteString atPart(const ByteString& all) {
    // Runs from the FFFFEA mark up to the next FFFFEF after it, which is where the engine unit is
    // selected again.
    const qsizetype from = all.indexOf(hex("FFFFEA"));
    return all.mid(from, all.indexOf(hex("FFFFEF"), from) - from);
}

class Startup : public ::testing::Test {
protected:
    // Each test gets a fresh rig, and the stub below runs once for every fault reading start-up
    // asks for.
    void SetUp() override {
        // What the real reading does to the state; the journal keeps the state seen.
        rig.faults.action = [this](int) {
            states << int(rig.engine.LinkState());
            LinkEngineTestAccess::LinkState(rig.engine) = ssIdle;
        };
    }
    // The sensor names put on the indicator list for a unit, in list order.
    QStringList listed(int module) { return rig.indicators.sensors[module]; }
    LinkRig rig;
    // Link state seen at each fault reading, in call order.
    QList<int> states;
};

// Both units answer every probe, so the whole detection sequence runs.
TEST_F(Startup, FindsEveryRegisterOfBothUnitsAndEndsOnTheEngineUnit) {
    rig.engine.Initial();

    // Expected engine-unit traffic: its selection, one probe per address, then 30 to leave
    // diagnostics.
    const ByteString ecu = hex("FFFFEF") + probes(EcuAddresses) + hex("30");
    ByteString active;
    for (const char* t : {"8000", "8100", "8200", "8400", "8500", "8700", "8900", "8A00", "8C00",
                          "8F00", "9000", "9300", "9400", "8B01", "8800"})
        active += hex("0A") + hex(t);
    // The AT unit is probed differently: each probe is followed by 30, then one more 30 closes it.
    const ByteString at = hex("FFFFEA") + probes(AtAddresses, "30") + hex("30");
    // After the active-test queries and a 30, the AT is selected, and FFFFEF at the end selects
    // the engine unit again.
    EXPECT_EQ(rig.port.written(), ecu + active + hex("30") + at + hex("FFFFEF"));

    EXPECT_EQ(rig.engine.CurrentModule(), ModuleEcu);
    EXPECT_EQ(rig.engine.LinkState(), ssIdle);
    // One byte per register that was found, so all 32 ECU addresses and 18 AT addresses count.
    EXPECT_EQ(rig.engine.CalcLength(ModuleEcu), 32);
    EXPECT_EQ(rig.engine.CalcLength(ModuleAt), 18);
    EXPECT_EQ(rig.engine.ModuleState(ModuleEcu).Present, 1);
    EXPECT_EQ(rig.engine.ModuleState(ModuleAt).Present, 1);
    // Value rows and bits are listed and checked; high-byte and group rows are not.
    EXPECT_EQ(listed(ModuleEcu).size(), 22 + 16);
    EXPECT_EQ(listed(ModuleAt).size(), 15 + 16);
    EXPECT_EQ(listed(ModuleEcu).first(), "CAS position - RPMx1000");
    // List index counts only the rows that are listed, so a high-byte row placed before row 2 does
    // not move it off 0.
    EXPECT_EQ(RegisterTable[2].ListIndex, 0);
    EXPECT_EQ(RegisterTable[20].ListIndex, listed(ModuleEcu).indexOf("Closed/Open THL pos"));
    for (int r = 1; r <= RegisterCount; ++r) {
        EXPECT_TRUE(RegisterTable[r].Selected) << r;
        EXPECT_FALSE(RegisterTable[r].Unsupported) << r;
    }
    for (int t = 1; t <= ActiveCount; ++t)
        EXPECT_EQ(ActiveTable[t].Available, 1) << t;

    // Mode 3, then mode 1 during the engine unit's turn, and mode 1 once more for the AT. This
    // matches the CUGetError lines in the journal below.
    EXPECT_EQ(rig.faults.modes, (std::vector<int>{3, 1, 1}));
    // Each unit's turn starts busy; the reading itself ends idle.
    EXPECT_EQ(states, (QList<int>{ssBusy, ssIdle, ssBusy}));
    EXPECT_TRUE(rig.menu.isOn(MenuState::ECU1));
    EXPECT_FALSE(rig.menu.isOn(MenuState::AT1));
    EXPECT_TRUE(rig.menu.isOn(MenuState::ActiveTestsEnabled));
    EXPECT_EQ(rig.menu.modeCaption(), "&Mode ECU");
    EXPECT_FALSE(rig.view.notActiveVisible);
    EXPECT_TRUE(rig.view.boxVisible[ModuleEcu]);
    EXPECT_FALSE(rig.view.boxVisible[ModuleAt]);
    EXPECT_TRUE(rig.prompts.warnings.isEmpty());
    // The stream request keeps only the probes, with no exit bytes between them.
    EXPECT_EQ(rig.engine.ModulePackets(ModuleEcu).Request, probes(EcuAddresses));

    // The order of what start-up drives, windows first and the engine unit last.
    const QStringList expected{"detect show",
                               "windows 2",
                               "windows 3",
                               "common windows",
                               "box 2 hidden",
                               "detect module Engine Control Unit",
                               "box 2 shown",
                               "not active hidden",
                               "detect range 1..48",
                               "sensors cleared 2",
                               "Show_Indicators",
                               "detect module Engine Active Tests",
                               "detect range 1..15",
                               "CUGetError 3",
                               "CUGetError 1",
                               "box 2 hidden",
                               "detect module AT Control Unit",
                               "active tests closed",
                               "box 3 shown",
                               "not active hidden",
                               "detect range 49..82",
                               "sensors cleared 3",
                               "Show_Indicators",
                               "CUGetError 1",
                               "detect close",
                               "box 3 hidden",
                               "box 2 shown",
                               "not active hidden"};
    EXPECT_EQ(rig.journal, expected);
}

TEST_F(Startup, DebugLinesOfTheStartUp) {
    // Debug collection has to be on, or the log lines checked below are never written.
    rig.collectDebug(true);
    // The AT is absent, so its detection produces the "did not respond" line in the log's colon
    // form.
    rig.unit.modules[ModuleAt].present = false;
    rig.engine.Initial();
    const QStringList lines = rig.logLines();
    EXPECT_EQ(lines.first(), "DIAGNOSTIC...");
    EXPECT_EQ(rig.log.line(0).colour, ColouredLines::Navy);
    EXPECT_EQ(lines.count("__InitECU has Executed"), 1);
    const QStringList shown =
        lines.filter(QRegularExpression("^__Show_Indicators has Executed 10:00:\\d\\d$"));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(lines.contains("SET PACKETS."));
    EXPECT_TRUE(
        lines.contains("ECU did not respond for: AT Input parameter. Communication closed."));
}

TEST_F(Startup, NothingConnected) {
    // Neither unit answers anything, not even its selection.
    rig.unit.silent = true;
    const std::int64_t t0 = rig.pump.nowMs();
    rig.engine.Initial();

    // Each unit's selection waits 1800 ms before giving up, and there are two units.
    EXPECT_EQ(rig.pump.nowMs() - t0, 2 * 1800) << "one selection time-out per unit";
    EXPECT_EQ(rig.prompts.warnings,
              (QStringList{lost("ECU Input parameter"), lost("AT Input parameter")}));
    // Only the two selection marks go out: no probes, and no exit request to a unit that never
    // answered.
    EXPECT_EQ(rig.port.written(), hex("FFFFEF FFFFEA")) << "no stop request to a silent unit";
    for (int m : {ModuleEcu, ModuleAt})
        EXPECT_EQ(rig.engine.ModuleState(m).Present, 0);
    EXPECT_TRUE(rig.view.notActiveVisible);
    EXPECT_FALSE(rig.menu.isOn(MenuState::CommandsEnabled));
    EXPECT_FALSE(rig.menu.isOn(MenuState::ViewEnabled));
    EXPECT_FALSE(rig.menu.isOn(MenuState::ActiveTestsEnabled));
    EXPECT_EQ(rig.engine.LinkState(), ssIdle);
    EXPECT_FALSE(rig.view.detectVisible);
    // With no unit present, no fault reading is asked for.
    EXPECT_TRUE(rig.faults.modes.empty());

    // Nothing was detected, so the stream request is empty and "&Start" sends nothing.
    rig.engine.StartClick();
    EXPECT_EQ(rig.prompts.warnings.last(), "ECU request is empty. Exit.");
    EXPECT_EQ(rig.port.written(), hex("FFFFEF FFFFEA"));
}

TEST_F(Startup, OnlyTheTransmissionAnswers) {
    rig.unit.modules[ModuleEcu].present = false;
    rig.engine.Initial();
    EXPECT_EQ(rig.engine.CurrentModule(), ModuleAt);
    // Registers 49 to 82 belong to the AT unit, and only it answered.
    EXPECT_EQ(rig.engine.FirstRegister(), 49);
    EXPECT_EQ(rig.engine.LastRegister(), 82);
    EXPECT_FALSE(rig.menu.isOn(MenuState::ActiveTestsEnabled));
    EXPECT_EQ(rig.menu.modeCaption(), "&Mode AT");
    EXPECT_TRUE(rig.menu.isOn(MenuState::AT1));
    EXPECT_FALSE(rig.view.notActiveVisible);
    EXPECT_EQ(rig.faults.modes, std::vector<int>{1});
    EXPECT_EQ(rig.prompts.warnings, QStringList{lost("ECU Input parameter")});
    // The AT stream request is the single byte 9F, unlike the engine unit's probe list.
    EXPECT_EQ(rig.engine.ModulePackets(ModuleAt).Request, hex("9F"));
}

TEST_F(Startup, RefusedRegistersAndGroups) {
    // 0x13 is a group of five bits, 0x00 a high-byte row, 0x0C a value row.
    rig.unit.modules[ModuleEcu].refused = {0x13, 0x0C};
    rig.unit.modules[ModuleAt].refused = {0x09};
    rig.engine.Initial();

    // Rows 19 to 24 are the refused group row and its five bit rows. They are marked unsupported
    // and also taken out of the selection.
    for (int r = 19; r <= 24; ++r)
        EXPECT_TRUE(RegisterTable[r].Unsupported && !RegisterTable[r].Selected) << r;
    EXPECT_TRUE(RegisterTable[13].Unsupported);
    for (int r = 64; r <= 68; ++r)
        EXPECT_TRUE(RegisterTable[r].Unsupported) << r;
    EXPECT_FALSE(listed(ModuleEcu).contains("Start Signal (Cranking)"));
    EXPECT_FALSE(listed(ModuleEcu).contains("Battery Voltage"));
    // One value row (battery) and the group's five bits drop out of the engine unit's list.
    EXPECT_EQ(listed(ModuleEcu).size(), 22 + 16 - 1 - 5);
    // Two ECU addresses are refused (32 - 2 = 30), and one AT address is refused (18 - 1 = 17).
    EXPECT_EQ(rig.engine.CalcLength(ModuleEcu), 30);
    EXPECT_EQ(rig.engine.CalcLength(ModuleAt), 17);
    // A refused AT register is not followed by "Exit from diag"; a supported one is.
    EXPECT_TRUE(rig.port.written().contains(hex("5A08 30 5A09 5A0A 30")));
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << "a refusal is not reported";

    // The next start-up does not ask for them again, and lists every sensor once.
    rig.port.clearWrites();
    rig.engine.Initial();
    const ByteString again = rig.port.written();
    const ByteString ecu = ecuPart(again), at = atPart(again);
    EXPECT_FALSE(ecu.contains(hex("5A13")));
    EXPECT_FALSE(ecu.contains(hex("5A0C")));
    EXPECT_TRUE(ecu.contains(hex("5A0D")));
    EXPECT_FALSE(at.contains(hex("5A09")));
    EXPECT_TRUE(at.contains(hex("5A0C")));
    EXPECT_EQ(listed(ModuleEcu).size(), 22 + 16 - 1 - 5);
    // `removeDuplicates` returns how many entries it dropped, so 0 means the second start-up added
    // nothing twice.
    EXPECT_EQ(listed(ModuleEcu).removeDuplicates(), 0);
}

TEST_F(Startup, HighByteAndGroupRowsAreStreamedButNotListed) {
    rig.unit.modules[ModuleEcu].supportAll = false;
    // Only three addresses answer; every other probe is refused.
    rig.unit.modules[ModuleEcu].supported = {0x00, 0x01, 0x1F};
    rig.engine.Initial();
    EXPECT_EQ(rig.engine.CalcLength(ModuleEcu), 3);
    EXPECT_TRUE(RegisterTable[1].Selected);  // "CAS position - RPM Hi", kind 2
    EXPECT_TRUE(RegisterTable[39].Selected); // "Group 1F"
    EXPECT_EQ(listed(ModuleEcu), (QStringList{"CAS position - RPMx1000", "P/Reg control valve",
                                              "Wastegate sol", "IACV-FICD sol", "EGR sol"}));
    EXPECT_EQ(RegisterTable[43].ListIndex, 4);
    // Request and response both keep the probe order, and each answer is A5 followed by the
    // address.
    EXPECT_EQ(rig.engine.ModulePackets(ModuleEcu).Request, hex("5A00 5A01 5A1F"));
    EXPECT_EQ(rig.engine.ModulePackets(ModuleEcu).Response, hex("A500 A501 A51F"));
}

TEST_F(Startup, UnansweredRegisterEndsTheUnitsDetection) {
    // Address 0x0C never gets an answer, which aborts the engine unit's probing partway through.
    rig.unit.modules[ModuleEcu].silent = {0x0C};
    rig.engine.Initial();
    EXPECT_EQ(rig.prompts.warnings, QStringList{lost("Battery Voltage")});
    EXPECT_EQ(rig.engine.ModuleState(ModuleEcu).Present, 0);
    EXPECT_FALSE(ecuPart(rig.port.written()).contains(hex("5A0D"))) << "probing stopped at 0x0C";
    // Detection of the ECU ended without the stop request, then the AT was found.
    EXPECT_TRUE(rig.port.written().contains(hex("5A0C FFFFEA")));
    EXPECT_EQ(rig.engine.CurrentModule(), ModuleAt);
    // Only the AT unit's turn reached the indicators.
    EXPECT_EQ(rig.indicators.shows, 1);
    EXPECT_FALSE(RegisterTable[13].Unsupported) << "an unanswered register may be probed again";
}

TEST_F(Startup, PortThatCannotBeOpened) {
    // Opening the port fails, so start-up throws before anything is written.
    rig.port.openable = false;
    EXPECT_THROW(rig.engine.Initial(), std::runtime_error);
    EXPECT_EQ(rig.prompts.warnings,
              QStringList{"Com-port is not responding. Set correct port and make Reconnect."});
    EXPECT_FALSE(rig.view.detectVisible);
    EXPECT_EQ(rig.engine.LinkState(), ssIdle);
    EXPECT_TRUE(rig.port.writes().empty());
}

TEST_F(Startup, ReconnectToAPortThatCannotBeOpenedReportsTheOpenError) {
    // A first start-up on a working port, then the port is closed and can no longer be opened.
    rig.engine.Initial(); // the engine unit answered: start-up selects it again
    rig.port.setActive(false);
    rig.port.openable = false;
    try {
        rig.engine.Initial();
        ADD_FAILURE() << "start-up must report the failed open";
    } catch (const std::runtime_error& e) {
        // Not "Port not open" from selecting the unit on the closed port.
        EXPECT_EQ(std::string(e.what()), "Cannot open port '/dev/ttyUSB0'");
    }
}

TEST_F(Startup, ModeMenuSelectionOfASilentUnit) {
    // Both units are found first, then the AT goes silent before it is selected from the menu.
    rig.engine.Initial();
    rig.unit.modules[ModuleAt].present = false;
    EXPECT_FALSE(rig.engine.Set_Module(ModuleAt));
    EXPECT_EQ(rig.engine.CurrentModule(), ModuleEcu) << "a failed selection keeps the current unit";
    EXPECT_EQ(rig.engine.FirstRegister(), 1);
    // A failed selection still shows the not-active notice and disables commands, but leaves Start
    // enabled.
    EXPECT_TRUE(rig.view.notActiveVisible);
    EXPECT_EQ(rig.engine.ModuleState(ModuleAt).Present, 0);
    EXPECT_TRUE(rig.menu.isOn(MenuState::StartEnabled));
    EXPECT_FALSE(rig.menu.isOn(MenuState::CommandsEnabled));

    // Once the AT answers again, the same call succeeds and switches the current unit to it.
    rig.unit.modules[ModuleAt].present = true;
    EXPECT_TRUE(rig.engine.Set_Module(ModuleAt));
    EXPECT_FALSE(rig.view.notActiveVisible);
    EXPECT_TRUE(rig.menu.isOn(MenuState::CommandsEnabled));
    EXPECT_EQ(rig.engine.CurrentModule(), ModuleAt);
}

TEST_F(Startup, CablePulledDuringDetectionEndsItAtOnce) {
    // Pulled while the ECU's registers are probed: every wait from then on ends at
    // once as if the unit were silent, and the port is left closed.
    rig.port.hangUpAt(rig.pump.nowMs() + 950);
    const std::int64_t t0 = rig.pump.nowMs();
    rig.engine.Initial();
    // The pull shortens every wait that follows: two silent units would otherwise take 3600 ms.
    EXPECT_LT(rig.pump.nowMs() - t0, 1000);
    EXPECT_FALSE(rig.port.isActive());
    EXPECT_EQ(rig.engine.ModuleState(ModuleEcu).Present, 0);
    EXPECT_EQ(rig.engine.ModuleState(ModuleAt).Present, 0);
    // One warning per unit; the last one comes from the AT selection.
    ASSERT_EQ(rig.prompts.warnings.size(), 2);
    EXPECT_EQ(rig.prompts.warnings.last(), lost("AT Input parameter"));
    EXPECT_EQ(rig.engine.LinkState(), ssIdle);

    // Plugged in again: "Reconnect" opens the port and finds both units.
    rig.port.replug();
    rig.prompts.warnings.clear();
    rig.engine.Initial();
    EXPECT_TRUE(rig.port.isActive());
    EXPECT_FALSE(rig.engine.portLost());
    EXPECT_EQ(rig.engine.ModuleState(ModuleEcu).Present, 1);
    EXPECT_EQ(rig.engine.ModuleState(ModuleAt).Present, 1);
    EXPECT_TRUE(rig.prompts.warnings.isEmpty());
}

} // namespace
