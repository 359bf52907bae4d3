/*
 * Brings the charts up on a fixed vehicle record, then drives them through the system chart's tick
 * alone.
 */
#include "charts/tests/app_rig.h"

#include "charts/hmi_charts.h"
#include "charts/hmi_fuel_econ_model.h"
#include "charts/hmi_settings_model.h"
#include "charts/hmi_trip_mode_model.h"
#include "platform/hmi_logic.h"

// What the logic task answers the system chart.
uint8_t HmiLogicIsResetOrSettingsActive(void) {
  return hmi_trip_mode_model_isResetShown() || hmi_fuel_econ_model_isResetShown() || hmi_settings_model_isModal();
}

namespace app_rig {

HmiSystemChartState& Sys = stHmiSystemModel;

void PowerUp(uint8_t last_screen, void (*set_up)(HmiRxDisplayPeriodicData&)) {
  HmiRxTxInit();
  Rx().PowerMode = 3;
  Rx().VehicleStateCode = 10;
  Rx().LastActiveScreen = last_screen;
  // Runs after the defaults, so it can override them before a chart is initialised.
  if (set_up != nullptr) set_up(Rx());
  HmiChartsInitAll();
#define HMI_RIG_GATEWAY(model) model##_gateway();
  // A chart built like RunPending spends its first gateway run on activation, so this pass has to
  // precede start.
  HMI_CHART_LIST(HMI_RIG_GATEWAY)
#undef HMI_RIG_GATEWAY
  HmiChartsStartAll();
  hmi_system_model_onGraphicsReady();
}

void Tick() { hmi_system_model_onTick(); }

void Ticks(int n) {
  for (int i = 0; i < n; ++i) Tick();
}

}  // namespace app_rig
