// The settings chart's state block, for the chart and its tests.
#pragma once

#include <cstdint>

#include "charts/hmi_chart_model.h"

// Children of Shown.
constexpr uint8_t HMI_STG_SHOWN_ITEM = 1;
constexpr uint8_t HMI_STG_SHOWN_MENU = 2;
// Children of Item.
constexpr uint8_t HMI_STG_ITEM_ACTION = 1;
constexpr uint8_t HMI_STG_ITEM_TWO_LINE = 2;
constexpr uint8_t HMI_STG_ITEM_FOUR_LINE = 3;
// Children of Action.
constexpr uint8_t HMI_STG_ACTION_DONE = 1;
constexpr uint8_t HMI_STG_ACTION_CONFIRM = 2;
// Children of Confirm and of HoldScreen.
constexpr uint8_t HMI_STG_CONFIRM_CANCELLED = 1;
constexpr uint8_t HMI_STG_CONFIRM_PROMPT = 3;
constexpr uint8_t HMI_STG_CONFIRM_HOLDING = 4;
// Children of TwoLine and of Plain.
constexpr uint8_t HMI_STG_LIST_CHOSEN = 1;
constexpr uint8_t HMI_STG_LIST_POPUP = 2;
constexpr uint8_t HMI_STG_LIST_BROWSE = 3;
// Children of FourLine.
constexpr uint8_t HMI_STG_FOUR_HOLD = 1;
constexpr uint8_t HMI_STG_FOUR_PLAIN = 2;
// Children of Hold.
constexpr uint8_t HMI_STG_HOLD_WAIT = 1;
constexpr uint8_t HMI_STG_HOLD_POPUP = 2;
constexpr uint8_t HMI_STG_HOLD_SCREEN = 3;

struct HmiSettingsChartState {
  uint16_t holdCounter;      // ticks in Cancelled and Done
  // 1 from a hold's start until its confirmation screens end or it is
  // cancelled; pop-ups run with 0.
  uint8_t modal;
  uint16_t waitCounter;      // ticks after a choice, before the pop-up
  uint16_t popupCounter;     // ticks of the pop-up
  uint8_t progress;          // hold bar width, 0..67
  uint16_t progressDivider;  // ticks since the last bar step
  uint8_t active;            // chart active
  uint8_t top;               // HMI_TOP_*
  uint8_t app;               // HMI_APP_IDLE or HMI_APP_SHOWN
  uint8_t shown;             // HMI_STG_SHOWN_*
  uint8_t item;              // HMI_STG_ITEM_*
  uint8_t action;            // HMI_STG_ACTION_DONE / _CONFIRM
  uint8_t confirm;           // HMI_STG_CONFIRM_*
  uint8_t twoLine;           // HMI_STG_LIST_*
  uint8_t fourLine;          // HMI_STG_FOUR_*
  uint8_t plain;             // HMI_STG_LIST_*
  uint8_t hold;              // HMI_STG_HOLD_*
  uint8_t holdScreen;        // HMI_STG_CONFIRM_*
  uint8_t actionProgress;    // the action's bar runs
  uint8_t listProgress;      // the list's bar runs
};

extern HmiSettingsChartState stHmiSettingsModel;

// The chart's Active state, run by the gateway and directly by the key inputs.
void hmi_settings_model_active(void);
