// What the word driver calls in the message layer, and the layer's state for
// tests.
#pragma once

#include <cstdint>

constexpr uint16_t MM_STATE_INIT = 1;
constexpr uint16_t MM_STATE_STARTED = 2;
constexpr uint16_t MM_STATE_RUNNING = 4;

constexpr int MM_TX_QUEUE_SIZE = 10;
constexpr uint16_t MM_TRANSFER_TIMEOUT_TICKS = 6;
constexpr uint16_t MM_PENDING_WAIT_TICKS = 6;
constexpr uint16_t MM_KEEPALIVE_TICKS = 10;
constexpr uint8_t MM_MAX_RESENDS = 4;
constexpr uint32_t MM_TICK_MS = 8;

void mm_set_transfer_result(uint32_t tx_status, uint32_t rx_status, const uint16_t* frame);
void mm_report_error(uint8_t code);
void mm_transfer_complete(void);

// One 8 ms link tick (the periodic thread runs it under the data mutex).
void mm_tick(void);

struct MmStats {
  uint16_t oversize;       // refused rows of too long a payload
  uint16_t queue_full;     // refused on a full queue
  uint16_t driver_refused; // transfers the driver refused
  uint16_t timeouts;       // transfers that timed out
  uint16_t not_acked;      // transmissions not acknowledged
  uint16_t given_up;       // frames given up after the last resend
  uint16_t bad_checksum;   // received frames whose checksum failed
  uint16_t bad_length;     // data frames of a wrong length
  uint16_t bad_id;         // data frames of an id out of range
  uint16_t driver_errors;  // errors the driver reported
  uint16_t ec_cntr;
  uint16_t fec_cntr;
  uint8_t queue_peak;      // most rows ever waiting at once
};

struct MmStatus {
  uint16_t state;
  uint8_t queue_count;
  uint8_t queue_rd;
  uint8_t queue_wr;
  uint8_t queue_rows[MM_TX_QUEUE_SIZE];
  uint8_t busy;
  uint8_t pending;
  uint16_t pending_wait;
  uint16_t transfer_timeout;
  uint8_t startup_phase;
  uint8_t keepalive_in_flight;
  uint16_t keepalive_countdown;
  uint8_t resend_count;
  uint8_t rts_armed;
  uint8_t driver_error;
  uint8_t ec_event;
  uint8_t fec_event;
  MmStats stats;
};
void mm_get_status(MmStatus* s);
// 1 when the link is up (initialised and started).
int mm_link_up(void);

// Outcome of handing a received frame to the data tables.
constexpr int MM_RX_TAKEN = 0;       // copied into its row's buffer
constexpr int MM_RX_IGNORED = 1;     // not a data frame
constexpr int MM_RX_BAD_ID = 2;      // data frame of an id without a row
constexpr int MM_RX_BAD_LENGTH = 3;  // data frame whose length does not fit its row
// `frame` starts with the length word (the driver's receive buffer).
int mm_take_rx_frame(const uint16_t* frame);
