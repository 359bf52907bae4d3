// Golden pictures of the settings application on the board, opened and
// browsed with keys through the simulated vehicle controller.
#include <gtest/gtest.h>

#include "board/run/tests/program_rig.h"
#include "charts/hmi_settings_model_data.h"
#include "charts/hmi_system_model_data.h"

namespace {

using namespace program_rig;
using board::vc::Key;

struct ProgramGoldenSettings : ProgramRig {
  int t = kMenuTick;
  void Tap(Key key) {
    press(key, t);
    t += 6;
  }
  // Main menu cursor from "Gauge Mode" to "Settings", then OK.
  void OpenSettings() {
    for (int i = 0; i < 4; ++i) Tap(Key::Next);
    Tap(Key::Ok);
  }
};

TEST_F(ProgramGoldenSettings, TopMenuOpenedByKeys) {
  ASSERT_TRUE(started);
  OpenSettings();
  const display::Picture menu = panel_at(t);
  ASSERT_EQ(stHmiSystemModel.openApp, HMI_APP_SETTINGS);
  EXPECT_EQ(stHmiSettingsModel.shown, HMI_STG_SHOWN_MENU);
  EXPECT_EQ(compare_golden(menu, "program_settings_top_menu"), "");
}

TEST_F(ProgramGoldenSettings, UnitsListWithTheReportedValueChecked) {
  ASSERT_TRUE(started);
  OpenSettings();
  Tap(Key::Next);  // Language
  Tap(Key::Next);  // Units
  Tap(Key::Ok);
  const display::Picture list = panel_at(t);
  EXPECT_EQ(stHmiSettingsModel.item, HMI_STG_ITEM_FOUR_LINE);
  EXPECT_EQ(compare_golden(list, "program_settings_units_list"), "");

  // Back to the menu, then Back again: the main menu.
  Tap(Key::Back);
  Tap(Key::Back);
  panel_at(t);
  EXPECT_EQ(stHmiSystemModel.openApp, HMI_APP_MAIN_MENU);
}

}  // namespace
