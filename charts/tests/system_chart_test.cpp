// The system chart's top, tick preamble, special screens, application ticks
// and the power region with the start-up splash, against recording fakes.
#include <gtest/gtest.h>

#include "charts/tests/system_fakes.h"
#include "platform/hmi_gfx.h"

namespace {

using Strings = std::vector<std::string>;

// The fields describe a running vehicle, so the five ticks would have a screen to open if the
// chart were past its waiting state. Clearing the log drops the wrn.init entry, which leaves the
// emptiness check to judge the ticks alone.
TEST(SystemChartTop, NothingHappensBeforeGraphicsReady) {
  hmi_system_model_init();
  hmi_system_model_init_data();
  EXPECT_EQ(_sfEvent_hmi_system_model_, HMI_EVENT_NONE);
  hmi_system_model_gateway();
  EXPECT_EQ(gWorld.log, Strings{"wrn.init"});  // status manager set up at the first call
  gWorld.rx.PowerMode = 3;
  gWorld.rx.VehicleStateCode = 10;
  gWorld.rx.KeyOk = 1;
  ClearLog();
  gGfx.Clear();
  Ticks(5);
  EXPECT_TRUE(gWorld.log.empty());
  EXPECT_FALSE(gGfx.AnyRequest());
  EXPECT_EQ(Sys.top, HMI_TOP_WAITING);
  // The byte is given back after every send.
  EXPECT_EQ(_sfEvent_hmi_system_model_, HMI_EVENT_NONE);
}

TEST(SystemChartTop, EntryOfActiveSetsUpEveryRegion) {
  // Set before PowerUp because the odometer has to be drawn on entry, without a tick.
  gWorld.rx.Odometer = 1234;
  PowerUp();
  EXPECT_EQ(Sys.top, HMI_TOP_ACTIVE);
  // Odometer drawn at once with its units, blank screen reported, monitoring resumed.
  EXPECT_EQ(gGfx.text[HMI_ANIM_odo_units_text], "mi");
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_position_unit], 30);
  const int blank = LogFind("tx.ContentOnScreen.0");
  const int resume = LogFind("vorn.setSuppressed.0");
  // LogFind gives -1 for a missing entry, so this check has to come first: with blank at -1, the
  // order check below would pass on any resume entry found.
  ASSERT_GE(blank, 0);
  ASSERT_GT(resume, blank);
  // The search starts at the resume entry, so a hit at resume + 1 proves that the warnings tick is
  // the very next call.
  EXPECT_EQ(LogFind("wapps.tick", resume), resume + 1);
  EXPECT_EQ(Sys.screen, HMI_SCREEN_OFF);
  EXPECT_EQ(Sys.special, HMI_SPECIAL_NONE);
  EXPECT_EQ(Sys.keys, HMI_KEYS_BLOCKED);
  EXPECT_EQ(Sys.power, HMI_POWER_NORMAL);
  EXPECT_EQ(Sys.popup, 0);
}

TEST(SystemChartTop, MetricVehicleChangesUnitsOnceAtStart) {
  gWorld.rx.UnitSetting = 1;
  gWorld.rx.PowerMode = 3;
  gWorld.rx.VehicleStateCode = 10;
  gWorld.rx.LastActiveScreen = 1;
  PowerUp();
  // The setting is already taken over during start-up. That is why opening the gauge page later
  // brings no unitsChanged call, and only the switch to 0 below does.
  EXPECT_EQ(Sys.lastUnitsMetric, 1);
  EXPECT_EQ(gGfx.text[HMI_ANIM_odo_units_text], "km");
  Ticks(3);  // opens the gauge page
  ASSERT_EQ(Sys.openApp, HMI_APP_GAUGE);
  EXPECT_TRUE(LogWith("gauge.unitsChanged").empty());
  gWorld.rx.UnitSetting = 0;
  gGfx.Clear();
  Tick();
  EXPECT_EQ(LogWith("gauge.unitsChanged").size(), 1u);
  EXPECT_EQ(gGfx.text[HMI_ANIM_odo_units_text], "mi");
  // The setting stays at 0 here, so a count still at 1 shows that the call follows the change and
  // not the setting.
  Ticks(3);
  EXPECT_EQ(LogWith("gauge.unitsChanged").size(), 1u);
}

TEST(SystemChartPreamble, LanguageSettingPicksTheTextTable) {
  PowerUp();
  const struct {
    uint32_t setting;
    // Null means that no language call may be made. Settings and tables are not numbered alike:
    // setting 1 selects table 2 and setting 2 selects table 1.
    const char* expected;
  } cases[] = {{0, "lng.0"}, {1, "lng.2"}, {2, "lng.1"}, {3, nullptr}};
  for (const auto& c : cases) {
    gWorld.rx.LanguageSetting = c.setting;
    ClearLog();
    Tick();
    const Strings set = LogWith("lng.");
    if (c.expected == nullptr) {
      EXPECT_TRUE(set.empty()) << "setting " << c.setting;
    } else {
      EXPECT_EQ(set, Strings{c.expected}) << "setting " << c.setting;
    }
  }
}

TEST(SystemChartPreamble, WarningModeFollowsPowerModeAndStateCode) {
  PowerUp();
  const struct {
    uint32_t p, s;
    // Power modes 0 and 1 give warning modes 1 and 2 with the state codes tried here. Modes 2 and
    // 3 need their own code: 2 with 9 gives 4 and 3 with 10 gives 8, while the swapped pairs send
    // nothing.
    int mode;  // -1: left as it was
  } cases[] = {{0, 0, 1}, {0, 14, 1}, {1, 5, 2},  {2, 9, 4},  {3, 10, 8},
               {2, 10, -1}, {3, 9, -1}, {2, 8, -1}, {3, 6, -1}};
  for (const auto& c : cases) {
    gWorld.rx.PowerMode = c.p;
    gWorld.rx.VehicleStateCode = c.s;
    ClearLog();
    Tick();
    const Strings modes = LogWith("vorn.setMode.");
    if (c.mode < 0) {
      EXPECT_TRUE(modes.empty()) << c.p << "/" << c.s;
    } else {
      // Comparing the whole list also fails when the mode is sent twice in one tick.
      EXPECT_EQ(modes, Strings{"vorn.setMode." + std::to_string(c.mode)}) << c.p << "/" << c.s;
    }
  }
}

TEST(SystemChartPreamble, WarningsTickBeforeTheRegionsAndApplicationsInOrder) {
  gWorld.rx.PowerMode = 2;
  PowerUp();
  ClearLog();
  Tick();
  // The list holds the calls of one tick in order: the warning mode and warnings tick first, then
  // the test mode's power mode, then the applications, with etm last.
  const Strings expected = {"vorn.setMode.4", "wapps.tick", "etm.setPowerMode.3", "gauge.tick", "trip.tick",
                            "truck.tick", "settings.tick", "fuel.tick", "info.tick", "etm.tick"};
  // Warning mode 4 needs state code 9 beside power mode 2; without it the first expected entry
  // would not be logged.
  gWorld.rx.VehicleStateCode = 9;
  ClearLog();
  Tick();
  Strings got;
  for (const std::string& e : gWorld.log) {
    // Other entries, such as the language call, are dropped so that the test depends only on the
    // order of ticks and mode calls. rfind with position 0 is a starts-with test.
    if (e.find(".tick") != std::string::npos || e.rfind("vorn.setMode", 0) == 0 ||
        e.rfind("etm.setPowerMode", 0) == 0) {
      got.push_back(e);
    }
  }
  EXPECT_EQ(got, expected);
}

// ---- special screens ----------------------------------------------------------

struct SpecialCase {
  uint32_t voltage, no_config, self_test;
  // The expected value of Sys.special, followed by the animation that must be 1 while that screen
  // is up and get a single 0 when it goes.
  uint8_t expected;
  uint16_t deck;
};

TEST(SpecialScreens, VoltageOverNoConfigOverSelfTest) {
  const SpecialCase cases[] = {
      {0, 0, 1, HMI_SPECIAL_SELF_TEST, HMI_ANIM_self_test_deck},
      {0, 1, 0, HMI_SPECIAL_NO_CONFIG, HMI_ANIM_no_config_deck},
      {0, 1, 1, HMI_SPECIAL_NO_CONFIG, HMI_ANIM_no_config_deck},
      {1, 0, 0, HMI_SPECIAL_VOLTAGE, HMI_ANIM_ab_voltage_deck},
      {1, 1, 1, HMI_SPECIAL_VOLTAGE, HMI_ANIM_ab_voltage_deck},
  };
  for (const SpecialCase& c : cases) {
    // The records are reset for each test, not for each pass of a loop, so every case starts its
    // own fresh world and powers up again.
    gWorld = FakeWorld{};
    gGfx.Clear();
    PowerUp();
    gWorld.rx.AbVoltage = c.voltage;
    gWorld.rx.NoConfig = c.no_config;
    gWorld.rx.SelfTest = c.self_test;
    ClearLog();
    // Start-up draws and logs too; clearing both records leaves only what the tick under test did.
    gGfx.Clear();
    Tick();
    EXPECT_EQ(Sys.special, c.expected);
    EXPECT_EQ(gGfx.value[c.deck], 1);
    EXPECT_EQ(gGfx.value[HMI_ANIM_truck_apps_alpha_layer], 0);
    EXPECT_EQ(LogWith("vorn.setSuppressed."), Strings{"vorn.setSuppressed.1"});
    // Back to none: the deck goes, monitoring resumes with an extra warnings tick.
    gWorld.rx.AbVoltage = gWorld.rx.NoConfig = gWorld.rx.SelfTest = 0;
    ClearLog();
    gGfx.Clear();
    Tick();
    EXPECT_EQ(Sys.special, HMI_SPECIAL_NONE);
    EXPECT_EQ(gGfx.ValuesOf(c.deck), std::vector<uint16_t>{0});
    EXPECT_EQ(LogWith("vorn.setSuppressed."), Strings{"vorn.setSuppressed.0"});
    EXPECT_EQ(LogWith("wapps.tick").size(), 2u);
    EXPECT_TRUE(gGfx.ValuesOf(HMI_ANIM_truck_apps_alpha_layer).empty());  // no truck apps shown
  }
}

TEST(SpecialScreens, LeavingOneWhileTruckAppsIsShownRestoresItsLayer) {
  gWorld.rx.PowerMode = 3;
  gWorld.rx.VehicleStateCode = 10;
  // Last active screen 3 brings up the truck apps, whose layer the special screen then hides.
  gWorld.rx.LastActiveScreen = 3;
  PowerUp();
  Ticks(2);
  ASSERT_EQ(Sys.openApp, HMI_APP_TRUCK_APPS);
  gWorld.rx.SelfTest = 1;
  Tick();
  gWorld.rx.SelfTest = 0;
  gGfx.Clear();
  Tick();
  const std::vector<uint16_t> layer = gGfx.ValuesOf(HMI_ANIM_truck_apps_alpha_layer);
  // front() on an empty vector is undefined, so the test has to stop here if nothing was drawn.
  // Only the first value is checked, as that is the restoring one.
  ASSERT_FALSE(layer.empty());
  EXPECT_EQ(layer.front(), 1);
}

// ---- power region and splash ----------------------------------------------

// Power mode 2 with state code 8 starts the intro over the blank screen.
void StartIntro(uint32_t request, uint32_t type) {
  // All inputs are in place before PowerUp, since start-up already reads some of them. Last active
  // screen 2 is the trip page, which opens once the vehicle runs.
  gWorld.rx.SplashRequest = request;
  gWorld.rx.SplashType = type;
  gWorld.rx.PowerMode = 2;
  gWorld.rx.VehicleStateCode = 8;
  gWorld.rx.LastActiveScreen = 2;
  PowerUp();
  // Callers see only what the first intro tick drew and logged, not the start-up before it.
  gGfx.Clear();
  ClearLog();
  Tick();
}

TEST(Splash, FramesSplashPlaysOneFrameEveryOtherTickThenFades) {
  StartIntro(1, 1);
  ASSERT_EQ(Sys.power, HMI_POWER_INTRO);
  EXPECT_EQ(Sys.screenContent, HMI_COVERED);  // the blank screen is covered
  EXPECT_EQ(hmi_system_model_isIntroActive(), 1);
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_splash_screen_layer), std::vector<uint16_t>{0});
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_splash_screen_opacity), std::vector<uint16_t>{100});
  // The vehicle starts: the intro chooses the applications behind the splash.
  // The tick that started the intro (tick 0) already counts toward the first
  // frame, so frame k shows on tick 2k - 1.
  gWorld.rx.VehicleStateCode = 9;
  // Frame 25 falls on tick 2 * 25 - 1 = 49, so the loop ends exactly on the last frame.
  for (int tick = 1; tick <= 49; ++tick) {
    gGfx.Clear();
    ClearLog();
    Tick();
    const std::vector<uint16_t> f = gGfx.ValuesOf(HMI_ANIM_splash_screen_layer);
    if (tick % 2 == 1) {
      // Tick 1 gives (1 + 1) / 2 = 1 and tick 49 gives 50 / 2 = 25. The cast is needed because
      // braces do not allow an int to be narrowed to uint16_t.
      ASSERT_EQ(f, std::vector<uint16_t>{static_cast<uint16_t>((tick + 1) / 2)}) << "tick " << tick;
    } else {
      ASSERT_TRUE(f.empty()) << "tick " << tick;
    }
    // The application is entered on the first tick with the new state code, while the splash goes
    // on playing over it.
    if (tick == 1) {
      EXPECT_EQ(Sys.screen, HMI_SCREEN_APPLICATIONS);
      EXPECT_EQ(Sys.openApp, HMI_APP_TRIP);
      EXPECT_GE(LogFind("trip.enter"), 0);
      EXPECT_GE(LogFind("tx.LastActiveScreen.2"), 0);
    }
    ASSERT_EQ(LogFind("tx.IntroComplete"), -1) << "tick " << tick;
  }
  EXPECT_EQ(Sys.splashFrame, 25);
  // Frame 25 was shown on tick 49; tick 50 starts the fade.
  gGfx.Clear();
  ClearLog();
  Tick();
  EXPECT_EQ(LogWith("tx.IntroComplete").size(), 1u);
  EXPECT_EQ(Sys.splash, HMI_SPLASH_FADE_OUT);
  // Five steps of 20, one every other tick, then back to normal.
  std::vector<uint16_t> fade;
  for (int tick = 0; tick < 10; ++tick) {
    gGfx.Clear();
    Tick();
    for (uint16_t v : gGfx.ValuesOf(HMI_ANIM_splash_screen_opacity)) fade.push_back(v);
    // The intro still holds after the step to 0; the power region returns to normal on the tick
    // after these ten.
    EXPECT_EQ(Sys.power, HMI_POWER_INTRO);
  }
  EXPECT_EQ(fade, (std::vector<uint16_t>{80, 60, 40, 20, 0}));
  gGfx.Clear();
  ClearLog();
  Tick();
  EXPECT_EQ(Sys.power, HMI_POWER_NORMAL);
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_splash_screen_opacity), std::vector<uint16_t>{});
  EXPECT_EQ(Sys.openApp, HMI_APP_TRIP);
  EXPECT_EQ(Sys.appState, HMI_APP_STATE_SHOWN);
}

TEST(Splash, FrameSplashesStartWhereTheirTypeSays) {
  const struct {
    uint32_t type;
    uint8_t first, last;
  } cases[] = {{1, 0, 25}, {3, 26, 50}, {4, 92, 117}};
  for (const auto& c : cases) {
    gWorld = FakeWorld{};
    StartIntro(1, c.type);
    EXPECT_EQ(Sys.splashFrame, c.first) << "type " << c.type;
    // The starting tick already counts, hence the - 1. Type 3 spans 50 - 26 = 24 frames and needs
    // 2 * 24 - 1 = 47 ticks, while types 1 and 4 span 25 and need 49.
    Ticks(2 * (c.last - c.first) - 1);
    EXPECT_EQ(Sys.splashFrame, c.last) << "type " << c.type;
    // The last frame still belongs to playing; the fade begins one tick later.
    EXPECT_EQ(Sys.splash, HMI_SPLASH_PLAYING);
    Tick();
    EXPECT_EQ(Sys.splash, HMI_SPLASH_FADE_OUT) << "type " << c.type;
  }
}

TEST(Splash, TimedIntroKeepsTheOdometerAndWaitsForAScreen) {
  StartIntro(0, 0);
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_deck], 1);
  EXPECT_EQ(gGfx.value[HMI_ANIM_background_deck], 2);
  EXPECT_EQ(gGfx.value[HMI_ANIM_splash_screen_opacity], 0);
  Ticks(58);  // the starting tick counted as the first
  EXPECT_EQ(Sys.splash, HMI_SPLASH_PLAYING);
  EXPECT_EQ(Sys.splashDone, 0);
  Tick();  // 60th tick
  EXPECT_EQ(Sys.splashDone, 1);
  // IntroComplete is not sent on the tick that sets splashDone but on the next one, so the log is
  // cleared in between.
  ClearLog();
  Tick();
  EXPECT_EQ(LogWith("tx.IntroComplete").size(), 1u);
  // Two silent fade steps from 40, then it waits: no screen was chosen.
  gGfx.Clear();
  // Twenty ticks go far beyond the two steps from 40 to 0, which shows that the intro stays active
  // for as long as state code 8 chooses no screen.
  Ticks(20);
  EXPECT_TRUE(gGfx.ValuesOf(HMI_ANIM_splash_screen_opacity).empty());
  EXPECT_EQ(Sys.splashOpacity, 0);
  EXPECT_EQ(Sys.power, HMI_POWER_INTRO);
  // Parked with the key off: the intro ends and the blank screen comes back.
  gWorld.rx.PowerMode = 0;
  gWorld.rx.VehicleStateCode = 0;
  ClearLog();
  Tick();
  EXPECT_EQ(Sys.power, HMI_POWER_NORMAL);
  EXPECT_EQ(Sys.screen, HMI_SCREEN_OFF);
  EXPECT_EQ(Sys.screenContent, HMI_CONTENT);
  EXPECT_GE(LogFind("tx.ContentOnScreen.0"), 0);
}

TEST(Splash, ModelSplashFadesLogoInRunsTheSpotlightAndFadesOut) {
  StartIntro(1, 2);
  EXPECT_EQ(gGfx.value[HMI_ANIM_splash_screen_layer], 91);
  gGfx.Clear();
  // Eighty ticks carry the splash through logo, spotlight and logo out, and into the final fade.
  Ticks(80);
  // Logo in: 20, 40, ... 100; spotlight 0..100 by tens; logo out 80 .. 0.
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tarvo_splash_logo_opacity),
            (std::vector<uint16_t>{20, 40, 60, 80, 100, 80, 60, 40, 20, 0}));
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_tarvo_spotlight_image_position),
            (std::vector<uint16_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  const std::vector<uint16_t> spot = gGfx.ValuesOf(HMI_ANIM_tarvo_spotlight_image_opacity);
  ASSERT_FALSE(spot.empty());
  // Only the last value matters here: the spotlight must end up invisible.
  EXPECT_EQ(spot.back(), 0);
  EXPECT_EQ(Sys.splash, HMI_SPLASH_FADE_OUT);
  // The fade starts again from 100 and is shown.
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_splash_screen_opacity).front(), 80);
}

TEST(Splash, WithdrawnSplashRequestStillCountsTheFadeDownSilently) {
  StartIntro(1, 1);
  // Tick 50 starts the fade, so the request is withdrawn while it is already under way.
  Ticks(51);
  ASSERT_EQ(Sys.splash, HMI_SPLASH_FADE_OUT);
  gWorld.rx.SplashRequest = 0;
  gGfx.Clear();
  // Five steps at one every other tick fit into ten ticks, so the opacity gets to 0 although
  // nothing is drawn.
  Ticks(10);
  EXPECT_TRUE(gGfx.ValuesOf(HMI_ANIM_splash_screen_opacity).empty());
  EXPECT_EQ(Sys.splashOpacity, 0);
}

TEST(Splash, RunningVehicleWithAWarningRaisesThePopupOnceDuringTheIntro) {
  StartIntro(1, 1);
  gWorld.rx.VehicleStateCode = 9;
  gWorld.unacknowledged = 1;
  gWorld.unacknowledged_not_apps = 1;
  ClearLog();
  Tick();
  EXPECT_EQ(Sys.introPopupRaised, 1);
  EXPECT_EQ(Sys.popup, HMI_POPUP_SHOWN_RUNNING);
  EXPECT_EQ(LogWith("wapps.showArea").size(), 1u);
  // The warning stays unacknowledged during these ticks, so only the chart's own memory of having
  // raised the popup keeps showArea from being called again.
  ClearLog();
  Ticks(5);
  EXPECT_TRUE(LogWith("wapps.showArea").empty());
}

TEST(Splash, ArmedTestModeIsChosenBehindTheSplash) {
  StartIntro(1, 1);
  gWorld.rx.VehicleStateCode = 10;
  gWorld.rx.PowerMode = 3;
  // Power mode 3 with state code 10 would otherwise open an application; being armed makes test
  // mode win, and the intro keeps running over it.
  gWorld.armed = 1;
  ClearLog();
  Tick();
  EXPECT_EQ(Sys.screen, HMI_SCREEN_TEST_MODE);
  EXPECT_EQ(LogWith("etm.enter").size(), 1u);
  EXPECT_EQ(Sys.power, HMI_POWER_INTRO);
}

TEST(Splash, ParkedAccessoryModeEndsTheIntroOnTheReportedOdometer) {
  StartIntro(1, 1);
  gWorld.rx.PowerMode = 1;
  gWorld.rx.VehicleStateCode = 12;
  ClearLog();
  Tick();
  // One tick is enough: the intro ends while the frames are still playing, without a fade.
  EXPECT_EQ(Sys.power, HMI_POWER_NORMAL);
  EXPECT_EQ(Sys.screen, HMI_SCREEN_REPORTED_ODOMETER);
  EXPECT_GE(LogFind("tx.ContentOnScreen.2"), 0);
}

}  // namespace
