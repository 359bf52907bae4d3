// The glyph bitmaps' run-length code.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/nuvra_rle.h"

namespace {

// The buffer starts at limit bytes and shrinks to the count the decoder returns, so comparing the
// result checks both the bytes and the place where decoding stopped.
std::vector<uint8_t> decodeAll(const std::vector<uint8_t>& code, uint32_t limit = 1000) {
  std::vector<uint8_t> out(limit);
  out.resize(nuvraRleDecode(code.data(), static_cast<uint32_t>(code.size()), out.data(), limit));
  return out;
}

struct RleCase {
  const char* what;
  std::vector<uint8_t> code;
  std::vector<uint8_t> bytes;
};

TEST(GlyphCode, Vectors) {
  // A control below 0x80 repeats the next byte that many times. One from 0x80 up copies 256 minus
  // its value: 0xFE copies 2 bytes, 0xFD copies 3, 0x80 copies 128.
  const RleCase cases[] = {
      {"repeat", {0x03, 0x7F}, {0x7F, 0x7F, 0x7F}},
      {"literal", {0xFE, 0x10, 0x20}, {0x10, 0x20}},
      {"repeat then literal then repeat", {0x02, 0x00, 0xFD, 1, 2, 3, 0x01, 0xFF}, {0, 0, 1, 2, 3, 0xFF}},
      {"an empty repeat skips its value byte", {0x00, 0x55, 0x01, 0x66}, {0x66}},
      {"a repeat of 127", {0x7F, 0x09}, std::vector<uint8_t>(127, 0x09)},
      {"a literal of 128", [] {
         std::vector<uint8_t> c{0x80};
         for (int i = 0; i < 128; ++i) c.push_back(uint8_t(i));
         return c;
       }(),
       [] {
         std::vector<uint8_t> b;
         for (int i = 0; i < 128; ++i) b.push_back(uint8_t(i));
         return b;
       }()},
      {"a repeat without its value ends the code", {0x01, 0x44, 0x05}, {0x44}},
      {"a literal cut short gives what is there", {0xFC, 1, 2}, {1, 2}},
      {"nothing", {}, {}},
  };
  for (const RleCase& c : cases) EXPECT_EQ(decodeAll(c.code), c.bytes) << c.what;
}

TEST(GlyphCode, DecodeStopsWhenTheOutputIsFull) {
  // Five 1s fit whole, but two of the five 2s fill the 7 bytes: a run may be cut in its middle.
  EXPECT_EQ(decodeAll({0x05, 0x01, 0x05, 0x02}, 7), (std::vector<uint8_t>{1, 1, 1, 1, 1, 2, 2}));
}

TEST(GlyphCode, NextByteReadsOneGlyphOutOfASharedTable) {
  // Two glyphs one after the other; the second starts at offset 2.
  const uint8_t bits[] = {0x02, 0xAA, 0xFF, 0x11, 0x03, 0x22};
  NuvraRle s;
  // Offset 2 and coded length 4 select FF 11 03 22: one literal 0x11, then 0x22 three times.
  nuvraRleStart(&s, bits, sizeof bits, 2, 4);
  std::vector<uint8_t> got;
  uint8_t b;
  while (nuvraRleNextByte(&s, &b) != 0) got.push_back(b);
  EXPECT_EQ(got, (std::vector<uint8_t>{0x11, 0x22, 0x22, 0x22}));
}

TEST(GlyphCode, RangesBeyondTheTableAreCut) {
  const uint8_t bits[] = {0x04, 0x33};
  NuvraRle s;
  uint8_t b = 0;
  // Offset 5 lies past the 2-byte table, so the very first read reports the end.
  nuvraRleStart(&s, bits, sizeof bits, 5, 10);
  EXPECT_EQ(nuvraRleNextByte(&s, &b), 0);
  nuvraRleStart(&s, bits, sizeof bits, 1, 0xFFFFFFFFu);
  // From offset 1 the control is 0x33 (51 copies) and its value byte is missing.
  EXPECT_EQ(nuvraRleNextByte(&s, &b), 0);
  // The length is cut to the 2 bytes there are, 04 33, which give four bytes.
  nuvraRleStart(&s, bits, sizeof bits, 0, 0xFFFFFFFFu);
  int n = 0;
  while (nuvraRleNextByte(&s, &b) != 0) ++n;
  EXPECT_EQ(n, 4);
}

}  // namespace
