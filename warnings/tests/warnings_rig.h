// The real system chart and both warnings charts over the real decoder, with
// the placeholder application charts, a recording link and the recording
// display requests: raw periodic fields are set by name and decoded on every
// tick as the logic task does.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/tests/gfx_recorder.h"

namespace warnings_rig {

// A raw field of the periodic data by its name (the accessor's name without
// HmiRxGet); fails the test for an unknown name.
void Put(const char* field, uint32_t value);

// Starts every chart as the logic task does over the data received so far
// (HmiRxTxInit clears it) and sends graphics-ready.
void PowerUp();
// Decodes and runs one 50 ms tick.
void Tick();
void Ticks(int n);
// Running (power 2, state 9: warning mode 4) with the gauge application open.
void RunWithApplicationOpen();

// Rows queued on the link since the last call, with their two payload bytes.
struct Row {
  int row;
  int b0;
  int b1;
  bool operator==(const Row&) const = default;
};
std::vector<Row> TakeRows();
std::vector<Row> RowsOf(const std::vector<Row>& rows, int row);

// One key press and release through the system chart's keys (the vehicle's
// key field), the press decoded on the next tick.
void Press(const char* key_field, int hold_ticks = 1);

}  // namespace warnings_rig
