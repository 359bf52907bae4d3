// The graphics library: render lists for the drawing engine, double-buffered
// layers with dirty rectangles, graphics contexts, primitives and bitmaps.
#pragma once

#include <atomic>
#include <cstdint>

#include "egl/drv.h"

using EglCommandWord = uint32_t;
using EglFixed = int32_t;  // 14 fraction bits, 16384 = 1.0

// Equals DRV_LAYERS, the driver's count of hardware layers, so the two have to change together.
constexpr int EGL_LAYERS = 6;
constexpr int EGL_LISTS = 12;
constexpr int32_t EGL_LIST_WORDS = 10000;
constexpr int32_t EGL_DIRTY_MAX = 8948;
constexpr uint32_t EGL_NO_COLOUR = 0x80010101u;
// The one raster mode egl_DrawBitmap draws in; under another mode it returns 0 and emits nothing.
constexpr uint32_t EGL_RASTER_COPY = 0x2020101u;
// Limits the clipped area of a bitmap with its own alpha plane when the context alpha is below
// 255. Rows take 2 bytes a pixel rounded up to 8, so 300 by 200 pixels need 600 * 200 = 120000
// bytes.
constexpr uint32_t EGL_SCRATCH_BYTES = 523308;
// Limits a colour-only bitmap drawn with a context alpha below 255, by its full size and not its
// clipped size. Rows take one byte a pixel plus 1 to 8 bytes of padding, so 300 by 200 pixels need
// 304 * 200 = 60800 bytes.
constexpr uint32_t EGL_BLEND_BYTES = 175118;

struct EglRect16 {
  int16_t x0, y0, x1, y1;
};

struct EglLayer {
  uint8_t in_use;
  std::atomic<uint8_t> displayed;  // written by the list-done interrupt
  // Index into buffers of the block that egl_DrawBitmap draws into.
  uint8_t back;
  // 0 is 16-bit colour, 1 is one byte a pixel. egl_CreateImageBitmap picks the planes to build
  // from it, so a bitmap made for one format can lack the plane the other needs.
  uint32_t format;
  // Bytes from row to row; egl_DrawBitmap halves it for copies between 16-bit surfaces.
  uint32_t stride;
  uint32_t width, height;
  int32_t x, y;
  uint32_t size;
  int32_t number;
  uint32_t colour_key;
  DrvMemBlock* buffers[2];
  int32_t dirty_count;
  EglRect16* dirty;
};

// A picture of up to two planes: 16-bit colour and 8-bit alpha, either of which may be null.
// Strides are in bytes for both.
struct EglBitmap {
  int32_t width, height;
  int32_t colour_stride;
  DrvMemBlock* colour;
  int32_t alpha_stride;
  DrvMemBlock* alpha;
  uint32_t kind;  // EGL_BMP_KEYED
  // Raised by the task, lowered by the list-done interrupt.
  std::atomic<int32_t> lock_count;
  uint8_t alpha_only_free;  // queued by egl_FreeAlphaBitmap
};
// Marks a bitmap whose masked-out pixels were overwritten with 0 because it has no alpha plane to
// hold the mask.
constexpr uint32_t EGL_BMP_KEYED = 2;

struct EglRenderList {
  EglLayer* layer;
  int32_t buffer;
  int32_t words_left;
  // Bitmaps the list reads, one entry for each draw, so a bitmap drawn twice appears twice and
  // holds two locks. Allocated by the first egl_LockImage.
  EglBitmap** locks;
  int32_t lock_count;
  // Counts the last slot too, which holds an end mark: 100 slots take 99 bitmaps.
  int32_t lock_slots;
  EglCommandWord* write;
  DrvMemBlock* memory;
};

struct EglGC {
  uint32_t colour;
  uint32_t fill_colour;
  // 0 makes egl_DrawBitmap draw nothing, 255 uses the bitmap's own opacity, and values between
  // fade the whole bitmap.
  uint8_t alpha;
  // Maps a point to a * x + c * y + tx and b * x + d * y + ty; egl_DrawBitmap then flips the
  // second result.
  EglFixed transform[6];  // a, b, c, d, tx, ty
  uint16_t line_width_m1;
  uint32_t dash;
  EglBitmap* fill_bitmap;
  uint32_t raster_mode;
  void* font;
  // Both corners are inside the clip, so x0 = 0 and x1 = 9 admit ten columns.
  int16_t clip_x0, clip_y0, clip_x1, clip_y1;
  EglLayer* layer;
  EglRenderList* list;
  DrvDisplayInfo* display;
};

struct EglDrawableInfo {
  uint32_t size;
  DrvDisplayInfo* info;
};

// What the library needs of the design and the runtime; the runtime fills it
// before egl_Open. Missing entries fall back to a design with no objects.
struct EglDesign {
  EglRect16* extents;      // the damage list
  int16_t* extent_layer;   // its layer numbers (-1 every layer)
  int32_t* extents_count;
  int32_t extents_max;
  int32_t dobj_count;
  int32_t sobj_count;
  int (*object_layer)(int index, int kind);  // kind 1 dynamic, 2 static
  void (*window_rect)(EglRect16* rect);
  void (*message)(const char* text);
  // The result must carry 14 fraction bits as well: 24576 (1.5) times 32768 (2.0) gives 49152
  // (3.0).
  EglFixed (*fix_mul)(EglFixed a, EglFixed b);
  // With font_max_height this sizes the colour work bitmap, which bounds the alpha-only bitmaps
  // that can be drawn on a 16-bit layer. A value below 1 counts as 1.
  int32_t font_max_width;
  int32_t font_max_height;
};
void egl_SetDesign(const EglDesign* design);
void eglMessage(const char* text);

// Descriptors handed in by the runtime.
struct EglBitmapDesc {
  // The stride is in bytes and must be at least width * 2.
  int32_t width, height, stride;
  void* pixels;  // receives the colour plane
};
struct EglMask {
  int32_t width, height;
  int32_t bit_stride;  // bits from one row to the next
  // The highest bit of a byte is the leftmost pixel, and rows need not start on a byte: with a
  // bit_stride of 10, row 1 starts at bit 10, which is mask 0x20 of byte 1.
  const uint8_t* bits;
};
struct EglImageDesc {
  int32_t width, height;
  int32_t row_length;  // pixels
  int32_t index_bits;  // 0 direct, 8 palette
  // 3 is four bytes in the order blue, green, red, alpha, or a palette index when index_bits is 8;
  // 5 is three bytes in the order red, green, blue; 7 is one alpha byte.
  int32_t pixel_kind;  // 3, 5 or 7
  // Entries hold alpha in the top byte, then red, green and blue: 0x80FF0000 is red at half
  // opacity.
  const uint32_t* palette;
  int32_t palette_count;
  const uint8_t* pixels;
};

extern EglLayer eglLayer[EGL_LAYERS];
extern EglRenderList eglRender[EGL_LISTS];
extern std::atomic<int32_t> eglListBuilding;
extern std::atomic<int32_t> eglListReady;
extern std::atomic<int32_t> eglListExecuting;
extern std::atomic<int32_t> eglListComplete;
extern std::atomic<int32_t> eglRenderActive;
extern std::atomic<uint32_t> eglMaxListConsumed;
extern int32_t eglInit;
extern uint32_t eglMaxLayerWidth, eglMaxLayerHeight;
extern EglBitmap* eglScratchBmp;
extern EglBitmap* eglBlendBmp;
extern EglBitmap* eglColorBmp;
// Colour that eglColorBmp was last filled with, kept so that draws in the same colour need no new
// fill.
extern uint32_t eglColorBmpColor;
extern DrvMemBlock* eglPolygonBuffer;

// Render lists and frame cycle.
int egl_Open(DrvDisplayInfo* display);
int egl_Close(DrvDisplayInfo* display);
int egl_SelectLayer(int layer);
int egl_FrameBegin(EglGC* gc);
int egl_FrameEnd(EglGC* gc);
void egl_RenderComplete(void* arg);
int egl_RenderBusy(void);
EglCommandWord* egl_ListReserve(EglRenderList* list, int32_t n);
void egl_ListNext(void);
void egl_ListStart(int n);
void egl_SetFlipRects(EglGC* gc, int32_t count);
void egl_CollapseLayerExtents(EglGC* gc);
int egl_FrameBeginHook(void);
int egl_FrameEndHook(void);
int egl_DisplayReady(DrvDisplayInfo* display);
int egl_PollEvent(DrvDisplayInfo* display, void* event);
int egl_DriverOpenHook(void);

// Graphics contexts and primitives.
EglGC* egl_CreateGC(DrvDisplayInfo* display, uint32_t drawable);
EglGC* egl_GetGC(void);
int egl_FreeGC(EglGC* gc);
int egl_SetColor(EglGC* gc, uint32_t pixel);
int egl_SetFillColor(EglGC* gc, uint32_t pixel);
int egl_SetFillBitmap(EglGC* gc, EglBitmap* bitmap);
int egl_SetDash(EglGC* gc, uint32_t word);
int egl_SetRasterMode(EglGC* gc, uint32_t mode);
int egl_SetLineWidth(EglGC* gc, int width);
int egl_SetTransform(EglGC* gc, const EglFixed* transform);
int egl_ResetTransform(EglGC* gc);
int egl_SetAlpha(EglGC* gc, int alpha);
int egl_SetClip(EglGC* gc, int x0, int y0, int x1, int y1);
int egl_ConvertColors(DrvDisplayInfo* display, const uint32_t* colours, uint32_t* pixels, int count);
uint32_t egl_DefaultDrawable(DrvDisplayInfo* display);
int egl_GetDrawableInfo(DrvDisplayInfo* display, int kind, EglDrawableInfo* record);
int egl_Flush(DrvDisplayInfo* display);

int egl_CmdTarget(uint32_t address, uint32_t format, uint32_t stride);
int egl_CmdClipRect(int y0, int x0, int x1, int y1);
int egl_CmdClipOff(void);
int egl_CmdFormat(uint32_t field);
int egl_CmdLineMode(uint32_t value);
int egl_CmdBlendMode(uint32_t value);
int egl_CmdTextureMode(uint32_t value);
int egl_CmdKeyMode(uint32_t value);
int egl_CmdColor(uint32_t pixel);
void egl_BeginDrawState(EglGC* gc, int first);

int egl_DrawLine(DrvDisplayInfo* display, EglGC* gc, int x0, int y0, int x1, int y1);
int egl_DrawLines(DrvDisplayInfo* display, EglGC* gc, int n, const int16_t* points);
int egl_DrawRectangle(DrvDisplayInfo* display, EglGC* gc, int x0, int y0, int x1, int y1, int fill);
int egl_DrawPolygon(DrvDisplayInfo* display, EglGC* gc, int n, const int16_t* points, int fill);
int egl_PolygonFlagBuffer(EglGC* gc);
void egl_FreePolygonBuffer(void);
// A finished list that overflowed: state it carried must be sent again.
void egl_ListLost(const EglRenderList* list);

// Bitmaps and blending.
EglBitmap* egl_CreateBitmap(EglBitmapDesc* desc);
EglBitmap* egl_CreateAlphaMap(DrvDisplayInfo* display, const EglMask* mask, int mode, int value);
EglBitmap* egl_CreateImageBitmap(DrvDisplayInfo* display, const EglImageDesc* desc, int flags);
// On success the result takes over the colour bitmap's planes and both inputs are deleted; on null
// both still belong to the caller.
EglBitmap* egl_CombineColorAndMask(DrvDisplayInfo* display, EglBitmap* colour, EglBitmap* mask);
int egl_FreeBitmap(DrvDisplayInfo* display, EglBitmap* bitmap);
int egl_FreeRasterBitmap(DrvDisplayInfo* display, EglBitmap* bitmap);
int egl_FreeAlphaBitmap(DrvDisplayInfo* display, EglBitmap* bitmap);
int egl_DeferDelete(EglBitmap* bitmap);
void egl_PurgeDeleteList(void);
int egl_DeleteListCount(void);
int egl_LockImage(EglRenderList* list, EglBitmap* bitmap);
void egl_ListUnlockImages(EglRenderList* list);
EglBitmap* egl_GetScratchBmp(void);
EglBitmap* egl_GetBlendBmp(void);
EglBitmap* egl_GetColorBmp(void);
void egl_FreeScratchBmp(void);
void egl_FreeBlendBmp(void);
void egl_FreeColorBmp(void);
void egl_FreeDeleteList(void);
int egl_DrawBitmap(EglGC* gc, EglBitmap* bitmap, EglFixed x, EglFixed y, int sx0 = 0, int sy0 = 0, int sx1 = 0,
                   int sy1 = 0, int extra = 0);
