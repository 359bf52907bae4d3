// Gauge mode: the transmission temperature page and a second page side by side
// in a clip; Forward and Back move between them.
#include "charts/hmi_gauge_mode_model.h"

#include <cstdio>

#include "charts/hmi_app_chart.h"
#include "charts/hmi_system_model.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"

// Runs a two-page gauge screen as a small state machine driven by events. The public functions
// turn starts, ticks, key actions and unit changes into event codes, and Send passes them on
// together with the gateway. The gateway forwards an event to Shown when HmiAppGatewayTop returns
// true. Shown picks the reaction from S.page, and the Enter functions set that page and draw it. D
// remembers the last reading drawn, so an unforced refresh skips an unchanged one.
HmiChartEvent _sfEvent_hmi_gauge_mode_model_;

namespace {

constexpr HmiChartEvent kExit = 0;
constexpr HmiChartEvent kStart = 1;
constexpr HmiChartEvent kForwardPress = 3;
constexpr HmiChartEvent kNextPress = 4;
constexpr HmiChartEvent kEnter = 5;
constexpr HmiChartEvent kUnitsChanged = 12;
constexpr HmiChartEvent kPrevPress = 13;
constexpr HmiChartEvent kBackPress = 19;
constexpr HmiChartEvent kTick = 21;

constexpr uint8_t kSecondPage = 1;
constexpr uint8_t kTempPage = 2;

constexpr uint16_t kInvalidDrawn = 0x8000;
// The counter is raised before it is compared, so the 20th tick is the one that refreshes the
// temperature.
constexpr uint16_t kRefreshTicks = 19;

struct GaugeData {
  uint16_t refreshCounter;
  uint16_t lastShownTransTemp;
  uint8_t invalidShown;
};

struct GaugeState {
  uint8_t active : 1;
  uint8_t top : 2;
  uint8_t child : 2;
  // Zero means that no page is entered; Shown then ignores the page keys and ticks.
  uint8_t page : 2;
};

GaugeData D;
GaugeState S;
static_assert(HmiChartState<GaugeData, GaugeState>);

void Send(HmiChartEvent event) { HmiChartSend(&_sfEvent_hmi_gauge_mode_model_, event, hmi_gauge_mode_model_gateway); }

// `force` draws what is received even when it matches the last drawing: the
// page is entered with whatever the value objects held before.
void ShowTransTemp(bool force) {
  if (HmiRxGetTransTempInvalid() != 0) {
    if (D.invalidShown != 1 || force) {
      HmiGfxSetText(HMI_ANIM_gauge_trans_temp_value_text, "--");
      // Replaces the last reading so that the next valid one normally compares as different and is
      // drawn over the dashes.
      D.lastShownTransTemp = kInvalidDrawn;
      D.invalidShown = 1;
      HmiGfxMarkChanged();
    }
    return;
  }
  // The received bits are taken as a signed 16-bit number: 0xFFF6 becomes -10.
  int32_t temp = static_cast<int16_t>(HmiRxGetTransTemp());
  const uint16_t low = static_cast<uint16_t>(temp);
  const uint16_t previous = D.lastShownTransTemp;
  // The reading is remembered before clamping, so a step from 400 to 410 counts as a change
  // although both draw 379.
  D.lastShownTransTemp = low;
  D.invalidShown = 0;
  if (low == previous && !force) return;
  // The clamp keeps the text at three characters, the width that "%3d" pads shorter numbers to: 5
  // is drawn with two leading spaces.
  if (temp < -76) temp = -76;
  if (temp > 379) temp = 379;
  char text[8];
  std::snprintf(text, sizeof text, "%3d", static_cast<int>(temp));
  HmiGfxSetText(HMI_ANIM_gauge_trans_temp_value_text, text);
  HmiGfxMarkChanged();
}

void ShowUnit(void) {
  HmiGfxSetValue(HMI_ANIM_gauge_trans_temp_unit, hmi_system_model_unitsMetric() == 1 ? 1 : 0);
  HmiGfxMarkChanged();
}

void EnterTempPage(void) {
  S.page = kTempPage;
  HmiTxSetLastGaugePage(0);
  // Starts a full refresh interval, since the value is drawn right here anyway.
  D.refreshCounter = 0;
  HmiGfxSetLanguageText(HMI_ANIM_gauge_detail_text, 421);
  HmiGfxSetLanguageText(HMI_ANIM_gauge_trans_temp_text, 422);
  ShowTransTemp(true);
  ShowUnit();
  HmiGfxSetValue(HMI_ANIM_gauge_clip_xorigin, 50);
  HmiGfxMarkChanged();
}

void EnterSecondPage(void) {
  S.page = kSecondPage;
  HmiTxSetLastGaugePage(1);
  HmiGfxSetValue(HMI_ANIM_gauge_clip_xorigin, 530);
  HmiGfxMarkChanged();
}

void EnterShown(void) {
  S.child = HMI_APP_SHOWN;
  HmiGfxSetValue(HMI_ANIM_icons_gears_deck, 1);
  HmiGfxSetValue(HMI_ANIM_main_icons_selection, 1);
  HmiGfxSetValue(HMI_ANIM_odo_deck, 1);
  HmiGfxSetValue(HMI_ANIM_tell_tales_deck, 1);
  HmiGfxSetValue(HMI_ANIM_gauge_deck, 1);
  // Only 1 selects the second page; any other received value opens the temperature page.
  if (HmiRxGetLastGaugePage() == 1) {
    EnterSecondPage();
  } else {
    EnterTempPage();
  }
  HmiGfxMarkChanged();
}

void Shown(HmiChartEvent event) {
  if (event == kExit) {
    S.page = 0;
    S.child = HMI_APP_IDLE;
    return;
  }
  if (event == kPrevPress) {
    hmi_system_model_previousApplication();
  } else if (event == kNextPress) {
    hmi_system_model_nextApplication();
  }
  // A step to another application closes this one on the way.
  if (S.child != HMI_APP_SHOWN) return;
  if (S.page == kSecondPage) {
    // Back steps from the second page to the temperature page, and from there to the main menu.
    if (event == kBackPress) EnterTempPage();
    return;
  }
  if (S.page != kTempPage) return;
  switch (event) {
    case kForwardPress: EnterSecondPage(); break;
    case kBackPress: hmi_system_model_requestScreen(HMI_SCREEN_MAIN_MENU); break;
    case kUnitsChanged:
      // The unforced call redraws the number only if a different reading has already arrived; the
      // unit is redrawn regardless.
      ShowTransTemp(false);
      ShowUnit();
      break;
    case kTick:
      if (++D.refreshCounter > kRefreshTicks) {
        ShowTransTemp(false);
        D.refreshCounter = 0;
      }
      break;
    default: break;
  }
}

// No key holds here (code 2 does nothing).
void Key(uint8_t action, HmiChartEvent release, HmiChartEvent press, HmiChartEvent long_hold) {
  const HmiChartEvent event = HmiAppKeyEvent({release, press, HMI_EVENT_NONE, long_hold}, action);
  if (event != HMI_EVENT_NONE) Send(event);
}

}  // namespace

void hmi_gauge_mode_model_init(void) { _sfEvent_hmi_gauge_mode_model_ = HMI_EVENT_NONE; }

void hmi_gauge_mode_model_init_data(void) {
  // The starting 255 cannot hide a first reading of 255, because entering the page forces the
  // drawing.
  D = GaugeData{0, 255, 0};
  S = GaugeState{};
}

void hmi_gauge_mode_model_gateway(void) {
  // The local copy keeps this event fixed while handlers run, even if the shared variable is
  // written meanwhile.
  const HmiChartEvent event = _sfEvent_hmi_gauge_mode_model_;
  if (HmiAppGatewayTop(S, event, kStart, kEnter, EnterShown)) Shown(event);
}

void hmi_gauge_mode_model_start(void) { Send(kStart); }
void hmi_gauge_mode_model_tick(void) { Send(kTick); }
void hmi_gauge_mode_model_enter(void) { Send(kEnter); }
void hmi_gauge_mode_model_exit(void) { Send(kExit); }
void hmi_gauge_mode_model_unitsChanged(void) { Send(kUnitsChanged); }

// Shown has no case for 14 or 6, so there a release or long hold of this key changes nothing; the
// other keys follow the same pattern.
void hmi_gauge_mode_model_onKeyPrev(uint8_t action) { Key(action, 14, kPrevPress, 6); }
void hmi_gauge_mode_model_onKeyNext(uint8_t action) { Key(action, 20, kNextPress, 10); }
void hmi_gauge_mode_model_onKeyBack(uint8_t action) { Key(action, 18, kBackPress, 9); }
void hmi_gauge_mode_model_onKeyForward(uint8_t action) { Key(action, 16, kForwardPress, 15); }
// None of the three OK codes has a case in Shown.
void hmi_gauge_mode_model_onKeyOk(uint8_t action) { Key(action, 7, 17, 11); }
