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
// "<source>:N: reason", or "line N: reason" without a source. A UTF-8
// byte-order mark at the start is skipped; a script without steps is refused.
bool parse_scenario(const std::string& text, Scenario* out, std::string* error, const std::string& source = "");
// The same from a file, read a piece at a time.
bool load_scenario(const std::string& path, Scenario* out, std::string* error);
// Text as a terminal may show it: UTF-8 characters stand; control
// characters, marks that show nothing and broken sequences become \xNN; with
// max_chars, cut after that many characters and marked "...".
std::string printable(const std::string& text, size_t max_chars = 0);
// A value for an error line: a short printable part of it in double quotes.
std::string quote(const std::string& value);
// A path for a message: printable, and a long one cut to its start and its
// end around "...".
std::string shown_path(const std::string& path);
// Applies one step to the controller now; false with a reason when the step
// would not pass the parser's checks.
bool apply_step(VehicleController& vc, const ScenarioStep& step, std::string* error);
// The fields a scenario can set, a line each, made from the field tables.
std::string field_list();
// Schedules every step on the board, `start_ns` being the scenario's time 0;
// the steps are copied once. Steps that fail to apply are reported through
// board::trace.
void play_scenario(VehicleController& vc, const Scenario& s, uint64_t start_ns);
// The same without the copy, for a scenario that stays as it is until the
// board halts.
void play_kept_scenario(VehicleController& vc, const Scenario& s, uint64_t start_ns);

}  // namespace board::vc
