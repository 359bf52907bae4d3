// A scenario of a million lines is read in memory that grows with its steps:
// no copy of the whole text is held, whatever the file's size.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "board/devices/vehicle_controller/scenario.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<size_t> g_now{0}, g_peak{0};

void* take(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (p != nullptr && g_counting.load(std::memory_order_relaxed)) {
    const size_t now = g_now += malloc_usable_size(p);
    size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
  }
  return p;
}
void give(void* p) {
  if (p != nullptr && g_counting.load(std::memory_order_relaxed)) g_now -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t n) {
  if (void* p = take(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, size_t) noexcept { give(p); }
void operator delete[](void* p, size_t) noexcept { give(p); }

namespace {

TEST(ScenarioMemory, AMillionLinesAreReadInMemoryThatGrowsWithTheSteps) {
  // 1,000,000 steps of three short words (24 MB), and as many comment lines.
  const std::string path = testing::TempDir() + "million_lines.txt";
  {
    std::ofstream f(path, std::ios::binary);
    for (int i = 0; i < 1000000; ++i) f << "+1ms field Odometer " << i % 100000 << "\n# a comment of some length\n";
  }
  board::vc::Scenario s;
  std::string err;
  g_now = 0;
  g_peak = 0;
  g_counting = true;
  const bool ok = board::vc::load_scenario(path, &s, &err);
  g_counting = false;
  std::remove(path.c_str());
  ASSERT_TRUE(ok) << err;
  ASSERT_EQ(1000000u, s.steps.size());
  EXPECT_EQ(1999999, s.steps.back().line);
  // A step is 40 bytes in the steps' array, which may be three times that
  // while it grows, and its three words share one block of 3 x 32 bytes
  // (usable 104): 120 + 104 bytes a step at most. The file is 52 MB; its text
  // is never held whole.
  const size_t steps = s.steps.size();
  EXPECT_LE(g_peak.load(), steps * (120 + 104)) << g_peak.load() / steps << " bytes a step at the peak";
  EXPECT_LE(g_now.load(), steps * (80 + 104)) << g_now.load() / steps << " bytes a step held";
}

}  // namespace
