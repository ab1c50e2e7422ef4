// Opening, exclusivity and live line settings on a real pseudo-terminal.
#include "pty_support.h"

#include "serial/port_names.h"
#include "support/case_name.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <termios.h>

namespace {

// What a COM link leads to when the open must fail.
enum class Made { Nothing, File, Folder, NamedPipe };

// One failing open: a COM number, what its link leads to or what is made for it, and the sentence
// the error must end with.
struct OpenFailure {
    const char* name;
    // 0, -3 and 97 lie outside the fixed mapping, so with no link the error names the link path.
    int number;
    const char* linkTarget; // nullptr: no link (or one to what `made` makes)
    Made made;
    const char* sentence; // after "Cannot open port '<path>'"; %1: where the link leads
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const OpenFailure& c, std::ostream* os) {
    *os << c.name;
}

// Each case uses its own number, and TearDown removes that link so no case sees another's; dir
// holds whatever a case makes.
class OpenFails : public ::testing::TestWithParam<OpenFailure> {
protected:
    void TearDown() override { unlinkComPort(GetParam().number); }
    QTemporaryDir dir;
};

// The open names the path it tried; where the link leads to something that is no serial
// port, a second sentence says what it is (and a named pipe is never opened: no hang).
TEST_P(OpenFails, NamesTheDevicePathAndWhatItLeadsToAndStaysInactive) {
    const OpenFailure& c = GetParam();
    // A null linkTarget becomes an empty string, which later means no link is written.
    QString target = QString::fromUtf8(c.linkTarget ? c.linkTarget : "");
    // Whatever is made always sits at dir/made; encodeName gives the byte path that mkdir and
    // mkfifo take.
    const QByteArray made = QFile::encodeName(dir.filePath(QStringLiteral("made")));
    switch (c.made) {
    case Made::Nothing:
        break;
    case Made::File:
        ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("made"))).open(QIODevice::WriteOnly));
        break;
    case Made::Folder:
        ASSERT_EQ(::mkdir(made.constData(), 0755), 0);
        break;
    case Made::NamedPipe:
        ASSERT_EQ(::mkfifo(made.constData(), 0600), 0);
        break;
    }
    // Anything made overrides linkTarget, so the link then leads into dir.
    if (c.made != Made::Nothing)
        target = dir.filePath(QStringLiteral("made"));
    // With neither a target nor anything made, no link exists, and the open tries the number's own
    // path.
    if (!target.isEmpty())
        linkComPort(c.number, target);
    DOreDorIror port;
    port.setPort(c.number);
    try {
        port.setActive(true);
        // Reaching this line means setActive did not throw, which is itself the failure.
        FAIL() << "opened";
    } catch (const EDurIveRada& e) {
        // The expected text is "Cannot open port '<link path>'" followed by the case's sentence;
        // cases with an empty sentence expect only that first part.
        QString expected = QStringLiteral("Cannot open port '") + ComPortLinkPath(c.number) +
                           QStringLiteral("'") + QString::fromUtf8(c.sentence);
        // Only sentences that mention %1 get the link's target filled in.
        if (expected.contains(QStringLiteral("%1")))
            expected = expected.arg(target);
        EXPECT_EQ(e.message().toStdString(), expected.toStdString());
    }
    // Checked on both paths, so a failed open must leave the port inactive.
    EXPECT_FALSE(port.Active());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFails,
    ::testing::Values(OpenFailure{"PortZero", 0, nullptr, Made::Nothing, ""},
                      OpenFailure{"Negative", -3, nullptr, Made::Nothing, ""},
                      OpenFailure{"AboveTheMapping", 97, nullptr, Made::Nothing, ""},
                      OpenFailure{"DanglingLink", 140, "/nonexistent/ttyUSB9", Made::Nothing,
                                  ". It leads to %1, which is not there."},
                      OpenFailure{"LinkToANonTty", 141, "/dev/null", Made::Nothing,
                                  ". It leads to %1, which is a device, but not a serial port."},
                      OpenFailure{"LinkToAFile", 142, nullptr, Made::File,
                                  ". It leads to %1, which is a file, not a serial port."},
                      OpenFailure{"LinkToAFolder", 143, nullptr, Made::Folder,
                                  ". It leads to %1, which is a folder, not a serial port."},
                      OpenFailure{"LinkToANamedPipe", 144, nullptr, Made::NamedPipe,
                                  ". It leads to %1, which is a named pipe, not a serial port."}),
    CaseName());

TEST(Open, MissingDefaultDeviceIsNamed) {
    // COM64 is /dev/ttyUSB31, which no test machine has.
    DOreDorIror port;
    // 64 maps to /dev/ttyUSB31 in the fixed mapping, so with no link the message names that device
    // and no second sentence follows.
    port.setPort(64);
    try {
        port.setActive(true);
        FAIL() << "opened";
    } catch (const EDurIveRada& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot open port '/dev/ttyUSB31'"));
    }
}

using OpenTest = PortTest;

TEST_F(OpenTest, SecondInstanceCannotOpenAPortInUse) {
    open();
    DOreDorIror other;
    other.setPort(kNumber);
    try {
        other.setActive(true);
        FAIL() << "a second instance opened the port";
    } catch (const EDurIveRada& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open port '") +
                                           ComPortLinkPath(kNumber) + QStringLiteral("'")))
            << e.what();
    }
    // The refused instance must not count as open.
    EXPECT_FALSE(other.Active());
    port.setActive(false);
    // Once the first instance closes, the same number opens in the second, so the refusal came
    // only from the port being in use.
    EXPECT_NO_THROW(other.setActive(true));
}

TEST_F(OpenTest, ActiveTwiceOpensOnce) {
    QByteArray got;
    port.OnDataAvailable = [&](DOreDorIror* p) { got += p->ReadString(); };
    open();
    // A second open of the same device would fail on our own lock.
    EXPECT_NO_THROW(port.setActive(true));
    pty.write("ok");
    ASSERT_TRUE(waitUntil([&] { return got == "ok"; }));
    port.setActive(false);
    // Closing a port that is already closed does not throw either.
    EXPECT_NO_THROW(port.setActive(false));
    EXPECT_FALSE(port.Active());
}

// Uses EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
// value; on failure the zero-filled struct is returned.
termios slaveTermios(const Pty& pty) {
    termios t{};
    // On a pty master, tcgetattr reports the slave's settings.
    EXPECT_EQ(tcgetattr(pty.master(), &t), 0);
    return t;
}

// change runs on the open port, and holds then checks the termios read back from the pty.
struct LiveCase {
    const char* name;
    std::function<void(DOreDorIror&)> change;
    std::function<bool(const termios&)> holds;
};

void PrintTo(const LiveCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the pty fixture with a parameter, so each case gets a freshly opened port.
class LiveSettings : public PortTest, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(LiveSettings, ReachTheOpenDevice) {
    open();
    GetParam().change(port);
    EXPECT_TRUE(GetParam().holds(slaveTermios(pty)));
}

// This is the state right after open: 9600 both ways, 8 data bits, no parity, one stop bit and no
// hardware flow. The receiver is on and modem lines are ignored. Input, output and line processing
// are all off.
bool raw9600_8N1(const termios& t) {
    return cfgetospeed(&t) == B9600 && cfgetispeed(&t) == B9600 && (t.c_cflag & CSIZE) == CS8 &&
           !(t.c_cflag & (PARENB | CSTOPB | CRTSCTS)) &&
           (t.c_cflag & (CLOCAL | CREAD)) == (CLOCAL | CREAD) &&
           !(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP)) &&
           !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(t.c_oflag & OPOST);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiveSettings,
    ::testing::Values(LiveCase{"OpenedRaw9600_8N1", [](DOreDorIror&) {}, raw9600_8N1},
                      LiveCase{"Baudrate", [](DOreDorIror& p) { p.setBaudrate(19200); },
                               [](const termios& t) { return cfgetospeed(&t) == B19200; }},
                      // A pty forces CS8 and clears PARENB itself; the parity kind bits stay.
                      LiveCase{"ParityMark", [](DOreDorIror& p) { p.setParity(ptMark); },
                               [](const termios& t) {
                                   return (t.c_cflag & (PARODD | CMSPAR)) == (PARODD | CMSPAR);
                               }},
                      LiveCase{"TwoStopBits", [](DOreDorIror& p) { p.setStopBits(sbTwo); },
                               [](const termios& t) { return (t.c_cflag & CSTOPB) != 0; }},
                      LiveCase{"FlowControlOn",
                               [](DOreDorIror& p) {
                                   p.FlowCtrl().setTxCtsFlow(true);
                                   p.FlowCtrl().setXonXoff(true);
                               },
                               [](const termios& t) {
                                   // Hardware flow shows as CRTSCTS in c_cflag, and XON/XOFF as
                                   // IXON and IXOFF in c_iflag.
                                   return (t.c_cflag & CRTSCTS) &&
                                          (t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF);
                               }},
                      LiveCase{"FlowControlOffAgain",
                               [](DOreDorIror& p) {
                                   // Turning XON/XOFF on and then off checks that both flags are
                                   // cleared again on the live device.
                                   p.FlowCtrl().setXonXoff(true);
                                   p.FlowCtrl().setXonXoff(false);
                               },
                               [](const termios& t) { return !(t.c_iflag & (IXON | IXOFF)); }}),
    CaseName());

TEST_F(OpenTest, SettingsMadeBeforeOpeningAreApplied) {
    port.setBaudrate(4800);
    port.setByteSize(7);
    port.setParity(ptOdd);
    port.setStopBits(sbTwo);
    open();
    const termios t = slaveTermios(pty);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B4800));
    // A pty keeps neither the byte size nor PARENB; the parity kind shows.
    EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), tcflag_t(PARODD));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
}

TEST_F(OpenTest, LiveChangesKeepTheOpenDevice) {
    // Threshold mode keeps two bytes in the receive buffer: a reopen would lose them.
    std::vector<QByteArray> got;
    // With a threshold of 4, the two bytes written next are held back instead of being delivered.
    port.setRxThresholdUse(true);
    port.setRxThresholdAmount(4);
    port.OnDataAvailable = [&](DOreDorIror* p) { got.push_back(p->ReadString()); };
    open();
    pty.write(bytesOf({1, 2}));
    // Both bytes have arrived, but no delivery has happened yet.
    ASSERT_TRUE(waitUntil([&] { return port.BytesReceived() == 2; }));
    port.setBaudrate(19200);
    const termios t = slaveTermios(pty);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    port.setPort(kNumber + 1); // used at the next open only
    pty.write(bytesOf({3, 4}));
    ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }));
    // One delivery of all four bytes shows that the baud change and setPort kept the device and
    // its buffer.
    EXPECT_EQ(got[0], bytesOf({1, 2, 3, 4}));
    EXPECT_TRUE(port.Active());
}

} // namespace
