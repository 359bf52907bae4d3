// The board's scheduler, clocks, interrupts and OS library.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include <sched.h>
#include <string>
#include <vector>

#include "board/kern.h"
#include "board/osal.h"
#include "board/sim.h"

namespace {

std::vector<std::string> g_log;  // written only by board threads, one at a time

void log(const std::string& s) { g_log.push_back(s + "@" + std::to_string(board::now_ns() / 1000)); }

kern::ThreadAttr attr(int prio, const char* name) { return {prio, kern::K_SCHED_FIFO, name}; }

TEST(VirtualClock, HighestPriorityFirstAndTimeOnlyWhenAllWait) {
  board::start(board::Clock::Virtual);
  board::run_program([]() -> int {
    auto low = attr(5, "low");
    auto high = attr(20, "high");
    kern::ThreadCreate(0, [](void*) -> void* { log("low"); kern::usleep(100); log("low2"); return nullptr; }, nullptr, &low);
    // Creating a higher-priority thread hands it the processor at once.
    kern::ThreadCreate(0, [](void*) -> void* { log("high"); kern::usleep(50); log("high2"); return nullptr; }, nullptr, &high);
    log("main");
    kern::delay(1);
    log("main2");
    return 7;
  });
  board::run_for(2 * board::kNsPerMs);
  int r = 0;
  ASSERT_TRUE(board::program_returned(&r));
  EXPECT_EQ(r, 7);
  EXPECT_EQ(board::now_ns(), 2 * board::kNsPerMs);
  std::vector<std::string> want = {"high@0", "main@0", "low@0", "high2@50", "low2@100", "main2@1000"};
  EXPECT_EQ(g_log, want);
  board::halt();
}

// FIFO scheduling: a thread preempted by a higher-priority one goes back to
// the head of its priority, ahead of an equal that was ready before.
TEST(VirtualClock, PreemptedThreadResumesBeforeItsEqualPriorityPeers) {
  board::start(board::Clock::Virtual);
  board::run_program([]() -> int {
    auto a = attr(12, "a");
    kern::ThreadCreate(0, [](void*) -> void* {
      log("a");
      auto b = attr(12, "b");
      kern::ThreadCreate(0, [](void*) -> void* { log("b"); return nullptr; }, nullptr, &b);
      log("a2");  // an equal does not preempt
      auto h = attr(20, "h");
      kern::ThreadCreate(0, [](void*) -> void* { log("h"); return nullptr; }, nullptr, &h);
      log("a3");
      return nullptr;
    }, nullptr, &a);
    log("main");
    return 0;
  });
  board::run_for(board::kNsPerMs);
  std::vector<std::string> want = {"a@0", "a2@0", "h@0", "a3@0", "b@0", "main@0"};
  EXPECT_EQ(g_log, want);
  board::halt();
}

TEST(VirtualClock, BusyWaitKeepsTheProcessor) {
  board::start(board::Clock::Virtual);
  board::run_program([]() -> int {
    auto low = attr(5, "low");
    kern::ThreadCreate(0, [](void*) -> void* { log("low"); return nullptr; }, nullptr, &low);
    kern::nanospin_ns(2000);
    log("main");
    return 0;
  });
  board::run_for(board::kNsPerMs);
  std::vector<std::string> want = {"main@2", "low@2"};
  EXPECT_EQ(g_log, want);
  board::halt();
}

// A device that raises interrupt 40 a fixed time after a write.
class Ticker : public board::Device {
 public:
  uint32_t last = 0;
  uint32_t read(uint32_t off, int) override { return off == 0 ? last : 0xABCD; }
  void write(uint32_t, int, uint32_t v) override {
    last = v;
    board::schedule_in(10000, [] { board::raise_interrupt(40); });
  }
};
Ticker g_ticker;
std::atomic<int> g_isr_calls{0};
kern::sigevent g_intr_event;

const kern::sigevent* ticker_isr(void*, int) {
  g_isr_calls++;
  return &g_intr_event;
}

TEST(Interrupts, HandlerWakesItsThreadAndTheMaskDefersIt) {
  board::start(board::Clock::Virtual);
  board::attach_device(0x1000, 0x100, &g_ticker);
  board::run_program([]() -> int {
    auto a = attr(60, "isr");
    kern::ThreadCreate(0, [](void*) -> void* {
      kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
      kern::SIGEV_INTR_INIT(&g_intr_event);
      kern::InterruptAttach(40, ticker_isr, nullptr, 0, kern::_NTO_INTR_FLAGS_TRK_MSK);
      for (int i = 0; i < 2; ++i) {
        kern::InterruptWait(0, nullptr);
        log("woken");
      }
      return nullptr;
    }, nullptr, &a);
    uintptr_t io = kern::mmap_device_io(0x100, 0x1000);
    uintptr_t io2 = kern::mmap_device_io(0x10, 0x1000);
    kern::out32(io, 5);
    EXPECT_EQ(kern::in32(io2), 5u);  // two mappings, one device
    kern::delay(1);
    // Masked: the interrupt raised meanwhile waits for the enable. The mask
    // is the processor's flag, so a second disable adds no level and the
    // first enable lets it in; a second enable changes nothing.
    kern::InterruptDisable();
    kern::InterruptDisable();
    kern::out32(io, 6);
    kern::nanospin_ns(20000);
    kern::usleep(0);
    log("masked");
    kern::InterruptEnable();
    log("enabled");
    kern::InterruptEnable();
    kern::delay(1);
    return 0;
  });
  board::run_for(5 * board::kNsPerMs);
  EXPECT_EQ(g_isr_calls.load(), 2);
  ASSERT_EQ(g_log.size(), 4u);
  EXPECT_EQ(g_log[0], "woken@10");
  EXPECT_EQ(g_log[1], "masked@1020");
  EXPECT_EQ(g_log[2], "woken@1020");  // delivered at the enable, then preempts
  EXPECT_EQ(g_log[3], "enabled@1020");
  board::halt();
}

TEST(Timers, PulseEvery8msOnAChannel) {
  board::start(board::Clock::Virtual);
  board::run_program([]() -> int {
    int chid = kern::ChannelCreate(kern::_NTO_SIDE_CHANNEL);
    int coid = kern::ConnectAttach(kern::ND_LOCAL_NODE, 0, chid, 0, kern::_NTO_SIDE_CHANNEL);
    kern::sigevent ev;
    kern::SIGEV_PULSE_INIT(&ev, coid, kern::getprio(0), 7, 0);
    kern::timer_t t;
    kern::timer_create(kern::K_CLOCK_REALTIME, &ev, &t);
    kern::itimerspec its{{0, 8000000}, {0, 8000000}};
    kern::timer_settime(t, 0, &its, nullptr);
    for (int i = 0; i < 3; ++i) {
      kern::_pulse p{};
      EXPECT_EQ(kern::MsgReceive(chid, &p, sizeof p, nullptr), 0);
      EXPECT_EQ(p.code, 7);
      log("pulse");
    }
    return 0;
  });
  board::run_for(30 * board::kNsPerMs);
  std::vector<std::string> want = {"pulse@8000", "pulse@16000", "pulse@24000"};
  EXPECT_EQ(g_log, want);
  board::halt();
}

TEST(SystemClock, InterruptEveryTickOnceAttached) {
  board::start(board::Clock::Virtual);
  static std::atomic<int> ticks{0};
  board::run_program([]() -> int {
    kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
    kern::InterruptAttach(kern::_syspage_ptr->qtime.intr, [](void*, int) -> const kern::sigevent* {
      ticks++;
      return nullptr;
    }, nullptr, 0, 0);
    return 0;
  });
  board::run_for(10 * board::kNsPerMs + 1);
  EXPECT_EQ(ticks.load(), 10);
  EXPECT_EQ(kern::_syspage_ptr->qtime.nsec, 1000000u);
  board::halt();
}

OsHandle g_task, g_queue, g_timer, g_mutex;

TEST(Osal, TaskEventsQueueTimerAndMutex) {
  board::start(board::Clock::Virtual);
  board::run_program([]() -> int {
    g_mutex = os_mutex_create();
    // Below main's priority, so main fills the queue before the task runs.
    g_task = os_task_create(0x7FFF, 5, [] {
      g_timer = os_timer_create(g_task);
      os_timer_start_periodic(g_timer, os_get_system_tick_frequency() * 50 / 1000, OS_EVENT_TIMER);
      for (int n = 0; n < 4; ++n) {
        uint32_t ev = os_event_wait(g_task);
        os_mutex_lock(g_mutex);
        EXPECT_EQ(board::mutex_owner(g_mutex), board::current_tid());
        if (ev == OS_EVENT_MESSAGE) {
          uint32_t msg[5];
          while (os_message_queue_get(g_queue, msg) == 1) log("msg" + std::to_string(msg[0]));
        } else {
          log("timer");
        }
        os_mutex_unlock(g_mutex);
      }
      for (;;) os_event_wait(g_task);
    }, 0);
    g_queue = os_message_queue_create("Q", g_task, 2, 5);
    os_task_start(g_task);
    uint32_t m[5] = {1, 0, 0, 0, 0};
    EXPECT_EQ(os_message_queue_send(g_queue, m), 1);
    m[0] = 2;
    EXPECT_EQ(os_message_queue_send(g_queue, m), 1);
    m[0] = 3;
    EXPECT_EQ(os_message_queue_send(g_queue, m), 0);  // full: lost
    kern::delay(70);
    m[0] = 4;
    os_message_queue_send(g_queue, m);
    os_start();
    return 0;
  });
  board::run_for(120 * board::kNsPerMs);
  std::vector<std::string> want = {"msg1@0", "msg2@0", "timer@50000", "msg4@70000", "timer@100000"};
  EXPECT_EQ(g_log, want);
  EXPECT_EQ(board::task_count(), 1u);
  EXPECT_FALSE(board::program_returned(nullptr));
  board::halt();
}

TEST(Osal, FailureInjection) {
  board::start(board::Clock::Virtual);
  board::fail_mutex_creates(1);
  EXPECT_EQ(os_mutex_create(), OS_INVALID_HANDLE);
  EXPECT_NE(os_mutex_create(), OS_INVALID_HANDLE);
  board::fail_task_creates(1);
  EXPECT_EQ(os_task_create(0xFFFF, 12, [] {}, 0), OS_INVALID_HANDLE);
  board::halt();
}

TEST(Memory, ContiguousBlocksHavePhysicalAddresses) {
  board::start(board::Clock::Virtual);
  void* p = kern::mmap(nullptr, 1000, kern::K_PROT_READ | kern::K_PROT_WRITE | kern::K_PROT_NOCACHE,
                       kern::K_MAP_PHYS | kern::K_MAP_ANON, kern::K_NOFD, 0);
  ASSERT_NE(p, kern::K_MAP_FAILED);
  int64_t phys = 0;
  ASSERT_EQ(kern::mem_offset(static_cast<char*>(p) + 10, kern::K_NOFD, 1, &phys, nullptr), 0);
  EXPECT_EQ(board::phys_to_host(static_cast<uint64_t>(phys), 4), static_cast<char*>(p) + 10);
  EXPECT_EQ(board::phys_to_host(static_cast<uint64_t>(phys) - 10, 5000), nullptr);  // past the block
  kern::munmap(p, 1000);
  EXPECT_FALSE(board::phys_range_live(static_cast<uint64_t>(phys), 1));
  board::halt();
}

TEST(Memory, FreedSpaceIsReusedOnceTheWindowIsUsedUp) {
  board::start(board::Clock::Virtual);
  // 200 blocks of 1 MiB, each freed before the next: three times the window.
  for (int i = 0; i < 200; ++i) {
    void* p = kern::mmap(nullptr, 1u << 20, kern::K_PROT_READ | kern::K_PROT_WRITE, kern::K_MAP_PHYS | kern::K_MAP_ANON,
                         kern::K_NOFD, 0);
    ASSERT_NE(p, kern::K_MAP_FAILED) << i;
    int64_t phys = 0;
    ASSERT_EQ(kern::mem_offset(p, kern::K_NOFD, 1, &phys, nullptr), 0);
    EXPECT_GE(phys, 0x80000000);
    EXPECT_LE(phys + (1 << 20), 0x80000000 + (64 << 20));
    kern::munmap(p, 1u << 20);
  }
  board::halt();
}

// How long a real-clock test waits for what it waits for: no busy host takes
// this long, so only a fault can run it out.
constexpr uint64_t kRealLimitNs = 60000 * board::kNsPerMs;
constexpr int kWakeHigh = 44;  // a line only the test raises

// On the target's one processor a new thread of higher priority runs up to its
// first wait before its creator goes on; the program's drivers rely on it (a
// handler thread attaches its interrupt before the first transfer starts).
TEST(RealClock, HigherPriorityThreadRunsToItsFirstWaitBeforeItsCreatorGoesOn) {
  board::start(board::Clock::Real);
  static std::atomic<int> order{0}, high_at{-1}, high_after_wait{-1}, main_at{-1}, task_at{-1};
  board::run_program([]() -> int {
    auto high = attr(20, "high");
    kern::ThreadCreate(0, [](void*) -> void* {
      high_at = order++;
      // Its first wait, until the harness raises the line: the creator goes
      // on from here.
      kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
      kern::sigevent ev{};
      kern::SIGEV_INTR_INIT(&ev);
      kern::InterruptAttachEvent(kWakeHigh, &ev, 0);
      kern::InterruptWait(0, nullptr);
      high_after_wait = order++;
      return nullptr;
    }, nullptr, &high);
    main_at = order++;
    g_task = os_task_create(0x7FFF, 12, [] {
      task_at = order++;
      os_event_wait(g_task);
    }, 0);
    os_task_start(g_task);
    EXPECT_EQ(task_at.load(), 2);
    os_start();
    return 0;
  });
  ASSERT_TRUE(board::run_until([] { return task_at.load() >= 0; }, kRealLimitNs));
  board::raise_interrupt(kWakeHigh);
  EXPECT_TRUE(board::run_until([] { return high_after_wait.load() >= 0; }, kRealLimitNs));
  EXPECT_EQ(high_at.load(), 0);
  EXPECT_EQ(main_at.load(), 1);
  EXPECT_EQ(high_after_wait.load(), 3);
  board::halt();
}

// The board's measure of host hold-ups: two threads that both want the one
// processor the host gives the board are each held back about half of their
// spin; a thread blocked all along adds nothing. (A busy host can only add
// hold-ups to the spin and none to the blocked stretch.)
TEST(RealClock, HostHoldUpsCountOnlyWhileAThreadWantsToRun) {
  cpu_set_t allowed, one;
  ASSERT_EQ(0, ::sched_getaffinity(0, sizeof allowed, &allowed));
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(0, ::sched_setaffinity(0, sizeof one, &one));  // the board's threads inherit it
  board::start(board::Clock::Real);
  constexpr uint64_t kSpinNs = 400 * board::kNsPerMs;
  static std::atomic<uint64_t> quiet_from{0}, spin_from{0};
  static std::atomic<int> spun{0};
  board::run_program([]() -> int {
    quiet_from = board::now_ns();
    kern::delay(2000);
    spin_from = board::now_ns();
    for (const char* name : {"spin_a", "spin_b"}) {
      auto a = attr(board::kMainPriority, name);
      kern::ThreadCreate(0, [](void*) -> void* {
        const uint64_t end = spin_from + kSpinNs;
        while (board::now_ns() < end) {
        }
        spun++;
        kern::delay(1);
        return nullptr;
      }, nullptr, &a);
    }
    while (spun < 2) kern::delay(10);
    return 0;
  });
  ASSERT_TRUE(board::run_until([] { return board::program_returned(nullptr); }, kRealLimitNs));
  // Each spinner ran about half its 400 ms on the one processor.
  EXPECT_GE(board::host_stall_ns(spin_from, spin_from + 2 * kSpinNs), kSpinNs / 2);
  EXPECT_EQ(board::host_stall_ns(quiet_from + 500 * board::kNsPerMs, quiet_from + 1500 * board::kNsPerMs), 0u);
  board::halt();
}

TEST(RealClock, ThreadsSleepAndWake) {
  board::start(board::Clock::Real);
  static std::atomic<int> woke{0};
  board::run_program([]() -> int {
    g_task = os_task_create(0x7FFF, 12, [] {
      g_timer = os_timer_create(g_task);
      os_timer_start_periodic(g_timer, 5, OS_EVENT_TIMER);
      for (;;)
        if (os_event_wait(g_task) == OS_EVENT_TIMER) woke++;
    }, 0);
    os_task_start(g_task);
    os_start();
    return 0;
  });
  EXPECT_TRUE(board::run_until([] { return woke.load() >= 5; }, kRealLimitNs));
  board::halt();
}

// A handler still running when the board halts keeps the processor to itself:
// a thread waiting to mask interrupts must not go on beside it into what the
// mask guards.
TEST(RealClock, HaltLetsNoThreadMaskBesideARunningHandler) {
  board::start(board::Clock::Real);
  static std::atomic<bool> attached{false}, in_handler{false}, masked{false}, beside{false}, halting{false};
  static std::atomic<int64_t> halt_began_ms{0};
  board::run_program([]() -> int {
    kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
    kern::InterruptAttach(41, [](void*, int) -> const kern::sigevent* {
      in_handler = true;
      // Stays until a thread got the mask beside it, or a second into the halt.
      for (;;) {
        if (masked) break;
        const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch()).count();
        if (halting && now_ms - halt_began_ms > 1000) break;
      }
      in_handler = false;
      return nullptr;
    }, nullptr, 0, 0);
    attached = true;
    while (!in_handler) {
    }  // no sleep: the handler holds the device lock the clock needs
    kern::InterruptDisable();  // waits for the handler
    beside = in_handler.load();
    masked = true;
    kern::InterruptEnable();
    return 0;
  });
  ASSERT_TRUE(board::run_until([] { return attached.load(); }, kRealLimitNs));
  board::raise_interrupt(41);
  ASSERT_TRUE(board::run_until([] { return in_handler.load(); }, kRealLimitNs));
  board::run_for(50 * board::kNsPerMs);  // the thread is waiting in InterruptDisable by now
  halt_began_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch()).count();
  halting = true;
  board::halt();
  EXPECT_FALSE(beside.load());
}

}  // namespace
