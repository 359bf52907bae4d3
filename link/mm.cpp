// The link's message layer: link state, send queue, keep-alives, resends,
// time-outs and restart, above the word driver.
#include "link/mm.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/kern.h"
#include "link/drvr.h"
#include "link/link_irq.h"
#include "link/mm_link.h"
#include "link/sbus_frame.h"
#include "platform/hmi_logic.h"
#include "vehicle_data/sbus_tables.h"

// Interrupt lines block, the request line (line 3).
constexpr uint32_t IL_ENABLE = 0x00;
constexpr uint32_t IL_STATUS = 0x04;
constexpr uint32_t IL_COND = 0x08;
constexpr uint32_t IL_RTS_LINE = 1u << 3;
constexpr uint32_t IL_RTS_COND_MASK = 3u << 6;
constexpr uint32_t IL_RTS_COND = 2u << 6;

constexpr int MM_PULSE_CODE = 7;

static uint16_t mm_state;
// Ring of action rows. The head stays counted while its frame is in flight and is taken out by
// mm_action_done once acknowledged or given up, so a restart of the driver alone sends it again.
static struct {
  uint8_t rows[MM_TX_QUEUE_SIZE];
  uint8_t count;
  uint8_t wr;
  uint8_t rd;
} mm_tx_queue;
static SbusFrame mm_tx_frame;
// Held from the start of a transfer through its resends; mm_send_next and mm_start_receive back
// off while it is set.
static uint8_t mm_busy;
static uint16_t mm_transfer_timeout;
// The driver is stopped and waits for mm_tick to initialise it again after mm_pending_wait ticks;
// no transfer starts meanwhile.
static uint8_t mm_pending;
static uint16_t mm_pending_wait;
static uint8_t mm_startup_phase;
static uint8_t mm_keepalive_in_flight;
static uint16_t mm_keepalive_countdown;
static uint8_t mm_resend_count;
static uint8_t mm_rts_armed;
static uint8_t mm_driver_error;
static uint32_t mm_tx_status;
static uint32_t mm_rx_status;
static const uint16_t* mm_rx_frame;
static uint8_t ec_event;
static uint8_t fec_event;
static uint16_t ec_cntr;
static uint16_t fec_cntr;
static MmStats mm_stats;

static uintptr_t mm_il;
static uintptr_t mm_spare_a;
static uintptr_t mm_spare_b;
static uint8_t mm_hw_done;

// Sticks at 65535, so a long run of faults never wraps back to a small count.
static void count(uint16_t* c) {
  if (*c < 0xFFFF) ++*c;
}

static int mm_up(void) {
  return (mm_state & (MM_STATE_INIT | MM_STATE_STARTED)) == (MM_STATE_INIT | MM_STATE_STARTED);
}

static void mm_rts_disarm(void) {
  link_irq_mask();
  kern::out32(mm_il + IL_ENABLE, kern::in32(mm_il + IL_ENABLE) & ~IL_RTS_LINE);
  mm_rts_armed = 0;
  link_irq_release();
}

// The line is off while its two condition bits change, and the read-modify-write runs under the
// mask so that the bits of the other lines survive.
static void mm_rts_arm(void) {
  link_irq_mask();
  kern::out32(mm_il + IL_ENABLE, kern::in32(mm_il + IL_ENABLE) & ~IL_RTS_LINE);
  kern::out32(mm_il + IL_COND, (kern::in32(mm_il + IL_COND) & ~IL_RTS_COND_MASK) | IL_RTS_COND);
  mm_rts_armed = 1;
  kern::out32(mm_il + IL_ENABLE, kern::in32(mm_il + IL_ENABLE) | IL_RTS_LINE);
  link_irq_release();
}

static void mm_rts_clear_pending(void) {
  link_irq_mask();
  kern::out32(mm_il + IL_STATUS, kern::in32(mm_il + IL_STATUS) & ~IL_RTS_LINE);
  link_irq_release();
}

static void mm_stopped_hook(void) {}

// Clearing the started bit makes mm_up false, so ticks, sends and completions return early. The
// init bit stays. Callers raise an event afterwards, which the periodic thread answers with a full
// restart.
static void mm_stop(void) {
  mm_rts_disarm();
  drvr_abort();
  link_irq_mask();
  mm_state = static_cast<uint16_t>(mm_state & ~(MM_STATE_STARTED | MM_STATE_RUNNING));
  link_irq_release();
  mm_stopped_hook();
}

static void mm_raise_ec_event(void) {
  count(&ec_cntr);
  ec_event = 1;
}

static void mm_raise_fec_event(void) {
  count(&fec_cntr);
  fec_event = 1;
}

// The driver would not take a transfer: stop it and restart it later. Masked.
static void mm_driver_refused(void) {
  // Busy is dropped but pending is set, so the queue head is kept and goes out again after the
  // driver restart.
  drvr_abort();
  mm_transfer_timeout = 0;
  mm_pending = 1;
  mm_pending_wait = MM_PENDING_WAIT_TICKS;
  mm_busy = 0;
  count(&mm_stats.driver_refused);
}

static const uint16_t* mm_current_keepalive(void) {
  return mm_startup_phase ? sbus_startup_keepalive : sbus_keepalive;
}

static void mm_send_next(void) {
  link_irq_mask();
  // The row is only read here, not removed. Calling this on an empty queue or during a transfer
  // does nothing, so callers need not check first.
  if (mm_tx_queue.count == 0 || mm_busy || mm_pending) {
    link_irq_release();
    return;
  }
  mm_busy = 1;
  uint8_t r = mm_tx_queue.rows[mm_tx_queue.rd];
  const SbusMsgEntry& row = sbus_tx_action_msgs[r];
  // The frame stays in mm_tx_frame until the next action is built, because resends use it again
  // and mm_action_done reads the row back from it.
  sbus_build_action_frame(r, row.data, row.length, mm_tx_frame);
  mm_resend_count = 0;
  mm_keepalive_in_flight = 0;
  if (drvr_start_transfer(mm_tx_frame))
    mm_transfer_timeout = MM_TRANSFER_TIMEOUT_TICKS;
  else
    mm_driver_refused();
  link_irq_release();
}

// Takes the head action out of the queue; 0 when the link had to stop.
static int mm_action_done(void) {
  if ((mm_tx_frame[1] >> 8) != SBUS_FRAME_ACTION) return 1;
  // Wire ids start at 1, so id 15 is row 14; an id of 0 would wrap to 255 and is caught by the
  // bound below.
  uint8_t r = static_cast<uint8_t>((mm_tx_frame[1] & 0xFF) - 1);
  if (r < SBUS_TX_ACTION_MSG_COUNT && sbus_tx_action_msgs[r].callback) sbus_tx_action_msgs[r].callback(static_cast<uint8_t>(mm_tx_status));
  // The finished row should still be counted here. A count of zero means queue and transfer
  // disagree, and decrementing would wrap to 255, so the link stops instead.
  if (mm_tx_queue.count == 0) {
    mm_stop();
    mm_raise_ec_event();
    return 0;
  }
  --mm_tx_queue.count;
  mm_tx_queue.rd = static_cast<uint8_t>((mm_tx_queue.rd + 1) % MM_TX_QUEUE_SIZE);
  return 1;
}

static void mm_hw_init(void);

void mm_init(void) {
  mm_hw_init();
  drvr_init();
  link_irq_mask();
  mm_state = MM_STATE_INIT;
  link_irq_release();
}

// Needs mm_init first and does nothing without it. Queued actions are dropped, not carried over a
// restart.
void mm_start(void) {
  link_irq_mask();
  if (!(mm_state & MM_STATE_INIT)) {
    link_irq_release();
    return;
  }
  drvr_start();
  mm_driver_error = 0;
  mm_tx_queue.count = 0;
  mm_tx_queue.wr = 0;
  mm_tx_queue.rd = 0;
  mm_pending = 0;
  mm_pending_wait = 0;
  mm_transfer_timeout = 0;
  mm_resend_count = 0;
  // The order matters: with the line off, a request latched before the start is cleared, and only
  // then are new ones let in.
  mm_rts_disarm();
  mm_rts_clear_pending();
  mm_rts_arm();
  mm_startup_phase = 1;
  mm_keepalive_countdown = MM_KEEPALIVE_TICKS;
  mm_busy = 1;
  if (drvr_start_transfer(sbus_startup_keepalive)) {
    mm_transfer_timeout = MM_TRANSFER_TIMEOUT_TICKS;
    mm_keepalive_in_flight = 1;
  } else {
    // A zero countdown with busy clear makes the next mm_tick try the keep-alive again at once.
    mm_keepalive_countdown = 0;
    mm_busy = 0;
    mm_keepalive_in_flight = 0;
  }
  mm_state = static_cast<uint16_t>(mm_state | MM_STATE_STARTED);
  link_irq_release();
}

void mm_enable(void) {
  link_irq_mask();
  if ((mm_state & (MM_STATE_INIT | MM_STATE_STARTED)) == (MM_STATE_INIT | MM_STATE_STARTED))
    mm_state = static_cast<uint16_t>(mm_state | MM_STATE_RUNNING);
  link_irq_release();
}

int mm_send_action(int row) {
  link_irq_mask();
  int up = mm_up();
  link_irq_release();
  if (!up) return 0;
  // A row outside the table has no buffer to send.
  if (row < 0 || row >= SBUS_TX_ACTION_MSG_COUNT) return 0;
  if (sbus_tx_action_msgs[row].length > SBUS_MAX_TX_PAYLOAD) {
    count(&mm_stats.oversize);
    return 0;
  }
  link_irq_mask();
  // Actions are refused until a first transfer has been acknowledged, which clears the start-up
  // phase in mm_transfer_complete.
  if (mm_startup_phase) {
    link_irq_release();
    return 0;
  }
  if (mm_tx_queue.count >= MM_TX_QUEUE_SIZE) {
    count(&mm_stats.queue_full);
    link_irq_release();
    return 0;
  }
  // The count must rise before mm_send_next, which returns on an empty queue. If a transfer is
  // running, the row just waits and still counts as queued.
  ++mm_tx_queue.count;
  if (mm_tx_queue.count > mm_stats.queue_peak) mm_stats.queue_peak = mm_tx_queue.count;
  mm_tx_queue.rows[mm_tx_queue.wr] = static_cast<uint8_t>(row);
  mm_tx_queue.wr = static_cast<uint8_t>((mm_tx_queue.wr + 1) % MM_TX_QUEUE_SIZE);
  mm_send_next();
  link_irq_release();
  return 1;
}

// Must run before mm_transfer_complete, which judges the transfer by the values stored here. The
// request line stays off until that call arms it again; a resend leaves it off.
void mm_set_transfer_result(uint32_t tx_status, uint32_t rx_status, const uint16_t* frame) {
  link_irq_mask();
  mm_rts_disarm();
  mm_tx_status = tx_status;
  mm_rx_status = rx_status;
  mm_rx_frame = frame;
  link_irq_release();
}

void mm_report_error(uint8_t code) {
  link_irq_mask();
  count(&mm_stats.driver_errors);
  // Only recorded here: mm_transfer_complete acts on it by stopping the link, and mm_start clears
  // it.
  mm_driver_error = code;
  link_irq_release();
}

void mm_tick(void) {
  link_irq_mask();
  if (!mm_up()) {
    link_irq_release();
    return;
  }
  if (mm_pending) {
    // With a wait of 6, six ticks count down and the seventh restarts the driver, about 48 ms
    // after the stop.
    if (mm_pending_wait != 0) {
      --mm_pending_wait;
      link_irq_release();
      return;
    }
    drvr_init();
    drvr_start();
    mm_pending = 0;
    // A waiting action goes first. If there is none, the zero countdown lets the code below send a
    // keep-alive in this same tick.
    mm_send_next();
    mm_keepalive_countdown = 0;
  }
  if (mm_busy) {
    // Reaching zero means no completion came in time. The queue is left alone, so an unfinished
    // action is sent again once the driver is back.
    if (mm_transfer_timeout == 0) {
      mm_busy = 0;
      mm_pending = 1;
      drvr_abort();
      mm_pending_wait = MM_PENDING_WAIT_TICKS;
      count(&mm_stats.timeouts);
      link_irq_release();
      return;
    }
    --mm_transfer_timeout;
  }
  // The countdown also runs during a transfer; at zero, a keep-alive still has to wait until the
  // link is neither busy nor pending.
  if (mm_keepalive_countdown != 0) {
    --mm_keepalive_countdown;
    link_irq_release();
    return;
  }
  if (mm_busy || mm_pending) {
    link_irq_release();
    return;
  }
  mm_busy = 1;
  mm_resend_count = 0;
  if (drvr_start_transfer(mm_current_keepalive())) {
    mm_keepalive_in_flight = 1;
    mm_transfer_timeout = MM_TRANSFER_TIMEOUT_TICKS;
  } else {
    // Idle, the driver refuses only when it aborted (a failed end phase):
    // retrying the keep-alive alone would never get through.
    mm_keepalive_in_flight = 0;
    mm_driver_refused();
  }
  link_irq_release();
}

void mm_transfer_complete(void) {
  link_irq_mask();
  if (!mm_up()) {
    link_irq_release();
    return;
  }
  if (mm_driver_error != 0) {
    mm_stop();
    mm_raise_fec_event();
    link_irq_release();
    return;
  }
  // The received frame is judged apart from the sent one, so good data is taken even when the
  // display's own frame must be resent.
  if (mm_rx_status == 1 && mm_rx_frame) {
    int r = mm_take_rx_frame(mm_rx_frame);
    if (r == MM_RX_BAD_ID) count(&mm_stats.bad_id);
    if (r == MM_RX_BAD_LENGTH) count(&mm_stats.bad_length);
  } else if (mm_rx_status == 2) {
    count(&mm_stats.bad_checksum);
  }

  if (mm_tx_status == 1) {
    if (!mm_keepalive_in_flight && !mm_action_done()) {
      link_irq_release();
      return;
    }
    mm_keepalive_in_flight = 0;
    // Busy must be cleared before mm_send_next or the next action would not start, and the
    // finished row must already be out of the queue or it would be sent twice.
    mm_busy = 0;
    mm_send_next();
    mm_rts_arm();
    mm_startup_phase = 0;
    mm_keepalive_countdown = MM_KEEPALIVE_TICKS;
  } else if (mm_tx_status == 2) {
    count(&mm_stats.not_acked);
    // With a limit of 4, the first four failures each resend and the fifth gives up, so a frame is
    // sent five times at most in a row.
    if (mm_resend_count > MM_MAX_RESENDS - 1) {
      count(&mm_stats.given_up);
      if (!mm_keepalive_in_flight) mm_action_done();
      mm_busy = 0;
      mm_keepalive_in_flight = 0;
      // The periodic thread sees this event on its next pulse and restarts the whole link, which
      // also empties the queue.
      mm_raise_fec_event();
      mm_send_next();
    } else {
      ++mm_resend_count;
      // Busy stays set across the resend, so neither a queued action nor a peer request can slip
      // in between.
      const uint16_t* f = mm_keepalive_in_flight ? mm_current_keepalive() : mm_tx_frame;
      if (drvr_start_transfer(f))
        mm_transfer_timeout = MM_TRANSFER_TIMEOUT_TICKS;
      else
        mm_driver_refused();
    }
  } else {
    // Nothing was sent, so the resend count and keep-alive countdown stay as they are; only the
    // link is freed and requests are let in again.
    mm_busy = 0;
    mm_send_next();
    mm_rts_arm();
  }
  link_irq_release();
}

static void mm_start_receive(void) {
  // A request during a transfer needs no transfer of its own, since the running one receives the
  // peer's words as well.
  if (!mm_up() || mm_busy || mm_pending) return;
  mm_busy = 1;
  mm_transfer_timeout = MM_TRANSFER_TIMEOUT_TICKS;
  if (!drvr_start_receive()) mm_driver_refused();
}

static const kern::sigevent* mm_rts_isr(void*, int) {
  link_irq_mask();
  kern::out32(mm_il + IL_STATUS, kern::in32(mm_il + IL_STATUS) & ~IL_RTS_LINE);
  if (mm_rts_armed) mm_start_receive();
  link_irq_release();
  return nullptr;
}

static void* mm_periodic_thread(void*) {
  int chid = kern::ChannelCreate(0);
  if (chid == -1) {
    std::fprintf(stderr, " pt_timer ChannelCreate failed: %s\n", std::strerror(errno));
    std::exit(1);
  }
  int coid = kern::ConnectAttach(kern::ND_LOCAL_NODE, 0, chid, kern::_NTO_SIDE_CHANNEL, 0);
  if (coid == -1) {
    std::fprintf(stderr, " pt_timer ConnectAttach failed: %s\n", std::strerror(errno));
    std::exit(1);
  }
  kern::sigevent ev;
  kern::SIGEV_PULSE_INIT(&ev, coid, kern::getprio(0), MM_PULSE_CODE, 0);
  kern::timer_t timer = 0;
  if (kern::timer_create(kern::K_CLOCK_REALTIME, &ev, &timer) == -1) {
    std::puts("can't create mm pt_timer timer ");
    std::fflush(stdout);
    kern::timer_create(kern::K_CLOCK_REALTIME, &ev, &timer);
  }
  // The interval half is zero, so the timer fires once, after 1 ms, and is set again for 8 ms on
  // each pulse.
  kern::itimerspec first{{0, 1000000}, {0, 0}};
  kern::timer_settime(timer, 0, &first, nullptr);
  for (;;) {
    union {
      kern::_pulse pulse;
      uint8_t bytes[16];
    } msg;
    const int rcvid = kern::MsgReceive(chid, &msg, sizeof msg, nullptr);
    if (rcvid == -1) {
      std::fprintf(stderr, " pt_timer MsgReceive failed: %s\n", std::strerror(errno));
      continue;
    }
    if (rcvid != 0) continue;  // a message, not a pulse
    kern::itimerspec next{{0, static_cast<int64_t>(MM_TICK_MS) * 1000000}, {0, 0}};
    // Set again before the work, so the time the tick takes is not added to the period.
    kern::timer_settime(timer, 0, &next, nullptr);
    // The data mutex is taken before the interrupt mask; waiting for it with interrupts off could
    // stall the system.
    HmiMutexLock();
    link_irq_mask();
    int restart = fec_event || ec_event;
    link_irq_release();
    if (restart) {
      mm_init();
      mm_start();
      mm_enable();
      link_irq_mask();
      ec_event = 0;
      fec_event = 0;
      link_irq_release();
    } else {
      mm_tick();
    }
    HmiMutexUnlock();
  }
  return nullptr;
}

static void* mm_rts_isr_thread(void*) {
  kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
  mm_rts_disarm();
  int id = kern::InterruptAttach(MM_RTS_IRQ, mm_rts_isr, nullptr, 0, kern::_NTO_INTR_FLAGS_TRK_MSK);
  if (id >= 0)
    std::puts("mm attached rts interrupt ");
  else
    std::puts("mm could not attach rts interrupt  ");
  std::fflush(stdout);
  for (;;) {
    kern::InterruptWait(0, nullptr);
    kern::InterruptUnmask(MM_RTS_IRQ, id);
  }
  return nullptr;
}

static void mm_hw_init(void) {
  if (mm_hw_done) return;
  // mm_init runs again on each restart, but the mappings and threads must be made only once.
  mm_hw_done = 1;
  kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
  mm_il = kern::mmap_device_io(12, DRVR_INTLINES_PHYS);
  mm_spare_a = kern::mmap_device_io(176, DRVR_SPARE_PHYS);
  mm_spare_b = kern::mmap_device_io(44, MM_SPARE_PHYS);

  kern::ThreadAttr pattr{0, kern::K_SCHED_FIFO, "mm_periodic_thread"};
  int tid = kern::ThreadCreate(0, mm_periodic_thread, nullptr, &pattr);
  if (tid > 0) {
    kern::sched_param p{0};
    kern::SchedGet(0, tid, &p);
    kern::SchedSet(0, tid, kern::K_SCHED_FIFO, &p);
    std::printf("created mm periodic_thread:%d\n", tid);
  } else {
    std::puts("coud not create mm periodic_thread ");
  }
  kern::ThreadAttr rattr{61, kern::K_SCHED_FIFO, "mm_rts_isr_thread"};
  tid = kern::ThreadCreate(0, mm_rts_isr_thread, nullptr, &rattr);
  if (tid > 0) {
    kern::sched_param p{61};
    kern::SchedSet(0, tid, kern::K_SCHED_FIFO, &p);
    std::printf("created mm rts_isr_thread:%d \n", tid);
  } else {
    std::puts("coud not create mm rts_isr_thread ");
  }
  std::fflush(stdout);
}

int mm_link_up(void) {
  link_irq_mask();
  int up = mm_up();
  link_irq_release();
  return up;
}

void mm_get_status(MmStatus* s) {
  link_irq_mask();
  s->state = mm_state;
  s->queue_count = mm_tx_queue.count;
  s->queue_rd = mm_tx_queue.rd;
  s->queue_wr = mm_tx_queue.wr;
  std::memcpy(s->queue_rows, mm_tx_queue.rows, sizeof s->queue_rows);
  s->busy = mm_busy;
  s->pending = mm_pending;
  s->pending_wait = mm_pending_wait;
  s->transfer_timeout = mm_transfer_timeout;
  s->startup_phase = mm_startup_phase;
  s->keepalive_in_flight = mm_keepalive_in_flight;
  s->keepalive_countdown = mm_keepalive_countdown;
  s->resend_count = mm_resend_count;
  s->rts_armed = mm_rts_armed;
  s->driver_error = mm_driver_error;
  s->ec_event = ec_event;
  s->fec_event = fec_event;
  s->stats = mm_stats;
  // These two counters live outside mm_stats, so they are filled in after the structure copy,
  // which would otherwise overwrite them.
  s->stats.ec_cntr = ec_cntr;
  s->stats.fec_cntr = fec_cntr;
  link_irq_release();
}
