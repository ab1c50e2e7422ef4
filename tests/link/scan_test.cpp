// The register scan on the virtual clock against a scripted unit: what it sends
// and logs, how long it takes, how it ends (done, aborted, port gone, file not
// written) and what it leaves behind.
#include "support/engine_access.h"
#include "support/link_rig.h"

#include "protocol/rtf_test_reader.h"
#include "support/case_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>

namespace {

const QString CR = QString(QChar(0x0D));
const QString PortNotResponding =
    QStringLiteral("Com-port is not responding. Set correct port and make Reconnect.");
const QString EcuSilent = QStringLiteral("ECU did not respond for ECU Input parameter.") + CR +
                          QStringLiteral("Communication closed.");

class ScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        rig.engine.setScanResultPath(dir.filePath(QStringLiteral("Scan_Result.rtf")));
        rig.port.setActive(true);
        LinkEngineTestAccess::LinkState(rig.engine) = ssIdle;
        rig.unit.wakeDeselects = true;
        rig.unit.framePeriodMs = 1000; // one frame per register's sample
        rig.unit.modules[3].present = false;
        t0 = rig.pump.nowMs();
    }

    void addExtraModule(std::uint8_t code, const char* reply, std::set<std::uint8_t> regs) {
        rig.unit.extraCodes[code] = ByteString::fromHex(reply);
        FakeUnit::ModuleConfig cfg;
        cfg.supportAll = false;
        cfg.supported = std::move(regs);
        rig.unit.modules[FakeUnit::ExtraModule(code)] = cfg;
    }

    // Each byte written right after two wake-up bytes: the module codes tried,
    // then the selection that brings the previous module back.
    QStringList codesTried() const {
        QStringList out;
        const auto& w = rig.port.writes();
        for (std::size_t i = 2; i < w.size(); ++i) {
            if (w[i - 2].bytes == "\xFF" && w[i - 1].bytes == "\xFF") {
                out << QString::fromLatin1(w[i].bytes.toHex().toUpper());
                i += 2; // code 0xFF is no wake-up byte of the next code
            }
        }
        return out;
    }
    // The written bytes from the first byte `from` on, as hex.
    QString writtenFrom(const char* fromHex) const {
        const QByteArray all = rig.port.written().toHex().toUpper();
        const qsizetype at = all.indexOf(fromHex);
        return at < 0 ? QString() : QString::fromLatin1(all.mid(at));
    }
    QStringList savedLines() const { return readTestRtfTexts(rig.engine.scanResultPath()); }
    void goIdleAt(std::int64_t ms) {
        rig.pump.at(t0 + ms, [this] { rig.engine.goIdle(); });
    }
    // What every scan leaves behind, however it ended.
    void expectEndedCleanly() {
        EXPECT_EQ(rig.engine.LinkState(), ssIdle);
        EXPECT_FALSE(rig.engine.scanRunning());
        EXPECT_FALSE(rig.menu.isOn(MenuState::Scanning));
        EXPECT_FALSE(rig.view.detectVisible);
        ASSERT_FALSE(rig.view.times.empty());
        EXPECT_EQ(rig.view.times.back(), (std::pair<std::int64_t, std::int64_t>{-1, -1}));
    }

    LinkRig rig;
    QTemporaryDir dir;
    std::int64_t t0 = 0;
};

TEST_F(ScanTest, WholeScanLogsWhatTheExtraModuleAnswersAndSavesIt) {
    rig.unit.modules[2].present = false; // nothing but the extra module answers
    addExtraModule(0x42, "BD", {0x10, 0x20});
    QStringList menuChanges;
    QObject::connect(&rig.menu, &MenuState::changed, [&](MenuState::Item item, bool on) {
        if (item == MenuState::Scanning)
            menuChanges << (on ? "on" : "off");
    });

    rig.engine.Scan();

    EXPECT_EQ(rig.colouredLines(),
              (QStringList{"#0000FF Tx (select level) -> 42", "#FF0000 Rx <- BD - Active",
                           "#008000 Scan module :42 for available sensors...",
                           "#FF0000 Rx parametr: 10", "#FF0000 Current value: FF0110",
                           "#FF0000 Rx parametr: 20", "#FF0000 Current value: FF0120"}));
    EXPECT_EQ(savedLines(), rig.logLines());

    // Every code once, then the engine unit selected again (it does not answer).
    QStringList codes;
    for (int c = 1; c <= 0xFF; ++c)
        codes << QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    codes << "EF";
    EXPECT_EQ(codesTried(), codes);
    // The module's register loop: prefix, register, exit; F0 after an echo; then the
    // stop request.
    EXPECT_TRUE(writtenFrom("FFFF42").startsWith("FFFF425A01305A02305A03305A04305A05305A06305A"
                                                 "07305A08305A09305A0A305A0B305A0C305A0D305A0E"
                                                 "305A0F305A10F0305A1130"));
    EXPECT_TRUE(writtenFrom("5AFF30").startsWith("5AFF3030FFFF43"));
    EXPECT_EQ(rig.prompts.warnings, QStringList{EcuSilent}) << "none during the scan itself";

    // Progress: the codes 1..255 with the module's registers 1..255 after its code.
    ASSERT_EQ(rig.view.positions.size(), 2u * 255u);
    EXPECT_EQ(rig.view.positions[0x41], 0x42);
    EXPECT_EQ(rig.view.positions[0x42], 0x01);
    EXPECT_EQ(rig.view.positions.back(), 0xFF);
    EXPECT_EQ(rig.view.rangeMax, 256);
    EXPECT_EQ(rig.view.detectModule, "FF");
    EXPECT_TRUE(rig.journal.contains("detect caption Scanning"));
    EXPECT_EQ(rig.journal.mid(rig.journal.size() - 2),
              (QStringList{"detect close", "detect caption Detecting..."}));
    EXPECT_EQ(menuChanges, (QStringList{"on", "off"}));

    // No longer than the pauses and looks: a silent code 600 + 300 + 3 x 100 ms; an
    // answered one 600 + 300 (the answer came during the pause, no look needed); a
    // refused register 300 + 100 + 300, an echoed one 300 + (100 + 300 + 100 + 100)
    // + 300; the stop request 2 ms (the unit's reply delay); the failed reselection
    // 900 + 900.
    const std::int64_t expected = 254 * 1200 + 900 + 253 * 700 + 2 * 1200 + 2 + 1800;
    EXPECT_EQ(rig.pump.nowMs() - t0, expected);

    // The estimate starts at every code silent and counts down with the codes.
    ASSERT_GT(rig.view.times.size(), 2u);
    EXPECT_EQ(rig.view.times.front(), (std::pair<std::int64_t, std::int64_t>{0, 255 * 1200}));
    // At the last code: one code left, at the average of the 254 before it.
    EXPECT_EQ(rig.view.times[rig.view.times.size() - 2].second, (253 * 1200 + 900) / 254);
    expectEndedCleanly();
}

struct AbortCase {
    const char* name;
    std::set<std::uint8_t> registers; // of the extra module at 0x01; empty: none
    std::function<void(ScanTest&, LinkRig&)> arm;
    QStringList codes;   // codesTried()
    QString tail;        // the written bytes from the last register prefix on
    int rxParametrLines; // "Rx parametr: " lines logged
};
void PrintTo(const AbortCase& c, std::ostream* os) {
    *os << c.name;
}

class ScanAbort : public ScanTest, public ::testing::WithParamInterface<AbortCase> {
public:
    using ScanTest::goIdleAt;
};

TEST_P(ScanAbort, EndsAfterTheCurrentStepAndRestoresTheModule) {
    const AbortCase& c = GetParam();
    if (!c.registers.empty())
        addExtraModule(0x01, "C3", c.registers);
    c.arm(*this, rig);

    rig.engine.Scan();

    EXPECT_EQ(codesTried(), c.codes);
    if (!c.tail.isEmpty()) {
        EXPECT_EQ(writtenFrom("5A03"), c.tail);
    }
    EXPECT_EQ(rig.logLines().filter("Rx parametr: ").size(), c.rxParametrLines);
    EXPECT_EQ(savedLines(), rig.logLines());
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();
    EXPECT_EQ(rig.engine.CurrentModule(), 2);
    EXPECT_EQ(rig.unit.selectedModule(), 2) << "the engine unit selected again";
    expectEndedCleanly();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanAbort,
    ::testing::Values(
        // Code k starts at (k - 1) x 1.2 s; Escape while code 5 waits for its answer.
        AbortCase{"betweenModuleCodes",
                  {},
                  [](ScanTest& t, LinkRig&) { static_cast<ScanAbort&>(t).goIdleAt(5500); },
                  {"01", "02", "03", "04", "05", "EF"},
                  {},
                  0},
        // Escape once the second register answered: that register is finished (its
        // stream stopped), nothing more is tried, no stop request follows.
        AbortCase{"insideTheRegisterLoop",
                  {0x02, 0x03},
                  [](ScanTest&, LinkRig& rig) {
                      QObject::connect(&rig.log, &ColouredLines::linesAdded, [&rig] {
                          if (rig.logLines().filter("Rx parametr: ").size() == 2)
                              rig.engine.goIdle();
                      });
                  },
                  {"01", "EF"},
                  "5A03F030FFFFEF",
                  2}),
    CaseName());

TEST_F(ScanTest, AbortWhileWaitingForStreamBytesEndsTheWaitAtOnce) {
    addExtraModule(0x01, "C3", {0x03});
    rig.unit.firstFrameDelayMs = 60000; // echoes, but its stream does not come
    goIdleAt(4200);                     // F0 goes out at about 3.5 s
    rig.engine.Scan();
    std::int64_t f0 = 0, exit = 0;
    for (const auto& w : rig.port.writes()) {
        if (w.bytes == "\xF0")
            f0 = w.ms;
        if (w.bytes == "\x30" && f0 && !exit) {
            exit = w.ms;
        }
    }
    ASSERT_GT(f0, 0);
    EXPECT_LE(exit - t0, 4200 + 200) << "not the full 3 s of looks";
    EXPECT_EQ(rig.logLines().filter("Current value: ").size(), 1);
    EXPECT_EQ(codesTried(), (QStringList{"01", "EF"}));
    expectEndedCleanly();
}

TEST_F(ScanTest, PortClosedBeforeTheScanOnlySaysSo) {
    rig.port.setActive(false);
    EXPECT_TRUE(rig.engine.confirmScan());
    EXPECT_TRUE(rig.prompts.confirms.isEmpty()) << "nothing to confirm without a port";

    rig.engine.Scan();

    EXPECT_EQ(rig.prompts.warnings, QStringList{PortNotResponding});
    EXPECT_TRUE(rig.port.writes().empty());
    EXPECT_EQ(savedLines(), QStringList{});
    expectEndedCleanly();
}

TEST_F(ScanTest, PortLostDuringTheScanEndsIt) {
    addExtraModule(0x01, "C3", {0x02, 0x03});
    rig.port.hangUpAt(t0 + 2500); // inside the register loop

    rig.engine.Scan();

    EXPECT_EQ(rig.prompts.warnings, QStringList{PortNotResponding});
    EXPECT_LT(rig.pump.nowMs() - t0, 3500) << "no more codes once the port is gone";
    EXPECT_FALSE(rig.port.isActive());
    EXPECT_EQ(savedLines(), rig.logLines());
    expectEndedCleanly();
}

TEST_F(ScanTest, ResultThatCannotBeWrittenIsReportedAfterTheRestIsRestored) {
    QFile blocker(dir.filePath(QStringLiteral("not-a-dir")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath(QStringLiteral("not-a-dir/Scan_Result.rtf"));
    rig.engine.setScanResultPath(path);
    goIdleAt(2000);

    QString message;
    try {
        rig.engine.Scan();
    } catch (const std::runtime_error& e) {
        message = QString::fromUtf8(e.what());
    }

    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
    EXPECT_GT(message.size(), path.size() + 12) << "and why: " << message.toStdString();
    EXPECT_EQ(codesTried(), (QStringList{"01", "02", "EF"}));
    EXPECT_EQ(rig.unit.selectedModule(), 2);
    expectEndedCleanly();
}

TEST_F(ScanTest, UnansweredStopRequestAsksNothingAndTheScanGoesOn) {
    addExtraModule(0x01, "C3", {});
    rig.unit.intercept = [](std::uint8_t b) { return b == 0x30; }; // never stops
    // Code 01 answers at 1 s; its 255 registers take 1.1 s each (the exit is not
    // answered either); the stop request waits 900 ms in vain; code 02 follows.
    TLinkState later = ssIdle;
    rig.pump.at(t0 + 290000, [&] { later = rig.engine.LinkState(); });
    goIdleAt(300000);

    rig.engine.Scan();

    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();
    EXPECT_EQ(later, ssScanning) << "so Escape still ends it";
    EXPECT_GT(codesTried().size(), 2);
    expectEndedCleanly();
}

TEST_F(ScanTest, NoStreamStartsInsideTheScanEvenOnceItWasAskedToStop) {
    LinkEngineTestAccess::CalcLength(rig.engine, 2) = 1;
    LinkEngineTestAccess::ModulePackets(rig.engine, 2).Request = ByteString::fromHex("5A0C");
    rig.pump.at(t0 + 2000, [this] {
        rig.engine.goIdle(); // Escape: idle, while code 2 still waits
        rig.engine.StartDiag();
    });
    rig.engine.Scan();
    EXPECT_FALSE(rig.port.written().contains("\x5A\x0C"));
    EXPECT_EQ(codesTried(), (QStringList{"01", "02", "EF"}));
    expectEndedCleanly();
}

TEST_F(ScanTest, AsksBeforeItStartsWhileThePortIsOpen) {
    const QString question = QStringLiteral(
        "The scan tries every module and register code of the unit, including command bytes "
        "that can clear its stored fault codes, and takes at least 4 minutes, plus about 4 "
        "minutes for each module that answers. Continue?");
    rig.prompts.answers = {false};
    rig.engine.Scan_unknown_sensorsClick();
    EXPECT_EQ(rig.prompts.confirms, QStringList{question});
    EXPECT_TRUE(rig.port.writes().empty());
    EXPECT_FALSE(rig.journal.contains("detect show"));

    rig.prompts.answers = {true};
    goIdleAt(1000);
    rig.engine.Scan_unknown_sensorsClick();
    EXPECT_EQ(rig.prompts.confirms.size(), 2);
    EXPECT_EQ(codesTried(), (QStringList{"01", "EF"}));
    expectEndedCleanly();
}

TEST_F(ScanTest, NothingStartsWhileAnotherExchangeRuns) {
    for (TLinkState busy : {ssStreaming, ssStopping, ssBusy}) {
        LinkEngineTestAccess::LinkState(rig.engine) = busy;
        rig.engine.Scan_unknown_sensorsClick();
    }
    EXPECT_TRUE(rig.prompts.confirms.isEmpty());
    EXPECT_TRUE(rig.port.writes().empty());
}

} // namespace
