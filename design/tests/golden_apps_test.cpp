// Golden pictures of the gauge mode, trip computer and fuel economy screens,
// each reached with the display requests their charts send.
#include <gtest/gtest.h>

#include "design/tests/screen_rig.h"

namespace {

using screens::expect_screen;
using screens::language_text;
using screens::text;
using screens::value;

// Draws what the screens here have in common. Hiding the decks has to come first: done later, it
// would also hide the three switched on here and the page's own deck.
void Frame() {
  screens::hide_all_decks();
  value("icons_gears_deck", 1);
  value("odo_deck", 1);
  value("tell_tales_deck", 1);
  screens::show_odometer(42137, false);
}

// The temperature comes as ready text of three characters, padded with a blank, and the unit is
// chosen separately. Nothing is converted here, so a caller must pass a matching pair: 180 with
// unit 0, or " 82" with unit 1, which is the same heat, (180 - 32) * 5 / 9 = 82.2.
void GaugePage(uint8_t lang, int xorigin, const char* temp, int unit) {
  Frame();
  value("main_icons_selection", 1);
  value("gauge_deck", 1);
  language_text("gauge_detail_text", 421, lang);
  language_text("gauge_trans_temp_text", 422, lang);
  text("gauge_trans_temp_value_text", temp);
  value("gauge_trans_temp_unit", unit);
  value("gauge_clip_xorigin", xorigin);
}

TEST(GoldenGauge, TemperaturePage) {
  expect_screen("gauge_temperature_en", [] { GaugePage(0, 50, "180", 0); });
}

TEST(GoldenGauge, TemperaturePageCelsiusInFrench) {
  expect_screen("gauge_temperature_fr", [] { GaugePage(2, 50, " 82", 1); });
}

// Sends the same values as the first page; just the clip origin moves, from 50 to 530.
TEST(GoldenGauge, SecondPage) {
  expect_screen("gauge_second_page", [] { GaugePage(0, 530, "180", 0); });
}

// Trip A as the chart draws it: 5.3 mi, 53.0 gal, 9.5 mpg, 12:34:56.
void TripPage(uint8_t lang, int page, bool metric) {
  Frame();
  value("trip_deck", 1);
  value("main_icons_selection", 2);
  // Trip pages have consecutive titles: page 0 takes text 58 and page 1 takes 59.
  language_text("trip_text", static_cast<uint16_t>(58 + page), lang);
  value("trip_dots", page);
  text("trip_distance_text", "   5.3");
  // The prepended zeros stand for the blanks that pad the number: "   5.3" has three blanks and
  // gets 000, "  53.0" has two and gets 00, " 9.5" has one and gets 0. Change both texts together.
  text("trip_distance_prepend_text", "000");
  text("trip_distance_units_text", metric ? "km" : "mi");
  text("trip_fuel_remaining_text", "  53.0");
  text("trip_fuel_remaining_prepend_text", "00");
  value("trip_fuel_consumption_text_mode", metric ? 1 : 0);
  language_text("trip_fuel_remaining_units_1_text", metric ? 66 : 65, lang);
  language_text("trip_fuel_remaining_units_2_text", 67, lang);
  text("trip_fuel_consumption_text", " 9.5");
  text("trip_fuel_consumption_prepend_text", "0");
  language_text("trip_fuel_consumption_units_1_text", 64, lang);
  language_text("trip_fuel_consumption_units_2_text", metric ? 69 : 68, lang);
  value("trip_timer_mode", 2);
  // In this timer mode the seconds are a text of their own, so the main text ends with a colon.
  text("trip_timer_text", " 12:34:");
  text("trip_timer_postpend_text", "56");
  language_text("trip_reset_hold_text", 60, lang);
  value("trip_reset_deck", 0);
  value("trip_play_pause", 0);
}

TEST(GoldenTrip, TripARunning) {
  expect_screen("trip_a_en", [] { TripPage(0, 0, false); });
}

// Values sent after TripPage replace the ones it sent, so a test lists just what differs from a
// running trip.
TEST(GoldenTrip, TripBPausedMetricInSpanish) {
  expect_screen("trip_b_paused_es", [] {
    TripPage(1, 1, true);
    value("trip_play_pause", 2);
    value("trip_timer_mode", 0);
    text("trip_timer_text", "    05:07");
  });
}

TEST(GoldenTrip, ResettingInFrench) {
  expect_screen("trip_resetting_fr", [] {
    TripPage(2, 0, false);
    // The language given here must match the one passed to TripPage, or the picture would mix two
    // languages.
    language_text("trip_resetting_text", 61, 2);
    value("trip_reset_deck", 1);
    value("trip_reset_width", 0);
    value("trip_reset_width", 32);
  });
}

TEST(GoldenTrip, ResetComplete) {
  expect_screen("trip_reset_complete_en", [] {
    TripPage(0, 0, false);
    language_text("trip_reset_complete_text", 62, 0);
    value("trip_reset_deck", 2);
    // With all amounts at zero the padding changes too: the fuel text now has three blanks, so its
    // prepended zeros grow from 00 to 000.
    text("trip_distance_text", "   0.0");
    text("trip_distance_prepend_text", "000");
    value("trip_timer_mode", 0);
    text("trip_timer_text", "    00:00");
    text("trip_timer_postpend_text", "00");
    text("trip_fuel_remaining_text", "   0.0");
    text("trip_fuel_remaining_prepend_text", "000");
    text("trip_fuel_consumption_text", " 0.0");
    text("trip_fuel_consumption_prepend_text", "0");
  });
}

// The economy unit's labels: 0 miles per gallon, 1 km per litre, 2 litres per 100 km.
struct FuelScale {
  uint16_t line1, distance_units, average_unit;
  const char* top;
};
// The index is the economy unit. Both metric rows share the distance unit 390, and the last column
// is the figure at the top of the scale.
constexpr FuelScale kScales[3] = {{386, 389, 392, "30"}, {388, 390, 394, "50"}, {387, 390, 393, "40"}};

// Heights are passed in ready-made and must fit the texts. The average's height is its percentage
// of the scale top: 21.7 of 30 is 72, 25.0 of 50 is 50, and 10.0 of 40 is 25.
void EconomyPage(uint8_t lang, int scale, int instant_height, int average_height, const char* average) {
  Frame();
  const FuelScale& s = kScales[scale];
  value("fuel_deck", 1);
  value("fuel_clip_xorigin", 50);
  language_text("fuel_econ_title_text", 383, lang);
  value("main_icons_selection", 3);
  language_text("fuel_econ_line_1_text", s.line1, lang);
  language_text("fuel_econ_distance_units_text", s.distance_units, lang);
  language_text("fuel_econ_avg_units_line_1_text", 391, lang);
  language_text("fuel_econ_avg_units_line_2_text", s.average_unit, lang);
  text("fuel_econ_scale_top_text", s.top);
  language_text("fuel_econ_reset_hold_text", 409, lang);
  value("fuel_econ_reset_deck", 0);
  value("fuel_econ_instant_height", instant_height);
  text("fuel_econ_distance_text", "212");
  text("fuel_econ_avg_text", average);
  value("fuel_econ_average_height", average_height);
  value("fuel_econ_distance_color", 7);
  value("fuel_econ_distance_units_color", 7);
}

TEST(GoldenFuel, EconomyPageMilesPerGallon) {
  expect_screen("fuel_economy_mpg_en", [] { EconomyPage(0, 0, 50, 72, " 21.7"); });
}

TEST(GoldenFuel, EconomyPageKmPerLitreLowFuelInSpanish) {
  expect_screen("fuel_economy_kml_low_es", [] {
    EconomyPage(1, 1, 30, 50, " 25.0");
    // Number and unit have separate colours, so both must change from 7 to 4.
    value("fuel_econ_distance_color", 4);
    value("fuel_econ_distance_units_color", 4);
  });
}

TEST(GoldenFuel, EconomyPageLitresPer100kmInFrench) {
  expect_screen("fuel_economy_l100_fr", [] { EconomyPage(2, 2, 100, 25, " 10.0"); });
}

void HistoryPage(uint8_t lang) {
  Frame();
  // The history is drawn with the miles per gallon row whatever the language, so the average 21.7
  // again has height 72 on a scale up to 30.
  const FuelScale& s = kScales[0];
  value("fuel_deck", 1);
  value("fuel_clip_xorigin", 530);
  value("main_icons_display", 1);
  language_text("fuel_hist_title_text", 384, lang);
  language_text("fuel_hist_line_2_text", 402, lang);
  value("main_icons_selection", 3);
  language_text("fuel_hist_distance_units_text", s.distance_units, lang);
  language_text("fuel_hist_avg_units_line_1_text", 391, lang);
  language_text("fuel_hist_avg_units_line_2_text", s.average_unit, lang);
  text("fuel_hist_scale_top_text", s.top);
  language_text("fuel_hist_line_1_text", 396, lang);
  language_text("fuel_hist_reset_hold_text", 409, lang);
  value("fuel_hist_reset_deck", 0);
  text("fuel_hist_distance_text", "212");
  text("fuel_hist_avg_text", " 21.7");
  value("fuel_hist_average_height", 72);
  const int bars[5] = {40, 63, 100, 83, 30};
  const char* names[5] = {"fuel_hist_bar_1_height", "fuel_hist_bar_2_height", "fuel_hist_bar_3_height",
                          "fuel_hist_bar_4_height", "fuel_hist_bar_5_height"};
  for (int i = 0; i < 5; ++i) value(names[i], bars[i]);
  // Sent for the fifth bar alone; the other four get a height but no mode.
  value("fuel_hist_bar_5_mode", 2);
}

TEST(GoldenFuel, HistoryPage) {
  expect_screen("fuel_history_en", [] { HistoryPage(0); });
}

// Cursor and check mark are independent: the cursor can stand on one line while the mark stays on
// another, as with 3 and 1 in the English picture.
void OptionsMenu(uint8_t lang, int cursor, int check) {
  Frame();
  value("main_icons_display", 0);
  value("fuel_deck", 2);
  value("fuel_menu_1_icons", 3);
  language_text("fuel_menu_1_title_text", 385, lang);
  // The line texts do not run in sequence, 399 to 401 and then 398, so they cannot be worked out
  // from the line's position.
  language_text("fuel_menu_1_line_1_text", 399, lang);
  language_text("fuel_menu_1_line_2_text", 400, lang);
  language_text("fuel_menu_1_line_3_text", 401, lang);
  language_text("fuel_menu_1_line_4_text", 398, lang);
  value("fuel_menu_1_check_display", check);
  value("fuel_menu_1_selection", cursor);
  text("fuel_menu_1_set_hold_text", " ");
  value("fuel_menu_1_set_deck", 0);
}

TEST(GoldenFuel, OptionsMenuCursorOn30Minutes) {
  expect_screen("fuel_options_en", [] { OptionsMenu(0, 3, 1); });
}

TEST(GoldenFuel, SetToInFrench) {
  expect_screen("fuel_set_to_fr", [] {
    OptionsMenu(2, 3, 3);
    // Replaces the deck 2 that OptionsMenu sent. The first menu's values have gone out before, but
    // the second menu has its own animations and needs its title and lines sent again.
    value("fuel_deck", 3);
    value("fuel_menu_2_icons", 3);
    language_text("fuel_menu_2_title_text", 385, 2);
    language_text("fuel_menu_2_line_1_text", 403, 2);
    language_text("fuel_menu_2_line_2_text", 404, 2);
    language_text("fuel_menu_2_line_3_text", 407, 2);
  });
}

}  // namespace
