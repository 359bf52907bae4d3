// Golden pictures of the truck apps screens in English, Spanish and French,
// each reached with the display requests the truck apps chart sends for it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "design/tests/screen_rig.h"

namespace {

using screens::expect_screen;
using screens::flush;
using screens::lang;
using screens::text;
using screens::value;

// The status decks every entry of the strip sends, on the page's clip.
void enter_strip(int clip, bool off_road_vehicle) {
  screens::hide_all_decks();
  // The reading is in tenths, so 123456 stands for 12345.6 miles. Six drums get 60, 50, 40, 30, 20
  // and 10 from the decimal up, and the seventh gets 0. This must follow hide_all_decks, which
  // turns odo_deck off.
  screens::show_odometer(123456, false);
  value("icons_gears_deck", 1);
  value("main_icons_display", 1);
  value("main_icons_selection", 4);
  value("odo_deck", 1);
  value("tell_tales_deck", 1);
  value("truck_apps_deck", 1);
  // The options value is inverted: an off-road vehicle sends 0, the other kind sends 1.
  value("truck_apps_options", off_road_vehicle ? 0 : 1);
  value("truck_apps_clip_xorigin", clip);
}

// The entry of the angles page (50) or the off-road page (1010): both are
// sent the off-road page's title, and the sheen's fade-in.
void enter_page(int clip, bool off_road_vehicle, int l) {
  lang("truck_apps_off_road_text", 50, l);
  enter_strip(clip, off_road_vehicle);
  // No flush falls between the 0 and the 1, so both requests reach the runtime before the next
  // frame is asked for. They come after enter_strip because hide_all_decks inside it also sets
  // this layer to 0.
  value("truck_apps_alpha_layer", 0);
  value("truck_apps_alpha_layer", 1);
}

// An angle as the trailer module draws it: text, then needle.
void angle(const char* which, const char* t, int needle, bool error_display) {
  // Animation names are built from the short name: "pitch" gives truck_apps_pitch_error_display,
  // truck_apps_pitch_text and truck_apps_pitch. A misspelt short name still compiles and only
  // shows up when the name is looked up in the design.
  const std::string w = which;
  // False sends nothing at all rather than a 0, so a display that an earlier step turned on stays
  // as it was.
  if (error_display) value(("truck_apps_" + w + "_error_display").c_str(), 1);
  text(("truck_apps_" + w + "_text").c_str(), t);
  // The steering angle is written in two text objects, and both must get the same text.
  if (w == "steering") text("truck_apps_steering_2_text", t);
  value(("truck_apps_" + w).c_str(), needle);
}

void energy(int mode, int frame) {
  value("truck_apps_energy_flow_mode", mode);
  value("truck_apps_energy_flow_animation", frame);
}

class GoldenTruckApps : public ::testing::TestWithParam<int> {
 protected:
  // Builds the golden name from the page and the language tag, so "angles" in Spanish becomes
  // truck_apps_angles_es. The steps get the language number and run before expect_screen returns,
  // which is why capturing by reference works here.
  void expect(const std::string& what, const std::function<void(int)>& steps) {
    const int l = GetParam();
    expect_screen("truck_apps_" + what + "_" + screens::kLanguageTag[l], [&] { steps(l); });
  }
};

TEST_P(GoldenTruckApps, AnglesPageNeedlesOffCentreLockerEngagedFlowMoving) {
  expect("angles", [](int l) {
    enter_page(50, true, l);
    angle("steering", "30", 75, false);
    angle("pitch", "20", 80, true);
    angle("roll", "12", 48, true);
    energy(2, 5);
    lang("truck_apps_ok_text", 51, l);
    value("truck_apps_elocker", 2);
    flush();
  });
}

// Draws good angles first and flushes, then turns the error displays off and moves the needles to
// 91, 60 and 60. The first flush matters: the second picture has to be reached by redrawing over
// the valid one. No angle text is sent again, and the energy flow and locker keep their values.
TEST_P(GoldenTruckApps, AnglesPageInvalidAnglesStillFlow) {
  expect("angles_invalid", [](int l) {
    enter_page(50, false, l);
    angle("steering", "30", 75, false);
    angle("pitch", "20", 80, true);
    angle("roll", "12", 48, true);
    energy(1, 0);
    lang("truck_apps_ok_text", 51, l);
    value("truck_apps_elocker", 1);
    flush();
    value("truck_apps_steering", 91);
    value("truck_apps_pitch_error_display", 0);
    value("truck_apps_pitch", 60);
    value("truck_apps_roll_error_display", 0);
    value("truck_apps_roll", 60);
    flush();
  });
}

TEST_P(GoldenTruckApps, OffRoadPageModesAndAFourByTwoFrame) {
  expect("off_road", [](int l) {
    enter_page(1010, true, l);
    // Only the steering angle is sent on this page, with its needle at 0; pitch and roll get no
    // requests.
    angle("steering", "45", 0, false);
    energy(1, 2);
    value("truck_apps_elocker", 2);
    lang("truck_apps_hdc_mode_text", 56, l);    // Overspeed
    lang("truck_apps_sport_mode_text", 54, l);  // Disabled
    lang("truck_apps_off_road_mode_text", 176, l);
    flush();
  });
}

TEST_P(GoldenTruckApps, InformationPageFirstPageWithItsScrollBar) {
  expect("info_page", [](int l) {
    enter_page(50, false, l);
    flush();
    // Leaving the page fades the overlay out.
    value("truck_apps_alpha_layer", 1);
    value("truck_apps_alpha_layer", 0);
    value("truck_apps_deck", 0);
    // All four lines first get text 28 and then their own texts 569 to 572 below. No flush
    // separates the two rounds, so the golden shows the second.
    for (const char* line : {"truck_apps_list_line_1_text", "truck_apps_list_line_2_text",
                             "truck_apps_list_line_3_text", "truck_apps_list_line_4_text"}) {
      lang(line, 28, l);
    }
    value("shared_menu_2_deck", 0);
    value("shared_menu_2_icons", 0);
    value("main_icons_display", 0);
    value("truck_apps_deck", 4);
    value("shared_menu_2_deck_opacity", 0);
    value("truck_apps_deck_opacity", 100);
    // enter_page has put scroll_bar_deck to 0 through hide_all_decks, so the bar has to be turned
    // on again here.
    value("scroll_bar_deck", 1);
    value("scroll_bar_config", 0);
    lang("truck_apps_list_title_text", 446, l);  // Off Road Mode
    lang("truck_apps_list_line_1_text", 569, l);
    lang("truck_apps_list_line_2_text", 570, l);
    lang("truck_apps_list_line_3_text", 571, l);
    lang("truck_apps_list_line_4_text", 572, l);
    value("scroll_bar_cursor_clip_height", 10);
    value("scroll_bar_cursor_position", 15);
    flush();
  });
}

// The information menu as OK on page 1 opens it, the cursor moved to line 2.
TEST_P(GoldenTruckApps, InformationMenuWithItsCursorOnTheSecondEntry) {
  expect("info_menu", [](int l) {
    enter_page(50, true, l);
    flush();
    value("truck_apps_alpha_layer", 1);
    value("truck_apps_alpha_layer", 0);
    value("icons_gears_deck", 1);
    value("main_icons_display", 0);
    value("truck_apps_deck", 0);
    value("shared_menu_2_deck", 0);
    value("shared_menu_2_icons", 0);
    // The shared menu's deck and icons go to 0 and then to their new values with no flush between,
    // as a change of page sends them.
    value("shared_menu_2_deck", 1);
    value("shared_menu_2_icons", 4);
    value("shared_menu_2_deck_opacity", 100);
    value("shared_menu_2_selection", 1);
    value("scroll_bar_deck", 0);
    lang("shared_menu_2_title_text", 29, l);
    lang("shared_menu_2_line_1_text", 441, l);
    lang("shared_menu_2_line_2_text", 445, l);
    lang("shared_menu_2_line_3_text", 446, l);
    lang("shared_menu_2_line_4_text", 372, l);
    flush();
    // The menu has already been drawn with entry 1 selected, so this picture also covers redrawing
    // the line the cursor leaves.
    value("shared_menu_2_selection", 2);
    flush();
  });
}

// The trailer information page as it enters each of its states.
void trailer_page(int l) {
  // Uses enter_strip and not enter_page, so neither the off-road title nor the fade-in is sent and
  // the alpha layer stays at the 0 left by hide_all_decks.
  enter_strip(530, false);
  lang("truck_apps_trailer_text", 40, l);
  lang("truck_apps_trailer_ok_text", 45, l);
}

// Sends a connected trailer with a name and a mileage. Without a brake controller the tbc deck
// gets 0 and no gain or output is sent.
void selected(int l, bool brake) {
  trailer_page(l);
  value("truck_apps_trailer_connected_deck", 1);
  lang("truck_apps_trailer_miles_text", 42, l);
  // The name is exactly 15 characters and the mileage has six digits and a line feed; both are
  // well under the 30 characters that text() passes on.
  text("truck_apps_trailer_type_text", "Horse Box 15chr");
  text("truck_apps_trailer_miles_value_text", "999999\n");
  value("truck_apps_trailer_info_tbc_deck", brake ? 1 : 0);
  if (brake) {
    text("truck_apps_trailer_gain_value_text", "  10.0");
    value("truck_apps_trailer_output_value", 7);
    lang("truck_apps_trailer_gain_text", 43, l);
    lang("truck_apps_trailer_output_text", 44, l);
  }
}

TEST_P(GoldenTruckApps, TrailerSelectedWithBrakeController) {
  expect("trailer_brake", [](int l) {
    selected(l, true);
    flush();
  });
}

TEST_P(GoldenTruckApps, TrailerSelectedDefaultTrailerWithoutBrakeController) {
  expect("trailer_default", [](int l) {
    selected(l, false);
    // These three requests replace the name, label and mileage that selected() has just sent. They
    // must come after it and before the flush.
    lang("truck_apps_trailer_type_text", 47, l);
    lang("truck_apps_trailer_miles_text", 41, l);
    text("truck_apps_trailer_miles_value_text", "------");
    flush();
  });
}

TEST_P(GoldenTruckApps, TrailerConnectedButNoneSelected) {
  expect("trailer_unselected", [](int l) {
    trailer_page(l);
    value("truck_apps_trailer_connected_deck", 1);
    lang("truck_apps_trailer_type_text", 372, l);
    lang("truck_apps_trailer_miles_text", 372, l);
    lang("truck_apps_trailer_miles_value_text", 372, l);
    value("truck_apps_trailer_info_tbc_deck", 1);
    text("truck_apps_trailer_gain_value_text", "   5.7");
    value("truck_apps_trailer_output_value", 3);
    lang("truck_apps_trailer_gain_text", 43, l);
    lang("truck_apps_trailer_output_text", 44, l);
    flush();
  });
}

TEST_P(GoldenTruckApps, TrailerDisconnected) {
  expect("trailer_disconnected", [](int l) {
    trailer_page(l);
    // hide_all_decks does not touch this deck, so the disconnected state has to be sent
    // explicitly.
    value("truck_apps_trailer_connected_deck", 0);
    lang("truck_apps_trailer_disconnected_text", 154, l);
    flush();
  });
}

// The numbers index both kLanguageTag and the language text table, so their order is fixed. Nine
// tests in three languages need 27 goldens.
INSTANTIATE_TEST_SUITE_P(AllLanguages, GoldenTruckApps, ::testing::Values(0, 1, 2), screens::language_name);

}  // namespace
