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

// The box of the first child of a text object's parent: its frame.
HmiExtent frameOf(const char* anim) {
  const HmiDobj& parent = hmi_dobjs[hmi_dobjs[target(anim)].parent];
  const HmiObjRef& r = hmi_children[parent.firstChild];
  return r.kind == HMI_REF_DYNAMIC ? hmi_dobjs[r.index].box : hmi_sobjs[r.index].box;
}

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

// Fit to parent keeps the longest beginning whose box, where the object is
// placed, lies inside the parent's box. Expected counts from the font's own
// glyph metrics: k letters M from pen x span x + s*o .. x + s*((k-1)*A + o + g).
TEST(TextObject, FitToParentKeepsWhatLiesInsideTheParentWherePlaced) {
  ASSERT_TRUE(withDisplay([] {
    const HmiFontChar* m = nuvraFindGlyph(nuvraObjectFont(0), 'M');
    ASSERT_NE(m, nullptr);
    const int32_t A = m->advance, o = m->xOffset, g = m->width;
    const std::string text(40, 'M');
    struct Case {
      const char *anim, *on;
      int32_t pen, scale;
    } cases[] = {
        {"fit_edge", "fit_edge_on", 10, 1},           // at the frame's left edge
        {"fit_inside", "fit_inside_on", 160, 1},    // 30 px inside it
        {"fit_off", "fit_off_on", 250, 1},             // 20 px left of it
        {"fit_scaled", "fit_scaled_on", 390, 2},    // scaled twice as wide
    };
    for (const Case& c : cases) {
      send(c.on, 1);
      sendText(c.anim, text);
      // The parent's right edge is its frame's; its left edge the frame's or
      // the text's own start, whichever is further left.
      const int32_t right = frameOf(c.anim).x1;
      int32_t expected = 0;
      while (expected < 40 && c.pen + c.scale * (expected * A + o + g) <= right) ++expected;
      EXPECT_EQ(shown(c.anim), std::string(static_cast<size_t>(expected), 'M')) << c.anim;
      EXPECT_GT(expected, 0) << c.anim;
      EXPECT_LE(hmi_dobjs[target(c.anim)].box.x1, right) << c.anim;
    }
    // What the old width-only rule let overhang: from 30 px inside, fewer fit.
    EXPECT_LT(shown("fit_inside").size(), shown("fit_edge").size());
  }));
  board::halt();
}

// Every move of the cursor reports its pixel offset in the shown text: the
// advances of the characters before it.
TEST(TextObject, EveryCursorMoveReportsItsOffset) {
  ASSERT_TRUE(withDisplay([] {
    HmiFontHeader* f = nuvraObjectFont(0);
    auto advance = [f](const std::string& s) {
      int32_t x = 0;
      for (unsigned char ch : s) x += nuvraFindGlyph(f, ch)->advance;
      return x;
    };
    const int32_t report = id("cursor_line_report");
    sendText("cursor_line", "AbcW");
    send("cursor_line_edit", 1);
    auto after = [&](const char* name, int32_t value) {
      hmi_curValue[report] = -7;
      send(name, value);
      return hmi_curValue[report];
    };
    struct Move {
      const char* name;
      int32_t value;
      const char* before;
    } moves[] = {
        {"cursor_line_mode", 7, ""},       // to the start of the text
        {"cursor_line_move", 2, "Ab"},     // two on
        {"cursor_line_mode", 8, "AbcW"},   // to its end
        {"cursor_line_move", -1, "Abc"},   // one back
        {"cursor_line_move", -10000, ""},  // to the start
        {"cursor_line_move", 10000, "AbcW"},
        {"cursor_line_mode", 1, ""},       // to the display start
        {"cursor_line_mode", 3, "AbcW"},   // after the last character shown
    };
    for (const Move& mv : moves) {
      EXPECT_EQ(after(mv.name, mv.value), advance(mv.before)) << mv.name << " " << mv.value;
    }
  }));
  board::halt();
}

}  // namespace
