// Random keys and random periodic and name data through the system chart:
// the truck apps chart stays in range, bounds its texts, and with constant
// data settles, then posts only energy-flow frames and allocates nothing.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <string>

#include "charts/hmi_menu_engine.h"
#include "charts/hmi_ta_trailer.h"
#include "charts/tests/alloc_counter.h"
#include "charts/tests/truck_rig.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"

namespace {

const char* const kKeys[5] = {"KeyPrev", "KeyNext", "KeyBack", "KeyForward", "KeyOk"};

// Fields the truck apps read, with the raw values a random step may give them
// (beyond the accessors' ranges too).
struct RandomField {
  const char* name;
  uint32_t limit;  // values 0 .. limit - 1
};
constexpr RandomField kFields[] = {
    {"OffRoadEquipped", 2},      {"DrivetrainType", 4},         {"StabilixInfoType", 4},
    {"EldAvailable", 2},         {"TrailerBrakeCtrlAvailable", 2}, {"CurrentConnectedTrailer", 16},
    {"TrailerConnected", 2},     {"PeriodicFlag78", 2},         {"PeriodicFlag79", 2},
    {"FourByFourMode", 8},       {"HillDescentMode", 8},        {"SportMode", 8},
    {"OffRoadModeOn", 2},        {"ElockerEngaged", 2},         {"SteeringAngle", 256},
    {"SteeringAngleInvalid", 2}, {"PitchAngle", 256},           {"PitchAngleInvalid", 2},
    {"RollAngle", 256},          {"RollAngleInvalid", 2},       {"TrailerBrakeGain", 256},
    {"TrailerBrakeOutput", 256}, {"TrailerDistanceStatus", 4},  {"UnitSetting", 2},
    {"LanguageSetting", 4},      {"LastTruckAppsPage", 4},      {"Trailer1Distance", 2000000},
    {"Trailer5Distance", 2000000}, {"DefaultTrailerDistance", 2000000},
};

void CheckInvariants() {
  for (const GfxCall& c : gGfx.calls) {
    if (c.kind == GfxCall::kText) RC_ASSERT(c.text.size() <= 30u);
  }
  RC_ASSERT(_sfEvent_hmi_truck_apps_model_ == HMI_EVENT_NONE);
  RC_ASSERT(Ta.page <= HMI_TA_OFF_ROAD_PAGE);
  RC_ASSERT(Ta.infoKind <= 6);
  if (Ta.app == HMI_APP_SHOWN && Ta.menuPart == HMI_TA_LIST && Ta.list == HMI_TA_INFO_PAGE && Ta.infoKind != 0) {
    RC_ASSERT(Ta.infoPages >= 1u);
    RC_ASSERT(Ta.infoPosition >= 1u);
    RC_ASSERT(Ta.infoPosition <= Ta.infoPages);
    RC_ASSERT(Ta.infoLine == (Ta.infoPosition - 1) * 4);
  }
  const HmiMenuCursor* c = stTruckAppsMenuMain.cursor;
  if (c->visibleCount > 0) {
    RC_ASSERT(c->cursor < c->visibleCount);
    RC_ASSERT(c->page <= c->lastPage);
    RC_ASSERT(c->first + HMI_MENU_LINES >= c->cursor + 1u);
  }
  RC_ASSERT(u8CurrentConnectedTrailer <= 15);
}

void RandomNames() {
  for (int k = 1; k <= 10; ++k) {
    const int length = *rc::gen::inRange(0, 16);
    std::string name;
    for (int i = 0; i < length; ++i) name.push_back(static_cast<char>(*rc::gen::inRange(0, 256)));
    SetTrailerName(k, name);
  }
}

RC_GTEST_PROP(TruckAppsHistory, RandomKeysAndDataStayInRangeThenSettle, ()) {
  RigReset();
  gWorld = FakeWorld{};
  for (const RandomField& f : kFields) SetField(f.name, *rc::gen::inRange<uint32_t>(0, f.limit));
  RandomNames();
  PowerUpRunning(HMI_SCREEN_TRUCK_APPS);
  const int steps = *rc::gen::inRange(1, 40);
  for (int i = 0; i < steps; ++i) {
    if (Sys.openApp != HMI_APP_TRUCK_APPS && *rc::gen::inRange(0, 4) != 0) {
      hmi_system_model_requestScreen(HMI_SCREEN_TRUCK_APPS);
    }
    const int what = *rc::gen::inRange(0, 4);
    if (what == 0) {
      const char* key = kKeys[*rc::gen::inRange(0, 5)];
      SetField(key, 1);
      const int hold = *rc::gen::inRange(1, 50);
      for (int t = 0; t < hold; ++t) {
        gGfx.calls.clear();
        TruckTick();
        CheckInvariants();
      }
      SetField(key, 0);
    } else if (what == 1) {
      const RandomField& f = kFields[*rc::gen::inRange<size_t>(0, sizeof kFields / sizeof kFields[0])];
      SetField(f.name, *rc::gen::inRange<uint32_t>(0, f.limit));
    } else if (what == 2) {
      RandomNames();
    } else if (Sys.openApp != HMI_APP_TRUCK_APPS) {
      hmi_system_model_requestScreen(HMI_SCREEN_TRUCK_APPS);
    }
    const int ticks = *rc::gen::inRange(0, 12);
    for (int t = 0; t < ticks; ++t) {
      gGfx.calls.clear();
      TruckTick();
      CheckInvariants();
    }
  }

  // Constant data from here on: within a few ticks only energy-flow frames
  // are posted, and the chart's tick allocates nothing (counted around the
  // chart alone: the system chart's recording stand-ins log as they go).
  for (const char* key : kKeys) SetField(key, 0);
  if (Sys.openApp != HMI_APP_TRUCK_APPS) hmi_system_model_requestScreen(HMI_SCREEN_TRUCK_APPS);
  const int opens = *rc::gen::inRange(0, 3);
  for (int k = 0; k < opens; ++k) PressKey(*rc::gen::element("KeyOk", "KeyForward"));
  for (int t = 0; t < 60; ++t) TruckTick();
  RC_ASSERT(TruckTickAllocations(40) == 0L);
  RC_TAG(Sys.openApp == HMI_APP_TRUCK_APPS ? (Ta.shown == HMI_TA_TRAILER_PART ? "trailer" : Ta.menuPart == HMI_TA_LIST ? "list" : "pages") : "other app");
  for (const GfxCall& c : gGfx.calls) {
    if (c.kind == GfxCall::kMark) continue;
    RC_ASSERT(c.kind == GfxCall::kValue);
    // A checklist question's icon keeps blinking.
    RC_ASSERT(c.animation == HMI_ANIM_truck_apps_energy_flow_mode ||
              c.animation == HMI_ANIM_truck_apps_energy_flow_animation ||
              c.animation == HMI_ANIM_connection_icons_animation);
  }
}

}  // namespace
