// The system chart's state record and the functions its source files share.
// Tests read the record; nothing else outside the chart does.
#pragma once

#include <cstdint>

#include "charts/hmi_system_model.h"

// Keys, in the order the keys region runs them.
enum HmiSysKey : uint8_t { HMI_KEY_OK, HMI_KEY_PREV, HMI_KEY_NEXT, HMI_KEY_BACK, HMI_KEY_FORWARD, HMI_KEY_COUNT };

// Odometer region.
constexpr uint8_t HMI_ODO_ROLLING = 1;
constexpr uint8_t HMI_ODO_STATIC = 2;
// Gear region and its blink phase.
constexpr uint8_t HMI_GEAR_BLINKING = 1;
constexpr uint8_t HMI_GEAR_STEADY = 2;
constexpr uint8_t HMI_BLINK_ON = 1;
constexpr uint8_t HMI_BLINK_OFF = 2;
// Screens region; every screen but Applications has content (1) or Covered (2).
constexpr uint8_t HMI_SCREEN_TEST_MODE = 1;
constexpr uint8_t HMI_SCREEN_APPLICATIONS = 2;
constexpr uint8_t HMI_SCREEN_REPORTED_ODOMETER = 3;
constexpr uint8_t HMI_SCREEN_OFF = 4;
constexpr uint8_t HMI_SCREEN_ODOMETER = 5;
constexpr uint8_t HMI_CONTENT = 1;
constexpr uint8_t HMI_COVERED = 2;
// Open application of the Applications screen.
constexpr uint8_t HMI_APP_FUEL = 1;
constexpr uint8_t HMI_APP_GAUGE = 2;
constexpr uint8_t HMI_APP_INFO = 3;
constexpr uint8_t HMI_APP_MAIN_MENU = 4;
constexpr uint8_t HMI_APP_SETTINGS = 5;
constexpr uint8_t HMI_APP_TRIP = 6;
constexpr uint8_t HMI_APP_TRUCK_APPS = 7;
constexpr uint8_t HMI_APP_STATE_SHOWN = 1;
constexpr uint8_t HMI_APP_STATE_COVERED = 2;
// Key sub-state of a shown application and of the pop-up area.
constexpr uint8_t HMI_KEYS = 1;
constexpr uint8_t HMI_WAIT_RELEASE = 2;
// Special-screens region.
constexpr uint8_t HMI_SPECIAL_VOLTAGE = 1;
constexpr uint8_t HMI_SPECIAL_NONE = 2;
constexpr uint8_t HMI_SPECIAL_NO_CONFIG = 3;
constexpr uint8_t HMI_SPECIAL_SELF_TEST = 4;
// Pop-up area region.
constexpr uint8_t HMI_POPUP_HIDDEN = 1;
constexpr uint8_t HMI_POPUP_SHOWN_PARKED = 2;
constexpr uint8_t HMI_POPUP_SHOWN_RUNNING = 3;
constexpr uint8_t HMI_POPUP_OPEN = 1;
constexpr uint8_t HMI_POPUP_CLOSED = 2;
// Keys region and one key.
constexpr uint8_t HMI_KEYS_BLOCKED = 1;
constexpr uint8_t HMI_KEYS_RUNNING = 2;
constexpr uint8_t HMI_KEY_HELD = 1;
constexpr uint8_t HMI_KEY_DOWN = 2;
constexpr uint8_t HMI_KEY_UP = 3;
// Power region, splash states, splash variants and the model splash's steps.
constexpr uint8_t HMI_POWER_INTRO = 1;
constexpr uint8_t HMI_POWER_NORMAL = 2;
constexpr uint8_t HMI_SPLASH_PLAYING = 1;
constexpr uint8_t HMI_SPLASH_FADE_OUT = 2;
constexpr uint8_t HMI_SPLASH_TIMED = 1;
constexpr uint8_t HMI_SPLASH_FRAMES = 2;
constexpr uint8_t HMI_SPLASH_MODEL = 3;
constexpr uint8_t HMI_MODEL_LOGO_IN = 1;
constexpr uint8_t HMI_MODEL_LOGO_OUT = 2;
constexpr uint8_t HMI_MODEL_SPOTLIGHT = 3;

struct HmiSystemChartState {
  // Chart data.
  uint8_t requestedScreen;
  uint8_t powerMode;
  uint8_t vehicleStateCode;
  uint8_t menuCursor;
  uint8_t lastUnitsMetric;
  uint8_t screenChangeCode;
  uint8_t lastScreenChangeCode;
  uint8_t splashFrame;
  uint8_t splashOpacity;
  uint8_t spotlightPosition;
  uint8_t splashDone;
  uint8_t introPopupRaised;
  uint8_t screenDecided;
  uint8_t appsChosenInIntro;
  uint16_t splashStepCounter;
  uint16_t fadeStepCounter;
  uint32_t odometerShown;
  uint32_t odometerReceived;
  uint8_t odometerStatusShown;
  uint8_t odometerStatusReceived;
  uint8_t gear;
  uint8_t gearStatus;
  uint8_t gearMask;
  uint8_t gearMode;
  uint8_t gearShown;
  uint8_t gearStatusShown;
  uint8_t gearMaskShown;
  uint8_t gearModeShown;
  uint16_t gearBlinkCounter;
  uint8_t keyFlag[HMI_KEY_COUNT];
  uint16_t keyCounter[HMI_KEY_COUNT];

  // State fields: one per composite state, 0 when no child is active.
  uint8_t chartActive;
  uint8_t top;
  uint8_t odometerActive;
  uint8_t odometer;
  uint8_t gearActive;
  uint8_t gearState;
  uint8_t gearPhase;
  uint8_t screensActive;
  uint8_t screen;
  uint8_t screenContent;  // content or Covered, all screens but Applications
  uint8_t openApp;
  uint8_t appState;   // Shown or Covered of the open application
  uint8_t appKeys;    // Keys or WaitRelease of a shown application
  uint8_t cursorState;  // main menu: 1..6, position + 1
  uint8_t specialActive;
  uint8_t special;
  uint8_t popupActive;
  uint8_t popup;
  uint8_t popupArea;  // Open or Closed
  uint8_t popupKeys;
  uint8_t keysActive;
  uint8_t keys;
  uint8_t keyState[HMI_KEY_COUNT];
  uint8_t keyStage[HMI_KEY_COUNT];
  uint8_t appTickActive;
  uint8_t powerActive;
  uint8_t power;
  uint8_t splash;
  uint8_t splashVariant;
  uint8_t modelStep;
};

extern HmiSystemChartState stHmiSystemModel;

// Sends a system chart event through the gateway.
void HmiSysSend(HmiChartEvent event);
// screenChangeCode := code, then event 23 through the gateway.
void HmiSysChangeScreen(uint8_t code);

// Regions, each run with the current event.
void HmiSysOdometerRegion(void);
void HmiSysGearRegion(void);
void HmiSysScreensRegion(void);
void HmiSysPopupRegion(void);
void HmiSysKeysRegion(void);

// Region entries at the entry of Active.
void HmiSysEnterOdometerRegion(void);
void HmiSysEnterGearRegion(void);
void HmiSysEnterScreensRegion(void);
void HmiSysEnterKeysRegion(void);

// 1 while every key is up.
uint8_t HmiSysAllKeysUp(void);
// Calls the key input of `key` on the given receiver with `action`.
struct HmiSysKeyInputs {
  void (*input[HMI_KEY_COUNT])(uint8_t action);
  uint8_t receivesHold;
};
// Routes a key event of the system chart to a receiver; 1 when it was one.
uint8_t HmiSysRouteKeyEvent(HmiChartEvent event, const HmiSysKeyInputs* receiver);
