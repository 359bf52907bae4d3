// The simulated board: what tests, device models and the run command use to
// start, drive and look into the board. The program itself never includes this
// header; it sees only board/kern.h and board/osal.h.
//
// Two clocks:
//  - Virtual: the board runs the program's threads as the target's single
//    processor would: one at a time, the highest-priority ready thread first
//    (first in, first out among equals), switching only inside board calls.
//    The clock advances only when every thread waits, straight to the next
//    timed event. A run is fast and exactly the same every time.
//  - Real: every thread runs on its own host thread against the host's
//    monotonic clock; timed events fire from a clock thread.
//
// In both, interrupts are delivered with the processor-wide mask honoured:
// a handler runs in interrupt context, never at the same time as a thread that
// holds the mask, and never at the same time as another handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace board {

enum class Clock { Virtual, Real };

constexpr uint64_t kNsPerMs = 1000000;
constexpr uint32_t kOsTicksPerSecond = 1000;  // os_get_system_tick_frequency
constexpr int kClockInterrupt = 0;            // the system clock's interrupt number
constexpr uint64_t kClockTickNs = 1000000;    // one system clock tick
constexpr int kMainPriority = 10;             // priority of the program's main thread

// Starts the board's clock and scheduler; call once per process before anything
// else. Device models attach after this and before the program starts.
void start(Clock clock);
Clock clock_kind();
bool started();

// Runs entry() as the program's main thread (priority kMainPriority).
void run_program(int (*entry)());
// The value the program's main returned, once it has returned.
bool program_returned(int* result);

// Virtual clock: lets the board run until its clock reaches now() + ns (or
// until nothing is left to run), then returns with every thread stopped in a
// board call, so the caller may inspect state. Real clock: sleeps ns.
void run_for(uint64_t ns);
// Runs until pred() holds (checked whenever the board is idle between events,
// virtual clock only) or ns have passed; returns pred().
bool run_until(const std::function<bool()>& pred, uint64_t ns);

// Stops every thread (each blocked board call unwinds its thread) and joins
// them. The board cannot be started again in this process.
void halt();

uint64_t now_ns();

// ---- Device models -------------------------------------------------------
class Device {
 public:
  virtual ~Device() = default;
  // offset is relative to the block's physical base; width is 1, 2 or 4.
  virtual uint32_t read(uint32_t offset, int width) = 0;
  virtual void write(uint32_t offset, int width, uint32_t value) = 0;
};
namespace detail {
extern bool g_one_context;  // set once by start(), before any thread or device
}
// True on the virtual clock: one context runs at a time and every hand-over
// goes through the scheduler's lock, so device state needs no lock of its own.
inline bool one_context_at_a_time() { return detail::g_one_context; }

// A device model's lock: an ordinary recursive mutex on the real clock, not
// taken at all on the virtual clock (see one_context_at_a_time).
class DeviceMutex {
 public:
  void lock() {
    if (!one_context_at_a_time()) m_.lock();
  }
  void unlock() {
    if (!one_context_at_a_time()) m_.unlock();
  }
  bool try_lock() { return one_context_at_a_time() || m_.try_lock(); }

 private:
  std::recursive_mutex m_;
};

// The block [physical, physical + len) is served by dev (not owned).
void attach_device(uint64_t physical, size_t len, Device* dev);
// Accesses to a mapped block no device serves read 0 and are counted here.
uint64_t unserved_accesses();

// A timed event's callable. A small one (a few pointers and numbers, as a
// device model's lambdas capture) lives inside the event, so a running board
// allocates nothing per event; a larger one goes to the heap.
class Callback {
 public:
  Callback() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback>>>
  Callback(F&& f) {  // NOLINT: implicit, so lambdas pass as they are
    using Fn = std::decay_t<F>;
    if constexpr (sizeof(Fn) <= kInline && alignof(Fn) <= alignof(std::max_align_t) &&
                  std::is_nothrow_move_constructible_v<Fn>) {
      ::new (static_cast<void*>(buf_)) Fn(std::forward<F>(f));
      ops_ = &kInlineOps<Fn>;
    } else {
      Fn* heap = new Fn(std::forward<F>(f));
      std::memcpy(buf_, &heap, sizeof heap);
      ops_ = &kHeapOps<Fn>;
    }
  }
  Callback(Callback&& o) noexcept : ops_(o.ops_) {
    if (ops_) ops_->move(buf_, o.buf_);
    o.ops_ = nullptr;
  }
  Callback& operator=(Callback&& o) noexcept {
    if (this != &o) {
      reset();
      ops_ = o.ops_;
      if (ops_) ops_->move(buf_, o.buf_);
      o.ops_ = nullptr;
    }
    return *this;
  }
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;
  ~Callback() { reset(); }
  void operator()() { ops_->call(buf_); }
  explicit operator bool() const { return ops_ != nullptr; }
  void reset() {
    if (ops_) ops_->destroy(buf_);
    ops_ = nullptr;
  }

 private:
  static constexpr size_t kInline = 48;
  struct Ops {
    void (*call)(void*);
    void (*move)(void* dst, void* src);  // leaves src destroyed
    void (*destroy)(void*);
  };
  template <class Fn>
  static constexpr Ops kInlineOps = {
      [](void* p) { (*static_cast<Fn*>(p))(); },
      [](void* d, void* s) {
        ::new (d) Fn(std::move(*static_cast<Fn*>(s)));
        static_cast<Fn*>(s)->~Fn();
      },
      [](void* p) { static_cast<Fn*>(p)->~Fn(); }};
  template <class Fn>
  static Fn* heap_of(void* p) {
    Fn* f;
    std::memcpy(&f, p, sizeof f);
    return f;
  }
  template <class Fn>
  static constexpr Ops kHeapOps = {
      [](void* p) { (*heap_of<Fn>(p))(); }, [](void* d, void* s) { std::memcpy(d, s, sizeof(Fn*)); },
      [](void* p) { delete heap_of<Fn>(p); }};
  alignas(std::max_align_t) unsigned char buf_[kInline];
  const Ops* ops_ = nullptr;
};

// Timed events of device models. The callback runs in the board's device
// context (no program thread runs meanwhile in virtual time); it may raise
// interrupts and schedule more events. Returns an id for cancel().
using EventId = uint64_t;
EventId schedule_at(uint64_t when_ns, Callback fn);
EventId schedule_in(uint64_t delay_ns, Callback fn);
void cancel(EventId id);

// Raises interrupt irq: its handlers run as soon as the processor's mask allows.
void raise_interrupt(int irq);

// ---- Contiguous memory --------------------------------------------------
// Host address of the physical range, or null when it is not wholly inside one
// live block (a device model counts that as a fault).
void* phys_to_host(uint64_t physical, size_t len);
bool phys_range_live(uint64_t physical, size_t len);
// The live block holding the physical address: its start, length and host
// address; false when none does. Lets a device translate once for many accesses.
bool phys_block(uint64_t physical, uint64_t* block_physical, size_t* block_len, uint8_t** host);
size_t live_blocks();

// ---- Introspection and fault injection for tests --------------------------
struct ThreadInfo {
  int tid;
  std::string name;
  int priority;
  int policy;
  bool io_privilege;
  // Board time at which its creator went on from creating it (ThreadCreate or
  // os_task_start returned); 0 for the program's main thread.
  uint64_t creator_went_on_ns;
};
std::vector<ThreadInfo> threads();
size_t task_count();  // OS tasks created
// The tid of the thread holding mutex h, 0 when free.
int mutex_owner(uint32_t h);
// How often mutex h has been taken so far.
uint64_t mutex_acquisitions(uint32_t h);
int current_tid();
// Every interrupt attach so far, in order: the line, the attaching thread and
// the board time it happened.
struct AttachInfo {
  int intr;
  int tid;
  uint64_t at_ns;
};
std::vector<AttachInfo> attachments();
// Real clock: how long the host kept the board's threads from running while
// they wanted to (ready, or running without the host running them) within
// [from_ns, to_ns) of board time, summed over the threads. A wait that the
// board itself orders (a blocked call, the processor's mask) does not count.
// Lets a real-time test tell a fault of the program from a busy host. Always
// 0 on the virtual clock.
uint64_t host_stall_ns(uint64_t from_ns, uint64_t to_ns);
// Makes the next n os_mutex_create (or os_task_create) calls fail.
void fail_mutex_creates(int n);
void fail_task_creates(int n);

// Board log: the board's own messages (not the program's standard output).
void trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace board
