/*
 * Each slot knows its owner and row from the constructor. attach wires the register table to the
 * slots, their setters fill the staging snapshot, and publish copies it under the lock and raises
 * the changed flag.
 */
#include "values/live_values.h"

LiveValues::LiveValues() {
    for (int r = 0; r <= RegisterCount; ++r) {
        m_gauges[r].owner = this;
        m_gauges[r].row = r;
        m_lamps[r].owner = this;
        m_lamps[r].row = r;
    }
}

void LiveValues::attach() {
    for (int r = 1; r <= RegisterCount; ++r) {
        RegisterTable[r].Gauge = &m_gauges[r];
        RegisterTable[r].Lamp = &m_lamps[r];
    }
}

// Clears only pointers still aimed here, leaving another object's wiring in place.
void LiveValues::detach() {
    for (int r = 1; r <= RegisterCount; ++r) {
        if (RegisterTable[r].Gauge == &m_gauges[r])
            RegisterTable[r].Gauge = nullptr;
        if (RegisterTable[r].Lamp == &m_lamps[r])
            RegisterTable[r].Lamp = nullptr;
    }
}

void LiveValues::GaugeSlot::setReading(double value) {
    // The gauge's own rule: a reading outside its limits, or equal to the one shown,
    // changes nothing.
    const TMopaProtocol& reg = RegisterTable[row];
    Snapshot& s = owner->m_staging;
    // Written negated so that a NaN, which fails both comparisons, is rejected too.
    if (!(value >= reg.Min && value <= reg.Max))
        return;
    if (s.hasReading[row] && static_cast<double>(s.reading[row]) == value)
        return;
    s.reading[row] = static_cast<float>(value);
    s.hasReading[row] = true;
}

void LiveValues::LampSlot::setOn(bool on) {
    owner->m_staging.lampOn[row] = on;
}

void LiveValues::publish() {
    // Counted before the copy, so the published snapshot carries its own number.
    ++m_staging.frame;
    {
        const std::lock_guard lock(m_lock);
        m_published = m_staging;
    }
    m_changed.store(true, std::memory_order_release);
}

LiveValues::Snapshot LiveValues::snapshot() const {
    const std::lock_guard lock(m_lock);
    return m_published;
}
