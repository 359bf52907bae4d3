#include "link/tests/link_rig.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "board/kern.h"
#include "platform/hmi_logic.h"

namespace link_rig {

void finish();

namespace {
constexpr int kCallIrq = 50;

board::serial::SerialLink* g_link;
board::vc::VehicleController* g_vc;
Options g_opts;

std::mutex g_call_m;
std::function<void()> g_call_fn;
std::atomic<bool> g_call_done{false};
std::atomic<bool> g_ready{false};
std::atomic<uint64_t> g_start_ns{0};

void* hand_thread(void*) {
  kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
  kern::sigevent ev;
  kern::SIGEV_INTR_INIT(&ev);
  int id = kern::InterruptAttachEvent(kCallIrq, &ev, 0);
  g_ready = true;
  for (;;) {
    kern::InterruptWait(0, nullptr);
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> g(g_call_m);
      fn = g_call_fn;
    }
    HmiMutexLock();
    if (fn) fn();
    HmiMutexUnlock();
    g_call_done = true;
    kern::InterruptUnmask(kCallIrq, id);
  }
  return nullptr;
}

int program() {
  if (!HmiMutexCreate()) return -1;
  // The link comes up under the data mutex, so that no completion of the
  // first keep-alive is handled before the link is marked started.
  HmiMutexLock();
  g_start_ns = board::now_ns();
  mm_init();
  mm_start();
  if (g_opts.after_start) g_opts.after_start();
  mm_enable();
  HmiMutexUnlock();
  kern::ThreadAttr a{20, kern::K_SCHED_FIFO, "test_hand"};
  kern::ThreadCreate(0, hand_thread, nullptr, &a);
  return 0;
}
}  // namespace

board::serial::SerialLink& link() { return *g_link; }
board::vc::VehicleController& vc() { return *g_vc; }

void start(const Options& o) {
  g_opts = o;
  board::start(o.clock);
  std::atexit(finish);
  g_link = new board::serial::SerialLink();
  g_link->attach();
  board::vc::Timing t = o.timing;
  if (!o.data_messages)
    for (uint64_t& p : t.period_ns) p = 0;
  g_vc = new board::vc::VehicleController(*g_link, t);
  g_vc->start();
  board::run_program(program);
  // Real time under a sanitizer and a loaded machine can take a while.
  board::run_until([] { return g_ready.load(); }, 20000 * board::kNsPerMs);
}

void call(const std::function<void()>& fn) {
  {
    std::lock_guard<std::mutex> g(g_call_m);
    g_call_fn = fn;
  }
  g_call_done = false;
  board::raise_interrupt(kCallIrq);
  board::run_until([] { return g_call_done.load(); }, 20000 * board::kNsPerMs);
}

MmStatus mm() {
  MmStatus s{};
  call([&s] { mm_get_status(&s); });
  return s;
}

DrvrStatus drvr() {
  DrvrStatus s{};
  call([&s] { drvr_get_status(&s); });
  return s;
}

// The periodic thread is created at the start and first woken 1 ms later,
// then every 8 ms.
uint64_t tick_ns(int n) { return g_start_ns + board::kNsPerMs + static_cast<uint64_t>(n - 1) * 8 * board::kNsPerMs; }

void finish() { board::halt(); }

}  // namespace link_rig
