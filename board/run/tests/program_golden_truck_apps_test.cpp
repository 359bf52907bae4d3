// The whole program on the board, driven only by the scenario truck_apps.txt
// on the simulated vehicle controller: truck apps opened from the main menu,
// both pages, the information pages, and after a power cycle with a trailer
// selected the trailer information page first, following the vehicle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/entry.h"
#include "board/run/runner.h"
#include "board/run/tests/program_rig.h"
#include "board/sim.h"
#include "charts/hmi_system_model_data.h"
#include "charts/hmi_truck_apps_model_data.h"

namespace {

constexpr int kRowLastTruckAppsPage = 48;  // frame id 49

class TruckAppsScenario : public program_rig::ScenarioRig {
 protected:
  TruckAppsScenario() : ScenarioRig(HMI_TRUCK_APPS_SCENARIO) {}
  // Last-page reports the vehicle received so far.
  std::vector<int> pages() {
    std::vector<int> out;
    for (const board::vc::ActionRecord& a : actions(kRowLastTruckAppsPage, kRowLastTruckAppsPage)) {
      out.push_back(a.payload.empty() ? -1 : a.payload[0]);
    }
    return out;
  }

  const HmiTruckAppsState& ta_ = stHmiTruckAppsModel;
};

TEST_F(TruckAppsScenario, FromTheMainMenuThroughThePagesThenTheTrailerPageFirst) {
  at(4900);
  EXPECT_EQ(stHmiSystemModel.openApp, HMI_APP_MAIN_MENU);
  at(7400);  // OK on "Truck Apps": the received last page 0
  EXPECT_EQ(stHmiSystemModel.openApp, HMI_APP_TRUCK_APPS);
  EXPECT_EQ(ta_.page, HMI_TA_OFF_ROAD_PAGE);
  EXPECT_EQ(pages(), std::vector<int>{0});
  golden("truck_apps_off_road");
  at(8400);  // flag 78: the energy flow runs
  EXPECT_EQ(ta_.energy, HMI_TA_ENERGY_ANIMATING);
  at(9400);  // Forward: page 1
  EXPECT_EQ(ta_.page, HMI_TA_ANGLES_PAGE);
  golden("truck_apps_angles_flowing");
  at(10400);
  EXPECT_EQ(ta_.energy, HMI_TA_ENERGY_STATIC);
  golden("truck_apps_angles");
  at(12400);  // OK, OK: "4x4 System", page 1 of 2
  EXPECT_EQ(ta_.list, HMI_TA_INFO_PAGE);
  EXPECT_EQ(ta_.infoKind, 1);
  EXPECT_EQ(ta_.infoPages, 2);
  golden("truck_apps_info_page");
  at(13400);
  EXPECT_EQ(ta_.infoPosition, 2);
  at(15400);  // Back, Back: the menu, then page 1 again
  EXPECT_EQ(ta_.menuPart, HMI_TA_PAGES);
  EXPECT_EQ(ta_.page, HMI_TA_ANGLES_PAGE);
  EXPECT_EQ(pages(), (std::vector<int>{0, 1, 1}));

  // Power cycle with trailer 1 selected: its page opens first.
  at(23900);
  EXPECT_EQ(stHmiSystemModel.openApp, HMI_APP_TRUCK_APPS);
  EXPECT_EQ(ta_.shown, HMI_TA_TRAILER_PART);
  EXPECT_EQ(ta_.infoSelection, HMI_TA_SELECTED);
  EXPECT_EQ(ta_.selectedBrake, HMI_TA_BRAKE);
  EXPECT_EQ(pages(), (std::vector<int>{0, 1, 1, 2}));
  uint32_t reported = 0;
  ASSERT_TRUE(rig_.vehicle->field("LastTruckAppsPage", &reported));
  EXPECT_EQ(reported, 2u);  // the page comes back in the periodic data
  golden("truck_apps_trailer_1234");
  at(24400);
  golden("truck_apps_trailer_1240");
  at(25400);
  golden("truck_apps_trailer_error");
  at(27400);
  golden("truck_apps_trailer_gain_10");
  at(28400);
  golden("truck_apps_trailer_km");
}

}  // namespace
