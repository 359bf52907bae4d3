// A free run in real time: the graphics task draws a frame every frame
// interrupt for 60 seconds while the engine and the display interrupt run on
// their own threads. No fault may be counted and every frame must show.
// However busy the host, the run goes on until the task has drawn its frames
// and the panel has shown every frame due, so only a fault can fail it.
#include <gtest/gtest.h>

#include "board/kern.h"
#include "egl/tests/egl_fixture.h"

namespace {

using namespace egltest;
using display::Controller;

constexpr uint64_t kRunNs = 60000 * board::kNsPerMs;
constexpr int kFramesToDraw = 1000;
constexpr uint64_t kFramePeriodNs = 20 * board::kNsPerMs;
// A host too slow to get this far in this long is broken, not busy (the two
// waits together stay inside the test's time-out).
constexpr uint64_t kLimitNs = 400000 * board::kNsPerMs;
constexpr uint64_t kPanelLimitNs = 100000 * board::kNsPerMs;

TEST(EglFreeRun, SixtySecondsOfFramesWithoutAFault) {
  int frames_drawn = 0;
  uint32_t complete_lists = 0;
  uint64_t started = 0, ended = 0;
  ASSERT_TRUE(display::run_on_board(
      [&] {
        EglGC* gc = open_egl();
        EglBitmap* bmp = nullptr;
        const uint8_t px[4 * 16] = {};
        started = board::now_ns();
        const uint64_t end = started + kRunNs;
        int x = 0;
        while (board::now_ns() < end || frames_drawn < kFramesToDraw) {
          const int layer = frames_drawn % 10 == 9 ? 2 : 0;
          egl_SelectLayer(layer);
          extents_count = 0;
          const int nx = (x + 7) % 400;
          add_extent(x, 100, x + 39, 139, layer);
          add_extent(nx, 100, nx + 39, 139, layer);
          if (frames_drawn == 0) extents_count = 0;  // first frame: the whole layer
          ASSERT_EQ(egl_FrameBegin(gc), 0);
          egl_SetFillColor(gc, 0x8000);
          egl_SetAlpha(gc, 255);
          egl_DrawRectangle(&info, gc, x, 132, x + 39, 171, 1);
          egl_SetFillColor(gc, 0xFC00);
          egl_DrawRectangle(&info, gc, nx, 132, nx + 39, 171, 1);
          if (frames_drawn % 5 == 0) {
            // a short-lived image, freed while its list may still read it
            if (bmp) egl_FreeBitmap(&info, bmp);
            EglImageDesc d{4, 4, 4, 0, 3, nullptr, 0, px};
            bmp = egl_CreateImageBitmap(&info, &d, 0);
          }
          egl_SetAlpha(gc, 128);
          egl_DrawBitmap(gc, bmp, (nx + 2) << 14, 134 << 14);
          const int16_t tri[] = {int16_t(nx), 150, int16_t(nx + 20), 150, int16_t(nx), 170, int16_t(nx), 150};
          egl_SetFillColor(gc, 0x83E0);
          egl_DrawPolygon(&info, gc, 4, tri, 1);
          egl_FrameEnd(gc);
          x = nx;
          ++frames_drawn;
          drv_wait_vsync();
        }
        ended = board::now_ns();
        if (bmp) egl_FreeBitmap(&info, bmp);
        while (egl_RenderBusy()) drv_wait_vsync();
        complete_lists = drv_isr.load();
        egl_Close(&info);
      },
      board::Clock::Real, kLimitNs));
  // The panel's frames fall due by the clock; a late device thread fires them
  // all when it comes.
  const uint64_t due = (ended - started) / kFramePeriodNs;
  board::run_until([&] { return Controller::attach()->frames() + 10 >= due; }, kPanelLimitNs);
  const display::Faults f = Controller::attach()->faults();
  EXPECT_EQ(f.total(), 0u) << f.unknown_word << " " << f.bad_access << " " << f.busy_start << " " << f.shown_write
                           << " " << f.unterminated << " " << f.display_read;
  EXPECT_GE(due, kRunNs / kFramePeriodNs);
  EXPECT_GE(Controller::attach()->frames() + 10, due);
  // Under the sanitizers a frame may take longer than the panel's 20 ms; the
  // task then draws fewer frames than the panel shows, never more.
  EXPECT_LE(uint64_t(frames_drawn), Controller::attach()->frames() + 1);
  EXPECT_EQ(complete_lists, uint32_t(frames_drawn));
  board::halt();
}

}  // namespace
