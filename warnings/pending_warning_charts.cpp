// Placeholder warning charts until the charts land: they follow the execution
// model and show nothing.
#include "warnings/hmi_warnings_apps_model.h"
#include "warnings/hmi_warnings_vorn_model.h"

// Keeps a small state for each of two charts, which goes from inactive to waiting on the first
// gateway call and to active on a later start event. Most entry points hand an event and the
// chart's gateway to HmiChartSend, and the gateway passes that event to Run. The apps chart drives
// the other one by passing its tick on once active. Key, pop-up and suppression calls change
// nothing, and the warning mode is only stored and read back.
HmiChartEvent _sfEvent_hmi_warnings_vorn_model_;
HmiChartEvent _sfEvent_hmi_warnings_apps_model_;

namespace {

struct PendingWarningChart {
  uint8_t active;
  uint8_t top;
};

PendingWarningChart vorn_state;
PendingWarningChart apps_state;
uint8_t warning_mode;

constexpr HmiChartEvent kVornStart = 14;
constexpr HmiChartEvent kVornTick = 7;
constexpr HmiChartEvent kAppsStart = 2;
constexpr HmiChartEvent kAppsTick = 22;
constexpr HmiChartEvent kAppsShowArea = 7;
constexpr HmiChartEvent kAppsHideArea = 6;
constexpr HmiChartEvent kAppsUnitsChanged = 17;

// The first call after init_data only enters the chart and drops its event. A start sent to a
// cleared chart therefore leaves it waiting, and a second start makes it active, so the gateway
// has to run once before start. Only init_data leaves the active state.
void Run(PendingWarningChart* chart, HmiChartEvent start, HmiChartEvent event) {
  if (!chart->active) {
    chart->active = 1;
    chart->top = HMI_TOP_WAITING;
  } else if (chart->top == HMI_TOP_WAITING && event == start) {
    chart->top = HMI_TOP_ACTIVE;
  }
}

void SendApps(HmiChartEvent event) {
  HmiChartSend(&_sfEvent_hmi_warnings_apps_model_, event, hmi_warnings_apps_model_gateway);
}

}  // namespace

void hmi_warnings_vorn_model_init(void) { _sfEvent_hmi_warnings_vorn_model_ = HMI_EVENT_NONE; }
void hmi_warnings_vorn_model_init_data(void) {
  // Back to inactive, so the next gateway call is an entry again.
  vorn_state = PendingWarningChart{};
  warning_mode = 0;
}
void hmi_warnings_vorn_model_gateway(void) { Run(&vorn_state, kVornStart, _sfEvent_hmi_warnings_vorn_model_); }
void hmi_warnings_vorn_model_start(void) {
  HmiChartSend(&_sfEvent_hmi_warnings_vorn_model_, kVornStart, hmi_warnings_vorn_model_gateway);
}
void hmi_warnings_vorn_model_tick(void) {
  HmiChartSend(&_sfEvent_hmi_warnings_vorn_model_, kVornTick, hmi_warnings_vorn_model_gateway);
}
void hmi_warnings_vorn_model_setSuppressed(uint8_t) {}
void hmi_warnings_vorn_model_setMode(uint8_t mode) { warning_mode = mode; }
uint8_t hmi_warnings_vorn_model_getMode(void) { return warning_mode; }
void hmi_warnings_vorn_model_showPopup(void) {}

void hmi_warnings_apps_model_init(void) { _sfEvent_hmi_warnings_apps_model_ = HMI_EVENT_NONE; }
void hmi_warnings_apps_model_init_data(void) { apps_state = PendingWarningChart{}; }
void hmi_warnings_apps_model_gateway(void) {
  Run(&apps_state, kAppsStart, _sfEvent_hmi_warnings_apps_model_);
  // Tested after Run, so ticks that come before the start event stop here.
  if (apps_state.top == HMI_TOP_ACTIVE && _sfEvent_hmi_warnings_apps_model_ == kAppsTick) hmi_warnings_vorn_model_tick();
}
void hmi_warnings_apps_model_start(void) { SendApps(kAppsStart); }
void hmi_warnings_apps_model_tick(void) { SendApps(kAppsTick); }
void hmi_warnings_apps_model_showArea(void) { SendApps(kAppsShowArea); }
void hmi_warnings_apps_model_hideArea(void) { SendApps(kAppsHideArea); }
void hmi_warnings_apps_model_unitsChanged(void) { SendApps(kAppsUnitsChanged); }
void hmi_warnings_apps_model_onKeyPrev(uint8_t) {}
void hmi_warnings_apps_model_onKeyNext(uint8_t) {}
void hmi_warnings_apps_model_onKeyBack(uint8_t) {}
void hmi_warnings_apps_model_onKeyForward(uint8_t) {}
void hmi_warnings_apps_model_onKeyOk(uint8_t) {}
