// Drawing on the simulated board: the first picture, incremental updates
// against full redraws, glyphs, labels, text objects and pictures.
#include <gtest/gtest.h>

#include "runtime/tests/draw_fixture.h"

using namespace drawtest;

namespace {

TEST(DrawFirstPicture, OpensAndDrawsTheDesign) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    display::Picture p = picture();
    display::write_png("first_picture.png", p);
    display::write_png("first_layer0.png", layerPicture(0));
    EXPECT_EQ(faults(), 0u);
    // The backdrop fills the window: #102040 in five bits a channel.
    EXPECT_EQ(layerPicture(0).at(5, 5), 0x102042u);
  }));
  board::halt();
}

}  // namespace
