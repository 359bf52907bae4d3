// The OS abstraction library, served by the board's scheduler.
#include "board/osal.h"

#include <cstring>
#include <vector>

#include "board/sim_internal.h"

namespace {
using namespace board::detail;

// The record behind a task handle: os_task_create fills in entry and priority, and thread stays
// null until os_task_start. timer_expired is a flag and not a count, so two expiries before the
// next os_event_wait are reported as one event.
struct Task {
  OsTaskEntry entry;
  int priority;
  Thread* thread = nullptr;
  bool timer_expired = false;
  OsHandle queue = OS_INVALID_HANDLE;
  std::vector<Thread*> waiting;  // the task's thread while in os_event_wait
};

// A ring of capacity messages of words each, sized at creation: sending and
// taking copy words and allocate nothing.
struct Queue {
  OsHandle task;
  uint32_t words;
  uint32_t capacity;
  std::vector<uint32_t> ring;
  uint32_t head = 0;   // oldest message
  uint32_t count = 0;  // messages waiting
  bool empty() const { return count == 0; }
};

// owner is null while the mutex is free. A deleted mutex keeps its slot with live false, so the
// handles of later ones still match their index.
struct Mutex {
  Thread* owner = nullptr;
  uint64_t acquisitions = 0;
  std::vector<Thread*> waiters;  // keeps its capacity as threads come and go
  bool live = true;
};

// pending is the scheduled expiry, 0 when none is outstanding. period_ns is 0 for a one-shot
// timer.
struct Timer {
  OsHandle task;
  board::EventId pending = 0;
  uint64_t period_ns = 0;
};

// Handles: 1 + index; one numbering per kind. 0xFFFF is never handed out.
std::vector<Task> g_tasks;
std::vector<Queue> g_queues;
std::vector<Mutex> g_mutexes;
std::vector<Timer> g_timers;
bool g_initialised = false;

// Turns a handle into its element, or null for 0, OS_INVALID_HANDLE and numbers beyond the end:
// with three elements, 3 gives v[2] and 4 gives null. The pointer is into the vector, so it holds
// only until the vector next grows.
template <class T>
T* lookup(std::vector<T>& v, OsHandle h) {
  if (h == 0 || h == OS_INVALID_HANDLE || h > v.size()) return nullptr;
  return &v[h - 1];
}

// Called with c.m held. Only a thread listed in waiting, that is blocked in os_event_wait, is
// woken; a task blocked in os_mutex_lock is not listed and sleeps on.
void wake_task(Core& c, Task& k) {
  if (k.thread && k.thread->state == Thread::State::Blocked) {
    for (Thread* w : k.waiting)
      if (w == k.thread) wake(c, w);
  }
}

// Widened to 64 bits before multiplying: the largest tick count gives about 4.3e18, which still
// fits, while 32 bits would overflow from 5 ticks on.
uint64_t ticks_to_ns(uint32_t ticks) { return uint64_t{ticks} * 1000000000u / board::kOsTicksPerSecond; }

// Runs as the scheduled event and takes c.m itself, so it must not be called with the lock held.
void timer_expire(Core& c, OsHandle h) {
  std::lock_guard<std::mutex> g(c.m);
  Timer* t = lookup(g_timers, h);
  if (!t) return;
  t->pending = 0;
  if (Task* k = lookup(g_tasks, t->task)) {
    k->timer_expired = true;
    wake_task(c, *k);
  }
  // A periodic timer schedules its next expiry here, counted from the current time; once the board
  // has halted nothing more is scheduled.
  if (t->period_ns && !c.halted)
    t->pending = schedule_locked(c, now_locked(c) + t->period_ns, [&c, h] { timer_expire(c, h); });
}

}  // namespace

int os_init(const char*, OsHook, uint32_t, const uint32_t*, uint32_t, uint32_t) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  g_initialised = true;
  return OS_SUCCESS;
}

int os_start(void) {
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  // A caller without a board thread gets a null self and returns at once. Any other blocks again
  // after each wake-up until the board halts.
  Thread* self = self_locked(c);
  // The caller becomes idle for good; the tasks run from here on.
  while (self && !c.halted) block(c, lk, self, 0);
  return OS_SUCCESS;
}

OsHandle os_task_create(uint32_t, uint32_t priority, OsTaskEntry entry, uint32_t) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  // Each count left in fail_task_creates makes one creation fail, before the arguments are looked
  // at.
  if (c.fail_task_creates > 0) {
    --c.fail_task_creates;
    return OS_INVALID_HANDLE;
  }
  if (!entry) return OS_INVALID_HANDLE;
  // Priority 0 stands for kMainPriority. No thread exists yet; os_task_start makes it.
  g_tasks.push_back(Task{entry, static_cast<int>(priority ? priority : board::kMainPriority)});
  c.tasks_created += 1;
  return static_cast<OsHandle>(g_tasks.size());
}

int os_task_start(OsHandle task) {
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  Task* k = lookup(g_tasks, task);
  // A task starts once: a second call finds its thread set and returns 0.
  if (!k || k->thread) return 0;
  OsTaskEntry entry = k->entry;
  Thread* t = spawn(c, "task" + std::to_string(task), k->priority, kern::K_SCHED_FIFO, [entry] { entry(); });
  // Must be set before the new thread can run, because os_event_wait returns 0 to a thread that is
  // not recorded as its task's.
  k->thread = t;
  // The new task may run here and create tasks: k is not to be used after.
  reschedule(c, lk, self_locked(c));
  await_first_wait(c, lk, self_locked(c), t);
  return OS_SUCCESS;
}

// Only the task's own thread may wait here; others get 0. Messages come before the timer, and a
// message event takes nothing from the queue: until os_message_queue_get has emptied it, each call
// returns OS_EVENT_MESSAGE again and a timer expiry stays unreported.
uint32_t os_event_wait(OsHandle task) {
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  Task* k = lookup(g_tasks, task);
  Thread* self = self_locked(c);
  if (!k || !self || k->thread != self) return 0;
  for (;;) {
    Queue* q = lookup(g_queues, k->queue);
    if (q && !q->empty()) return OS_EVENT_MESSAGE;
    if (k->timer_expired) {
      k->timer_expired = false;
      return OS_EVENT_TIMER;
    }
    // Being listed is what lets wake_task find this thread. After waking, the loop looks at the
    // queue and the flag afresh.
    k->waiting.push_back(self);
    block(c, lk, self, 0);
    std::erase(k->waiting, self);
  }
}

OsHandle os_message_queue_create(const char*, OsHandle task, uint32_t count, uint32_t words) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  // Bounded so a wild size cannot take the host's memory.
  if (count == 0 || words == 0 || count > 4096 || words > 4096) return OS_INVALID_HANDLE;
  g_queues.push_back(Queue{task, words, count, std::vector<uint32_t>(size_t{count} * words)});
  OsHandle h = static_cast<OsHandle>(g_queues.size());
  // The task waits on one queue, the last created for it. With an unknown task the queue still
  // works, but sending to it wakes nobody.
  if (Task* k = lookup(g_tasks, task)) k->queue = h;
  return h;
}

int os_message_queue_send(OsHandle queue, const uint32_t* message) {
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  Queue* q = lookup(g_queues, queue);
  // A full queue refuses the message at once; the sender never waits for room.
  if (!q || !message || q->count >= q->capacity) return 0;
  // The first free slot, wrapping at the end: capacity 4, head 3 and 2 waiting messages give (3 +
  // 2) % 4 = 1.
  const uint32_t slot = (q->head + q->count) % q->capacity;
  std::memcpy(&q->ring[size_t{slot} * q->words], message, q->words * sizeof(uint32_t));
  q->count += 1;
  // The count is raised first, so the woken task finds the message when it checks its queue.
  if (Task* k = lookup(g_tasks, q->task)) wake_task(c, *k);
  reschedule(c, lk, self_locked(c));
  return OS_SUCCESS;
}

// Does not block. The buffer must hold as many words as the queue was created with, since a whole
// message is copied.
int os_message_queue_get(OsHandle queue, uint32_t* message) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  Queue* q = lookup(g_queues, queue);
  if (!q || !message || q->empty()) return 0;
  std::memcpy(message, &q->ring[size_t{q->head} * q->words], q->words * sizeof(uint32_t));
  q->head = (q->head + 1) % q->capacity;
  q->count -= 1;
  return OS_SUCCESS;
}

OsHandle os_timer_create(OsHandle task) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  if (!lookup(g_tasks, task)) return OS_INVALID_HANDLE;
  g_timers.push_back(Timer{task});
  return static_cast<OsHandle>(g_timers.size());
}

static int timer_start(OsHandle timer, uint32_t ticks, bool periodic) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  Timer* t = lookup(g_timers, timer);
  // Zero ticks is refused and leaves a running timer as it was; as a period it would mean
  // one-shot.
  if (!t || ticks == 0) return 0;
  // Restarting replaces the outstanding expiry, so that one timer does not run two schedules.
  if (t->pending) cancel_locked(c, t->pending);
  uint64_t ns = ticks_to_ns(ticks);
  t->period_ns = periodic ? ns : 0;
  // The event carries the handle and looks the timer up when it fires, because a pointer would go
  // stale once g_timers grows.
  t->pending = schedule_locked(c, now_locked(c) + ns, [&c, timer] { timer_expire(c, timer); });
  return OS_SUCCESS;
}

// The last argument is not used: an expiry is reported as OS_EVENT_TIMER whatever is passed.
int os_timer_start_periodic(OsHandle timer, uint32_t period_ticks, uint32_t) {
  return timer_start(timer, period_ticks, true);
}

int os_timer_start_one_shot(OsHandle timer, uint32_t ticks, uint32_t) { return timer_start(timer, ticks, false); }

// An expiry already noted in the task's timer_expired is not withdrawn; the next os_event_wait can
// still report it.
int os_timer_cancel(OsHandle timer) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  Timer* t = lookup(g_timers, timer);
  if (!t) return 0;
  if (t->pending) cancel_locked(c, t->pending);
  t->pending = 0;
  return OS_SUCCESS;
}

uint32_t os_get_system_tick_frequency(void) { return board::kOsTicksPerSecond; }

OsHandle os_mutex_create(void) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  if (c.fail_mutex_creates > 0) {
    --c.fail_mutex_creates;
    return OS_INVALID_HANDLE;
  }
  g_mutexes.emplace_back();
  return static_cast<OsHandle>(g_mutexes.size());
}

int os_mutex_delete(OsHandle mutex) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  Mutex* m = lookup(g_mutexes, mutex);
  // A held mutex cannot be deleted.
  if (!m || m->owner) return 0;
  m->live = false;
  return OS_SUCCESS;
}

int os_mutex_lock(OsHandle mutex) {
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  Mutex* m = lookup(g_mutexes, mutex);
  Thread* self = self_locked(c);
  // Not recursive: a thread that locks a mutex it already owns gets 0 instead of blocking on
  // itself.
  if (!m || !m->live || !self || m->owner == self) return 0;
  // A loop, since unlocking only wakes a waiter and does not hand over the mutex: another thread
  // may have taken it before this one runs.
  while (m->owner) {
    // Priority inheritance: the owner runs at least at the waiter's priority.
    if (m->owner->priority < self->priority) m->owner->priority = self->priority;
    m->waiters.push_back(self);
    block(c, lk, self, 0);
    std::erase(m->waiters, self);
  }
  m->owner = self;
  m->acquisitions += 1;
  return OS_SUCCESS;
}

int os_mutex_unlock(OsHandle mutex) {
  Core& c = core();
  std::unique_lock<std::mutex> lk(c.m);
  Mutex* m = lookup(g_mutexes, mutex);
  Thread* self = self_locked(c);
  if (!m || !self || m->owner != self) return 0;
  m->owner = nullptr;
  // Ends any inherited priority: an owner at 10 raised to 20 by a waiter goes back to 10 here.
  self->priority = self->base_priority;
  if (!m->waiters.empty()) {
    // Highest priority first, first come among equals.
    Thread* next = m->waiters.front();
    for (Thread* w : m->waiters)
      if (w->priority > next->priority) next = w;
    // One waiter is woken; it removes itself from the list and takes ownership in os_mutex_lock.
    wake(c, next);
  }
  reschedule(c, lk, self);
  return OS_SUCCESS;
}

namespace board {
// Gives 0 both for a free mutex and for an invalid handle.
int mutex_owner(uint32_t h) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  Mutex* m = lookup(g_mutexes, h);
  return (m && m->owner) ? m->owner->tid : 0;
}

uint64_t mutex_acquisitions(uint32_t h) {
  Core& c = core();
  std::lock_guard<std::mutex> g(c.m);
  Mutex* m = lookup(g_mutexes, h);
  return m ? m->acquisitions : 0;
}
}  // namespace board
