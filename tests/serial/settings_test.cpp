// Properties and their rules, without a device.
#include "serial/serial_port.h"
#include "serial/tty_device.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/ioctl.h>
#include <termios.h>

namespace {

// A new port is inactive on COM 0 with 9600 8N1, 8192-byte buffers and no receive mode; its flow
// word equals the Constructor case below, which raises DTR and RTS.
TEST(Settings, ConstructorDefaults) {
    DOreDorIror port;
    EXPECT_EQ(port.Baudrate(), 9600);
    EXPECT_EQ(port.ByteSize(), 8);
    EXPECT_EQ(port.Parity(), ptNone);
    EXPECT_EQ(port.StopBits(), sbOne);
    EXPECT_EQ(port.RxBuffer(), 8192u);
    EXPECT_EQ(port.TxBuffer(), 8192u);
    EXPECT_EQ(port.XoffLim(), 4096);
    EXPECT_EQ(port.XonLim(), 6144);
    EXPECT_EQ(port.Port(), 0);
    EXPECT_TRUE(port.PortOptions().empty());
    EXPECT_EQ(port.LineEnd(), QByteArray("\r\n"));
    EXPECT_FALSE(port.LineMode());
    EXPECT_FALSE(port.RxThresholdUse());
    EXPECT_EQ(port.RxThresholdAmount(), 0);
    EXPECT_EQ(port.RxTimeout(), 0);
    EXPECT_FALSE(port.Active());
    EXPECT_EQ(port.FlowCtrl().FFlags(), 0x1011u);
}

TEST(Settings, RxBufferAssignmentSwapsTheXonXoffRule) {
    DOreDorIror port;
    port.setRxBuffer(8192); // the value it has: nothing changes
    EXPECT_EQ(port.XoffLim(), 4096);
    EXPECT_EQ(port.XonLim(), 6144);
    // A different size recomputes both limits, giving XonLim 500, half of 1001 rounded down;
    // XoffLim now exceeds XonLim, the reverse of the 4096/6144 defaults.
    port.setRxBuffer(1001);
    EXPECT_EQ(port.XoffLim(), 750); // (1001 >> 2) * 3
    EXPECT_EQ(port.XonLim(), 500);
}

TEST(Settings, VersionIgnoresAssignments) {
    DOreDorIror port;
    port.setVersion(QStringLiteral("2.0"));
    // Version stays 1.14 whatever is assigned.
    EXPECT_EQ(port.Version(), QStringLiteral("1.14"));
}

TEST(Settings, NegativeRxTimeoutIsRejectedAndKeepsTheOldValue) {
    DOreDorIror port;
    port.setRxTimeout(50);
    try {
        port.setRxTimeout(-1);
        FAIL() << "no exception";
    } catch (const EDurIveRada& e) {
        EXPECT_STREQ(e.what(), "Value can not be negatieve");
    }
    // The rejected value leaves the earlier 50 in place.
    EXPECT_EQ(port.RxTimeout(), 50);
}

TEST(Settings, InactivePort) {
    DOreDorIror port;
    try {
        // Writing needs an active port, while the reads below on an inactive port just return
        // empty results.
        port.WriteString(QByteArray("\x01", 1));
        FAIL() << "no exception";
    } catch (const EDurIveRada& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Port not open"));
    }
    EXPECT_NO_THROW(port.setActive(false)); // already inactive: nothing happens
    char buf[4];
    EXPECT_EQ(port.Read(buf, 4), 0);
    EXPECT_EQ(port.InputCount(), 0u);
    EXPECT_TRUE(port.ReadString().isEmpty());
}

TEST(Settings, ReceiveModesExcludeEachOther) {
    DOreDorIror port;
    // Each mode setter clears the others: line mode resets the timeout to 0, threshold use turns
    // line mode off, and a new timeout turns threshold use off.
    port.setRxTimeout(100);
    port.setLineMode(true);
    EXPECT_EQ(port.RxTimeout(), 0);
    port.setRxThresholdUse(true);
    EXPECT_FALSE(port.LineMode());
    port.setRxTimeout(30);
    EXPECT_FALSE(port.RxThresholdUse());
    EXPECT_FALSE(port.LineMode());
}

struct FlowCase {
    const char* name;
    std::function<void(TFlowCtrl&)> assign;
    // Expected flag word after assign.
    std::uint32_t flags;
    // Expected CRTSCTS and combined IXON and IXOFF results, both from flowTermiosFor and on the
    // termios.
    bool crtscts;
    bool xonxoff;
    int raise; // TIOCM_DTR / TIOCM_RTS
    // Modem-line bits expected to be lowered.
    int drop;
};

void PrintTo(const FlowCase& c, std::ostream* os) {
    *os << c.name;
}

class FlowFlags : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FlowFlags, WordAndItsMeaningOnTheTty) {
    const FlowCase& c = GetParam();
    DOreDorIror port;
    // assign works on the port's own flow settings, which FFlags then reads back.
    c.assign(port.FlowCtrl());
    EXPECT_EQ(port.FlowCtrl().FFlags(), c.flags);
    const tty::FlowTermios f = tty::flowTermiosFor(c.flags);
    EXPECT_EQ(f.crtscts, c.crtscts);
    EXPECT_EQ(f.xonxoff, c.xonxoff);
    const tty::ModemLines m = tty::modemLinesFor(c.flags);
    EXPECT_EQ(m.raise, c.raise);
    EXPECT_EQ(m.drop, c.drop);

    // The same word is also applied to a raw termios, and IXANY must stay clear in every case.
    termios t{};
    tty::makeRaw(t);
    tty::setFlow(t, c.flags);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.crtscts);
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xonxoff);
    EXPECT_EQ(t.c_iflag & IXANY, 0u);
}

// Short aliases for the modem-line bits used in the table.
const int DTR = TIOCM_DTR;
const int RTS = TIOCM_RTS;

// Each setter changes one part of the word: CtsFlow turns 0x1011 into 0x1015, XonXoff into 0x1311
// with IXON and IXOFF, RtsHandshake into 0x2011 with CRTSCTS and only DTR raised, and RtsToggle
// into 0x3011 with RTS dropped. Disabling both DTR and RTS leaves 0x0001 and drops both lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowFlags,
    ::testing::Values(
        FlowCase{"Constructor", [](TFlowCtrl&) {}, 0x1011, false, false, DTR | RTS, 0},
        FlowCase{"EverythingOff",
                 [](TFlowCtrl& f) {
                     f.setRxDtrControl(dtrDisable);
                     f.setRxRtsControl(rtsDisable);
                 },
                 0x0001, false, false, 0, DTR | RTS},
        FlowCase{"CtsFlow", [](TFlowCtrl& f) { f.setTxCtsFlow(true); }, 0x1015, true, false,
                 DTR | RTS, 0},
        FlowCase{"DsrFlow", [](TFlowCtrl& f) { f.setTxDsrFlow(true); }, 0x1019, false, false,
                 DTR | RTS, 0},
        FlowCase{"DsrSensitivity", [](TFlowCtrl& f) { f.setRxDsrSensivity(true); }, 0x1051, false,
                 false, DTR | RTS, 0},
        FlowCase{"ContinueOnXoff", [](TFlowCtrl& f) { f.setTxContinueXoff(true); }, 0x1091, false,
                 false, DTR | RTS, 0},
        FlowCase{"XonXoff", [](TFlowCtrl& f) { f.setXonXoff(true); }, 0x1311, false, true,
                 DTR | RTS, 0},
        FlowCase{"XonXoffOffAgain",
                 [](TFlowCtrl& f) {
                     // Turning XonXoff off again restores the constructor word.
                     f.setXonXoff(true);
                     f.setXonXoff(false);
                 },
                 0x1011, false, false, DTR | RTS, 0},
        FlowCase{"DtrHandshake", [](TFlowCtrl& f) { f.setRxDtrControl(dtrHandshake); }, 0x1021,
                 false, false, DTR | RTS, 0},
        FlowCase{"RtsHandshake", [](TFlowCtrl& f) { f.setRxRtsControl(rtsHandshake); }, 0x2011,
                 true, false, DTR, 0},
        FlowCase{"RtsToggle", [](TFlowCtrl& f) { f.setRxRtsControl(rtsToggle); }, 0x3011, false,
                 false, DTR, RTS}),
    CaseName());

TEST(Settings, LineSettingsMapOntoTermios) {
    const struct {
        const char* name;
        std::function<void(termios&)> apply;
        tcflag_t mask;
        tcflag_t bits;
    } cases[] = {
        {"5 bits", [](termios& t) { tty::setByteSize(t, 5); }, CSIZE, CS5},
        {"7 bits", [](termios& t) { tty::setByteSize(t, 7); }, CSIZE, CS7},
        {"9 bits keeps 8", [](termios& t) { tty::setByteSize(t, 9); }, CSIZE, CS8},
        {"none", [](termios& t) { tty::setParity(t, ptNone); }, PARENB | PARODD | CMSPAR, 0},
        {"odd", [](termios& t) { tty::setParity(t, ptOdd); }, PARENB | PARODD | CMSPAR,
         PARENB | PARODD},
        {"even", [](termios& t) { tty::setParity(t, ptEven); }, PARENB | PARODD | CMSPAR, PARENB},
        {"mark", [](termios& t) { tty::setParity(t, ptMark); }, PARENB | PARODD | CMSPAR,
         PARENB | PARODD | CMSPAR},
        {"space", [](termios& t) { tty::setParity(t, ptSpace); }, PARENB | PARODD | CMSPAR,
         PARENB | CMSPAR},
        {"one stop", [](termios& t) { tty::setStopBits(t, sbOne); }, CSTOPB, 0},
        {"1.5 stop", [](termios& t) { tty::setStopBits(t, sbOne_5); }, CSTOPB, CSTOPB},
        {"two stop", [](termios& t) { tty::setStopBits(t, sbTwo); }, CSTOPB, CSTOPB},
    };
    for (const auto& c : cases) {
        termios t{};
        tty::makeRaw(t);
        t.c_cflag |= CSTOPB | PARENB; // whatever was there before
        c.apply(t);
        // The mask isolates the field each setter owns; 9 bits keeps the CS8 already there, and
        // 1.5 stop bits maps to CSTOPB, just as two does.
        EXPECT_EQ(t.c_cflag & c.mask, c.bits) << c.name;
        EXPECT_EQ(t.c_iflag & INPCK, 0u) << c.name; // received parity is never checked
    }
}

// ENOENT yields only the first sentence; EACCES appends one that mentions the dialout group, and
// EBUSY also appends text after the same prefix.
TEST(Settings, OpenFailureMessageKeepsItsFirstSentence) {
    const QString path = QStringLiteral("/dev/ttyUSB0");
    EXPECT_EQ(tty::openFailureMessage(path, ENOENT),
              QStringLiteral("Cannot open port '/dev/ttyUSB0'"));
    const QString denied = tty::openFailureMessage(path, EACCES);
    EXPECT_TRUE(denied.startsWith(QStringLiteral("Cannot open port '/dev/ttyUSB0'. ")))
        << denied.toStdString();
    EXPECT_TRUE(denied.contains(QStringLiteral("dialout")));
    EXPECT_TRUE(tty::openFailureMessage(path, EBUSY)
                    .startsWith(QStringLiteral("Cannot open port '/dev/ttyUSB0'. ")));
}

} // namespace
