// The board's scheduler, clocks, timed events and interrupt controller.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <sys/prctl.h>
#include <time.h>

#include "board/sim_internal.h"

namespace board::detail {

bool g_one_context = false;

namespace {
thread_local Thread* tls_self = nullptr;
thread_local bool tls_isr = false;  // running an interrupt handler
thread_local bool tls_device = false;  // the real clock's device thread
// Enough for every stall of an hour's run on a busy host; older ones go first.
constexpr size_t kStallRing = size_t{1} << 16;
// Shorter spans are the host's ordinary hand-over latency.
constexpr uint64_t kStallNoteNs = 20000;
// The device thread fires an event due this soon at once: the host cannot
// sleep so short (a word on the link's wire takes a few microseconds), and a
// sleep per word would cost more than the words.
constexpr uint64_t kDeviceEarlyNs = 10000;
// How often the harness looks at its condition on the real clock.
constexpr auto kRealPollInterval = std::chrono::milliseconds(5);

uint64_t thread_cpu_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}
// Serialises device models: register accesses, timed events and handlers.
DeviceMutex g_bus;
}  // namespace

DeviceMutex& bus() { return g_bus; }
bool in_isr_context() { return tls_isr; }
bool may_deliver_here() { return !tls_isr && !(tls_self && tls_self->mask_depth > 0); }


Thread* self_locked(Core&) { return tls_self; }

uint64_t now_locked(Core& c) {
  if (c.clock == Clock::Virtual) return c.now;
  auto d = std::chrono::steady_clock::now() - c.real_origin;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
}

// Of the span [from, to] a thread wanted the processor it ran cpu_used; the
// rest the host spent elsewhere.
static void note_stall(Core& c, uint64_t from, uint64_t to, uint64_t cpu_used, int tid) {
  if (to <= from) return;
  const uint64_t span = to - from;
  const uint64_t stall = span > cpu_used ? span - cpu_used : 0;
  if (stall < kStallNoteNs) return;
  const Core::Stall st{from, to, stall, tid};
  if (c.stalls.size() < kStallRing) {
    c.stalls.push_back(st);
  } else {
    c.stalls[c.stalls_next] = st;
    c.stalls_next = (c.stalls_next + 1) % kStallRing;
  }
}

// A waiting thread spends no processor time, so the thread's CPU clock is
// read once a wait: what it ran since the last one it ran in this span.
void wants_end(Core& c, Thread* t) {
  if (c.clock != Clock::Real || !t) return;
  const uint64_t cpu = thread_cpu_ns();
  note_stall(c, t->wants_since_ns, now_locked(c), cpu - t->cpu_since_ns, t->tid);
  t->cpu_since_ns = cpu;
}

void wants_begin(Core& c, Thread* t, uint64_t since_ns) {
  if (c.clock != Clock::Real || !t) return;
  t->wants_since_ns = since_ns;
}

void kick_device(Core& c) {
  if (c.clock != Clock::Real || tls_device || !c.device_waiting) return;
  c.device_cv.notify_one();
}

void mask_freed(Core& c) {
  if (c.clock != Clock::Real) return;
  if (c.mask_waiters > 0) c.mask_cv.notify_all();
  if (c.any_pending) kick_device(c);
}

static Thread* pick_ready(Core& c) {
  Thread* best = nullptr;
  for (auto& t : c.threads) {
    if (t->state != Thread::State::Ready) continue;
    if (!best || t->priority > best->priority ||
        (t->priority == best->priority && t->ready_seq < best->ready_seq))
      best = t.get();
  }
  return best;
}

static int highest_ready_priority(Core& c) {
  int p = -1;
  for (auto& t : c.threads)
    if (t->state == Thread::State::Ready) p = std::max(p, t->priority);
  return p;
}

static bool halted_unwinding(Core& c) { return c.halted && std::uncaught_exceptions() > 0; }

static void throw_if_halted(Core& c) {
  if (c.halted && std::uncaught_exceptions() == 0) throw Halted{};
}

static void go_idle(Core& c) {
  c.idle = true;
  c.harness_cv.notify_all();
}

// Takes the earliest timed event and runs it in device context. The virtual
// clock moves to its time; the real clock is already there.
static bool event_before(const Core& c, uint32_t a, uint32_t b) {
  const Core::Timed &x = c.slots[a], &y = c.slots[b];
  return x.when != y.when ? x.when < y.when : x.seq < y.seq;
}

static void heap_place(Core& c, size_t pos, uint32_t slot) {
  c.heap[pos] = slot;
  c.slots[slot].heap_pos = static_cast<uint32_t>(pos);
}

static void sift_up(Core& c, size_t pos) {
  const uint32_t slot = c.heap[pos];
  while (pos > 0) {
    const size_t parent = (pos - 1) / 2;
    if (!event_before(c, slot, c.heap[parent])) break;
    heap_place(c, pos, c.heap[parent]);
    pos = parent;
  }
  heap_place(c, pos, slot);
}

static void sift_down(Core& c, size_t pos) {
  const uint32_t slot = c.heap[pos];
  const size_t n = c.heap.size();
  for (;;) {
    size_t child = 2 * pos + 1;
    if (child >= n) break;
    if (child + 1 < n && event_before(c, c.heap[child + 1], c.heap[child])) ++child;
    if (!event_before(c, c.heap[child], slot)) break;
    heap_place(c, pos, c.heap[child]);
    pos = child;
  }
  heap_place(c, pos, slot);
}

// Takes the slot out of the heap and frees it; returns its callable.
static Callback remove_event(Core& c, uint32_t slot) {
  Core::Timed& t = c.slots[slot];
  const size_t pos = t.heap_pos;
  const uint32_t last = c.heap.back();
  c.heap.pop_back();
  if (last != slot) {
    heap_place(c, pos, last);
    if (pos > 0 && event_before(c, last, c.heap[(pos - 1) / 2]))
      sift_up(c, pos);
    else
      sift_down(c, pos);
  }
  Callback fn = std::move(t.fn);
  t.id = 0;
  c.free_slots.push_back(slot);
  return fn;
}

bool events_empty(const Core& c) { return c.heap.empty(); }
uint64_t first_event_when(const Core& c) { return c.slots[c.heap.front()].when; }

// Takes the earliest timed event and runs it in device context. The virtual
// clock moves to its time; the real clock is already there.
static void fire_first_event(Core& c, std::unique_lock<std::mutex>& lk) {
  const uint64_t when = first_event_when(c);
  Callback fn = remove_event(c, c.heap.front());
  if (c.clock == Clock::Virtual && when > c.now) c.now = when;
  lk.unlock();
  {
    std::lock_guard<DeviceMutex> g(g_bus);
    fn();
  }
  // Whatever the callable holds goes before the lock is taken again.
  fn.reset();
  lk.lock();
}

// Virtual clock: hands the processor to the best ready thread, firing timed
// events and interrupts while none is ready. Called by whoever gives up the
// processor (a thread that blocks, is preempted or ends; or the harness).
static void dispatch(Core& c, std::unique_lock<std::mutex>& lk) {
  c.running = nullptr;
  for (;;) {
    if (c.halted) return;
    if (Thread* t = pick_ready(c)) {
      t->state = Thread::State::Running;
      t->on_cpu = true;
      c.running = t;
      t->cv.notify_one();
      return;
    }
    if (c.any_pending) {
      deliver_interrupts(c, lk);
      continue;
    }
    if (c.stop_pred) {
      auto pred = c.stop_pred;
      lk.unlock();
      bool stop = pred();
      lk.lock();
      if (stop) {
        c.stop_pred = nullptr;
        go_idle(c);
        return;
      }
    }
    if (events_empty(c) || first_event_when(c) > c.target) {
      if (c.now < c.target) c.now = c.target;
      go_idle(c);
      return;
    }
    fire_first_event(c, lk);
  }
}

void make_ready(Core& c, Thread* t) {
  t->state = Thread::State::Ready;
  t->ready_seq = ++c.ready_counter;
  if (c.clock == Clock::Real) {
    t->ready_at_ns = now_locked(c);
    t->cv.notify_one();
  }
}

void wake(Core& c, Thread* t) {
  if (t->state != Thread::State::Blocked) return;
  t->woken = true;
  make_ready(c, t);
}

void check_not_masked_on_block(Core& c, Thread* self) {
  if (self && self->mask_depth > 0) {
    trace("thread %s blocks with interrupts masked", self->name.c_str());
    (void)c;
  }
}

static void mark_first_wait(Core& c, Thread* t) {
  if (t->first_wait) return;
  t->first_wait = true;
  c.first_wait_cv.notify_all();
}

void await_first_wait(Core& c, std::unique_lock<std::mutex>& lk, Thread* self, Thread* t) {
  if (c.clock == Clock::Real && self && t && t->priority > self->priority && !t->first_wait && !c.halted) {
    wants_end(c, self);
    c.first_wait_cv.wait(lk, [&] { return t->first_wait || c.halted; });
    wants_begin(c, self, now_locked(c));
  }
  if (t) t->creator_went_on_ns = now_locked(c);
}

static uint64_t g_block_seq = 0;

bool block(Core& c, std::unique_lock<std::mutex>& lk, Thread* self, uint64_t deadline_ns) {
  throw_if_halted(c);
  if (halted_unwinding(c) || !self) return false;
  check_not_masked_on_block(c, self);
  self->woken = false;
  self->state = Thread::State::Blocked;
  uint64_t seq = self->block_seq = ++g_block_seq;
  EventId tmo = 0;
  if (deadline_ns) {
    tmo = schedule_locked(c, deadline_ns, [&c, self, seq] {
      std::lock_guard<std::mutex> g(c.m);
      if (self->state == Thread::State::Blocked && self->block_seq == seq) {
        self->woken = false;
        make_ready(c, self);
      }
    });
  }
  if (c.clock == Clock::Virtual) {
    self->on_cpu = false;
    if (c.running == self) dispatch(c, lk);
    self->cv.wait(lk, [&] { return self->on_cpu || c.halted; });
  } else {
    wants_end(c, self);
    mark_first_wait(c, self);
    self->cv.wait(lk, [&] { return self->state != Thread::State::Blocked || c.halted; });
    self->state = Thread::State::Running;
    // Wanted since it was made ready, however late the host ran it.
    wants_begin(c, self, std::min(self->ready_at_ns, now_locked(c)));
  }
  if (tmo) cancel_locked(c, tmo);
  if (c.halted) {
    throw_if_halted(c);
    return false;
  }
  return self->woken;
}

void reschedule(Core& c, std::unique_lock<std::mutex>& lk, Thread* self) {
  if (c.clock != Clock::Virtual || !self || tls_isr || c.running != self) return;
  if (self->mask_depth > 0) return;
  if (highest_ready_priority(c) <= self->priority) return;
  self->state = Thread::State::Ready;
  self->ready_seq = -(++c.ready_counter);  // back at the head of its priority
  self->on_cpu = false;
  dispatch(c, lk);
  self->cv.wait(lk, [&] { return self->on_cpu || c.halted; });
  throw_if_halted(c);
}

void deliver_sigevent(Core& c, const kern::sigevent& ev, Thread* owner);

Core::Line& irq_line(Core& c, int intr) {
  auto it = std::lower_bound(c.lines.begin(), c.lines.end(), intr,
                             [](const Core::Line& l, int n) { return l.intr < n; });
  if (it == c.lines.end() || it->intr != intr) it = c.lines.insert(it, Core::Line{intr, 0, false});
  return *it;
}

static void recompute_pending(Core& c) {
  c.any_pending = false;
  for (const Core::Line& l : c.lines)
    if (l.pending && l.mask == 0) c.any_pending = true;
}

// Runs the handlers of every raised, unmasked line. Virtual clock: on the
// calling context when it is not masked. Real clock: only the device thread
// calls it, holding the processor mask.
void deliver_interrupts(Core& c, std::unique_lock<std::mutex>& lk) {
  if (!c.any_pending || tls_isr) return;
  if (c.clock == Clock::Virtual) {
    Thread* self = tls_self;
    if (self && self->mask_depth > 0) return;
  }
  tls_isr = true;
  c.in_isr = true;
  while (c.any_pending && !c.halted) {
    int line = -1;
    for (Core::Line& l : c.lines)
      if (l.pending && l.mask == 0) {
        line = l.intr;
        l.pending = false;
        break;
      }
    if (line < 0) break;
    // A copy: a handler may attach or detach while the lock is let go. Only
    // one context delivers at a time, so the list's capacity is reused.
    std::vector<Attach>& targets = c.isr_targets;
    targets.clear();
    for (auto& a : c.attaches)
      if (a.live && a.intr == line) targets.push_back(a);
    for (size_t k = 0; k < targets.size(); ++k) {
      const Attach a = targets[k];
      if (a.handler) {
        lk.unlock();
        const kern::sigevent* ev;
        {
          std::lock_guard<DeviceMutex> g(g_bus);
          ev = a.handler(const_cast<void*>(a.area), a.id);
        }
        kern::sigevent copy{};
        if (ev) copy = *ev;
        lk.lock();
        if (ev) deliver_sigevent(c, copy, a.owner);
      } else {
        irq_line(c, line).mask += 1;
        deliver_sigevent(c, a.event, a.owner);
      }
    }
    recompute_pending(c);
  }
  c.in_isr = false;
  tls_isr = false;
}

Thread* spawn(Core& c, const std::string& name, int priority, int policy, std::function<void()> fn) {
  auto owned = std::make_unique<Thread>();
  Thread* t = owned.get();
  t->tid = c.next_tid++;
  t->name = name;
  t->base_priority = t->priority = priority;
  t->policy = policy;
  c.threads.push_back(std::move(owned));
  make_ready(c, t);
  t->host = std::thread([&c, t, fn = std::move(fn)] {
    tls_self = t;
    {
      std::unique_lock<std::mutex> lk(c.m);
      if (c.clock == Clock::Virtual) {
        t->cv.wait(lk, [&] { return t->on_cpu || c.halted; });
      }
      if (c.halted) {
        t->state = Thread::State::Done;
        mark_first_wait(c, t);
        return;
      }
      t->state = Thread::State::Running;
      wants_begin(c, t, std::min(t->ready_at_ns, now_locked(c)));
    }
    try {
      fn();
    } catch (const Halted&) {
    }
    std::unique_lock<std::mutex> lk(c.m);
    if (!c.halted) wants_end(c, t);
    t->state = Thread::State::Done;
    t->on_cpu = false;
    mark_first_wait(c, t);
    // A thread that ends (or unwinds at a halt) inside its masked section
    // gives the mask back, so no one waits for it for good.
    if (c.mask_owner == t) {
      c.mask_owner = nullptr;
      t->mask_depth = 0;
      mask_freed(c);
    }
    if (c.clock == Clock::Virtual && c.running == t) dispatch(c, lk);
  });
  return t;
}

void set_priority(Core& c, Thread* t, int priority) {
  t->base_priority = priority;
  t->priority = priority;
  (void)c;
}

EventId schedule_locked(Core& c, uint64_t when, Callback fn) {
  uint32_t slot;
  if (!c.free_slots.empty()) {
    slot = c.free_slots.back();
    c.free_slots.pop_back();
  } else {
    slot = static_cast<uint32_t>(c.slots.size());
    c.slots.emplace_back();
  }
  Core::Timed& t = c.slots[slot];
  t.when = when;
  t.seq = ++c.event_seq;
  t.id = (c.next_event_serial++ << 24) | slot;
  t.fn = std::move(fn);
  c.heap.push_back(slot);
  sift_up(c, c.heap.size() - 1);
  // The device thread sleeps towards its earliest event; only an earlier one
  // needs it awake.
  if (c.clock == Clock::Real && (c.device_wait_until == 0 || when < c.device_wait_until)) kick_device(c);
  return t.id;
}

void cancel_locked(Core& c, EventId id) {
  const uint64_t slot = id & 0xFFFFFF;
  if (id == 0 || slot >= c.slots.size() || c.slots[slot].id != id) return;
  Callback fn = remove_event(c, static_cast<uint32_t>(slot));
  // A cancelled callable may own what it captured; it goes without running.
}

void run_events_until(Core& c, std::unique_lock<std::mutex>& lk, uint64_t until) {
  while (!events_empty(c) && first_event_when(c) <= until && !c.halted) fire_first_event(c, lk);
  if (c.now < until) c.now = until;
}

// Real clock: fires each timed event when it falls due and delivers each
// raised interrupt as soon as no thread holds the processor's mask, on this
// one thread; it sleeps while there is nothing to do.
static void device_thread_main(Core& c) {
  tls_device = true;
  // Its sleeps end when the next event is due, not up to the host's usual
  // 50 microseconds later.
  ::prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
  std::unique_lock<std::mutex> lk(c.m);
  while (!c.halted) {
    if (c.any_pending && c.mask_owner == nullptr) {
      c.in_isr = true;
      deliver_interrupts(c, lk);
      c.in_isr = false;
      mask_freed(c);
      continue;
    }
    const uint64_t now = now_locked(c);
    if (!events_empty(c) && first_event_when(c) <= now + kDeviceEarlyNs) {
      fire_first_event(c, lk);
      continue;
    }
    c.device_waiting = true;
    c.device_wait_until = events_empty(c) ? 0 : first_event_when(c);
    if (c.device_wait_until == 0)
      c.device_cv.wait(lk);
    else
      c.device_cv.wait_for(lk, std::chrono::nanoseconds(c.device_wait_until - now));
    c.device_waiting = false;
    c.device_wait_until = 0;
  }
}

}  // namespace board::detail

namespace board {

using namespace detail;

void start(Clock clock) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  if (c.started) return;
  c.started = true;
  c.clock = clock;
  g_one_context = clock == Clock::Virtual;
  c.real_origin = std::chrono::steady_clock::now();
  // Room for every event a running board keeps at once.
  c.slots.reserve(256);
  c.free_slots.reserve(256);
  c.heap.reserve(256);
  if (clock == Clock::Real) {
    c.stalls.reserve(kStallRing);
    c.device_thread = std::thread([&c] { device_thread_main(c); });
  }
}

Clock clock_kind() { return core().clock; }
bool started() { return core().started; }

void run_program(int (*entry)()) {
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  spawn(c, "main", kMainPriority, kern::K_SCHED_RR, [entry, &c] {
    int r = entry();
    std::lock_guard<std::mutex> g(c.m);
    c.program_result = r;
    c.program_done = true;
  });
}

bool program_returned(int* result) {
  Core& c = core();
  // Asked between every two events while the board runs: no lock for "not yet".
  if (!c.program_done.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> g(c.m);
  if (result) *result = c.program_result;
  return true;
}

static bool run_virtual(Core& c, uint64_t ns, std::function<bool()> pred) {
  std::unique_lock<std::mutex> lk(c.m);
  if (c.halted) return false;
  c.target = c.now + ns;
  c.stop_pred = std::move(pred);
  c.idle = false;
  if (c.running == nullptr) dispatch(c, lk);
  c.harness_cv.wait(lk, [&] { return c.idle || c.halted; });
  bool stopped_by_pred = c.stop_pred == nullptr;
  c.stop_pred = nullptr;
  return stopped_by_pred;
}

void run_for(uint64_t ns) {
  Core& c = core();
  if (c.clock == Clock::Virtual) {
    run_virtual(c, ns, nullptr);
  } else {
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
  }
}

bool run_until(const std::function<bool()>& pred, uint64_t ns) {
  Core& c = core();
  if (c.clock == Clock::Virtual) {
    if (pred()) return true;
    run_virtual(c, ns, pred);
    return pred();
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::nanoseconds(ns);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        kRealPollInterval, end - std::chrono::steady_clock::now()));
  }
  return pred();
}

void halt() {
  Core& c = core();
  {
    std::lock_guard<std::mutex> g(c.m);
    if (c.halted) return;
    c.halted = true;
    for (auto& t : c.threads) t->cv.notify_all();
    c.harness_cv.notify_all();
    c.device_cv.notify_all();
    c.mask_cv.notify_all();
    c.first_wait_cv.notify_all();
  }
  std::vector<std::thread*> hosts;
  {
    std::lock_guard<std::mutex> g(c.m);
    for (auto& t : c.threads) hosts.push_back(&t->host);
  }
  for (auto* h : hosts)
    if (h->joinable()) h->join();
  if (c.device_thread.joinable()) c.device_thread.join();
}

uint64_t now_ns() {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  return now_locked(c);
}

EventId schedule_at(uint64_t when_ns, Callback fn) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  return schedule_locked(c, when_ns, std::move(fn));
}

EventId schedule_in(uint64_t delay_ns, Callback fn) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  return schedule_locked(c, now_locked(c) + delay_ns, std::move(fn));
}

void cancel(EventId id) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  cancel_locked(c, id);
}

void raise_interrupt(int irq) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  irq_line(c, irq).pending = true;
  recompute_pending(c);
  if (c.clock == Clock::Real && c.any_pending && c.mask_owner == nullptr) kick_device(c);
  // Virtual clock: delivered at the next safe point of the running context
  // (end of its board call, its last InterruptEnable, or the idle loop).
}

std::vector<ThreadInfo> threads() {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  std::vector<ThreadInfo> out;
  for (auto& t : c.threads)
    out.push_back({t->tid, t->name, t->base_priority, t->policy, t->io_privilege, t->creator_went_on_ns});
  return out;
}

std::vector<AttachInfo> attachments() {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  std::vector<AttachInfo> out;
  for (const Attach& a : c.attaches) out.push_back({a.intr, a.owner ? a.owner->tid : 0, a.at_ns});
  return out;
}

uint64_t host_stall_ns(uint64_t from_ns, uint64_t to_ns) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  // A span's stall is spread evenly over it: only its share in the window counts.
  double sum = 0;
  for (const Core::Stall& st : c.stalls) {
    const uint64_t lo = std::max(st.from_ns, from_ns), hi = std::min(st.to_ns, to_ns);
    if (hi <= lo) continue;
    sum += static_cast<double>(st.stall_ns) * static_cast<double>(hi - lo) / static_cast<double>(st.to_ns - st.from_ns);
  }
  return static_cast<uint64_t>(sum);
}

size_t task_count() {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  return c.tasks_created;
}

int current_tid() {
  Thread* t = tls_self;
  return t ? t->tid : 0;
}

void fail_mutex_creates(int n) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  c.fail_mutex_creates = n;
}

void fail_task_creates(int n) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  c.fail_task_creates = n;
}

void trace(const char* fmt, ...) {
  static const bool on = std::getenv("BOARD_TRACE") != nullptr;
  if (!on) return;
  // One write a line, so lines of several threads never mix.
  char line[512];
  std::va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(line + 8, sizeof line - 9, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  std::memcpy(line, "[board] ", 8);
  const size_t len = 8 + std::min(static_cast<size_t>(n), sizeof line - 10);
  line[len] = '\n';
  std::fwrite(line, 1, len + 1, stderr);
}

}  // namespace board
