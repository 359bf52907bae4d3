// The design compiler bakes world transforms and boxes; recomputing them with
// the runtime must give the very same words. Linked once with the test design
// and once with the product design.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/nuvra_extent.h"
#include "runtime/tests/design_helpers.h"

namespace {

bool same(const NuvraTransform& a, const NuvraTransform& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Baked, EveryTransformAndBoxIsWhatTheRuntimeComputes) {
  ASSERT_GT(hmi_dobjs_count, 0);
  std::vector<HmiDobj> dobjs(hmi_dobjs, hmi_dobjs + hmi_dobjs_count);
  std::vector<HmiSobj> sobjs(hmi_sobjs, hmi_sobjs + hmi_sobjs_count);

  // Shown objects: placed from the top of the tree down and measured as the
  // routing does after a change.
  for (int32_t s = 0; s < hmi_sequence_count; ++s) {
    nuvraUpdateWorldTree(hmi_sequence[s].index);
    HmiExtent b;
    nuvraComputeObjectExtent(HMI_REF_DYNAMIC, hmi_sequence[s].index, &b);
  }
  // Objects on cards not shown: one at a time, parents first.
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) nuvraUpdateWorld(HMI_REF_DYNAMIC, i);
  for (int32_t i = hmi_dobjs_count - 1; i >= 0; --i) {
    if (nuvraObjectHidden(i, HMI_REF_DYNAMIC) == 0) continue;
    nuvraRecomputeOwnBox(i);
  }
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    EXPECT_TRUE(same(dobjs[i].world, hmi_dobjs[i].world)) << "object " << i;
    EXPECT_EQ(boxOf(dobjs[i].box), boxOf(hmi_dobjs[i].box)) << "object " << i;
  }
  for (int32_t i = 0; i < hmi_sobjs_count; ++i) {
    nuvraUpdateWorld(HMI_REF_STATIC, i);
    HmiExtent b;
    nuvraComputeObjectExtent(HMI_REF_STATIC, i, &b);
    EXPECT_TRUE(same(sobjs[i].world, hmi_sobjs[i].world)) << "static object " << i;
    EXPECT_EQ(boxOf(sobjs[i].box), boxOf(b)) << "static object " << i;
  }
}

}  // namespace
