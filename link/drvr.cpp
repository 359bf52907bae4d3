// The link's word driver.
#include "link/drvr.h"

#include <cstdio>

#include "board/kern.h"
#include "link/drvr_xfer.h"
#include "link/link_irq.h"
#include "link/mm_link.h"
#include "platform/hmi_logic.h"

// Interrupt lines block.
constexpr uint32_t IL_ENABLE = 0x00;
constexpr uint32_t IL_STATUS = 0x04;
constexpr uint32_t IL_COND = 0x08;
constexpr uint32_t IL_WORD_LINE = 1u << 2;
constexpr uint32_t IL_WORD_COND_SHIFT = 4;
// The condition is a two-bit field at bits 4 and 5, so the mask is 0x30. An edge value of 1 is
// written as 0x10 and an edge value of 0 clears the field.
constexpr uint32_t IL_WORD_COND_MASK = 3u << IL_WORD_COND_SHIFT;
// Serial port block.
constexpr uint32_t PORT_CONFIG = 0x00;
constexpr uint32_t PORT_CONTROL = 0x04;
constexpr uint32_t PORT_DATA = 0x08;
// End-of-transfer block.
constexpr uint32_t TIP_STATUS = 0x18;
constexpr uint32_t TIP_ENABLE = 0x1C;
constexpr uint32_t TIP_RISE = 0x20;
constexpr uint32_t TIP_FALL = 0x24;
constexpr uint32_t TIP_PINMODE = 0x30;
constexpr uint32_t TIP_BIT = 1u << 2;
// Control lines block.
constexpr uint32_t CTRL_END = 0x00;
constexpr uint32_t CTRL_XFER = 0x10;
constexpr uint32_t CTRL_HOLD = 0x20;
constexpr uint32_t CTRL_BIT = 1u << 2;

static uint16_t drvr_state;
static uint32_t drvr_phase;
// Clock ticks left until the time-out. Zero means no time-out is running, so a running one must
// start at 1 or more.
static uint32_t drvr_timeout_ticks;
// Set by the clock handler when the time-out ran out; every new or cleared
// time-out clears it, so a wake-up that was overtaken acts on nothing.
static uint8_t drvr_timeout_expired;
static uint32_t drvr_ticks_per_ms;
// Set while a follow-up transfer waits in drvr_xfer for the current one to finish its end phase.
// There is room for one.
static uint8_t drvr_booked;
// Software copy of the line enable. The interrupt handler checks it, so an interrupt already on
// its way when the line was disabled exchanges no word.
static uint32_t drvr_rtr_enabled;
static uint32_t drvr_tip_enabled;
// Condition the word line is armed for, 1 for the first word and then flipped after each word that
// does not end the transfer.
static uint8_t drvr_edge;
static DrvrXfer drvr_xfer;
uint16_t drvr_rx_buffer[SBUS_RX_BUFFER_WORDS];

static uint16_t drvr_word_timeouts;
static uint16_t drvr_end_timeouts;
static uint16_t drvr_long_lengths;
static uint16_t drvr_stray_ends;
static uint16_t drvr_stale_timeouts;

static uintptr_t drvr_il;
static uintptr_t drvr_port;
static uintptr_t drvr_tip;
static uintptr_t drvr_ctrl;
static uintptr_t drvr_spare;
static uint8_t drvr_hw_done;

static kern::sigevent drvr_rtr_event;
static kern::sigevent drvr_tip_event_desc;
static kern::sigevent drvr_timer_event;

// Saturates at 65535 instead of wrapping, so a large error count can't turn into a small one.
static void count(uint16_t* c) {
  if (*c < 0xFFFF) ++*c;
}

// A read and a write in two steps, so callers that share a register with an interrupt handler hold
// the link mask around it.
static void set_bits(uintptr_t base, uint32_t off, uint32_t bits) {
  kern::out32(base + off, kern::in32(base + off) | bits);
}
static void clr_bits(uintptr_t base, uint32_t off, uint32_t bits) {
  kern::out32(base + off, kern::in32(base + off) & ~bits);
}

static void drvr_set_timeout(uint32_t ms) {
  // The extra tick covers the tick already in progress and keeps the value above zero, which would
  // mean no time-out. With 4 ticks per ms, 5 ms gives 21 ticks. With 0 ticks per ms it still gives
  // 1.
  drvr_timeout_ticks = ms * drvr_ticks_per_ms + 1;
  drvr_timeout_expired = 0;
}
static void drvr_clear_timeout(void) {
  drvr_timeout_ticks = 0;
  drvr_timeout_expired = 0;
}

// Often runs with the link mask already held, for example from drvr_abort, so mask and release
// have to nest.
static void drvr_rtr_disable(void) {
  link_irq_mask();
  clr_bits(drvr_il, IL_ENABLE, IL_WORD_LINE);
  drvr_rtr_enabled = 0;
  link_irq_release();
}

static void drvr_tip_disable(void) {
  link_irq_mask();
  clr_bits(drvr_tip, TIP_ENABLE, TIP_BIT);
  drvr_tip_enabled = 0;
  link_irq_release();
}

// Selects the rising edge alone, and sets the software flag before the hardware enable so that an
// end arriving at once is not ignored by the tip thread.
static void drvr_tip_enable(void) {
  link_irq_mask();
  set_bits(drvr_tip, TIP_RISE, TIP_BIT);
  clr_bits(drvr_tip, TIP_FALL, TIP_BIT);
  drvr_tip_enabled = 1;
  set_bits(drvr_tip, TIP_ENABLE, TIP_BIT);
  link_irq_release();
}

static void drvr_arm_word(uint8_t edge) {
  link_irq_mask();
  drvr_edge = edge;
  uint32_t cond = kern::in32(drvr_il + IL_COND) & ~IL_WORD_COND_MASK;
  kern::out32(drvr_il + IL_COND, cond | (static_cast<uint32_t>(edge) << IL_WORD_COND_SHIFT));
  // Drops a status latched under the previous condition. This comes after the new condition is set
  // and before the line is enabled, or an old edge could count as the next word.
  clr_bits(drvr_il, IL_STATUS, IL_WORD_LINE);
  drvr_rtr_enabled = 1;
  set_bits(drvr_il, IL_ENABLE, IL_WORD_LINE);
  link_irq_release();
}

static void drvr_port_reload(void) {
  // The port is stopped while its configuration is written and set running again afterwards.
  kern::out32(drvr_port + PORT_CONTROL, 0);
  kern::out32(drvr_port + PORT_CONFIG, DRVR_PORT_CONFIG);
  kern::out32(drvr_port + PORT_CONTROL, DRVR_PORT_RUN);
}

static void drvr_lines_idle(void) {
  link_irq_mask();
  clr_bits(drvr_ctrl, CTRL_XFER, CTRL_BIT);
  clr_bits(drvr_ctrl, CTRL_HOLD, CTRL_BIT);
  link_irq_release();
}

// Starts the words of the transfer set up in the cursor. Called masked.
static void drvr_start_words(void) {
  // Used both for a fresh start from the idle phase and for a booked transfer once the previous
  // one has ended. The cursor must be filled in beforehand.
  drvr_phase = DRVR_PHASE_WORDS;
  drvr_clear_timeout();
  link_irq_mask();
  set_bits(drvr_ctrl, CTRL_XFER, CTRL_BIT);
  clr_bits(drvr_ctrl, CTRL_END, CTRL_BIT);
  clr_bits(drvr_ctrl, CTRL_HOLD, CTRL_BIT);
  link_irq_release();
  // A busy wait of 2 microseconds between changing the control lines and arming the port. The
  // caller's mask stays held throughout, so it must remain short.
  kern::nanospin_ns(2000);
  // The line is armed and the time-out set before the first word goes into the port, so a quick
  // reaction finds everything ready.
  drvr_arm_word(1);
  drvr_port_reload();
  drvr_set_timeout(5);
  kern::out32(drvr_port + PORT_DATA, drvr_xfer.first_word);
}

// The words are done: report, then wait for the port to confirm the end.
static void drvr_enter_end_phase(void) {
  // Callers take the result out of drvr_xfer before coming here, because from the end phase on
  // drvr_take may refill the cursor with a booked transfer.
  clr_bits(drvr_il, IL_ENABLE, IL_WORD_LINE);
  drvr_rtr_enabled = 0;
  // The end gets 100 ms, against 5 ms for each word. If it runs out, drvr_timeout decides how the
  // transfer finishes.
  drvr_set_timeout(100);
  drvr_phase = DRVR_PHASE_END;
  drvr_booked = 0;
  drvr_tip_enable();
}

// One word, in the word interrupt. Returns 1 when it ended the transfer.
static int drvr_exchange_word(void) {
  // A word that arrives after a time-out or an abort finds another phase or state and is dropped
  // without touching the cursor or the port.
  if (drvr_state != DRVR_STATE_READY || drvr_phase != DRVR_PHASE_WORDS) return 0;
  uint16_t w = static_cast<uint16_t>(kern::in32(drvr_port + PORT_DATA) & 0xFFFF);
  uint16_t out = 0;
  int step = drvr_xfer_word(&drvr_xfer, drvr_rx_buffer, w, &out);
  if (drvr_xfer.count == 2 && drvr_xfer.length_clipped) count(&drvr_long_lengths);
  if (step == DRVR_WORD_END) {
    // The result is stored here, in the interrupt, while mm_transfer_complete runs later in the
    // rtr thread, which can take the HMI mutex.
    uint32_t tx = 0, rx = 0;
    drvr_xfer_result(&drvr_xfer, drvr_rx_buffer, w, &tx, &rx);
    mm_set_transfer_result(tx, rx, drvr_rx_buffer);
    drvr_enter_end_phase();
    return 1;
  }
  // Each word restarts the 5 ms, so the limit applies to the gap between words and not to the
  // whole transfer.
  drvr_set_timeout(5);
  // Armed for the opposite condition before the answer is written below, so the reaction to that
  // answer can't be missed.
  drvr_arm_word(static_cast<uint8_t>(drvr_edge ^ 1));
  if (step == DRVR_WORD_ANSWER) {
    clr_bits(drvr_ctrl, CTRL_XFER, CTRL_BIT);
    clr_bits(drvr_ctrl, CTRL_HOLD, CTRL_BIT);
  }
  kern::out32(drvr_port + PORT_DATA, out);
  return 0;
}

static const kern::sigevent* drvr_rtr_isr(void*, int) {
  link_irq_mask();
  // The line goes off first, and only drvr_arm_word turns it on again. After the last word it
  // therefore stays off until the next transfer starts.
  clr_bits(drvr_il, IL_ENABLE, IL_WORD_LINE);
  int ended = 0;
  if (drvr_rtr_enabled) ended = drvr_exchange_word();
  link_irq_release();
  // Only the word that ended the transfer wakes the completion; a late word
  // interrupt after a time-out must not complete the same transfer again.
  return ended ? &drvr_rtr_event : nullptr;
}

static void drvr_tip_event(void) {
  // Runs in the tip thread with the link mask held. An end seen outside the end phase changes no
  // transfer state and is only counted.
  if (drvr_state == DRVR_STATE_READY && drvr_phase == DRVR_PHASE_END) {
    if (drvr_booked) {
      drvr_booked = 0;
      drvr_start_words();
    } else {
      drvr_clear_timeout();
      drvr_phase = DRVR_PHASE_IDLE;
    }
  } else {
    count(&drvr_stray_ends);
  }
  // Correct after a booked start too, since the new transfer enables the end interrupt again when
  // it enters its own end phase.
  drvr_tip_disable();
}

// Runs on every clock tick. The event is returned only on the step from 1 to 0, so one time-out
// wakes the thread once and later ticks find zero and do nothing.
static const kern::sigevent* drvr_timer_isr(void*, int) {
  const kern::sigevent* ev = nullptr;
  link_irq_mask();
  if (drvr_timeout_ticks != 0) {
    --drvr_timeout_ticks;
    if (drvr_timeout_ticks == 0) {
      drvr_timeout_expired = 1;
      ev = &drvr_timer_event;
    }
  }
  link_irq_release();
  return ev;
}

// Runs in the timer thread, some time after the tick that expired. In between, a word may have set
// a new time-out, which is why the flag is checked again under the mask.
static void drvr_timeout(void) {
  link_irq_mask();
  if (!drvr_timeout_expired) {
    // Overtaken by a word, the end of the transfer or a restart.
    count(&drvr_stale_timeouts);
    link_irq_release();
    return;
  }
  drvr_timeout_expired = 0;
  if (drvr_state == DRVR_STATE_READY && drvr_phase == DRVR_PHASE_WORDS) {
    count(&drvr_word_timeouts);
    uint32_t tx = 0, rx = 0;
    // The words stopped coming, so the transfer is closed with the result the cursor gives for a
    // time-out. It then goes through the same end phase as a complete one.
    drvr_xfer_timeout_result(&drvr_xfer, &tx, &rx);
    mm_set_transfer_result(tx, rx, drvr_rx_buffer);
    drvr_enter_end_phase();
    // An exchange cut short may not have reached the answer step that drops the transfer and hold
    // lines, so they are dropped here.
    drvr_lines_idle();
  } else if (drvr_state == DRVR_STATE_READY && drvr_phase == DRVR_PHASE_END) {
    // If the end line is set, the end is taken as reached although its interrupt was not handled,
    // and the driver goes on as drvr_tip_event would, including a booked start. If it is clear,
    // the link is aborted, a booked transfer is dropped and error 2 is reported.
    if (kern::in32(drvr_ctrl + CTRL_END) & CTRL_BIT) {
      drvr_tip_disable();
      count(&drvr_end_timeouts);
      if (drvr_booked) {
        drvr_booked = 0;
        drvr_start_words();
      } else {
        drvr_phase = DRVR_PHASE_IDLE;
        drvr_clear_timeout();
      }
    } else {
      count(&drvr_end_timeouts);
      drvr_abort();
      mm_report_error(2);
      drvr_phase = DRVR_PHASE_IDLE;
      drvr_clear_timeout();
    }
  } else {
    drvr_clear_timeout();
  }
  link_irq_release();
}

static void* drvr_rtr_isr_thread(void*) {
  // I/O privilege belongs to the thread, so each thread that attaches an interrupt or touches the
  // registers asks for it itself.
  kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
  drvr_rtr_disable();
  kern::SIGEV_INTR_INIT(&drvr_rtr_event);
  int id = kern::InterruptAttach(DRVR_RTR_IRQ, drvr_rtr_isr, nullptr, 0, kern::_NTO_INTR_FLAGS_TRK_MSK);
  if (id >= 0)
    std::puts("drvr attached rtr interrupt ");
  else
    std::puts("drvr could not attach rtr interrupt  ");
  std::fflush(stdout);
  for (;;) {
    // Woken only when drvr_rtr_isr returns its event, that is once for each transfer ended by its
    // last word.
    kern::InterruptWait(0, nullptr);
    HmiMutexLock();
    mm_transfer_complete();
    HmiMutexUnlock();
    kern::InterruptUnmask(DRVR_RTR_IRQ, id);
  }
  return nullptr;
}

static void* drvr_tip_isr_thread(void*) {
  kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
  drvr_tip_disable();
  kern::SIGEV_INTR_INIT(&drvr_tip_event_desc);
  int id = kern::InterruptAttachEvent(DRVR_TIP_IRQ, &drvr_tip_event_desc, kern::_NTO_INTR_FLAGS_TRK_MSK);
  if (id >= 0)
    std::puts("drvr attached tip interrupt ");
  else
    std::puts("drvr could not attach tip interrupt  ");
  std::fflush(stdout);
  for (;;) {
    // With InterruptAttachEvent the kernel masks the interrupt when it delivers the event, so each
    // pass must reach InterruptUnmask or no further end is seen.
    kern::InterruptWait(0, nullptr);
    link_irq_mask();
    if (drvr_tip_enabled && (kern::in32(drvr_tip + TIP_STATUS) & TIP_BIT)) drvr_tip_event();
    // Cleared before the unmask below, since a status bit left set could raise the interrupt again
    // at once.
    clr_bits(drvr_tip, TIP_STATUS, TIP_BIT);
    link_irq_release();
    kern::InterruptUnmask(DRVR_TIP_IRQ, id);
  }
  return nullptr;
}

static void* drvr_timer_thread(void*) {
  kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
  kern::SIGEV_INTR_INIT(&drvr_timer_event);
  int irq = kern::_syspage_ptr->qtime.intr;
  int id = kern::InterruptAttach(irq, drvr_timer_isr, nullptr, 0, kern::_NTO_INTR_FLAGS_TRK_MSK);
  for (;;) {
    kern::InterruptWait(0, nullptr);
    drvr_timeout();
    kern::InterruptUnmask(irq, id);
  }
  return nullptr;
}

// The text in ok must hold one %d for the thread id, while fail is printed as it is.
static void drvr_create_thread(void* (*fn)(void*), int prio, const char* name, const char* ok,
                               const char* fail) {
  kern::ThreadAttr attr{prio, kern::K_SCHED_FIFO, name};
  int tid = kern::ThreadCreate(0, fn, nullptr, &attr);
  if (tid > 0) {
    kern::sched_param p{prio};
    kern::SchedSet(0, tid, kern::K_SCHED_FIFO, &p);
    std::printf(ok, tid);
  } else {
    std::puts(fail);
  }
  std::fflush(stdout);
}

static void drvr_hw_init(void) {
  // The mapping and the threads are made once. A repeated drvr_init skips this and only resets the
  // port, the lines and the state.
  if (drvr_hw_done) return;
  drvr_hw_done = 1;
  kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
  if (kern::nanospin_calibrate(1) == 0)
    std::printf("nanospin cal OK");
  else
    std::printf("nanospin cal not OK");
  std::fflush(stdout);
  uint64_t ns = kern::_syspage_ptr->qtime.nsec;
  // Whole ticks in a millisecond, rounded down: a tick of 250000 ns gives 4, and one longer than 1
  // ms gives 0. The test avoids a division by zero.
  drvr_ticks_per_ms = ns ? static_cast<uint32_t>(1000000u / ns) : 0;
  drvr_il = kern::mmap_device_io(12, DRVR_INTLINES_PHYS);
  drvr_port = kern::mmap_device_io(16, DRVR_PORT_PHYS);
  drvr_tip = kern::mmap_device_io(248, DRVR_TIP_PHYS);
  drvr_ctrl = kern::mmap_device_io(44, DRVR_CTRL_PHYS);
  drvr_spare = kern::mmap_device_io(176, DRVR_SPARE_PHYS);
  // Replaces the low four bits with 3 and keeps the rest, so 0xA5 would become 0xA3.
  kern::out32(drvr_tip + TIP_PINMODE, (kern::in32(drvr_tip + TIP_PINMODE) & ~0xFu) | 3u);
  // The threads use the mapped registers as soon as they run, so they are created after the
  // mappings. Words get the highest priority, then ends, then time-outs, so a time-out often
  // yields to a word that came just in time.
  drvr_create_thread(drvr_timer_thread, 60, "drvr_timer_thread", "created drvr timer_thread:%d \n",
                     "could not create drvr timer_thread ");
  drvr_create_thread(drvr_rtr_isr_thread, 63, "drvr_rtr_isr_thread", "created drvr rtr_isr_thread:%d \n",
                     "coud not create drv rtr_isr_thread ");
  drvr_create_thread(drvr_tip_isr_thread, 62, "drvr_tip_isr_thread", "created drvr tip_isr_thread:%d \n",
                     "could not create drv tip_isr_thread ");
}

void drvr_init(void) {
  drvr_hw_init();
  link_irq_mask();
  kern::out32(drvr_port + PORT_CONFIG, DRVR_PORT_CONFIG);
  kern::out32(drvr_port + PORT_CONTROL, DRVR_PORT_RUN);
  drvr_rtr_disable();
  drvr_tip_disable();
  drvr_lines_idle();
  drvr_state = DRVR_STATE_INIT;
  link_irq_release();
}

void drvr_start(void) {
  link_irq_mask();
  // Acts only after drvr_init. In any other state the call changes nothing, so it can't disturb a
  // running transfer.
  if (drvr_state == DRVR_STATE_INIT) {
    drvr_phase = DRVR_PHASE_IDLE;
    drvr_state = DRVR_STATE_READY;
    kern::out32(drvr_port + PORT_CONFIG, DRVR_PORT_CONFIG);
    kern::out32(drvr_port + PORT_CONTROL, DRVR_PORT_RUN);
    drvr_booked = 0;
  }
  link_irq_release();
}

// Returns 1 if the transfer was started or booked. It returns 0 when the driver is not ready,
// words are still moving or a booking already waits, and the caller has to try again. A null frame
// sets up a receive.
static int drvr_take(const uint16_t* frame) {
  int taken = 0;
  link_irq_mask();
  if (drvr_state == DRVR_STATE_READY) {
    if (drvr_phase == DRVR_PHASE_IDLE) {
      if (frame)
        drvr_setup_transfer(&drvr_xfer, frame);
      else
        drvr_setup_receive(&drvr_xfer);
      drvr_start_words();
      taken = 1;
    } else if (drvr_phase == DRVR_PHASE_END && !drvr_booked) {
      // The cursor can be overwritten in the end phase because the finished transfer's result has
      // already been taken from it.
      if (frame)
        drvr_setup_transfer(&drvr_xfer, frame);
      else
        drvr_setup_receive(&drvr_xfer);
      drvr_booked = 1;
      taken = 1;
    }
  }
  link_irq_release();
  return taken;
}

int drvr_start_transfer(const uint16_t* frame) { return drvr_take(frame); }
int drvr_start_receive(void) { return drvr_take(nullptr); }

void drvr_abort(void) {
  link_irq_mask();
  kern::out32(drvr_port + PORT_CONTROL, 0);
  drvr_rtr_disable();
  drvr_tip_disable();
  drvr_lines_idle();
  // Clears bit 1 of the state and keeps the others. The phase is left alone, so drvr_timeout sets
  // it to idle itself after calling this.
  drvr_state = static_cast<uint16_t>(drvr_state & ~2u);
  drvr_booked = 0;
  drvr_clear_timeout();
  link_irq_release();
}

void drvr_get_status(DrvrStatus* s) {
  // The mask is held over the whole copy, so the state, phase and counters belong to the same
  // moment.
  link_irq_mask();
  s->state = drvr_state;
  s->phase = drvr_phase;
  s->timeout_ticks = drvr_timeout_ticks;
  s->booked = drvr_booked;
  s->ticks_per_ms = drvr_ticks_per_ms;
  s->word_timeouts = drvr_word_timeouts;
  s->end_timeouts = drvr_end_timeouts;
  s->long_lengths = drvr_long_lengths;
  s->stray_ends = drvr_stray_ends;
  s->stale_timeouts = drvr_stale_timeouts;
  link_irq_release();
}
