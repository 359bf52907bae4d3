// A whole board around the program: the display controller, the link's
// hardware and the simulated vehicle controller playing a scenario, with
// screenshots of the panel.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "board/devices/display/display.h"
#include "board/devices/vehicle_controller/scenario.h"
#include "board/devices/vehicle_controller/vehicle_controller.h"
#include "board/sim.h"

namespace board::run {

// Longest run: a day of board time.
constexpr uint64_t kMaxRunNs = 24ull * 3600 * 1000 * kNsPerMs;

struct Options {
  Clock clock = Clock::Real;
  std::string scenario;   // empty: the vehicle controller idles at power off
  uint64_t run_ns = 0;    // 0: until the scenario's end (or 10 s without one)
  std::string out_dir;    // empty: no screenshots
  uint64_t settle_ns = 400 * kNsPerMs;  // a step's screenshot is taken this long after it
  FILE* progress = nullptr;  // each step as it plays, and each picture written
  const std::atomic<bool>* stop = nullptr;  // set (by a signal handler, say) to end the run where it is
};

// A picture to take: when, the file, and the step it shows.
struct Shot {
  uint64_t at_ns = 0;
  std::string path;
  std::string name;  // file name without folder and extension
};

struct Rig {
  display::Controller* display = nullptr;
  vc::VehicleController* vehicle = nullptr;
  uint64_t end_ns = 0;
  vc::Scenario scenario;
  size_t steps = 0;                // steps (lines at one time) before the end
  std::vector<size_t> step_first;  // each step's first line in scenario.steps
  std::vector<Shot> planned;       // in time order
  uint64_t first_shot_ns = 0;      // when the first picture is due, planned or not (0: none)
  std::mutex m;
  std::vector<std::string> shots;  // files written, in order
  std::string shot_error;          // the first picture that could not be written
  size_t shots_done = 0;           // written or failed
  bool stopped = false;            // Options::stop ended the run
  uint64_t stopped_ns = 0;         // board time when it did
  bool program_ended = false;      // the program returned before the run's end
  uint64_t ended_ns = 0;           // board time when the run ended, however it did
};

// Checks the options and the scenario, prepares the output folder (made if
// need be, checked writable, cleared of an earlier run's pictures), starts
// the board and attaches the hardware; plays the scenario from time 0. False
// with one line in *error when anything is wrong; the board is then not
// started and nothing is written.
bool bring_up(const Options& options, Rig* rig, std::string* error);
// bring_up in its two halves: everything before the board starts (no thread
// runs yet), then the start.
bool prepare(const Options& options, Rig* rig, std::string* error);
bool start_board(const Options& options, Rig* rig, std::string* error);
// Runs the program until the end time (or until Options::stop is set),
// taking the screenshots; then halts the board. Returns the program's exit
// value (0 while it was still running).
int run(const Options& options, Rig* rig, int (*program)());
// The steps played by board time ns.
size_t steps_played(const Rig& rig, uint64_t ns);
// The contact sheets of the screenshots written, as many as they need
// (kSheetColumns x kSheetRows pictures each): DIR/contact_sheet.png, then
// contact_sheet_2.png and on; false with the reason when one cannot be
// written. `stop`, when given, is asked after each sheet is whole: true ends
// the writing there (*written tells how far it came).
bool write_contact_sheets(const std::vector<std::string>& shots, const std::string& dir,
                          std::vector<std::string>* written, std::string* error,
                          const std::function<bool()>& stop = {});
// How many sheets write_contact_sheets makes of n pictures.
size_t contact_sheets_for(size_t pictures);

// Screenshot file names: step number, script line, the step's words.
std::string shot_name(int step, int line, const std::vector<std::string>& words);

}  // namespace board::run
