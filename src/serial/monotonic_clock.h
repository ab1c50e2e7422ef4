#pragma once

#include <chrono>
#include <cstdint>

// The one monotonic clock of the program: arrival stamps of the serial component,
// the link engine's waits and the simulator's pacing all read it, so their times
// compare.
inline std::int64_t ZvMonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The same clock in milliseconds.
inline std::int64_t ZvMonotonicMs() {
    return ZvMonotonicNs() / 1'000'000;
}
