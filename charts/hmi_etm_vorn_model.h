// Engineering test mode chart: the entry gesture, the test mode that steps
// through the service screens, and the screens themselves.
#pragma once

#include <cstdint>

#include "charts/hmi_chart_model.h"

extern HmiChartEvent _sfEvent_hmi_etm_vorn_model_;

// Events of the chart.
constexpr HmiChartEvent HMI_ETM_EVENT_TICK = 1;
constexpr HmiChartEvent HMI_ETM_EVENT_START = 2;
constexpr HmiChartEvent HMI_ETM_EVENT_KEY_OK_PRESS = 3;
constexpr HmiChartEvent HMI_ETM_EVENT_ENTER = 4;
constexpr HmiChartEvent HMI_ETM_EVENT_KEY_OK_HOLD = 5;
constexpr HmiChartEvent HMI_ETM_EVENT_LEAVE = 6;
constexpr HmiChartEvent HMI_ETM_EVENT_KEY_OK_RELEASE = 8;

// Entry detection.
constexpr uint8_t HMI_ETM_WATCHING = 1;
constexpr uint8_t HMI_ETM_ARMED = 2;
constexpr uint8_t HMI_ETM_COUNTING = 3;
constexpr uint8_t HMI_ETM_ARMED_OK_HELD = 1;
constexpr uint8_t HMI_ETM_ARMED_OK_RELEASED = 2;
// Test mode and its on child.
constexpr uint8_t HMI_ETM_ON = 1;
constexpr uint8_t HMI_ETM_OFF = 2;
constexpr uint8_t HMI_ETM_CODE_LIST = 1;
constexpr uint8_t HMI_ETM_STEPPING = 2;

constexpr uint8_t HMI_ETM_SCREEN_COUNT = 77;
constexpr uint8_t HMI_ETM_SCREEN_DTC = 26;
// Ticks of the entry gesture: OK held to arm, OK held again to disarm.
constexpr uint16_t HMI_ETM_ARM_TICKS = 100;
constexpr uint16_t HMI_ETM_DISARM_TICKS = 60;

struct HmiEtmChartState {
  // Chart data.
  uint8_t screen;
  uint8_t dtcIndex;
  uint8_t dtcCount;
  uint8_t previousPowerInput;
  uint8_t powerInput;
  uint16_t tickCounter;

  // State fields, 0 when no child is active.
  uint8_t chartActive;
  uint8_t top;
  uint8_t detectionActive;
  uint8_t detection;
  uint8_t armedChild;
  uint8_t testModeActive;
  uint8_t testMode;
  uint8_t onChild;
  uint8_t codeListShown;
};

extern HmiEtmChartState stHmiEtmVornModel;

// The one cache of the shown screen's values (one screen is shown at a time).
struct HmiEtmScreenCache {
  uint8_t first;   // status, flag or small value
  uint8_t second;  // second flag or small value
  uint16_t value;
  uint16_t value2;
  uint16_t value3;
  uint32_t wide;  // 32-bit values and the trouble code shown
  int16_t temperature;
  uint16_t patternCounter;
};

extern HmiEtmScreenCache stHmiEtmScreenCache;

void hmi_etm_vorn_model_init(void);
void hmi_etm_vorn_model_init_data(void);
void hmi_etm_vorn_model_gateway(void);

void hmi_etm_vorn_model_start(void);
void hmi_etm_vorn_model_tick(void);
// Power input: the received power mode plus one (1..4), stored before the tick.
void hmi_etm_vorn_model_setPowerMode(uint8_t power);
void hmi_etm_vorn_model_enter(void);
void hmi_etm_vorn_model_leave(void);
void hmi_etm_vorn_model_onKeyOk(uint8_t action);
// 1 while the entry detection is armed.
uint8_t hmi_etm_vorn_model_isEntryArmed(void);

// Screens: both text lines of a screen from the test-mode data.
void hmi_etm_vorn_model_showScreen(uint8_t screen);
// Redraws a live screen when a value it shows changed; steps screen 2's patterns.
void hmi_etm_vorn_model_refreshScreen(uint8_t screen);
// The trouble code list; the stored count is read again, `count` is not used.
void hmi_etm_vorn_model_showDtc(uint8_t count, uint8_t index);
// Run when a screen is left.
void hmi_etm_vorn_model_exitScreen(uint8_t screen);
