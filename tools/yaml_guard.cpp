/*
 * Reads a YAML file into memory and refuses it, with one line naming the place, before a document
 * is built from it. yaml_read checks size and encoding on the raw bytes, then runs the yaml-cpp
 * parser with Guard as its event handler, which counts nodes, compares keys and checks quotes
 * without building nodes. Faults travel as exceptions up to yaml_read, which turns them into a
 * message. The other functions read node values and word messages, working from the same kept
 * bytes, because parser marks are offsets into them.
 */
#include "tools/yaml_guard.h"

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/parser.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tools/latin1.h"

namespace {

// Thrown out of the parser's callbacks to stop the parse. It carries only the mark, as yaml_read
// adds path, line and column through YamlText::where.
struct GuardError : std::runtime_error {
  GuardError(const YAML::Mark& at, const std::string& what) : std::runtime_error(what), mark(at) {}
  YAML::Mark mark;
};

// A refusal that names its own place.
struct PlacedError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Byte offset of the start of the line that holds `at`.
size_t line_start(const std::string& s, size_t at) {
  // The search starts one byte before `at`, so an offset that sits on a line end still belongs to
  // the line it ends. Offset 0 is handled apart because at - 1 would wrap and search the whole
  // text.
  const size_t nl = at == 0 ? std::string::npos : s.rfind('\n', at - 1);
  return nl == std::string::npos ? 0 : nl + 1;
}

// "line:column" of a byte offset, the column counted in characters.
std::string line_column_at(const std::string& s, size_t at) {
  size_t line = 1;
  for (size_t i = 0; i < at; ++i) line += s[i] == '\n';
  const size_t start = line_start(s, at);
  // In "a: é x" the x is at byte 6, but the bytes before it hold five characters, so its column is
  // 6.
  return std::to_string(line) + ":" + std::to_string(utf8_length(std::string_view(s).substr(start, at - start)) + 1);
}

std::string place(const std::string& path, const std::string& s, size_t at) {
  return path + ":" + line_column_at(s, at);
}

// A quoted text ends on the line it begins: the texts of a design are one
// line each, and a quote left open would otherwise take in the lines after
// it up to the next quote, or up to the end of the file, which the parser
// takes for the end of the text. `at` is where the node begins: its anchor or
// tag, if any, come first.
void check_quote_ends(const YamlText& t, size_t at) {
  const std::string& s = t.bytes;
  // Loops because an anchor and a tag may both precede the text, in either order, and the text may
  // stand on a later line.
  while (at < s.size() && (s[at] == '&' || s[at] == '!')) {
    while (at < s.size() && s[at] != ' ' && s[at] != '\t' && s[at] != '\n' && s[at] != '\r') ++at;
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r')) ++at;
  }
  // Plain and block texts have no closing quote to look for.
  if (at >= s.size() || (s[at] != '"' && s[at] != '\'')) return;
  const char q = s[at];
  size_t end = std::string::npos;  // of the text's first line
  bool closed = false;
  // A closing quote met before a line end is the good case and returns at once. After a line end
  // the scan goes on only to choose the message. For a: "x followed by the line b: "y" the quote
  // before y closes the text begun at 1:4, so the fault is placed at 1:6, the end of the first
  // line.
  for (size_t i = at + 1; i < s.size() && !closed; ++i) {
    if (s[i] == '\n' || s[i] == '\r') {
      if (end == std::string::npos) end = i;
    } else if (q == '"' && s[i] == '\\') {
      ++i;  // an escape, or a line continued on purpose
    } else if (s[i] == q && q == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
      ++i;  // in single quotes, a doubled quote stands for one
    } else if (s[i] == q) {
      if (end == std::string::npos) return;
      closed = true;
    }
  }
  throw PlacedError(place(t.path, s, closed ? end : s.size()) + ": expected " + (q == '"' ? "'\"'" : "\"'\"") +
                    " to end the text begun at " + line_column_at(s, at) +
                    (closed ? " on its line, found the end of the line" : ", found the end of the file"));
}

// Counts every node as written and as the loaded document would hold it with
// aliases expanded, and stops at the bounds as it counts.
class Guard : public YAML::EventHandler {
 public:
  // Keeps a reference to the text, which must outlive the parse.
  Guard(const YamlText& text, size_t max_nodes) : text_(text), max_(max_nodes) {}

  void OnDocumentStart(const YAML::Mark& mark) override {
    if (++documents_ > 1) throw GuardError(mark, "expected one document in a design file, found a second ('---')");
  }
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override { leaf(mark, anchor, nullptr); }
  // An alias weighs as much as the node it names: an anchored list of three scalars has size 4, so
  // an alias to it adds 4. An alias inside its own anchored node finds no size yet, since close()
  // records it, and counts as 1. No key text is passed, so aliases used as keys are not compared.
  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    auto it = sizes_.find(anchor);
    add(mark, it == sizes_.end() ? 1 : it->second, nullptr);
  }
  // The quote check needs the source bytes, because `value` has already lost its quotes and
  // escapes.
  void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, const std::string& value) override {
    if (mark.pos >= 0) check_quote_ends(text_, static_cast<size_t>(mark.pos));
    leaf(mark, anchor, &value);
  }
  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    open(mark, anchor, false);
  }
  void OnSequenceEnd() override { close(); }
  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    open(mark, anchor, true);
  }
  void OnMapEnd() override { close(); }

 private:
  // A list or map whose end has not been seen. `size` starts at 1 for the node itself and grows by
  // its finished children. In a map, `children` counts keys and values alike, so an even number
  // means that a key comes next.
  struct Open {
    YAML::Mark mark;
    YAML::anchor_t anchor;
    bool map;
    size_t size = 1;
    size_t children = 0;
    std::map<std::string, int> keys;  // key, its line
  };

  // One node as written, `expanded` nodes once its aliases are expanded.
  void count(const YAML::Mark& mark, size_t expanded) {
    // The written count is tested first, so aliases are blamed only when the file itself fits.
    // With a bound of 10, a list holding an anchored list of three scalars and two aliases to it
    // has 7 nodes written, but 5 + 4 + 4 = 13 expanded, and the second alias is refused. Recorded
    // sizes never exceed the running total, so one addition can at most double it before the bound
    // stops the parse.
    ++written_;
    total_ += expanded;
    if (written_ > max_) {
      throw GuardError(mark, "the file holds more than the " + std::to_string(max_) + " nodes a design file may hold");
    }
    if (total_ > max_) {
      throw GuardError(mark,
                       "aliases expand the file past the " + std::to_string(max_) + " nodes a design file may hold");
    }
  }
  // A finished child of the innermost open node, `size` nodes expanded; `key`
  // is its text when it is a scalar.
  void child(const YAML::Mark& mark, size_t size, const std::string* key) {
    // The root node has no parent to report to.
    if (stack_.empty()) return;
    Open& o = stack_.back();
    // In {a: 1, a: 2} the second a arrives with two children counted, so it is taken as a key and
    // compared. Keys that are lists, maps or nulls come without text and are not compared.
    if (o.map && o.children % 2 == 0 && key) {
      // Compares the parsed text, so a plain and a quoted spelling of one key are equal. Marks
      // count lines from 0, messages from 1.
      auto [it, fresh] = o.keys.emplace(*key, mark.line + 1);
      if (!fresh) {
        throw GuardError(mark, "expected each key once in a map, found " + quote_found(*key) +
                                   " again (first on line " + std::to_string(it->second) + ")");
      }
    }
    ++o.children;
    o.size += size;
  }
  void add(const YAML::Mark& mark, size_t size, const std::string* key) {
    count(mark, size);
    child(mark, size, key);
  }
  void leaf(const YAML::Mark& mark, YAML::anchor_t anchor, const std::string* value) {
    // Anchor 0 is yaml-cpp's value for a node without an anchor.
    if (anchor) sizes_[anchor] = 1;
    add(mark, 1, value);
  }
  // Tests the depth before pushing: with kYamlMaxDepth nodes open, one more is refused. The node
  // is counted here so the bound acts at once, but it joins its parent only in close(), when its
  // expanded size is known.
  void open(const YAML::Mark& mark, YAML::anchor_t anchor, bool map) {
    if (stack_.size() >= static_cast<size_t>(kYamlMaxDepth)) {
      throw GuardError(mark, "expected lists and maps nested at most " + std::to_string(kYamlMaxDepth) +
                                 " deep, found one more inside");
    }
    count(mark, 1);
    stack_.push_back(Open{mark, anchor, map});
  }
  // The node must leave the stack before child() runs, so that the top is its parent. Its anchor's
  // size is stored only now, when its children have been added.
  void close() {
    Open o = std::move(stack_.back());
    stack_.pop_back();
    if (o.anchor) sizes_[o.anchor] = o.size;
    child(o.mark, o.size, nullptr);
  }

  const YamlText& text_;
  size_t max_;
  size_t written_ = 0;
  size_t total_ = 0;
  int documents_ = 0;
  std::vector<Open> stack_;
  std::map<YAML::anchor_t, size_t> sizes_;
};

// YAML text is UTF-8 and, beyond blanks and line ends, printable.
bool check_text(const YamlText& t, std::string* error) {
  const std::string& s = t.bytes;
  uint32_t code = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t n = utf8_char(s, i, &code);
    // Tab, line feed, carriage return and 0x85, the next-line character, are controls that YAML
    // text may hold.
    const bool control = is_control(code) && code != '\t' && code != '\n' && code != '\r' && code != 0x85;
    // A length of 0 marks bytes that are not UTF-8. Returning here also keeps the loop from
    // standing still at i += 0.
    if (n == 0 || control) {
      const Latin1Fault fault{i, n == 0 ? Latin1Fault::kNotUtf8 : Latin1Fault::kControl, code};
      *error = place(t.path, s, i) + ": expected " + (n == 0 ? "UTF-8" : "printable") + " text, found " +
               latin1_fault_found(s, fault);
      return false;
    }
    i += n;
  }
  return true;
}

// The key on the line before `at`, without indentation and list marks.
std::string key_before(const std::string& s, size_t at) {
  // With `at` on the colon of "  - name: x" this yields "name".
  size_t k = line_start(s, at);
  while (k < at && (s[k] == ' ' || s[k] == '-')) ++k;
  return s.substr(k, at - k);
}

}  // namespace

std::string YamlText::line_column(const YAML::Mark& mark) const {
  if (mark.is_null() || mark.line < 0) return "";
  std::string column = std::to_string(mark.column + 1);
  // The parser's column counts bytes, so it is recounted in characters when the mark fits the kept
  // bytes; otherwise the parser's own number stands.
  if (mark.pos >= mark.column && mark.column >= 0 && static_cast<size_t>(mark.pos) <= bytes.size()) {
    const size_t start = static_cast<size_t>(mark.pos - mark.column);
    column = std::to_string(utf8_length(std::string_view(bytes).substr(start, static_cast<size_t>(mark.column))) + 1);
  }
  return std::to_string(mark.line + 1) + ":" + column;
}

std::string YamlText::where(const YAML::Mark& mark) const {
  const std::string at = line_column(mark);
  return at.empty() ? path : path + ":" + at;
}

std::string YamlText::found_at(const YAML::Mark& mark) const {
  // An unset mark reads as the end of the file too.
  if (mark.pos < 0 || static_cast<size_t>(mark.pos) >= bytes.size()) return "the end of the file";
  const size_t at = static_cast<size_t>(mark.pos);
  size_t end = bytes.find('\n', at);
  if (end == std::string::npos) end = bytes.size();
  // Drops the carriage return of a CRLF line end, so that it is not quoted in the message.
  if (end > at && bytes[end - 1] == '\r') --end;
  if (end == at) return "the end of the line";
  return quote_found(std::string_view(bytes).substr(at, end - at));
}

YAML::Mark YamlText::mark_in(const YAML::Mark& scalar, const std::string& value, size_t at) const {
  YAML::Mark m = scalar;
  if (m.pos < 0) return m;
  const size_t pos = static_cast<size_t>(m.pos);
  // The scalar's mark is on its opening quote, which the value does not contain.
  const size_t q = pos < bytes.size() && (bytes[pos] == '"' || bytes[pos] == '\'') ? 1 : 0;
  const std::string_view before = std::string_view(value).substr(0, at);
  // Moves the mark only while source and value agree byte for byte. For "abc" in quotes at offset
  // 10 and at = 2, the mark moves by 1 + 2 to offset 13, the c. An escape before `at` makes them
  // differ, and the scalar's own mark is returned.
  if (before.find('\n') == std::string::npos && std::string_view(bytes).substr(pos + q).substr(0, at) == before) {
    m.pos += static_cast<int>(q + before.size());
    m.column += static_cast<int>(q + before.size());
  }
  return m;
}

std::string yaml_found(const YAML::Node& n) {
  // Definedness comes first because yaml-cpp can throw when a missing node is asked for its type.
  if (!n.IsDefined() || n.IsNull()) return "nothing";
  if (n.IsScalar()) return quote_found(n.Scalar());
  if (n.IsSequence()) return "a list of " + std::to_string(n.size()) + (n.size() == 1 ? " entry" : " entries");
  return n.size() == 0 ? "an empty map" : "a map";
}

bool yaml_integer(const std::string& s, int64_t* value) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would look
  // like a fault.
  errno = 0;
  // Base 0 picks the base from the prefix: "0x1F" gives 31 and "017" gives 15, while "08" stops at
  // the 8 and is refused.
  const long long v = std::strtoll(s.c_str(), &end, 0);
  // An empty text would otherwise pass as 0, since the end pointer rests on its terminator.
  if (s.empty() || *end != 0 || errno == ERANGE) return false;
  *value = v;
  return true;
}

bool yaml_colour(const std::string& s, int32_t* word) {
  // The digits are checked before std::stoul, which throws on a text without digits and accepts
  // signs and blanks. The cast matters because isxdigit is undefined for negative char values.
  if (s.size() != 7 || s[0] != '#' ||
      !std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
    return false;
  // Red and blue change places: "#12ABEF" reads as 0x12ABEF and becomes 0x00EFAB12.
  const uint32_t v = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
  *word = static_cast<int32_t>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
  return true;
}

std::string yaml_name_fault(const std::string& name) {
  if (name.empty()) return "a name";
  uint32_t code = 0;
  for (size_t i = 0; i < name.size();) {
    const size_t k = utf8_char(name, i, &code);
    if (k == 0 || is_control(code)) return "a name of printable characters";
    i += k;
  }
  // The bound is in characters, so 128 two-byte letters still pass.
  if (utf8_length(name) > kYamlMaxNameChars)
    return "a name of at most " + std::to_string(kYamlMaxNameChars) + " characters";
  return "";
}

std::string yaml_error(const YamlText& t, const YAML::Exception& e) {
  namespace M = YAML::ErrorMsg;
  const YAML::Mark& m = e.mark;
  // Without a position, or with one past the end, the fault is taken to be at the end of the text.
  const size_t at = m.pos < 0 ? t.bytes.size() : std::min(static_cast<size_t>(m.pos), t.bytes.size());
  // A tab among the blanks that indent the line is behind most faults there.
  for (size_t k = line_start(t.bytes, at); k < t.bytes.size() && (t.bytes[k] == ' ' || t.bytes[k] == '\t'); ++k) {
    if (t.bytes[k] == '\t') return place(t.path, t.bytes, k) + ": expected blanks to indent the line, found a tab";
  }
  const std::string found = t.found_at(m);
  const std::string& w = e.msg;
  std::string what;
  // Recognised by type; the cases below compare the message with yaml-cpp's constants.
  if (dynamic_cast<const YAML::DeepRecursion*>(&e) != nullptr) {
    what = "expected lists and maps nested at most " + std::to_string(kYamlMaxDepth) + " deep, found deeper";
  } else if (w == M::MAP_VALUE) {
    const std::string key = key_before(t.bytes, at);
    // An overlong key is no longer taken for one, so its colon raises the same fault as a
    // misplaced colon. The length of the text before it tells the two apart.
    if (utf8_length(key) > 1024) {
      what = "expected a key of at most 1024 characters, found " + quote_found(key);
    } else {
      what = "expected a key at the map's indentation, or a text holding ': ' in quotes, found " + found;
    }
  } else if (w == M::END_OF_SEQ) {
    what = "expected the list's next entry ('- ') at its indentation, found " + found;
  } else if (w == M::END_OF_MAP) {
    what = "expected the map's next key ('key: value') at its indentation, found " + found;
  } else if (w == M::END_OF_SEQ_FLOW) {
    what = "expected ']' to end the list, found " + found;
  } else if (w == M::END_OF_MAP_FLOW) {
    what = "expected '}' to end the map, found " + found;
  } else if (w == M::FLOW_END) {
    what = "expected a value, found a closing bracket with nothing open: " + found;
  } else if (w == M::BLOCK_ENTRY) {
    what = "expected a value, found a list entry ('- ') where no list can start: " + found;
  } else if (w == M::UNKNOWN_ANCHOR) {
    // A prefix test, because the parser appends the offending character, which is cut out below
    // for the message.
    what = "expected an anchor ('&name') before its alias, found " + found;
  } else if (w.rfind(M::INVALID_ESCAPE, 0) == 0) {
    what = "expected an escape such as \\n, \\\", \\\\ or \\u00E9 after the backslash, found " +
           quote_found(w.substr(std::strlen(M::INVALID_ESCAPE)));
  } else if (w == M::INVALID_HEX || w.rfind(M::INVALID_UNICODE, 0) == 0) {
    what = "expected hexadecimal digits after \\x, \\u or \\U in the quoted text, found others";
  } else if (w == M::MULTIPLE_ANCHORS || w == M::MULTIPLE_TAGS || w == M::MULTIPLE_ALIASES) {
    what = "expected one anchor, tag or alias on a value, found a second: " + found;
  } else if (w == M::UNKNOWN_TOKEN) {
    what = "expected a value ('@' and '`' start no plain text; put it in quotes), found " + found;
  } else {
    // Faults without wording of their own keep the parser's message in brackets.
    what = "expected YAML, found " + found + " (" + w + ")";
  }
  return t.where(m) + ": " + what;
}

bool yaml_read(const std::string& path, YamlText* text, std::string* error, size_t max_nodes) {
  std::error_code ec;
  // Tested before opening, because on some platforms a folder opens as a stream and fails only
  // when read.
  if (std::filesystem::is_directory(path, ec)) {
    *error = path + ": expected a file, found a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open (" + std::strerror(errno) + ")";
    return false;
  }
  // Refuses a large file before reading it. If the size cannot be had, the limit in the read loop
  // decides.
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > kYamlMaxFileBytes) {
    *error = path + ": expected at most " + std::to_string(kYamlMaxFileBytes) + " bytes in a design file, found " +
             std::to_string(size);
    return false;
  }
  // Filled locally, so a refusal leaves *text as it was.
  YamlText t;
  t.path = path;
  if (!ec) t.bytes.reserve(static_cast<size_t>(size));
  char chunk[65536];
  // The last short read fails but still delivers bytes. A file of 70000 bytes gives 65536, then
  // 4464 with the stream failed, then 0, which ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    t.bytes.append(chunk, static_cast<size_t>(in.gcount()));
    // Checked again because the size may be unknown or the file may have grown since.
    if (t.bytes.size() > kYamlMaxFileBytes) {
      *error = path + ": expected at most " + std::to_string(kYamlMaxFileBytes) + " bytes in a design file, found more";
      return false;
    }
  }
  // Reaching the end also sets the fail state, so only bad() tells a read error from a normal end.
  if (in.bad()) {
    *error = path + ": cannot read";
    return false;
  }
  if (!check_text(t, error)) return false;
  try {
    std::istringstream stream(t.bytes);
    YAML::Parser parser(stream);
    Guard guard(t, max_nodes);
    // Goes on after the first document so that a second one reaches the guard and is refused.
    while (parser.HandleNextDocument(guard)) {
    }
  } catch (const GuardError& e) {
    *error = t.where(e.mark) + ": " + e.what();
    return false;
  } catch (const YAML::Exception& e) {
    *error = yaml_error(t, e);
    return false;
  } catch (const PlacedError& e) {
    *error = e.what();
    return false;
  }
  *text = std::move(t);
  return true;
}
