/*
 * Packs action payloads into frames and unpacks data frames, two bytes to a word with the first
 * byte high. An odd payload gets a zero pad byte, which the length word and checksum include.
 * Taking a frame apart checks only its length word; the checksum must have been judged before.
 */
#include "link/sbus_frame.h"

// The last word is the byte sum of the others: 4 + 3 + 1 + 1 = 9.
const uint16_t sbus_startup_keepalive[4] = {0x0004, 0x0300, 0x0101, 0x0009};
const uint16_t sbus_keepalive[4] = {0x0004, 0x0300, 0x0000, 0x0007};

uint16_t sbus_byte_sum(const uint16_t* words, uint16_t count) {
  uint16_t sum = 0;
  for (uint16_t i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + (words[i] & 0xFF) + (words[i] >> 8));
  return sum;
}

uint16_t sbus_length_word(uint16_t length) {
  return static_cast<uint16_t>(length + 2 + (length & 1));
}

uint16_t sbus_build_action_frame(uint8_t row, const uint8_t* data, uint16_t length, uint16_t* frame) {
  if (length > SBUS_MAX_TX_PAYLOAD) return 0;
  frame[0] = sbus_length_word(length);
  frame[1] = static_cast<uint16_t>((SBUS_FRAME_ACTION << 8) | static_cast<uint8_t>(row + 1));
  uint16_t n = 0;
  for (uint16_t k = 0; 2 * k < length; ++k) {
    uint16_t lo = (2 * k + 1 < length) ? data[2 * k + 1] : 0;
    frame[2 + k] = static_cast<uint16_t>((data[2 * k] << 8) | lo);
    n = static_cast<uint16_t>(k + 1);
  }
  frame[2 + n] = sbus_byte_sum(frame, static_cast<uint16_t>(2 + n));
  return static_cast<uint16_t>(3 + n);
}

int sbus_take_data_frame(const uint16_t* frame, uint8_t* dest, uint16_t length) {
  uint16_t word = frame[0];
  // The pad byte is taken off first: for 207 bytes, a word of 210 becomes 209, which is 207 + 2.
  if (length & 1) word = static_cast<uint16_t>(word - 1);
  if (word != length + 2) return 0;
  for (uint16_t k = 0; 2 * k < length; ++k) {
    uint16_t w = frame[2 + k];
    dest[2 * k] = static_cast<uint8_t>(w >> 8);
    if (2 * k + 1 < length) dest[2 * k + 1] = static_cast<uint8_t>(w & 0xFF);
  }
  return 1;
}
