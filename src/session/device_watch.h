#pragma once

#include <QObject>
#include <QString>

#include "serial/adapter_identity.h"

#include <optional>

class PortWatch;
class QTimer;

// Waits for the device of a pulled cable to come back, for the session's reconnection.
// The program watches the port's names on disk (PortDeviceWatch); tests bring the device
// back themselves.
//
// Threads: lives on the link thread; its signal comes there.
class DeviceWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Where a lost port can be opened again: the path to open, and for the status line
    // how it came back ("the same adapter, now ttyUSB1"; empty when nothing changed).
    struct Return {
        QString path;
        QString note;
    };

    // Starts watching for COM<com>: its link, the device that was open (openedDevice) and
    // the adapter behind it under any name. False with the reason when it cannot.
    virtual bool watch(int com, const QString& openedDevice, const AdapterIdentity& adapter,
                       QString* error) = 0;
    virtual void stop() = 0;
    virtual bool watching() const = 0;
    // Where the watched port can be opened now, if anywhere (and this user may open it).
    virtual std::optional<Return> lookNow() const = 0;
    // The device is there but could not be opened yet (another program probing a new
    // adapter, say): look again after ms.
    virtual void retryLater(int ms) = 0;

signals:
    void deviceAppeared();
};

// DeviceWatch over PortWatch: inotify on the directories of the port's names.
class PortDeviceWatch : public DeviceWatch {
    Q_OBJECT
public:
    explicit PortDeviceWatch(QObject* parent = nullptr);
    ~PortDeviceWatch() override;
    bool watch(int com, const QString& openedDevice, const AdapterIdentity& adapter,
               QString* error) override;
    void stop() override;
    bool watching() const override;
    std::optional<Return> lookNow() const override;
    void retryLater(int ms) override;

private:
    PortWatch* m_watch;
    QTimer* m_retry;
};
