// Received data the tests set field by field, and recording request senders.
#include "charts/tests/system_fakes.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"

namespace {
void Log(const std::string& entry) { gWorld.log.push_back(entry); }
}  // namespace

// Turns each name in the included list into a getter that reads the member of the same name in
// gWorld.rx; a new received field needs an entry in that list.
#define HMI_FAKE_FIELD(field) \
  uint32_t HmiRxGet##field(void) { return gWorld.rx.field; }
#include "charts/tests/fake_fields.inc"
#undef HMI_FAKE_FIELD

// Logs and reports success.
int HmiTxHmiContentOnScreen(uint8_t value) {
  Log("tx.ContentOnScreen." + std::to_string(value));
  return 1;
}
int HmiTxVehicleIntroComplete(void) {
  Log("tx.IntroComplete");
  return 1;
}
int HmiTxSetLastActiveScreen(uint8_t value) {
  Log("tx.LastActiveScreen." + std::to_string(value));
  return 1;
}
