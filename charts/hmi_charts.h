// The chart functions the logic task calls, in chart order: system, gauge mode,
// trip, truck apps, settings, fuel economy, information, warnings, warnings
// apps, engineering test mode.
#pragma once

#include <cstdint>

#define HMI_CHART_LIST(X) \
  X(hmi_system_model)        \
  X(hmi_gauge_mode_model)    \
  X(hmi_trip_mode_model)     \
  X(hmi_truck_apps_model)    \
  X(hmi_settings_model)      \
  X(hmi_fuel_econ_model)     \
  X(hmi_info_model)          \
  X(hmi_warnings_vorn_model) \
  X(hmi_warnings_apps_model) \
  X(hmi_etm_vorn_model)

// Every chart: event byte := no event; data initialisation; top function.
#define HMI_CHART_DECLARE(model) \
  void model##_init(void);       \
  void model##_init_data(void);  \
  void model##_gateway(void);
HMI_CHART_LIST(HMI_CHART_DECLARE)
#undef HMI_CHART_DECLARE

// Start events of every chart but the system chart.
void hmi_gauge_mode_model_start(void);
void hmi_trip_mode_model_start(void);
void hmi_truck_apps_model_start(void);
void hmi_settings_model_start(void);
void hmi_fuel_econ_model_start(void);
void hmi_info_model_start(void);
void hmi_warnings_vorn_model_start(void);
void hmi_warnings_apps_model_start(void);
void hmi_etm_vorn_model_start(void);

// System chart events raised by the logic task.
void hmi_system_model_chooseInitialScreen(void);
void hmi_system_model_onGraphicsReady(void);
void hmi_system_model_onTick(void);

// Every chart's event byte and data set to their start values, in chart order.
inline void HmiChartsInitAll(void) {
#define HMI_CHART_INIT(model) model##_init();
  HMI_CHART_LIST(HMI_CHART_INIT)
#undef HMI_CHART_INIT
#define HMI_CHART_INIT_DATA(model) model##_init_data();
  HMI_CHART_LIST(HMI_CHART_INIT_DATA)
#undef HMI_CHART_INIT_DATA
}

// The first screen chosen, then every other chart's start event, in the
// logic task's order (under the data mutex there).
inline void HmiChartsStartAll(void) {
  hmi_system_model_chooseInitialScreen();
  hmi_gauge_mode_model_start();
  hmi_trip_mode_model_start();
  hmi_truck_apps_model_start();
  hmi_settings_model_start();
  hmi_fuel_econ_model_start();
  hmi_info_model_start();
  hmi_warnings_vorn_model_start();
  hmi_warnings_apps_model_start();
  hmi_etm_vorn_model_start();
}

// Modal screens the system chart asks about.
uint8_t hmi_trip_mode_model_isResetShown(void);
uint8_t hmi_fuel_econ_model_isResetShown(void);
uint8_t hmi_settings_model_isModal(void);
