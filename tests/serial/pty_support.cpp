/*
 * Test helpers that let a test act as the serial device. Pty opens a pseudo-terminal master whose
 * slave path a COM link can point at, then writes and reads raw bytes on the master. linkComPort
 * and unlinkComPort manage that link file under the config directory's ports folder, runEventsFor
 * spins a local Qt event loop for a fixed time, and bytesOf builds byte arrays from integer
 * values.
 */
#include "pty_support.h"

#include "serial/port_names.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

Pty::Pty() {
    // O_NOCTTY keeps the test process from taking the terminal as its controlling tty; grantpt and
    // unlockpt must both succeed before the slave can be opened, otherwise construction throws.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[128] = {};
    if (ptsname_r(m_master, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    m_slave = QString::fromLocal8Bit(name);
}

Pty::~Pty() {
    closeMaster();
}

void Pty::closeMaster() {
    if (m_master >= 0)
        ::close(m_master);
    // Reset to -1 so that a second call, or the destructor after an explicit close, never closes
    // the descriptor again.
    m_master = -1;
}

void Pty::write(const QByteArray& bytes) const {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A partial write advances done and loops, and an interrupted write is retried; any other
        // failure, or a zero-byte write, records a fatal assertion and returns from this function.
        if (n < 0 && errno == EINTR)
            continue;
        ASSERT_GT(n, 0) << "write to the pty master failed";
        done += n;
    }
}

QByteArray Pty::read(int n, int timeoutMs) const {
    QByteArray got;
    QDeadlineTimer deadline(timeoutMs);
    while (got.size() < n && !deadline.hasExpired()) {
        pollfd p{m_master, POLLIN, 0};
        // Poll waits at most the time left; a timeout or error loops back to the deadline check,
        // so the result can hold fewer than n bytes.
        if (::poll(&p, 1, static_cast<int>(deadline.remainingTime())) <= 0)
            continue;
        char buf[4096];
        // Never asks for more than is still missing, so the result never exceeds n.
        const ssize_t r = ::read(m_master, buf, std::min<size_t>(sizeof buf, n - got.size()));
        if (r > 0)
            got.append(buf, r);
    }
    return got;
}

void linkComPort(int number, const QString& target) {
    QDir().mkpath(ZvConfigDir() + QStringLiteral("/ports"));
    // QFile::link does not replace an existing file, so the old link is removed first.
    unlinkComPort(number);
    ASSERT_TRUE(QFile::link(target, ComPortLinkPath(number)));
}

void unlinkComPort(int number) {
    QFile::remove(ComPortLinkPath(number));
}

void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}
