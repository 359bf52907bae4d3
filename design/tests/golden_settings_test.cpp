// Golden pictures of the settings screens in English, Spanish and French,
// each reached with the display requests the settings application sends.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "design/tests/screen_rig.h"

namespace {

using screens::expect_screen;
using screens::flush;
using screens::value;


struct Lang {
  uint8_t id;
  void text(const char* name, uint16_t text_id) const { screens::language_text(name, text_id, id); }
};

// The application opened: the status decks on, the odometer shown.
void OpenApplication() {
  screens::hide_all_decks();
  screens::show_odometer(421370, false);
  value("icons_gears_deck", 1);
  value("odo_deck", 1);
  value("tell_tales_deck", 1);
  flush();
}

// The scroll bar of layout 2 (settings) at page `current` of `count`, as the
// graphics task turns the request into its three values.
void ScrollBar(int count, int current) {
  const int track = 160;
  const int cursor = (track / (count + 4)) * 4;
  const int room = track - cursor;
  const int step = room / (count - 1);
  int position = (current - 1) * step;
  if (current > 1) {
    const int rest = room - (count - 1) * step;
    position += current < rest ? current : rest;
  }
  value("scroll_bar_config", 1);
  value("scroll_bar_cursor_clip_height", cursor - 5);
  value("scroll_bar_cursor_position", position);
  value("scroll_bar_deck", 1);
}

// A menu as the engine draws it: `lines` from the page's first entry.
void Menu(const Lang& l, uint16_t title, const std::vector<uint16_t>& lines, int highlight, int pages, int page) {
  value("main_icons_display", 0);
  value("settings_deck", 4);
  value("settings_menu_3_icons", 5);
  value("settings_menu_3_selection", highlight);
  if (pages > 1) {
    ScrollBar(pages, page);
  } else {
    value("scroll_bar_deck", 0);
  }
  l.text("settings_menu_3_title_text", title);
  const char* const names[4] = {"settings_menu_3_line_1_text", "settings_menu_3_line_2_text",
                                "settings_menu_3_line_3_text", "settings_menu_3_line_4_text"};
  for (int i = 0; i < 4; ++i) l.text(names[i], i < static_cast<int>(lines.size()) ? lines[i] : 372);
}

struct Line {
  uint16_t text;
  int check;
};

void Choices(const Lang& l, uint16_t title, const std::vector<Line>& lines, int highlight, int pages, int page,
             int set_deck) {
  value("settings_menu_4_set_deck", set_deck);
  value("settings_menu_4_icons", 5);
  value("settings_deck", 5);
  value("settings_menu_4_selection", highlight);
  if (pages > 1) {
    ScrollBar(pages, page);
  } else {
    value("scroll_bar_deck", 0);
  }
  l.text("settings_menu_4_title_text", title);
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    const bool shown = i < static_cast<int>(lines.size());
    l.text(("settings_menu_4_line_" + n + "_text").c_str(), shown ? lines[i].text : 372);
    value(("settings_menu_4_line_" + n + "_check").c_str(), shown ? lines[i].check : 0);
  }
}

// The card of settings_deck 2: a pop-up (panel 1) or an action's page (0).
void Card(const Lang& l, int panel, uint16_t title, uint16_t line1, uint16_t line2, uint16_t line3, int mode,
          int set_deck) {
  value("settings_deck", 2);
  value("settings_menu_1_icons", 5);
  value("settings_menu_1_popup_display", panel);
  l.text("settings_menu_1_title_text", title);
  l.text("settings_menu_1_line_1_text", line1);
  l.text("settings_menu_1_line_2_text", line2);
  l.text("settings_menu_1_line_3_text", line3);
  value("settings_menu_1_mode", mode);
  value("settings_menu_1_set_deck", set_deck);
  value("scroll_bar_deck", 0);
}

// "On" in use and the cursor on "Off" (selection 2), or "Off" just chosen
// under the cursor, with the confirmation (3): a line's check is 2 when it is
// in use and under the cursor, 3 in use elsewhere, 1 otherwise.
void RearParkAid(const Lang& l, int selection) {
  value("settings_menu_2_rear_park_aid_display", 1);
  value("settings_menu_2_icons", 5);
  value("settings_deck", 3);
  value("settings_menu_2_selection", selection == 3 ? 2 : selection);
  l.text("settings_menu_2_title_text", 180);
  l.text("settings_menu_2_line_1_text", 175);
  value("settings_menu_2_line_1_check", selection == 3 ? 1 : 3);
  l.text("settings_menu_2_line_2_text", 177);
  value("settings_menu_2_line_2_check", selection == 3 ? 2 : 1);
  if (selection == 3) {
    value("settings_menu_2_selection", 3);
    l.text("settings_menu_2_line_3_text", 180);
    l.text("settings_menu_2_line_4_text", 178);
    value("scroll_bar_deck", 0);
  }
}

struct Case {
  const char* name;
  void (*draw)(const Lang&);
};

const Case kCases[] = {
    // Top menu, everything fitted: page 2 shows entries 3-6, "System Reset" last.
    {"top_menu_page_2", [](const Lang& l) { Menu(l, 174, {312, 345, 360, 363}, 4, 2, 2); }},
    // Vehicle, page 1 of 3, cursor on "DTE Calculation".
    {"vehicle_menu", [](const Lang& l) { Menu(l, 209, {210, 247, 234, 225}, 2, 3, 1); }},
    // Autolamp Delay page 2: "60 seconds" reported, cursor on "90 seconds".
    {"autolamp_delay_page_2",
     [](const Lang& l) { Choices(l, 210, {{217, 3}, {219, 1}, {221, 1}, {223, 1}}, 2, 2, 2, 4); }},
    {"rear_park_aid", [](const Lang& l) { RearParkAid(l, 2); }},
    {"rear_park_aid_confirmation", [](const Lang& l) { RearParkAid(l, 3); }},
    // Two lines: Autolock "ON".
    {"popup_two_lines", [](const Lang& l) { Card(l, 1, 226, 226, 176, 372, 2, 4); }},
    // Three lines: Units "Set to" "METRIC".
    {"popup_three_lines", [](const Lang& l) { Card(l, 1, 360, 360, 207, 362, 3, 4); }},
    // Language: "Français" held, the bar at 32.
    {"language_holding",
     [](const Lang& l) {
       Choices(l, 345, {{350, 3}, {352, 1}, {354, 1}}, 2, 1, 1, 0);
       l.text("settings_menu_4_set_hold_text", 356);
       flush();
       l.text("settings_menu_4_setting_text", 357);
       value("settings_menu_4_set_deck", 1);
       value("settings_menu_4_set_width", 0);
       for (int w = 4; w <= 32; w += 4) {
         flush();
         value("settings_menu_4_set_width", w);
       }
     }},
    {"language_set_complete",
     [](const Lang& l) {
       Choices(l, 345, {{350, 1}, {352, 2}, {354, 1}}, 2, 1, 1, 1);
       value("settings_menu_4_set_width", 67);
       flush();
       l.text("settings_menu_4_set_complete_text", 358);
       value("settings_menu_4_set_deck", 2);
     }},
    {"system_reset_prompt",
     [](const Lang& l) {
       l.text("settings_menu_1_set_hold_text", 366);
       Card(l, 0, 363, 314, 364, 365, 3, 0);
     }},
    {"system_reset_done", [](const Lang& l) { Card(l, 1, 363, 370, 371, 372, 2, 4); }},
};

constexpr int kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

// One board a test: (screen, language).
class GoldenSettings : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(GoldenSettings, Screen) {
  const Case& c = kCases[std::get<0>(GetParam())];
  const Lang lang{static_cast<uint8_t>(std::get<1>(GetParam()))};
  expect_screen(std::string("settings_") + c.name + "_" + screens::kLanguageTag[lang.id], [&] {
    OpenApplication();
    c.draw(lang);
  });
}

INSTANTIATE_TEST_SUITE_P(All, GoldenSettings, testing::Combine(testing::Range(0, kCaseCount), testing::Values(0, 1, 2)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& p) {
                           return std::string(kCases[std::get<0>(p.param)].name) + "_" +
                                  screens::kLanguageTag[std::get<1>(p.param)];
                         });

}  // namespace
