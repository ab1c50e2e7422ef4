/*
 * Adapts PortWatch to the DeviceWatch interface. Both the port watch and a single-shot retry timer
 * raise the same deviceAppeared signal, and lookNow turns PortWatch's answer into a path and a
 * note.
 */
#include "session/device_watch.h"

#include "serial/port_watch.h"

#include <QTimer>

PortDeviceWatch::PortDeviceWatch(QObject* parent)
    : DeviceWatch(parent), m_watch(new PortWatch(this)), m_retry(new QTimer(this)) {
    m_retry->setSingleShot(true);
    connect(m_watch, &PortWatch::deviceAppeared, this, &DeviceWatch::deviceAppeared);
    // A retry raises the very signal a real appearance does, so the receiver handles both alike.
    connect(m_retry, &QTimer::timeout, this, &DeviceWatch::deviceAppeared);
}

PortDeviceWatch::~PortDeviceWatch() = default;

bool PortDeviceWatch::watch(int com, const QString& openedDevice, const AdapterIdentity& adapter,
                            QString* error) {
    return m_watch->watchPort(com, openedDevice, adapter, error);
}

void PortDeviceWatch::stop() {
    m_retry->stop();
    m_watch->stop();
}

bool PortDeviceWatch::watching() const {
    return m_watch->watching();
}

std::optional<DeviceWatch::Return> PortDeviceWatch::lookNow() const {
    const std::optional<PortReturn> back = m_watch->lookNow();
    if (!back)
        return std::nullopt;
    return Return{back->path, back->note()};
}

void PortDeviceWatch::retryLater(int ms) {
    // Starting the running single-shot timer again restarts it, so only the latest delay asked for
    // counts.
    m_retry->start(ms);
}
