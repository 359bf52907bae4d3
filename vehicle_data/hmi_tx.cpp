/*
 * Defines the request objects and generates their senders, the size checks and the clear-all
 * function from one object list, so a new list entry gets all four. A value or copy sender writes
 * its object first and then queues the row number; a signal sender only queues its row and leaves
 * its object as it was.
 */
#include "vehicle_data/hmi_tx.h"

#include <cstring>

#include "link/mm.h"

#define HMI_TX_OBJECT(row, name, bytes, form) \
  HMI_TX_OBJECT_TYPE_##form(bytes) stTx##name HMI_TX_OBJECT_DIM_##form(bytes);
#include "vehicle_data/hmi_tx_objects.def"
#undef HMI_TX_OBJECT

#define HMI_TX_OBJECT(row, name, bytes, form) \
  static_assert(sizeof(stTx##name) == (bytes), "object size of row " #row);
#include "vehicle_data/hmi_tx_objects.def"
#undef HMI_TX_OBJECT

static int HmiTxValue(HmiTxRequest* object, int row, uint8_t value) {
  object->data[0] = value;
  return mm_send_action(row);
}

static int HmiTxCopy(uint8_t* object, uint8_t size, int row, const uint8_t* source,
                     uint8_t length) {
  // Cuts a source longer than the object: 30 bytes offered to a 24-byte object copy 24. A length
  // of 0 copies nothing, yet the row is still queued.
  uint8_t count = length < size ? length : size;
  // Bytes past the copied length keep what they held: no terminator, no padding.
  if (count > 0) {
    memcpy(object, source, count);
  }
  return mm_send_action(row);
}

#define HMI_TX_SENDER_BODY_VALUE(row, name, bytes) return HmiTxValue(&stTx##name, row, value);
#define HMI_TX_SENDER_BODY_SIGNAL(row, name, bytes) return mm_send_action(row);
#define HMI_TX_SENDER_BODY_COPY(row, name, bytes) \
  return HmiTxCopy(stTx##name, bytes, row, source, length);

#define HMI_TX_OBJECT(row, name, bytes, form) \
  int HmiTx##name(HMI_TX_SENDER_ARGS_##form) { HMI_TX_SENDER_BODY_##form(row, name, bytes) }
#include "vehicle_data/hmi_tx_objects.def"
#undef HMI_TX_OBJECT

void HmiTxClearObjects(void) {
#define HMI_TX_OBJECT(row, name, bytes, form) memset(&stTx##name, 0, sizeof(stTx##name));
#include "vehicle_data/hmi_tx_objects.def"
#undef HMI_TX_OBJECT
}
