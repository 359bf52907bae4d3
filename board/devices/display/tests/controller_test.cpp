// The display controller on the board: interrupts, lists, faults and the
// picture the panel shows.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "board/devices/display/board_run.h"
#include "board/devices/display/display.h"
#include "board/kern.h"

namespace display {
namespace {

// Drives the simulated display controller through its registers and checks the interrupts, memory
// contents and composed picture that result. A controller test runs its body inside run_on_board,
// maps the registers, sets up lists or layers in physical memory and lets board time pass with
// delay, while isr counts frame and list-done interrupts. Fault counts and the panel picture come
// from Controller::attach(). Nothing here resets the two counters, yet three tests expect g_done
// to be exactly 1, so each of those needs a process of its own. The last two tests use no board
// and check the PNG helpers.
std::atomic<int> g_frames{0}, g_done{0};
// Start of the mapped registers. It has to be set before isr is attached, since isr reads through
// it without a check.
uintptr_t g_io = 0;

// Counts a source only when its bit is set both in the status at 0x20 and in the mask at 0x24.
// Returning null hands the kernel no event to deliver, so the tests wait by delay instead.
const kern::sigevent* isr(void*, int) {
  const uint32_t s = kern::in32(g_io + 0x20) & kern::in32(g_io + 0x24);
  if (s & 4) {
    // A status bit clears where a zero is written. 0xFFFFFFFB is all ones but for bit 2, so a
    // list-done bit pending at the same time survives.
    kern::out32(g_io + 0x20, 0xFFFFFFFBu);
    ++g_frames;
  }
  if (s & 2) {
    kern::out32(g_io + 0x20, 0xFFFFFFFDu);
    ++g_done;
  }
  return nullptr;
}

// The I/O privilege comes first because mapping device registers and attaching an interrupt need
// it. The handler is attached before the mask opens both sources (4 + 2 = 6) and before frames
// start, so no interrupt goes uncounted.
void open_controller() {
  kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
  g_io = kern::mmap_device_io(kRegSize, kRegBase);
  ASSERT_GE(kern::InterruptAttach(kIrq, isr, nullptr, 0, 0), 0);
  kern::out32(g_io + 0x24, 6);
  kern::out32(g_io + 0x10100, 0x80000000u);
}

struct Block {
  void* host;
  uint32_t phys;
};
// Returns physically contiguous, uncached memory under both its addresses: the test writes through
// host, while registers and list words take phys. The caller unmaps it.
Block alloc(size_t len) {
  void* p = kern::mmap(nullptr, len, kern::K_PROT_NOCACHE | kern::K_PROT_READ | kern::K_PROT_WRITE,
                       kern::K_MAP_PHYS | kern::K_MAP_ANON, kern::K_NOFD, 0);
  int64_t off = 0;
  kern::mem_offset(p, kern::K_NOFD, len, &off, nullptr);
  return Block{p, uint32_t(off)};
}

TEST(DisplayController, RaisesTheFrameInterruptEvery20Ms) {
  uint64_t started = 0, ended = 0;
  ASSERT_TRUE(run_on_board([&] {
    open_controller();
    started = board::now_ns();
    // 1010 / 20 = 50.5, so 50 frames fit and the wait ends 10 ms away from the nearest frame on
    // either side.
    kern::delay(1010);
    ended = board::now_ns();
  }));
  EXPECT_EQ(ended - started, 1010 * board::kNsPerMs);
  EXPECT_EQ(g_frames.load(), 50);
  EXPECT_EQ(Controller::attach()->frames(), 50u);
  EXPECT_EQ(Controller::attach()->faults().total(), 0u);
  board::halt();
}

TEST(DisplayController, RunsAListAndRaisesListDone) {
  Block list{}, target{};
  ASSERT_TRUE(run_on_board([&] {
    open_controller();
    list = alloc(4096);
    target = alloc(4096);
    // Sets the target address with a stride of 4 pixels, 16-bit pixels and the colour, then fills
    // 1 x 1 pixel at x = 1, y = 0. The mask turns the physical address into the 27-bit offset that
    // the engine adds to its window base.
    const uint32_t w[] = {0xF1020110u, target.phys & 0x7FFFFFF, 4, 0xF1010108u, 0x8000, 0xF1010120u, 0xFC00,
                          0x09410000u, 1, 1 | 1u << 16, 0xF0C10000u, 0xFD000000u};
    std::memcpy(list.host, w, sizeof w);
    kern::out32(g_io + 0x40, list.phys);
    // The length counts words, here 48 / 4 = 12. Address and length must both be in place before
    // the write to 0x48 starts the list.
    kern::out32(g_io + 0x44, sizeof w / 4);
    kern::out8(g_io + 0x48, 1);
    kern::delay(5);
    uint16_t px[2];
    std::memcpy(px, target.host, 4);
    // The left neighbour keeps the zero that fresh anonymous memory holds, which shows that the
    // fill began at x = 1.
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 0xFC00);
    kern::munmap(list.host, 4096);
    kern::munmap(target.host, 4096);
  }));
  EXPECT_EQ(g_done.load(), 1);
  EXPECT_EQ(Controller::attach()->faults().total(), 0u);
  board::halt();
}

TEST(DisplayController, CountsAListStartedWhileBusy) {
  Block list{};
  ASSERT_TRUE(run_on_board([&] {
    open_controller();
    list = alloc(4096);
    const uint32_t w[] = {0xF0C10000u, 0xFD000000u};
    std::memcpy(list.host, w, sizeof w);
    kern::out32(g_io + 0x40, list.phys);
    kern::out32(g_io + 0x44, 2);
    kern::out8(g_io + 0x48, 1);
    // No delay separates the two starts, so the first list is still running. The second start is
    // counted and dropped, and list-done comes only once.
    kern::out8(g_io + 0x48, 1);
    kern::delay(5);
    kern::munmap(list.host, 4096);
  }));
  EXPECT_EQ(g_done.load(), 1);
  EXPECT_EQ(Controller::attach()->faults().busy_start, 1u);
  EXPECT_EQ(Controller::attach()->faults().total(), 1u);
  board::halt();
}

TEST(DisplayController, CountsAListInFreedMemory) {
  ASSERT_TRUE(run_on_board([&] {
    open_controller();
    Block list = alloc(4096);
    kern::munmap(list.host, 4096);
    kern::out32(g_io + 0x40, list.phys);
    kern::out32(g_io + 0x44, 2);
    kern::out8(g_io + 0x48, 1);
    kern::delay(5);
  }));
  // List-done is raised even though the list could not be read, so code waiting for it is not left
  // hanging. The dead list counts as one fault, not one for each of its two words.
  EXPECT_EQ(g_done.load(), 1);
  EXPECT_EQ(Controller::attach()->faults().bad_access, 1u);
  board::halt();
}

TEST(DisplayController, AcknowledgesOnlyTheBitWrittenZero) {
  ASSERT_TRUE(run_on_board([&] {
    // open_controller is not used here: it would open the mask and attach isr, which would
    // acknowledge the bits before the test could read them.
    kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
    g_io = kern::mmap_device_io(kRegSize, kRegBase);
    kern::out32(g_io + 0x10100, 0x80000000u);  // frames run, mask 0: no interrupt
    // 25 ms passes one frame, and the 5 ms after the list start ends before the next one at 40 ms.
    // So the status reads 4 + 2 = 6, and the frame bit stays clear once acknowledged.
    kern::delay(25);
    Block list = alloc(4096);
    const uint32_t w[] = {0xFD000000u};
    std::memcpy(list.host, w, 4);
    kern::out32(g_io + 0x40, list.phys);
    kern::out32(g_io + 0x44, 1);
    kern::out8(g_io + 0x48, 1);
    kern::delay(5);
    EXPECT_EQ(kern::in32(g_io + 0x20), 6u);
    kern::out32(g_io + 0x20, 0xFFFFFFFBu);
    EXPECT_EQ(kern::in32(g_io + 0x20), 2u);
    kern::out32(g_io + 0x20, 0xFFFFFFFDu);
    EXPECT_EQ(kern::in32(g_io + 0x20), 0u);
    kern::munmap(list.host, 4096);
  }));
  board::halt();
}

// Layer registers of layers 0, 2 and 5.
void set_layer(int n, uint32_t phys, bool wide, uint32_t stride, int w, int h, uint32_t blend, uint32_t key) {
  static const uint32_t regs[6][8] = {
      {0x10020, 0x10024, 0x10028, 0x10114, 0x10116, 0x10118, 0x1011A, 0x100B4},
      {0x10030, 0x10034, 0x10038, 0x10018, 0x1001A, 0x1001C, 0x1001E, 0x10188},
      {0x10040, 0x10044, 0x10048, 0x10134, 0x10136, 0x10138, 0x1013A, 0x1018C},
      {0x10058, 0x1005C, 0x10060, 0x10144, 0x10146, 0x10148, 0x1014A, 0x10190},
      {0x10070, 0x10074, 0x10078, 0x10154, 0x10156, 0x10158, 0x1015A, 0x10194},
      {0x10088, 0x1008C, 0x10090, 0x10164, 0x10166, 0x10168, 0x1016A, 0x10198}};
  static const uint32_t keys[6] = {0x101A0, 0x101A4, 0x101A8, 0x101AC, 0x101B0, 0x101B4};
  const uint32_t* r = regs[n];
  // The stride is stored in units of 64 bytes, so it must be a multiple of 64. An 8 x 2 layer of
  // 16-bit pixels with stride 64 gives 0x80010001. Height is stored less one, while the width
  // further down is written as it is.
  kern::out32(g_io + r[0], (wide ? 0x80000000u : 0) | (stride / 64) << 16 | uint32_t(h - 1));
  kern::out32(g_io + r[1], phys);
  kern::out32(g_io + r[2], phys);
  kern::out16(g_io + r[3], 0);
  kern::out16(g_io + r[4], 0);
  kern::out16(g_io + r[5], uint16_t(w));
  kern::out16(g_io + r[6], uint16_t(h - 1));
  kern::out32(g_io + r[7], blend);
  kern::out32(g_io + keys[n], key);
  // Enabled last, when address and size are in place. Reading the register first keeps bit 31,
  // which runs the frames, and the layers already on; layer 5 adds bit 21.
  kern::out32(g_io + 0x10100, kern::in32(g_io + 0x10100) | 1u << (16 + n));
}

TEST(DisplayController, ComposesTheLayersThePanelShows) {
  Picture actual;
  ASSERT_TRUE(run_on_board([&] {
    open_controller();
    kern::out16(g_io + 0x10008, 7);  // an 8 x 2 panel
    kern::out16(g_io + 0x10016, 1);
    Block l0 = alloc(4096), l2 = alloc(4096), l5 = alloc(4096);
    auto* p0 = static_cast<uint16_t*>(l0.host);
    auto* p2 = static_cast<uint16_t*>(l2.host);
    auto* p5 = static_cast<uint8_t*>(l5.host);
    for (int x = 0; x < 8; ++x) p0[x] = p0[32 + x] = 0xFC00;  // red, stride 64 bytes
    p2[1] = 0x801F;                                          // blue, shown
    p2[2] = 0x001F;                                          // blue without its top bit: transparent
    p2[3] = 0x83E0;                                          // green, but the layer's key
    p5[4] = 255;                                             // white
    p5[5] = 51;                                              // a fifth of white over red
    set_layer(0, l0.phys, true, 64, 8, 2, 0, 0);
    // The key 0x03E0 has to match the pixel 0x83E0, so the pixel's top bit takes no part in the
    // comparison.
    set_layer(2, l2.phys, true, 64, 8, 1, 0x12000, 0x03E0);
    set_layer(5, l5.phys, false, 64, 8, 1, 0, 0);
    actual = Controller::attach()->compose();
    // Switches the layers off before their buffers go. A layer still enabled over freed memory
    // would count display_read faults and spoil the zero total below.
    kern::out32(g_io + 0x10100, 0);
    for (Block* b : {&l0, &l2, &l5}) kern::munmap(b->host, 4096);
  }));
  Picture expected;
  expected.width = 8;
  expected.height = 2;
  // Red 31 expands to 255; (255 x 51 + 255 x 204 + 127) / 255 = 255 red,
  // (255 x 51 + 127) / 255 = 51 green and blue.
  expected.rgb = {0xFF0000, 0x0000FF, 0xFF0000, 0xFF0000, 0xFFFFFF, 0xFF3333, 0xFF0000, 0xFF0000,
                  0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};
  EXPECT_EQ(compare_pictures(expected, actual, "display_compose"), 0u);
  EXPECT_EQ(Controller::attach()->faults().total(), 0u);
  board::halt();
}

TEST(DisplayController, CountsALayerShowingFreedMemory) {
  ASSERT_TRUE(run_on_board([&] {
    open_controller();
    Block l0 = alloc(4096);
    set_layer(0, l0.phys, true, 64, 8, 2, 0, 0);
    kern::munmap(l0.host, 4096);
    // 45 ms passes the frames at 20 and 40 ms, and the layer left on is counted once at each,
    // hence 2.
    kern::delay(45);
  }));
  EXPECT_EQ(Controller::attach()->faults().display_read, 2u);
  board::halt();
}

TEST(DisplayPng, WritesAndReadsBackAPicture) {
  Picture p;
  p.width = 3;
  p.height = 2;
  // The three bytes of 0x123456 differ, and so do width and height, so swapped channels or swapped
  // sides would show.
  p.rgb = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0};
  const std::string path = testing::TempDir() + "display_png_roundtrip.png";
  ASSERT_TRUE(write_png(path, p));
  Picture q;
  ASSERT_TRUE(read_png(path, &q));
  EXPECT_EQ(q.width, 3);
  EXPECT_EQ(q.height, 2);
  EXPECT_EQ(q.rgb, p.rgb);
  std::remove(path.c_str());
}

TEST(DisplayPng, WritesExpectedActualAndDifferenceOnAMismatch) {
  Picture a, b;
  a.width = b.width = 2;
  a.height = b.height = 1;
  a.rgb = {0, 0};
  b.rgb = {0, 0xFFFFFF};
  const std::string stem = testing::TempDir() + "display_mismatch";
  EXPECT_EQ(compare_pictures(a, b, stem), 1u);
  Picture d;
  ASSERT_TRUE(read_png(stem + "_diff.png", &d));
  // The matching pixel comes out as 0 and the differing one as magenta.
  EXPECT_EQ(d.rgb, (std::vector<uint32_t>{0, 0xFF00FF}));
  Picture e;
  EXPECT_TRUE(read_png(stem + "_expected.png", &e));
  EXPECT_TRUE(read_png(stem + "_actual.png", &e));
  for (const char* s : {"_diff.png", "_expected.png", "_actual.png"}) std::remove((stem + s).c_str());
}

}  // namespace
}  // namespace display
