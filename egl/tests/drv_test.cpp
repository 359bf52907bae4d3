// The display-controller driver against the board's controller registers.
#include <gtest/gtest.h>

#include "board/devices/display/board_run.h"
#include "board/kern.h"
#include "egl/drv.h"

namespace {

using display::Controller;
using display::run_on_board;

// Reads the aligned 32-bit word that holds the offset and shifts the wanted bytes down: offset
// 0x10006 with width 2 reads 0x10004 and shifts by 16. The width is in bytes. Width 4 returns the
// word unshifted, so the offset must then be a multiple of 4; any width other than 4 or 2 yields
// one byte.
uint32_t reg(uint32_t off, int width) {
  const uint32_t aligned = Controller::attach()->reg32(off & ~3u);
  const uint32_t shift = (off & 3) * 8;
  const uint32_t v = aligned >> shift;
  return width == 4 ? aligned : width == 2 ? (v & 0xFFFF) : (v & 0xFF);
}

TEST(DrvOpen, ProgramsThe480x272Timing) {
  DrvDisplayInfo info{};
  int result = 0;
  ASSERT_TRUE(run_on_board([&] { result = drv_open(&info, 0); }));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(info.bits_per_pixel, 16);
  EXPECT_EQ(info.width, 480);
  EXPECT_EQ(info.height, 272);
  // Widths are in bytes. 479 and 271 are the display sizes less one. The word at 0x10100 has bits
  // 16 to 18 clear, which are the enable bits of layers 0 to 2, so these layers are still off
  // after opening.
  struct R { uint32_t off; int width; uint32_t value; } rows[] = {
      {0x10006, 2, 636}, {0x10008, 2, 479}, {0x1000A, 2, 479}, {0x1000C, 2, 493}, {0x1000E, 1, 4},
      {0x1000F, 1, 1},   {0x10012, 2, 304}, {0x10014, 2, 273}, {0x10016, 2, 271}, {0x10100, 4, 0x80005000u},
      {0x24, 4, 6},      {0x10110, 4, 1},   {0x10130, 4, 3},   {0x10140, 4, 3},   {0x10150, 4, 3},
      {0x10160, 4, 3},   {0x10170, 4, 0xFF}, {0x10180, 4, 0x23471}, {0x10184, 4, 0},
  };
  for (const R& r : rows) EXPECT_EQ(reg(r.off, r.width), r.value) << std::hex << r.off;
  EXPECT_EQ(drv_isr_id >= 0, true);
  board::halt();
}

// Both sides must fit and the limits are inclusive: 1280 x 1024 still finds row 13, while one more
// line gives -1. 320 x 200 takes row 0, but 321 columns skip ahead to row 2.
TEST(DrvTiming, TakesTheFirstRowAtLeastAsLargeAsAsked) {
  struct C { int w, h, row; } cases[] = {{480, 272, 5}, {500, 272, 6}, {1300, 272, -1}, {320, 200, 0},
                                         {321, 200, 2}, {1280, 1024, 13}, {1280, 1025, -1}};
  for (const C& c : cases) EXPECT_EQ(drv_find_timing(c.w, c.h), c.row) << c.w << " x " << c.h;
}

TEST(DrvTiming, ReportsASizeNoRowFits) {
  // Starts at -1 so that a call that was not reached cannot pass for the expected 0.
  int result = -1;
  std::string out;
  ASSERT_TRUE(run_on_board([&] {
    DrvDisplayInfo info{};
    drv_open(&info, 0);
    // Capturing starts after drv_open, so the compared text holds only what drv_set_timing prints.
    testing::internal::CaptureStdout();
    result = drv_set_timing(1300, 272);
    out = testing::internal::GetCapturedStdout();
  }));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(out, "Invalid Display Configuration (1300 x 272)\n");
  board::halt();
}

// The stride must be a multiple of 64 and hold a whole row. 900 fails the first rule. 896 is 14 *
// 64 but shorter than 480 two-byte pixels, and 448 is shorter than 480 one-byte pixels. The upper
// limit is 255 * 64 = 16320, since 16384 / 64 = 256 needs a ninth bit.
TEST(DrvLayer, ConfigRefusesBadValues) {
  struct C { int layer, format, width, height, stride, ok; } cases[] = {
      {0, 0, 480, 272, 960, 1},   {0, 0, 480, 272, 900, 0},  {5, 1, 480, 272, 448, 0}, {5, 1, 480, 272, 512, 1},
      {6, 0, 480, 272, 960, 0},   {-1, 0, 480, 272, 960, 0}, {0, 2, 480, 272, 960, 0}, {0, 0, 0, 272, 960, 0},
      {0, 0, 480, 0, 960, 0},     {0, 0, 480, 272, 896, 0},
      // stride / 64 must fit the mode word's eight bits
      {0, 0, 480, 272, 16320, 1}, {0, 0, 480, 272, 16384, 0},
  };
  for (const C& c : cases)
    EXPECT_EQ(drv_layer_config(c.layer, c.format, c.width, c.height, c.stride, 0), c.ok)
        << c.layer << " " << c.format << " " << c.width << " " << c.height << " " << c.stride;
}

// Format 0 keeps the low 15 bits of the key, so 0xFFFF becomes 0x7FFF. Format 1 drops the key
// whatever was passed.
TEST(DrvLayer, ColourKeyIsMaskedFor16BitsAndZeroFor8) {
  ASSERT_EQ(drv_layer_config(0, 0, 480, 272, 960, 0xFFFF), 1);
  EXPECT_EQ(stLayer[0].colour_key, 0x7FFF);
  ASSERT_EQ(drv_layer_config(5, 1, 480, 272, 512, 0x1234), 1);
  EXPECT_EQ(stLayer[5].colour_key, 0);
}

TEST(DrvLayer, ALayerPushedLeftShowsFromInsideItsBuffer) {
  uint32_t phys = 0;
  ASSERT_TRUE(run_on_board([&] {
    DrvDisplayInfo info{};
    drv_open(&info, 0);
    ASSERT_EQ(drv_layer_config(0, 0, 480, 272, 960, 0), 1);
    DrvMemBlock* b = drv_layer_alloc_buffer(0);
    ASSERT_NE(b, nullptr);
    phys = b->phys;
    drv_layer_set_buffer(0, b);
    drv_layer_position(0, -10, 0);
    drv_layer_enable(0, 1);
    EXPECT_EQ(drv_layer_update(0, 0), 1);
    drv_mem_free(b);
  }));
  EXPECT_EQ(reg(0x10020, 4), 0x800F010Fu);  // 16 bits, 960 / 64, 271
  EXPECT_EQ(reg(0x10024, 4), phys);
  // Ten hidden pixels of 2 bytes each move the display address 20 bytes into the buffer, while the
  // register before it keeps the buffer's start.
  EXPECT_EQ(reg(0x10028, 4), phys + 20);
  EXPECT_EQ(reg(0x1002C, 2), 10u);
  EXPECT_EQ(reg(0x1002E, 2), 0u);
  EXPECT_EQ(reg(0x10114, 2), 0u);
  // The 480 columns less the 10 hidden ones leave 470. The row half beside it holds the height
  // less one, 272 - 1 = 271.
  EXPECT_EQ(reg(0x10118, 2), 470u);
  EXPECT_EQ(reg(0x1011A, 2), 271u);
  EXPECT_EQ(reg(0x10100, 4) & (1u << 16), 1u << 16);
  board::halt();
}

TEST(DrvLayer, ALayerPushedOffTheTopStaysInsideItsBuffer) {
  uint32_t phys = 0;
  ASSERT_TRUE(run_on_board([&] {
    DrvDisplayInfo info{};
    drv_open(&info, 0);
    drv_layer_config(0, 0, 480, 272, 960, 0);
    DrvMemBlock* b = drv_layer_alloc_buffer(0);
    phys = b->phys;
    drv_layer_set_buffer(0, b);
    drv_layer_position(0, 0, -300);
    drv_layer_update(0, 0);
    drv_mem_free(b);
  }));
  // At most the last row is shown: 271 rows in, never past the buffer.
  EXPECT_EQ(reg(0x10028, 4), phys + 271 * 960);
  // One visible row, stored less one, gives 0.
  EXPECT_EQ(reg(0x1011A, 2), 0u);
  board::halt();
}

TEST(DrvLayer, ModeAndBlendWordsByLayer) {
  ASSERT_TRUE(run_on_board([&] {
    DrvDisplayInfo info{};
    drv_open(&info, 0);
    // One block serves all four layers. 960 * 272 bytes covers the 16-bit layers and is more than
    // the 512 * 272 that layer 5 needs.
    DrvMemBlock* b = drv_mem_alloc(960 * 272);
    for (int n : {1, 2, 3}) {
      drv_layer_config(n, 0, 480, 272, 960, 0);
      drv_layer_set_buffer(n, b);
    }
    // Written straight into the layer's state before the update, which then carries it into the
    // low byte of the layer's blend word: 128 is the 0x80 in 0x14080.
    stLayer[3].alpha = 128;
    drv_layer_config(5, 1, 480, 272, 512, 0);
    drv_layer_set_buffer(5, b);
    for (int n : {1, 2, 3, 5}) drv_layer_update(n, 0);
    drv_mem_free(b);
  }));
  EXPECT_EQ(reg(0x10030, 4), 0x800F0000u);  // layer 1 has no height bits
  EXPECT_EQ(reg(0x10040, 4), 0x800F010Fu);
  // Layer 5 is in the 8-bit format, so the top bit is clear. The stride field is 512 / 64 = 8 and
  // the low bits hold 272 - 1 = 0x10F.
  EXPECT_EQ(reg(0x10088, 4), 0x0008010Fu);
  EXPECT_EQ(reg(0x1018C, 4), 0x12000u);
  EXPECT_EQ(reg(0x10190, 4), 0x14080u);
  EXPECT_EQ(reg(0x10198, 4), 0u);
  board::halt();
}

// With 1 as its last argument, drv_layer_update leaves the registers alone and marks the layer
// DRV_LAYER_PENDING. The next frame interrupt writes the address and clears the mark. The starting
// values of before and after are the opposite of what is expected, so a skipped read fails.
TEST(DrvLayer, DeferredUpdateWaitsForTheFrameInterrupt) {
  uint32_t phys = 0, before = 1, after = 0;
  uint8_t flags_before = 0, flags_after = 0;
  ASSERT_TRUE(run_on_board([&] {
    DrvDisplayInfo info{};
    drv_open(&info, 0);
    drv_layer_config(2, 0, 480, 272, 960, 0);
    DrvMemBlock* b = drv_layer_alloc_buffer(2);
    phys = b->phys;
    drv_layer_set_buffer(2, b);
    drv_layer_enable(2, 1);
    // Taken before the update, so the check after drv_wait_vsync proves that exactly one frame
    // interrupt passed in between.
    const uint32_t sync = drv_sync.load();
    drv_layer_update(2, 1);
    before = Controller::attach()->reg32(0x10048);
    flags_before = stLayer[2].flags.load();
    drv_wait_vsync();
    EXPECT_EQ(drv_sync.load(), sync + 1);
    after = Controller::attach()->reg32(0x10048);
    flags_after = stLayer[2].flags.load();
    drv_mem_free(b);
  }));
  EXPECT_EQ(before, 0u);
  EXPECT_EQ(flags_before & DRV_LAYER_PENDING, DRV_LAYER_PENDING);
  EXPECT_EQ(after, phys);
  EXPECT_EQ(flags_after & DRV_LAYER_PENDING, 0);
  EXPECT_EQ(reg(0x10100, 4) & (1u << 18), 1u << 18);
  board::halt();
}

TEST(DrvLayer, RefusesUnconfiguredLayersAndMissingBlocks) {
  // stLayer is global and keeps what earlier tests configured. With its flags cleared, each layer
  // counts as unconfigured again.
  for (DrvLayer& l : stLayer) l.flags.store(0);
  // Hand-made blocks that are not allocated. A physical address of 0 is refused just like a null
  // block.
  DrvMemBlock b{0x80000000u, nullptr, 64}, zero{0, nullptr, 64};
  EXPECT_EQ(drv_layer_set_buffer(1, &b), 0);
  EXPECT_EQ(drv_layer_update(1, 1), 0);
  ASSERT_EQ(drv_layer_config(1, 0, 16, 16, 64, 0), 1);
  EXPECT_EQ(drv_layer_set_buffer(1, nullptr), 0);
  EXPECT_EQ(drv_layer_set_buffer(1, &zero), 0);
  EXPECT_EQ(drv_layer_set_buffer(1, &b), 1);
  EXPECT_EQ(drv_layer_enable(6, 1), 0);
  EXPECT_EQ(drv_layer_position(6, 0, 0), 0);
  EXPECT_EQ(drv_layer_valid(5, &stLayer[5]), 1);
  EXPECT_EQ(drv_layer_valid(6, &stLayer[5]), 0);
  EXPECT_EQ(drv_layer_valid(0, nullptr), 0);
}

TEST(DrvDisableLayer1, ClearsOnlyBit17) {
  uint32_t before = 0;
  ASSERT_TRUE(run_on_board([&] {
    DrvDisplayInfo info{};
    drv_open(&info, 0);
    // Sets bits 16, 17 and 18 directly, so the test can tell a cleared bit 17 from a rewritten
    // register: 0x80075000 must become 0x80055000.
    kern::out32(drv_reg + 0x10100, 0x80075000u);
    before = Controller::attach()->reg32(0x10100);
    drv_disable_layer1();
  }));
  EXPECT_EQ(before, 0x80075000u);
  EXPECT_EQ(reg(0x10100, 4), 0x80055000u);
  board::halt();
}

TEST(DrvMem, RoundsToSixtyFourAndPrintsEachFrameBuffer) {
  DrvMemBlock* one = nullptr;
  DrvMemBlock* none = nullptr;
  std::string out;
  ASSERT_TRUE(run_on_board([&] {
    one = drv_mem_alloc(1);
    // A request for 0 bytes still returns a descriptor, with no memory behind it, and that
    // descriptor must be freed too.
    none = drv_mem_alloc(0);
    drv_layer_config(3, 0, 32, 2, 64, 0);
    testing::internal::CaptureStdout();
    DrvMemBlock* fb = drv_layer_alloc_buffer(3);
    out = testing::internal::GetCapturedStdout();
    // A stride of 64 bytes times 2 rows.
    EXPECT_EQ(fb->size, 128u);
    EXPECT_EQ(drv_mem_free(fb), 1);
  }));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->size, 64u);
  EXPECT_NE(one->phys, 0u);
  EXPECT_TRUE(board::phys_range_live(one->phys, 64));
  // Copied now because the descriptor may not be read once drv_mem_free has taken it.
  const uint32_t one_phys = one->phys;
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->phys, 0u);
  EXPECT_EQ(none->virt, nullptr);
  EXPECT_EQ(none->size, 0u);
  EXPECT_EQ(out, "layer 3\n ");
  EXPECT_EQ(drv_mem_free(nullptr), 0);
  EXPECT_EQ(drv_mem_free(one), 1);
  EXPECT_FALSE(board::phys_range_live(one_phys, 64));
  EXPECT_EQ(drv_mem_free(none), 1);
  board::halt();
}

}  // namespace
