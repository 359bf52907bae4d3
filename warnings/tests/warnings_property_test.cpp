// Random periodic records and keys through the real decoder, the system chart
// and both warnings charts: the status manager's invariants hold after every
// tick, no tick allocates, no text is longer than 30, and once the input is
// constant and the keys are up the display requests settle.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cstring>
#include <vector>

#include "charts/tests/alloc_counter.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/tests/fake_mm.h"
#include "warnings/hmi_warnings_vorn_model.h"
#include "warnings/tests/warnings_rig.h"
#include "warnings/tests/wrn_invariants.h"
#include "warnings/wrn_mgr.h"
#include "warnings/wrn_telltales.h"

// The recording display and link stand in for the program's and allocate as
// they record; the test links with --wrap on their (C++) symbols, so that
// their own allocations are left out of the count.
#define WRN_UNCOUNTED(ret, symbol, params, args)                 \
  extern "C" ret __real_##symbol params;                         \
  extern "C" ret __wrap_##symbol params {                        \
    const bool was = alloc_counter::counting.exchange(false);    \
    struct Restore {                                             \
      bool was;                                                  \
      ~Restore() { alloc_counter::counting = was; }              \
    } restore{was};                                              \
    return __real_##symbol args;                                 \
  }
WRN_UNCOUNTED(void, _Z14HmiGfxSetValuett, (uint16_t a, uint16_t v), (a, v))
WRN_UNCOUNTED(void, _Z13HmiGfxSetTexttPKc, (uint16_t a, const char* t), (a, t))
WRN_UNCOUNTED(void, _Z21HmiGfxSetLanguageTexttt, (uint16_t a, uint16_t t), (a, t))
WRN_UNCOUNTED(void, _Z18HmiGfxSetScrollBarttt, (uint16_t l, uint16_t n, uint16_t c), (l, n, c))
WRN_UNCOUNTED(void, _Z25HmiGfxSetWarningScrollBarttt, (uint16_t l, uint16_t n, uint16_t c), (l, n, c))
WRN_UNCOUNTED(void, _Z17HmiGfxMarkChangedv, (), ())
WRN_UNCOUNTED(int, _Z14mm_send_actioni, (int row), (row))
#undef WRN_UNCOUNTED

namespace {

constexpr const char* kKeys[] = {"KeyPrev", "KeyNext", "KeyBack", "KeyForward", "KeyOk"};

struct Step {
  std::vector<std::pair<uint8_t, uint8_t>> writes;  // raw byte, value
  uint8_t power;                                    // 0..3, or 4 to leave it
  uint8_t state;
  uint8_t keys;  // bit n: kKeys[n] down
  int park_aid;  // -1 leaves them, else bits: request, camera, park aid
  int hold;
};

rc::Gen<Step> GenStep() {
  return rc::gen::exec([] {
    Step s;
    const int n = *rc::gen::inRange(0, 4);
    for (int i = 0; i < n; ++i) {
      const bool any = *rc::gen::inRange(0, 6) == 0;
      const uint8_t byte =
          any ? *rc::gen::inRange<uint8_t>(0, HMI_RX_PERIODIC_LENGTH)
              : *rc::gen::elementOf(std::vector<uint8_t>(std::begin(wrn_invariants::kWarningBytes),
                                                         std::end(wrn_invariants::kWarningBytes)));
      s.writes.emplace_back(byte, *rc::gen::arbitrary<uint8_t>());
    }
    // Warning modes 1, 2, 4 and 8 (power 0; 1; 2 with state 9; 3 with state 10) and others.
    s.power = *rc::gen::inRange<uint8_t>(0, 8);
    s.state = *rc::gen::element<uint8_t>(9, 10, 9, 10, 0, 5);
    s.keys = *rc::gen::inRange(0, 3) == 0 ? static_cast<uint8_t>(1u << *rc::gen::inRange(0, 5)) : 0;
    // The park aid pop-up (warning 21) is raised by a request of its own.
    s.park_aid = *rc::gen::inRange(0, 4) == 0 ? *rc::gen::inRange(0, 8) : -1;
    s.hold = *rc::gen::inRange(1, 90);
    return s;
  });
}

void PutKeys(uint8_t keys) {
  for (int k = 0; k < 5; ++k) warnings_rig::Put(kKeys[k], (keys >> k) & 1u);
}

// The telltale trackers are polled on a tick only while the RTT region runs
// (not under a special screen or the splash).
bool RttRunning() { return stWrnVornModel.rtt == WRN_VORN_RTT_RUNNING && WrnIsSplashRunning() == 0; }

// Longest text posted since the last call; the recording stays small.
size_t TakeLongestText() {
  size_t longest = 0;
  for (const GfxCall& c : gGfx.calls) {
    if (c.kind == GfxCall::kText && c.text.size() > longest) longest = c.text.size();
  }
  gGfx.calls.clear();
  fake_mm_calls.clear();
  return longest;
}

RC_GTEST_PROP(WarningsChartsProperty, RandomRecordsAndKeysKeepTheWarningsSoundAndSettle, ()) {
  const auto count = *rc::gen::inRange<size_t>(1, 25);
  const auto steps = *rc::gen::container<std::vector<Step>>(count, GenStep());
  warnings_rig::RunWithApplicationOpen();

  long allocations = 0;
  bool popup_shown = false;
  bool apps_popup_shown = false;
  for (const Step& s : steps) {
    for (const auto& [byte, value] : s.writes) stRxDisplayPeriodicData.data[byte] = value;
    if (s.power < 4) {
      warnings_rig::Put("PowerMode", s.power);
      warnings_rig::Put("VehicleStateCode", s.state);
    }
    if (s.park_aid >= 0) {
      warnings_rig::Put("RearParkPopupRequest", s.park_aid & 1);
      warnings_rig::Put("RearCameraAvailable", (s.park_aid >> 1) & 1);
      warnings_rig::Put("RearParkAidStatus", (s.park_aid >> 2) & 1);
    }
    for (int t = 0; t < s.hold; ++t) {
      PutKeys(t == 0 || t + 1 < s.hold ? s.keys : 0);  // released on the last tick
      const bool rtt_was_running = RttRunning();
      alloc_counter::allocations = 0;
      alloc_counter::counting = true;
      warnings_rig::Tick();
      alloc_counter::counting = false;
      allocations += alloc_counter::allocations;
      const bool polled = rtt_was_running && RttRunning();
      if (const char* broken = wrn_invariants::Broken(hmi_warnings_vorn_model_getMode(), polled)) RC_FAIL(broken);
      RC_ASSERT(TakeLongestText() <= 30u);
      popup_shown = popup_shown || stWrnPopupID != 0;
      apps_popup_shown = apps_popup_shown || stWrnPopupID == 21;
    }
  }
  RC_ASSERT(allocations == 0L);
  RC_CLASSIFY(popup_shown, "a pop-up shown");
  RC_CLASSIFY(apps_popup_shown, "the park aid pop-up shown");

  // Constant input, keys up. What stays periodic by design turns on the 40-
  // and 80-tick timers once settled: the pop-up rotation, the telltale pages
  // (also on the 40 while a warning is pending), the rotation's first step
  // after 79; anything posted closer than that is churn.
  PutKeys(0);
  warnings_rig::Ticks(400);
  TakeLongestText();
  int last_posted = -1000;
  for (int t = 0; t < 320; ++t) {
    warnings_rig::Tick();
    if (gGfx.AnyRequest()) {
      RC_ASSERT(t - last_posted >= 39);
      last_posted = t;
    }
    TakeLongestText();
  }
}

}  // namespace
