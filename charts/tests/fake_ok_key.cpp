// The OK key as the test mode chart sees it, for tests without the system chart.
#include "charts/hmi_system_model.h"
#include "charts/tests/etm_rig.h"

uint8_t hmi_system_model_isOkKeyDown(void) { return gEtmOkDown; }
