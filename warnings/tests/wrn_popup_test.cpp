// Pop-up contents against the recording display: each id's requests in order,
// both units, both off-road flags, the trailer-gain line and its live update.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/hmi_gfx.h"
#include "platform/tests/gfx_recorder.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/tests/fake_mm.h"
#include "warnings/tests/wrn_world.h"
#include "warnings/wrn_mgr.h"
#include "warnings/wrn_popup.h"

namespace {

// Each pop-up's requests in order. L1..L4 large lines, S1, S2, S4 small lines
// (language text ids), I icon card, C layout card, G the gain text on line 1,
// B the bar graph := output. "a|b": a with English units, b with metric;
// "a/b": a unless the vehicle is off-road equipped, then b.
const char* const kContents[83] = {
    "",
    /* 1 */ "L1=71 L2=72 C=4",
    /* 2 */ "L1=73 L2=74 C=19",
    /* 3 */ "L1=78 L2=82 I=7 C=6",
    /* 4 */ "L1=75 L2=76 C=19",
    /* 5 */ "L1=79 L2=82 I=8 C=6",
    /* 6 */ "L1=81 L2=82 I=9 C=6",
    /* 7 */ "L1=80 L2=82 I=10 C=6",
    /* 8 */ "L1=77 I=11 C=5",
    /* 9 */ "L1=73 L2=148 C=19",
    /* 10 */ "L1=73 L2=149 C=19",
    /* 11 */ "L1=150 L2=94 C=19",
    /* 12 */ "L1=88 L2=89 C=19",
    /* 13 */ "L1=141 L2=142 C=19",
    /* 14 */ "I=6 L1=734 L2=735 C=6",
    /* 15 */ "I=15 C=7",
    /* 16 */ "I=5 L1=732 L2=733 C=6",
    /* 17 */ "L1=172 L2=173 C=19",
    /* 18 */ "L1=83 L2=84 C=4",
    /* 19 */ "L1=85 L2=86 C=4",
    /* 20 */ "L1=87 C=3",
    /* 21 */ "",
    /* 22 */ "L3=83 L4=90 I=12 C=16",
    /* 23 */ "L1=93 L2=94 C=19",
    /* 24 */ "L1=95 L2=96 C=19",
    /* 25 */ "L1=97 C=18",
    /* 26 */ "L1=98 C=18",
    /* 27 */ "L1=99 C=18",
    /* 28 */ "L1=100 C=18",
    /* 29 */ "L1=101 C=18",
    /* 30 */ "L1=102 C=18",
    /* 31 */ "L1=103 L2=94 C=19",
    /* 32 */ "L1=104 I=3 C=13",
    /* 33 */ "L1=83 L2=145 I=2 C=20",
    /* 34 */ "L1=83 L2=146 I=2 C=20",
    /* 35 */ "L1=146 L2=130 C=19",
    /* 36 */ "L1=145 L2=130 C=19",
    /* 37 */ "L1=170 L2=171 C=19",
    /* 38 */ "I=2 C=12",
    /* 39 */ "L1=106 L2=107 I=14 C=14",
    /* 40 */ "L1=108 L2=109 I=14 C=14",
    /* 41 */ "L1=151 L2=152 C=19",
    /* 42 */ "L1=153 L2=94 C=19",
    /* 43 */ "L1=154 C=18",
    /* 44 */ "L1=155 C=8",
    /* 45 */ "G L2=157 C=9",
    /* 46 */ "G B S4=158 C=11",
    /* 47 */ "L1=147 L2=372 C=4",
    /* 48 */ "L1=159 C=18",
    /* 49 */ "L1=160 L2=161|167 C=9",
    /* 50 */ "L1=160 L2=162 C=9",
    /* 51 */ "L1=160 L2=163 C=9",
    /* 52 */ "L1=160 L2=164 C=9",
    /* 53 */ "L1=165 L2=161|167 C=9",
    /* 54 */ "L1=165 L2=162 C=9",
    /* 55 */ "L1=165 L2=163 C=9",
    /* 56 */ "L1=165 L2=164 C=9",
    /* 57 */ "L1=166 C=8",
    /* 58 */ "L1=83 L2=105 C=19",
    /* 59 */ "L1=435 L2=436 C=19",
    /* 60 */ "L1=74 L2=438 C=19",
    /* 61 */ "L1=74 C=19 L2=436/440",
    /* 62 */ "L1=74 C=19 L2=437/439",
    /* 63 */ "L1=435 L2=437 C=19",
    /* 64 */ "L1=143 L2=144 C=19",
    /* 65 */ "L1=110 L2=111 C=19",
    /* 66 */ "L1=112 L2=113|114 C=19",
    /* 67 */ "L1=115 L2=111 C=19",
    /* 68 */ "L1=116 L2=117 C=19",
    /* 69 */ "L1=118 L2=119 C=19",
    /* 70 */ "L1=120 L2=121 C=19",
    /* 71 */ "L1=122 L2=119 C=19",
    /* 72 */ "L1=123 L2=124|168 C=19",
    /* 73 */ "L1=125 L2=126 C=19",
    /* 74 */ "L1=127 L2=125 C=19",
    /* 75 */ "L1=128 L2=131 I=1 C=14",
    /* 76 */ "L1=128 L2=130 I=1 C=14",
    /* 77 */ "L1=133 L2=89 S1=135|169 S2=136 I=1 C=15",
    /* 78 */ "L1=133 L2=89 S1=135|169 S2=136 I=1 C=15",
    /* 79 */ "L1=134 L2=137 I=1 C=14",
    /* 80 */ "L1=128 L2=130 S1=138 S2=139 I=1 C=17",
    /* 81 */ "L1=128 L2=140 I=1 C=14",
    /* 82 */ "L1=133 L2=132 I=1 C=14",
};

std::string Describe(const GfxCall& c) {
  switch (c.kind) {
    case GfxCall::kValue:
      return std::string(GfxName(c.animation)) + "=" + std::to_string(c.value);
    case GfxCall::kText:
      return std::string(GfxName(c.animation)) + "=\"" + c.text + "\"";
    case GfxCall::kLanguageText:
      return std::string(GfxName(c.animation)) + "=text " + std::to_string(c.value);
    case GfxCall::kMark:
      return "mark";
    default:
      return "other";
  }
}

std::vector<std::string> Recorded() {
  std::vector<std::string> out;
  for (const GfxCall& c : gGfx.calls) out.push_back(Describe(c));
  return out;
}

uint16_t LineOf(const std::string& key) {
  if (key == "L1") return HMI_ANIM_warnings_line_1_text;
  if (key == "L2") return HMI_ANIM_warnings_line_2_text;
  if (key == "L3") return HMI_ANIM_warnings_line_3_text;
  if (key == "L4") return HMI_ANIM_warnings_line_4_text;
  if (key == "S1") return HMI_ANIM_warnings_line_1_small_text;
  if (key == "S2") return HMI_ANIM_warnings_line_2_small_text;
  return HMI_ANIM_warnings_line_4_small_text;
}

// The requests a row stands for, as Describe writes them.
std::vector<std::string> Expected(const char* row, bool metric, bool off_road, const std::string& gain_text,
                                  uint16_t output) {
  std::vector<std::string> out;
  std::istringstream in(row);
  std::string token;
  while (in >> token) {
    if (token == "G") {
      out.push_back("warnings_line_1_text=\"" + gain_text + "\"");
      continue;
    }
    if (token == "B") {
      out.push_back("warnings_bar_graph_value=" + std::to_string(output));
      continue;
    }
    const std::string key = token.substr(0, token.find('='));
    std::string value = token.substr(token.find('=') + 1);
    if (const auto bar = value.find('|'); bar != std::string::npos) {
      value = metric ? value.substr(bar + 1) : value.substr(0, bar);
    }
    if (const auto slash = value.find('/'); slash != std::string::npos) {
      value = off_road ? value.substr(slash + 1) : value.substr(0, slash);
    }
    if (key == "I") {
      out.push_back("warnings_icons_deck=" + value);
    } else if (key == "C") {
      out.push_back("warnings_config=" + value);
    } else {
      out.push_back(std::string(GfxName(LineOf(key))) + "=text " + value);
    }
  }
  if (!out.empty()) out.push_back("mark");
  return out;
}

class Contents : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_mm_reset(1);
    HmiLngSetLanguage(0);
    WrnWorldReset(4);
    gGfx.Clear();
  }
  void Data(uint32_t gain, uint32_t output, uint32_t off_road) {
    WrnRawPut("TrailerBrakeGain", gain);
    WrnRawPut("TrailerBrakeOutput", output);
    WrnRawPut("OffRoadEquipped", off_road);
    HmiRxDecode();
    gGfx.Clear();
  }
};

// Every id 0..90 with both units and both off-road flags: its requests in order,
// then the mark; 21, 0 and ids past 82 post nothing.
TEST_F(Contents, EveryIdPostsItsRowInOrder) {
  for (int metric = 0; metric <= 1; ++metric) {
    for (int off_road = 0; off_road <= 1; ++off_road) {
      gWrn.units_metric = static_cast<uint8_t>(metric);
      Data(55, 7, static_cast<uint32_t>(off_road));
      for (uint16_t id = 0; id <= 90; ++id) {
        SCOPED_TRACE("id " + std::to_string(id) + " metric " + std::to_string(metric) + " off-road " +
                     std::to_string(off_road));
        gGfx.Clear();
        WrnPopupShow(id);
        const char* row = id < 83 ? kContents[id] : "";
        EXPECT_EQ(Recorded(), Expected(row, metric != 0, off_road != 0, "Trailer Brake Gain:   5.5", 7));
      }
    }
  }
}

// The units are read each time the body runs, and a redraw marks the display
// changed, or a units change would leave the old units on screen.
TEST_F(Contents, UnitsChangeRedrawPostsTheNewUnitsAndMarks) {
  WrnPopupShow(49);
  EXPECT_EQ(gGfx.language_text[HMI_ANIM_warnings_line_2_text], 161);  // "Slow to 3 MPH"
  gGfx.Clear();
  gWrn.units_metric = 1;
  WrnPopupShow(49);
  EXPECT_EQ(gGfx.language_text[HMI_ANIM_warnings_line_2_text], 167);  // "Slow to 5 KPH"
  ASSERT_FALSE(gGfx.calls.empty());
  EXPECT_EQ(gGfx.calls.back().kind, GfxCall::kMark);
  EXPECT_EQ(gGfx.marks, 1);
}

// "%s %2u.%1u" from text 156: gains 0, 55 and 100 (a received 150 reads as
// 100), in each language.
TEST_F(Contents, GainLineFormatsWholeAndTenths) {
  struct Case {
    uint32_t raw;
    const char* english;
  };
  const Case cases[] = {{0, "Trailer Brake Gain:   0.0"},
                        {55, "Trailer Brake Gain:   5.5"},
                        {100, "Trailer Brake Gain:  10.0"},
                        {150, "Trailer Brake Gain:  10.0"}};
  for (const Case& k : cases) {
    Data(k.raw, 10, 0);
    WrnPopupShowTrailerBrakeGainNoTrailer();
    EXPECT_EQ(gGfx.text[HMI_ANIM_warnings_line_1_text], k.english);
    EXPECT_EQ(gGfx.marks, 0);  // the body alone does not mark
    gGfx.Clear();
    WrnPopupShowTrailerBrakeGainOutput();
    EXPECT_EQ(gGfx.text[HMI_ANIM_warnings_line_1_text], k.english);
    EXPECT_EQ(gGfx.value[HMI_ANIM_warnings_bar_graph_value], 10);
  }
  const std::string tail = " 5.5";  // the whole part in two characters
  for (uint8_t language = 1; language <= 2; ++language) {
    HmiLngSetLanguage(language);
    Data(55, 0, 0);
    WrnPopupShow(45);
    const std::string shown = gGfx.text[HMI_ANIM_warnings_line_1_text];
    EXPECT_EQ(shown, std::string(HmiLngTextOf(156)) + " " + tail);
    EXPECT_LE(shown.size(), 25u);
  }
  HmiLngSetLanguage(0);
}

// The live update reposts only on a change of the gain (46: or the output),
// one shown gain shared by both, and marks the display changed.
TEST_F(Contents, LiveGainUpdateOnlyOnChange) {
  Data(0, 0, 0);
  WrnTrailerGainUpdate(45);  // gain 0 is what the update remembers at start
  EXPECT_TRUE(gGfx.calls.empty());

  Data(55, 0, 0);
  WrnTrailerGainUpdate(45);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"warnings_line_1_text=\"Trailer Brake Gain:   5.5\"", "mark"}));
  gGfx.Clear();
  WrnTrailerGainUpdate(45);
  EXPECT_TRUE(gGfx.calls.empty());

  // 46 shares the shown gain: only the output changed.
  Data(55, 4, 0);
  WrnTrailerGainUpdate(46);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"warnings_line_1_text=\"Trailer Brake Gain:   5.5\"",
                                                 "warnings_bar_graph_value=4", "mark"}));
  gGfx.Clear();
  WrnTrailerGainUpdate(46);
  EXPECT_TRUE(gGfx.calls.empty());

  // A full body changes nothing remembered.
  Data(100, 4, 0);
  WrnPopupShow(46);
  gGfx.Clear();
  WrnTrailerGainUpdate(46);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"warnings_line_1_text=\"Trailer Brake Gain:  10.0\"",
                                                 "warnings_bar_graph_value=4", "mark"}));

  // Other ids do nothing.
  Data(20, 1, 0);
  for (uint16_t id : {0, 12, 21, 44, 47, 83, 0xFFFF}) WrnTrailerGainUpdate(id);
  EXPECT_TRUE(gGfx.calls.empty());

  // The manager's start forgets the shown values.
  WrnMgrInit();
  Data(0, 0, 0);
  WrnTrailerGainUpdate(46);
  EXPECT_TRUE(gGfx.calls.empty());
}

}  // namespace
