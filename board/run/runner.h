// A whole board around the program: the display controller, the link's
// hardware and the simulated vehicle controller playing a scenario, with
// screenshots of the panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/devices/display/display.h"
#include "board/devices/vehicle_controller/vehicle_controller.h"
#include "board/sim.h"

namespace board::run {

struct Options {
  Clock clock = Clock::Real;
  std::string scenario;   // empty: the vehicle controller idles at power off
  uint64_t run_ns = 0;    // 0: until the scenario's end (or 10 s without one)
  std::string out_dir;    // empty: no screenshots
  uint64_t settle_ns = 400 * kNsPerMs;  // a step's screenshot is taken this long after it
};

struct Rig {
  display::Controller* display = nullptr;
  vc::VehicleController* vehicle = nullptr;
  uint64_t end_ns = 0;
  std::vector<std::string> shots;  // files written, in order
};

// Starts the board and attaches the hardware; plays the scenario from time 0.
bool bring_up(const Options& options, Rig* rig, std::string* error);
// Runs the program until the end time, taking the screenshots; then halts the
// board. Returns the program's exit value (0 while it was still running).
int run(const Options& options, Rig* rig, int (*program)());
// One PNG of every screenshot, side by side with its name; false when the
// montage tool is missing.
bool contact_sheet(const std::vector<std::string>& shots, const std::string& path);

}  // namespace board::run
