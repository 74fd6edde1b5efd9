/*
 * Sums the waits reported through add() in one process-wide total; relaxed atomics keep the sum
 * exact across threads but order no other memory.
 */
#include "link/AskedWaits.h"

#include <atomic>

namespace {

std::atomic<bool> enabled{false};
std::atomic<qint64> total{0};

} // namespace

namespace AskedWaits {

void setEnabled(bool on)
{
    enabled.store(on, std::memory_order_relaxed);
}

void reset()
{
    total.store(0, std::memory_order_relaxed);
}

void add(qint64 ms)
{
    // Switching off stops counting but keeps the total until reset().
    if (enabled.load(std::memory_order_relaxed) && ms > 0)
        total.fetch_add(ms, std::memory_order_relaxed);
}

qint64 totalMs()
{
    return total.load(std::memory_order_relaxed);
}

} // namespace AskedWaits
