#include "support/virtual_timers.h"

void VirtualTimers::startTick(int intervalMs, std::function<void()> tick) {
    m_tick = std::move(tick);
    m_interval = intervalMs;
    m_active = true;
    schedule(++m_generation);
}

void VirtualTimers::schedule(int generation) {
    m_pump.after(m_interval, [this, generation] {
        if (generation != m_generation || !m_active)
            return;
        schedule(generation); // the next tick first: this one may stop the timer
        std::function<void()> tick = m_tick;
        tick();
    });
}
