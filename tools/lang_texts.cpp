/*
 * Turns a UTF-8 file of numbered, quoted texts into a vector of ISO 8859-1 strings whose index is
 * the text id. lang_texts_read runs a Converter once; convert pulls lines through nextLine, checks
 * length and encoding, and hands the lines it does not skip to row, which parses one entry. The
 * first fault throws a Refusal, which ends the reading and becomes false with a message. line_ and
 * lineNo_ must describe the current line before row or refuse runs, because positions in messages
 * come from them.
 */
#include "tools/lang_texts.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/latin1.h"

namespace {

constexpr size_t kMaxLineBytes = 1000;

// A type of its own, so that lang_texts_read catches just these refusals and other exceptions,
// such as a failed allocation, pass through to its caller.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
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
    // One byte above the limit is kept so that 1000 bytes plus a CR are still held whole and the
    // CR can be removed below. Bytes past that are counted but not stored, which bounds the memory
    // a huge line takes.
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
  Converter(const std::string& file, const LangTextRules& o) : file_(file), o_(o) {}

  std::vector<std::string> convert() {
    std::error_code ec;
    // On Linux a folder can be opened like a file, so it is caught before the open. The error_code
    // form does not throw for a missing path and leaves that case to the open below.
    if (std::filesystem::is_directory(file_, ec)) throw Refusal(file_ + ": expected a text file, found a folder");
    std::ifstream in(file_, std::ios::binary);
    if (!in) throw Refusal(file_ + ": cannot open (" + std::strerror(errno) + ")");
    std::string line;
    size_t length = 0;
    while (nextLine(*in.rdbuf(), line, length)) {
      ++lineNo_;
      if (length > kMaxLineBytes) {
        throw Refusal(file_ + ":" + std::to_string(lineNo_) + ": expected a line of at most " +
                      std::to_string(kMaxLineBytes) + " bytes, found " + std::to_string(length));
      }
      line_ = line;
      // Checked before comments are skipped, so a `#` line must be valid UTF-8 too.
      const size_t bad = utf8_invalid_at(line);
      if (bad != std::string::npos) {
        refuse(bad, latin1_fault_message(line, Latin1Fault{bad, Latin1Fault::kNotUtf8, 0}));
      }
      if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t") == std::string::npos) continue;
      texts_.push_back(row());
    }
    if (in.bad()) throw Refusal(file_ + ": cannot read");
    // row has already refused an id beyond the count, so a mismatch here means too few texts.
    if (o_.count != 0 && texts_.size() != o_.count) {
      throw Refusal(file_ + ": expected " + std::to_string(o_.count) + " texts (ids 0 to " +
                    std::to_string(o_.count - 1) + "), found " + std::to_string(texts_.size()));
    }
    // Moves the texts out, so a Converter serves one convert call.
    return std::move(texts_);
  }

 private:
  [[noreturn]] void refuse(size_t at, const std::string& what) const {
    // Columns count characters from 1, not bytes: after the five bytes of `0 "é` comes column 5,
    // not 6.
    const size_t column = utf8_length(std::string_view(line_).substr(0, at)) + 1;
    throw Refusal(file_ + ":" + std::to_string(lineNo_) + ":" + std::to_string(column) + ": " + what);
  }
  std::string rest(size_t at) const {
    return at >= line_.size() ? "the end of the line" : quote_found(std::string_view(line_).substr(at));
  }

  // `<id> "<text>"` [blanks [# comment]], its text.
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
    // The first quote after the opening one ends the text; no escape lets a quote stand inside it.
    const size_t close = l.find('"', open + 1);
    if (close == std::string::npos) refuse(l.size(), "expected '\"' to end the text, found the end of the line");
    size_t k = close + 1;
    while (k < l.size() && blank(l[k])) ++k;
    // A # directly after the closing quote is refused: `0 "a"#x` fails where `0 "a" #x` passes.
    if (k < l.size() && (l[k] != '#' || k == close + 1))
      refuse(close + 1, "expected blanks or a blank and a # comment after the text, found " + rest(close + 1));
    // Comparing the digits as text catches gaps, repeats and leading zeros in one step (`01` is
    // not `1`), and a very long id cannot overflow a number.
    if (id != std::to_string(texts_.size()))
      refuse(0, "expected text id " + std::to_string(texts_.size()) + ", found " + quote_found(id));
    if (o_.count != 0 && texts_.size() >= o_.count) {
      refuse(0, "expected at most " + std::to_string(o_.count) + " texts (ids 0 to " + std::to_string(o_.count - 1) +
                    "), found id " + id);
    }
    const std::string text = l.substr(open + 1, close - open - 1);
    std::string latin1;
    Latin1Fault fault;
    // fault.at counts from the start of the text; adding open + 1 turns it into the offset in the
    // line that refuse expects.
    if (!utf8_to_latin1(text, &latin1, &fault)) refuse(open + 1 + fault.at, latin1_fault_message(text, fault));
    // Measured after conversion, where é is one byte. With a limit of 32, a text of 31 bytes
    // passes and one of 32 is refused.
    if (latin1.size() + 1 > o_.max_text_bytes) {
      refuse(open, "text " + id + ": expected at most " + std::to_string(o_.max_text_bytes - 1) +
                       " bytes (the program's text buffer holds " + std::to_string(o_.max_text_bytes) +
                       " with the terminator), found " + std::to_string(latin1.size()));
    }
    return latin1;
  }

  std::string file_;
  LangTextRules o_;
  std::string line_;
  size_t lineNo_ = 0;
  std::vector<std::string> texts_;
};

}  // namespace

bool lang_texts_read(const std::string& path, const LangTextRules& rules, std::vector<std::string>* texts,
                     std::string* error) {
  // *texts is assigned after convert has returned, so a refused file leaves it as it was.
  try {
    *texts = Converter(path, rules).convert();
  } catch (const Refusal& e) {
    *error = e.what();
    return false;
  }
  return true;
}
