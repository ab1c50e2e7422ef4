#include "serial/adapter_identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

constexpr int MaxLinkHops = 16;
// From the tty's device folder up to the USB device: the port (usb-serial), the interface,
// then the device; a level more for hubs that add one.
constexpr int MaxUsbLevels = 4;

QString byIdDir(const DeviceRoots& roots) {
    return roots.dev + QStringLiteral("/serial/by-id");
}

QString readLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(256)).trimmed();
}

// The tty name the chain of links from path reaches in <dev>, with by-id's name on the way.
QString ttyNameOf(const QString& path, const DeviceRoots& roots, QString* byId = nullptr) {
    const QString dev = QDir::cleanPath(roots.dev);
    const QString ids = QDir::cleanPath(byIdDir(roots));
    QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        const QFileInfo fi(p);
        const QString folder = QDir::cleanPath(fi.absolutePath());
        if (folder == ids && byId)
            *byId = fi.fileName();
        if (folder == dev &&
            QFileInfo::exists(roots.sys + QStringLiteral("/class/tty/") + fi.fileName()))
            return fi.fileName();
        if (!fi.isSymLink())
            break;
        p = QDir::cleanPath(fi.symLinkTarget());
    }
    return {};
}

// The USB device a tty belongs to, read from sysfs; false when it is on no USB device.
bool readUsb(const QString& tty, const DeviceRoots& roots, AdapterIdentity& id) {
    const QString sys = QFileInfo(roots.sys).canonicalFilePath();
    QString dir =
        QFileInfo(roots.sys + QStringLiteral("/class/tty/") + tty + QStringLiteral("/device"))
            .canonicalFilePath();
    for (int level = 0; level < MaxUsbLevels && !dir.isEmpty() && dir.startsWith(sys + '/');
         ++level) {
        if (QFileInfo::exists(dir + QStringLiteral("/idVendor"))) {
            id.vendorId = readLine(dir + QStringLiteral("/idVendor"));
            id.productId = readLine(dir + QStringLiteral("/idProduct"));
            id.serial = readLine(dir + QStringLiteral("/serial"));
            id.product = readLine(dir + QStringLiteral("/product"));
            id.usbPort = QFileInfo(dir).fileName();
            return !id.vendorId.isEmpty();
        }
        dir = QFileInfo(dir).path();
    }
    return false;
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString nodeIfThere(const QString& tty, const DeviceRoots& roots) {
    const QString node = roots.dev + QLatin1Char('/') + tty;
    return QFileInfo::exists(node) ? node : QString();
}

} // namespace

bool AdapterIdentity::sameAdapter(const AdapterIdentity& other) const {
    if (!byId.isEmpty() && byId == other.byId)
        return true;
    if (vendorId.isEmpty() || vendorId != other.vendorId || productId != other.productId)
        return false;
    if (!serial.isEmpty() || !other.serial.isEmpty())
        return serial == other.serial;
    return !usbPort.isEmpty() && usbPort == other.usbPort;
}

AdapterIdentity IdentifyAdapter(const QString& path, const DeviceRoots& roots) {
    AdapterIdentity id;
    QString byId;
    id.device = ttyNameOf(path, roots, &byId);
    if (id.device.isEmpty())
        return {};
    if (byId.isEmpty())
        for (const QString& name : entries(byIdDir(roots)))
            if (ttyNameOf(byIdDir(roots) + QLatin1Char('/') + name, roots) == id.device) {
                byId = name;
                break;
            }
    id.byId = byId;
    readUsb(id.device, roots, id);
    return id;
}

QString FindAdapter(const AdapterIdentity& adapter, const DeviceRoots& roots) {
    if (!adapter.byId.isEmpty()) {
        const QString tty = ttyNameOf(byIdDir(roots) + QLatin1Char('/') + adapter.byId, roots);
        if (!tty.isEmpty())
            return nodeIfThere(tty, roots);
    }
    if (adapter.vendorId.isEmpty())
        return {};
    // Its kind of adapter wherever it is plugged in now.
    std::vector<AdapterIdentity> alike;
    for (const QString& tty : entries(roots.sys + QStringLiteral("/class/tty"))) {
        AdapterIdentity other;
        other.device = tty;
        if (readUsb(tty, roots, other) && other.vendorId == adapter.vendorId &&
            other.productId == adapter.productId)
            alike.push_back(other);
    }
    for (const AdapterIdentity& other : alike)
        if (adapter.sameAdapter(other))
            return nodeIfThere(other.device, roots);
    // Without a serial number, the only one of its kind is taken for it.
    if (adapter.serial.isEmpty() && alike.size() == 1 && alike.front().serial.isEmpty())
        return nodeIfThere(alike.front().device, roots);
    return {};
}
