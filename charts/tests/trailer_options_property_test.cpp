// Random keys, names, connected trailers and flags 78 / 79 on the trailer
// part: cursors and lines stay in range, every request names a valid
// trailer, a tick queues at most 50 texts, and a tick allocates nothing.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <string>

#include "charts/hmi_ta_options.h"
#include "charts/hmi_ta_trailer.h"
#include "charts/tests/alloc_counter.h"
#include "charts/tests/truck_rig.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"

namespace {

// The order matters: the weights in the property pick keys by index, with OK most likely and
// Forward least.
const char* const kKeys[5] = {"KeyPrev", "KeyNext", "KeyBack", "KeyForward", "KeyOk"};
constexpr int kRowDeleteTrailer = 61;
constexpr int kRowResetMileage = 62;

void CheckList(const HmiTaList& l) {
  if (l.count == 0) return;
  RC_ASSERT(l.cursor >= 1);
  RC_ASSERT(l.cursor <= l.count);
  RC_ASSERT(l.line >= 1);
  RC_ASSERT(l.line <= 4);
  RC_ASSERT(l.page <= 2);
  RC_ASSERT(l.count <= HMI_TA_TABLE_ROWS);
  // The highlight shows the cursor's entry (a page turn finishes at the next event).
  if (!l.turning) RC_ASSERT(l.cursor == HmiTaListFirstEntry(l.count, l.page) + l.line - 1);
}

void CheckTick() {
  const HmiTaOptionsState& o = stHmiTaOptions;
  // An event raised during a tick must be used up before the tick ends.
  RC_ASSERT(_sfEvent_hmi_truck_apps_model_ == HMI_EVENT_NONE);
  // `item` counts from 1 and is 0 while the options are closed, so it may equal the count;
  // `optionsItem` counts from 0 and may not.
  RC_ASSERT(o.item <= HMI_TA_OPTION_COUNT);
  RC_ASSERT(Ta.optionsItem < HMI_TA_OPTION_COUNT);
  RC_ASSERT(Ta.optionsPage <= 1);
  if (Ta.trailerPart == HMI_TA_TRAILER_OPTIONS) {
    const HmiTaList* lists[] = {&o.select, &o.rename, &o.del, &o.reset};
    const uint8_t items[] = {HMI_TA_OPTION_SELECT, HMI_TA_OPTION_RENAME, HMI_TA_OPTION_DELETE, HMI_TA_OPTION_RESET};
    for (int i = 0; i < 4; ++i) {
      // A list is checked while its own screen is shown, since the other three may hold values
      // from an earlier opening.
      if (o.item == items[i] && o.screen == HMI_TA_SCREEN_LIST) CheckList(*lists[i]);
    }
  }
  RC_ASSERT(o.checklistType <= 3);
  RC_ASSERT(o.checklistStep <= 8);
  RC_ASSERT(o.editPosition <= 14);
  RC_ASSERT(o.editIndex < HMI_TA_CHAR_MAP_SIZE);
  RC_ASSERT(o.resetBarWidth <= 67);
  RC_ASSERT(o.trailerInfoPosition < 15 || o.trailerInfoPages == 0);
  int texts = 0;
  for (const GfxCall& c : gGfx.calls) {
    if (c.kind == GfxCall::kText) RC_ASSERT(c.text.size() <= 30u);
    if (c.kind == GfxCall::kText || c.kind == GfxCall::kLanguageText) ++texts;
  }
  RC_ASSERT(texts <= 50);
  // 0 asks for no trailer and 11 for the default one. Deleting is limited to the ten stored
  // trailers, while a mileage reset may also name 11.
  for (int v : Sent(kRowConnectedTrailer)) RC_ASSERT(v >= 0 && v <= 11);
  for (int v : Sent(kRowDeleteTrailer)) RC_ASSERT(v >= 1 && v <= 10);
  for (int v : Sent(kRowResetMileage)) RC_ASSERT(v >= 1 && v <= 11);
  for (int row = kRowTrailerName1; row < kRowTrailerName1 + 10; ++row) {
    for (const auto& bytes : SentBytes(row)) RC_ASSERT(bytes.size() == 15u);
  }
}

void Tick() {
  // Emptied before the tick, so the limit of 50 texts applies to one tick and not to the whole
  // run.
  gGfx.calls.clear();
  TruckTick();
  CheckTick();
}

void RandomNames() {
  for (int k = 1; k <= 10; ++k) {
    const int length = *rc::gen::weightedElement<int>({{3, 0}, {6, 4}, {1, 15}});
    std::string name;
    // The range leaves out 0, which would end the name early, but includes bytes the character map
    // doesn't hold.
    for (int i = 0; i < length; ++i) name.push_back(static_cast<char>(*rc::gen::inRange(1, 256)));
    SetTrailerName(k, name);
  }
}

RC_GTEST_PROP(TrailerOptionsHistory, RandomKeysNamesTrailersAndFlags, ()) {
  RigReset();
  RandomNames();
  SetField("LastTruckAppsPage", 2);
  // The upper bound is excluded, so this gives 0 to 15. The values 12 to 15 name no trailer, and
  // the chart has to cope with them.
  SetField("CurrentConnectedTrailer", *rc::gen::inRange<uint32_t>(0, 16));
  SetField("TrailerConnected", *rc::gen::inRange<uint32_t>(0, 2));
  SetField("TrailerBrakeCtrlAvailable", *rc::gen::inRange<uint32_t>(0, 2));
  PowerUpRunning(HMI_SCREEN_TRUCK_APPS);
  const int steps = *rc::gen::inRange(1, 80);
  for (int i = 0; i < steps; ++i) {
    const int what = *rc::gen::weightedElement<int>({{12, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}});
    if (what == 0) {
      const char* key = *rc::gen::weightedElement<const char*>(
          {{3, kKeys[0]}, {3, kKeys[1]}, {2, kKeys[2]}, {1, kKeys[3]}, {4, kKeys[4]}});
      SetField(key, 1);
      // One tick is a plain press, 10 ticks a hold released early, and 45 ticks is long enough for
      // the mileage reset's long hold.
      const int hold = *rc::gen::weightedElement<int>({{8, 1}, {1, 10}, {1, 45}});
      for (int t = 0; t < hold; ++t) Tick();
      SetField(key, 0);
    } else if (what == 1) {
      RandomNames();
    } else if (what == 2) {
      SetField("CurrentConnectedTrailer", *rc::gen::inRange<uint32_t>(0, 16));
    } else if (what == 3) {
      SetField(*rc::gen::element("PeriodicFlag78", "PeriodicFlag79"), *rc::gen::inRange<uint32_t>(0, 2));
    } else if (what == 4) {
      SetField("TrailerBrakeCtrlAvailable", *rc::gen::inRange<uint32_t>(0, 2));
    } else if (Sys.openApp != HMI_APP_TRUCK_APPS) {
      // A random key or flag may have left the application; without reopening it the remaining
      // steps would no longer reach the trailer part.
      hmi_system_model_requestScreen(HMI_SCREEN_TRUCK_APPS);
    }
    const int ticks = *rc::gen::inRange(0, 8);
    for (int t = 0; t < ticks; ++t) Tick();
  }
  RC_TAG(Ta.trailerPart == HMI_TA_TRAILER_OPTIONS ? "options " + std::to_string(stHmiTaOptions.item) : "info");

  // A tick of the chart, wherever it stands, allocates nothing (after a few
  // ticks, so the recording stand-ins hold every animation already).
  for (const char* key : kKeys) SetField(key, 0);
  // With the keys released, 60 ticks outlast the timed messages for deleting and resetting.
  // TruckTick is called directly, because the checks in Tick allocate themselves.
  for (int t = 0; t < 60; ++t) TruckTick();
  RC_ASSERT(TruckTickAllocations(40) == 0L);
}

}  // namespace
