// Fonts made at build time against the runtime's decoder: what the encoder
// writes decodes to the coverage FreeType drew, glyph by glyph.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/nuvra_rle.h"
#include "tools/media/font_raster.h"
#include "tools/media/rle_encode.h"

namespace {

TEST(FontRaster, EncoderRoundTripsThroughTheDecoder) {
  std::vector<std::vector<uint8_t>> inputs = {
      {},
      {7},
      {1, 1},
      {1, 1, 1},
      std::vector<uint8_t>(300, 0),
      std::vector<uint8_t>(129, 0xFF),
  };
  std::vector<uint8_t> ramp;
  for (int i = 0; i < 700; ++i) ramp.push_back(uint8_t(i * 7 % 13 == 0 ? 0 : i));
  inputs.push_back(ramp);
  std::vector<uint8_t> mixed;
  for (int i = 0; i < 1000; ++i) mixed.push_back(uint8_t((i / 5) % 3 == 0 ? 0 : (i * 31) & 0xFF));
  inputs.push_back(mixed);
  for (const auto& in : inputs) {
    std::vector<uint8_t> code;
    rle_encode(in.data(), in.size(), code);
    std::vector<uint8_t> out(in.size() + 10);
    out.resize(nuvraRleDecode(code.data(), static_cast<uint32_t>(code.size()), out.data(),
                              static_cast<uint32_t>(out.size())));
    EXPECT_EQ(out, in) << "input of " << in.size() << " bytes";
  }
}

TEST(FontRaster, EncoderUsesRunsForRepeats) {
  const std::vector<uint8_t> in(10, 0);
  std::vector<uint8_t> code;
  rle_encode(in.data(), in.size(), code);
  EXPECT_EQ(code, (std::vector<uint8_t>{10, 0}));
}

TEST(FontRaster, DejaVuGlyphsRoundTrip) {
  std::vector<uint8_t> bits;
  FontRaster f;
  std::string error;
  const std::set<uint8_t> chars = font_chars_of({"Trip A 12.5 km/h", "\xE9t\xE9"});
  ASSERT_TRUE(font_rasterise(HMI_TEST_FONT, 22, chars, "test-22", bits, f, error)) << error;
  ASSERT_EQ(f.glyphs.size(), chars.size());
  EXPECT_GE(f.height, 22);
  for (size_t i = 0; i < f.glyphs.size(); ++i) {
    const FontGlyph& g = f.glyphs[i];
    EXPECT_GE(g.width, 1);
    EXPECT_LE(g.width, f.cellWidth);
    EXPECT_LE(g.advance, f.cellWidth);
    NuvraRle s;
    nuvraRleStart(&s, bits.data(), static_cast<uint32_t>(bits.size()), g.offset, g.codedLength);
    std::vector<uint8_t> decoded;
    uint8_t b;
    while (nuvraRleNextByte(&s, &b) != 0) decoded.push_back(b);
    EXPECT_EQ(decoded, f.coverage[i]) << "glyph " << int(g.code);
    EXPECT_EQ(decoded.size(), size_t(g.width) * f.height);
  }
  // The capital T: ink across the top of the letter, a stem down the middle,
  // and nothing below the baseline.
  size_t t = 0;
  while (f.glyphs[t].code != 'T') ++t;
  const FontGlyph& g = f.glyphs[t];
  const auto& cov = f.coverage[t];
  auto at = [&](int x, int y) { return cov[size_t(y) * g.width + x]; };
  int top = -1, bottom = -1;
  for (int y = 0; y < f.height && top < 0; ++y)
    for (int x = 0; x < g.width; ++x)
      if (at(x, y) > 128) top = y;
  for (int y = f.height - 1; y >= 0 && bottom < 0; --y)
    for (int x = 0; x < g.width; ++x)
      if (at(x, y) > 128) bottom = y;
  ASSERT_GE(top, 0);
  int topInk = 0, bottomInk = 0;
  for (int x = 0; x < g.width; ++x) {
    topInk += at(x, top) > 128;
    bottomInk += at(x, bottom) > 128;
  }
  EXPECT_GT(topInk, g.width / 2);
  EXPECT_LT(bottomInk, g.width / 3);
}

TEST(FontRaster, SpaceHasABitmapOfOneColumnAtLeast) {
  std::vector<uint8_t> bits;
  FontRaster f;
  std::string error;
  ASSERT_TRUE(font_rasterise(HMI_TEST_FONT, 30, {' '}, "s", bits, f, error));
  ASSERT_EQ(f.glyphs.size(), 1u);
  EXPECT_GE(f.glyphs[0].width, 1);
  EXPECT_GT(f.glyphs[0].advance, 0);
}

TEST(FontRaster, MissingFontFileIsReported) {
  std::vector<uint8_t> bits;
  FontRaster f;
  std::string error;
  EXPECT_FALSE(font_rasterise("/nonexistent.ttf", 20, {'a'}, "x", bits, f, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// The runtime places a bitmap at the pen plus a negative offset only, and
// measures strings by their bitmaps: every glyph must start at or left of
// its pen and reach at least to its advance.
TEST(FontRaster, BitmapsCoverTheirAdvanceFromThePen) {
  std::vector<uint8_t> bits;
  FontRaster f;
  std::string error;
  std::set<uint8_t> chars;
  for (int c = 0x20; c <= 0x7E; ++c) chars.insert(uint8_t(c));
  ASSERT_TRUE(font_rasterise("/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf", 24, chars, "o", bits, f, error));
  for (const FontGlyph& g : f.glyphs) {
    EXPECT_LE(g.xOffset, 0) << int(g.code);
    EXPECT_GE(g.width + g.xOffset, g.advance) << int(g.code);
  }
}

}  // namespace
