// The whole program on the board's real clock: its first seconds run the link
// without an aborted transfer or a time-out, as on the virtual clock. (The
// link's handler threads attach their interrupts before the first transfer
// only if a new thread of higher priority runs before its creator goes on.)
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "board/entry.h"
#include "board/run/runner.h"
#include "link/mm_link.h"

namespace {

TEST(RealTimeStart, FirstSecondsWithoutAnAbortedTransferOrATimeOut) {
  ASSERT_EQ(::chdir(HMI_PROGRAM_IMAGE_ROOT), 0);
  board::run::Options options;
  options.clock = board::Clock::Real;
  options.scenario = HMI_TOUR_SCENARIO;
  board::run::Rig rig;
  std::string error;
  ASSERT_TRUE(board::run::bring_up(options, &rig, &error)) << error;
  board::run_program(PLATFORM_MAIN);
  board::run_for(3000 * board::kNsPerMs);
  MmStatus status{};
  mm_get_status(&status);
  const auto transfers = rig.vehicle->transfers();
  board::halt();

  ASSERT_GT(transfers.size(), 50u);
  for (size_t i = 0; i < transfers.size(); ++i)
    EXPECT_TRUE(transfers[i].completed) << "transfer " << i << " at " << transfers[i].start_ns / 1000 << " us";
  EXPECT_EQ(status.stats.timeouts, 0u);
}

}  // namespace
