// The settings chart over the real tree, accessors and senders, with the
// system chart's side faked: key timing as the keys region delivers it
// (press on tick 0, OK long hold on tick 41), units and the screen request.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/hmi_settings_model.h"
#include "charts/hmi_settings_model_data.h"
#include "charts/hmi_settings_tree.h"
#include "platform/hmi_gfx.h"
#include "platform/tests/gfx_recorder.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/tests/fake_mm.h"

struct SettingsWorld {
  uint8_t metric = 0;
  uint8_t okDown = 0;
  bool closeOnRequest = true;  // the system chart closes the app at once
  std::vector<int> requests;   // screens asked for
};
extern SettingsWorld gStg;

inline HmiRxDisplayPeriodicData& Rx() { return stHmiRxDisplayPeriodicData; }
inline HmiSettingsChartState& Chart() { return stHmiSettingsModel; }
inline uint16_t Value(uint16_t anim) { return gGfx.value[anim]; }
inline uint16_t Lang(uint16_t anim) { return gGfx.language_text[anim]; }

// Fresh chart, started and shown.
void OpenSettings();
void Tick();
// Presses and releases a key between ticks ("Prev", "Next", "Back", "Forward", "Ok").
void Press(const std::string& key);
// Enters the entries of these texts from the menu shown, one after another.
void Walk(const std::vector<uint16_t>& texts);
// Index of the visible entry with `text` in the current menu, or -1.
int VisibleIndex(uint16_t text);

// A timeline from an OK press on tick 0 held until `release` (never when
// negative; the long hold comes on tick 41 while held), `ticks` ticks long.
// `each` runs after every tick with its number.
void HoldOk(int release, int ticks, const std::function<void(int)>& each = nullptr);

// Action rows sent, as "row:value".
std::vector<std::string> Sent();
