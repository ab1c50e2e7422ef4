/*
 * Maps COM port numbers to Linux device paths and finds which of them are present. A number leads
 * first to a link named COM<n> in the config directory's ports folder, and otherwise to a fixed
 * ttyS, ttyUSB or ttyACM node. ProbeComPort checks that path, rejects ttyS nodes with no UART
 * behind them, and opens the node without blocking to learn whether it is in use or not accessible
 * to this user; it then reads a USB product name from sysfs. ListComPorts collects candidate
 * numbers from link names and existing fixed nodes, then probes each in ascending order.
 */
#include "serial/port_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <set>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

QString ZvConfigDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/ZedoVudera");
}

static QString portsDir() {
    return ZvConfigDir() + QStringLiteral("/ports");
}

QString ComPortLinkPath(int number) {
    return portsDir() + QStringLiteral("/COM") + QString::number(number);
}

// Each range of 32 numbers maps to one device family starting at index 0: 1 gives /dev/ttyS0, 53
// gives 53-33 = 20, so /dev/ttyUSB20, and 96 gives /dev/ttyACM31.
QString ComPortDefaultDevice(int number) {
    if (number >= 1 && number <= 32)
        return QStringLiteral("/dev/ttyS") + QString::number(number - 1);
    if (number >= 33 && number <= 64)
        return QStringLiteral("/dev/ttyUSB") + QString::number(number - 33);
    if (number >= 65 && number <= 96)
        return QStringLiteral("/dev/ttyACM") + QString::number(number - 65);
    return {};
}

static bool linkExists(const QString& path) {
    struct stat st {};
    // lstat does not follow the link, so a link whose target is gone still counts and still wins
    // over the fixed mapping.
    return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString ComPortDevicePath(int number) {
    QString link = ComPortLinkPath(number);
    if (linkExists(link))
        return link;
    const QString node = ComPortDefaultDevice(number);
    // With no link and no fixed node (0, or 97 and up), the link path is returned so an open names
    // where a link would go.
    return node.isEmpty() ? link : node;
}

// A /dev/ttyS node exists for every possible UART; sysfs says whether one is there.
static bool noUartBehind(const QString& canonical) {
    const QFileInfo fi(canonical);
    // Only direct /dev/ttyS* nodes are checked; the path is already canonical, so links have been
    // resolved.
    if (fi.path() != QLatin1String("/dev") || !fi.fileName().startsWith(QLatin1String("ttyS")))
        return false;
    QFile type(QStringLiteral("/sys/class/tty/") + fi.fileName() + QStringLiteral("/type"));
    // An unreadable type file keeps the port: only a readable PORT_UNKNOWN rules it out.
    if (!type.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const int value = type.readAll().trimmed().toInt(&ok);
    return ok && value == PORT_UNKNOWN;
}

// USB adapters: the product string of the USB device a few levels above the tty.
static QString usbProduct(const QString& canonical) {
    const QFileInfo fi(canonical);
    if (fi.path() != QLatin1String("/dev"))
        return {};
    QString dir =
        QFileInfo(QStringLiteral("/sys/class/tty/") + fi.fileName() + QStringLiteral("/device"))
            .canonicalFilePath();
    if (dir.isEmpty() || !dir.contains(QLatin1String("/usb")))
        return {};
    // Climbs at most four parent directories while still under /sys/devices/, stopping at the
    // first readable product file.
    for (int level = 0; level < 4 && dir.startsWith(QLatin1String("/sys/devices/")); ++level) {
        QFile product(dir + QStringLiteral("/product"));
        if (product.open(QIODevice::ReadOnly))
            return QString::fromUtf8(product.readAll()).trimmed();
        dir = QFileInfo(dir).path();
    }
    return {};
}

std::optional<ComPortInfo> ProbeComPort(int number) {
    const QString path = ComPortDevicePath(number);
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // stat follows links, so a dangling COM<n> link or a target that is not a character device
    // makes the port absent.
    if (stat(native.constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return std::nullopt;

    ComPortInfo info;
    info.number = number;
    info.device = QFileInfo(path).canonicalFilePath();
    if (noUartBehind(info.device))
        return std::nullopt;

    // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY keeps the port from
    // becoming this process's controlling terminal.
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case EBUSY: // held exclusively by another program
            info.inUse = true;
            break;
        case EACCES:
        case EPERM:
            info.accessible = false;
            break;
        default: // ENXIO, ENODEV, EIO: nothing behind the node
            return std::nullopt;
        }
    } else {
        serial_struct ss{};
        // The ioctl fails on ttys without serial_struct support (ptys, for example); unknownUart
        // is then false and the port is kept.
        const bool unknownUart = ioctl(fd, TIOCGSERIAL, &ss) == 0 && ss.type == PORT_UNKNOWN;
        const bool isTty = isatty(fd);
        // A non-blocking exclusive flock fails when another descriptor holds one; the probe's own
        // lock ends with close.
        if (isTty && !unknownUart && flock(fd, LOCK_EX | LOCK_NB) != 0)
            info.inUse = true;
        ::close(fd);
        if (!isTty || unknownUart)
            return std::nullopt;
    }
    info.product = usbProduct(info.device);
    return info;
}

QList<ComPortInfo> ListComPorts() {
    std::set<int> candidates;
    // A leading 1-9 followed by at most eight digits excludes COM0 and leading zeros, and keeps
    // toInt within int range.
    static const QRegularExpression linkName(QStringLiteral("^COM([1-9][0-9]{0,8})$"));
    const QStringList links =
        QDir(portsDir()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : links) {
        const auto match = linkName.match(name);
        if (match.hasMatch())
            candidates.insert(match.captured(1).toInt());
    }
    for (int n = 1; n <= 96; ++n) {
        struct stat st {};
        if (stat(QFile::encodeName(ComPortDefaultDevice(n)).constData(), &st) == 0)
            candidates.insert(n);
    }

    QList<ComPortInfo> ports;
    // The set removes duplicates and sorts the numbers, so a number with both a link and a fixed
    // node is probed once, in ascending order.
    for (int n : candidates) {
        if (auto info = ProbeComPort(n))
            ports.append(*info);
    }
    return ports;
}

void EnumComPorts(QStringList& list) {
    for (const ComPortInfo& info : ListComPorts())
        list.append(QString::number(info.number));
}
