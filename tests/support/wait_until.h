#pragma once

// Waiting for something another thread or process does, in tests that run real ones.

#include <functional>

// Handles this thread's events until cond holds or timeoutMs have passed; returns
// whether cond holds. Looks again every few milliseconds even when no event arrives,
// for conditions that change on another thread or in another process.
bool waitUntil(const std::function<bool()>& cond, int timeoutMs = 10000);
