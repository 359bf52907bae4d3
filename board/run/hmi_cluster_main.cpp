// The board's own executable: brings the simulated hardware up and runs the
// display program on it. The options are the board's; the program takes none.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/entry.h"
#include "board/run/runner.h"

namespace {
void usage() {
  std::fprintf(stderr,
               "usage: hmi_cluster [--virtual] [--scenario FILE] [--seconds S] [--out DIR]\n"
               "  --virtual        run on the board's virtual clock (as fast as it goes)\n"
               "  --scenario FILE  script for the simulated vehicle controller\n"
               "  --seconds S      board time to run (default: the scenario's length)\n"
               "  --out DIR        write a screenshot after every step, and a contact sheet\n");
}
}  // namespace

int main(int argc, char** argv) {
  board::run::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--virtual") {
      options.clock = board::Clock::Virtual;
    } else if (a == "--scenario") {
      options.scenario = value();
    } else if (a == "--seconds") {
      options.run_ns = static_cast<uint64_t>(std::atof(value().c_str()) * 1e9);
    } else if (a == "--out") {
      options.out_dir = value();
    } else {
      usage();
      return 2;
    }
  }
  board::run::Rig rig;
  std::string error;
  if (!board::run::bring_up(options, &rig, &error)) {
    std::fprintf(stderr, "hmi_cluster: %s\n", error.c_str());
    return 2;
  }
  int result = board::run::run(options, &rig, PLATFORM_MAIN);
  if (!options.out_dir.empty()) {
    std::string sheet = options.out_dir + "/contact_sheet.png";
    if (board::run::contact_sheet(rig.shots, sheet)) std::fprintf(stderr, "hmi_cluster: contact sheet %s\n", sheet.c_str());
  }
  return result;
}
