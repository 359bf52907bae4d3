/*
 * Turns an odometer value in tenths into seven drum positions and posts them as display requests.
 * Setting places the drums at once, while rolling moves each by at most one step per call, so the
 * caller repeats it until the returned latched value equals its target. Both share odoDrumPosition
 * and odoLatchedValue, which have no lock here. The leading-digit animations are posted when
 * setting, not when rolling.
 */
#include "platform/hmi_odometer.h"

#include "platform/hmi_gfx.h"

uint8_t odoDrumPosition[HMI_ODO_DRUMS];
uint32_t odoLatchedValue;

namespace {

constexpr uint16_t kDrumAnimation[HMI_ODO_DRUMS] = {
    HMI_ANIM_odo_position_decimal,  HMI_ANIM_odo_position_unit,         HMI_ANIM_odo_position_ten,
    HMI_ANIM_odo_position_hundred,  HMI_ANIM_odo_position_thousand,     HMI_ANIM_odo_position_ten_thousand,
    HMI_ANIM_odo_position_hundred_thousand,
};
constexpr uint16_t kLeadingAnimation[HMI_ODO_DRUMS] = {
    HMI_ANIM_odo_position_decimal_zero,  HMI_ANIM_odo_position_unit_zero,
    HMI_ANIM_odo_position_ten_zero,      HMI_ANIM_odo_position_hundred_zero,
    HMI_ANIM_odo_position_thousand_zero, HMI_ANIM_odo_position_ten_thousand_zero,
    HMI_ANIM_odo_position_hundred_thousand_zero,
};
constexpr uint32_t kDrumWeight[HMI_ODO_DRUMS] = {1, 10, 100, 1000, 10000, 100000, 1000000};

constexpr uint8_t kDrumWrap = 100;

// For 12345, drum 2 gives 12345 / 100 = 123, digit 3, position 30.
uint8_t DrumTarget(uint32_t value, uint8_t drum) {
  return static_cast<uint8_t>((value / kDrumWeight[drum]) % 10 * 10);
}

void PostDrums(void) {
  for (uint8_t k = 0; k < HMI_ODO_DRUMS; ++k) HmiGfxSetValue(kDrumAnimation[k], odoDrumPosition[k]);
}

}  // namespace

// Drums only turn forward: from 90 to digit 0 the position runs 91 to 100 and then 0, which takes
// 11 steps.
uint8_t HmiLogicOdoDrumStep(uint8_t target, uint8_t position) {
  if (position == target) return position;
  // A drum that has passed its 9 turns to 0 whatever it is heading for, so it
  // can never run on past 100.
  if (position >= kDrumWrap) return 0;
  return static_cast<uint8_t>(position + 1);
}

void HmiLogicSetOdometer(uint32_t value) {
  for (uint8_t k = 0; k < HMI_ODO_DRUMS; ++k) odoDrumPosition[k] = DrumTarget(value, k);
  odoLatchedValue = value;
  PostDrums();
  // A drum shows from the value at which it holds the leading digit: 1.0 shows
  // its units drum, 10.0 its tens drum.
  for (uint8_t k = 0; k < HMI_ODO_DRUMS; ++k) {
    HmiGfxSetValue(kLeadingAnimation[k], value >= kDrumWeight[k] ? 1 : 0);
  }
}

uint32_t HmiLogicRollOdometer(uint32_t value) {
  uint8_t arrived = 1;
  for (uint8_t k = 0; k < HMI_ODO_DRUMS; ++k) {
    const uint8_t target = DrumTarget(value, k);
    odoDrumPosition[k] = HmiLogicOdoDrumStep(target, odoDrumPosition[k]);
    if (odoDrumPosition[k] != target) arrived = 0;
  }
  // The old value stays latched until the drums have all arrived in the same call. Rolling from 99
  // to 100 latches on call 11, because the two lower drums must pass from 90 through 100 to 0.
  if (arrived) odoLatchedValue = value;
  PostDrums();
  HmiGfxMarkChanged();
  return odoLatchedValue;
}

void HmiLogicShowOdometer(void) {
  HmiGfxSetValue(HMI_ANIM_odo_deck, 1);
  HmiGfxMarkChanged();
}

// Gear 0 leaves the gear setting display as it is. Bit 0 of mask is gear 1, so 0x05 turns on gears
// 1 and 3 and turns the other four off.
void HmiLogicSetGearIndicators(uint8_t gear, uint8_t mask) {
  if (gear != 0) {
    HmiGfxSetValue(HMI_ANIM_gvx_setting_display, 1);
    HmiGfxSetValue(HMI_ANIM_gvx_setting_auto_integer, gear);
  }
  for (uint8_t n = 0; n < 6; ++n) {
    HmiGfxSetValue(tOdoGearAnimations[n], (mask >> n) & 1u);
  }
  HmiGfxMarkChanged();
}
