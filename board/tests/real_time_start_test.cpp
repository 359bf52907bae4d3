// The whole program on the board's real clock. What only the real clock can
// get wrong is the link's start-up order: its handler threads attach their
// interrupts before the first transfer only if a new thread of higher priority
// runs before its creator goes on. With that order the first seconds run the
// link without an aborted transfer or a time-out, as on the virtual clock.
//
// A busy host can still hold a thread back past one of the link's time-outs,
// and the program then does what it must. So an aborted transfer or a
// time-out fails the test only when the board saw the host hold its threads
// back for less than kExcuseNs around it; otherwise it is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "board/entry.h"
#include "board/kern.h"
#include "board/run/runner.h"
#include "link/drvr.h"
#include "link/mm_link.h"

namespace {

constexpr uint64_t kMs = board::kNsPerMs;
// A link time-out is six link ticks (48 ms) or the driver's 5 ms to 100 ms;
// a hold-up of a link thread that long before a transfer still counts
// against it (its ticks queue up meanwhile).
constexpr uint64_t kLookBackNs = 150 * kMs;
// On a quiet host, and even on one with every core busy, the board's threads
// are held back a few milliseconds in such a span, summed over them; a
// time-out the host caused holds one of them back for most of a time-out.
constexpr uint64_t kExcuseNs = 20 * kMs;
constexpr size_t kTransfers = 60;
constexpr uint64_t kFirstSecondsNs = 3000 * kMs;

// The link's time-out count as a board thread sees it, with when.
struct TimeoutSample {
  uint64_t at_ns;
  uint16_t timeouts;
};
std::mutex g_samples_m;
std::vector<TimeoutSample> g_samples;

// Reads the link's counters under its own mask, as only a board thread can.
void* watch_timeouts(void*) {
  for (;;) {
    MmStatus s{};
    mm_get_status(&s);
    {
      std::lock_guard<std::mutex> g(g_samples_m);
      if (g_samples.empty() || g_samples.back().timeouts != s.stats.timeouts)
        g_samples.push_back({board::now_ns(), s.stats.timeouts});
      else
        g_samples.back().at_ns = board::now_ns();
    }
    kern::delay(20);
  }
  return nullptr;
}

// Reported, or a failure when the host cannot have caused it.
void judge(const std::string& what, uint64_t from_ns, uint64_t to_ns, int* excused) {
  const uint64_t from = from_ns > kLookBackNs ? from_ns - kLookBackNs : 0;
  const uint64_t held = board::host_stall_ns(from, to_ns);
  if (held >= kExcuseNs) {
    ++*excused;
    std::printf("[ report ] %s: the host held the board's threads back %.1f ms around it\n", what.c_str(),
                static_cast<double>(held) / 1e6);
  } else {
    ADD_FAILURE() << what << ", and the host held the board's threads back only "
                  << static_cast<double>(held) / 1e6 << " ms around it";
  }
}

TEST(RealTimeStart, LinkHandlersAttachBeforeTheFirstTransferAndNoFaultButTheHostsComes) {
  ASSERT_EQ(::chdir(HMI_PROGRAM_IMAGE_ROOT), 0);
  board::run::Options options;
  options.clock = board::Clock::Real;
  options.scenario = HMI_TOUR_SCENARIO;
  board::run::Rig rig;
  std::string error;
  ASSERT_TRUE(board::run::bring_up(options, &rig, &error)) << error;
  board::run_program(PLATFORM_MAIN);
  kern::ThreadAttr watcher{1, kern::K_SCHED_FIFO, "timeout_watch"};
  ASSERT_GT(kern::ThreadCreate(0, watch_timeouts, nullptr, &watcher), 0);
  // However slow the host, the link gets this far.
  board::run_until([&] { return board::now_ns() >= kFirstSecondsNs && rig.vehicle->transfer_count() >= kTransfers; },
                   120000 * kMs);
  const auto transfers = rig.vehicle->transfers();
  const uint64_t halted_ns = board::now_ns();
  board::halt();
  // The harness is no board thread, so its mask guards nothing: the link's
  // counters are read once the board's threads are gone.
  MmStatus status{};
  mm_get_status(&status);
  ASSERT_GE(transfers.size(), kTransfers);

  // The order: every line the link serves was attached by its thread before
  // that thread's creator went on, so before the first transfer began. Load
  // cannot change this; only the start-up's order (a handler thread of lower
  // priority than its creator, or a board that lets the creator go on) can.
  const uint64_t first = transfers.front().start_ns;
  const std::vector<board::AttachInfo> attached = board::attachments();
  const std::vector<board::ThreadInfo> threads = board::threads();
  for (int intr : {DRVR_RTR_IRQ, DRVR_TIP_IRQ, MM_RTS_IRQ, kern::_syspage_ptr->qtime.intr}) {
    auto it = std::find_if(attached.begin(), attached.end(), [&](const board::AttachInfo& a) { return a.intr == intr; });
    ASSERT_NE(it, attached.end()) << "interrupt " << intr << " never attached";
    auto by = std::find_if(threads.begin(), threads.end(), [&](const board::ThreadInfo& t) { return t.tid == it->tid; });
    ASSERT_NE(by, threads.end());
    EXPECT_LT(it->at_ns, by->creator_went_on_ns)
        << "interrupt " << intr << " attached by " << by->name << " after its creator went on";
    EXPECT_LT(it->at_ns, first) << "interrupt " << intr << " attached " << (it->at_ns - first) / 1000
                                << " us after the first transfer began";
  }

  int excused = 0;
  for (size_t i = 0; i < transfers.size(); ++i) {
    const auto& t = transfers[i];
    if (t.completed) continue;
    judge("transfer " + std::to_string(i) + " at " + std::to_string(t.start_ns / 1000) + " us was aborted",
          t.start_ns, std::max(t.end_ns, t.start_ns), &excused);
  }
  // Each rise of the count happened between two looks.
  std::lock_guard<std::mutex> g(g_samples_m);
  uint16_t seen = 0;
  for (size_t k = 0; k < g_samples.size(); ++k) {
    if (g_samples[k].timeouts == seen) continue;
    seen = g_samples[k].timeouts;
    const uint64_t before = k > 0 ? g_samples[k - 1].at_ns : 0;
    judge("a link time-out came before " + std::to_string(g_samples[k].at_ns / 1000) + " us", before,
          g_samples[k].at_ns, &excused);
  }
  if (status.stats.timeouts != seen)
    judge("a link time-out came after the last look", g_samples.empty() ? 0 : g_samples.back().at_ns, halted_ns,
          &excused);
}

}  // namespace
