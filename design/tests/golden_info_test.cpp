// Golden pictures of the information screens' design: the four line modes
// with their colours at the widest Spanish labels and values, and the Sentrel
// page at its widest French lines.
#include <gtest/gtest.h>

#include "design/tests/screen_rig.h"

namespace {

using screens::expect_screen;
using screens::language_text;
using screens::text;
using screens::value;

constexpr uint8_t kSpanish = 1;
constexpr uint8_t kFrench = 2;

void frame(int card) {
  screens::hide_all_decks();
  value("icons_gears_deck", 1);
  value("odo_deck", 1);
  value("tell_tales_deck", 1);
  screens::show_odometer(4213, false);
  value("info_deck", card);
}

void line(int n, int mode, int colour) {
  const std::string base = "info_menu_1_line_" + std::to_string(n);
  value((base + "_mode").c_str(), mode);
  value((base + "_color").c_str(), colour);
  value((base + "_end_color").c_str(), 7);
}

TEST(GoldenInfo, LineModesAndColoursInSpanish) {
  expect_screen("info_line_modes_es", [] {
    frame(2);
    value("info_menu_1_icons", 6);
    language_text("info_menu_1_title_text", 381, kSpanish);
    value("info_menu_1_selection", 1);
    line(1, 1, 0);  // a value, selected
    language_text("info_menu_1_line_1_text", 376, kSpanish);
    text("info_menu_1_line_1_end_text", "999 km rest.");
    line(2, 2, 5);  // opens the detail
    language_text("info_menu_1_line_2_text", 378, kSpanish);
    line(3, 3, 6);  // the warnings count
    text("info_menu_1_line_3_text", "82 Advertencias");
    line(4, 1, 5);
    language_text("info_menu_1_line_4_text", 377, kSpanish);
    text("info_menu_1_line_4_end_text", "--");
  });
}

TEST(GoldenInfo, SentrelPageInFrench) {
  expect_screen("info_sentrel_fr", [] {
    frame(3);
    value("info_menu_2_icons", 6);
    language_text("info_menu_2_title_text", 426, kFrench);
    text("info_menu_2_line_1_text", "13 Sentrel");
    text("info_menu_2_line_2_text", "------.- km Sentrel");
    text("info_menu_2_line_3_text", "13 Cl\xE9s admin");
  });
}

}  // namespace
