// The animation names the logic uses, by index, from the one list that the
// design compiler checks the design against.
#include "platform/hmi_gfx.h"

const char* const strGfxAnimations[HMI_GFX_ANIMATION_COUNT] = {
#define HMI_ANIMATION(index, name) #name,
#include "design/animation_names.def"
#undef HMI_ANIMATION
};
