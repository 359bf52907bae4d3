// Tick-exact pop-up timelines through the real system chart, both warnings
// charts and the real decoder, with the gauge application open in warning
// mode 4. Tick 0 is the tick whose data first carries the warning bits.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "charts/hmi_system_model_data.h"
#include "platform/hmi_gfx.h"
#include "warnings/hmi_warnings_vorn_model.h"
#include "warnings/tests/warnings_rig.h"
#include "warnings/wrn_mgr.h"

namespace {

using warnings_rig::Put;
using warnings_rig::Row;
using warnings_rig::RowsOf;
using warnings_rig::TakeRows;
using warnings_rig::Tick;

using Shows = std::vector<std::pair<int, int>>;  // (tick, pop-up id) each time another pop-up is drawn

constexpr int kChimeRow = 33;

struct Timeline : testing::Test {
  void SetUp() override { warnings_rig::RunWithApplicationOpen(); }

  // Runs ticks [tick, until) and notes every change of the pop-up drawn, the
  // chimes requested and the ticks on which the system chart hid the area.
  void RunTo(int until) {
    for (; tick < until; ++tick) {
      if (keys.count(tick)) Put(keys[tick], 1);
      gGfx.Clear();
      Tick();
      if (keys.count(tick)) Put(keys[tick], 0);
      for (const GfxCall& c : gGfx.calls) {
        if (c.kind == GfxCall::kValue && c.animation == HMI_ANIM_warnings_config &&
            (shows.empty() || shows.back().second != stWrnPopupID)) {
          shows.emplace_back(tick, stWrnPopupID);
        }
        if (c.kind == GfxCall::kValue && c.animation == HMI_ANIM_warnings_deck && c.value == 0) hidden.push_back(tick);
      }
      for (const Row& r : RowsOf(TakeRows(), kChimeRow)) chimes.emplace_back(tick, r.b0);
      for (const auto& [animation, v] : gGfx.value) value[animation] = v;
    }
  }

  int tick = 0;
  std::map<int, const char*> keys;  // OK pressed on these ticks
  Shows shows;
  std::vector<std::pair<int, int>> chimes;
  std::vector<int> hidden;
  std::map<uint16_t, uint16_t> value;  // last value posted to each animation
};

TEST_F(Timeline, TwoPendingThenRotationEveryEightyTicks) {
  Put("PowerSteeringBits", 4);  // warning 10
  Put("PowerReducedEngineTemp", 1);  // warning 17
  RunTo(360);
  // 17 replaces 10 after the 40-tick first display; timer B, restarted with
  // it, already counts on that tick, so 10 comes back 79 ticks later.
  EXPECT_EQ(shows, (Shows{{0, 10}, {40, 17}, {119, 10}, {199, 17}, {279, 10}, {359, 17}}));
  EXPECT_EQ(chimes, (std::vector<std::pair<int, int>>{{0, 1}, {40, 3}}));
  EXPECT_TRUE(hidden.empty());
  EXPECT_EQ(WrnMgrGetStatus(10), WrnStatusActive);
  EXPECT_EQ(WrnMgrGetStatus(17), WrnStatusActive);
}

TEST_F(Timeline, OkDoesNothingInTheFirstDisplayAndAcknowledgesInTheRotation) {
  Put("PowerSteeringBits", 4);
  Put("PowerReducedEngineTemp", 1);
  keys[10] = "KeyOk";   // first display of 10
  keys[150] = "KeyOk";  // rotation, 10 shown since 119
  keys[170] = "KeyOk";  // 17
  RunTo(150);
  EXPECT_EQ(shows, (Shows{{0, 10}, {40, 17}, {119, 10}}));
  EXPECT_EQ(WrnMgrGetStatus(10), WrnStatusActive);
  RunTo(151);
  EXPECT_EQ(WrnMgrGetStatus(10), WrnStatusActive | WrnStatusAcknowledged);
  EXPECT_EQ(shows.back(), std::make_pair(150, 17));
  RunTo(171);
  EXPECT_EQ(WrnMgrGetStatus(17), WrnStatusActive | WrnStatusAcknowledged);
  EXPECT_TRUE(hidden.empty());
  RunTo(180);
  EXPECT_EQ(hidden, std::vector<int>{171});  // the tick after the last OK
  EXPECT_EQ(stWrnVornModel.content, WRN_VORN_AREA_HIDDEN);
}

TEST_F(Timeline, TimedWarningsAcknowledgeThemselves) {
  struct Case {
    const char* field;
    uint32_t bits;
    int id;
    int ends;
  } cases[] = {
      {"StabilixStatusBits", 4, 59, 80},   // type 6, 80 ticks
      {"HillDescentBits", 0x100, 78, 200},  // type 6, 200 ticks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    warnings_rig::RunWithApplicationOpen();
    tick = 0;
    shows.clear();
    hidden.clear();
    Put(c.field, c.bits);
    RunTo(c.ends);
    EXPECT_EQ(shows, (Shows{{0, c.id}}));
    EXPECT_EQ(WrnMgrGetStatus(static_cast<uint16_t>(c.id)), WrnStatusActive);
    EXPECT_TRUE(hidden.empty());
    RunTo(c.ends + 1);
    EXPECT_EQ(WrnMgrGetStatus(static_cast<uint16_t>(c.id)), WrnStatusActive | WrnStatusAcknowledged);
    EXPECT_EQ(hidden, std::vector<int>{c.ends});
  }
}

TEST_F(Timeline, TypeOneAcknowledgedClearedAndSetAgainRaisesNoPopup) {
  Put("BrakeStatusBits", 1);  // warning 19, type 1
  keys[45] = "KeyOk";
  RunTo(60);
  EXPECT_EQ(shows, (Shows{{0, 19}}));
  EXPECT_EQ(hidden, std::vector<int>{46});
  Put("BrakeStatusBits", 0);
  RunTo(65);
  EXPECT_EQ(WrnMgrGetStatus(19), WrnStatusAcknowledged);
  Put("BrakeStatusBits", 1);
  gGfx.Clear();
  RunTo(200);
  EXPECT_EQ(WrnMgrGetStatus(19), WrnStatusActive | WrnStatusAcknowledged);
  EXPECT_EQ(shows, (Shows{{0, 19}}));
  EXPECT_EQ(stWrnVornModel.content, WRN_VORN_AREA_HIDDEN);
  EXPECT_TRUE(chimes == (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST_F(Timeline, SpecialScreenStopsPollsAndBlanksTheTelltaleSlots) {
  Put("DoorAjarBits", 2);  // warning 3, RTT 1 (frame 2)
  RunTo(5);
  EXPECT_EQ(value[HMI_ANIM_tell_tale_4], 0);  // page 1: entries 3, 1, 2
  EXPECT_EQ(value[HMI_ANIM_tell_tale_5], 2);
  EXPECT_EQ(WrnMgrRttCount(), 1);
  Put("SelfTest", 1);
  RunTo(6);
  EXPECT_EQ(stHmiSystemModel.special, HMI_SPECIAL_SELF_TEST);
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tell_tale_4), std::vector<uint16_t>{0});
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tell_tale_5), std::vector<uint16_t>{0});
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tell_tale_6), std::vector<uint16_t>{0});
  Put("DoorAjarBits", 0);  // not polled while the self test is shown
  RunTo(30);
  EXPECT_EQ(WrnMgrIsActive(3), 1);
  EXPECT_EQ(value[HMI_ANIM_tell_tale_5], 0);
  Put("SelfTest", 0);
  RunTo(31);  // the first tick after the screen polls again
  EXPECT_EQ(WrnMgrIsActive(3), 0);
}

// A units change redraws the pop-up in the new units and marks the display
// changed, or the old units would stay on the panel.
TEST_F(Timeline, UnitsChangeRedrawsThePopupAndMarksTheDisplay) {
  Put("Shift4x4Bits", 2);  // warning 49: "Slow to 3 MPH"
  RunTo(5);
  Put("UnitSetting", 1);
  RunTo(6);
  size_t text_at = gGfx.calls.size();
  for (size_t i = 0; i < gGfx.calls.size(); ++i) {
    const GfxCall& c = gGfx.calls[i];
    if (c.kind == GfxCall::kLanguageText && c.animation == HMI_ANIM_warnings_line_2_text && c.value == 167) text_at = i;
  }
  ASSERT_LT(text_at, gGfx.calls.size()) << "no \"Slow to 5 KPH\"";
  bool marked = false;
  for (size_t i = text_at; i < gGfx.calls.size(); ++i) marked = marked || gGfx.calls[i].kind == GfxCall::kMark;
  EXPECT_TRUE(marked);
}

// Seven telltales listed: the last page at once, then a page every 80 ticks
// (timer B) with no warning pending; a removed one brings page 1 back on the
// next tick. Frames by RTT number: 1 -> 2, 2 -> 1, 3 -> 10, 4 -> 3, 5 -> 8,
// 6 -> 4, 7 -> 7.
TEST_F(Timeline, TelltalePagesTurnEveryEightyTicks) {
  for (uint16_t rtt = 1; rtt <= 7; ++rtt) WrnMgrRttSet(rtt, 1);
  using Slots = std::vector<uint16_t>;
  auto slots = [&] {
    return Slots{value[HMI_ANIM_tell_tale_4], value[HMI_ANIM_tell_tale_5], value[HMI_ANIM_tell_tale_6]};
  };
  RunTo(1);
  EXPECT_EQ(stWrnVornModel.rttPage, 3);
  EXPECT_EQ(slots(), (Slots{0, 7, 0}));  // entries 9, 7, 8
  RunTo(80);
  EXPECT_EQ(stWrnVornModel.rttPage, 3);
  RunTo(81);
  EXPECT_EQ(slots(), (Slots{10, 2, 1}));  // page 1: entries 3, 1, 2
  RunTo(161);
  EXPECT_EQ(slots(), (Slots{4, 3, 8}));  // page 2: entries 6, 4, 5
  RunTo(200);
  WrnMgrRttSet(2, 0);  // list 1, 3, 4, 5, 6, 7
  RunTo(201);
  EXPECT_EQ(stWrnVornModel.rttPage, 1);
  EXPECT_EQ(slots(), (Slots{3, 2, 10}));  // entries 3, 1, 2 of the new list
}

}  // namespace
