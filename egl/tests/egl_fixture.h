// Test helpers: the graphics library opened on the board with a small design
// that uses layers 0, 2 and 5.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/devices/display/board_run.h"
#include "egl/egl.h"

namespace egltest {

// The design given to the library points at these arrays and at extents_count, so a test describes
// a frame's damage by writing them before egl_FrameBegin.
inline EglRect16 extents[9428];
inline int16_t extent_layer[9428];
inline int32_t extents_count = 0;
inline std::vector<std::string> messages;
inline DrvDisplayInfo info;

inline int object_layer(int index, int kind) { return kind == 1 ? (index == 1 ? 2 : index == 2 ? 5 : 0) : 0; }
inline void record_message(const char* t) { messages.emplace_back(t); }

inline EglGC* open_egl() {
  EglDesign d{};
  d.extents = extents;
  d.extent_layer = extent_layer;
  d.extents_count = &extents_count;
  d.extents_max = 9428;
  d.dobj_count = 3;
  d.sobj_count = 1;
  d.object_layer = object_layer;
  d.message = record_message;
  d.font_max_width = 55;
  d.font_max_height = 54;
  egl_SetDesign(&d);
  EXPECT_EQ(egl_Open(&info), 1);
  EglGC* gc = egl_CreateGC(&info, egl_DefaultDrawable(&info));
  egl_SetRasterMode(gc, EGL_RASTER_COPY);
  return gc;
}

// Both corners are inclusive, with y in design rows that count upwards. Layer -1 stands for every
// layer. The caller keeps the count below 9428.
inline void add_extent(int x0, int y0, int x1, int y1, int layer) {
  extents[extents_count] = EglRect16{int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1)};
  extent_layer[extents_count++] = int16_t(layer);
}

// Covers the start of the list's memory up to its write position, so end words appear only after
// egl_FrameEnd.
inline std::vector<uint32_t> list_words(const EglRenderList* l) {
  const auto* b = static_cast<const uint32_t*>(l->memory->virt);
  return std::vector<uint32_t>(b, static_cast<const uint32_t*>(l->write));
}

// The action must stay within one list, since both pointers have to lie in the same memory.
template <class F>
std::vector<uint32_t> emitted(EglGC* gc, F f) {
  const uint32_t* from = gc->list->write;
  f();
  return std::vector<uint32_t>(from, static_cast<const uint32_t*>(gc->list->write));
}

// Packs two 12-bit coordinates with y on top: P(10, 20) is 0x0014000A.
inline uint32_t P(int x, int y) { return (uint32_t(x) & 0xFFF) | (uint32_t(y) & 0xFFF) << 16; }

// Lets the engine run what was started and checks that it suffered nothing.
inline void expect_no_faults() {
  kern::delay(50);
  EXPECT_EQ(display::Controller::attach()->faults().total(), 0u);
}

}  // namespace egltest
