/*
 * Turns scenario text into timed, checked steps and plays them on the vehicle controller. Text or
 * a file is cut into lines, each line is split into words, and its time and command are checked
 * before the step is kept, so one bad line rejects the whole scenario. Playing schedules one event
 * per step, and each event checks its step again before acting on it. The same field tables serve
 * the checks, the suggestions in error messages and the field listing. Text quoted in errors is
 * first made fit for a terminal.
 */
#include "board/devices/vehicle_controller/scenario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string_view>

namespace board::vc {

namespace {

// Longest scenario: a day of board time.
constexpr uint64_t kMaxTimeNs = 24ull * 3600 * 1000 * kNsPerMs;
// No step needs a longer line; a longer one is a mistake, not a scenario.
constexpr size_t kMaxLineBytes = 65536;
// A scenario holds at most this many steps (each takes about 150 bytes).
constexpr size_t kMaxSteps = 2000000;
// How much of a bad value an error line quotes.
constexpr size_t kQuotedChars = 40;

// Reads a number and an optional unit, milliseconds when there is none. "1.5s" gives 1.5 * 1e9 =
// 1500000000 ns, and "250" gives 250000000 ns.
bool parse_time(const std::string& s, uint64_t* ns) {
  // Taking only digits and dots keeps out signs, exponents and words such as "inf" that strtod
  // would accept. "1.2.3" gets past this loop, but strtod stops at the second dot and the end
  // check refuses it.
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
  // Checked before rounding, because a huge value would not fit the integer.
  if (t > static_cast<double>(kMaxTimeNs)) return false;
  *ns = static_cast<uint64_t>(std::llround(t));
  return true;
}

bool parse_int(const std::string& s, int64_t lo, int64_t hi, int64_t* out) {
  // strtoll would skip leading space and read an empty string as 0, so both are refused here.
  if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
  char* end = nullptr;
  errno = 0;
  // Base 0 follows C notation: "0x10" is 16 and "010" is 8.
  long long v = std::strtoll(s.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

std::string time_text(uint64_t ns) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%gs", static_cast<double>(ns) / 1e9);
  return buf;
}

// apply_step casts the index found here to Key, so the order must match that enum.
constexpr const char* kKeys[] = {"prev", "next", "back", "forward", "ok"};

int key_index(const std::string& k) {
  for (int i = 0; i < 5; ++i)
    if (k == kKeys[i]) return i;
  return -1;
}

// Words of a line; false when a quote is left open.
bool split(const std::string& line, std::vector<std::string>* out) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // A # opens a comment only where a word would begin; "a#b" stays one word.
    if (i >= line.size() || line[i] == '#') break;
    if (line[i] == '"') {
      size_t j = line.find('"', i + 1);
      if (j == std::string::npos) return false;
      // Quotes have no escapes, and "" gives an empty word. The closing quote ends the word even
      // when no space follows.
      out->push_back(line.substr(i + 1, j - i - 1));
      i = j + 1;
    } else {
      size_t j = i;
      while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
      out->push_back(line.substr(i, j - i));
      i = j;
    }
  }
  return true;
}

// Each command's arguments: min, max (-1: rest of the line), and how it is written.
struct CommandShape {
  const char* name;
  int min_args;
  int max_args;
  const char* usage;
};
constexpr CommandShape kCommands[] = {
    {"power", 1, 1, "power <0..3>"},
    {"state", 1, 1, "state <0..255>"},
    {"key", 2, 2, "key <prev|next|back|forward|ok> <down|up>"},
    {"press", 2, 2, "press <prev|next|back|forward|ok> <duration>"},
    {"speed", 1, 1, "speed <0..999.9>"},
    {"warning", 2, 2, "warning <field> <value>"},
    {"setting", 2, 2, "setting <field> <value>"},
    {"field", 2, 2, "field <field> <value>"},
    {"trailer", 1, -1, "trailer <1..10> [name]"},
    {"send", 1, 1, "send <2|3|4>"},
    {"period", 2, 2, "period <2|3|4> <interval|off>"},
    {"fault", 1, 3, "fault <kind> [count] [argument]"},
    {"end", 0, 0, "end"},
};

// Fault kinds: whether they take a count, and the range of their argument (none when hi < 0).
struct FaultShape {
  const char* name;
  bool counted;
  int64_t arg_hi;
  const char* arg;
};
constexpr FaultShape kFaults[] = {
    {"refuse", true, -1, ""},         {"corrupt-rx", true, -1, ""},      {"corrupt-tx", true, -1, ""},
    {"stall", true, 65535, "word"},   {"omit-end", true, -1, ""},        {"end-line-only", true, -1, ""},
    {"odd-length", true, -1, ""},     {"oversize", true, 65535, "length word"},
    {"wrong-id", true, 255, "id"},    {"wrong-type", true, 255, "type"}, {"drop-request", true, -1, ""},
    {"late-answer", true, 60000, "ms"}, {"mute", false, -1, ""},         {"unmute", false, -1, ""},
};
// Small enough that apply_step can narrow a checked count to int.
constexpr int64_t kMaxFaultCount = 1000000;

const FaultShape* fault_shape(const std::string& k) {
  for (const FaultShape& f : kFaults)
    if (k == f.name) return &f;
  return nullptr;
}

// Shortest interval of a data message: its longest frame (207 bytes, about
// 110 words of 8 us) must be through before the next one is due.
constexpr uint64_t kMinPeriodNs = kNsPerMs;

// Returns false so that a caller can report and leave in one statement; a null error drops the
// text.
bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Counts the insertions, deletions and replacements between two words, keeping a single row of the
// usual table. "pres" and "press" are 1 apart.
size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The old value is needed twice: as the cell above now, and as the diagonal for the next
      // column once row[j] is overwritten.
      size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// Up to three of `names` closest to `word`, case aside; a name holding the
// word counts as close.
std::vector<std::string> nearest(const std::string& word, const std::vector<std::string>& names) {
  if (word.size() > 64) return {};  // no name is that long, and the distance would take long to find
  const std::string w = lower(word);
  // Longer words may differ more: 3 letters allow 1 edit, and 8 letters allow (8 + 1) / 3 = 3.
  const size_t limit = std::max<size_t>(1, (w.size() + 1) / 3);
  std::vector<std::pair<size_t, std::string>> close;
  for (const std::string& n : names) {
    const std::string l = lower(n);
    size_t d = edit_distance(w, l);
    // Without this a short piece of a long name would be too far off: "odo" is 5 edits from
    // "odometer" but counts as 1.
    if (w.size() >= 3 && l.find(w) != std::string::npos) d = std::min<size_t>(d, 1);
    if (d <= limit) close.emplace_back(d, n);
  }
  // Stable, so names at the same distance keep the order of their table.
  std::stable_sort(close.begin(), close.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (size_t i = 0; i < close.size() && i < 3; ++i) out.push_back(close[i].second);
  return out;
}

// A trailer name in UTF-8 as the ISO 8859-1 bytes the vehicle stores; false
// for a character outside ISO 8859-1 or a broken sequence.
bool latin1_of(const std::string& utf8, std::string* out) {
  out->clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      // The lead bytes C2 and C3 cover 0x80 to 0xFF. For C3 A9, the low bits 3 shifted by 6 give
      // 0xC0, and 0x29 makes it 0xE9.
      out->push_back(static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)));
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}

// What a scenario may name: the periodic fields, the test-mode fields with their prefix.
std::vector<std::string> settable_names() {
  std::vector<std::string> out;
  for (const HmiRxRawField& f : kHmiRxPeriodicLayout) out.push_back(f.name);
  // The prefix keeps test-mode names apart from periodic ones that read the same.
  for (const HmiRxRawField& f : kHmiRxEtmLayout) out.push_back(std::string("Etm") + f.name);
  return out;
}

// The values a raw field holds: its width, signed where the field is.
void raw_range(const HmiRxRawField& f, int64_t* lo, int64_t* hi) {
  // Eight bits give a span of 256: 0..255 unsigned, -128..127 signed. The 64-bit span also holds a
  // field of 32 bits.
  const int64_t span = int64_t{1} << f.bits;
  *lo = f.is_signed ? -span / 2 : 0;
  *hi = f.is_signed ? span / 2 - 1 : span - 1;
}

// Checks a step's command and arguments; empty when they are sound, else
// what was expected.
std::string check_step(const std::vector<std::string>& a) {
  // Both the parser and apply_step rely on this check; apply_step indexes words and ignores some
  // parse results because they passed here.
  if (a.empty()) return "a command is needed";
  const CommandShape* shape = nullptr;
  for (const CommandShape& c : kCommands)
    if (a[0] == c.name) shape = &c;
  if (!shape) {
    std::vector<std::string> names;
    for (const CommandShape& c : kCommands) names.push_back(c.name);
    std::vector<std::string> near = nearest(a[0], names);
    return "unknown command " + quote(a[0]) + " (" + (near.empty() ? "commands: " + join(names) : "nearest: " + join(near)) +
           ")";
  }
  const int args = static_cast<int>(a.size()) - 1;
  if (args < shape->min_args) return std::string("missing argument, expected \"") + shape->usage + "\"";
  // A trailer's name is joined into one word before it gets here.
  const int max_args = shape->max_args >= 0 ? shape->max_args : 2;
  if (args > max_args) return std::string("too many arguments, expected \"") + shape->usage + "\"";
  int64_t v = 0;
  uint64_t d = 0;
  const std::string& c = a[0];
  if (c == "power" && !parse_int(a[1], 0, 3, &v)) return "power mode 0..3, not " + quote(a[1]);
  if (c == "state" && !parse_int(a[1], 0, 255, &v)) return "state code 0..255, not " + quote(a[1]);
  if ((c == "key" || c == "press") && key_index(a[1]) < 0)
    return "unknown key " + quote(a[1]) + " (keys: prev, next, back, forward, ok)";
  if (c == "key" && a[2] != "down" && a[2] != "up") return "key state is down or up, not " + quote(a[2]);
  if (c == "press" && !parse_time(a[2], &d)) return "bad duration " + quote(a[2]) + " (for example 100ms)";
  if (c == "speed") {
    char* e = nullptr;
    double mph = std::strtod(a[1].c_str(), &e);
    // strtod reads an empty word as 0 without complaint, hence the test for it; isfinite also
    // turns away "nan".
    if (a[1].empty() || *e != '\0' || !std::isfinite(mph) || mph < 0 || mph > 999.9)
      return "speed 0..999.9 mph, not " + quote(a[1]);
  }
  if (c == "warning" || c == "setting" || c == "field") {
    const HmiRxRawField* f = find_field(a[1]);
    if (!f) {
      std::vector<std::string> near = nearest(a[1], settable_names());
      return "no field named " + quote(a[1]) + " (" +
             (near.empty() ? std::string("hmi_cluster --fields lists them") : "nearest: " + join(near)) + ")";
    }
    int64_t lo = 0, hi = 0;
    raw_range(*f, &lo, &hi);
    // The limits come from the field's width and sign, so a value that would be cut to fit is
    // refused.
    if (!parse_int(a[2], lo, hi, &v))
      return a[1] + " takes " + std::to_string(lo) + ".." + std::to_string(hi) + ", not " + quote(a[2]);
  }
  std::string latin1;
  // The length is measured after conversion, so an accented letter that takes two bytes in UTF-8
  // counts once.
  if (c == "trailer" && (!parse_int(a[1], 1, 10, &v) ||
                         (a.size() > 2 && (!latin1_of(a[2], &latin1) || latin1.size() > 15))))
    return "trailer 1..10 with a name of at most 15 characters";
  if ((c == "send" || c == "period") && !parse_int(a[1], 2, 4, &v)) return "data message 2..4, not " + quote(a[1]);
  // The minimum also keeps a written 0 out, since apply_step passes 0 for "off".
  if (c == "period" && a[2] != "off" && (!parse_time(a[2], &d) || d < kMinPeriodNs))
    return "interval of at least 1ms or off, not " + quote(a[2]);
  if (c == "fault") {
    const FaultShape* f = fault_shape(a[1]);
    if (!f) {
      std::vector<std::string> names;
      for (const FaultShape& k : kFaults) names.push_back(k.name);
      return "unknown fault " + quote(a[1]) + " (kinds: " + join(names) + ")";
    }
    // Kinds without a count are switches, so a further word is an error.
    if (!f->counted && a.size() > 2) return std::string("fault ") + f->name + " takes no count";
    if (a.size() > 2 && !parse_int(a[2], 0, kMaxFaultCount, &v))
      return "fault count 0.." + std::to_string(kMaxFaultCount) + ", not " + quote(a[2]);
    // Arguments go by position, so one can only follow an explicit count.
    if (a.size() > 3 && f->arg_hi < 0) return std::string("fault ") + f->name + " takes only a count";
    if (a.size() > 3 && !parse_int(a[3], 0, f->arg_hi, &v))
      return std::string("fault ") + f->name + " " + f->arg + " 0.." + std::to_string(f->arg_hi) + ", not " + quote(a[3]);
  }
  return {};
}

// Every column of the field tables, for the listing.
struct FieldDef {
  const char* name;
  const char* shape;
  int64_t lo;
  int64_t hi;
};
// Keeps four of a row's columns; the # turns the name and the shape into strings.
#define HMI_SCENARIO_FIELD_ROW(name, type, byte, bit, bits, shape, lo, hi) {#name, #shape, lo, hi},
constexpr FieldDef kPeriodicDefs[] = {
#define HMI_RX_PERIODIC_FIELD HMI_SCENARIO_FIELD_ROW
#include "vehicle_data/hmi_rx_periodic.def"
#undef HMI_RX_PERIODIC_FIELD
};
constexpr FieldDef kEtmDefs[] = {
#define HMI_RX_ETM_FIELD HMI_SCENARIO_FIELD_ROW
#include "vehicle_data/hmi_rx_etm.def"
#undef HMI_RX_ETM_FIELD
};
#undef HMI_SCENARIO_FIELD_ROW
// list_table walks a layout and its definitions with one index, so the two must have the same
// length.
static_assert(std::size(kPeriodicDefs) == HMI_RX_PERIODIC_FIELD_COUNT);
static_assert(std::size(kEtmDefs) == HMI_RX_ETM_FIELD_COUNT);

// What the program makes of some values.
struct FieldMeaning {
  const char* name;
  const char* text;
};
// Each name must be that of a periodic field; the assertion below stops the build otherwise.
constexpr FieldMeaning kMeanings[] = {
    {"PowerMode", "0 and 1 parked, 2 and 3 running (the command power sets it)"},
    {"VehicleStateCode",
     "with power 2: 8 start-up and splash, 9 running (main menu and applications); with power 3: 10 running, "
     "6 odometer, 7 display off; with power 0 or 1: 0 and 1 display off, 2 to 4 odometer, 11, 12 and 14 "
     "odometer as reported (the command state sets it)"},
    {"LanguageSetting", "0 English, 1 French, 2 Spanish, 3 keeps the language"},
    {"UnitSetting", "0 miles, 1 kilometres (send Odometer in the new unit with it)"},
    {"Odometer", "tenths of the unit of UnitSetting"},
    {"SplashRequest", "1 asks for the start-up splash"},
    {"SplashType", "1 frame splash, 2 model splash"},
    {"ShiftDisplayMode", "1 automatic, 2 manual"},
    {"SelfTest", "1 shows the self-test screen"},
    {"NoConfig", "1 shows the no-configuration screen"},
    {"AbVoltage", "1 shows the voltage screen"},
};
constexpr bool meanings_name_fields() {
  for (const FieldMeaning& m : kMeanings) {
    bool found = false;
    for (const HmiRxRawField& f : kHmiRxPeriodicLayout) found = found || HmiRxNameEquals(f.name, m.name);
    if (!found) return false;
  }
  return true;
}
static_assert(meanings_name_fields(), "a meaning names no periodic field");

// Puts the shape column into words. A MASK with hi 255 gives "bits 0xFF", and a shape not named
// here gives nothing.
std::string reads_as(const FieldDef& d) {
  const std::string shape = d.shape;
  const std::string lo = std::to_string(d.lo), hi = std::to_string(d.hi);
  if (shape == "MAX") return "reads at most " + hi;
  if (shape == "MASK") {
    char buf[32];
    std::snprintf(buf, sizeof buf, "bits 0x%llX", static_cast<unsigned long long>(d.hi));
    return buf;
  }
  if (shape == "FLAG") return "reads 0 or 1";
  if (shape == "RANGE") return "reads " + lo + ".." + hi;
  if (shape == "NEG127") return "negative reads 127";
  if (shape == "PRINT") return "character " + lo + ".." + hi;
  return "";
}

void list_table(std::string* out, const HmiRxRawField* layout, const FieldDef* defs, size_t count,
                const char* prefix) {
  for (size_t i = 0; i < count; ++i) {
    int64_t lo = 0, hi = 0;
    raw_range(layout[i], &lo, &hi);
    std::string line = std::string("  ") + prefix + layout[i].name;
    // Pads the name to 34 columns, but a longer name still gets one space before its range.
    line.resize(std::max<size_t>(line.size() + 1, 34), ' ');
    std::string range = std::to_string(lo) + ".." + std::to_string(hi);
    range.resize(std::max<size_t>(range.size() + 1, 22), ' ');
    line += range + reads_as(defs[i]);
    // Meanings belong to periodic fields only, so a test-mode field of the same name, listed with
    // a prefix, gets none.
    for (const FieldMeaning& m : kMeanings)
      if (*prefix == '\0' && std::string(m.name) == layout[i].name) line += std::string("; ") + m.text;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    *out += line + "\n";
  }
}

}  // namespace

namespace {

// Lines of a script, from a string or a file, read a piece at a time so that
// no copy of the whole text is held; each is cut at kMaxLineBytes.
class Lines {
 public:
  // Neither the text nor the file is owned; both must outlive this object. Whichever pointer is
  // set decides how next() reads.
  explicit Lines(const std::string& text) : text_(&text) {}
  explicit Lines(std::FILE* file) : file_(file), buf_(1 << 16) {}

  // False at the end, or when the file could not be read (read_error()).
  // *too_long: the line went on past the limit; a file is read no further
  // (its "line" may have no end).
  bool next(std::string* line, bool* too_long) {
    line->clear();
    *too_long = false;
    if (text_ != nullptr) {
      // A newline at the very end leaves pos_ at the size, so no extra empty line follows it.
      if (pos_ >= text_->size()) return false;
      size_t end = text_->find('\n', pos_);
      if (end == std::string::npos) end = text_->size();
      *too_long = end - pos_ > kMaxLineBytes;
      line->assign(*text_, pos_, std::min(end - pos_, kMaxLineBytes));
      pos_ = end + 1;
      return true;
    }
    bool any = false;
    for (;;) {
      // Refills only when the piece is used up; a line that crosses pieces is gathered over
      // several rounds.
      if (at_ == have_) {
        // Cleared so that a failed read which sets no errno is reported as EIO and not as some
        // earlier error.
        errno = 0;
        have_ = std::fread(buf_.data(), 1, buf_.size(), file_);
        at_ = 0;
        if (have_ == 0) {
          if (std::ferror(file_)) read_error_ = errno != 0 ? errno : EIO;
          // A last line without a newline still counts. After a read error the partial line is
          // withheld, and the caller finds the reason in read_error().
          return any && read_error_ == 0;
        }
      }
      any = true;
      const char* from = buf_.data() + at_;
      const void* nl = std::memchr(from, '\n', have_ - at_);
      const size_t take = nl ? static_cast<size_t>(static_cast<const char*>(nl) - from) : have_ - at_;
      // Cannot go below zero, as no more than the limit is ever appended. A line of exactly 65536
      // bytes passes, with its newline found when the room is 0.
      const size_t room = kMaxLineBytes - line->size();
      if (take > room) {
        line->append(from, room);
        *too_long = true;
        return true;
      }
      line->append(from, take);
      at_ += take;
      if (nl) {
        ++at_;
        return true;
      }
    }
  }
  // The errno of a failed read (0: none).
  int read_error() const { return read_error_; }

 private:
  const std::string* text_ = nullptr;
  size_t pos_ = 0;
  std::FILE* file_ = nullptr;
  std::vector<char> buf_;
  size_t at_ = 0, have_ = 0;
  int read_error_ = 0;
};

// Builds the result in a local and moves it out only at the end, so *out is untouched after an
// error. The first bad line ends the work.
bool parse_lines(Lines& lines, Scenario* out, std::string* error, const std::string& source) {
  Scenario s;
  std::string line;
  bool too_long = false;
  uint64_t n = 0;
  uint64_t last = 0;
  bool ended = false;
  while (lines.next(&line, &too_long)) {
    ++n;
    // The line number is stored as an int in each step.
    if (n > static_cast<uint64_t>(INT_MAX))
      return fail(error, (source.empty() ? "" : source + ": ") + "more than " + std::to_string(INT_MAX) + " lines");
    // A byte-order mark, as some editors write at the start of a UTF-8 file.
    if (n == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    const std::string where = (source.empty() ? "line " : source + ":") + std::to_string(n) + ": ";
    if (too_long)
      return fail(error, where + "longer than " + std::to_string(kMaxLineBytes) + " bytes, starting " + quote(line));
    std::vector<std::string> w;
    if (!split(line, &w)) return fail(error, where + "a quote is not closed");
    if (w.empty()) continue;
    // Placed after the test for empty lines, so blank lines and comments may still follow "end".
    if (ended) return fail(error, where + "a step after \"end\"");
    if (w.size() < 2) return fail(error, where + "a time and a command are needed");
    if (s.steps.size() >= kMaxSteps) return fail(error, where + "more than " + std::to_string(kMaxSteps) + " steps");
    uint64_t t = 0;
    const std::string& ts = w[0];
    // A plus sign counts from the previous step: "+20ms" after a step at 100 ms is 120 ms.
    bool rel = !ts.empty() && ts[0] == '+';
    if (!parse_time(rel ? ts.substr(1) : ts, &t))
      return fail(error, where + "bad time " + quote(ts) + " (for example 0, 250ms, 1.5s, +20ms; at most a day)");
    // Both parts are at most a day, so the sum cannot overflow before the next check refuses it.
    if (rel) t += last;
    if (t > kMaxTimeNs) return fail(error, where + "time past a day");
    // Equal times are allowed, so several steps may share a moment.
    if (t < last)
      return fail(error, where + "time goes backwards (" + time_text(t) + " after " + time_text(last) + ")");
    ScenarioStep step;
    step.at_ns = t;
    step.line = static_cast<int>(n);
    // An unquoted name arrives as separate words. "0 trailer 1 My Big Van" has six, and the last
    // three are joined into "My Big Van" with single spaces.
    if (w[1] == "trailer" && w.size() > 4) {
      for (size_t k = 4; k < w.size(); ++k) w[3] += " " + w[k];
      w.resize(4);
    }
    // Drops the time, so words[0] is the command and its arguments start at words[1].
    step.words.assign(std::make_move_iterator(w.begin() + 1), std::make_move_iterator(w.end()));
    std::string why = check_step(step.words);
    if (!why.empty()) return fail(error, where + why);
    last = t;
    ended = step.words[0] == "end";
    // The end is the time of the last step, with or without an "end" command.
    s.end_ns = t;
    s.steps.push_back(std::move(step));
  }
  // next() returns false at the end and on failure alike; without this test a file read halfway
  // would pass as a shorter scenario.
  if (lines.read_error() != 0)
    return fail(error, (source.empty() ? "" : source + ": ") + "cannot read (" + std::strerror(lines.read_error()) + ")");
  if (s.steps.empty())
    return fail(error, (source.empty() ? "" : source + ": ") +
                           "no steps: every line is empty or a comment (a scenario needs a step, for example \"0 power 2\")");
  *out = std::move(s);
  return true;
}

}  // namespace

bool parse_scenario(const std::string& text, Scenario* out, std::string* error, const std::string& source) {
  Lines lines(text);
  return parse_lines(lines, out, error, source);
}

bool load_scenario(const std::string& path, Scenario* out, std::string* error) {
  const std::string shown = shown_path(path);
  // Opened without waiting, so that a pipe with no writer cannot hold the
  // run; only a regular file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(error, shown + ": cannot open (" + std::strerror(errno) + ")");
  struct stat st {};
  // Asks about the opened descriptor and not the path, so the kind checked is that of the very
  // file read below.
  if (::fstat(fd, &st) != 0) {
    // Saved because close may change errno.
    const int e = errno;
    ::close(fd);
    return fail(error, shown + ": cannot open (" + std::strerror(e) + ")");
  }
  const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                     : S_ISFIFO(st.st_mode) ? "a pipe"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                     : !S_ISREG(st.st_mode) ? "a device"
                                            : nullptr;
  if (kind != nullptr) {
    ::close(fd);
    return fail(error, shown + ": " + kind + ", not a scenario file");
  }
  // Once fdopen succeeds, fclose also closes the descriptor; only when it fails must that be done
  // by hand.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(::fdopen(fd, "rb"), &std::fclose);
  if (!f) {
    ::close(fd);
    return fail(error, shown + ": cannot open (" + std::strerror(errno) + ")");
  }
  Lines lines(f.get());
  Scenario s;
  if (!parse_lines(lines, &s, error, shown)) return false;
  *out = std::move(s);
  return true;
}

std::string field_list() {
  std::string out =
      "Fields a scenario sets with \"field <name> <value>\" (also \"warning\" and \"setting\"):\n"
      "name, the values the field holds, how the display program reads them.\n"
      "Periodic vehicle data (data message 4):\n";
  list_table(&out, kHmiRxPeriodicLayout, kPeriodicDefs, HMI_RX_PERIODIC_FIELD_COUNT, "");
  out += "Engineering-test-mode data (data message 3):\n";
  list_table(&out, kHmiRxEtmLayout, kEtmDefs, HMI_RX_ETM_FIELD_COUNT, "Etm");
  return out;
}

// Carries out one step at once. The check comes first so that the indexing and casts below hold
// for a step from any source.
bool apply_step(VehicleController& vc, const ScenarioStep& step, std::string* error) {
  std::string why = check_step(step.words);
  if (!why.empty()) return fail(error, why);
  const std::vector<std::string>& a = step.words;
  int64_t v = 0;
  uint64_t d = 0;
  const std::string& c = a[0];
  if (c == "power" && parse_int(a[1], 0, 3, &v)) return vc.set_field("PowerMode", static_cast<uint32_t>(v));
  if (c == "state" && parse_int(a[1], 0, 255, &v)) return vc.set_field("VehicleStateCode", static_cast<uint32_t>(v));
  if (c == "key") {
    vc.set_key(static_cast<Key>(key_index(a[1])), a[2] == "down");
    return true;
  }
  if (c == "press" && parse_time(a[2], &d)) {
    Key k = static_cast<Key>(key_index(a[1]));
    vc.set_key(k, true);
    // The release is a separate event later on, holding the controller by reference, so the
    // controller must still exist then.
    schedule_in(d, [&vc, k] { vc.set_key(k, false); });
    return true;
  }
  if (c == "speed") {
    vc.set_speed_mph(std::strtod(a[1].c_str(), nullptr));
    return true;
  }
  // The field's own range was checked above, so this one only has to span signed and unsigned
  // 32-bit values. A -1 is passed on as 0xFFFFFFFF.
  if ((c == "warning" || c == "setting" || c == "field") && parse_int(a[2], INT32_MIN, UINT32_MAX, &v))
    return vc.set_field(a[1], static_cast<uint32_t>(v));
  if (c == "trailer" && parse_int(a[1], 1, 10, &v)) {
    std::string latin1;
    if (a.size() > 2) latin1_of(a[2], &latin1);  // checked when the scenario was read
    vc.set_trailer_name(static_cast<int>(v), latin1);
    return true;
  }
  if (c == "send" && parse_int(a[1], 2, 4, &v)) {
    vc.send_now(static_cast<int>(v));
    return true;
  }
  if (c == "period" && parse_int(a[1], 2, 4, &v)) {
    // For "off" d stays 0, which is the value handed on.
    if (a[2] != "off") parse_time(a[2], &d);
    vc.set_period(static_cast<int>(v), d);
    return true;
  }
  if (c == "fault") {
    // Without a count the fault is added once. Counts add to what is still pending, so "fault
    // refuse 2" twice adds 4.
    int64_t count = 1, arg = 0;
    if (a.size() > 2) parse_int(a[2], 0, kMaxFaultCount, &count);
    // 65535 is the largest limit in kFaults; narrower ones were applied by check_step. When the
    // argument is left out, the value already in Faults stays.
    const bool has_arg = a.size() > 3 && parse_int(a[3], 0, 65535, &arg);
    const std::string& k = a[1];
    const int n = static_cast<int>(count);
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
      else if (k == "late-answer") { f.late_answer += n; if (has_arg) f.late_answer_ms = static_cast<int>(arg); }
      else if (k == "mute") f.mute = true;
      else if (k == "unmute") f.mute = false;
    });
    return true;
  }
  // "end" has nothing to do on the controller and simply succeeds.
  return c == "end";
}

namespace {

// Calls shown(piece) for each character of the text as a terminal may show
// it, until shown returns false: a whole UTF-8 sequence of a character that
// shows stands as it is; any other byte is written as \xNN.
template <class Shown>
void for_each_shown(const std::string& text, Shown shown) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so 2 bytes. A stray
    // continuation byte gives 0 and is escaped.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    bool ok = len > 0 && i + len <= text.size();
    // Each further byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    for (size_t k = 1; ok && k < len; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      ok = (t & 0xC0) == 0x80;
      cp = (cp << 6) | (t & 0x3Fu);
    }
    // The least code point for each length, which refuses overlong forms: C0 80 decodes to 0,
    // below 0x80.
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    ok = ok && cp >= kLeast[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    // Controls, and the marks that show nothing or turn the text around.
    const bool hidden = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0xAD ||
                        (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
                        (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF;
    bool more;
    if (ok && !hidden) {
      more = shown(std::string_view(text).substr(i, len));
      i += len;
    } else {
      char esc[8];
      // Only one byte is written and skipped, so the rest of a hidden character is escaped in the
      // next rounds: E2 80 8B becomes \xE2\x80\x8B.
      std::snprintf(esc, sizeof esc, "\\x%02X", c);
      more = shown(std::string_view(esc));
      ++i;
    }
    if (!more) return;
  }
}

// A long path keeps this many characters of its start and of its end.
constexpr size_t kPathEndChars = 40;

}  // namespace

// A limit of 0 means none. An escape such as \x1B counts as one character.
std::string printable(const std::string& text, size_t max_chars) {
  std::string out;
  size_t chars = 0;
  for_each_shown(text, [&](std::string_view piece) {
    // Reached only when another character follows, so text of exactly max_chars gets no dots.
    if (max_chars != 0 && chars == max_chars) {
      out += "...";
      return false;
    }
    out += piece;
    ++chars;
    return true;
  });
  return out;
}

std::string shown_path(const std::string& path) {
  std::string all;
  std::vector<size_t> starts;  // where each character begins in `all`
  for_each_shown(path, [&](std::string_view piece) {
    starts.push_back(all.size());
    all += piece;
    return true;
  });
  // 83 characters or fewer stay whole, since 40 + 3 + 40 would be no shorter.
  if (starts.size() <= 2 * kPathEndChars + 3) return all;
  // Cutting where a character starts splits neither a UTF-8 sequence nor an escape.
  return all.substr(0, starts[kPathEndChars]) + "..." + all.substr(starts[starts.size() - kPathEndChars]);
}

std::string quote(const std::string& value) { return "\"" + printable(value, kQuotedChars) + "\""; }

namespace {

void play_step(VehicleController& vc, const ScenarioStep& step) {
  std::string why;
  // A step that fails is traced with its line number, and the later steps still play.
  if (!apply_step(vc, step, &why)) trace("scenario line %d: %s", step.line, why.c_str());
}

}  // namespace

void play_scenario(VehicleController& vc, const Scenario& s, uint64_t start_ns) {
  // One copy shared by the events, each small enough to need no allocation.
  auto kept = std::make_shared<const Scenario>(s);
  // The caller's scenario may go away after this call, but the controller is held by reference and
  // must outlive the last event.
  for (size_t i = 0; i < kept->steps.size(); ++i)
    schedule_at(start_ns + kept->steps[i].at_ns, [&vc, kept, i] { play_step(vc, kept->steps[i]); });
}

void play_kept_scenario(VehicleController& vc, const Scenario& s, uint64_t start_ns) {
  // The events point into s.steps, so that vector must not be changed or destroyed while any are
  // still due.
  for (const ScenarioStep& step : s.steps)
    schedule_at(start_ns + step.at_ns, [&vc, p = &step] { play_step(vc, *p); });
}

}  // namespace board::vc
