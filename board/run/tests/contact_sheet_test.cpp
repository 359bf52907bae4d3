// The contact sheets: pictures shrunk to half size, whole names beneath them
// in a font whose letters read right, as many sheets of one screen as needed.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "board/run/contact_sheet.h"
#include "board/run/runner.h"
#include "tools/tests/run_tool.h"

namespace {

using board::run::LabelFont;

// The lowest and highest rows of a text's ink.
std::pair<int, int> ink_rows(const LabelFont& font, const std::string& text) {
  const std::vector<uint8_t> cov = font.coverage(text);
  const int w = font.width(text);
  int top = -1, bottom = -1;
  for (int y = 0; y < font.line_height(); ++y)
    for (int x = 0; x < w; ++x)
      if (cov[size_t(y) * size_t(w) + size_t(x)] > 64) {
        if (top < 0) top = y;
        bottom = y;
      }
  return {top, bottom};
}

struct ContactSheet : testing::Test {
  void SetUp() override { ASSERT_TRUE(font.open(&error)) << error; }
  // n panel pictures in one colour, named as a run names them.
  std::vector<std::string> panel_pictures(const tool_test::Folder& folder, int n) {
    display::Picture p;
    p.width = 480;
    p.height = 272;
    p.rgb.assign(size_t(p.width) * size_t(p.height), 0x336699);
    std::vector<std::string> shots;
    for (int i = 1; i <= n; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "%s/%03d_line%03d_field_Odometer_%d.png", folder.path.c_str(), i, i + 1, i);
      if (!display::write_png(name, p, &error)) break;
      shots.push_back(name);
    }
    return shots;
  }
  LabelFont font;
  std::string error;
};

// "p" and "g" reach below the line that "P" and "9" stand on, and start lower.
TEST_F(ContactSheet, LettersWithDescendersReadAsThemselves) {
  for (const auto& [low, tall] : {std::pair{"p", "P"}, std::pair{"g", "9"}, std::pair{"q", "O"}}) {
    const auto l = ink_rows(font, low), t = ink_rows(font, tall);
    ASSERT_GE(l.first, 0) << low;
    ASSERT_GE(t.first, 0) << tall;
    EXPECT_GT(l.second, t.second) << low << " against " << tall;
    EXPECT_GT(l.first, t.first) << low << " against " << tall;
  }
}

// A name is never cut: its lines, joined, give it whole, each within the
// thumbnail's width, broken after an underscore where one is.
TEST_F(ContactSheet, ANameIsWrittenWholeInLinesThatFit) {
  const std::string names[] = {
      // As long as names get: 60 characters.
      board::run::shot_name(26, 49, {"field", "RemoteStartFrontDefrostSetting", "1", "and", "3", "more"}),
      board::run::shot_name(123, 456, {"warning", "TrailerStatusBits", "16", "and", "12", "more"}),
      std::string(70, 'W'),  // no place to break
      "001_end",
  };
  ASSERT_EQ(60u, names[0].size());
  for (const std::string& name : names) {
    const std::vector<std::string> lines = font.wrap(name, board::run::kThumbWidth);
    std::string joined;
    for (const std::string& l : lines) {
      joined += l;
      EXPECT_LE(font.width(l), board::run::kThumbWidth) << l;
      EXPECT_FALSE(l.empty()) << name;
    }
    EXPECT_EQ(name, joined);
    if (name.find('_') != std::string::npos) {
      for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ('_', lines[i].back()) << lines[i];
    }
  }
  EXPECT_EQ(1u, font.wrap("001_end", board::run::kThumbWidth).size());
  EXPECT_GE(font.wrap(names[0], board::run::kThumbWidth).size(), 2u);
}

// Each thumbnail pixel is the mean of the 2 x 2 block it stands for.
TEST_F(ContactSheet, APanelPictureShrinksToHalfItsSize) {
  display::Picture p;
  p.width = 480;
  p.height = 272;
  p.rgb.resize(size_t(p.width) * size_t(p.height));
  const uint32_t block[4] = {0x000000, 0xFFFFFF, 0x102030, 0x302010};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.rgb[size_t(y) * 480 + size_t(x)] = block[(y % 2) * 2 + x % 2];
  p.rgb[0] = 0xFF0000;  // the top left block: (255 + 255 + 16 + 48) / 4 = 143.5 red
  const display::Picture t = board::run::thumbnail(p);
  ASSERT_EQ(240, t.width);
  ASSERT_EQ(136, t.height);
  // (0 + 255 + 16 + 48) / 4 = 79.75 red, (0 + 255 + 32 + 32) / 4 green, (0 + 255 + 48 + 16) / 4 blue.
  EXPECT_EQ(0x505050u, t.at(1, 1));
  EXPECT_EQ(0x505050u, t.at(239, 135));
  EXPECT_EQ(0x905050u, t.at(0, 0));
}

// 61 pictures make three sheets of at most 6 x 5 pictures, each within a
// 1920 x 1080 screen, named contact_sheet.png, contact_sheet_2.png, ...
TEST_F(ContactSheet, ManyPicturesGoOnSeveralSheetsOfAScreenEach) {
  tool_test::Folder folder;
  const std::vector<std::string> shots = panel_pictures(folder, 61);
  ASSERT_EQ(61u, shots.size());
  std::vector<std::string> written;
  ASSERT_TRUE(board::run::write_contact_sheets(shots, folder.path, &written, &error)) << error;
  EXPECT_EQ((std::vector<std::string>{folder.path + "/contact_sheet.png", folder.path + "/contact_sheet_2.png",
                                      folder.path + "/contact_sheet_3.png"}),
            written);
  const int cell_h = 136 + 4 + font.line_height();  // each name on one line
  const int sizes[][2] = {{8 + 6 * (240 + 8), 8 + 5 * (cell_h + 8)},
                          {8 + 6 * (240 + 8), 8 + 5 * (cell_h + 8)},
                          {8 + 240 + 8, 8 + cell_h + 8}};
  for (size_t i = 0; i < written.size(); ++i) {
    display::Picture sheet;
    ASSERT_TRUE(display::read_png(written[i], &sheet)) << written[i];
    EXPECT_EQ(sizes[i][0], sheet.width) << written[i];
    EXPECT_EQ(sizes[i][1], sheet.height) << written[i];
    EXPECT_LE(sheet.width, 1920);
    EXPECT_LE(sheet.height, 1080);
    // The first picture in its place, at half size.
    EXPECT_EQ(0x336699u, sheet.at(8, 8)) << written[i];
    EXPECT_EQ(0x336699u, sheet.at(8 + 239, 8 + 135)) << written[i];
  }
}

// Asked after each sheet, a stop ends the writing with that sheet whole and
// nothing of the next.
TEST_F(ContactSheet, AStopEndsTheSheetsAfterAWholeOne) {
  tool_test::Folder folder;
  const std::vector<std::string> shots = panel_pictures(folder, 61);
  ASSERT_EQ(61u, shots.size()) << error;
  struct Case {
    int stop_after;  // sheets written when the stop is asked for
    std::vector<std::string> sheets;
  } cases[] = {
      {1, {"contact_sheet.png"}},
      {2, {"contact_sheet.png", "contact_sheet_2.png"}},
      {9, {"contact_sheet.png", "contact_sheet_2.png", "contact_sheet_3.png"}},  // 61 pictures fill 3
  };
  for (const Case& c : cases) {
    for (const char* f : {"contact_sheet.png", "contact_sheet_2.png", "contact_sheet_3.png"})
      std::filesystem::remove(folder.path + "/" + f);
    int asked = 0;
    std::vector<std::string> written;
    ASSERT_TRUE(board::run::write_contact_sheets(shots, folder.path, &written, &error,
                                                 [&] { return ++asked >= c.stop_after; }))
        << error;
    std::vector<std::string> want;
    for (const std::string& f : c.sheets) want.push_back(folder.path + "/" + f);
    EXPECT_EQ(want, written) << c.stop_after;
    const std::set<std::string> left = folder.files();
    EXPECT_EQ(shots.size() + c.sheets.size(), left.size()) << c.stop_after;
    for (const std::string& f : c.sheets) {
      display::Picture sheet;
      EXPECT_TRUE(display::read_png(folder.path + "/" + f, &sheet)) << f << " is not whole";
    }
  }
}

}  // namespace
