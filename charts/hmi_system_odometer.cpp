// System chart regions 1 and 2: the odometer drums and the gear indicator.
#include <cstdio>

#include "charts/hmi_system_model_data.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"
#include "platform/hmi_gfx.h"
#include "platform/hmi_odometer.h"

namespace {

// The odometer and gear regions keep their memory in this shared chart state. Fields ending in
// Shown hold what was last drawn, and ticks compare fresh readings with them, so they may change
// only together with the display.
HmiSystemChartState& S = stHmiSystemModel;

constexpr uint32_t kOdometerMax = 9999999;

void ShowOdometerForced(void) {
  hmi_system_model_showOdometer(1);
  hmi_system_model_showOdometerUnits();
}

void RollOdometer(void) { S.odometerShown = HmiLogicRollOdometer(S.odometerReceived); }

}  // namespace

// Refreshes the received value and status, then allows a roll only for a step of exactly one. With
// 1204 shown, 1205 rolls the drums, while 1206 or 1203 goes through showOdometer and is set
// directly.
uint8_t hmi_system_model_checkOdometerRoll(void) {
  S.odometerReceived = HmiRxGetOdometer();
  S.odometerStatusReceived = static_cast<uint8_t>(HmiRxGetOdometerStatus());
  // Roll only from drums that show odometerShown: after a reading with another
  // status the drums still hold an older value, so they are set instead.
  return S.odometerReceived == S.odometerShown + 1 && S.odometerStatusReceived == 0 &&
         S.odometerStatusShown == 0;
}

void hmi_system_model_showOdometer(uint8_t force) {
  S.odometerReceived = HmiRxGetOdometer();
  S.odometerStatusReceived = static_cast<uint8_t>(HmiRxGetOdometerStatus());
  uint32_t value = S.odometerReceived;
  const uint8_t status = S.odometerStatusReceived;
  // The floor is applied before the comparison below, so with an unchanged status, metric readings
  // of 3 and then 6 both count as 8 and cause no second redraw.
  if (hmi_system_model_unitsMetric() == 0) {
    if (value <= 5) value = 5;
  } else if (value <= 8) {
    value = 8;
  }
  if (!force && value == S.odometerShown && status == S.odometerStatusShown) return;
  if (status == 2) {
    HmiGfxSetValue(HMI_ANIM_odo_type_deck, 1);
  } else if (status == 1) {
    HmiGfxSetValue(HMI_ANIM_odo_type_deck, 2);
  } else {
    if (value > kOdometerMax) value = kOdometerMax;
    HmiGfxSetValue(HMI_ANIM_odo_type_deck, 0);
    HmiLogicSetOdometer(value);
  }
  HmiGfxMarkChanged();
  // Stored after flooring and capping, so when the drums were set, a later roll starts from the
  // number they were given and not from the raw reading.
  S.odometerShown = value;
  S.odometerStatusShown = status;
}

void hmi_system_model_showOdometerUnits(void) {
  HmiGfxSetText(HMI_ANIM_odo_units_text, hmi_system_model_unitsMetric() == 1 ? "km" : "mi");
  HmiGfxMarkChanged();
}

void HmiSysEnterOdometerRegion(void) {
  S.odometerActive = 1;
  S.odometer = HMI_ODO_STATIC;
  ShowOdometerForced();
}

// A units change forces a redraw, since the label must change even when the number stays equal.
// After a roll, the first tick without a further single step sets the drums once by force and
// returns to static; later ticks redraw only on a change.
void HmiSysOdometerRegion(void) {
  if (!S.odometerActive) return;
  const HmiChartEvent event = _sfEvent_hmi_system_model_;
  if (event == HMI_SYS_EVENT_UNITS_CHANGED) {
    ShowOdometerForced();
    S.odometer = HMI_ODO_STATIC;
    return;
  }
  if (event != HMI_SYS_EVENT_TICK) return;
  if (hmi_system_model_checkOdometerRoll()) {
    RollOdometer();
    S.odometer = HMI_ODO_ROLLING;
  } else if (S.odometer == HMI_ODO_ROLLING) {
    ShowOdometerForced();
    S.odometer = HMI_ODO_STATIC;
  } else {
    hmi_system_model_showOdometer(0);
  }
}

// ---- gear indicator ----------------------------------------------------------

uint8_t hmi_system_model_showGear(uint8_t force) {
  // Outside power modes 2 and 3, with gear 0, or with a status outside 1 to 3, gear and status
  // both become 0, which blanks the indicator. The return value tells the gear region that a
  // redraw happened, so it can restart or stop blinking.
  const uint32_t received_gear = HmiRxGetShiftGear();
  const uint32_t received_status = HmiRxGetShiftGearStatus();
  if ((S.powerMode == 2 || S.powerMode == 3) && received_gear != 0 && received_status >= 1 &&
      received_status <= 3) {
    S.gearStatus = static_cast<uint8_t>(received_status);
    // Status 2 drops the gear number: mode 2 then shows a dash and mode 1 blanks the display.
    S.gear = received_status == 2 ? 0 : static_cast<uint8_t>(received_gear);
  } else {
    S.gear = 0;
    S.gearStatus = 0;
  }
  S.gearMask = static_cast<uint8_t>(HmiRxGetShiftGearMask());
  S.gearMode = static_cast<uint8_t>(HmiRxGetShiftDisplayMode());
  if (!force && S.gear == S.gearShown && S.gearStatus == S.gearStatusShown && S.gearMask == S.gearMaskShown &&
      S.gearMode == S.gearModeShown) {
    return 0;
  }
  if (S.gear == 0 && S.gearStatus == 0) {
    HmiGfxSetValue(HMI_ANIM_gvx_setting_display, 0);
    HmiGfxMarkChanged();
  } else if (S.gearMode == 1) {
    if (S.gear != 0) {
      HmiLogicSetGearIndicators(S.gear, S.gearMask);
    } else {
      HmiGfxSetValue(HMI_ANIM_gvx_setting_display, 0);
      HmiGfxMarkChanged();
    }
  } else if (S.gearMode == 2) {
    // Room for three digits and the terminator, enough for the largest uint8_t, 255.
    char text[4];
    if (S.gearStatus == 2) {
      text[0] = '-';
      text[1] = '\0';
    } else {
      std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(S.gear));
    }
    HmiGfxSetText(HMI_ANIM_gvx_setting_manual_text, text);
    HmiGfxSetValue(HMI_ANIM_gvx_setting_display, 2);
    // A blink may have left this text switched off, so drawing it switches it on again.
    HmiGfxSetValue(HMI_ANIM_gvx_setting_manual_display, 1);
    HmiGfxMarkChanged();
  } else {
    HmiGfxSetValue(HMI_ANIM_gvx_setting_display, 0);
    HmiGfxMarkChanged();
  }
  S.gearShown = S.gear;
  S.gearStatusShown = S.gearStatus;
  S.gearMaskShown = S.gearMask;
  S.gearModeShown = S.gearMode;
  return 1;
}

void hmi_system_model_blinkGear(uint8_t on) {
  if (S.gearMode == 2) {
    HmiGfxSetValue(HMI_ANIM_gvx_setting_manual_display, on);
  } else if (S.gearMode == 1 && S.gear >= 1 && S.gear <= 6) {
    HmiGfxSetValue(tOdoGearAnimations[S.gear - 1], on);
  }
  HmiGfxMarkChanged();
}

namespace {

void StartBlinking(void) {
  S.gearState = HMI_GEAR_BLINKING;
  S.gearPhase = HMI_BLINK_ON;
  S.gearBlinkCounter = 0;
  hmi_system_model_blinkGear(1);
}

void GoSteady(void) {
  S.gearState = HMI_GEAR_STEADY;
  S.gearPhase = 0;
}

}  // namespace

void HmiSysEnterGearRegion(void) {
  S.gearActive = 1;
  // Current and shown values all start at zero. The draw that follows is forced, because equal
  // zeros would otherwise count as up to date and leave the old picture standing.
  S.gear = S.gearStatus = S.gearMask = S.gearMode = 0;
  S.gearShown = S.gearStatusShown = S.gearMaskShown = S.gearModeShown = 0;
  S.gearBlinkCounter = 0;
  hmi_system_model_showGear(1);
  if (S.gearStatus == 3) {
    StartBlinking();
  } else {
    GoSteady();
  }
}

void HmiSysGearRegion(void) {
  if (!S.gearActive || _sfEvent_hmi_system_model_ != HMI_SYS_EVENT_TICK) return;
  if (hmi_system_model_showGear(0)) {
    if (S.gearStatus == 3) {
      StartBlinking();
    } else {
      GoSteady();
    }
    return;
  }
  if (S.gearState == HMI_GEAR_BLINKING) {
    if (S.gearStatus != 3) {
      GoSteady();
    } else if (S.gearBlinkCounter > 5) {
      // The counter climbs from 0 to 6 over six ticks and the seventh tick toggles, so each phase
      // lasts seven ticks.
      S.gearBlinkCounter = 0;
      S.gearPhase = S.gearPhase == HMI_BLINK_ON ? HMI_BLINK_OFF : HMI_BLINK_ON;
      hmi_system_model_blinkGear(S.gearPhase == HMI_BLINK_ON ? 1 : 0);
    } else {
      S.gearBlinkCounter = static_cast<uint16_t>(S.gearBlinkCounter + 1);
    }
  } else if (S.gearStatus == 3) {
    S.gearState = HMI_GEAR_BLINKING;
    if (S.gearPhase != HMI_BLINK_ON) {
      S.gearPhase = HMI_BLINK_ON;
      hmi_system_model_blinkGear(1);
    }
    S.gearBlinkCounter = 0;
  }
}
