// The board's own executable: brings the simulated hardware up and runs the
// display program on it. The options are the board's; the program takes none.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "board/entry.h"
#include "board/run/console.h"
#include "board/run/contact_sheet.h"
#include "board/run/part_numbers.h"
#include "board/run/runner.h"

namespace {

using board::run::counted;

// Printed by --help alone; bad_usage only points to it. Its figures are written out by hand: the
// 30 pictures a sheet, for one, is kSheetColumns times kSheetRows, 6 x 5, so a change to the grid
// needs a change here too.
const char kUsage[] =
    "usage: hmi_cluster [--virtual | --real-time] [--scenario FILE] [--seconds S] [--out DIR] [--trace]\n"
    "       hmi_cluster --fields | --help\n"
    "Runs the display program on the simulated board. Without options: the virtual\n"
    "clock, the vehicle controller idle at power off, 10 seconds, no pictures.\n"
    "  --virtual        the board's virtual clock (the default): as fast as the host\n"
    "                   runs it, the same every run\n"
    "  --real-time      the host's clock: a run takes as long as its board time\n"
    "  --scenario FILE  a script for the simulated vehicle controller; every line is\n"
    "                   checked before the run (exit 2 on a mistake). The format:\n"
    "                   board/devices/vehicle_controller/SCENARIO.md\n"
    "  --seconds S      board time to run, in decimal, 0 < S <= 86400 (default: the\n"
    "                   scenario's last step and 0.5 s for its picture; 10 s without\n"
    "                   a scenario)\n"
    "  --out DIR        one screenshot a step, 400 ms after it (or just before the next\n"
    "                   step), named by step number and script line, and their\n"
    "                   contact sheet DIR/contact_sheet.png (30 pictures a sheet; then\n"
    "                   contact_sheet_2.png and on); earlier pictures in DIR are removed\n"
    "  --trace          the board's trace on standard error (as BOARD_TRACE=1): the\n"
    "                   link's events as they happen, with board time\n"
    "  --fields         list the fields a scenario can set, with their ranges\n"
    "  --help           this text\n"
    "Each option is given at most once. Paths are taken from the current folder.\n"
    "Each step is printed as it plays. Ctrl-C stops a run where it is: the pictures\n"
    "taken so far stay and get their contact sheet. While the sheets are written,\n"
    "Ctrl-C stops once the sheet being written is whole.\n"
    "Exit status: the program's, 1 when a picture could not be written, 2 for bad\n"
    "options or a bad scenario, 130 when stopped by Ctrl-C (143 by SIGTERM).\n";

// Set by on_signal and polled by the run through options.stop. It is not set back, so a stop once
// asked for holds.
std::atomic<bool> g_stop{false};
std::atomic<unsigned> g_signals{0};  // how many came
volatile std::sig_atomic_t g_signal = 0;  // the last

// Only stores are made here, since a handler may interrupt a thread in the middle of an allocation
// or a print. g_stop is set last: whoever sees it true finds the signal's number and the count
// already in place.
void on_signal(int sig) {
  g_signal = sig;
  g_signals.fetch_add(1);
  g_stop = true;
}

// Ctrl-C and SIGTERM end the run where it is instead of the process (a
// signal the caller ignores stays ignored).
void catch_stop_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  // System calls cut short by the signal are resumed where the system allows it, so a picture
  // being written does not fail with EINTR.
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    // With a null new action, sigaction only reports the present one. A script's shell, for
    // example, can start a background job with SIGINT ignored, and that choice is kept.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
}

// To the millisecond, without the zeros after the first decimal: "0.39 s", "10.0 s".
std::string seconds_text(uint64_t ns) {
  // Room enough for any value: the largest uint64_t of nanoseconds prints as 18446744073.710, 15
  // characters.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(ns) / 1e9);
  // 390000000 ns is "0.390" here and loses one zero; 10 s is "10.000" and loses two, then stops
  // because the point stands before the last zero.
  std::string s = buf;
  while (s.size() > 2 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
  return s + " s";
}

// One line on standard error.
void fail_line(const std::string& why) { board::run::console_line(stderr, "hmi_cluster: " + why); }

// The 2 is returned so that main can pass it straight on as the exit status.
int bad_usage(const std::string& why) {
  fail_line(why + " (hmi_cluster --help shows the options)");
  return 2;
}

// Decimal only: digits with at most one point ("0x10" is no number of seconds).
bool parse_seconds(const std::string& s, uint64_t* ns) {
  // strtod alone would also take signs, exponents, leading spaces, hex, "inf" and "nan"; this loop
  // keeps them out. ".5" and "5." pass, while "." has no digit and "1.2.3" has two points.
  size_t digits = 0, points = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.') ++points;
    else return false;
  }
  if (digits == 0 || points > 1) return false;
  char* end = nullptr;
  // strtod tells of a value out of range through errno and does not clear it, so an older error
  // would be taken for its own.
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v <= 0 ||
      v * 1e9 > static_cast<double>(board::run::kMaxRunNs))
    return false;
  *ns = static_cast<uint64_t>(std::llround(v * 1e9));
  // "0.0000000001" is above zero but rounds to 0 ns. It is refused because a run_ns of 0 means to
  // prepare that no length was given.
  return *ns > 0;
}

// The program reads ./images/ of the build folder, two folders above this
// executable; the caller's folder is kept for the paths given.
bool enter_build_folder(std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // From /b/x/y/hmi_cluster the first call takes off the file name and the next two a folder
    // each, which leaves /b.
    const fs::path root = exe.parent_path().parent_path().parent_path();
    if (fs::is_directory(root / "images", ec)) {
      fs::current_path(root, ec);
      if (!ec) return true;
    }
  }
  // When the executable's own place does not lead to the images, the current folder will do if it
  // has them.
  if (fs::is_directory("images", ec)) return true;
  *error = "cannot find the program's images (the build folder's images/)";
  return false;
}

// Needs the caller's folder to be still the current one, so main calls it while it reads the
// options, before enter_build_folder. The path need not exist: "." and ".." are taken out by text
// alone. On an error the path comes back as given.
std::string absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

}  // namespace

// The order matters: options first, then the build folder, the plan, the mount namespace, the
// signals, the board. User mistakes thus end with status 2 before any device is up, and the
// namespace is made while the process has one thread.
int main(int argc, char** argv) {
  board::run::console_take_std_streams();
  board::run::Options options;
  options.clock = board::Clock::Virtual;
  std::set<std::string> given;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool takes_value = a == "--scenario" || a == "--seconds" || a == "--out";
    // An empty value is refused too, since further on an empty scenario or out_dir stands for an
    // option not given.
    if (takes_value && (i + 1 >= argc || argv[i + 1][0] == '\0')) return bad_usage(a + " needs a value");
    // "--out --trace" is an option forgotten, not a folder named --trace.
    if (takes_value && (std::strncmp(argv[i + 1], "--", 2) == 0 || std::strcmp(argv[i + 1], "-h") == 0))
      return bad_usage(a + " needs a value, not the option " + board::vc::quote(argv[i + 1]));
    const bool known = takes_value || a == "--virtual" || a == "--real-time" || a == "--trace";
    // insert tells whether the name was new. An unknown option is not recorded; it falls through
    // to the last branch below.
    if (known && !given.insert(a).second) return bad_usage(a + " is given twice");
    // Tested after each option is recorded, so the pair is caught in either order.
    if (given.count("--virtual") && given.count("--real-time")) return bad_usage("--virtual and --real-time: one clock");
    // Takes effect where it stands: a mistake before it is reported instead, and what follows it
    // is not looked at.
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--fields") {
      std::fputs(board::vc::field_list().c_str(), stdout);
      return 0;
    } else if (a == "--virtual") {
      // the default
    } else if (a == "--real-time") {
      options.clock = board::Clock::Real;
    } else if (a == "--trace") {
      ::setenv("BOARD_TRACE", "1", 1);
    } else if (a == "--scenario") {
      // The ++i steps over the value, so the loop goes on with the next option.
      options.scenario = absolute(argv[++i]);
    } else if (a == "--seconds") {
      const std::string v = argv[++i];
      if (!parse_seconds(v, &options.run_ns))
        return bad_usage("--seconds takes a number of seconds, 0 < S <= 86400, not " + board::vc::quote(v));
    } else if (a == "--out") {
      options.out_dir = absolute(argv[++i]);
    } else {
      return bad_usage("unknown option " + board::vc::quote(a));
    }
  }
  // With a stream here, prepare reports the old pictures it removed and run prints each step.
  options.progress = stdout;
  options.stop = &g_stop;
  std::string error;
  if (!enter_build_folder(&error)) {
    fail_line(error);
    return 2;
  }
  board::run::Rig rig;
  // Done on the real root, before the namespace: the scenario is read and the output folder
  // cleared here.
  if (!board::run::prepare(options, &rig, &error)) {
    fail_line(error);
    return 2;
  }
  const std::string out_dir = board::vc::shown_path(options.out_dir);
  // Before any thread starts: a namespace is the process's alone only then.
  const std::string samples = HMI_PART_NUMBER_SAMPLES;
  std::string why;
  // A failure is only reported and the run goes on. The two paths are passed because the fresh
  // root hides /mnt; one not given is empty and does no harm to the check.
  if (board::run::offer_part_numbers(samples, {options.scenario, options.out_dir}, &why))
    board::run::console_line(stdout, "hmi_cluster: the program reads the sample part numbers of " + samples +
                                         " at /part_number/ (in a mount namespace of its own)");
  else
    board::run::console_line(stdout, "hmi_cluster: no part numbers for the vehicle: the program reads them from "
                                     "/part_number/, where the board can put its samples only as root or in a user "
                                     "namespace (" + why + ")");
  // Until here a Ctrl-C ends the process in the usual way, as there is no run yet to bring to an
  // end.
  catch_stop_signals();
  if (!board::run::start_board(options, &rig, &error)) {
    fail_line(error);
    return 2;
  }
  // Nothing here reads the controller's logs.
  rig.vehicle->keep_logs(false);
  // Counted from the plan, for the opening line; a stopped run may need fewer sheets, so they are
  // counted again after it.
  const size_t sheets = board::run::contact_sheets_for(rig.planned.size());
  std::string head = "hmi_cluster: " + counted(rig.steps, "step") + ", " + seconds_text(rig.end_ns) +
                     " of board time on the " + (options.clock == board::Clock::Real ? "real" : "virtual") + " clock";
  if (!rig.planned.empty())
    head += "; " + counted(rig.planned.size(), "picture") + " and " +
            (sheets == 1 ? std::string("contact_sheet.png") : counted(sheets, "contact sheet")) + " to " + out_dir;
  board::run::console_line(stdout, head);
  const int result = board::run::run(options, &rig, PLATFORM_MAIN);
  // The callbacks that take the pictures write shots and shot_error under this mutex. It is held
  // to the end of main.
  std::lock_guard<std::mutex> g(rig.m);
  // A failed picture outranks both the program's status and a stop by signal, and no sheets are
  // made.
  if (!rig.shot_error.empty()) {
    fail_line(rig.shot_error);
    return 1;
  }
  // A signal that came after the one that stopped the run (any, after a
  // whole run) stops the sheets once the one being written is whole.
  const unsigned signals_seen = rig.stopped ? g_signals.load() : 0;
  // After a run stopped by one Ctrl-C signals_seen is 1, so the second one ends the sheets. After
  // a whole run it is 0, so a signal that came just before this line counts too.
  const auto stop_sheets = [signals_seen] { return g_signals.load() > signals_seen; };
  std::string done;
  if (!rig.shots.empty()) {
    const size_t due = board::run::contact_sheets_for(rig.shots.size());
    board::run::console_line(stdout, "hmi_cluster: writing " +
                                         (due == 1 ? std::string("the contact sheet") : counted(due, "contact sheet")) +
                                         " of " + counted(rig.shots.size(), "picture"));
    std::vector<std::string> written;
    if (!board::run::write_contact_sheets(rig.shots, options.out_dir, &written, &error, stop_sheets)) {
      fail_line(error);
      return 1;
    }
    // With 70 pictures three sheets are due. Stopped after the first, the text has "1 of 3 contact
    // sheets" and that sheet's path; when all are written it has the first path "to
    // contact_sheet_3.png".
    done = "wrote " + counted(rig.shots.size(), "picture") + " and ";
    if (written.size() < due) done += std::to_string(written.size()) + " of ";
    // written[0] exists here: write_contact_sheets asks about stopping only after a sheet is
    // written, so its success with pictures means at least one sheet.
    if (written.size() == 1 && due == 1)
      done += board::vc::shown_path(written[0]);
    else
      done += counted(due, "contact sheet") + ", " + board::vc::shown_path(written[0]) +
              (written.size() == 1 ? "" : " to " + std::filesystem::path(written.back()).filename().string());
  } else if (!options.out_dir.empty() && rig.stopped) {
    done = "wrote no pictures";
  }
  const char* signal_name = g_signal == SIGTERM ? "SIGTERM" : "Ctrl-C";
  // The shell's convention for a process ended by a signal: 128 + 2 is 130 for SIGINT, 128 + 15 is
  // 143 for SIGTERM.
  const int signal_status = 128 + (g_signal == SIGTERM ? SIGTERM : SIGINT);
  if (rig.stopped) {
    // Counts steps, not script lines. Step number `played` is entry played - 1 of step_first,
    // which leads to the script line it began with.
    const size_t played = board::run::steps_played(rig, rig.stopped_ns);
    std::string where = "hmi_cluster: stopped by " + std::string(signal_name) + " at " +
                        seconds_text(rig.stopped_ns) + " of board time";
    if (!rig.step_first.empty())
      where += played == 0 ? ", before step 1"
                           : ", after step " + std::to_string(played) + " of " + std::to_string(rig.steps) +
                                 " (line " + std::to_string(rig.scenario.steps[rig.step_first[played - 1]].line) + ")";
    board::run::console_line(stdout, where + (done.empty() ? "" : "; " + done));
    return signal_status;
  }
  // The run was whole, yet the status is the signal's, so a caller can tell that the sheets may be
  // incomplete.
  if (!rig.shots.empty() && stop_sheets()) {
    board::run::console_line(stdout, "hmi_cluster: stopped by " + std::string(signal_name) +
                                         " after the run, while writing the contact sheets; " + done);
    return signal_status;
  }
  // Happens when the program returns, or the board time ends, before the first picture is due.
  // prepare sets first_shot_ns even for a picture it does not plan, so the time can be named.
  if (!options.out_dir.empty() && rig.shots.empty()) {
    // Nothing to put on a sheet; the run itself went as asked.
    const bool early = rig.program_ended;
    done = "no pictures in " + out_dir + ": the " + (early ? "program" : "run") + " ended at " +
           seconds_text(early ? rig.ended_ns : rig.end_ns) + " of board time, before the first was due at " +
           seconds_text(rig.first_shot_ns);
  }
  if (!done.empty()) board::run::console_line(stdout, "hmi_cluster: " + done);
  return result;
}
