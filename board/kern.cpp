// Kernel calls served by the simulated board.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <algorithm>
#include <shared_mutex>

#include "board/sim_internal.h"

namespace board::detail {
namespace {

// A range of physical addresses served by one device: base is inclusive and base + len is
// exclusive. The table keeps a bare pointer, so the device must outlive its entry.
struct DeviceBlock {
  uint64_t base;
  size_t len;
  Device* dev;
};
std::vector<DeviceBlock> g_devices;  // under core().m for changes; read under bus
std::vector<std::pair<uint64_t, size_t>> g_mapped;
uint64_t g_unserved = 0;

// A stretch of the physical window and the host memory behind it. A freed block stays in the table
// with live false and host null, so that mmap can give its addresses out again once the window is
// used up.
struct MemBlock {
  uint64_t phys;
  size_t len;
  uint8_t* host;
  bool live;
};
// Guards g_mem and g_next_phys. Lookups share it; mmap and munmap take it alone, since they change
// the table and free host memory.
std::shared_mutex g_mem_m;
std::vector<MemBlock> g_mem;
// The drawing engine addresses memory as offsets into this window.
constexpr uint64_t kPhysBase = 0x80000000u;
constexpr uint64_t kPhysWindow = 64u << 20;
uint64_t g_next_phys = kPhysBase;

// Vectors, not deques: few wait at once, and a vector keeps its capacity as
// items come and go, so a running board allocates nothing here.
struct Channel {
  std::vector<kern::_pulse> pulses;
  std::vector<Thread*> receivers;
};
// A channel id is an index into this table, just as a connection id is an index into
// g_connections.
std::vector<Channel> g_channels;
std::vector<int> g_connections;  // coid -> chid

// pending is 0 while no expiry is scheduled, and interval is 0 for a timer that fires once. owner
// is the thread that created the timer; it gets the event when the notification is of the
// interrupt kind.
struct KTimer {
  kern::sigevent ev;
  Thread* owner;
  EventId pending = 0;
  uint64_t interval = 0;
};
std::vector<KTimer> g_timers;

EventId g_clock_event = 0;

}  // namespace

// Called with c.m held. An interrupt event is counted even if the owner is not waiting, so its
// next InterruptWait returns at once. A pulse is queued before a receiver is woken, and one pulse
// wakes at most one receiver, the one that has waited longest. An unknown connection or another
// kind of notification is ignored.
void deliver_sigevent(Core& c, const kern::sigevent& ev, Thread* owner) {
  if (ev.sigev_notify == kern::K_SIGEV_INTR) {
    if (!owner) return;
    owner->intr_events += 1;
    wake(c, owner);
  } else if (ev.sigev_notify == kern::K_SIGEV_PULSE) {
    if (ev.sigev_coid < 0 || static_cast<size_t>(ev.sigev_coid) >= g_connections.size()) return;
    Channel& ch = g_channels[static_cast<size_t>(g_connections[static_cast<size_t>(ev.sigev_coid)])];
    ch.pulses.push_back(kern::_pulse{static_cast<int8_t>(ev.sigev_code), ev.sigev_value});
    if (!ch.receivers.empty()) {
      Thread* r = ch.receivers.front();
      ch.receivers.erase(ch.receivers.begin());
      wake(c, r);
    }
  }
}

// Each tick schedules the next one, so the clock goes on by itself once attach has started it and
// ends when the board halts. The interrupt is raised before c.m is taken here.
static void clock_tick(Core& c) {
  board::raise_interrupt(kClockInterrupt);
  std::lock_guard<std::mutex> g(c.m);
  if (!c.halted)
    g_clock_event = schedule_locked(c, now_locked(c) + kClockTickNs, [&c] { clock_tick(c); });
}

// The caller holds the bus. The first matching entry wins. With a base of 0x1000 and a length of
// 0x100, address 0x10ff gives offset 0xff, and 0x1100 is outside.
static Device* find_device(uint64_t addr, uint32_t* offset) {
  for (auto& d : g_devices)
    if (addr >= d.base && addr < d.base + d.len) {
      *offset = static_cast<uint32_t>(addr - d.base);
      return d.dev;
    }
  return nullptr;
}

// After a register access on the virtual clock: an interrupt the device
// raised is delivered now, and may hand the processor on. Nothing else can
// have changed, so without one the scheduler's lock is not taken.
static void after_access(Core& c) {
  if (!c.any_pending || !may_deliver_here()) return;
  std::unique_lock<std::mutex> lk(c.m);
  deliver_interrupts(c, lk);
  reschedule(c, lk, self_locked(c));
}

// The bus as a thread takes it. On the real clock a device may hold it for
// long (the drawing engine runs a whole list): that wait is the board's own
// order, not the host holding the thread back.
class BusLock {
 public:
  BusLock() {
    if (bus().try_lock()) return;
    Core& c = core();
    std::unique_lock<std::mutex> lk(c.m);
    Thread* self = self_locked(c);
    wants_end(c, self);
    // c.m must be let go before waiting for the bus. Another thread in this constructor may
    // already hold the bus and be waiting for c.m below; keeping c.m here would lock both up.
    lk.unlock();
    bus().lock();
    lk.lock();
    wants_begin(c, self, now_locked(c));
  }
  ~BusLock() { bus().unlock(); }
  BusLock(const BusLock&) = delete;
  BusLock& operator=(const BusLock&) = delete;
};

// The inner block gives the bus back before after_access, which may hand the processor to a thread
// that needs the bus itself. An address no device serves reads as 0 and is counted.
static uint32_t reg_read(uintptr_t port, int width) {
  uint32_t v = 0;
  {
    BusLock g;
    uint32_t off = 0;
    if (Device* d = find_device(port, &off)) v = d->read(off, width);
    else ++g_unserved;
  }
  if (one_context_at_a_time()) after_access(core());
  return v;
}

static void reg_write(uintptr_t port, int width, uint32_t value) {
  {
    BusLock g;
    uint32_t off = 0;
    if (Device* d = find_device(port, &off)) d->write(off, width, value);
    else ++g_unserved;
  }
  if (one_context_at_a_time()) after_access(core());
}

// The deadline is fixed once, so a wake that comes early only leads to another wait for the time
// left and does not lengthen the sleep. A caller that is not a board thread returns at once.
static void sleep_ns(uint64_t ns) {
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  Thread* self = self_locked(c);
  if (!self) return;
  uint64_t deadline = now_locked(c) + ns;
  // A deadline of 0 tells block to wait without limit, as InterruptWait does, so a computed 0 is
  // moved to 1.
  if (deadline == 0) deadline = 1;
  while (now_locked(c) < deadline) block(c, lk, self, deadline);
}

}  // namespace board::detail

namespace board {
using namespace detail;

// Register accesses search the table while holding the bus, so the entry is added under the same
// lock and the vector cannot move during a search.
void attach_device(uint64_t physical, size_t len, Device* dev) {
  std::lock_guard<DeviceMutex> g(bus());
  g_devices.push_back({physical, len, dev});
}

uint64_t unserved_accesses() {
  std::lock_guard<DeviceMutex> g(bus());
  return g_unserved;
}

// The whole range must lie in one live block; otherwise the result is null. The test of len
// against b.len also rejects a length so large that physical + len wraps round. The lock ends with
// the call, so the pointer holds only until the block is unmapped.
void* phys_to_host(uint64_t physical, size_t len) {
  std::shared_lock<std::shared_mutex> g(g_mem_m);
  for (auto& b : g_mem)
    if (b.live && physical >= b.phys && physical + len <= b.phys + b.len && len <= b.len)
      return b.host + (physical - b.phys);
  return nullptr;
}

bool phys_range_live(uint64_t physical, size_t len) { return phys_to_host(physical, len) != nullptr; }

// Finds the live block around a single address and gives its full extent, for callers that don't
// know the length beforehand. The outputs are left untouched when it returns false.
bool phys_block(uint64_t physical, uint64_t* block_physical, size_t* block_len, uint8_t** host) {
  std::shared_lock<std::shared_mutex> g(g_mem_m);
  for (auto& b : g_mem)
    if (b.live && physical >= b.phys && physical < b.phys + b.len) {
      *block_physical = b.phys;
      *block_len = b.len;
      *host = b.host;
      return true;
    }
  return false;
}

size_t live_blocks() {
  std::shared_lock<std::shared_mutex> g(g_mem_m);
  size_t n = 0;
  for (auto& b : g_mem) n += b.live;
  return n;
}

}  // namespace board

namespace kern {
using namespace board::detail;

static const Syspage g_syspage{{board::kClockInterrupt, board::kClockTickNs}};
const Syspage* const _syspage_ptr = &g_syspage;

// The clock id is ignored: every clock is the board's time. For example, 1500000000 ns gives 1
// second and 500000000 ns.
int clock_gettime(int, timespec* ts) {
  if (!ts) return -1;
  uint64_t n = board::now_ns();
  ts->tv_sec = static_cast<int64_t>(n / 1000000000u);
  ts->tv_nsec = static_cast<int64_t>(n % 1000000000u);
  return 0;
}

unsigned delay(unsigned ms) {
  // Widened before multiplying: 5000 ms is 5000000000 ns, which does not fit in 32 bits.
  sleep_ns(uint64_t{ms} * board::kNsPerMs);
  return 0;
}

int usleep(uint32_t us) {
  sleep_ns(uint64_t{us} * 1000u);
  return 0;
}

int nanospin_calibrate(int) { return 0; }

// On the virtual clock, device events run up to the end of the spin, and only then are interrupts
// delivered and the processor offered to others. On the real clock it loops on the host's steady
// clock without taking the board's lock.
int nanospin_ns(uint64_t ns) {
  Core& c = core();
  if (c.clock == board::Clock::Virtual) {
    // A busy wait keeps the processor: the devices go on, no other thread runs.
    std::unique_lock<std::mutex> lk(c.m);
    run_events_until(c, lk, c.now + ns);
    deliver_interrupts(c, lk);
    reschedule(c, lk, self_locked(c));
    return 0;
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::nanoseconds(ns);
  while (std::chrono::steady_clock::now() < end) {
  }
  return 0;
}

int nanospin(const timespec* when) {
  // Negative parts are refused because the casts below would turn them into enormous unsigned
  // times.
  if (!when || when->tv_sec < 0 || when->tv_nsec < 0) return -1;
  return nanospin_ns(static_cast<uint64_t>(when->tv_sec) * 1000000000u + static_cast<uint64_t>(when->tv_nsec));
}

// The new thread takes its creator's base priority and policy unless attr gives others; a priority
// of 0 or less and K_SCHED_NOCHANGE both mean inherit. The new thread may already have run by the
// time the creator gets the tid. What fn returns is discarded.
int ThreadCreate(int, void* (*fn)(void*), void* arg, const ThreadAttr* attr) {
  Core& c = core();
  if (!fn) return -1;
  std::unique_lock<std::mutex> lk(c.m);
  if (c.halted) return -1;
  Thread* self = self_locked(c);
  int prio = self ? self->base_priority : board::kMainPriority;
  int policy = self ? self->policy : K_SCHED_FIFO;
  std::string name = "thread";
  if (attr) {
    if (attr->priority > 0) prio = attr->priority;
    if (attr->policy != K_SCHED_NOCHANGE) policy = attr->policy;
    if (attr->name) name = attr->name;
  }
  Thread* t = spawn(c, name, prio, policy, [fn, arg] { fn(arg); });
  int tid = t->tid;
  reschedule(c, lk, self);
  await_first_wait(c, lk, self, t);
  return tid;
}

// Only the request for I/O privilege is served. A thread must make it before attaching an
// interrupt, since attach refuses threads without the flag.
int ThreadCtl(int cmd, void*) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  Thread* self = self_locked(c);
  if (cmd != _NTO_TCTL_IO || !self) return -1;
  self->io_privilege = true;
  return 0;
}

// Call with c.m held. A tid of 0 means the caller, which gives null if the caller is not a board
// thread.
static Thread* find_thread(Core& c, int tid) {
  Thread* self = self_locked(c);
  if (tid == 0) return self;
  for (auto& t : c.threads)
    if (t->tid == tid) return t.get();
  return nullptr;
}

// The policy is the return value and the priority goes to param. The priority reported is the base
// one, the same that getprio gives.
int SchedGet(int, int tid, sched_param* param) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  Thread* t = find_thread(c, tid);
  if (!t) return -1;
  if (param) param->sched_priority = t->base_priority;
  return t->policy;
}

// Policy and priority change independently: K_SCHED_NOCHANGE keeps the one, a null param or a
// priority of 0 or less keeps the other. The reschedule follows because the change may alter which
// thread should run.
int SchedSet(int, int tid, int policy, const sched_param* param) {
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  Thread* t = find_thread(c, tid);
  if (!t) return -1;
  if (policy != K_SCHED_NOCHANGE) t->policy = policy;
  if (param && param->sched_priority > 0) set_priority(c, t, param->sched_priority);
  reschedule(c, lk, self_locked(c));
  return 0;
}

int getprio(int) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  Thread* t = self_locked(c);
  return t ? t->base_priority : -1;
}

int gettid() { return board::current_tid(); }

// Shared by both ways of attaching: one passes a handler, the other an event. The id is an index
// into c.attaches; InterruptDetach only clears live and leaves the entry in place, so later ids
// don't shift.
static int attach(int intr, InterruptHandler handler, const void* area, const sigevent* ev) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  Thread* self = self_locked(c);
  if (!self || !self->io_privilege || intr < 0) return -1;
  int id = static_cast<int>(c.attaches.size());
  c.attaches.push_back(Attach{id, intr, self, handler, area, ev ? *ev : sigevent{}, true, now_locked(c)});
  // Clock ticks begin with the first attach to the clock interrupt. The flag keeps a second attach
  // from starting another chain of ticks beside the first.
  if (intr == board::kClockInterrupt && !c.clock_irq_armed) {
    c.clock_irq_armed = true;
    g_clock_event = schedule_locked(c, now_locked(c) + board::kClockTickNs, [&c] { clock_tick(c); });
  }
  return id;
}

int InterruptAttach(int intr, InterruptHandler handler, const void* area, int, unsigned) {
  if (!handler) return -1;
  return attach(intr, handler, area, nullptr);
}

int InterruptAttachEvent(int intr, const sigevent* event, unsigned) {
  if (!event) return -1;
  return attach(intr, nullptr, nullptr, event);
}

int InterruptDetach(int id) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  if (id < 0 || static_cast<size_t>(id) >= c.attaches.size()) return -1;
  c.attaches[static_cast<size_t>(id)].live = false;
  return 0;
}

// Events are counted, and each call uses up one: after two deliveries, two calls return without
// blocking. The count is tested again after each wake, since a wake alone does not prove that an
// event came.
int InterruptWait(int, const uint64_t*) {
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  Thread* self = self_locked(c);
  if (!self) return -1;
  while (self->intr_events == 0) block(c, lk, self, 0);
  self->intr_events -= 1;
  return 0;
}

// A line number of 0 or more wins; otherwise the line is looked up through the attach id. The
// result is -1 when neither names a line.
static int line_of(Core& c, int intr, int id) {
  if (intr >= 0) return intr;
  if (id >= 0 && static_cast<size_t>(id) < c.attaches.size()) return c.attaches[static_cast<size_t>(id)].intr;
  return -1;
}

// Masks nest and the new depth is returned. After two masks, the first InterruptUnmask returns 1
// and the line stays closed; the second returns 0 and lets a pending interrupt through.
int InterruptMask(int intr, int id) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  int line = line_of(c, intr, id);
  if (line < 0) return -1;
  return ++irq_line(c, line).mask;
}

int InterruptUnmask(int intr, int id) {
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  int line = line_of(c, intr, id);
  if (line < 0) return -1;
  Core::Line& l = irq_line(c, line);
  if (l.mask > 0) --l.mask;
  // Copied before delivery, because handlers or other threads that run below may change the depth
  // again.
  int result = l.mask;
  if (l.mask == 0 && l.pending) {
    c.any_pending = true;
    if (c.clock == board::Clock::Real) {
      // While a thread is inside its InterruptDisable section nothing is started here;
      // InterruptEnable calls mask_freed when that section ends.
      if (c.mask_owner == nullptr) kick_device(c);
    } else {
      deliver_interrupts(c, lk);
      reschedule(c, lk, self_locked(c));
    }
  }
  return result;
}

// Unlike InterruptMask this does not nest: the depth is set to 1, so one InterruptEnable ends the
// section however many calls came before. On the real clock the section belongs to one thread at a
// time and also waits for a running handler.
void InterruptDisable() {
  if (in_isr_context()) return;
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  Thread* self = self_locked(c);
  if (!self) return;
  if (c.clock == board::Clock::Real) {
    auto mask_free = [&] { return (c.mask_owner == nullptr || c.mask_owner == self) && !c.in_isr; };
    // A halt does not free the mask: a handler still running, or another
    // thread inside its masked section, keeps it. A thread that would wait
    // for it unwinds instead, as it does from any wait once the board halts.
    auto may_go = [&] { return mask_free() || (c.halted && std::uncaught_exceptions() == 0); };
    if (!may_go()) {
      // Waiting for the mask is the board's own order, not the host's delay.
      wants_end(c, self);
      ++c.mask_waiters;
      c.mask_cv.wait(lk, may_go);
      --c.mask_waiters;
      wants_begin(c, self, now_locked(c));
    }
    // The wait can also end through a halt with the mask still taken, and then the thread unwinds.
    // One that is already unwinding is not let out that way, since a second exception during
    // unwinding could end the process.
    if (!mask_free()) throw Halted{};
    c.mask_owner = self;
  }
  self->mask_depth = 1;
}

// Without a matching InterruptDisable, or inside a handler, this does nothing. On the virtual
// clock, interrupts that came up during the section are delivered here, before the call returns.
void InterruptEnable() {
  if (in_isr_context()) return;
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  Thread* self = self_locked(c);
  if (!self || self->mask_depth == 0) return;
  self->mask_depth = 0;
  if (c.clock == board::Clock::Real) {
    c.mask_owner = nullptr;
    mask_freed(c);
  } else {
    deliver_interrupts(c, lk);
    reschedule(c, lk, self);
  }
}

int ChannelCreate(unsigned) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  g_channels.emplace_back();
  return static_cast<int>(g_channels.size() - 1);
}

int ConnectAttach(uint32_t, int, int chid, unsigned, int) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  if (chid < 0 || static_cast<size_t>(chid) >= g_channels.size()) {
    errno = ESRCH;
    return -1;
  }
  g_connections.push_back(chid);
  return static_cast<int>(g_connections.size() - 1);
}

// Waits until the channel has a pulse, then takes the oldest. The queue is tested again after each
// wake, because another receiver may have taken the pulse first.
int MsgReceive(int chid, void* msg, size_t bytes, msg_info*) {
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  Thread* self = self_locked(c);
  if (!self || chid < 0 || static_cast<size_t>(chid) >= g_channels.size()) {
    errno = EINVAL;
    return -1;
  }
  Channel& ch = g_channels[static_cast<size_t>(chid)];
  while (ch.pulses.empty()) {
    ch.receivers.push_back(self);
    bool woken = block(c, lk, self, 0);
    if (!woken) {
      // deliver_sigevent removes a receiver as it wakes it, but this wait ended otherwise. Left in
      // the list, the thread would use up the wake of a later pulse meant for a real receiver.
      std::erase(ch.receivers, self);
      errno = EINTR;
      return -1;
    }
  }
  kern::_pulse p = ch.pulses.front();
  ch.pulses.erase(ch.pulses.begin());
  if (msg && bytes >= sizeof p) std::memcpy(msg, &p, sizeof p);
  return 0;
}

// The timer starts disarmed, with its own copy of the event; timer_settime arms it. The id is an
// index into g_timers.
int timer_create(int, const sigevent* event, timer_t* timerid) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  if (!event || !timerid) return -1;
  g_timers.push_back(KTimer{*event, self_locked(c), 0, 0});
  *timerid = static_cast<timer_t>(g_timers.size() - 1);
  return 0;
}

// A negative part gives 0, which timer_settime takes as disarmed for the first expiry and as no
// repeat for the interval.
static uint64_t to_ns(const timespec& t) {
  if (t.tv_sec < 0 || t.tv_nsec < 0) return 0;
  return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

static void timer_fire(Core& c, size_t id) {
  std::unique_lock<std::mutex> lk(c.m);
  KTimer& t = g_timers[id];
  // This expiry has already run, so its id is cleared first; timer_settime must not try to cancel
  // it.
  t.pending = 0;
  deliver_sigevent(c, t.ev, t.owner);
  if (t.interval && !c.halted)
    t.pending = schedule_locked(c, now_locked(c) + t.interval, [&c, id] { timer_fire(c, id); });
}

// Any earlier setting is cancelled first. A first expiry of 10 ms and an interval of 5 ms, set at
// 100 ms, fire at 110 ms and then about every 5 ms; with K_TIMER_ABSTIME the first value is itself
// the board time.
int timer_settime(timer_t timerid, int flags, const itimerspec* value, itimerspec*) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  if (timerid < 0 || static_cast<size_t>(timerid) >= g_timers.size() || !value) return -1;
  size_t id = static_cast<size_t>(timerid);
  KTimer& t = g_timers[id];
  if (t.pending) cancel_locked(c, t.pending);
  t.pending = 0;
  t.interval = to_ns(value->it_interval);
  uint64_t first = to_ns(value->it_value);
  if (first == 0) return 0;  // disarmed
  uint64_t when = (flags & K_TIMER_ABSTIME) ? first : now_locked(c) + first;
  // The callback carries the index and not a pointer, since g_timers may move when another timer
  // is created.
  t.pending = schedule_locked(c, when, [&c, id] { timer_fire(c, id); });
  return 0;
}

// The handle is the physical address itself, so a port plus a register offset goes straight to
// find_device. An empty range or one that wraps past the end of the address space is refused.
uintptr_t mmap_device_io(size_t len, uint64_t physical) {
  std::lock_guard<board::DeviceMutex> g(bus());
  if (len == 0 || physical + len < physical) return MAP_DEVICE_FAILED;
  g_mapped.emplace_back(physical, len);
  return static_cast<uintptr_t>(physical);
}

int munmap_device_io(uintptr_t, size_t) { return 0; }

uint8_t in8(uintptr_t port) { return static_cast<uint8_t>(reg_read(port, 1)); }
uint16_t in16(uintptr_t port) { return static_cast<uint16_t>(reg_read(port, 2)); }
uint32_t in32(uintptr_t port) { return reg_read(port, 4); }
void out8(uintptr_t port, uint8_t value) { reg_write(port, 1, value); }
void out16(uintptr_t port, uint16_t value) { reg_write(port, 2, value); }
void out32(uintptr_t port, uint32_t value) { reg_write(port, 4, value); }

// Serves only anonymous physical memory, in whole pages: 5000 bytes become 8192. The block is
// cleared because aligned_alloc leaves its contents undefined.
void* mmap(void*, size_t len, int, int flags, int, int64_t) {
  if (!(flags & K_MAP_PHYS) || !(flags & K_MAP_ANON) || len == 0 || len > kPhysWindow) return K_MAP_FAILED;
  size_t rounded = (len + 4095u) & ~size_t{4095};
  auto* host = static_cast<uint8_t*>(std::aligned_alloc(4096, rounded));
  if (!host) return K_MAP_FAILED;
  std::memset(host, 0, rounded);
  std::unique_lock<std::shared_mutex> g(g_mem_m);
  // Fresh addresses while the window lasts, so a stale address always points
  // at a freed block; after that, the space of the longest-freed block that fits.
  uint64_t phys = g_next_phys;
  if (g_next_phys + rounded + 4096 <= kPhysBase + kPhysWindow) {
    g_next_phys += rounded + 4096;  // a gap, so an overrun never lands in the next block
  } else {
    auto it = std::find_if(g_mem.begin(), g_mem.end(), [&](const MemBlock& b) { return !b.live && b.len >= rounded; });
    if (it == g_mem.end()) {
      std::free(host);
      return K_MAP_FAILED;
    }
    phys = it->phys;
    // Address and length are copied out before the erase, which invalidates the iterator.
    size_t free_len = it->len;
    g_mem.erase(it);
    g_mem.push_back(MemBlock{phys, free_len, host, true});
    if (free_len > rounded) {
      // Keep the rest for later; the host block is the size asked for.
      g_mem.back().len = rounded;
      // The rest becomes a freed block of its own. Taking 8192 bytes from a freed 12288 leaves
      // 4096 at phys + 8192, with no host memory until it is reused.
      g_mem.push_back(MemBlock{phys + rounded, free_len - rounded, nullptr, false});
    }
    return host;
  }
  g_mem.push_back(MemBlock{phys, rounded, host, true});
  return host;
}

// addr must be exactly what mmap returned. The length is ignored and the whole block goes. Taking
// the lock alone keeps lookups out while the host memory is freed.
int munmap(void* addr, size_t) {
  std::unique_lock<std::shared_mutex> g(g_mem_m);
  for (auto& b : g_mem)
    if (b.live && b.host == addr) {
      b.live = false;
      std::free(b.host);
      b.host = nullptr;
      return 0;
    }
  return -1;
}

// The reverse of phys_to_host: finds the physical address behind a host pointer. The contiguous
// length stops at the block's end: asking for 8192 bytes from the middle of an 8192-byte block
// gives 4096.
int mem_offset(const void* addr, int, size_t len, int64_t* offset, size_t* contig_len) {
  std::shared_lock<std::shared_mutex> g(g_mem_m);
  auto* p = static_cast<const uint8_t*>(addr);
  for (auto& b : g_mem)
    if (b.live && p >= b.host && p < b.host + b.len) {
      size_t off = static_cast<size_t>(p - b.host);
      if (offset) *offset = static_cast<int64_t>(b.phys + off);
      if (contig_len) *contig_len = std::min(len, b.len - off);
      return 0;
    }
  return -1;
}

}  // namespace kern
