// Request objects and their senders. Each sender stores the request in its
// object and queues the object's row of sbus_tx_action_msgs; it returns what
// mm_send_action returned (1 queued, 0 refused). Called by the logic task with
// the data mutex held; no sender locks or retries.
#pragma once

#include <cstdint>

// The 2-byte request object: byte 0 the value, byte 1 always 0.
struct HmiTxRequest {
  uint8_t data[2];
};
static_assert(sizeof(HmiTxRequest) == 2);

constexpr uint8_t HMI_TX_PART_NUMBER_SIZE = 24;
constexpr uint8_t HMI_TX_ROM_LEVEL_SIZE = 4;
constexpr int HMI_TX_ROW_COUNT = 77;

#define HMI_TX_OBJECT_TYPE_VALUE(bytes) HmiTxRequest
#define HMI_TX_OBJECT_TYPE_SIGNAL(bytes) HmiTxRequest
#define HMI_TX_OBJECT_TYPE_COPY(bytes) uint8_t
#define HMI_TX_OBJECT_DIM_VALUE(bytes)
#define HMI_TX_OBJECT_DIM_SIGNAL(bytes)
#define HMI_TX_OBJECT_DIM_COPY(bytes) [bytes]

#define HMI_TX_SENDER_ARGS_VALUE uint8_t value
#define HMI_TX_SENDER_ARGS_SIGNAL void
#define HMI_TX_SENDER_ARGS_COPY const uint8_t *source, uint8_t length

#define HMI_TX_OBJECT(row, name, bytes, form)                                  \
  extern HMI_TX_OBJECT_TYPE_##form(bytes) stTx##name HMI_TX_OBJECT_DIM_##form(bytes); \
  int HmiTx##name(HMI_TX_SENDER_ARGS_##form);
#include "vehicle_data/hmi_tx_objects.def"
#undef HMI_TX_OBJECT

// Clears every byte of every request object.
void HmiTxClearObjects(void);
