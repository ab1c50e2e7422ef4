#pragma once

#include "link/seams.h"
#include "serial/serial_port.h"

// The serial port component DurIveRada as the engine's and the main window's
// LinkPort: 9600 baud, 8N1, no flow control, DTR and RTS off, COM1 until told
// otherwise; the COM number is the component's.
// The engine binds itself to it: received bytes reach its data handler, a pulled
// cable (the device hung up) its link-lost handler.
//
//     SerialLinkPort port;
//     QtEventPump pump;
//     LinkEngine engine({&pump, &port, &prompts, &log, &menu});
//     port.setPort(5);
//     engine.Initial();
class SerialLinkPort : public LinkPort {
public:
    SerialLinkPort();
    // Unbinds and closes the device.
    ~SerialLinkPort() override;
    SerialLinkPort(const SerialLinkPort&) = delete;
    SerialLinkPort& operator=(const SerialLinkPort&) = delete;

    bool isActive() const override;
    void setActive(bool on) override;
    void writeBytes(const ByteString& bytes) override;
    ByteString readString() override;
    std::int64_t arrivalMs() const override;
    int Port() const override;
    void setPort(int number) override;
    void bind(std::function<void()> dataAvailable, std::function<void()> linkLost) override;
    void setDeliveryThreshold(int bytes) override;
    void setDevicePath(const QString& path) override;
    QString openedDevice() const override;
    AdapterIdentity adapter() const override;

    DOreDorIror DurIveRada;
};
