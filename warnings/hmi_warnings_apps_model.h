// Warnings apps chart: the pop-up area between the system chart and the main
// warnings chart, and the rear park aid pop-up (warning 21) it draws itself.
#pragma once

#include <cstdint>

#include "charts/hmi_chart_model.h"

extern HmiChartEvent _sfEvent_hmi_warnings_apps_model_;

// Events of the chart (the key events are those of the key map).
constexpr HmiChartEvent WRN_APPS_EVENT_OK_PRESS = 0;
constexpr HmiChartEvent WRN_APPS_EVENT_START = 2;
constexpr HmiChartEvent WRN_APPS_EVENT_HIDE_AREA = 6;
constexpr HmiChartEvent WRN_APPS_EVENT_SHOW_AREA = 7;
constexpr HmiChartEvent WRN_APPS_EVENT_BACK_PRESS = 8;
constexpr HmiChartEvent WRN_APPS_EVENT_POPUP_CHANGED = 12;
constexpr HmiChartEvent WRN_APPS_EVENT_PREV_PRESS = 13;
constexpr HmiChartEvent WRN_APPS_EVENT_UNITS_CHANGED = 17;
constexpr HmiChartEvent WRN_APPS_EVENT_NEXT_PRESS = 18;
constexpr HmiChartEvent WRN_APPS_EVENT_TICK = 22;

// States (0 is "none" in every field).
constexpr uint8_t WRN_APPS_IDLE = 1;
constexpr uint8_t WRN_APPS_SHOWN = 2;
constexpr uint8_t WRN_APPS_PLAIN = 1;
constexpr uint8_t WRN_APPS_PARK_AID = 2;
constexpr uint8_t WRN_APPS_CURSOR_ON = 1;
constexpr uint8_t WRN_APPS_CURSOR_OFF = 2;
constexpr uint8_t WRN_APPS_CAMERA_LIST = 3;

// The chart's static block; tests read it, nothing else outside the chart does.
struct WrnAppsChartState {
  uint8_t shownSetting;
  uint8_t parkRow;
  uint8_t cameraMode;
  uint16_t rememberedPopup;
  uint8_t warning21Active;
  uint8_t listOpened;
  uint8_t cameraHintShown;

  uint8_t chartActive;
  uint8_t top;
  uint8_t area;
  uint8_t kind;
  uint8_t choice;
};

extern WrnAppsChartState stWrnAppsModel;

void hmi_warnings_apps_model_init(void);
void hmi_warnings_apps_model_init_data(void);
void hmi_warnings_apps_model_gateway(void);

void hmi_warnings_apps_model_start(void);
void hmi_warnings_apps_model_tick(void);
void hmi_warnings_apps_model_showArea(void);
void hmi_warnings_apps_model_hideArea(void);
void hmi_warnings_apps_model_unitsChanged(void);
// The main warnings chart showed a pop-up content.
void hmi_warnings_apps_model_popupChanged(void);

void hmi_warnings_apps_model_onKeyPrev(uint8_t action);
void hmi_warnings_apps_model_onKeyNext(uint8_t action);
void hmi_warnings_apps_model_onKeyBack(uint8_t action);
void hmi_warnings_apps_model_onKeyForward(uint8_t action);
void hmi_warnings_apps_model_onKeyOk(uint8_t action);

// Sends the driver's Rear Park Aid choice: row 0 On, any other row Off.
void WrnSetRearParkAid(uint8_t row);
