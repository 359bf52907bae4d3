// The truck apps chart's state block and the operations its source files
// share (pages, energy flow, trailer information page). Tests read the block;
// nothing else outside the chart does.
#pragma once

#include <cstdint>

#include "charts/hmi_truck_apps_model.h"

// Events of the truck apps chart.
constexpr HmiChartEvent HMI_TA_EVENT_LEAVE_LIST = 0;
constexpr HmiChartEvent HMI_TA_EVENT_FORWARD_PRESS = 1;
constexpr HmiChartEvent HMI_TA_EVENT_EXIT = 2;
constexpr HmiChartEvent HMI_TA_EVENT_BACK_LONG = 3;
constexpr HmiChartEvent HMI_TA_EVENT_PREV_PRESS = 4;
constexpr HmiChartEvent HMI_TA_EVENT_NEXT_RELEASE = 5;
constexpr HmiChartEvent HMI_TA_EVENT_FORWARD_RELEASE = 6;
constexpr HmiChartEvent HMI_TA_EVENT_OK_RELEASE = 7;
constexpr HmiChartEvent HMI_TA_EVENT_BACK_RELEASE = 10;
constexpr HmiChartEvent HMI_TA_EVENT_TICK = 11;
constexpr HmiChartEvent HMI_TA_EVENT_PREV_LONG = 12;
constexpr HmiChartEvent HMI_TA_EVENT_BACK_PRESS = 13;
constexpr HmiChartEvent HMI_TA_EVENT_PREV_RELEASE = 14;
constexpr HmiChartEvent HMI_TA_EVENT_ENTER = 15;
constexpr HmiChartEvent HMI_TA_EVENT_START = 17;
constexpr HmiChartEvent HMI_TA_EVENT_OK_PRESS = 18;
constexpr HmiChartEvent HMI_TA_EVENT_NEXT_PRESS = 19;
constexpr HmiChartEvent HMI_TA_EVENT_BACK_TO_PAGES = 20;
constexpr HmiChartEvent HMI_TA_EVENT_TRAILER = 22;
constexpr HmiChartEvent HMI_TA_EVENT_OK_LONG = 23;
constexpr HmiChartEvent HMI_TA_EVENT_NEXT_LONG = 24;
constexpr HmiChartEvent HMI_TA_EVENT_OK_HOLD = 25;
constexpr HmiChartEvent HMI_TA_EVENT_SELECT_NAMED = 26;
constexpr HmiChartEvent HMI_TA_EVENT_UNITS = 27;
constexpr HmiChartEvent HMI_TA_EVENT_OPEN_TRAILER = 28;
constexpr HmiChartEvent HMI_TA_EVENT_NAME_NEW = 29;
constexpr HmiChartEvent HMI_TA_EVENT_FORWARD_LONG = 31;

// Children of Shown, MenuPart and List.
constexpr uint8_t HMI_TA_MENU_PART = 1;
constexpr uint8_t HMI_TA_TRAILER_PART = 2;
constexpr uint8_t HMI_TA_LIST = 1;
constexpr uint8_t HMI_TA_PAGES = 2;
constexpr uint8_t HMI_TA_MENU_LIST = 1;
constexpr uint8_t HMI_TA_INFO_PAGE = 2;
// Language states of an information kind.
constexpr uint8_t HMI_TA_LANG_ENGLISH = 1;
constexpr uint8_t HMI_TA_LANG_FRENCH = 2;
constexpr uint8_t HMI_TA_LANG_SPANISH = 3;
// Page state and energy-flow state of Pages.
constexpr uint8_t HMI_TA_ANGLES_PAGE = 1;
constexpr uint8_t HMI_TA_OFF_ROAD_PAGE = 2;
constexpr uint8_t HMI_TA_ENERGY_STATIC = 1;
constexpr uint8_t HMI_TA_ENERGY_ANIMATING = 2;
// Children of TrailerPart; the trailer information page's states.
constexpr uint8_t HMI_TA_TRAILER_INFO = 1;
constexpr uint8_t HMI_TA_TRAILER_OPTIONS = 2;
constexpr uint8_t HMI_TA_SELECTED = 1;
constexpr uint8_t HMI_TA_UNSELECTED = 2;
constexpr uint8_t HMI_TA_CONNECTED = 1;
constexpr uint8_t HMI_TA_DISCONNECTED = 2;
constexpr uint8_t HMI_TA_NO_BRAKE = 1;
constexpr uint8_t HMI_TA_BRAKE = 2;
// Last truck apps page, as received and sent.
constexpr uint8_t HMI_TA_PAGE_OFF_ROAD = 0;
constexpr uint8_t HMI_TA_PAGE_ANGLES = 1;
constexpr uint8_t HMI_TA_PAGE_TRAILER = 2;
constexpr int8_t HMI_TA_ANGLE_INVALID = 127;
constexpr uint8_t HMI_TA_MODE_UNKNOWN = 255;

struct HmiTruckAppsState {
  // Packed states.
  uint8_t isActive, top, app;  // top: Waiting / Active; app: Idle / Shown
  uint8_t shown;               // MenuPart / TrailerPart
  uint8_t menuPart;            // List / Pages
  uint8_t list;                // MenuList / InfoPage
  uint8_t infoKind;            // 1..6, 0 none
  uint8_t infoLanguage[7];     // language state of each kind, by kind
  uint8_t page, pagesShown;    // AnglesPage / OffRoadPage
  uint8_t energy, energyShown;  // Static / Animating
  uint8_t trailerPart;         // TrailerInfo / TrailerOptions
  uint8_t infoSelection;       // Selected / Unselected
  uint8_t selectedBrake;       // NoBrake / Brake within Selected
  uint8_t unselectedLink;      // Connected / Disconnected within Unselected
  uint8_t connectedBrake;      // NoBrake / Brake within Connected

  // Menu part.
  uint8_t openTrailerPageNext;
  uint8_t returnToAnglesPage;
  uint8_t okHintShown, okHintHidden;
  uint16_t infoTextId;
  uint8_t infoLine;
  uint16_t infoPosition;
  uint16_t infoPages;
  uint16_t energyCounter;

  // Pages.
  int8_t steeringCache, pitchCache, rollCache;
  uint8_t steeringInvalidShown, pitchInvalidShown, rollInvalidShown;
  uint8_t elockerOffShown, elockerOnShown;
  uint8_t hdcCache, sportCache, offRoadCache;
  uint16_t fourByFourCache;

  // Trailer part.
  uint32_t brakeGainCache;
  uint8_t brakeOutputCache;
  uint8_t trailerSkipRead;
  uint8_t shownConnectedTrailer;
  uint16_t trailerCounter;
  uint8_t selectFromMenu;
  uint8_t renameFromMenu, deleteFromMenu, resetFromMenu;
  uint8_t selectKeepCursor;
  uint8_t optionsPage, optionsItem;
};

extern HmiTruckAppsState stHmiTruckAppsModel;

// Runs of the chart's states.
void hmi_truck_apps_model_active(void);
void hmi_truck_apps_model_shown(void);
void hmi_truck_apps_model_menuState(void);
void hmi_truck_apps_model_trailerState(void);

// Local senders.
void hmi_truck_apps_model_leaveList(void);
void hmi_truck_apps_model_openTrailerPart(void);
void hmi_truck_apps_model_checkListFlags(void);
void hmi_truck_apps_model_sendTrailerEvent(void);
void hmi_truck_apps_model_checkTrailerFlags(void);

// Pages, energy flow and the trailer information page.
uint8_t HmiTaGetPageToOpen(void);
void HmiTaSendPage(uint8_t value);
void HmiTaEnterPages(void);
void HmiTaShowAnglesPage(void);
void HmiTaShowOffRoadPage(void);
void HmiTaUpdateAnglesPage(void);
void HmiTaUpdateOffRoadPage(void);
void HmiTaLeavePages(void);
void HmiTaShowEnergyFlowMode(uint8_t force);
void HmiTaStepEnergyFlow(uint8_t force);
void HmiTaUpdateSteering(uint8_t force);
void HmiTaUpdatePitch(uint8_t force);
void HmiTaUpdateRoll(uint8_t force);
void HmiTaUpdateElocker(void);
void HmiTaShowOptionsLayout(void);
void HmiTaMarkReturnToAnglesPage(void);
void HmiTaHideScrollBar(void);
void HmiTaHideMainIcons(void);
void HmiTaHideMenuDeck(void);
void HmiTaClearInfoLines(void);
void HmiTaClearInfoStates(void);
void HmiTaLeaveShown(void);
void HmiTaLeaveTrailerPart(void);
void HmiTaEnterTrailerPart(void);
void HmiTaUpdateTrailerInfoPage(void);
// Connected or Disconnected within Unselected, with the connected brake section.
void HmiTaShowUnselectedLink(void);
void HmiTaShowSelectedBrakeSection(void);
void HmiTaShowConnectedBrakeSection(void);
void HmiTaUpdateBrakeGain(uint8_t force);
void HmiTaUpdateBrakeOutput(uint8_t force);
void HmiTaUpdateTrailerHint(void);

// Visibility of the information menu's entries.
int HmiTaIsFourByFour(void);
int HmiTaIsAwd(void);
int HmiTaHasStabilixInfo(void);
// The information menu: its kinds and whether any of its entries is shown.
uint8_t HmiTaAnyInfoAvailable(void);
// Kind 1..6 of an information menu text id, 0 for any other id.
uint8_t HmiTaInfoKindOf(uint16_t text_id);
uint16_t HmiTaInfoFirstText(uint8_t kind);
// Pages of a kind's text in a language (0 English, 1 Spanish, 2 French).
uint16_t HmiTaInfoPageCount(uint8_t kind, uint8_t language);
