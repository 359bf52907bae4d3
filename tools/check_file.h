// The design check's file (design/checks/*.yaml), read whole, with its
// language files, and every value's type checked before the check runs: a
// fault is one line naming the file, line and column, what was expected and
// what was found.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/hmi_tables.h"

// A value sent to a name, and where it was written ("file:line:column") for
// the check's problems.
struct CheckStep {
  std::string name;
  int32_t value;
  std::string at;
};

// A page mark or an application mark: its colour (0x00BBGGRR) and box size,
// last pixel included.
struct CheckMark {
  int32_t colour = -1;
  int w = 0, h = 0;
};

// What every screen shares (`style`): the title's place and look, the chosen
// mark, the page marks and the application marks, the least contrasts, and
// what the system sends as a pop-up shows and hides over any screen.
struct CheckStyle {
  bool title = false;
  int titleX = 0, titleY = 0;
  int32_t titleColour = -1;
  std::string titleFont;     // "<TrueType file name> <pixels>"
  std::string iconSide;      // left, right or empty (any)
  std::string chosen;        // the chosen mark's image file
  CheckMark lit, dim;        // page marks
  CheckMark appLit, appDim;  // application marks
  double text = 0, dimText = 0;
  std::vector<int32_t> dimColours;  // texts in these colours are inactive on purpose: the dim rule
  std::vector<CheckStep> popup;     // sent in order, whatever is shown
};

// Every text stands out from the filled area it is drawn on (the last one
// drawn before it under its middle): at full strength by at least `least` : 1,
// dimmed (any alpha, blended over the area) by at least `dim` : 1, however
// faint. Texts whose middle lies outside `area` are left out; a screen whose
// texts fade measures its settled setup alone.
struct CheckContrast {
  double least = 0;
  double dim = 0;
  HmiExtent area{-32768, -32768, 32767, 32767};
  std::vector<int32_t> dimColours;
  bool settled = false;  // measured as set up only: the values roll texts through fades
};

// The values one name is sent on a screen.
struct CheckValues {
  std::string name;
  std::string at;
  std::vector<int32_t> values;
  bool haveFrom = false;  // a single value is sent after `from`
  int32_t from = 0;
};

// A text the logic sends (ISO 8859-1) and how messages name it (printable
// UTF-8, in quotes).
struct CheckText {
  std::string text;
  std::string label;
};
struct CheckTexts {
  std::string name;
  std::vector<CheckText> texts;
};

// Filled areas of one colour on the grid of an area.
struct CheckTiles {
  std::string colourText;  // as written
  int32_t colour;
  HmiExtent area;
  int margin, least, most;
};

// A list: the name of its cursor, the name whose value 1 shows its scroll
// bar ("none": it never has one), its lines.
struct CheckList {
  std::string cursor;
  std::string bar = "scroll_bar_deck";
  std::vector<std::string> lines;
};

struct CheckScreen {
  std::string name = "(unnamed)";
  std::vector<CheckStep> setup;
  CheckContrast contrast;  // the style's, unless the screen gives its own
  std::vector<std::string> chosen;
  bool pagesGiven = false;
  std::vector<int> pages;
  HmiExtent pageArea{0, 37, 479, 230};
  std::optional<CheckList> list;
  std::string title;  // empty: none
  std::vector<CheckTiles> tiles;
  std::vector<CheckValues> values;
  std::string app;       // empty: none
  bool overlay = false;  // the screen shows an overlay layer
  std::vector<CheckTexts> texts;
};

struct CheckFile {
  CheckStyle style;
  std::vector<CheckScreen> screens;
};

// Values a check file may send in all, ranges counted out.
constexpr size_t kCheckMaxValues = 100000;

// False with the one-line fault in *error.
bool check_file_read(const std::string& path, CheckFile* file, std::string* error);
