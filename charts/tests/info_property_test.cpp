// Random keys, raw periodic data and warning states under the system chart and
// the real decoder and warnings, with the information application open: only
// valid display requests, texts of at most 30 characters, the system check
// cursor inside its list, settling once the data stays constant with the keys
// up, and no allocation on a tick.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cstring>

#include "charts/hmi_info_model_data.h"
#include "charts/tests/alloc_counter.h"
#include "charts/tests/app_rig.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx_layout.h"
#include "vehicle_data/hmi_rx_raw.h"
#include "warnings/wrn_mgr.h"

namespace {

const char* const kNames[HMI_GFX_ANIMATION_COUNT] = {
#define HMI_ANIMATION(index, name) #name,
#include "design/animation_names.def"
#undef HMI_ANIMATION
};

struct Posted {
  long ours = 0;  // requests to the information screen's animations
  long bad_index = 0;
  long long_text = 0;
  long bad_language = 0;
  long bad_scroll_bar = 0;
};
Posted g_posted;
// Ticks spent in the review and in the system check.
long g_review_ticks = 0;
long g_check_ticks = 0;

void Check(uint16_t a) {
  if (a >= HMI_GFX_ANIMATION_COUNT) {
    ++g_posted.bad_index;
    return;
  }
  if (std::strncmp(kNames[a], "info_", 5) == 0) ++g_posted.ours;
}

}  // namespace

int mm_send_action(int row) { return row >= 0 && row < 77 ? 1 : 0; }

void HmiGfxSetValue(uint16_t animation, uint16_t) { Check(animation); }
void HmiGfxSetText(uint16_t animation, const char* text) {
  Check(animation);
  if (text == nullptr || strnlen(text, 64) > 30) ++g_posted.long_text;
}
void HmiGfxSetLanguageText(uint16_t animation, uint16_t text_id) {
  Check(animation);
  if (text_id >= HMI_LNG_TEXT_COUNT) ++g_posted.bad_language;
}
void HmiGfxSetScrollBar(uint16_t layout, uint16_t count, uint16_t current) {
  if (layout > 6 || count == 0 || current == 0 || current > count) ++g_posted.bad_scroll_bar;
}
void HmiGfxSetWarningScrollBar(uint16_t, uint16_t, uint16_t) {}
void HmiGfxMarkChanged(void) {}

namespace {

void Put(const char* field, uint32_t value) {
  const HmiRxRawField* f = HmiRxFindField(kHmiRxPeriodicLayout, HMI_RX_PERIODIC_FIELD_COUNT, field);
  RC_ASSERT(f != nullptr);
  HmiRxRawPut(stRxDisplayPeriodicData.data, f->byte, f->bit, f->bits, value);
}

void Running() {
  Put("PowerMode", 3);
  Put("VehicleStateCode", 10);
}

const char* const kKeys[] = {"KeyPrev", "KeyNext", "KeyBack", "KeyForward", "KeyOk"};

// The bytes the information screen reads (odometer status, trailer gain and
// status, doors, brakes, fuel, oil, Sentrel counts and distance, the
// available flags, trailer output), and the warning bits around them.
struct Span {
  uint8_t first, last;
};
constexpr Span kShown[] = {{5, 5}, {42, 51}, {56, 56}, {64, 69}, {74, 75}, {81, 81}, {91, 91}, {97, 99}, {150, 150}};

void Shake() {
  for (const Span& s : kShown) {
    for (int b = s.first; b <= s.last; ++b) {
      if (*rc::gen::inRange(0, 4) == 0) stRxDisplayPeriodicData.data[b] = *rc::gen::arbitrary<uint8_t>();
    }
  }
}

// The system check's cursor stands inside its list.
void CheckCursor() {
  const HmiInfoChartState& s = stHmiInfoModel;
  RC_ASSERT(s.currentWarning <= WRN_POPUP_ID_MAX);
  if (s.child == HMI_APP_SHOWN && s.subPage == HMI_INFO_REVIEW) ++g_review_ticks;
  if (s.child != HMI_APP_SHOWN || s.subPage != HMI_INFO_SYSTEM_CHECK) return;
  ++g_check_ticks;
  RC_ASSERT(s.lines >= 1);
  RC_ASSERT(s.lines <= HMI_INFO_LIST_MAX);
  RC_ASSERT(s.currentLine >= 1);
  RC_ASSERT(s.currentLine <= s.lines);
  RC_ASSERT(s.position >= 1);
  RC_ASSERT(s.position <= 4);
  RC_ASSERT(s.trailerLine <= s.lines);
}

void DecodedTick() {
  alloc_counter::counting = true;
  HmiRxDecode();
  hmi_system_model_onTick();
  alloc_counter::counting = false;
  CheckCursor();
}

RC_GTEST_PROP(InfoProperty, RandomKeysDataAndWarningsPostValidRequestsKeepTheCursorAndSettle, ()) {
  g_posted = Posted{};
  g_review_ticks = 0;
  g_check_ticks = 0;
  alloc_counter::allocations = 0;
  app_rig::PowerUp(0);
  std::memset(stRxDisplayPeriodicData.data, 0, sizeof stRxDisplayPeriodicData.data);
  Running();
  Put("LanguageSetting", *rc::gen::inRange(0, 3));
  Put("TrailerSway", *rc::gen::inRange(0, 2));
  Put("TirePressureBits", *rc::gen::inRange(0, 4));
  DecodedTick();
  hmi_system_model_requestScreen(HMI_SCREEN_INFO);
  const int steps = *rc::gen::inRange(1, 80);
  for (int i = 0; i < steps; ++i) {
    const int action = *rc::gen::inRange(0, 10);
    if (action < 7) {
      // One key pressed and released; Back less often, so the application
      // stays open most of the time.
      const char* key = kKeys[*rc::gen::element(0, 1, 1, 3, 3, 4, 4, 4, 2)];
      Put(key, 1);
      const int down = *rc::gen::inRange(1, 4);
      for (int t = 0; t < down; ++t) DecodedTick();
      Put(key, 0);
      const int up = *rc::gen::inRange(1, 10);
      for (int t = 0; t < up; ++t) DecodedTick();
    } else {
      Shake();
      // Now and then a whole random message: power, warnings and flags too.
      if (*rc::gen::inRange(0, 8) == 0) {
        for (uint8_t& b : stRxDisplayPeriodicData.data) b = *rc::gen::arbitrary<uint8_t>();
      } else {
        Running();
        for (const char* key : kKeys) Put(key, 0);
      }
      // Warnings the review shows, raised or cleared.
      if (*rc::gen::inRange(0, 6) == 0) Put("TrailerSway", *rc::gen::inRange(0, 2));
      if (*rc::gen::inRange(0, 6) == 0) Put("TirePressureBits", *rc::gen::inRange(0, 4));
      const int hold = *rc::gen::inRange(1, 60);
      for (int t = 0; t < hold; ++t) DecodedTick();
    }
    if (app_rig::Sys.openApp != HMI_APP_INFO && *rc::gen::inRange(0, 3) == 0) {
      hmi_system_model_requestScreen(HMI_SCREEN_INFO);
    }
  }
  // Constant data, keys up, the vehicle running.
  for (const char* key : kKeys) Put(key, 0);
  Running();
  for (int t = 0; t < 200; ++t) DecodedTick();
  const long before = g_posted.ours;
  for (int t = 0; t < 100; ++t) DecodedTick();
  RC_CLASSIFY(stHmiInfoModel.child == HMI_APP_SHOWN, "information shown");
  RC_CLASSIFY(g_review_ticks > 0, "reviewed warnings");
  RC_CLASSIFY(g_check_ticks > 0, "in the system check");
  RC_ASSERT(g_posted.bad_index == 0);
  RC_ASSERT(g_posted.long_text == 0);
  RC_ASSERT(g_posted.bad_language == 0);
  RC_ASSERT(g_posted.bad_scroll_bar == 0);
  RC_ASSERT(g_posted.ours == before);
  RC_ASSERT(alloc_counter::allocations == 0);
}

}  // namespace
