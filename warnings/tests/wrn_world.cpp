/*
 * Answers the chart models' queries from gWrn and writes raw payload fields, so a test sets its
 * inputs here and then runs the decoder and detectors on them.
 */
#include "warnings/tests/wrn_world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "charts/hmi_system_model.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_rx_layout.h"
#include "warnings/hmi_warnings_vorn_model.h"
#include "warnings/wrn_detect.h"
#include "warnings/wrn_mgr.h"

WrnWorld gWrn;

uint8_t hmi_warnings_vorn_model_getMode(void) { return gWrn.mode; }
void hmi_warnings_vorn_model_showPopup(void) { ++gWrn.show_events; }
uint8_t hmi_system_model_unitsMetric(void) { return gWrn.units_metric; }
uint8_t hmi_system_model_isIntroActive(void) { return gWrn.intro_active; }

void WrnWorldReset(uint8_t mode) {
  gWrn = WrnWorld{};
  HmiRxTxInit();
  WrnMgrInit();
  stWrnPopupID = 0;
  // The mode comes last, because clearing gWrn zeroes it and the manager must be started before a
  // display mode is applied.
  WrnWorldSetMode(mode);
}

void WrnWorldSetMode(uint8_t mode) {
  gWrn.mode = mode;
  WrnMgrSetDisplayMode(mode);
}

void WrnRawPut(const char* field, uint32_t value) {
  const HmiRxRawField* f = HmiRxFindField(kHmiRxPeriodicLayout, HMI_RX_PERIODIC_FIELD_COUNT, field);
  // An unknown name aborts, so a misspelt field cannot pass as a quiet zero.
  if (f == nullptr) {
    std::fprintf(stderr, "no periodic field %s\n", field);
    std::abort();
  }
  HmiRxRawPut(stRxDisplayPeriodicData.data, f->byte, f->bit, f->bits, value);
}

void WrnRawClear(void) { std::memset(stRxDisplayPeriodicData.data, 0, sizeof stRxDisplayPeriodicData.data); }

void WrnDecodeAndDetect(void) {
  HmiRxDecode();
  WrnDetectAll();
}
