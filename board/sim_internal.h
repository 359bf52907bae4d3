// The board's scheduler core, shared by the kernel calls and the OS library.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/kern.h"
#include "board/sim.h"

namespace board::detail {

// Thrown out of a blocked board call when the board halts; caught where the
// thread started. Not an std::exception, so program code cannot swallow it.
struct Halted {};

struct Thread {
  int tid = 0;
  std::string name;
  int base_priority = kMainPriority;
  int priority = kMainPriority;  // effective, raised while it owns a contended mutex
  int policy = kern::K_SCHED_FIFO;
  bool io_privilege = false;
  std::thread host;
  std::condition_variable cv;

  enum class State { Ready, Running, Blocked, Done } state = State::Ready;
  bool on_cpu = false;  // virtual clock: this thread holds the processor
  bool woken = false;   // the condition it blocked on was met
  int mask_depth = 0;   // 1 while this thread holds the processor-wide interrupt mask
  int intr_events = 0;  // K_SIGEV_INTR deliveries not yet taken by InterruptWait
  // Order among equals: lower runs first; a preempted thread takes a negative
  // one so it goes back to the head of its priority.
  int64_t ready_seq = 0;
  uint64_t block_seq = 0;
  bool first_wait = false;  // it has blocked (or ended) once since it started
  // Real clock: since when it has wanted the processor, and its CPU time then;
  // what of that span the host did not run it is its stall (see note_stall).
  uint64_t wants_since_ns = 0;
  uint64_t cpu_since_ns = 0;
  uint64_t ready_at_ns = 0;  // when it was last made ready
  uint64_t creator_went_on_ns = 0;
};

// A line of the interrupt controller.
struct Attach {
  int id;
  int intr;
  Thread* owner;
  kern::InterruptHandler handler;  // null for an attached event
  const void* area;
  kern::sigevent event;
  bool live;
  uint64_t at_ns;  // board time of the attach
};

struct Core {
  std::mutex m;
  Clock clock = Clock::Virtual;
  bool started = false;
  bool halted = false;
  uint64_t now = 0;  // virtual clock, ns
  std::chrono::steady_clock::time_point real_origin;

  // Threads.
  std::vector<std::unique_ptr<Thread>> threads;
  int next_tid = 1;
  Thread* running = nullptr;  // virtual clock only
  int64_t ready_counter = 0;
  std::condition_variable first_wait_cv;  // real clock: a new thread blocked for the first time

  // Harness (virtual clock).
  bool idle = true;
  uint64_t target = 0;
  std::function<bool()> stop_pred;
  std::condition_variable harness_cv;

  // Timed events: a pool of slots and a binary heap of slot numbers ordered by
  // (when, seq). Both keep their capacity, so a running board allocates
  // nothing per event. An id is (serial << 24) | slot.
  struct Timed {
    uint64_t when = 0;
    uint64_t seq = 0;
    EventId id = 0;  // 0: a free slot
    uint32_t heap_pos = 0;
    Callback fn;
  };
  std::vector<Timed> slots;
  std::vector<uint32_t> free_slots;
  std::vector<uint32_t> heap;
  uint64_t event_seq = 0;
  uint64_t next_event_serial = 1;
  // Real clock: one device thread fires the timed events and delivers the
  // interrupts, as the target's devices and its interrupt entry would; a
  // thread that gives it work wakes it only while it waits.
  std::condition_variable device_cv;
  std::thread device_thread;
  bool device_waiting = false;
  uint64_t device_wait_until = 0;  // the event time it sleeps towards (0: none)

  // Interrupts.
  std::vector<Attach> attaches;
  std::vector<Attach> isr_targets;  // deliver_interrupts' working copy
  struct Line {
    int intr;
    int mask;      // mask level
    bool pending;  // raised, not yet delivered
  };
  std::vector<Line> lines;  // by interrupt number; a line appears when first raised or masked
  bool any_pending = false;
  bool in_isr = false;
  Thread* mask_owner = nullptr;     // real clock: who holds the processor mask
  std::condition_variable mask_cv;  // real clock: the mask or the handlers freed
  int mask_waiters = 0;
  bool clock_irq_armed = false;

  // Fault injection.
  int fail_mutex_creates = 0;
  int fail_task_creates = 0;
  size_t tasks_created = 0;

  // Real clock: spans in which the host held a board thread back.
  struct Stall {
    uint64_t from_ns, to_ns, stall_ns;
    int tid;
  };
  std::vector<Stall> stalls;  // a ring of kStallRing once full
  size_t stalls_next = 0;

  int program_result = 0;
  std::atomic<bool> program_done{false};  // set under m, after program_result
};

// One board per process.
inline Core& core() {
  static Core c;
  return c;
}
Thread* self_locked(Core& c);  // the calling thread's record, or null (harness, device context)

uint64_t now_locked(Core& c);
// Real clock: wakes the device thread when it waits (events, interrupts or
// the mask changed); does nothing when called on the device thread itself.
void kick_device(Core& c);
// Real clock: the mask is free again; wakes whoever waits for it.
void mask_freed(Core& c);
// Real clock: the calling thread stops wanting the processor (it blocks,
// waits for the mask, or ends) and starts again from now.
void wants_end(Core& c, Thread* t);
void wants_begin(Core& c, Thread* t, uint64_t since_ns);
// Makes t ready; in virtual time the caller's reschedule() may then preempt.
void make_ready(Core& c, Thread* t);
// Blocks the calling thread until wake(t) or the deadline (0 = none). Returns
// true when woken, false on the deadline. Throws Halted when the board halts.
bool block(Core& c, std::unique_lock<std::mutex>& lk, Thread* self, uint64_t deadline_ns);
void wake(Core& c, Thread* t);
// Virtual time: lets a higher-priority ready thread take the processor.
void reschedule(Core& c, std::unique_lock<std::mutex>& lk, Thread* self);
// Safe point for interrupt delivery on the calling context.
void deliver_interrupts(Core& c, std::unique_lock<std::mutex>& lk);
Thread* spawn(Core& c, const std::string& name, int priority, int policy, std::function<void()> fn);
void set_priority(Core& c, Thread* t, int priority);
// Real clock: a thread that creates one of higher priority waits until the new
// one first blocks, as the target's single processor would run them.
void await_first_wait(Core& c, std::unique_lock<std::mutex>& lk, Thread* self, Thread* t);

EventId schedule_locked(Core& c, uint64_t when, Callback fn);
bool events_empty(const Core& c);
uint64_t first_event_when(const Core& c);  // events_empty() must be false
void cancel_locked(Core& c, EventId id);
// Virtual clock: fires every event due up to `until` on the calling context.
void run_events_until(Core& c, std::unique_lock<std::mutex>& lk, uint64_t until);

// Registers for the kernel calls.
void deliver_sigevent(Core& c, const kern::sigevent& ev, Thread* owner);
// The interrupt line's record, made on first use. A later call may move it.
Core::Line& irq_line(Core& c, int intr);
void check_not_masked_on_block(Core& c, Thread* self);
DeviceMutex& bus();
bool in_isr_context();
// Virtual clock: the calling context is neither a handler nor holding the
// processor's mask, so a pending interrupt would be delivered on it now.
bool may_deliver_here();

}  // namespace board::detail
