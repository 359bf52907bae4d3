// The information chart's state record and system check list. Tests read
// them; nothing else outside the chart does.
#pragma once

#include <cstdint>

#include "charts/hmi_info_model.h"
#include "platform/hmi_gfx.h"

// Events of the chart.
constexpr HmiChartEvent HMI_INFO_EVENT_START = 6;
constexpr HmiChartEvent HMI_INFO_EVENT_TICK = 30;
constexpr HmiChartEvent HMI_INFO_EVENT_ENTER = 25;
constexpr HmiChartEvent HMI_INFO_EVENT_EXIT = 5;
constexpr HmiChartEvent HMI_INFO_EVENT_UNITS = 24;
constexpr HmiChartEvent HMI_INFO_EVENT_POPUP_HIDDEN = 14;
constexpr HmiChartEvent HMI_INFO_EVENT_CURSOR_MOVED = 13;
constexpr HmiChartEvent HMI_INFO_EVENT_DETAIL_CLOSED = 16;
constexpr HmiChartEvent HMI_INFO_EVENT_PREV_PRESS = 22;
constexpr HmiChartEvent HMI_INFO_EVENT_FORWARD_PRESS = 27;
constexpr HmiChartEvent HMI_INFO_EVENT_OK_PRESS = 11;
constexpr HmiChartEvent HMI_INFO_EVENT_BACK_PRESS = 4;
constexpr HmiChartEvent HMI_INFO_EVENT_NEXT_PRESS = 18;

// Shown child, and the children below it.
constexpr uint8_t HMI_INFO_SENTREL_ITEM = 1;
constexpr uint8_t HMI_INFO_SYSTEM_CHECK_ITEM = 2;
constexpr uint8_t HMI_INFO_SENTREL_PAGE = 1;
constexpr uint8_t HMI_INFO_MENU = 2;
constexpr uint8_t HMI_INFO_SUB_PAGE = 1;
constexpr uint8_t HMI_INFO_REVIEW = 1;
constexpr uint8_t HMI_INFO_SYSTEM_CHECK = 2;
constexpr uint8_t HMI_INFO_LIST = 1;
constexpr uint8_t HMI_INFO_TRAILER_DETAIL = 2;

// Records the list may use of tInfoInactiveWarnings.
constexpr uint8_t HMI_INFO_RECORDS = 8;
constexpr uint8_t HMI_INFO_LIST_MAX = 5;
constexpr uint8_t HMI_INFO_VALUE_BYTES = 13;

struct InfoInactiveWarning {
  uint16_t text;
  uint8_t colour;
  uint8_t mode;
  uint16_t valueTextId;
  uint8_t valueColour;
  char value[HMI_INFO_VALUE_BYTES];
};

extern InfoInactiveWarning tInfoInactiveWarnings[HMI_INFO_RECORDS];

// The objects of the four list lines.
struct HmiInfoLineObjects {
  uint16_t mode, colour, endColour, text, endText;
};
inline constexpr HmiInfoLineObjects kHmiInfoLines[4] = {
    {HMI_ANIM_info_menu_1_line_1_mode, HMI_ANIM_info_menu_1_line_1_color, HMI_ANIM_info_menu_1_line_1_end_color,
     HMI_ANIM_info_menu_1_line_1_text, HMI_ANIM_info_menu_1_line_1_end_text},
    {HMI_ANIM_info_menu_1_line_2_mode, HMI_ANIM_info_menu_1_line_2_color, HMI_ANIM_info_menu_1_line_2_end_color,
     HMI_ANIM_info_menu_1_line_2_text, HMI_ANIM_info_menu_1_line_2_end_text},
    {HMI_ANIM_info_menu_1_line_3_mode, HMI_ANIM_info_menu_1_line_3_color, HMI_ANIM_info_menu_1_line_3_end_color,
     HMI_ANIM_info_menu_1_line_3_text, HMI_ANIM_info_menu_1_line_3_end_text},
    {HMI_ANIM_info_menu_1_line_4_mode, HMI_ANIM_info_menu_1_line_4_color, HMI_ANIM_info_menu_1_line_4_end_color,
     HMI_ANIM_info_menu_1_line_4_text, HMI_ANIM_info_menu_1_line_4_end_text},
};

struct HmiInfoChartState {
  uint16_t reviewCount;
  uint8_t position;        // highlighted display line 1..4 of the system check
  uint8_t currentWarning;  // shown in the review
  uint8_t countCache;
  uint8_t lines;           // records of the built list
  uint8_t sentrelCountCache;
  uint8_t adminKeyCache;
  uint32_t sentrelDistanceCache;  // tenths
  uint8_t oilInvalidShown;
  uint8_t oilLifeCache;
  uint16_t distanceToEmpty;
  uint8_t fuelInvalidShown;
  uint16_t previousDistanceToEmpty;
  uint8_t odometerInvalid;
  uint8_t nextWarning;
  uint8_t sentrelAvailable;  // as read at the last menu draw
  uint8_t currentLine;       // 1..lines, the system check cursor
  uint8_t trailerLine;       // 1-based line of the trailer brake record, 0 none
  uint8_t trailerGainCache;
  uint8_t trailerOutputCache;
  uint8_t detailContent;     // the detail opened with a pop-up body (1) or blank (0)

  uint8_t active;
  uint8_t top;
  uint8_t child;             // Active child: HMI_APP_IDLE, HMI_APP_SHOWN
  uint8_t shownChild;        // Sentrel item, System Check item
  uint8_t sentrelChild;      // Sentrel page, menu
  uint8_t systemCheckChild;  // sub-page, menu
  uint8_t subPage;           // review, system check
  uint8_t checkChild;        // list, trailer brake detail
};

extern HmiInfoChartState stHmiInfoModel;
