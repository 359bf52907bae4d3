// Random histories of vehicle inputs: whatever came before, once the input
// stays constant the screens settle within a few ticks and stay.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include "charts/tests/system_fakes.h"

namespace {

struct Input {
  uint8_t p, s, u, a, r, w, n, special;
};

Input GenInput() {
  return {*rc::gen::inRange<uint8_t>(0, 4),  *rc::gen::inRange<uint8_t>(0, 15), *rc::gen::inRange<uint8_t>(0, 2),
          *rc::gen::inRange<uint8_t>(0, 2),  *rc::gen::inRange<uint8_t>(0, 2),  *rc::gen::inRange<uint8_t>(0, 2),
          *rc::gen::inRange<uint8_t>(0, 2),  *rc::gen::inRange<uint8_t>(0, 4)};
}

void Apply(const Input& in) {
  gWorld.rx.PowerMode = in.p;
  gWorld.rx.VehicleStateCode = in.s;
  gWorld.unacknowledged = in.u;
  gWorld.armed = in.a;
  gWorld.reset_or_settings = in.r;
  gWorld.unacknowledged_not_apps = in.w;
  gWorld.pending = in.n;
  gWorld.rx.SelfTest = in.special == 1;
  gWorld.rx.NoConfig = in.special == 2;
  gWorld.rx.AbVoltage = in.special == 3;
}

struct Observed {
  uint8_t screen, content, app, app_state, popup, area, power;
  bool operator==(const Observed&) const = default;
};

Observed Observe() {
  return {Sys.screen, Sys.screenContent, Sys.openApp, Sys.appState, Sys.popup, Sys.popupArea, Sys.power};
}

void OneTick() {
  gWorld.log.clear();
  gGfx.calls.clear();
  Tick();
}

RC_GTEST_PROP(ScreenHistory, ConstantInputAfterAnyHistorySettles, ()) {
  gWorld = FakeWorld{};
  gGfx.Clear();
  gWorld.rx.LastActiveScreen = *rc::gen::inRange<uint32_t>(0, 5);
  gWorld.rx.SplashRequest = *rc::gen::inRange<uint32_t>(0, 2);
  gWorld.rx.SplashType = *rc::gen::inRange<uint32_t>(0, 5);
  PowerUp();
  const int steps = *rc::gen::inRange(1, 12);
  for (int i = 0; i < steps; ++i) {
    Apply(GenInput());
    const int hold = *rc::gen::inRange(1, 80);
    for (int t = 0; t < hold; ++t) OneTick();
  }
  Apply(GenInput());
  // An intro started by the history plays to its end first (the power region
  // then rests); the screens follow within a few ticks and then stay.
  Observed last = Observe();
  int power_change = 0;
  int last_change = 0;
  for (int tick = 1; tick <= 300; ++tick) {
    OneTick();
    const Observed now = Observe();
    if (now.power != last.power) power_change = tick;
    if (!(now == last)) last_change = tick;
    last = now;
  }
  RC_LOG() << "power rests from tick " << power_change << ", last change on tick " << last_change << "\n";
  RC_ASSERT(power_change <= 150);
  RC_ASSERT(last_change <= power_change + 6);
}

}  // namespace
