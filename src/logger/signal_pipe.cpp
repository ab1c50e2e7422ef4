/*
 * Routes SIGINT, SIGTERM and SIGUSR1 through a nonblocking pipe into Qt signals. The handler only
 * writes the signal number as one byte. A QSocketNotifier on the read end calls drain on the
 * owning thread's event loop, and drain emits markRequested for SIGUSR1 and stopRequested for the
 * others. The pipe is global, so the handlers and every instance share it.
 */
#include "logger/signal_pipe.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_stops = 0;

void onSignal(int sig) {
    // write may change errno; restoring it keeps the interrupted code's errno intact.
    const int saved = errno;
    if (sig == SIGINT || sig == SIGTERM) {
        g_stops = g_stops + 1;
        // The second stop signal ends the process at once, with status 128 plus the signal number.
        if (g_stops > 1)
            _exit(128 + sig); // asked twice: no more waiting
    }
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &b, 1);
    errno = saved;
}

} // namespace

SignalPipe::SignalPipe(QObject* parent) : QObject(parent) {
    // On failure no handler is installed and m_notifier stays null, so ok() reports false.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // With SA_RESTART, system calls that a signal interrupts resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGUSR1})
        sigaction(sig, &sa, nullptr);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
}

SignalPipe::~SignalPipe() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGUSR1})
        sigaction(sig, &sa, nullptr);
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void SignalPipe::drain() {
    unsigned char buffer[64];
    for (;;) {
        // The read end is nonblocking, so the loop empties the pipe and stops when read returns 0
        // or fails.
        const ssize_t n = ::read(g_pipe[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == SIGUSR1)
                emit markRequested();
            else
                emit stopRequested(buffer[i]);
        }
    }
}
