// The system chart: power modes, splash, special screens, the five keys, the
// main menu and the application that is shown, the warning pop-up area, the
// odometer and the gear indicator. The only chart that gets the 50 ms tick.
#pragma once

#include <cstdint>

#include "charts/hmi_chart_model.h"

// Gives the rest of the program the event numbers and entry points of one chart. The event being
// handled sits in this variable, and hmi_system_model_gateway runs the regions against it. After
// the two init calls, the first gateway call only activates the chart; it then waits for the
// graphics-ready event, and ticks have no effect until that has arrived. The remaining functions
// send events, answer questions about the chart's state or write display values.
extern HmiChartEvent _sfEvent_hmi_system_model_;

// Events of the system chart.
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_BACK_RELEASE = 0;
// Values may have gaps but must differ, since regions and key routing tell events apart by value
// alone. 0 is a real event, so it cannot stand for no event.
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_NEXT_STAGE_60 = 1;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_FORWARD_STAGE_2400 = 3;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_BACK_LONG = 4;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_PREV_LONG = 5;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_FORWARD_LONG = 6;
constexpr HmiChartEvent HMI_SYS_EVENT_POPUP_PARKED = 7;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_PREV_STAGE_60 = 8;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_BACK_STAGE_2400 = 9;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_NEXT_RELEASE = 10;
// Starts the splash from normal power; the power region ignores it during an intro.
constexpr HmiChartEvent HMI_SYS_EVENT_INTRO_START = 11;
constexpr HmiChartEvent HMI_SYS_EVENT_POPUP_HIDDEN = 12;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_NEXT_PRESS = 13;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_OK_STAGE_60 = 14;
constexpr HmiChartEvent HMI_SYS_EVENT_INTRO_END = 18;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_FORWARD_STAGE_60 = 19;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_OK_LONG = 20;
constexpr HmiChartEvent HMI_SYS_EVENT_TICK = 21;
// Does not carry its target: screenChangeCode must be set first.
constexpr HmiChartEvent HMI_SYS_EVENT_SCREEN_CHANGE = 23;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_PREV_PRESS = 24;
constexpr HmiChartEvent HMI_SYS_EVENT_REQUEST_SCREEN = 25;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_OK_RELEASE = 26;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_PREV_RELEASE = 27;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_PREV_STAGE_2400 = 28;
constexpr HmiChartEvent HMI_SYS_EVENT_POPUP_RUNNING = 31;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_BACK_PRESS = 33;
// Sent six ticks after the press, about 300 ms; the long event follows at 41 ticks.
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_OK_HOLD = 34;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_FORWARD_PRESS = 35;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_FORWARD_RELEASE = 36;
constexpr HmiChartEvent HMI_SYS_EVENT_UNITS_CHANGED = 37;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_OK_PRESS = 38;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_NEXT_STAGE_2400 = 40;
// Acted on only in the waiting state. If it is the very first event, the gateway uses that call up
// on activation and the event has to come again.
constexpr HmiChartEvent HMI_SYS_EVENT_GRAPHICS_READY = 42;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_OK_STAGE_2400 = 43;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_NEXT_LONG = 44;
constexpr HmiChartEvent HMI_SYS_EVENT_KEY_BACK_STAGE_60 = 45;

void hmi_system_model_init(void);
void hmi_system_model_init_data(void);
void hmi_system_model_gateway(void);

// Logic task.
void hmi_system_model_onTick(void);
void hmi_system_model_onGraphicsReady(void);
void hmi_system_model_chooseInitialScreen(void);

// Application charts.
void hmi_system_model_requestScreen(uint8_t screen);
void hmi_system_model_previousApplication(void);
void hmi_system_model_nextApplication(void);

// Release senders of the keys region.
void hmi_system_model_keyPrevReleased(void);
void hmi_system_model_keyNextReleased(void);
void hmi_system_model_keyBackReleased(void);
void hmi_system_model_keyForwardReleased(void);
void hmi_system_model_keyOkReleased(void);

// Queries.
uint8_t hmi_system_model_unitsMetric(void);
// These five give 0 while the keys are blocked, and also during the key's own press event, as the
// state moves to down after that send.
uint8_t hmi_system_model_isOkKeyDown(void);
uint8_t hmi_system_model_isPrevKeyDown(void);
uint8_t hmi_system_model_isNextKeyDown(void);
uint8_t hmi_system_model_isBackKeyDown(void);
uint8_t hmi_system_model_isForwardKeyDown(void);
uint8_t hmi_system_model_isIntroActive(void);

// Display helpers shared by the regions.
void hmi_system_model_hideAllDecks(void);
// Any nonzero `on` is written as 1, to the gear, odometer and tell-tale decks together.
void hmi_system_model_setStatusDecks(uint8_t on);
void hmi_system_model_showOdometerScreen(void);
void hmi_system_model_showMainMenu(void);
void hmi_system_model_selectMainIcon(uint8_t n);
void hmi_system_model_saveLastScreen(uint8_t value);
// Can send an event and so run the whole chart before it returns; a caller inside a region should
// have its own state settled first.
void hmi_system_model_checkUnitsChanged(void);

// Odometer and gear regions.
uint8_t hmi_system_model_checkOdometerRoll(void);
void hmi_system_model_showOdometer(uint8_t force);
void hmi_system_model_showOdometerUnits(void);
uint8_t hmi_system_model_showGear(uint8_t force);
void hmi_system_model_blinkGear(uint8_t on);

// Screen checks.
void hmi_system_model_checkAppScreen(void);
void hmi_system_model_checkPopupParked(void);
void hmi_system_model_checkPopupRunning(void);
