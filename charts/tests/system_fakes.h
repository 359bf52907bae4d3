// Test stand-ins around the system chart: the received data it reads, the
// requests it sends, and recording fakes of every chart and query it calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "charts/hmi_system_model_data.h"
#include "platform/tests/gfx_recorder.h"

struct FakeVehicle {
#define HMI_FAKE_FIELD(field) uint32_t field = 0;
#include "charts/tests/fake_fields.inc"
#undef HMI_FAKE_FIELD
};

struct FakeWorld {
  FakeVehicle rx;
  // Warning status manager, test mode and logic queries.
  uint8_t unacknowledged = 0;  // U
  uint8_t unacknowledged_not_apps = 0;  // W
  uint8_t pending = 0;  // N
  uint8_t armed = 0;  // A
  uint8_t reset_or_settings = 0;  // R
  // Calls in order: "gauge.enter", "trip.key.Ok.2", "tx.ContentOnScreen.0",
  // "wapps.showArea", "etm.enter", "vorn.setMode.4", ...
  std::vector<std::string> log;
  // Called from a fake key input: (chart, key, action).
  std::function<void(const std::string&, const std::string&, uint8_t)> on_key;
  std::function<void(const std::string&)> on_enter;
};

extern FakeWorld gWorld;

// Entries of the log that start with `prefix`.
std::vector<std::string> LogWith(const std::string& prefix);
// Index of the first entry equal to `entry` at or after `from`, or -1.
int LogFind(const std::string& entry, size_t from = 0);
void ClearLog();
// Appends to the log; a key input's entry "<chart>.key.<key>.<action>".
void FakeLog(const std::string& entry);
void FakeKey(const std::string& chart, const std::string& key, uint8_t action);

// Starts the system chart as the logic task does and sends graphics-ready.
void PowerUp();
// One 50 ms tick.
void Tick();
void Ticks(int n);

extern HmiSystemChartState& Sys;
