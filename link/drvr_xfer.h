// The word driver's transfer cursor: what one transfer sends and what it has
// received so far. Pure word arithmetic, no registers; the interrupt handler
// feeds it one received word at a time.
#pragma once

#include <cstdint>

#include "link/sbus_frame.h"

struct DrvrXfer {
  const uint16_t* frame;  // frame being sent, null for a receive-only transfer
  uint16_t wr;            // next word index of the receive buffer to write
  uint16_t total;         // byte count at which the frame words end; 0xFFFF until known
  uint16_t sum;           // running byte sum of the received frame
  uint16_t rx_checksum;   // the peer's checksum word
  uint16_t send_len;      // the sent frame's length word, 0 when nothing is sent
  uint16_t count;         // 2 x words received
  uint16_t first_word;
  uint8_t length_bad;     // the peer's length word was odd or above the limit
  uint8_t length_clipped; // ... and above the limit (counted by the driver)
};

// What the word just received asks for.
constexpr int DRVR_WORD_NEXT = 0;    // send *out as the next word
constexpr int DRVR_WORD_ANSWER = 1;  // send *out, the answer word
constexpr int DRVR_WORD_END = 2;     // the word was the peer's answer: the transfer is over

void drvr_setup_transfer(DrvrXfer* x, const uint16_t* frame);
void drvr_setup_receive(DrvrXfer* x);
// rx is the receive buffer of SBUS_RX_BUFFER_WORDS words.
int drvr_xfer_word(DrvrXfer* x, uint16_t* rx, uint16_t w, uint16_t* out);
// Transmit and receive status of a finished transfer whose last word was
// `answer`: tx 0 nothing sent, 1 acknowledged, 2 not; rx 0 nothing received,
// 1 checksum matched, 2 not.
void drvr_xfer_result(const DrvrXfer* x, const uint16_t* rx, uint16_t answer, uint32_t* tx_status,
                      uint32_t* rx_status);
// Status of a transfer cut short by a missing word.
void drvr_xfer_timeout_result(const DrvrXfer* x, uint32_t* tx_status, uint32_t* rx_status);
