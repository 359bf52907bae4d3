// The rear park aid pop-up (warning 21) by keys through the real system
// chart: the On/Off choice, the camera zoom list with and without AUTO, and
// what reaches the link.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/hmi_gfx.h"
#include "warnings/hmi_warnings_apps_model.h"
#include "warnings/tests/warnings_rig.h"
#include "warnings/wrn_cam_zoom.h"
#include "warnings/wrn_mgr.h"

namespace {

using warnings_rig::Put;
using warnings_rig::Row;
using warnings_rig::RowsOf;
using warnings_rig::TakeRows;
using warnings_rig::Tick;
using warnings_rig::Ticks;
using Rows = std::vector<Row>;

constexpr int kRowRearParkAid = 1;
constexpr int kRowRearCameraZoom = 27;
constexpr int kRowDoorDisplayed = 34;

struct ParkAid : testing::Test {
  void SetUp() override { warnings_rig::RunWithApplicationOpen(); }

  // Warning 21 with the park aid (status bit 0), the camera and the settings.
  void Raise(uint32_t status, uint32_t camera, uint32_t zoom, uint32_t auto_available) {
    Put("RearParkAidSetting", 0);
    Put("RearCameraZoomSetting", zoom);
    Put("RearCameraZoomAutoAvailable", auto_available);
    Put("RearParkAidStatus", status);
    Put("RearCameraAvailable", camera);
    Put("RearParkPopupRequest", 1);
    Step();
    Ticks(2);  // the keys go to the pop-up once they were all up
  }

  // One tick, keeping the last value of every animation.
  void Step() {
    gGfx.Clear();
    Tick();
    for (const auto& [animation, v] : gGfx.value) value[animation] = v;
    for (const GfxCall& c : gGfx.calls) {
      if (c.kind == GfxCall::kLanguageText) text[c.animation] = c.value;
      if (c.kind == GfxCall::kWarningScrollBar) scroll = {c.animation, c.value, std::stoi(c.text)};
    }
    for (const Row& r : TakeRows()) rows.push_back(r);
  }

  // A press on one tick, the release on the next.
  void Press(const char* key) {
    Put(key, 1);
    Step();
    Put(key, 0);
    Step();
  }

  std::vector<uint16_t> ZoomLines() {
    return {text[HMI_ANIM_warnings_camera_zoom_line_1_text], text[HMI_ANIM_warnings_camera_zoom_line_2_text],
            text[HMI_ANIM_warnings_camera_zoom_line_3_text], text[HMI_ANIM_warnings_camera_zoom_line_4_text]};
  }
  uint16_t Selection() { return value[HMI_ANIM_warnings_camera_zoom_selection]; }
  uint16_t Check() { return value[HMI_ANIM_warnings_camera_zoom_check_display]; }

  std::map<uint16_t, uint16_t> value;
  std::map<uint16_t, uint16_t> text;
  std::vector<int> scroll;  // layout, count, current of the last warning scroll bar
  Rows rows;
};

constexpr uint16_t kOff = 177, kAuto = 244, kZoom1 = 192, kZoom2 = 194, kZoom3 = 196;

TEST_F(ParkAid, ChoiceThenCameraListWithoutAuto) {
  Raise(1, 1, 2, 0);
  EXPECT_EQ(value[HMI_ANIM_warnings_config], 21);
  EXPECT_EQ(value[HMI_ANIM_warnings_icons_deck], 13);
  EXPECT_EQ(text[HMI_ANIM_warnings_line_3_text], 180);
  EXPECT_EQ(text[HMI_ANIM_warnings_line_4_small_text], 736);  // "Press OK for Camera Options"
  EXPECT_EQ(value[HMI_ANIM_warnings_rear_park_check_display], 1);  // On
  EXPECT_EQ(value[HMI_ANIM_warnings_rear_park_selection], 1);
  Press("KeyNext");
  EXPECT_EQ(value[HMI_ANIM_warnings_rear_park_selection], 2);
  Press("KeyPrev");
  EXPECT_EQ(value[HMI_ANIM_warnings_rear_park_selection], 1);
  Press("KeyPrev");
  EXPECT_EQ(value[HMI_ANIM_warnings_rear_park_selection], 2);
  rows.clear();
  Press("KeyOk");  // Off, then the list
  EXPECT_EQ(RowsOf(rows, kRowRearParkAid), (Rows{{kRowRearParkAid, 1, 0}}));
  EXPECT_EQ(value[HMI_ANIM_warnings_config], 22);
  EXPECT_EQ(text[HMI_ANIM_warnings_line_3_text], 190);
  EXPECT_EQ(ZoomLines(), (std::vector<uint16_t>{kOff, kZoom1, kZoom2, kZoom3}));
  EXPECT_EQ(Check(), 3);  // ZOOM 2 received
  EXPECT_EQ(Selection(), 3);
  EXPECT_EQ(value[HMI_ANIM_warnings_scroll_bar_config], 0);  // one page
  EXPECT_TRUE(scroll.empty());

  Press("KeyNext");
  EXPECT_EQ(Selection(), 4);
  Press("KeyNext");  // wraps to the first item
  EXPECT_EQ(Selection(), 1);
  Press("KeyPrev");  // and back to the last
  EXPECT_EQ(Selection(), 4);
  rows.clear();
  Press("KeyOk");
  EXPECT_EQ(RowsOf(rows, kRowRearCameraZoom), (Rows{{kRowRearCameraZoom, 3, 0}}));
  EXPECT_EQ(Check(), 4);
  rows.clear();
  Press("KeyOk");  // the checked row: nothing to send
  EXPECT_TRUE(RowsOf(rows, kRowRearCameraZoom).empty());
  EXPECT_TRUE(RowsOf(rows, kRowRearParkAid).empty());

  Press("KeyBack");  // back to the choice, from the received setting
  EXPECT_EQ(value[HMI_ANIM_warnings_config], 21);
  EXPECT_EQ(value[HMI_ANIM_warnings_rear_park_check_display], 1);
  EXPECT_EQ(value[HMI_ANIM_warnings_rear_park_selection], 1);
  Put("RearParkAidSetting", 1);  // the vehicle took Off
  Step();
  EXPECT_EQ(value[HMI_ANIM_warnings_rear_park_check_display], 2);

  // The list keeps its cursor while warning 21 stays active.
  Press("KeyOk");
  EXPECT_EQ(Selection(), 4);
  EXPECT_EQ(Check(), 4);
}

TEST_F(ParkAid, CameraListWithAutoOnTwoPages) {
  Raise(1, 1, 4, 1);
  Press("KeyOk");  // On, then the list
  EXPECT_EQ(ZoomLines(), (std::vector<uint16_t>{kOff, kAuto, kZoom1, kZoom2}));
  EXPECT_EQ(Check(), 2);
  EXPECT_EQ(Selection(), 2);
  EXPECT_EQ(value[HMI_ANIM_warnings_scroll_bar_config], 1);
  EXPECT_EQ(scroll, (std::vector<int>{2, 2, 1}));
  Press("KeyNext");
  Press("KeyNext");
  EXPECT_EQ(Selection(), 4);
  Press("KeyNext");  // ZOOM 3 brings the second page: items 2 to 5
  EXPECT_EQ(ZoomLines(), (std::vector<uint16_t>{kAuto, kZoom1, kZoom2, kZoom3}));
  EXPECT_EQ(Selection(), 4);
  EXPECT_EQ(Check(), 1);
  EXPECT_EQ(scroll, (std::vector<int>{2, 2, 2}));
  Press("KeyNext");  // wraps to Off on the first page
  EXPECT_EQ(ZoomLines(), (std::vector<uint16_t>{kOff, kAuto, kZoom1, kZoom2}));
  EXPECT_EQ(Selection(), 1);
  EXPECT_EQ(scroll, (std::vector<int>{2, 2, 1}));
  Press("KeyPrev");  // wraps to ZOOM 3 on the last page
  EXPECT_EQ(Selection(), 4);
  EXPECT_EQ(scroll, (std::vector<int>{2, 2, 2}));
  Press("KeyPrev");
  Press("KeyPrev");
  Press("KeyPrev");  // AUTO, still on the second page
  EXPECT_EQ(Selection(), 1);
  EXPECT_EQ(scroll, (std::vector<int>{2, 2, 2}));
  Press("KeyPrev");  // Off: the first page again
  EXPECT_EQ(Selection(), 1);
  EXPECT_EQ(ZoomLines()[0], kOff);
  EXPECT_EQ(scroll, (std::vector<int>{2, 2, 1}));
  rows.clear();
  Press("KeyOk");
  EXPECT_EQ(RowsOf(rows, kRowRearCameraZoom), (Rows{{kRowRearCameraZoom, 0, 0}}));
  EXPECT_EQ(Check(), 1);
}

TEST_F(ParkAid, CameraAloneGoesStraightToTheListAndBackStaysThere) {
  Raise(0, 1, 1, 0);
  EXPECT_EQ(value[HMI_ANIM_warnings_config], 22);
  EXPECT_EQ(Check(), 2);  // ZOOM 1
  Press("KeyBack");
  EXPECT_EQ(value[HMI_ANIM_warnings_config], 22);
}

// An OK that acknowledges another pop-up and so brings up 21 is not a choice
// in 21: nothing is sent and the list stays closed.
TEST_F(ParkAid, OkThatRotatesToTheParkAidPopupIsNotTakenAsItsChoice) {
  Put("RearParkAidStatus", 1);
  Put("RearCameraAvailable", 1);
  Put("RearParkPopupRequest", 1);
  Put("PowerSteeringBits", 4);  // warning 10
  for (int t = 0; t < 130; ++t) Step();  // 10 at 0, 21 at 40, 10 again at 119
  ASSERT_EQ(stWrnPopupID, 10);
  rows.clear();
  Press("KeyOk");
  EXPECT_EQ(WrnMgrGetStatus(10), WrnStatusActive | WrnStatusAcknowledged);
  EXPECT_EQ(stWrnPopupID, 21);
  EXPECT_EQ(value[HMI_ANIM_warnings_config], 21);
  EXPECT_EQ(stWrnAppsModel.choice, WRN_APPS_CURSOR_ON);
  EXPECT_TRUE(RowsOf(rows, kRowRearParkAid).empty());
  Press("KeyOk");  // now the driver chose
  EXPECT_EQ(RowsOf(rows, kRowRearParkAid), (Rows{{kRowRearParkAid, 0, 0}}));
  EXPECT_EQ(value[HMI_ANIM_warnings_config], 22);
}

// The vehicle is told a door pop-up gave way to 21 as to any other pop-up.
TEST_F(ParkAid, DoorPopupGivingWayToTheParkAidPopupSendsDoorCodeZero) {
  Put("RearParkAidStatus", 1);
  Put("RearParkPopupRequest", 1);
  Put("DoorAjarBits", 2);  // warning 3, driver door
  for (int t = 0; t <= 40; ++t) Step();
  ASSERT_EQ(stWrnPopupID, 21);
  EXPECT_EQ(RowsOf(rows, kRowDoorDisplayed), (Rows{{kRowDoorDisplayed, 1, 0}, {kRowDoorDisplayed, 0, 0}}));
}

// 21 raised again while another pop-up holds the area starts afresh with its
// On/Off choice, whatever the driver left open the last time.
TEST_F(ParkAid, RaisedAgainUnderAnotherPopupStartsWithItsChoice) {
  Put("RearParkAidStatus", 1);
  Put("RearCameraAvailable", 1);
  Put("RearParkPopupRequest", 1);
  Put("PowerSteeringBits", 4);  // warning 10 holds the area in rotation
  for (int t = 0; t <= 40; ++t) Step();
  ASSERT_EQ(stWrnPopupID, 21);
  Press("KeyOk");  // On chosen: the camera list opens
  ASSERT_EQ(value[HMI_ANIM_warnings_config], 22);
  Put("RearParkPopupRequest", 0);
  for (int t = 0; t < 5; ++t) Step();
  ASSERT_EQ(WrnMgrIsActive(21), 0);
  ASSERT_EQ(stWrnPopupID, 10);
  Put("RearParkPopupRequest", 1);
  for (int t = 0; t < 200 && stWrnPopupID != 21; ++t) Step();
  ASSERT_EQ(stWrnPopupID, 21);
  EXPECT_EQ(value[HMI_ANIM_warnings_config], 21);
  EXPECT_EQ(stWrnAppsModel.choice, WRN_APPS_CURSOR_ON);
}

}  // namespace
