/*
 * Plans a run, plays it on the board and makes the contact sheets from its pictures. prepare turns
 * the options into a Rig, start_board brings up the clock and the devices, and run schedules the
 * step lines and pictures, runs the program and waits; they must be called in that order. The
 * scheduled callbacks hold a pointer to the Rig, so it must stay in place until run returns, and
 * they report their pictures in it under its mutex. write_contact_sheets comes afterwards and
 * reads the picture files back.
 */
#include "board/run/runner.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "board/devices/vehicle_controller/attach.h"
#include "board/run/console.h"
#include "board/run/contact_sheet.h"

namespace board::run {

namespace {

// 10 seconds, for a run with neither a length nor a scenario step. The usage text states the same
// figure.
constexpr uint64_t kDefaultRunNs = 10000 * kNsPerMs;
// After the last picture is due, the real clock may still be composing it,
// and a busy host may run the board's device thread late: the run waits for
// the pictures, up to a limit no busy host comes near.
constexpr uint64_t kShotGraceNs = 120000 * kNsPerMs;

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Files an earlier run wrote: numbered pictures, the contact sheet, and what
// an interrupted write left.
bool ends_with(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}
// Decides by name alone what prepare_out_dir deletes, so it is kept narrow: "012_line034_x.png"
// and "contact_sheet_2.png.part" go, "photo.png" stays. A change to the names that shot_name or
// write_contact_sheets gives has to be followed here.
bool earlier_picture(const std::string& name) {
  std::string base = name;
  if (ends_with(base, ".part")) base.resize(base.size() - 5);
  if (base == "contact_sheet.png") return true;
  // contact_sheet_2.png and on
  const std::string sheet = "contact_sheet_";
  // The 4 is the length of ".png": at least one character must stand between, and all_of wants
  // digits only, so "contact_sheet_.png" is not taken for a sheet.
  if (base.rfind(sheet, 0) == 0 && ends_with(base, ".png") && base.size() > sheet.size() + 4 &&
      std::all_of(base.begin() + static_cast<long>(sheet.size()), base.end() - 4,
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
    return true;
  const bool numbered = name.size() > 4 && std::isdigit(static_cast<unsigned char>(name[0])) &&
                        std::isdigit(static_cast<unsigned char>(name[1])) &&
                        std::isdigit(static_cast<unsigned char>(name[2])) && name[3] == '_';
  return numbered && (ends_with(name, ".png") || ends_with(name, ".png.part"));
}

bool prepare_out_dir(const std::string& dir, FILE* progress, std::string* error) {
  namespace fs = std::filesystem;
  const std::string dir_name = vc::shown_path(dir);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail(error, "cannot make the output folder " + dir_name + ": " + ec.message());
  if (!fs::is_directory(dir, ec)) return fail(error, "the output folder " + dir_name + " is not a folder");
  // Only a real write shows that the folder can be written, on a read-only file system for
  // instance. It is tried now so that the run does not find out at its first picture.
  const std::string probe = dir + "/.hmi_cluster_write_test";
  FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) return fail(error, "cannot write in the output folder " + dir_name + ": " + std::strerror(errno));
  std::fclose(f);
  std::remove(probe.c_str());
  int removed = 0;
  // Looks at the folder's own entries only; folders inside it are not entered.
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file(ec) || !earlier_picture(e.path().filename().string())) continue;
    if (fs::remove(e.path(), ec)) ++removed;
  }
  if (ec) return fail(error, "cannot clear the output folder " + dir_name + ": " + ec.message());
  if (removed > 0 && progress)
    console_line(progress, "hmi_cluster: removed " + counted(static_cast<size_t>(removed), "picture") +
                               " of an earlier run from " + dir_name);
  return true;
}

// Lines at the same time play at once: they are one step and one picture.
struct Group {
  // first is an index into the scenario's steps; count is how many lines from there share its
  // time.
  size_t first = 0, count = 0;
};
std::vector<Group> group_steps(const vc::Scenario& s) {
  std::vector<Group> out;
  for (size_t i = 0; i < s.steps.size(); ++i) {
    // Relies on the steps being in time order, as only the latest group is compared. Times of 1, 1
    // and 2 s give the groups {0, 2} and {2, 1}.
    if (out.empty() || s.steps[i].at_ns != s.steps[out.back().first].at_ns)
      out.push_back({i, 0});
    ++out.back().count;
  }
  return out;
}

std::string step_text(const vc::ScenarioStep& step) {
  std::string s;
  for (const std::string& w : step.words) {
    // Quoted so that the printed line still shows where an empty word, or one with a space in it,
    // begins and ends.
    const bool quote = w.empty() || w.find(' ') != std::string::npos;
    s += (s.empty() ? "" : " ") + (quote ? "\"" + vc::printable(w) + "\"" : vc::printable(w));
  }
  return s;
}

size_t digits(uint64_t v) { return std::to_string(v).size(); }

}  // namespace

std::string shot_name(int step, int line, const std::vector<std::string>& words) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%03d_line%03d", step, line);
  std::string s = buf;
  for (const std::string& w : words) {
    s += '_';
    for (char c : w) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  // The cut takes from the words at the end; the step number in front still keeps the names of a
  // run apart.
  if (s.size() > 60) s.resize(60);
  return s;
}

// For a caller with nothing to do between the two; main calls them apart to set up its mount
// namespace first.
bool bring_up(const Options& options, Rig* rig, std::string* error) {
  return prepare(options, rig, error) && start_board(options, rig, error);
}

bool prepare(const Options& options, Rig* rig, std::string* error) {
  if (options.run_ns > kMaxRunNs) return fail(error, "a run lasts at most a day");
  rig->scenario = {};
  if (!options.scenario.empty() && !vc::load_scenario(options.scenario, &rig->scenario, error)) return false;
  rig->end_ns = options.run_ns;
  const std::vector<Group> groups = group_steps(rig->scenario);
  rig->step_first.clear();
  for (const Group& g : groups) rig->step_first.push_back(g.first);
  // A length of 0 means none was given. With settle_ns at 400 ms and the scenario's end_ns at 3 s
  // the run ends at 3.5 s, which leaves 100 ms after the last picture, due at 3.4 s.
  if (rig->end_ns == 0)
    rig->end_ns = groups.empty() ? kDefaultRunNs : rig->scenario.end_ns + options.settle_ns + 100 * kNsPerMs;
  rig->planned.clear();
  rig->first_shot_ns = 0;
  rig->steps = 0;
  // Adds 1 for each step before the end; a step at the very end time does not play and is not
  // counted.
  for (const Group& g : groups) rig->steps += rig->scenario.steps[g.first].at_ns < rig->end_ns;
  if (!options.out_dir.empty()) {
    // Comes after the scenario has loaded, so a mistake in the script leaves the earlier pictures
    // alone.
    if (!prepare_out_dir(options.out_dir, options.progress, error)) return false;
    for (size_t g = 0; g < groups.size(); ++g) {
      const vc::ScenarioStep& first = rig->scenario.steps[groups[g].first];
      // With steps at 1.0 s and 1.2 s and 400 ms to settle, 1.4 s would show the second step, so
      // the first picture is taken 1 ns before 1.2 s.
      uint64_t at = first.at_ns + options.settle_ns;
      // Before the next step changes the picture.
      if (g + 1 < groups.size()) at = std::min(at, rig->scenario.steps[groups[g + 1].first].at_ns - 1);
      // Set ahead of the end check, so main can say when the first picture was due even if the run
      // is too short for it.
      if (g == 0) rig->first_shot_ns = at;
      // Each picture is due before the next step, so due times only rise and no later one can fit.
      if (at >= rig->end_ns) break;
      std::vector<std::string> words = first.words;
      // Three lines at one time give the first line's words followed by "and 2 more".
      if (groups[g].count > 1) words.insert(words.end(), {"and", std::to_string(groups[g].count - 1), "more"});
      Shot shot;
      shot.at_ns = at;
      shot.name = shot_name(static_cast<int>(g + 1), first.line, words);
      shot.path = options.out_dir + "/" + shot.name + ".png";
      rig->planned.push_back(shot);
    }
    if (groups.empty()) {
      Shot shot;
      // The min keeps a run shorter than 100 ms from wrapping below zero; its picture is due at 0.
      shot.at_ns = rig->end_ns - std::min<uint64_t>(rig->end_ns, 100 * kNsPerMs);
      rig->first_shot_ns = shot.at_ns;
      shot.name = "001_end";
      shot.path = options.out_dir + "/" + shot.name + ".png";
      rig->planned.push_back(shot);
    }
  }
  return true;
}

bool start_board(const Options& options, Rig* rig, std::string*) {
  start(options.clock);
  rig->display = display::Controller::attach();
  rig->vehicle = vc::attach_vehicle_controller(options.scenario.empty() ? nullptr : &rig->scenario);
  return true;
}

// A step at exactly ns counts as played: with steps at 1, 2 and 5 s, 2 s gives 2. Before the first
// step it gives 0.
size_t steps_played(const Rig& rig, uint64_t ns) {
  size_t n = 0;
  while (n < rig.step_first.size() && rig.scenario.steps[rig.step_first[n]].at_ns <= ns) ++n;
  return n;
}

// Everything is scheduled before the program starts, so even a step at time 0 is in place. The
// result is 0 unless program_returned fills in another.
int run(const Options& options, Rig* rig, int (*program)()) {
  if (FILE* out = options.progress) {
    // The same columns for every step of the run.
    const int step_w = static_cast<int>(digits(rig->steps));
    // The 4 is for the point and three decimals: 86400 s needs 5 + 4 = 9 columns, while shorter
    // runs keep the minimum of 8.
    const int time_w = std::max(8, static_cast<int>(digits(rig->end_ns / 1000000000)) + 4);
    for (size_t g = 0; g < rig->step_first.size(); ++g) {
      const uint64_t at = rig->scenario.steps[rig->step_first[g]].at_ns;
      if (at >= rig->end_ns) break;
      // g and the widths are captured by value because the loop is over when the callback runs.
      schedule_at(at, [out, rig, g, step_w, time_w] {
        const size_t first = rig->step_first[g];
        // A group ends where the next begins; the last one runs to the end of the script.
        const size_t last = g + 1 < rig->step_first.size() ? rig->step_first[g + 1] : rig->scenario.steps.size();
        const vc::ScenarioStep& step = rig->scenario.steps[first];
        char head[64];
        std::snprintf(head, sizeof head, "step %-*zu %*.3fs  line %d: ", step_w, g + 1, time_w,
                      static_cast<double>(step.at_ns) / 1e9, step.line);
        std::string text = head;
        for (size_t i = first; i < last; ++i) text += (i > first ? "; " : "") + step_text(rig->scenario.steps[i]);
        console_line(out, text);
      });
    }
  }
  for (size_t i = 0; i < rig->planned.size(); ++i) {
    // In device context, so the picture is never taken while the engine draws.
    schedule_at(rig->planned[i].at_ns, [rig, i] {
      std::string why;
      const std::string shown = vc::shown_path(rig->planned[i].path);
      const bool ok = display::write_png(rig->planned[i].path, rig->display->compose(), &why, &shown);
      // Locked only after the file is written, so the waiting thread is not held up by the disk.
      std::lock_guard<std::mutex> g(rig->m);
      if (ok) rig->shots.push_back(rig->planned[i].path);
      else if (rig->shot_error.empty()) rig->shot_error = why;
      // Failed pictures count too; otherwise the wait for all of them would last the whole grace
      // time.
      ++rig->shots_done;
    });
  }
  const std::atomic<bool>* stop = options.stop;
  const auto stopped = [stop] { return stop != nullptr && stop->load(); };
  run_program(program);
  // Ends early when the program returns or a stop is asked for. The min makes the time left 0, not
  // a huge number, if the clock is already past the end.
  run_until([&stopped] { return program_returned(nullptr) || stopped(); },
            rig->end_ns - std::min(rig->end_ns, now_ns()));
  // Only a run that reached its end time waits for late pictures; after a return or a stop, those
  // not yet taken are given up.
  if (!program_returned(nullptr) && !stopped()) {
    run_until(
        [rig, &stopped] {
          std::lock_guard<std::mutex> g(rig->m);
          return rig->shots_done >= rig->planned.size() || stopped();
        },
        kShotGraceNs);
  }
  rig->ended_ns = now_ns();
  if (stopped()) {
    rig->stopped = true;
    rig->stopped_ns = rig->ended_ns;
  }
  int result = 0;
  rig->program_ended = program_returned(&result);
  halt();
  return result;
}

namespace {
constexpr size_t kPerSheet = size_t(kSheetColumns) * size_t(kSheetRows);
}  // namespace

// Rounds up: 0 pictures need 0 sheets, 30 need 1 and 31 need 2.
size_t contact_sheets_for(size_t pictures) { return (pictures + kPerSheet - 1) / kPerSheet; }

// A stop part way still returns true; the caller learns of it by comparing the size of written
// with contact_sheets_for.
bool write_contact_sheets(const std::vector<std::string>& shots, const std::string& dir,
                          std::vector<std::string>* written, std::string* error, const std::function<bool()>& stop) {
  if (shots.empty()) return fail(error, "no pictures for the contact sheet");
  LabelFont font;
  if (!font.open(error)) return false;
  // A sheet's pictures at a time, so the run's pictures are never all in memory.
  for (size_t first = 0, n = 1; first < shots.size(); first += kPerSheet, ++n) {
    std::vector<std::pair<std::string, display::Picture>> pictures;
    for (size_t i = first; i < shots.size() && i < first + kPerSheet; ++i) {
      display::Picture p;
      if (!display::read_png(shots[i], &p)) return fail(error, "cannot read " + vc::shown_path(shots[i]) + " back");
      // The label is the file name without ".png", so a sheet's picture can be found by its name.
      pictures.emplace_back(std::filesystem::path(shots[i]).stem().string(), std::move(p));
    }
    const std::string path = dir + (n == 1 ? "/contact_sheet.png" : "/contact_sheet_" + std::to_string(n) + ".png");
    const std::string shown = vc::shown_path(path);
    if (!display::write_png(path, contact_sheet(pictures, font), error, &shown)) return false;
    if (written) written->push_back(path);
    // Asked only after a sheet is whole and recorded, so a stop leaves no half-written sheet and
    // at least one finished one.
    if (stop && stop()) break;
  }
  return true;
}

}  // namespace board::run
