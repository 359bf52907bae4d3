// The board's own executable: brings the simulated hardware up and runs the
// display program on it. The options are the board's; the program takes none.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "board/entry.h"
#include "board/run/part_numbers.h"
#include "board/run/runner.h"

namespace {

const char kUsage[] =
    "usage: hmi_cluster [--virtual] [--scenario FILE] [--seconds S] [--out DIR] [--trace]\n"
    "       hmi_cluster --fields | --help\n"
    "Runs the display program on the simulated board. Without options: the real\n"
    "clock, the vehicle controller idle at power off, 10 seconds, no pictures.\n"
    "  --virtual        the board's virtual clock (as fast as it goes, the same every run)\n"
    "  --scenario FILE  a script for the simulated vehicle controller; every line is\n"
    "                   checked before the run (exit 2 on a mistake). The format:\n"
    "                   board/devices/vehicle_controller/SCENARIO.md\n"
    "  --seconds S      board time to run, 0 < S <= 86400 (default: the scenario's\n"
    "                   length and 0.5 s)\n"
    "  --out DIR        one screenshot a step, 400 ms after it (or just before the next\n"
    "                   step), named by step number and script line, and\n"
    "                   DIR/contact_sheet.png; earlier pictures in DIR are removed\n"
    "  --trace          the board's trace on standard error (as BOARD_TRACE=1)\n"
    "  --fields         list the fields a scenario can set, with their ranges\n"
    "  --help           this text\n"
    "Paths are taken from the current folder. Each step is printed as it plays.\n"
    "Exit status: the program's, 1 when a picture could not be written, 2 for bad\n"
    "options or a bad scenario.\n";

int bad_usage(const std::string& why) {
  std::fprintf(stderr, "hmi_cluster: %s (hmi_cluster --help shows the options)\n", why.c_str());
  return 2;
}

bool parse_seconds(const std::string& s, uint64_t* ns) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v <= 0 ||
      v * 1e9 > static_cast<double>(board::run::kMaxRunNs))
    return false;
  *ns = static_cast<uint64_t>(std::llround(v * 1e9));
  return *ns > 0;
}

// The program reads ./images/ of the build folder, two folders above this
// executable; the caller's folder is kept for the paths given.
bool enter_build_folder(std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path root = exe.parent_path().parent_path().parent_path();
    if (fs::is_directory(root / "images", ec)) {
      fs::current_path(root, ec);
      if (!ec) return true;
    }
  }
  if (fs::is_directory("images", ec)) return true;
  *error = "cannot find the program's images (the build folder's images/)";
  return false;
}

std::string absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
  board::run::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool takes_value = a == "--scenario" || a == "--seconds" || a == "--out";
    if (takes_value && (i + 1 >= argc || argv[i + 1][0] == '\0')) return bad_usage(a + " needs a value");
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--fields") {
      std::fputs(board::vc::field_list().c_str(), stdout);
      return 0;
    } else if (a == "--virtual") {
      options.clock = board::Clock::Virtual;
    } else if (a == "--trace") {
      ::setenv("BOARD_TRACE", "1", 1);
    } else if (a == "--scenario") {
      options.scenario = absolute(argv[++i]);
    } else if (a == "--seconds") {
      const std::string v = argv[++i];
      if (!parse_seconds(v, &options.run_ns))
        return bad_usage("--seconds takes a number of seconds, 0 < S <= 86400, not \"" + v + "\"");
    } else if (a == "--out") {
      options.out_dir = absolute(argv[++i]);
    } else {
      return bad_usage("unknown option \"" + a + "\"");
    }
  }
  options.progress = stdout;
  std::string error;
  if (!enter_build_folder(&error)) {
    std::fprintf(stderr, "hmi_cluster: %s\n", error.c_str());
    return 2;
  }
  board::run::Rig rig;
  if (!board::run::prepare(options, &rig, &error)) {
    std::fprintf(stderr, "hmi_cluster: %s\n", error.c_str());
    return 2;
  }
  // Before any thread starts: a namespace is the process's alone only then.
  const std::string samples = HMI_PART_NUMBER_SAMPLES;
  std::string why;
  if (board::run::offer_part_numbers(samples, {options.scenario, options.out_dir}, &why))
    std::printf("hmi_cluster: the program reads the sample part numbers of %s at /part_number/ (in a mount namespace "
                "of its own)\n", samples.c_str());
  else
    std::printf("hmi_cluster: no part numbers for the vehicle: the program reads them from /part_number/, where the "
                "board can put its samples only as root or in a user namespace (%s)\n", why.c_str());
  if (!board::run::start_board(options, &rig, &error)) {
    std::fprintf(stderr, "hmi_cluster: %s\n", error.c_str());
    return 2;
  }
  std::printf("hmi_cluster: %zu steps, %.1f s of board time on the %s clock", rig.steps,
              static_cast<double>(rig.end_ns) / 1e9, options.clock == board::Clock::Real ? "real" : "virtual");
  if (!options.out_dir.empty())
    std::printf("; %zu pictures and contact_sheet.png to %s", rig.planned.size(), options.out_dir.c_str());
  std::printf("\n");
  std::fflush(stdout);
  int result = board::run::run(options, &rig, PLATFORM_MAIN);
  if (!options.out_dir.empty()) {
    std::lock_guard<std::mutex> g(rig.m);
    if (!rig.shot_error.empty()) {
      std::fprintf(stderr, "hmi_cluster: %s\n", rig.shot_error.c_str());
      return 1;
    }
    const std::string sheet = options.out_dir + "/contact_sheet.png";
    if (!board::run::write_contact_sheet(rig.shots, sheet, &error)) {
      std::fprintf(stderr, "hmi_cluster: %s\n", error.c_str());
      return 1;
    }
    std::printf("hmi_cluster: wrote %zu pictures and %s\n", rig.shots.size(), sheet.c_str());
  }
  return result;
}
