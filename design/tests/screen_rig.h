// Screens of the product design on the simulated board: the runtime opened
// as the graphics task opens it, display requests sent through the runtime's
// client interface by animation name, and the panel's picture taken after
// each flush.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "board/devices/display/display.h"

namespace screens {

// Opens the design as the graphics task does (caching on, the four initial
// values). Returns false when the connection failed.
bool open_design();

void value(const char* name, int v);
// A plain text (the queued-text request).
void text(const char* name, const char* t);
// A language text in a language (0 English, 1 Spanish, 2 French).
void language_text(const char* name, uint16_t id, uint8_t language);
inline void lang(const char* name, uint16_t id, int language) { language_text(name, id, uint8_t(language)); }
// The languages' tags in golden names, by language number.
inline constexpr const char* kLanguageTag[3] = {"en", "es", "fr"};
// Redraws what changed and returns the panel once the frame is shown.
display::Picture flush();

// The displays the system chart builds, as it sends them.
void show_main_menu(uint8_t language, int background_type);
void show_cursor(int position);  // 0..5
void show_odometer(uint32_t tenths, bool metric);
void hide_all_decks();

// Runs body as the program's main thread on a virtual-clock board with the
// display controller, in the folder that holds the design's images. Returns
// whether the body finished.
bool run(const std::function<void()>& body);

// Compares a picture with the golden PNG <golden_dir>/<name>.png. On a
// difference writes <out_dir>/<name>_expected.png, _actual.png and _diff.png
// and returns the message; returns an empty text when they are equal. With
// HMI_UPDATE_GOLDENS set in the environment the golden is written instead.
std::string compare_golden(const display::Picture& p, const std::string& name);

// Opens the design on a fresh board, runs the steps and expects the picture
// after the last flush to equal the golden of that name.
void expect_screen(const std::string& golden, const std::function<void()>& steps);

// Test names for a language parameter: 0 English, 1 Spanish, 2 French.
std::string language_name(const testing::TestParamInfo<int>& info);

}  // namespace screens
