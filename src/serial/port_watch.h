#pragma once

#include "serial/adapter_identity.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QSocketNotifier;

// Where a lost port can be opened again, and how it came back.
struct PortReturn {
    enum class Via {
        Link,        // the COM<n> link leads to a serial device again
        Device,      // the device that was open is back under its own name
        FixedDevice, // the number's own device (/dev/ttyUSB20 for COM53) is there
        Adapter,     // the adapter that was open, found under another device name
    };
    Via via = Via::Link;
    QString path;           // what to open now
    QString device;         // the device node it leads to now
    QString name;           // that device's name for people ("ttyUSB1")
    bool otherName = false; // the same adapter as before, under another device name

    // For the status line: "the same adapter, now ttyUSB1"; empty when nothing changed.
    QString note() const;
};

// Waits for a serial device that went away (a pulled USB adapter, a unit simulator that
// hung up) to come back. It watches the directories along the names' chains of links with
// inotify and looks again only when one of them changes, so waiting costs nothing.
// Directories that are missing meanwhile (by-id goes when the last adapter goes) are
// watched through their nearest existing parent.
//
// watchPort() watches everything a port number can come back through: its COM<n> link
// (removed and made again, or left pointing at nothing and pointed anew), the device that
// was open, the number's own device, and the adapter itself under any device name.
//
//     PortWatch watch;
//     connect(&watch, &PortWatch::portReturned, [&](const PortReturn& back) {
//         port.setDevicePath(back.path);
//         ... reopen ...
//     });
//     watch.watchPort(number, port.OpenedDevice(), port.Adapter());
class PortWatch : public QObject {
    Q_OBJECT
public:
    explicit PortWatch(QObject* parent = nullptr);
    ~PortWatch() override;

    // Starts (or restarts) watching one name: the COM<n> link, a by-id link or a device
    // node. If the device is there already, deviceAppeared comes from the event loop at
    // once. False, with the reason, when inotify fails.
    bool watch(const QString& path, QString* error = nullptr);
    // Starts (or restarts) watching for port number: openedDevice is the node it had open
    // (DOreDorIror::OpenedDevice), adapter what that was (DOreDorIror::Adapter). If it can
    // be opened already, portReturned comes from the event loop at once.
    bool watchPort(int number, const QString& openedDevice, const AdapterIdentity& adapter,
                   QString* error = nullptr);
    void stop();
    bool watching() const { return m_fd >= 0; }
    QString path() const { return m_path; }

    // Where the watched port can be opened now, if anywhere (the COM<n> link first, as an
    // open would take it).
    std::optional<PortReturn> lookNow() const;

    // Another /dev and /sys (tests).
    void setRoots(const DeviceRoots& roots) { m_roots = roots; }

    // The name leads to a character device that this user may read and write.
    static bool usable(const QString& path);

signals:
    // The device is back (and usable); emitted once per change that brought it.
    void deviceAppeared();
    // The same, with where and how (watchPort only).
    void portReturned(const PortReturn& back);

private:
    bool start(QString* error);
    void onEvents();
    void arm();
    void armChain(const QString& path);
    void check();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QString m_path;
    std::vector<int> m_watches;

    // watchPort
    int m_number = 0;
    QString m_openedDevice;
    AdapterIdentity m_adapter;
    DeviceRoots m_roots;
};
