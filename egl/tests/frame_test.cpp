// The frame cycle on the board: the ring of lists, flips from the list-done
// interrupt, dirty-rectangle copies, extents, lock and delete lists, and the
// picture the panel ends up showing.
#include <gtest/gtest.h>

#include "board/kern.h"
#include "egl/tests/egl_fixture.h"

namespace {

using namespace egltest;
using display::Controller;
using display::Picture;
using display::run_on_board;

void fill(EglGC* gc, int x0, int y0, int x1, int y1, uint32_t c) {
  egl_SetFillColor(gc, c);
  egl_SetAlpha(gc, 255);
  egl_DrawRectangle(&info, gc, x0, y0, x1, y1, 1);
}

TEST(EglFrame, ListDoneShowsTheBufferJustDrawn) {
  int shown = -1;
  uint32_t display_reg = 0, buf1 = 0;
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(2);
    egl_FrameBegin(gc);
    egl_FrameEnd(gc);
    // The engine gets to run only while this thread waits, so the list is still unfinished here
    // and the delay below lets it complete.
    EXPECT_EQ(egl_RenderBusy(), 1);
    kern::delay(30);
    EXPECT_EQ(egl_RenderBusy(), 0);
    // Buffer 0 is on show at first and the first frame is drawn into buffer 1, so the list-done
    // interrupt has to switch to 1.
    shown = eglLayer[2].displayed.load();
    buf1 = eglLayer[2].buffers[1]->phys;
    display_reg = Controller::attach()->reg32(0x10048);
    EXPECT_EQ(eglListComplete.load(), 1);
    expect_no_faults();
  }));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(display_reg, buf1);
  // layers 0, 2 and 5 enabled by the first frame, layer 1 never
  EXPECT_EQ(Controller::attach()->reg32(0x10100) & 0x3F0000u, 0x250000u);
  board::halt();
}

TEST(EglFrame, WaitsForTheEngineWhenTheRingWraps) {
  uint32_t sync_before = 0, sync_after = 0;
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(0);
    // The engine runs only while this thread waits: twelve frames fill the
    // ring, list 1 executing and the others ready.
    for (int i = 0; i < 12; ++i) {
      extents_count = 0;
      egl_FrameBegin(gc);
      egl_FrameEnd(gc);
    }
    // The first frame uses list 1, so twelve frames go through 1 to 11 and end at 0. This shows
    // that the ring has twelve lists.
    EXPECT_EQ(eglListBuilding.load(), 0);
    EXPECT_EQ(eglListExecuting.load(), 1);
    extents_count = 0;
    sync_before = drv_sync.load();
    egl_FrameBegin(gc);  // next would be list 1, which is executing
    sync_after = drv_sync.load();
    EXPECT_EQ(eglListBuilding.load(), 1);
    egl_FrameEnd(gc);
    kern::delay(100);
    EXPECT_EQ(egl_RenderBusy(), 0);
    // The thirteenth frame reused list 1 after the wait, which makes 1 the last list to complete.
    EXPECT_EQ(eglListComplete.load(), 1);
    expect_no_faults();
  }));
  EXPECT_GT(sync_after, sync_before);
  board::halt();
}

// Design rows count from the bottom and display rows from the top, so y becomes 271 - y and the
// two edges swap: 20 to 29 turns into 242 to 251. In the second box -9 would become 280 and is cut
// to 271, and x is cut to 0 and 479. An extent of layer -1 counts for layer 0, one of layer 2 does
// not.
TEST(EglFrame, FlipRectanglesAreInDisplayRowsAndClamped) {
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(0);
    extents_count = 0;
    add_extent(10, 20, 59, 29, 0);
    add_extent(-5, -9, 500, 3, -1);
    add_extent(0, 0, 9, 9, 2);  // another layer's
    egl_FrameBegin(gc);
    egl_FrameEnd(gc);
    EglLayer& L = eglLayer[0];
    ASSERT_EQ(L.dirty_count, 2);
    EXPECT_EQ(L.dirty[0].x0, 10);
    EXPECT_EQ(L.dirty[0].y0, 242);
    EXPECT_EQ(L.dirty[0].x1, 59);
    EXPECT_EQ(L.dirty[0].y1, 251);
    EXPECT_EQ(L.dirty[1].x0, 0);
    EXPECT_EQ(L.dirty[1].y0, 268);
    EXPECT_EQ(L.dirty[1].x1, 479);
    EXPECT_EQ(L.dirty[1].y1, 271);
    expect_no_faults();
  }));
  board::halt();
}

// Spreads boxes of 2 x 1 pixels, 96 to a row, five columns and two rows apart so that none touch.
// Box 97 covers x 5 to 6 on row 2, and the last column ends at 95 * 5 + 1 = 476, inside the
// display.
void small_extents(int n, int layer) {
  extents_count = 0;
  for (int i = 0; i < n; ++i) add_extent(i % 96 * 5, i / 96 * 2, i % 96 * 5 + 1, i / 96 * 2, layer);
}

// Layer 0 after one drawn frame that damaged a single box, the frame shown.
EglGC* frame_after_one_box() {
  EglGC* gc = open_egl();
  egl_SelectLayer(0);
  extents_count = 0;
  add_extent(10, 20, 59, 29, 0);
  egl_FrameBegin(gc);
  egl_FrameEnd(gc);
  kern::delay(30);
  return gc;
}

// At the limit, egl_FrameBegin still copies the one box that the previous frame damaged, hence one
// copy command. egl_FrameEnd then replaces the long list by a single rectangle over the whole
// layer.
TEST(EglFrame, ExactlyTheDirtyLimitStillCopiesAndThenFlipsTheWholeLayer) {
  size_t copies = 0;
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = frame_after_one_box();
    small_extents(EGL_DIRTY_MAX, 0);
    egl_FrameBegin(gc);
    const auto w = list_words(gc->list);
    // 0x0F440000 is the first word of a rectangle copy, so counting it counts the copies in the
    // list.
    for (uint32_t v : w) copies += v == 0x0F440000u;
    egl_FrameEnd(gc);
    EXPECT_EQ(eglLayer[0].dirty_count, 1);
    EXPECT_EQ(eglLayer[0].dirty[0].x1, 479);
    EXPECT_EQ(eglLayer[0].dirty[0].y1, 271);
    expect_no_faults();
  }));
  EXPECT_EQ(copies, 1u);
  board::halt();
}

// Beyond the limit, egl_FrameBegin rewrites the extents themselves: the first becomes the whole
// window and the others are moved to layer 6, which no real layer matches. The whole layer is then
// redrawn, so nothing needs copying from the other buffer.
TEST(EglFrame, OneExtentMoreThanTheLimitCollapsesToTheWindow) {
  size_t copies = 1;
  // Starts at 1 so that the final check for 0 fails if the frame was not reached.
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = frame_after_one_box();
    small_extents(EGL_DIRTY_MAX + 1, 0);
    egl_FrameBegin(gc);
    copies = 0;
    for (uint32_t v : list_words(gc->list)) copies += v == 0x0F440000u;
    EXPECT_EQ(extents[0].x0, 0);
    EXPECT_EQ(extents[0].y0, 0);
    EXPECT_EQ(extents[0].x1, 479);
    EXPECT_EQ(extents[0].y1, 271);
    EXPECT_EQ(extent_layer[0], 0);
    EXPECT_EQ(extent_layer[1], 6);
    EXPECT_EQ(extent_layer[EGL_DIRTY_MAX], 6);
    egl_FrameEnd(gc);
    EXPECT_EQ(eglLayer[0].dirty_count, 1);
    expect_no_faults();
  }));
  EXPECT_EQ(copies, 0u);
  board::halt();
}

TEST(EglFrame, AFrameWithoutItsEndLeavesNoOverrunForTheNext) {
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(0);
    extents_count = 0;
    add_extent(1, 1, 2, 2, 0);
    egl_FrameBegin(gc);
    egl_FrameEnd(gc);
    kern::delay(30);
    // A frame begin that saw 9401 extents and had no end left that count.
    eglLayer[0].dirty_count = 9401;
    extents_count = 0;
    add_extent(1, 1, 2, 2, 0);
    EXPECT_EQ(egl_FrameBegin(gc), 0);  // copies at most the array's rectangles
    // -1 marks a list that ran out of room: at 8 words a copy, the rectangles need more than the
    // list holds. egl_FrameBegin still returns 0, and the frame must end without a fault on the
    // engine.
    EXPECT_EQ(gc->list->words_left, -1);
    egl_FrameEnd(gc);
    kern::delay(100);
    expect_no_faults();
  }));
  board::halt();
}

TEST(EglBitmapLocks, ABitmapIsFreedOnlyAfterEveryListReadingItRan) {
  bool live_while_locked = false, live_after_ran = false, live_after = true;
  uint32_t plane = 0;
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(0);
    EglBitmapDesc d{4, 4, 8, nullptr};
    EglBitmap* b = egl_CreateBitmap(&d);
    // Kept in a local because the bitmap itself is gone after the purge, while the test still asks
    // about its memory.
    plane = b->colour->phys;
    extents_count = 0;
    egl_FrameBegin(gc);
    egl_DrawBitmap(gc, b, 0, 0);
    egl_DrawBitmap(gc, b, 8 << 14, 0);
    // Each draw takes its own lock, even when the same list reads the same bitmap twice.
    EXPECT_EQ(b->lock_count.load(), 2);
    egl_FreeBitmap(&info, b);
    egl_FreeBitmap(&info, b);
    EXPECT_EQ(egl_DeleteListCount(), 1);
    live_while_locked = board::phys_range_live(plane, 32);
    egl_FrameEnd(gc);
    kern::delay(30);
    // The bitmap may still be read here: finishing the list only drops the locks, and the bitmap
    // stays on the delete list until the next egl_FrameBegin purges it.
    EXPECT_EQ(b->lock_count.load(), 0);
    EXPECT_EQ(egl_DeleteListCount(), 1);
    // Freed again once its lists ran: it is already listed, so it goes once.
    egl_FreeBitmap(&info, b);
    EXPECT_EQ(egl_DeleteListCount(), 1);
    live_after_ran = board::phys_range_live(plane, 32);
    extents_count = 0;
    egl_FrameBegin(gc);  // purges
    EXPECT_EQ(egl_DeleteListCount(), 0);
    live_after = board::phys_range_live(plane, 32);
    egl_FrameEnd(gc);
    expect_no_faults();
  }));
  EXPECT_TRUE(live_while_locked);
  EXPECT_TRUE(live_after_ran);
  EXPECT_FALSE(live_after);
  board::halt();
}

TEST(EglBitmapLocks, LockListsGrowAndDeleteListsKeepOrder) {
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(0);
    extents_count = 0;
    egl_FrameBegin(gc);
    EglBitmapDesc d{2, 2, 4, nullptr};
    EglBitmap* b[3];
    for (auto*& x : b) x = egl_CreateBitmap(&d);
    // b[0] and b[2] are read by the list being built, 250 times in all;
    // b[1] by an idle list of the ring.
    for (int i = 0; i < 250; ++i) ASSERT_EQ(egl_LockImage(gc->list, b[i % 2 * 2]), 0);
    EXPECT_EQ(gc->list->lock_count, 250);
    EXPECT_EQ(gc->list->lock_slots, 300);
    // Six places ahead in the ring is a list that is neither being built nor executing, so its
    // lock can be dropped by hand without the engine.
    EglRenderList* other = &eglRender[(eglListBuilding.load() + 6) % EGL_LISTS];
    ASSERT_EQ(egl_LockImage(other, b[1]), 0);
    for (auto* x : b) egl_FreeBitmap(&info, x);
    for (auto* x : b) egl_FreeBitmap(&info, x);  // listed once each
    EXPECT_EQ(egl_DeleteListCount(), 3);
    egl_ListUnlockImages(other);
    // Only the middle entry is unlocked, so the purge has to take it out and keep the entries on
    // both sides of it.
    egl_PurgeDeleteList();
    EXPECT_EQ(egl_DeleteListCount(), 2);
    EXPECT_EQ(b[0]->lock_count.load(), 125);
    EXPECT_EQ(b[2]->lock_count.load(), 125);
    egl_FrameEnd(gc);
    kern::delay(30);
    EXPECT_EQ(b[0]->lock_count.load(), 0);
    egl_PurgeDeleteList();
    EXPECT_EQ(egl_DeleteListCount(), 0);
    expect_no_faults();
  }));
  board::halt();
}

// The frames alternate between two buffers, and each one draws only its own shape. The last
// picture can show all shapes only if every frame first copied what the previous one had damaged:
// frame 2 needs all of frame 1, and frame 3 needs box B.
TEST(EglPicture, DirtyRectanglesKeepBothBuffersInStep) {
  Picture actual;
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(0);
    extents_count = 0;
    egl_FrameBegin(gc);
    fill(gc, 0, 0, 479, 271, 0xFC00);      // red
    fill(gc, 10, 10, 19, 19, 0x801F);      // blue box A
    egl_FrameEnd(gc);
    kern::delay(30);
    // Frame 2 damages only box B (display rows 30..39 are design y 232..241).
    extents_count = 0;
    add_extent(30, 232, 39, 241, 0);
    egl_FrameBegin(gc);
    fill(gc, 30, 30, 39, 39, 0x83E0);  // green box B
    egl_FrameEnd(gc);
    kern::delay(30);
    extents_count = 0;
    // Design rows 212 to 221 are display rows 50 to 59, the rows that the triangle below covers.
    add_extent(50, 212, 59, 221, 0);
    egl_FrameBegin(gc);
    const int16_t tri[] = {50, 50, 60, 50, 50, 60, 50, 50};
    egl_SetFillColor(gc, 0xFFFF);
    egl_DrawPolygon(&info, gc, 4, tri, 1);
    egl_FrameEnd(gc);
    kern::delay(30);
    actual = Controller::attach()->compose();
    expect_no_faults();
  }));
  Picture expected;
  expected.width = 480;
  expected.height = 272;
  expected.rgb.assign(480 * 272, 0xFF0000);
  auto box = [&](int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) expected.rgb[size_t(y) * 480 + size_t(x)] = c;
  };
  box(10, 10, 19, 19, 0x0000FF);
  box(30, 30, 39, 39, 0x00FF00);
  for (int y = 50; y < 60; ++y)  // pixel centres inside x + y < 110 - 1
    for (int x = 50; x < 60; ++x)
      if (x + y <= 108) expected.rgb[size_t(y) * 480 + size_t(x)] = 0xFFFFFF;
  EXPECT_EQ(display::compare_pictures(expected, actual, testing::TempDir() + "egl_dirty"), 0u);
  board::halt();
}

}  // namespace
