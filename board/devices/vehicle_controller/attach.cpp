#include "board/devices/vehicle_controller/attach.h"

namespace board::vc {

VehicleController* attach_vehicle_controller(const Scenario* scenario) {
  static serial::SerialLink link;
  static VehicleController vc(link);
  link.attach();
  vc.start();
  if (scenario != nullptr) play_scenario(vc, *scenario, now_ns());
  return &vc;
}

bool attach_vehicle_controller(const std::string& scenario_path, VehicleController** out, std::string* error) {
  Scenario s;
  if (!scenario_path.empty() && !load_scenario(scenario_path, &s, error)) return false;
  VehicleController* vc = attach_vehicle_controller(scenario_path.empty() ? nullptr : &s);
  if (out) *out = vc;
  return true;
}

}  // namespace board::vc
