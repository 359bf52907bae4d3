// Scenario scripts for the simulated vehicle controller: plain text, one timed
// step a line ("<time> <command> [arguments]"). The format, every command and
// its arguments are described in SCENARIO.md next to this file;
// `hmi_cluster --fields` lists the fields a step can set.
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

// Parses a script and checks every step (commands, keys, field names, values
// and their ranges, times); on failure returns false with one line in *error:
// "<source>:N: reason", or "line N: reason" without a source.
bool parse_scenario(const std::string& text, Scenario* out, std::string* error, const std::string& source = "");
bool load_scenario(const std::string& path, Scenario* out, std::string* error);
// Applies one step to the controller now; false with a reason when the step
// would not pass the parser's checks.
bool apply_step(VehicleController& vc, const ScenarioStep& step, std::string* error);
// The fields a scenario can set, a line each, made from the field tables.
std::string field_list();
// Schedules every step on the board, `start_ns` being the scenario's time 0.
// Steps that fail to apply are reported through board::trace.
void play_scenario(VehicleController& vc, const Scenario& s, uint64_t start_ns);

}  // namespace board::vc
