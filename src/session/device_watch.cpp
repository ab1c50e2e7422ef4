#include "session/device_watch.h"

#include "serial/port_names.h"
#include "serial/port_watch.h"

#include <QTimer>

PortDeviceWatch::PortDeviceWatch(QObject* parent)
    : DeviceWatch(parent), m_watch(new PortWatch(this)), m_retry(new QTimer(this)) {
    m_retry->setSingleShot(true);
    connect(m_watch, &PortWatch::deviceAppeared, this, &DeviceWatch::deviceAppeared);
    connect(m_retry, &QTimer::timeout, this, &DeviceWatch::deviceAppeared);
}

PortDeviceWatch::~PortDeviceWatch() = default;

bool PortDeviceWatch::watch(int com, QString* error) {
    return m_watch->watch(ComPortDevicePath(com), error);
}

void PortDeviceWatch::stop() {
    m_retry->stop();
    m_watch->stop();
}

bool PortDeviceWatch::watching() const {
    return m_watch->watching();
}

bool PortDeviceWatch::usable(int com) const {
    return PortWatch::usable(ComPortDevicePath(com));
}

void PortDeviceWatch::retryLater(int ms) {
    m_retry->start(ms);
}
