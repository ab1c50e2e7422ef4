// Waiting for a device to come back: real inotify on a temporary directory, with
// /dev/null or real pseudo-terminals standing in for device nodes, and made-up /dev and
// /sys trees for USB adapters that come back under another name.
#include "pty_support.h"

#include "serial/adapter_identity.h"
#include "serial/port_names.h"
#include "serial/port_watch.h"
#include "support/case_name.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <cstdio>

namespace {

class PortWatchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    static bool link(const QString& target, const QString& at) { return QFile::link(target, at); }
    QTemporaryDir dir;
    PortWatch watch;
    int appeared = 0;
};

TEST_F(PortWatchTest, ALinkThatComesBackThroughMissingDirectoriesIsSeenWithoutPolling) {
    QObject::connect(&watch, &PortWatch::deviceAppeared, [this] { ++appeared; });
    // COM9 -> by-id/adapter -> /dev/null; by-id is gone, as when the last adapter went.
    ASSERT_TRUE(link(path("by-id/adapter"), path("COM9")));
    ASSERT_TRUE(watch.watch(path("COM9")));
    QCoreApplication::processEvents();
    EXPECT_EQ(appeared, 0) << "a dangling link is no device";
    EXPECT_FALSE(PortWatch::usable(path("COM9")));

    ASSERT_TRUE(QDir(dir.path()).mkdir("by-id"));
    QCoreApplication::processEvents();
    EXPECT_EQ(appeared, 0);
    ASSERT_TRUE(link("/dev/null", path("by-id/adapter")));
    EXPECT_TRUE(waitUntil([this] { return appeared > 0; }, 5000));
    EXPECT_TRUE(PortWatch::usable(path("COM9")));
}

TEST_F(PortWatchTest, ALinkRenamedIntoPlaceIsSeenAndNothingElseCounts) {
    QObject::connect(&watch, &PortWatch::deviceAppeared, [this] { ++appeared; });
    ASSERT_TRUE(watch.watch(path("COM7")));
    // A plain file under the name is no device either.
    QFile file(path("COM7"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QCoreApplication::processEvents();
    EXPECT_EQ(appeared, 0);
    ASSERT_TRUE(QFile::remove(path("COM7")));
    // The simulator's way: a new link beside it, then renamed over the name.
    ASSERT_TRUE(link("/dev/null", path("COM7.tmp")));
    ASSERT_EQ(::rename(QFile::encodeName(path("COM7.tmp")).constData(),
                       QFile::encodeName(path("COM7")).constData()),
              0);
    EXPECT_TRUE(waitUntil([this] { return appeared > 0; }, 5000));
    watch.stop();
    EXPECT_FALSE(watch.watching());
}

TEST_F(PortWatchTest, ADeviceThatIsAlreadyThereIsReportedAtOnce) {
    QObject::connect(&watch, &PortWatch::deviceAppeared, [this] { ++appeared; });
    ASSERT_TRUE(link("/dev/null", path("COM3")));
    ASSERT_TRUE(watch.watch(path("COM3")));
    EXPECT_TRUE(waitUntil([this] { return appeared == 1; }, 5000));
}

// ---- a port number's way back

// Made-up /dev and /sys trees with USB serial adapters in them: a node in <dev> (a link to
// a real pseudo-terminal, so that it is a character device), its sysfs entry under
// class/tty with the USB device's ids above it, and optionally a by-id link.
class FakeAdapters {
public:
    explicit FakeAdapters(const QString& root) {
        m_roots.dev = root + QStringLiteral("/dev");
        m_roots.sys = root + QStringLiteral("/sys");
        QDir().mkpath(m_roots.dev);
        QDir().mkpath(m_roots.sys + QStringLiteral("/class/tty"));
    }
    const DeviceRoots& roots() const { return m_roots; }
    QString node(const QString& tty) const { return m_roots.dev + QLatin1Char('/') + tty; }
    QString byIdPath(const QString& byId) const {
        return m_roots.dev + QStringLiteral("/serial/by-id/") + byId;
    }

    struct Adapter {
        QString tty;
        QString serial;
        QString usbPort;
        QString byId; // empty: none
    };
    // As the system does it: the kernel's sysfs entry first, then udev's nodes.
    void plug(const Adapter& a, const QString& ptySlave) {
        const QString usb = m_roots.sys + QStringLiteral("/devices/usb1/") + a.usbPort;
        const QString port = usb + QLatin1Char('/') + a.usbPort + QStringLiteral(":1.0/") + a.tty;
        ASSERT_TRUE(QDir().mkpath(port));
        write(usb + QStringLiteral("/idVendor"), "0403");
        write(usb + QStringLiteral("/idProduct"), "6001");
        write(usb + QStringLiteral("/product"), "FT232R USB UART");
        if (!a.serial.isEmpty())
            write(usb + QStringLiteral("/serial"), a.serial.toUtf8());
        const QString entry = m_roots.sys + QStringLiteral("/class/tty/") + a.tty;
        ASSERT_TRUE(QDir().mkpath(entry));
        ASSERT_TRUE(QFile::link(port, entry + QStringLiteral("/device")));
        if (!a.byId.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(m_roots.dev + QStringLiteral("/serial/by-id")));
            ASSERT_TRUE(QFile::link(QStringLiteral("../../") + a.tty, byIdPath(a.byId)));
        }
        ASSERT_TRUE(QFile::link(ptySlave, node(a.tty)));
    }
    void unplug(const Adapter& a) {
        QFile::remove(node(a.tty));
        if (!a.byId.isEmpty())
            QFile::remove(byIdPath(a.byId));
        QDir(m_roots.sys + QStringLiteral("/class/tty/") + a.tty).removeRecursively();
        QDir(m_roots.sys + QStringLiteral("/devices/usb1/") + a.usbPort).removeRecursively();
    }

private:
    static void write(const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text + '\n');
    }
    DeviceRoots m_roots;
};

// Points <config>/ports/COM<n> at target the way the simulator does: a new link renamed
// over the old name, so the name never goes missing.
void repointComPort(int number, const QString& target) {
    const QString link = ComPortLinkPath(number);
    ASSERT_TRUE(QFile::link(target, link + QStringLiteral(".new")));
    ASSERT_EQ(std::rename(QFile::encodeName(link + QStringLiteral(".new")).constData(),
                          QFile::encodeName(link).constData()),
              0);
}

enum class Loss {
    LinkRemovedAndMadeAgain,     // the simulator stopped and started: the link goes and comes
    LinkLeftDanglingThenPointed, // the link stays, leading nowhere, until pointed anew
    AdapterUnderAnotherName,     // the adapter comes back as ttyUSB21 instead of ttyUSB20
    AdapterThroughItsById,       // the same, while COM<n> leads to its by-id name
};

struct ReturnCase {
    const char* name;
    int number;
    Loss loss;
    PortReturn::Via via;
    bool otherName;
};
void PrintTo(const ReturnCase& c, std::ostream* os) {
    *os << c.name;
}

class PortReturns : public ::testing::TestWithParam<ReturnCase> {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }
    void TearDown() override { unlinkComPort(GetParam().number); }

    // Events for a moment: what is there now has been looked at (no wall-clock wait).
    void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir root;
    FakeAdapters fake{root.path()};
    PortWatch watch;
    std::optional<PortReturn> back;
    int reports = 0;
};

TEST_P(PortReturns, TheWatcherReportsThePathToOpenNow) {
    const ReturnCase& c = GetParam();
    watch.setRoots(fake.roots());
    QObject::connect(&watch, &PortWatch::portReturned, [this](const PortReturn& r) {
        back = r;
        ++reports;
    });
    const QString link = ComPortLinkPath(c.number);
    QDir().mkpath(QFileInfo(link).path());

    auto before = std::make_unique<Pty>();
    Pty after; // the device of the return
    const FakeAdapters::Adapter was{
        QStringLiteral("ttyUSB20"), QStringLiteral("ZV0001"), QStringLiteral("1-1"),
        c.loss == Loss::AdapterThroughItsById ? QStringLiteral("usb-FTDI_FT232R_ZV0001-if00-port0")
                                              : QString()};
    FakeAdapters::Adapter now = was;
    now.tty = QStringLiteral("ttyUSB21");
    now.usbPort = QStringLiteral("1-2"); // into another socket

    // What the port had open, and what the watcher is told of it.
    QString opened;
    AdapterIdentity adapter;
    switch (c.loss) {
    case Loss::LinkRemovedAndMadeAgain:
    case Loss::LinkLeftDanglingThenPointed:
        ASSERT_NO_FATAL_FAILURE(linkComPort(c.number, before->slavePath()));
        opened = before->slavePath();
        break;
    case Loss::AdapterUnderAnotherName:
        ASSERT_NO_FATAL_FAILURE(fake.plug(was, before->slavePath()));
        // COM53 is ttyUSB20 by its number; COM117 through a link to the node.
        if (ComPortDefaultDevice(c.number).isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(linkComPort(c.number, fake.node(was.tty)));
        }
        opened = fake.node(was.tty);
        break;
    case Loss::AdapterThroughItsById:
        ASSERT_NO_FATAL_FAILURE(fake.plug(was, before->slavePath()));
        ASSERT_NO_FATAL_FAILURE(linkComPort(c.number, fake.byIdPath(was.byId)));
        opened = fake.node(was.tty);
        break;
    }
    adapter = IdentifyAdapter(QFileInfo::exists(link) ? link : opened, fake.roots());

    // The cable goes.
    before->closeMaster();
    before.reset();
    switch (c.loss) {
    case Loss::LinkRemovedAndMadeAgain:
        unlinkComPort(c.number);
        break;
    case Loss::LinkLeftDanglingThenPointed:
        break;
    case Loss::AdapterUnderAnotherName:
    case Loss::AdapterThroughItsById:
        fake.unplug(was);
        break;
    }
    ASSERT_TRUE(watch.watchPort(c.number, opened, adapter));
    settle();
    EXPECT_EQ(reports, 0) << "reported while nothing is there";

    // It comes back.
    QString expected;
    switch (c.loss) {
    case Loss::LinkRemovedAndMadeAgain:
    case Loss::LinkLeftDanglingThenPointed:
        ASSERT_NO_FATAL_FAILURE(repointComPort(c.number, after.slavePath()));
        expected = link;
        break;
    case Loss::AdapterUnderAnotherName: {
        // Another adapter of the same kind first: not ours.
        Pty stranger;
        const FakeAdapters::Adapter other{QStringLiteral("ttyUSB22"), QStringLiteral("XX9999"),
                                          QStringLiteral("1-3"), QString()};
        ASSERT_NO_FATAL_FAILURE(fake.plug(other, stranger.slavePath()));
        settle();
        EXPECT_EQ(reports, 0) << "another adapter was taken for ours";
        ASSERT_NO_FATAL_FAILURE(fake.plug(now, after.slavePath()));
        expected = fake.node(now.tty);
        break;
    }
    case Loss::AdapterThroughItsById:
        ASSERT_NO_FATAL_FAILURE(fake.plug(now, after.slavePath()));
        expected = link;
        break;
    }
    ASSERT_TRUE(waitUntil([this] { return reports > 0; }, 5000)) << "not seen";
    EXPECT_EQ(back->via, c.via);
    EXPECT_EQ(back->path.toStdString(), expected.toStdString());
    EXPECT_EQ(back->device.toStdString(),
              QFileInfo(after.slavePath()).canonicalFilePath().toStdString());
    EXPECT_EQ(back->otherName, c.otherName);
    EXPECT_EQ(back->note().isEmpty(), !c.otherName);
    if (c.otherName) {
        EXPECT_EQ(back->note().toStdString(), "the same adapter, now ttyUSB21");
    }
    // What the path leads to is what an open takes.
    EXPECT_TRUE(PortWatch::usable(back->path));
}

// COM53 has a device of its own (/dev/ttyUSB20), COM117 none: the link and the adapter
// bring either back, and the number's own device never stands in for a link that is gone.
INSTANTIATE_TEST_SUITE_P(
    Ports, PortReturns,
    ::testing::Values(ReturnCase{"COM53_LinkRemovedAndMadeAgain", 53, Loss::LinkRemovedAndMadeAgain,
                                 PortReturn::Via::Link, false},
                      ReturnCase{"COM117_LinkRemovedAndMadeAgain", 117,
                                 Loss::LinkRemovedAndMadeAgain, PortReturn::Via::Link, false},
                      ReturnCase{"COM53_LinkLeftDanglingThenPointed", 53,
                                 Loss::LinkLeftDanglingThenPointed, PortReturn::Via::Link, false},
                      ReturnCase{"COM117_LinkLeftDanglingThenPointed", 117,
                                 Loss::LinkLeftDanglingThenPointed, PortReturn::Via::Link, false},
                      ReturnCase{"COM53_AdapterUnderAnotherName", 53, Loss::AdapterUnderAnotherName,
                                 PortReturn::Via::Adapter, true},
                      ReturnCase{"COM117_AdapterUnderAnotherName", 117,
                                 Loss::AdapterUnderAnotherName, PortReturn::Via::Adapter, true},
                      ReturnCase{"COM53_AdapterThroughItsById", 53, Loss::AdapterThroughItsById,
                                 PortReturn::Via::Link, true},
                      ReturnCase{"COM117_AdapterThroughItsById", 117, Loss::AdapterThroughItsById,
                                 PortReturn::Via::Link, true}),
    CaseName());

// Without a link: the device that was open, back under its own name, and the number's own
// device (a port without any adapter behind it: a built-in one).
TEST(PortReturnsWithoutALink, TheDeviceThatWasOpenOrTheNumbersOwnDevice) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    FakeAdapters fake(root.path());
    PortWatch watch;
    watch.setRoots(fake.roots());
    std::optional<PortReturn> back;
    QObject::connect(&watch, &PortWatch::portReturned, [&](const PortReturn& r) { back = r; });

    // COM117 led to an adapter's node; the link was removed, the adapter comes back.
    Pty a;
    const FakeAdapters::Adapter adapter{QStringLiteral("ttyUSB7"), QStringLiteral("ZV0007"),
                                        QStringLiteral("1-1"), QString()};
    ASSERT_NO_FATAL_FAILURE(fake.plug(adapter, a.slavePath()));
    const AdapterIdentity id = IdentifyAdapter(fake.node(adapter.tty), fake.roots());
    fake.unplug(adapter);
    ASSERT_TRUE(watch.watchPort(117, fake.node(adapter.tty), id));
    ASSERT_NO_FATAL_FAILURE(fake.plug(adapter, a.slavePath()));
    ASSERT_TRUE(waitUntil([&] { return back.has_value(); }, 5000));
    EXPECT_EQ(back->via, PortReturn::Via::Device);
    EXPECT_EQ(back->path, fake.node(adapter.tty));
    EXPECT_FALSE(back->otherName);

    // COM53's own device, ttyUSB20, with nothing known of it.
    back.reset();
    ASSERT_TRUE(watch.watchPort(53, QString(), AdapterIdentity()));
    Pty b;
    ASSERT_TRUE(QFile::link(b.slavePath(), fake.node(QStringLiteral("ttyUSB20"))));
    ASSERT_TRUE(waitUntil([&] { return back.has_value(); }, 5000));
    EXPECT_EQ(back->via, PortReturn::Via::FixedDevice);
    EXPECT_EQ(back->path, fake.node(QStringLiteral("ttyUSB20")));
}

// An adapter is known by its by-id name, or by its ids and serial number; one without a
// serial number by the socket it is in, or as the only one of its kind.
TEST(AdapterIdentity, IsFoundByWhatTheSystemKnowsOfIt) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    FakeAdapters fake(root.path());
    Pty a, b;
    const FakeAdapters::Adapter withSerial{QStringLiteral("ttyUSB0"), QStringLiteral("ZV0001"),
                                           QStringLiteral("1-1"),
                                           QStringLiteral("usb-FTDI_FT232R_ZV0001-if00-port0")};
    ASSERT_NO_FATAL_FAILURE(fake.plug(withSerial, a.slavePath()));
    const AdapterIdentity id = IdentifyAdapter(fake.byIdPath(withSerial.byId), fake.roots());
    EXPECT_EQ(id.device.toStdString(), "ttyUSB0");
    EXPECT_EQ(id.byId, withSerial.byId);
    EXPECT_EQ(id.vendorId.toStdString(), "0403");
    EXPECT_EQ(id.productId.toStdString(), "6001");
    EXPECT_EQ(id.serial.toStdString(), "ZV0001");
    EXPECT_EQ(id.usbPort.toStdString(), "1-1");
    EXPECT_EQ(id.product.toStdString(), "FT232R USB UART");
    // The node alone finds its by-id name too.
    EXPECT_EQ(IdentifyAdapter(fake.node(QStringLiteral("ttyUSB0")), fake.roots()).byId,
              withSerial.byId);
    EXPECT_EQ(FindAdapter(id, fake.roots()), fake.node(QStringLiteral("ttyUSB0")));
    // A pseudo-terminal is no adapter.
    EXPECT_FALSE(IdentifyAdapter(b.slavePath(), fake.roots()).isKnown());

    // Without a serial number: the socket, or the only one of its kind.
    fake.unplug(withSerial);
    EXPECT_TRUE(FindAdapter(id, fake.roots()).isEmpty());
    const FakeAdapters::Adapter cheap{QStringLiteral("ttyUSB3"), QString(), QStringLiteral("1-4"),
                                      QString()};
    ASSERT_NO_FATAL_FAILURE(fake.plug(cheap, a.slavePath()));
    AdapterIdentity cheapId = IdentifyAdapter(fake.node(cheap.tty), fake.roots());
    ASSERT_TRUE(cheapId.isKnown());
    fake.unplug(cheap);
    FakeAdapters::Adapter moved = cheap;
    moved.tty = QStringLiteral("ttyUSB4");
    moved.usbPort = QStringLiteral("1-5");
    ASSERT_NO_FATAL_FAILURE(fake.plug(moved, a.slavePath()));
    EXPECT_EQ(FindAdapter(cheapId, fake.roots()), fake.node(QStringLiteral("ttyUSB4")))
        << "the only one of its kind";
    FakeAdapters::Adapter twin = cheap; // back in its socket, beside one like it
    twin.tty = QStringLiteral("ttyUSB5");
    ASSERT_NO_FATAL_FAILURE(fake.plug(twin, b.slavePath()));
    EXPECT_EQ(FindAdapter(cheapId, fake.roots()), fake.node(QStringLiteral("ttyUSB5")))
        << "the one in its socket";
    fake.unplug(twin);
    twin.usbPort = QStringLiteral("1-6");
    ASSERT_NO_FATAL_FAILURE(fake.plug(twin, b.slavePath()));
    EXPECT_TRUE(FindAdapter(cheapId, fake.roots()).isEmpty()) << "two alike: neither is taken";
}

} // namespace
