// The link's two message tables: every data message's destination buffer and
// every action message's source object, with the payload length. Message id =
// row + 1. Constant for the life of the program.
#pragma once

#include <cstdint>

// Data row: called after a message was copied into the buffer (status 1).
// Action row: called with the transmit status (1 acknowledged, 2 given up) when
// the action leaves the send queue. Null in every row of both tables.
typedef void (*SbusMsgCallback)(uint8_t status);

struct SbusMsgEntry {
  uint8_t* data;
  SbusMsgCallback callback;
  uint16_t length;
};

constexpr int SBUS_RX_DATA_MSG_COUNT = 4;
constexpr int SBUS_TX_ACTION_MSG_COUNT = 77;

extern const SbusMsgEntry sbus_rx_data_msgs[SBUS_RX_DATA_MSG_COUNT];
extern const SbusMsgEntry sbus_tx_action_msgs[SBUS_TX_ACTION_MSG_COUNT];
