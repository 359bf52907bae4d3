// Counts heap allocations made while counting is on (the global operator new
// of a test binary that links alloc_counter.cpp).
#pragma once

namespace alloc_counter {
extern bool counting;
extern long allocations;
}  // namespace alloc_counter
