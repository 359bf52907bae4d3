// First version of the display side: keeps the display state, starts the
// design and consumes the damage list, but draws nothing. The drawing work
// (display update, object drawing, fonts, images, text objects) replaces this
// file.
#include "runtime/nuvra_display.h"

#include "runtime/hmi_tables.h"
#include "runtime/nuvra_draw_hooks.h"
#include "runtime/nuvra_route.h"

static uint8_t s_state = NUVRA_DISPLAY_CLOSED;

uint8_t nuvraDisplayState(void) { return s_state; }

int nuvraOpenDisplay(void) {
  if (s_state == NUVRA_DISPLAY_OPEN) return 1;
  if (s_state == NUVRA_DISPLAY_FAILED) return 0;
  s_state = NUVRA_DISPLAY_OPEN;
  nuvraStartDesign();
  // The first full redraw leaves no damage behind.
  hmi_extents_count = 0;
  return 1;
}

void nuvraCloseDisplay(void) {
  if (s_state != NUVRA_DISPLAY_OPEN) return;
  s_state = NUVRA_DISPLAY_CLOSED;
}

void nuvraUpdateDisplay(void) {
  if (s_state != NUVRA_DISPLAY_OPEN) return;
  hmi_extents_count = 0;
}

int nuvraPollInput(int32_t* out) {
  if (out != nullptr) *out = 0;
  return s_state == NUVRA_DISPLAY_OPEN ? 0 : -1;
}

int nuvraWaitInput(int32_t* out) {
  if (out != nullptr) *out = 0;
  return s_state == NUVRA_DISPLAY_OPEN ? 1 : 0;
}

int nuvraLoadImageSlot(int32_t) { return 0; }
void nuvraOpenFonts(void) {}
void nuvraInitPatterns(void) {}
void nuvraResetRasterCache(void) {}
void nuvraMeasureLabels(void) {}
int nuvraTextioReact(int32_t, int32_t, int32_t, int32_t) { return 0; }
int nuvraImageReact(int32_t, int32_t, int32_t, int32_t) { return 0; }
