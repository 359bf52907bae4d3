/*
 * Feeds raw vehicle fields to the charts and collects what they queue on the link. Put writes into
 * the global receive buffer, and nothing sees the value until Tick decodes it and then runs the
 * system chart. Buffer, charts and recordings are shared globals, so a test begins with
 * RunWithApplicationOpen.
 */
#include "warnings/tests/warnings_rig.h"

#include <gtest/gtest.h>

#include "charts/hmi_charts.h"
#include "charts/hmi_system_model_data.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_rx_layout.h"
#include "vehicle_data/tests/fake_mm.h"
#include "warnings/hmi_warnings_vorn_model.h"

namespace warnings_rig {

void Put(const char* field, uint32_t value) {
  const HmiRxRawField* f = HmiRxFindField(kHmiRxPeriodicLayout, HMI_RX_PERIODIC_FIELD_COUNT, field);
  // A failed assertion leaves only Put; the calling test runs on.
  ASSERT_NE(f, nullptr) << field;
  HmiRxRawPut(stRxDisplayPeriodicData.data, f->byte, f->bit, f->bits, value);
}

void PowerUp() {
  fake_mm_reset(1);
  gGfx.Clear();
  HmiChartsInitAll();
// One gateway call before start, because a chart may spend its first call on entry, as Run in the
// placeholder charts does, and would miss the start event.
#define WRN_RIG_ENTER(model) model##_gateway();
  HMI_CHART_LIST(WRN_RIG_ENTER)
#undef WRN_RIG_ENTER
  HmiChartsStartAll();
  hmi_system_model_onGraphicsReady();
}

void Tick() {
  HmiRxDecode();
  hmi_system_model_onTick();
}

void Ticks(int n) {
  for (int i = 0; i < n; ++i) Tick();
}

void RunWithApplicationOpen() {
  HmiRxTxInit();
  // Set after the init that clears the data and decoded before the charts start.
  Put("LastActiveScreen", 1);  // the gauge application
  HmiRxDecode();
  PowerUp();
  Put("PowerMode", 2);
  Put("VehicleStateCode", 9);
  Ticks(10);
  ASSERT_EQ(stHmiSystemModel.screen, HMI_SCREEN_APPLICATIONS);
  ASSERT_EQ(stHmiSystemModel.openApp, HMI_APP_GAUGE);
  ASSERT_EQ(hmi_warnings_vorn_model_getMode(), 4);
  TakeRows();
  gGfx.Clear();
}

std::vector<Row> TakeRows() {
  std::vector<Row> out;
  for (const FakeMmCall& c : fake_mm_calls) {
    // -1 marks an absent payload byte, so it can't be mistaken for a sent 0.
    out.push_back({c.row, c.bytes.size() > 0 ? c.bytes[0] : -1, c.bytes.size() > 1 ? c.bytes[1] : -1});
  }
  fake_mm_calls.clear();
  return out;
}

std::vector<Row> RowsOf(const std::vector<Row>& rows, int row) {
  std::vector<Row> out;
  for (const Row& r : rows) {
    if (r.row == row) out.push_back(r);
  }
  return out;
}

void Press(const char* key_field, int hold_ticks) {
  Put(key_field, 1);
  Ticks(hold_ticks);
  Put(key_field, 0);
  Tick();
}

}  // namespace warnings_rig

// The reset and settings screens are the placeholder charts' and never shown.
uint8_t HmiLogicIsResetOrSettingsActive(void) { return 0; }
