/*
 * Builds one link and one controller for the process, connects them to the board and optionally
 * schedules a scenario.
 */
#include "board/devices/vehicle_controller/attach.h"

namespace board::vc {

namespace {

VehicleController* attach_models() {
  static serial::SerialLink link;
  static VehicleController vc(link);
  link.attach();
  vc.start();
  return &vc;
}

}  // namespace

VehicleController* attach_vehicle_controller(const Scenario* kept) {
  VehicleController* vc = attach_models();
  if (kept != nullptr) play_kept_scenario(*vc, *kept, now_ns());
  return vc;
}

bool attach_vehicle_controller(const std::string& scenario_path, VehicleController** out, std::string* error) {
  Scenario s;
  // Read before the models are built, so a bad script returns false with nothing attached to the
  // board.
  if (!scenario_path.empty() && !load_scenario(scenario_path, &s, error)) return false;
  VehicleController* vc = attach_models();
  if (!scenario_path.empty()) play_scenario(*vc, s, now_ns());
  if (out) *out = vc;
  return true;
}

}  // namespace board::vc
