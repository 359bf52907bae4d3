#include "board/devices/vehicle_controller/attach.h"

namespace board::vc {

bool attach_vehicle_controller(const std::string& scenario_path, VehicleController** out, std::string* error) {
  Scenario s;
  if (!scenario_path.empty() && !load_scenario(scenario_path, &s, error)) return false;
  static serial::SerialLink link;
  static VehicleController vc(link);
  link.attach();
  vc.start();
  if (!scenario_path.empty()) play_scenario(vc, s, now_ns());
  if (out) *out = &vc;
  return true;
}

}  // namespace board::vc
