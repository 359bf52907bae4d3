// Test stand-in for the display-request builders: records every request in
// order and keeps the last value and text of each animation.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GfxCall {
  enum Kind { kValue, kText, kLanguageText, kScrollBar, kWarningScrollBar, kMark } kind;
  uint16_t animation;
  uint16_t value;  // value or language text id
  std::string text;
};

struct GfxRecorder {
  std::vector<GfxCall> calls;
  std::map<uint16_t, uint16_t> value;
  std::map<uint16_t, std::string> text;
  std::map<uint16_t, uint16_t> language_text;
  int marks = 0;

  void Clear();
  // Values posted to `animation` since the last Clear, in order.
  std::vector<uint16_t> ValuesOf(uint16_t animation) const;
  // 1 when any request (other than a mark) was posted since the last Clear.
  bool AnyRequest() const;
};

extern GfxRecorder gGfx;
// Called with every request as it is recorded, when set.
extern void (*gGfxListener)(const GfxCall&);

// Name of an animation index, for messages.
const char* GfxName(uint16_t animation);
// Index of an animation name, or 0xFFFF.
uint16_t GfxIndex(const std::string& name);
