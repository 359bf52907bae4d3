#include "board/run/runner.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "board/devices/vehicle_controller/attach.h"
#include "board/run/contact_sheet.h"

namespace board::run {

namespace {

constexpr uint64_t kDefaultRunNs = 10000 * kNsPerMs;
// After the last picture is due, the real clock may still be composing it.
constexpr uint64_t kShotGraceNs = 2000 * kNsPerMs;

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
bool earlier_picture(const std::string& name) {
  if (name == "contact_sheet.png" || name == "contact_sheet.png.part") return true;
  const bool numbered = name.size() > 4 && std::isdigit(static_cast<unsigned char>(name[0])) &&
                        std::isdigit(static_cast<unsigned char>(name[1])) &&
                        std::isdigit(static_cast<unsigned char>(name[2])) && name[3] == '_';
  return numbered && (ends_with(name, ".png") || ends_with(name, ".png.part"));
}

bool prepare_out_dir(const std::string& dir, FILE* progress, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail(error, "cannot make the output folder " + dir + ": " + ec.message());
  if (!fs::is_directory(dir, ec)) return fail(error, "the output folder " + dir + " is not a folder");
  const std::string probe = dir + "/.hmi_cluster_write_test";
  FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) return fail(error, "cannot write in the output folder " + dir + ": " + std::strerror(errno));
  std::fclose(f);
  std::remove(probe.c_str());
  int removed = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file(ec) || !earlier_picture(e.path().filename().string())) continue;
    if (fs::remove(e.path(), ec)) ++removed;
  }
  if (ec) return fail(error, "cannot clear the output folder " + dir + ": " + ec.message());
  if (removed > 0 && progress)
    std::fprintf(progress, "hmi_cluster: removed %d pictures of an earlier run from %s\n", removed, dir.c_str());
  return true;
}

// Lines at the same time play at once: they are one step and one picture.
struct Group {
  size_t first = 0, count = 0;
};
std::vector<Group> group_steps(const vc::Scenario& s) {
  std::vector<Group> out;
  for (size_t i = 0; i < s.steps.size(); ++i) {
    if (out.empty() || s.steps[i].at_ns != s.steps[out.back().first].at_ns)
      out.push_back({i, 0});
    ++out.back().count;
  }
  return out;
}

std::string step_text(const vc::ScenarioStep& step) {
  std::string s;
  for (const std::string& w : step.words) {
    const bool quote = w.empty() || w.find(' ') != std::string::npos;
    s += (s.empty() ? "" : " ") + (quote ? "\"" + w + "\"" : w);
  }
  return s;
}

}  // namespace

std::string shot_name(int step, int line, const std::vector<std::string>& words) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%03d_line%03d", step, line);
  std::string s = buf;
  for (const std::string& w : words) {
    s += '_';
    for (char c : w) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  if (s.size() > 60) s.resize(60);
  return s;
}

bool bring_up(const Options& options, Rig* rig, std::string* error) {
  return prepare(options, rig, error) && start_board(options, rig, error);
}

bool prepare(const Options& options, Rig* rig, std::string* error) {
  if (options.run_ns > kMaxRunNs) return fail(error, "a run lasts at most a day");
  rig->scenario = {};
  if (!options.scenario.empty() && !vc::load_scenario(options.scenario, &rig->scenario, error)) return false;
  rig->end_ns = options.run_ns;
  const std::vector<Group> groups = group_steps(rig->scenario);
  if (rig->end_ns == 0)
    rig->end_ns = groups.empty() ? kDefaultRunNs : rig->scenario.end_ns + options.settle_ns + 100 * kNsPerMs;
  rig->planned.clear();
  rig->steps = 0;
  for (const Group& g : groups) rig->steps += rig->scenario.steps[g.first].at_ns < rig->end_ns;
  if (!options.out_dir.empty()) {
    if (!prepare_out_dir(options.out_dir, options.progress, error)) return false;
    for (size_t g = 0; g < groups.size(); ++g) {
      const vc::ScenarioStep& first = rig->scenario.steps[groups[g].first];
      uint64_t at = first.at_ns + options.settle_ns;
      // Before the next step changes the picture.
      if (g + 1 < groups.size()) at = std::min(at, rig->scenario.steps[groups[g + 1].first].at_ns - 1);
      if (at >= rig->end_ns) break;
      std::vector<std::string> words = first.words;
      if (groups[g].count > 1) words.insert(words.end(), {"and", std::to_string(groups[g].count - 1), "more"});
      Shot shot;
      shot.at_ns = at;
      shot.name = shot_name(static_cast<int>(g + 1), first.line, words);
      shot.path = options.out_dir + "/" + shot.name + ".png";
      rig->planned.push_back(shot);
    }
    if (groups.empty()) {
      Shot shot;
      shot.at_ns = rig->end_ns - std::min<uint64_t>(rig->end_ns, 100 * kNsPerMs);
      shot.name = "001_end";
      shot.path = options.out_dir + "/" + shot.name + ".png";
      rig->planned.push_back(shot);
    }
  }
  return true;
}

bool start_board(const Options& options, Rig* rig, std::string* error) {
  start(options.clock);
  rig->display = display::Controller::attach();
  return vc::attach_vehicle_controller(options.scenario, &rig->vehicle, error);
}

int run(const Options& options, Rig* rig, int (*program)()) {
  if (FILE* out = options.progress) {
    const std::vector<Group> groups = group_steps(rig->scenario);
    for (size_t g = 0; g < groups.size(); ++g) {
      const vc::ScenarioStep& first = rig->scenario.steps[groups[g].first];
      if (first.at_ns >= rig->end_ns) break;
      std::string text = "step " + std::to_string(g + 1);
      char at[32];
      std::snprintf(at, sizeof at, "%8.3fs", static_cast<double>(first.at_ns) / 1e9);
      text += std::string(" ") + at + "  line " + std::to_string(first.line) + ": ";
      for (size_t i = 0; i < groups[g].count; ++i)
        text += (i ? "; " : "") + step_text(rig->scenario.steps[groups[g].first + i]);
      schedule_at(first.at_ns, [out, text] {
        std::fprintf(out, "%s\n", text.c_str());
        std::fflush(out);
      });
    }
  }
  for (const Shot& shot : rig->planned) {
    // In device context, so the picture is never taken while the engine draws.
    schedule_at(shot.at_ns, [rig, path = shot.path] {
      std::string why;
      const bool ok = display::write_png(path, rig->display->compose(), &why);
      std::lock_guard<std::mutex> g(rig->m);
      if (ok) rig->shots.push_back(path);
      else if (rig->shot_error.empty()) rig->shot_error = why;
      ++rig->shots_done;
    });
  }
  run_program(program);
  run_until([] { return program_returned(nullptr); }, rig->end_ns - std::min(rig->end_ns, now_ns()));
  if (!program_returned(nullptr)) {
    run_until(
        [rig] {
          std::lock_guard<std::mutex> g(rig->m);
          return rig->shots_done >= rig->planned.size();
        },
        kShotGraceNs);
  }
  int result = 0;
  program_returned(&result);
  halt();
  return result;
}

bool write_contact_sheet(const std::vector<std::string>& shots, const std::string& path, std::string* error) {
  std::vector<std::pair<std::string, display::Picture>> pictures;
  for (const std::string& s : shots) {
    display::Picture p;
    if (!display::read_png(s, &p)) return fail(error, "cannot read " + s + " back");
    pictures.emplace_back(std::filesystem::path(s).stem().string(), std::move(p));
  }
  if (pictures.empty()) return fail(error, "no pictures for the contact sheet");
  return display::write_png(path, contact_sheet(pictures), error);
}

}  // namespace board::run
