/*
 * Records each call with a copy of the bytes its table row points to; a row outside the table is
 * still recorded, with no bytes.
 */
#include "vehicle_data/tests/fake_mm.h"

#include "link/mm.h"
#include "vehicle_data/sbus_tables.h"

std::vector<FakeMmCall> fake_mm_calls;
int fake_mm_result = 1;

void fake_mm_reset(int result) {
  fake_mm_calls.clear();
  fake_mm_result = result;
}

int mm_send_action(int row) {
  FakeMmCall call{row, {}};
  if (row >= 0 && row < SBUS_TX_ACTION_MSG_COUNT) {
    const SbusMsgEntry& e = sbus_tx_action_msgs[row];
    call.bytes.assign(e.data, e.data + e.length);
  }
  fake_mm_calls.push_back(call);
  return fake_mm_result;
}
