// Received data frames into the buffers of sbus_rx_data_msgs.
#include "link/mm_link.h"
#include "link/sbus_frame.h"
#include "vehicle_data/sbus_tables.h"

int mm_take_rx_frame(const uint16_t* frame) {
  uint8_t id = static_cast<uint8_t>(frame[1] & 0xFF);
  uint8_t type = static_cast<uint8_t>(frame[1] >> 8);
  if (type != SBUS_FRAME_DATA) return MM_RX_IGNORED;
  // Ids start at 1, so id 1 is row 0; the bound is checked before the table is indexed.
  if (id < 1 || id > SBUS_RX_DATA_MSG_COUNT) return MM_RX_BAD_ID;
  const SbusMsgEntry& row = sbus_rx_data_msgs[id - 1];
  if (!sbus_take_data_frame(frame, row.data, row.length)) return MM_RX_BAD_LENGTH;
  // Runs after the copy, so the callback finds the new payload in the buffer.
  if (row.callback) row.callback(1);
  return MM_RX_TAKEN;
}
