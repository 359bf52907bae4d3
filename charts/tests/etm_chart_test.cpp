// The test mode chart alone: arming, stepping through the screens, the trouble
// code list, refresh of the live screens and the pattern cycle.
#include <gtest/gtest.h>

#include "charts/hmi_etm_vorn_model.h"
#include "charts/tests/etm_rig.h"
#include "platform/hmi_gfx.h"

namespace {

HmiEtmChartState& E = stHmiEtmVornModel;

void Press() { hmi_etm_vorn_model_onKeyOk(HMI_KEY_ACTION_PRESS); }
void Release() { hmi_etm_vorn_model_onKeyOk(HMI_KEY_ACTION_RELEASE); }
void Tap() {
  Press();
  Release();
}

// SetUp leaves a started chart that is neither armed nor entered, with the screen request log and
// the row log ready for the test's own actions.
class EtmChart : public testing::Test {
 protected:
  void SetUp() override {
    EtmFreshWorld();
    EtmStartChart();
    // Drops the row 25 that start sends, so that a test sees only its own rows.
    EtmRows();
  }
  // Armed, the test mode on and OK released: screen 1.
  void OpenOnGauge() {
    EtmArm();
    hmi_etm_vorn_model_enter();
    // The level of OK is kept apart from the key events, so letting go takes both this line and
    // Release().
    gEtmOkDown = 0;
    Release();
    ASSERT_EQ(E.screen, 1);
  }
  // Ends only on a screen that taps can reach: 1 to 76, since 76 wraps to 1 and not to the banner,
  // screen 0. In the trouble code list a tap may move to the next code and leave the screen number
  // as it is.
  void StepTo(int screen) {
    while (E.screen != screen) Tap();
  }
};

TEST_F(EtmChart, StartSwitchesTheTestModeOffOnce) {
  // Repeats the work of SetUp, which has already read away the row that this test looks for.
  EtmFreshWorld();
  EtmStartChart();
  EXPECT_EQ(EtmRows(), std::vector<int>{25});
  EXPECT_EQ(E.testMode, HMI_ETM_OFF);
  EXPECT_EQ(E.detection, HMI_ETM_WATCHING);
  // The chart is past waiting, so a second start must not send row 25 again.
  hmi_etm_vorn_model_start();
  EXPECT_EQ(EtmRows(), std::vector<int>{});
  EXPECT_EQ(_sfEvent_hmi_etm_vorn_model_, HMI_EVENT_NONE);
}

TEST_F(EtmChart, SendersBeforeStartChangeNothing) {
  hmi_etm_vorn_model_init();
  hmi_etm_vorn_model_init_data();
  // This run activates the chart but start is left out, so the calls below all meet a waiting
  // chart and must be dropped.
  hmi_etm_vorn_model_gateway();
  hmi_etm_vorn_model_enter();
  hmi_etm_vorn_model_onKeyOk(HMI_KEY_ACTION_PRESS);
  hmi_etm_vorn_model_tick();
  EXPECT_EQ(E.top, HMI_TOP_WAITING);
  EXPECT_EQ(E.testMode, 0);
  EXPECT_EQ(EtmRows(), std::vector<int>{});
  EXPECT_FALSE(gGfx.AnyRequest());
}

TEST_F(EtmChart, BannerStepsOnReleaseOtherScreensOnPress) {
  EtmArm();
  EXPECT_EQ(E.screen, 0);
  EXPECT_EQ(E.dtcIndex, 1);
  hmi_etm_vorn_model_enter();
  // The rows as these tests see them: 24 on entering the test mode, 25 on switching it off, 21 on
  // showing screen 1, 22 on showing screen 3 and 23 on leaving screen 3.
  EXPECT_EQ(EtmRows(), std::vector<int>{24});
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_etm_deck), std::vector<uint16_t>{1});
  EXPECT_EQ(Line1(), "ENGINEERING");
  EXPECT_EQ(Line2(), "TEST MODE");

  gGfx.Clear();
  Press();  // the banner waits for the release
  hmi_etm_vorn_model_onKeyOk(HMI_KEY_ACTION_HOLD);
  hmi_etm_vorn_model_onKeyOk(HMI_KEY_ACTION_LONG);
  EXPECT_EQ(E.screen, 0);
  EXPECT_FALSE(gGfx.AnyRequest());
  Release();
  EXPECT_EQ(E.screen, 1);
  EXPECT_EQ(Line1(), "GAUGE");
  EXPECT_EQ(Line2(), "TEST");
  EXPECT_EQ(EtmRows(), std::vector<int>{21});

  gGfx.Clear();
  Release();  // releases on other screens do nothing
  hmi_etm_vorn_model_onKeyOk(HMI_KEY_ACTION_HOLD);
  EXPECT_EQ(E.screen, 1);
  EXPECT_FALSE(gGfx.AnyRequest());
  Press();
  EXPECT_EQ(E.screen, 2);
  Press();
  EXPECT_EQ(E.screen, 3);
  EXPECT_EQ(EtmRows(), std::vector<int>{22});
  Press();
  EXPECT_EQ(EtmRows(), std::vector<int>{23});  // the bulb check ends when screen 3 is left
  EXPECT_EQ(Line1(), "PART NUMBER");
}

TEST_F(EtmChart, ScreenSeventySixWrapsToTheGaugeTest) {
  OpenOnGauge();
  StepTo(76);
  EXPECT_EQ(Line1(), "DIGITAL INPUTS");
  // Reads away the rows gathered on the way through the screens, so the 21 below can only come
  // from the wrap.
  EtmRows();
  Press();
  EXPECT_EQ(E.screen, 1);
  EXPECT_EQ(Line1(), "GAUGE");
  EXPECT_EQ(EtmRows(), std::vector<int>{21});
}

TEST_F(EtmChart, TroubleCodeListShowsEachStoredCodeThenScreen27) {
  EtmRaw("DtcCount", 3);
  // Only the low 24 bits of a code are shown, as six hex digits: 0xFF000001 gives 000001 and
  // 0x01ABCDEF gives ABCDEF.
  EtmRaw("Dtc1", 0xFF000001);
  EtmRaw("Dtc2", 0x01ABCDEF);
  EtmRaw("Dtc3", 0x00123456);
  OpenOnGauge();
  StepTo(25);
  Press();
  EXPECT_EQ(E.screen, 26);
  EXPECT_EQ(E.onChild, HMI_ETM_CODE_LIST);
  EXPECT_EQ(Line1(), "CONTINUOUS");
  EXPECT_EQ(Line2(), "DTC $000001");
  hmi_etm_vorn_model_tick();  // the list is not refreshed
  Release();
  Press();
  EXPECT_EQ(Line2(), "DTC $ABCDEF");
  Press();
  EXPECT_EQ(Line2(), "DTC $123456");
  // The third of three codes was on show, so this press leaves the list and puts the index back to
  // 1 for the next visit.
  Press();
  EXPECT_EQ(E.screen, 27);
  EXPECT_EQ(E.dtcIndex, 1);
  EXPECT_EQ(Line1(), "VEHICLE SPEED");
}

TEST_F(EtmChart, NoStoredCodesShowNoneAndTheNextPressGoesOn) {
  OpenOnGauge();
  StepTo(26);
  // NONE is padded with two spaces to the width of a six-digit code.
  EXPECT_EQ(Line2(), "DTC $NONE  ");
  Press();
  EXPECT_EQ(E.screen, 27);
}

TEST_F(EtmChart, ReenteringTheListWithFewerCodesRestartsAtTheFirst) {
  EtmRaw("DtcCount", 3);
  EtmRaw("Dtc1", 0x111111);
  EtmRaw("Dtc2", 0x222222);
  EtmRaw("Dtc3", 0x333333);
  OpenOnGauge();
  StepTo(26);
  Press();
  Press();
  EXPECT_EQ(Line2(), "DTC $333333");
  hmi_etm_vorn_model_leave();  // a pop-up covers the test mode
  // The index stands at 3 when the count drops to 1. Entering again has to fall back to code 1, or
  // the list would show an entry beyond the count.
  EtmRaw("DtcCount", 1);
  hmi_etm_vorn_model_enter();
  EXPECT_EQ(E.dtcIndex, 1);
  EXPECT_EQ(Line2(), "DTC $111111");
  Press();
  EXPECT_EQ(E.screen, 27);
}

TEST_F(EtmChart, CoverAndUncoverShowTheSameScreenAndTellTheController) {
  OpenOnGauge();
  StepTo(3);
  EtmRows();
  gGfx.Clear();
  hmi_etm_vorn_model_leave();
  // The bulb check ends before the test mode goes off, so the order of the two rows matters.
  EXPECT_EQ(EtmRows(), (std::vector<int>{23, 25}));
  EXPECT_EQ(E.testMode, HMI_ETM_OFF);
  EXPECT_FALSE(gGfx.AnyRequest());  // leaving keeps the deck as it is
  gGfx.Clear();
  hmi_etm_vorn_model_enter();
  EXPECT_EQ(EtmRows(), (std::vector<int>{24, 22}));
  EXPECT_EQ(E.screen, 3);
  EXPECT_EQ(Line1(), "ALL MICRO CONT");
  // Entered again while on: left first, with its exit hook.
  hmi_etm_vorn_model_enter();
  // There is no 25 in between: entering while on runs the exit of screen 3 but does not switch the
  // test mode off.
  EXPECT_EQ(EtmRows(), (std::vector<int>{23, 24, 22}));
}

TEST_F(EtmChart, LiveScreenRedrawsOnlyOnAChangeOfValueOrStatus) {
  EtmRaw("VehicleSpeedMph", 653);
  OpenOnGauge();
  StepTo(27);
  // The raw value is in tenths, so 653 reads 65.3. It is right-aligned in seven places, the width
  // of UNKNOWN.
  EXPECT_EQ(Line2(), "   65.3 MPH");
  gGfx.Clear();
  for (int i = 0; i < 5; ++i) hmi_etm_vorn_model_tick();
  EXPECT_FALSE(gGfx.AnyRequest());
  EXPECT_EQ(gGfx.marks, 0);
  EtmRaw("VehicleSpeedMph", 654);
  hmi_etm_vorn_model_tick();
  EXPECT_EQ(Line2(), "   65.4 MPH");
  EXPECT_GT(gGfx.marks, 0);
  gGfx.Clear();
  // The value stays at 654 and only the status changes, so a comparison of values alone would miss
  // this redraw.
  EtmRaw("VehicleSpeedMphStatus", 3);
  hmi_etm_vorn_model_tick();
  EXPECT_EQ(Line2(), "UNKNOWN MPH");
  gGfx.Clear();
  hmi_etm_vorn_model_tick();
  EXPECT_FALSE(gGfx.AnyRequest());
}

TEST_F(EtmChart, OilPressureDrawsASwitchOfFormWithEqualValues) {
  // Both raw values are 100 on purpose: when the mode flips, the number is the same and only the
  // form tells the two readings apart.
  EtmRaw("OilPressureLamp", 100);
  EtmRaw("OilPressureRad", 100);
  OpenOnGauge();
  StepTo(48);
  EXPECT_EQ(Line2(), "LAMP 100");
  EtmRaw("OilPressureAdMode", 1);
  hmi_etm_vorn_model_tick();
  EXPECT_EQ(Line2(), "RA/D 0100");
  EtmRaw("OilPressureAdMode", 0);
  hmi_etm_vorn_model_tick();
  EXPECT_EQ(Line2(), "LAMP 100");
  EtmRaw("OilPressureLampInvalid", 1);
  hmi_etm_vorn_model_tick();
  EXPECT_EQ(Line2(), "LAMP ---");
  gGfx.Clear();
  EtmRaw("OilPressureRad", 5);  // not the form shown
  hmi_etm_vorn_model_tick();
  EXPECT_FALSE(gGfx.AnyRequest());
}

TEST_F(EtmChart, PatternScreenCyclesItsThreeCards) {
  OpenOnGauge();
  gGfx.Clear();
  Press();
  ASSERT_EQ(E.screen, 2);
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_etm_deck), std::vector<uint16_t>{3});
  // 121 refreshes cover two full passes of 60 and the first step of a third.
  for (int refresh = 1; refresh <= 121; ++refresh) {
    gGfx.Clear();
    hmi_etm_vorn_model_tick();
    const int n = (refresh - 1) % 60 + 1;  // the 60th refresh starts the next pass
    // Stays empty for n = 60, where no card is requested although the screen is still marked.
    // Refresh 60 gives n = 60, and refresh 61 gives n = 1 and card 3 again.
    std::vector<uint16_t> expected;
    if (n <= 19) {
      expected = {3};
    } else if (n <= 39) {
      expected = {4};
    } else if (n <= 59) {
      expected = {5};
    }
    EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_etm_deck), expected) << "refresh " << refresh;
    EXPECT_GT(gGfx.marks, 0) << "refresh " << refresh;
  }
  // Screen 3 restarts the cycle and shows the lines again.
  Press();
  EXPECT_EQ(stHmiEtmScreenCache.patternCounter, 0);
  EXPECT_EQ(gGfx.value[HMI_ANIM_etm_deck], 1);
}

TEST_F(EtmChart, EntryDetectionTable) {
  // Inputs held steady for a number of ticks; power is the value handed to EtmTick, not the
  // received power mode.
  struct Step {
    int ticks;
    uint8_t power;
    uint8_t ok;
    uint8_t voltage;
  };
  struct Case {
    const char* name;
    // With 3 here, the chart never sees a change from 1 or 2, which the arming cases all have.
    uint8_t start_power;
    std::vector<Step> steps;
    // The state after the last step only: a case that arms and then disarms expects 0.
    uint8_t armed;
  };
  // The tick that brings the change is not counted, so 101 ticks at the new power input arm and
  // 100 do not. Once armed, 60 more ticks with OK held disarm. A release restarts that count: 30
  // held ticks, a release and 59 more make 89, yet the chart stays armed.
  const Case cases[] = {
      {"held through the change and 100 ticks", 1, {{1, 1, 1, 0}, {101, 3, 1, 0}}, 1},
      {"from power input 2 to 4", 1, {{1, 2, 1, 0}, {101, 4, 1, 0}}, 1},
      {"one tick short", 1, {{1, 1, 1, 0}, {100, 3, 1, 0}}, 0},
      {"released on the 99th tick", 1, {{1, 1, 1, 0}, {99, 3, 1, 0}, {1, 3, 0, 0}, {5, 3, 1, 0}}, 0},
      {"pressed after the change", 1, {{1, 1, 0, 0}, {1, 4, 0, 0}, {150, 4, 1, 0}}, 0},
      {"no change of power input", 3, {{200, 3, 1, 0}}, 0},
      {"from 3 to 4", 3, {{1, 3, 1, 0}, {150, 4, 1, 0}}, 0},
      {"power back to 1 while counting", 1, {{1, 1, 1, 0}, {50, 3, 1, 0}, {1, 1, 1, 0}, {60, 3, 1, 0}}, 0},
      {"voltage while counting", 1, {{1, 1, 1, 0}, {50, 3, 1, 0}, {1, 3, 1, 1}, {60, 3, 1, 0}}, 0},
      {"power back to 2 while armed", 1, {{1, 1, 1, 0}, {101, 3, 1, 0}, {1, 3, 0, 0}, {1, 2, 0, 0}}, 0},
      {"voltage while armed", 1, {{1, 1, 1, 0}, {101, 3, 1, 0}, {1, 3, 0, 0}, {1, 3, 0, 1}}, 0},
      {"held 59 ticks after arming", 1, {{1, 1, 1, 0}, {101, 3, 1, 0}, {59, 3, 1, 0}}, 1},
      {"held 60 ticks after arming", 1, {{1, 1, 1, 0}, {101, 3, 1, 0}, {60, 3, 1, 0}}, 0},
      {"released, then held 59", 1, {{1, 1, 1, 0}, {101, 3, 1, 0}, {30, 3, 1, 0}, {1, 3, 0, 0}, {59, 3, 1, 0}}, 1},
      {"released, then held 60", 1, {{1, 1, 1, 0}, {101, 3, 1, 0}, {30, 3, 1, 0}, {1, 3, 0, 0}, {60, 3, 1, 0}}, 0},
      {"released and left up", 1, {{1, 1, 1, 0}, {101, 3, 1, 0}, {500, 3, 0, 0}}, 1},
  };
  for (const Case& c : cases) {
    EtmFreshWorld();
    EtmStartChart(c.start_power);
    EtmRows();
    uint8_t was_ok = 0;
    for (const Step& s : c.steps) {
      EtmRawPeriodic("AbVoltage", s.voltage);
      for (int i = 0; i < s.ticks; ++i) {
        gEtmOkDown = s.ok;
        // The release event is sent once, on the tick where OK goes from down to up, and before
        // that tick runs. was_ok outlives the step, so a change between two steps is noticed too.
        if (was_ok && !s.ok) Release();
        was_ok = s.ok;
        EtmTick(s.power);
      }
    }
    EXPECT_EQ(hmi_etm_vorn_model_isEntryArmed(), c.armed) << c.name;
    // No case calls enter, so arming and disarming must leave the row log empty.
    EXPECT_EQ(EtmRows(), std::vector<int>{}) << c.name;  // the detection alone sends nothing
  }
}

}  // namespace
