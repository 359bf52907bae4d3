/*
 * Records each display request in gGfx: the call is appended to the ordered list and passed to
 * gGfxListener, and then the map or counter of its kind is updated. Tests read back either the
 * full sequence or the last value per animation. Names and indices are translated through a table
 * generated from the design's animation list.
 */
#include "platform/tests/gfx_recorder.h"

#include "platform/hmi_gfx.h"

GfxRecorder gGfx;
void (*gGfxListener)(const GfxCall&) = nullptr;

namespace {

const char* const kNames[HMI_GFX_ANIMATION_COUNT] = {
#define HMI_ANIMATION(index, name) #name,
#include "design/animation_names.def"
#undef HMI_ANIMATION
};

}  // namespace

void GfxRecorder::Clear() { *this = GfxRecorder{}; }

namespace {
void Record(const GfxCall& call) {
  gGfx.calls.push_back(call);
  // The listener runs before the caller updates the last-value maps, so it finds the new call in
  // gGfx.calls but still the previous entry in gGfx.value.
  if (gGfxListener != nullptr) gGfxListener(call);
}
}  // namespace

std::vector<uint16_t> GfxRecorder::ValuesOf(uint16_t animation) const {
  std::vector<uint16_t> out;
  for (const GfxCall& c : calls) {
    if (c.kind == GfxCall::kValue && c.animation == animation) out.push_back(c.value);
  }
  return out;
}

bool GfxRecorder::AnyRequest() const {
  for (const GfxCall& c : calls) {
    if (c.kind != GfxCall::kMark) return true;
  }
  return false;
}

const char* GfxName(uint16_t animation) { return animation < HMI_GFX_ANIMATION_COUNT ? kNames[animation] : "?"; }

uint16_t GfxIndex(const std::string& name) {
  for (uint16_t i = 0; i < HMI_GFX_ANIMATION_COUNT; ++i) {
    if (name == kNames[i]) return i;
  }
  return 0xFFFF;
}

void HmiGfxSetValue(uint16_t animation, uint16_t value) {
  Record({GfxCall::kValue, animation, value, {}});
  gGfx.value[animation] = value;
}

void HmiGfxSetText(uint16_t animation, const char* text) {
  Record({GfxCall::kText, animation, 0, text != nullptr ? text : ""});
  gGfx.text[animation] = text != nullptr ? text : "";
}

void HmiGfxSetLanguageText(uint16_t animation, uint16_t text_id) {
  Record({GfxCall::kLanguageText, animation, text_id, {}});
  gGfx.language_text[animation] = text_id;
}

void HmiGfxSetScrollBar(uint16_t layout, uint16_t count, uint16_t current) {
  // The current item travels as decimal text beside the count; no last-value map changes, so a
  // scroll bar shows only in calls.
  Record({GfxCall::kScrollBar, layout, count, std::to_string(current)});
}

void HmiGfxSetWarningScrollBar(uint16_t layout, uint16_t count, uint16_t current) {
  Record({GfxCall::kWarningScrollBar, layout, count, std::to_string(current)});
}

void HmiGfxMarkChanged(void) {
  Record({GfxCall::kMark, 0, 0, {}});
  ++gGfx.marks;
}
