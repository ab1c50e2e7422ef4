#pragma once

#include <QObject>
#include <QString>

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
    // Starts watching for COM<com>'s device; false with the reason when it cannot.
    virtual bool watch(int com, QString* error) = 0;
    virtual void stop() = 0;
    virtual bool watching() const = 0;
    // COM<com>'s device is there and this user may open it.
    virtual bool usable(int com) const = 0;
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
    bool watch(int com, QString* error) override;
    void stop() override;
    bool watching() const override;
    bool usable(int com) const override;
    void retryLater(int ms) override;

private:
    PortWatch* m_watch;
    QTimer* m_retry;
};
