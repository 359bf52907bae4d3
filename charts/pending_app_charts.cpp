// Placeholder application charts until their own charts land:
// each follows the execution model (waiting for start, Idle, Shown), shows
// nothing and answers "no" to every question.
#include "charts/hmi_info_model.h"

namespace {

// init_data zeroes the whole record, which also clears active, so the next gateway call activates
// the chart anew. child has a meaning only once top is HMI_TOP_ACTIVE.
struct PendingChart {
  uint8_t active;
  uint8_t top;
  uint8_t child;
};

// The three event numbers that can change the state. RunPending drops other numbers.
struct PendingEvents {
  HmiChartEvent start, enter, exit;
};

// The first run after a data reset only activates the chart and ignores its event. The gateway
// therefore has to run once before start, or the start event is spent on activation and the chart
// stays waiting.
void RunPending(PendingChart* chart, const PendingEvents& events, HmiChartEvent event) {
  if (!chart->active) {
    chart->active = 1;
    chart->top = HMI_TOP_WAITING;
    return;
  }
  if (chart->top == HMI_TOP_WAITING) {
    if (event == events.start) {
      chart->top = HMI_TOP_ACTIVE;
      chart->child = HMI_APP_IDLE;
    }
    return;
  }
  // Enter counts only from Idle and exit only from Shown, so a repeated one changes nothing.
  if (event == events.enter && chart->child == HMI_APP_IDLE) {
    chart->child = HMI_APP_SHOWN;
  } else if (event == events.exit && chart->child == HMI_APP_SHOWN) {
    chart->child = HMI_APP_IDLE;
  }
}

}  // namespace

// exit_fn is pasted onto the model name: exit gives hmi_info_model_exit. The event variable has
// external linkage, while the state and the event table stay local to this file.
#define HMI_PENDING_CHART(model, start_ev, tick_ev, enter_ev, exit_ev, exit_fn)                                   \
  HmiChartEvent _sfEvent_##model##_;                                                                        \
  namespace {                                                                                               \
  PendingChart model##_state;                                                                               \
  constexpr PendingEvents model##_events = {start_ev, enter_ev, exit_ev};                                   \
  }                                                                                                         \
  void model##_init(void) { _sfEvent_##model##_ = HMI_EVENT_NONE; }                                        \
  void model##_init_data(void) { model##_state = PendingChart{}; }                                         \
  void model##_gateway(void) { RunPending(&model##_state, model##_events, _sfEvent_##model##_); }          \
  void model##_start(void) { HmiChartSend(&_sfEvent_##model##_, start_ev, model##_gateway); }              \
  void model##_tick(void) { HmiChartSend(&_sfEvent_##model##_, tick_ev, model##_gateway); }                \
  void model##_enter(void) { HmiChartSend(&_sfEvent_##model##_, enter_ev, model##_gateway); }              \
  void model##_##exit_fn(void) { HmiChartSend(&_sfEvent_##model##_, exit_ev, model##_gateway); }

// The key handlers ignore their argument and never reach the gateway, unlike unitsChanged, which
// sends an event.
#define HMI_PENDING_APP(model, start_ev, tick_ev, enter_ev, exit_ev, units_ev)                   \
  HMI_PENDING_CHART(model, start_ev, tick_ev, enter_ev, exit_ev, exit)                              \
  void model##_unitsChanged(void) { HmiChartSend(&_sfEvent_##model##_, units_ev, model##_gateway); } \
  void model##_onKeyPrev(uint8_t) {}                                                            \
  void model##_onKeyNext(uint8_t) {}                                                            \
  void model##_onKeyBack(uint8_t) {}                                                            \
  void model##_onKeyForward(uint8_t) {}                                                         \
  void model##_onKeyOk(uint8_t) {}

// Event 6 takes the chart from waiting to Idle, 25 to Shown and 5 back to Idle; 30 and 24 match no
// transition.
HMI_PENDING_APP(hmi_info_model, 6, 30, 25, 5, 24)

void hmi_info_model_popupHidden(void) {}
