// Display requests: the logic's only way to change the display. Builders run in
// the logic task and post to "HMI Graphics Task Q"; the graphics task executes
// them against the GUI runtime.
#pragma once

#include <cstdint>

// Animation indexes, by name: HMI_ANIM_<name> is the index of <name>.
enum HmiGfxAnimation : uint16_t {
#define HMI_ANIMATION(index, name) HMI_ANIM_##name = index,
#include "design/animation_names.def"
#undef HMI_ANIMATION
};
constexpr uint16_t HMI_GFX_ANIMATION_COUNT = 406;
extern const char* const strGfxAnimations[HMI_GFX_ANIMATION_COUNT];
extern int32_t iGfxAnimationIds[HMI_GFX_ANIMATION_COUNT];

constexpr uint32_t GFX_CMD_SET_VALUE = 2;
constexpr uint32_t GFX_CMD_SCROLL_BAR = 3;
constexpr uint32_t GFX_CMD_WARNING_SCROLL_BAR = 4;
constexpr uint32_t GFX_CMD_LANGUAGE_TEXT = 5;
constexpr uint32_t GFX_CMD_QUEUED_TEXT = 6;
constexpr uint32_t GFX_CMD_REDRAW = 7;

struct HmiGfxRequest {
  uint32_t command;
  uint32_t count;
  uint32_t arg[3];
};

void HmiGfxSetValue(uint16_t animation, uint16_t value);
void HmiGfxSetText(uint16_t animation, const char* text);
void HmiGfxSetLanguageText(uint16_t animation, uint16_t text_id);
void HmiGfxSetScrollBar(uint16_t layout, uint16_t count, uint16_t current);
void HmiGfxSetWarningScrollBar(uint16_t layout, uint16_t count, uint16_t current);
void HmiGfxMarkChanged(void);
void HmiGfxRequestRedraw(void);
