/*
 * Drives the product design on a simulated board and compares the resulting panel picture with a
 * stored one. expect_screen is the way in: it starts the board through run, opens the design,
 * performs the caller's steps, flushes and checks the picture. Requests go out by animation name
 * over one shared connection, so open_design must succeed before any of them is sent. Values and
 * texts are only sent; flush is what asks for a redraw and waits until the panel shows it.
 */
#include "design/tests/screen_rig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "board/devices/display/board_run.h"
#include "board/kern.h"
#include "board/sim.h"
#include "runtime/nv_client.h"
#include "vehicle_data/hmi_lng.h"

namespace screens {

namespace {
// Set by open_design and used by each request and flush; -1 until then.
int s_connection = -1;

int id_of(const char* name) { return _NvEventId(s_connection, name); }

// The six labels in position order, and their language texts.
const char* const kMenuLabels[6] = {"main_gauge_mode_text", "main_trip_text", "main_fuel_econ_text",
                                    "main_truck_apps_text", "main_settings_text", "main_information_text"};
}  // namespace

bool open_design() {
  // The paths are relative, so they depend on the folder that run() changes to.
  s_connection = _NvOpenConnection("..\\nuvra\\design\\hmi.dsn", "..\\nuvra\\design\\hmi.rtm", 0, 0, nullptr);
  if (s_connection < 0) return false;
  _NvSetCaching(s_connection, 1);
  value("truck_apps_alpha_layer", 0);
  value("icons_gears_deck", 1);
  value("icons_gears_deck", 0);
  value("cursor_display", 1);
  return true;
}

void value(const char* name, int v) { _NvSendEventById(s_connection, id_of(name), v); }

void text(const char* name, const char* t) {
  // The graphics task shows queued texts through a 31-byte buffer.
  char buffer[31];
  std::snprintf(buffer, sizeof buffer, "%s", t);
  _NvSendTextById(s_connection, id_of(name), buffer);
}

void language_text(const char* name, uint16_t id, uint8_t language) {
  _NvSendTextById(s_connection, id_of(name), pstrLngTextTable[language][id]);
}

display::Picture flush() {
  _NvFlush(s_connection);
  // Two frames: the list runs, then the layer shows the buffer it drew.
  kern::delay(60);
  return display::Controller::attach()->compose();
}

void show_main_menu(uint8_t language, int background_type) {
  static const uint16_t kTextIds[6] = {34, 35, 36, 37, 38, 39};
  for (int k = 0; k < 6; ++k) language_text(kMenuLabels[k], kTextIds[k], language);
  // Maps the background type to a deck position: type 0 gives 2 and type 1 gives 1. The mask below
  // keeps the index within the four entries, so type 5 acts as type 1.
  static const int kBackground[4] = {2, 1, 3, 4};
  value("main_deck", 1);
  value("cursor_display", 1);
  value("icons_gears_deck", 1);
  value("odo_deck", 1);
  value("tell_tales_deck", 1);
  value("main_icons_display", 1);
  value("background_deck", kBackground[background_type & 3]);
}

void show_cursor(int position) {
  // Positions count from 0, but both animations count from 1.
  value("cursor_display", position + 1);
  value("main_icons_selection", position + 1);
}

void show_odometer(uint32_t v, bool metric) {
  static const char* const kDrums[7] = {"odo_position_decimal", "odo_position_unit",
                                        "odo_position_ten", "odo_position_hundred",
                                        "odo_position_thousand", "odo_position_ten_thousand",
                                        "odo_position_hundred_thousand"};
  static const char* const kZeros[7] = {"odo_position_decimal_zero", "odo_position_unit_zero",
                                        "odo_position_ten_zero", "odo_position_hundred_zero",
                                        "odo_position_thousand_zero", "odo_position_ten_thousand_zero",
                                        "odo_position_hundred_thousand_zero"};
  uint32_t scale = 1;
  // Each drum turns ten steps per digit. For 123456 the decimal drum gets 6 * 10 = 60 and the unit
  // drum 5 * 10 = 50. Seven drums show at most 9999999 tenths; higher digits drop out.
  for (int k = 0; k < 7; ++k, scale *= 10) value(kDrums[k], int((v / scale) % 10) * 10);
  scale = 1;
  for (int k = 0; k < 7; ++k, scale *= 10) value(kZeros[k], v > scale ? 1 : 0);
  value("odo_type_deck", 0);
  text("odo_units_text", metric ? "km" : "mi");
  value("odo_deck", 1);
}

void hide_all_decks() {
  // The background is set to 2, not switched off. Callers must turn on the decks they want after
  // this call, since it clears almost all of them.
  value("background_deck", 2);
  for (const char* d : {"main_deck", "gauge_deck", "trip_deck", "truck_apps_deck", "fuel_deck", "settings_deck",
                        "info_deck", "shared_menu_1_deck", "icons_gears_deck", "shared_menu_2_deck", "odo_deck",
                        "warnings_deck", "tell_tales_deck", "truck_apps_alpha_layer", "farewell_deck", "etm_deck",
                        "scroll_bar_deck"}) {
    value(d, 0);
  }
}

bool run(const std::function<void()>& body) {
  // The folder change applies to the whole process and is not undone afterwards.
  if (chdir(HMI_DESIGN_IMAGE_ROOT) != 0) return false;
  return display::run_on_board(body, board::Clock::Virtual, 600000 * board::kNsPerMs);
}

std::string compare_golden(const display::Picture& p, const std::string& name) {
  return display::check_golden(p, HMI_GOLDEN_DIR, HMI_GOLDEN_OUT_DIR, name);
}

void expect_screen(const std::string& golden, const std::function<void()>& steps) {
  // Stays "not run" if the design fails to open, so the comparison below fails instead of passing
  // on an empty result.
  std::string result = "not run";
  // A failed ASSERT leaves only this function, so neither the halt nor the comparison below runs
  // then.
  ASSERT_TRUE(run([&] {
    if (!open_design()) return;
    steps();
    result = compare_golden(flush(), golden);
  }));
  board::halt();
  EXPECT_EQ(result, "") << golden;
}

std::string language_name(const testing::TestParamInfo<int>& info) {
  static const char* const kNames[3] = {"English", "Spanish", "French"};
  // A number outside 0 to 2 becomes its own digits instead of reading past the table.
  return info.param >= 0 && info.param < 3 ? kNames[info.param] : std::to_string(info.param);
}

}  // namespace screens
