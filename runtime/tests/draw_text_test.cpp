// Text input/output objects on the drawing test design: texts sent one
// character at a time, numbers, field widths and alignments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/nuvra_extent.h"
#include "runtime/tests/draw_fixture.h"

using namespace drawtest;

namespace {

std::string shown(const char* anim) {
  const HmiDobj& o = hmi_dobjs[target(anim)];
  const HmiLabel& l = hmi_labels[hmi_textios[o.index].label];
  return l.text != nullptr ? l.text : "";
}

HmiExtent labelBox(const char* anim) {
  const HmiDobj& o = hmi_dobjs[target(anim)];
  return hmi_labels[hmi_textios[o.index].label].box;
}

TEST(TextObject, SentTextsReplaceEachOther) {
  ASSERT_TRUE(withDisplay([] {
    EXPECT_EQ(shown("draw_speed"), "--");
    EXPECT_EQ(sendText("draw_speed", "12.5"), 1);
    EXPECT_EQ(shown("draw_speed"), "12.5");
    EXPECT_EQ(sendText("draw_speed", "--"), 1);
    EXPECT_EQ(shown("draw_speed"), "--");
    EXPECT_EQ(sendText("draw_speed", "188"), 1);
    EXPECT_EQ(shown("draw_speed"), "188");
  }));
  board::halt();
}

}  // namespace
