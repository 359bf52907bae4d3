// Raw payloads of the link's data messages, stored by the link as they arrived
// (multi-byte values big-endian, small values bit-packed from bit 0 upward).
// Written by the link and read by the decoder, both under the data mutex.
#pragma once

#include <cstdint>

constexpr uint16_t HMI_RX_PERIODIC_LENGTH = 154;     // data message 4
constexpr uint16_t HMI_RX_ETM_LENGTH = 207;          // data message 3
constexpr uint16_t HMI_RX_TRAILER_NAME_LENGTH = 150;  // data message 2
constexpr uint16_t HMI_SBUS_SPARE_LENGTH = 5;         // data message 1, action row 0

constexpr uint8_t HMI_TRAILER_NAME_COUNT = 10;
constexpr uint8_t HMI_TRAILER_NAME_SIZE = 15;

struct RxDisplayPeriodicData {
  uint8_t data[HMI_RX_PERIODIC_LENGTH];
};
struct RxDisplayEtmData {
  uint8_t data[HMI_RX_ETM_LENGTH];
};
struct RxTrailerNameData {
  uint8_t data[HMI_RX_TRAILER_NAME_LENGTH];
};

static_assert(sizeof(RxDisplayPeriodicData) == 154);
static_assert(sizeof(RxDisplayEtmData) == 207);
static_assert(sizeof(RxTrailerNameData) == 150);

extern RxDisplayPeriodicData stRxDisplayPeriodicData;
extern RxDisplayEtmData stRxDisplayEtmData;
extern RxTrailerNameData stRxTrailerNameData;
// Buffer of data message 1 and of action row 0; nothing reads or queues it.
extern uint8_t stSbusSpareMsg[HMI_SBUS_SPARE_LENGTH];
