/*
 * Provides fixed-point arithmetic with 14 fraction bits, where 16384 stands for 1.0, and builds
 * two-dimensional transforms on it. A point maps as x' = a*x + c*y + tx and y' = b*x + d*y + ty,
 * and the products and inverses follow that convention. Each transform also carries an angle and a
 * pivot, which are kept in step with the matrix but play no part in mapping points. Rects are
 * mapped corner by corner and rounded outwards to pixels, with the unrounded edges left in globals
 * on request.
 */
#include "runtime/nuvra_fixed.h"

#include "runtime/nuvra_message.h"
#include "runtime/nuvra_wrap.h"

// entry k = nearest integer to 16384 sin(2 pi k / 256); 64 extra entries let
// cosine read k + 64 without wrapping.
const NuvraFixed g_SineAndCosineTable[320] = {
    0, 402, 804, 1205, 1606, 2006, 2404, 2801, 3196, 3590,
    3981, 4370, 4756, 5139, 5520, 5897, 6270, 6639, 7005, 7366,
    7723, 8076, 8423, 8765, 9102, 9434, 9760, 10080, 10394, 10702,
    11003, 11297, 11585, 11866, 12140, 12406, 12665, 12916, 13160, 13395,
    13623, 13842, 14053, 14256, 14449, 14635, 14811, 14978, 15137, 15286,
    15426, 15557, 15679, 15791, 15893, 15986, 16069, 16143, 16207, 16261,
    16305, 16340, 16364, 16379, 16384, 16379, 16364, 16340, 16305, 16261,
    16207, 16143, 16069, 15986, 15893, 15791, 15679, 15557, 15426, 15286,
    15137, 14978, 14811, 14635, 14449, 14256, 14053, 13842, 13623, 13395,
    13160, 12916, 12665, 12406, 12140, 11866, 11585, 11297, 11003, 10702,
    10394, 10080, 9760, 9434, 9102, 8765, 8423, 8076, 7723, 7366,
    7005, 6639, 6270, 5897, 5520, 5139, 4756, 4370, 3981, 3590,
    3196, 2801, 2404, 2006, 1606, 1205, 804, 402, 0, -402,
    -804, -1205, -1606, -2006, -2404, -2801, -3196, -3590, -3981, -4370,
    -4756, -5139, -5520, -5897, -6270, -6639, -7005, -7366, -7723, -8076,
    -8423, -8765, -9102, -9434, -9760, -10080, -10394, -10702, -11003, -11297,
    -11585, -11866, -12140, -12406, -12665, -12916, -13160, -13395, -13623, -13842,
    -14053, -14256, -14449, -14635, -14811, -14978, -15137, -15286, -15426, -15557,
    -15679, -15791, -15893, -15986, -16069, -16143, -16207, -16261, -16305, -16340,
    -16364, -16379, -16384, -16379, -16364, -16340, -16305, -16261, -16207, -16143,
    -16069, -15986, -15893, -15791, -15679, -15557, -15426, -15286, -15137, -14978,
    -14811, -14635, -14449, -14256, -14053, -13842, -13623, -13395, -13160, -12916,
    -12665, -12406, -12140, -11866, -11585, -11297, -11003, -10702, -10394, -10080,
    -9760, -9434, -9102, -8765, -8423, -8076, -7723, -7366, -7005, -6639,
    -6270, -5897, -5520, -5139, -4756, -4370, -3981, -3590, -3196, -2801,
    -2404, -2006, -1606, -1205, -804, -402, 0, 402, 804, 1205,
    1606, 2006, 2404, 2801, 3196, 3590, 3981, 4370, 4756, 5139,
    5520, 5897, 6270, 6639, 7005, 7366, 7723, 8076, 8423, 8765,
    9102, 9434, 9760, 10080, 10394, 10702, 11003, 11297, 11585, 11866,
    12140, 12406, 12665, 12916, 13160, 13395, 13623, 13842, 14053, 14256,
    14449, 14635, 14811, 14978, 15137, 15286, 15426, 15557, 15679, 15791,
    15893, 15986, 16069, 16143, 16207, 16261, 16305, 16340, 16364, 16379,
};

// While this is nonzero, each nuvraTransformRectExtent call overwrites the four edges below, so
// they have to be read before the next rect is mapped.
int32_t NuvraFloatExtent = 0;
NuvraFixed NuvraExtentX0 = 0;
NuvraFixed NuvraExtentY0 = 0;
NuvraFixed NuvraExtentX1 = 0;
NuvraFixed NuvraExtentY1 = 0;

// Latches after the first report. Later overflows stay silent, and the calculation continues with
// the wrapped value in either case.
static int s_overflowReported = 0;

void nuvraFixOverflow(void) {
  if (s_overflowReported != 0) return;
  s_overflowReported = 1;
  nuvraMessage("Fixed point math overflow!");
}

// Multiplies the magnitudes as whole and fraction parts, which avoids a 64-bit product, and
// applies the sign last, so results are cut towards zero. For 1.5 * -2.5 the parts are 8192 +
// 16384 + 4096 + 32768 = 61440, giving -61440 or -3.75.
NuvraFixed nuvraFixMul(NuvraFixed a, NuvraFixed b) {
  uint32_t A = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
  uint32_t B = b < 0 ? 0u - static_cast<uint32_t>(b) : static_cast<uint32_t>(b);
  uint32_t ai = A >> 14, bi = B >> 14;
  uint32_t af = A & 0x3FFF, bf = B & 0x3FFF;
  // A whole part of 0x20000 shifted up by 14 reaches the sign bit. That exact value passes here
  // and is caught by the sign test on the sum.
  if (static_cast<int32_t>(ai * bi) > 0x20000) nuvraFixOverflow();
  uint32_t r = ai * bf + af * bi + ((af * bf) >> 14) + ((ai * bi) << 14);
  if (static_cast<int32_t>(r) < 0) nuvraFixOverflow();
  // The sign bits decide, so |INT_MIN| keeps its wrapped value.
  bool same = ((static_cast<uint32_t>(a) ^ static_cast<uint32_t>(b)) & 0x80000000u) == 0;
  return same ? static_cast<int32_t>(r) : static_cast<int32_t>(0u - r);
}

// Multiplies by a truncated reciprocal and then corrects the quotient by its remaining error. For
// 100 / 3, r is 5461 and q starts at 546100; the error f is 1, which adds 546100 >> 14 = 33 and
// gives 546133, about 33.3333. Dividing by zero returns 0, and the transform inverses inherit
// that.
NuvraFixed nuvraFixDiv(NuvraFixed a, NuvraFixed b) {
  if (a == 0 || b == 0) return 0;
  bool negative = (a < 0) != (b < 0);
  if (a < 0) a = nuvraWNeg(a);
  if (b < 0) b = nuvraWNeg(b);
  NuvraFixed r = 0x10000000 / b;
  NuvraFixed q = nuvraFixMul(a, r);
  NuvraFixed e = nuvraFixMul(b, r);
  NuvraFixed f = nuvraWSub(NUVRA_ONE, e);
  // The error shrinks quadratically; the bound only guards wrapped inputs.
  for (int pass = 0; pass < 64; ++pass) {
    NuvraFixed t = nuvraWMul(f, q);
    NuvraFixed g = nuvraWMul(f, f) >> 14;
    if (f == 0) break;
    q = nuvraWAdd(q, t >> 14);
    // An error of 1.0 squares to itself and would never shrink. This happens for divisors above
    // 0x10000000, whose reciprocal truncates to 0.
    if (g == NUVRA_ONE) break;
    f = g;
  }
  return negative ? nuvraWNeg(q) : q;
}

// The shift rounds negative values down, so k is moved up by one for them and then corrected by
// comparison. For -1.5 k is -1, and as the value lies below it the result is -2.
static int16_t floorPixel(NuvraFixed v) {
  int32_t k = (v >> 14) + (v < 0 ? 1 : 0);
  return static_cast<int16_t>(v < nuvraWShl(k, 14) ? k - 1 : k);
}

static int16_t ceilPixel(NuvraFixed v) {
  int32_t k = (v >> 14) + (v < 0 ? 1 : 0);
  return static_cast<int16_t>(v > nuvraWShl(k, 14) ? k + 1 : k);
}

// Low edges go down and high edges go up, so the box includes pixels that are only partly covered:
// 8.5..21.5 becomes 8..22.
void nuvraFixRectToPixels(NuvraFixed x0, NuvraFixed y0, NuvraFixed x1, NuvraFixed y1, int16_t out[4]) {
  out[0] = floorPixel(x0);
  out[1] = floorPixel(y0);
  out[2] = ceilPixel(x1);
  out[3] = ceilPixel(y1);
}

// Converts degrees to steps of 1/256 turn and interpolates between neighbouring entries; a shift
// of 64 steps, a quarter turn, turns sine into cosine. The factor 256/360 comes out as 11650, so
// 90 degrees is 63.995 steps, and the sine is interpolated between 16379 and 16384 to 16383.
static NuvraFixed tableLookup(NuvraFixed degrees, int shift) {
  NuvraFixed s = nuvraFixMul(nuvraFixDiv(256 << 14, 360 << 14), degrees);
  int32_t k = (s >> 14) + (s < 0 ? 1 : 0);
  // The mask wraps angles beyond a full turn, negative ones included.
  int32_t i = k & 255;
  if (s == nuvraWShl(k, 14)) return g_SineAndCosineTable[i + shift];
  NuvraFixed e0 = g_SineAndCosineTable[i + shift];
  // The neighbour is masked before the shift is added, so step 255 continues at step 0 and the
  // index stays within the 320 entries.
  NuvraFixed e1 = g_SineAndCosineTable[((k + 1) & 255) + shift];
  NuvraFixed frac = nuvraFixDiv(nuvraWSub(s, nuvraWShl(k, 14)), NUVRA_ONE);
  return nuvraWAdd(e0, nuvraFixMul(frac, e1 - e0));
}

NuvraFixed nuvraFixCos(NuvraFixed degrees) { return tableLookup(degrees, 64); }
NuvraFixed nuvraFixSin(NuvraFixed degrees) { return tableLookup(degrees, 0); }

void nuvraTransformIdentity(NuvraTransform* t) {
  *t = NuvraTransform{NUVRA_ONE, 0, 0, NUVRA_ONE, 0, 0, 0, 0, 0};
}

static NuvraFixed mul(NuvraFixed a, NuvraFixed b) { return nuvraFixMul(a, b); }
static NuvraFixed add(NuvraFixed a, NuvraFixed b) { return nuvraWAdd(a, b); }
static NuvraFixed sub(NuvraFixed a, NuvraFixed b) { return nuvraWSub(a, b); }

// The pivot moves along, so its position relative to the translation is unchanged.
void nuvraTransformTranslate(NuvraTransform* t, NuvraFixed dx, NuvraFixed dy) {
  t->tx = add(t->tx, dx);
  t->ty = add(t->ty, dy);
  t->px = add(t->px, dx);
  t->py = add(t->py, dy);
}

// Puts u in front: points pass through u first and then through the old t. This is the reverse of
// nuvraTransformPostMultiply.
void nuvraTransformCombine(NuvraTransform* t, const NuvraTransform* u) {
  NuvraTransform o = *t;
  t->a = add(mul(u->a, o.a), mul(u->b, o.c));
  t->b = add(mul(u->a, o.b), mul(u->b, o.d));
  t->c = add(mul(u->c, o.a), mul(u->d, o.c));
  t->d = add(mul(u->c, o.b), mul(u->d, o.d));
  t->tx = add(add(mul(u->tx, o.a), mul(u->ty, o.c)), o.tx);
  t->ty = add(add(mul(u->tx, o.b), mul(u->ty, o.d)), o.ty);
  t->angle = add(o.angle, u->angle);
  t->px = add(o.px, add(mul(u->px, o.a), mul(u->py, o.c)));
  t->py = add(o.py, add(mul(u->px, o.b), mul(u->py, o.d)));
}

// Takes the old matrix as a separate copy, because the fields of t are overwritten while later
// lines still need them.
static void postMatrix(NuvraTransform* t, const NuvraTransform& o, const NuvraTransform* u) {
  t->a = add(mul(o.a, u->a), mul(o.b, u->c));
  t->b = add(mul(o.a, u->b), mul(o.b, u->d));
  t->c = add(mul(o.c, u->a), mul(o.d, u->c));
  t->d = add(mul(o.c, u->b), mul(o.d, u->d));
}

// Puts u behind: points pass through the old t first and then through u, as needed for a local
// transform followed by its parent's world. Translation and pivot are mapped as points. A tx of 10
// followed by a scale of 2 with tx 5 gives 25.
void nuvraTransformPostMultiply(NuvraTransform* t, const NuvraTransform* u) {
  NuvraTransform o = *t;
  postMatrix(t, o, u);
  t->tx = add(add(mul(o.tx, u->a), mul(o.ty, u->c)), u->tx);
  t->ty = add(add(mul(o.tx, u->b), mul(o.ty, u->d)), u->ty);
  t->angle = add(o.angle, u->angle);
  t->px = add(add(mul(o.px, u->a), mul(o.py, u->c)), u->px);
  t->py = add(add(mul(o.px, u->b), mul(o.py, u->d)), u->py);
}

// Here the matrix of u acts on the translation relative to the pivot of t, and the pivots are
// added instead of mapped. With tx 30, px 10 and a pure scale of 2, tx becomes (30 - 10) * 2 + 10
// = 50, where nuvraTransformPostMultiply would give 60.
void nuvraTransformPostMultiplyAtPivot(NuvraTransform* t, const NuvraTransform* u) {
  NuvraTransform o = *t;
  postMatrix(t, o, u);
  NuvraFixed rx = sub(o.tx, o.px), ry = sub(o.ty, o.py);
  t->tx = add(add(add(mul(rx, u->a), mul(ry, u->c)), u->tx), o.px);
  t->ty = add(add(add(mul(rx, u->b), mul(ry, u->d)), u->ty), o.py);
  t->angle = add(o.angle, u->angle);
  t->px = add(o.px, u->px);
  t->py = add(o.py, u->py);
}

// Applies t first and u second, at the pivot. Both inputs are copied, so out may be the same
// object as either of them.
void nuvraTransformProduct(NuvraTransform* out, const NuvraTransform* u, const NuvraTransform* t) {
  NuvraTransform copy = *t;
  NuvraTransform uu = *u;
  nuvraTransformPostMultiplyAtPivot(&copy, &uu);
  *out = copy;
}

static NuvraFixed lerp(NuvraFixed w, NuvraFixed f, NuvraFixed w2) { return add(w, mul(f, sub(w2, w))); }

// Moves t towards t2, with f = 0 keeping t and f = 1.0 giving t2.
void nuvraTransformInterpolate(NuvraTransform* t, NuvraFixed f, const NuvraTransform* t2) {
  NuvraTransform o = *t;
  t->a = lerp(o.a, f, t2->a);
  t->b = lerp(o.b, f, t2->b);
  t->c = lerp(o.c, f, t2->c);
  t->d = lerp(o.d, f, t2->d);
  // Between a matrix and its mirror image the blend can lose its inverse. Going from a = 1.0 to
  // -1.0, f = 8192 gives a = 0, so f steps to 8191 and a becomes 2. Values below 2 step up
  // instead, so f does not drop below zero, and the translation, angle and pivot then use the
  // adjusted f too.
  if (mul(t->a, t->d) == mul(t->b, t->c)) {
    f = f < 2 ? f + 1 : f - 1;
    t->a = lerp(o.a, f, t2->a);
    t->b = lerp(o.b, f, t2->b);
    t->c = lerp(o.c, f, t2->c);
    t->d = lerp(o.d, f, t2->d);
  }
  t->tx = lerp(o.tx, f, t2->tx);
  t->ty = lerp(o.ty, f, t2->ty);
  t->angle = lerp(o.angle, f, t2->angle);
  t->px = lerp(o.px, f, t2->px);
  t->py = lerp(o.py, f, t2->py);
}

// Appends a rotation about the origin, so the translation turns with the matrix while the pivot
// stays where it is.
void nuvraTransformRotate(NuvraTransform* t, NuvraFixed degrees) {
  NuvraTransform o = *t;
  NuvraFixed co = nuvraFixCos(degrees);
  NuvraFixed si = nuvraFixSin(degrees);
  t->angle = add(o.angle, degrees);
  t->a = sub(mul(o.a, co), mul(o.b, si));
  t->b = add(mul(o.a, si), mul(o.b, co));
  t->c = sub(mul(o.c, co), mul(o.d, si));
  t->d = add(mul(o.c, si), mul(o.d, co));
  t->tx = sub(mul(o.tx, co), mul(o.ty, si));
  t->ty = add(mul(o.tx, si), mul(o.ty, co));
}

// Divides the adjugate by the determinant; the translation is the old one negated and mapped back.
// A scale of 2 with tx 10 inverts to 0.5 with tx -5. A zero determinant yields a zero matrix
// rather than an error, which nuvraTransformInvertible can rule out beforehand.
void nuvraTransformInvert(NuvraTransform* t) {
  NuvraTransform o = *t;
  NuvraFixed det = sub(mul(o.a, o.d), mul(o.b, o.c));
  t->a = nuvraFixDiv(o.d, det);
  t->b = nuvraFixDiv(nuvraWNeg(o.b), det);
  t->c = nuvraFixDiv(nuvraWNeg(o.c), det);
  t->d = nuvraFixDiv(o.a, det);
  t->tx = nuvraFixDiv(sub(mul(o.c, o.ty), mul(o.d, o.tx)), det);
  t->ty = nuvraFixDiv(sub(mul(o.b, o.tx), mul(o.a, o.ty)), det);
  t->px = nuvraFixDiv(sub(mul(o.c, o.py), mul(o.d, o.px)), det);
  t->py = nuvraFixDiv(sub(mul(o.b, o.px), mul(o.a, o.py)), det);
  t->angle = nuvraWNeg(o.angle);
}

// The inverse that belongs to nuvraTransformPostMultiplyAtPivot: appended that way, it cancels
// translation and pivot. This is why the pivot is negated here instead of mapped.
void nuvraTransformInvertAtPivot(NuvraTransform* t) {
  NuvraTransform o = *t;
  NuvraFixed det = sub(mul(o.a, o.d), mul(o.b, o.c));
  NuvraFixed rx = sub(o.tx, o.px), ry = sub(o.ty, o.py);
  t->a = nuvraFixDiv(o.d, det);
  t->b = nuvraFixDiv(nuvraWNeg(o.b), det);
  t->c = nuvraFixDiv(nuvraWNeg(o.c), det);
  t->d = nuvraFixDiv(o.a, det);
  t->tx = sub(nuvraFixDiv(sub(mul(o.c, ry), mul(o.d, rx)), det), o.px);
  t->ty = sub(nuvraFixDiv(sub(mul(o.b, rx), mul(o.a, ry)), det), o.py);
  t->angle = nuvraWNeg(o.angle);
  t->px = nuvraWNeg(o.px);
  t->py = nuvraWNeg(o.py);
}

// Compares rounded products, so very small scales count as singular: with a = d = 16, about 0.001,
// the product is already 0.
int nuvraTransformInvertible(const NuvraTransform* t) { return mul(t->a, t->d) != mul(t->b, t->c) ? 1 : 0; }

void nuvraTransformMapFixedPoint(const NuvraTransform* t, NuvraFixed x, NuvraFixed y, NuvraFixed* ox, NuvraFixed* oy) {
  NuvraFixed rx = add(add(mul(x, t->a), mul(y, t->c)), t->tx);
  NuvraFixed ry = add(add(mul(x, t->b), mul(y, t->d)), t->ty);
  *ox = rx;
  *oy = ry;
}

// Leaves out the translation, as suits sizes and offsets rather than positions.
void nuvraTransformMapVector(const NuvraTransform* t, NuvraFixed x, NuvraFixed y, NuvraFixed* ox, NuvraFixed* oy) {
  NuvraFixed rx = add(mul(x, t->a), mul(y, t->c));
  NuvraFixed ry = add(mul(x, t->b), mul(y, t->d));
  *ox = rx;
  *oy = ry;
}

void nuvraTransformMapPoint(const NuvraTransform* t, int16_t x, int16_t y, int16_t* ox, int16_t* oy) {
  NuvraFixed fx = nuvraWShl(x, 14), fy = nuvraWShl(y, 14);
  // Adding 8192, half a pixel, before the shift rounds to the nearest pixel, with halves going up:
  // 2.5 becomes 3 and -2.5 becomes -2.
  NuvraFixed rx = add(add(add(t->tx, 8192), mul(fx, t->a)), mul(fy, t->c));
  NuvraFixed ry = add(add(add(t->ty, 8192), mul(fx, t->b)), mul(fy, t->d));
  *ox = static_cast<int16_t>(rx >> 14);
  *oy = static_cast<int16_t>(ry >> 14);
}

void nuvraTransformMapVectorPixels(const NuvraTransform* t, int16_t x, int16_t y, int16_t* ox, int16_t* oy) {
  NuvraFixed fx = nuvraWShl(x, 14), fy = nuvraWShl(y, 14);
  NuvraFixed rx = add(add(8192, mul(fx, t->a)), mul(fy, t->c));
  NuvraFixed ry = add(add(8192, mul(fx, t->b)), mul(fy, t->d));
  *ox = static_cast<int16_t>(rx >> 14);
  *oy = static_cast<int16_t>(ry >> 14);
}

// Undoes nuvraTransformMapVector without building the inverse. A singular matrix gives the zero
// vector, because the divisions return 0.
void nuvraTransformUnmapVector(const NuvraTransform* t, NuvraFixed x, NuvraFixed y, NuvraFixed* ox, NuvraFixed* oy) {
  NuvraFixed det = sub(mul(t->a, t->d), mul(t->b, t->c));
  NuvraFixed vx = nuvraFixDiv(x, det), vy = nuvraFixDiv(y, det);
  NuvraFixed rx = sub(mul(vx, t->d), mul(vy, t->c));
  NuvraFixed ry = sub(mul(vy, t->a), mul(vx, t->b));
  *ox = rx;
  *oy = ry;
}

// The range is half open: a deviation of -0.5 passes, +0.5 does not.
static bool withinHalf(NuvraFixed v) { return v >= -8192 && v < 8192; }

// Returns 0 when both edges of an area of this size keep their length and direction to within half
// a pixel. The answer depends on the size: a scale of about 1.001 passes for a width of 100, where
// it adds 0.1 pixel, but not for 1000.
int nuvraTransformIsNotTranslation(const NuvraTransform* t, int32_t width, int32_t height) {
  NuvraFixed w = nuvraWShl(width, 14), h = nuvraWShl(height, 14);
  NuvraFixed x0, y0, x1, y1, x2, y2;
  nuvraTransformMapFixedPoint(t, 0, 0, &x0, &y0);
  nuvraTransformMapFixedPoint(t, 0, h, &x1, &y1);
  nuvraTransformMapFixedPoint(t, w, 0, &x2, &y2);
  bool moved = withinHalf(sub(x1, x0)) && withinHalf(sub(sub(y1, y0), h)) && withinHalf(sub(sub(x2, x0), w)) &&
               withinHalf(sub(y2, y0));
  return moved ? 0 : 1;
}

// All four corners are mapped because under a rotation any of them can become the extreme one. The
// first corner seeds the limits, so the initial zeros do not enter the result.
void nuvraTransformRectExtent(const NuvraTransform* t, const int16_t rect[4], int16_t out[4]) {
  const int16_t xs[4] = {rect[0], rect[2], rect[2], rect[0]};
  const int16_t ys[4] = {rect[1], rect[1], rect[3], rect[3]};
  NuvraFixed minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    NuvraFixed x, y;
    nuvraTransformMapFixedPoint(t, nuvraWShl(xs[i], 14), nuvraWShl(ys[i], 14), &x, &y);
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || y > maxY) maxY = y;
  }
  if (NuvraFloatExtent != 0) {
    NuvraExtentX0 = minX;
    NuvraExtentY0 = minY;
    NuvraExtentX1 = maxX;
    NuvraExtentY1 = maxY;
  }
  nuvraFixRectToPixels(minX, minY, maxX, maxY, out);
}
