// Warnings apps chart: passes the tick, the area changes, units changes and
// OK on to the main warnings chart, and runs the rear park aid pop-up: the
// On/Off choice and, with a rear camera, the camera zoom list.
#include "warnings/hmi_warnings_apps_model.h"

#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"
#include "warnings/hmi_warnings_vorn_model.h"
#include "warnings/wrn_cam_zoom.h"
#include "warnings/wrn_mgr.h"

// Takes ticks, area changes, unit changes and keys as events, forwards those that concern the main
// warnings chart, and then steps its own state. Keys go straight to Active, the other events
// through the gateway. Once the area is shown, the current pop-up's ID is remembered and decides
// whether the park aid choice gets events at all. The main chart can call popupChanged back while
// a call into it is still running, so the order of state writes and forwarded calls matters.
HmiChartEvent _sfEvent_hmi_warnings_apps_model_;
WrnAppsChartState stWrnAppsModel;
static_assert(HmiChartState<WrnAppsChartState>);

namespace {

WrnAppsChartState& S = stWrnAppsModel;

constexpr uint16_t kParkAidPopup = 21;
constexpr uint16_t kTextRearParkAid = 180;
constexpr uint16_t kTextOn = 175;
constexpr uint16_t kTextOff = 177;
constexpr uint16_t kTextCameraHint = 736;
constexpr uint16_t kTextBlank = 372;
constexpr uint16_t kIconParkAid = 13;

HmiChartEvent Event(void) { return _sfEvent_hmi_warnings_apps_model_; }

void Send(HmiChartEvent event) {
  HmiChartSend(&_sfEvent_hmi_warnings_apps_model_, event, hmi_warnings_apps_model_gateway);
}

// Acts on the change, not the level: a fresh activation of 21 forgets an open camera list, while
// hiding and showing the area within one activation keeps it.
void CheckWarning21(void) {
  const uint8_t active = WrnMgrIsActive(kParkAidPopup) != 0 ? 1 : 0;
  if (active == S.warning21Active) return;
  S.warning21Active = active;
  if (active) {
    S.listOpened = 0;
    S.cameraMode = 0;
  }
}

uint8_t ParkAidSetting(void) { return static_cast<uint8_t>(HmiRxGetRearParkAidSetting()); }

void DrawParkAidContent(void) {
  HmiGfxSetValue(HMI_ANIM_warnings_deck, 1);
  HmiGfxSetValue(HMI_ANIM_warnings_config, 21);
  HmiGfxSetLanguageText(HMI_ANIM_warnings_line_3_text, kTextRearParkAid);
  HmiGfxSetLanguageText(HMI_ANIM_warnings_rear_park_line_1_text, kTextOn);
  HmiGfxSetLanguageText(HMI_ANIM_warnings_rear_park_line_2_text, kTextOff);
  HmiGfxSetValue(HMI_ANIM_warnings_icons_deck, kIconParkAid);
  // Setting 0 gives check 1, the On line, and setting 1 gives check 2, the Off line; any other
  // value gives 0.
  const uint16_t check = S.shownSetting == 0 ? 1 : S.shownSetting == 1 ? 2 : 0;
  HmiGfxSetValue(HMI_ANIM_warnings_rear_park_check_display, check);
  HmiGfxMarkChanged();
}

// A forced draw uses shownSetting as it stands, so the caller must refresh it first. An unforced
// one draws only when the received setting has changed. Neither draws while cameraMode is 1, so
// the camera list is not overdrawn.
void hmi_warnings_apps_model_drawParkAidPopup(uint8_t forced) {
  if (forced && S.cameraMode == 0) {
    DrawParkAidContent();
    return;
  }
  const uint8_t setting = ParkAidSetting();
  if (setting == S.shownSetting || S.cameraMode == 1) return;
  S.shownSetting = setting;
  DrawParkAidContent();
}

void hmi_warnings_apps_model_showCameraHint(uint8_t forced) {
  const uint8_t camera = HmiRxGetRearCameraAvailable() != 0 ? 1 : 0;
  if (!forced && camera == S.cameraHintShown) return;
  S.cameraHintShown = camera;
  HmiGfxSetLanguageText(HMI_ANIM_warnings_line_4_small_text, camera ? kTextCameraHint : kTextBlank);
  HmiGfxMarkChanged();
}

// Rows count from 0 but the selection value counts from 1: On is row 0 with selection 1, Off is
// row 1 with selection 2. OK sends parkRow, so it must follow the cursor.
void EnterCursorOn(void) {
  S.choice = WRN_APPS_CURSOR_ON;
  HmiGfxSetValue(HMI_ANIM_warnings_rear_park_selection, 1);
  HmiGfxMarkChanged();
  S.parkRow = 0;
}

void EnterCursorOff(void) {
  S.choice = WRN_APPS_CURSOR_OFF;
  HmiGfxSetValue(HMI_ANIM_warnings_rear_park_selection, 2);
  HmiGfxMarkChanged();
  S.parkRow = 1;
}

void OpenCameraList(void) {
  S.choice = WRN_APPS_CAMERA_LIST;
  S.cameraMode = 1;
  // Opened once per activation of 21; coming back to the list after Back only redraws it.
  if (!S.listOpened) {
    WrnCamZoomOpen();
    S.listOpened = 1;
  }
  WrnCamZoomDraw();
}

// Callers clear choice first, otherwise a cursor already recorded there would not be drawn again.
// With parkRow 1 the cursor starts on Off, with any other value on On. A zero park aid status or
// cameraMode 1 leads straight to the camera list.
void hmi_warnings_apps_model_enterParkAidChoice(void) {
  if (HmiRxGetRearParkAidStatus() != 0 && S.cameraMode == 0) {
    if (S.parkRow != 1) {
      if (S.choice != WRN_APPS_CURSOR_ON) EnterCursorOn();
    } else if (S.choice != WRN_APPS_CURSOR_OFF) {
      EnterCursorOff();
    }
  } else {
    OpenCameraList();
  }
}

void EnterParkAid(void) {
  // 21 can be raised and shown inside the tick that runs before its
  // activation is checked: check it first, so it starts afresh.
  CheckWarning21();
  S.kind = WRN_APPS_PARK_AID;
  S.choice = 0;
  hmi_warnings_apps_model_showCameraHint(1);
  // The forced draw reads shownSetting and the choice reads parkRow, so both are set before those
  // calls.
  S.shownSetting = ParkAidSetting();
  S.parkRow = S.shownSetting;
  hmi_warnings_apps_model_drawParkAidPopup(1);
  hmi_warnings_apps_model_enterParkAidChoice();
}

void EnterKind(void) {
  S.choice = 0;
  if (S.rememberedPopup == kParkAidPopup) {
    EnterParkAid();
  } else {
    S.kind = WRN_APPS_PLAIN;
  }
}

void Choice(HmiChartEvent e) {
  switch (S.choice) {
    case WRN_APPS_CURSOR_ON:
    case WRN_APPS_CURSOR_OFF:
      if (e == WRN_APPS_EVENT_PREV_PRESS || e == WRN_APPS_EVENT_NEXT_PRESS) {
        if (S.choice == WRN_APPS_CURSOR_ON) {
          EnterCursorOff();
        } else {
          EnterCursorOn();
        }
      } else if (e == WRN_APPS_EVENT_OK_PRESS) {
        WrnSetRearParkAid(S.parkRow);
        if (HmiRxGetRearCameraAvailable() != 0) OpenCameraList();
      }
      break;
    case WRN_APPS_CAMERA_LIST:
      if (e == WRN_APPS_EVENT_BACK_PRESS) {
        // Back works only while the park aid status is nonzero, as otherwise there is no On/Off
        // choice to return to. The setting is read afresh because ticks do not update shownSetting
        // while the list is open.
        if (HmiRxGetRearParkAidStatus() != 0) {
          S.cameraMode = 0;
          S.shownSetting = ParkAidSetting();
          S.parkRow = S.shownSetting;
          hmi_warnings_apps_model_drawParkAidPopup(1);
          S.choice = 0;
          hmi_warnings_apps_model_enterParkAidChoice();
        }
      } else if (e == WRN_APPS_EVENT_PREV_PRESS) {
        WrnCamZoomCursorUp();
      } else if (e == WRN_APPS_EVENT_NEXT_PRESS) {
        WrnCamZoomCursorDown();
      } else if (e == WRN_APPS_EVENT_OK_PRESS && WrnCamZoomCursorDiffers()) {
        WrnCamZoomSelect();
      }
      break;
    default: break;
  }
}

void Shown(HmiChartEvent e) {
  switch (e) {
    case WRN_APPS_EVENT_HIDE_AREA:
      // The state goes first, so a popupChanged coming back from the main chart finds the area
      // idle and is dropped.
      S.kind = 0;
      S.choice = 0;
      S.area = WRN_APPS_IDLE;
      hmi_warnings_vorn_model_onAreaHidden();
      return;
    case WRN_APPS_EVENT_OK_PRESS: {
      // The acknowledgement may bring up another pop-up (even 21): the press
      // was meant for the one the driver saw, so only that one takes it.
      const uint16_t before = S.rememberedPopup;
      hmi_warnings_vorn_model_acknowledge();
      if (S.area == WRN_APPS_SHOWN && S.rememberedPopup == before && S.kind == WRN_APPS_PARK_AID) Choice(e);
      return;
    }
    case WRN_APPS_EVENT_POPUP_CHANGED:
      // The same pop-up shown again keeps its kind, cursor and camera list.
      if (stWrnPopupID != S.rememberedPopup) {
        S.rememberedPopup = stWrnPopupID;
        EnterKind();
      }
      return;
    case WRN_APPS_EVENT_TICK:
      if (S.kind == WRN_APPS_PARK_AID) {
        hmi_warnings_apps_model_drawParkAidPopup(0);
        hmi_warnings_apps_model_showCameraHint(0);
      }
      return;
    default:
      if (S.kind == WRN_APPS_PARK_AID) Choice(e);
      return;
  }
}

void Active(void) {
  const HmiChartEvent e = Event();
  if (e == WRN_APPS_EVENT_UNITS_CHANGED) {
    hmi_warnings_vorn_model_redrawPopup();
  } else if (e == WRN_APPS_EVENT_TICK) {
    hmi_warnings_vorn_model_tick();
    CheckWarning21();
  }
  if (S.area == WRN_APPS_IDLE) {
    if (e == WRN_APPS_EVENT_SHOW_AREA) {
      // The area is still idle during this call, so the popupChanged it triggers is ignored; the
      // pop-up is then read and entered once below.
      hmi_warnings_vorn_model_onAreaShown();
      S.area = WRN_APPS_SHOWN;
      S.rememberedPopup = stWrnPopupID;
      EnterKind();
    }
  } else if (S.area == WRN_APPS_SHOWN) {
    Shown(e);
  }
}

// Key events by key action code: release, press, hold (none), long hold.
void Key(uint8_t action, HmiChartEvent release, HmiChartEvent press, HmiChartEvent long_hold) {
  // Event 0 is the OK press, so HMI_EVENT_NONE must be a value other than 0.
  HmiChartEvent e = HMI_EVENT_NONE;
  if (action == HMI_KEY_ACTION_RELEASE) e = release;
  if (action == HMI_KEY_ACTION_PRESS) e = press;
  if (action == HMI_KEY_ACTION_LONG) e = long_hold;
  if (e == HMI_EVENT_NONE || S.top != HMI_TOP_ACTIVE) return;
  HmiChartSend(&_sfEvent_hmi_warnings_apps_model_, e, Active);
}

}  // namespace

void hmi_warnings_apps_model_init(void) { _sfEvent_hmi_warnings_apps_model_ = HMI_EVENT_NONE; }

void hmi_warnings_apps_model_init_data(void) { S = WrnAppsChartState{}; }

void hmi_warnings_apps_model_gateway(void) {
  // The first event only wakes the chart and is otherwise lost, so a start has to follow an
  // earlier event.
  if (!S.chartActive) {
    S.chartActive = 1;
    S.top = HMI_TOP_WAITING;
    return;
  }
  if (S.top == HMI_TOP_WAITING) {
    if (Event() == WRN_APPS_EVENT_START) {
      CheckWarning21();
      S.top = HMI_TOP_ACTIVE;
      S.area = WRN_APPS_IDLE;
      hmi_warnings_vorn_model_onAreaHidden();
    }
    return;
  }
  if (S.top == HMI_TOP_ACTIVE) Active();
}

void hmi_warnings_apps_model_start(void) { Send(WRN_APPS_EVENT_START); }
void hmi_warnings_apps_model_tick(void) { Send(WRN_APPS_EVENT_TICK); }
void hmi_warnings_apps_model_showArea(void) { Send(WRN_APPS_EVENT_SHOW_AREA); }
void hmi_warnings_apps_model_hideArea(void) { Send(WRN_APPS_EVENT_HIDE_AREA); }
void hmi_warnings_apps_model_unitsChanged(void) { Send(WRN_APPS_EVENT_UNITS_CHANGED); }
void hmi_warnings_apps_model_popupChanged(void) { Send(WRN_APPS_EVENT_POPUP_CHANGED); }

// Key numbers share one range with the chart's other events, so a new one must not reuse 2, 6, 7,
// 12, 17 or 22. Of the numbers passed here, the chart acts on the presses 13, 0, 8 and 18 alone.
void hmi_warnings_apps_model_onKeyPrev(uint8_t action) { Key(action, 5, 13, 21); }
void hmi_warnings_apps_model_onKeyForward(uint8_t action) { Key(action, 24, 20, 4); }
void hmi_warnings_apps_model_onKeyOk(uint8_t action) { Key(action, 10, 0, 14); }
void hmi_warnings_apps_model_onKeyBack(uint8_t action) { Key(action, 1, 8, 9); }
void hmi_warnings_apps_model_onKeyNext(uint8_t action) { Key(action, 19, 18, 25); }

void WrnSetRearParkAid(uint8_t row) { HmiTxSetRearParkAid(row != 0 ? 1 : 0); }
