#pragma once

#include "active/active_timers.h"
#include "support/virtual_pump.h"

#include <functional>

// ActiveTimers on the virtual clock: the tick repeats like a timer, every interval
// from its start, and both run from the pump's event handling.
class VirtualTimers : public ActiveTimers {
public:
    explicit VirtualTimers(VirtualPump& pump) : m_pump(pump) {}

    void startTick(int intervalMs, std::function<void()> tick) override;
    void stopTick() override {
        m_active = false;
        ++m_generation;
    }
    bool tickActive() const override { return m_active; }
    void later(int ms, std::function<void()> fn) override { m_pump.after(ms, std::move(fn)); }

private:
    void schedule(int generation);

    VirtualPump& m_pump;
    std::function<void()> m_tick;
    int m_interval = 100;
    int m_generation = 0;
    bool m_active = false;
};
