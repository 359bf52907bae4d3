// hmi_lngc: turns the language text files (UTF-8, one text per id) into a C++
// source of ISO 8859-1 string tables.
//
// usage: hmi_lngc [--count N] [--max-text-bytes N] -o out.cpp name=file...
//
// A line of a text file is `<id> "<text>"`, optionally followed by blanks and a
// `# comment`; lines that are empty, blank or start with `#` are skipped. Ids
// run from 0 to N - 1 in order, each once (N is 740 unless given). A text holds
// no double quote and no control character, every character exists in
// ISO 8859-1, and with its terminator it fits the buffer the program's lookup
// copies into (HMI_LNG_MAX_TEXT_BYTES unless given). A line holds at most 1000
// bytes. Anything else is refused with one line naming the file, line and
// column. The output is written under a temporary name and renamed, and only
// when it changes, so that a rerun does not force a rebuild.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/latin1.h"
#include "tools/whole_file.h"
#include "vehicle_data/hmi_lng.h"

namespace {

constexpr size_t kMaxLineBytes = 1000;

struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  size_t count = HMI_LNG_TEXT_COUNT;
  size_t maxTextBytes = HMI_LNG_MAX_TEXT_BYTES;
};

bool blank(char c) { return c == ' ' || c == '\t'; }

// One line without its end; `length` counts every byte of it while at most
// kMaxLineBytes + 1 are kept. False at the end of the file.
bool nextLine(std::streambuf& in, std::string& line, size_t& length) {
  line.clear();
  length = 0;
  int c = in.sbumpc();
  if (c == std::char_traits<char>::eof()) return false;
  int last = 0;
  for (; c != std::char_traits<char>::eof() && c != '\n'; c = in.sbumpc()) {
    if (length++ < kMaxLineBytes + 1) line += static_cast<char>(c);
    last = c;
  }
  // A CRLF line end is a line end.
  if (last == '\r') {
    if (line.size() == length) line.pop_back();
    --length;
  }
  return true;
}

class Converter {
 public:
  Converter(const std::string& file, const Options& o) : file_(file), o_(o) {}

  // The table's rows as C++ source.
  std::string convert() {
    std::error_code ec;
    if (std::filesystem::is_directory(file_, ec)) throw Refusal(file_ + ": expected a text file, found a folder");
    std::ifstream in(file_, std::ios::binary);
    if (!in) throw Refusal(file_ + ": cannot open (" + std::strerror(errno) + ")");
    std::string body, line;
    size_t length = 0;
    while (nextLine(*in.rdbuf(), line, length)) {
      ++lineNo_;
      if (length > kMaxLineBytes) {
        throw Refusal(file_ + ":" + std::to_string(lineNo_) + ": expected a line of at most " +
                      std::to_string(kMaxLineBytes) + " bytes, found " + std::to_string(length));
      }
      line_ = line;
      const size_t bad = utf8_invalid_at(line);
      if (bad != std::string::npos) {
        refuse(bad, latin1_fault_message(line, Latin1Fault{bad, Latin1Fault::kNotUtf8, 0}));
      }
      if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t") == std::string::npos) continue;
      body += row();
    }
    if (in.bad()) throw Refusal(file_ + ": cannot read");
    if (expected_ != o_.count) {
      throw Refusal(file_ + ": expected " + std::to_string(o_.count) + " texts (ids 0 to " +
                    std::to_string(o_.count - 1) + "), found " + std::to_string(expected_));
    }
    return body;
  }

 private:
  [[noreturn]] void refuse(size_t at, const std::string& what) const {
    const size_t column = utf8_length(std::string_view(line_).substr(0, at)) + 1;
    throw Refusal(file_ + ":" + std::to_string(lineNo_) + ":" + std::to_string(column) + ": " + what);
  }
  std::string rest(size_t at) const {
    return at >= line_.size() ? "the end of the line" : quote_found(std::string_view(line_).substr(at));
  }

  // `<id> "<text>"` [blanks [# comment]].
  std::string row() {
    const std::string& l = line_;
    size_t i = 0;
    while (i < l.size() && l[i] >= '0' && l[i] <= '9') ++i;
    if (i == 0) refuse(0, "expected a text id, found " + rest(0));
    const std::string id = l.substr(0, i);
    if (i < l.size() && !blank(l[i])) refuse(i, "expected a blank after the id, found " + rest(i));
    while (i < l.size() && blank(l[i])) ++i;
    if (i >= l.size() || l[i] != '"') refuse(i, "expected the text in double quotes, found " + rest(i));
    const size_t open = i;
    const size_t close = l.find('"', open + 1);
    if (close == std::string::npos) refuse(l.size(), "expected '\"' to end the text, found the end of the line");
    size_t k = close + 1;
    while (k < l.size() && blank(l[k])) ++k;
    if (k < l.size() && (l[k] != '#' || k == close + 1))
      refuse(close + 1, "expected blanks or a blank and a # comment after the text, found " + rest(close + 1));
    if (id != std::to_string(expected_))
      refuse(0, "expected text id " + std::to_string(expected_) + ", found " + quote_found(id));
    if (expected_ >= o_.count) {
      refuse(0, "expected at most " + std::to_string(o_.count) + " texts (ids 0 to " + std::to_string(o_.count - 1) +
                    "), found id " + id);
    }
    const std::string text = l.substr(open + 1, close - open - 1);
    std::string latin1;
    Latin1Fault fault;
    if (!utf8_to_latin1(text, &latin1, &fault)) refuse(open + 1 + fault.at, latin1_fault_message(text, fault));
    if (latin1.size() + 1 > o_.maxTextBytes) {
      refuse(open, "text " + id + ": expected at most " + std::to_string(o_.maxTextBytes - 1) +
                       " bytes (the program's text buffer holds " + std::to_string(o_.maxTextBytes) +
                       " with the terminator), found " + std::to_string(latin1.size()));
    }
    ++expected_;
    return "    /* " + id + " */ " + c_literal(latin1) + ",\n";
  }

  std::string file_;
  Options o_;
  std::string line_;
  size_t lineNo_ = 0;
  size_t expected_ = 0;
};

bool cName(const std::string& s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s) {
    if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

// A whole number of `lo`..`hi` for an option; false when it is not one.
bool number(const char* s, size_t lo, size_t hi, size_t* out) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(s, &end, 10);
  if (*s < '0' || *s > '9' || *end != 0 || errno == ERANGE || v < lo || v > hi) return false;
  *out = static_cast<size_t>(v);
  return true;
}

int usage(const std::string& what) {
  std::fprintf(stderr, "hmi_lngc: %s\nusage: hmi_lngc [--count N] [--max-text-bytes N] -o out.cpp name=file...\n",
               what.c_str());
  return 2;
}

int run(int argc, char** argv) {
  Options o;
  std::string output;
  std::vector<std::pair<std::string, std::string>> tables;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "-o" || a == "--count" || a == "--max-text-bytes") && i + 1 == argc)
      return usage(a + ": expected a value after it, found the end of the command");
    if (a == "-o") {
      output = argv[++i];
    } else if (a == "--count") {
      if (!number(argv[++i], 1, 65535, &o.count))
        return usage("--count: expected 1 to 65535, found " + quote_found(argv[i]));
    } else if (a == "--max-text-bytes") {
      if (!number(argv[++i], 2, 65535, &o.maxTextBytes))
        return usage("--max-text-bytes: expected 2 to 65535, found " + quote_found(argv[i]));
    } else if (!a.empty() && a[0] == '-') {
      return usage("expected an option of the usage below, found " + quote_found(a));
    } else {
      const size_t eq = a.find('=');
      if (eq == std::string::npos || !cName(a.substr(0, eq)) || eq + 1 == a.size())
        return usage("expected name=file with a C++ name, found " + quote_found(a));
      for (const auto& t : tables) {
        if (t.first == a.substr(0, eq)) return usage("expected a new table name, found " + quote_found(t.first) + " again");
      }
      tables.emplace_back(a.substr(0, eq), a.substr(eq + 1));
    }
  }
  if (output.empty() || tables.empty()) return usage("expected -o and at least one table");

  std::string content = "// Generated by hmi_lngc from the language text files; do not edit.\n";
  content += "// The texts are ISO 8859-1 bytes.\n\n";
  const std::string size = "[" + std::to_string(o.count) + "]";
  try {
    for (const auto& [name, file] : tables) {
      const std::string body = Converter(file, o).convert();
      content += "extern const char* const " + name + size + ";\n";
      content += "const char* const " + name + size + " = {\n" + body + "};\n\n";
    }
  } catch (const Refusal& e) {
    std::fprintf(stderr, "hmi_lngc: %s\n", e.what());
    return 1;
  }

  std::ifstream old(output, std::ios::binary);
  if (old) {
    std::stringstream was;
    was << old.rdbuf();
    if (was.str() == content) return 0;
  }
  std::string why;
  if (!write_whole_file(output, content, &why)) {
    std::fprintf(stderr, "hmi_lngc: %s\n", why.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
