// The whole program on the board in virtual time: once the main menu stands,
// a logic tick allocates nothing, neither in the program nor in the board
// around it (scheduler, timed events, interrupts, OS library, display
// controller, drawing engine, serial link and vehicle controller, whose
// growing logs are off).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include <unistd.h>

#include "board/entry.h"
#include "board/run/runner.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_allocations{0};
void note() {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every allocation of C++ code; the program's and the board's own C-style
// allocations are counted through the linker's --wrap of malloc and friends.
void* operator new(size_t n) {
  note();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  note();
  return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

extern "C" void* __real_malloc(size_t);
extern "C" void* __real_calloc(size_t, size_t);
extern "C" void* __real_realloc(void*, size_t);
extern "C" void* __wrap_malloc(size_t n) {
  note();
  return __real_malloc(n);
}
extern "C" void* __wrap_calloc(size_t n, size_t k) {
  note();
  return __real_calloc(n, k);
}
extern "C" void* __wrap_realloc(void* p, size_t n) {
  note();
  return __real_realloc(p, n);
}

namespace {

constexpr uint64_t kMs = board::kNsPerMs;

// The tour up to its main menu: every line before the first key press.
std::string tour_up_to_the_main_menu() {
  std::ifstream in(HMI_TOUR_SCENARIO);
  std::ostringstream out;
  for (std::string line; std::getline(in, line);) {
    if (line.find("press") != std::string::npos) break;
    out << line << '\n';
  }
  return out.str();
}

TEST(SteadyState, TwoHundredMainMenuTicksAllocateNothing) {
  ASSERT_EQ(::chdir(HMI_PROGRAM_IMAGE_ROOT), 0);
  const std::string script = tour_up_to_the_main_menu();
  ASSERT_NE(script.find("state 9"), std::string::npos) << "the tour no longer reaches the main menu so";
  const std::string path = testing::TempDir() + "tour_main_menu.txt";
  std::ofstream(path) << script;

  board::run::Options options;
  options.clock = board::Clock::Virtual;
  options.scenario = path;
  board::run::Rig rig;
  std::string error;
  ASSERT_TRUE(board::run::bring_up(options, &rig, &error)) << error;
  rig.vehicle->keep_logs(false);
  board::run_program(PLATFORM_MAIN);
  // The scenario's last step, then time for the menu's opening and a first
  // allocation of whatever grows to its working size once.
  board::run_for(rig.end_ns + 2000 * kMs);
  const uint64_t frames = rig.display->frames();
  const uint64_t pulses = rig.vehicle->request_pulses();

  g_counting = true;
  board::run_for(200 * 50 * kMs);
  g_counting = false;

  EXPECT_EQ(g_allocations.load(), 0u);
  // The ticks did run: frames were shown and the controller kept sending.
  EXPECT_GE(rig.display->frames() - frames, 490u);
  EXPECT_GT(rig.vehicle->request_pulses(), pulses + 50);
  EXPECT_EQ(rig.display->faults().total(), 0u);
  board::halt();
}

}  // namespace
