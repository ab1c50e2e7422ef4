#pragma once

#include "protocol/controls.h"
#include "protocol/registers.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

// What the gauges and lamps of the panel show, as the link thread converts the frames.
// The register table's gauge and lamp references point at this object's slots, so the
// converters feed it exactly as they fed the widgets: a gauge keeps the last reading
// inside its limits that differs from the one before, a lamp its state. publish() makes a
// whole frame's values visible at once; the panel takes a copy at its own pace and never
// sees half a frame.
//
// Threads: the slots and publish() belong to the link thread; snapshot() is for any
// thread (a short lock around a copy of a few hundred bytes).
class LiveValues {
public:
    struct Snapshot {
        std::uint64_t frame = 0; // counts publishes
        std::array<float, RegisterCount + 1> reading{};
        std::array<bool, RegisterCount + 1> hasReading{}; // a gauge got a reading at all
        std::array<bool, RegisterCount + 1> lampOn{};
    };

    LiveValues();
    // Points the register table's gauge and lamp references at the slots (link thread).
    void attach();
    // Takes them away again, where they still point here.
    void detach();

    // A whole frame (or the stream's closing pass) is in: the panel may show it.
    void publish();

    Snapshot snapshot() const;
    // True once per publish: for notifying a reader only when it has caught up.
    bool takeChanged() { return m_changed.exchange(false, std::memory_order_acq_rel); }

private:
    class GaugeSlot : public GaugeControl {
    public:
        LiveValues* owner = nullptr;
        int row = 0;
        void setReading(double value) override;
    };
    class LampSlot : public LampControl {
    public:
        LiveValues* owner = nullptr;
        int row = 0;
        void setOn(bool on) override;
    };

    std::array<GaugeSlot, RegisterCount + 1> m_gauges;
    std::array<LampSlot, RegisterCount + 1> m_lamps;
    Snapshot m_staging; // link thread
    mutable std::mutex m_lock;
    Snapshot m_published; // guarded by m_lock
    std::atomic<bool> m_changed{false};
};
