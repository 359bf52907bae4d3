// Main warnings chart: applies the warning mode, polls the detectors, chooses
// which pop-up is shown and for how long, draws the pop-ups it owns and pages
// the reconfigurable telltales.
#pragma once

#include <cstdint>

#include "charts/hmi_chart_model.h"

extern HmiChartEvent _sfEvent_hmi_warnings_vorn_model_;

// Events of the chart.
constexpr HmiChartEvent WRN_VORN_EVENT_SUPPRESS = 0;
constexpr HmiChartEvent WRN_VORN_EVENT_AREA_HIDDEN = 2;
constexpr HmiChartEvent WRN_VORN_EVENT_TIMER_A = 3;
constexpr HmiChartEvent WRN_VORN_EVENT_DISPLAY_OVER = 4;
constexpr HmiChartEvent WRN_VORN_EVENT_RTT_ADDED = 6;
constexpr HmiChartEvent WRN_VORN_EVENT_TICK = 7;
constexpr HmiChartEvent WRN_VORN_EVENT_AREA_CHANGED = 10;
constexpr HmiChartEvent WRN_VORN_EVENT_REDRAW = 12;
constexpr HmiChartEvent WRN_VORN_EVENT_SHOW_POPUP = 13;
constexpr HmiChartEvent WRN_VORN_EVENT_START = 14;
constexpr HmiChartEvent WRN_VORN_EVENT_MODE_2 = 15;
constexpr HmiChartEvent WRN_VORN_EVENT_RESUME = 16;
constexpr HmiChartEvent WRN_VORN_EVENT_TIMER_B = 17;
constexpr HmiChartEvent WRN_VORN_EVENT_AREA_SHOWN = 19;
constexpr HmiChartEvent WRN_VORN_EVENT_ACKNOWLEDGE = 22;

// States (0 is "none" in every field).
constexpr uint8_t WRN_VORN_AREA_HIDDEN = 1;
constexpr uint8_t WRN_VORN_AREA_SHOWN = 2;
constexpr uint8_t WRN_VORN_DRAWN_BY_APPS = 1;
constexpr uint8_t WRN_VORN_DRAWN_HERE = 2;
constexpr uint8_t WRN_VORN_MONITORING_ON = 1;
constexpr uint8_t WRN_VORN_MONITORING_SUPPRESSED = 2;
constexpr uint8_t WRN_VORN_ARBITRATION_IDLE = 1;
constexpr uint8_t WRN_VORN_POPUP_ACTIVE = 2;
constexpr uint8_t WRN_VORN_FIRST_DISPLAY = 1;
constexpr uint8_t WRN_VORN_ROTATION = 2;
constexpr uint8_t WRN_VORN_CLOSING = 3;
constexpr uint8_t WRN_VORN_RTT_RUNNING = 1;
constexpr uint8_t WRN_VORN_RTT_SUPPRESSED = 2;
constexpr uint8_t WRN_VORN_RTT_EMPTY = 1;
constexpr uint8_t WRN_VORN_RTT_PAGING = 2;

struct WrnVornTimer {
  uint8_t on;
  uint16_t count;
};

// The chart's static block; tests read it, nothing else outside the chart does.
struct WrnVornChartState {
  uint8_t mode;
  uint8_t lastSeenMode;
  uint8_t lastAppliedMode;
  uint8_t reminderRunning;
  uint16_t reminderCount;
  uint16_t rttCount;
  uint16_t rttPage;
  WrnVornTimer timerA;
  WrnVornTimer timerB;
  WrnVornTimer displayTimer;
  uint8_t anyPending;
  uint8_t anyUnacknowledged;

  uint8_t chartActive;
  uint8_t top;
  uint8_t contentActive;
  uint8_t content;
  uint8_t drawer;
  uint8_t monitoringActive;
  uint8_t monitoring;
  uint8_t arbitration;
  uint8_t popup;
  uint8_t rttActive;
  uint8_t rtt;
  uint8_t rttPaging;
};

extern WrnVornChartState stWrnVornModel;

void hmi_warnings_vorn_model_init(void);
void hmi_warnings_vorn_model_init_data(void);
void hmi_warnings_vorn_model_gateway(void);

void hmi_warnings_vorn_model_start(void);
void hmi_warnings_vorn_model_tick(void);
// Nonzero suspends warning monitoring and the reconfigurable telltales, 0 resumes.
void hmi_warnings_vorn_model_setSuppressed(uint8_t on);
// Reports from the warnings apps chart.
void hmi_warnings_vorn_model_onAreaShown(void);
void hmi_warnings_vorn_model_onAreaHidden(void);
void hmi_warnings_vorn_model_redrawPopup(void);
void hmi_warnings_vorn_model_acknowledge(void);
// The status manager chose a warning (stWrnPopupID is set).
void hmi_warnings_vorn_model_showPopup(void);
// WrnMode: 1, 2, 4 or 8, set by the system chart on every tick.
void hmi_warnings_vorn_model_setMode(uint8_t mode);
uint8_t hmi_warnings_vorn_model_getMode(void);
// Event 13: the status manager chose stWrnPopupID; show it.
void hmi_warnings_vorn_model_showPopup(void);
