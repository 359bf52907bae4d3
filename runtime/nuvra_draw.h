// Drawing side of the GUI runtime: the display and its layer contexts, object
// drawing, fonts and glyphs, images and rasters, text input/output objects.
#pragma once

#include <cstdint>

#include "egl/egl.h"
#include "runtime/hmi_tables.h"

// One record per hardware layer.
struct NuvraLayerContext {
  DrvDisplayInfo* display;
  uint32_t drawable;
  DrvDisplayInfo* display2;
  EglGC* gc;
  EglBitmap* work;  // none in this system
  uint32_t word;
  uint32_t flags;
  uint32_t defaultDrawable;
  EglDrawableInfo* info;
};

// Attributes handed down the object tree while drawing; -1 = not yet set.
struct NuvraDrawAttrs {
  int32_t foreground, background, brush, pattern, font;
  int16_t rect[4];  // x0, y0, x1, y1 of the damage being drawn
  int32_t further;
  int16_t alpha;
  int16_t layer;
};

constexpr int NUVRA_LAYERS = 6;
constexpr uint32_t NUVRA_NO_COLOUR = 0x80010101u;

extern NuvraLayerContext nuvraLayerContexts[NUVRA_LAYERS];
extern int16_t nuvraDrawPts[12];

NuvraLayerContext* nuvraCurrentLayerContext(void);
int16_t nuvraCurrentLayer(void);
int nuvraSelectDrawLayer(int16_t layer);
uint32_t nuvraColorToPixel(NuvraLayerContext* ctx, int32_t colour);
void nuvraSetWindowRect(NuvraLayerContext* ctx, const uint16_t rect[4]);
void nuvraGetWindowRect(NuvraLayerContext* ctx, uint16_t rect[4]);
void nuvraSetViewRect(NuvraLayerContext* ctx, const uint16_t rect[4]);
void nuvraGetViewRect(NuvraLayerContext* ctx, uint16_t rect[4]);
void nuvraWindowSize(int32_t* width, int32_t* height);
int32_t nuvraWindowBackground(void);
const HmiBrush* nuvraObjectBrush(int32_t index);
HmiPattern* nuvraObjectPattern(int32_t index);
HmiFontHeader* nuvraObjectFont(int32_t index);
uint32_t nuvraTimeMs(void);

void nuvraRedrawAllLayers(NuvraLayerContext* ctx, int flag, const int16_t rect[4]);
void nuvraRedrawLayer(NuvraLayerContext* ctx, EglGC* gc, int flag);
void nuvraRedrawSequence(NuvraLayerContext* ctx, EglGC* gc, int flag);
void nuvraRedrawRect(NuvraLayerContext* ctx, EglGC* gc, const int16_t rect[4]);
void nuvraDrawObject(NuvraLayerContext* ctx, EglGC* gc, NuvraDrawAttrs* a, int32_t kind, int32_t index);

// Display rows of the window: row = window y1 - y.
int32_t nuvraRow(int32_t y);
// Graphics-context set-up for text: clip to the attributes' rectangle, the
// font, no fill, the foreground as colour, the alpha.
void nuvraSetupText(NuvraLayerContext* ctx, EglGC* gc, const NuvraDrawAttrs* a, HmiFontHeader* font);
void nuvraSetupFill(NuvraLayerContext* ctx, EglGC* gc, const NuvraDrawAttrs* a);
void nuvraSetupLine(NuvraLayerContext* ctx, EglGC* gc, const NuvraDrawAttrs* a);
void nuvraClipToAttrs(EglGC* gc, const NuvraDrawAttrs* a);

// Fonts and glyphs.
HmiFontHeader* nuvraOpenFont(const char* name);
void nuvraMeasureString(HmiFontHeader* font, const char* text, int32_t count, int32_t* width, int32_t* height,
                        int32_t* firstOffset);
int32_t nuvraStringAdvance(HmiFontHeader* font, const char* text, int32_t count);
int nuvraFontFixedPitch(HmiFontHeader* font);
void nuvraDrawString(NuvraLayerContext* ctx, EglGC* gc, NuvraDrawAttrs* a, HmiLabel* label, const NuvraTransform* t);
int nuvraDrawGlyphs(NuvraLayerContext* ctx, EglGC* gc, int32_t x, int32_t row, int32_t count, const char* text);
void nuvraReleaseFonts(void);
const HmiFontChar* nuvraFindGlyph(HmiFontHeader* font, uint8_t ch);
// Glyphs decoded so far in this run (each at most once).
extern uint32_t nuvraGlyphsDecoded;

// Images and rasters.
int nuvraLoadImageFile(const char* name, int32_t slot);
int nuvraLoadImageObject(int32_t image);
int nuvraSetImageObjectFile(int32_t object, int32_t image, int32_t code, HmiCustS* c);
HmiRaster* nuvraBuildImageRecord(int32_t width, int32_t height, int32_t bits, int32_t rowBytes, const uint8_t* palette,
                                 int32_t paletteCount, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                                 uint32_t alphaMask, const uint8_t* pixels, const uint8_t* maskBits);
void nuvraFreeRasterBitmaps(HmiRaster* r);
void nuvraCreateRasterBitmap(HmiRaster* r);
void nuvraReleaseRasterBitmap(HmiRaster* r);
void nuvraLoadAllImages(void);
void nuvraDrawRaster(NuvraLayerContext* ctx, EglGC* gc, NuvraDrawAttrs* a, HmiRaster* r, const NuvraTransform* t);
void nuvraReleaseImages(void);

// Text input/output objects.
int nuvraTextioHandleEvent(int32_t object, int32_t firstFunc, int32_t count, int32_t code, int32_t record,
                           int32_t value);
int nuvraTextioHandleKey(int32_t object, HmiTextio* t, HmiCustS* edit, int32_t firstFunc, int32_t count, int32_t key,
                         int textFlag);
int32_t nuvraTextioDisplayString(int32_t object, HmiTextio* t, HmiCustS* edit, char* out, int32_t outSize,
                                 int32_t alignment, int32_t width, int32_t fit);
void nuvraTextioFormatNumber(HmiTextio* t, HmiCustS* edit, int32_t value, int32_t numberType, int32_t precision);
int nuvraParseNumber(const char* text, long* number);
void nuvraTextioDraw(NuvraLayerContext* ctx, EglGC* gc, NuvraDrawAttrs* a, HmiTextio* t, int32_t object,
                     const NuvraTransform* tr);
void nuvraTextioFree(HmiTextio* t);
void nuvraTextioFreeAll(void);
// Allocation of text buffers; tests may replace it.
extern void* (*nuvraTextAllocate)(uint32_t size);
