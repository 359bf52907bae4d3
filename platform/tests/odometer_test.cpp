/*
 * Checks the odometer drums and the gear row by comparing the logic's own state with the requests
 * recorded in gGfx. Odometer values are in tenths, and drum arrays run from the tenths drum
 * upward. A drum at rest stands at ten times its digit, and 100 is the 0 that follows the 9. The
 * drum state and the recorder are globals that outlive a test, so tests set or clear what they
 * depend on first.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/hmi_gfx.h"
#include "platform/hmi_odometer.h"
#include "platform/tests/gfx_recorder.h"

namespace {

using Drums = std::array<uint16_t, HMI_ODO_DRUMS>;

// Entry k must belong to drum k of odoDrumPosition, since Posted and Positions results are
// compared with the same expected array.
constexpr uint16_t kPositionAnim[HMI_ODO_DRUMS] = {
    HMI_ANIM_odo_position_decimal,  HMI_ANIM_odo_position_unit,     HMI_ANIM_odo_position_ten,
    HMI_ANIM_odo_position_hundred,  HMI_ANIM_odo_position_thousand, HMI_ANIM_odo_position_ten_thousand,
    HMI_ANIM_odo_position_hundred_thousand};
constexpr uint16_t kLeadingAnim[HMI_ODO_DRUMS] = {
    HMI_ANIM_odo_position_decimal_zero,  HMI_ANIM_odo_position_unit_zero,
    HMI_ANIM_odo_position_ten_zero,      HMI_ANIM_odo_position_hundred_zero,
    HMI_ANIM_odo_position_thousand_zero, HMI_ANIM_odo_position_ten_thousand_zero,
    HMI_ANIM_odo_position_hundred_thousand_zero};

Drums Posted(const uint16_t (&anims)[HMI_ODO_DRUMS]) {
  Drums d{};
  for (int k = 0; k < HMI_ODO_DRUMS; ++k) {
    auto it = gGfx.value.find(anims[k]);
    // 0xFFFF marks a drum that received no request since the last Clear, which keeps it distinct
    // from a posted 0; positions go no higher than 100.
    d[k] = it == gGfx.value.end() ? 0xFFFF : it->second;
  }
  return d;
}

Drums Positions() {
  Drums d{};
  for (int k = 0; k < HMI_ODO_DRUMS; ++k) d[k] = odoDrumPosition[k];
  return d;
}

struct StepCase {
  uint8_t target, position, expected;
};

// A drum moves only upward except for the step from 100 to 0. With target 0 and position 90 it
// therefore takes eleven steps, 91 to 100 and then 0, instead of running back down.
TEST(OdometerDrumStep, StepsTowardTheTargetAndWrapsAfterTheNine) {
  const StepCase cases[] = {
      {50, 50, 50},   // arrived: unchanged
      {60, 50, 51},   // one tenth of a digit further
      {60, 59, 60},   // arrives
      {0, 90, 91},    // 9 -> 0 runs on through the 9 ...
      {0, 99, 100},   // ... to the 0 after the 9 ...
      {0, 100, 0},    // ... which is the 0
      {10, 0, 1},     // 0 -> 1
      {0, 0, 0},
      // A drum past its 9 never runs on beyond 100, whatever its target.
      {20, 100, 0},
      {90, 100, 0},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(HmiLogicOdoDrumStep(c.target, c.position), c.expected)
        << "target " << int(c.target) << " position " << int(c.position);
  }
}

TEST(OdometerSet, SetsEveryDrumAndLatchesWithoutMarkingTheDisplay) {
  gGfx.Clear();
  // 1234567 stands for 123456.7, so the tenths drum comes first with 70 and the hundred thousands
  // drum last with 10.
  HmiLogicSetOdometer(1234567);
  EXPECT_EQ(Positions(), (Drums{70, 60, 50, 40, 30, 20, 10}));
  EXPECT_EQ(Posted(kPositionAnim), (Drums{70, 60, 50, 40, 30, 20, 10}));
  EXPECT_EQ(odoLatchedValue, 1234567u);
  EXPECT_EQ(gGfx.marks, 0);
}

struct LeadingCase {
  uint32_t value;
  Drums shown;
};

// A drum shows once it carries the leading digit: at exactly 1.0 the units
// drum holds the "1", at exactly 10.0 the tens drum, and so on.
TEST(OdometerSet, LeadingDigitsShowFromTheValueThatReachesThem) {
  // The number of drums shown equals the number of decimal digits in the value: 99 has two and 100
  // has three. Drums not shown must be posted as 0, because a missing request would read as
  // 0xFFFF.
  const LeadingCase cases[] = {
      {5, {1, 0, 0, 0, 0, 0, 0}},          // 0.5
      {9, {1, 0, 0, 0, 0, 0, 0}},          // 0.9
      {10, {1, 1, 0, 0, 0, 0, 0}},         // 1.0
      {99, {1, 1, 0, 0, 0, 0, 0}},         // 9.9
      {100, {1, 1, 1, 0, 0, 0, 0}},        // 10.0
      {1000, {1, 1, 1, 1, 0, 0, 0}},       // 100.0
      {10000, {1, 1, 1, 1, 1, 0, 0}},      // 1000.0
      {100000, {1, 1, 1, 1, 1, 1, 0}},     // 10000.0
      {999999, {1, 1, 1, 1, 1, 1, 0}},     // 99999.9
      {1000000, {1, 1, 1, 1, 1, 1, 1}},    // 100000.0
      {9999999, {1, 1, 1, 1, 1, 1, 1}},
  };
  for (const LeadingCase& c : cases) {
    gGfx.Clear();
    HmiLogicSetOdometer(c.value);
    EXPECT_EQ(Posted(kLeadingAnim), c.shown) << "value " << c.value;
  }
}

TEST(OdometerRoll, From99Point9To100Point0TickByTick) {
  HmiLogicSetOdometer(999);  // 99.9: drums 90 90 90 0 0 0 0
  gGfx.Clear();
  // Tenths, units and tens run 91..100 then to 0 (11 steps); hundreds 1..10.
  for (int tick = 1; tick <= 11; ++tick) {
    gGfx.Clear();
    // The value latches only when every drum has arrived. The hundreds drum reaches 10 on tick 10,
    // but the three nines are then at 100 and need tick 11 to get to 0, so 999 is returned until
    // then.
    const uint32_t latched = HmiLogicRollOdometer(1000);
    const uint16_t nine_to_zero = tick <= 10 ? static_cast<uint16_t>(90 + tick) : 0;
    const uint16_t zero_to_one = static_cast<uint16_t>(tick <= 10 ? tick : 10);
    const Drums expected{nine_to_zero, nine_to_zero, nine_to_zero, zero_to_one, 0, 0, 0};
    EXPECT_EQ(Positions(), expected) << "tick " << tick;
    // The drums that stay still are expected as 0 and not 0xFFFF, so each tick has to post all
    // seven positions.
    EXPECT_EQ(Posted(kPositionAnim), expected) << "tick " << tick;
    EXPECT_EQ(latched, tick < 11 ? 999u : 1000u) << "tick " << tick;
    EXPECT_EQ(gGfx.marks, 1) << "tick " << tick;
    // Rolling leaves the leading digits alone.
    EXPECT_EQ(Posted(kLeadingAnim), (Drums{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
  }
}

// The tenths drum goes from 40 to 50 without passing the 9, so there is no extra step from 100 to
// 0 and the new value latches on tick 10.
TEST(OdometerRoll, OneDigitChangeTakesTenSteps) {
  HmiLogicSetOdometer(1234);
  uint32_t latched = 0;
  for (int tick = 1; tick <= 10; ++tick) {
    latched = HmiLogicRollOdometer(1235);
    EXPECT_EQ(odoDrumPosition[0], 40 + tick);
    EXPECT_EQ(latched, tick < 10 ? 1234u : 1235u) << "tick " << tick;
  }
  EXPECT_EQ(Positions(), (Drums{50, 30, 20, 10, 0, 0, 0}));
}

TEST(OdometerShow, ShowsTheOdometerDeck) {
  gGfx.Clear();
  HmiLogicShowOdometer();
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_odo_deck), std::vector<uint16_t>{1});
  EXPECT_EQ(gGfx.marks, 1);
}

TEST(GearRow, ShowsTheGearAndLightsTheMaskedGears) {
  gGfx.Clear();
  // Bit n of the mask lights gear n + 1: 0x25 is binary 100101, so bits 0, 2 and 5 are set.
  HmiLogicSetGearIndicators(3, 0x25);  // gears 1, 3 and 6
  EXPECT_EQ(gGfx.value[HMI_ANIM_gvx_setting_display], 1);
  EXPECT_EQ(gGfx.value[HMI_ANIM_gvx_setting_auto_integer], 3);
  const uint16_t expected[6] = {1, 0, 1, 0, 0, 1};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(gGfx.value[tOdoGearAnimations[n]], expected[n]) << "gear " << n + 1;
  EXPECT_EQ(gGfx.marks, 1);

  gGfx.Clear();
  HmiLogicSetGearIndicators(0, 0x3F);
  // Gear 0 posts neither the display flag nor the digit, while the lamps still follow the mask.
  // count is used because indexing the map would insert a 0 and hide the difference between no
  // request and a posted 0.
  EXPECT_EQ(gGfx.value.count(HMI_ANIM_gvx_setting_display), 0u);
  EXPECT_EQ(gGfx.value.count(HMI_ANIM_gvx_setting_auto_integer), 0u);
  for (int n = 0; n < 6; ++n) EXPECT_EQ(gGfx.value[tOdoGearAnimations[n]], 1);
}

}  // namespace
