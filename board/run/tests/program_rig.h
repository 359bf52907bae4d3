// The whole program on the board in virtual time, driven only through the
// simulated vehicle controller: the vehicle parked with the power off, the
// frame splash requested and the main menu as the last active screen. The key
// turns before intro tick 0; the engine runs from intro tick kRunTick. Tests
// step in logic ticks counted from the intro and take the panel late in a tick.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/devices/display/display.h"
#include "board/devices/vehicle_controller/vehicle_controller.h"
#include "board/run/runner.h"
#include "board/sim.h"

namespace program_rig {

constexpr uint64_t kMs = board::kNsPerMs;
constexpr uint64_t kTickNs = 50 * kMs;

// Ticks counted from the first; the key turns just after tick kKeyTick - 1,
// so tick kKeyTick is the intro's tick 0. The engine runs from intro tick 11.
constexpr int kKeyTick = 21;
constexpr int kRunTick = 11;
// The frame splash ends and the power region is normal again on this intro
// tick; the main menu is settled a few ticks later.
constexpr int kNormalTick = 61;
constexpr int kMenuTick = kNormalTick + 9;

// Board time of every logic tick so far (the decoder runs first in each).
const std::vector<uint64_t>& tick_times();

struct ProgramRig : testing::Test {
  void SetUp() override;
  void TearDown() override;

  // Set before SetUp runs the program (e.g. in a derived SetUp) to change the
  // vehicle's fields at power-up; called with the controller.
  virtual void before_start(board::vc::VehicleController*) {}

  // Board time of intro tick r.
  uint64_t tick_ns(int r) const;
  void run_to(uint64_t t);
  // Runs to just after intro tick r, when the vehicle's inputs may change; the
  // next tick decodes them.
  void after_tick(int r);
  // The panel late in intro tick r, once the graphics task has drawn it.
  display::Picture panel_at(int r);
  // A key pressed just after intro tick r and released `ticks` ticks later.
  void press(board::vc::Key key, int r, int ticks = 2);

  board::run::Rig rig;
  board::vc::VehicleController* vc = nullptr;
  uint64_t first_tick = 0;
  int next_input = -1;
  bool started = false;
};

// The whole program driven by one scenario file of the vehicle controller
// from board time 0: tests run it to scenario times and look at what the
// vehicle received and what the panel shows.
struct ScenarioRig : testing::Test {
  explicit ScenarioRig(const char* scenario) : scenario_(scenario) {}
  void SetUp() override;
  void TearDown() override;

  // Runs to `ms` of scenario time (a step's effect shows a few ticks later).
  void at(uint64_t ms);
  // The action rows first..last the vehicle received so far, in order.
  std::vector<board::vc::ActionRecord> actions(int first, int last) const;
  // A field of the vehicle's periodic data.
  uint32_t field(const char* name);
  // The panel now against golden/<name>.png.
  void golden(const std::string& name);

  board::run::Rig rig_;

 private:
  const char* scenario_;
};

// The languages a program golden is taken in: the name in its file names and
// the vehicle's LanguageSetting (0 English, 1 French, 2 Spanish).
struct Language {
  const char* name;
  uint32_t setting;
};
inline constexpr Language kLanguages[] = {{"en", 0}, {"es", 2}, {"fr", 1}};
inline std::string LanguageName(const testing::TestParamInfo<Language>& info) { return info.param.name; }

// An empty text when the picture equals golden/<name>.png; else what differs.
std::string compare_golden(const display::Picture& p, const std::string& name);

}  // namespace program_rig
