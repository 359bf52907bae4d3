// Kernel calls of the cluster's operating system, as the program uses them.
//
// This header is the program's only view of the kernel. On the simulated board
// every call is served by the board (board/sim.h); on the real board this folder
// is replaced by thin wrappers over the vendor's calls. Names and meanings follow
// what the program needs, not any vendor header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kern {

// ---- Time ---------------------------------------------------------------
struct timespec {
  int64_t tv_sec;
  int64_t tv_nsec;
};
struct itimerspec {
  timespec it_value;     // first expiry, relative unless K_TIMER_ABSTIME
  timespec it_interval;  // period; zero for a one-shot timer
};

constexpr int K_CLOCK_REALTIME = 0;
constexpr int K_CLOCK_MONOTONIC = 2;
constexpr int K_TIMER_ABSTIME = 1;

int clock_gettime(int clock_id, timespec* ts);  // board time; 0 on success
unsigned delay(unsigned ms);                   // sleeps; returns 0
int usleep(uint32_t us);                       // sleeps; returns 0
int nanospin_calibrate(int disable);           // 0 on success
int nanospin(const timespec* when);            // busy wait; 0 on success
int nanospin_ns(uint64_t ns);

// The system page: what the program reads of the kernel's clock.
struct SyspageQtime {
  int intr;              // interrupt number of the system clock
  uint64_t nsec;         // length of one clock tick in nanoseconds
};
struct Syspage {
  SyspageQtime qtime;
};
extern const Syspage* const _syspage_ptr;

// ---- Threads and scheduling ---------------------------------------------
constexpr int K_SCHED_FIFO = 1;
constexpr int K_SCHED_RR = 2;
constexpr int K_SCHED_OTHER = 3;
constexpr int K_SCHED_NOCHANGE = 0;

struct sched_param {
  int sched_priority;
};

struct ThreadAttr {
  int priority;       // <= 0: inherit the creator's priority
  int policy;         // SCHED_*; K_SCHED_NOCHANGE inherits
  const char* name;   // shown in board traces; may be null
};

// Starts fn(arg) as a new thread; returns its id (> 0) or -1.
int ThreadCreate(int pid, void* (*fn)(void*), void* arg, const ThreadAttr* attr);
constexpr int _NTO_TCTL_IO = 14;
int ThreadCtl(int cmd, void* data);  // _NTO_TCTL_IO grants I/O privilege; 0 = success
int SchedGet(int pid, int tid, sched_param* param);  // returns the policy, -1 on error
int SchedSet(int pid, int tid, int policy, const sched_param* param);  // 0 on success
int getprio(int pid);  // the calling thread's priority when pid is 0
int gettid();          // the calling thread's id

// ---- Events, interrupts -------------------------------------------------
constexpr int K_SIGEV_NONE = 0;
constexpr int K_SIGEV_INTR = 1;   // wakes the thread that attached the interrupt
constexpr int K_SIGEV_PULSE = 2;  // delivers a pulse on a connection

struct sigevent {
  int sigev_notify;
  int sigev_coid;
  int sigev_priority;
  int sigev_code;
  int sigev_value;
};
inline void SIGEV_INTR_INIT(sigevent* e) { *e = sigevent{K_SIGEV_INTR, 0, 0, 0, 0}; }
inline void SIGEV_PULSE_INIT(sigevent* e, int coid, int prio, int code, int value) {
  *e = sigevent{K_SIGEV_PULSE, coid, prio, code, value};
}

constexpr unsigned _NTO_INTR_FLAGS_TRK_MSK = 8;

using InterruptHandler = const sigevent* (*)(void* area, int id);

// Attaches handler to interrupt intr; the handler runs in interrupt context with
// interrupts masked and may return an event to deliver (or null). Returns an
// attach id (>= 0) or -1.
int InterruptAttach(int intr, InterruptHandler handler, const void* area, int size, unsigned flags);
// Attaches an event: on each interrupt the line is masked (one more level) and
// the event delivered; the thread unmasks it with InterruptUnmask.
int InterruptAttachEvent(int intr, const sigevent* event, unsigned flags);
int InterruptDetach(int id);
// Blocks the calling thread until an attached interrupt delivers K_SIGEV_INTR to it.
int InterruptWait(int flags, const uint64_t* timeout);
// Per-line mask levels: an interrupt raised on a masked line waits until the
// line's level is back to 0. Unmask never goes below 0.
int InterruptMask(int intr, int id);
int InterruptUnmask(int intr, int id);
// The processor-wide mask, as the processor has it: one flag, no nesting.
// Disable while masked changes nothing; the first Enable lets interrupts in.
void InterruptDisable();
void InterruptEnable();

// ---- Channels, pulses, timers -------------------------------------------
constexpr int _NTO_SIDE_CHANNEL = 0x40000000;
constexpr int ND_LOCAL_NODE = 0;

struct _pulse {
  int8_t code;
  int value;
};
struct msg_info {
  int pid;
};

int ChannelCreate(unsigned flags);  // channel id or -1 (errno set)
int ConnectAttach(uint32_t nd, int pid, int chid, unsigned index, int flags);  // coid or -1
// Receives the next pulse of the channel into msg (a _pulse); returns 0 for a
// pulse, -1 on error.
int MsgReceive(int chid, void* msg, size_t bytes, msg_info* info);

using timer_t = int;
int timer_create(int clock_id, const sigevent* event, timer_t* timerid);  // 0 or -1
int timer_settime(timer_t timerid, int flags, const itimerspec* value, itimerspec* old);

// ---- Device memory -----------------------------------------------------
// Maps a block of device registers; returns a handle for in*/out*, or
// MAP_DEVICE_FAILED. Two mappings of one block reach the same device.
constexpr uintptr_t MAP_DEVICE_FAILED = ~uintptr_t{0};
uintptr_t mmap_device_io(size_t len, uint64_t physical);
int munmap_device_io(uintptr_t io, size_t len);

uint8_t in8(uintptr_t port);
uint16_t in16(uintptr_t port);
uint32_t in32(uintptr_t port);
void out8(uintptr_t port, uint8_t value);
void out16(uintptr_t port, uint16_t value);
void out32(uintptr_t port, uint32_t value);

// Physically contiguous, uncached memory for the display and the drawing engine.
constexpr int K_PROT_READ = 1;
constexpr int K_PROT_WRITE = 2;
constexpr int K_PROT_NOCACHE = 0x800;
constexpr int K_MAP_SHARED = 1;
constexpr int K_MAP_PHYS = 0x10000;
constexpr int K_MAP_ANON = 0x80000;
constexpr int K_NOFD = -1;
inline void* const K_MAP_FAILED = reinterpret_cast<void*>(~uintptr_t{0});

// K_MAP_PHYS | K_MAP_ANON: a new contiguous block of len bytes (zeroed).
void* mmap(void* addr, size_t len, int prot, int flags, int fd, int64_t offset);
int munmap(void* addr, size_t len);
// The physical address of addr (which lies in a contiguous block); 0 on success.
int mem_offset(const void* addr, int fd, size_t len, int64_t* offset, size_t* contig_len);

}  // namespace kern
