/*
 * Parameterised tests drive each of the link engine's exchanges (managed commands, register
 * probes, the stop request and the scan exchanges) against a scripted rig: a simulated port and
 * unit, a pump clock in milliseconds, recorded prompts and a debug log. Each case sets up how the
 * unit answers, runs one engine call, then compares the result, the bytes written with their
 * times, the simulated time taken, any warnings, the link state and the coloured log lines. The
 * `Exchange` fixture opens the port and forces the session busy before every test, so the
 * exchanges run as they would inside an open session.
 */
#include "support/engine_access.h"
#include "support/link_rig.h"

#include "protocol/registers.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

ByteString hex(const char* h) {
    return ByteString::fromHex(h);
}
// Carriage return that joins the two lines of each warning text, as in EcuLost.
const QString CR = QString(QChar(0x0D));

// Makes the unit answer the byte `to` with `reply` after `delay` ms instead.
void answerWith(LinkRig& rig, std::uint8_t to, const char* reply, int delay) {
    // The lambda captures `rig` by reference and `reply` as a pointer, so both must outlive the
    // exchange; the string literals passed here do. It returns true only for the byte `to`, after
    // scheduling the reply. Every other byte returns false.
    rig.unit.intercept = [&rig, to, reply, delay](std::uint8_t b) {
        if (b != to)
            return false;
        rig.port.deliverAfter(delay, hex(reply));
        return true;
    };
}
void silence(LinkRig& rig) {
    // With the unit silent, only replies scheduled directly on the port (deliverAfter) ever
    // arrive.
    rig.unit.silent = true;
}

class Exchange : public ::testing::Test {
protected:
    void SetUp() override {
        rig.port.setActive(true);
        // Forces the busy state through test access so that no start sequence is needed;
        // StopRequest overwrites it per case.
        LinkEngineTestAccess::LinkState(rig.engine) = ssBusy;
        // Every time the tests compare is relative to this moment on the pump clock, not to wall
        // time.
        t0 = rig.pump.nowMs();
    }
    std::int64_t elapsed() { return rig.pump.nowMs() - t0; }
    // Written bytes with their times relative to the start, "hex@ms".
    QStringList timedWrites() {
        QStringList out;
        // Each write becomes "hex@ms", e.g. the second wake-up byte of a selection reads "FF@300".
        for (const auto& w : rig.port.writes())
            out << QString::fromLatin1(w.bytes.toHex().toUpper()) + "@" +
                       QString::number(w.ms - t0);
        return out;
    }
    void answer(std::uint8_t to, const char* reply, int delay) {
        answerWith(rig, to, reply, delay);
    }
    LinkRig rig;
    std::int64_t t0 = 0;
};

// ---- command exchange

struct MngCase {
    // Used only as the case's printed name, through PrintTo and CaseName.
    const char* name;
    int command;
    bool show;
    // Optional; when empty the unit answers on its own.
    std::function<void(LinkRig&)> setup;
    bool result;
    QStringList writes;
    std::int64_t elapsed;
    QStringList warnings;
    // Link state expected after the exchange; ssLinkLost goes with each failed case in the table.
    TLinkState state;
};
// gtest prints a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const MngCase& c, std::ostream* os) {
    *os << c.name;
}

class MngExchange : public Exchange, public ::testing::WithParamInterface<MngCase> {};

TEST_P(MngExchange, SendsOnceAndWaitsItsTime) {
    const MngCase& c = GetParam();
    if (c.setup)
        c.setup(rig);
    EXPECT_EQ(rig.engine.WaitForMngRespond(c.command, c.show), c.result);
    EXPECT_EQ(timedWrites(), c.writes);
    EXPECT_EQ(elapsed(), c.elapsed);
    EXPECT_EQ(rig.prompts.warnings, c.warnings);
    EXPECT_EQ(rig.engine.LinkState(), c.state);
    // After every exchange, whatever its outcome, the receive flag must be cleared and re-armed.
    EXPECT_EQ(rig.engine.RxFlag(), 0);
    EXPECT_EQ(rig.engine.RxArmed(), 1) << "an exchange leaves the flag armed";
}

// Warning expected when the selection goes unanswered with `show` set; quiet cases expect no
// warning.
const QString EcuLost =
    "ECU did not respond for ECU Input parameter." + CR + "Communication closed.";

// Worked deadline: the selection byte EF goes out at 600 ms and the wait ends at 1800 ms. A reply
// delayed 300 + 899 ms lands at 1799 ms and succeeds, while 300 + 901 lands at 1801 ms and fails
// at 1800. The FE reply in errorByteIsNoReply does not end the wait, so that exchange runs its
// full 900 ms.
INSTANTIATE_TEST_SUITE_P(
    Results, MngExchange,
    ::testing::Values(
        // "Init" needs no answer: two wake-up bytes 300 ms apart, then success.
        MngCase{"initWithNothingConnected",
                cmdInit,
                true,
                silence,
                true,
                {"FF@0", "FF@300"},
                600,
                {},
                ssBusy},
        // Selection: wake-up, selection byte, 300 ms after each; the reply came meanwhile.
        MngCase{"selectionAnswered",
                cmdEcuSelect,
                true,
                {},
                true,
                {"FF@0", "FF@300", "EF@600"},
                900,
                {},
                ssBusy},
        MngCase{"atSelectionAnswered",
                cmdAtSelect,
                true,
                {},
                true,
                {"FF@0", "FF@300", "EA@600"},
                900,
                {},
                ssBusy},
        // Nothing connected: 900 ms of wake-up and selection, 3 x 300 ms of waiting.
        MngCase{"selectionUnanswered",
                cmdEcuSelect,
                true,
                silence,
                false,
                {"FF@0", "FF@300", "EF@600"},
                1800,
                {EcuLost},
                ssLinkLost},
        MngCase{"selectionUnansweredQuietly",
                cmdEcuSelect,
                false,
                silence,
                false,
                {"FF@0", "FF@300", "EF@600"},
                1800,
                {},
                ssLinkLost},
        // A late reply is still in time up to the end of the last look...
        MngCase{"selectionReplyAtTheDeadline",
                cmdEcuSelect,
                true,
                [](LinkRig& r) { answerWith(r, 0xEF, "10", 300 + 899); },
                true,
                {"FF@0", "FF@300", "EF@600"},
                1799,
                {},
                ssBusy},
        // ...and not after it.
        MngCase{"selectionReplyTooLate",
                cmdEcuSelect,
                true,
                [](LinkRig& r) { answerWith(r, 0xEF, "10", 300 + 901); },
                false,
                {"FF@0", "FF@300", "EF@600"},
                1800,
                {EcuLost},
                ssLinkLost},
        // Other rows send at once and the reply ends the wait when it arrives.
        MngCase{"exitAnsweredAfter7ms",
                cmdExitDiag,
                true,
                [](LinkRig& r) { answerWith(r, 0x30, "CF", 7); },
                true,
                {"30@0"},
                7,
                {},
                ssBusy},
        MngCase{"replyInsideALongerChunk",
                cmdExitDiag,
                true,
                [](LinkRig& r) { answerWith(r, 0x30, "FF0211CF00", 5); },
                true,
                {"30@0"},
                5,
                {},
                ssBusy},
        MngCase{"errorByteIsNoReply",
                cmdReqPreff,
                true,
                [](LinkRig& r) { answerWith(r, 0x5A, "FE", 5); },
                false,
                {"5A@0"},
                900,
                {"ECU did not respond for Req preff." + CR + "Communication closed."},
                ssLinkLost},
        MngCase{"activePrefixUnanswered",
                cmdActivePreff,
                false,
                silence,
                false,
                {"0A@0"},
                900,
                {},
                ssLinkLost}),
    CaseName());

TEST_F(Exchange, CommandDebugLinesWithCollectionOnAndOff) {
    // The reply comes at 40 ms: the first 30 ms look times out, and the second sees CF.
    answer(0x30, "CF", 40); // two looks of 30 ms, the second ended by the reply
    rig.engine.WaitForMngRespond(cmdExitDiag, true);
    // Collection is still off, so the first exchange writes nothing to the log.
    EXPECT_TRUE(rig.logLines().isEmpty()) << "nothing is logged while collection is off";

    rig.collectDebug(true);
    answer(0x30, "CF", 40);
    rig.engine.WaitForMngRespond(cmdExitDiag, true);
    EXPECT_EQ(rig.colouredLines(),
              (QStringList{
                  "#000080 Managed protocol",
                  "#000080 Tx :30 -> Exit from diag",
                  "#000080 --MNG Start waiting RxFlag! ->",
                  "#000080 --MNG Waiting for RxFlag Event... Timeout! ->10:00:00",
                  "#000080 --Buff! ->",
                  "#000080 --Flag! ->False",
                  "#000080 --MNG Waiting for RxFlag Event... Timeout! ->10:00:00",
                  "#000080 --Buff! ->CF",
                  "#000080 --Flag! ->True",
                  "#FF0000 --MNG We get RxFlag! ->10:00:00",
                  "#FF0000 --Buff! ->CF",
                  "#FF0000 --Flag! ->True",
              }));

    // Lines counted before this point are skipped, so only the silent exchange's lines are
    // checked.
    const qsizetype before = rig.log.count();
    rig.unit.silent = true;
    rig.engine.WaitForMngRespond(cmdExitDiag, false);
    const QStringList lines = rig.colouredLines(before);
    // Three opening lines, then 30 looks of 30 ms (900 ms), each logging three lines, then the
    // closing message: 94 lines.
    ASSERT_EQ(lines.size(), 3 + 30 * 3 + 1) << "one set of look lines per 30 ms look";
    EXPECT_EQ(lines.last(),
              "#FF0000 ECU did not respond for: Exit from diag. Communication closed.");
}

// ---- register probe

struct ParamCase {
    const char* name;
    // Null makes the unit silent; otherwise this reply answers the probe byte 0x0C after `delay`
    // ms.
    const char* reply; // nullptr: no answer
    int delay;
    // Raw reply code expected from the probe: 1 for the echo, 0 for the refusal, 255 for silence,
    // as the cases below use.
    std::uint8_t result;
    bool warned;
    QStringList tail; // last debug lines
};
void PrintTo(const ParamCase& c, std::ostream* os) {
    *os << c.name;
}

class ParamProbe : public Exchange, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(ParamProbe, ClassifiesTheAnswer) {
    const ParamCase& c = GetParam();
    rig.collectDebug(true);
    if (c.reply)
        answer(0x0C, c.reply, c.delay);
    else
        rig.unit.silent = true;
    // The byte written must be the register code itself, checked on the next line.
    EXPECT_EQ(std::uint8_t(rig.engine.WaitForParamRespond(13)), c.result); // Battery Voltage, 0x0C
    EXPECT_EQ(rig.port.written(), hex("0C"));
    const QStringList lines = rig.colouredLines();
    // The log must hold at least the two opening lines plus the expected tail; the tail is then
    // matched against the log's last lines.
    ASSERT_GE(lines.size(), 2 + c.tail.size());
    EXPECT_EQ(lines.mid(0, 2),
              (QStringList{"#008000 Parametr protocol", "#008000 Tx :0C - Battery Voltage"}));
    EXPECT_EQ(lines.mid(lines.size() - c.tail.size()), c.tail);
    EXPECT_EQ(rig.prompts.warnings.size(), c.warned ? 1 : 0);
    // A warning comes only from silence, and only then is the link marked lost.
    EXPECT_EQ(rig.engine.LinkState(), c.warned ? ssLinkLost : ssBusy);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ParamProbe,
    ::testing::Values(
        ParamCase{"echo",
                  "0C",
                  3,
                  1,
                  false,
                  {"#008000 PAR Waiting for RxFlag Event... Timeout!", "#008000 Buff! ->0C",
                   "#008000 Flag! ->True", "#FF0000 PAR We get RxFlag! ->10:00:00",
                   "#FF0000 Buff! ->0C", "#FF0000 Flag! ->False",
                   "#FF0000 Parementr Battery Voltage is ACTIVE"}},
        ParamCase{"refused",
                  "FE",
                  3,
                  0,
                  false,
                  {"#008000 Flag! ->False", "#FF0000 Error! -> Battery Voltage",
                   "#FF0000 Buff Len:       1PosR:       1 ->FE"}},
        // An error byte beside the echo wins, though the log still says ACTIVE.
        ParamCase{"echoAndErrorTogether",
                  "0CFE",
                  3,
                  0,
                  false,
                  {"#FF0000 Error! -> Battery Voltage",
                   "#FF0000 Buff Len:       2PosR:       2 ->0CFE",
                   "#FF0000 PAR We get RxFlag! ->10:00:00", "#FF0000 Buff! ->0CFE",
                   "#FF0000 Flag! ->False", "#FF0000 Parementr Battery Voltage is ACTIVE"}},
        ParamCase{"silent",
                  nullptr,
                  0,
                  255,
                  true,
                  {"#FF0000 ECU did not respond for: Battery Voltage. Communication closed."}}),
    CaseName());

TEST_F(Exchange, UnansweredProbeAlwaysWarnsAfter900ms) {
    rig.unit.silent = true;
    // The warning is shown without any flag asking for it, and the log stays empty because
    // collection is off.
    EXPECT_EQ(rig.engine.WaitForParamRespond(13), ParamReply::Silent);
    EXPECT_EQ(elapsed(), 900);
    EXPECT_EQ(rig.prompts.warnings, QStringList{"ECU did not respond for Battery Voltage." + CR +
                                                "Communication closed."});
    EXPECT_TRUE(rig.logLines().isEmpty());
}

// ---- stop request

struct StopCase {
    const char* name;
    TLinkState state;
    bool portOpen;
    bool unitAnswers;
    bool result;
    const char* written;
    TLinkState after;
};
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StopRequest : public Exchange, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopRequest, SendsExitOnlyWhenTheUnitIsBusy) {
    const StopCase& c = GetParam();
    // The state is set before the request because it decides whether the exit byte 0x30 is sent at
    // all.
    LinkEngineTestAccess::LinkState(rig.engine) = c.state;
    rig.unit.silent = !c.unitAnswers;
    if (!c.portOpen)
        rig.port.setActive(false);
    rig.collectDebug(true);
    // Idle, lost and closed-port cases write nothing and still report success. Only a busy or
    // stopping link with an open port sends 0x30.
    EXPECT_EQ(rig.engine.CUStopRequest(), c.result);
    EXPECT_EQ(rig.port.written(), hex(c.written));
    EXPECT_EQ(rig.engine.LinkState(), c.after);
    // The log ends with the same line in every case, whether or not a byte was sent.
    EXPECT_EQ(rig.logLines().last(), "CUStopRequest...");
    // The only failing case, busyUnanswered, must also warn and leave the link lost.
    if (!c.result) {
        EXPECT_EQ(rig.prompts.warnings, QStringList{"ECU did not respond for Exit from diag." + CR +
                                                    "Communication closed."});
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, StopRequest,
    ::testing::Values(StopCase{"busyAnswered", ssBusy, true, true, true, "30", ssBusy},
                      StopCase{"stoppingAnswered", ssStopping, true, true, true, "30", ssStopping},
                      StopCase{"busyUnanswered", ssBusy, true, false, false, "30", ssLinkLost},
                      StopCase{"idle", ssIdle, true, true, true, "", ssIdle},
                      StopCase{"linkLost", ssLinkLost, true, true, true, "", ssLinkLost},
                      StopCase{"portClosed", ssBusy, false, true, true, "", ssBusy}),
    CaseName());

// ---- scan exchanges

struct ScanCase {
    const char* name;
    std::uint8_t code;
    // Replies go straight onto the port at the given delays, so the unit itself stays silent.
    std::vector<std::pair<int, const char*>> replies; // (delay, bytes)
    // Raw reply code expected from the scan exchange: 0 for refused, 1 for answered, 2 for no
    // answer.
    std::uint8_t result;
    QStringList lines;
};
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class ScanExchange : public Exchange, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanExchange, ClassifiesWhateverComesBack) {
    const ScanCase& c = GetParam();
    rig.unit.silent = true;
    for (const auto& [delay, bytes] : c.replies)
        rig.port.deliverAfter(delay, hex(bytes));
    EXPECT_EQ(std::uint8_t(rig.engine.WaitForMngRespondS(c.code)), c.result);
    EXPECT_EQ(rig.port.written(), ByteString(1, char(c.code)));
    // Collection is never switched on in this test, so these lines come from the scan exchange
    // itself.
    EXPECT_EQ(rig.colouredLines(), c.lines) << "written whether or not collection is on";
}

// Two zero bytes, whether in one chunk or two, still count as no answer, while three count as an
// answer. The late answer at 550 ms falls inside the 600 ms a silent scan takes. The exit (0x30)
// and prefix (0x5A) codes are classified as answered but leave no log lines.
INSTANTIATE_TEST_SUITE_P(
    Answers, ScanExchange,
    ::testing::Values(ScanCase{"refused", 0x42, {{5, "FE"}}, 0, {}},
                      ScanCase{"answered",
                               0xEF,
                               {{5, "10"}},
                               1,
                               {"#0000FF Tx (select level) -> EF", "#FF0000 Rx <- 10 - Active"}},
                      ScanCase{"answeredLate",
                               0xEF,
                               {{550, "1011"}},
                               1,
                               {"#0000FF Tx (select level) -> EF", "#FF0000 Rx <- 1011 - Active"}},
                      ScanCase{"twoZeroBytesAreNoAnswer", 0x42, {{5, "0000"}}, 2, {}},
                      ScanCase{"twoZeroBytesInTwoChunks", 0x42, {{5, "00"}, {6, "00"}}, 2, {}},
                      ScanCase{
                          "threeZeroBytesAreAnAnswer",
                          0x42,
                          {{5, "000000"}},
                          1,
                          {"#0000FF Tx (select level) -> 42", "#FF0000 Rx <- 000000 - Active"}},
                      ScanCase{"nothing", 0x42, {}, 2, {}},
                      ScanCase{"exitIsNotLogged", 0x30, {{5, "CF"}}, 1, {}},
                      ScanCase{"prefixIsNotLogged", 0x5A, {{5, "A5"}}, 1, {}}),
    CaseName());

TEST_F(Exchange, ScanExchangeWithoutAnswerTakes600ms) {
    rig.unit.silent = true;
    EXPECT_EQ(rig.engine.WaitForMngRespondS(0x42), ScanReply::Silent);
    EXPECT_EQ(elapsed(), 600);
}

TEST_F(Exchange, ScanRegisterAnsweredStartsItsStream) {
    // The unit is selected and has taken the prefix; 0x0C is then echoed and streamed.
    rig.engine.WaitForMngRespond(cmdEcuSelect, true);
    // The unit must have been selected and must have taken the prefix before a register can
    // stream.
    ASSERT_EQ(rig.engine.WaitForMngRespondS(0x5A), ScanReply::Answered);
    // Clearing the writes makes the timed writes below start from the probe.
    rig.port.clearWrites();
    // Every value the unit sends is 0x42, so the frame logged below reads FF 01 42: start byte,
    // one data byte, then the value.
    rig.unit.value = [](std::uint8_t, int) { return std::uint8_t(0x42); };
    // A 1000 ms frame period means only one frame can arrive within the 600 ms checked.
    rig.unit.framePeriodMs = 1000;
    const qsizetype before = rig.log.count();
    t0 = rig.pump.nowMs();
    EXPECT_EQ(rig.engine.WaitForParamRespondS(0x0C), ScanSample::Sampled);
    // 100 ms look (the echo came), 300 ms pause, 0xF0; one 100 ms look takes the
    // frame sent 10 ms later, then 100 ms more.
    EXPECT_EQ(timedWrites(), (QStringList{"0C@0", "F0@400"}));
    EXPECT_EQ(elapsed(), 600);
    // The stream keeps running after the probe returns.
    EXPECT_TRUE(rig.unit.streaming());
    EXPECT_EQ(rig.colouredLines(before),
              (QStringList{"#FF0000 Rx parametr: 0C", "#FF0000 Current value: FF0142"}));
}

TEST_F(Exchange, ScanRegisterRefusedOrSilent) {
    rig.unit.silent = true;
    rig.port.deliverAfter(5, hex("FE"));
    // The FE refusal yields None at once and logs nothing.
    EXPECT_EQ(rig.engine.WaitForParamRespondS(0x77), ScanSample::None);
    EXPECT_TRUE(rig.logLines().isEmpty());
    t0 = rig.pump.nowMs();
    EXPECT_EQ(rig.engine.WaitForParamRespondS(0x77), ScanSample::None);
    // The silent second probe gives up after 300 ms.
    EXPECT_EQ(elapsed(), 300);
    // The writes were not cleared between the probes, so both 0x77 bytes appear.
    EXPECT_EQ(rig.port.written(), hex("7777"));
}

} // namespace
