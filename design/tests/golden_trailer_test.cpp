// Golden pictures of the trailer options in English, Spanish and French,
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

// The scroll bar as the graphics task draws it: its configuration, the
// cursor length less 5 and the cursor's position.
void scroll_bar(int config, int clip_height, int position) {
  value("scroll_bar_deck", 1);
  value("scroll_bar_config", config);
  value("scroll_bar_cursor_clip_height", clip_height);
  value("scroll_bar_cursor_position", position);
}

// The options' and the trailer lists' bar (layout code 4: track 160, four
// extra slots) over two pages: a cursor of (160 / 6) x 4 = 104, the room
// left 56, one step of 56 to page 2.
void two_page_bar(int page) { scroll_bar(2, 99, page == 1 ? 0 : 56); }

// The question page hidden and its lines blanked, as the options and the
// checklist's type page open.
void hide_question(int l) {
  value("main_icons_display", 0);
  value("truck_apps_deck", 0);
  lang("connection_1_text", 28, l);
  lang("connection_2_text", 28, l);
  lang("connection_3_text", 28, l);
}

// The status decks of the trailer page, then its options as OK opens them.
void open_options(int l) {
  screens::hide_all_decks();
  screens::show_odometer(123456, false);
  value("icons_gears_deck", 1);
  value("odo_deck", 1);
  value("tell_tales_deck", 1);
  hide_question(l);
  value("truck_apps_deck", 9);
  value("trailer_options_icons", 4);
  value("trailer_options_selection", 1);
  lang("trailer_options_title_text", 723, l);
  for (int k = 0; k < 4; ++k) {
    const std::string line = "trailer_options_line_" + std::to_string(k + 1) + "_text";
    lang(line.c_str(), uint16_t(716 + k), l);
  }
  two_page_bar(1);
  flush();
}

class GoldenTrailer : public ::testing::TestWithParam<int> {
 protected:
  void expect(const std::string& what, const std::function<void(int)>& steps) {
    const int l = GetParam();
    expect_screen("trailer_" + what + "_" + screens::kLanguageTag[l], [&] { steps(l); });
  }
};

TEST_P(GoldenTrailer, OptionsFirstPage) {
  expect("options_page_1", [](int l) { open_options(l); });
}

// Next from item 4: the second page (items 3..6), item 5 on line 3.
TEST_P(GoldenTrailer, OptionsSecondPageOnRenameTrailer) {
  expect("options_page_2", [](int l) {
    open_options(l);
    value("trailer_options_selection", 3);
    for (int k = 0; k < 4; ++k) {
      const std::string line = "trailer_options_line_" + std::to_string(k + 1) + "_text";
      lang(line.c_str(), uint16_t(718 + k), l);
    }
    two_page_bar(2);
    flush();
  });
}

// The change-active-trailer list with two stored trailers, the default
// trailer active and the cursor on "< no active trailer >"; in French that
// text fills the 24-character field.
TEST_P(GoldenTrailer, ChangeActiveTrailerList) {
  expect("change_active_list", [](int l) {
    open_options(l);
    value("truck_apps_deck", 0);
    value("shared_menu_2_deck", 1);
    value("shared_menu_2_icons", 4);
    lang("shared_menu_2_title_text", 716, l);
    value("shared_menu_2_deck_opacity", 100);
    text("shared_menu_2_line_1_text", "Boat Trailer");
    text("shared_menu_2_line_2_text", "Horse Box");
    lang("shared_menu_2_line_3_text", 47, l);
    lang("shared_menu_2_line_4_text", 48, l);
    two_page_bar(1);  // five entries with "< New Trailer >"
    value("shared_menu_2_selection", 4);
    value("shared_menu_2_line_1_color", 1);
    value("shared_menu_2_line_2_color", 1);
    value("shared_menu_2_line_3_color", 0);  // "Default Trailer" is the active one
    value("shared_menu_2_line_4_color", 1);
    flush();
  });
}

// The delete pages as the chart draws them on the options' status decks.
void delete_page(int l, int card, uint16_t title) {
  open_options(l);
  value("shared_menu_2_deck", 0);
  value("truck_apps_deck", 7);
  value("trailer_delete_deck", card);
  value("trailer_delete_icons", 4);
  lang("trailer_delete_title_text", title, l);
  value("scroll_bar_deck", 0);
}

TEST_P(GoldenTrailer, DeleteListWithTheActiveTrailerMarked) {
  expect("delete_list", [](int l) {
    delete_page(l, 1, 718);
    lang("trailer_delete_line_5_text", 728, l);
    text("trailer_delete_line_1_text", "Boat Trailer");
    text("trailer_delete_line_2_text", "Horse Box");
    text("trailer_delete_line_3_text", "\xC9t\xE9 Camper");
    lang("trailer_delete_line_4_text", 372, l);
    value("trailer_delete_selection", 2);
    value("trailer_delete_line_1_color", 0);
    value("trailer_delete_line_2_color", 1);
    value("trailer_delete_line_3_color", 1);
    value("trailer_delete_line_4_color", 1);
    flush();
  });
}

TEST_P(GoldenTrailer, DeleteConfirmation) {
  expect("delete_confirm", [](int l) {
    delete_page(l, 2, 724);
    text("trailer_delete_confirm_line_1_text", "Horse Box");
    lang("trailer_delete_confirm_line_2_text", 725, l);
    lang("trailer_delete_confirm_line_3_part_1_text", 729, l);
    lang("trailer_delete_confirm_line_3_part_2_text", 730, l);
    lang("trailer_delete_confirm_line_4_text", 8, l);
    flush();
  });
}

TEST_P(GoldenTrailer, DeletedMessage) {
  expect("deleted", [](int l) {
    delete_page(l, 3, 724);
    text("trailer_delete_popup_line_1_text", "Horse Box");
    lang("trailer_delete_popup_line_2_text", 731, l);
    flush();
  });
}

TEST_P(GoldenTrailer, NoStoredTrailers) {
  expect("no_stored", [](int l) {
    delete_page(l, 0, 720);
    lang("trailer_delete_no_trailers_line_1_text", 726, l);
    lang("trailer_delete_no_trailers_line_2_text", 727, l);
    flush();
  });
}

// The reset screen for "Default Trailer", then each card of its hold strip.
void reset_page(int l, int card) {
  open_options(l);
  value("shared_menu_2_deck", 0);
  value("scroll_bar_deck", 0);
  value("truck_apps_deck", 6);
  value("trailer_reset_deck", 0);
  lang("trailer_reset_title_text", 721, l);
  lang("trailer_reset_name_text", 47, l);
  text("trailer_reset_value_text", "  1234\n");
  text("trailer_reset_units_text", "miles");
  lang("trailer_reset_hold_text", 60, l);
  if (card == 1) {
    lang("trailer_resetting_text", 61, l);
    value("trailer_reset_deck", 1);
    value("trailer_reset_width", 36);
  } else if (card == 2) {
    lang("trailer_reset_complete_text", 62, l);
    value("trailer_reset_deck", 2);
  } else if (card == 3) {
    lang("trailer_reset_cancelled_text", 63, l);
    value("trailer_reset_deck", 3);
  }
  flush();
}

TEST_P(GoldenTrailer, ResetHint) {
  expect("reset_hint", [](int l) { reset_page(l, 0); });
}
TEST_P(GoldenTrailer, ResetBarHalfway) {
  expect("reset_bar", [](int l) { reset_page(l, 1); });
}
TEST_P(GoldenTrailer, ResetComplete) {
  expect("reset_complete", [](int l) { reset_page(l, 2); });
}
TEST_P(GoldenTrailer, ResetCancelled) {
  expect("reset_cancelled", [](int l) { reset_page(l, 3); });
}

// Renaming "AB": Forward twice puts the cursor on the third cell, an 'a'
// with 'Z' above and 'b' below.
TEST_P(GoldenTrailer, NameEditorOnTheThirdCharacter) {
  expect("name_editor", [](int l) {
    open_options(l);
    const char* const name[15] = {"A", "B", "a", "_", "_", "_", "_", "_", "_", "_", "_", "_", "_", "_", "_"};
    for (int k = 0; k < 15; ++k) {
      const std::string cell = "trailer_name_character_" + std::to_string(k + 1) + "_text";
      text(cell.c_str(), name[k]);
    }
    value("trailer_name_position", 3);
    text("trailer_name_character_up_text", "Z");
    text("trailer_name_character_down_text", "b");
    lang("trailer_name_title_text", 720, l);
    value("shared_menu_2_deck", 0);
    value("shared_menu_2_icons", 0);
    value("scroll_bar_deck", 0);
    value("trailer_name_arrow_config", 0);
    value("truck_apps_deck", 5);
    lang("trailer_name_ok_text", 8, l);
    flush();
  });
}

// The connection checklist's type page as OK on the options opens it, the
// cursor on "Conventional".
void checklist_types(int l) {
  open_options(l);
  value("scroll_bar_deck", 0);
  hide_question(l);
  value("shared_menu_1_deck", 1);
  value("shared_menu_1_icons", 4);
  value("shared_menu_1_selection", 1);
  lang("shared_menu_1_title_text", 1, l);
  lang("shared_menu_1_subtitle_text", 2, l);
  lang("shared_menu_1_line_1_text", 3, l);
  lang("shared_menu_1_line_2_text", 4, l);
  lang("shared_menu_1_line_3_text", 5, l);
  flush();
}

// The cursor moved to "Fifth Wheel".
TEST_P(GoldenTrailer, ChecklistTypePage) {
  expect("checklist_types", [](int l) {
    checklist_types(l);
    value("shared_menu_1_selection", 2);
    flush();
  });
}

// A question page as the checklist enters it (the type page hidden first).
void question(int l, uint16_t line_1, uint16_t line_2, int icon, int mode) {
  checklist_types(l);
  value("shared_menu_1_deck", 0);
  value("shared_menu_1_icons", 0);
  lang("connection_1_text", line_1, l);
  lang("connection_2_text", line_2, l);
  lang("connection_3_text", 8, l);
  value("connection_icons_animation", icon);
  value("connection_text_mode", mode + (l == 1 ? 2 : 0));
  value("truck_apps_deck", 3);
  flush();
}

// "Kingpin Jaws Locked ?" on its second frame (24 .. 27 blink).
TEST_P(GoldenTrailer, BlinkingQuestion) {
  expect("question_kingpin_jaws", [](int l) {
    question(l, 22, 28, 24, 0);
    value("connection_icons_animation", 25);
    flush();
  });
}

TEST_P(GoldenTrailer, TwoLineKingpinReleaseHandle) {
  expect("question_release_handle", [](int l) { question(l, 24, 25, 0, 1); });
}

TEST_P(GoldenTrailer, LightsQuestion) {
  expect("question_lights", [](int l) {
    question(l, 12, 13, 2, 0);
    lang("connection_lights_1_text", 14, l);
    lang("connection_lights_2_text", 15, l);
    lang("connection_lights_3_text", 16, l);
    lang("connection_lights_4_text", 17, l);
    flush();
  });
}

TEST_P(GoldenTrailer, BrakeGainQuestionWithTheLiveGain) {
  expect("question_brake_gain", [](int l) {
    question(l, 18, 28, 5, 0);
    text("connection_gain_value_text", "   5.7");
    value("connection_gain_value", 6);
    flush();
  });
}

// "Tow / Haul", its second page, from the options' information menu.
TEST_P(GoldenTrailer, TowHaulSecondPage) {
  expect("tow_haul", [](int l) {
    open_options(l);
    value("truck_apps_deck", 4);
    value("shared_menu_2_deck_opacity", 0);
    value("truck_apps_deck_opacity", 100);
    lang("truck_apps_list_title_text", 447, l);
    for (int k = 0; k < 4; ++k) {
      const std::string line = "truck_apps_list_line_" + std::to_string(k + 1) + "_text";
      lang(line.c_str(), uint16_t(625 + k), l);
    }
    // Layout code 0 (track 180, four extra slots), page 2: of 7 pages in
    // English, a cursor of (180 / 11) x 4 = 64, steps of 116 / 6 = 19 and
    // the remainder 2 added; of 8 in Spanish and French, (180 / 12) x 4 =
    // 60, steps of 120 / 7 = 17 and the remainder 1.
    if (l == 0) {
      scroll_bar(0, 59, 21);
    } else {
      scroll_bar(0, 55, 18);
    }
    flush();
  });
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, GoldenTrailer, ::testing::Values(0, 1, 2), screens::language_name);

}  // namespace
