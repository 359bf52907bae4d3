// Wire format of the serial link to the vehicle controller: frames of 16-bit
// words (length, id and type, payload, byte-sum checksum) and answer words.
#pragma once

#include <cstdint>

constexpr uint8_t SBUS_FRAME_ACTION = 1;
constexpr uint8_t SBUS_FRAME_DATA = 2;
constexpr uint8_t SBUS_FRAME_KEEP_ALIVE = 3;

constexpr uint16_t SBUS_ACK = 0x005A;
constexpr uint16_t SBUS_NAK = 0x005B;

// Longest payload the display sends; mm_send_action refuses longer rows.
constexpr uint16_t SBUS_MAX_TX_PAYLOAD = 355;
// Largest length word accepted from the peer.
constexpr uint16_t SBUS_MAX_RX_LENGTH = 804;
constexpr uint16_t SBUS_RX_BUFFER_BYTES = 808;
constexpr uint16_t SBUS_RX_BUFFER_WORDS = SBUS_RX_BUFFER_BYTES / 2;
// Length word, id and type, payload words, checksum of the longest action.
constexpr uint16_t SBUS_TX_FRAME_WORDS = 2 + (SBUS_MAX_TX_PAYLOAD + 1) / 2 + 1;
// A frame as the processor holds it, words in its own order: room for the
// longest action.
using SbusFrame = uint16_t[SBUS_TX_FRAME_WORDS];

extern const uint16_t sbus_startup_keepalive[4];
extern const uint16_t sbus_keepalive[4];

// Sum of both bytes of each word, modulo 65536.
uint16_t sbus_byte_sum(const uint16_t* words, uint16_t count);
// Length word for a payload of `length` bytes: 2 + the length rounded up to even.
uint16_t sbus_length_word(uint16_t length);
// Builds the action frame of row `row` from `length` payload bytes into
// `frame` (an SbusFrame); returns the frame's word count
// including the checksum, or 0 when the payload is too long.
uint16_t sbus_build_action_frame(uint8_t row, const uint8_t* data, uint16_t length, uint16_t* frame);
// Takes the payload of a received data frame (`frame` starts with the length
// word) apart into `dest` of `length` bytes. 1 when the length word fits
// `length`, else 0 and `dest` is untouched.
int sbus_take_data_frame(const uint16_t* frame, uint8_t* dest, uint16_t length);
