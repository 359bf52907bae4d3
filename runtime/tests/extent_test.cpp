/*
 * Checks the list of damaged boxes the runtime keeps: how boxes merge, what happens when the list
 * is full, what hidden objects and clips contribute, and how the boxes of rasters, images and
 * groups are worked out. The merge tests feed boxes through add, the object tests through
 * nuvraAddObjectExtent; both then read the list back. The list is global, so a test that counts
 * its entries first sets hmi_extents_count to 0. Corners are inclusive pixels: boxes sharing a
 * single edge pixel overlap, neighbouring ones do not.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/nuvra_extent.h"
#include "runtime/nuvra_fixed.h"
#include "runtime/tests/design_helpers.h"

namespace {

// The layer is no argument of nuvraAddExtent but a global it reads, so it has to be set before the
// call. It keeps its value until the next add.
void add(int x0, int y0, int x1, int y1, int layer = 0) {
  nuvraExtentLayer = static_cast<int16_t>(layer);
  HmiExtent b{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1), static_cast<int16_t>(y1)};
  nuvraAddExtent(&b);
}

// The boxes go in one after another, and the result is compared slot by slot, so the order of the
// expected boxes matters as much as their corners.
struct MergeCase {
  const char* what;
  std::vector<Ext> adds;
  std::vector<Ext> expected;
};

// Growing into a third, step by step: 8..20 joins 0..10 to make 0..20, then 19..31 overlaps both
// that box and 30..40, and all end as 0..40. Layer -1 merges only with itself, not with layer 0.
TEST(Damage, MergingKeepsOneBoxPerOverlappingAreaOfALayer) {
  const MergeCase cases[] = {
      {"overlapping", {{10, 10, 20, 20, 0}, {15, 15, 30, 30, 0}}, {{10, 10, 30, 30, 0}}},
      {"touching only", {{10, 10, 20, 20, 0}, {21, 10, 30, 20, 0}}, {{10, 10, 20, 20, 0}, {21, 10, 30, 20, 0}}},
      {"inside", {{10, 10, 20, 20, 0}, {12, 12, 18, 18, 0}}, {{10, 10, 20, 20, 0}}},
      {"same box, other layer", {{10, 10, 20, 20, 0}, {10, 10, 20, 20, 2}}, {{10, 10, 20, 20, 0}, {10, 10, 20, 20, 2}}},
      {"bridging two", {{0, 0, 10, 10, 0}, {50, 50, 60, 60, 0}, {5, 5, 55, 55, 0}}, {{0, 0, 60, 60, 0}}},
      // The merged box takes the lower slot; the later box moves down.
      {"bridging keeps the lower slot",
       {{100, 100, 110, 110, 0}, {0, 0, 10, 10, 0}, {200, 0, 210, 10, 1}, {50, 50, 60, 60, 0}, {5, 5, 55, 55, 0}},
       {{100, 100, 110, 110, 0}, {0, 0, 60, 60, 0}, {200, 0, 210, 10, 1}}},
      {"growing into a third", {{0, 0, 10, 10, 0}, {30, 0, 40, 10, 0}, {8, 0, 20, 10, 0}, {19, 0, 31, 10, 0}},
       {{0, 0, 40, 10, 0}}},
      {"every layer", {{0, 0, 10, 10, -1}, {5, 5, 15, 15, -1}, {5, 5, 15, 15, 0}},
       {{0, 0, 15, 15, -1}, {5, 5, 15, 15, 0}}},
  };
  for (const MergeCase& c : cases) {
    // Resetting the count is enough to empty the list; the old entries behind it are overwritten
    // as new ones arrive.
    hmi_extents_count = 0;
    for (const Ext& e : c.adds) add(e.x0, e.y0, e.x1, e.y1, e.layer);
    EXPECT_EQ(damage(), c.expected) << c.what;
  }
}

TEST(Damage, RandomBoxesNeverLeaveTwoOverlappingBoxesOfALayerAndCoverEveryBox) {
  // A fixed seed repeats the same boxes on each run, so a failing round can be run again.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 200; ++round) {
    hmi_extents_count = 0;
    std::vector<Ext> added;
    std::uniform_int_distribution<int> pos(0, 460), size(0, 40), layer(0, 2), count(1, 60);
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
      int px = pos(rng), py = pos(rng) % 260;
      Ext e{px, py, px + size(rng), py + size(rng), layer(rng)};
      add(e.x0, e.y0, e.x1, e.y1, e.layer);
      added.push_back(e);
      // Checked after every single add, not just at the end of a round, so a failure points at the
      // box that caused it.
      const std::vector<Ext> now = damage();
      for (size_t a = 0; a < now.size(); ++a) {
        for (size_t b = a + 1; b < now.size(); ++b) {
          if (now[a].layer != now[b].layer) continue;
          bool overlap = now[a].x0 <= now[b].x1 && now[b].x0 <= now[a].x1 && now[a].y0 <= now[b].y1 &&
                         now[b].y0 <= now[a].y1;
          ASSERT_FALSE(overlap) << "round " << round << ": " << now[a] << " and " << now[b];
        }
      }
      // Each box added so far must lie whole inside one extent of its own layer; being covered by
      // two extents together does not count.
      for (const Ext& old : added) {
        bool covered = false;
        for (const Ext& e2 : now) {
          covered |= e2.layer == old.layer && e2.x0 <= old.x0 && e2.y0 <= old.y0 && old.x1 <= e2.x1 && old.y1 <= e2.y1;
        }
        ASSERT_TRUE(covered) << "round " << round << ": " << old << " lost";
      }
      // No extent reaches beyond the boxes of its layer.
      for (const Ext& x : now) {
        // Starts inside out, so the first box of the layer sets all four sides. An extent on a
        // layer that received no box fails the assertion below.
        Ext bound{10000, 10000, -10000, -10000, x.layer};
        for (const Ext& old : added) {
          if (old.layer != x.layer) continue;
          bound = Ext{std::min(bound.x0, old.x0), std::min(bound.y0, old.y0), std::max(bound.x1, old.x1),
                      std::max(bound.y1, old.y1), x.layer};
        }
        ASSERT_TRUE(bound.x0 <= x.x0 && bound.y0 <= x.y0 && x.x1 <= bound.x1 && x.y1 <= bound.y1) << x;
      }
    }
  }
}

// The pixels reach at most x 297 and y 282, so the box at 400 overlaps nothing and would need a
// new slot. The box (0, 0)-(1, 1) meets only the first pixel, as the next starts at 3, and needs
// none.
TEST(Damage, The9429thBoxIsDroppedWithItsMessage) {
  hmi_extents_count = 0;
  // 9428 single pixels three apart: none touches another.
  for (int i = 0; i < 9428; ++i) add((i % 100) * 3, (i / 100) * 3, (i % 100) * 3, (i / 100) * 3);
  ASSERT_EQ(hmi_extents_count, 9428);
  testing::internal::CaptureStdout();
  add(400, 400, 401, 401);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Nuvra code gen message: exceeded max number of extents\n");
  EXPECT_EQ(hmi_extents_count, 9428);
  // Box 9427 is column 27 of row 94: the last slot still holds the last pixel, not the dropped
  // box.
  EXPECT_EQ(hmi_extents[9427].x0, 27 * 3);
  // A box that merges still goes in.
  testing::internal::CaptureStdout();
  add(0, 0, 1, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(hmi_extents[0].x1, 1);
}

// Boxes a and c are neighbours, 10 against 11, and so do not overlap. Their intersection comes out
// as all zeros, which reads the same as the single pixel at the origin; only the overlap test
// tells the two apart.
TEST(Damage, IntersectionAndOverlap) {
  HmiExtent a{0, 0, 10, 10}, b{5, 5, 20, 20}, c{11, 0, 20, 10}, out;
  EXPECT_EQ(nuvraRectsOverlap(&a, &b), 1);
  EXPECT_EQ(nuvraRectsOverlap(&a, &c), 0);
  nuvraRectIntersect(&a, &b, &out);
  EXPECT_EQ(boxOf(out), (Ext{5, 5, 10, 10, 0}));
  nuvraRectIntersect(&a, &c, &out);
  EXPECT_EQ(boxOf(out), (Ext{0, 0, 0, 0, 0}));
  nuvraRectIntersect(&a, &b, &a);  // out may be an input
  EXPECT_EQ(boxOf(a), (Ext{5, 5, 10, 10, 0}));
}

TEST(Damage, RasterBoxesGrowByTwoButNotBelowZero) {
  const int32_t logo = 0;  // the test design's only raster slot
  HmiRaster& r = hmi_rasters[logo];
  r.width = 10;
  r.height = 5;
  NuvraTransform t;
  nuvraTransformIdentity(&t);
  HmiExtent box;
  const struct {
    uint16_t x, y;
    Ext expected;
  } cases[] = {
      {1, 0, {0, 0, 13, 7, 0}},  // 1 becomes 0; 0 stays 0
      {5, 2, {3, 0, 17, 9, 0}},  // 2 becomes 0 (above 1: minus 2)
      {5, 3, {3, 1, 17, 10, 0}},
  };
  // For x 5 and width 10 the box runs from 5 - 2 = 3 to 5 + 10 + 2 = 17. The right and bottom
  // sides grow by the full two even where the left or top stops at 0.
  for (const auto& c : cases) {
    r.x = c.x;
    r.y = c.y;
    nuvraObjectBox(HMI_TYPE_RASTER, logo, HMI_REF_DYNAMIC, 0, &t, &box);
    EXPECT_EQ(boxOf(box), c.expected) << c.x << "," << c.y;
  }
}

// The box set by hand is one no measurement would give, so finding it again shows that the stored
// box was returned.
TEST(Damage, AnImageThatCannotBeLoadedKeepsItsBox) {
  int32_t image = -1;
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    if (hmi_dobjs[i].type == HMI_TYPE_IMAGE) image = i;
  }
  // Without an image object the index would still be -1 and the next line would read before the
  // array.
  ASSERT_GE(image, 0);
  HmiDobj& o = hmi_dobjs[image];
  o.box = HmiExtent{1, 2, 3, 4};
  HmiExtent box;
  nuvraComputeObjectExtent(HMI_REF_DYNAMIC, image, &box);
  EXPECT_EQ(boxOf(box), (Ext{1, 2, 3, 4, 0}));
}

TEST(Damage, HiddenObjectsAndCardsNotShownAddNothing) {
  hmi_extents_count = 0;
  const int32_t b = targetIndex("test_card_b_colour");
  nuvraAddObjectExtent(HMI_REF_DYNAMIC, b);
  EXPECT_EQ(hmi_extents_count, 0);
  const int32_t frame = targetIndex("test_tag");
  hmi_dobjs[frame].visible = 0;
  nuvraAddObjectExtent(HMI_REF_DYNAMIC, frame);
  EXPECT_EQ(hmi_extents_count, 0);
  // The same call on the same object now adds its box, which shows that the visible flag alone
  // held it back.
  hmi_dobjs[frame].visible = 1;
  nuvraAddObjectExtent(HMI_REF_DYNAMIC, frame);
  EXPECT_EQ(damage(), (std::vector<Ext>{{0, 150, 30, 160, 0}}));
  // A clip cuts its content's damage to its window.
  hmi_extents_count = 0;
  // The content is passed here, not the clip, so the cut has to come from the clip above it in the
  // tree.
  nuvraAddObjectExtent(HMI_REF_DYNAMIC, childOf(targetIndex("test_clip_x")));
  EXPECT_EQ(damage(), (std::vector<Ext>{{200, 50, 229, 64, 0}}));
}

// The exact corners come back in units of 1/16384 pixel and leave out the brush, while the pixel
// box includes it: 400 - 2 = 398 and 410 + 2 = 412.
TEST(Damage, FixedPointExtentOfAGroup) {
  const int32_t overlay = hmi_dobjs[targetIndex("test_badge")].parent;
  HmiExtent box;
  NuvraFixed x0, y0, x1, y1;
  nuvraFloatExtent(HMI_REF_DYNAMIC, overlay, &box, &x0, &y0, &x1, &y1);
  // The badge's square (400, 10)-(410, 20) before its brush widens the box.
  EXPECT_EQ(x0, 400 << 14);
  EXPECT_EQ(y0, 10 << 14);
  EXPECT_EQ(x1, 410 << 14);
  EXPECT_EQ(y1, 20 << 14);
  EXPECT_EQ(boxOf(box), (Ext{398, 8, 412, 22, 0}));
  // The flag that asks for exact extents must be off again after the call, since it is global and
  // later extent computations would see it.
  EXPECT_EQ(NuvraFloatExtent, 0);
}

}  // namespace
