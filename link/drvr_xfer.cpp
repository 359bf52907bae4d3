/*
 * Advances one transfer a word at a time, sending and receiving together. A setup call loads the
 * cursor, then each received word goes through drvr_xfer_word, which stores it, adds up its bytes
 * and picks the next word to send. Once that returns DRVR_WORD_END, drvr_xfer_result turns the
 * peer's answer and the sums into the two statuses. Word 0 of the receive buffer ties the steps
 * together: it holds the peer's length, clipped to the limit.
 */
#include "link/drvr_xfer.h"

static void drvr_xfer_reset(DrvrXfer* x) {
  x->wr = 1;
  x->count = 0;
  x->sum = 0;
  x->rx_checksum = 0;
  x->total = 0xFFFF;
  x->length_bad = 0;
  x->length_clipped = 0;
}

void drvr_setup_transfer(DrvrXfer* x, const uint16_t* frame) {
  x->frame = frame;
  x->first_word = frame[0];
  x->send_len = frame[0];
  drvr_xfer_reset(x);
}

void drvr_setup_receive(DrvrXfer* x) {
  x->frame = nullptr;
  x->first_word = 0;
  x->send_len = 0;
  drvr_xfer_reset(x);
}

static uint16_t bytes_of(uint16_t w) { return static_cast<uint16_t>((w & 0xFF) + (w >> 8)); }

// A malformed length word is never trusted for the verdict on either frame.
static int drvr_rx_matched(const DrvrXfer* x) { return !x->length_bad && x->rx_checksum == x->sum; }

int drvr_xfer_word(DrvrXfer* x, uint16_t* rx, uint16_t w, uint16_t* out) {
  x->count = static_cast<uint16_t>(x->count + 2);
  if (x->count == 2) {
    rx[0] = w;
    x->sum = bytes_of(w);
    if (w > SBUS_MAX_RX_LENGTH) {
      x->length_bad = 1;
      x->length_clipped = 1;
      rx[0] = SBUS_MAX_RX_LENGTH;
      x->sum = (x->sum == 0) ? 0xFF : 0;
    } else if (w & 1) {
      x->length_bad = 1;
    }
    uint16_t len = rx[0];
    // The transfer lasts as long as the longer frame, plus 4 bytes for length word and checksum:
    // sending 4 against a peer's 156 gives 160, so the 80th received word asks for the answer.
    x->total = static_cast<uint16_t>((x->send_len > len ? x->send_len : len) + 4);
  } else {
    uint16_t len = rx[0];
    if (len != 0 && x->count <= len + 4) {
      if (x->count == len + 4) {
        x->rx_checksum = w;
      } else if (x->count < len + 3 && x->wr < SBUS_RX_BUFFER_WORDS) {
        rx[x->wr++] = w;
        x->sum = static_cast<uint16_t>(x->sum + bytes_of(w));
      }
    }
  }
  if (x->count > x->total) return DRVR_WORD_END;
  if (x->count == x->total) {
    if (rx[0] == 0)
      *out = 0;
    else
      *out = drvr_rx_matched(x) ? SBUS_ACK : SBUS_NAK;
    return DRVR_WORD_ANSWER;
  }
  // After its own checksum the display sends zeros while the peer's longer frame is still coming
  // in.
  if (x->send_len == 0 || x->count >= x->send_len + 4)
    *out = 0;
  else
    *out = x->frame[x->count / 2];
  return DRVR_WORD_NEXT;
}

void drvr_xfer_result(const DrvrXfer* x, const uint16_t* rx, uint16_t answer, uint32_t* tx_status,
                      uint32_t* rx_status) {
  if (x->send_len == 0)
    *tx_status = 0;
  else if (!x->length_bad && (answer & 0xFF) == SBUS_ACK)
    *tx_status = 1;
  else
    *tx_status = 2;
  if (rx[0] == 0)
    *rx_status = 0;
  else
    *rx_status = drvr_rx_matched(x) ? 1 : 2;
}

void drvr_xfer_timeout_result(const DrvrXfer* x, uint32_t* tx_status, uint32_t* rx_status) {
  *tx_status = (x->send_len == 0) ? 0 : 2;
  *rx_status = 2;
}
