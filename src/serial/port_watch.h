#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QSocketNotifier;

// Waits for a serial device that went away (a pulled USB adapter, a unit simulator that
// hung up) to come back under the same name: the COM<n> link, a /dev/serial/by-id link or
// the device node itself. It watches the directories along the name's chain of links with
// inotify and looks again only when one of them changes, so waiting costs nothing.
// Directories that are missing meanwhile (by-id goes when the last adapter goes) are
// watched through their nearest existing parent.
//
//     PortWatch watch;
//     connect(&watch, &PortWatch::deviceAppeared, ...);
//     watch.watch(ComPortDevicePath(number));
class PortWatch : public QObject {
    Q_OBJECT
public:
    explicit PortWatch(QObject* parent = nullptr);
    ~PortWatch() override;

    // Starts (or restarts) watching path. If the device is there already, deviceAppeared
    // comes from the event loop at once. False, with the reason, when inotify fails.
    bool watch(const QString& path, QString* error = nullptr);
    void stop();
    bool watching() const { return m_fd >= 0; }
    QString path() const { return m_path; }

    // The name leads to a character device that this user may read and write.
    static bool usable(const QString& path);

signals:
    // The device is back (and usable); emitted once per change that brought it.
    void deviceAppeared();

private:
    void onEvents();
    void arm();
    void check();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QString m_path;
    std::vector<int> m_watches;
};
