// Golden pictures of gauge mode, the trip computer and fuel economy with the
// whole program on the board, driven only through the simulated vehicle
// controller, in English, Spanish and French. The vehicle keeps each
// application as its last active screen, so it opens behind the intro.
#include <gtest/gtest.h>

#include <string>

#include "board/run/tests/program_rig.h"
#include "charts/hmi_system_model_data.h"
#include "runtime/nuvra_route.h"

namespace {

using namespace program_rig;
using board::vc::Key;

class AppGolden : public ProgramRig, public testing::WithParamInterface<Language> {
 protected:
  void before_start(board::vc::VehicleController* c) override {
    ASSERT_TRUE(c->set_field("LanguageSetting", GetParam().setting));
    ASSERT_TRUE(c->set_field("LastActiveScreen", last_screen));
    ASSERT_TRUE(c->set_field("TransTemp", 183));
    ASSERT_TRUE(c->set_field("TripADistance", 1234));
    ASSERT_TRUE(c->set_field("TripAFuelUsed", 530));
    ASSERT_TRUE(c->set_field("TripAFuelEconomy", 233));
    ASSERT_TRUE(c->set_field("TripAHours", 2));
    ASSERT_TRUE(c->set_field("TripAMinutes", 5));
    ASSERT_TRUE(c->set_field("TripASeconds", 7));
    ASSERT_TRUE(c->set_field("TripBDistance", 53));
    ASSERT_TRUE(c->set_field("TripBFuelUsed", 9));
    ASSERT_TRUE(c->set_field("TripBFuelEconomy", 95));
    ASSERT_TRUE(c->set_field("TripBMinutes", 12));
    ASSERT_TRUE(c->set_field("TripBSeconds", 40));
    ASSERT_TRUE(c->set_field("TripBPaused", 1));
    ASSERT_TRUE(c->set_field("InstantFuelEconomy", 150));
    ASSERT_TRUE(c->set_field("AvgFuelEconomy", 217));
    ASSERT_TRUE(c->set_field("DistanceToEmpty", 212));
    const uint32_t bars[5] = {12, 19, 30, 25, 9};
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(c->set_field("FuelHistBar" + std::to_string(i + 1), bars[i]));
    ASSERT_TRUE(c->set_field("FuelHistBar5Mode", 1));
  }

  std::string name(const char* screen) const { return std::string("program_") + screen + "_" + GetParam().name; }

  uint32_t last_screen = 0;
};

class GaugeGolden : public AppGolden {
 protected:
  GaugeGolden() { last_screen = 1; }
};
class TripGolden : public AppGolden {
 protected:
  TripGolden() { last_screen = 2; }
};
class FuelGolden : public AppGolden {
 protected:
  FuelGolden() { last_screen = 4; }
};

TEST_P(GaugeGolden, TemperaturePage) {
  ASSERT_TRUE(started);
  const display::Picture page = panel_at(kMenuTick);
  EXPECT_EQ(stHmiSystemModel.openApp, HMI_APP_GAUGE);
  EXPECT_EQ(compare_golden(page, name("gauge")), "");
}

// Trip A, held OK: "Resetting" with the bar, then "Reset Complete"; Trip B paused.
TEST_P(TripGolden, PagesAndTheReset) {
  ASSERT_TRUE(started);
  EXPECT_EQ(compare_golden(panel_at(kMenuTick), name("trip_a")), "");

  // OK goes down after this tick; the next periodic message brings it to the
  // tick after the next one, the press's tick P = p + 1.
  const int p = kMenuTick + 1;
  after_tick(p - 1);
  vc->set_key(Key::Ok, true);
  const display::Picture resetting = panel_at(p + 21);  // P + 20: 4 x 7
  EXPECT_EQ(nuvraCurrentValue("trip_reset_deck"), 1);
  EXPECT_EQ(nuvraCurrentValue("trip_reset_width"), 28);
  EXPECT_EQ(compare_golden(resetting, name("trip_resetting")), "");
  const display::Picture complete = panel_at(p + 44);
  EXPECT_EQ(nuvraCurrentValue("trip_reset_deck"), 2);
  EXPECT_EQ(compare_golden(complete, name("trip_reset_complete")), "");
  after_tick(p + 45);
  vc->set_key(Key::Ok, false);

  press(Key::Forward, p + 90);
  const display::Picture trip_b = panel_at(p + 96);
  EXPECT_EQ(nuvraCurrentValue("trip_play_pause"), 2);
  EXPECT_EQ(compare_golden(trip_b, name("trip_b_paused")), "");
}

// The economy page in the three scales, the history page, its options menu
// and the duration set.
TEST_P(FuelGolden, PagesScalesAndTheDuration) {
  ASSERT_TRUE(started);
  EXPECT_EQ(compare_golden(panel_at(kMenuTick), name("fuel_mpg")), "");
  // The labels follow a change of the Units setting, which reads the economy
  // unit then.
  after_tick(kMenuTick);
  ASSERT_TRUE(vc->set_field("UnitSetting", 1));
  EXPECT_EQ(compare_golden(panel_at(kMenuTick + 3), name("fuel_l_per_100km")), "");
  ASSERT_TRUE(vc->set_field("UnitSetting", 0));
  ASSERT_TRUE(vc->set_field("FuelEconKmPerL", 1));
  after_tick(kMenuTick + 6);
  ASSERT_TRUE(vc->set_field("UnitSetting", 1));
  EXPECT_EQ(compare_golden(panel_at(kMenuTick + 9), name("fuel_km_per_l")), "");

  int r = kMenuTick + 9;
  press(Key::Forward, r);
  r += 6;
  EXPECT_EQ(compare_golden(panel_at(r), name("fuel_history")), "");
  press(Key::Forward, r);
  r += 4;
  press(Key::Next, r);
  r += 4;
  press(Key::Next, r);
  r += 4;
  EXPECT_EQ(nuvraCurrentValue("fuel_menu_1_selection"), 3);
  EXPECT_EQ(compare_golden(panel_at(r), name("fuel_options")), "");
  press(Key::Ok, r);
  const display::Picture set_to = panel_at(r + 20);
  EXPECT_EQ(nuvraCurrentValue("fuel_deck"), 3);
  EXPECT_EQ(compare_golden(set_to, name("fuel_set_to")), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, GaugeGolden, testing::ValuesIn(kLanguages), LanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, TripGolden, testing::ValuesIn(kLanguages), LanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, FuelGolden, testing::ValuesIn(kLanguages), LanguageName);

}  // namespace
