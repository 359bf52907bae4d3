// Drawing on the simulated board: the first picture, which layers get a
// frame, what an update touches, glyphs and the boxes of labels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/nuvra_extent.h"
#include "runtime/nuvra_rle.h"
#include "runtime/tests/draw_fixture.h"

using namespace drawtest;

namespace {

// #102040 through five bits a channel: 0x10 -> 2 -> 0x10, 0x20 -> 4 -> 0x21,
// 0x40 -> 8 -> 0x42.
constexpr uint32_t kBackdrop = 0x102142u;

TEST(DrawFirstPicture, OpensAndDrawsTheDesign) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    EXPECT_EQ(faults(), 0u);
    const display::Picture l0 = layerPicture(0);
    EXPECT_EQ(l0.at(5, 5), kBackdrop);
    // The filled slider face at (20, 200)..(50, 220): #E0C000 -> 0xE7C600.
    EXPECT_EQ(l0.at(30, row(210)), 0xE7C600u);
    // Nothing of the design on layer 2 except the badge: the rest is the
    // window background.
    EXPECT_EQ(layerPicture(2).at(5, 5), 0u);
    EXPECT_EQ(hmi_extents_count, 0);
  }));
  board::halt();
}

TEST(DrawUpdate, NoDamageStartsNoFrame) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    const int32_t before = eglListBuilding.load();
    update();
    EXPECT_EQ(eglListBuilding.load(), before);
  }));
  board::halt();
}

TEST(DrawUpdate, DamageOnOneLayerFramesThatLayerOnly) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    const int32_t before = eglListBuilding.load();
    EXPECT_EQ(send("draw_badge", 2), 1);
    for (int32_t i = 0; i < hmi_extents_count; ++i) EXPECT_EQ(hmi_extentLayer[i], 2);
    update();
    EXPECT_EQ(eglListBuilding.load(), (before + 1) % EGL_LISTS);
    EXPECT_EQ(eglRender[eglListBuilding.load()].layer, &eglLayer[2]);
    // The badge moved by (-30, -10) and turned green.
    EXPECT_EQ(layerPicture(2).at(400, row(225)), 0x00FF00u);
    EXPECT_EQ(faults(), 0u);
  }));
  board::halt();
}

TEST(DrawUpdate, DamageOnEveryLayerFramesEachLayerInUse) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    const int32_t before = eglListBuilding.load();
    nuvraExtentLayer = -1;
    const HmiExtent box{100, 100, 120, 120};
    nuvraAddExtent(&box);
    update();
    // Layers 0, 2 and 5 are in use; the others have no buffers to draw.
    EXPECT_EQ(eglListBuilding.load(), (before + 3) % EGL_LISTS);
    EXPECT_EQ(hmi_extents_count, 0);
    EXPECT_EQ(faults(), 0u);
  }));
  board::halt();
}

// An update writes only inside this frame's damage and the rectangles that
// keep the layer's two buffers in step (the last frame's damage).
TEST(DrawUpdate, TouchesNothingOutsideTheDamage) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    send("draw_slide", 50);
    update();
    EglLayer& L = eglLayer[0];
    std::vector<HmiExtent> allowed;
    for (int32_t i = 0; i < L.dirty_count; ++i) {
      const EglRect16& r = L.dirty[i];
      allowed.push_back(HmiExtent{r.x0, r.y0, r.x1, r.y1});
    }
    EXPECT_EQ(send("draw_slide", 70), 1);
    EXPECT_EQ(sendText("draw_speed", "88"), 1);
    for (int32_t i = 0; i < hmi_extents_count; ++i) {
      const HmiExtent& e = hmi_extents[i];
      allowed.push_back(HmiExtent{e.x0, static_cast<int16_t>(row(e.y1)), e.x1, static_cast<int16_t>(row(e.y0))});
    }
    // Poison the buffer the next frame draws into.
    uint16_t* back = static_cast<uint16_t*>(L.buffers[1 - L.displayed.load()]->virt);
    const uint32_t pitch = L.stride / 2;
    for (uint32_t y = 0; y < L.height; ++y)
      for (uint32_t x = 0; x < L.width; ++x) back[y * pitch + x] = 0x1234;
    update();
    size_t touched = 0, outside = 0;
    for (uint32_t y = 0; y < L.height; ++y) {
      for (uint32_t x = 0; x < L.width; ++x) {
        if (back[y * pitch + x] == 0x1234) continue;
        ++touched;
        bool inside = false;
        for (const HmiExtent& a : allowed) {
          inside = inside || (int(x) >= a.x0 && int(x) <= a.x1 && int(y) >= a.y0 && int(y) <= a.y1);
        }
        outside += inside ? 0 : 1;
      }
    }
    EXPECT_GT(touched, 0u);
    EXPECT_EQ(outside, 0u);
    EXPECT_EQ(faults(), 0u);
  }));
  board::halt();
}

// The first ink row of a glyph, the last, and their extents.
struct Ink {
  int top = -1, bottom = -1;
  int topLeft = 0, topRight = -1, bottomLeft = 0, bottomRight = -1;
};

// Ink: white text on the dark backdrop, counted where it is more than half on.
Ink inkOf(const display::Picture& p, int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = y0; y <= y1; ++y) {
    int left = -1, right = -1;
    for (int x = x0; x <= x1; ++x) {
      if ((p.at(x, y) >> 16) < 0x80) continue;
      if (left < 0) left = x;
      right = x;
    }
    if (left < 0) continue;
    if (ink.top < 0) {
      ink.top = y;
      ink.topLeft = left;
      ink.topRight = right;
    }
    ink.bottom = y;
    ink.bottomLeft = left;
    ink.bottomRight = right;
  }
  return ink;
}

TEST(DrawGlyphs, AnAsymmetricGlyphLandsUprightAtItsPen) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    EXPECT_EQ(sendText("draw_speed", "F"), 1);
    update();
    const display::Picture p = layerPicture(0);
    const HmiFontHeader* f = nuvraObjectFont(1);
    ASSERT_NE(f, nullptr);
    const HmiFontChar* g = nuvraFindGlyph(const_cast<HmiFontHeader*>(f), 'F');
    ASSERT_NE(g, nullptr);
    // The text object sits at (20, 150) in its group's place, left-aligned
    // with the caption whose first glyph has no offset: the pen is at x 20,
    // the cell's bottom on row 271 - 150 = 121.
    const int penX = 20, bottom = 121, top = bottom - f->height + 1;
    // F: a long bar at the top, the stem alone at the bottom, on the left.
    const Ink ink = inkOf(p, penX - 2, top - 2, penX + g->width + 2, bottom + 2);
    ASSERT_GE(ink.top, 0);
    EXPECT_GT(ink.topRight - ink.topLeft, 2 * (ink.bottomRight - ink.bottomLeft));
    EXPECT_EQ(ink.bottomLeft, ink.topLeft);
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, bottom);
    // Pixel by pixel against the glyph's coverage: full coverage is the text
    // colour (white), none the backdrop.
    std::vector<uint8_t> cov(size_t(g->width) * f->height);
    NuvraRle rle;
    nuvraRleStart(&rle, hmi_fontBits, uint32_t(hmi_fontBits_count), g->offset, g->codedLength);
    for (uint8_t& c : cov) ASSERT_EQ(nuvraRleNextByte(&rle, &c), 1);
    int full = 0;
    for (int y = 0; y < f->height; ++y) {
      for (int x = 0; x < g->width; ++x) {
        const uint8_t c = cov[size_t(y) * g->width + x];
        const uint32_t px = p.at(penX + g->xOffset + x, top + y);
        if (c == 255) {
          EXPECT_EQ(px, 0xFFFFFFu) << x << ", " << y;
          ++full;
        }
        if (c == 0) {
          EXPECT_EQ(px, kBackdrop) << x << ", " << y;
        }
      }
    }
    EXPECT_GT(full, 10);
    EXPECT_EQ(faults(), 0u);
  }));
  board::halt();
}

TEST(DrawGlyphs, EachGlyphIsDecodedOnce) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    sendText("draw_speed", "77");
    update();
    const uint32_t after = nuvraGlyphsDecoded;
    sendText("draw_speed", "777");
    update();
    EXPECT_EQ(nuvraGlyphsDecoded, after);
  }));
  board::halt();
}

TEST(DrawLabels, AMeasuredBoxHoldsAllOfItsInk) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    // "Ty" in the bold font: the T's bar overhangs the y, whose tail drops.
    int32_t s = -1;
    for (int32_t i = 0; i < hmi_sobjs_count; ++i) {
      if (hmi_sobjsc[i].type == HMI_TYPE_LABEL && std::strcmp(hmi_labels[hmi_sobjsc[i].index].text, "Ty") == 0) s = i;
    }
    ASSERT_GE(s, 0);
    const HmiExtent b = hmi_sobjs[s].box;
    const display::Picture p = layerPicture(0);
    const int x0 = b.x0, x1 = b.x1, r0 = row(b.y1), r1 = row(b.y0);
    int inkInside = 0, inkOutside = 0;
    for (int y = r0 - 10; y <= r1 + 10; ++y) {
      for (int x = x0 - 10; x <= x1 + 10; ++x) {
        if (x < 0 || y < 0 || x >= p.width || y >= p.height || p.at(x, y) == kBackdrop) continue;
        const bool inside = x >= x0 && x <= x1 && y >= r0 && y <= r1;
        (inside ? inkInside : inkOutside) += 1;
      }
    }
    EXPECT_GT(inkInside, 20);
    EXPECT_EQ(inkOutside, 0);
  }));
  board::halt();
}

TEST(DrawObjects, AlphaOfAGroupMultipliesItsChildren) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    // The ghost, white at alpha 128 in a group at alpha 128: 128 x 128 / 255
    // = 64 over the backdrop: red 0x10 + (0xFF - 0x10) x 64 / 255 = 0x4B.
    const display::Picture p = layerPicture(0);
    const uint32_t px = p.at(240, row(120));
    const int red = int(px >> 16);
    EXPECT_NEAR(red, 0x4B, 10);
    // At alpha 255 in the same group: 128, red 0x10 + 0xEF x 128 / 255 = 0x88.
    send("draw_ghost", 1);
    update();
    EXPECT_NEAR(int(layerPicture(0).at(240, row(120)) >> 16), 0x88, 10);
  }));
  board::halt();
}

TEST(DrawObjects, ASolidPatternHasNoBitmap) {
  ASSERT_TRUE(withDisplay([] {
    EXPECT_EQ(hmi_patterns[0].kind, HMI_PATTERN_SOLID);
    EXPECT_EQ(hmi_patterns[0].bitmap, nullptr);
  }));
  board::halt();
}

}  // namespace
