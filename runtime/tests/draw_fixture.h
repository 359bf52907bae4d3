// The drawing tests' harness: the runtime opened on the simulated board with
// the display controller, events routed by name, pictures of the panel.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "board/devices/display/board_run.h"
#include "board/kern.h"
#include "runtime/hmi_tables.h"
#include "runtime/nuvra_display.h"
#include "runtime/nuvra_draw.h"
#include "runtime/nuvra_message.h"
#include "runtime/nuvra_route.h"

namespace drawtest {

// Runs body on the board with the display open; false when it did not finish.
inline bool withDisplay(std::function<void()> body, uint64_t limitMs = 600000) {
  return display::run_on_board(
      [&] {
        if (nuvraOpenDisplay() != 1) {
          ADD_FAILURE() << "the display did not open";
          return;
        }
        body();
      },
      board::Clock::Virtual, limitMs * board::kNsPerMs);
}

inline int32_t id(const char* name) {
  const int32_t i = nuvraNameToId(name);
  EXPECT_GE(i, 0) << name;
  return i;
}

inline uint8_t send(const char* name, int32_t value) { return nuvraRouteEventId(id(name), value); }

inline uint8_t sendText(const char* name, const std::string& text) {
  uint8_t changed = 0;
  for (unsigned char c : text) changed |= nuvraRouteEventId(id(name), c);
  changed |= nuvraRouteEventId(id(name), 0);
  return changed;
}

// Lets the engine run every started list and the layers flip.
inline void settle() { kern::delay(100); }

inline void update() {
  nuvraUpdateDisplay();
  settle();
}

inline display::Picture picture() { return display::Controller::attach()->compose(); }

// What one layer shows now, read from the buffer it displays: 16-bit layers
// as their colours, the 8-bit layer as grey.
inline display::Picture layerPicture(int n) {
  display::Picture p;
  const EglLayer& L = eglLayer[n];
  if (L.in_use == 0) return p;
  p.width = static_cast<int>(L.width);
  p.height = static_cast<int>(L.height);
  p.rgb.assign(size_t(p.width) * size_t(p.height), 0);
  const auto* base = static_cast<const uint8_t*>(L.buffers[L.displayed.load()]->virt);
  auto five = [](uint32_t v) { return (v << 3) | (v >> 2); };
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      uint32_t c;
      if (L.format == 0) {
        uint16_t px;
        std::memcpy(&px, base + size_t(y) * L.stride + size_t(x) * 2, 2);
        c = five((px >> 10) & 31) << 16 | five((px >> 5) & 31) << 8 | five(px & 31);
      } else {
        const uint32_t g = base[size_t(y) * L.stride + size_t(x)];
        c = g << 16 | g << 8 | g;
      }
      p.rgb[size_t(y) * size_t(p.width) + size_t(x)] = c;
    }
  }
  return p;
}
inline uint64_t faults() { return display::Controller::attach()->faults().total(); }

// The dynamic object an animation drives (its n-th function's target).
inline int32_t target(const char* name, int n = 0) {
  const int32_t i = id(name);
  return hmi_funcs[hmi_funcFIndexs[hmi_funcIndex[i].first + n].func].target;
}

// The object whose label shows a text, searched among labels and text objects.
inline int32_t labelNamed(const char* text) {
  for (int32_t i = 0; i < hmi_labels_count; ++i) {
    if (hmi_labels[i].text != nullptr && std::string(hmi_labels[i].text) == text) return i;
  }
  return -1;
}

// Display rows of the window.
inline int row(int y) { return 271 - y; }

}  // namespace drawtest
