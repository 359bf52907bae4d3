// The odometer and gear regions of the system chart, with the real drum helpers.
#include <gtest/gtest.h>

#include <array>

#include "charts/tests/system_fakes.h"
#include "platform/hmi_gfx.h"
#include "platform/hmi_odometer.h"

namespace {

using Drums = std::array<uint8_t, HMI_ODO_DRUMS>;

// Copies the global drum array so that one comparison covers all drums. Index 0 is the tenths
// drum, and a resting drum stands at ten times its digit: 1236 tenths reads {60, 30, 20, 10, 0, 0,
// 0}.
Drums Positions() {
  Drums d{};
  for (int k = 0; k < HMI_ODO_DRUMS; ++k) d[k] = odoDrumPosition[k];
  return d;
}

// The inputs must be in place before PowerUp, so that the drums start on this value instead of
// moving to it later. Clearing afterwards leaves only what the test's own ticks post.
void StartWithOdometer(uint32_t value, uint32_t metric = 0) {
  gWorld.rx.Odometer = value;
  gWorld.rx.UnitSetting = metric;
  PowerUp();
  gGfx.Clear();
}

TEST(OdometerRegion, Rolls99Point9To100Point0TickByTick) {
  StartWithOdometer(999);
  EXPECT_EQ(Positions(), (Drums{90, 90, 90, 0, 0, 0, 0}));
  gWorld.rx.Odometer = 1000;
  // One tenth takes eleven ticks. Ticks 1 to 10 move the three nines from 91 to 100 while the next
  // drum goes from 1 to 10; tick 11 turns 100 back into 0, and only then does odometerShown become
  // 1000.
  for (int tick = 1; tick <= 11; ++tick) {
    gGfx.Clear();
    Tick();
    const uint8_t nine_to_zero = tick <= 10 ? static_cast<uint8_t>(90 + tick) : 0;
    const uint8_t zero_to_one = static_cast<uint8_t>(tick <= 10 ? tick : 10);
    EXPECT_EQ(Positions(), (Drums{nine_to_zero, nine_to_zero, nine_to_zero, zero_to_one, 0, 0, 0})) << tick;
    EXPECT_EQ(Sys.odometer, HMI_ODO_ROLLING) << tick;
    EXPECT_EQ(Sys.odometerShown, tick < 11 ? 999u : 1000u) << tick;
    // The hundreds drum is already turning, but its leading-zero flag must not be posted before
    // the roll has ended.
    EXPECT_TRUE(gGfx.ValuesOf(HMI_ANIM_odo_position_hundred_zero).empty()) << tick;
    EXPECT_GT(gGfx.marks, 0);
  }
  // The next tick finds no tenth to roll: static again, drawn in full, and the
  // hundreds drum that now carries the leading "1" shows.
  gGfx.Clear();
  Tick();
  EXPECT_EQ(Sys.odometer, HMI_ODO_STATIC);
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_position_hundred], 10);
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_position_hundred_zero], 1);
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_position_ten_zero], 1);
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_position_thousand_zero], 0);
  EXPECT_EQ(gGfx.text[HMI_ANIM_odo_units_text], "mi");
  gGfx.Clear();
  Tick();
  EXPECT_FALSE(gGfx.AnyRequest());  // nothing changed: nothing posted
}

// Only a step of one tenth rolls. From 1234 to 1236 is two, so a single tick puts the drums on
// their final positions and the region is static at once.
TEST(OdometerRegion, TwoTenthsAtOnceAreSetNotRolled) {
  StartWithOdometer(1234);
  gWorld.rx.Odometer = 1236;
  Tick();
  EXPECT_EQ(Sys.odometer, HMI_ODO_STATIC);
  EXPECT_EQ(Positions(), (Drums{60, 30, 20, 10, 0, 0, 0}));
  EXPECT_EQ(Sys.odometerShown, 1236u);
}

// After a reading with another status the drums still show an older value:
// the first valid reading sets them, even one tenth above the last reading.
TEST(OdometerRegion, AfterAnInvalidStatusTheDrumsAreSetNotRolledFromAStalePosition) {
  StartWithOdometer(999);
  // While the status is not 0 the new value 5018 must not reach the drums, so they stay on 999.
  gWorld.rx.OdometerStatus = 1;
  gWorld.rx.Odometer = 5018;
  gGfx.Clear();
  Tick();
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_type_deck], 2);
  EXPECT_EQ(Positions(), (Drums{90, 90, 90, 0, 0, 0, 0}));  // the drums keep their digits
  gWorld.rx.OdometerStatus = 0;
  // 5019 is one tenth above the last value received but far from the 999 on the drums. A roll
  // decided on the received values alone would turn the wrong digits.
  gWorld.rx.Odometer = 5019;
  gGfx.Clear();
  Tick();
  EXPECT_EQ(Sys.odometer, HMI_ODO_STATIC);
  EXPECT_EQ(Positions(), (Drums{90, 10, 0, 50, 0, 0, 0}));
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_type_deck], 0);
  // Thirty ticks are longer than a whole roll of eleven, so a roll started by mistake would show
  // up here as a moved drum or a position beyond 100.
  for (int tick = 0; tick < 30; ++tick) {
    Tick();
    for (int k = 0; k < HMI_ODO_DRUMS; ++k) ASSERT_LE(odoDrumPosition[k], 100);
  }
  EXPECT_EQ(Positions(), (Drums{90, 10, 0, 50, 0, 0, 0}));
}

TEST(OdometerRegion, StatusChangesOnlyTheTypeDeck) {
  StartWithOdometer(4321);
  // The two numbers cross over: status 2 selects deck 1, and status 1 selects deck 2.
  for (const auto& c : {std::pair<uint32_t, uint16_t>{2, 1}, {1, 2}}) {
    gWorld.rx.OdometerStatus = c.first;
    gGfx.Clear();
    Tick();
    EXPECT_EQ(gGfx.value[HMI_ANIM_odo_type_deck], c.second);
    EXPECT_TRUE(gGfx.ValuesOf(HMI_ANIM_odo_position_decimal).empty());
  }
}

// Three tenths lie below both minimums, so the tenths drum shows 5 (position 50) with unit setting
// 0 and 8 (position 80) with unit setting 1.
TEST(OdometerRegion, SmallValuesShowAtLeastHalfAMileOrEightTenthsOfAKilometre) {
  StartWithOdometer(3, 0);
  EXPECT_EQ(odoDrumPosition[0], 50);
  gWorld = FakeWorld{};
  StartWithOdometer(3, 1);
  EXPECT_EQ(odoDrumPosition[0], 80);
}

TEST(OdometerRegion, UnitsChangeRedrawsTheSameValue) {
  StartWithOdometer(777);
  // The value stays 777, so the unit setting alone must cause the redraw, including the drums: the
  // last digit 7 is posted again as 70.
  gWorld.rx.UnitSetting = 1;
  gGfx.Clear();
  Tick();
  EXPECT_EQ(gGfx.text[HMI_ANIM_odo_units_text], "km");
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_position_decimal], 70);
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_position_unit_zero], 1);
}

// ---- gear indicator ----------------------------------------------------------

void StartWithGear(uint32_t power, uint32_t gear, uint32_t status, uint32_t mask, uint32_t mode) {
  gWorld.rx.PowerMode = power;
  gWorld.rx.ShiftGear = gear;
  gWorld.rx.ShiftGearStatus = status;
  gWorld.rx.ShiftGearMask = mask;
  gWorld.rx.ShiftDisplayMode = mode;
  PowerUp();
}

TEST(GearRegion, BlinksSevenTicksOnAndSevenOff) {
  StartWithGear(2, 4, 1, 0x3F, 1);
  EXPECT_EQ(gGfx.value[HMI_ANIM_gvx_setting_display], 1);
  EXPECT_EQ(gGfx.value[HMI_ANIM_gvx_setting_auto_integer], 4);
  // The gear stays 4 and only the status changes; status 3 is what starts the blinking.
  gWorld.rx.ShiftGearStatus = 3;
  std::vector<std::pair<int, uint16_t>> blinks;
  // 42 ticks are three full periods of 14. The next switch to On would come on tick 42, just
  // outside the loop, so the list ends with the Off on tick 35.
  for (int tick = 0; tick < 42; ++tick) {
    gGfx.Clear();
    Tick();
    for (uint16_t v : gGfx.ValuesOf(HMI_ANIM_gvx_setting_gear_4_display)) blinks.emplace_back(tick, v);
  }
  // Tick 0 redraws the row (gear 4 lit) and starts blinking in phase On.
  const std::vector<std::pair<int, uint16_t>> expected = {{0, 1}, {0, 1}, {7, 0}, {14, 1}, {21, 0}, {28, 1}, {35, 0}};
  EXPECT_EQ(blinks, expected);
}

TEST(GearRegion, ManualModeBlinksTheNumber) {
  StartWithGear(3, 2, 3, 0, 2);
  EXPECT_EQ(gGfx.text[HMI_ANIM_gvx_setting_manual_text], "2");
  EXPECT_EQ(gGfx.value[HMI_ANIM_gvx_setting_display], 2);
  EXPECT_EQ(Sys.gearState, HMI_GEAR_BLINKING);
  gGfx.Clear();
  // Blinking began at power-up in phase On, so seven ticks later there is a single post, which
  // switches the number off.
  Ticks(7);
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_gvx_setting_manual_display), std::vector<uint16_t>{0});
}

TEST(GearRegion, ShownTable) {
  const struct {
    uint32_t power, gear, status, mode;
    uint16_t display;
    const char* text;
  } cases[] = {
      {0, 3, 1, 2, 0, nullptr},  // hidden in power modes 0 and 1
      {1, 3, 1, 1, 0, nullptr},
      {2, 3, 1, 2, 2, "3"},
      {2, 3, 2, 2, 2, "-"},      // status 2 in manual mode
      {2, 3, 2, 1, 0, nullptr},  // status 2 in auto mode hides it
      {3, 3, 1, 0, 0, nullptr},  // mode off
      {3, 0, 1, 2, 0, nullptr},  // no gear
      {3, 3, 0, 2, 0, nullptr},  // status 0
  };
  for (const auto& c : cases) {
    // Without a new world, inputs of the previous row would carry over into this one.
    gWorld = FakeWorld{};
    gGfx.Clear();
    StartWithGear(c.power, c.gear, c.status, 0x3F, c.mode);
    EXPECT_EQ(gGfx.value[HMI_ANIM_gvx_setting_display], c.display) << c.power << c.gear << c.status << c.mode;
    if (c.text != nullptr) {
      EXPECT_EQ(gGfx.text[HMI_ANIM_gvx_setting_manual_text], c.text);
    }
  }
}

TEST(GearRegion, AnyChangeWhileBlinkingRestartsInPhaseOn) {
  StartWithGear(2, 4, 3, 0x3F, 1);
  // The phase turns Off on the seventh tick, so nine ticks stop inside it, two ticks after the
  // switch.
  Ticks(9);  // in phase Off
  ASSERT_EQ(Sys.gearPhase, HMI_BLINK_OFF);
  // The status stays 3 and only the mask changes, yet the phase and its counter must start over.
  // The last value posted for gear 4 counts, because the row may be redrawn before the blink
  // starts.
  gWorld.rx.ShiftGearMask = 0x0F;
  gGfx.Clear();
  Tick();
  EXPECT_EQ(Sys.gearPhase, HMI_BLINK_ON);
  EXPECT_EQ(Sys.gearBlinkCounter, 0);
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_gvx_setting_gear_4_display).back(), 1);
  gWorld.rx.ShiftGearStatus = 1;
  Tick();
  EXPECT_EQ(Sys.gearState, HMI_GEAR_STEADY);
}

}  // namespace
