// Pixel tests of the drawing engine on small targets: each row runs one
// command and compares the target with a hand-drawn picture.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/devices/display/engine.h"
#include "board/devices/display/tests/fake_memory.h"

namespace display {
namespace {

// Checks the engine alone, against a fake memory of 64 KB. The pixel cases share one path: setup
// prepares the memory, prologue and the case's words form a list, the engine runs it, and picture
// turns the target into rows of letters to compare with the drawn ones. Separate tests cover
// one-byte pixels, registers that outlive a list, and the fault counters. Targets, sources and
// flags lie at fixed offsets far enough apart not to overlap.
constexpr uint32_t kTarget = 0x1000;  // 12 x 8 pixels, 16 bits each
constexpr int kW = 12, kH = 8;
constexpr uint32_t kSrc = 0x4000;
constexpr uint32_t kAlpha = 0x6000;
// Work buffer for the polygon cases, which pass it in register 0x114 and clear it for the whole
// target before they draw.
constexpr uint32_t kFlags = 0x8000;

// The colours have the top bit set, so drawn black (K) can be told from untouched memory, which is
// 0. Each channel has 5 bits: full red is 0x8000 + (31 << 10) = 0xFC00, and red at 16 is 0x8000 +
// (16 << 10) = 0xC000.
constexpr uint16_t R = 0xFC00, G = 0x83E0, B = 0x801F, K = 0x8000, HALF_RED = 0xC000;

// Packs a position or a size into one operand with 12 bits for each half: P(2, 1) is 0x00010002.
uint32_t P(int x, int y) { return (uint32_t(x) & 0xFFF) | (uint32_t(y) & 0xFFF) << 16; }
// Packs a path point with 16 bits for each half. The mask on x matters for negative values:
// P16(-3, 2) is 0x0002FFFD, while an unmasked -3 would set all the bits of y.
uint32_t P16(int x, int y) { return (uint32_t(x) & 0xFFFF) | uint32_t(y) << 16; }
uint32_t F(int v) { return uint32_t(v) << 16; }  // 16.16

// Register writes carry the count and the first register: 0xF1020110 puts two values into 0x110
// and 0x111, the target's address and its stride in pixels. 0x8000 in register 0x108 selects two
// bytes a pixel.
std::vector<uint32_t> prologue() {
  return {0xF1020110u, kTarget, kW, 0xF1010108u, 0x8000};
}

// A value outside the palette becomes '?', so a wrongly blended pixel shows up as a mismatch in
// the printed rows. The comparison is exact: red at 15 instead of 16 is already a '?'.
char letter(uint16_t v) {
  static const std::map<uint16_t, char> m = {{0, '.'}, {R, 'R'}, {G, 'G'}, {B, 'B'}, {K, 'K'}, {HALF_RED, 'h'}};
  auto it = m.find(v);
  return it == m.end() ? '?' : it->second;
}

std::vector<std::string> picture(FakeMemory& mem) {
  std::vector<std::string> rows;
  for (int y = 0; y < kH; ++y) {
    std::string r;
    for (int x = 0; x < kW; ++x) r += letter(mem.px16(kTarget, kW, x, y));
    rows.push_back(r);
  }
  return rows;
}

// Gives blends an opaque black background and lets a test tell pixels left alone (K) from pixels
// overwritten with 0.
void fill_target(FakeMemory& mem, uint16_t v) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) mem.set16(kTarget, kW, x, y, v);
}

// One row of the table. An empty setup leaves the memory as it was created, and expected holds kH
// strings of kW letters, top row first.
struct PixelCase {
  const char* name;
  std::function<void(FakeMemory&)> setup;
  std::vector<uint32_t> words;  // after the prologue; the end word is added
  std::vector<std::string> expected;
};

// Built on the first call and then kept, so the parameter range, the test names and the test body
// all index the same table.
const std::vector<PixelCase>& pixel_cases() {
  static const std::vector<PixelCase> cases = {
      {"opaque fill", nullptr,
       {0xF1010120u, R, 0x09410000u, P(2, 1), P(3, 2)},
       {"............", "..RRR.......", "..RRR.......", "............", "............", "............",
        "............", "............"}},
      {"fill cut by the clip", nullptr,
       {0xF1010108u, 0x8300, 0xF1040115u, 3, 10, 2, 7, 0xF1010120u, R, 0x09410000u, P(2, 1), P(3, 2)},
       {"............", "............", "...RR.......", "............", "............", "............",
        "............", "............"}},
      {"thin horizontal line, both ends drawn", nullptr,
       {0xF1010120u, G, 0x73000000u, P(2, 3), 0x04380001u, P(6, 3)},
       {"............", "............", "............", "..GGGGG.....", "............", "............",
        "............", "............"}},
      {"thin diagonal line", nullptr,
       {0xF1010120u, G, 0x73000000u, P(1, 1), 0x04380001u, P(4, 4)},
       {"............", ".G..........", "..G.........", "...G........", "....G.......", "............",
        "............", "............"}},
      {"thin line three wide", nullptr,
       {0xF1010120u, G, 0xF1010109u, 2u << 24, 0x73000000u, P(2, 3), 0x04380001u, P(6, 3)},
       {"............", "............", "..GGGGG.....", "..GGGGG.....", "..GGGGG.....", "............",
        "............", "............"}},
      {"thin line clipped", nullptr,
       {0xF1010108u, 0x8300, 0xF1040115u, 4, 11, 0, 7, 0xF1010120u, G, 0x73000000u, P(2, 3), 0x04380001u,
        P(6, 3)},
       {"............", "............", "............", "....GGG.....", "............", "............",
        "............", "............"}},
      // Width 4 around the line y = 4 between pixel corners: rows whose
      // centres lie within 2 of it, with round ends.
      {"wide line", nullptr,
       {0xF1010109u, 3u << 24, 0xCE000000u, R, 0xE1110000u, 0x30000000u, P16(2, 4), 0x30000000u, P16(9, 4),
        0xE3000000u},
       {"............", "............", ".RRRRRRRRR..", "RRRRRRRRRRR.", "RRRRRRRRRRR.", ".RRRRRRRRR..",
        "............", "............"}},
      // 31 x 128 / 255 rounds to 16: half red over black.
      {"blended rectangle", [](FakeMemory& m) { fill_target(m, K); },
       {0xF1010120u, R, 0xF101010Au, 0x680, 0xF1010122u, 128, 0x71FF0000u, P(5, 1), 0x71FF0001u, P(2, 3),
        0x07620002u, P(2, 1), 0x07620002u, P(5, 3)},
       {"KKKKKKKKKKKK", "KKhhhhKKKKKK", "KKhhhhKKKKKK", "KKhhhhKKKKKK", "KKKKKKKKKKKK", "KKKKKKKKKKKK",
        "KKKKKKKKKKKK", "KKKKKKKKKKKK"}},
      {"polygon square covers the pixels inside its corners", nullptr,
       {0xF1010114u, kFlags, 0x09E20000u, 0, P(kW, kH), 0xF1010120u, R, 0x21120000u, 0x30000000u, P16(2, 2),
        0x30000000u, P16(6, 2), 0x30000000u, P16(6, 6), 0x30000000u, P16(2, 6), 0x23000000u},
       {"............", "............", "..RRRR......", "..RRRR......", "..RRRR......", "..RRRR......",
        "............", "............"}},
      // Pixel (x, y) is inside when x + y + 1 < 8 at its centre; centres on
      // the edge count as inside the right-hand side, so x + y <= 6.
      {"polygon triangle", nullptr,
       {0xF1010114u, kFlags, 0x09E20000u, 0, P(kW, kH), 0xF1010120u, R, 0x21120000u, 0x30000000u, P16(0, 0),
        0x30000000u, P16(8, 0), 0x30000000u, P16(0, 8), 0x23000000u},
       {"RRRRRRR.....", "RRRRRR......", "RRRRR.......", "RRRR........", "RRR.........", "RR..........",
        "R...........", "............"}},
      {"polygon with negative x keeps its y", nullptr,
       {0xF1010114u, kFlags, 0x09E20000u, 0, P(kW, kH), 0xF1010120u, B, 0x21120000u, 0x30000000u, P16(-3, 2),
        0x30000000u, P16(3, 2), 0x30000000u, P16(3, 6), 0x30000000u, P16(-3, 6), 0x23000000u},
       {"............", "............", "BBB.........", "BBB.........", "BBB.........", "BBB.........",
        "............", "............"}},
      {"block copy",
       [](FakeMemory& m) {
         // Four different colours show up any swap of rows or columns. The stride of 4 is wider
         // than the 2 pixels copied, so the second row comes out right only if the stride is used.
         m.set16(kSrc, 4, 0, 0, G);
         m.set16(kSrc, 4, 1, 0, B);
         m.set16(kSrc, 4, 0, 1, R);
         m.set16(kSrc, 4, 1, 1, K);
       },
       {0x0F440000u, kSrc, 4, P(0, 0), kTarget, kW, P(7, 5), P(2, 2)},
       {"............", "............", "............", "............", "............", ".......GB...",
        ".......RK...", "............"}},
      {"colour-keyed copy leaves zero pixels out",
       [](FakeMemory& m) {
         // Only the diagonal of the 2 x 2 source is set. The two zero pixels must leave the K
         // below them, so the copy to (1, 1) changes just (1, 1) and (2, 2).
         fill_target(m, K);
         m.set16(kSrc, 4, 0, 0, G);
         m.set16(kSrc, 4, 1, 1, G);
       },
       {0xF101010Cu, 2, 0x0F440000u, kSrc, 4, P(0, 0), kTarget, kW, P(1, 1), P(2, 2)},
       {"KKKKKKKKKKKK", "KGKKKKKKKKKK", "KKGKKKKKKKKK", "KKKKKKKKKKKK", "KKKKKKKKKKKK", "KKKKKKKKKKKK",
        "KKKKKKKKKKKK", "KKKKKKKKKKKK"}},
      {"copy through an alpha plane",
       [](FakeMemory& m) {
         // Alphas 0, 128 and 255 over black give the three outcomes K, h and R: for 128, (31 x 128
         // + 127) / 255 = 16. The plane has a stride of 8 and the source one of 4, each passed in
         // its own operand.
         fill_target(m, K);
         for (int x = 0; x < 3; ++x) m.set16(kSrc, 4, x, 0, R);
         m.at(kAlpha)[0] = 0;
         m.at(kAlpha)[1] = 128;
         m.at(kAlpha)[2] = 255;
       },
       {0xF101011Du, kAlpha, 0x1F000000u, kSrc, 4, P(0, 0), 8, P(0, 0), P(1, 1), P(3, 1)},
       {"KKKKKKKKKKKK", "KKhRKKKKKKKK", "KKKKKKKKKKKK", "KKKKKKKKKKKK", "KKKKKKKKKKKK", "KKKKKKKKKKKK",
        "KKKKKKKKKKKK", "KKKKKKKKKKKK"}},
      {"textured rectangle",
       [](FakeMemory& m) {
         // The second row is the first one reversed, so a mirrored or flipped lookup changes the
         // picture. The 4 x 2 texture is drawn on 4 x 2 pixels, one texel to each.
         const uint16_t t[8] = {R, G, B, K, K, B, G, R};
         for (int i = 0; i < 8; ++i) m.set16(kSrc, 4, i % 4, i / 4, t[i]);
       },
       {0xF1010113u, kSrc, 0xF1010119u, 4 | 2u << 16, 0xF101010Au, 0x20000600u, 0xF101010Bu, 0, 0xF1060030u, 0,
        0x10000, 0, 0, 0, 0x10000, 0x05600000u, F(1), F(2), 0, F(2), 0, F(6), 0, 0, F(2)},
       {"............", "..RGBK......", "..KBGR......", "............", "............", "............",
        "............", "............"}},
      {"colour-keyed textured rectangle, half alpha",
       [](FakeMemory& m) {
         // A checkerboard of red and 0. Zero texels must be skipped before blending and leave K,
         // while the red ones mix at 128 with the black below and give h.
         fill_target(m, K);
         const uint16_t t[8] = {R, 0, R, 0, 0, R, 0, R};
         for (int i = 0; i < 8; ++i) m.set16(kSrc, 4, i % 4, i / 4, t[i]);
       },
       {0xF1010113u, kSrc, 0xF1010119u, 4 | 2u << 16, 0xF101010Au, 0x20000680u, 0xF1010122u, 128, 0xF101010Bu,
        0x200000, 0xF1060030u, 0, 0x10000, 0, 0, 0, 0x10000, 0x05600000u, F(1), F(2), 0, F(2), 0, F(6), 0, 0,
        F(2)},
       {"KKKKKKKKKKKK", "KKhKhKKKKKKK", "KKKhKhKKKKKK", "KKKKKKKKKKKK", "KKKKKKKKKKKK", "KKKKKKKKKKKK",
        "KKKKKKKKKKKK", "KKKKKKKKKKKK"}},
      {"textured quadrangle, axis-aligned",
       [](FakeMemory& m) {
         // The same texels and the same picture as the textured rectangle, but drawn from four
         // corners. Each point carries x, y, u and v, where 0x10000 in u or v is the far edge of
         // the texture, whatever its size.
         const uint16_t t[8] = {R, G, B, K, K, B, G, R};
         for (int i = 0; i < 8; ++i) m.set16(kSrc, 4, i % 4, i / 4, t[i]);
       },
       {0xF1010113u, kSrc, 0xF1010119u, 4 | 2u << 16, 0xF101010Au, 0x20000600u, 0xF101010Bu, 0x20, 0x21180000u,
        0x30000000u, F(2), F(1), 0, 0, 0x30000000u, F(2), F(3), 0, 0x10000, 0x30000000u, F(6), F(3), 0x10000,
        0x10000, 0x30000000u, F(6), F(1), 0x10000, 0, 0x23000000u},
       {"............", "..RGBK......", "..KBGR......", "............", "............", "............",
        "............", "............"}},
      {"textured quadrangle, twice the size",
       [](FakeMemory& m) {
         // Two texels need only 4 bytes, but the stride of 4 pixels puts the second row at byte 8,
         // where the engine has to look for it. On 4 x 4 pixels each texel covers 2 x 2: the
         // centre of x = 1 falls at 1.5 / 4 x 2 = 0.75, still in texel 0.
         const uint16_t t[4] = {R, G, B, K};  // 2 x 2, rows of 8 bytes
         for (int i = 0; i < 4; ++i) m.set16(kSrc, 4, i % 2, i / 2, t[i]);
       },
       {0xF1010113u, kSrc, 0xF1010119u, 2 | 2u << 16, 0xF101010Au, 0x20000600u, 0xF101010Bu, 0x20, 0x21180000u,
        0x30000000u, F(0), F(0), 0, 0, 0x30000000u, F(0), F(4), 0, 0x10000, 0x30000000u, F(4), F(4), 0x10000,
        0x10000, 0x30000000u, F(4), F(0), 0x10000, 0, 0x23000000u},
       {"RRGG........", "RRGG........", "BBKK........", "BBKK........", "............", "............",
        "............", "............"}},
  };
  return cases;
}

// The parameter is an index into pixel_cases(), not the case itself, so the body and the name
// function look the case up by it.
class EnginePixels : public ::testing::TestWithParam<size_t> {};

TEST_P(EnginePixels, DrawsTheHandComputedPicture) {
  const PixelCase& c = pixel_cases()[GetParam()];
  SCOPED_TRACE(c.name);
  FakeMemory mem(0x10000);
  Faults faults;
  Engine engine(&mem, &faults);
  // Calling an empty std::function would throw, and several cases have no setup.
  if (c.setup) c.setup(mem);
  std::vector<uint32_t> words = prologue();
  words.insert(words.end(), c.words.begin(), c.words.end());
  words.push_back(0xF0C10000u);
  words.push_back(0xFD000000u);
  engine.run(words.data(), words.size());
  // The whole target is compared, so a stray pixel outside the shape fails the case as surely as a
  // missing one.
  EXPECT_EQ(picture(mem), c.expected);
  EXPECT_EQ(faults.total(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Commands, EnginePixels, ::testing::Range<size_t>(0, pixel_cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                           std::string n = pixel_cases()[i.param].name;
                           // Test names may hold only letters, digits and underscores, so "opaque
                           // fill" becomes opaque_fill. Names must also stay unique after this:
                           // two that differ only in punctuation would clash.
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(EngineBytes, FillsAndBlendsOneBytePixels) {
  FakeMemory mem(0x10000);
  Faults faults;
  Engine engine(&mem, &faults);
  // 8-bit target of stride 8: fill 200 over 2 x 1, then blend 100 at alpha 51
  // over it: (100 x 51 + 200 x 204 + 127) / 255 = 180.
  const std::vector<uint32_t> w = {0xF1020110u, kTarget, 8,   0xF1010108u, 0,         0xF1010120u, 200,
                                   0x09410000u, P(1, 1), P(2, 1), 0xF1010120u, 100,   0xF101010Au, 0x680,
                                   0xF1010122u, 51,      0x71FF0000u, P(2, 1), 0x71FF0001u, P(2, 1),
                                   0x07620002u, P(2, 1), 0x07620002u, P(2, 1), 0xFD000000u};
  engine.run(w.data(), w.size());
  const uint8_t* t = mem.at(kTarget);
  EXPECT_EQ(t[8 + 0], 0);
  EXPECT_EQ(t[8 + 1], 200);
  EXPECT_EQ(t[8 + 2], 180);
  EXPECT_EQ(t[8 + 3], 0);
  EXPECT_EQ(faults.total(), 0u);
}

TEST(EngineRegisters, KeepsValuesAcrossLists) {
  FakeMemory mem(0x10000);
  Faults faults;
  Engine engine(&mem, &faults);
  const std::vector<uint32_t> a = {0xF1020110u, kTarget, kW, 0xF1010108u, 0x8000, 0xF1010120u, G, 0xFD000000u};
  // Sets no target, pixel size or colour: it draws correctly only if the registers of the first
  // list are still in place.
  const std::vector<uint32_t> b = {0x09410000u, P(0, 0), P(1, 1), 0xFD000000u};
  engine.run(a.data(), a.size());
  engine.run(b.data(), b.size());
  EXPECT_EQ(mem.px16(kTarget, kW, 0, 0), G);
  EXPECT_EQ(engine.reg(0x110), kTarget);
  EXPECT_EQ(faults.total(), 0u);
}

TEST(EngineRegisters, NullListDrawsNothing) {
  FakeMemory mem(0x10000);
  Faults faults;
  Engine engine(&mem, &faults);
  // The first word must be accepted as known and draw nothing; as an unknown word it would stop
  // the list and count a fault.
  const uint32_t w[2] = {0xFF000000u, 0xFD000000u};
  const RunStats s = engine.run(w, 2);
  EXPECT_EQ(s.pixels, 0u);
  EXPECT_EQ(faults.total(), 0u);
}

// counter is a pointer to the member of Faults that the case should raise, so one loop can check a
// different counter for each row.
struct FaultCase {
  const char* name;
  std::vector<uint32_t> words;
  uint64_t Faults::*counter;
  uint64_t expected;
  bool show_target;
};

TEST(EngineFaults, CountsWhatARealEngineWouldSuffer) {
  // Bad accesses and shown writes are counted once a row, not once a pixel: the 2 x 2 fills give 2
  // and the 1 x 3 copy gives 3. After the unknown word the list stops, so the fill behind it must
  // add nothing.
  const std::vector<FaultCase> cases = {
      {"unknown word stops the list", {0x12345678u, 0x09410000u, P(0, 0), P(1, 1), 0xFD000000u},
       &Faults::unknown_word, 1, false},
      {"unknown word inside a path", {0x21120000u, 0x30000000u, 0, 0x55u, 0x23000000u, 0xFD000000u},
       &Faults::unknown_word, 1, false},
      {"no end word", {0xF0C10000u}, &Faults::unterminated, 1, false},
      {"operands cut off", {0x09410000u, P(0, 0)}, &Faults::unterminated, 1, false},
      // Two rows outside the 64 KB of memory.
      {"fill outside live memory",
       {0xF1020110u, 0x20000, kW, 0xF1010108u, 0x8000, 0x09410000u, P(0, 0), P(2, 2), 0xFD000000u},
       &Faults::bad_access, 2, false},
      {"copy from outside live memory",
       {0xF1010108u, 0x8000, 0x0F440000u, 0x30000, 4, P(0, 0), kTarget, kW, P(0, 0), P(1, 3), 0xFD000000u},
       &Faults::bad_access, 3, false},
      {"write into a shown buffer",
       {0xF1020110u, kTarget, kW, 0xF1010108u, 0x8000, 0x09410000u, P(0, 0), P(2, 2), 0xFD000000u},
       &Faults::shown_write, 2, true},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMemory mem(0x10000);
    // Shown ranges are physical addresses, while list words hold offsets into the engine's window,
    // hence the base added here.
    if (c.show_target) mem.show(mem.base() + kTarget, kW * kH * 2);
    Faults faults;
    Engine engine(&mem, &faults);
    engine.run(c.words.data(), c.words.size());
    EXPECT_EQ(faults.*(c.counter), c.expected);
    // The same number as the expected counter, so no other counter may have moved.
    EXPECT_EQ(faults.total(), c.expected);
  }
}

}  // namespace
}  // namespace display
