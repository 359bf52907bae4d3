// The whole board in virtual time for an hour of board time, the tour played
// again and again: the heap stays where it stood after the first pass (the
// vehicle controller's logs keep their latest records only). Four passes in
// the sanitizer and emulator builds.
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' own allocator counts what it hands out (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "board/devices/vehicle_controller/scenario.h"
#include "board/entry.h"
#include "board/run/runner.h"

namespace {

constexpr uint64_t kSecond = 1000 * board::kNsPerMs;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__arm__)
// The sanitizers and the emulator run ten times slower: four passes show the
// same growth there.
constexpr bool kWholeHour = false;
#else
constexpr bool kWholeHour = true;
#endif

// Bytes the program and the board hold on the heap now.
size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

size_t resident_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
  return 0;
}

TEST(MemorySoak, AnHourOfTheTourKeepsTheHeapWhereTheFirstPassLeftIt) {
  ASSERT_EQ(::chdir(HMI_PROGRAM_IMAGE_ROOT), 0);
  board::run::Options options;
  options.clock = board::Clock::Virtual;
  options.scenario = HMI_TOUR_SCENARIO;
  board::run::Rig rig;
  std::string error;
  ASSERT_TRUE(board::run::bring_up(options, &rig, &error)) << error;
  // A pass is the tour and a second for its last picture; bring_up plays the first.
  const uint64_t pass_ns = rig.scenario.end_ns + kSecond;
  const int passes = kWholeHour ? static_cast<int>(3600 * kSecond / pass_ns) : 4;
  ASSERT_GE(passes, 4);
  board::run_program(PLATFORM_MAIN);

  std::vector<size_t> heap;
  for (int p = 0; p < passes; ++p) {
    // The next pass is planned as this one begins, so that each measure
    // finds the same one pass waiting.
    board::vc::play_kept_scenario(*rig.vehicle, rig.scenario, (p + 1) * pass_ns);
    board::run_for((p + 1) * pass_ns - board::now_ns());
    heap.push_back(heap_in_use());
    std::printf("pass %2d: %6.1f s of board time, heap %8zu bytes, resident %zu kB\n", p + 1,
                static_cast<double>(board::now_ns()) / 1e9, heap.back(), resident_kb());
  }
  const size_t transfers = rig.vehicle->transfer_count();
  const size_t kept = rig.vehicle->transfers().size();
  const uint64_t frames = rig.display->frames();
  board::halt();

  // The board did run the hour: the link moved its data and the panel
  // showed its frames (50 a second).
  EXPECT_GT(transfers, static_cast<size_t>(passes) * 10000u);
  EXPECT_EQ(kept, board::vc::kLogLimit);
  EXPECT_GE(frames, static_cast<uint64_t>(passes) * pass_ns / (20 * board::kNsPerMs) * 9 / 10);
  // Flat: no later pass holds more than 1 MB beyond the first (the old logs
  // took about 0.6 MB a second of board time).
  for (int p = 1; p < passes; ++p)
    EXPECT_LE(heap[size_t(p)], heap[0] + (1u << 20)) << "pass " << p + 1 << " after " << heap[0] << " bytes";
}

}  // namespace
