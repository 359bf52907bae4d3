// Golden pictures of every warning pop-up layout in use (3 to 9, 11 to 22) in
// English, Spanish and French, each drawn with the requests one of its
// pop-ups sends, over the gauge application's frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "design/tests/screen_rig.h"
#include "vehicle_data/hmi_lng.h"

namespace {

using screens::value;

// Id 0 is taken as a marker, so the table's own text 0 cannot be requested through a row.
struct Text {
  const char* name;
  uint16_t id;  // language text; 0: the trailer brake gain line
};
struct Value {
  const char* name;
  int v;
};
// One pop-up to draw. The card goes out as warnings_config and also numbers the golden and the
// test, while the example only labels the golden file.
struct Layout {
  int card;
  const char* example;
  std::vector<Text> texts;
  std::vector<Value> values;
};

// Each card number may appear once, because test names are made from the card and the language
// alone and gtest refuses duplicates. Renaming an example changes the golden's file name, so the
// picture must be renamed with it.
const Layout kLayouts[] = {
    {3, "park_brake", {{"warnings_line_1_text", 87}}, {}},
    {4, "objects_near_seat", {{"warnings_line_1_text", 71}, {"warnings_line_2_text", 72}}, {}},
    {5, "door_ajar", {{"warnings_line_1_text", 77}}, {{"warnings_icons_deck", 11}}},
    {6, "driver_door", {{"warnings_line_1_text", 78}, {"warnings_line_2_text", 82}}, {{"warnings_icons_deck", 7}}},
    {7, "icon_15", {}, {{"warnings_icons_deck", 15}}},
    {8, "trailer_connected", {{"warnings_line_1_text", 155}}, {}},
    {9, "gain_no_trailer", {{"warnings_line_1_text", 0}, {"warnings_line_2_text", 157}}, {}},
    {11, "gain_output", {{"warnings_line_1_text", 0}, {"warnings_line_4_small_text", 158}},
     {{"warnings_bar_graph_value", 7}}},
    {12, "icon_38", {}, {{"warnings_icons_deck", 2}}},
    {13, "fuel_low", {{"warnings_line_1_text", 104}}, {{"warnings_icons_deck", 3}}},
    {14, "hill_descent_ready", {{"warnings_line_1_text", 128}, {"warnings_line_2_text", 131}},
     {{"warnings_icons_deck", 1}}},
    {15, "hill_descent_speed",
     {{"warnings_line_1_text", 133}, {"warnings_line_2_text", 89}, {"warnings_line_1_small_text", 169},
      {"warnings_line_2_small_text", 136}},
     {{"warnings_icons_deck", 1}}},
    {16, "check_rear_park_aid", {{"warnings_line_3_text", 83}, {"warnings_line_4_text", 90}},
     {{"warnings_icons_deck", 12}}},
    {17, "hill_descent_cooling",
     {{"warnings_line_1_text", 128}, {"warnings_line_2_text", 130}, {"warnings_line_1_small_text", 138},
      {"warnings_line_2_small_text", 139}},
     {{"warnings_icons_deck", 1}}},
    {18, "tires_not_trained", {{"warnings_line_1_text", 102}}, {}},
    {19, "low_tire_pressure", {{"warnings_line_1_text", 95}, {"warnings_line_2_text", 96}}, {}},
    {20, "check_4x4", {{"warnings_line_1_text", 83}, {"warnings_line_2_text", 145}}, {{"warnings_icons_deck", 2}}},
    {21, "rear_park_aid",
     {{"warnings_line_3_text", 180},
      {"warnings_rear_park_line_1_text", 175},
      {"warnings_rear_park_line_2_text", 177},
      {"warnings_line_4_small_text", 736}},
     {{"warnings_icons_deck", 13}, {"warnings_rear_park_check_display", 2}, {"warnings_rear_park_selection", 1}}},
    // Five items with AUTO, on the second page (items 2 to 5), the cursor on
    // ZOOM 3 and the check mark on AUTO.
    {22, "camera_zoom_page_2",
     {{"warnings_line_3_text", 190},
      {"warnings_camera_zoom_line_1_text", 244},
      {"warnings_camera_zoom_line_2_text", 192},
      {"warnings_camera_zoom_line_3_text", 194},
      {"warnings_camera_zoom_line_4_text", 196}},
     {{"warnings_camera_zoom_selection", 4},
      {"warnings_scroll_bar_config", 1},
      {"warnings_scroll_bar_cursor_clip_height", 99},
      {"warnings_scroll_bar_cursor_position", 56},
      {"warnings_camera_zoom_check_display", 1}}},
};

// Indexed by the same language number as pstrLngTextTable, so the order must match: 0 en, 1 es, 2
// fr.
const char* const kLanguages[] = {"en", "es", "fr"};

// The gain line of a gain of 5.5 as the pop-up formats it.
std::string GainLine(uint8_t language) {
  // The gain is padded to two places before the point, so 5.5 prints as " 5.5" and two spaces
  // follow the label. The buffer holds 31 characters, but text() later passes on only the first
  // 30.
  char line[32];
  std::snprintf(line, sizeof line, "%s %2u.%1u", pstrLngTextTable[language][156], 5u, 5u);
  return line;
}

void ShowPopup(const Layout& l, uint8_t language) {
  // The menu is sent first so its texts and icons are in place as they would be under a pop-up.
  // hide_all_decks then turns its deck off, and the decks the pop-up needs are turned on after
  // that; in another order they would be hidden again.
  screens::show_main_menu(language, 0);
  screens::hide_all_decks();
  value("background_deck", 2);
  value("odo_deck", 1);
  value("tell_tales_deck", 1);
  value("icons_gears_deck", 1);
  value("warnings_deck", 1);
  for (const Text& t : l.texts) {
    // The gain line holds a number and so cannot come straight from the table; it is formatted and
    // sent as plain text.
    if (t.id == 0) {
      screens::text(t.name, GainLine(language).c_str());
    } else {
      screens::language_text(t.name, t.id, language);
    }
  }
  for (const Value& v : l.values) value(v.name, v.v);
  // The layout is chosen after its texts and values are sent, and nothing is flushed before this,
  // so the first frame drawn already has all of them.
  value("warnings_config", l.card);
  screens::flush();
}

// The board starts once a process: one layout in one language per test.
class GoldenWarnings : public testing::TestWithParam<std::tuple<Layout, uint8_t>> {};

TEST_P(GoldenWarnings, Layout) {
  const Layout& l = std::get<0>(GetParam());
  const uint8_t language = std::get<1>(GetParam());
  // Card 3 in English gives warning_03_park_brake_en. The longest name now, for card 17, has 34
  // characters; snprintf would cut one above 63, and the golden would then be looked up under the
  // cut name.
  char name[64];
  std::snprintf(name, sizeof name, "warning_%02d_%s_%s", l.card, l.example, kLanguages[language]);
  // ShowPopup flushes once itself, and expect_screen flushes again and compares that later
  // picture.
  screens::expect_screen(name, [&] { ShowPopup(l, language); });
}

// Combines 19 layouts with three languages into 57 tests.
INSTANTIATE_TEST_SUITE_P(Layouts, GoldenWarnings,
                         testing::Combine(testing::ValuesIn(kLayouts), testing::Values(0, 1, 2)),
                         [](const testing::TestParamInfo<std::tuple<Layout, uint8_t>>& p) {
                           // Gives names such as Card3_en. gtest accepts only letters, digits and
                           // underscores here.
                           return "Card" + std::to_string(std::get<0>(p.param).card) + "_" +
                                  kLanguages[std::get<1>(p.param)];
                         });

}  // namespace
