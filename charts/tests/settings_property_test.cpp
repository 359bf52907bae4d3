// Random keys and received data against the settings chart over the real
// tree, accessors and senders: no crash, highlights in range, only offered
// values sent, no allocation on a tick, and no hold left behind once the keys
// are up. The display requests and the link are stubs that allocate nothing.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "charts/hmi_settings_model.h"
#include "charts/hmi_settings_model_data.h"
#include "charts/hmi_settings_tree.h"
#include "charts/tests/alloc_counter.h"
#include "link/mm.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/sbus_tables.h"

namespace {
// What went wrong, first only (fixed storage: no allocation while ticking).
char gFault[160];
// An empty first character marks "no fault yet", so later reports are dropped and the message
// names the root of a chain of failures. The stubs cannot assert where they are called, so the
// property reads the text after each step.
void Fault(const char* what, int a, int b) {
  if (gFault[0] == 0) std::snprintf(gFault, sizeof(gFault), "%s (%d, %d)", what, a, b);
}

uint8_t gMetric, gOkDown;
// What the link stub returns. The steps switch it between 1 and 0, so the chart also meets the
// other result while a request is under way.
int gLinkResult = 1;
}  // namespace

// ---- stubs -------------------------------------------------------------------

uint8_t hmi_system_model_unitsMetric(void) { return gMetric; }
uint8_t hmi_system_model_isOkKeyDown(void) { return gOkDown; }
void hmi_system_model_requestScreen(uint8_t screen) {
  // Leaving to screen 0 is the one request the settings chart is expected to make.
  if (screen != 0) Fault("screen request", screen, 0);
  // Closes the chart from inside its own request, in the middle of a tick or key input. The step
  // loop opens it again when it finds the app no longer shown.
  hmi_settings_model_exit();
}

void HmiGfxSetValue(uint16_t animation, uint16_t value) {
  // Highlights count from 1, so a zero-based cursor passed through unchanged is caught here as 0.
  if ((animation == HMI_ANIM_settings_menu_3_selection || animation == HMI_ANIM_settings_menu_4_selection) &&
      (value < 1 || value > 4)) {
    Fault("highlight out of range", animation, value);
  }
  // The two-line screen has a third position, used while the pop-up is drawn into it.
  if (animation == HMI_ANIM_settings_menu_2_selection && (value < 1 || value > 3)) {
    Fault("two-line highlight out of range", animation, value);
  }
  if ((animation == HMI_ANIM_settings_menu_1_set_width || animation == HMI_ANIM_settings_menu_4_set_width) &&
      value > 67) {
    Fault("bar too wide", animation, value);
  }
}
void HmiGfxSetText(uint16_t, const char*) {}
void HmiGfxSetLanguageText(uint16_t animation, uint16_t id) {
  if (id == 0 || id >= 740) Fault("language text id", animation, id);
}
void HmiGfxSetScrollBar(uint16_t layout, uint16_t count, uint16_t current) {
  // A bar makes sense only for two pages or positions and up, with `current` counted from 1 to
  // `count`.
  if (layout != 2 || count < 2 || current < 1 || current > count) Fault("scroll bar", count, current);
}
void HmiGfxSetWarningScrollBar(uint16_t, uint16_t, uint16_t) { Fault("warning scroll bar", 0, 0); }
void HmiGfxMarkChanged(void) {}
void HmiGfxRequestRedraw(void) {}

namespace {

// Skips empty slots and stops at HMI_STG_MAX_CHOICES even if `count` is larger.
bool Offered(const HmiStgChoice* const* visible, uint8_t count, uint8_t value) {
  for (uint8_t i = 0; i < count && i < HMI_STG_MAX_CHOICES; ++i) {
    if (visible[i] != nullptr && visible[i]->value == value) return true;
  }
  return false;
}

}  // namespace

// Judges each request by the screen open at that very moment, so the chart must still be in the
// item when it sends. The value has to be in the row's first data byte before the call.
int mm_send_action(int row) {
  // A row outside the table reads as 0xFF, which is above 1 and matches none of the expected
  // choices, so it ends in a fault instead of an invalid access.
  const uint8_t value = row >= 0 && row < SBUS_TX_ACTION_MSG_COUNT ? sbus_tx_action_msgs[row].data[0] : 0xFF;
  const HmiSettingsChartState& s = stHmiSettingsModel;
  // These rows belong to action screens and not to a choice list, so there is no list to compare
  // with and only 0 and 1 pass.
  if (row == 8 || row == 13 || row == 16) {
    if (s.item != HMI_STG_ITEM_ACTION || value > 1) Fault("action request", row, value);
  } else if (s.item == HMI_STG_ITEM_FOUR_LINE) {
    if (!Offered(stStgList.visible, stStgList.pager.visibleCount, value)) Fault("value not offered", row, value);
  } else if (s.item == HMI_STG_ITEM_TWO_LINE) {
    if (!Offered(stStgPair.visible, stStgPair.count, value)) Fault("value not offered", row, value);
  } else {
    Fault("request outside an item", row, value);
  }
  return gLinkResult;
}

namespace {

using Input = void (*)(uint8_t);
// Index 0 must stay OK: the property sets the OK level from `key == 0`.
const Input kInputs[5] = {hmi_settings_model_onKeyOk, hmi_settings_model_onKeyPrev, hmi_settings_model_onKeyNext,
                          hmi_settings_model_onKeyBack, hmi_settings_model_onKeyForward};

// The fields the tree reads, set at random.
void RandomField() {
  HmiRxDisplayPeriodicData& r = stHmiRxDisplayPeriodicData;
  uint8_t* const fields[] = {
      &r.RearParkAidAvailable, &r.RearCameraAvailable, &r.RearCameraDelayAvailable, &r.RearCameraVisualAidAvailable,
      &r.RearCameraGuideActiveAvailable, &r.TrailerBrakeCtrlAvailable, &r.TrailerSwayCtrlAvailable,
      &r.AutoLampDelayAvailable, &r.EasyEntryExitAvailable, &r.OilLifeAvailable, &r.PowerRunningBoardsAvailable,
      &r.RemoteStartAvailable, &r.RemoteStartClimateAvailable, &r.RemoteStartRearDefrostAvailable,
      &r.RemoteStartDriverSeatAvailable, &r.RemoteStartPassSeatAvailable, &r.AutoLockAvailable,
      &r.AutoUnlockAvailable, &r.UnlockingAvailable, &r.CourtesyWipeAvailable, &r.RainSensingWipersAvailable,
      &r.SentrelAvailable, &r.SentrelKeyState, &r.AdminKeyCount, &r.SentrelCount, &r.AutoLampDelaySetting,
      &r.LanguageSetting, &r.UnitSetting, &r.SpeedWarnSetting, &r.MaxMphSetting, &r.RearCameraGuideSetting,
      &r.OilLifeResetSetting, &r.RearParkAidSetting, &r.RemoteStartDurationSetting};
  // Taken from the array, so adding a field above is enough. The values 0 to 15 go beyond the
  // offered choices on purpose, which covers reports that match no choice.
  const size_t n = sizeof(fields) / sizeof(fields[0]);
  *fields[*rc::gen::inRange<size_t>(0, n)] = *rc::gen::inRange<uint8_t>(0, 16);
}

}  // namespace

RC_GTEST_PROP(SettingsProperty, RandomKeysAndDataKeepTheChartSound, ()) {
  std::memset(&stHmiRxDisplayPeriodicData, 0, sizeof(stHmiRxDisplayPeriodicData));
  gFault[0] = 0;
  gMetric = 0;
  gOkDown = 0;
  // The body runs many times in one process. Without clearing the menu and cursors, a run would
  // depend on the one before and a failing example could not be repeated.
  stStgMenuCurrent = nullptr;
  for (const HmiMenu* menu : tStgMenus) *menu->cursor = {};
  hmi_settings_model_init();
  hmi_settings_model_init_data();
  hmi_settings_model_gateway();
  hmi_settings_model_start();
  // Twelve draws may hit the same field more than once, so up to twelve fields start out non-zero.
  for (int i = 0; i < 12; ++i) RandomField();

  // Keys: each step holds one key for some ticks; the release may be lost
  // (keys taken by a special screen or a pop-up).
  const int steps = *rc::gen::inRange(1, 40);
  for (int step = 0; step < steps; ++step) {
    // Covers the first step as well as a chart closed by a screen request or by the random exit
    // below.
    if (stHmiSettingsModel.app != HMI_APP_SHOWN) hmi_settings_model_enter();
    if (*rc::gen::inRange(0, 4) == 0) RandomField();
    if (*rc::gen::inRange(0, 8) == 0) {
      gMetric = static_cast<uint8_t>(1 - gMetric);
      hmi_settings_model_unitsChanged();
    }
    gLinkResult = *rc::gen::inRange(0, 6) == 0 ? 0 : 1;
    if (*rc::gen::inRange(0, 20) == 0) hmi_settings_model_exit();
    const int key = *rc::gen::inRange(0, 5);
    const int held = *rc::gen::inRange(1, 60);
    const bool lost_release = *rc::gen::inRange(0, 5) == 0;
    // The level that the chart can query, kept apart from the press and release events so the two
    // can disagree.
    gOkDown = key == 0 ? 1 : 0;
    for (int t = 0; t < held; ++t) {
      // Only the key input and the tick are counted. The random draws and the assertion may
      // allocate, so they stay outside the window.
      alloc_counter::counting = true;
      const long before = alloc_counter::allocations.load();
      if (t == 0) kInputs[key](HMI_KEY_ACTION_PRESS);
      // Needs a hold of at least 42 ticks; `held` reaches 59, so both short and long holds occur,
      // for each of the five keys.
      if (t == 41) kInputs[key](HMI_KEY_ACTION_LONG);
      hmi_settings_model_tick();
      alloc_counter::counting = false;
      RC_ASSERT(alloc_counter::allocations.load() == before);
    }
    // The level drops even if the release event is lost below, so a hold that missed its release
    // still has a way to notice.
    gOkDown = 0;
    if (!lost_release) kInputs[key](HMI_KEY_ACTION_RELEASE);
    const int idle = *rc::gen::inRange(0, 5);
    for (int t = 0; t < idle; ++t) hmi_settings_model_tick();
    RC_ASSERT(std::string(gFault).empty());
  }

  // All keys up: no hold or confirmation screen outlives 100 ticks.
  int ticks = 0;
  // The bound turns a hold that never ends into a failed assertion instead of an endless loop.
  while (hmi_settings_model_isModal() && ticks < 100) {
    hmi_settings_model_tick();
    ++ticks;
  }
  RC_ASSERT(hmi_settings_model_isModal() == 0);
  RC_ASSERT(std::string(gFault).empty());
  // No event may stay pending in the chart once it has settled.
  RC_ASSERT(_sfEvent_hmi_settings_model_ == HMI_EVENT_NONE);
}
