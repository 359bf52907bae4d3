// Scenario scripts for the simulated vehicle controller: plain text, one timed
// step a line.
//
//   # comment
//   <time> <command> [arguments]
//
// <time> is absolute from the scenario's start ("0", "250ms", "1.5s", "800us")
// or relative to the previous step ("+20ms"). Steps run in file order.
// Commands:
//   power <0..3>                  power mode
//   state <0..14>                 vehicle state code
//   key <prev|next|back|forward|ok> <down|up>
//   press <key> <duration>        down now, up after <duration>
//   speed <mph>                   vehicle speed of the test-mode data (km/h follows)
//   warning <Field> <value>       a field of the periodic data (warning bits)
//   setting <Field> <value>       a field of the periodic data (setting values)
//   field <Field> <value>         any field of the periodic or test-mode data
//   trailer <1..10> <name>        a stored trailer's name (up to 15 characters)
//   send <2|3|4>                  send that data message at the next chance
//   period <2|3|4> <time|off>     interval of a data message
//   fault <kind> [count] [arg]    refuse, corrupt-rx, corrupt-tx, stall [word],
//                                 omit-end, end-line-only, odd-length,
//                                 oversize [length word], wrong-id [id],
//                                 wrong-type [type], drop-request, mute, unmute
//   end                           the scenario's last step
// Values are decimal or 0x-prefixed hex; negative values are allowed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/devices/vehicle_controller/vehicle_controller.h"

namespace board::vc {

struct ScenarioStep {
  uint64_t at_ns = 0;
  int line = 0;
  std::vector<std::string> words;  // command and arguments
};

struct Scenario {
  std::vector<ScenarioStep> steps;
  uint64_t end_ns = 0;  // time of the last step (or of "end")
};

// Parses a script; on failure returns false with "line N: reason" in *error.
bool parse_scenario(const std::string& text, Scenario* out, std::string* error);
bool load_scenario(const std::string& path, Scenario* out, std::string* error);
// Applies one step to the controller now; false with a reason when the step
// names an unknown field or carries a bad value.
bool apply_step(VehicleController& vc, const ScenarioStep& step, std::string* error);
// Schedules every step on the board, `start_ns` being the scenario's time 0.
// Steps that fail to apply are reported through board::trace.
void play_scenario(VehicleController& vc, const Scenario& s, uint64_t start_ns);

}  // namespace board::vc
