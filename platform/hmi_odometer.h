// Odometer drums and gear indicator display helpers of the logic task. The
// system chart decides when to roll, set, redraw or blink.
#pragma once

#include <cstdint>

#include "platform/hmi_gfx.h"

constexpr uint8_t HMI_ODO_DRUMS = 7;  // tenths up to hundred thousands

// The gear elements of the auto-mode row, gear 1 first.
inline constexpr uint16_t tOdoGearAnimations[6] = {
    HMI_ANIM_gvx_setting_gear_1_display, HMI_ANIM_gvx_setting_gear_2_display,
    HMI_ANIM_gvx_setting_gear_3_display, HMI_ANIM_gvx_setting_gear_4_display,
    HMI_ANIM_gvx_setting_gear_5_display, HMI_ANIM_gvx_setting_gear_6_display,
};

// Position of each drum: digit x 10; 100 is the drum's 0 after the 9.
extern uint8_t odoDrumPosition[HMI_ODO_DRUMS];
// The value the drums show once all have arrived.
extern uint32_t odoLatchedValue;

uint8_t HmiLogicOdoDrumStep(uint8_t target, uint8_t position);
// Sets every drum and the leading-digit animations at once; does not mark the
// display changed.
void HmiLogicSetOdometer(uint32_t value);
// Moves every drum one step toward value; returns the latched value.
uint32_t HmiLogicRollOdometer(uint32_t value);
void HmiLogicShowOdometer(void);
void HmiLogicSetGearIndicators(uint8_t gear, uint8_t mask);
