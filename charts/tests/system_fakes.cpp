/*
 * Stands in for everything the system chart calls, so that the real chart can run alone in a test.
 * Each fake appends a short text entry to the one log in gWorld, which makes the order of calls
 * across modules checkable. Answers the chart asks for come from fields of gWorld that a test sets
 * beforehand, and optional hooks let a test react to keys and page entries. Tests drive the chart
 * through PowerUp and Tick, then search the log with LogWith and LogFind.
 */
#include "charts/tests/system_fakes.h"

#include <gtest/gtest.h>

#include "charts/hmi_fuel_econ_model.h"
#include "charts/hmi_gauge_mode_model.h"
#include "charts/hmi_info_model.h"
#include "charts/hmi_settings_model.h"
#include "charts/hmi_trip_mode_model.h"
#include "charts/hmi_truck_apps_model.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"
#include "platform/hmi_logic.h"
#include "warnings/hmi_warnings_apps_model.h"
#include "warnings/hmi_warnings_vorn_model.h"
#include "warnings/wrn_mgr.h"

FakeWorld gWorld;
// A reference to the chart's own state, not a copy, so tests see each change at once.
HmiSystemChartState& Sys = stHmiSystemModel;

namespace {
void Log(const std::string& entry) { gWorld.log.push_back(entry); }

// Every test starts from a still vehicle and empty records, also when a
// binary runs all its tests in one process.
class FreshWorld : public testing::EmptyTestEventListener {
  // Runs before the test's fixture is built, so whatever a fixture or test body sets up is kept.
  void OnTestStart(const testing::TestInfo&) override {
    gWorld = FakeWorld{};
    gGfx.Clear();
    // A listener left by one test must not be called during the next.
    gGfxListener = nullptr;
  }
};
// The initializer runs before main, which registers the listener ahead of the first test.
// GoogleTest takes ownership of it and deletes it.
const bool kFreshWorldListening = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
  return true;
}();
}  // namespace

std::vector<std::string> LogWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& e : gWorld.log) {
    // Matches only at the start of an entry; an empty prefix would return the whole log.
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  }
  return out;
}

int LogFind(const std::string& entry, size_t from) {
  // The entry at from is included. A start past the end simply gives -1, and the whole text has to
  // match, not a prefix.
  for (size_t i = from; i < gWorld.log.size(); ++i) {
    if (gWorld.log[i] == entry) return static_cast<int>(i);
  }
  return -1;
}

void ClearLog() { gWorld.log.clear(); }

// The order matters: ticks do nothing until onGraphicsReady has run, so it comes last. Inputs that
// should shape start-up must be in gWorld.rx before this call.
void PowerUp() {
  hmi_system_model_init();
  hmi_system_model_init_data();
  hmi_system_model_gateway();
  hmi_system_model_chooseInitialScreen();
  hmi_system_model_onGraphicsReady();
}

void Tick() { hmi_system_model_onTick(); }

void Ticks(int n) {
  for (int i = 0; i < n; ++i) Tick();
}

// ---- language, logic ---------------------------------------------------------

#ifndef HMI_FAKES_REAL_LANGUAGE
uint8_t HmiLngSetLanguage(uint8_t language) {
  // Logged before the range check, so a refused language shows up as well. The guard around this
  // fake lets a binary link the real function without a second definition.
  Log("lng." + std::to_string(language));
  // Tables 0 to 2 are accepted with 1; language 3, for example, returns 0.
  return language <= 2;
}
#endif
uint8_t HmiLogicIsResetOrSettingsActive(void) { return gWorld.reset_or_settings; }

// ---- warnings ----------------------------------------------------------------

void WrnMgrInit(void) { Log("wrn.init"); }
uint8_t WrnMgrAnyUnacknowledged(void) { return gWorld.unacknowledged; }
uint8_t WrnMgrAnyUnacknowledgedNotApps(void) { return gWorld.unacknowledged_not_apps; }
uint8_t WrnMgrAnyPending(void) { return gWorld.pending; }

void hmi_warnings_vorn_model_setSuppressed(uint8_t on) { Log("vorn.setSuppressed." + std::to_string(on)); }
void hmi_warnings_vorn_model_setMode(uint8_t mode) { Log("vorn.setMode." + std::to_string(mode)); }
void hmi_warnings_apps_model_tick(void) { Log("wapps.tick"); }
void hmi_warnings_apps_model_showArea(void) { Log("wapps.showArea"); }
void hmi_warnings_apps_model_hideArea(void) { Log("wapps.hideArea"); }
void hmi_warnings_apps_model_unitsChanged(void) { Log("wapps.unitsChanged"); }

// ---- charts ------------------------------------------------------------------

void FakeLog(const std::string& entry) { Log(entry); }

// Builds entries such as gauge.key.Ok.1. The entry is written before the hook runs, so anything
// the hook logs comes after it.
void FakeKey(const std::string& chart, const std::string& key, uint8_t action) {
  Log(chart + ".key." + key + "." + std::to_string(action));
  if (gWorld.on_key) gWorld.on_key(chart, key, action);
}

namespace {
void Key(const std::string& chart, const std::string& key, uint8_t action) { FakeKey(chart, key, action); }
void Enter(const std::string& chart) {
  Log(chart + ".enter");
  // The hook runs inside the chart's own enter call, after the entry is logged.
  if (gWorld.on_enter) gWorld.on_enter(chart);
}
}  // namespace

// Defines the full set of calls for one application. The name must be a string literal, because it
// is joined to the suffix at compile time: "gauge" ".tick" becomes gauge.tick.
#define HMI_FAKE_APP(model, name)                                              \
  void model##_tick(void) { Log(name ".tick"); }                               \
  void model##_enter(void) { Enter(name); }                                    \
  void model##_exit(void) { Log(name ".exit"); }                               \
  void model##_unitsChanged(void) { Log(name ".unitsChanged"); }               \
  void model##_onKeyPrev(uint8_t action) { Key(name, "Prev", action); }        \
  void model##_onKeyNext(uint8_t action) { Key(name, "Next", action); }        \
  void model##_onKeyBack(uint8_t action) { Key(name, "Back", action); }        \
  void model##_onKeyForward(uint8_t action) { Key(name, "Forward", action); }  \
  void model##_onKeyOk(uint8_t action) { Key(name, "Ok", action); }

HMI_FAKE_APP(hmi_gauge_mode_model, "gauge")
HMI_FAKE_APP(hmi_trip_mode_model, "trip")
HMI_FAKE_APP(hmi_fuel_econ_model, "fuel")
#ifndef HMI_FAKES_REAL_TRUCK_APPS
HMI_FAKE_APP(hmi_truck_apps_model, "truck")
#endif
HMI_FAKE_APP(hmi_settings_model, "settings")
HMI_FAKE_APP(hmi_info_model, "info")

void hmi_warnings_apps_model_onKeyPrev(uint8_t action) { Key("wapps", "Prev", action); }
// The macro cannot serve for the warnings model: it would define its tick and unitsChanged a
// second time.
void hmi_warnings_apps_model_onKeyNext(uint8_t action) { Key("wapps", "Next", action); }
void hmi_warnings_apps_model_onKeyBack(uint8_t action) { Key("wapps", "Back", action); }
void hmi_warnings_apps_model_onKeyForward(uint8_t action) { Key("wapps", "Forward", action); }
void hmi_warnings_apps_model_onKeyOk(uint8_t action) { Key("wapps", "Ok", action); }

void hmi_info_model_popupHidden(void) { Log("info.popupHidden"); }
#ifndef HMI_FAKES_REAL_TRUCK_APPS
// Shares the guard of the truck fakes above, since the real model brings this function along.
void hmi_truck_apps_model_requestTrailerPage(void) { Log("truck.requestTrailerPage"); }
#endif
