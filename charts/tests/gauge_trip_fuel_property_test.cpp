// Random keys and raw periodic data under the system chart and the real
// decoder: gauge mode, the trip computer and fuel economy post only valid
// display requests, settle once the data stays constant with the keys up, and
// allocate nothing on a tick.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cstring>

#include "charts/tests/alloc_counter.h"
#include "charts/tests/app_rig.h"
#include "link/mm.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx_raw.h"

// ---- the link and the display, without a heap --------------------------------

namespace {

int g_link_result = 1;

const char* const kNames[HMI_GFX_ANIMATION_COUNT] = {
#define HMI_ANIMATION(index, name) #name,
#include "design/animation_names.def"
#undef HMI_ANIMATION
};

// Whether an animation belongs to one of the three charts.
bool Ours(uint16_t a) {
  return std::strncmp(kNames[a], "gauge_", 6) == 0 || std::strncmp(kNames[a], "trip_", 5) == 0 ||
         std::strncmp(kNames[a], "fuel_", 5) == 0;
}

bool IsResetWidth(uint16_t a) {
  return a == HMI_ANIM_trip_reset_width || a == HMI_ANIM_fuel_econ_reset_width || a == HMI_ANIM_fuel_hist_reset_width;
}

struct Posted {
  long ours = 0;         // requests to the three charts' animations
  long bad_index = 0;
  long long_text = 0;
  long bad_width = 0;
  long bad_language = 0;
};
Posted g_posted;

void Check(uint16_t a) {
  if (a >= HMI_GFX_ANIMATION_COUNT) {
    ++g_posted.bad_index;
    return;
  }
  if (Ours(a)) ++g_posted.ours;
}

}  // namespace

int mm_send_action(int row) { return row >= 0 && row < 77 ? g_link_result : 0; }

void HmiGfxSetValue(uint16_t animation, uint16_t value) {
  Check(animation);
  if (IsResetWidth(animation) && value > 67) ++g_posted.bad_width;
}
void HmiGfxSetText(uint16_t animation, const char* text) {
  Check(animation);
  if (text == nullptr || strnlen(text, 64) > 30) ++g_posted.long_text;
}
void HmiGfxSetLanguageText(uint16_t animation, uint16_t text_id) {
  Check(animation);
  if (text_id >= 740) ++g_posted.bad_language;
}
void HmiGfxSetScrollBar(uint16_t, uint16_t, uint16_t) {}
void HmiGfxSetWarningScrollBar(uint16_t, uint16_t, uint16_t) {}
void HmiGfxMarkChanged(void) {}

namespace {

// Raw placement: fields of up to 8 bits inside one byte, wider ones big-endian.
void Put(uint8_t byte, uint8_t bit, uint8_t bits, uint32_t value) {
  if (bits >= 16) {
    for (int i = 0; i < bits / 8; ++i) {
      stRxDisplayPeriodicData.data[byte + i] = static_cast<uint8_t>(value >> (bits - 8 * (i + 1)));
    }
    return;
  }
  uint8_t& b = stRxDisplayPeriodicData.data[byte];
  const uint8_t mask = static_cast<uint8_t>(((1u << bits) - 1u) << bit);
  b = static_cast<uint8_t>((b & ~mask) | ((value << bit) & mask));
}

#define HMI_RIG_PUT(name, byte, bit, bits) \
  void Put##name(uint32_t v) { Put(byte, bit, bits, v); }
HMI_RIG_PUT(PowerMode, 0, 0, 2)
HMI_RIG_PUT(StateCode, 82, 0, 8)
HMI_RIG_PUT(KeyPrev, 32, 7, 1)
HMI_RIG_PUT(KeyNext, 43, 0, 1)
HMI_RIG_PUT(KeyBack, 43, 1, 1)
HMI_RIG_PUT(KeyForward, 43, 2, 1)
HMI_RIG_PUT(KeyOk, 43, 3, 1)
HMI_RIG_PUT(Acks, 152, 2, 6)
#undef HMI_RIG_PUT

// The byte ranges of the values the three charts show (trips, temperature,
// fuel economy and history, their flags and pages), shaken at random.
struct Span {
  uint8_t first, last;
};
constexpr Span kShown[] = {{5, 5}, {7, 39}, {49, 49}, {63, 63}, {70, 80}, {93, 93}, {97, 97}, {104, 104}};

void Shake() {
  for (const Span& s : kShown) {
    for (int b = s.first; b <= s.last; ++b) {
      if (*rc::gen::inRange(0, 4) == 0) stRxDisplayPeriodicData.data[b] = *rc::gen::arbitrary<uint8_t>();
    }
  }
}

void KeysUp() {
  PutKeyPrev(0);
  PutKeyNext(0);
  PutKeyBack(0);
  PutKeyForward(0);
  PutKeyOk(0);
}

void DecodedTick() {
  alloc_counter::counting = true;
  HmiRxDecode();
  hmi_system_model_onTick();
  alloc_counter::counting = false;
}

RC_GTEST_PROP(GaugeTripFuelProperty, RandomKeysAndDataPostValidRequestsAndSettle, ()) {
  g_posted = Posted{};
  alloc_counter::allocations = 0;
  g_link_result = 1;
  app_rig::PowerUp(*rc::gen::element<uint8_t>(0, 1, 2, 4));
  std::memset(stRxDisplayPeriodicData.data, 0, sizeof stRxDisplayPeriodicData.data);
  PutPowerMode(3);
  PutStateCode(10);
  PutAcks(0x3F);
  const int steps = *rc::gen::inRange(1, 40);
  for (int i = 0; i < steps; ++i) {
    Shake();
    // Now and then a whole random message, power and special flags included.
    if (*rc::gen::inRange(0, 10) == 0) {
      for (uint8_t& b : stRxDisplayPeriodicData.data) b = *rc::gen::arbitrary<uint8_t>();
    }
    PutKeyPrev(*rc::gen::inRange(0, 2));
    PutKeyNext(*rc::gen::inRange(0, 2));
    PutKeyBack(*rc::gen::inRange(0, 2));
    PutKeyForward(*rc::gen::inRange(0, 2));
    PutKeyOk(*rc::gen::inRange(0, 2));
    g_link_result = *rc::gen::inRange(0, 4) == 0 ? 0 : 1;
    const int hold = *rc::gen::inRange(1, 60);
    for (int t = 0; t < hold; ++t) DecodedTick();
  }
  // Constant data, keys up, the vehicle running.
  KeysUp();
  PutPowerMode(3);
  PutStateCode(10);
  PutAcks(0x3F);
  g_link_result = 1;
  for (int t = 0; t < 100; ++t) DecodedTick();
  const long before = g_posted.ours;
  for (int t = 0; t < 100; ++t) DecodedTick();
  RC_CLASSIFY(before > 0, "the three charts drew");
  RC_TAG(static_cast<int>(app_rig::Sys.openApp));
  RC_ASSERT(g_posted.bad_index == 0);
  RC_ASSERT(g_posted.long_text == 0);
  RC_ASSERT(g_posted.bad_width == 0);
  RC_ASSERT(g_posted.bad_language == 0);
  RC_ASSERT(g_posted.ours == before);
  RC_ASSERT(alloc_counter::allocations.load() == 0);
}

}  // namespace
