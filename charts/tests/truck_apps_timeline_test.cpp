// Tick by tick through the system chart: the energy flow, the angles, the
// off-road page's mode texts and the trailer information page.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "charts/hmi_ta_trailer.h"
#include "charts/tests/truck_rig.h"
#include "platform/hmi_gfx.h"

namespace {

using Values = std::vector<uint16_t>;

// Each test starts from a reset rig, sets received fields by name, ticks, then reads the posts in
// gGfx or the chart's state in Ta. Both are globals, so without the reset one test's records would
// reach the next.
class TruckAppsTimeline : public testing::Test {
 protected:
  void SetUp() override { RigReset(); }
  // Equipment and page are set before power-up because the chart picks its page on entry.
  // PowerUpRunning runs two ticks and two more follow here, so the entry's drawing is over before
  // a test counts its own tick 1.
  void Open(uint32_t off_road, uint32_t page) {
    SetField("OffRoadEquipped", off_road);
    SetField("LastTruckAppsPage", page);
    PowerUpRunning(HMI_SCREEN_TRUCK_APPS);
    ASSERT_EQ(Sys.openApp, HMI_APP_TRUCK_APPS);
    TruckTicks(2);
  }
  // What one tick posted to an animation, as values.
  Values TickValues(uint16_t animation) {
    // The record grows until cleared, so clearing first leaves just this tick's posts. An empty
    // result means the tick posted nothing to the animation.
    gGfx.Clear();
    TruckTick();
    return gGfx.ValuesOf(animation);
  }
};

// In these two 4x4 modes the frames run from 4 to 6 and wrap to 4. While the flow runs, the mode
// is posted together with the frame, at ticks 1, 5, 9 and so on. The stop does not wait for a
// step: flag 79 set at tick 23 posts at 23, not at 25.
TEST_F(TruckAppsTimeline, EnergyFlowStepsEveryFourthTickWhileFlag78AndStopsOnFlag79) {
  SetField("FourByFourMode", 2);
  Open(0, 1);
  // tick -> (mode, frame) posted; ticks not listed post neither.
  std::map<int, std::pair<Values, Values>> expected = {
      {1, {{2}, {4}}},   {5, {{2}, {5}}},  {9, {{2}, {6}}},  {13, {{2}, {4}}},
      // 4x4 mode 4 from tick 14 on: energy-flow mode 3 continues mode 2's frames.
      {17, {{3}, {5}}},  {21, {{3}, {6}}},
      // Flag 79 at tick 23: the mode shown again with the still frame, then nothing.
      {23, {{3}, {0}}},
  };
  SetField("PeriodicFlag78", 1);
  // Running to 40 passes ticks 25, 29, 33 and 37, where more steps would have come had the flow
  // gone on.
  for (int tick = 1; tick <= 40; ++tick) {
    // Tick 14 lies between the steps at 13 and 17: the new mode waits for 17, and the frame goes
    // on from 4 to 5 instead of starting over.
    if (tick == 14) SetField("FourByFourMode", 4);
    // Flag 78 stays set, so this also shows that flag 79 wins over it.
    if (tick == 23) SetField("PeriodicFlag79", 1);
    gGfx.Clear();
    TruckTick();
    const auto it = expected.find(tick);
    const Values none;
    EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_truck_apps_energy_flow_mode), it == expected.end() ? none : it->second.first)
        << "tick " << tick;
    EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_truck_apps_energy_flow_animation),
              it == expected.end() ? none : it->second.second)
        << "tick " << tick;
  }
  // Static again: a mode change alone is drawn at once.
  SetField("FourByFourMode", 1);
  EXPECT_EQ(TickValues(HMI_ANIM_truck_apps_energy_flow_mode), Values{1});
}

// Entering from the gauge screen by a request, with no tick after it, shows what the entry alone
// posts: frame 1 at once.
TEST_F(TruckAppsTimeline, FlowRunningAtEntryStartsOnTheEntryAndFourByTwoFramesCycle) {
  SetField("FourByFourMode", 0);
  SetField("PeriodicFlag78", 1);
  SetField("OffRoadEquipped", 0);
  SetField("LastTruckAppsPage", 1);
  PowerUpRunning(HMI_SCREEN_GAUGE);
  gGfx.Clear();
  hmi_system_model_requestScreen(HMI_SCREEN_TRUCK_APPS);
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_truck_apps_energy_flow_animation), Values{1});
  Values frames;
  for (int tick = 1; tick <= 12; ++tick) {
    const Values v = TickValues(HMI_ANIM_truck_apps_energy_flow_animation);
    // Ticks without a post add nothing, so the list holds the order of the frames but not their
    // ticks. Twelve ticks at one step in four give three frames.
    frames.insert(frames.end(), v.begin(), v.end());
  }
  EXPECT_EQ(frames, (Values{2, 3, 1}));
}

// Pitch is posted as the angle plus 60: 20 gives 80. An invalid pitch gives 60, the same as a
// level one, so the error display is what tells them apart.
TEST_F(TruckAppsTimeline, InvalidPitchShownOnceThenTheSameAngleRedrawn) {
  SetField("PitchAngle", 20);
  Open(0, 1);
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_pitch_text), "20");
  EXPECT_EQ(TickValues(HMI_ANIM_truck_apps_pitch), Values{});

  SetField("PitchAngleInvalid", 1);
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_truck_apps_pitch_error_display), Values{0});
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_truck_apps_pitch), Values{60});
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_pitch_text), "");  // the text keeps its last value
  // The marker replaces 20 in the cache. Had 20 stayed there, the same angle coming back valid
  // would look unchanged and would not be redrawn.
  EXPECT_EQ(Ta.pitchCache, HMI_TA_ANGLE_INVALID);
  for (int i = 0; i < 5; ++i) {
    gGfx.Clear();
    TruckTick();
    EXPECT_FALSE(gGfx.AnyRequest()) << i;
  }

  SetField("PitchAngleInvalid", 0);  // valid again with the angle of before
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_truck_apps_pitch_error_display), Values{1});
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_pitch_text), "20");
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_truck_apps_pitch), Values{80});
  EXPECT_GT(gGfx.marks, 0);

  SetField("SteeringAngleInvalid", 1);
  EXPECT_EQ(TickValues(HMI_ANIM_truck_apps_steering), Values{91});
  EXPECT_EQ(TickValues(HMI_ANIM_truck_apps_steering), Values{});
  SetField("SteeringAngleInvalid", 0);
  // Signed angles travel as one byte in two's complement: -30 becomes 226. Steering is posted as
  // the angle plus 45, so -30 gives 15, and the text shows 30 without the sign.
  SetField("SteeringAngle", static_cast<uint32_t>(-30) & 0xFF);
  EXPECT_EQ(TickValues(HMI_ANIM_truck_apps_steering), Values{15});
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_steering_2_text), "30");
}

TEST_F(TruckAppsTimeline, OffRoadPageDrawsItsModeTextsOnItsFirstTick) {
  SetField("HillDescentMode", 2);
  SetField("SportMode", 3);
  SetField("OffRoadModeOn", 1);
  SetField("ElockerEngaged", 1);
  SetField("OffRoadEquipped", 1);
  SetField("LastTruckAppsPage", 0);
  PowerUpRunning(HMI_SCREEN_GAUGE);
  gGfx.Clear();
  hmi_system_model_requestScreen(HMI_SCREEN_TRUCK_APPS);
  EXPECT_EQ(Ta.page, HMI_TA_OFF_ROAD_PAGE);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_clip_xorigin), 1010);
  const Values alpha = gGfx.ValuesOf(HMI_ANIM_truck_apps_alpha_layer);
  // Guards the next line: end() - 2 needs at least two elements.
  ASSERT_GE(alpha.size(), 2u);
  EXPECT_EQ(Values(alpha.end() - 2, alpha.end()), (Values{0, 1}));  // faded in last
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_hdc_mode_text), -1);
  // Walks the full call list instead of the last values, so a text sent twice or in another order
  // fails the comparison. The result holds text numbers without their animations.
  const auto modes = [] {
    std::vector<int> out;
    for (const GfxCall& c : gGfx.calls) {
      if (c.kind == GfxCall::kLanguageText &&
          (c.animation == HMI_ANIM_truck_apps_hdc_mode_text || c.animation == HMI_ANIM_truck_apps_sport_mode_text ||
           c.animation == HMI_ANIM_truck_apps_off_road_mode_text)) {
        out.push_back(c.value);
      }
    }
    return out;
  };
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(modes(), (std::vector<int>{186, 53, 176}));
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_truck_apps_elocker), Values{2});
  gGfx.Clear();
  TruckTick();
  EXPECT_FALSE(gGfx.AnyRequest());
  // Sport mode 3 showed text 53 and mode 4 shows 55, so the number is not the mode plus a fixed
  // offset.
  SetField("SportMode", 4);
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(modes(), std::vector<int>{55});
  // Page 1 and back: page 0 draws all three again on its first tick.
  PressKey("KeyForward");
  // Drops what the change to page 1 posted. The list then covers both ticks of the next key press,
  // so the three texts are drawn once, not on each tick.
  gGfx.Clear();
  PressKey("KeyBack");
  EXPECT_EQ(modes(), (std::vector<int>{186, 55, 176}));
}

// Roll is limited first and then posted like the pitch: -50 arrives as 206, is limited to -45 and
// gives 60 - 45 = 15. Steering 30 gives 30 + 45 = 75.
TEST_F(TruckAppsTimeline, AnglesPageEntryDrawsAllAnglesAndTheHintFollowsTheFlags) {
  SetField("RollAngle", static_cast<uint32_t>(-50) & 0xFF);  // beyond the range: shown as 45
  SetField("SteeringAngle", 30);
  SetField("OffRoadEquipped", 0);
  SetField("LastTruckAppsPage", 1);
  PowerUpRunning(HMI_SCREEN_GAUGE);
  gGfx.Clear();
  hmi_system_model_requestScreen(HMI_SCREEN_TRUCK_APPS);
  // The clip origin brings a page into view: 50 here, 530 for the trailer page and 1010 for the
  // off-road page, 480 apart.
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_clip_xorigin), 50);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_options), 1);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_roll), 15);
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_roll_text), "45");
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_pitch), 60);
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_pitch_text), "00");
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_steering), 75);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_off_road_text), 50);
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_ok_text), 51);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_elocker), 1);
  SetField("PeriodicFlag78", 1);
  SetField("PeriodicFlag79", 1);
  gGfx.Clear();
  TruckTick();
  // Text 372 is the blank one: the hint goes away while the flags are set and returns once both
  // are clear.
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_ok_text), 372);
  SetField("PeriodicFlag78", 0);
  SetField("PeriodicFlag79", 0);
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_ok_text), 51);
}

// ---- trailer information page -------------------------------------------------

class TrailerInfoPage : public TruckAppsTimeline {
 protected:
  // Trailer data is set before the entry and no tick follows it, so a test can check what the
  // entry itself draws. A connected value of 0 means no trailer is selected; TrailerConnected is a
  // separate field that a test sets itself.
  void OpenTrailer(uint32_t connected, uint32_t brake) {
    SetTrailerName(2, "Flatbed");
    SetTrailerName(3, "Camper");
    SetField("Trailer2Distance", 4321);
    SetField("Trailer3Distance", 12);
    SetField("TrailerBrakeGain", 57);
    SetField("TrailerBrakeOutput", 7);
    SetField("TrailerBrakeCtrlAvailable", brake);
    SetField("CurrentConnectedTrailer", connected);
    SetField("LastTruckAppsPage", 2);
    PowerUpRunning(HMI_SCREEN_GAUGE);
    hmi_system_model_requestScreen(HMI_SCREEN_GAUGE);
    // Sent removes the requests it reads. Dropping those left from the start makes a later count
    // cover the trailer page's entry alone.
    Sent(kRowLastTruckAppsPage);
    gGfx.Clear();
    hmi_system_model_requestScreen(HMI_SCREEN_TRUCK_APPS);
  }
};

// Gain is received in tenths and limited to 100: 57 reads 5.7 and 150 reads 10.0, padded to six
// characters. Output is limited to 10, so 12 gives 10. The functions are called directly, with no
// screen opened, and each feeds a truck_apps and a connection animation.
TEST_F(TrailerInfoPage, BrakeGainAndOutputTexts) {
  const struct {
    uint32_t gain, output;
    const char* text;
    uint16_t bar;
  } cases[] = {{57, 3, "   5.7", 3}, {150, 12, "  10.0", 10}, {0, 0, "   0.0", 0}, {100, 10, "  10.0", 10}};
  for (const auto& c : cases) {
    SetField("TrailerBrakeGain", c.gain);
    SetField("TrailerBrakeOutput", c.output);
    gGfx.Clear();
    HmiTaUpdateBrakeGain(1);
    HmiTaUpdateBrakeOutput(1);
    EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_gain_value_text), c.text);
    EXPECT_EQ(TextOf(HMI_ANIM_connection_gain_value_text), c.text);
    EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_output_value), c.bar);
    EXPECT_EQ(ValueOf(HMI_ANIM_connection_gain_value), c.bar);
    gGfx.Clear();
    // With argument 0 and the values just drawn, both calls find nothing changed.
    HmiTaUpdateBrakeGain(0);
    HmiTaUpdateBrakeOutput(0);
    EXPECT_FALSE(gGfx.AnyRequest());
  }
}

TEST_F(TrailerInfoPage, SelectedWithBrakeFollowsDistanceStatusGainAndUnits) {
  OpenTrailer(2, 1);
  EXPECT_EQ(Ta.infoSelection, HMI_TA_SELECTED);
  EXPECT_EQ(Ta.selectedBrake, HMI_TA_BRAKE);
  EXPECT_EQ(Sent(kRowLastTruckAppsPage), std::vector<int>{2});
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_clip_xorigin), 530);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_deck), 1);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_connected_deck), 1);
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_type_text), "Flatbed");
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_miles_value_text), "  4321\n");
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_miles_text), 41);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_info_tbc_deck), 1);
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_gain_value_text), "   5.7");
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_output_value), 7);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_gain_text), 43);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_output_text), 44);
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_ok_text), 45);
  gGfx.Clear();
  TruckTick();
  EXPECT_FALSE(gGfx.AnyRequest());  // settled

  // Each row starts from the state left by the rows before, so their order matters. Status 1 and 2
  // replace the number; going back to 0 must draw 4400 again although the distance itself has not
  // changed.
  const struct {
    const char* field;
    uint32_t value;
    uint16_t animation;
    const char* text;
  } steps[] = {
      {"Trailer2Distance", 4400, HMI_ANIM_truck_apps_trailer_miles_value_text, "  4400\n"},
      {"TrailerDistanceStatus", 1, HMI_ANIM_truck_apps_trailer_miles_value_text, "------"},
      {"TrailerDistanceStatus", 2, HMI_ANIM_truck_apps_trailer_miles_value_text, "ERROR"},
      {"TrailerDistanceStatus", 0, HMI_ANIM_truck_apps_trailer_miles_value_text, "  4400\n"},
      {"TrailerBrakeGain", 150, HMI_ANIM_truck_apps_trailer_gain_value_text, "  10.0"},
  };
  for (const auto& s : steps) {
    SetField(s.field, s.value);
    gGfx.Clear();
    TruckTick();
    EXPECT_EQ(TextOf(s.animation), s.text) << s.field << " " << s.value;
  }
  SetField("TrailerBrakeOutput", 10);
  EXPECT_EQ(TickValues(HMI_ANIM_truck_apps_trailer_output_value), Values{10});

  // Units: the label of the page's entry, a language text in every language.
  SetField("UnitSetting", 1);
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_miles_text), 42);
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_miles_text), "");
  SetField("UnitSetting", 0);
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_miles_text), 41);

  // The brake controller goes: NoBrake redraws the page without the section.
  SetField("TrailerBrakeCtrlAvailable", 0);
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_info_tbc_deck), 0);
  // The name is posted again though the trailer is the same, so more than the brake deck is
  // redrawn.
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_type_text), "Flatbed");
  EXPECT_EQ(Ta.selectedBrake, HMI_TA_NO_BRAKE);
}

TEST_F(TrailerInfoPage, ConnectedTrailerReadAgainOnTicksUnlessSkipped) {
  OpenTrailer(2, 0);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_info_tbc_deck), 0);
  TruckTick();
  SetField("CurrentConnectedTrailer", 3);
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_type_text), "Camper");
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_miles_value_text), "    12\n");
  EXPECT_EQ(Ta.shownConnectedTrailer, 3);

  // A requested trailer is shown for six ticks before the received one.
  Ta.trailerSkipRead = 1;
  Ta.trailerCounter = 0;
  HmiTaRequestConnectedTrailer(11);
  SetField("CurrentConnectedTrailer", 2);
  for (int tick = 1; tick <= 7; ++tick) {
    gGfx.Clear();
    TruckTick();
    // SetField has already decoded the 2, yet 11 holds up to tick 6; tick 7 takes the received
    // number and clears the flag.
    EXPECT_EQ(u8CurrentConnectedTrailer, tick <= 6 ? 11 : 2) << "tick " << tick;
  }
  EXPECT_EQ(Ta.trailerSkipRead, 0);
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_type_text), "Flatbed");

  // No trailer selected any more: the page goes to Unselected.
  SetField("CurrentConnectedTrailer", 0);
  // Number 0 ends the selection; this field then decides between the connected and the
  // disconnected view.
  SetField("TrailerConnected", 0);
  TruckTicks(2);
  EXPECT_EQ(Ta.infoSelection, HMI_TA_UNSELECTED);
  EXPECT_EQ(Ta.unselectedLink, HMI_TA_DISCONNECTED);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_connected_deck), 0);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_disconnected_text), 154);
}

TEST_F(TrailerInfoPage, UnselectedFollowsTheConnectionAndTheBrakeController) {
  // Set before OpenTrailer, which leaves this field alone, so that the entry already finds the
  // trailer connected.
  SetField("TrailerConnected", 1);
  OpenTrailer(0, 1);
  EXPECT_EQ(Ta.infoSelection, HMI_TA_UNSELECTED);
  EXPECT_EQ(Ta.unselectedLink, HMI_TA_CONNECTED);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_clip_xorigin), 530);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_connected_deck), 1);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_text), 40);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_type_text), 372);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_miles_value_text), 372);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_info_tbc_deck), 1);
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_gain_value_text), "   5.7");
  TruckTick();
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_ok_text), 45);

  SetField("TrailerBrakeCtrlAvailable", 0);
  EXPECT_EQ(TickValues(HMI_ANIM_truck_apps_trailer_info_tbc_deck), Values{0});
  SetField("TrailerConnected", 0);
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_connected_deck), 0);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_disconnected_text), 154);
  SetField("TrailerConnected", 1);
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_connected_deck), 1);
  // Selecting a trailer (as the vehicle reports it) selects the page.
  SetField("CurrentConnectedTrailer", 3);
  gGfx.Clear();
  TruckTick();
  EXPECT_EQ(Ta.infoSelection, HMI_TA_SELECTED);
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_type_text), "Camper");
}

// Unselected with the trailer still connected after a trailer was selected:
// the page shows "Trailer" with blank lines, not the last trailer's name and
// distance, and the brake section is drawn again.
TEST_F(TrailerInfoPage, BackToUnselectedDrawsItsOwnEntriesAgain) {
  SetField("TrailerConnected", 1);
  OpenTrailer(0, 1);
  ASSERT_EQ(Ta.unselectedLink, HMI_TA_CONNECTED);
  SetField("CurrentConnectedTrailer", 2);
  TruckTicks(2);
  // Stops the test if the page was never selected, since the checks for the way back would then
  // mean nothing.
  ASSERT_EQ(Ta.infoSelection, HMI_TA_SELECTED);
  ASSERT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_type_text), "Flatbed");
  SetField("CurrentConnectedTrailer", 0);
  gGfx.Clear();
  TruckTicks(2);
  EXPECT_EQ(Ta.infoSelection, HMI_TA_UNSELECTED);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_connected_deck), 1);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_text), 40);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_type_text), 372);
  // The selected page had put its unit label here, so this line must be blanked along with the
  // name and the number.
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_miles_text), 372);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_miles_value_text), 372);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_info_tbc_deck), 1);
  // And selected again: the brake section comes back with the trailer.
  SetField("CurrentConnectedTrailer", 3);
  gGfx.Clear();
  TruckTicks(2);
  EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_type_text), "Camper");
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_info_tbc_deck), 1);
}

TEST_F(TrailerInfoPage, OkOpensTheOptionsOnlyWhileTheHintIsShown) {
  OpenTrailer(2, 0);
  SetField("PeriodicFlag78", 1);
  // Lets the chart take in flag 78 and withdraw the hint before OK is pressed.
  TruckTick();
  PressKey("KeyOk");
  EXPECT_EQ(Ta.trailerPart, HMI_TA_TRAILER_INFO);
  SetField("PeriodicFlag78", 0);
  TruckTick();
  PressKey("KeyOk");
  EXPECT_EQ(Ta.trailerPart, HMI_TA_TRAILER_OPTIONS);
  EXPECT_EQ(Ta.infoSelection, 0);  // TrailerInfo's states are cleared on leaving
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_deck), 9);
}

}  // namespace
