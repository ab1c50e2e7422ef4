/*
 * Implements the serial port component on the UI thread: setters store settings and, while open,
 * push them into the tty. OpenPort configures the device and starts the event thread, and
 * ClosePort stops and joins it. The thread reports through the mailbox with messages tagged by the
 * open period. HandlePortMessage drops messages from a period that has ended, serveSyncDelivery
 * runs the data-available handler for a waiting thread and always answers it, and guarded routes
 * handler exceptions to OnBGException.
 */
#include "serial/serial_port.h"

#include "serial/event_thread.h"
#include "serial/port_names.h"
#include "serial/tty_device.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <termios.h>

#include <termios.h>

DOreDorIror::DOreDorIror(QObject* owner) : QObject(owner) {
    m_lineEnd = QByteArray("\r\n", 2);
    // With the default 8192-byte buffer this gives XoffLim 4096 and XonLim (8192 >> 2) * 3 = 6144.
    m_xoffLim = static_cast<std::int32_t>(m_rxBuffer / 2);
    m_xonLim = static_cast<std::int32_t>((m_rxBuffer >> 2) * 3);
}

DOreDorIror::~DOreDorIror() {
    m_destroying = true;
    if (m_active) {
        ClosePort();
        m_active = false;
    }
    m_timer.reset();
}

// ---- settings ---------------------------------------------------------------

void DOreDorIror::setBaudrate(int v) {
    if (v == m_baudrate.load())
        return;
    m_baudrate.store(v);
    // The value is stored even while closed; the next OpenPort reads it.
    if (m_active)
        tty::applyBaudrate(m_fd, v);
}

void DOreDorIror::setByteSize(std::uint8_t v) {
    if (v == m_byteSize)
        return;
    m_byteSize = v;
    if (m_active)
        tty::updateTermios(m_fd, [v](termios& t) { tty::setByteSize(t, v); });
}

void DOreDorIror::setParity(TParity v) {
    if (v == m_parity)
        return;
    m_parity = v;
    if (m_active)
        tty::updateTermios(m_fd, [v](termios& t) { tty::setParity(t, v); });
}

void DOreDorIror::setStopBits(TStopBits v) {
    if (v == m_stopBits)
        return;
    m_stopBits = v;
    if (m_active)
        tty::updateTermios(m_fd, [v](termios& t) { tty::setStopBits(t, v); });
}

void DOreDorIror::applyFlowFlags() {
    const std::uint32_t flags = m_flowCtrl.FFlags();
    // Termios flags first, then the modem lines, the same order OpenPort uses.
    tty::updateTermios(m_fd, [flags](termios& t) { tty::setFlow(t, flags); });
    tty::applyModemLines(m_fd, flags);
}

void DOreDorIror::setRxBuffer(std::uint32_t v) {
    if (v == m_rxBuffer)
        return;
    m_rxBuffer = v;
    // Assignment sets the limits the other way round from the constructor; the
    // tty has fixed limits, so they are only kept.
    m_xoffLim = static_cast<std::int32_t>((v >> 2) * 3);
    m_xonLim = static_cast<std::int32_t>(v >> 1);
}

QByteArray DOreDorIror::LineEnd() const {
    // The event thread reads the line end in line mode, so each access takes the lock and returns
    // a copy.
    std::lock_guard lk(m_lineEndLock);
    return m_lineEnd;
}

void DOreDorIror::setLineEnd(const QByteArray& v) {
    std::lock_guard lk(m_lineEndLock);
    m_lineEnd = v;
}

QByteArray DOreDorIror::lineEndForThread() const {
    return LineEnd();
}

bool DOreDorIror::bufferedMode() const {
    return m_lineMode.load() || m_rxThresholdUse.load() || m_rxTimeout.load() > 0;
}

void DOreDorIror::setLineMode(bool v) {
    if (v == m_lineMode.load())
        return;
    m_lineMode.store(v);
    // Leaving line mode while bytes wait posts a DataAvailable for the current period, so those
    // bytes are announced without waiting for more input.
    if (m_active && !v && InputCount() > 0)
        postPortMessage(m_period, PortMessage::DataAvailable, 0);
    // The receive modes exclude each other: turning line mode on turns threshold and timeout off.
    if (v) {
        m_rxThresholdUse.store(false);
        if (m_rxTimeout.load() > 0)
            m_rxTimeout.store(0);
    }
}

void DOreDorIror::setRxThresholdUse(bool v) {
    if (v == m_rxThresholdUse.load())
        return;
    m_rxThresholdUse.store(v);
    if (v) {
        m_lineMode.store(false);
        if (m_rxTimeout.load() > 0)
            m_rxTimeout.store(0);
    }
    if (m_active && !v && InputCount() > 0)
        postPortMessage(m_period, PortMessage::DataAvailable, 0);
}

void DOreDorIror::setRxBatch(int bytes) {
    // exchange hands back the previous value, so a change from above 1 to 1 or less is seen in one
    // step; for example, 16 to 0 ends the thread's rest.
    const int before = m_rxBatch.exchange(bytes);
    // A wait for a batch ends at once when every byte is wanted again (an exchange).
    if (bytes <= 1 && before > 1 && m_thread)
        m_thread->EndRest();
}

void DOreDorIror::setRxTimeout(int v) {
    if (v < 0)
        throw EDurIveRada(QCoreApplication::translate("SerialPort", "Value can not be negatieve"));
    if (v == m_rxTimeout.load())
        return;
    m_rxTimeout.store(v);
    if (v == 0) {
        // The timer is destroyed at 0; this matches the header rule that it exists only while
        // RxTimeout > 0.
        m_timer.reset();
        return;
    }
    m_lineMode.store(false);
    m_rxThresholdUse.store(false);
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, this, [this] { RxTimerTick(); });
    }
    m_timer->setInterval(v);
    // The timer runs only while open with bytes waiting; otherwise a RestartTimer message from the
    // event thread starts it later.
    if (m_active && InputCount() > 0)
        m_timer->start();
    else
        m_timer->stop();
}

// ---- open and close ---------------------------------------------------------

void DOreDorIror::setActive(bool v) {
    if (v == m_active)
        return;
    if (v) {
        // m_active becomes true only after OpenPort returns, so a throw leaves the port inactive.
        OpenPort();
        m_active = true;
    } else {
        // ClosePort sets m_closing, so a handler it runs that sets Active to false returns here
        // instead of closing a second time.
        if (m_closing) // a handler run by the closing itself
            return;
        ClosePort();
        m_active = false;
    }
}

QString DOreDorIror::DevicePath() const {
    if (m_thread)
        return m_openPath;
    return m_devicePath.isEmpty() ? ComPortDevicePath(m_port) : m_devicePath;
}

void DOreDorIror::OpenPort() {
    const QString path = DevicePath();
    // errno is read right after the failed open, before any other call can change it.
    const int fd = tty::openExclusive(path);
    if (fd < 0)
        throw EDurIveRada(tty::openFailureMessage(path, errno));

    tty::setLowLatency(fd);
    const std::uint32_t flags = m_flowCtrl.FFlags();
    const int baud = m_baudrate.load();
    bool standardBaud = true;
    // All line settings go into one termios update; when setStandardBaudrate reports false, the
    // rate is applied afterwards through setCustomBaudrate.
    tty::updateTermios(fd, [&](termios& t) {
        tty::makeRaw(t);
        standardBaud = tty::setStandardBaudrate(t, baud);
        tty::setByteSize(t, m_byteSize);
        tty::setParity(t, m_parity);
        tty::setStopBits(t, m_stopBits);
        tty::setFlow(t, flags);
    });
    if (!standardBaud)
        tty::setCustomBaudrate(fd, baud);
    // Opening a tty raises DTR and RTS; the flag word decides what stays raised.
    tty::applyModemLines(fd, flags);
    // Each open period starts with an empty input: bytes the device held from
    // before (a unit that kept streaming while the port was closed) are stale.
    tcflush(fd, TCIFLUSH);

    try {
        // The thread gets m_period + 1, and the counter advances only if construction succeeds.
        // The thread's messages then carry the new period, and messages left from the old one are
        // dropped.
        m_thread = std::make_unique<TRurCommThread>(this, fd, m_period + 1, m_portOptions);
        ++m_period;
        m_fd = fd;
        m_openPath = path;
        m_adapter = IdentifyAdapter(path);
        // This is /dev/<name> when the adapter was identified; otherwise it is the canonical path
        // with links followed.
        m_openedDevice = m_adapter.device.isEmpty()
                             ? QFileInfo(path).canonicalFilePath()
                             : DeviceRoots().dev + QLatin1Char('/') + m_adapter.device;
        m_thread->Start();
    } catch (const std::exception&) {
        // The original exception is replaced by an open-failure message with errno 0, after the
        // thread is dropped and the descriptor is closed.
        m_thread.reset();
        m_fd = -1;
        tty::closeExclusive(fd);
        throw EDurIveRada(tty::openFailureMessage(path, 0));
    }
}

void DOreDorIror::ClosePort() {
    m_closing = true;
    // The guard clears m_closing on every exit, including an exception thrown by OnDataAvailable.
    auto reset = qScopeGuard([this] { m_closing = false; });

    // Buffered modes: the owner may take what the buffer still holds.
    if (!m_destroying && bufferedMode() && InputCount() > 0 && OnDataAvailable) {
        // m_thread exists here because ClosePort runs only while active.
        m_arrivalMs = m_thread->LastArrivalMs();
        OnDataAvailable(this); // outside the guard: its exceptions reach the caller
    }
    if (m_timer)
        m_timer->stop();

    m_thread->RequestStop();
    // Closed from inside a data-available handler: the thread waits for that
    // handler, so release it now instead of waiting for each other.
    if (m_servingId != 0)
        m_thread->CompleteSyncRequest(m_servingId, false);
    // While waiting for the thread to end, pending synchronous deliveries are served, so a thread
    // blocked on one can finish.
    m_thread->WaitFor([this] { serveSyncDelivery(); });
    m_thread.reset();
    // The descriptor is closed only after the thread is joined, because the thread borrows it
    // until then.
    tty::closeExclusive(m_fd);
    m_fd = -1;
}

// ---- receive ----------------------------------------------------------------

std::uint32_t DOreDorIror::InputCount() const {
    return m_thread ? m_thread->InputCount() : 0;
}

int DOreDorIror::Read(char* buffer, int count) {
    if (!m_thread || count <= 0)
        return 0;
    return m_thread->Read(buffer, count);
}

void DOreDorIror::ReadString(QByteArray& s) {
    // InputCount is unsigned 32-bit; clamping keeps the int size from overflowing.
    const int n = static_cast<int>(std::min<std::uint32_t>(InputCount(), INT_MAX));
    s.resize(n);
    const int got = Read(s.data(), n);
    // Never hand out bytes that were not read.
    s.resize(std::max(got, 0));
}

QByteArray DOreDorIror::ReadString() {
    QByteArray s;
    ReadString(s);
    return s;
}

void DOreDorIror::PurgeInput() {
    if (m_thread)
        m_thread->Purge();
}

std::uint64_t DOreDorIror::BytesReceived() const {
    return m_thread ? m_thread->BytesReceived() : 0;
}

bool DOreDorIror::EventThreadRunning() const {
    return m_thread && m_thread->Running();
}

// ---- send -------------------------------------------------------------------

int DOreDorIror::Write(const char* data, int count) {
    if (!m_active || !m_thread)
        throw EDurIveRada(QCoreApplication::translate("SerialPort", "Port not open"));
    if (count <= 0)
        return 0;
    bool lost = false;
    const int written = m_thread->Write(data, count, lost);
    // A drain is watched only when OnDataSent has a handler, so DataSent messages are produced
    // only when someone receives them.
    if (lost)
        m_thread->ReportLinkLost();
    else if (OnDataSent.assigned())
        m_thread->WatchDrain();
    return written;
}

int DOreDorIror::WriteString(const QByteArray& s) {
    return Write(s.constData(), static_cast<int>(std::min<qsizetype>(s.size(), INT_MAX)));
}

void DOreDorIror::EnumComPorts(QStringList& list) {
    ::EnumComPorts(list);
}

// ---- notifications ----------------------------------------------------------

void DOreDorIror::postPortMessage(std::uint64_t period, PortMessage msg, std::uint32_t value) {
    // The period is captured now, so HandlePortMessage can tell whether the message belongs to the
    // open that is still current.
    m_mailbox.post([this, period, msg, value] { HandlePortMessage(period, msg, value); });
}

void DOreDorIror::postSyncServe(std::uint64_t period) {
    m_mailbox.post([this, period] {
        // A serve request posted by an ended period does nothing.
        if (period == m_period)
            serveSyncDelivery();
    });
}

void DOreDorIror::serveSyncDelivery() {
    TRurCommThread* const thread = m_thread.get();
    std::uint64_t id = 0;
    std::int64_t arrival = 0;
    // TakeSyncRequest finds no request when none is pending, for example when a nested call has
    // already taken it.
    if (!thread || !thread->TakeSyncRequest(id, arrival))
        return;
    const std::uint64_t period = m_period;
    // Handlers may run nested event loops that serve another request; the outer id is restored
    // when the inner one finishes.
    const std::uint64_t outer = m_servingId;
    m_servingId = id;
    // Whatever the handler does (throws, closes, reopens), the thread is answered.
    auto answer = qScopeGuard([&] {
        m_servingId = outer;
        // The request is answered only while the same thread and period are current; if the
        // handler closed the port, ClosePort has already completed it through m_servingId.
        if (m_thread.get() == thread && m_period == period)
            thread->CompleteSyncRequest(id, OnDataAvailable.assigned());
    });
    // Returning here still runs the guard, so the thread is answered even while the owner is being
    // destroyed.
    if (m_destroying)
        return; // the owner is going away: no handler runs any more
    m_arrivalMs = arrival;
    guarded([this] { OnDataAvailable(this); });
}

template <typename Call> void DOreDorIror::guarded(Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        // Only std::exception is caught; anything thrown by OnBGException itself is swallowed.
        if (OnBGException) {
            try {
                OnBGException(this, e);
            } catch (...) {
            }
        }
    }
}

void DOreDorIror::deliverDataAvailable() {
    if (!m_thread)
        return;
    m_arrivalMs = m_thread->LastArrivalMs();
    guarded([this] { OnDataAvailable(this); });
}

void DOreDorIror::HandlePortMessage(std::uint64_t period, PortMessage msg, std::uint32_t value) {
    if (period != m_period || !m_thread || m_destroying)
        return; // from an open period that has ended
    switch (msg) {
    case PortMessage::DataAvailable:
        deliverDataAvailable();
        break;
    case PortMessage::DataSent:
        guarded([this] { OnDataSent(this); });
        break;
    case PortMessage::CtsChanged:
        // value is a modem status bitmask; only the CTS bit decides the reported state.
        guarded([this, value] { OnCtsChanged(this, (value & ModemStatus::CtsOn) != 0); });
        break;
    case PortMessage::DsrChanged:
        guarded([this, value] { OnDsrChanged(this, (value & ModemStatus::DsrOn) != 0); });
        break;
    case PortMessage::Error:
        guarded([this, value] { OnError(this, value); });
        break;
    case PortMessage::RestartTimer:
        RestartRxTimer();
        break;
    case PortMessage::LinkLost:
        guarded([this] { OnLinkLost(this); });
        break;
    }
}

void DOreDorIror::RestartRxTimer() {
    if (m_timer) {
        // Stopping and then starting the timer restarts its full interval from now; nothing
        // happens when no timeout is set.
        m_timer->stop();
        m_timer->start();
    }
}

void DOreDorIror::RxTimerTick() {
    m_timer->stop();
    // Bytes are delivered only if the port is still open and bytes are still waiting when the
    // timer fires.
    if (m_active && InputCount() > 0)
        deliverDataAvailable();
}
