/*
 * Runs one worker thread per open serial fd that waits in poll on a stop eventfd, a kick eventfd
 * and the device, reads input into a shared buffer, sends queued output, and looks at modem lines
 * and error counters on a timer. Input reaches the owner through a blocking handshake: deliverSync
 * posts a serve request and waits on m_cv until CompleteSyncRequest answers with the same id,
 * while the owner's Read takes the announced bytes under m_lock. The buffer, the output queue, the
 * counts and the handshake state are all shared under m_lock. Start launches Execute; RequestStop
 * and WaitFor end it, and the destructor does both, answering any request still waiting.
 */
#include "serial/event_thread.h"

#include "serial/monotonic_clock.h"
#include "serial/serial_error.h"
#include "serial/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>

namespace {

// Line states have no pollable event on Linux: they are looked at this often,
// and only when the owner asked for line events and the device has modem lines.
constexpr int kLineWatchMs = 50;
// Wake-ups that bring nothing in a row before the device counts as broken.
constexpr int kMaxIdleWakes = 100;
// Output the owner may queue beyond what the kernel holds.
constexpr qsizetype kTxQueueLimit = 1 << 20;

// Maps the kernel's TIOCM bits to the ModemStatus word the owner gets; carrier detect becomes
// RlsdOn.
std::uint32_t modemWord(int status) {
    std::uint32_t w = 0;
    if (status & TIOCM_CTS)
        w |= ModemStatus::CtsOn;
    if (status & TIOCM_DSR)
        w |= ModemStatus::DsrOn;
    if (status & TIOCM_RI)
        w |= ModemStatus::RingOn;
    if (status & TIOCM_CD)
        w |= ModemStatus::RlsdOn;
    return w;
}

// Both eventfds are non-blocking and close-on-exec; failing to make one throws std::system_error
// with errno.
int makeEventFd() {
    const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    return fd;
}

void signalEventFd(int fd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

} // namespace

TRurCommThread::TRurCommThread(DOreDorIror* port, int fd, std::uint64_t period,
                               TPortOptions options)
    : m_port(port), m_fd(fd), m_period(period), m_options(options) {
    m_stopFd = makeEventFd();
    // If the second eventfd cannot be made, the first is closed before the exception goes on, so a
    // failed constructor leaks no descriptor.
    try {
        m_kickFd = makeEventFd();
    } catch (...) {
        ::close(m_stopFd);
        throw;
    }
}

TRurCommThread::~TRurCommThread() {
    // Only a started thread is stopped and joined; the eventfds are closed after the join, so the
    // loop never polls a closed descriptor.
    if (m_thread.joinable()) {
        RequestStop();
        // Nobody may run handlers any more: answer waiting deliveries unserved.
        WaitFor([this] {
            std::uint64_t id = 0;
            std::int64_t arrival = 0;
            // Answering with false makes the worker's deliverSync return Abandon, so it stops
            // waiting and Execute can finish for the join.
            if (TakeSyncRequest(id, arrival))
                CompleteSyncRequest(id, false);
        });
    }
    ::close(m_stopFd);
    ::close(m_kickFd);
}

void TRurCommThread::Start() {
    m_thread = std::thread([this] { Execute(); });
}

void TRurCommThread::RequestStop() {
    {
        std::lock_guard lk(m_lock);
        m_stopRequested = true;
    }
    m_cv.notify_all();
    signalEventFd(m_stopFd);
}

void TRurCommThread::WaitFor(const std::function<void()>& serve) {
    std::unique_lock lk(m_lock);
    while (!m_finished) {
        // A request that is posted but not yet taken is served here, unlocked because serve takes
        // m_lock itself through TakeSyncRequest and CompleteSyncRequest.
        if (m_syncPending != 0 && !m_syncTaken) {
            lk.unlock();
            serve();
            lk.lock();
            continue;
        }
        m_cv.wait(lk);
    }
    lk.unlock();
    if (m_thread.joinable())
        m_thread.join();
}

bool TRurCommThread::Running() const {
    std::lock_guard lk(m_lock);
    return m_thread.joinable() && !m_finished;
}

bool TRurCommThread::stopRequested() const {
    std::lock_guard lk(m_lock);
    return m_stopRequested;
}

bool TRurCommThread::TakeSyncRequest(std::uint64_t& id, std::int64_t& arrivalMs) {
    std::lock_guard lk(m_lock);
    // m_syncTaken marks a request as claimed, so two callers never both serve the same one.
    if (m_syncPending == 0 || m_syncTaken)
        return false;
    m_syncTaken = true;
    id = m_syncPending;
    arrivalMs = m_syncArrivalMs;
    return true;
}

void TRurCommThread::CompleteSyncRequest(std::uint64_t id, bool handlerAssigned) {
    {
        std::lock_guard lk(m_lock);
        if (m_syncPending != id)
            return;
        m_syncPending = 0;
        m_syncTaken = false;
        m_syncDone = id;
        m_syncHandlerAssigned = handlerAssigned;
    }
    m_cv.notify_all();
}

std::uint32_t TRurCommThread::InputCount() const {
    std::lock_guard lk(m_lock);
    return m_inputCount;
}

int TRurCommThread::Read(char* dst, int count) {
    if (count <= 0)
        return 0;
    std::lock_guard lk(m_lock);
    // The owner reads no more than was announced and no more than is buffered: with 10 announced,
    // 25 unread and a request for 64, 10 bytes are copied.
    count =
        static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(count), m_inputCount));
    count = std::min(count, m_buffer.Unread());
    if (count <= 0)
        return 0;
    std::memcpy(dst, m_buffer.At(m_buffer.FReadPos), static_cast<size_t>(count));
    m_buffer.FReadPos += count;
    if (m_buffer.FReadPos >= m_buffer.FWritePos)
        m_buffer.Reset();
    m_inputCount -= static_cast<std::uint32_t>(count);
    return count;
}

void TRurCommThread::Purge() {
    std::lock_guard lk(m_lock);
    tcflush(m_fd, TCIFLUSH);
    m_buffer.Reset();
    m_inputCount = 0;
    m_pending = 0;
}

std::int64_t TRurCommThread::LastArrivalMs() const {
    std::lock_guard lk(m_lock);
    return m_lastArrivalMs;
}

std::uint64_t TRurCommThread::BytesReceived() const {
    std::lock_guard lk(m_lock);
    return m_bytesReceived;
}

void TRurCommThread::kick() {
    signalEventFd(m_kickFd);
}

int TRurCommThread::Write(const char* data, int count, bool& lost) {
    lost = false;
    if (count <= 0)
        return 0;
    std::lock_guard lk(m_lock);
    // Refuse before sending anything, so that a refused write loses nothing.
    if (m_txQueue.size() + count > kTxQueueLimit)
        throw EDurIveRada(QCoreApplication::translate("SerialPort", "Transmit queue full"));
    int written = 0;
    // Bytes go straight to the fd only when nothing is queued, so new data never overtakes queued
    // data.
    if (m_txQueue.isEmpty()) {
        while (written < count) {
            const ssize_t n = ::write(m_fd, data + written, static_cast<size_t>(count - written));
            if (n > 0) {
                written += static_cast<int>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || errno == EAGAIN)
                break;
            lost = true; // EIO: the device is gone
            return written;
        }
    }
    // What the kernel would not take now is queued, and the kick makes the loop poll for POLLOUT.
    if (written < count) {
        m_txQueue.append(data + written, count - written);
        kick();
    }
    return written;
}

void TRurCommThread::WatchDrain() {
    {
        std::lock_guard lk(m_lock);
        m_drainWatch = true;
    }
    kick();
}

void TRurCommThread::ReportLinkLost() {
    if (!m_lostReported.exchange(true))
        m_port->postPortMessage(m_period, DOreDorIror::PortMessage::LinkLost, 0);
}

bool TRurCommThread::flushTx() {
    std::lock_guard lk(m_lock);
    bool wrote = false;
    // Writes as much of the queue as the kernel takes; a hard error returns false and the loop
    // treats the link as lost.
    while (!m_txQueue.isEmpty()) {
        const ssize_t n =
            ::write(m_fd, m_txQueue.constData(), static_cast<size_t>(m_txQueue.size()));
        if (n > 0) {
            m_txQueue.remove(0, n);
            wrote = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno == EAGAIN)
            break;
        return false;
    }
    // A POLLOUT wake that moves nothing counts toward the idle limit, like a read that brings
    // nothing.
    if (wrote)
        m_idleWakes = 0;
    else
        ++m_idleWakes;
    return true;
}

int TRurCommThread::drainCheckMs() {
    {
        std::lock_guard lk(m_lock);
        // -1 means no drain timeout: none was asked for, or bytes still wait in the queue and
        // POLLOUT brings the loop back.
        if (!m_drainWatch || !m_txQueue.isEmpty())
            return -1;
    }
    int queued = 0;
    if (ioctl(m_fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
        // Look again about when the driver should have sent it.
        const int baud = std::max(50, m_port->m_baudrate.load());
        // Ten bits per byte: 96 bytes still in the driver at 9600 baud give 96*10*1000/9600+1 =
        // 101 ms, kept within 1 to 1000 ms.
        const long long ms = static_cast<long long>(queued) * 10 * 1000 / baud + 1;
        return static_cast<int>(std::clamp(ms, 1LL, 1000LL));
    }
    {
        std::lock_guard lk(m_lock);
        // The driver is empty: the watch ends, and DataSent is posted only when the owner has a
        // handler for it.
        m_drainWatch = false;
    }
    if (m_port->OnDataSent.assigned())
        m_port->postPortMessage(m_period, DOreDorIror::PortMessage::DataSent, 0);
    return -1;
}

int TRurCommThread::restMs() {
    if (m_restUntilMs == 0)
        return 0;
    if (m_port->m_rxBatch.load() <= 1) {
        endRest(); // every byte is wanted again
        return 0;
    }
    const std::int64_t left = m_restUntilMs - ZvMonotonicMs();
    if (left > 0)
        return static_cast<int>(left);
    // Over: another one while bytes still come and the batch is not complete.
    return planRest() ? static_cast<int>(std::max<std::int64_t>(1, m_restUntilMs - ZvMonotonicMs()))
                      : 0;
}

bool TRurCommThread::planRest() {
    const int batch = m_port->m_rxBatch.load();
    const bool direct = m_port->m_rxTimeout.load() <= 0 && !m_port->m_lineMode.load() &&
                        !m_port->m_rxThresholdUse.load();
    int queued = 0;
    // Resting applies only to plain announcing with a batch above 1; a failed ioctl, empty input
    // or a full batch reads at once.
    if (batch <= 1 || !direct || ioctl(m_fd, FIONREAD, &queued) != 0 || queued <= 0 ||
        queued >= batch) {
        endRest(); // no batch wanted, or all there: read now
        return false;
    }
    // m_restQueued stays as it is, so a later planRest with the same count also declines to rest.
    if (queued == m_restQueued) {
        m_restUntilMs = 0; // the last rest brought nothing more: read now (and not rest again)
        return false;
    }
    m_restQueued = queued;
    // The missing bytes' time on the line, 10 bits each (start, 8 data, stop).
    const long long baud = std::max(50, m_port->m_baudrate.load());
    // Rounded up: a batch of 64 with 16 queued at 9600 baud gives (48*10000+9599)/9600 = 50 ms,
    // kept within 1 to 100 ms.
    const long long ms = ((batch - queued) * 10LL * 1000 + baud - 1) / baud;
    m_restUntilMs = ZvMonotonicMs() + std::clamp(ms, 1LL, 100LL);
    return true;
}

void TRurCommThread::endRest() {
    m_restQueued = -1;
    m_restUntilMs = 0;
}

void TRurCommThread::checkLines() {
    if (m_options.contains(EventCtsDsr) && m_modemOk) {
        int status = 0;
        if (ioctl(m_fd, TIOCMGET, &status) == 0) {
            // XOR against the last status finds the lines that changed; only CTS and DSR changes
            // are posted.
            const int changed = status ^ m_modemStatus;
            m_modemStatus = status;
            if (changed & TIOCM_CTS)
                m_port->postPortMessage(m_period, DOreDorIror::PortMessage::CtsChanged,
                                        modemWord(status));
            if (changed & TIOCM_DSR)
                m_port->postPortMessage(m_period, DOreDorIror::PortMessage::DsrChanged,
                                        modemWord(status));
        }
    }
    if (m_countsOk) {
        serial_icounter_struct ic{};
        if (ioctl(m_fd, TIOCGICOUNT, &ic) == 0) {
            const std::uint64_t now[5] = {
                static_cast<std::uint64_t>(ic.buf_overrun), static_cast<std::uint64_t>(ic.overrun),
                static_cast<std::uint64_t>(ic.parity), static_cast<std::uint64_t>(ic.frame),
                static_cast<std::uint64_t>(ic.brk)};
            static constexpr std::uint32_t bits[5] = {LineError::RxOver, LineError::Overrun,
                                                      LineError::Parity, LineError::Frame,
                                                      LineError::Break};
            std::uint32_t flags = 0;
            // Each of the five counters that moved since last time sets its flag, and all of them
            // go out in one Error message.
            for (int i = 0; i < 5; ++i) {
                if (now[i] != m_errorCounts[i])
                    flags |= bits[i];
                m_errorCounts[i] = now[i];
            }
            if (flags)
                m_port->postPortMessage(m_period, DOreDorIror::PortMessage::Error, flags);
        }
    }
}

TRurCommThread::Delivery TRurCommThread::deliverSync(const std::function<bool()>& prepare) {
    std::unique_lock lk(m_lock);
    // prepare runs under m_lock, sets m_inputCount and decides whether anything is announced at
    // all.
    if (m_stopRequested)
        return Delivery::Abandon;
    if (!prepare())
        return Delivery::Nothing;
    const std::uint64_t id = ++m_syncSeq;
    m_syncPending = id;
    m_syncTaken = false;
    m_syncArrivalMs = m_lastArrivalMs;
    lk.unlock();
    m_cv.notify_all(); // a closing UI thread serves it from its wait
    m_port->postSyncServe(m_period);
    lk.lock();
    // Blocks the worker until CompleteSyncRequest is called with this very id.
    m_cv.wait(lk, [&] { return m_syncDone == id; });
    if (m_stopRequested || !m_syncHandlerAssigned)
        return Delivery::Abandon;
    return Delivery::Delivered;
}

void TRurCommThread::announceDirect() {
    // The first delivery announces all unread bytes; later ones re-announce what the handler left
    // of that count, until Read has taken it all.
    bool first = true;
    for (;;) {
        const Delivery d = deliverSync([&] {
            if (first)
                m_inputCount = static_cast<std::uint32_t>(m_buffer.Unread());
            first = false;
            return m_inputCount > 0;
        });
        if (d != Delivery::Delivered)
            return;
    }
}

void TRurCommThread::announceLines(const QByteArray& end) {
    const int len = static_cast<int>(end.size());
    for (;;) {
        {
            std::lock_guard lk(m_lock);
            // The scan never starts before the read position and resumes where the last search
            // stopped, so bytes already searched are not searched again.
            m_buffer.FScanPos = std::max(m_buffer.FScanPos, m_buffer.FReadPos);
            bool matched = false;
            // With terminator \r\n and buffer ab\r\ncd, the match leaves FScanPos at 4, four bytes
            // are announced, and cd waits for the next terminator.
            while (m_buffer.FWritePos - m_buffer.FScanPos >= len) {
                if (std::memcmp(m_buffer.At(m_buffer.FScanPos), end.constData(),
                                static_cast<size_t>(len)) == 0) {
                    m_buffer.FScanPos += len;
                    matched = true;
                    break;
                }
                ++m_buffer.FScanPos;
            }
            if (!matched)
                return;
        }
        // Everything up to and including the terminator, until it has been read.
        for (;;) {
            const Delivery d = deliverSync([&] {
                m_inputCount = static_cast<std::uint32_t>(m_buffer.FScanPos - m_buffer.FReadPos);
                return m_inputCount > 0;
            });
            if (d == Delivery::Abandon)
                return;
            if (d == Delivery::Nothing)
                break;
            std::lock_guard lk(m_lock);
            // The handler read everything announced, so the next terminator is looked for.
            if (m_inputCount == 0)
                break;
        }
        std::lock_guard lk(m_lock);
        if (m_buffer.FReadPos == m_buffer.FWritePos)
            return;
    }
}

void TRurCommThread::announceThreshold() {
    // Each delivery announces exactly the amount, and the loop repeats while that many bytes are
    // unread.
    for (;;) {
        const Delivery d = deliverSync([&] {
            // An amount below 1 would announce nothing forever: treat it as 1.
            const int amount = std::max(1, m_port->m_rxThresholdAmount.load());
            if (m_buffer.Unread() < amount)
                return false;
            m_inputCount = static_cast<std::uint32_t>(amount);
            return true;
        });
        if (d != Delivery::Delivered)
            return;
    }
}

TRurCommThread::Intake TRurCommThread::takeInput() {
    const std::int64_t arrival = ZvMonotonicMs();
    int queued = 0;
    // With nothing queued a one-byte read tells "hung up" (0) from "nothing" (EAGAIN).
    if (ioctl(m_fd, FIONREAD, &queued) != 0 || queued <= 0)
        queued = 1;
    // The mode is chosen in this order: timeout, then line ending, then threshold, and otherwise
    // every arrival is announced directly.
    const bool wanted = m_port->OnDataAvailable.assigned();
    const bool timeoutMode = m_port->m_rxTimeout.load() > 0;
    const bool lineMode = !timeoutMode && m_port->m_lineMode.load();
    const bool thresholdMode = !timeoutMode && !lineMode && m_port->m_rxThresholdUse.load();
    const bool direct = !timeoutMode && !lineMode && !thresholdMode;

    std::unique_lock lk(m_lock);
    if (!wanted && direct) {
        // Nobody takes them: what waits and what arrives is thrown away.
        m_buffer.Reset();
        m_inputCount = 0;
    }
    m_pending = static_cast<std::uint32_t>(queued);
    m_buffer.Reserve(m_pending);
    const ssize_t n = ::read(m_fd, m_buffer.WritePtr(), m_pending);
    // EAGAIN and EINTR are a wake with nothing in it; any other errno, or a read of 0 bytes, ends
    // the link in Execute.
    if (n < 0) {
        m_pending = 0;
        return (errno == EAGAIN || errno == EINTR) ? Intake::Nothing : Intake::Error;
    }
    if (n == 0)
        return Intake::EndOfFile;
    m_pending -= static_cast<std::uint32_t>(n);
    m_bytesReceived += static_cast<std::uint64_t>(n);
    m_idleWakes = 0;
    if (!wanted)
        return Intake::Data; // read over, never announced
    // Only wanted data advances the write position and is announced.
    m_buffer.FWritePos += static_cast<std::int32_t>(n);
    m_lastArrivalMs = arrival;

    // In timeout mode nothing is delivered here: the whole unread count is set and the owner is
    // told to restart its timer.
    if (timeoutMode) {
        m_inputCount = static_cast<std::uint32_t>(m_buffer.Unread());
        lk.unlock();
        m_port->postPortMessage(m_period, DOreDorIror::PortMessage::RestartTimer, 0);
        return Intake::Data;
    }
    lk.unlock();
    if (lineMode)
        announceLines(m_port->lineEndForThread());
    else if (thresholdMode)
        announceThreshold();
    else
        announceDirect();
    return Intake::Data;
}

void TRurCommThread::Execute() {
    // The line states found at open are reported whatever the options say.
    if (ioctl(m_fd, TIOCMGET, &m_modemStatus) == 0) {
        m_modemOk = true;
        if (m_modemStatus & TIOCM_CTS)
            m_port->postPortMessage(m_period, DOreDorIror::PortMessage::CtsChanged,
                                    modemWord(m_modemStatus));
        if (m_modemStatus & TIOCM_DSR)
            m_port->postPortMessage(m_period, DOreDorIror::PortMessage::DsrChanged,
                                    modemWord(m_modemStatus));
    }
    if (m_options.contains(EventError)) {
        serial_icounter_struct ic{};
        if (ioctl(m_fd, TIOCGICOUNT, &ic) == 0) {
            m_countsOk = true;
            m_errorCounts[0] = static_cast<std::uint64_t>(ic.buf_overrun);
            m_errorCounts[1] = static_cast<std::uint64_t>(ic.overrun);
            m_errorCounts[2] = static_cast<std::uint64_t>(ic.parity);
            m_errorCounts[3] = static_cast<std::uint64_t>(ic.frame);
            m_errorCounts[4] = static_cast<std::uint64_t>(ic.brk);
        }
    }
    const bool watchLines = (m_options.contains(EventCtsDsr) && m_modemOk) || m_countsOk;

    bool lost = false;
    while (!lost) {
        bool wantOut = false;
        {
            std::lock_guard lk(m_lock);
            if (m_stopRequested)
                break;
            wantOut = !m_txQueue.isEmpty();
        }
        // The poll timeout is the smallest that is wanted, or -1 for none: watching lines, a drain
        // check of 101 ms and a rest of 30 ms give 30.
        int timeout = watchLines ? kLineWatchMs : -1;
        const int drain = drainCheckMs();
        if (drain >= 0 && (timeout < 0 || drain < timeout))
            timeout = drain;

        const int rest = restMs();
        if (rest > 0 && (timeout < 0 || rest < timeout))
            timeout = rest;

        // During a rest POLLIN is left out, so the bytes already waiting do not wake the poll at
        // once; POLLOUT is asked for only while output is queued.
        pollfd fds[3] = {
            {m_stopFd, POLLIN, 0},
            {m_kickFd, POLLIN, 0},
            {m_fd, static_cast<short>((rest > 0 ? 0 : POLLIN) | (wantOut ? POLLOUT : 0)), 0},
        };
        const int r = ::poll(fds, 3, timeout);
        if (r < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            lost = true;
            break;
        }
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            std::uint64_t value = 0;
            // Reading resets the kick counter, so the fd is not readable on the next poll; the
            // kick itself only makes the loop recompute its timeout and events.
            [[maybe_unused]] const ssize_t n = ::read(m_kickFd, &value, sizeof value);
        }
        const short ev = fds[2].revents;
        if (ev & POLLNVAL) {
            lost = true;
            break;
        }
        // The first bytes of a batch: rest until the others are there (next pass).
        // A hang-up during a rest still takes what was readable first.
        const bool resting =
            rest > 0 || ((ev & POLLIN) && !(ev & (POLLHUP | POLLERR)) && planRest());
        // Input is read when POLLIN came and no rest began, or when a running rest meets a hang-up
        // or error.
        if ((ev & POLLIN && !resting) || (rest > 0 && (ev & (POLLHUP | POLLERR)))) {
            endRest();
            switch (takeInput()) {
            case Intake::Data:
                break;
            case Intake::Nothing:
                // A readable wake that brought nothing counts toward kMaxIdleWakes, and more than
                // 100 in a row end the link.
                if (++m_idleWakes > kMaxIdleWakes)
                    lost = true;
                break;
            case Intake::EndOfFile:
            case Intake::Error:
                lost = true;
                break;
            }
        }
        // Hung up (adapter pulled, pty master closed): after taking what was readable.
        if (!lost && (ev & (POLLHUP | POLLERR)))
            lost = true;
        if (!lost && (ev & POLLOUT) && !flushTx())
            lost = true;
        if (!lost && m_idleWakes > kMaxIdleWakes)
            lost = true;
        if (!lost && watchLines)
            checkLines();
    }
    // LinkLost is posted only when the device failed, not when a stop was requested.
    if (lost)
        ReportLinkLost();
    {
        std::lock_guard lk(m_lock);
        // m_finished is set last and announced on m_cv, which lets WaitFor leave its loop and
        // join.
        m_finished = true;
    }
    m_cv.notify_all();
}
