/*
 * Implements the program's end of the serial line for the simulator tests. The constructor
 * configures the port and installs two callbacks: one appends each read to the received buffer,
 * the running total and the timed arrival list, and the other raises the link-lost flag. open()
 * always closes first and resets the total and that flag. exchange() clears, sends and waits, then
 * returns whatever has arrived by then.
 */
#include "program_side.h"

#include "serial/serial_error.h"
#include "support/wait_until.h"

QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

ProgramSide::ProgramSide(int com) : m_com(com) {
    // As the main window sets it up: 9600 8N1, no flow control, direct receive mode.
    m_port.FlowCtrl().setRxDtrControl(dtrDisable);
    m_port.FlowCtrl().setRxRtsControl(rtsDisable);
    m_port.setLineEnd(QByteArray(1, '\0'));
    // Each read chunk is stored with its arrival time, so the line tests can map a byte offset to
    // the moment it came in.
    m_port.OnDataAvailable = [this](DOreDorIror* port) {
        const QByteArray bytes = port->ReadString();
        m_received += bytes;
        m_total += static_cast<std::uint64_t>(bytes.size());
        m_arrivals.push_back({port->ArrivalMs(), bytes});
    };
    m_port.OnLinkLost = [this](DOreDorIror*) { m_linkLost = true; };
}

ProgramSide::~ProgramSide() {
    close();
}

bool ProgramSide::open() {
    // Closing first lets the same object be opened again. The received buffer and arrivals are not
    // cleared here; only clear() does that.
    close();
    m_total = 0;
    m_linkLost = false;
    m_port.setPort(m_com);
    try {
        m_port.setActive(true);
    } catch (const EDurIveRada&) {
        // A failed activation is reported as false instead of propagating, which lets a test
        // assert that the device is gone.
        return false;
    }
    return true;
}

void ProgramSide::close() {
    m_port.setActive(false);
}

bool ProgramSide::isOpen() const {
    return m_port.Active();
}

void ProgramSide::send(const QByteArray& bytes) {
    m_port.WriteString(bytes);
}

void ProgramSide::clear() {
    // m_total is left alone, so totalReceived() still counts bytes received before any clear().
    m_received.clear();
    m_arrivals.clear();
}

bool ProgramSide::waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    return ::waitUntil(pred, timeoutMs);
}

QByteArray ProgramSide::exchange(const QByteArray& request, qsizetype expected, int timeoutMs) {
    clear();
    send(request);
    // The wait's result is ignored: on timeout the caller gets fewer bytes than expected, and more
    // can arrive if the unit keeps sending.
    waitForBytes(expected, timeoutMs);
    return m_received;
}
