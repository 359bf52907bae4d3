// Pictures on the board: PNG and device-bitmap files into picture slots,
// slots shared by image objects, file names switched by the logic.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/nuvra_extent.h"
#include "runtime/nuvra_imagefile.h"
#include "runtime/tests/draw_fixture.h"
#include "runtime/tests/png_fixture.h"

using namespace drawtest;

namespace {

// Compares with the name each object holds now and returns the first match, or -1 when no object
// has it. The logic can rename an object, so a test that switches pictures looks its index up
// before the switch.
int32_t imageObject(const char* file) {
  for (int32_t i = 0; i < hmi_imageobjs_count; ++i) {
    if (std::strcmp(hmi_imageobjs[i].fileName, file) == 0) return i;
  }
  return -1;
}

// The file must be one that an image object names, because the index goes into the table
// unchecked. The result is a reference to the live slot, so it shows whatever a later load puts
// there.
HmiRaster& slotOf(const char* file) { return hmi_rasters[hmi_imageobjs[imageObject(file)].slot]; }

// Gathers the 16-bit pixels of all rows without the padding. The stride counts bytes, so the row
// address is worked out on a byte pointer before the cast: at width 3 and stride 8, each row gives
// 6 bytes and skips 2.
std::vector<uint16_t> colourRows(const EglBitmap* b) {
  std::vector<uint16_t> px;
  for (int y = 0; y < b->height; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(b->colour->virt) + y * b->colour_stride);
    px.insert(px.end(), row, row + b->width);
  }
  return px;
}

TEST(DrawImages, APngWithPartialAlphaFillsItsSlotAsRgba) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    const HmiRaster& r = slotOf("./images/logo.png");
    EXPECT_EQ(r.width, 40);
    EXPECT_EQ(r.height, 24);
    EXPECT_EQ(r.type, 3);
    EXPECT_EQ(r.transparent, 1);
    EXPECT_EQ(r.alphaChannel, 0);
    ASSERT_NE(r.colourBitmap, nullptr);
    EXPECT_NE(r.colourBitmap->alpha, nullptr);
    // The image object's box is the picture grown by 2: (120, 160) + 40 x 24.
    int32_t o = -1;
    for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
      // An index counts within the table of its own type, so type and index must both match.
      // Several image objects may name this file; imageObject gives the first, and the box checked
      // below is that one's.
      if (hmi_dobjs[i].type == HMI_TYPE_IMAGE && hmi_dobjs[i].index == imageObject("./images/logo.png")) o = i;
    }
    ASSERT_GE(o, 0);
    // The corners are 120 - 2 = 118 and 160 - 2 = 158, then 120 + 40 + 2 = 162 and 160 + 24 + 2 =
    // 186.
    EXPECT_EQ(hmi_dobjs[o].box.x0, 118);
    EXPECT_EQ(hmi_dobjs[o].box.y0, 158);
    EXPECT_EQ(hmi_dobjs[o].box.x1, 162);
    EXPECT_EQ(hmi_dobjs[o].box.y1, 186);
  }));
  // A failed ASSERT inside the body returns from the lambda only, so the board is still halted
  // here.
  board::halt();
}

TEST(DrawImages, ImageObjectsSharingASlotLoadItOnce) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    int32_t first = -1, second = -1;
    for (int32_t i = 0; i < hmi_imageobjs_count; ++i) {
      // The conditional below picks the variable to assign: the first match goes to first, any
      // later one to second. A second that is not -1 therefore proves that both are set.
      if (std::strcmp(hmi_imageobjs[i].fileName, "./images/logo.png") != 0) continue;
      (first < 0 ? first : second) = i;
    }
    ASSERT_GE(second, 0);
    ASSERT_EQ(hmi_imageobjs[first].slot, hmi_imageobjs[second].slot);
    EglBitmap* loaded = hmi_rasters[hmi_imageobjs[first].slot].colourBitmap;
    ASSERT_NE(loaded, nullptr);
    // Loading the second object must report success and yet leave the very same bitmap in the
    // slot; the unchanged pointer is what tells sharing from a second load.
    EXPECT_EQ(nuvraLoadImageObject(second), 1);
    EXPECT_EQ(hmi_rasters[hmi_imageobjs[first].slot].colourBitmap, loaded);
  }));
  board::halt();
}

TEST(DrawImages, TheThreeCodingsOfOnePictureGiveTheSamePixels) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    // The source picture as device pixels: 0x8000 | R >> 3 << 10 | G >> 3 << 5 | B >> 3.
    NuvraPngPixels px;
    const int fd = ::open("images_src/dial.png", O_RDONLY);
    ASSERT_GE(fd, 0);
    uint8_t sig[8];
    // The PNG reader is handed a descriptor that already stands behind the eight signature bytes,
    // so they are consumed here first.
    ASSERT_EQ(::read(fd, sig, 8), 8);
    ASSERT_EQ(nuvraPngRead(fd, &px), 1);
    ::close(fd);
    std::vector<uint16_t> expected;
    for (uint32_t i = 0; i < px.width * px.height; ++i) {
      // Stepping by bytesPerPixel passes over anything stored after the three colour bytes. For E0
      // C0 00 the next line gives 0x8000 | 28 << 10 | 24 << 5 | 0 = 0xF300.
      const uint8_t* p = px.pixels + i * px.bytesPerPixel;
      expected.push_back(uint16_t(0x8000 | (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)));
    }
    // The pixels belong to the caller once the read has succeeded.
    std::free(px.pixels);
    const int32_t slot = hmi_imageobjs[imageObject("./images_ddb/dial.png")].slot;
    for (const char* name : {"./images_ddb/dial.png", "./images_ddb/dial_raw.png", "./images_ddb/dial_words.png"}) {
      ASSERT_EQ(nuvraLoadImageFile(name, slot), 1) << name;
      const HmiRaster& r = hmi_rasters[slot];
      EXPECT_EQ(r.type, 2) << name;
      EXPECT_EQ(r.width, 32) << name;
      EXPECT_EQ(r.height, 32) << name;
      // 32 pixels of 2 bytes make 64, a length that needs no rounding.
      EXPECT_EQ(r.colourBitmap->colour_stride, 64) << name;
      EXPECT_EQ(colourRows(r.colourBitmap), expected) << name;
    }
  }));
  board::halt();
}

// The data is the picture in the given coding: 0 is raw rows, 1 has 16-bit headers and 2 has byte
// headers. Other codings are refused.
std::vector<uint8_t> ddb(uint16_t w, uint16_t h, uint16_t depth, uint16_t coding, std::vector<uint8_t> data) {
  return ddb_file_bytes(w, h, depth, coding, data);
}

TEST(DrawImages, DeviceBitmapRowsAreRoundedAndFilledRowByRow) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    const int32_t slot = hmi_imageobjs[imageObject("./images_ddb/dial.png")].slot;
    // Width 3 at depth 16: rows of 6 bytes rounded to 8.
    ASSERT_TRUE(write_file("images/ddb_w3.png", ddb(3, 2, 16, 0, {1, 0x80, 2, 0x80, 3, 0x80, 4, 0x80, 5, 0x80, 6, 0x80})));
    // The load finds the file written above: a name under ./images_ddb/ stands for a file in
    // images/ with ddb_ in front of its name.
    ASSERT_EQ(nuvraLoadImageFile("./images_ddb/w3.png", slot), 1);
    const EglBitmap* b = hmi_rasters[slot].colourBitmap;
    EXPECT_EQ(b->colour_stride, 8);
    // Pixels are stored low byte first, so the bytes 1, 0x80 become 0x8001.
    EXPECT_EQ(colourRows(b), (std::vector<uint16_t>{0x8001, 0x8002, 0x8003, 0x8004, 0x8005, 0x8006}));
    // Depth 24: each row copies its own 6 bytes into a row of 8.
    ASSERT_TRUE(write_file("images/ddb_d24.png", ddb(2, 2, 24, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})));
    ASSERT_EQ(nuvraLoadImageFile("./images_ddb/d24.png", slot), 1);
    const EglBitmap* d = hmi_rasters[slot].colourBitmap;
    EXPECT_EQ(d->colour_stride, 8);
    // Read as plain bytes, since 3-byte pixels do not line up with the 16-bit ones of colourRows.
    // The second row starts at byte 8, not 6, and the two bytes of padding must be zero.
    const auto* bytes = static_cast<const uint8_t*>(d->colour->virt);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(bytes + 8, bytes + 16), (std::vector<uint8_t>{7, 8, 9, 10, 11, 12, 0, 0}));
    // Depth 8: rows of 5 bytes in 8 are shorter than the 16-bit pixels the
    // engine reads; the graphics library refuses such a bitmap and the slot
    // keeps its picture.
    ASSERT_TRUE(write_file("images/ddb_d8.png", ddb(5, 2, 8, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})));
    // Five 16-bit pixels would need 10 bytes, more than the stride of 8. The next check compares
    // with d, the picture of the load before, which must survive the refusal.
    EXPECT_EQ(nuvraLoadImageFile("./images_ddb/d8.png", slot), 0);
    EXPECT_EQ(hmi_rasters[slot].colourBitmap, d);
    EXPECT_EQ(faults(), 0u);
  }));
  board::halt();
}

// The filler 0x01 would itself pass for a byte header that copies two pixels, so a decoder that
// did not stop at the end of the picture would go on writing.
std::vector<uint8_t> followedBy(std::vector<uint8_t> coding, size_t further) {
  coding.resize(coding.size() + further, 0x01);
  return coding;
}

// The bytes of each row that come from the file, rows in file order.
std::vector<uint8_t> rowBytes(const EglBitmap* b, uint32_t srcRow) {
  std::vector<uint8_t> out;
  for (int y = 0; y < b->height; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(b->colour->virt) + y * b->colour_stride;
    // Only srcRow bytes are taken, without the padding up to the stride. Comparing bytes rather
    // than pixels lets one check serve depths 16 and 24.
    out.insert(out.end(), row, row + srcRow);
  }
  return out;
}

struct LoadCase {
  const char* what;
  uint16_t width, height, depth, coding;
  std::vector<uint8_t> data;
  std::vector<uint8_t> picture;  // empty: refused
};

// A coding may be longer than its picture (a header for every run); the file
// loads as long as its coding fills the picture, and whatever follows is left.
TEST(DrawImages, CodedPicturesLoadWhateverTheLengthOfTheirCoding) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    const int32_t slot = hmi_imageobjs[imageObject("./images_ddb/dial.png")].slot;
    // How the headers below count: a small header h copies the h + 1 pixels after it, so 02 copies
    // three. A header near the top of its range repeats the one pixel after it: FF gives 257 - 255
    // = 2 times, FD gives 4, and the word FFFD gives 65537 - 65533 = 4.
    const LoadCase cases[] = {
        {"FF 34 12: the pixel 0x1234 twice", 2, 1, 16, 2, {0xFF, 0x34, 0x12}, pixels16({0x1234, 0x1234})},
        {"01 11 00 22 00: five bytes for a picture of four", 2, 1, 16, 2, {0x01, 0x11, 0x00, 0x22, 0x00},
         pixels16({0x0011, 0x0022})},
        {"words FFFD 0007: the pixel 7 four times", 4, 1, 16, 1, pixels16({0xFFFD, 0x0007}), pixels16({7, 7, 7, 7})},
        {"one copy of three pixels: 7 bytes for 6", 3, 1, 16, 2, {0x02, 0x01, 0x80, 0x02, 0x80, 0x03, 0x80},
         pixels16({0x8001, 0x8002, 0x8003})},
        // Every pixel under a header of its own is the longest coding there is.
        {"byte headers of one pixel each: 9 bytes for 6", 3, 1, 16, 2,
         {0x00, 0x01, 0x80, 0x00, 0x02, 0x80, 0x00, 0x03, 0x80}, pixels16({0x8001, 0x8002, 0x8003})},
        {"word headers of one pixel each: 12 bytes for 6", 3, 1, 16, 1, pixels16({0, 0x8001, 0, 0x8002, 0, 0x8003}),
         pixels16({0x8001, 0x8002, 0x8003})},
        // Three bytes take two 16-bit pixels, the second one's low byte.
        {"depth 24, byte headers: 6 bytes for 3", 1, 1, 24, 2, {0x00, 0xAA, 0xBB, 0x00, 0xCC, 0xDD}, {0xAA, 0xBB, 0xCC}},
        {"depth 24, word headers: 8 bytes for 3", 1, 1, 24, 1, pixels16({0, 0xBBAA, 0, 0xDDCC}), {0xAA, 0xBB, 0xCC}},
        {"a run followed by 64 KiB", 4, 1, 16, 2, followedBy({0xFD, 0x07, 0x80}, 65536),
         pixels16({0x8007, 0x8007, 0x8007, 0x8007})},
        {"words followed by 64 KiB", 4, 1, 16, 1, followedBy(pixels16({0xFFFD, 0x8007}), 65536),
         pixels16({0x8007, 0x8007, 0x8007, 0x8007})},
        {"raw rows followed by 64 KiB", 2, 1, 16, 0, followedBy(pixels16({0x8001, 0x8002}), 65536),
         pixels16({0x8001, 0x8002})},
        // Refused: the slot keeps its picture.
        {"bytes that end one pixel early", 3, 1, 16, 2, {0x01, 0x01, 0x80, 0x02, 0x80}, {}},
        {"words that end one pixel early", 5, 1, 16, 1, pixels16({0xFFFD, 0x8007}), {}},
        {"a copy cut off inside its last pixel", 3, 1, 16, 2, {0x02, 0x01, 0x80, 0x02, 0x80, 0x03}, {}},
        {"words followed by an odd 64 KiB + 1", 4, 1, 16, 1, followedBy(pixels16({0xFFFD, 0x8007}), 65537), {}},
    };
    for (const LoadCase& c : cases) {
      ASSERT_TRUE(write_file("images/ddb_case.png", ddb(c.width, c.height, c.depth, c.coding, c.data))) << c.what;
      // A copy, not a reference: it keeps what the slot held before this load, for the refused
      // cases to compare with, while r below shows the slot as it is now.
      const HmiRaster before = hmi_rasters[slot];
      const int loaded = nuvraLoadImageFile("./images_ddb/case.png", slot);
      const HmiRaster& r = hmi_rasters[slot];
      if (c.picture.empty()) {
        EXPECT_EQ(loaded, 0) << c.what;
        EXPECT_EQ(r.colourBitmap, before.colourBitmap) << c.what;
        EXPECT_EQ(r.width, before.width) << c.what;
        EXPECT_EQ(r.height, before.height) << c.what;
        continue;
      }
      EXPECT_EQ(loaded, 1) << c.what;
      // After a failed load the slot still describes an earlier picture, and comparing that would
      // only add misleading failures.
      if (loaded != 1) continue;
      EXPECT_EQ(r.width, c.width) << c.what;
      EXPECT_EQ(r.height, c.height) << c.what;
      // The row length comes from the file's depth, not from the stride: 3 pixels at depth 16 are
      // 6 bytes, 1 pixel at depth 24 is 3.
      EXPECT_EQ(rowBytes(r.colourBitmap, c.width * nuvraDdbBytesPerPixel(c.depth)), c.picture) << c.what;
    }
    EXPECT_EQ(faults(), 0u);
  }));
  board::halt();
}

TEST(DrawImages, BrokenOrMissingFilesLeaveTheSlotAsItWas) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    const int32_t slot = hmi_imageobjs[imageObject("./images_ddb/dial.png")].slot;
    const HmiRaster before = hmi_rasters[slot];
    // 4 x 4 pixels of 2 bytes need 32 bytes, so 31 is one short.
    ASSERT_TRUE(write_file("images/ddb_short.png", ddb(4, 4, 16, 0, std::vector<uint8_t>(31, 0x80))));
    // The words FFFD 8007 already fill all four pixels, but the odd fifth byte still makes the
    // file invalid: word coding must have an even length, even past the end of the picture.
    ASSERT_TRUE(write_file("images/ddb_odd.png", ddb(4, 1, 16, 1, {0xFD, 0xFF, 0x07, 0x80, 0x00})));
    ASSERT_TRUE(write_file("images/ddb_coding3.png", ddb(1, 1, 16, 3, {0, 0x80})));
    // 65535 x 65535 x 2 is about 8.6 billion bytes, more than 32 bits can count, and the file
    // holds none of them.
    ASSERT_TRUE(write_file("images/ddb_huge.png", ddb(0xFFFF, 0xFFFF, 16, 0, {})));
    ASSERT_TRUE(write_file("images/notpng.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'}));
    // Refusals must print nothing to standard output. Only EXPECT is used until the capture is
    // fetched, because an early return would leave the output redirected.
    testing::internal::CaptureStdout();
    for (const char* name : {"./images_ddb/short.png", "./images_ddb/odd.png", "./images_ddb/coding3.png",
                             "./images_ddb/huge.png", "./images/notpng.png", "./images/none.png", ""}) {
      EXPECT_EQ(nuvraLoadImageFile(name, slot), 0) << name;
      EXPECT_EQ(hmi_rasters[slot].colourBitmap, before.colourBitmap) << name;
      EXPECT_EQ(hmi_rasters[slot].width, before.width) << name;
    }
    EXPECT_EQ(nuvraLoadImageFile(nullptr, slot), 0);
    // This picture is a good one, so the refusal can only come from the slot number.
    EXPECT_EQ(nuvraLoadImageFile("./images/logo.png", -1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }));
  board::halt();
}

TEST(DrawImages, TheLogicSwitchesAPictureByItsFileName) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    const int32_t image = imageObject("./images/mark.png");
    ASSERT_GE(image, 0);
    const int32_t slot = hmi_imageobjs[image].slot;
    EXPECT_EQ(hmi_rasters[slot].width, 24);
    // The current name again: nothing changes.
    EXPECT_EQ(sendText("draw_picture", "./images/mark.png"), 0);
    // The first picture has consumed its own damage by now, so a count of zero shows that the
    // repeated name added none.
    EXPECT_EQ(hmi_extents_count, 0);
    // Another name: the slot reloads and both boxes are damaged.
    EXPECT_EQ(sendText("draw_picture", "./images_ddb/dial_raw.png"), 1);
    EXPECT_STREQ(hmi_imageobjs[image].fileName, "./images_ddb/dial_raw.png");
    EXPECT_EQ(hmi_rasters[slot].width, 32);
    // The count has only a lower bound, so the test does not depend on whether the old and new
    // boxes stay separate or are joined.
    EXPECT_GE(hmi_extents_count, 1);
    // Draws the 32-pixel picture, so that the fault count at the end covers the reloaded slot too.
    update();
    // A file that is not there: no change, the old picture stays.
    EXPECT_EQ(sendText("draw_picture", "./images/none.png"), 0);
    EXPECT_EQ(hmi_rasters[slot].width, 32);
    EXPECT_EQ(faults(), 0u);
  }));
  board::halt();
}

}  // namespace
