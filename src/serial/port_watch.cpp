#include "serial/port_watch.h"

#include "serial/port_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Anything that can make a name appear or change what it leads to.
constexpr std::uint32_t WatchMask =
    IN_CREATE | IN_MOVED_TO | IN_ATTRIB | IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF;
constexpr int MaxLinkHops = 8;

QString parentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

bool present(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString nodeOf(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

QString PortReturn::note() const {
    if (!otherName)
        return {};
    return QCoreApplication::translate("PortWatch", "the same adapter, now %1").arg(name);
}

PortWatch::PortWatch(QObject* parent) : QObject(parent) {}

PortWatch::~PortWatch() {
    stop();
}

bool PortWatch::usable(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    // udev may make the node a moment before it gives it to the dialout group.
    return ::access(name.constData(), R_OK | W_OK) == 0;
}

bool PortWatch::watch(const QString& path, QString* error) {
    stop();
    m_number = 0;
    m_path = path;
    return start(error);
}

bool PortWatch::watchPort(int number, const QString& openedDevice, const AdapterIdentity& adapter,
                          QString* error) {
    stop();
    m_number = number;
    m_path = ComPortLinkPath(number);
    m_openedDevice = openedDevice;
    m_adapter = adapter;
    return start(error);
}

bool PortWatch::start(QString* error) {
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        if (error)
            *error = QCoreApplication::translate("PortWatch", "cannot watch for the device: %1")
                         .arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { onEvents(); });
    arm();
    // It may be back before anyone watched.
    QTimer::singleShot(0, this, [this] { check(); });
    return true;
}

void PortWatch::stop() {
    if (m_notifier) {
        m_notifier->setEnabled(false);
        delete m_notifier;
        m_notifier = nullptr;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_watches.clear();
}

void PortWatch::armChain(const QString& path) {
    QString name = path;
    for (int hop = 0; hop < MaxLinkHops && !name.isEmpty(); ++hop) {
        // The nearest directory on the way to the name that exists now.
        QString dir = parentOf(name);
        while (dir != QStringLiteral("/") && !QFileInfo(dir).isDir())
            dir = parentOf(dir);
        const int wd = inotify_add_watch(m_fd, QFile::encodeName(dir).constData(), WatchMask);
        if (wd >= 0)
            m_watches.push_back(wd);
        const QFileInfo info(name);
        if (!info.isSymLink())
            break;
        // Follow the link: its target's directory may change on its own (by-id links).
        const QString target = info.symLinkTarget();
        if (target == name)
            break;
        name = target;
    }
}

void PortWatch::arm() {
    for (int wd : m_watches)
        inotify_rm_watch(m_fd, wd);
    m_watches.clear();
    armChain(m_path);
    if (m_number == 0)
        return;
    if (!m_openedDevice.isEmpty())
        armChain(m_openedDevice);
    const QString fixed = ComPortDefaultDevice(m_number);
    if (!fixed.isEmpty())
        armChain(m_roots.dev + QLatin1Char('/') + QFileInfo(fixed).fileName());
    if (m_adapter.isKnown()) {
        // New device nodes, and the adapter's by-id name.
        armChain(m_roots.dev + QStringLiteral("/serial/by-id/x"));
        armChain(m_roots.dev + QStringLiteral("/x"));
    }
}

void PortWatch::onEvents() {
    // Take every queued event; which one it was does not matter, only what is there now.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
    }
    arm();
    check();
}

std::optional<PortReturn> PortWatch::lookNow() const {
    // How path came back: the node it leads to, its name, and whether it is the adapter
    // that was open under another name.
    const auto found = [this](PortReturn::Via via, const QString& path) {
        PortReturn r;
        r.via = via;
        r.path = path;
        r.device = nodeOf(path);
        const AdapterIdentity now = IdentifyAdapter(path, m_roots);
        r.name = now.device.isEmpty() ? QFileInfo(r.device).fileName() : now.device;
        r.otherName =
            m_adapter.isKnown() && now.sameAdapter(m_adapter) && now.device != m_adapter.device;
        return r;
    };
    if (m_number == 0) {
        if (!usable(m_path))
            return std::nullopt;
        return found(PortReturn::Via::Link, m_path);
    }
    if (present(m_path)) {
        // The number's link decides where the port is, as long as it leads somewhere.
        if (usable(m_path))
            return found(PortReturn::Via::Link, m_path);
    } else {
        // A pseudo-terminal's number is taken by the next terminal that opens: only a
        // link brings one back. An adapter's node is the adapter when it says so.
        const bool ownName =
            !m_openedDevice.isEmpty() && usable(m_openedDevice) &&
            (m_adapter.isKnown() ? IdentifyAdapter(m_openedDevice, m_roots).sameAdapter(m_adapter)
                                 : !nodeOf(m_openedDevice).startsWith(QLatin1String("/dev/pts/")));
        if (ownName)
            return found(PortReturn::Via::Device, m_openedDevice);
        const QString fixed = ComPortDefaultDevice(m_number);
        if (!fixed.isEmpty()) {
            const QString node = m_roots.dev + QLatin1Char('/') + QFileInfo(fixed).fileName();
            if (usable(node))
                return found(PortReturn::Via::FixedDevice, node);
        }
    }
    if (m_adapter.isKnown()) {
        const QString adapter = FindAdapter(m_adapter, m_roots);
        if (!adapter.isEmpty() && usable(adapter))
            return found(PortReturn::Via::Adapter, adapter);
    }
    return std::nullopt;
}

void PortWatch::check() {
    if (m_fd < 0)
        return;
    const std::optional<PortReturn> back = lookNow();
    if (!back)
        return;
    if (m_number != 0)
        emit portReturned(*back);
    if (m_fd >= 0) // unless a receiver stopped watching
        emit deviceAppeared();
}
