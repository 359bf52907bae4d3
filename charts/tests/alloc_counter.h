// Counts heap allocations made while counting is on: the global operator new
// of every test binary that links hmi_alloc_counter. Atomic, so that a thread
// may count too, and lock-free, so that counting allocates nothing itself.
#pragma once

#include <atomic>

namespace alloc_counter {
extern std::atomic<bool> counting;
extern std::atomic<long> allocations;
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<long>::is_always_lock_free);
}  // namespace alloc_counter
