// hmi_designc: compiles the design source (YAML files under design/) into the
// hmi_ tables as one C++ source. Transforms and boxes are baked with the
// runtime's own fixed-point and box code. The output depends only on the input.
// The sources are UTF-8; texts (labels, text objects, custom strings) go into
// the tables as ISO 8859-1, one byte a character, as the runtime draws them.
//
// usage: hmi_designc [--check-logic-names] [--check FILE --images DIR] -o out.cpp file.yaml...
// --check runs the design check of tools/design_check.h with the check file.
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/nuvra_extent.h"
#include "runtime/nuvra_fixed.h"
#include "tools/design_check.h"
#include "tools/host_tables.h"
#include "tools/latin1.h"
#include "tools/media/font_raster.h"
#include "tools/whole_file.h"
#include "tools/yaml_guard.h"

namespace {

const char* const kLogicNames[] = {
#define HMI_ANIMATION(index, name) #name,
#include "design/animation_names.def"
#undef HMI_ANIMATION
};
// The logic asks for this one, but the design must not have it.
const char kAbsentLogicName[] = "info_title_text";
const char* const kReservedNames[] = {"", "nuvraDesignLoaded", "nuvraTeStEvEnT", "*", "nuvraCloseViewPending"};

// What a design may expand to. Components repeat what they name, so each
// bound is checked as the records are made, at the line that makes them.
// Objects (each a row of the runtime's tables):
constexpr size_t kMaxObjects = 32767;
// The records of every other table (the room of the tables the compiler bakes in):
constexpr size_t kMaxRecords = HOST_CAP;
// Bytes of the tables' texts (labels, custom strings, image file names), of
// the values given to components, and of any one value once its parameters
// are put in:
constexpr size_t kMaxTextBytes = 1 << 20;
constexpr size_t kMaxArgumentBytes = 1 << 20;
// Parameters of a component, and how many names a message lists:
constexpr size_t kMaxParams = 64;
constexpr size_t kListed = 8;

struct CompileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Where {
  std::string file;  // as shown: a file, or a component's file and where it is used
  const YamlText* src = nullptr;
  YAML::Mark at = YAML::Mark::null_mark();  // the object's, for keys it lacks
  std::string path;  // object path, e.g. main/menu/line_1
};

std::string lineColumn(const Where& w, const YAML::Mark& m) {
  if (m.is_null() || m.line < 0) return "";
  return w.src != nullptr ? w.src->line_column(m) : std::to_string(m.line + 1);
}

[[noreturn]] void failAt(const Where& w, const YAML::Mark& m, const std::string& msg) {
  std::ostringstream s;
  s << w.file;
  const std::string at = lineColumn(w, m);
  if (!at.empty()) s << ":" << at;
  s << ": ";
  if (!w.path.empty()) s << "object '" << w.path << "': ";
  s << msg;
  throw CompileError(s.str());
}

[[noreturn]] void fail(const Where& w, const YAML::Node& n, const std::string& msg) {
  failAt(w, n.IsDefined() ? n.Mark() : w.at, msg);
}

[[noreturn]] void expected(const Where& w, const YAML::Node& n, const std::string& what,
                           const std::string& expectation) {
  fail(w, n, what + ": expected " + expectation + ", found " + yaml_found(n));
}

struct Component {
  YAML::Node object;
  std::vector<std::string> params;
  const YamlText* src;
};

struct LabelRec {
  std::string text;
  int32_t font;
  HmiExtent box;
};

struct CustSRec {
  int32_t code;
  uint8_t flags;
  std::string text;
};

struct FontRec {
  std::string xlfd;
  int32_t width, height;
  std::string ttf;  // rasterised at build time
  int32_t pixels;
};

struct Design {
  int32_t width = 480, height = 272, background = 0;
  bool windowSet = false;
  std::vector<HmiDobj> dobjs;
  std::vector<HmiSobj> sobjs;
  std::vector<HmiSobjc> sobjsc;
  std::vector<HmiObjRef> children, sequence;
  std::vector<HmiBasetrans> basetrans;
  std::vector<HmiOfftrans> offtrans;
  std::vector<HmiLine> lines;
  std::vector<HmiCoord> coords;
  std::vector<HmiRect> rects;
  std::vector<LabelRec> labels;
  std::vector<HmiClip> clips;
  std::vector<HmiBrush> brushes;
  std::map<std::string, int32_t> brushNames;
  std::vector<HmiPattern> patterns;
  std::map<std::string, int32_t> patternNames;
  std::vector<HmiFunc> funcs;
  std::map<std::string, std::vector<int32_t>> names;  // byte order, as strcmp
  std::map<std::string, int32_t> initial;
  std::vector<HmiState> states;
  std::vector<HmiDeck> decks;
  std::vector<HmiCustI> custI;
  std::vector<HmiCustF> custF;
  std::vector<CustSRec> custS;
  std::vector<FontRec> fonts;
  std::map<std::string, int32_t> fontNames;
  std::vector<std::string> rasterFiles;
  std::map<std::string, int32_t> rasterSlots;
  std::vector<std::pair<std::string, int32_t>> images;  // file name, slot
  std::vector<HmiTextio> textios;
  std::map<std::string, Component> components;
};

struct Ctx {
  Where where;
  std::map<std::string, std::string> params;
  int depth = 0;
  int32_t container = -1;  // the object list an object is built into: -1 the top level
};

// Words for a message, at most kListed of them.
std::string listed(const std::vector<std::string>& words) {
  std::string out;
  for (size_t i = 0; i < words.size() && i < kListed; ++i) out += (i ? ", " : "") + words[i];
  if (words.size() > kListed) out += " and " + std::to_string(words.size() - kListed) + " more";
  return out;
}

std::string subst(const Ctx& c, const YAML::Node& n, const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    if (in.compare(i, 2, "${") == 0) {
      size_t end = in.find('}', i);
      if (end == std::string::npos)
        fail(c.where, n, "expected '}' to end a parameter, found " + quote_found(in.substr(i)));
      std::string key = in.substr(i + 2, end - i - 2);
      auto it = c.params.find(key);
      if (it == c.params.end()) {
        std::vector<std::string> known;
        for (const auto& p : c.params) known.push_back("${" + p.first + "}");
        fail(c.where, n,
             "expected a parameter of the component" + (known.empty() ? "" : " (" + listed(known) + ")") +
                 ", found " + quote_found("${" + key + "}"));
      }
      if (out.size() + it->second.size() > kMaxTextBytes)
        fail(c.where, n,
             "expected a value of at most " + std::to_string(kMaxTextBytes) +
                 " bytes once its parameters are put in, found more");
      out += it->second;
      i = end + 1;
    } else {
      out += in[i++];
    }
  }
  return out;
}

std::string str(const Ctx& c, const YAML::Node& n, const char* what) {
  if (!n.IsDefined() || !n.IsScalar()) expected(c.where, n, what, "a text");
  return subst(c, n, n.Scalar());
}

// A name, shown in messages and object paths: printable and short.
void checkNameText(const Ctx& c, const YAML::Node& n, const std::string& name, const char* what) {
  const std::string fault = yaml_name_fault(name);
  if (!fault.empty()) fail(c.where, n, std::string(what) + ": expected " + fault + ", found " + quote_found(name));
}

// A text the runtime shows: ISO 8859-1, one byte a character.
std::string latin1Text(const Ctx& c, const YAML::Node& n, const char* what) {
  const std::string utf8 = str(c, n, what);
  std::string latin1;
  Latin1Fault fault;
  if (utf8_to_latin1(utf8, &latin1, &fault)) return latin1;
  // Point at the character itself when the source spells the text out.
  const YAML::Mark m = c.where.src != nullptr ? c.where.src->mark_in(n.Mark(), utf8, fault.at) : n.Mark();
  failAt(c.where, m, std::string(what) + ": " + latin1_fault_message(utf8, fault) + " in " + quote_found(utf8));
}

// A whole number; `expectation` says what is wanted when it is not one.
int64_t integer(const Ctx& c, const YAML::Node& n, const char* what, const std::string& expectation) {
  if (!n.IsDefined() || !n.IsScalar()) expected(c.where, n, what, expectation);
  std::string s = subst(c, n, n.Scalar());
  if (s.size() == 7 && s[0] == '#') {
    int32_t word = 0;
    if (yaml_colour(s, &word)) return word;
  } else if (int64_t v = 0; yaml_integer(s, &v)) {
    return v;
  }
  fail(c.where, n, std::string(what) + ": expected " + expectation + ", found " + quote_found(s));
}

std::string range(int64_t lo, int64_t hi) {
  return "a number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

int32_t int32In(const Ctx& c, const YAML::Node& n, const char* what, int64_t lo, int64_t hi) {
  const int64_t v = integer(c, n, what, range(lo, hi));
  if (v < lo || v > hi) expected(c.where, n, what, range(lo, hi));
  return static_cast<int32_t>(v);
}

// A colour word: "#RRGGBB" or a number that fits 32 bits.
int32_t colour(const Ctx& c, const YAML::Node& n, const char* what) {
  static const char kColour[] = "a colour #RRGGBB or a 32-bit number";
  const int64_t v = integer(c, n, what, kColour);
  if (v < INT32_MIN || v > int64_t{UINT32_MAX}) expected(c.where, n, what, kColour);
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// A number in design units as NuvraFixed (decimal fractions allowed).
NuvraFixed fixedIn(const Ctx& c, const YAML::Node& n, const char* what) {
  static const char kFixed[] = "a finite number from -100000 to 100000";
  if (!n.IsDefined() || !n.IsScalar()) expected(c.where, n, what, kFixed);
  std::string s = subst(c, n, n.Scalar());
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (s.empty() || *end != 0 || !std::isfinite(v) || v < -100000 || v > 100000)
    fail(c.where, n, std::string(what) + ": expected " + kFixed + ", found " + quote_found(s));
  double scaled = v * 16384.0;
  return static_cast<NuvraFixed>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

bool boolean(const Ctx& c, const YAML::Node& n, const char* what) {
  std::string s = str(c, n, what);
  if (s == "true" || s == "yes") return true;
  if (s == "false" || s == "no") return false;
  fail(c.where, n, std::string(what) + ": expected true or false, found " + quote_found(s));
}

// A list (or nothing, which is an empty list).
YAML::Node list(const Ctx& c, const YAML::Node& n, const char* what) {
  if (n.IsDefined() && !n.IsNull() && !n.IsSequence()) expected(c.where, n, what, "a list");
  return n;
}

// A map (or nothing, which is an empty map).
YAML::Node mapOf(const Ctx& c, const YAML::Node& n, const char* what) {
  if (n.IsDefined() && !n.IsNull() && !n.IsMap()) expected(c.where, n, what, "a map");
  return n;
}

std::vector<int32_t> numbers(const Ctx& c, const YAML::Node& n, const char* what, size_t count) {
  if (!n.IsDefined() || !n.IsSequence() || n.size() != count)
    expected(c.where, n, what, "a list of " + std::to_string(count) + " numbers");
  std::vector<int32_t> v;
  for (const auto& e : n) v.push_back(int32In(c, e, what, -32768, 32767));
  return v;
}

std::string joined(const std::set<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

void checkKeys(const Ctx& c, const YAML::Node& n, const std::set<std::string>& allowed) {
  if (!n.IsMap()) fail(c.where, n, "expected a map of " + joined(allowed) + ", found " + yaml_found(n));
  for (const auto& kv : n) {
    if (!kv.first.IsScalar() || allowed.count(kv.first.Scalar()) == 0)
      fail(c.where, kv.first, "expected one of the keys " + joined(allowed) + ", found " + yaml_found(kv.first));
  }
}

NuvraTransform identity() {
  NuvraTransform t;
  nuvraTransformIdentity(&t);
  return t;
}

class Compiler {
 public:
  Compiler(Design& d, bool logicNames) : d_(d), logicNames_(logicNames) {}

  void definitions(const YAML::Node& root, const YamlText& src) {
    const Ctx c = fileCtx(src);
    if (root["window"]) {
      const YAML::Node& w = root["window"];
      if (d_.windowSet) fail(c.where, w, "window: expected one window in the design, found a second");
      d_.windowSet = true;
      checkKeys(c, w, {"width", "height", "background"});
      if (w["width"]) d_.width = int32In(c, w["width"], "width", 1, 4096);
      if (w["height"]) d_.height = int32In(c, w["height"], "height", 1, 4096);
      if (w["background"]) d_.background = colour(c, w["background"], "background");
    }
    for (const auto& f : list(c, root["fonts"], "fonts")) {
      const Ctx fc = within(c, f);
      checkKeys(fc, f, {"name", "xlfd", "width", "height", "ttf", "pixels"});
      const std::string name = newName(fc, f["name"], d_.fontNames, "font name");
      d_.fontNames[name] = static_cast<int32_t>(d_.fonts.size());
      FontRec rec{str(fc, f["xlfd"], "xlfd"), int32In(fc, f["width"], "width", 1, 255),
                  int32In(fc, f["height"], "height", 1, 255), font_default_ttf(), 0};
      if (f["ttf"]) rec.ttf = str(fc, f["ttf"], "ttf");
      rec.pixels = f["pixels"] ? int32In(fc, f["pixels"], "pixels", 4, 200) : rec.height;
      std::string why;
      if (!font_loads(rec.ttf, rec.pixels, why))
        fail(fc.where, f["ttf"],
             "ttf: expected a TrueType font file, found " + quote_found(rec.ttf) + " (" + why + ")");
      d_.fonts.push_back(rec);
    }
    for (const auto& b : list(c, root["brushes"], "brushes")) {
      const Ctx bc = within(c, b);
      checkKeys(bc, b, {"name", "width"});
      const std::string name = newName(bc, b["name"], d_.brushNames, "brush name");
      d_.brushNames[name] = static_cast<int32_t>(d_.brushes.size());
      d_.brushes.push_back(HmiBrush{static_cast<uint16_t>(int32In(bc, b["width"], "width", 0, 255)), 0, 0, 0});
    }
    for (const auto& p : list(c, root["patterns"], "patterns")) {
      const Ctx pc = within(c, p);
      checkKeys(pc, p, {"name", "rows"});
      const std::string name = newName(pc, p["name"], d_.patternNames, "pattern name");
      if (!p["rows"].IsSequence() || p["rows"].size() != 16)
        expected(pc.where, p["rows"], "rows", "a list of 16 numbers");
      HmiPattern rec{};
      for (size_t i = 0; i < 16; ++i) rec.rows[i] = static_cast<uint16_t>(int32In(pc, p["rows"][i], "row", 0, 65535));
      rec.kind = HMI_PATTERN_SOLID;
      d_.patternNames[name] = static_cast<int32_t>(d_.patterns.size());
      d_.patterns.push_back(rec);
    }
    for (const auto& kv : mapOf(c, root["components"], "components")) {
      const std::string name = newName(c, kv.first, d_.components, "component name");
      const Ctx cc = within(c, kv.second);
      checkKeys(cc, kv.second, {"params", "object"});
      Component comp;
      comp.src = &src;
      comp.object = kv.second["object"];
      if (!comp.object.IsMap()) expected(cc.where, comp.object, "object", "the component's object, a map");
      const YAML::Node params = list(cc, kv.second["params"], "params");
      if (params.IsDefined() && params.size() > kMaxParams)
        expected(cc.where, params, "params", "at most " + std::to_string(kMaxParams) + " parameter names");
      for (const auto& p : params) {
        if (!p.IsScalar()) expected(cc.where, p, "params", "parameter names");
        checkNameText(cc, p, p.Scalar(), "params");
        if (std::find(comp.params.begin(), comp.params.end(), p.Scalar()) != comp.params.end())
          fail(cc.where, p, "params: expected each parameter once, found " + quote_found(p.Scalar()) + " again");
        comp.params.push_back(p.Scalar());
      }
      d_.components[name] = comp;
    }
  }

  void objects(const YAML::Node& root, const YamlText& src) {
    const Ctx c = fileCtx(src);
    for (const auto& o : list(c, root["objects"], "objects")) {
      HmiObjRef r = build(o, c, -1, Override{});
      if (r.kind != HMI_REF_DYNAMIC) fail(c.where, o, "top-level objects cannot be static");
      d_.sequence.push_back(r);
    }
    for (const auto& n : list(c, root["names"], "names")) {
      const std::string name = str(c, n, "name");
      checkName(c, n, name);
      nameEntry(c, n, name);
    }
    for (const auto& kv : mapOf(c, root["initial"], "initial")) {
      const std::string name = str(c, kv.first, "animation name");
      const int32_t value = int32In(c, kv.second, "initial value", INT32_MIN, INT32_MAX);
      initials_.push_back(Start{name, c.where, kv.first, kv.second, Start::kValue, value});
    }
  }

  // The value each animation starts at and the card each deck shows first,
  // from the design's `initial:` maps and the decks' own `initial:` keys,
  // whatever the order of the files: the values given for a name agree, and
  // each deck of the name shows the card of that value. A deck's `none`
  // starts it empty and its name at the least value that no card of the
  // name has in the low 18 bits the deck compares, so that whichever card
  // value comes first shows its card. A deck that no value is given for
  // shows its card 0, or nothing when it has none.
  void startValues() {
    std::map<std::string, const Start*> first;
    std::vector<Start> ofDecks;
    for (const DeckStart& k : deckStarts_) {
      if (!k.anim.empty() && k.given != Start::kNone)
        ofDecks.push_back(Start{k.anim, k.where, k.initial, k.initial, k.given, k.value});
    }
    for (const std::vector<Start>* starts : {&initials_, &ofDecks}) {
      for (const Start& s : *starts) {
        if (!d_.names.count(s.name))
          fail(s.where, s.key, "initial: expected an animation name the design has, found " + quote_found(s.name));
        auto [it, fresh] = first.emplace(s.name, &s);
        const Start& o = *it->second;
        if (!fresh && (o.given != s.given || o.value != s.value))
          fail(s.where, s.at,
               "initial: expected " + quote_found(s.name) + " to start at one value, found " + s.shown() +
                   " here and " + o.shown() + " at " + o.where.file + ":" + lineColumn(o.where, o.at.Mark()));
      }
    }
    std::map<std::string, std::set<int32_t>> taken;  // low 18 bits, signed
    for (const DeckStart& k : deckStarts_) {
      for (int32_t i = 0; i < k.cards && !k.anim.empty(); ++i) {
        const int32_t low = d_.decks[k.firstCard + i].value & 0x3FFFF;
        taken[k.anim].insert(low >= 0x20000 ? low - 0x40000 : low);
      }
    }
    for (const auto& [name, s] : first) {
      int32_t v = s->value;
      if (s->given == Start::kEmpty) {
        for (v = 0; taken[name].count(v) != 0;) ++v;
      }
      d_.initial[name] = v;
    }
    for (const DeckStart& k : deckStarts_) {
      auto it = k.anim.empty() ? first.end() : first.find(k.anim);
      const Start* s = it == first.end() ? nullptr : it->second;
      if ((s != nullptr ? s->given : k.given) == Start::kEmpty) continue;
      const int32_t value = s != nullptr ? d_.initial[k.anim] : k.given == Start::kValue ? k.value : 0;
      std::vector<std::string> values;
      bool shown = false;
      for (int32_t i = 0; i < k.cards && !shown; ++i) {
        const HmiDeck& card = d_.decks[k.firstCard + i];
        values.push_back(std::to_string(card.value));
        if (card.value != value) continue;
        d_.dobjs[k.self].firstChild = card.firstChild;
        d_.dobjs[k.self].childCount = static_cast<int16_t>(card.childCount);
        shown = true;
      }
      if (shown || (s == nullptr && k.given == Start::kNone)) continue;
      if (k.given == Start::kValue)
        expected(k.where, k.initial, "initial", "the value of one of its cards (" + listed(values) + ")");
      failAt(k.where, k.where.at,
             "expected a card of value " + std::to_string(value) + ", the value " + quote_found(k.anim) +
                 " starts at (" + s->where.file + ":" + lineColumn(s->where, s->at.Mark()) + "), found the cards " +
                 listed(values));
    }
  }

  // Refuses names the runtime keeps for itself and, with the logic's names
  // checked, the one the design must leave out.
  void checkName(const Ctx& c, const YAML::Node& n, const std::string& name) const {
    for (const char* r : kReservedNames) {
      if (name == r)
        fail(c.where, n, "expected an animation name the runtime does not reserve, found " + quote_found(name));
    }
    checkNameText(c, n, name, "animation name");
    if (logicNames_ && name == kAbsentLogicName)
      fail(c.where, n,
           std::string("expected another animation name: the logic asks for \"") + kAbsentLogicName +
               "\", and the design must leave it out");
  }

 private:
  struct Override {
    bool has = false;
    std::string name;
    NuvraFixed dx = 0, dy = 0;
  };

  // A name a definition brings into the design.
  template <typename Names>
  static std::string newName(const Ctx& c, const YAML::Node& n, const Names& names, const char* what) {
    std::string name = str(c, n, what);
    checkNameText(c, n, name, what);
    if (names.count(name))
      fail(c.where, n, std::string(what) + ": expected a new name, found " + quote_found(name) + " again");
    return name;
  }

  static Ctx fileCtx(const YamlText& src) {
    Ctx c;
    c.where.file = src.path;
    c.where.src = &src;
    return c;
  }
  // The context of a map of the source, which names its place when a key is missing.
  static Ctx within(const Ctx& c, const YAML::Node& n) {
    Ctx inner = c;
    if (n.IsDefined()) inner.where.at = n.Mark();
    return inner;
  }

  // A start value given for an animation: in the design's `initial:` map
  // (`key` its name there) or by a deck (`key` its own `initial:`).
  struct Start {
    enum Given { kNone, kValue, kEmpty };
    std::string name;
    Where where;
    YAML::Node key, at;  // the name and the value as written
    Given given;
    int32_t value;
    std::string shown() const { return given == kEmpty ? "none" : std::to_string(value); }
  };
  struct DeckStart {
    int32_t self, firstCard, cards;
    std::string anim;
    Where where;
    YAML::Node initial;
    Start::Given given;
    int32_t value;
  };

  Design& d_;
  bool logicNames_;
  std::vector<Start> initials_;
  std::vector<DeckStart> deckStarts_;
  size_t built_ = 0;
  size_t textBytes_ = 0;
  size_t argumentBytes_ = 0;
  int32_t containers_ = 0;
  std::set<std::pair<int32_t, std::string>> objectNames_;  // container, name
  std::map<std::vector<NuvraFixed>, int32_t> basetransIndex_, offtransIndex_;

  // Appends a record to one of the tables, within its bound.
  template <typename T>
  int32_t record(const Ctx& c, const YAML::Node& at, std::vector<T>& table, const T& rec, const char* what) {
    if (table.size() >= kMaxRecords) overflow(c, at, kMaxRecords, what);
    table.push_back(rec);
    return static_cast<int32_t>(table.size() - 1);
  }
  [[noreturn]] static void overflow(const Ctx& c, const YAML::Node& at, size_t bound, const char* what) {
    fail(c.where, at, "the design expands past the " + std::to_string(bound) + " " + what + " it may hold");
  }
  void spend(const Ctx& c, const YAML::Node& at, size_t* spent, size_t bytes, size_t bound, const char* what) {
    *spent += bytes;
    if (*spent > bound) overflow(c, at, bound, what);
  }
  void spendText(const Ctx& c, const YAML::Node& at, const std::string& text) {
    spend(c, at, &textBytes_, text.size(), kMaxTextBytes, "bytes of text");
  }
  // The name's entry of the name index, made when it is new.
  std::vector<int32_t>& nameEntry(const Ctx& c, const YAML::Node& at, const std::string& name) {
    auto it = d_.names.find(name);
    if (it != d_.names.end()) return it->second;
    if (d_.names.size() >= kMaxRecords) overflow(c, at, kMaxRecords, "animation names");
    return d_.names[name];
  }

  // Equal transforms share one record: they are looked up by their words.
  template <typename T>
  int32_t shared(const Ctx& c, const YAML::Node& at, std::map<std::vector<NuvraFixed>, int32_t>& index,
                 std::vector<T>& table, const T& rec, std::vector<NuvraFixed> words, const char* what) {
    auto it = index.find(words);
    if (it != index.end()) return it->second;
    const int32_t i = record(c, at, table, rec, what);
    index.emplace(std::move(words), i);
    return i;
  }
  int32_t basetransFor(const Ctx& c, const YAML::Node& at, const HmiBasetrans& b) {
    return shared(c, at, basetransIndex_, d_.basetrans, b, {b.a, b.b, b.c, b.d, b.rotation}, "transforms");
  }
  int32_t offtransFor(const Ctx& c, const YAML::Node& at, const HmiOfftrans& o) {
    return shared(c, at, offtransIndex_, d_.offtrans, o, {o.tx, o.ty, o.px, o.py}, "offsets");
  }

  // Matrix of scale [sx, sy] then a turn by `rotate` degrees.
  NuvraTransform matrixOf(const Ctx& c, const YAML::Node& n) {
    NuvraTransform t = identity();
    if (n["scale"]) {
      if (!n["scale"].IsSequence() || n["scale"].size() != 2) expected(c.where, n["scale"], "scale", "[sx, sy]");
      t.a = fixedIn(c, n["scale"][0], "scale");
      t.d = fixedIn(c, n["scale"][1], "scale");
    }
    if (n["rotate"]) nuvraTransformRotate(&t, fixedIn(c, n["rotate"], "rotate"));
    return t;
  }

  void point(const Ctx& c, const YAML::Node& n, const char* what, NuvraFixed* x, NuvraFixed* y) {
    if (!n.IsSequence() || n.size() != 2) expected(c.where, n, what, "[x, y]");
    *x = fixedIn(c, n[0], what);
    *y = fixedIn(c, n[1], what);
  }

  int32_t lookup(const Ctx& c, const YAML::Node& n, const std::map<std::string, int32_t>& m, const char* what) {
    std::string name = str(c, n, what);
    auto it = m.find(name);
    if (it == m.end())
      fail(c.where, n, std::string(what) + ": expected a " + what + " the design defines, found " + quote_found(name));
    return it->second;
  }

  void bind(const Ctx& c, const YAML::Node& n, const std::string& name, int32_t func) {
    if (name.empty()) expected(c.where, n, "anim", "an animation name");
    checkName(c, n, name);
    nameEntry(c, n, name).push_back(func);
  }

  int32_t addFunc(const Ctx& c, const YAML::Node& at, int16_t kind, int32_t argument, int16_t count, int32_t target) {
    return record(c, at, d_.funcs, HmiFunc{argument, count, target, kind}, "animation functions");
  }

  // The flag a word of a list sets, each word once.
  template <size_t N>
  static uint32_t flagOf(const Ctx& c, const YAML::Node& n, const char* what,
                         const std::pair<const char*, uint32_t> (&words)[N], uint32_t flags) {
    std::string all;
    for (size_t i = 0; i < N; ++i) all += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + words[i].first;
    const std::string word = str(c, n, what);
    for (const auto& [name, flag] : words) {
      if (word != name) continue;
      if (flags & flag)
        fail(c.where, n,
             std::string(what) + ": expected each of " + all + " once, found " + quote_found(word) + " again");
      return flag;
    }
    expected(c.where, n, what, all);
  }

  void stateFunctions(const Ctx& outer, const YAML::Node& fns, int32_t obj) {
    const HmiDobj& o = d_.dobjs[obj];
    for (const auto& fn : list(outer, fns, "states")) {
      const Ctx& c = within(outer, fn);
      checkKeys(c, fn, {"anim", "edge", "values"});
      std::string anim = str(c, fn["anim"], "anim");
      bool edge = fn["edge"] && boolean(c, fn["edge"], "edge");
      if (!fn["values"].IsSequence() || fn["values"].size() == 0)
        expected(c.where, fn["values"], "values", "a list of at least one state");
      int32_t first = static_cast<int32_t>(d_.states.size());
      bool haveLast = false;
      int32_t last = 0;
      for (const auto& s : fn["values"]) {
        checkKeys(c, s, {"value", "hidden", "at", "scale", "rotate", "about", "fg", "bg", "brush", "pattern", "alpha", "keep"});
        HmiState st{};
        st.value = int32In(c, s["value"], "value", INT32_MIN, INT32_MAX);
        if (haveLast && st.value <= last)
          expected(c.where, s["value"], "value", "a value above " + std::to_string(last) + " (state values rise)");
        haveLast = true;
        last = st.value;
        st.flags = edge ? HMI_STATE_EDGE : 0;
        if (s["hidden"] && boolean(c, s["hidden"], "hidden")) st.flags |= HMI_STATE_HIDDEN;
        static const std::pair<const char*, uint32_t> kKeep[] = {{"fg", HMI_STATE_KEEP_FG},
                                                                 {"bg", HMI_STATE_KEEP_BG},
                                                                 {"brush", HMI_STATE_KEEP_BRUSH},
                                                                 {"pattern", HMI_STATE_KEEP_PATTERN},
                                                                 {"alpha", HMI_STATE_KEEP_ALPHA}};
        for (const auto& k : list(c, s["keep"], "keep")) st.flags |= flagOf(c, k, "keep", kKeep, st.flags);
        NuvraTransform m = matrixOf(c, s);
        st.basetrans =
            (s["scale"] || s["rotate"]) ? basetransFor(c, s, HmiBasetrans{m.a, m.b, m.c, m.d, m.angle}) : -1;
        if (s["at"] || s["about"]) {
          NuvraFixed x = 0, y = 0, cx = 0, cy = 0;
          if (s["at"]) point(c, s["at"], "at", &x, &y);
          if (s["about"]) {
            // Turning about a point: move that point back where it was.
            point(c, s["about"], "about", &cx, &cy);
            NuvraFixed rx, ry;
            nuvraTransformMapVector(&m, cx, cy, &rx, &ry);
            x += cx - rx;
            y += cy - ry;
          }
          st.offtrans = offtransFor(c, s, HmiOfftrans{x, y, 0, 0});
        } else {
          st.offtrans = -1;
        }
        st.foreground = s["fg"] ? colour(c, s["fg"], "fg") : o.foreground;
        st.background = s["bg"] ? colour(c, s["bg"], "bg") : o.background;
        st.brush = s["brush"] ? lookup(c, s["brush"], d_.brushNames, "brush") : o.brush;
        st.pattern = s["pattern"] ? lookup(c, s["pattern"], d_.patternNames, "pattern") : o.pattern;
        int32_t alpha = s["alpha"] ? int32In(c, s["alpha"], "alpha", 0, 255) : o.alpha;
        st.alpha = static_cast<uint16_t>(alpha < 0 ? 65535 : alpha);
        record(c, s, d_.states, st, "states");
      }
      int32_t count = static_cast<int32_t>(d_.states.size()) - first;
      if (count > 32767) expected(c.where, fn["values"], "values", "at most 32767 states");
      bind(c, fn["anim"], anim, addFunc(c, fn, HMI_FUNC_STATE, first, static_cast<int16_t>(count), obj));
    }
  }

  uint8_t customFlags(const Ctx& c, const YAML::Node& n) {
    static const std::pair<const char*, uint32_t> kFlags[] = {{"accept_equal", HMI_CUST_ACCEPT_EQUAL},
                                                              {"refuse", HMI_CUST_REFUSE_RANGE},
                                                              {"clamp", HMI_CUST_CLAMP},
                                                              {"zero", HMI_CUST_ZERO_RANGE}};
    uint32_t flags = 0;
    for (const auto& f : list(c, n, "flags")) flags |= flagOf(c, f, "flag", kFlags, flags);
    return static_cast<uint8_t>(flags);
  }

  void customNumbers(const Ctx& outer, const YAML::Node& values, int32_t obj, bool fixed) {
    for (const auto& v : list(outer, values, fixed ? "fixeds" : "ints")) {
      const Ctx c = within(outer, v);
      checkKeys(c, v, {"anim", "code", "value", "min", "max", "flags"});
      HmiCustI rec{};
      rec.code = int32In(c, v["code"], "code", 0, INT32_MAX);
      rec.flags = v["flags"] ? customFlags(c, v["flags"]) : 0;
      rec.value = v["value"] ? int32In(c, v["value"], "value", INT32_MIN, INT32_MAX) : 0;
      rec.minimum = v["min"] ? int32In(c, v["min"], "min", INT32_MIN, INT32_MAX) : -131072;
      rec.maximum = v["max"] ? int32In(c, v["max"], "max", INT32_MIN, INT32_MAX) : 131071;
      const int32_t f =
          fixed ? addFunc(c, v, HMI_FUNC_CUSTOM_FIXED,
                          record(c, v, d_.custF, HmiCustF{rec.code, rec.flags, rec.value, rec.minimum, rec.maximum},
                                 "custom fixed-point values"),
                          1, obj)
                : addFunc(c, v, HMI_FUNC_CUSTOM_INT, record(c, v, d_.custI, rec, "custom integers"), 1, obj);
      if (v["anim"]) bind(c, v["anim"], str(c, v["anim"], "anim"), f);
    }
  }

  int32_t customString(const Ctx& c, const YAML::Node& at, int32_t obj, int32_t code, const std::string& text,
                       bool passThrough, const std::string& anim) {
    spendText(c, at, text);
    const uint8_t flags = static_cast<uint8_t>(HMI_CUSTS_COMPLETE | (passThrough ? HMI_CUSTS_PASS_THROUGH : 0));
    const int32_t f = addFunc(c, at, HMI_FUNC_CUSTOM_STRING,
                              record(c, at, d_.custS, CustSRec{code, flags, text}, "custom strings"), 1, obj);
    if (!anim.empty()) bind(c, at, anim, f);
    return f;
  }

  int32_t labelFor(const Ctx& c, const YAML::Node& n, const std::string& text) {
    int32_t font = n["font"] ? lookup(c, n["font"], d_.fontNames, "font") : -1;
    HmiExtent box{0, 0, 0, 0};
    if (n["box"]) {
      auto b = numbers(c, n["box"], "box", 4);
      box = HmiExtent{static_cast<int16_t>(b[0]), static_cast<int16_t>(b[1]), static_cast<int16_t>(b[2]),
                      static_cast<int16_t>(b[3])};
    } else if (font >= 0) {
      // Until the fonts are measured at start: cell width per character.
      box.x1 = static_cast<int16_t>(std::min<size_t>(text.size() * static_cast<size_t>(d_.fonts[font].width), 4000));
      box.y1 = static_cast<int16_t>(d_.fonts[font].height);
    }
    spendText(c, n["text"], text);
    d_.labels.push_back(LabelRec{text, font, box});
    return static_cast<int32_t>(d_.labels.size() - 1);
  }

  static const std::set<std::string>& kindKeys() {
    static const std::set<std::string> k = {"group", "deck", "clip", "rect", "line", "label", "textio", "image", "use"};
    return k;
  }

  HmiObjRef build(const YAML::Node& n, const Ctx& parentCtx, int32_t parent, const Override& ov) {
    Ctx c = within(parentCtx, n);
    const std::string kinds = joined(kindKeys());
    if (!n.IsMap()) expected(c.where, n, "object", "a map with one of " + kinds);
    std::string kind;
    for (const auto& kv : n) {
      if (kv.first.IsScalar() && kindKeys().count(kv.first.Scalar())) {
        if (!kind.empty())
          fail(c.where, kv.first, "expected one kind of object, found " + kind + " and " + kv.first.Scalar());
        kind = kv.first.Scalar();
      }
    }
    if (kind.empty()) fail(c.where, n, "object: expected one of the keys " + kinds + ", found none");
    if (++c.depth > 64) fail(c.where, n, "expected objects nested at most 64 deep, found one more inside");
    if (kind == "use") return instantiate(n, c, parent, ov);
    // Components and aliases repeat what they name: stop as the count passes the bound.
    if (++built_ > kMaxObjects)
      fail(c.where, n, "the design expands past the " + std::to_string(kMaxObjects) + " objects it may hold");

    std::string name = ov.has ? ov.name : str(c, n[kind], "object name");
    if (!ov.has) checkNameText(c, n[kind], name, "object name");
    if (!objectNames_.emplace(parentCtx.container, name).second)
      fail(c.where, n, "object name: expected a name no other object has here, found " + quote_found(name) + " again");
    c.where.path = parentCtx.where.path.empty() ? name : parentCtx.where.path + "/" + name;

    static const std::set<std::string> common = {"at", "scale", "rotate", "pivot", "fg", "bg", "brush", "pattern",
                                                 "alpha", "layer", "hidden", "static", "states", "ints", "fixeds",
                                                 "strings"};
    static const std::map<std::string, std::set<std::string>> specific = {
        {"group", {"children"}},
        {"deck", {"anim", "initial", "cards"}},
        {"clip", {"size", "offset", "children"}},
        {"rect", {"box", "filled"}},
        {"line", {"points"}},
        {"label", {"text", "font", "box"}},
        {"textio", {"text", "font", "box", "anim", "align"}},
        {"image", {"file", "anim"}},
    };
    std::set<std::string> allowed = common;
    allowed.insert(kind);
    for (const auto& k : specific.at(kind)) allowed.insert(k);
    checkKeys(c, n, allowed);

    NuvraTransform base = matrixOf(c, n);
    NuvraFixed x = 0, y = 0;
    if (n["at"]) point(c, n["at"], "at", &x, &y);
    x += ov.dx;
    y += ov.dy;
    base.tx = base.px = x;
    base.ty = base.py = y;
    int32_t fg = n["fg"] ? colour(c, n["fg"], "fg") : -1;
    int32_t bg = n["bg"] ? colour(c, n["bg"], "bg") : -1;
    int32_t brush = n["brush"] ? lookup(c, n["brush"], d_.brushNames, "brush") : -1;
    int32_t pattern = n["pattern"] ? lookup(c, n["pattern"], d_.patternNames, "pattern") : -1;
    int16_t alpha = static_cast<int16_t>(n["alpha"] ? int32In(c, n["alpha"], "alpha", 0, 255) : -1);
    int16_t layer = static_cast<int16_t>(n["layer"] ? int32In(c, n["layer"], "layer", 0, 5) : -1);
    uint8_t visible = (n["hidden"] && boolean(c, n["hidden"], "hidden")) ? 0 : 1;

    int16_t type = 0;
    int32_t typeIndex = -1;
    std::string text;
    if (kind == "rect") {
      type = HMI_TYPE_RECT;
      auto b = numbers(c, n["box"], "box", 4);
      bool filled = n["filled"] && boolean(c, n["filled"], "filled");
      d_.rects.push_back(HmiRect{static_cast<int16_t>(b[0]), static_cast<int16_t>(b[1]), static_cast<int16_t>(b[2]),
                                 static_cast<int16_t>(b[3]), static_cast<int8_t>(filled ? 1 : 0)});
      typeIndex = static_cast<int32_t>(d_.rects.size() - 1);
    } else if (kind == "line") {
      type = HMI_TYPE_LINE;
      const YAML::Node& pts = n["points"];
      if (!pts.IsSequence() || pts.size() < 1 || pts.size() > 6)
        expected(c.where, pts, "points", "a list of 1 to 6 points");
      int32_t first = static_cast<int32_t>(d_.coords.size());
      for (const auto& p : pts) {
        auto v = numbers(c, p, "point", 2);
        record(c, p, d_.coords, HmiCoord{static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1])}, "line points");
      }
      d_.lines.push_back(HmiLine{static_cast<int32_t>(pts.size()), first});
      typeIndex = static_cast<int32_t>(d_.lines.size() - 1);
    } else if (kind == "label") {
      type = HMI_TYPE_LABEL;
      text = n["text"] ? latin1Text(c, n["text"], "text") : "";
      typeIndex = labelFor(c, n, text);
    } else if (kind == "textio") {
      type = HMI_TYPE_TEXTIO;
      text = n["text"] ? latin1Text(c, n["text"], "text") : "";
      HmiTextio t{};
      t.label = labelFor(c, n, text);
      t.alignment = static_cast<int8_t>(n["align"] ? int32In(c, n["align"], "align", 0, 7) : 0);
      t.numberType = 3;
      t.highlight = -1;
      d_.textios.push_back(t);
      typeIndex = static_cast<int32_t>(d_.textios.size() - 1);
    } else if (kind == "image") {
      type = HMI_TYPE_IMAGE;
      std::string file = str(c, n["file"], "file");
      spendText(c, n["file"], file);
      auto it = d_.rasterSlots.find(file);
      int32_t slot;
      if (it == d_.rasterSlots.end()) {
        slot = static_cast<int32_t>(d_.rasterFiles.size());
        d_.rasterSlots[file] = slot;
        d_.rasterFiles.push_back(file);
      } else {
        slot = it->second;
      }
      typeIndex = record(c, n["file"], d_.images, {file, slot}, "image objects");
      text = file;
    } else if (kind == "clip") {
      type = HMI_TYPE_CLIP;
      auto size = numbers(c, n["size"], "size", 2);
      std::vector<int32_t> off = n["offset"] ? numbers(c, n["offset"], "offset", 2) : std::vector<int32_t>{0, 0};
      d_.clips.push_back(HmiClip{static_cast<int16_t>(off[0]), static_cast<int16_t>(off[1]),
                                 static_cast<int16_t>(size[0]), static_cast<int16_t>(size[1])});
      typeIndex = static_cast<int32_t>(d_.clips.size() - 1);
    } else {
      type = HMI_TYPE_GROUP;
    }

    if (n["static"] && boolean(c, n["static"], "static")) {
      if (type != HMI_TYPE_RECT && type != HMI_TYPE_LINE && type != HMI_TYPE_LABEL) {
        fail(c.where, n["static"], "static: expected a rect, line or label, found a " + kind);
      }
      for (const char* k : {"states", "ints", "fixeds", "strings", "scale", "rotate", "pivot"}) {
        if (n[k]) fail(c.where, n[k], std::string("static: expected no animations and no turn, found ") + k);
      }
      if (parent < 0) fail(c.where, n["static"], "static: expected an object with a parent, found a top-level one");
      HmiSobj s{};
      s.foreground = fg;
      s.background = bg;
      s.brush = brush;
      s.pattern = pattern;
      s.parent = parent;
      s.tx = x;
      s.ty = y;
      s.alpha = alpha;
      d_.sobjs.push_back(s);
      d_.sobjsc.push_back(HmiSobjc{static_cast<int32_t>(100000 + d_.sobjs.size()), type, typeIndex,
                                   basetransFor(c, n, HmiBasetrans{NUVRA_ONE, 0, 0, NUVRA_ONE, 0}), visible, layer});
      return HmiObjRef{HMI_REF_STATIC, static_cast<int32_t>(d_.sobjs.size() - 1)};
    }

    const int32_t self = static_cast<int32_t>(d_.dobjs.size());
    HmiDobj o{};
    o.id = self + 1;
    o.type = type;
    o.index = typeIndex;
    o.foreground = fg;
    o.background = bg;
    o.brush = brush;
    o.pattern = pattern;
    o.parent = parent;
    o.local = base;
    o.world = base;
    o.base = base;
    o.visible = visible;
    o.firstChild = -1;
    o.childCount = 0;
    o.lastAnimId = -1;
    o.lastAnimValue = 0;
    o.alpha = alpha;
    o.layer = layer;
    if (n["pivot"]) point(c, n["pivot"], "pivot", &o.rotCentreX, &o.rotCentreY);
    d_.dobjs.push_back(o);

    // Every function of the object, together.
    const int32_t firstFunc = static_cast<int32_t>(d_.funcs.size());
    stateFunctions(c, n["states"], self);
    customNumbers(c, n["ints"], self, false);
    customNumbers(c, n["fixeds"], self, true);
    for (const auto& s : list(c, n["strings"], "strings")) {
      const Ctx sc = within(c, s);
      checkKeys(sc, s, {"anim", "code", "text", "pass_through"});
      customString(sc, s["anim"], self, int32In(sc, s["code"], "code", 0, INT32_MAX),
                   s["text"] ? latin1Text(sc, s["text"], "text") : "",
                   s["pass_through"] && boolean(sc, s["pass_through"], "pass_through"),
                   s["anim"] ? str(sc, s["anim"], "anim") : "");
    }
    // A text object takes each character of its key text itself.
    if (kind == "textio" && n["anim"]) customString(c, n["anim"], self, 2, text, true, str(c, n["anim"], "anim"));
    if (kind == "image" && n["anim"]) customString(c, n["anim"], self, 1, text, false, str(c, n["anim"], "anim"));
    int32_t firstCard = -1;
    if (kind == "deck") {
      const YAML::Node& cards = n["cards"];
      if (!cards.IsSequence() || cards.size() == 0 || cards.size() > 32767)
        expected(c.where, cards, "cards", "a list of 1 to 32767 cards");
      firstCard = static_cast<int32_t>(d_.decks.size());
      if (d_.decks.size() + cards.size() > kMaxRecords) overflow(c, cards, kMaxRecords, "deck cards");
      d_.decks.resize(d_.decks.size() + cards.size());
      // The card shown first is settled once every file is read.
      DeckStart start{self, firstCard, static_cast<int32_t>(cards.size()), "", c.where, n["initial"], Start::kNone, 0};
      if (n["initial"] && n["initial"].IsScalar() && n["initial"].Scalar() == "none") {
        start.given = Start::kEmpty;
      } else if (n["initial"]) {
        start.given = Start::kValue;
        start.value = int32In(c, n["initial"], "initial", INT32_MIN, INT32_MAX);
      }
      int32_t f = addFunc(c, n, HMI_FUNC_DECK, firstCard, static_cast<int16_t>(cards.size()), self);
      if (n["anim"]) {
        start.anim = str(c, n["anim"], "anim");
        bind(c, n["anim"], start.anim, f);
      }
      deckStarts_.push_back(std::move(start));
    }
    int32_t funcCount = static_cast<int32_t>(d_.funcs.size()) - firstFunc;
    if (funcCount > 32767) fail(c.where, n, "expected at most 32767 animation functions on an object, found more");
    d_.dobjs[self].firstFunc = funcCount > 0 ? firstFunc : -1;
    d_.dobjs[self].funcCount = static_cast<int16_t>(funcCount);

    if (kind == "group" || kind == "clip") {
      auto run = childRun(list(c, n["children"], "children"), c, self);
      d_.dobjs[self].firstChild = run.first;
      d_.dobjs[self].childCount = static_cast<int16_t>(run.second);
    } else if (kind == "deck") {
      std::set<int32_t> seen;
      for (size_t i = 0; i < n["cards"].size(); ++i) {
        const YAML::Node& card = n["cards"][i];
        Ctx cardCtx = within(c, card);
        checkKeys(cardCtx, card, {"value", "children"});
        int32_t value = int32In(cardCtx, card["value"], "card value", INT32_MIN, INT32_MAX);
        if (!seen.insert(value).second)
          fail(cardCtx.where, card["value"],
               "card value: expected a value no other card has, found " + std::to_string(value) + " again");
        cardCtx.where.path = c.where.path + "[" + std::to_string(value) + "]";
        auto run = childRun(list(cardCtx, card["children"], "children"), cardCtx, self);
        d_.decks[firstCard + static_cast<int32_t>(i)] = HmiDeck{value, run.first, run.second};
      }
    } else if (n["children"]) {
      fail(c.where, n["children"], "children: expected a group, clip or deck card, found a " + kind);
    }
    return HmiObjRef{HMI_REF_DYNAMIC, self};
  }

  std::pair<int32_t, int32_t> childRun(const YAML::Node& list, const Ctx& c, int32_t self) {
    Ctx inner = c;
    inner.container = ++containers_;
    std::vector<HmiObjRef> refs;
    for (const auto& ch : list) refs.push_back(build(ch, inner, self, Override{}));
    if (refs.size() > 32767)
      fail(c.where, list, "children: expected at most 32767, found " + std::to_string(refs.size()));
    if (refs.empty()) return {-1, 0};
    int32_t first = static_cast<int32_t>(d_.children.size());
    d_.children.insert(d_.children.end(), refs.begin(), refs.end());
    return {first, static_cast<int32_t>(refs.size())};
  }

  HmiObjRef instantiate(const YAML::Node& n, const Ctx& c, int32_t parent, const Override& ov) {
    checkKeys(c, n, {"use", "name", "args", "at"});
    std::string compName = str(c, n["use"], "component");
    auto it = d_.components.find(compName);
    if (it == d_.components.end())
      fail(c.where, n["use"], "use: expected a component the design defines, found " + quote_found(compName));
    const Component& comp = it->second;
    Ctx inner;
    inner.where.file = comp.src->path + " (component " + compName + ", used at " + c.where.file + ":" +
                       lineColumn(c.where, n.Mark()) + ")";
    inner.where.src = comp.src;
    inner.where.path = c.where.path;
    inner.depth = c.depth;
    inner.container = c.container;
    Override o;
    o.has = true;
    if (ov.has) {
      o.name = ov.name;
    } else {
      o.name = str(c, n["name"], "name");
      checkNameText(c, n["name"], o.name, "name");
    }
    inner.params["name"] = o.name;
    const YAML::Node args = mapOf(c, n["args"], "args");
    std::map<std::string, YAML::Node> given;
    for (const auto& kv : args) {
      if (kv.first.IsScalar()) given.emplace(kv.first.Scalar(), kv.second);
    }
    for (const auto& p : comp.params) {
      auto arg = given.find(p);
      if (arg == given.end()) {
        fail(c.where, args,
             "args: expected the argument " + quote_found(p) + " of component " + quote_found(compName) +
                 ", found none");
      }
      const std::string value = str(c, arg->second, "argument");
      spend(c, arg->second, &argumentBytes_, value.size(), kMaxArgumentBytes, "bytes of component arguments");
      inner.params[p] = value;
    }
    for (const auto& kv : args) {
      if (!kv.first.IsScalar() ||
          std::find(comp.params.begin(), comp.params.end(), kv.first.Scalar()) == comp.params.end()) {
        fail(c.where, kv.first,
             "args: expected a parameter of component " + quote_found(compName) +
                 (comp.params.empty() ? " (it has none)" : " (" + listed(comp.params) + ")") + ", found " +
                 yaml_found(kv.first));
      }
    }
    o.dx = ov.dx;
    o.dy = ov.dy;
    if (n["at"]) {
      NuvraFixed x, y;
      point(c, n["at"], "at", &x, &y);
      o.dx += x;
      o.dy += y;
    }
    return build(comp.object, inner, parent, o);
  }
};

// ---------------------------------------------------------------- checks

// A file of the design is a map of its parts.
void checkRoot(const YAML::Node& root, const YamlText& src) {
  static const std::set<std::string> kParts = {"window",     "fonts",   "brushes", "patterns",
                                               "components", "objects", "names",   "initial"};
  Ctx c;
  c.where.file = src.path;
  c.where.src = &src;
  if (root.IsNull() || (root.IsMap() && root.size() == 0)) {
    // What the designer sees in the file, not what the parser makes of it.
    bool blank = true, comments = false;
    std::istringstream lines(src.bytes);
    for (std::string line; std::getline(lines, line);) {
      const size_t k = line.find_first_not_of(" \t\r");
      if (k == std::string::npos) continue;
      if (line[k] == '#')
        comments = true;
      else
        blank = false;
    }
    const std::string what = !blank ? yaml_found(root) : comments ? "only comments" : "an empty file";
    throw CompileError(src.path + ": expected a map of the design's parts (" + joined(kParts) + "), found " + what);
  }
  if (!root.IsMap()) {
    throw CompileError(src.where(root.Mark()) + ": expected a map of the design's parts (" + joined(kParts) +
                       "), found " + yaml_found(root));
  }
  checkKeys(c, root, kParts);
}

// The names the logic looks up; reserved names were refused where they were bound.
void checkLogicNames(const Design& d) {
  std::vector<std::string> missing;
  size_t wanted = 0;
  for (const char* n : kLogicNames) {
    if (std::strcmp(n, kAbsentLogicName) == 0) continue;
    ++wanted;
    if (!d.names.count(n)) missing.push_back(n);
  }
  if (missing.empty()) return;
  // A few names say which part is missing; all of them would fill a screen.
  constexpr size_t kShown = 5;
  std::string list;
  for (size_t i = 0; i < missing.size() && i < kShown; ++i) list += (i ? ", " : "") + missing[i];
  if (missing.size() > kShown) list += " and " + std::to_string(missing.size() - kShown) + " more";
  throw CompileError("expected the " + std::to_string(wanted) + " animation names the logic uses, found " +
                     std::to_string(missing.size()) + " of them missing: " + list);
}

// ---------------------------------------------------------------- baking

template <typename T>
void load(T* table, int32_t* count, const std::vector<T>& v, const char* what) {
  if (v.size() > static_cast<size_t>(HOST_CAP)) throw CompileError(std::string("too many ") + what);
  std::copy(v.begin(), v.end(), table);
  *count = static_cast<int32_t>(v.size());
}

void bake(Design& d) {
  load(hmi_dobjs, &hmi_dobjs_count, d.dobjs, "objects");
  load(hmi_sobjs, &hmi_sobjs_count, d.sobjs, "static objects");
  std::copy(d.sobjsc.begin(), d.sobjsc.end(), hmi_sobjsc);
  load(hmi_children, &hmi_children_count, d.children, "children");
  load(hmi_basetrans, &hmi_basetrans_count, d.basetrans, "transforms");
  load(hmi_lines, &hmi_lines_count, d.lines, "lines");
  load(hmi_coords, &hmi_coords_count, d.coords, "points");
  load(hmi_rects, &hmi_rects_count, d.rects, "rectangles");
  load(hmi_clips, &hmi_clips_count, d.clips, "clips");
  load(hmi_brushes, &hmi_brushes_count, d.brushes, "brushes");
  load(hmi_textios, &hmi_textios_count, d.textios, "text objects");
  if (d.labels.size() > static_cast<size_t>(HOST_CAP)) throw CompileError("too many labels");
  for (size_t i = 0; i < d.labels.size(); ++i) {
    hmi_labels[i] = HmiLabel{d.labels[i].text.c_str(), d.labels[i].font, d.labels[i].box};
  }
  hmi_labels_count = static_cast<int32_t>(d.labels.size());
  if (d.images.size() > static_cast<size_t>(HOST_CAP) || d.rasterFiles.size() > static_cast<size_t>(HOST_CAP)) {
    throw CompileError("too many images");
  }
  for (size_t i = 0; i < d.images.size(); ++i) hmi_imageobjs[i] = HmiImageObj{nullptr, 0, d.images[i].second};
  hmi_imageobjs_count = static_cast<int32_t>(d.images.size());
  for (size_t i = 0; i < d.rasterFiles.size(); ++i) {
    HmiRaster r{};
    r.channel[0] = r.channel[1] = r.channel[2] = -1;
    r.alphaChannel = r.maskChannel = -1;
    r.colourTable = -1;
    r.type = 3;
    hmi_rasters[i] = r;
  }
  hmi_rasters_count = static_cast<int32_t>(d.rasterFiles.size());

  // Clips that start scrolled show their content moved by the offset.
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    HmiDobj& o = hmi_dobjs[i];
    if (o.type != HMI_TYPE_CLIP) continue;
    const HmiClip& k = hmi_clips[o.index];
    if (k.xOffset == 0 && k.yOffset == 0) continue;
    NuvraTransform t = identity();
    t.tx = t.px = -(k.xOffset << 14);
    t.ty = t.py = -(k.yOffset << 14);
    nuvraTransformCombine(&o.local, &t);
  }
  // Parents come before their children, so one pass places every object,
  // including those on deck cards not shown.
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) nuvraUpdateWorld(HMI_REF_DYNAMIC, i);
  for (int32_t i = 0; i < hmi_sobjs_count; ++i) nuvraUpdateWorld(HMI_REF_STATIC, i);
  for (int32_t i = 0; i < hmi_sobjs_count; ++i) {
    HmiExtent b;
    nuvraComputeObjectExtent(HMI_REF_STATIC, i, &b);
  }
  for (int32_t i = hmi_dobjs_count - 1; i >= 0; --i) nuvraRecomputeOwnBox(i);

  for (int32_t i = 0; i < hmi_dobjs_count; ++i) d.dobjs[i] = hmi_dobjs[i];
  for (int32_t i = 0; i < hmi_sobjs_count; ++i) d.sobjs[i] = hmi_sobjs[i];
  for (size_t i = 0; i < d.clips.size(); ++i) d.clips[i] = hmi_clips[i];
}

// The tables that routing reads, for the design check (emit writes its own).
void loadRouting(const Design& d, std::vector<std::string>& strings) {
  std::vector<HmiFuncFIndex> findexs;
  hmi_funcIndex_count = 0;
  for (const auto& n : d.names) {
    hmi_funcIndex[hmi_funcIndex_count++] =
        HmiFuncIndex{n.first.c_str(), static_cast<int32_t>(findexs.size()), static_cast<int32_t>(n.second.size())};
    for (int32_t f : n.second) findexs.push_back(HmiFuncFIndex{0, f});
  }
  load(hmi_funcFIndexs, &hmi_funcFIndexs_count, findexs, "function entries");
  load(hmi_funcs, &hmi_funcs_count, d.funcs, "functions");
  load(hmi_states, &hmi_states_count, d.states, "states");
  load(hmi_decks, &hmi_decks_count, d.decks, "cards");
  load(hmi_custI, &hmi_custI_count, d.custI, "custom integers");
  load(hmi_custF, &hmi_custF_count, d.custF, "custom values");
  load(hmi_offtrans, &hmi_offtrans_count, d.offtrans, "offsets");
  load(hmi_sequence, &hmi_sequence_count, d.sequence, "top-level objects");
  hmi_window_width = d.width;
  hmi_window_height = d.height;
  int32_t i = 0;
  for (const auto& n : d.names) {
    auto it = d.initial.find(n.first);
    hmi_curValue[i++] = it == d.initial.end() ? 0 : it->second;
  }
  strings.clear();
  for (const auto& c : d.custS) strings.push_back(c.text);
  for (const auto& im : d.images) strings.push_back(im.first);
  hmi_custS_count = 0;
  for (size_t k = 0; k < d.custS.size(); ++k) {
    hmi_custS[hmi_custS_count++] = HmiCustS{d.custS[k].code, d.custS[k].flags, strings[k].data(), -1, 0};
  }
  for (size_t k = 0; k < d.images.size(); ++k) hmi_imageobjs[k].fileName = strings[d.custS.size() + k].data();
}

// ---------------------------------------------------------------- output

std::string tr(const NuvraTransform& t) {
  std::ostringstream s;
  s << "{" << t.a << ", " << t.b << ", " << t.c << ", " << t.d << ", " << t.tx << ", " << t.ty << ", " << t.angle
    << ", " << t.px << ", " << t.py << "}";
  return s.str();
}

std::string bx(const HmiExtent& b) {
  std::ostringstream s;
  s << "{" << b.x0 << ", " << b.y0 << ", " << b.x1 << ", " << b.y1 << "}";
  return s.str();
}

class Emitter {
 public:
  explicit Emitter(std::ostream& out) : out_(out) {}

  template <typename T, typename F>
  void table(const char* type, const char* name, bool constant, const std::vector<T>& v, F&& row,
             bool withCount = true) {
    out_ << "\n" << (constant ? "HMI_DESIGN_CONST " : "") << type << " " << name << "[" << std::max<size_t>(v.size(), 1)
         << "] = {\n";
    for (size_t i = 0; i < v.size(); ++i) out_ << "    " << row(v[i], i) << ",\n";
    if (v.empty()) out_ << "    {},\n";
    out_ << "};\n";
    if (withCount) out_ << "int32_t " << name << "_count = " << v.size() << ";\n";
  }

  std::ostream& out() { return out_; }

 private:
  std::ostream& out_;
};

void emit(const Design& d, std::ostream& out, const std::vector<std::string>& sources) {
  Emitter e(out);
  out << "// Generated by hmi_designc from";
  for (const auto& s : sources) out << " " << s;
  out << ". Do not edit.\n#include \"runtime/hmi_tables.h\"\n\n";
  out << "int32_t hmi_window_width = " << d.width << ";\n";
  out << "int32_t hmi_window_height = " << d.height << ";\n";
  out << "int32_t hmi_window_background = " << d.background << ";\n";

  e.table("HmiDobj", "hmi_dobjs", false, d.dobjs, [](const HmiDobj& o, size_t) {
    std::ostringstream s;
    s << "{" << o.id << ", " << o.type << ", " << o.index << ", " << o.foreground << ", " << o.background << ", "
      << o.brush << ", " << o.pattern << ", " << tr(o.world) << ", " << o.parent << ", " << bx(o.box) << ", "
      << tr(o.local) << ", " << int(o.visible) << ", " << o.firstChild << ", " << o.childCount << ", " << o.firstFunc
      << ", " << o.funcCount << ", " << tr(o.base) << ", " << o.rotCentreX << ", " << o.rotCentreY << ", "
      << o.lastAnimId << ", " << o.lastAnimValue << ", " << o.alpha << ", " << o.layer << "}";
    return s.str();
  });
  e.table("HmiSobj", "hmi_sobjs", false, d.sobjs, [](const HmiSobj& o, size_t) {
    std::ostringstream s;
    s << "{" << o.foreground << ", " << o.background << ", " << o.brush << ", " << o.pattern << ", " << tr(o.world)
      << ", " << o.parent << ", " << bx(o.box) << ", " << o.tx << ", " << o.ty << ", " << o.rotCentreX << ", "
      << o.rotCentreY << ", " << o.alpha << "}";
    return s.str();
  });
  e.table("HmiSobjc", "hmi_sobjsc", true, d.sobjsc, [](const HmiSobjc& o, size_t) {
    std::ostringstream s;
    s << "{" << o.id << ", " << o.type << ", " << o.index << ", " << o.basetrans << ", " << int(o.visible) << ", "
      << o.layer << "}";
    return s.str();
  }, false);
  auto ref = [](const HmiObjRef& r, size_t) { return "{" + std::to_string(r.kind) + ", " + std::to_string(r.index) + "}"; };
  e.table("HmiObjRef", "hmi_children", true, d.children, ref);
  e.table("HmiObjRef", "hmi_sequence", true, d.sequence, ref);
  e.table("HmiBasetrans", "hmi_basetrans", true, d.basetrans, [](const HmiBasetrans& b, size_t) {
    std::ostringstream s;
    s << "{" << b.a << ", " << b.b << ", " << b.c << ", " << b.d << ", " << b.rotation << "}";
    return s.str();
  });
  e.table("HmiOfftrans", "hmi_offtrans", true, d.offtrans, [](const HmiOfftrans& b, size_t) {
    std::ostringstream s;
    s << "{" << b.tx << ", " << b.ty << ", " << b.px << ", " << b.py << "}";
    return s.str();
  });
  e.table("HmiLine", "hmi_lines", true, d.lines, [](const HmiLine& l, size_t) {
    return "{" + std::to_string(l.pointCount) + ", " + std::to_string(l.firstCoord) + "}";
  });
  e.table("HmiCoord", "hmi_coords", true, d.coords, [](const HmiCoord& p, size_t) {
    return "{" + std::to_string(p.x) + ", " + std::to_string(p.y) + "}";
  });
  e.table("HmiRect", "hmi_rects", true, d.rects, [](const HmiRect& r, size_t) {
    std::ostringstream s;
    s << "{" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << ", " << int(r.filled) << "}";
    return s.str();
  });
  e.table("HmiLabel", "hmi_labels", false, d.labels, [](const LabelRec& l, size_t) {
    return "{" + c_literal(l.text) + ", " + std::to_string(l.font) + ", " + bx(l.box) + "}";
  });
  e.table("HmiClip", "hmi_clips", false, d.clips, [](const HmiClip& k, size_t) {
    std::ostringstream s;
    s << "{" << k.xOffset << ", " << k.yOffset << ", " << k.width << ", " << k.height << "}";
    return s.str();
  });
  e.table("HmiBrush", "hmi_brushes", true, d.brushes, [](const HmiBrush& b, size_t) {
    return "{" + std::to_string(b.width) + ", 0, 0, 0}";
  });
  std::vector<HmiPattern> patterns = d.patterns;
  if (patterns.empty()) {
    HmiPattern solid{};
    for (auto& r : solid.rows) r = 0xFFFF;
    patterns.push_back(solid);
  }
  e.table("HmiPattern", "hmi_patterns", false, patterns, [](const HmiPattern& p, size_t) {
    std::ostringstream s;
    s << "{{";
    for (int i = 0; i < 16; ++i) s << (i ? ", " : "") << p.rows[i];
    s << "}, " << p.kind << ", nullptr}";
    return s.str();
  });

  // Names in byte order; the position is the animation id.
  std::vector<std::pair<std::string, std::vector<int32_t>>> names(d.names.begin(), d.names.end());
  std::vector<HmiFuncFIndex> findexs;
  std::vector<int32_t> firsts;
  for (const auto& n : names) {
    firsts.push_back(static_cast<int32_t>(findexs.size()));
    for (int32_t f : n.second) findexs.push_back(HmiFuncFIndex{0, f});
  }
  e.table("HmiFuncIndex", "hmi_funcIndex", true, names, [&](const auto& n, size_t i) {
    return "{" + c_literal(n.first) + ", " + std::to_string(firsts[i]) + ", " + std::to_string(n.second.size()) + "}";
  });
  e.table("HmiFuncFIndex", "hmi_funcFIndexs", true, findexs, [](const HmiFuncFIndex& f, size_t) {
    return "{" + std::to_string(f.kind) + ", " + std::to_string(f.func) + "}";
  });
  e.table("HmiFunc", "hmi_funcs", true, d.funcs, [](const HmiFunc& f, size_t) {
    std::ostringstream s;
    s << "{" << f.argument << ", " << f.count << ", " << f.target << ", " << f.kind << "}";
    return s.str();
  });
  std::vector<int32_t> cur;
  for (const auto& n : names) {
    auto it = d.initial.find(n.first);
    cur.push_back(it == d.initial.end() ? 0 : it->second);
  }
  e.table("int32_t", "hmi_curValue", false, cur, [](int32_t v, size_t) { return std::to_string(v); }, false);
  e.table("HmiState", "hmi_states", true, d.states, [](const HmiState& s, size_t) {
    std::ostringstream o;
    o << "{" << s.value << ", " << s.flags << ", " << s.basetrans << ", " << s.offtrans << ", " << s.foreground << ", "
      << s.background << ", " << s.pattern << ", " << s.brush << ", " << s.alpha << "}";
    return o.str();
  });
  e.table("HmiDeck", "hmi_decks", true, d.decks, [](const HmiDeck& k, size_t) {
    return "{" + std::to_string(k.value) + ", " + std::to_string(k.firstChild) + ", " + std::to_string(k.childCount) + "}";
  });
  auto cust = [](const auto& c, size_t) {
    std::ostringstream s;
    s << "{" << c.code << ", " << int(c.flags) << ", " << c.value << ", " << c.minimum << ", " << c.maximum << "}";
    return s.str();
  };
  e.table("HmiCustI", "hmi_custI", false, d.custI, cust);
  e.table("HmiCustF", "hmi_custF", false, d.custF, cust);
  out << "\n";
  for (size_t i = 0; i < d.custS.size(); ++i) {
    out << "static char hmi_custS_text_" << i << "[] = " << c_literal(d.custS[i].text) << ";\n";
  }
  e.table("HmiCustS", "hmi_custS", false, d.custS, [](const CustSRec& c, size_t i) {
    return "{" + std::to_string(c.code) + ", " + std::to_string(c.flags) + ", hmi_custS_text_" + std::to_string(i) +
           ", -1, 0}";
  });
  // Fonts are rasterised here, with every character the design's texts use.
  {
    std::vector<std::string> texts;
    for (const auto& l : d.labels) texts.push_back(l.text);
    for (const auto& cs : d.custS) texts.push_back(cs.text);
    std::vector<FontSpec> specs;
    for (const FontRec& f : d.fonts) specs.push_back(FontSpec{f.xlfd, f.ttf, f.pixels});
    std::string error;
    std::string fontTables;
    if (!font_tables_for(specs, texts, fontTables, error)) throw CompileError(error);
    out << fontTables;
  }
  std::vector<int> none;
  e.table("uint8_t", "hmi_pixelbits", true, none, [](int, size_t) { return std::string(); });
  e.table("HmiRaster", "hmi_rasters", false, d.rasterFiles, [](const std::string&, size_t) {
    return std::string("{{-1, -1, -1}, -1, -1, -1, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, nullptr, nullptr, 0}");
  });
  out << "\n";
  for (size_t i = 0; i < d.images.size(); ++i) {
    out << "static char hmi_image_file_" << i << "[] = " << c_literal(d.images[i].first) << ";\n";
  }
  e.table("HmiImageObj", "hmi_imageobjs", false, d.images, [](const auto& im, size_t i) {
    return "{hmi_image_file_" + std::to_string(i) + ", 0, " + std::to_string(im.second) + "}";
  });
  e.table("HmiTextio", "hmi_textios", false, d.textios, [](const HmiTextio& t, size_t) {
    std::ostringstream s;
    s << "{0, 0, 0, 0, 0, " << int(t.alignment) << ", " << int(t.numberType) << ", 0, 0, 0, 0, " << t.label
      << ", 0, 0, 0, 0, 0, 0, 0, " << t.highlight << ", {}, nullptr, 0}";
    return s.str();
  });
}

int run(int argc, char** argv) {
  std::string output;
  bool logicNames = false;
  std::string checkFile, imageDir = ".";
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "-o" || a == "--check" || a == "--images") && i + 1 == argc) {
      std::fprintf(stderr, "hmi_designc: %s: expected a name after it, found the end of the command\n", a.c_str());
      return 2;
    }
    if (a == "-o") {
      output = argv[++i];
    } else if (a == "--check-logic-names") {
      logicNames = true;
    } else if (a == "--check") {
      checkFile = argv[++i];
    } else if (a == "--images") {
      imageDir = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "hmi_designc: unknown option %s\n", a.c_str());
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (output.empty() || files.empty()) {
    std::fprintf(stderr,
                 "usage: hmi_designc [--check-logic-names] [--check FILE --images DIR] -o out.cpp file.yaml...\n");
    return 2;
  }
  Design d;
  // Messages point into the sources until the end.
  std::vector<YamlText> sources(files.size());
  std::vector<YAML::Node> roots;
  std::vector<std::string> shown;
  try {
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string& f = files[i];
      std::string why;
      if (!yaml_read(f, &sources[i], &why)) throw CompileError(why);
      try {
        roots.push_back(YAML::Load(sources[i].bytes));
      } catch (const YAML::Exception& e) {
        throw CompileError(yaml_error(sources[i], e));
      }
      checkRoot(roots.back(), sources[i]);
      size_t slash = f.find_last_of('/');
      shown.push_back(slash == std::string::npos ? f : f.substr(slash + 1));
    }
    Compiler c(d, logicNames);
    for (size_t i = 0; i < roots.size(); ++i) c.definitions(roots[i], sources[i]);
    for (size_t i = 0; i < roots.size(); ++i) c.objects(roots[i], sources[i]);
    if (d.sequence.empty()) {
      throw CompileError((files.size() == 1 ? files[0] + ": " : "") +
                         "expected at least one object under 'objects:' in the design, found none");
    }
    c.startValues();
    if (logicNames) checkLogicNames(d);
    bake(d);
    if (!checkFile.empty()) {
      std::vector<std::string> strings;
      loadRouting(d, strings);
      DesignCheckInput in;
      in.checkFile = checkFile;
      in.imageDir = imageDir;
      for (const FontRec& f : d.fonts) in.fonts.push_back(DesignCheckFont{f.ttf, f.pixels});
      if (logicNames) {
        for (const char* n : kLogicNames) in.logicNames.emplace_back(n);
      }
      in.absentName = kAbsentLogicName;
      std::string fault;
      const std::vector<std::string> problems = design_check(in, &fault);
      if (!fault.empty()) throw CompileError(fault);
      for (const std::string& p : problems) std::fprintf(stderr, "hmi_designc: check: %s\n", p.c_str());
      if (!problems.empty()) return 1;
    }
  } catch (const CompileError& e) {
    std::fprintf(stderr, "hmi_designc: %s\n", e.what());
    return 1;
  } catch (const YAML::Exception& e) {
    std::fprintf(stderr, "hmi_designc: line %d: %s\n", e.mark.line + 1, e.msg.c_str());
    return 1;
  }
  std::ostringstream text;
  try {
    emit(d, text, shown);
  } catch (const CompileError& e) {
    std::fprintf(stderr, "hmi_designc: %s\n", e.what());
    return 1;
  }
  std::string why;
  if (!write_whole_file(output, text.str(), &why)) {
    std::fprintf(stderr, "hmi_designc: %s\n", why.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
