#include "board/devices/vehicle_controller/scenario.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace board::vc {

namespace {

bool parse_time(const std::string& s, uint64_t* ns) {
  size_t i = 0;
  while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
  if (i == 0) return false;
  std::string num = s.substr(0, i), unit = s.substr(i);
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(num.c_str(), &end);
  if (errno != 0 || end != num.c_str() + num.size() || !std::isfinite(v) || v < 0) return false;
  double scale;
  if (unit.empty() || unit == "ms")
    scale = 1e6;
  else if (unit == "s")
    scale = 1e9;
  else if (unit == "us")
    scale = 1e3;
  else if (unit == "ns")
    scale = 1;
  else
    return false;
  double t = v * scale;
  if (t > 1e18) return false;
  *ns = static_cast<uint64_t>(std::llround(t));
  return true;
}

bool parse_int(const std::string& s, int64_t lo, int64_t hi, int64_t* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

int key_index(const std::string& k) {
  static const char* const names[] = {"prev", "next", "back", "forward", "ok"};
  for (int i = 0; i < 5; ++i)
    if (k == names[i]) return i;
  return -1;
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size() || line[i] == '#') break;
    if (line[i] == '"') {
      size_t j = line.find('"', i + 1);
      if (j == std::string::npos) j = line.size();
      out.push_back(line.substr(i + 1, j - i - 1));
      i = j + 1;
    } else {
      size_t j = i;
      while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
      out.push_back(line.substr(i, j - i));
      i = j;
    }
  }
  return out;
}

// Number of arguments each command takes: min, max (-1: rest of the line).
struct CommandShape {
  const char* name;
  int min_args;
  int max_args;
};
constexpr CommandShape kCommands[] = {
    {"power", 1, 1},   {"state", 1, 1},  {"key", 2, 2},     {"press", 2, 2},   {"speed", 1, 1},
    {"warning", 2, 2}, {"setting", 2, 2}, {"field", 2, 2},  {"trailer", 1, -1}, {"send", 1, 1},
    {"period", 2, 2},  {"fault", 1, 3},  {"end", 0, 0},
};

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool parse_scenario(const std::string& text, Scenario* out, std::string* error) {
  Scenario s;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  uint64_t last = 0;
  while (std::getline(in, line)) {
    ++n;
    std::vector<std::string> w = split(line);
    if (w.empty()) continue;
    std::string where = "line " + std::to_string(n) + ": ";
    if (w.size() < 2) return fail(error, where + "a time and a command are needed");
    uint64_t t = 0;
    const std::string& ts = w[0];
    bool rel = !ts.empty() && ts[0] == '+';
    if (!parse_time(rel ? ts.substr(1) : ts, &t)) return fail(error, where + "bad time \"" + ts + "\"");
    if (rel) t += last;
    if (t < last) return fail(error, where + "time goes backwards");
    const CommandShape* shape = nullptr;
    for (const CommandShape& c : kCommands)
      if (w[1] == c.name) shape = &c;
    if (!shape) return fail(error, where + "unknown command \"" + w[1] + "\"");
    int args = static_cast<int>(w.size()) - 2;
    if (args < shape->min_args || (shape->max_args >= 0 && args > shape->max_args))
      return fail(error, where + "wrong number of arguments for " + w[1]);
    ScenarioStep step;
    step.at_ns = t;
    step.line = n;
    step.words.assign(w.begin() + 1, w.end());
    if (w[1] == "trailer" && step.words.size() > 2) {
      std::string name = step.words[2];
      for (size_t k = 3; k < step.words.size(); ++k) name += " " + step.words[k];
      step.words.resize(2);
      step.words.push_back(name);
    }
    // Check what can be checked without a controller.
    std::string why;
    const std::vector<std::string>& a = step.words;
    int64_t v = 0;
    uint64_t d = 0;
    if (a[0] == "power" && !parse_int(a[1], 0, 3, &v)) why = "power mode 0..3";
    if (a[0] == "state" && !parse_int(a[1], 0, 255, &v)) why = "state code 0..255";
    if ((a[0] == "key" || a[0] == "press") && key_index(a[1]) < 0) why = "unknown key \"" + a[1] + "\"";
    if (a[0] == "key" && a[2] != "down" && a[2] != "up") why = "key state is down or up";
    if (a[0] == "press" && !parse_time(a[2], &d)) why = "bad duration";
    if (a[0] == "speed") {
      char* e = nullptr;
      double mph = std::strtod(a[1].c_str(), &e);
      if (*e != '\0' || !std::isfinite(mph) || mph < 0 || mph > 999.9) why = "speed 0..999.9";
    }
    if ((a[0] == "warning" || a[0] == "setting" || a[0] == "field") &&
        !parse_int(a[2], -2147483648LL, 4294967295LL, &v))
      why = "bad value \"" + a[2] + "\"";
    if (a[0] == "trailer" && (!parse_int(a[1], 1, 10, &v) || (a.size() > 2 && a[2].size() > 15)))
      why = "trailer 1..10 with a name of at most 15 characters";
    if ((a[0] == "send" || a[0] == "period") && !parse_int(a[1], 2, 4, &v)) why = "data message 2..4";
    if (a[0] == "period" && a[2] != "off" && !parse_time(a[2], &d)) why = "bad interval";
    if (!why.empty()) return fail(error, where + why);
    last = t;
    if (a[0] == "end") {
      s.end_ns = t;
      s.steps.push_back(step);
      break;
    }
    s.end_ns = t;
    s.steps.push_back(step);
  }
  *out = std::move(s);
  return true;
}

bool load_scenario(const std::string& path, Scenario* out, std::string* error) {
  std::ifstream f(path);
  if (!f) return fail(error, "cannot open " + path);
  std::stringstream ss;
  ss << f.rdbuf();
  return parse_scenario(ss.str(), out, error);
}

bool apply_step(VehicleController& vc, const ScenarioStep& step, std::string* error) {
  const std::vector<std::string>& a = step.words;
  int64_t v = 0;
  uint64_t d = 0;
  const std::string& c = a[0];
  if (c == "power" && parse_int(a[1], 0, 3, &v)) return vc.set_field("PowerMode", static_cast<uint32_t>(v));
  if (c == "state" && parse_int(a[1], 0, 255, &v)) return vc.set_field("VehicleStateCode", static_cast<uint32_t>(v));
  if (c == "key" && key_index(a[1]) >= 0) {
    vc.set_key(static_cast<Key>(key_index(a[1])), a[2] == "down");
    return true;
  }
  if (c == "press" && key_index(a[1]) >= 0 && parse_time(a[2], &d)) {
    Key k = static_cast<Key>(key_index(a[1]));
    vc.set_key(k, true);
    schedule_in(d, [&vc, k] { vc.set_key(k, false); });
    return true;
  }
  if (c == "speed") {
    vc.set_speed_mph(std::strtod(a[1].c_str(), nullptr));
    return true;
  }
  if ((c == "warning" || c == "setting" || c == "field") && parse_int(a[2], -2147483648LL, 4294967295LL, &v)) {
    if (vc.set_field(a[1], static_cast<uint32_t>(v))) return true;
    return fail(error, "no field named \"" + a[1] + "\"");
  }
  if (c == "trailer" && parse_int(a[1], 1, 10, &v)) {
    vc.set_trailer_name(static_cast<int>(v), a.size() > 2 ? a[2] : std::string());
    return true;
  }
  if (c == "send" && parse_int(a[1], 2, 4, &v)) {
    vc.send_now(static_cast<int>(v));
    return true;
  }
  if (c == "period" && parse_int(a[1], 2, 4, &v)) {
    if (a[2] == "off")
      d = 0;
    else if (!parse_time(a[2], &d))
      return fail(error, "bad interval");
    vc.set_period(static_cast<int>(v), d);
    return true;
  }
  if (c == "fault") {
    int64_t count = 1, arg = 0;
    if (a.size() > 2 && !parse_int(a[2], 0, 1000000, &count)) return fail(error, "bad fault count");
    bool has_arg = a.size() > 3 && parse_int(a[3], 0, 65535, &arg);
    const std::string& k = a[1];
    int n = static_cast<int>(count);
    bool known = true;
    vc.update_faults([&](Faults& f) {
      if (k == "refuse") f.refuse += n;
      else if (k == "corrupt-rx") f.corrupt_rx += n;
      else if (k == "corrupt-tx") f.corrupt_tx += n;
      else if (k == "stall") { f.stall += n; if (has_arg) f.stall_at_word = static_cast<int>(arg); }
      else if (k == "omit-end") f.omit_end += n;
      else if (k == "end-line-only") f.end_line_only += n;
      else if (k == "odd-length") f.odd_length += n;
      else if (k == "oversize") { f.oversize_length += n; if (has_arg) f.oversize_word = static_cast<uint16_t>(arg); }
      else if (k == "wrong-id") { f.wrong_id += n; if (has_arg) f.bad_id = static_cast<uint8_t>(arg); }
      else if (k == "wrong-type") { f.wrong_type += n; if (has_arg) f.bad_type = static_cast<uint8_t>(arg); }
      else if (k == "drop-request") f.drop_request += n;
      else if (k == "mute") f.mute = true;
      else if (k == "unmute") f.mute = false;
      else known = false;
    });
    if (!known) return fail(error, "unknown fault \"" + k + "\"");
    return true;
  }
  if (c == "end") return true;
  return fail(error, "bad step");
}

void play_scenario(VehicleController& vc, const Scenario& s, uint64_t start_ns) {
  for (const ScenarioStep& step : s.steps) {
    schedule_at(start_ns + step.at_ns, [&vc, step] {
      std::string why;
      if (!apply_step(vc, step, &why)) trace("scenario line %d: %s", step.line, why.c_str());
    });
  }
}

}  // namespace board::vc
