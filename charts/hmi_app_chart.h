// What the application charts share beyond the execution model: the top of
// their gateway, the key action codes turned into chart events, and the
// hold-to-reset bar.
#pragma once

#include <cstdint>

#include "charts/hmi_chart_model.h"

// The event a key input raises for an action code, or HMI_EVENT_NONE.
struct HmiAppKeyEvents {
  HmiChartEvent release, press, hold, long_hold;
};

inline HmiChartEvent HmiAppKeyEvent(const HmiAppKeyEvents& events, uint8_t action) {
  switch (action) {
    case HMI_KEY_ACTION_RELEASE: return events.release;
    case HMI_KEY_ACTION_PRESS: return events.press;
    case HMI_KEY_ACTION_HOLD: return events.hold;
    case HMI_KEY_ACTION_LONG: return events.long_hold;
    default: return HMI_EVENT_NONE;
  }
}

// The first gateway call, the start and the show of an application chart
// whose state has the fields active, top and child. Returns 1 when the event
// is for the Shown state.
template <typename State>
uint8_t HmiAppGatewayTop(State& s, HmiChartEvent event, HmiChartEvent start, HmiChartEvent enter,
                         void (*enter_shown)(void)) {
  if (!s.active) {
    s.active = 1;
    s.top = HMI_TOP_WAITING;
    return 0;
  }
  if (s.top == HMI_TOP_WAITING) {
    if (event == start) {
      s.top = HMI_TOP_ACTIVE;
      s.child = HMI_APP_IDLE;
    }
    return 0;
  }
  if (s.top != HMI_TOP_ACTIVE) return 0;
  if (s.child == HMI_APP_IDLE) {
    if (event == enter) enter_shown();
    return 0;
  }
  return s.child == HMI_APP_SHOWN ? 1 : 0;
}

// Hold-to-reset: the bar grows by 4 every second tick up to 67. Counts one
// tick; returns 1 when the width changed.
inline uint8_t HmiAppResetBarTick(uint8_t* width, uint16_t* ticks) {
  if (++*ticks < 2) return 0;
  *ticks = 0;
  *width = static_cast<uint8_t>(*width + 4 > 67 ? 67 : *width + 4);
  return 1;
}
