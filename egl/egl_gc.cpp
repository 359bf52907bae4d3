// Graphics context, register writers and vector primitives.
#include <cstring>
#include <initializer_list>

#include "egl/egl.h"

// Turns drawing calls into command words for the current render list. One static context holds
// colours, alpha, clip and line width, and writers such as egl_CmdTarget remember the last value
// sent, so that an unchanged one costs no words. egl_BeginDrawState must run at the start of a
// list, since those remembered values hold only within one. Lines with negative points are shifted
// to non-negative coordinates, with target and clip moved to match, while filled polygons go
// through a flag buffer allocated on first use.
static EglGC egl_gc;

// Register caches, valid within one render list.
static uint32_t egl_cache_target = 0xFFFFFFFFu;
static uint32_t egl_cache_pstride = 0xFFFFFFFFu;
// Last word sent to register 0x108. The clip bits (0x300) and format bits (0x18000) share it, so
// each writer changes its own bits and sends the whole word.
static uint32_t egl_mode = 0;
static uint32_t egl_cache_reg[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};  // 0x109..0x10C
static int64_t egl_cache_colour = -1;
static int32_t egl_cache_alpha = -1;
static bool egl_force = false;

DrvMemBlock* eglPolygonBuffer = nullptr;
static bool egl_flag_reg_written = false;
static const EglRenderList* egl_flag_list = nullptr;  // the list that carries it

static int egl_emit(std::initializer_list<uint32_t> words) {
  EglCommandWord* w = egl_ListReserve(egl_gc.list, int32_t(words.size()));
  if (!w) return -1;
  for (uint32_t v : words) *w++ = v;
  return 0;
}

// Keeps 12 bits per coordinate, so (5, 3) packs to 0x00030005 while x = -1 would turn into 4095.
// That is why the line functions shift negative points first.
static uint32_t egl_pack12(int x, int y) { return (uint32_t(x) & 0xFFF) | (uint32_t(y) & 0xFFF) << 16; }

static bool egl_no_colour(uint32_t c) { return c == EGL_NO_COLOUR; }

// ---- Context -----------------------------------------------------------------
EglGC* egl_CreateGC(DrvDisplayInfo* display, uint32_t) {
  egl_gc.alpha = 255;
  egl_ResetTransform(&egl_gc);
  egl_gc.line_width_m1 = 0;
  egl_gc.fill_bitmap = nullptr;
  const int w = display ? display->width : 480;
  const int h = display ? display->height : 272;
  egl_gc.clip_x0 = 0;
  egl_gc.clip_y0 = 0;
  egl_gc.clip_x1 = int16_t(w - 1);
  egl_gc.clip_y1 = int16_t(h - 1);
  egl_gc.display = display;
  return &egl_gc;
}
EglGC* egl_GetGC(void) { return &egl_gc; }
int egl_FreeGC(EglGC*) { return 0; }

int egl_SetColor(EglGC* gc, uint32_t pixel) { gc->colour = pixel; return 0; }
int egl_SetFillColor(EglGC* gc, uint32_t pixel) { gc->fill_colour = pixel; return 0; }
int egl_SetFillBitmap(EglGC* gc, EglBitmap* bitmap) { gc->fill_bitmap = bitmap; return 0; }
int egl_SetDash(EglGC* gc, uint32_t word) { gc->dash = word; return 0; }
int egl_SetRasterMode(EglGC* gc, uint32_t mode) { gc->raster_mode = mode; return 0; }

// Stores the width less one, with anything below 1 counted as 1. A width of 4 gives 3, the first
// value that takes the wide-line path.
int egl_SetLineWidth(EglGC* gc, int width) {
  gc->line_width_m1 = width - 1 < 0 ? 0 : uint16_t(width - 1);
  return 0;
}

int egl_SetTransform(EglGC* gc, const EglFixed* t) {
  if (!t) return egl_ResetTransform(gc);
  std::memcpy(gc->transform, t, sizeof gc->transform);
  return 0;
}

int egl_ResetTransform(EglGC* gc) {
  const EglFixed id[6] = {16384, 0, 0, 16384, 0, 0};
  std::memcpy(gc->transform, id, sizeof id);
  return 0;
}

// Without a layer and a list it just forgets the last value sent, so the next call inside a list
// writes the register. A layer whose format isn't 0, or an alpha outside 0 to 255, gives 255.
int egl_SetAlpha(EglGC* gc, int alpha) {
  if (!gc->layer || !gc->list) {
    egl_cache_alpha = -1;
    return 0;
  }
  const int v = (alpha >= 0 && alpha <= 255 && gc->layer->format == 0) ? alpha : 255;
  gc->alpha = uint8_t(v);
  if (v != egl_cache_alpha) {
    if (egl_emit({0xF1010122u, uint32_t(v)}) != 0) return -1;
    egl_cache_alpha = v;
  }
  return 0;
}

// Edges are inclusive and cut to the layer. A range that ends up inverted becomes 0 to 0, which is
// one column or row rather than nothing.
int egl_SetClip(EglGC* gc, int x0, int y0, int x1, int y1) {
  const EglLayer* L = gc->layer;
  if (!L) return -1;
  if (x0 < L->x) x0 = L->x;
  if (y0 < L->y) y0 = L->y;
  if (x1 > L->x + int(L->width) - 1) x1 = L->x + int(L->width) - 1;
  if (y1 > L->y + int(L->height) - 1) y1 = L->y + int(L->height) - 1;
  if (x1 < x0) x0 = x1 = 0;
  if (y1 < y0) y0 = y1 = 0;
  gc->clip_x0 = int16_t(x0);
  gc->clip_y0 = int16_t(y0);
  gc->clip_x1 = int16_t(x1);
  gc->clip_y1 = int16_t(y1);
  return 0;
}

// The result depends on the layer selected at the time, so select the layer first. A format 1
// layer keeps just the red byte; otherwise each channel drops to 5 bits below a set top bit:
// 0xFFFF0000 gives 0x8000 | 31 << 10 = 0xFC00.
int egl_ConvertColors(DrvDisplayInfo*, const uint32_t* colours, uint32_t* pixels, int count) {
  const bool byte = egl_gc.layer && egl_gc.layer->format == 1;
  for (int i = 0; i < count; ++i) {
    const uint32_t c = colours[i];
    const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    pixels[i] = byte ? r : (0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
  }
  return 0;
}

uint32_t egl_DefaultDrawable(DrvDisplayInfo* display) {
  uint32_t word = 0;
  if (display) std::memcpy(&word, display, sizeof word);
  return word;
}

int egl_GetDrawableInfo(DrvDisplayInfo* display, int kind, EglDrawableInfo* record) {
  if (kind != 4 || !record) return -1;
  record->size = egl_DefaultDrawable(display);
  record->info = display;
  return 0;
}

int egl_Flush(DrvDisplayInfo*) { return 0; }

// ---- Register writers --------------------------------------------------------
int egl_CmdTarget(uint32_t address, uint32_t format, uint32_t stride) {
  const uint32_t pstride = format == 1 ? stride : stride / 2;
  if (!egl_force && address == egl_cache_target && pstride == egl_cache_pstride) return 0;
  if (egl_emit({0xF1020110u, address & 0x7FFFFFF, pstride}) != 0) return -1;
  egl_cache_target = address;
  egl_cache_pstride = pstride;
  return 0;
}

// Takes the edges in the order y0, x0, x1, y1 but sends both x values before both y values. It has
// no cache test, so the rectangle is written on each call.
int egl_CmdClipRect(int y0, int x0, int x1, int y1) {
  egl_mode |= 0x300;
  return egl_emit({0xF1010108u, egl_mode, 0xF1040115u, uint32_t(x0) & 0xFFF, uint32_t(x1) & 0xFFF,
                   uint32_t(y0) & 0xFFF, uint32_t(y1) & 0xFFF});
}

int egl_CmdClipOff(void) {
  if (!egl_force && !(egl_mode & 0x300)) return 0;
  egl_mode &= ~0x300u;
  return egl_emit({0xF1010108u, egl_mode});
}

int egl_CmdFormat(uint32_t field) {
  if (!egl_force && (egl_mode & 0x18000) == field) return 0;
  egl_mode = (egl_mode & ~0x18000u) | (field & 0x18000);
  return egl_emit({0xF1010108u, egl_mode});
}

static int egl_cmd_reg(int i, uint32_t value) {
  if (!egl_force && egl_cache_reg[i] == value) return 0;
  if (egl_emit({0xF1010109u + uint32_t(i), value}) != 0) return -1;
  egl_cache_reg[i] = value;
  return 0;
}
int egl_CmdLineMode(uint32_t value) { return egl_cmd_reg(0, value); }
int egl_CmdBlendMode(uint32_t value) { return egl_cmd_reg(1, value); }
int egl_CmdTextureMode(uint32_t value) { return egl_cmd_reg(2, value); }
int egl_CmdKeyMode(uint32_t value) { return egl_cmd_reg(3, value); }

int egl_CmdColor(uint32_t pixel) {
  if (egl_cache_colour == int64_t(pixel)) return 0;
  if (egl_emit({0xF1010120u, pixel & 0xFFFF}) != 0) return -1;
  egl_cache_colour = pixel;
  return 0;
}

// Writes the basic registers whatever the caches say, because the list before this one may have
// been lost and its writes never run. gc->list must already be set. Colour and alpha are only
// forgotten here, so their first use in the list sends them.
void egl_BeginDrawState(EglGC* gc, int first) {
  const EglLayer* L = gc->layer;
  egl_force = true;
  egl_CmdTarget(L->buffers[L->back]->phys, L->format, L->stride);
  egl_CmdFormat(L->format == 0 ? 0x8000 : 0);
  egl_CmdClipOff();
  egl_CmdLineMode(0);
  egl_CmdBlendMode(0x600);
  egl_CmdTextureMode(0x20);
  egl_CmdKeyMode(0);
  egl_force = false;
  egl_cache_colour = -1;
  egl_cache_alpha = -1;
  egl_emit({0xF101009Au, 0});
  if (!first) return;
  const uint32_t w = gc->display ? gc->display->width : 480;
  const uint32_t h = gc->display ? gc->display->height : 272;
  EglCommandWord* p = egl_ListReserve(gc->list, 43);
  if (!p) return;
  const uint32_t block[43] = {0xF1012010u, 0x60, 0xC1100000u, 0x40117005u, 0x43000000u,
                              0x10000, 0, 0, 0, 0, 0x10000, 0, 0, 0, 0, 0x10000, 0, 0, 0, 0, 0x10000,
                              0x44000000u, 0, (w - 1) << 16, 0, (h - 1) << 16,
                              0x45000000u, 0, 0x7FFF0000u,
                              0x41000000u, 0x10000, 0, 0x10000, 0,
                              0x42000000u, 0x10000, 0,
                              0xF101011Bu, 0,
                              0xF1030036u, 0x1000000u, 0, 0};
  std::memcpy(p, block, sizeof block);
}

// ---- Primitives ---------------------------------------------------------------
static int egl_offset_x(int min_x) { return min_x < 0 ? ((-min_x + 63) / 64) * 64 : 0; }
// The x shift above is rounded up to 64 pixels, so -1 gives 64 and -65 gives 128; the target then
// moves by a multiple of 64 bytes. Rows are padded to 64 bytes already, so y needs no rounding.
static int egl_offset_y(int min_y) { return min_y < 0 ? -min_y : 0; }
// The engine's clip and points are 12 bits. Shifted so far that the clip no
// longer fits them, the clip would wrap while the target moved back by the
// whole offset, and the engine would write before the buffer: such a shape is
// not drawn.
static bool egl_offset_fits(const EglGC* gc, int ox, int oy) {
  // For a right clip edge of 479 the largest x shift that passes is 3584, as 3648 + 479 = 4127 is
  // above 4095.
  return gc->clip_x1 + ox <= 0xFFF && gc->clip_y1 + oy <= 0xFFF;
}

// Moves target and clip by the shift the caller adds to its points, so each pixel lands where it
// would have without it. With ox = 64 on a 2-byte layer the target goes back 128 bytes and x = -1
// becomes 63, at byte 126, two bytes before the real row start; the shifted clip keeps such pixels
// from being written.
static int egl_PrimitiveSetup(EglGC* gc, int ox, int oy) {
  const EglLayer* L = gc->layer;
  // The points move by ox pixels, so the target moves back by ox pixels'
  // worth of bytes in the layer's own format.
  const uint32_t bpp = L->format == 0 ? 2 : 1;
  const uint32_t target = L->buffers[L->back]->phys - (bpp * uint32_t(ox) + L->stride * uint32_t(oy));
  if (egl_CmdTarget(target, L->format, L->stride) != 0) return -1;
  if (egl_CmdClipRect(gc->clip_y0 + oy, gc->clip_x0 + ox, gc->clip_x1 + ox, gc->clip_y1 + oy) != 0) return -1;
  if (egl_CmdColor(gc->colour) != 0) return -1;
  if (gc->line_width_m1 > 2 && egl_emit({0xCE000000u, gc->colour & 0xFFFF}) != 0) return -1;
  return egl_CmdLineMode(uint32_t(gc->line_width_m1 & 31) << 24 | (gc->alpha != 255 ? 0x80u : 0u));
}

int egl_DrawLine(DrvDisplayInfo*, EglGC* gc, int x0, int y0, int x1, int y1) {
  if (!gc->layer) return -1;
  if (gc->alpha == 0 || egl_no_colour(gc->colour) || (x0 == x1 && y0 == y1)) return 0;
  const int ox = egl_offset_x(x0 < x1 ? x0 : x1);
  const int oy = egl_offset_y(y0 < y1 ? y0 : y1);
  if (!egl_offset_fits(gc, ox, oy)) return 0;
  if (egl_PrimitiveSetup(gc, ox, oy) != 0) return -1;
  x0 += ox; x1 += ox; y0 += oy; y1 += oy;
  if (gc->line_width_m1 < 3) return egl_emit({0x73000000u, egl_pack12(x0, y0), 0x04380001u, egl_pack12(x1, y1)});
  return egl_emit({0xE1110000u, 0x30000000u, (uint32_t(x0) & 0xFFFF) | uint32_t(y0) << 16, 0x30000000u,
                   (uint32_t(x1) & 0xFFFF) | uint32_t(y1) << 16, 0xE3000000u});
}

int egl_DrawLines(DrvDisplayInfo*, EglGC* gc, int n, const int16_t* pts) {
  if (!gc->layer) return -1;
  if (gc->alpha == 0 || egl_no_colour(gc->colour) || n < 2 || !pts) return 0;
  int min_x = 0, min_y = 0;
  for (int i = 0; i < n; ++i) {
    if (pts[2 * i] < min_x) min_x = pts[2 * i];
    if (pts[2 * i + 1] < min_y) min_y = pts[2 * i + 1];
  }
  const int ox = egl_offset_x(min_x), oy = egl_offset_y(min_y);
  if (!egl_offset_fits(gc, ox, oy)) return 0;
  if (egl_PrimitiveSetup(gc, ox, oy) != 0) return -1;
  const bool thin = gc->line_width_m1 < 3;
  // Thin lines send four words per segment, wide ones two per point plus a head and a tail: 5
  // points take 16 or 12. The 64-bit product keeps a huge n from overflowing before the limit is
  // tested.
  const int64_t words = thin ? int64_t(n - 1) * 4 : int64_t(n) * 2 + 2;
  if (words > EGL_LIST_WORDS) {
    egl_gc.list->words_left = -1;
    return -1;
  }
  EglCommandWord* w = egl_ListReserve(gc->list, int32_t(words));
  if (!w) return -1;
  auto p = [&](int i) { return egl_pack12(pts[2 * i] + ox, pts[2 * i + 1] + oy); };
  if (thin) {
    for (int i = 0; i + 1 < n; ++i) {
      *w++ = 0x73000000u;
      *w++ = p(i);
      *w++ = 0x04380001u;
      *w++ = p(i + 1);
    }
  } else {
    *w++ = 0xE1150000u;
    for (int i = 0; i < n; ++i) {
      *w++ = 0x30000000u;
      *w++ = p(i);
    }
    *w = 0xE3000000u;
  }
  return 0;
}

int egl_DrawRectangle(DrvDisplayInfo* display, EglGC* gc, int x0, int y0, int x1, int y1, int fill) {
  if (!gc->layer) return -1;
  if (gc->alpha == 0) return 0;
  if (!fill) {
    if (egl_no_colour(gc->colour)) return 0;
    // A wide outline is pushed outwards by half its width: a line_width_m1 of 4 moves each side by
    // 2. The first corner is repeated as the fifth point so that the path closes.
    const int h = gc->line_width_m1 < 3 ? 0 : gc->line_width_m1 / 2;
    const int16_t pts[10] = {int16_t(x0 - h), int16_t(y0 - h), int16_t(x1 + h), int16_t(y0 - h),
                             int16_t(x1 + h), int16_t(y1 + h), int16_t(x0 - h), int16_t(y1 + h),
                             int16_t(x0 - h), int16_t(y0 - h)};
    return egl_DrawLines(display, gc, 5, pts);
  }
  if (egl_no_colour(gc->fill_colour)) return 0;
  // The fill is cut to the clip here, so the engine's clip can be switched off and an empty result
  // ends early.
  const int X0 = x0 > gc->clip_x0 ? x0 : gc->clip_x0;
  const int Y0 = y0 > gc->clip_y0 ? y0 : gc->clip_y0;
  const int X1 = x1 < gc->clip_x1 ? x1 : gc->clip_x1;
  const int Y1 = y1 < gc->clip_y1 ? y1 : gc->clip_y1;
  if (X1 < X0 || Y1 < Y0) return 0;
  const EglLayer* L = gc->layer;
  if (egl_CmdTarget(L->buffers[L->back]->phys, L->format, L->stride) != 0) return -1;
  if (egl_CmdClipOff() != 0) return -1;
  if (egl_CmdColor(gc->fill_colour) != 0) return -1;
  // Opaque fills send an origin and a size, x 10 to 19 being 10 wide; translucent ones send four
  // corners after switching the blend mode.
  if (gc->alpha == 255) return egl_emit({0x09410000u, egl_pack12(X0, Y0), egl_pack12(X1 - X0 + 1, Y1 - Y0 + 1)});
  if (egl_CmdBlendMode(0x680) != 0) return -1;
  return egl_emit({0x71FF0000u, egl_pack12(X1, Y0), 0x71FF0001u, egl_pack12(X0, Y1), 0x07620002u,
                   egl_pack12(X0, Y0), 0x07620002u, egl_pack12(X1, Y1)});
}

// A filled polygon is expected to repeat its first point as the last: the loop leaves the last
// point out, so a triangle needs n = 4 and takes 3 * 2 + 2 = 8 words.
int egl_DrawPolygon(DrvDisplayInfo* display, EglGC* gc, int n, const int16_t* pts, int fill) {
  if (!fill) return egl_DrawLines(display, gc, n, pts);
  if (!gc->layer) return -1;
  if (gc->alpha == 0 || egl_no_colour(gc->fill_colour)) return 0;
  if (n < 4 || !pts) return -1;
  if (egl_CmdColor(gc->fill_colour) != 0) return -1;
  if (egl_CmdBlendMode(gc->alpha < 255 ? 0x680 : 0x600) != 0) return -1;
  if (!egl_PolygonFlagBuffer(gc)) return -1;
  const EglLayer* L = gc->layer;
  // Target and clip come after egl_PolygonFlagBuffer, which turns the clip off. The target is set
  // afresh because an earlier line may have left it shifted.
  if (egl_CmdTarget(L->buffers[L->back]->phys, L->format, L->stride) != 0) return -1;
  if (egl_CmdClipRect(gc->clip_y0, gc->clip_x0, gc->clip_x1, gc->clip_y1) != 0) return -1;
  const int64_t words = int64_t(n - 1) * 2 + 2;
  if (words > EGL_LIST_WORDS) {
    gc->list->words_left = -1;
    return -1;
  }
  EglCommandWord* w = egl_ListReserve(gc->list, int32_t(words));
  if (!w) return -1;
  *w++ = 0x21120000u;
  for (int i = 0; i + 1 < n; ++i) {
    *w++ = 0x30000000u;
    // x is masked to its 16 bits so that a negative x leaves y intact.
    *w++ = (uint32_t(uint16_t(pts[2 * i]))) | uint32_t(uint16_t(pts[2 * i + 1])) << 16;
  }
  *w = 0x23000000u;
  return 0;
}

// Allocates one bit per pixel for the largest layer on first use: 480 pixels need 60 bytes, padded
// to 64, and 272 rows plus 2 make 17536 bytes. The address sent to the engine starts one row in,
// which leaves a spare row at each end.
int egl_PolygonFlagBuffer(EglGC* gc) {
  if (!eglPolygonBuffer) {
    // The width sent below is masked to a multiple of 16, so anything narrower would come out as
    // 0.
    if (eglMaxLayerWidth < 16) {
      eglMessage("ERROR - Polygon flag buffer less than 16 pixels wide!");
      return 0;
    }
    egl_flag_reg_written = false;
    const uint32_t stride = ((eglMaxLayerWidth + 7) / 8 + 63) & ~63u;
    eglPolygonBuffer = drv_mem_alloc((eglMaxLayerHeight + 2) * stride);
    if (!eglPolygonBuffer) return 0;
  }
  // The register is written again when the list it went into was lost.
  if (!egl_flag_reg_written) {
    const uint32_t stride = ((eglMaxLayerWidth + 7) / 8 + 63) & ~63u;
    if (egl_emit({0xF1010114u, (eglPolygonBuffer->phys + stride) & 0x3FFFFC0}) != 0) return 0;
    egl_flag_reg_written = true;
    egl_flag_list = egl_gc.list;
  }
  (void)gc;
  if (egl_CmdClipOff() != 0) return 0;
  if (egl_CmdKeyMode(0) != 0) return 0;
  if (egl_emit({0x09E20000u, 0, (eglMaxLayerWidth & 0xFF0) | (eglMaxLayerHeight & 0xFFF) << 16}) != 0) return 0;
  return 1;
}

// Takes back what was assumed of a list that won't run. A later list in the same ring slot
// compares equal too, which costs no more than writing the register again.
void egl_ListLost(const EglRenderList* list) {
  if (list == egl_flag_list) egl_flag_reg_written = false;
  // The colour work bitmap's fill may have been in the lost list.
  eglColorBmpColor = 0xFFFFFFFFu;
}

// egl_Close calls this once the engine is idle; clearing the flag makes sure a new buffer's
// address is sent.
void egl_FreePolygonBuffer(void) {
  drv_mem_free(eglPolygonBuffer);
  eglPolygonBuffer = nullptr;
  egl_flag_reg_written = false;
}
