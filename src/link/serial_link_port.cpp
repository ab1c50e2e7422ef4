/*
 * Adapts the serial component DurIveRada to LinkPort. The constructor fixes the line settings, and
 * each override forwards to the component. bind wraps the engine's plain callbacks into the
 * component's handlers.
 */
#include "link/serial_link_port.h"

SerialLinkPort::SerialLinkPort() {
    DurIveRada.setObjectName(QStringLiteral("DurIveRada"));
    DurIveRada.setBaudrate(9600);
    DurIveRada.setByteSize(8);
    DurIveRada.setParity(ptNone);
    DurIveRada.setStopBits(sbOne);
    // No flow control at all, DTR and RTS held off: the opening raises both lines
    // (Linux does), the component drops them again right after.
    DurIveRada.FlowCtrl().setRxDtrControl(dtrDisable);
    DurIveRada.FlowCtrl().setRxRtsControl(rtsDisable);
    DurIveRada.setPort(1);
}

SerialLinkPort::~SerialLinkPort() {
    // The handlers are cleared before the close, so closing the device calls nobody back.
    DurIveRada.OnDataAvailable = nullptr;
    DurIveRada.OnLinkLost = nullptr;
    if (DurIveRada.Active()) {
        // A throw from closing is swallowed because the destructor must not let an exception
        // escape.
        try {
            DurIveRada.setActive(false);
        } catch (...) {
            // Closing at exit: nothing left to tell anyone.
        }
    }
}

void SerialLinkPort::bind(std::function<void()> dataAvailable, std::function<void()> linkLost) {
    // The handler ignores the component pointer it receives and calls the stored function; an
    // empty function clears the handler instead of storing a call to nothing.
    if (dataAvailable)
        DurIveRada.OnDataAvailable = [f = std::move(dataAvailable)](DOreDorIror*) { f(); };
    else
        DurIveRada.OnDataAvailable = nullptr;
    if (linkLost)
        DurIveRada.OnLinkLost = [f = std::move(linkLost)](DOreDorIror*) { f(); };
    else
        DurIveRada.OnLinkLost = nullptr;
}

bool SerialLinkPort::isActive() const {
    return DurIveRada.Active();
}
void SerialLinkPort::setActive(bool on) {
    DurIveRada.setActive(on);
}
void SerialLinkPort::writeBytes(const ByteString& bytes) {
    DurIveRada.WriteString(bytes);
}
ByteString SerialLinkPort::readString() {
    return DurIveRada.ReadString();
}
std::int64_t SerialLinkPort::arrivalMs() const {
    return DurIveRada.ArrivalMs();
}
int SerialLinkPort::Port() const {
    return DurIveRada.Port();
}
void SerialLinkPort::setPort(int number) {
    DurIveRada.setPort(number);
}
void SerialLinkPort::setDeliveryThreshold(int bytes) {
    // The byte count goes straight to the component's receive batch.
    DurIveRada.setRxBatch(bytes);
}

void SerialLinkPort::setDevicePath(const QString& path) {
    DurIveRada.setDevicePath(path);
}

QString SerialLinkPort::openedDevice() const {
    return DurIveRada.OpenedDevice();
}

AdapterIdentity SerialLinkPort::adapter() const {
    return DurIveRada.Adapter();
}
