/*
 * Replaces global new and delete with malloc and free versions that add one to a shared counter
 * per request while counting is on.
 */
#include "charts/tests/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace alloc_counter {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace alloc_counter

void* operator new(std::size_t n) {
  if (alloc_counter::counting.load(std::memory_order_relaxed)) {
    alloc_counter::allocations.fetch_add(1, std::memory_order_relaxed);
  }
  // malloc(0) may return null, which would be thrown as a failure here.
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
