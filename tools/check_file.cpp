/*
 * Reads a YAML check file into a CheckFile, or reports the first thing wrong with it as one line.
 * check_file_read loads the text, then walks the tree in a fixed order: language files, style,
 * screens, because each screen starts from the style's contrast and copies texts out of the
 * languages. The read functions take values through Reader, whose methods throw Fault at the first
 * mismatch; check_file_read turns that into *error and false. One Reader serves the whole walk,
 * since it also holds the running count of values.
 */
#include "tools/check_file.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <stdexcept>

#include "tools/lang_texts.h"
#include "tools/latin1.h"
#include "tools/yaml_guard.h"
#include "vehicle_data/hmi_lng.h"

namespace {

// Carries a finished message, position included, from any depth of the walk up to check_file_read.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The set's order makes the list alphabetical, whatever order the caller wrote: {"to", "from"}
// gives "from, to".
std::string joined(const std::set<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

class Reader {
 public:
  explicit Reader(const YamlText& t) : t_(t) {}

  std::string at(const YAML::Node& n) const { return t_.where(n.Mark()); }
  [[noreturn]] void fail(const YAML::Node& n, const std::string& what) const { throw Fault(at(n) + ": " + what); }
  // Neither this nor fail returns, so code after a call may rely on the condition just tested, and
  // boolean can end in one without a return value.
  [[noreturn]] void expected(const YAML::Node& n, const std::string& what, const std::string& expectation) const {
    fail(n, what + ": expected " + expectation + ", found " + yaml_found(n));
  }

  // A map of the allowed keys, with the needed ones.
  void keys(const YAML::Node& n, const std::string& what, const std::set<std::string>& allowed,
            const std::set<std::string>& needed = {}) const {
    // The kind is tested before the entries are walked, as only a map has keys to compare.
    if (!n.IsMap()) expected(n, what, "a map of " + joined(allowed));
    for (const auto& kv : n) {
      // An unknown key is refused, not skipped, so that a misspelt optional key cannot quietly
      // leave its default in force.
      if (!kv.first.IsScalar() || allowed.count(kv.first.Scalar()) == 0)
        expected(kv.first, what, "one of the keys " + joined(allowed));
    }
    for (const std::string& k : needed) {
      // A key written without a value counts as present here; the method that reads its value
      // decides about that.
      if (!n[k]) fail(n, what + ": expected the key " + k + ", found none");
    }
  }
  // A list, or nothing for an empty one.
  YAML::Node list(const YAML::Node& n, const std::string& what) const {
    // The test for a missing key comes first: asking a missing node for its type would throw
    // YAML's own exception. Both a missing and an empty node come back as they are, and a loop
    // over them runs zero times.
    if (n && !n.IsNull() && !n.IsSequence()) expected(n, what, "a list");
    return n;
  }
  // A list of `count` entries.
  YAML::Node entries(const YAML::Node& n, const std::string& what, size_t count, const std::string& list) const {
    // Once this has passed, the caller may index entries 0 to count - 1 without further tests.
    // `list` is only the wording for the message.
    if (!n.IsSequence() || n.size() != count) expected(n, what, list);
    return n;
  }
  // A name (or a file name), as messages show it.
  std::string text(const YAML::Node& n, const std::string& what) const {
    if (!n.IsScalar()) expected(n, what, "a text");
    const std::string fault = yaml_name_fault(n.Scalar());
    // yaml_name_fault gives its objection worded as an expectation, or an empty string for a
    // usable name.
    if (!fault.empty()) expected(n, what, fault);
    return n.Scalar();
  }
  // A text the logic sends, as the runtime takes it: ISO 8859-1. The
  // logic's texts may hold control characters (a line end after a
  // number), which the text objects leave out.
  std::string latin1(const YAML::Node& n, const std::string& what) const {
    if (!n.IsScalar()) expected(n, what, "a text");
    std::string out;
    Latin1Fault fault;
    if (!utf8_to_latin1(n.Scalar(), &out, &fault, true)) {
      // The position is moved from the start of the text to the character at fault.at, so a long
      // text's message points into it.
      throw Fault(t_.where(t_.mark_in(n.Mark(), n.Scalar(), fault.at)) + ": " + what + ": " +
                  latin1_fault_message(n.Scalar(), fault) + " in " + quote_found(n.Scalar()));
    }
    return out;
  }
  // Both bounds are included. The value stays 64 bits wide until it has been compared, so callers
  // can narrow the result: 40000 for a window coordinate is refused here and not wrapped to
  // -25536.
  int64_t integer(const YAML::Node& n, const std::string& what, int64_t lo, int64_t hi) const {
    int64_t v = 0;
    if (!n.IsScalar() || !yaml_integer(n.Scalar(), &v) || v < lo || v > hi)
      expected(n, what, "a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
  }
  // A contrast ratio.
  double ratio(const YAML::Node& n, const std::string& what) const {
    char* end = nullptr;
    const double v = n.IsScalar() ? std::strtod(n.Scalar().c_str(), &end) : NAN;
    // The scalar test must come first, as `end` is still null for anything else. An empty text
    // needs its own test because strtod reads it as 0, `*end` refuses trailing characters as in
    // "4.5x", and the negated range also refuses NaN, which fails both comparisons. 21 is black
    // against white: (1 + 0.05) / (0 + 0.05).
    if (!n.IsScalar() || n.Scalar().empty() || *end != 0 || !(v >= 0 && v <= 21))
      expected(n, what, "a contrast ratio from 0 to 21");
    return v;
  }
  // Just these four lower-case words are taken; "True" or "1" is a fault.
  bool boolean(const YAML::Node& n, const std::string& what) const {
    if (n.IsScalar() && (n.Scalar() == "true" || n.Scalar() == "yes")) return true;
    if (n.IsScalar() && (n.Scalar() == "false" || n.Scalar() == "no")) return false;
    expected(n, what, "true or false");
  }
  // The check compares this word directly with the design's colours, so it has their byte order,
  // red lowest: "#FF8000" is 0x000080FF.
  int32_t colour(const YAML::Node& n, const std::string& what) const {
    int32_t word = 0;
    if (!n.IsScalar() || !yaml_colour(n.Scalar(), &word)) expected(n, what, "a colour \"#RRGGBB\"");
    return word;
  }
  // [x0, y0, x1, y1] in window pixels.
  HmiExtent area(const YAML::Node& n, const std::string& what) const {
    entries(n, what, 4, "a list [x0, y0, x1, y1]");
    int16_t v[4];
    // The limits are those of int16_t, so the cast keeps the value.
    for (size_t i = 0; i < 4; ++i) v[i] = static_cast<int16_t>(integer(n[i], what, -32768, 32767));
    return HmiExtent{v[0], v[1], v[2], v[3]};
  }

  // The values of a name: numbers, and ranges {from, to, step} counted out.
  std::vector<int32_t> values(const YAML::Node& n, const std::string& what) {
    std::vector<int32_t> out;
    if (!n.IsSequence()) expected(n, what, "a list of values");
    for (const auto& item : n) {
      if (!item.IsMap()) {
        out.push_back(static_cast<int32_t>(integer(item, what, INT32_MIN, INT32_MAX)));
        spend(item, 1);
        continue;
      }
      keys(item, what, {"from", "to", "step"}, {"from", "to"});
      const int64_t from = integer(item["from"], "from", INT32_MIN, INT32_MAX);
      // `from` is the lower bound here and the step is at least 1, so a range holds at least one
      // value and the loop below ends.
      const int64_t to = integer(item["to"], "to", from, INT32_MAX);
      const int64_t step = item["step"] ? integer(item["step"], "step", 1, INT32_MAX) : 1;
      // The range is counted before it is written out, so an enormous one is refused before it
      // takes memory. From 0 to 10 by 4 counts 10 / 4 + 1 = 3 values: 0, 4 and 8; `to` itself is
      // sent only when a step lands on it.
      spend(item, static_cast<size_t>((to - from) / step + 1));
      // The counter is 64 bits wide, so stepping past a `to` near INT32_MAX does not overflow.
      for (int64_t v = from; v <= to; v += step) out.push_back(static_cast<int32_t>(v));
    }
    return out;
  }

 private:
  // Adds up over all names and screens of the file. Exactly kCheckMaxValues still passes, and the
  // fault is placed at the entry that goes over. Setup steps and a name's `from` are not counted.
  void spend(const YAML::Node& n, size_t values) {
    values_ += values;
    if (values_ > kCheckMaxValues)
      fail(n, "the check file sends more than the " + std::to_string(kCheckMaxValues) + " values it may send");
  }

  // Held by reference: the text must outlive the Reader.
  const YamlText& t_;
  size_t values_ = 0;
};

// A step [name, value] of a screen's setup or of the pop-up's show and hide.
CheckStep readStep(const Reader& r, const YAML::Node& e, const std::string& what) {
  // The position is kept with the step because whether the design has the name is only known
  // later, when the check reports it there.
  r.entries(e, what, 2, "a step [name, value]");
  const int32_t value = static_cast<int32_t>(r.integer(e[1], what, INT32_MIN, INT32_MAX));
  return CheckStep{r.text(e[0], what), value, r.at(e)};
}

CheckMark readMark(const Reader& r, const YAML::Node& n, const std::string& what) {
  // Sizes count pixels, so the least is 1: the check compares them with x1 - x0 + 1 of a box.
  r.keys(n, what, {"colour", "size"}, {"colour", "size"});
  r.entries(n["size"], "size", 2, "a list [w, h]");
  return CheckMark{r.colour(n["colour"], "colour"), static_cast<int>(r.integer(n["size"][0], "size", 1, 4096)),
                   static_cast<int>(r.integer(n["size"][1], "size", 1, 4096))};
}

// Every part is optional. What is absent keeps the default that the check takes as not given: no
// title, mark colour -1, contrast 0.
CheckStyle readStyle(const Reader& r, const YAML::Node& n) {
  CheckStyle st;
  if (!n) return st;
  r.keys(n, "style", {"title", "chosen", "page_marks", "app_marks", "contrast", "popup"});
  if (const YAML::Node& t = n["title"]) {
    r.keys(t, "title", {"x", "y", "colour", "font", "icon"}, {"x", "y", "colour", "font"});
    st.title = true;
    st.titleX = static_cast<int>(r.integer(t["x"], "x", -32768, 32767));
    st.titleY = static_cast<int>(r.integer(t["y"], "y", -32768, 32767));
    st.titleColour = r.colour(t["colour"], "colour");
    // Compared as a whole with the font's file name, a space and its pixels, so it must be written
    // just so.
    st.titleFont = r.text(t["font"], "font");
    if (t["icon"]) {
      st.iconSide = r.text(t["icon"], "icon");
      if (st.iconSide != "left" && st.iconSide != "right") r.expected(t["icon"], "icon", "left or right");
    }
  }
  if (n["chosen"]) st.chosen = r.text(n["chosen"], "chosen");
  if (const YAML::Node& m = n["page_marks"]) {
    // Lit and dim come together or not at all, which lets the check look at the lit colour alone
    // to see whether marks were given.
    r.keys(m, "page_marks", {"lit", "dim"}, {"lit", "dim"});
    st.lit = readMark(r, m["lit"], "lit");
    st.dim = readMark(r, m["dim"], "dim");
  }
  if (const YAML::Node& m = n["app_marks"]) {
    r.keys(m, "app_marks", {"lit", "dim"}, {"lit", "dim"});
    st.appLit = readMark(r, m["lit"], "lit");
    st.appDim = readMark(r, m["dim"], "dim");
  }
  for (const auto& e : r.list(n["popup"], "popup")) st.popup.push_back(readStep(r, e, "popup"));
  if (const YAML::Node& c = n["contrast"]) {
    r.keys(c, "contrast", {"text", "dim", "dim_colours"});
    if (c["text"]) st.text = r.ratio(c["text"], "text");
    if (c["dim"]) st.dimText = r.ratio(c["dim"], "dim");
    for (const auto& d : r.list(c["dim_colours"], "dim_colours")) st.dimColours.push_back(r.colour(d, "dim_colours"));
  }
  return st;
}

// A screen's contrast: the style's, none, a least ratio, or {least, dim,
// settled, area}.
CheckContrast readContrast(const Reader& r, const YAML::Node& n, const CheckStyle& st) {
  // Starts from the style and replaces only what the screen gives. With a style of text 4.5 and
  // dim 3, a plain 7 gives 7 and 3, {dim: 2} gives 4.5 and 2, and none gives 0 and 0, which turns
  // the measure off.
  CheckContrast c;
  c.least = st.text;
  c.dim = st.dimText;
  c.dimColours = st.dimColours;
  if (!n) return c;
  // Tested before other scalars, as ratio would refuse the word.
  if (n.IsScalar() && n.Scalar() == "none") {
    c.least = c.dim = 0;
  } else if (n.IsScalar()) {
    c.least = r.ratio(n, "contrast");
  } else if (n.IsMap()) {
    r.keys(n, "contrast", {"least", "dim", "settled", "area"});
    if (n["least"]) c.least = r.ratio(n["least"], "least");
    if (n["dim"]) c.dim = r.ratio(n["dim"], "dim");
    if (n["settled"]) c.settled = r.boolean(n["settled"], "settled");
    if (n["area"]) c.area = r.area(n["area"], "area");
  } else {
    r.expected(n, "contrast", "none, a contrast ratio or a map of area, dim, least, settled");
  }
  return c;
}

using Languages = std::vector<std::vector<std::string>>;

CheckScreen readScreen(Reader& r, const YAML::Node& s, const CheckStyle& st, const Languages& languages) {
  CheckScreen out;
  r.keys(s, "screens",
         {"screen", "setup", "values", "texts", "contrast", "tiles", "chosen", "pages", "list", "title", "app",
          "overlay"});
  if (s["screen"]) out.name = r.text(s["screen"], "screen");
  for (const auto& e : r.list(s["setup"], "setup")) out.setup.push_back(readStep(r, e, "setup"));
  out.contrast = readContrast(r, s["contrast"], st);
  for (const auto& c : r.list(s["chosen"], "chosen")) out.chosen.push_back(r.text(c, "chosen"));
  if (const YAML::Node& pg = s["pages"]) {
    // Set apart from the counts, so that an empty `pages` still asks for the style's page marks.
    out.pagesGiven = true;
    if (pg.IsMap()) {
      r.keys(pg, "pages", {"count", "area"}, {"count"});
      if (pg["area"]) out.pageArea = r.area(pg["area"], "area");
    }
    // Three forms meet here: 3, [1, 3], or a map whose count is either of these.
    const YAML::Node counts = pg.IsMap() ? pg["count"] : pg;
    if (counts.IsScalar()) {
      out.pages.push_back(static_cast<int>(r.integer(counts, "pages", 1, 99)));
    } else {
      for (const auto& c : r.list(counts, "pages")) out.pages.push_back(static_cast<int>(r.integer(c, "pages", 1, 99)));
    }
  }
  if (const YAML::Node& l = s["list"]) {
    r.keys(l, "list", {"cursor", "bar", "lines"});
    CheckList list;
    if (l["cursor"]) list.cursor = r.text(l["cursor"], "cursor");
    if (l["bar"]) list.bar = r.text(l["bar"], "bar");
    for (const auto& line : r.list(l["lines"], "lines")) list.lines.push_back(r.text(line, "lines"));
    out.list = list;
  }
  if (s["title"]) out.title = r.text(s["title"], "title");
  for (const auto& t : r.list(s["tiles"], "tiles")) {
    r.keys(t, "tiles", {"colour", "area", "margin", "gaps"}, {"colour", "area", "margin", "gaps"});
    r.entries(t["gaps"], "gaps", 2, "a list [least, most]");
    // The colour is kept as written too, for messages.
    out.tiles.push_back(CheckTiles{t["colour"].Scalar(), r.colour(t["colour"], "colour"), r.area(t["area"], "area"),
                                   static_cast<int>(r.integer(t["margin"], "margin", 0, 4096)),
                                   static_cast<int>(r.integer(t["gaps"][0], "gaps", 0, 4096)),
                                   static_cast<int>(r.integer(t["gaps"][1], "gaps", 0, 4096))});
  }
  const YAML::Node values = s["values"];
  // A missing `values` loops zero times below, but one written without a value is a fault, unlike
  // an empty list.
  if (values && !values.IsMap()) r.expected(values, "values", "a map of names and their values");
  for (const auto& kv : values) {
    CheckValues v;
    v.name = r.text(kv.first, "values");
    v.at = r.at(kv.first);
    if (kv.second.IsMap()) {
      r.keys(kv.second, v.name, {"values", "from"}, {"values"});
      v.values = r.values(kv.second["values"], v.name);
      if (kv.second["from"]) {
        v.from = static_cast<int32_t>(r.integer(kv.second["from"], "from", INT32_MIN, INT32_MAX));
        v.haveFrom = true;
      }
    } else {
      v.values = r.values(kv.second, v.name);
    }
    // Each value is tested as a change from another one. In [1, 2, 3] the 1 is sent after 2, the 2
    // after 1 and the 3 after 2; a lone value has no neighbour, so it needs `from`, which is used
    // in that case alone.
    if (v.values.size() < 2 && !v.haveFrom)
      r.expected(kv.second, v.name, "two values or more, or one with `from` to send it after");
    out.values.push_back(std::move(v));
  }
  if (s["app"]) out.app = r.text(s["app"], "app");
  if (s["overlay"]) out.overlay = r.boolean(s["overlay"], "overlay");
  const YAML::Node texts = s["texts"];
  if (texts && !texts.IsMap()) r.expected(texts, "texts", "a map of names and their texts");
  for (const auto& kv : texts) {
    CheckTexts t;
    t.name = r.text(kv.first, "texts");
    r.keys(kv.second, t.name, {"plain", "language"});
    for (const auto& p : r.list(kv.second["plain"], "plain")) {
      t.texts.push_back(CheckText{r.latin1(p, "plain"), quote_found(p.Scalar(), 64)});
    }
    static const char* const kLanguage[3] = {"English", "Spanish", "French"};
    for (const auto& id : r.list(kv.second["language"], "language")) {
      // Must stay ahead of the next line, which reads languages[0].
      if (languages.empty()) r.fail(id, "language: expected the languages under 'languages:', found none");
      size_t texts_count = languages[0].size();
      // A text number has to exist in every language, so the shortest list sets the limit: with
      // 120, 118 and 121 texts, 0 to 117 are allowed. An empty list makes the upper bound -1 and
      // refuses every number.
      for (const auto& l : languages) texts_count = std::min(texts_count, l.size());
      const size_t k = static_cast<size_t>(r.integer(id, "language", 0, static_cast<int64_t>(texts_count) - 1));
      // One number gives one text per language. The labels go by position, so the first three
      // files under `languages` are to be English, Spanish and French in that order.
      for (size_t l = 0; l < languages.size(); ++l) {
        t.texts.push_back(CheckText{languages[l][k], "\"text " + std::to_string(k) + " in " +
                                                         (l < 3 ? kLanguage[l] : "another language") + "\""});
      }
    }
    out.texts.push_back(std::move(t));
  }
  return out;
}

}  // namespace

// *file is written only on success, and *error only on failure.
bool check_file_read(const std::string& path, CheckFile* file, std::string* error) {
  YamlText t;
  if (!yaml_read(path, &t, error)) return false;
  YAML::Node root;
  try {
    // Faults of YAML syntax surface here, before the walk, and are worded by yaml_error.
    root = YAML::Load(t.bytes);
  } catch (const YAML::Exception& e) {
    *error = yaml_error(t, e);
    return false;
  }
  Reader r(t);
  try {
    if (!root.IsMap()) r.expected(root, "the check file", "a map of languages, screens, style");
    r.keys(root, "the check file", {"languages", "style", "screens"}, {"screens"});
    // Language files are named from the check file's folder.
    const std::string dir = path.substr(0, path.find_last_of('/') + 1);
    Languages languages;
    for (const auto& l : r.list(root["languages"], "languages")) {
      // When the path has no slash, npos + 1 wraps to 0 and `dir` is empty, so the name is taken
      // from the current folder.
      const std::string name = dir + r.text(l, "languages");
      // Opened here first so that a file that cannot be opened is reported at its entry in the
      // check file. Faults inside the file come from lang_texts_read, which fills *error itself.
      if (!std::ifstream(name))
        r.fail(l, "languages: expected a language file, found " + yaml_found(l) + " (" + std::strerror(errno) + ")");
      std::vector<std::string> texts;
      if (!lang_texts_read(name, LangTextRules{0, HMI_LNG_MAX_TEXT_BYTES}, &texts, error)) return false;
      languages.push_back(std::move(texts));
    }
    // Filled apart from *file, so a fault in a late screen leaves the caller's copy untouched.
    CheckFile out;
    out.style = readStyle(r, root["style"]);
    const YAML::Node screens = root["screens"];
    if (!screens.IsSequence() || screens.size() == 0) r.expected(screens, "screens", "a list of screens");
    for (const auto& s : screens) out.screens.push_back(readScreen(r, s, out.style, languages));
    *file = std::move(out);
  } catch (const Fault& e) {
    *error = e.what();
    return false;
  }
  return true;
}
