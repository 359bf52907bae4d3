// The link's word driver: moves one transfer through the serial port, one
// 16-bit word per interrupt, and reports each result to the message layer.
#pragma once

#include <cstdint>

constexpr uint16_t DRVR_STATE_INIT = 1;
constexpr uint16_t DRVR_STATE_READY = 3;
constexpr uint32_t DRVR_PHASE_IDLE = 1;
constexpr uint32_t DRVR_PHASE_WORDS = 2;
constexpr uint32_t DRVR_PHASE_END = 3;

// Physical register blocks of the link.
constexpr uint64_t DRVR_INTLINES_PHYS = 0xFFFE4000;  // interrupt lines, 12 bytes
constexpr uint64_t DRVR_PORT_PHYS = 0xFFF40000;      // serial port, 16 bytes
constexpr uint64_t DRVR_TIP_PHYS = 0xFFF42000;       // end-of-transfer interrupt, 248 bytes
constexpr uint64_t DRVR_CTRL_PHYS = 0xFFFE9000;      // link control lines, 44 bytes
constexpr uint64_t DRVR_SPARE_PHYS = 0xFFFE8000;     // mapped, not used, 176 bytes
constexpr uint64_t MM_SPARE_PHYS = 0xFFFE7000;       // mapped, not used, 44 bytes

constexpr int DRVR_RTR_IRQ = 12;
constexpr int DRVR_TIP_IRQ = 7;
constexpr int MM_RTS_IRQ = 13;

constexpr uint32_t DRVR_PORT_CONFIG = 0x00010403;
constexpr uint32_t DRVR_PORT_RUN = 0x11000F11;

void drvr_init(void);
void drvr_start(void);
// 1 when the transfer was taken, 0 when refused.
int drvr_start_transfer(const uint16_t* frame);
int drvr_start_receive(void);
void drvr_abort(void);

// The driver's receive buffer: the peer's length word, then its frame.
extern uint16_t drvr_rx_buffer[];

// A snapshot for tests and the board's traces.
struct DrvrStatus {
  uint16_t state;
  uint32_t phase;
  uint32_t timeout_ticks;
  uint8_t booked;
  uint32_t ticks_per_ms;
  uint16_t word_timeouts;
  uint16_t end_timeouts;
  uint16_t long_lengths;
  uint16_t stray_ends;
  uint16_t stale_timeouts;
};
void drvr_get_status(DrvrStatus* s);
