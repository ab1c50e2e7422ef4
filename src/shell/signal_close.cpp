/*
 * Carries SIGTERM, SIGHUP and SIGINT from the signal handler into the event loop through a
 * process-wide pipe: the handler writes the signal number as one byte, and a notifier on the read
 * end emits requested() with it. A second signal ends the process inside the handler.
 */
#include "shell/signal_close.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
std::atomic<int> g_first{0};

constexpr int Handled[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void onSignal(int signal) {
    int expected = 0;
    // Succeeds only while g_first is 0, so the first signal is recorded and queued and any later
    // one exits.
    if (!g_first.compare_exchange_strong(expected, signal)) {
        // Asked twice: the user wants out now.
        _exit(128 + signal);
    }
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
}

} // namespace

SignalClose::SignalClose(QObject* parent) : QObject(parent) {
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        while (read(g_pipe[0], &byte, 1) == 1)
            emit requested(int(static_cast<unsigned char>(byte)));
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : Handled)
        sigaction(s, &action, nullptr);
}

SignalClose::~SignalClose() {
    for (int s : Handled)
        std::signal(s, SIG_DFL);
}

int SignalClose::received() {
    return g_first.load();
}
