// System chart top, tick preamble, special-screens region, application tick
// region and power region with the start-up splash.
#include "charts/hmi_etm_vorn_model.h"
#include "charts/hmi_fuel_econ_model.h"
#include "charts/hmi_gauge_mode_model.h"
#include "charts/hmi_info_model.h"
#include "charts/hmi_settings_model.h"
#include "charts/hmi_system_model_data.h"
#include "charts/hmi_trip_mode_model.h"
#include "charts/hmi_truck_apps_model.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"
#include "platform/hmi_gfx.h"
#include "warnings/hmi_warnings_apps_model.h"
#include "warnings/hmi_warnings_vorn_model.h"
#include "warnings/wrn_mgr.h"

// Runs the chart as a set of regions that share the record S and the current event.
// hmi_system_model_gateway is the way in: it activates the chart on its first call, waits for the
// graphics-ready event, and from then on passes an event through the regions in a fixed order,
// after refreshing the vehicle state on a tick. Regions talk by sending further events, which run
// the gateway again before the send returns. The special-screens region shows one of three
// overriding decks, and the power region plays the start-up splash, chooses the first screen and
// returns to normal.
HmiChartEvent _sfEvent_hmi_system_model_;
HmiSystemChartState stHmiSystemModel;
static_assert(HmiChartState<HmiSystemChartState>);

namespace {

HmiSystemChartState& S = stHmiSystemModel;

void Gateway(void) { hmi_system_model_gateway(); }

// ---- tick preamble -----------------------------------------------------------

void UpdateLanguage(void) {
  switch (HmiRxGetLanguageSetting()) {
    case 0: HmiLngSetLanguage(0); break;  // English
    case 1: HmiLngSetLanguage(2); break;  // French
    case 2: HmiLngSetLanguage(1); break;  // Spanish
    default: break;                       // keeps the current language
  }
}

void ReadVehicleState(void) {
  UpdateLanguage();
  S.powerMode = static_cast<uint8_t>(HmiRxGetPowerMode());
  S.vehicleStateCode = static_cast<uint8_t>(HmiRxGetVehicleStateCode());
  // Comes last because a units change sends an event through the gateway, and its handlers should
  // find the power mode and state code of this tick.
  hmi_system_model_checkUnitsChanged();
}

void SetWarningMode(void) {
  if (S.powerMode == 0) {
    hmi_warnings_vorn_model_setMode(1);
  } else if (S.powerMode == 1) {
    hmi_warnings_vorn_model_setMode(2);
  } else if (S.powerMode == 2 && S.vehicleStateCode == 9) {
    hmi_warnings_vorn_model_setMode(4);
  } else if (S.powerMode == 3 && S.vehicleStateCode == 10) {
    hmi_warnings_vorn_model_setMode(8);
  }
}

// ---- special-screens region --------------------------------------------------

uint16_t SpecialDeck(uint8_t state) {
  switch (state) {
    case HMI_SPECIAL_VOLTAGE: return HMI_ANIM_ab_voltage_deck;
    case HMI_SPECIAL_NO_CONFIG: return HMI_ANIM_no_config_deck;
    default: return HMI_ANIM_self_test_deck;
  }
}

void ExitSpecial(void) {
  // SpecialDeck falls back to the self-test deck, so the two states without a deck must be kept
  // out here.
  if (S.special != HMI_SPECIAL_NONE && S.special != 0) {
    HmiGfxSetValue(SpecialDeck(S.special), 0);
    HmiGfxMarkChanged();
  }
  S.special = 0;
}

void EnterSpecialScreen(uint8_t state) {
  ExitSpecial();
  S.special = state;
  HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 0);
  hmi_warnings_vorn_model_setSuppressed(1);
  HmiGfxSetValue(SpecialDeck(state), 1);
  HmiGfxMarkChanged();
}

void EnterSpecialNone(void) {
  S.special = HMI_SPECIAL_NONE;
  hmi_warnings_vorn_model_setSuppressed(0);
  hmi_warnings_apps_model_tick();
}

void SpecialRegion(void) {
  if (!S.specialActive || _sfEvent_hmi_system_model_ != HMI_SYS_EVENT_TICK) return;
  const uint32_t voltage = HmiRxGetAbVoltage();
  const uint32_t no_config = HmiRxGetNoConfig();
  const uint32_t self_test = HmiRxGetSelfTest();
  // Voltage outranks no_config, which outranks self_test. With the self-test screen up, a rising
  // no_config flag takes the second branch and replaces it. No branch is taken while the right
  // state is already shown, so the decks are written on changes alone.
  if (!voltage && !no_config && self_test && S.special != HMI_SPECIAL_SELF_TEST) {
    EnterSpecialScreen(HMI_SPECIAL_SELF_TEST);
  } else if (!voltage && no_config && S.special != HMI_SPECIAL_NO_CONFIG) {
    EnterSpecialScreen(HMI_SPECIAL_NO_CONFIG);
  } else if (voltage && S.special != HMI_SPECIAL_VOLTAGE) {
    EnterSpecialScreen(HMI_SPECIAL_VOLTAGE);
  } else if (!voltage && !no_config && !self_test && S.special != HMI_SPECIAL_NONE) {
    if (S.screen == HMI_SCREEN_APPLICATIONS && S.openApp == HMI_APP_TRUCK_APPS &&
        S.appState == HMI_APP_STATE_SHOWN) {
      // EnterSpecialScreen cleared this layer; it comes back only if the truck applications are
      // the shown screen.
      HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 1);
      HmiGfxMarkChanged();
    }
    ExitSpecial();
    EnterSpecialNone();
  }
}

// ---- application tick region -------------------------------------------------

void AppTickRegion(void) {
  if (!S.appTickActive || S.top != HMI_TOP_ACTIVE || _sfEvent_hmi_system_model_ != HMI_SYS_EVENT_TICK) return;
  hmi_etm_vorn_model_setPowerMode(static_cast<uint8_t>(S.powerMode + 1));
  hmi_gauge_mode_model_tick();
  hmi_trip_mode_model_tick();
  hmi_truck_apps_model_tick();
  hmi_settings_model_tick();
  hmi_fuel_econ_model_tick();
  hmi_info_model_tick();
  hmi_etm_vorn_model_tick();
}

// ---- power region ------------------------------------------------------------

// Counts a tick and reports whether this is the second one since the last step.
uint8_t SecondTick(uint16_t* counter) {
  // The first call takes the counter to 1 and gives 0, the second clears it and gives 1, so
  // callers move at half the tick rate.
  if (++*counter >= 2) {
    *counter = 0;
    return 1;
  }
  return 0;
}

void ClearSplash(void) {
  S.splash = 0;
  S.splashVariant = 0;
  S.modelStep = 0;
}

void EnterPlaying(void) {
  if (S.splash != HMI_SPLASH_PLAYING) {
    S.splash = HMI_SPLASH_PLAYING;
    S.splashVariant = 0;
    S.modelStep = 0;
    S.splashOpacity = 100;
    S.splashStepCounter = 0;
    S.splashFrame = 0;
    HmiGfxSetValue(HMI_ANIM_splash_screen_layer, 0);
    HmiGfxSetValue(HMI_ANIM_splash_screen_opacity, 100);
    HmiGfxMarkChanged();
    S.introPopupRaised = 0;
    S.splashDone = 0;
  }
  const uint32_t type = HmiRxGetSplashType();
  if (HmiRxGetSplashRequest() == 0 || type == 0) {
    if (S.splashVariant != HMI_SPLASH_TIMED) {
      S.splashVariant = HMI_SPLASH_TIMED;
      S.splashOpacity = 0;
      HmiGfxSetValue(HMI_ANIM_splash_screen_opacity, 0);
      HmiGfxSetValue(HMI_ANIM_farewell_deck, 0);
      // This also switches the odometer deck off, so it has to run before the line that sets that
      // deck to 1.
      hmi_system_model_setStatusDecks(0);
      HmiGfxSetValue(HMI_ANIM_odo_deck, 1);
      HmiGfxSetValue(HMI_ANIM_background_deck, 2);
      HmiGfxMarkChanged();
    }
  } else if (type == 2) {
    S.splashFrame = 91;
    if (S.splashVariant != HMI_SPLASH_MODEL) {
      S.splashVariant = HMI_SPLASH_MODEL;
      S.spotlightPosition = 0;
      S.splashOpacity = 0;
      HmiGfxSetValue(HMI_ANIM_splash_screen_layer, 91);
      HmiGfxSetValue(HMI_ANIM_tarvo_spotlight_image_position, 0);
      HmiGfxSetValue(HMI_ANIM_tarvo_spotlight_image_opacity, 0);
      HmiGfxMarkChanged();
      S.modelStep = HMI_MODEL_LOGO_IN;
    }
  } else {
    // The start frames match the stop frames in SplashStep: 26 runs to 50, 92 to 117 and 0 to 25.
    // For type 3 that is 24 steps of two ticks. Frame 91 of the model variant is no stop frame, so
    // that one ends through splashDone.
    S.splashFrame = type == 3 ? 26 : type == 4 ? 92 : 0;
    S.splashVariant = HMI_SPLASH_FRAMES;
  }
}

void EndIntro(void) {
  HmiGfxSetValue(HMI_ANIM_splash_screen_opacity, 0);
  HmiGfxMarkChanged();
  S.screenDecided = 0;
  ClearSplash();
  S.power = HMI_POWER_NORMAL;
}

void SendToScreensRegion(HmiChartEvent event) {
  // Runs the screens region alone, so the power region and the others do not see this event.
  HmiChartSend(&_sfEvent_hmi_system_model_, event, HmiSysScreensRegion);
}

uint8_t IsRun(void) {
  return (S.powerMode == 2 || S.powerMode == 3) && (S.vehicleStateCode == 9 || S.vehicleStateCode == 10);
}

void IntroScreenChoice(void) {
  const uint8_t p = S.powerMode;
  const uint8_t s = S.vehicleStateCode;
  const uint8_t unacknowledged = WrnMgrAnyUnacknowledged() != 0;
  if (p <= 1 && s <= 1) {
    S.screenChangeCode = 0;
    S.screenDecided = 1;
    // This runs EndIntro within the call: it clears screenDecided and sets normal power, so the
    // screen change that follows happens outside the intro.
    HmiSysSend(HMI_SYS_EVENT_INTRO_END);
    SendToScreensRegion(HMI_SYS_EVENT_SCREEN_CHANGE);
  } else if (IsRun() && unacknowledged && S.introPopupRaised == 0) {
    // Set before the send, so the pop-up event is not repeated on later intro ticks; EnterPlaying
    // clears it for the next intro.
    S.introPopupRaised = 1;
    S.screenDecided = 1;
    hmi_system_model_setStatusDecks(1);
    HmiSysSend(HMI_SYS_EVENT_POPUP_RUNNING);
  } else if (p <= 1 && (s == 11 || s == 12 || s == 14) && !unacknowledged) {
    S.screenChangeCode = 7;
    S.screenDecided = 1;
    HmiSysSend(HMI_SYS_EVENT_INTRO_END);
    SendToScreensRegion(HMI_SYS_EVENT_SCREEN_CHANGE);
  } else if (IsRun() && !unacknowledged) {
    const uint8_t armed = hmi_etm_vorn_model_isEntryArmed() != 0;
    // appsChosenInIntro holds back a repeat on the following ticks. EnterFadeOut clears it, so the
    // choice can be made once more during the fade.
    if (!armed && S.appsChosenInIntro == 0) {
      S.screenChangeCode = 4;
      S.appsChosenInIntro = 1;
      S.screenDecided = 1;
      SendToScreensRegion(HMI_SYS_EVENT_SCREEN_CHANGE);
    } else if (armed) {
      S.screenChangeCode = 6;
      S.screenDecided = 1;
      SendToScreensRegion(HMI_SYS_EVENT_SCREEN_CHANGE);
    }
  }
}

// The fade starts from whatever splashOpacity holds: 100 takes five steps, the timed variant's 40
// takes two.
void EnterFadeOut(void) {
  S.splash = HMI_SPLASH_FADE_OUT;
  S.splashVariant = 0;
  S.modelStep = 0;
  S.fadeStepCounter = 0;
  HmiTxVehicleIntroComplete();
  S.appsChosenInIntro = 0;
}

// Runs logo in, spotlight, logo out, moving on every second tick; the numbers of the step
// constants do not follow that order. splashOpacity serves here as the logo's opacity.
void ModelStep(void) {
  switch (S.modelStep) {
    case HMI_MODEL_LOGO_IN:
      if (S.splashOpacity == 100) {
        S.modelStep = HMI_MODEL_SPOTLIGHT;
      } else if (SecondTick(&S.splashStepCounter)) {
        S.splashOpacity = static_cast<uint8_t>(S.splashOpacity + 20);
        HmiGfxSetValue(HMI_ANIM_tarvo_splash_logo_opacity, S.splashOpacity);
        HmiGfxMarkChanged();
      }
      break;
    case HMI_MODEL_SPOTLIGHT:
      // Positions 0 to 100 are drawn in tens; 110 is reached after the last draw and ends the step
      // without being shown.
      if (S.spotlightPosition == 110) {
        HmiGfxSetValue(HMI_ANIM_tarvo_spotlight_image_opacity, 0);
        HmiGfxMarkChanged();
        S.modelStep = HMI_MODEL_LOGO_OUT;
      } else if (SecondTick(&S.splashStepCounter)) {
        HmiGfxSetValue(HMI_ANIM_tarvo_spotlight_image_position, S.spotlightPosition);
        HmiGfxSetValue(HMI_ANIM_tarvo_spotlight_image_opacity, 100);
        HmiGfxMarkChanged();
        S.spotlightPosition = static_cast<uint8_t>(S.spotlightPosition + 10);
      }
      break;
    case HMI_MODEL_LOGO_OUT:
      if (SecondTick(&S.splashStepCounter)) {
        S.splashOpacity = static_cast<uint8_t>(S.splashOpacity >= 20 ? S.splashOpacity - 20 : 0);
        HmiGfxSetValue(HMI_ANIM_tarvo_splash_logo_opacity, S.splashOpacity);
        HmiGfxMarkChanged();
        if (S.splashOpacity == 0) {
          S.splashDone = 1;
          // Hands the fade-out a full start value, since the logo has just counted the same field
          // down to 0.
          S.splashOpacity = 100;
        }
      }
      break;
    default: break;
  }
}

void SplashStep(void) {
  if (S.splash == HMI_SPLASH_PLAYING) {
    // Checked before the variant runs, so the stop frame is drawn on one tick and the fade is
    // entered on the next.
    if (S.splashFrame == 25 || S.splashFrame == 50 || S.splashFrame == 117 || S.splashDone == 1) {
      EnterFadeOut();
      return;
    }
    switch (S.splashVariant) {
      case HMI_SPLASH_FRAMES:
        if (SecondTick(&S.splashStepCounter)) {
          S.splashFrame = static_cast<uint8_t>(S.splashFrame + 1);
          HmiGfxSetValue(HMI_ANIM_splash_screen_layer, S.splashFrame);
          HmiGfxMarkChanged();
        }
        break;
      case HMI_SPLASH_TIMED:
        if (++S.splashStepCounter >= 60) {
          S.splashDone = 1;
          S.splashOpacity = 40;
          S.splashStepCounter = 0;
        }
        break;
      case HMI_SPLASH_MODEL: ModelStep(); break;
      default: break;
    }
  } else if (S.splash == HMI_SPLASH_FADE_OUT) {
    // Opacity 0 alone does not end the intro: if IntroScreenChoice has found no case, for example
    // power mode 1 with state code 5, the region waits here until a screen is decided.
    if (S.splashOpacity == 0 && S.screenDecided == 1) {
      S.screenDecided = 0;
      ClearSplash();
      S.power = HMI_POWER_NORMAL;
    } else if (S.splashOpacity != 0 && SecondTick(&S.fadeStepCounter)) {
      S.splashOpacity = static_cast<uint8_t>(S.splashOpacity >= 20 ? S.splashOpacity - 20 : 0);
      // Without a splash request the opacity is still counted down but not drawn, so the fade just
      // takes up time.
      if (HmiRxGetSplashRequest() != 0 && HmiRxGetSplashType() != 0) {
        HmiGfxSetValue(HMI_ANIM_splash_screen_opacity, S.splashOpacity);
        HmiGfxMarkChanged();
      }
    }
  }
}

void PowerRegion(void) {
  if (!S.powerActive) return;
  const HmiChartEvent event = _sfEvent_hmi_system_model_;
  // Obeyed in whatever power state, and ahead of the tick handling, because IntroScreenChoice
  // sends it while this region is in the middle of a tick.
  if (event == HMI_SYS_EVENT_INTRO_END) {
    EndIntro();
    return;
  }
  if (S.power == HMI_POWER_NORMAL) {
    if (event == HMI_SYS_EVENT_INTRO_START) {
      S.power = HMI_POWER_INTRO;
      EnterPlaying();
    }
    return;
  }
  if (S.power == HMI_POWER_INTRO && event == HMI_SYS_EVENT_TICK) {
    IntroScreenChoice();
    if (S.power != HMI_POWER_INTRO) return;  // the choice ended the intro
    SplashStep();
  }
}

// ---- top ---------------------------------------------------------------------

void EnterActive(void) {
  // Set before ReadVehicleState, because a units change there runs the gateway, which passes
  // events to the regions only in this state. The key, special-screen and power regions ignore it,
  // as on a cleared record their active flags are still 0.
  S.top = HMI_TOP_ACTIVE;
  ReadVehicleState();
  HmiSysEnterOdometerRegion();
  HmiSysEnterGearRegion();
  HmiSysEnterScreensRegion();
  S.specialActive = 1;
  EnterSpecialNone();
  HmiSysEnterKeysRegion();
  S.popupActive = 1;
  S.popup = 0;
  S.appTickActive = 1;
  S.powerActive = 1;
  S.power = HMI_POWER_NORMAL;
  S.screenDecided = 0;
}

}  // namespace

void HmiSysSend(HmiChartEvent event) { HmiChartSend(&_sfEvent_hmi_system_model_, event, Gateway); }

void HmiSysChangeScreen(uint8_t code) {
  // The code travels in S, not in the event, so it must be stored before the send.
  S.screenChangeCode = code;
  HmiSysSend(HMI_SYS_EVENT_SCREEN_CHANGE);
}

void hmi_system_model_init(void) { _sfEvent_hmi_system_model_ = HMI_EVENT_NONE; }

// With chartActive back at 0, the next event of any kind activates the chart anew instead of being
// handled.
void hmi_system_model_init_data(void) { S = HmiSystemChartState{}; }

void hmi_system_model_gateway(void) {
  if (!S.chartActive) {
    S.chartActive = 1;
    S.top = HMI_TOP_WAITING;
    WrnMgrInit();
    return;
  }
  if (S.top == HMI_TOP_WAITING) {
    if (_sfEvent_hmi_system_model_ == HMI_SYS_EVENT_GRAPHICS_READY) EnterActive();
    return;
  }
  if (S.top != HMI_TOP_ACTIVE) return;
  if (_sfEvent_hmi_system_model_ == HMI_SYS_EVENT_TICK) {
    ReadVehicleState();
    SetWarningMode();
    hmi_warnings_apps_model_tick();
  }
  HmiSysOdometerRegion();
  HmiSysGearRegion();
  HmiSysScreensRegion();
  SpecialRegion();
  HmiSysPopupRegion();
  HmiSysKeysRegion();
  AppTickRegion();
  PowerRegion();
}

void hmi_system_model_onTick(void) { HmiSysSend(HMI_SYS_EVENT_TICK); }

void hmi_system_model_onGraphicsReady(void) { HmiSysSend(HMI_SYS_EVENT_GRAPHICS_READY); }

uint8_t hmi_system_model_unitsMetric(void) { return HmiRxGetUnitSetting() != 0 ? 1 : 0; }

void hmi_system_model_checkUnitsChanged(void) {
  const uint8_t metric = hmi_system_model_unitsMetric();
  if (metric != S.lastUnitsMetric) {
    // Stored before the send, so a further check while the event is handled finds no difference
    // and one change gives one event. After a clear the stored value is 0, so a metric setting
    // sends the event on the first check.
    S.lastUnitsMetric = metric;
    HmiSysSend(HMI_SYS_EVENT_UNITS_CHANGED);
  }
}

uint8_t hmi_system_model_isIntroActive(void) { return S.powerActive && S.power == HMI_POWER_INTRO; }

void hmi_system_model_hideAllDecks(void) {
  HmiGfxSetValue(HMI_ANIM_background_deck, 2);
  // The special-screen decks and the splash layer are not in this list and keep their values.
  static constexpr uint16_t kDecks[] = {
      HMI_ANIM_main_deck,         HMI_ANIM_gauge_deck,        HMI_ANIM_trip_deck,
      HMI_ANIM_truck_apps_deck,   HMI_ANIM_fuel_deck,         HMI_ANIM_settings_deck,
      HMI_ANIM_info_deck,         HMI_ANIM_shared_menu_1_deck, HMI_ANIM_icons_gears_deck,
      HMI_ANIM_shared_menu_2_deck, HMI_ANIM_odo_deck,         HMI_ANIM_warnings_deck,
      HMI_ANIM_tell_tales_deck,   HMI_ANIM_truck_apps_alpha_layer, HMI_ANIM_farewell_deck,
      HMI_ANIM_etm_deck,          HMI_ANIM_scroll_bar_deck,
  };
  for (uint16_t deck : kDecks) HmiGfxSetValue(deck, 0);
  HmiGfxMarkChanged();
}

void hmi_system_model_setStatusDecks(uint8_t on) {
  const uint16_t value = on != 0 ? 1 : 0;
  HmiGfxSetValue(HMI_ANIM_icons_gears_deck, value);
  HmiGfxSetValue(HMI_ANIM_odo_deck, value);
  HmiGfxSetValue(HMI_ANIM_tell_tales_deck, value);
  HmiGfxMarkChanged();
}

// Switches two decks on and none off; a caller that wants nothing else on the display has to hide
// the other decks first.
void hmi_system_model_showOdometerScreen(void) {
  HmiGfxSetValue(HMI_ANIM_odo_deck, 1);
  HmiGfxSetValue(HMI_ANIM_background_deck, 2);
  HmiGfxMarkChanged();
}
