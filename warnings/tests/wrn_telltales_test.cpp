// Fixed telltales, the reconfigurable telltale trackers and pages, the chime
// and the door notices.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/hmi_gfx.h"
#include "platform/tests/gfx_recorder.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/tests/fake_mm.h"
#include "warnings/tests/wrn_world.h"
#include "warnings/wrn_mgr.h"
#include "warnings/wrn_telltales.h"

namespace {

constexpr int kRowChime = 33;
constexpr int kRowDoor = 34;

using Rows = std::vector<std::pair<int, std::vector<uint8_t>>>;

Rows Sent() {
  Rows out;
  for (const FakeMmCall& c : fake_mm_calls) {
    if (c.row == kRowChime || c.row == kRowDoor) out.emplace_back(c.row, c.bytes);
  }
  fake_mm_calls.clear();
  return out;
}

class Telltales : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_mm_reset(1);
    WrnWorldReset(4);
    gGfx.Clear();
  }
  void Field(const char* name, uint32_t value) {
    WrnRawPut(name, value);
    HmiRxDecode();
  }
};

// Level 1 shows frame 14 for 80 calls and is blank from the 81st; the other
// levels show their frame for as long as they last.
TEST_F(Telltales, FourByFourLevelTiming) {
  Field("FourByFourMode", 1);
  std::vector<uint16_t> hidden_at;
  for (int call = 1; call <= 200; ++call) {
    gGfx.Clear();
    WrnTellTale1Update();
    if (call == 1) {
      EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tell_tale_1), (std::vector<uint16_t>{14}));
      EXPECT_EQ(gGfx.marks, 1);
    } else if (!gGfx.calls.empty()) {
      EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tell_tale_1), (std::vector<uint16_t>{0}));
      EXPECT_EQ(gGfx.marks, 1);
      hidden_at.push_back(static_cast<uint16_t>(call));
    }
  }
  EXPECT_EQ(hidden_at, (std::vector<uint16_t>{81}));

  // Raw 7 reads as level 4: no change, nothing posted.
  const std::pair<uint32_t, std::vector<uint16_t>> levels[] = {{2, {13}}, {3, {12}}, {4, {11}}, {7, {}}, {0, {0}}};
  for (const auto& [level, frames] : levels) {
    Field("FourByFourMode", level);
    gGfx.Clear();
    for (int call = 0; call < 200; ++call) WrnTellTale1Update();
    EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tell_tale_1), frames) << level;
  }
}

// The fixed telltales run in warning modes 4 and 8 only; outside them a lit
// one is blanked once.
TEST_F(Telltales, FixedTelltalesByMode) {
  Field("ElockerEngaged", 1);
  Field("TellTale3Flag", 1);
  Field("FourByFourMode", 3);
  WrnTellTalesUpdate();
  // Order: 2, 3, then 1.
  std::vector<std::pair<std::string, uint16_t>> posted;
  for (const GfxCall& c : gGfx.calls) {
    if (c.kind == GfxCall::kValue) posted.emplace_back(GfxName(c.animation), c.value);
  }
  EXPECT_EQ(posted, (std::vector<std::pair<std::string, uint16_t>>{
                        {"tell_tale_2", 22}, {"tell_tale_3", 9}, {"tell_tale_1", 12}}));
  gGfx.Clear();
  WrnTellTalesUpdate();
  EXPECT_TRUE(gGfx.calls.empty());

  for (uint8_t mode : {1, 2}) {
    WrnWorldSetMode(8);
    WrnTellTalesUpdate();
    gGfx.Clear();
    WrnWorldSetMode(mode);
    WrnTellTalesUpdate();
    EXPECT_EQ(gGfx.value[HMI_ANIM_tell_tale_1], 0);
    EXPECT_EQ(gGfx.value[HMI_ANIM_tell_tale_2], 0);
    EXPECT_EQ(gGfx.value[HMI_ANIM_tell_tale_3], 0);
    EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tell_tale_2).size(), 1u);
    gGfx.Clear();
    WrnTellTalesUpdate();
    EXPECT_TRUE(gGfx.calls.empty());
  }
  // Flags going off in mode 8 blank them once.
  WrnWorldSetMode(8);
  WrnTellTalesUpdate();
  Field("ElockerEngaged", 0);
  Field("TellTale3Flag", 0);
  gGfx.Clear();
  WrnTellTalesUpdate();
  WrnTellTalesUpdate();
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tell_tale_2), (std::vector<uint16_t>{0}));
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tell_tale_3), (std::vector<uint16_t>{0}));
}

// The trackers insert an RTT when its first warning turns active and remove it
// when the last one goes; RTT 7 follows the hill descent bit in modes 4 and 8.
TEST_F(Telltales, TrackersKeepTheList) {
  WrnMgrSetActive(3, 1);
  WrnMgrSetActive(5, 1);
  WrnRttUpdateList();
  EXPECT_EQ(WrnMgrRttCount(), 1);
  EXPECT_EQ(WrnMgrRttEntry(1), 1);
  WrnMgrSetActive(3, 0);
  bWrnRttRemoved = 0;
  WrnRttUpdateList();
  EXPECT_EQ(WrnMgrRttCount(), 1);
  EXPECT_EQ(bWrnRttRemoved, 0);
  WrnMgrSetActive(5, 0);
  WrnRttUpdateList();
  EXPECT_EQ(WrnMgrRttCount(), 0);
  EXPECT_EQ(bWrnRttRemoved, 1);

  // In insertion order: 32 (RTT 5), 38 (6), 16 (4), 15 (3), 14 (2), hill descent (7).
  for (uint16_t id : {32, 38, 16, 15, 14}) {
    WrnMgrSetActive(id, 1);
    WrnRttUpdateList();
  }
  Field("HillDescentBits", 0x01);
  WrnRttUpdateList();
  std::vector<uint16_t> listed;
  for (uint16_t p = 1; p <= WrnMgrRttCount(); ++p) listed.push_back(WrnMgrRttEntry(p));
  EXPECT_EQ(listed, (std::vector<uint16_t>{5, 6, 4, 3, 2, 7}));
  WrnMgrSetActive(34, 1);  // 4x4 already lit through 38
  WrnRttUpdateList();
  EXPECT_EQ(WrnMgrRttCount(), 6);

  WrnWorldSetMode(2);
  WrnRttUpdateList();
  EXPECT_EQ(WrnMgrRttCount(), 5);
  EXPECT_EQ(WrnMgrRttEntry(5), 2);
  WrnRttUpdateList();
  EXPECT_EQ(WrnMgrRttCount(), 5);
}

// Pages of three: slot 1 shows entry 3p, slot 2 entry 3p - 2, slot 3 entry 3p - 1.
TEST_F(Telltales, PagesOfThree) {
  for (uint16_t n : {5, 1, 7, 2, 6, 3, 4}) WrnMgrRttSet(n, 1);
  struct Page {
    uint16_t page;
    uint16_t tt4, tt5, tt6;
  };
  // Frames: RTT 1 2, 2 1, 3 10, 4 3, 5 8, 6 4, 7 7.
  const Page pages[] = {{1, 7, 8, 2}, {2, 10, 1, 4}, {3, 0, 3, 0}, {4, 0, 0, 0}, {0, 0, 0, 0}};
  for (const Page& p : pages) {
    gGfx.Clear();
    WrnRttShowPage(p.page);
    EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tell_tale_4), (std::vector<uint16_t>{p.tt4})) << p.page;
    EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tell_tale_5), (std::vector<uint16_t>{p.tt5})) << p.page;
    EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tell_tale_6), (std::vector<uint16_t>{p.tt6})) << p.page;
    EXPECT_EQ(gGfx.marks, 0);
  }
  gGfx.Clear();
  WrnRttShowPage(5);
  WrnRttSetSlot(0, 1);
  WrnRttSetSlot(4, 1);
  WrnRttSetSlot(1, 99);  // no such telltale: blank
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tell_tale_4), (std::vector<uint16_t>{0}));
  EXPECT_EQ(gGfx.calls.size(), 1u);
}

TEST_F(Telltales, ChimeOfTheShownWarning) {
  const std::pair<uint16_t, int> cases[] = {{10, 1}, {9, 2}, {17, 3}, {12, -1}, {0, -1}, {83, -1}};
  for (const auto& [id, chime] : cases) {
    stWrnPopupID = id;
    WrnRequestChime();
    EXPECT_EQ(Sent(), chime < 0 ? Rows{} : (Rows{{kRowChime, {static_cast<uint8_t>(chime), 0}}})) << id;
  }
}

// A door pop-up sends its chime while pending, then its door code; the next
// other pop-up sends code 0 once. Pop-up 21 counts as another pop-up.
TEST_F(Telltales, DoorNotices) {
  WrnMgrSetActive(3, 1);
  WrnMgrNextPending();
  ASSERT_EQ(stWrnPopupID, 3);
  WrnDoorDisplayedUpdate();
  EXPECT_EQ(Sent(), (Rows{{kRowChime, {4, 0}}, {kRowDoor, {1, 0}}}));
  WrnDoorDisplayedUpdate();
  EXPECT_EQ(Sent(), Rows{});

  stWrnPopupID = 12;
  WrnDoorDisplayedUpdate();
  EXPECT_EQ(Sent(), (Rows{{kRowDoor, {0, 0}}}));
  WrnDoorDisplayedUpdate();
  stWrnPopupID = 13;
  WrnDoorDisplayedUpdate();
  EXPECT_EQ(Sent(), Rows{});

  // Acknowledged (not pending): the code alone.
  WrnMgrAcknowledgeCurrent();
  stWrnPopupID = 3;
  WrnDoorDisplayedUpdate();
  EXPECT_EQ(Sent(), (Rows{{kRowDoor, {1, 0}}}));
  // The rear park aid pop-up after a door pop-up: the door is no longer shown.
  stWrnPopupID = 21;
  WrnDoorDisplayedUpdate();
  EXPECT_EQ(Sent(), (Rows{{kRowDoor, {0, 0}}}));

  const std::pair<uint16_t, std::vector<uint8_t>> doors[] = {
      {5, {5, 2}}, {6, {6, 3}}, {7, {7, 4}}, {8, {8, 5}}};
  for (const auto& [id, chime_code] : doors) {
    WrnWorldReset(4);
    fake_mm_calls.clear();
    WrnMgrSetActive(id, 1);
    WrnMgrNextPending();
    WrnDoorDisplayedUpdate();
    EXPECT_EQ(Sent(), (Rows{{kRowChime, {chime_code[0], 0}}, {kRowDoor, {chime_code[1], 0}}})) << id;
    // Hiding the area: code 0, and the same pop-up shown again reports again.
    WrnDoorDisplayedClear();
    EXPECT_EQ(Sent(), (Rows{{kRowDoor, {0, 0}}}));
    WrnMgrAcknowledgeCurrent();
    WrnDoorDisplayedUpdate();
    EXPECT_EQ(Sent(), (Rows{{kRowDoor, {chime_code[1], 0}}}));
  }
}

TEST_F(Telltales, SplashFollowsTheSystemChartIntro) {
  EXPECT_EQ(WrnIsSplashRunning(), 0);
  gWrn.intro_active = 1;
  EXPECT_EQ(WrnIsSplashRunning(), 1);
}

}  // namespace
