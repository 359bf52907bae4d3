// Golden pictures of the start-up, main menu and cluster frame screens, each
// reached with the display requests the charts send for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "board/sim.h"
#include "design/tests/screen_rig.h"

namespace {

using screens::flush;
using screens::text;
using screens::expect_screen;
using screens::value;

// The intro's entry over the blank screen, then the frame splash stepped to
// a frame, as the power region does every second tick.
void splash_frames_to(int frame) {
  screens::hide_all_decks();
  value("splash_screen_layer", 0);
  value("splash_screen_opacity", 100);
  flush();
  for (int f = 1; f <= frame; ++f) {
    value("splash_screen_layer", f);
    flush();
  }
}

TEST(GoldenSplash, FrameSplashBringsTheBrandIn) {
  expect_screen("splash_frame_06", [] { splash_frames_to(6); });
}

TEST(GoldenSplash, FrameSplashAtItsLastFrame) {
  expect_screen("splash_frame_25", [] { splash_frames_to(25); });
}

TEST(GoldenSplash, FadeOutShowsTheMainMenuThrough) {
  expect_screen("splash_fade_40", [] {
    splash_frames_to(25);
    screens::show_main_menu(0, 0);
    screens::show_odometer(123456, false);
    screens::show_cursor(0);
    for (int o = 80; o >= 40; o -= 20) {
      value("splash_screen_opacity", o);
      flush();
    }
  });
}

TEST(GoldenSplash, ModelSplashLightRunsAcrossTheLogo) {
  expect_screen("splash_model_spotlight", [] {
    screens::hide_all_decks();
    value("splash_screen_layer", 0);
    value("splash_screen_opacity", 100);
    value("splash_screen_layer", 91);
    value("tarvo_spotlight_image_position", 0);
    value("tarvo_spotlight_image_opacity", 0);
    for (int o = 20; o <= 100; o += 20) value("tarvo_splash_logo_opacity", o);
    for (int p = 0; p <= 50; p += 10) {
      value("tarvo_spotlight_image_position", p);
      value("tarvo_spotlight_image_opacity", 100);
      flush();
    }
  });
}

// Main menu: the cursor on each of the six positions, in each language.
struct MenuCase {
  int language;
  int position;
};

class GoldenMainMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(GoldenMainMenu, CursorOnEachApplication) {
  const MenuCase c = GetParam();
  expect_screen(std::string("main_menu_") + screens::kLanguageTag[c.language] + "_" + std::to_string(c.position), [c] {
    screens::hide_all_decks();
    screens::show_main_menu(uint8_t(c.language), 0);
    screens::show_odometer(123456, false);
    screens::show_cursor(c.position);
  });
}

std::vector<MenuCase> all_menu_cases() {
  std::vector<MenuCase> v;
  for (int l = 0; l < 3; ++l)
    for (int p = 0; p < 6; ++p) v.push_back({l, p});
  return v;
}

std::string menu_case_name(const ::testing::TestParamInfo<MenuCase>& info) {
  static const char* const kLanguage[3] = {"English", "Spanish", "French"};
  return std::string(kLanguage[info.param.language]) + "_" + std::to_string(info.param.position);
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, GoldenMainMenu, ::testing::ValuesIn(all_menu_cases()), menu_case_name);

// The status bars over the blank applications field (main deck hidden).
void status_bars() {
  screens::hide_all_decks();
  value("icons_gears_deck", 1);
  value("tell_tales_deck", 1);
}

TEST(GoldenOdometer, MilesWithLeadingZerosDimmed) {
  expect_screen("odometer_miles", [] {
    status_bars();
    screens::show_odometer(4213, false);  // 421.3 mi
  });
}

TEST(GoldenOdometer, KilometresSixDigits) {
  expect_screen("odometer_km", [] {
    status_bars();
    screens::show_odometer(9876543, true);  // 987654.3 km
  });
}

TEST(GoldenOdometer, DrumsHalfWayThroughACarry) {
  expect_screen("odometer_rolling", [] {
    status_bars();
    screens::show_odometer(1999, true);
    // 199.9 -> 200.0: three drums roll; five of the ten steps taken.
    for (int s = 1; s <= 5; ++s) {
      value("odo_position_decimal", 90 + s);
      value("odo_position_unit", 90 + s);
      value("odo_position_ten", 90 + s);
      value("odo_position_hundred", 10 + s);
      flush();
    }
  });
}

TEST(GoldenGear, AutomaticRowWithThirdEngaged) {
  expect_screen("gear_auto_3", [] {
    status_bars();
    screens::show_odometer(4213, false);
    value("gvx_setting_display", 1);
    value("gvx_setting_auto_integer", 3);
    for (const char* g : {"gvx_setting_gear_1_display", "gvx_setting_gear_2_display", "gvx_setting_gear_3_display",
                          "gvx_setting_gear_4_display", "gvx_setting_gear_5_display", "gvx_setting_gear_6_display"})
      value(g, 1);
  });
}

TEST(GoldenGear, ManualFourth) {
  expect_screen("gear_manual_4", [] {
    status_bars();
    screens::show_odometer(4213, false);
    text("gvx_setting_manual_text", "4");
    value("gvx_setting_display", 2);
    value("gvx_setting_manual_display", 1);
  });
}

TEST(GoldenTelltales, FixedAndReconfigurableLit) {
  expect_screen("telltales", [] {
    status_bars();
    screens::show_odometer(4213, false);
    value("tell_tale_1", 12);  // 4x4 high
    value("tell_tale_2", 22);  // locker
    value("tell_tale_3", 9);
    value("tell_tale_4", 2);  // doors (RTT 1)
    value("tell_tale_5", 1);  // oil pressure
    value("tell_tale_6", 8);  // fuel
  });
}

TEST(GoldenSpecial, LowVoltage) {
  expect_screen("special_voltage", [] {
    status_bars();
    screens::show_odometer(4213, false);
    value("truck_apps_alpha_layer", 0);
    value("ab_voltage_deck", 1);
  });
}

TEST(GoldenSpecial, NoConfiguration) {
  expect_screen("special_no_config", [] {
    status_bars();
    screens::show_odometer(4213, false);
    value("no_config_deck", 1);
  });
}

TEST(GoldenSpecial, SelfTestLightsEveryLamp) {
  expect_screen("special_self_test", [] {
    status_bars();
    screens::show_odometer(4213, false);
    value("self_test_deck", 1);
  });
}

}  // namespace

namespace {

// Hiding the screens again must leave the bare background: no pixel of a
// text, icon or drum may stay behind outside the damage that hid it.
TEST(Redraw, HidingEveryScreenLeavesNothingBehind) {
  display::Picture bare, after;
  ASSERT_TRUE(screens::run([&] {
    if (!screens::open_design()) return;
    screens::hide_all_decks();
    bare = flush();
    // The gear drawn in one piece with the status bars, then hidden alone:
    // its letters' side bearings lie outside their boxes.
    value("icons_gears_deck", 1);
    value("tell_tales_deck", 1);
    screens::show_odometer(4213, false);
    text("gvx_setting_manual_text", "4");
    value("gvx_setting_display", 2);
    value("gvx_setting_manual_display", 1);
    flush();
    value("gvx_setting_display", 0);
    flush();
    screens::show_main_menu(0, 0);
    screens::show_odometer(4213, false);
    screens::show_cursor(3);
    value("gvx_setting_display", 1);
    value("gvx_setting_auto_integer", 3);
    value("gvx_setting_gear_3_display", 1);
    value("tell_tale_1", 12);
    value("tell_tale_5", 1);
    flush();
    text("gvx_setting_manual_text", "4");
    value("gvx_setting_display", 2);
    value("gvx_setting_manual_display", 1);
    flush();
    value("gvx_setting_manual_display", 0);  // a blink
    flush();
    value("gvx_setting_manual_display", 1);
    flush();
    value("gvx_setting_display", 0);  // power mode 0 hides the gear first
    flush();
    value("self_test_deck", 1);
    flush();
    value("self_test_deck", 0);
    screens::hide_all_decks();
    value("main_icons_display", 0);
    after = flush();
  }));
  board::halt();
  ASSERT_EQ(bare.rgb.size(), after.rgb.size());
  size_t stale = 0;
  int first_x = -1, first_y = -1;
  for (size_t i = 0; i < bare.rgb.size(); ++i) {
    if (bare.rgb[i] == after.rgb[i]) continue;
    if (stale++ == 0) {
      first_x = int(i % size_t(bare.width));
      first_y = int(i / size_t(bare.width));
    }
  }
  EXPECT_EQ(stale, 0u) << "first stale pixel at column " << first_x << ", row " << first_y;
}

// A comparison that fails writes the expected, actual and difference
// pictures, the difference marking exactly the pixels that differ.
TEST(GoldenCompare, AFailingComparisonWritesTheDifference) {
  display::Picture p;
  ASSERT_TRUE(display::read_png(std::string(HMI_GOLDEN_DIR) + "/main_menu_en_0.png", &p));
  p.rgb[size_t(100) * size_t(p.width) + 200] ^= 0xFFFFFF;
  const std::string message = screens::compare_golden(p, "main_menu_en_0");
  EXPECT_NE(message.find("1 pixels differ"), std::string::npos) << message;
  display::Picture diff;
  ASSERT_TRUE(display::read_png(std::string(HMI_GOLDEN_OUT_DIR) + "/main_menu_en_0_diff.png", &diff));
  size_t marked = 0;
  for (uint32_t px : diff.rgb) marked += px == 0xFF00FF;
  EXPECT_EQ(marked, 1u);
  EXPECT_EQ(diff.at(200, 100), 0xFF00FFu);
  EXPECT_TRUE(std::filesystem::exists(std::string(HMI_GOLDEN_OUT_DIR) + "/main_menu_en_0_expected.png"));
  EXPECT_TRUE(std::filesystem::exists(std::string(HMI_GOLDEN_OUT_DIR) + "/main_menu_en_0_actual.png"));
  std::filesystem::remove(std::string(HMI_GOLDEN_OUT_DIR) + "/main_menu_en_0_diff.png");
  std::filesystem::remove(std::string(HMI_GOLDEN_OUT_DIR) + "/main_menu_en_0_expected.png");
  std::filesystem::remove(std::string(HMI_GOLDEN_OUT_DIR) + "/main_menu_en_0_actual.png");
}

}  // namespace

namespace {

TEST(GoldenPopup, WarningFrameOverTheMainMenu) {
  expect_screen("popup_frame", [] {
    screens::hide_all_decks();
    screens::show_main_menu(0, 0);
    screens::show_odometer(4213, false);
    screens::show_cursor(1);
    value("truck_apps_alpha_layer", 0);
    value("warnings_deck", 1);
  });
}

}  // namespace

namespace {

// The menu shown again in another language looks as if shown in it first, no
// letter of the old labels left behind: whether every deck is hidden first (as
// the system chart opens the menu) or the labels are replaced where they stand.
TEST(Redraw, ALanguageChangeLeavesNoOldLetters) {
  const bool hide_first[] = {true, false};
  display::Picture changed[2];
  ASSERT_TRUE(screens::run([&] {
    if (!screens::open_design()) return;
    for (int c = 0; c < 2; ++c) {
      screens::hide_all_decks();
      screens::show_main_menu(0, 0);
      screens::show_cursor(2);
      flush();
      if (hide_first[c]) screens::hide_all_decks();
      screens::show_main_menu(2, 0);
      screens::show_cursor(2);
      changed[c] = flush();
    }
  }));
  board::halt();
  display::Picture fresh;
  ASSERT_TRUE(display::read_png(std::string(HMI_GOLDEN_DIR) + "/main_menu_fr_2.png", &fresh));
  for (int c = 0; c < 2; ++c) {
    // The golden has the odometer; compare the centre field only.
    size_t stale = 0;
    for (int y = 41; y <= 234; ++y)
      for (int x = 0; x < 480; ++x) stale += fresh.at(x, y) != changed[c].at(x, y);
    EXPECT_EQ(stale, 0u) << (hide_first[c] ? "decks hidden first" : "labels replaced in place");
  }
}

}  // namespace

namespace {

// Texts that change while their screen stays: the new text looks as if it
// had been the first, in the units and the manual gear.
TEST(Redraw, ChangedTextsLeaveNoOldLetters) {
  display::Picture changed, fresh;
  ASSERT_TRUE(screens::run([&] {
    if (!screens::open_design()) return;
    screens::hide_all_decks();
    value("icons_gears_deck", 1);
    screens::show_odometer(4213, false);
    text("gvx_setting_manual_text", "4");
    value("gvx_setting_display", 2);
    value("gvx_setting_manual_display", 1);
    fresh = flush();
    text("odo_units_text", "km");
    text("gvx_setting_manual_text", "-");
    flush();
    text("odo_units_text", "mi");
    text("gvx_setting_manual_text", "4");
    changed = flush();
  }));
  board::halt();
  size_t stale = 0;
  for (size_t i = 0; i < fresh.rgb.size(); ++i) stale += fresh.rgb[i] != changed.rgb[i];
  EXPECT_EQ(stale, 0u);
}

}  // namespace
