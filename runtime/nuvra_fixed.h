// Fixed-point numbers and transforms of the GUI runtime. No floating point:
// every product goes through nuvraFixMul and every quotient through nuvraFixDiv.
#pragma once

#include <cstdint>

#include "runtime/hmi_tables.h"

// Declares fixed-point arithmetic and the transforms built on it. The format has 14 fraction bits:
// 16384 is 1.0, 24576 is 1.5, and a whole pixel count becomes fixed by a left shift of 14.
// Transforms are passed by pointer, and a const pointer marks one that is only read.
constexpr NuvraFixed NUVRA_ONE = 16384;

extern const NuvraFixed g_SineAndCosineTable[320];

NuvraFixed nuvraFixMul(NuvraFixed a, NuvraFixed b);
NuvraFixed nuvraFixDiv(NuvraFixed a, NuvraFixed b);
void nuvraFixOverflow(void);
void nuvraFixRectToPixels(NuvraFixed x0, NuvraFixed y0, NuvraFixed x1, NuvraFixed y1, int16_t out[4]);
NuvraFixed nuvraFixCos(NuvraFixed degrees);
NuvraFixed nuvraFixSin(NuvraFixed degrees);

// While set, nuvraTransformRectExtent also leaves its exact extent here.
extern int32_t NuvraFloatExtent;
// There is one shared set of these, not one per transform, so a caller has to read them before
// another extent is written here.
extern NuvraFixed NuvraExtentX0, NuvraExtentY0, NuvraExtentX1, NuvraExtentY1;

void nuvraTransformIdentity(NuvraTransform* t);
void nuvraTransformTranslate(NuvraTransform* t, NuvraFixed dx, NuvraFixed dy);
void nuvraTransformCombine(NuvraTransform* t, const NuvraTransform* u);
void nuvraTransformPostMultiply(NuvraTransform* t, const NuvraTransform* u);
void nuvraTransformPostMultiplyAtPivot(NuvraTransform* t, const NuvraTransform* u);
void nuvraTransformProduct(NuvraTransform* out, const NuvraTransform* u, const NuvraTransform* t);
void nuvraTransformInterpolate(NuvraTransform* t, NuvraFixed f, const NuvraTransform* t2);
void nuvraTransformRotate(NuvraTransform* t, NuvraFixed degrees);
void nuvraTransformInvert(NuvraTransform* t);
void nuvraTransformInvertAtPivot(NuvraTransform* t);
int nuvraTransformInvertible(const NuvraTransform* t);
void nuvraTransformMapFixedPoint(const NuvraTransform* t, NuvraFixed x, NuvraFixed y, NuvraFixed* ox, NuvraFixed* oy);
void nuvraTransformMapVector(const NuvraTransform* t, NuvraFixed x, NuvraFixed y, NuvraFixed* ox, NuvraFixed* oy);
// Takes and gives whole pixels in 16 bits, so callers working in 32 bits have to narrow their
// coordinates first, as nuvraDrawString does with its pen position.
void nuvraTransformMapPoint(const NuvraTransform* t, int16_t x, int16_t y, int16_t* ox, int16_t* oy);
void nuvraTransformMapVectorPixels(const NuvraTransform* t, int16_t x, int16_t y, int16_t* ox, int16_t* oy);
void nuvraTransformUnmapVector(const NuvraTransform* t, NuvraFixed x, NuvraFixed y, NuvraFixed* ox, NuvraFixed* oy);
// Zero lets nuvraDrawString map one origin for the entire string; any other result makes it map
// each character by itself.
int nuvraTransformIsNotTranslation(const NuvraTransform* t, int32_t width, int32_t height);
void nuvraTransformRectExtent(const NuvraTransform* t, const int16_t rect[4], int16_t out[4]);
