/*
 * Checks the fixed-point arithmetic, in which 16384 stands for 1, and the transforms built on it.
 * Products, quotients and table sines come first, then rounding to pixels, then mapping,
 * interpolating, composing and inverting transforms. Expected values are often the raw integers,
 * because truncation and the table's small errors are part of the results that must stay the same.
 * Most transform functions change their first argument in place, so the tests start from a fresh
 * identity or a copy.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/nuvra_fixed.h"

namespace {

// The cast drops what lies below 1/16384. The values used here, such as 0.25 or 9.75, are exact
// multiples, so nothing is lost.
constexpr NuvraFixed F(double v) { return static_cast<NuvraFixed>(v * 16384); }

NuvraTransform identity() {
  NuvraTransform t;
  nuvraTransformIdentity(&t);
  return t;
}

struct BinaryCase {
  const char* what;
  NuvraFixed a, b, expected;
};

// Products are cut toward zero: -8192 x 3 is -1.5 units and gives -1, where a plain right shift
// would give -2. Dividing by zero gives 0 instead of stopping the program.
TEST(FixedPoint, MultiplyAndDivideWorkedValues) {
  const BinaryCase mul[] = {
      {"1.5 x 2.5", F(1.5), F(2.5), 61440},
      {"-1.5 x 2.5", F(-1.5), F(2.5), -61440},
      {"1.5 x -2.5", F(1.5), F(-2.5), -61440},
      {"-1.5 x -2.5", F(-1.5), F(-2.5), 61440},
      // Fractions are truncated: 0.5 x 3/16384 = 1.5/16384 -> 1.
      {"truncating", 8192, 3, 1},
      {"truncating negative", -8192, 3, -1},
  };
  for (const BinaryCase& c : mul) EXPECT_EQ(nuvraFixMul(c.a, c.b), c.expected) << c.what;

  const BinaryCase div[] = {
      {"1 / 3 (low-biased)", F(1), F(3), 5461},
      {"10 / 4", F(10), F(4), 40960},
      {"-10 / 4", F(-10), F(4), -40960},
      {"10 / -4", F(10), F(-4), -40960},
      {"2 / 4", F(2), F(4), 8192},
      {"0 / x", 0, F(3), 0},
      {"x / 0", F(3), 0, 0},
      {"256 / 360 (table step factor)", F(256), F(360), 11650},
  };
  for (const BinaryCase& c : div) EXPECT_EQ(nuvraFixDiv(c.a, c.b), c.expected) << c.what;
}

TEST(FixedPoint, OverflowIsReportedOnceAndTheWrappedValueReturned) {
  testing::internal::CaptureStdout();
  // 200 x 700 = 140000; 140000 << 14 = 2293760000 wraps to -2001207296.
  NuvraFixed first = nuvraFixMul(F(200), F(700));
  // A second overflow, with another wrapped value, while the captured output still holds just one
  // message.
  NuvraFixed second = nuvraFixMul(F(300), F(700));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(first, -2001207296);
  // 210000 << 14 fits in 32 unsigned bits but not in signed ones, so the shift is done unsigned
  // and then converted, which gives the wrapped value.
  EXPECT_EQ(second, static_cast<NuvraFixed>(static_cast<uint32_t>(210000u << 14)));
  EXPECT_EQ(out, "Nuvra code gen message: Fixed point math overflow!\n");
}

// A full turn is 256 entries, so entry 32 is 45 degrees, and entries 256 to 319 run through the
// first quarter again. Between entries the value is interpolated. For cos 90, 90 x 11650 = 1048500
// is step 63 and 16308/16384; a quarter turn further on, that lies between 402 and 0, and 402 -
// 400 leaves 2.
TEST(FixedPoint, SineAndCosineFromTheTable) {
  EXPECT_EQ(g_SineAndCosineTable[0], 0);
  EXPECT_EQ(g_SineAndCosineTable[32], 11585);
  EXPECT_EQ(g_SineAndCosineTable[64], 16384);
  EXPECT_EQ(g_SineAndCosineTable[128], 0);
  EXPECT_EQ(g_SineAndCosineTable[192], -16384);
  EXPECT_EQ(g_SineAndCosineTable[256], 0);
  EXPECT_EQ(g_SineAndCosineTable[319], g_SineAndCosineTable[63]);
  const struct {
    const char* what;
    NuvraFixed (*fn)(NuvraFixed);
    NuvraFixed degrees, expected;
  } cases[] = {
      {"cos 60", nuvraFixCos, F(60), 8193},  {"sin 30", nuvraFixSin, F(30), 8191},
      {"cos 90", nuvraFixCos, F(90), 2},     {"sin 90", nuvraFixSin, F(90), 16383},
      {"cos 0", nuvraFixCos, 0, 16384},      {"sin 0", nuvraFixSin, 0, 0},
      // 11650 is a little below 256/360: 360 degrees lands 16080/16384 of a
      // step past entry 255 (-402): -402 + (16080 x 402 >> 14) = -8.
      {"sin 360", nuvraFixSin, F(360), -8},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.degrees), c.expected) << c.what;
}

// Left and top round down, right and bottom round up, so the pixels cover the whole rectangle.
TEST(FixedPoint, RectanglesRoundOutwardToPixels) {
  int16_t out[4];
  nuvraFixRectToPixels(F(-0.25), F(0.25), F(9.75), F(10.0), out);
  EXPECT_EQ(out[0], -1);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 10);
  EXPECT_EQ(out[3], 10);
  // Top lies below bottom here: each side is rounded on its own, without sorting them.
  nuvraFixRectToPixels(F(-1.5), F(2.0), F(-1.5), F(-0.5), out);
  EXPECT_EQ(out[0], -2);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(out[2], -1);
  EXPECT_EQ(out[3], 0);
}

TEST(FixedPoint, MapPointRoundsHalvesUp) {
  NuvraTransform t = identity();
  int16_t x, y;
  nuvraTransformMapPoint(&t, 3, 4, &x, &y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  t.a = t.d = 8192;
  nuvraTransformMapPoint(&t, 3, 4, &x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
  nuvraTransformMapPoint(&t, -3, -5, &x, &y);
  EXPECT_EQ(x, -1);  // -1.5 rounds up
  EXPECT_EQ(y, -2);  // -2.5 rounds up
  t.tx = F(100);
  // Vectors ignore the translation: the 100 just set in tx does not show up in the result.
  nuvraTransformMapVectorPixels(&t, 3, 4, &x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
}

// Halfway from 1 to -1 the a entry would be 0 and the matrix could not be inverted. The ratio
// therefore steps down from 8192 to 8191, or up when it is below 2.
TEST(FixedPoint, InterpolatingToTheMirrorMovesTheRatioOffTheSingularMatrix) {
  NuvraTransform t = identity();
  NuvraTransform mirror = identity();
  mirror.a = -16384;
  mirror.tx = F(10);
  nuvraTransformInterpolate(&t, 8192, &mirror);
  EXPECT_EQ(t.a, 2);  // ratio 8191: 16384 - 16382
  EXPECT_EQ(t.d, 16384);
  // tx uses the moved ratio too: 8191 x 10 = 81910.
  EXPECT_EQ(t.tx, 81910);

  NuvraTransform zero = NuvraTransform{0, 0, 0, 0, 0, 0, 0, 0, 0};
  NuvraTransform id = identity();
  id.tx = F(1);
  nuvraTransformInterpolate(&zero, 0, &id);
  EXPECT_EQ(zero.a, 1);  // ratio below 2 moves up to 1
  EXPECT_EQ(zero.d, 1);
  EXPECT_EQ(zero.tx, 1);

  // No singular matrix on the way, so the ratio stays at 8192 and tx is exactly half. The angle is
  // interpolated as a number of its own: it reaches 45 while a stays 16384.
  NuvraTransform plain = identity();
  NuvraTransform moved = identity();
  moved.tx = F(10);
  moved.angle = F(90);
  nuvraTransformInterpolate(&plain, 8192, &moved);
  EXPECT_EQ(plain.tx, F(5));
  EXPECT_EQ(plain.angle, F(45));
  EXPECT_EQ(plain.a, 16384);
}

TEST(FixedPoint, ComposingTransforms) {
  NuvraTransform move = identity();
  move.tx = F(10);
  NuvraTransform scale = identity();
  scale.a = scale.d = F(2);
  NuvraFixed x, y;

  // Combine: the argument applies first. (1, 1) -> (2, 2) -> (12, 2).
  NuvraTransform t = move;
  nuvraTransformCombine(&t, &scale);
  nuvraTransformMapFixedPoint(&t, F(1), F(1), &x, &y);
  EXPECT_EQ(x, F(12));
  EXPECT_EQ(y, F(2));

  // Post-multiply: the argument applies after. (1, 1) -> (11, 1) -> (22, 2).
  t = move;
  nuvraTransformPostMultiply(&t, &scale);
  nuvraTransformMapFixedPoint(&t, F(1), F(1), &x, &y);
  EXPECT_EQ(x, F(22));
  EXPECT_EQ(y, F(2));

  // About the pivot (5, 5): a quarter turn maps (1, 0) to (5, 6).
  NuvraTransform pivoted = identity();
  pivoted.tx = pivoted.ty = pivoted.px = pivoted.py = F(5);
  NuvraTransform quarter = NuvraTransform{0, 16384, -16384, 0, 0, 0, F(90), 0, 0};
  // The move by (5, 5) takes (1, 0) to (6, 5), which is (1, 0) away from the pivot. The quarter
  // turn makes that (0, 1), and adding the pivot back gives (5, 6). The angles add up.
  nuvraTransformPostMultiplyAtPivot(&pivoted, &quarter);
  nuvraTransformMapFixedPoint(&pivoted, F(1), 0, &x, &y);
  EXPECT_EQ(x, F(5));
  EXPECT_EQ(y, F(6));
  EXPECT_EQ(pivoted.angle, F(90));

  NuvraTransform out;
  nuvraTransformProduct(&out, &scale, &move);  // move first, then scale about move's pivot (0, 0)
  nuvraTransformMapFixedPoint(&out, F(1), 0, &x, &y);
  // (1, 0) moves to (11, 0) and is then doubled; the other order would give 12.
  EXPECT_EQ(x, F(22));

  NuvraTransform tr = identity();
  nuvraTransformTranslate(&tr, F(3), F(-4));
  EXPECT_EQ(tr.tx, F(3));
  // Translating shifts the pivot along with the translation, so the pivot stays at the same place
  // relative to the content.
  EXPECT_EQ(tr.py, F(-4));
}

// The entries are the table's 2 and 16383, not a clean 0 and 16384. The translation is turned too:
// (1, 0) ends up at (2, 16383) in raw units, so the rotation applies after what the transform
// already does.
TEST(FixedPoint, RotateUsesTheTableValues) {
  NuvraTransform t = identity();
  t.tx = F(1);
  nuvraTransformRotate(&t, F(90));
  EXPECT_EQ(t.a, 2);
  EXPECT_EQ(t.b, 16383);
  EXPECT_EQ(t.c, -16383);
  EXPECT_EQ(t.d, 2);
  EXPECT_EQ(t.tx, 2);
  EXPECT_EQ(t.ty, 16383);
  EXPECT_EQ(t.angle, F(90));
}

TEST(FixedPoint, InvertingAndUnmapping) {
  NuvraTransform t = identity();
  t.a = t.d = F(2);
  t.tx = F(10);
  t.ty = F(20);
  EXPECT_EQ(nuvraTransformInvertible(&t), 1);
  NuvraTransform inv = t;
  nuvraTransformInvert(&inv);
  EXPECT_EQ(inv.a, F(0.5));
  EXPECT_EQ(inv.d, F(0.5));
  // Undoing the move comes after undoing the scale, so the 10 is halved as well as negated.
  EXPECT_EQ(inv.tx, F(-5));
  EXPECT_EQ(inv.ty, F(-10));

  NuvraFixed x, y;
  // As a point, (10, 20) would map back to (0, 0); as a vector it is only divided by the scale.
  nuvraTransformUnmapVector(&t, F(10), F(20), &x, &y);
  EXPECT_EQ(x, F(5));
  EXPECT_EQ(y, F(10));

  NuvraTransform singular = NuvraTransform{0, 0, 0, 0, F(3), F(4), 0, 0, 0};
  EXPECT_EQ(nuvraTransformInvertible(&singular), 0);
  // A matrix that cannot be inverted becomes all zeros, translation included, so a caller that
  // needs to know must ask nuvraTransformInvertible beforehand.
  nuvraTransformInvert(&singular);
  EXPECT_EQ(singular.a, 0);
  EXPECT_EQ(singular.tx, 0);
  EXPECT_EQ(singular.ty, 0);

  // About the pivot (10, 20): the translation (12, 20) relative to it is
  // (2, 0); halved and negated (-1, 0), minus the pivot: (-11, -20).
  NuvraTransform p = identity();
  p.a = p.d = F(2);
  p.tx = F(12);
  p.ty = F(20);
  p.px = F(10);
  p.py = F(20);
  nuvraTransformInvertAtPivot(&p);
  EXPECT_EQ(p.tx, F(-11));
  EXPECT_EQ(p.ty, F(-20));
  EXPECT_EQ(p.px, F(-10));
}

// What counts is how far the matrix shifts a corner of a box of the given size, so the same
// transform passes at 10 pixels wide (0.06) and fails at 100 (0.61). The fractional translation of
// 3.25 plays no part.
TEST(FixedPoint, TranslationTestAllowsHalfAPixel) {
  NuvraTransform t = identity();
  t.tx = F(3.25);
  EXPECT_EQ(nuvraTransformIsNotTranslation(&t, 10, 10), 0);
  t.a = 16384 + 100;  // 10 px wide: grows by 1000/16384 px; 100 px: by 10000/16384
  EXPECT_EQ(nuvraTransformIsNotTranslation(&t, 10, 10), 0);
  EXPECT_EQ(nuvraTransformIsNotTranslation(&t, 100, 10), 1);
  NuvraTransform s = identity();
  s.a = s.d = F(2);
  EXPECT_EQ(nuvraTransformIsNotTranslation(&s, 10, 10), 1);
}

TEST(FixedPoint, RectExtentLeavesTheExactExtentWhenAsked) {
  NuvraTransform t = identity();
  t.a = t.d = F(0.5);
  t.tx = F(0.25);
  const int16_t rect[4] = {0, 0, 9, 10};
  int16_t out[4];
  // With the flag set, the call also leaves the unrounded sides in globals: 9 x 0.5 + 0.25 = 4.75
  // on the right, which the pixel result rounds out to 5. The flag is cleared right after so that
  // other tests do not run with it; the globals keep their values for the checks below.
  NuvraFloatExtent = 1;
  nuvraTransformRectExtent(&t, rect, out);
  NuvraFloatExtent = 0;
  EXPECT_EQ(NuvraExtentX0, F(0.25));
  EXPECT_EQ(NuvraExtentX1, F(4.75));
  EXPECT_EQ(NuvraExtentY1, F(5));
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 5);
  EXPECT_EQ(out[3], 5);
}

}  // namespace
