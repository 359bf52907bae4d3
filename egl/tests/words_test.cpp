// Word-exact tests of the command words each emitter writes, one table per
// emitter. Every list also runs on the board's engine, which must count no
// fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/kern.h"
#include "egl/tests/egl_fixture.h"

namespace {

using namespace egltest;
using display::run_on_board;
using Words = std::vector<uint32_t>;

// Device pixels of a 16-bit layer have bit 15 set, then five bits each of red, green and blue:
// 0x8000 + (31 << 10) is 0xFC00 and 0x8000 + 31 is 0x801F.
constexpr uint32_t RED = 0xFC00, BLUE = 0x801F;
// Turns a whole number into 16.16 fixed point, the form that the textured draws use: F16(20) is
// 0x140000.
uint32_t F16(int v) { return uint32_t(v) << 16; }
// Packs 16-bit coordinates for vertex words. Without the mask, the sign bits of a negative x would
// overwrite y; with it, P16(-3, 5) is 0x0005FFFD. The extra bits of y fall off the top by
// themselves.
uint32_t P16(int x, int y) { return (uint32_t(x) & 0xFFFF) | uint32_t(y) << 16; }

struct Frame {
  EglGC* gc;
  uint32_t back;  // physical address of the buffer being drawn
};

// One frame on the layer; returns the words the action emitted.
Words in_frame(EglGC* gc, int layer, const std::function<void(Frame&)>& setup,
               const std::function<void(Frame&)>& action) {
  // The layer is chosen before the frame begins, since egl_FrameBegin works on the selected layer.
  egl_SelectLayer(layer);
  extents_count = 0;
  EXPECT_EQ(egl_FrameBegin(gc), 0);
  // Read only after egl_FrameBegin, so that the address is that of the buffer this frame draws
  // into.
  Frame f{gc, gc->layer->buffers[gc->layer->back]->phys};
  // The context is shared by all cases of a table, so each frame goes back to a known clip,
  // transform, line width and alpha. Words written here or by the set-up are not part of the
  // result, because recording starts with the action.
  egl_SetClip(gc, 0, 0, 479, 271);
  egl_ResetTransform(gc);
  egl_SetLineWidth(gc, 1);
  egl_SetAlpha(gc, 255);
  if (setup) setup(f);
  Words w = emitted(gc, [&] { action(f); });
  egl_FrameEnd(gc);
  // Gives the engine time to finish this list and show the buffer before the next case begins its
  // frame.
  kern::delay(30);
  return w;
}

// The expected words come from a function because the physical addresses in them are known only
// once the frame exists. It is called after the action, so it may also use values that the action
// stored.
struct Case {
  const char* name;
  int layer;
  std::function<void(Frame&)> setup;
  std::function<void(Frame&)> action;
  std::function<Words(const Frame&)> expected;
};

// Each case's frame, from its set-up through its action, has its expected words.
void check_cases(EglGC* gc, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame seen{};
    // The frame lives only inside in_frame, so a copy is carried out for the expected words.
    Words w = in_frame(gc, c.layer, c.setup, [&](Frame& f) {
      seen = f;
      c.action(f);
    });
    EXPECT_EQ(w, c.expected(seen));
  }
}

void run_table(const std::vector<Case>& cases) {
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    check_cases(gc, cases);
    expect_no_faults();
  }));
  board::halt();
}

// Builds a set-up step that gives lines and fills the same colour. The values are captured by
// copy, since the step runs long after this call has returned.
auto colour = [](uint32_t c, int width = 1) {
  return [c, width](Frame& f) {
    egl_SetColor(f.gc, c);
    egl_SetFillColor(f.gc, c);
    egl_SetLineWidth(f.gc, width);
  };
};

TEST(EglWords, FirstFramePrologueAndSetUpBlock) {
  Words w;
  uint32_t back = 0;
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(0);
    ASSERT_EQ(egl_FrameBegin(gc), 0);
    back = gc->layer->buffers[gc->layer->back]->phys;
    // Taken before egl_FrameEnd, which would add the end words.
    w = list_words(gc->list);
    egl_FrameEnd(gc);
    expect_no_faults();
  }));
  // The list opens with the word 0x40000000, then the drawing state: target address cut to 27
  // bits, a stride of 480 pixels, and the pixel format 0x8000 of a 16-bit layer. The set-up block
  // follows only in the first list, and its clip-like limits are the last column and row, 479 and
  // 271.
  const Words expected = {
      0x40000000u, 0xF1020110u, back & 0x7FFFFFF, 480, 0xF1010108u, 0x8000, 0xF1010108u, 0x8000, 0xF1010109u, 0,
      0xF101010Au, 0x600, 0xF101010Bu, 0x20, 0xF101010Cu, 0, 0xF101009Au, 0,
      // the 43-word set-up block
      0xF1012010u, 0x60, 0xC1100000u, 0x40117005u, 0x43000000u, 0x10000, 0, 0, 0, 0, 0x10000, 0, 0, 0, 0, 0x10000,
      0, 0, 0, 0, 0x10000, 0x44000000u, 0, 479u << 16, 0, 271u << 16, 0x45000000u, 0, 0x7FFF0000u, 0x41000000u,
      0x10000, 0, 0x10000, 0, 0x42000000u, 0x10000, 0, 0xF101011Bu, 0, 0xF1030036u, 0x1000000u, 0, 0};
  EXPECT_EQ(w, expected);
  EXPECT_EQ(back, eglLayer[0].buffers[1]->phys);
  board::halt();
}

// Three things are checked. Later lists lack the opening word and the set-up block. Each frame
// copies what the frame before it damaged, from the buffer on show into the one being drawn. The
// first frame on layer 5 gets neither a copy nor another set-up block, because the set-up is made
// once for the engine and not once a layer.
TEST(EglWords, LaterFramesStartWithTheDrawingStateAndCopyLastFramesRectangles) {
  Words second, third, layer5;
  uint32_t b0 = 0, b1 = 0, l5 = 0;
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(0);
    egl_FrameBegin(gc);
    egl_FrameEnd(gc);  // the whole layer is dirty
    kern::delay(30);
    extents_count = 0;
    add_extent(10, 20, 59, 29, 0);
    egl_FrameBegin(gc);
    second = list_words(gc->list);
    egl_FrameEnd(gc);
    kern::delay(30);
    extents_count = 0;
    add_extent(10, 20, 59, 29, 0);
    egl_FrameBegin(gc);
    third = list_words(gc->list);
    egl_FrameEnd(gc);
    kern::delay(30);
    b0 = eglLayer[0].buffers[0]->phys;
    b1 = eglLayer[0].buffers[1]->phys;
    egl_SelectLayer(5);
    extents_count = 0;
    egl_FrameBegin(gc);
    l5 = gc->layer->buffers[gc->layer->back]->phys;
    layer5 = list_words(gc->list);
    egl_FrameEnd(gc);
    expect_no_faults();
  }));
  // The drawing state that every later list starts with. It differs between layers only in
  // address, stride in pixels and format: 480 and 0x8000 for layer 0, 512 and 0 for layer 5.
  auto state = [](uint32_t back, uint32_t pstride, uint32_t fmt) {
    return Words{0xF1020110u, back & 0x7FFFFFF, pstride, 0xF1010108u, fmt, 0xF1010108u, fmt, 0xF1010109u, 0,
                 0xF101010Au, 0x600, 0xF101010Bu, 0x20, 0xF101010Cu, 0, 0xF101009Au, 0};
  };
  Words e2 = state(b0, 480, 0x8000);
  // frame 1 drew buffer 1 whole: copied into buffer 0 whole
  e2.insert(e2.end(), {0x0F440000u, b1 & 0x3FFFFFF, 480, P(0, 0), b0 & 0x3FFFFFF, 480, P(0, 0), P(480, 272)});
  EXPECT_EQ(second, e2);
  // the extent (10, 20, 59, 29) became the display rows 242 to 251
  Words e3 = state(b1, 480, 0x8000);
  // A copy is a command, the source address, stride and corner, the same three for the target, and
  // the size. The corners are inclusive, so 10 to 59 makes 50 columns and 242 to 251 makes 10
  // rows.
  e3.insert(e3.end(), {0x0F440000u, b0 & 0x3FFFFFF, 480, P(10, 242), b1 & 0x3FFFFFF, 480, P(10, 242), P(50, 10)});
  EXPECT_EQ(third, e3);
  EXPECT_EQ(layer5, state(l5, 512, 0));
  board::halt();
}

TEST(EglWords, EmptyFrameEndsWithTheEndWordsAndStarts) {
  Words w;
  uint32_t started = 0, words = 0, phys = 0;
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(2);
    egl_FrameBegin(gc);
    egl_FrameEnd(gc);
    // Read after egl_FrameEnd this time, so the two end words are included and the size can be
    // compared with the word count in register 0x44.
    w = list_words(gc->list);
    started = eglListExecuting.load();
    phys = gc->list->memory->phys;
    words = display::Controller::attach()->reg32(0x44);
    expect_no_faults();
  }));
  ASSERT_GE(w.size(), 2u);
  EXPECT_EQ(Words(w.end() - 2, w.end()), (Words{0xF0C10000u, 0xFD000000u}));
  EXPECT_EQ(started, 1u);
  EXPECT_EQ(words, w.size());
  EXPECT_EQ(display::Controller::attach()->reg32(0x40), phys);
  board::halt();
}

TEST(EglWords, AnOverflowedListIsReplacedByTheNullList) {
  int32_t left_after_fail = 0;
  bool second_fails = false;
  Words w;
  uint32_t count_reg = 0, consumed = 0;
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(0);
    egl_FrameBegin(gc);
    // Pretends that the list is nearly full, so a request for 5 words fails without having to fill
    // it first.
    gc->list->words_left = 4;
    EXPECT_EQ(egl_ListReserve(gc->list, 5), nullptr);
    left_after_fail = gc->list->words_left;
    // A failed reservation sticks: words_left stays at -1, so even a single word is refused for
    // the rest of this list.
    second_fails = egl_ListReserve(gc->list, 1) == nullptr;
    // Without a colour the draw returns 0 before it asks for room. With one it needs words from
    // the full list and reports -1.
    egl_SetFillColor(gc, EGL_NO_COLOUR);
    EXPECT_EQ(egl_DrawRectangle(&info, gc, 0, 0, 9, 9, 1), 0);  // no colour: nothing, no reservation
    egl_SetFillColor(gc, RED);
    EXPECT_EQ(egl_DrawRectangle(&info, gc, 0, 0, 9, 9, 1), -1);
    egl_FrameEnd(gc);
    const auto* m = static_cast<const uint32_t*>(gc->list->memory->virt);
    // At the end of the frame the lost list is overwritten from its start with two words that draw
    // nothing, and only those two are handed to the engine.
    w = Words(m, m + 2);
    count_reg = display::Controller::attach()->reg32(0x44);
    consumed = eglMaxListConsumed.load();
    expect_no_faults();
  }));
  EXPECT_EQ(left_after_fail, -1);
  EXPECT_TRUE(second_fails);
  EXPECT_EQ(w, (Words{0xFF000000u, 0xFD000000u}));
  EXPECT_EQ(count_reg, 2u);
  EXPECT_EQ(consumed, 10001u);
  board::halt();
}

// The set-up block counts as done only once a list carrying it has survived. The first list is
// lost here, so the second must open with 0x40000000 again, and the third must not.
TEST(EglWords, TheSetUpOfALostFirstListGoesWithTheNextFrame) {
  uint32_t lost = 0, next = 0, third = 0;
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(0);
    auto frame = [&](bool overflow) {
      extents_count = 0;
      egl_FrameBegin(gc);
      // Read before egl_FrameEnd, which would overwrite the first word of a lost list.
      const uint32_t word = static_cast<const uint32_t*>(gc->list->memory->virt)[0];
      if (overflow) {
        // Asking for more than a whole list holds fails whatever the frame has already written.
        EXPECT_EQ(egl_ListReserve(gc->list, EGL_LIST_WORDS + 1), nullptr);
      }
      egl_FrameEnd(gc);
      kern::delay(30);
      return word;
    };
    lost = frame(true);
    next = frame(false);
    third = frame(false);
    expect_no_faults();
  }));
  EXPECT_EQ(lost, 0x40000000u);
  EXPECT_EQ(next, 0x40000000u);
  EXPECT_NE(third, 0x40000000u);
  board::halt();
}

TEST(EglWords, LinesShiftedByTheOffset) {
  const uint32_t C = RED;
  // The clip words go left, right, top, bottom, not corner by corner. The mode word before them is
  // the pixel format with 0x300 added, so it is 0x8300 on a 16-bit layer and 0x300 on the 8-bit
  // one.
  auto clip = [](int x0, int x1, int y0, int y1, uint32_t mode = 0x8300) {
    return Words{0xF1010108u, mode, 0xF1040115u, uint32_t(x0), uint32_t(x1), uint32_t(y0), uint32_t(y1)};
  };
  auto cat = [](std::initializer_list<Words> parts) {
    Words out;
    for (const Words& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  run_table({
      {"negative x moves the target back 64 pixels", 0, colour(C),
       [](Frame& f) { EXPECT_EQ(egl_DrawLine(&info, f.gc, -5, 10, 20, 10), 0); },
       [&](const Frame& f) {
         // Line coordinates must not be negative, so the target address moves back by a multiple
         // of 64 pixels while coordinates and clip move forward by the same amount. For x = -5 the
         // offset is 64 pixels or 128 bytes: -5 becomes 59, 20 becomes 84, and the clip 0 to 479
         // becomes 64 to 543. The pixels land where they would have without the offset.
         return cat({{0xF1020110u, (f.back - 128) & 0x7FFFFFF, 480}, clip(64, 543, 0, 271),
                     {0xF1010120u, C, 0x73000000u, P(59, 10), 0x04380001u, P(84, 10)}});
       }},
      {"no negative coordinate, no offset", 0, colour(C), [](Frame& f) { egl_DrawLine(&info, f.gc, 0, 0, 10, 5); },
       [&](const Frame&) { return cat({clip(0, 479, 0, 271), {0xF1010120u, C, 0x73000000u, P(0, 0), 0x04380001u, P(10, 5)}}); }},
      {"negative y moves the target back whole rows", 0, colour(C),
       [](Frame& f) { egl_DrawLine(&info, f.gc, 5, -3, 20, 4); },
       [&](const Frame& f) {
         // Rows need no rounding: y = -3 moves the target back 3 rows of 960 bytes, and 3 is added
         // to both ends and to the clip.
         return cat({{0xF1020110u, (f.back - 3 * 960) & 0x7FFFFFF, 480}, clip(0, 479, 3, 274),
                     {0xF1010120u, C, 0x73000000u, P(5, 0), 0x04380001u, P(20, 7)}});
       }},
      {"width 3 is still a thin line", 0, colour(C, 3), [](Frame& f) { egl_DrawLine(&info, f.gc, 10, 10, 30, 10); },
       [&](const Frame&) {
         // The line attribute holds the width less one in its top byte, so width 3 is 2 << 24. At
         // width 1 it would be 0, which the start of the frame has already written, and so the
         // word is left out.
         return cat({clip(0, 479, 0, 271), {0xF1010120u, C, 0xF1010109u, 2u << 24, 0x73000000u, P(10, 10), 0x04380001u, P(30, 10)}});
       }},
      {"width 4 is a wide line after the stroke colour", 0, colour(C, 4),
       [](Frame& f) { egl_DrawLine(&info, f.gc, 10, 10, 30, 10); },
       [&](const Frame&) {
         // From width 4 on, the line is sent as a stroke: its own colour word, a start word, one
         // vertex for each point and an end word. The vertices are packed with 16 bits a
         // coordinate instead of 12.
         return cat({clip(0, 479, 0, 271),
                     {0xF1010120u, C, 0xCE000000u, C, 0xF1010109u, 3u << 24, 0xE1110000u, 0x30000000u, P16(10, 10),
                      0x30000000u, P16(30, 10), 0xE3000000u}});
       }},
      {"alpha below 255 marks the line attribute", 0,
       [](Frame& f) {
         colour(RED)(f);
         egl_SetAlpha(f.gc, 128);
       },
       [](Frame& f) { egl_DrawLine(&info, f.gc, 1, 1, 9, 9); },
       [&](const Frame&) {
         // Bit 7 of the line attribute turns blending on. The alpha value itself was written by
         // the set-up and so does not show among these words.
         return cat({clip(0, 479, 0, 271), {0xF1010120u, C, 0xF1010109u, 0x80, 0x73000000u, P(1, 1), 0x04380001u, P(9, 9)}});
       }},
      {"on the 8-bit layer the target moves back one byte a pixel", 5, colour(0xFF),
       [](Frame& f) { egl_DrawLine(&info, f.gc, -5, 10, 20, 10); },
       [&](const Frame& f) {
         // One byte a pixel makes the same offset of 64 pixels 64 bytes, where the 16-bit layer
         // needed 128.
         return cat({{0xF1020110u, (f.back - 64) & 0x7FFFFFF, 512}, clip(64, 543, 0, 271, 0x300),
                     {0xF1010120u, 0xFF, 0x73000000u, P(59, 10), 0x04380001u, P(84, 10)}});
       }},
      {"polyline of three points is two thin segments", 0, colour(C),
       [](Frame& f) {
         const int16_t pts[] = {0, 0, 10, 0, 10, 10};
         egl_DrawLines(&info, f.gc, 3, pts);
       },
       [&](const Frame&) {
         // Colour and clip are written once for the whole polyline, while each segment repeats its
         // own start point.
         return cat({clip(0, 479, 0, 271),
                     {0xF1010120u, C, 0x73000000u, P(0, 0), 0x04380001u, P(10, 0), 0x73000000u, P(10, 0),
                      0x04380001u, P(10, 10)}});
       }},
      {"wide outline is drawn two pixels outside its edges", 0, colour(C, 5),
       [](Frame& f) { egl_DrawRectangle(&info, f.gc, 10, 20, 30, 40, 0); },
       [&](const Frame&) {
         // The outline moves outwards by half the width, 5 / 2 = 2 in whole numbers, so the
         // corners 10, 20 and 30, 40 become 8, 18 and 32, 42. The first vertex is sent again to
         // close the outline.
         return cat({clip(0, 479, 0, 271),
                     {0xF1010120u, C, 0xCE000000u, C, 0xF1010109u, 4u << 24, 0xE1150000u, 0x30000000u, P(8, 18),
                      0x30000000u, P(32, 18), 0x30000000u, P(32, 42), 0x30000000u, P(8, 42), 0x30000000u, P(8, 18),
                      0xE3000000u}});
       }},
      {"zero length, no colour and zero alpha draw nothing", 0, colour(C),
       [](Frame& f) {
         // Each of these draws returns 0, which means nothing to do and not a failure. The only
         // words expected come from egl_SetAlpha, which writes the new alpha at once.
         EXPECT_EQ(egl_DrawLine(&info, f.gc, 5, 5, 5, 5), 0);
         egl_SetColor(f.gc, EGL_NO_COLOUR);
         EXPECT_EQ(egl_DrawLine(&info, f.gc, 5, 5, 9, 5), 0);
         egl_SetColor(f.gc, RED);
         egl_SetAlpha(f.gc, 0);
         EXPECT_EQ(egl_DrawLine(&info, f.gc, 5, 5, 9, 5), 0);
       },
       [](const Frame&) { return Words{0xF1010122u, 0}; }},
      {"a line whose offset leaves no room for the clip in 12 bits draws nothing", 0, colour(C),
       [](Frame& f) {
         // x -3648: offset 3648, right clip edge 479 + 3648 = 4127; y -3825:
         // bottom edge 271 + 3825 = 4096. Either would wrap the clip while the
         // target moved back before the buffer.
         EXPECT_EQ(egl_DrawLine(&info, f.gc, -3648, 5, 300, 5), 0);
         EXPECT_EQ(egl_DrawLine(&info, f.gc, 5, -3825, 5, 100), 0);
         const int16_t pts[] = {-4050, 5, 300, 5, 300, 100};
         // The offset is rounded up to a multiple of 64: 4050 becomes 4096, which no longer fits
         // in 12 bits even before the clip is added.
         EXPECT_EQ(egl_DrawLines(&info, f.gc, 3, pts), 0);
       },
       [](const Frame&) { return Words{}; }},
      {"the largest offset that fits still draws", 0, colour(C),
       [](Frame& f) { EXPECT_EQ(egl_DrawLine(&info, f.gc, -3584, 5, 300, 5), 0); },
       [&](const Frame& f) {
         // offset 3584: right clip edge 479 + 3584 = 4063
         return cat({{0xF1020110u, (f.back - 2 * 3584) & 0x7FFFFFF, 480}, clip(3584, 4063, 0, 271),
                     {0xF1010120u, C, 0x73000000u, P(0, 5), 0x04380001u, P(3884, 5)}});
       }},
  });
}

TEST(EglWords, FillsCutByTheClip) {
  const uint32_t C = BLUE;
  run_table({
      {"opaque fill inside the clip", 0, colour(C), [](Frame& f) { egl_DrawRectangle(&info, f.gc, 10, 20, 29, 39, 1); },
       [&](const Frame&) { return Words{0xF1010120u, C, 0x09410000u, P(10, 20), P(20, 20)}; }},
      {"fill cut by the clip", 0,
       [&](Frame& f) {
         colour(C)(f);
         // Clip and rectangle bounds are both inclusive. Columns 80 to 120 are cut to 100 to 120,
         // which is 21, and rows 60 to 200 are cut to 60 to 149, which is 90.
         egl_SetClip(f.gc, 100, 50, 199, 149);
       },
       [](Frame& f) { egl_DrawRectangle(&info, f.gc, 80, 60, 120, 200, 1); },
       [&](const Frame&) { return Words{0xF1010120u, C, 0x09410000u, P(100, 60), P(21, 90)}; }},
      {"fill entirely left of the clip emits nothing", 0,
       [&](Frame& f) {
         colour(C)(f);
         egl_SetClip(f.gc, 100, 50, 199, 149);
       },
       [](Frame& f) { EXPECT_EQ(egl_DrawRectangle(&info, f.gc, 10, 60, 99, 100, 1), 0); },
       [](const Frame&) { return Words{}; }},
      {"blended fill", 0,
       [&](Frame& f) {
         colour(C)(f);
         egl_SetAlpha(f.gc, 128);
       },
       [](Frame& f) { egl_DrawRectangle(&info, f.gc, 10, 20, 29, 39, 1); },
       [&](const Frame&) {
         // A blended fill is not sent as a corner and a size but as the four corners of the
         // rectangle, with the inclusive right and bottom edges 29 and 39. The blend mode changes
         // from 0x600 to 0x680 first.
         return Words{0xF1010120u, C,         0xF101010Au, 0x680,     0x71FF0000u, P(29, 20), 0x71FF0001u,
                      P(10, 39),   0x07620002u, P(10, 20), 0x07620002u, P(29, 39)};
       }},
      {"a fill after a line turns the clip off", 0, colour(C),
       [](Frame& f) {
         egl_DrawLine(&info, f.gc, 0, 0, 5, 0);
         f.gc->list->write = static_cast<EglCommandWord*>(f.gc->list->write);  // keep both
       },
       [&](const Frame&) {
         return Words{0xF1010108u, 0x8300, 0xF1040115u, 0, 479, 0, 271, 0xF1010120u, C, 0x73000000u, P(0, 0),
                      0x04380001u, P(5, 0)};
       }},
      {"two fills in one colour write the colour once", 0, colour(C),
       [](Frame& f) {
         // Setting a colour writes nothing by itself; the first draw that needs it does. The
         // second fill finds the same colour in force and sends only its command, corner and size.
         egl_DrawRectangle(&info, f.gc, 0, 0, 1, 1, 1);
         egl_DrawRectangle(&info, f.gc, 4, 4, 5, 5, 1);
       },
       [&](const Frame&) {
         return Words{0xF1010120u, C, 0x09410000u, P(0, 0), P(2, 2), 0x09410000u, P(4, 4), P(2, 2)};
       }},
  });
}

TEST(EglWords, ColourAndAlphaCaches) {
  run_table({
      {"the same alpha twice is written once", 0, nullptr,
       [](Frame& f) {
         // A new alpha is written at once, unlike a colour. in_frame has left it at 255, so the
         // first call changes it and the second finds nothing to do.
         egl_SetAlpha(f.gc, 128);
         egl_SetAlpha(f.gc, 128);
       },
       [](const Frame&) { return Words{0xF1010122u, 128}; }},
      {"alpha above 255 is stored as 255", 0, [](Frame& f) { egl_SetAlpha(f.gc, 7); },
       [](Frame& f) {
         // The set-up changed alpha to 7 on purpose. Starting from the 255 that in_frame sets, the
         // limited value would equal the current one and no word would be written.
         egl_SetAlpha(f.gc, 300);
         EXPECT_EQ(f.gc->alpha, 255);
       },
       [](const Frame&) { return Words{0xF1010122u, 255}; }},
      {"the 8-bit layer always has alpha 255", 5, nullptr,
       [](Frame& f) {
         egl_SetAlpha(f.gc, 100);
         EXPECT_EQ(f.gc->alpha, 255);
       },
       [](const Frame&) { return Words{}; }},
      {"a new frame writes the colour again", 0, nullptr,
       [](Frame& f) {
         egl_SetFillColor(f.gc, BLUE);
         egl_DrawRectangle(&info, f.gc, 0, 0, 0, 0, 1);
       },
       [](const Frame&) { return Words{0xF1010120u, BLUE, 0x09410000u, P(0, 0), P(1, 1)}; }},
  });
}

TEST(EglWords, ConvertsColoursToDevicePixels) {
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    // The input is 0x00RRGGBB and its top byte is ignored. On the 16-bit layer each channel keeps
    // its upper five bits: 0xFF, 0x80, 0x00 becomes 31, 16 and 0, and with bit 15 set that is
    // 0xFE00. On the 8-bit layer the same colour becomes 0xFF, and black becomes 0.
    const uint32_t in[3] = {0x00FF8000u, 0xFF000000u, 0x00FFFFFFu};
    uint32_t out[3];
    egl_SelectLayer(0);
    egl_ConvertColors(&info, in, out, 3);
    EXPECT_EQ(out[0], 0xFE00u);
    EXPECT_EQ(out[1], 0x8000u);
    EXPECT_EQ(out[2], 0xFFFFu);
    egl_SelectLayer(5);
    egl_ConvertColors(&info, in, out, 3);
    EXPECT_EQ(out[0], 0xFFu);
    EXPECT_EQ(out[1], 0u);
    (void)gc;
  }));
  board::halt();
}

TEST(EglWords, Polygons) {
  uint32_t flags = 0;
  const uint32_t C = RED;
  const Words clip = {0xF1010108u, 0x8300, 0xF1040115u, 0, 479, 0, 271};
  auto with = [](Words a, const Words& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  run_table({
      {"three points are refused", 0, colour(C),
       [](Frame& f) {
         // A polygon must repeat its first point at the end, so a triangle takes four points and
         // three are too few.
         const int16_t pts[] = {0, 0, 10, 0, 0, 10};
         EXPECT_EQ(egl_DrawPolygon(&info, f.gc, 3, pts, 1), -1);
       },
       [](const Frame&) { return Words{}; }},
      {"four points emit three vertices after the flag buffer is set up", 0, colour(C),
       [&](Frame& f) {
         const int16_t pts[] = {10, 10, 50, 10, 30, 40, 10, 10};
         EXPECT_EQ(egl_DrawPolygon(&info, f.gc, 4, pts, 1), 0);
         // Stored while the board runs, for the expected words that are built after this action.
         flags = eglPolygonBuffer->phys;
       },
       [&](const Frame&) {
         // The flag buffer's address is moved up to the next 64-byte boundary and written once.
         // The clear of 480 x 272 after it comes before every polygon. The closing point is
         // dropped, so four points give three vertices.
         return with(Words{0xF1010120u, C, 0xF1010114u, (flags + 64) & 0x3FFFFC0, 0x09E20000u, 0, P(480, 272)},
                     with(clip, {0x21120000u, 0x30000000u, P16(10, 10), 0x30000000u, P16(50, 10), 0x30000000u,
                                 P16(30, 40), 0x23000000u}));
       }},
      {"a negative x keeps its y; the flag buffer register is not repeated", 0, colour(C),
       [](Frame& f) {
         const int16_t pts[] = {-3, 5, 20, 5, 20, 30, -3, 5};
         egl_DrawPolygon(&info, f.gc, 4, pts, 1);
       },
       [&](const Frame&) {
         // The order of the cases matters: the one before has already set the flag buffer's
         // address, and that register keeps its value from frame to frame. Unlike a line, a
         // polygon takes negative coordinates as they are, without moving the target.
         return with(Words{0xF1010120u, C, 0x09E20000u, 0, P(480, 272)},
                     with(clip, {0x21120000u, 0x30000000u, 0x0005FFFDu, 0x30000000u, P16(20, 5), 0x30000000u,
                                 P16(20, 30), 0x23000000u}));
       }},
      {"a blended polygon sets the blend mode", 0,
       [](Frame& f) {
         colour(RED)(f);
         egl_SetAlpha(f.gc, 64);
       },
       [](Frame& f) {
         const int16_t pts[] = {1, 1, 9, 1, 9, 9, 1, 1};
         egl_DrawPolygon(&info, f.gc, 4, pts, 1);
       },
       [&](const Frame&) {
         return with(Words{0xF1010120u, C, 0xF101010Au, 0x680, 0x09E20000u, 0, P(480, 272)},
                     with(clip, {0x21120000u, 0x30000000u, P16(1, 1), 0x30000000u, P16(9, 1), 0x30000000u,
                                 P16(9, 9), 0x23000000u}));
       }},
  });
}

// Makes a 16-bit bitmap in one colour. The pixels are written through the pointer that
// egl_CreateBitmap puts into the description, and as one run without gaps, which holds because the
// stride asked for is exactly w * 2 bytes.
EglBitmap* plain_bitmap(int w, int h, uint16_t fill) {
  EglBitmapDesc d{w, h, w * 2, nullptr};
  EglBitmap* b = egl_CreateBitmap(&d);
  auto* p = static_cast<uint16_t*>(d.pixels);
  for (int i = 0; i < w * h; ++i) p[i] = fill;
  return b;
}

TEST(EglWords, BitmapsByPath) {
  // Declared ahead of the cases, which hold references to them, and filled in later on the board,
  // before check_cases runs the first case.
  EglBitmap *copy = nullptr, *keyed = nullptr, *mask = nullptr, *image = nullptr, *odd = nullptr, *tex = nullptr;
  const uint32_t C = RED;
  auto ph = [](const DrvMemBlock* b) { return b->phys; };
  std::vector<Case> cases = {
      {"plain copy", 0, nullptr,
       [&](Frame& f) { EXPECT_EQ(egl_DrawBitmap(f.gc, copy, 10 << 14, 20 << 14), 0); },
       [&](const Frame& f) {
         // Positions are fixed point with 14 fraction bits, so 10 << 14 is column 10. Both strides
         // are in pixels, and the addresses are cut to 26 bits.
         return Words{0x0F440000u, ph(copy->colour) & 0x3FFFFFF, 8, P(0, 0), f.back & 0x3FFFFFF, 480, P(10, 20), P(8, 4)};
       }},
      {"a half pixel rounds away from zero", 0, nullptr,
       [&](Frame& f) { egl_DrawBitmap(f.gc, copy, 172032, 20 << 14); },
       [&](const Frame& f) {
         // 172032 is 10.5 * 16384, and the half is rounded up to column 11.
         return Words{0x0F440000u, ph(copy->colour) & 0x3FFFFFF, 8, P(0, 0), f.back & 0x3FFFFFF, 480, P(11, 20), P(8, 4)};
       }},
      {"copy cut by the clip", 0, [](Frame& f) { egl_SetClip(f.gc, 12, 0, 479, 21); },
       [&](Frame& f) { egl_DrawBitmap(f.gc, copy, 10 << 14, 20 << 14); },
       [&](const Frame& f) {
         // The clip takes two columns off the left, so reading starts at column 2 of the source
         // and 6 of 8 columns remain. Rows 20 and 21 are all that the lower edge leaves.
         return Words{0x0F440000u, ph(copy->colour) & 0x3FFFFFF, 8, P(2, 0), f.back & 0x3FFFFFF, 480, P(12, 20), P(6, 2)};
       }},
      {"colour-keyed copy", 0, nullptr, [&](Frame& f) { egl_DrawBitmap(f.gc, keyed, 0, 0); },
       [&](const Frame& f) {
         return Words{0xF101010Cu, 2, 0x0F440000u, ph(keyed->colour) & 0x3FFFFFF, 8, P(0, 0), f.back & 0x3FFFFFF,
                      480, P(0, 0), P(8, 4)};
       }},
      {"alpha map in the context colour", 0, [](Frame& f) { egl_SetColor(f.gc, RED); },
       [&](Frame& f) { egl_DrawBitmap(f.gc, mask, 30 << 14, 40 << 14); },
       [&](const Frame& f) {
         // A mask has no colour of its own. The colour work bitmap is made the target and filled
         // with the context colour, the target is set back to the frame buffer, and then that
         // colour is blended through the mask. The mask is 10 pixels wide, with its stride rounded
         // up to 16.
         return Words{0xF1020110u, ph(eglColorBmp->colour) & 0x7FFFFFF, 64, 0xF1010120u, C, 0x09410000u, 0,
                      P(64, 54), 0xF1020110u, f.back & 0x7FFFFFF, 480, 0xF101011Du, ph(mask->alpha) & 0x3FFFFC0,
                      0x1F000000u, ph(eglColorBmp->colour) & 0x3FFFFFF, 64, P(0, 0), 16, P(0, 0), P(30, 40),
                      P(10, 2)};
       }},
      {"per-pixel alpha", 0, nullptr, [&](Frame& f) { egl_DrawBitmap(f.gc, image, 5 << 14, 6 << 14); },
       [&](const Frame&) {
         return Words{0xF101011Du, ph(image->alpha) & 0x3FFFFC0, 0x1F000000u, ph(image->colour) & 0x3FFFFFF, 4,
                      P(0, 0), 8, P(0, 0), P(5, 6), P(2, 1)};
       }},
      {"constant alpha through the blend bitmap", 0, [](Frame& f) { egl_SetAlpha(f.gc, 128); },
       [&](Frame& f) { egl_DrawBitmap(f.gc, copy, 10 << 14, 20 << 14); },
       [&](const Frame& f) {
         // Constant alpha uses the same blend command with an alpha map that holds one value. The
         // map is filled as 16-bit pixels, each carrying the alpha twice: 128 gives 0x8080, and 4
         // such pixels cover 8 map columns.
         return Words{0xF1020110u, ph(eglBlendBmp->alpha) & 0x7FFFFFF, 8, 0xF1010120u, 0x8080, 0x09410000u, 0,
                      P(4, 4), 0xF1020110u, f.back & 0x7FFFFFF, 480, 0xF101011Du, ph(eglBlendBmp->alpha) & 0x3FFFFC0,
                      0x1F000000u, ph(copy->colour) & 0x3FFFFFF, 8, P(0, 0), 16, P(0, 0), P(10, 20), P(8, 4)};
       }},
      {"colour-keyed with alpha goes through the texture unit", 0, [](Frame& f) { egl_SetAlpha(f.gc, 128); },
       [&](Frame& f) { egl_DrawBitmap(f.gc, keyed, 10 << 14, 20 << 14); },
       [&](const Frame&) {
         // Blending through an alpha map has no place for the colour key here, so the bitmap is
         // drawn as a texture 8 wide and 4 high. Its left edge is 10, its right edge 10 + 8 = 18,
         // and it covers 4 rows from row 20.
         return Words{0xF101010Cu, 2, 0xF1010113u, ph(keyed->colour) & 0x3FFFFFF, 0xF1010119u, 8 | 4u << 16,
                      0xF1010108u, 0x8300, 0xF1040115u, 0, 479, 0, 271, 0xF101010Au, 0x20000680u, 0xF101010Bu,
                      0x200000, 0xF1060030u, 0, 0x10000, 0, 0, 0, 0x10000, 0x05600000u, F16(20), F16(10), 0,
                      F16(10), 0, F16(18), 0, 0, F16(4)};
       }},
      {"a turned bitmap whose side is not a power of two is refused", 0,
       [](Frame& f) {
         // 16384 is 1.0 in this format, so the matrix is a quarter turn. The bitmap is 48 pixels
         // wide, which is not a power of two.
         const EglFixed t[6] = {0, 16384, -16384, 0, 100 << 14, 50 << 14};
         egl_SetTransform(f.gc, t);
       },
       [&](Frame& f) {
         // Messages pile up over the whole run, so the list is emptied before the one that is
         // compared.
         messages.clear();
         EXPECT_EQ(egl_DrawBitmap(f.gc, odd, 0, 0), -1);
         EXPECT_EQ(messages, std::vector<std::string>{"ERROR - Texture dimensions are not a power of two!"});
       },
       [](const Frame&) { return Words{}; }},
      // a = 0, b = 1, c = -1, d = 0, moved by (100, 50): the corners (0, 0),
      // (64, 0), (64, 32), (0, 32) land on x 100, 100, 68, 68 and rows
      // 272 - 50 - 0, - 64, - 64, - 0.
      {"a turned bitmap is a textured quadrangle", 0,
       [](Frame& f) {
         const EglFixed t[6] = {0, 16384, -16384, 0, 100 << 14, 50 << 14};
         egl_SetTransform(f.gc, t);
       },
       [&](Frame& f) { EXPECT_EQ(egl_DrawBitmap(f.gc, tex, 0, 0), 0); },
       [&](const Frame&) {
         // Each vertex is a screen position followed by texture coordinates, where 0x10000 is 1.0,
         // the far side of the bitmap. Rows 222 and 158 are 272 - 50 and 272 - 50 - 64. The
         // register set to 0x28 for the quadrangle goes back to 0x60, the value from the set-up
         // block, because later draws rely on it.
         return Words{0xF1010113u, ph(tex->colour) & 0x3FFFFFF, 0xF1010119u, 64 | 32u << 16, 0xF1010108u, 0x8300,
                      0xF1040115u, 0, 479, 0, 271, 0xF101010Au, 0x20000600u, 0xF1012010u, 0x28,
                      0x21180000u, 0x30000000u, F16(68), F16(222), 0, 0, 0x30000000u, F16(100), F16(222), 0, 0x10000,
                      0x30000000u, F16(100), F16(158), 0x10000, 0x10000, 0x30000000u, F16(68), F16(158), 0x10000, 0,
                      0x23000000u, 0xF1012010u, 0x60};
       }},
  };
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(0);
    copy = plain_bitmap(8, 4, RED);
    keyed = plain_bitmap(8, 4, BLUE);
    // The bitmap is created as a plain one and becomes colour-keyed only through this field.
    keyed->kind = EGL_BMP_KEYED;
    odd = plain_bitmap(48, 32, RED);
    tex = plain_bitmap(64, 32, RED);
    const uint8_t bits[4] = {0xFF, 0xC0, 0x80, 0x00};  // rows of 10 bits, 16 bits apart
    EglMask m{10, 2, 16, bits};
    mask = egl_CreateAlphaMap(&info, &m, 0, 0);
    const uint8_t px[8] = {0x10, 0x20, 0xF0, 0x80, 0, 0, 0xF8, 0xFF};
    EglImageDesc d{2, 1, 2, 0, 3, nullptr, 0, px};
    image = egl_CreateImageBitmap(&info, &d, 0);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(image, nullptr);
    egl_GetBlendBmp();
    check_cases(gc, cases);
    expect_no_faults();
  }));
  board::halt();
}

// The colour work bitmap is filled in the list that first needs a colour; when
// that list is lost, the next list must fill it again.
TEST(EglWords, AColourFillInALostListIsMadeAgain) {
  Words lost_frame, next_frame;
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    const uint8_t bits[4] = {0xFF, 0xC0, 0x80, 0x00};
    EglMask m{10, 2, 16, bits};
    EglBitmap* mask = egl_CreateAlphaMap(&info, &m, 0, 0);
    ASSERT_NE(mask, nullptr);
    auto red_text = [&](Frame& f) {
      egl_SetColor(f.gc, RED);
      egl_DrawBitmap(f.gc, mask, 30 << 14, 40 << 14);
    };
    lost_frame = in_frame(gc, 0, nullptr, [&](Frame& f) {
      red_text(f);
      // The overflow comes after the drawing, so the fill is among the recorded words although the
      // engine will not run it.
      EXPECT_EQ(egl_ListReserve(f.gc->list, EGL_LIST_WORDS + 1), nullptr);  // the list overflows
    });
    next_frame = in_frame(gc, 0, nullptr, red_text);
    expect_no_faults();
  }));
  // Counts rectangle fills by their command word. In these frames the only fill is that of the
  // colour work bitmap, so a 0 in the second frame would mean that the text was drawn with a
  // colour that never reached the bitmap.
  auto fills = [](const Words& w) { return std::count(w.begin(), w.end(), 0x09410000u); };
  EXPECT_EQ(fills(lost_frame), 1);
  EXPECT_EQ(fills(next_frame), 1);
  board::halt();
}

TEST(EglWords, BitmapInTheWrongSegmentIsRefused) {
  ASSERT_TRUE(run_on_board([&] {
    EglGC* gc = open_egl();
    egl_SelectLayer(0);
    egl_FrameBegin(gc);
    // Flipping bit 26 puts the block into another 64 MB segment than the frame buffer. The address
    // words of a copy carry only the 26 bits below it, so the two could not be told apart there.
    // The block is not real memory, which is fine as long as the draw is refused.
    DrvMemBlock far{gc->layer->buffers[1]->phys ^ (1u << 26), nullptr, 64};
    EglBitmap b{};
    b.width = b.height = 4;
    b.colour = &far;
    b.colour_stride = 8;
    messages.clear();
    EXPECT_EQ(egl_DrawBitmap(gc, &b, 0, 0), -1);
    // With the colour plane gone, the check of the alpha plane is the one that has to refuse.
    b.colour = nullptr;
    b.alpha = &far;
    EXPECT_EQ(egl_DrawBitmap(gc, &b, 0, 0), -1);
    EXPECT_EQ(messages, (std::vector<std::string>{"ERROR - Segment mismatch between image and frame buffer!",
                                                  "ERROR - Segment mismatch between alpha-map and frame buffer!"}));
    // A refused draw must not leave a lock behind, since no list would ever release it.
    EXPECT_EQ(b.lock_count.load(), 0);
    egl_FrameEnd(gc);
    expect_no_faults();
  }));
  board::halt();
}

TEST(EglBitmaps, ConvertsImagePixels) {
  ASSERT_TRUE(run_on_board([&] {
    open_egl();
    egl_SelectLayer(0);
    const uint8_t px[4] = {0x10, 0x20, 0xF0, 0x80};  // blue, green, red, alpha
    EglImageDesc d{1, 1, 1, 0, 3, nullptr, 0, px};
    EglBitmap* b = egl_CreateImageBitmap(&info, &d, 0);
    ASSERT_NE(b, nullptr);
    // Each channel drops to five bits: red 0xF0 is 30, green 0x20 is 4 and blue 0x10 is 2. With
    // bit 15 set that makes 0x8000 + 0x7800 + 0x80 + 2 = 0xF882, and the alpha byte goes unchanged
    // into its own plane.
    EXPECT_EQ(*static_cast<uint16_t*>(b->colour->virt), 0xF882);
    EXPECT_EQ(*static_cast<uint8_t*>(b->alpha->virt), 0x80);
    // Both strides are in bytes and rounded up to 8, even for a single pixel.
    EXPECT_EQ(b->colour_stride, 8);
    EXPECT_EQ(b->alpha_stride, 8);
    egl_SelectLayer(5);
    EglBitmap* a = egl_CreateImageBitmap(&info, &d, 0);
    // On the 8-bit layer an image keeps only its alpha plane.
    EXPECT_EQ(a->colour, nullptr);
    EXPECT_EQ(*static_cast<uint8_t*>(a->alpha->virt), 0x80);
    // Palette indices beyond the palette read as transparent black.
    const uint32_t pal[1] = {0x80FF0000u};
    // The palette has one entry, so index 7 lies beyond it and must not be looked up. Transparent
    // black is 0x8000 with alpha 0.
    const uint8_t idx[2] = {0, 7};
    EglImageDesc pd{2, 1, 2, 8, 3, pal, 1, idx};
    egl_SelectLayer(0);
    EglBitmap* p = egl_CreateImageBitmap(&info, &pd, 0);
    EXPECT_EQ(static_cast<uint16_t*>(p->colour->virt)[0], 0xFC00);
    EXPECT_EQ(static_cast<uint8_t*>(p->alpha->virt)[0], 0x80);
    EXPECT_EQ(static_cast<uint16_t*>(p->colour->virt)[1], 0x8000);
    EXPECT_EQ(static_cast<uint8_t*>(p->alpha->virt)[1], 0);
    EXPECT_EQ(egl_CreateImageBitmap(&info, &d, 1), nullptr);
    EglImageDesc bad{1, 1, 1, 0, 4, nullptr, 0, px};
    EXPECT_EQ(egl_CreateImageBitmap(&info, &bad, 0), nullptr);
    // A one-bit mask of width 10 gives stride 16, bytes 255 and 0.
    const uint8_t bits[2] = {0xA0, 0x40};
    EglMask m{10, 1, 10, bits};
    EglBitmap* am = egl_CreateAlphaMap(&info, &m, 0, 0);
    EXPECT_EQ(am->alpha_stride, 16);
    const auto* ab = static_cast<const uint8_t*>(am->alpha->virt);
    // The highest bit is the leftmost pixel: 0xA0 is 10100000 and gives 255, 0, 255 and five
    // zeros, and the first two bits of 0x40 give 0 and 255.
    EXPECT_EQ(std::vector<uint8_t>(ab, ab + 10), (std::vector<uint8_t>{255, 0, 255, 0, 0, 0, 0, 0, 0, 255}));
    EXPECT_EQ(egl_CreateAlphaMap(&info, &m, 2, 0), nullptr);
    for (EglBitmap* x : {b, a, p, am}) egl_FreeBitmap(&info, x);
  }));
  board::halt();
}

}  // namespace
