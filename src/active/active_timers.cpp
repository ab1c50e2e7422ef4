#include "active/active_timers.h"

QtActiveTimers::QtActiveTimers(QObject* parent) : QObject(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The tick may stop or restart the timer: it runs on a copy.
        if (std::function<void()> tick = m_tick)
            tick();
    });
}

void QtActiveTimers::startTick(int intervalMs, std::function<void()> tick) {
    m_tick = std::move(tick);
    m_timer.start(intervalMs);
}

void QtActiveTimers::stopTick() {
    m_timer.stop();
}

void QtActiveTimers::later(int ms, std::function<void()> fn) {
    QTimer::singleShot(ms, Qt::PreciseTimer, this, std::move(fn));
}
