// Random OK keys, power inputs, voltage flags, test-mode records, entries and
// leaves: the chart posts only its deck and its two bounded lines, arms only
// after the gesture, settles on every screen but the patterns, and allocates
// nothing on a tick.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include "charts/hmi_etm_vorn_model.h"
#include "charts/tests/alloc_counter.h"
#include "charts/tests/etm_rig.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"

namespace {

struct TickInput {
  uint8_t ok;
  uint8_t power;
  uint8_t voltage;
};

// Every request since the last call is one the test mode may post.
void ExpectOnlyOwnRequests() {
  for (const GfxCall& c : gGfx.calls) {
    if (c.kind == GfxCall::kMark) continue;
    if (c.kind == GfxCall::kValue) {
      RC_ASSERT(c.animation == HMI_ANIM_etm_deck);
      RC_ASSERT(c.value == 1 || c.value == 3 || c.value == 4 || c.value == 5);
    } else {
      RC_ASSERT(c.kind == GfxCall::kText);
      RC_ASSERT(c.animation == HMI_ANIM_etm_line_1_text || c.animation == HMI_ANIM_etm_line_2_text);
      RC_ASSERT(c.text.size() <= 30u);
    }
  }
  gGfx.calls.clear();
}

// The detection armed on the last tick of `ticks`: the power input went from 1
// or 2 to 3 or 4 with OK down 100 ticks before, and stayed with OK down.
bool GestureBefore(const std::vector<TickInput>& ticks) {
  const size_t n = ticks.size();
  if (n < 102) return false;
  const TickInput& before = ticks[n - 102];
  if (before.power != 1 && before.power != 2) return false;
  for (size_t i = n - 101; i < n; ++i) {
    const TickInput& t = ticks[i];
    if (!t.ok || (t.power != 3 && t.power != 4) || t.voltage) return false;
  }
  return true;
}

RC_GTEST_PROP(EtmProperty, RandomHistoriesStayBoundedArmOnlyByTheGestureAndSettle, ()) {
  EtmFreshWorld();
  const uint8_t start_power = *rc::gen::inRange<uint8_t>(1, 5);
  EtmStartChart(start_power);
  gGfx.calls.reserve(1 << 16);
  ExpectOnlyOwnRequests();
  std::vector<TickInput> ticks = {{0, start_power, 0}};
  long tick_allocations = 0;

  const int steps = *rc::gen::inRange(1, 30);
  for (int step = 0; step < steps; ++step) {
    if (*rc::gen::inRange(0, 3) == 0) {
      const auto raw = *rc::gen::container<std::vector<uint8_t>>(HMI_RX_ETM_LENGTH, rc::gen::arbitrary<uint8_t>());
      std::copy(raw.begin(), raw.end(), stRxDisplayEtmData.data);
      HmiRxDecode();
    }
    switch (*rc::gen::inRange(0, 6)) {
      case 0: hmi_etm_vorn_model_enter(); break;
      case 1: hmi_etm_vorn_model_leave(); break;
      case 2: hmi_etm_vorn_model_onKeyOk(*rc::gen::inRange<uint8_t>(0, 8)); break;
      default: break;
    }
    const TickInput in = {*rc::gen::inRange<uint8_t>(0, 2), *rc::gen::inRange<uint8_t>(1, 5),
                          static_cast<uint8_t>(*rc::gen::inRange(0, 8) == 0)};
    EtmRawPeriodic("AbVoltage", in.voltage);
    gEtmOkDown = in.ok;
    const int hold = *rc::gen::inRange(1, 130);
    for (int t = 0; t < hold; ++t) {
      const uint8_t was_armed = hmi_etm_vorn_model_isEntryArmed();
      ticks.push_back(in);
      alloc_counter::allocations = 0;
      alloc_counter::counting = true;
      EtmTick(in.power);
      alloc_counter::counting = false;
      tick_allocations += alloc_counter::allocations;
      if (!was_armed && hmi_etm_vorn_model_isEntryArmed()) RC_ASSERT(GestureBefore(ticks));
      // A tap on the test mode's screens now and then.
      if (*rc::gen::inRange(0, 16) == 0) hmi_etm_vorn_model_onKeyOk(HMI_KEY_ACTION_PRESS);
    }
    ExpectOnlyOwnRequests();
  }
  RC_ASSERT(tick_allocations == 0L);

  // Nothing changes any more: one tick may draw what changed, then nothing,
  // except on the patterns.
  EtmTick(ticks.back().power);
  gGfx.calls.clear();
  gGfx.marks = 0;
  EtmTick(ticks.back().power);
  const HmiEtmChartState& e = stHmiEtmVornModel;
  if (e.testMode == HMI_ETM_ON && e.screen == 2) {
    RC_ASSERT(gGfx.marks > 0);
  } else {
    RC_ASSERT(!gGfx.AnyRequest());
    RC_ASSERT(gGfx.marks == 0);
  }
  ExpectOnlyOwnRequests();
}

}  // namespace
