// One call for a board runner: the link's hardware and the simulated vehicle
// controller on its wire, optionally driven by a scenario script.
#pragma once

#include <string>

#include "board/devices/serial/serial_link.h"
#include "board/devices/vehicle_controller/scenario.h"
#include "board/devices/vehicle_controller/vehicle_controller.h"

namespace board::vc {

// Call after board::start and before the program runs. With a scenario path,
// the script is loaded and played from the current board time; false (and a
// reason in *error) when it cannot be read or parsed. The models live for the
// rest of the process.
bool attach_vehicle_controller(const std::string& scenario_path, VehicleController** out, std::string* error);
// The same with a scenario already read (null: none), which must stay as it
// is until the board halts.
VehicleController* attach_vehicle_controller(const Scenario* kept);

}  // namespace board::vc
