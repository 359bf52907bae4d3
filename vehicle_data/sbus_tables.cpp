/*
 * Builds the link's two constant tables and proves at compile time that the request object list
 * fits the action table. Action row 0 is written by hand and the rest are generated in list order,
 * so an entry's position, not its row number, decides where it lands.
 */
#include "vehicle_data/sbus_tables.h"

#include "vehicle_data/hmi_rx_raw.h"
#include "vehicle_data/hmi_tx.h"

static_assert(SBUS_TX_ACTION_MSG_COUNT == HMI_TX_ROW_COUNT);

// The object list must run row 1, 2, ... 76 with no gap: the table is indexed by row.
static constexpr int kHmiTxRows[] = {
#define HMI_TX_OBJECT(row, name, bytes, form) row,
#include "vehicle_data/hmi_tx_objects.def"
#undef HMI_TX_OBJECT
};
static constexpr bool HmiTxRowsInOrder() {
  for (int i = 0; i < static_cast<int>(sizeof(kHmiTxRows) / sizeof(kHmiTxRows[0])); ++i) {
    if (kHmiTxRows[i] != i + 1) {
      return false;
    }
  }
  // Row 0 is not in the list, so a table of 77 rows needs exactly 76 entries.
  return sizeof(kHmiTxRows) / sizeof(kHmiTxRows[0]) == SBUS_TX_ACTION_MSG_COUNT - 1;
}
static_assert(HmiTxRowsInOrder());

const SbusMsgEntry sbus_rx_data_msgs[SBUS_RX_DATA_MSG_COUNT] = {
    {stSbusSpareMsg, nullptr, HMI_SBUS_SPARE_LENGTH},
    {stRxTrailerNameData.data, nullptr, HMI_RX_TRAILER_NAME_LENGTH},
    {stRxDisplayEtmData.data, nullptr, HMI_RX_ETM_LENGTH},
    {stRxDisplayPeriodicData.data, nullptr, HMI_RX_PERIODIC_LENGTH},
};

#define HMI_TX_ROW_DATA_VALUE(name) stTx##name.data
#define HMI_TX_ROW_DATA_SIGNAL(name) stTx##name.data
#define HMI_TX_ROW_DATA_COPY(name) stTx##name

const SbusMsgEntry sbus_tx_action_msgs[SBUS_TX_ACTION_MSG_COUNT] = {
    {stSbusSpareMsg, nullptr, HMI_SBUS_SPARE_LENGTH},
#define HMI_TX_OBJECT(row, name, bytes, form) {HMI_TX_ROW_DATA_##form(name), nullptr, bytes},
#include "vehicle_data/hmi_tx_objects.def"
#undef HMI_TX_OBJECT
};
