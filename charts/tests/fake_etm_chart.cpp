// Recording stand-in for the engineering test mode chart, for the tests of the
// system chart alone.
#include "charts/hmi_etm_vorn_model.h"
#include "charts/tests/system_fakes.h"

void hmi_etm_vorn_model_setPowerMode(uint8_t power) { FakeLog("etm.setPowerMode." + std::to_string(power)); }
void hmi_etm_vorn_model_tick(void) { FakeLog("etm.tick"); }
void hmi_etm_vorn_model_enter(void) { FakeLog("etm.enter"); }
void hmi_etm_vorn_model_leave(void) { FakeLog("etm.leave"); }
void hmi_etm_vorn_model_onKeyOk(uint8_t action) { FakeKey("etm", "Ok", action); }
uint8_t hmi_etm_vorn_model_isEntryArmed(void) { return gWorld.armed; }
