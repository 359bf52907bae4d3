// Text input/output objects: texts sent one character at a time, numbers
// routed on enter, field widths and alignments, number formats, the
// highlight colour, the box of an empty text, the missing-glyph message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/nuvra_extent.h"
#include "runtime/tests/draw_fixture.h"

using namespace drawtest;

namespace {

HmiTextio& textio(const char* anim) { return hmi_textios[hmi_dobjs[target(anim)].index]; }
std::string shown(const char* anim) {
  const HmiLabel& l = hmi_labels[textio(anim).label];
  return l.text != nullptr ? l.text : "";
}
HmiExtent labelBox(const char* anim) { return hmi_labels[textio(anim).label].box; }

int32_t dobjLabelled(const char* text) {
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    if (hmi_dobjs[i].type == HMI_TYPE_LABEL && std::strcmp(hmi_labels[hmi_dobjs[i].index].text, text) == 0) return i;
  }
  return -1;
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

TEST(TextObject, TwelvePointFiveIsLeftAlignedToItsSiblingAndDrawnOnce) {
  ASSERT_TRUE(withDisplay([] {
    settle();
    const int32_t rangeValue = id("draw_range_value");
    EXPECT_EQ(sendText("draw_speed", "12.5"), 1);
    EXPECT_EQ(shown("draw_speed"), "12.5");
    // Alignment 4: the text's left edge on the caption's left edge.
    const int32_t caption = dobjLabelled("Speed");
    ASSERT_GE(caption, 0);
    EXPECT_EQ(hmi_dobjs[target("draw_speed")].box.x0, hmi_dobjs[caption].box.x0);
    update();
    // The same text again changes nothing and damages nothing.
    EXPECT_EQ(sendText("draw_speed", "12.5"), 0);
    EXPECT_EQ(hmi_extents_count, 0);
    // 12.5 is no number for enter: nothing reaches the range's integer value.
    sendText("draw_range", "12.5");
    EXPECT_EQ(hmi_curValue[rangeValue], 0);
  }));
  board::halt();
}

TEST(TextObject, FortyTwoIsRoutedToTheIntegerValue) {
  ASSERT_TRUE(withDisplay([] {
    const int32_t rangeValue = id("draw_range_value");
    EXPECT_EQ(sendText("draw_range", "42"), 1);
    EXPECT_EQ(hmi_curValue[rangeValue], 42);
    EXPECT_EQ(hmi_custI[nuvraFindCustI(target("draw_range"), 128)].value, 42);
    EXPECT_EQ(shown("draw_range"), "42");
    EXPECT_EQ(textio("draw_range").sending, 0);
    // Alignment 6 centres the text on the unit before it: centres equal
    // within the half pixel that odd widths leave.
    const int32_t unit = dobjLabelled("km");
    ASSERT_GE(unit, 0);
    const HmiExtent& u = hmi_dobjs[unit].box;
    const HmiExtent& t = hmi_dobjs[target("draw_range")].box;
    EXPECT_LE(std::abs((u.x0 + u.x1) - (t.x0 + t.x1)), 1);
  }));
  board::halt();
}

TEST(TextObject, AnEmptyTextMeasuresAsI) {
  ASSERT_TRUE(withDisplay([] {
    sendText("draw_speed", "188");
    EXPECT_EQ(send("draw_speed_clear", 1), 1);
    EXPECT_EQ(shown("draw_speed"), "");
    HmiFontHeader* f = nuvraObjectFont(1);
    const HmiFontChar* i = nuvraFindGlyph(f, 'i');
    ASSERT_NE(i, nullptr);
    const HmiExtent b = labelBox("draw_speed");
    EXPECT_EQ(b.x0, i->xOffset);
    EXPECT_EQ(b.x1, i->xOffset + i->width);
    EXPECT_EQ(b.y0, 0);
    EXPECT_EQ(b.y1, f->height);
  }));
  board::halt();
}

TEST(TextObject, AMissingGlyphIsReportedOnceInAll) {
  ASSERT_TRUE(withDisplay([] {
    testing::internal::CaptureStdout();
    sendText("draw_speed", "\x81");
    sendText("draw_range", "\x82");
    update();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Nuvra code gen message: char 0xffffff81 missing from font "
                   "-misc-DejaVu Sans-bold-r-normal--*-240-*-*-*-*-*-*\n");
  }));
  board::halt();
}

TEST(TextObject, ColourTextSetsTheHighlight) {
  ASSERT_TRUE(withDisplay([] {
    const int32_t o = target("draw_speed");
    auto colour = [o](const std::string& text) {
      for (unsigned char c : text) nuvraTextioHandleEvent(o, 0, 0, 2097152, -1, c);
      return nuvraTextioHandleEvent(o, 0, 0, 2097152, -1, 0);
    };
    EXPECT_EQ(colour("#ff0000"), 1);
    EXPECT_EQ(textio("draw_speed").highlight, 0x000000FF);
    EXPECT_EQ(colour("0 255 0"), 1);
    EXPECT_EQ(textio("draw_speed").highlight, 0x0000FF00);
    EXPECT_EQ(colour("nonsense"), 1);
    EXPECT_EQ(textio("draw_speed").highlight, 0x0000FF00);
  }));
  board::halt();
}

// The shown string and number formats need no display.
struct Field {
  const char* text;
  int width, alignment;
  const char* shown;
};

TEST(TextObjectString, FieldWidthsAndAlignments) {
  const Field cases[] = {
      {"-42", 6, 2, "-00042"}, {"abc", 6, 2, "abc"},     {"42", 5, 2, "00042"},  {" 17 ", 4, 2, "0017"},
      {"ab", 5, 1, "   ab"},   {"ab", 5, 3, "  ab"},     {"abc", 6, 3, "  abc"}, {"12345", 3, 1, "123"},
      {"12345", 3, 2, "123"},  {"ab", 5, 0, "ab"},       {"ab", 0, 1, "ab"},
      // A number exactly as wide as its field is shown as it is.
      {"42", 2, 2, "42"},
  };
  for (const Field& c : cases) {
    HmiTextio t{};
    char buffer[32];
    std::strcpy(buffer, c.text);
    HmiCustS e{2, 0, buffer, 0, 32};
    char out[64];
    const int32_t n = nuvraTextioDisplayString(-1, &t, &e, out, sizeof out, c.alignment, c.width, 0);
    EXPECT_STREQ(out, c.shown) << c.text << " in " << c.width << " aligned " << c.alignment;
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.shown)));
  }
}

TEST(TextObjectString, ShownPartStartsAtTheDisplayStart) {
  HmiTextio t{};
  t.displayStart = 2;
  char buffer[16] = "abcdefg";
  HmiCustS e{2, 0, buffer, 0, 16};
  char out[16];
  nuvraTextioDisplayString(-1, &t, &e, out, sizeof out, 1, 3, 0);
  EXPECT_STREQ(out, "cde");
  nuvraTextioDisplayString(-1, &t, &e, out, sizeof out, 0, 0, 0);
  EXPECT_STREQ(out, "cdefg");
}

struct Format {
  int32_t value, type, precision;
  const char* text;
};

TEST(TextObjectString, NumberFormats) {
  const Format cases[] = {
      {255, 1, 0, "ff"},   // "%.1x"
      {255, 1, -1, "ff"},  // "%x"
      {8, 2, 0, "10"},     {7, 0, 3, "007"},   {0x3FFFF, 0, 0, "-1"},  // low 18 bits, signed
      {0x40005, 0, 0, "5"}, {42, 3, 0, "42"},  {42, 3, 2, "42.00"}, {0, 0, 0, "0"},
  };
  for (const Format& c : cases) {
    HmiTextio t{};
    HmiCustS e{2, 0, nullptr, 0, 0};
    nuvraTextioFormatNumber(&t, &e, c.value, c.type, c.precision);
    ASSERT_NE(e.string, nullptr);
    EXPECT_STREQ(e.string, c.text) << c.value << " type " << c.type << " precision " << c.precision;
    EXPECT_EQ(e.cursor, static_cast<int16_t>(std::strlen(c.text)));
    std::free(e.string);
  }
}

TEST(TextObjectString, NumbersParseInEveryBase) {
  struct P {
    const char* text;
    int ok;
    long value;
  };
  const P cases[] = {{"42", 1, 42},   {" 42 ", 1, 42}, {"0x1F", 1, 31}, {"017", 1, 15}, {"-7", 1, -7},
                     {"12.5", 0, 0},  {"", 0, 0},      {"abc", 0, 0},   {"4 2", 0, 0}};
  for (const P& c : cases) {
    long v = 0;
    EXPECT_EQ(nuvraParseNumber(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// A shortage while a text grows leaves the text as it was.
void* refuse(uint32_t) { return nullptr; }

TEST(TextObject, AShortageWhileGrowingLeavesTheText) {
  ASSERT_TRUE(withDisplay([] {
    sendText("draw_speed", "12");
    void* (*saved)(uint32_t) = nuvraTextAllocate;
    nuvraTextAllocate = refuse;
    sendText("draw_speed", "a much longer text than the buffer holds");
    nuvraTextAllocate = saved;
    // What fitted the old buffer was taken, nothing past it was written.
    const HmiCustS& e = hmi_custS[nuvraFindCustS(target("draw_speed"), 2)];
    const std::string edit = e.string;
    EXPECT_LT(static_cast<int32_t>(edit.size()), e.capacity);
    EXPECT_EQ(std::string("a much longer text than the buffer holds").compare(0, edit.size(), edit), 0);
    EXPECT_EQ(shown("draw_speed"), "12");
    EXPECT_EQ(faults(), 0u);
  }));
  board::halt();
}

}  // namespace
