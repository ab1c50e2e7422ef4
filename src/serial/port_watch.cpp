#include "serial/port_watch.h"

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

} // namespace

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
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        if (error)
            *error = QStringLiteral("cannot watch for the device: %1")
                         .arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    m_path = path;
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

void PortWatch::arm() {
    for (int wd : m_watches)
        inotify_rm_watch(m_fd, wd);
    m_watches.clear();
    QString name = m_path;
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

void PortWatch::check() {
    if (m_fd >= 0 && usable(m_path))
        emit deviceAppeared();
}
