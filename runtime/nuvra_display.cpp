// The display of the runtime: opening it (which starts the design and draws
// the first picture), the update that redraws the damage layer by layer, and
// the drawing of every object type through the graphics library.
#include "runtime/nuvra_display.h"

#include <time.h>
#include <unistd.h>

#include <cstring>

#include "runtime/nuvra_draw.h"
#include "runtime/nuvra_draw_hooks.h"
#include "runtime/nuvra_extent.h"
#include "runtime/nuvra_fixed.h"
#include "runtime/nuvra_message.h"
#include "runtime/nuvra_route.h"
#include "runtime/nuvra_wrap.h"

// Moves from closed to open or failed. Failed is final: opening again returns 0 at once and
// closing does nothing unless the state is open.
static uint8_t s_state = NUVRA_DISPLAY_CLOSED;
static DrvDisplayInfo s_display;
static EglDrawableInfo s_info[NUVRA_LAYERS];
NuvraLayerContext nuvraLayerContexts[NUVRA_LAYERS];
// Room for six points as x, row pairs. mapPoints fills it and the polyline and polygon code draws
// from it, so the contents last only until the next shape is mapped.
int16_t nuvraDrawPts[12];
// Must match the layer last selected in the graphics library, because nuvraSelectDrawLayer skips
// the library call when the two seem equal.
static int16_t s_layer = 0;
// Window and view are x0, y0, x1, y1 with inclusive corners, and one pair serves all the layers.
static uint16_t s_window[4];
static uint16_t s_view[4];
// Index in hmi_rasters of the one raster whose bitmap drawRasterObject made on demand, or -1 for
// none.
static int32_t s_rasterCache = -1;

uint8_t nuvraDisplayState(void) { return s_state; }

NuvraLayerContext* nuvraCurrentLayerContext(void) { return &nuvraLayerContexts[s_layer]; }
int16_t nuvraCurrentLayer(void) { return s_layer; }

// A layer out of range falls back to layer 0 instead of failing, so the result is 1 in every case.
int nuvraSelectDrawLayer(int16_t layer) {
  if (layer < 0 || layer >= NUVRA_LAYERS) layer = 0;
  if (layer != s_layer) {
    egl_SelectLayer(layer);
    s_layer = layer;
  }
  return 1;
}

// Swaps the lowest and the third byte and keeps the other two before the library converts the
// value: 0x00112233 becomes 0x00332211. A null context means the runtime's own display.
uint32_t nuvraColorToPixel(NuvraLayerContext* ctx, int32_t colour) {
  const uint32_t c = static_cast<uint32_t>(colour);
  const uint32_t rgb = (c & 0xFF000000u) | (c & 0xFFu) << 16 | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
  uint32_t pixel = 0;
  egl_ConvertColors(ctx != nullptr ? ctx->display : &s_display, &rgb, &pixel, 1);
  return pixel;
}

void nuvraSetWindowRect(NuvraLayerContext*, const uint16_t r[4]) { std::memcpy(s_window, r, sizeof s_window); }
void nuvraGetWindowRect(NuvraLayerContext*, uint16_t r[4]) { std::memcpy(r, s_window, sizeof s_window); }
void nuvraSetViewRect(NuvraLayerContext*, const uint16_t r[4]) { std::memcpy(s_view, r, sizeof s_view); }
void nuvraGetViewRect(NuvraLayerContext*, uint16_t r[4]) { std::memcpy(r, s_view, sizeof s_view); }

void nuvraWindowSize(int32_t* width, int32_t* height) {
  *width = hmi_window_width;
  *height = hmi_window_height;
}
int32_t nuvraWindowBackground(void) { return hmi_window_background; }

// The index -1, which stands for "not set" in the draw attributes, gives null here like any other
// index out of range, so callers need only one test.
const HmiBrush* nuvraObjectBrush(int32_t index) {
  return index >= 0 && index < hmi_brushes_count ? &hmi_brushes[index] : nullptr;
}
HmiPattern* nuvraObjectPattern(int32_t index) {
  return index >= 0 && index < hmi_patterns_count ? &hmi_patterns[index] : nullptr;
}
HmiFontHeader* nuvraObjectFont(int32_t index) {
  if (index < 0 || index >= hmi_fonts_count) return nullptr;
  return static_cast<HmiFontHeader*>(hmi_fonts[index].handle);
}

uint32_t nuvraTimeMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  // The mask keeps the product inside 32 bits: at most 4194303 * 1000 + 999 = 4194303999. The
  // count therefore starts again from 0 every 4194304 seconds.
  return static_cast<uint32_t>(ts.tv_sec & 0x3FFFFF) * 1000u + static_cast<uint32_t>(ts.tv_nsec / 1000000);
}

// The runtime's OS shims: one task uses the runtime, so locks do nothing.
void* nuvraCreateLock(void) { return nullptr; }
int nuvraLock(void*) { return 0; }
int nuvraUnlock(void*) { return 0; }
void nuvraSleep(uint32_t seconds, uint32_t microseconds) { usleep(seconds * 1000000u + microseconds); }
int nuvraClock(struct timespec* ts) { return clock_gettime(CLOCK_REALTIME, ts); }
void nuvraCloseDownHook(void) {}

// Design y grows upwards and rows grow downwards, so the larger y of a rectangle gives its top
// row. With a window y1 of 271, y 0 is row 271 and y 271 is row 0.
int32_t nuvraRow(int32_t y) { return static_cast<int32_t>(s_window[3]) - y; }

// The graphics library's view of the design.
static int layerOf(int index, int kind) { return nuvraObjectLayer(index, kind); }
static void windowRect(EglRect16* r) {
  r->x0 = static_cast<int16_t>(s_window[0]);
  r->y0 = static_cast<int16_t>(s_window[1]);
  r->x1 = static_cast<int16_t>(s_window[2]);
  r->y1 = static_cast<int16_t>(s_window[3]);
}

// Hands the library the tables and callbacks it needs. It runs before egl_Open, so the design is
// known by the time the device is opened.
static void designForGraphics(void) {
  EglDesign d{};
  static_assert(sizeof(EglRect16) == sizeof(HmiExtent), "the damage list is shared as it is");
  d.extents = reinterpret_cast<EglRect16*>(hmi_extents);
  d.extent_layer = hmi_extentLayer;
  // Passed by address, unlike the object counts below: the number of damage rectangles changes all
  // the time, and the library can read the current one.
  d.extents_count = &hmi_extents_count;
  d.extents_max = hmi_extents_max;
  d.dobj_count = hmi_dobjs_count;
  d.sobj_count = hmi_sobjs_count;
  d.object_layer = layerOf;
  d.window_rect = windowRect;
  d.message = nuvraMessage;
  d.fix_mul = nuvraFixMul;
  // The largest cell over all fonts, taken for width and height separately, so the two may come
  // from different fonts. Starting at 1 keeps both above zero for a design without fonts.
  int32_t w = 1, h = 1;
  for (int32_t i = 0; i < hmi_fontHeaders_count; ++i) {
    if (hmi_fontHeaders[i].cellWidth > w) w = hmi_fontHeaders[i].cellWidth;
    if (hmi_fontHeaders[i].height > h) h = hmi_fontHeaders[i].height;
  }
  d.font_max_width = w;
  d.font_max_height = h;
  egl_SetDesign(&d);
}

int nuvraOpenDisplay(void) {
  if (s_state == NUVRA_DISPLAY_OPEN) return 1;
  if (s_state == NUVRA_DISPLAY_FAILED) return 0;
  // Set before the work is done, so that nuvraStartDesign and the first drawing already run with
  // an open display. Both failure paths below replace it.
  s_state = NUVRA_DISPLAY_OPEN;
  designForGraphics();
  if (egl_Open(&s_display) == 0) {
    nuvraMessage("GL display device open failed!");
    s_state = NUVRA_DISPLAY_FAILED;
    return 0;
  }
  std::memset(nuvraLayerContexts, 0, sizeof nuvraLayerContexts);
  for (int n = 0; n < NUVRA_LAYERS; ++n) {
    NuvraLayerContext& c = nuvraLayerContexts[n];
    c.display = &s_display;
    c.display2 = &s_display;
    // The default drawable and the graphics context are asked for without naming a layer, so the
    // layer has to be selected first. Layer 0 is taken as selected after opening.
    if (n > 0) egl_SelectLayer(n);
    c.defaultDrawable = egl_DefaultDrawable(&s_display);
    c.drawable = c.defaultDrawable;
    c.gc = egl_CreateGC(&s_display, c.drawable);
    if (c.gc == nullptr) {
      nuvraMessage("GL GC created seems bad (NULL)!");
      egl_Close(&s_display);
      s_state = NUVRA_DISPLAY_FAILED;
      return 0;
    }
  }
  // The loop above selected layers behind the back of nuvraSelectDrawLayer. Going back to 0 in the
  // library and in s_layer brings the two into step again.
  egl_SelectLayer(0);
  s_layer = 0;
  for (int n = 0; n < NUVRA_LAYERS; ++n) {
    if (egl_SetRasterMode(nuvraLayerContexts[n].gc, EGL_RASTER_COPY) != 0) nuvraMessage("Cannot set raster mode in GL GC!");
  }
  for (int n = 0; n < NUVRA_LAYERS; ++n) {
    egl_GetDrawableInfo(&s_display, 4, &s_info[n]);
    nuvraLayerContexts[n].info = &s_info[n];
  }
  // Without a usable size from the driver the display is taken as 480 by 272, which gives the
  // inclusive window 0, 0, 479, 271.
  const DrvDisplayInfo* di = s_info[0].info;
  const uint16_t width = di != nullptr && di->width > 0 ? di->width : 480;
  const uint16_t height = di != nullptr && di->height > 0 ? di->height : 272;
  const uint16_t window[4] = {0, 0, static_cast<uint16_t>(width - 1), static_cast<uint16_t>(height - 1)};
  nuvraSetWindowRect(nullptr, window);
  uint16_t view[4] = {0, 0, window[2], window[3]};
  // The view is the window cut down to the design's size: a design 320 wide on a display 480 wide
  // gives a right edge of 319. A larger design does not widen it, and a size of 0 leaves the full
  // window.
  if (hmi_window_width > 0 && hmi_window_width - 1 < view[2]) view[2] = static_cast<uint16_t>(hmi_window_width - 1);
  if (hmi_window_height > 0 && hmi_window_height - 1 < view[3]) view[3] = static_cast<uint16_t>(hmi_window_height - 1);
  nuvraSetViewRect(nullptr, view);
  // Window and view must be set by now, since nuvraRow and the cutting of damage depend on them.
  nuvraStartDesign();
  egl_DisplayReady(&s_display);
  const int16_t all[4] = {static_cast<int16_t>(window[0]), static_cast<int16_t>(window[1]),
                          static_cast<int16_t>(window[2]), static_cast<int16_t>(window[3])};
  // The first picture covers the whole window, not just the view, so the area around a smaller
  // design gets the background colour too.
  nuvraRedrawAllLayers(&nuvraLayerContexts[0], 0, all);
  return 1;
}

// Text buffers, images and fonts are released while the display is still open; egl_Close comes
// after them.
void nuvraCloseDisplay(void) {
  if (s_state != NUVRA_DISPLAY_OPEN) return;
  nuvraTextioFreeAll();
  nuvraReleaseImages();
  nuvraReleaseFonts();
  egl_FreeGC(nuvraLayerContexts[0].gc);
  egl_SelectLayer(0);
  s_layer = 0;
  egl_Close(&s_display);
  std::memset(nuvraLayerContexts, 0, sizeof nuvraLayerContexts);
  // The cached raster went with the images. A stale index would make the next drawRasterObject
  // release a bitmap that is not its own.
  s_rasterCache = -1;
  s_state = NUVRA_DISPLAY_CLOSED;
}

// A layer of -1 marks damage that counts for every layer.
static bool extentOnLayer(int32_t i, int16_t layer) {
  return hmi_extentLayer[i] == -1 || hmi_extentLayer[i] == layer;
}

// Draws each damaged layer in a frame of its own and leaves undamaged layers alone. The damage
// list is shared by the layers, so it may only be emptied after the last one.
void nuvraUpdateDisplay(void) {
  if (s_state != NUVRA_DISPLAY_OPEN) return;
  const int32_t n = hmi_extents_count;
  for (int16_t L = 0; L < NUVRA_LAYERS; ++L) {
    bool damaged = false;
    for (int32_t i = 0; i < n && !damaged; ++i) damaged = extentOnLayer(i, L);
    if (!damaged) continue;
    nuvraSelectDrawLayer(L);
    // nuvraRedrawLayer sets the count to 0, so it is put back for each layer. This must happen
    // before egl_FrameBegin: if that fails, the early return then leaves the full list, and layers
    // already drawn are drawn again next time.
    hmi_extents_count = n;
    NuvraLayerContext* ctx = nuvraCurrentLayerContext();
    // A frame that cannot begin leaves the damage for the next update.
    if (egl_FrameBegin(ctx->gc) == -1) return;
    nuvraRedrawLayer(ctx, ctx->gc, 0);
    egl_FrameEnd(ctx->gc);
  }
  // Also reached when no layer matched, so damage tagged with a layer outside the range is dropped
  // here.
  hmi_extents_count = 0;
}

static void cutToView(const HmiExtent& e, HmiExtent* out) {
  const HmiExtent view{static_cast<int16_t>(s_view[0]), static_cast<int16_t>(s_view[1]), static_cast<int16_t>(s_view[2]),
                       static_cast<int16_t>(s_view[3])};
  nuvraRectIntersect(&e, &view, out);
}

// The redraw loops take a cut whose corners coincide as nothing to draw. Corners are inclusive, so
// damage has to span at least two pixels to be drawn.
static bool singlePoint(const HmiExtent& e) { return e.x0 == e.x1 && e.y0 == e.y1; }

static void fillWithColour(NuvraLayerContext* ctx, EglGC* gc, const HmiExtent& e, int32_t colour) {
  // The clip of the object drawn last is still in the graphics context and would cut the
  // background, so it is opened to the whole window first.
  egl_SetClip(gc, s_window[0], s_window[1], s_window[2], s_window[3]);
  egl_SetFillBitmap(gc, nullptr);
  egl_SetFillColor(gc, nuvraColorToPixel(ctx, colour));
  egl_SetColor(gc, NUVRA_NO_COLOUR);
  egl_SetAlpha(gc, 255);
  // Top row comes from y1, bottom row from y0: with a window y1 of 271, y 20 to 40 becomes rows
  // 231 to 251.
  egl_DrawRectangle(ctx->display, gc, e.x0, nuvraRow(e.y1), e.x1, nuvraRow(e.y0), 1);
}

void nuvraRedrawLayer(NuvraLayerContext* ctx, EglGC* gc, int flag) {
  // All backgrounds are filled before any object is drawn. Where damage rectangles overlap,
  // filling one after drawing the objects of another would wipe out part of them.
  for (int32_t i = 0; i < hmi_extents_count; ++i) {
    if (!extentOnLayer(i, s_layer)) continue;
    HmiExtent cut;
    cutToView(hmi_extents[i], &cut);
    if (!singlePoint(cut)) fillWithColour(ctx, gc, cut, hmi_window_background);
  }
  nuvraRedrawSequence(ctx, gc, flag);
  // Empties the list for all layers, which is why nuvraUpdateDisplay restores the count before
  // each call.
  hmi_extents_count = 0;
}

static void freshAttrs(NuvraDrawAttrs* a, const HmiExtent& rect) {
  a->foreground = a->background = a->brush = a->pattern = a->font = -1;
  a->rect[0] = rect.x0;
  a->rect[1] = rect.y0;
  a->rect[2] = rect.x1;
  a->rect[3] = rect.y1;
  a->further = -1;
  a->alpha = -1;
  a->layer = -1;
}

static const HmiExtent* objectBox(int32_t kind, int32_t index) {
  if (kind == HMI_REF_DYNAMIC) return index >= 0 && index < hmi_dobjs_count ? &hmi_dobjs[index].box : nullptr;
  if (kind == HMI_REF_STATIC) return index >= 0 && index < hmi_sobjs_count ? &hmi_sobjs[index].box : nullptr;
  return nullptr;
}

// The sequence is the painting order, with later objects on top. Each object is drawn once for
// every damage rectangle of the current layer that touches its box, clipped to that rectangle.
void nuvraRedrawSequence(NuvraLayerContext* ctx, EglGC* gc, int) {
  for (int32_t s = 0; s < hmi_sequence_count; ++s) {
    const HmiObjRef& r = hmi_sequence[s];
    if (r.index == -1) continue;
    const HmiExtent* box = objectBox(r.kind, r.index);
    if (box == nullptr) continue;
    for (int32_t i = 0; i < hmi_extents_count; ++i) {
      if (!extentOnLayer(i, s_layer)) continue;
      HmiExtent cut;
      cutToView(hmi_extents[i], &cut);
      if (singlePoint(cut) || nuvraRectsOverlap(&cut, box) == 0) continue;
      // A new record for each pass, because nuvraDrawObject writes inherited values into it and
      // they must not reach the next object.
      NuvraDrawAttrs a;
      freshAttrs(&a, cut);
      nuvraDrawObject(ctx, gc, &a, r.kind, r.index);
    }
  }
}

// The rectangle goes through the damage list because nuvraRedrawSequence takes its work from
// there. The background fill uses it as given, without cutting it to the view. The list is empty
// afterwards, whatever it held before.
void nuvraRedrawRect(NuvraLayerContext* ctx, EglGC* gc, const int16_t rect[4]) {
  nuvraExtentLayer = s_layer;
  const HmiExtent e{rect[0], rect[1], rect[2], rect[3]};
  nuvraAddExtent(&e);
  fillWithColour(ctx, gc, e, hmi_window_background);
  nuvraRedrawSequence(ctx, gc, 0);
  hmi_extents_count = 0;
}

// The context argument is not used; each layer brings its own. Layers stay in step with s_layer,
// and after a full run the last layer is left selected. A frame that cannot begin ends the run,
// with the remaining layers undrawn.
void nuvraRedrawAllLayers(NuvraLayerContext*, int, const int16_t rect[4]) {
  for (int16_t L = 0; L < NUVRA_LAYERS; ++L) {
    nuvraSelectDrawLayer(L);
    NuvraLayerContext* ctx = nuvraCurrentLayerContext();
    if (egl_FrameBegin(ctx->gc) == -1) return;
    nuvraRedrawRect(ctx, ctx->gc, rect);
    egl_FrameEnd(ctx->gc);
  }
}

// Graphics-context set-up.

void nuvraClipToAttrs(EglGC* gc, const NuvraDrawAttrs* a) {
  // A rectangle with its corners the wrong way round leaves the clip as it was. y1 goes in as the
  // top row, since nuvraRow turns the axis over.
  if (a->rect[0] <= a->rect[2] && a->rect[1] <= a->rect[3]) {
    egl_SetClip(gc, a->rect[0], nuvraRow(a->rect[3]), a->rect[2], nuvraRow(a->rect[1]));
  }
}

static int alphaOf(const NuvraDrawAttrs* a) { return a->alpha < 0 ? 255 : a->alpha; }

// A solid pattern, or none, fills with the foreground. A bitmap pattern uses the background as
// fill and the foreground as colour. What remains, an empty pattern or one without its bitmap,
// fills with the background alone.
void nuvraSetupFill(NuvraLayerContext* ctx, EglGC* gc, const NuvraDrawAttrs* a) {
  nuvraClipToAttrs(gc, a);
  const HmiPattern* p = nuvraObjectPattern(a->pattern);
  if (p == nullptr || p->kind == HMI_PATTERN_SOLID) {
    egl_SetFillBitmap(gc, nullptr);
    egl_SetColor(gc, NUVRA_NO_COLOUR);
    egl_SetFillColor(gc, nuvraColorToPixel(ctx, a->foreground));
  } else if (p->kind == HMI_PATTERN_BITMAP && p->bitmap != nullptr) {
    egl_SetFillBitmap(gc, p->bitmap);
    egl_SetFillColor(gc, nuvraColorToPixel(ctx, a->background));
    egl_SetColor(gc, nuvraColorToPixel(ctx, a->foreground != a->background ? a->foreground : a->background));
  } else {
    egl_SetFillBitmap(gc, nullptr);
    egl_SetColor(gc, NUVRA_NO_COLOUR);
    egl_SetFillColor(gc, nuvraColorToPixel(ctx, a->background));
  }
  egl_SetAlpha(gc, alphaOf(a));
}

void nuvraSetupLine(NuvraLayerContext* ctx, EglGC* gc, const NuvraDrawAttrs* a) {
  nuvraClipToAttrs(gc, a);
  egl_SetFillBitmap(gc, nullptr);
  egl_SetAlpha(gc, alphaOf(a));
  const HmiBrush* b = nuvraObjectBrush(a->brush);
  // Without a valid brush the colour is switched off, and dash and width keep their earlier
  // values.
  if (b == nullptr) {
    egl_SetColor(gc, NUVRA_NO_COLOUR);
    return;
  }
  egl_SetColor(gc, nuvraColorToPixel(ctx, a->foreground));
  egl_SetDash(gc, 0xFFFFFFFFu);
  // Width 0 in the design stands for the thinnest line and is drawn as 1.
  egl_SetLineWidth(gc, b->width == 0 ? 1 : b->width);
}

void nuvraSetupText(NuvraLayerContext* ctx, EglGC* gc, const NuvraDrawAttrs* a, HmiFontHeader* font) {
  nuvraClipToAttrs(gc, a);
  gc->font = font;
  egl_SetFillBitmap(gc, nullptr);
  egl_SetFillColor(gc, NUVRA_NO_COLOUR);
  egl_SetColor(gc, nuvraColorToPixel(ctx, a->foreground));
  egl_SetAlpha(gc, alphaOf(a));
}

// Object drawing.

struct ObjectView {
  int16_t type;
  // Position in the table that belongs to the type, such as hmi_lines, hmi_rects or hmi_imageobjs.
  // It is not checked here, so each drawing branch checks it against its own table.
  int32_t typeIndex;
  uint8_t visible;
  int32_t foreground, background, brush, pattern;
  int16_t alpha, layer;
  const NuvraTransform* world;
  const HmiExtent* box;
};

// Lets the drawing code treat both kinds alike. A dynamic object has everything in one record; a
// static one keeps type, index, visibility and layer in hmi_sobjsc under the same index. World and
// box point into the tables and are not copies.
static bool viewOf(int32_t kind, int32_t index, ObjectView* v) {
  if (kind == HMI_REF_DYNAMIC) {
    if (index < 0 || index >= hmi_dobjs_count) return false;
    const HmiDobj& o = hmi_dobjs[index];
    *v = ObjectView{o.type, o.index, o.visible, o.foreground, o.background, o.brush, o.pattern, o.alpha, o.layer,
                    &o.world, &o.box};
    return true;
  }
  if (kind == HMI_REF_STATIC) {
    if (index < 0 || index >= hmi_sobjs_count) return false;
    const HmiSobj& o = hmi_sobjs[index];
    const HmiSobjc& c = hmi_sobjsc[index];
    *v = ObjectView{c.type, c.index, c.visible, o.foreground, o.background, o.brush, o.pattern, o.alpha, c.layer,
                    &o.world, &o.box};
    return true;
  }
  return false;
}

// Values already set by an outer object win, and the object's own only fill those still at -1.
// Alpha is the exception, as the two multiply: 128 inside 128 gives 128 * 128 / 255 = 64.
static void takeOver(NuvraDrawAttrs* a, const ObjectView& v) {
  if (a->foreground == -1) a->foreground = v.foreground;
  if (a->background == -1) a->background = v.background;
  if (a->brush == -1) a->brush = v.brush;
  if (a->pattern == -1) a->pattern = v.pattern;
  if (v.alpha >= 0 && a->alpha >= 0) {
    a->alpha = static_cast<int16_t>(v.alpha * a->alpha / 255);
  } else if (v.alpha >= 0) {
    a->alpha = v.alpha;
  }
}

static int mapPoints(const NuvraTransform* t, const HmiCoord* pts, int n) {
  // nuvraDrawPts holds six points, so later ones are dropped, and callers must go on with the
  // returned count.
  if (n > 6) n = 6;
  for (int i = 0; i < n; ++i) {
    int16_t x, y;
    nuvraTransformMapPoint(t, pts[i].x, pts[i].y, &x, &y);
    nuvraDrawPts[2 * i] = x;
    nuvraDrawPts[2 * i + 1] = static_cast<int16_t>(nuvraRow(y));
  }
  return n;
}

static void drawPolyline(NuvraLayerContext* ctx, EglGC* gc, const NuvraDrawAttrs* a, const NuvraTransform* t,
                         const HmiCoord* pts, int n) {
  n = mapPoints(t, pts, n);
  nuvraSetupLine(ctx, gc, a);
  if (n >= 3) {
    egl_DrawLines(ctx->display, gc, n, nuvraDrawPts);
  } else if (n == 2) {
    egl_DrawLine(ctx->display, gc, nuvraDrawPts[0], nuvraDrawPts[1], nuvraDrawPts[2], nuvraDrawPts[3]);
  }
}

static void drawPolygon(NuvraLayerContext* ctx, EglGC* gc, const NuvraDrawAttrs* a, const NuvraTransform* t,
                        const HmiCoord* pts, int n, int filled) {
  // Stops at five to keep the sixth place for the closing point. Four corners use entries 0 to 7,
  // the first corner is repeated in 8 and 9, and five points are drawn.
  if (n > 5) n = 5;
  n = mapPoints(t, pts, n);
  if (n >= 2 && (nuvraDrawPts[0] != nuvraDrawPts[2 * n - 2] || nuvraDrawPts[1] != nuvraDrawPts[2 * n - 1])) {
    nuvraDrawPts[2 * n] = nuvraDrawPts[0];
    nuvraDrawPts[2 * n + 1] = nuvraDrawPts[1];
    ++n;
  }
  if (filled != 0) {
    nuvraSetupFill(ctx, gc, a);
  } else {
    nuvraSetupLine(ctx, gc, a);
  }
  egl_DrawPolygon(ctx->display, gc, n, nuvraDrawPts, filled);
}

static void drawRectShape(NuvraLayerContext* ctx, EglGC* gc, const NuvraDrawAttrs* a, const NuvraTransform* t,
                          const HmiRect& r, int filled) {
  // Only a slanted rectangle needs the polygon. After a quarter turn a and d are both 0 and the
  // sides are still upright and level, so mapping two opposite corners is enough.
  if ((t->b != 0 || t->c != 0) && (t->a != 0 || t->d != 0)) {
    const HmiCoord corners[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
    drawPolygon(ctx, gc, a, t, corners, 4, filled);
    return;
  }
  int16_t x0, y0, x1, y1;
  nuvraTransformMapPoint(t, r.x0, r.y0, &x0, &y0);
  nuvraTransformMapPoint(t, r.x1, r.y1, &x1, &y1);
  // A mirroring or turning transform can exchange the corners, so both axes are put in ascending
  // order before drawing.
  if (x1 < x0) {
    const int16_t s = x0;
    x0 = x1;
    x1 = s;
  }
  int32_t top = nuvraRow(y1), bottom = nuvraRow(y0);
  if (bottom < top) {
    const int32_t s = top;
    top = bottom;
    bottom = s;
  }
  if (filled != 0) {
    nuvraSetupFill(ctx, gc, a);
  } else {
    nuvraSetupLine(ctx, gc, a);
  }
  egl_DrawRectangle(ctx->display, gc, x0, top, x1, bottom, filled);
}

static void drawRect(NuvraLayerContext* ctx, EglGC* gc, const NuvraDrawAttrs* a, const NuvraTransform* t,
                     int32_t index, int32_t lineWidth) {
  if (index < 0 || index >= hmi_rects_count) return;
  const HmiRect& r = hmi_rects[index];
  if (r.filled != 0) {
    if (a->pattern != -1) drawRectShape(ctx, gc, a, t, r, 1);
    // The outline is drawn over the fill. It is left out when its width is 0 and foreground equals
    // background, as it would not stand out from the fill.
    if (a->brush != -1 && !(lineWidth <= 0 && a->pattern != -1 && a->background == a->foreground)) {
      drawRectShape(ctx, gc, a, t, r, 0);
    }
  } else if (a->brush != -1) {
    drawRectShape(ctx, gc, a, t, r, 0);
  }
}

static void drawLine(NuvraLayerContext* ctx, EglGC* gc, const NuvraDrawAttrs* a, const NuvraTransform* t,
                     int32_t index) {
  if (a->brush == -1 || index < 0 || index >= hmi_lines_count) return;
  const HmiLine& l = hmi_lines[index];
  // Written as a subtraction so that a large first index cannot overflow the sum. With 100
  // coordinates and 4 points, 96 is the last start accepted.
  if (l.firstCoord < 0 || l.pointCount < 0 || l.firstCoord > hmi_coords_count - l.pointCount) return;
  drawPolyline(ctx, gc, a, t, &hmi_coords[l.firstCoord], l.pointCount);
}

void nuvraDrawRaster(NuvraLayerContext*, EglGC* gc, NuvraDrawAttrs* a, HmiRaster* r, const NuvraTransform* t) {
  if (r == nullptr || r->colourBitmap == nullptr) return;
  const int32_t w = r->width, h = r->height;
  nuvraClipToAttrs(gc, a);
  NuvraFixed x, y;
  // Coordinates carry 14 fraction bits. Both branches find the top row: one from the upper edge y
  // + h, the other from the topmost pixel y + h - 1. With window y1 271, y 10 and h 20, these give
  // 272 - 30 and 271 - 29, both 242.
  if (nuvraTransformIsNotTranslation(t, w, h) != 0) {
    egl_SetTransform(gc, &t->a);
    nuvraTransformMapFixedPoint(t, nuvraWShl(r->x, 14), nuvraWShl(r->y + h, 14), &x, &y);
    y = nuvraWSub(nuvraWShl(static_cast<int32_t>(s_window[3]) + 1, 14), y);
  } else {
    egl_SetTransform(gc, nullptr);
    nuvraTransformMapFixedPoint(t, nuvraWShl(r->x, 14), nuvraWShl(r->y + h - 1, 14), &x, &y);
    y = nuvraWSub(nuvraWShl(static_cast<int32_t>(s_window[3]), 14), y);
  }
  egl_SetAlpha(gc, alphaOf(a));
  egl_DrawBitmap(gc, r->colourBitmap, x, y, 0, 0, w - 1, h - 1, 0);
  // Clip and transform are put back, since the graphics context is shared with whatever is drawn
  // next.
  egl_SetClip(gc, s_window[0], s_window[1], s_window[2], s_window[3]);
  egl_ResetTransform(gc);
}

// Draws the children with the damage narrowed to the part inside the clip's box. The attributes
// already hold the clip's own values, so the children inherit them.
static void drawClip(NuvraLayerContext* ctx, EglGC* gc, NuvraDrawAttrs* a, int32_t index, const ObjectView& v) {
  if (v.typeIndex < 0 || v.typeIndex >= hmi_clips_count) return;
  const HmiClip& k = hmi_clips[v.typeIndex];
  const HmiExtent rect{a->rect[0], a->rect[1], a->rect[2], a->rect[3]};
  HmiExtent common;
  nuvraRectIntersect(v.box, &rect, &common);
  if (v.visible == 0 || nuvraRectsOverlap(v.box, &rect) == 0 || k.width == 0 || k.height == 0) return;
  // Valid only for dynamic objects, which alone have children here. The caller tests the kind and
  // viewOf has checked the index.
  const HmiDobj& o = hmi_dobjs[index];
  for (int32_t c = 0; c < o.childCount; ++c) {
    const int32_t at = o.firstChild + c;
    if (at < 0 || at >= hmi_children_count || hmi_children[at].index == -1) continue;
    NuvraDrawAttrs child = *a;
    child.rect[0] = common.x0;
    child.rect[1] = common.y0;
    child.rect[2] = common.x1;
    child.rect[3] = common.y1;
    nuvraDrawObject(ctx, gc, &child, hmi_children[at].kind, hmi_children[at].index);
  }
}

static void drawRasterObject(NuvraLayerContext* ctx, EglGC* gc, NuvraDrawAttrs* a, int32_t slot,
                             const NuvraTransform* t) {
  if (slot < 0 || slot >= hmi_rasters_count) return;
  HmiRaster* r = &hmi_rasters[slot];
  // At most one bitmap made on demand is kept: the one before it is released first. A raster that
  // already has a bitmap is drawn directly and leaves the cache alone. If none can be made,
  // nuvraDrawRaster draws nothing.
  if (r->colourBitmap == nullptr) {
    if (s_rasterCache >= 0 && s_rasterCache < hmi_rasters_count) nuvraReleaseRasterBitmap(&hmi_rasters[s_rasterCache]);
    nuvraCreateRasterBitmap(r);
    s_rasterCache = slot;
  }
  nuvraDrawRaster(ctx, gc, a, r, t);
}

static void drawImageObject(NuvraLayerContext* ctx, EglGC* gc, NuvraDrawAttrs* a, int32_t image,
                            const NuvraTransform* t) {
  if (image < 0 || image >= hmi_imageobjs_count) return;
  const int32_t slot = hmi_imageobjs[image].slot;
  if (slot < 0 || slot >= hmi_rasters_count) return;
  HmiRaster* r = &hmi_rasters[slot];
  // A size of 0 by 0 marks a picture that is not loaded yet, so loading waits until the object is
  // first drawn.
  if (r->width == 0 && r->height == 0) {
    if (nuvraLoadImageObject(image) == 0) return;
    // The compiled boxes of pictures not yet loaded know nothing of their
    // size: the objects showing this slot take their real boxes now, so
    // that later damage over them redraws them.
    for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
      const HmiDobj& o = hmi_dobjs[i];
      if (o.type != HMI_TYPE_IMAGE || o.index < 0 || o.index >= hmi_imageobjs_count ||
          hmi_imageobjs[o.index].slot != slot) {
        continue;
      }
      HmiExtent box;
      nuvraComputeObjectExtent(HMI_REF_DYNAMIC, i, &box);
      // The parents have to follow, because nuvraDrawObject tests a group's box before it looks at
      // the children; a box too small would hide the picture.
      nuvraUpdateExtentUp(o.parent);
    }
  }
  nuvraDrawRaster(ctx, gc, a, r, t);
}

// Draws one object and, for groups and clips, everything below it. The attributes are changed on
// the way, so the caller must hand over a record it does not need afterwards. Hidden objects and
// those outside the damage end here with their whole subtree.
void nuvraDrawObject(NuvraLayerContext* ctx, EglGC* gc, NuvraDrawAttrs* a, int32_t kind, int32_t index) {
  ObjectView v;
  if (!viewOf(kind, index, &v)) return;
  if (v.visible == 0) return;
  const HmiExtent rect{a->rect[0], a->rect[1], a->rect[2], a->rect[3]};
  if (nuvraRectsOverlap(v.box, &rect) == 0) return;
  if (kind == HMI_REF_DYNAMIC && v.type == HMI_TYPE_GROUP) {
    const HmiDobj& o = hmi_dobjs[index];
    if (o.childCount <= 0) return;
    takeOver(a, v);
    if (a->layer == -1) a->layer = v.layer;
    for (int32_t c = 0; c < o.childCount; ++c) {
      const int32_t at = o.firstChild + c;
      if (at < 0 || at >= hmi_children_count || hmi_children[at].index == -1) continue;
      // Each child gets its own copy, so what one takes over does not reach its siblings.
      NuvraDrawAttrs child = *a;
      nuvraDrawObject(ctx, gc, &child, hmi_children[at].kind, hmi_children[at].index);
    }
    return;
  }
  if (a->layer == -1) a->layer = v.layer;
  // A clip passes this test on any layer because its children may belong to others; they are
  // tested one by one. An object left at -1 belongs to layer 0, while one at -1 inside a group of
  // layer 2 is drawn only on layer 2.
  if (v.type != HMI_TYPE_CLIP) {
    if (a->layer == -1 ? s_layer != 0 : s_layer != a->layer) return;
  }
  takeOver(a, v);
  if (a->font == -1) {
    if (v.type == HMI_TYPE_LABEL && v.typeIndex >= 0 && v.typeIndex < hmi_labels_count) {
      a->font = hmi_labels[v.typeIndex].font;
    } else if (v.type == HMI_TYPE_TEXTIO && v.typeIndex >= 0 && v.typeIndex < hmi_textios_count) {
      // A text object has no font of its own and takes that of its label.
      const int32_t label = hmi_textios[v.typeIndex].label;
      if (label >= 0 && label < hmi_labels_count) a->font = hmi_labels[label].font;
    }
  }
  const HmiBrush* brush = nuvraObjectBrush(a->brush);
  const int32_t lineWidth = brush != nullptr ? brush->width : 0;
  switch (v.type) {
    case HMI_TYPE_LINE:
      drawLine(ctx, gc, a, v.world, v.typeIndex);
      break;
    case HMI_TYPE_RECT:
      drawRect(ctx, gc, a, v.world, v.typeIndex, lineWidth);
      break;
    case HMI_TYPE_LABEL:
      if (v.typeIndex >= 0 && v.typeIndex < hmi_labels_count) nuvraDrawString(ctx, gc, a, &hmi_labels[v.typeIndex], v.world);
      break;
    case HMI_TYPE_RASTER:
      drawRasterObject(ctx, gc, a, v.typeIndex, v.world);
      break;
    case HMI_TYPE_CLIP:
      if (kind == HMI_REF_DYNAMIC) drawClip(ctx, gc, a, index, v);
      break;
    case HMI_TYPE_TEXTIO:
      if (kind == HMI_REF_DYNAMIC && v.typeIndex >= 0 && v.typeIndex < hmi_textios_count) {
        nuvraTextioDraw(ctx, gc, a, &hmi_textios[v.typeIndex], index, v.world);
      }
      break;
    case HMI_TYPE_IMAGE:
      drawImageObject(ctx, gc, a, v.typeIndex, v.world);
      break;
    // Types without a case draw nothing, and so does a static object of group type, since only
    // dynamic groups are handled above.
    default:
      break;
  }
}

// Sorts the patterns by their rows into solid, empty and bitmap. The display must be open for the
// bitmaps. Old bitmap pointers are overwritten, so nuvraReleasePatterns has to come before a
// second run.
void nuvraInitPatterns(void) {
  for (int32_t i = 0; i < hmi_patterns_count; ++i) {
    HmiPattern& p = hmi_patterns[i];
    bool allSet = true, allClear = true;
    for (uint16_t row : p.rows) {
      allSet = allSet && row == 0xFFFF;
      allClear = allClear && row == 0;
    }
    p.bitmap = nullptr;
    if (allSet) {
      p.kind = HMI_PATTERN_SOLID;
    } else if (allClear) {
      p.kind = HMI_PATTERN_NONE;
    } else {
      uint8_t bits[8];
      // Only the high byte of the first eight rows goes into the 8 by 8 mask: a row of 0xAAAA
      // gives 0xAA.
      for (int k = 0; k < 8; ++k) bits[k] = static_cast<uint8_t>(p.rows[k] >> 8);
      const EglMask mask{8, 8, 8, bits};
      p.bitmap = egl_CreateAlphaMap(&s_display, &mask, 0, 0);
      // If the bitmap cannot be made, the pattern counts as empty and nuvraSetupFill uses the
      // plain background colour.
      p.kind = p.bitmap != nullptr ? HMI_PATTERN_BITMAP : HMI_PATTERN_NONE;
    }
  }
}

void nuvraReleasePatterns(void) {
  for (int32_t i = 0; i < hmi_patterns_count; ++i) {
    if (hmi_patterns[i].bitmap != nullptr) egl_FreeBitmap(&s_display, hmi_patterns[i].bitmap);
    // Clearing the pointer makes a second call harmless. The kind stays as it was, which is why
    // nuvraSetupFill tests the bitmap as well.
    hmi_patterns[i].bitmap = nullptr;
  }
}

void nuvraResetRasterCache(void) { s_rasterCache = -1; }

// There is no input source here: the output is set to 0 and the result tells only whether the
// display is open, 0 for open and -1 otherwise.
int nuvraPollInput(int32_t* out) {
  if (out != nullptr) *out = 0;
  return s_state == NUVRA_DISPLAY_OPEN ? 0 : -1;
}

// Returns at once without waiting, with 1 for an open display and 0 otherwise, so the meaning of 0
// differs from nuvraPollInput.
int nuvraWaitInput(int32_t* out) {
  if (out != nullptr) *out = 0;
  return s_state == NUVRA_DISPLAY_OPEN ? 1 : 0;
}
