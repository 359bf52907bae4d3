// Golden pictures of the warnings on the whole program in virtual time,
// driven only through the simulated vehicle controller: the three fixed
// telltales and a reconfigurable one lit with no pop-up, then a door left
// open, which adds the doors telltale and its pop-up over the main menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/run/tests/program_rig.h"
#include "runtime/nuvra_route.h"
#include "warnings/wrn_mgr.h"

namespace {

using namespace program_rig;

using ProgramGoldenWarnings = ProgramRig;

TEST_F(ProgramGoldenWarnings, TelltalesLitThenTheDriverDoorPopup) {
  ASSERT_TRUE(started);
  const int lit = kMenuTick;
  after_tick(lit);
  vc->set_field("ElockerEngaged", 1);    // tell_tale_2, frame 22
  vc->set_field("TellTale3Flag", 1);     // tell_tale_3, frame 9
  vc->set_field("FourByFourMode", 3);    // tell_tale_1, frame 12
  vc->set_field("HillDescentBits", 1);   // RTT 7, frame 7: raises no pop-up
  const display::Picture telltales = panel_at(lit + 5);
  EXPECT_EQ(nuvraCurrentValue("tell_tale_1"), 12);
  EXPECT_EQ(nuvraCurrentValue("tell_tale_2"), 22);
  EXPECT_EQ(nuvraCurrentValue("tell_tale_3"), 9);
  EXPECT_EQ(nuvraCurrentValue("tell_tale_5"), 7);  // page 1: entry 1 in the middle slot
  EXPECT_EQ(nuvraCurrentValue("warnings_deck"), 0);
  EXPECT_EQ(compare_golden(telltales, "program_warnings_telltales"), "");

  const int door = lit + 5;
  after_tick(door);
  vc->set_field("DoorAjarBits", 2);  // the driver's door
  const display::Picture popup = panel_at(door + 5);
  EXPECT_EQ(stWrnPopupID, 3);
  EXPECT_EQ(nuvraCurrentValue("warnings_deck"), 1);
  EXPECT_EQ(nuvraCurrentValue("warnings_config"), 6);
  // The doors join the one page: entries 3, 1, 2, the doors second.
  EXPECT_EQ(nuvraCurrentValue("tell_tale_4"), 0);
  EXPECT_EQ(nuvraCurrentValue("tell_tale_5"), 7);
  EXPECT_EQ(nuvraCurrentValue("tell_tale_6"), 2);
  EXPECT_EQ(compare_golden(popup, "program_warnings_driver_door"), "");
}

// Off chosen on the rear park aid pop-up: the vehicle controller takes the
// setting and sends it back, and the check mark moves to Off.
TEST_F(ProgramGoldenWarnings, RearParkAidCheckMarkFollowsTheEchoedSetting) {
  ASSERT_TRUE(started);
  const int raise = kMenuTick;
  after_tick(raise);
  vc->set_field("RearParkAidStatus", 1);
  vc->set_field("RearParkPopupRequest", 1);
  panel_at(raise + 5);
  EXPECT_EQ(nuvraCurrentValue("warnings_config"), 21);
  EXPECT_EQ(nuvraCurrentValue("warnings_rear_park_check_display"), 1);  // On
  press(board::vc::Key::Next, raise + 5);
  panel_at(raise + 10);
  EXPECT_EQ(nuvraCurrentValue("warnings_rear_park_selection"), 2);
  press(board::vc::Key::Ok, raise + 10);
  const display::Picture off = panel_at(raise + 20);
  uint32_t setting = 0;
  ASSERT_TRUE(vc->field("RearParkAidSetting", &setting));
  EXPECT_EQ(setting, 1u);
  EXPECT_EQ(nuvraCurrentValue("warnings_rear_park_check_display"), 2);
  EXPECT_EQ(nuvraCurrentValue("warnings_config"), 21);  // no camera: no list
  EXPECT_EQ(compare_golden(off, "program_warnings_rear_park_aid_off"), "");
}

// A pop-up leaves nothing behind: the screen under a door pop-up that has
// shown and hidden again is, pixel for pixel, the screen before it: the main
// menu, an application with a title bar, and every screen of truck apps and
// its trailer part (the end of every pop-up sets the sheen's flag whatever
// is shown).
struct Field {
  const char* name;
  uint32_t value;
};

struct UnderPopup {
  const char* name;
  bool truck;                        // kTruck's vehicle, then
  std::vector<Field> vehicle;        // these fields at power-up
  std::vector<board::vc::Key> keys;  // pressed from the settled screen on, one every kKeyTicks
  const char* deck;                  // shown on the screen, with its value
  int card;
};

// An off-road truck with trailer 1 connected and selected, opened on truck apps.
const Field kTruck[] = {{"LastActiveScreen", 3},  {"OffRoadEquipped", 1},          {"DrivetrainType", 1},
                        {"Trailer1Distance", 1234}, {"TrailerBrakeCtrlAvailable", 1}, {"TrailerBrakeGain", 57},
                        {"TrailerBrakeOutput", 6},  {"TrailerConnected", 1},         {"CurrentConnectedTrailer", 1}};
constexpr int kKeyTicks = 5;

class ProgramUnderPopup : public ProgramRig, public testing::WithParamInterface<UnderPopup> {
 protected:
  void before_start(board::vc::VehicleController* c) override {
    if (GetParam().truck) {
      c->set_trailer_name(1, "Boat Trailer");
      for (const Field& f : kTruck) ASSERT_TRUE(c->set_field(f.name, f.value)) << f.name;
    }
    for (const Field& f : GetParam().vehicle) ASSERT_TRUE(c->set_field(f.name, f.value)) << f.name;
  }
};

TEST_P(ProgramUnderPopup, TheScreenAfterADoorPopupIsTheScreenBeforeIt) {
  ASSERT_TRUE(started);
  int tick = kMenuTick;
  for (board::vc::Key k : GetParam().keys) {
    press(k, tick);
    tick += kKeyTicks;
  }
  const int before = tick + kKeyTicks;
  const display::Picture was = panel_at(before);
  ASSERT_EQ(nuvraCurrentValue(GetParam().deck), GetParam().card);
  ASSERT_EQ(nuvraCurrentValue("warnings_deck"), 0);
  after_tick(before);
  vc->set_field("DoorAjarBits", 2);
  panel_at(before + 5);
  ASSERT_EQ(nuvraCurrentValue("warnings_deck"), 1);
  press(board::vc::Key::Ok, before + 45);  // past the first display: acknowledged
  after_tick(before + 50);
  vc->set_field("DoorAjarBits", 0);
  const display::Picture is = panel_at(before + 60);
  ASSERT_EQ(nuvraCurrentValue("warnings_deck"), 0);
  ASSERT_EQ(nuvraCurrentValue(GetParam().deck), GetParam().card);
  ASSERT_EQ(is.rgb.size(), was.rgb.size());
  int differ = 0, first = -1;
  for (size_t i = 0; i < was.rgb.size(); ++i) {
    if (is.rgb[i] == was.rgb[i]) continue;
    if (first < 0) first = static_cast<int>(i);
    ++differ;
  }
  EXPECT_EQ(differ, 0) << "first at x " << first % was.width << ", row " << first / was.width;
  EXPECT_EQ(compare_golden(is, std::string("program_after_door_popup_") + GetParam().name), "");
}

using K = board::vc::Key;
const UnderPopup kUnderPopup[] = {
    {"main_menu", false, {{"LastActiveScreen", 0}}, {}, "main_deck", 1},
    {"fuel_economy", false, {{"LastActiveScreen", 4}}, {}, "fuel_deck", 1},
    {"truck_apps_off_road", true, {{"LastTruckAppsPage", 0}, {"CurrentConnectedTrailer", 0}}, {}, "truck_apps_clip_xorigin", 1010},
    {"truck_apps_angles", true, {{"LastTruckAppsPage", 1}, {"CurrentConnectedTrailer", 0}}, {}, "truck_apps_clip_xorigin", 50},
    {"truck_apps_information_menu", true, {{"LastTruckAppsPage", 1}, {"CurrentConnectedTrailer", 0}}, {K::Ok},
     "shared_menu_2_deck", 1},
    {"truck_apps_information_page", true, {{"LastTruckAppsPage", 1}, {"CurrentConnectedTrailer", 0}}, {K::Ok, K::Ok},
     "truck_apps_deck", 4},
    {"trailer_information_page", true, {{"LastTruckAppsPage", 2}}, {}, "truck_apps_clip_xorigin", 530},
    {"trailer_options", true, {{"LastTruckAppsPage", 2}}, {K::Ok}, "truck_apps_deck", 9},
    {"trailer_active_list", true, {{"LastTruckAppsPage", 2}}, {K::Ok, K::Ok}, "shared_menu_2_deck", 1},
    {"trailer_checklist_types", true, {{"LastTruckAppsPage", 2}}, {K::Ok, K::Next, K::Ok}, "shared_menu_1_deck", 1},
    // The second question: the first one's icon blinks.
    {"trailer_checklist_question", true, {{"LastTruckAppsPage", 2}}, {K::Ok, K::Next, K::Ok, K::Ok, K::Next},
     "truck_apps_deck", 3},
    {"trailer_delete_list", true, {{"LastTruckAppsPage", 2}}, {K::Ok, K::Next, K::Next, K::Ok}, "truck_apps_deck", 7},
    {"trailer_name_editor", true, {{"LastTruckAppsPage", 2}}, {K::Ok, K::Next, K::Next, K::Next, K::Next, K::Ok, K::Ok},
     "truck_apps_deck", 5},
    {"trailer_mileage_reset", true, {{"LastTruckAppsPage", 2}},
     {K::Ok, K::Next, K::Next, K::Next, K::Next, K::Next, K::Ok, K::Ok}, "truck_apps_deck", 6},
};
INSTANTIATE_TEST_SUITE_P(Screens, ProgramUnderPopup, testing::ValuesIn(kUnderPopup),
                         [](const testing::TestParamInfo<UnderPopup>& i) { return std::string(i.param.name); });

}  // namespace
