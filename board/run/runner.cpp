#include "board/run/runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "board/devices/vehicle_controller/attach.h"
#include "board/devices/vehicle_controller/scenario.h"

namespace board::run {

namespace {
std::string shot_name(int n, uint64_t at_ns, const std::string& what) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%03d_%07.3fs_", n, static_cast<double>(at_ns) / 1e9);
  std::string s = buf;
  for (char c : what) s += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return s + ".png";
}
}  // namespace

bool bring_up(const Options& options, Rig* rig, std::string* error) {
  start(options.clock);
  rig->display = display::Controller::attach();
  if (!vc::attach_vehicle_controller(options.scenario, &rig->vehicle, error)) return false;
  rig->end_ns = options.run_ns;
  if (!options.scenario.empty() && rig->end_ns == 0) {
    vc::Scenario s;
    if (!vc::load_scenario(options.scenario, &s, error)) return false;
    rig->end_ns = s.end_ns + options.settle_ns;
  }
  if (rig->end_ns == 0) rig->end_ns = 10000 * kNsPerMs;
  return true;
}

int run(const Options& options, Rig* rig, int (*program)()) {
  if (!options.out_dir.empty()) {
    std::filesystem::create_directories(options.out_dir);
    // One picture after every scenario step has settled, and one at the end.
    std::vector<std::pair<uint64_t, std::string>> when;
    if (!options.scenario.empty()) {
      vc::Scenario s;
      std::string err;
      if (vc::load_scenario(options.scenario, &s, &err))
        for (auto& step : s.steps) {
          std::string what;
          for (auto& w : step.words) what += (what.empty() ? "" : "_") + w;
          when.emplace_back(step.at_ns + options.settle_ns, what);
        }
    }
    when.emplace_back(rig->end_ns > 1 ? rig->end_ns - 1 : 0, "end");
    int n = 0;
    for (auto& [at, what] : when) {
      std::string path = options.out_dir + "/" + shot_name(++n, at, what);
      rig->shots.push_back(path);
      // In device context, so the picture is never taken while the engine draws.
      schedule_at(at, [rig, path] { display::write_png(path, rig->display->compose()); });
    }
  }
  run_program(program);
  run_until([] { return program_returned(nullptr); }, rig->end_ns - std::min(rig->end_ns, now_ns()));
  int result = 0;
  program_returned(&result);
  halt();
  return result;
}

bool contact_sheet(const std::vector<std::string>& shots, const std::string& path) {
  if (shots.empty() || std::system("command -v montage >/dev/null 2>&1") != 0) return false;
  std::string cmd = "montage -label '%t' -pointsize 12 -background '#202020' -fill white -tile 4x -geometry +4+4";
  for (auto& s : shots)
    if (std::filesystem::exists(s)) cmd += " '" + s + "'";
  cmd += " '" + path + "'";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace board::run
