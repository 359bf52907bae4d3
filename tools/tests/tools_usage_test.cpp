// The design compiler and the language-table converter as a user meets them:
// bad input gets one line naming the file, line and column, what was expected
// and what was found, a non-zero exit, and no output file, whole or partial.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tests/run_tool.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct ToolUsage : testing::Test {
  void SetUp() override { ASSERT_FALSE(folder.path.empty()); }
  std::string write(const std::string& name, const std::string& text) { return folder.write(name, text); }
  std::set<std::string> files() { return folder.files(); }
  tool_test::Folder folder;
  const std::string& dir = folder.path;
};

// One refusal: the input (none: no file is written), the tool's whole
// standard error without its "tool: " prefix, the exit status, and options.
struct Refusal {
  std::string name;
  std::optional<std::string> text;
  std::string err;
  int status = 1;
  std::vector<std::string> options = {};
};

const char kRect[] = "objects:\n  - group: screen\n    children:\n      - rect: r\n        box: [0, 0, 10, 10]\n";
const char kParts[] = "(brushes, components, fonts, initial, names, objects, patterns, window)";

// A group of `fan` of the level below, `levels` deep, on one line: the first
// of each level is written out with an anchor, the others are aliases of it.
// A leaf is 9 nodes, a group 5 and its children.
std::string alias_level(int fan, int l) {
  if (l == 0) return "&l0 {rect: r, box: [0, 0, 1, 1]}";
  std::string s = "&l" + std::to_string(l) + " {group: g" + std::to_string(l) + ", children: [" + alias_level(fan, l - 1);
  for (int k = 1; k < fan; ++k) s += ", *l" + std::to_string(l - 1);
  return s + "]}";
}
std::string alias_tower(int fan, int levels) { return "objects:\n  - " + alias_level(fan, levels) + "\n"; }

// Components c1..c6, each a group of six of the one below (a, b, .. f); c0 a
// rect. Component l is named on line 2l + 2, its object on 2l + 3.
std::string component_tower() {
  std::string s = "components:\n  c0:\n    object: {rect: \"${name}\", box: [0, 0, 1, 1]}\n";
  for (int l = 1; l <= 6; ++l) {
    s += "  c" + std::to_string(l) + ":\n    object: {group: \"${name}\", children: [";
    for (char k = 'a'; k <= 'f'; ++k)
      s += std::string(k == 'a' ? "" : ", ") + "{use: c" + std::to_string(l - 1) + ", name: " + k + "}";
    s += "]}\n";
  }
  return s + "objects:\n  - use: c6\n    name: top\n";
}

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// A gauge of 20000 states (values 0 to 19999 on lines 9 to 20008) used 30
// times in a row (g0 to g29 on lines 20013 to 20042), the row used once on
// line 20044: 31 objects.
std::string state_row() {
  std::string s = "components:\n  gauge:\n    object:\n      rect: \"${name}\"\n      box: [0, 0, 1, 1]\n"
                  "      states:\n        - anim: needle\n          values:\n";
  for (int v = 0; v < 20000; ++v) s += "            - {value: " + std::to_string(v) + "}\n";
  s += "  row:\n    object:\n      group: \"${name}\"\n      children:\n";
  for (int k = 0; k < 30; ++k) s += "        - {use: gauge, name: g" + std::to_string(k) + "}\n";
  return s + "objects:\n  - use: row\n    name: top\n";
}

// Components c0 to c5, each handing its parameter four times over to the one
// below: c5 gets 1024 bytes from the object on line 21, c4 4096 from c5's
// object on line 19, .. c0 1048576 from c1's on line 7, at column 50.
std::string argument_tower() {
  std::string s = "components:\n  c0:\n    params: [p]\n    object: {label: \"${name}\", text: \"${p}\"}\n";
  for (int l = 1; l <= 5; ++l) {
    s += "  c" + std::to_string(l) + ":\n    params: [p]\n    object: {use: c" + std::to_string(l - 1) +
         ", name: \"${name}\", args: {p: \"${p}${p}${p}${p}\"}}\n";
  }
  return s + "objects:\n  - {use: c5, name: top, args: {p: " + std::string(1024, 'a') + "}}\n";
}

const char kStates[] = "objects:\n  - rect: frame\n    box: [0, 0, 10, 10]\n    states:\n";

// A deck d of cards 0 and 1 on lines 2 to 6, named d; `initial` goes on line 4.
std::string deck(const std::string& initial = "") {
  return "objects:\n  - deck: d\n    anim: d\n" + initial +
         "    cards:\n      - {value: 0, children: []}\n      - {value: 1, children: []}\n";
}

TEST_F(ToolUsage, TheDesignCompilerRefusesBadInputWithOneLine) {
  fs::create_directory(dir + "/folder");
  const std::string parts = std::string("expected a map of the design's parts ") + kParts;
  const Refusal cases[] = {
      {"folder", std::nullopt, "folder: expected a file, found a folder"},
      {"missing.yaml", std::nullopt, "missing.yaml: cannot open (No such file or directory)"},
      // What a design needs.
      {"empty.yaml", "", "empty.yaml: " + parts + ", found an empty file"},
      {"comments.yaml", "# the screens\n\n  # come later\n", "comments.yaml: " + parts + ", found only comments"},
      {"braces.yaml", "{}\n", "braces.yaml: " + parts + ", found an empty map"},
      {"list.yaml", "- rect: r\n", "list.yaml:1:1: " + parts + ", found a list of 1 entry"},
      {"part.yaml", "object:\n  - group: g\n",
       "part.yaml:1:1: expected one of the keys brushes, components, fonts, initial, names, objects, patterns, window, "
       "found \"object\""},
      {"fonts_only.yaml", "fonts: []\n",
       "fonts_only.yaml: expected at least one object under 'objects:' in the design, found none"},
      {"five.yaml", "objects: 5\n", "five.yaml:1:10: objects: expected a list, found \"5\""},
      {"string.yaml", "objects: \"" + std::string(1000000, 'a') + "\"\n",
       "string.yaml:1:10: objects: expected a list, found \"aaaaaaaaaaaaaaaaaaaaaaaa...\" (1000000 bytes)"},
      {"states.yaml", std::string(kRect) + "        states: 5\n",
       "states.yaml:6:17: object 'screen/r': states: expected a list, found \"5\""},
      {"children.yaml", "objects:\n  - group: screen\n    children: {a: 1}\n",
       "children.yaml:3:15: object 'screen': children: expected a list, found a map"},
      // Sizes, counts and nesting: what was exceeded.
      {"big.yaml", "names: [a]\n#" + std::string(16 * 1024 * 1024 - 12, ' ') + "\n",
       "big.yaml: expected at most 16777216 bytes in a design file, found 16777217"},
      // The root map, its key and the list are 3 nodes: entry 999998 is
      // the 1000001st, on line 999999.
      {"nodes.yaml", "names:\n" + repeat("  - a\n", 1000001),
       "nodes.yaml:999999:5: the file holds more than the 1000000 nodes a design file may hold"},
      // The same with an alias among them: still the file's own nodes.
      {"nodes_alias.yaml", "names:\n  - &a a\n  - *a\n" + repeat("  - a\n", 999999),
       "nodes_alias.yaml:999999:5: the file holds more than the 1000000 nodes a design file may hold"},
      // Ten to the ninth leaves once expanded: refused while counting, at
      // the first alias of level 5 (levels of 95, 955, .. 955555 nodes).
      {"laughs.yaml", alias_tower(10, 9),
       "laughs.yaml:2:517: aliases expand the file past the 1000000 nodes a design file may hold"},
      // 55987 objects from 17 lines: the 32768th, in the order they are made,
      // is the fourth rect (d) of top's fourth (d), its fourth (d), first (a),
      // third (c) and third (c) group: c0's object on line 3, each component
      // used on the line of the one above, c6 on line 17; the k-th use of a
      // line starts in column 43 + 20k.
      {"many.yaml", component_tower(),
       "many.yaml (component c0, used at many.yaml (component c1, used at many.yaml (component c2, used at many.yaml "
       "(component c3, used at many.yaml (component c4, used at many.yaml (component c5, used at many.yaml "
       "(component c6, used at many.yaml:17:5):15:103):13:103):11:43):9:83):7:83):5:103):3:13: object "
       "'top/d/d/a/c/c': the design expands past the 32767 objects it may hold"},
      // Each table is bounded as it fills, not the objects alone: the first
      // three gauges make 60000 states, the 5537th of the fourth (value 5536)
      // is the 65537th.
      {"state_row.yaml", state_row(),
       "state_row.yaml (component gauge, used at state_row.yaml (component row, used at state_row.yaml:20044:5):"
       "20016:11):5545:15: object 'top/g3': the design expands past the 65536 states it may hold"},
      // A million bytes of text, used twice: 2000000 bytes.
      {"text_twice.yaml",
       "components:\n  big:\n    object: {label: \"${name}\", text: \"" + std::string(1000000, 'a') +
           "\"}\nobjects:\n  - group: screen\n    children:\n      - {use: big, name: a}\n"
           "      - {use: big, name: b}\n",
       "text_twice.yaml (component big, used at text_twice.yaml:8:9):3:38: object 'screen/b': the design expands "
       "past the 1048576 bytes of text it may hold"},
      // Handed down, arguments of 1024, 4096, .. 262144 bytes make 349184;
      // with the 1048576 that c1 hands to c0 they pass the bound.
      {"arguments.yaml", argument_tower(),
       "arguments.yaml (component c1, used at arguments.yaml (component c2, used at arguments.yaml (component c3, "
       "used at arguments.yaml (component c4, used at arguments.yaml (component c5, used at arguments.yaml:21:5):"
       "19:13):16:13):13:13):10:13):7:50: the design expands past the 1048576 bytes of component arguments it may "
       "hold"},
      {"long_value.yaml",
       "components:\n  big:\n    params: [p]\n    object: {label: \"${name}\", text: \"" + repeat("${p}", 1000) +
           "\"}\nobjects:\n  - {use: big, name: a, args: {p: " + std::string(2000, 'a') + "}}\n",
       "long_value.yaml (component big, used at long_value.yaml:6:5):4:38: object 'a': expected a value of at most "
       "1048576 bytes once its parameters are put in, found more"},
      // Under the key, 200 lists: the 200th opens the 201st level.
      {"deep.yaml", "objects: " + std::string(100000, '[') + std::string(100000, ']') + "\n",
       "deep.yaml:1:209: expected lists and maps nested at most 200 deep, found one more inside"},
      {"key.yaml", std::string(1048576, 'k') + ": 1\n",
       "key.yaml:1:1048577: expected a key of at most 1024 characters, found \"kkkkkkkkkkkkkkkkkkkkkkkk...\" (1048576 "
       "bytes)"},
      {"twice.yaml", std::string(kRect) + "        box: [0, 0, 20, 20]\n",
       "twice.yaml:6:9: expected each key once in a map, found \"box\" again (first on line 5)"},
      {"twice_top.yaml", std::string(kRect) + "objects: []\n",
       "twice_top.yaml:6:1: expected each key once in a map, found \"objects\" again (first on line 1)"},
      // Text: UTF-8 in the file, ISO 8859-1 in the tables.
      {"euro.yaml",
       "objects:\n  - group: screen\n    children:\n      - label: price\n        text: \"5 \xE2\x82\xAC\"\n",
       "euro.yaml:5:18: object 'screen/price': text: expected characters of ISO 8859-1, found \"\xE2\x82\xAC\" "
       "(U+20AC) in \"5 \xE2\x82\xAC\""},
      {"fffe.yaml", "objects:\n  - label: t\n    text: \"caf\xFF\xFE\"\n",
       "fffe.yaml:3:15: expected UTF-8 text, found the bytes 0xFF 0xFE"},
      {"latin1.yaml", "objects:\n  - label: t\n    text: caf\xE9\n",
       "latin1.yaml:3:14: expected UTF-8 text, found the byte 0xE9"},
      {"nul.yaml", "objects:\n  - label: t\n    text: a\0b\n"s,
       "nul.yaml:3:12: expected printable text, found the control character U+0000"},
      // The runtime draws no control character, however the text is written.
      {"block.yaml", "objects:\n  - label: a\n    text: |\n      hello\n",
       "block.yaml:3:11: object 'a': text: expected printable characters, found the control character U+000A in "
       "\"hello\\n\""},
      {"bell.yaml", "objects:\n  - label: a\n    text: \"ding\\x07\"\n",
       "bell.yaml:3:16: object 'a': text: expected printable characters, found the control character U+0007 in "
       "\"ding\\x07\""},
      {"raw_tab.yaml", "objects:\n  - label: a\n    text: \"a\tb\"\n",
       "raw_tab.yaml:3:13: object 'a': text: expected printable characters, found the control character U+0009 in "
       "\"a\\tb\""},
      {"nel.yaml", "objects:\n  - textio: a\n    text: \"a\xC2\x85\"\n",
       "nel.yaml:3:13: object 'a': text: expected printable characters, found the control character U+0085 in "
       "\"a\\u0085\""},
      {"nel_escape.yaml",
       "objects:\n  - rect: a\n    box: [0, 0, 1, 1]\n    strings: [{code: 0, text: \"\\u0085\"}]\n",
       "nel_escape.yaml:4:32: object 'a': text: expected printable characters, found the control character U+0085 "
       "in \"\\u0085\""},
      // The parser's faults in the designer's words.
      {"broken.yaml", "objects:\n  - rect: frame\n    box: [0, 0, 10\n",
       "broken.yaml:4:1: expected ']' to end the list, found the end of the file"},
      // A quoted text ends on its line: the parser would take the next
      // quote, or the end of the file, for the closing one.
      {"unclosed.yaml", "objects:\n  - label: a\n    text: \"abc\n",
       "unclosed.yaml:4:1: expected '\"' to end the text begun at 3:11, found the end of the file"},
      {"unclosed_mid.yaml", "objects:\n  - label: a\n    text: \"abc\n  - label: b\n    text: def\n",
       "unclosed_mid.yaml:6:1: expected '\"' to end the text begun at 3:11, found the end of the file"},
      {"unclosed_later.yaml", "objects:\n  - label: a\n    text: \"abc\n  - label: b\n    text: x\"\n",
       "unclosed_later.yaml:3:15: expected '\"' to end the text begun at 3:11 on its line, found the end of the line"},
      {"unclosed_single.yaml", "objects:\n  - label: a\n    text: &t 'it''s\n",
       "unclosed_single.yaml:4:1: expected \"'\" to end the text begun at 3:14, found the end of the file"},
      // The parser would read the first document only.
      {"documents.yaml", std::string(kRect) + "---\n" + kRect,
       "documents.yaml:6:1: expected one document in a design file, found a second ('---')"},
      {"colon.yaml", "objects:\n  - label: t\n    text: Time: 12\n",
       "colon.yaml:3:15: expected a key at the map's indentation, or a text holding ': ' in quotes, found \": 12\""},
      {"indent.yaml", "objects:\n  - rect: frame\n   box: [0, 0, 1, 1]\n",
       "indent.yaml:3:4: expected the list's next entry ('- ') at its indentation, found \"box: [0, 0, 1, 1]\""},
      {"tab.yaml", "objects:\n\t- rect: x\n", "tab.yaml:2:1: expected blanks to indent the line, found a tab"},
      {"anchor.yaml", "objects:\n  - *screen\n",
       "anchor.yaml:2:5: expected an anchor ('&name') before its alias, found \"*screen\""},
      // Values.
      {"nan.yaml", "objects:\n  - group: screen\n    rotate: nan\n",
       "nan.yaml:3:13: object 'screen': rotate: expected a finite number from -100000 to 100000, found \"nan\""},
      {"inf.yaml", "objects:\n  - group: screen\n    scale: [inf, 1]\n",
       "inf.yaml:3:13: object 'screen': scale: expected a finite number from -100000 to 100000, found \"inf\""},
      {"far.yaml", "objects:\n  - group: screen\n    rotate: 1e6\n",
       "far.yaml:3:13: object 'screen': rotate: expected a finite number from -100000 to 100000, found \"1e6\""},
      {"box.yaml", "objects:\n  - group: screen\n    children:\n      - rect: r\n        box: [0, 0, 10, 99999]\n",
       "box.yaml:5:25: object 'screen/r': box: expected a number from -32768 to 32767, found \"99999\""},
      {"fg.yaml", std::string(kRect) + "        fg: 0x1FFFFFFFF\n",
       "fg.yaml:6:13: object 'screen/r': fg: expected a colour #RRGGBB or a 32-bit number, found \"0x1FFFFFFFF\""},
      {"huge.yaml", std::string(kRect) + "        fg: 99999999999999999999\n",
       "huge.yaml:6:13: object 'screen/r': fg: expected a colour #RRGGBB or a 32-bit number, found "
       "\"99999999999999999999\""},
      {"hash.yaml", std::string(kRect) + "        fg: \"#12 456\"\n",
       "hash.yaml:6:13: object 'screen/r': fg: expected a colour #RRGGBB or a 32-bit number, found \"#12 456\""},
      {"nobox.yaml", "objects:\n  - group: screen\n    children:\n      - rect: r\n",
       "nobox.yaml:4:9: object 'screen/r': box: expected a list of 4 numbers, found nothing"},
      {"unknown_key.yaml", std::string(kRect) + "        colour: 3\n",
       "unknown_key.yaml:6:9: object 'screen/r': expected one of the keys alpha, at, bg, box, brush, fg, filled, "
       "fixeds, hidden, ints, layer, pattern, pivot, rect, rotate, scale, states, static, strings, found \"colour\""},
      {"unsorted_states.yaml",
       std::string(kStates) + "      - anim: needle_angle\n        values:\n          - {value: 5}\n"
                              "          - {value: 5}\n",
       "unsorted_states.yaml:8:21: object 'frame': value: expected a value above 5 (state values rise), found \"5\""},
      // Fonts are loaded where they are named.
      {"no_font.yaml",
       "fonts:\n  - {name: f, xlfd: x, width: 8, height: 18, ttf: /nonexistent.ttf}\n" + std::string(kRect),
       "no_font.yaml:2:51: ttf: expected a TrueType font file, found \"/nonexistent.ttf\" (No such file or directory)"},
      {"not_font.yaml",
       "fonts:\n  - {name: f, xlfd: x, width: 8, height: 18, ttf: not_font.yaml}\n" + std::string(kRect),
       "not_font.yaml:2:51: ttf: expected a TrueType font file, found \"not_font.yaml\" (not a font)"},
      // Start values: of a name the design has, given once, of a card.
      {"initial_unknown.yaml", deck() + "initial: {mian_deck: 2}\n",
       "initial_unknown.yaml:7:11: initial: expected an animation name the design has, found \"mian_deck\""},
      {"initial_no_card.yaml", deck("    initial: 5\n"),
       "initial_no_card.yaml:4:14: object 'd': initial: expected the value of one of its cards (0, 1), found \"5\""},
      {"initial_other_card.yaml", deck() + "initial: {d: 5}\n",
       "initial_other_card.yaml:2:5: object 'd': expected a card of value 5, the value \"d\" starts at "
       "(initial_other_card.yaml:7:14), found the cards 0, 1"},
      {"initial_two.yaml", deck("    initial: 1\n") + "initial: {d: 0}\n",
       "initial_two.yaml:4:14: object 'd': initial: expected \"d\" to start at one value, found 1 here and 0 at "
       "initial_two.yaml:8:14"},
      {"initial_none_two.yaml", deck("    initial: none\n") + "initial: {d: 1}\n",
       "initial_none_two.yaml:4:14: object 'd': initial: expected \"d\" to start at one value, found none here and 1 "
       "at initial_none_two.yaml:8:14"},
      // Names and components: names are shown in messages, printable and short.
      {"name_newline.yaml",
       "objects:\n  - group: screen\n    children:\n      - {rect: \"a\\nb\", box: [0, 0, 1, 1]}\n",
       "name_newline.yaml:4:16: object 'screen': object name: expected a name of printable characters, found "
       "\"a\\nb\""},
      {"name_escape.yaml",
       "components:\n  \"c\\e[31m\":\n    object: {rect: r, box: [0, 0, 1, 1]}\nobjects:\n  - {use: c, name: x}\n",
       "name_escape.yaml:2:3: component name: expected a name of printable characters, found \"c\\x1B[31m\""},
      {"name_use.yaml",
       "components:\n  c:\n    object: {rect: r, box: [0, 0, 1, 1]}\nobjects:\n  - {use: c, name: \"x\\ty\"}\n",
       "name_use.yaml:5:20: name: expected a name of printable characters, found \"x\\ty\""},
      {"name_long.yaml", "objects:\n  - group: " + std::string(100000, 'n') + "\n",
       "name_long.yaml:2:12: object name: expected a name of at most 128 characters, found "
       "\"nnnnnnnnnnnnnnnnnnnnnnnn...\" (100000 bytes)"},
      {"params_twice.yaml",
       "components:\n  c:\n    params: [p, p]\n    object: {rect: r, box: [0, 0, 1, 1]}\n"
       "objects:\n  - {use: c, name: x}\n",
       "params_twice.yaml:3:17: params: expected each parameter once, found \"p\" again"},
      {"keep_twice.yaml",
       std::string(kStates) + "      - anim: needle\n        values:\n          - {value: 0, keep: [fg, fg]}\n",
       "keep_twice.yaml:7:35: object 'frame': keep: expected each of fg, bg, brush, pattern or alpha once, found "
       "\"fg\" again"},
      {"reserved.yaml", std::string(kStates) + "      - anim: nuvraTeStEvEnT\n        values: [{value: 0}]\n",
       "reserved.yaml:5:15: object 'frame': expected an animation name the runtime does not reserve, found "
       "\"nuvraTeStEvEnT\""},
      {"component_arg.yaml",
       "components:\n  tag:\n    params: [anim]\n    object:\n      rect: ${name}\n      box: [0, 0, 10, 10]\n"
       "objects:\n  - group: screen\n    children:\n      - use: tag\n        name: first\n",
       "component_arg.yaml:10:9: object 'screen': args: expected the argument \"anim\" of component \"tag\", "
       "found none"},
      // The logic's names, as the product build checks them: the first few
      // of the 404 missing, not a line of all of them.
      {"no_logic_names.yaml",
       std::string(kStates) + "      - anim: splash_screen_opacity\n        values: [{value: 0}]\n",
       "expected the 405 animation names the logic uses, found 404 of them missing: splash_screen_layer, "
       "tarvo_spotlight_image_position, tarvo_spotlight_image_opacity, tarvo_splash_logo_opacity, background_deck and "
       "399 more",
       1, {"--check-logic-names"}},
      {"absent.yaml", std::string(kStates) + "      - anim: info_title_text\n        values: [{value: 0}]\n",
       "absent.yaml:5:15: object 'frame': expected another animation name: the logic asks for \"info_title_text\", "
       "and the design must leave it out",
       1, {"--check-logic-names"}},
  };
  for (const Refusal& c : cases) {
    if (c.text) write(c.name, *c.text);
    std::vector<std::string> argv = {HMI_DESIGNC};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {"-o", "out.cpp", c.name});
    const tool_test::Result r = tool_test::run(argv, dir);
    EXPECT_EQ(c.status, r.status) << c.name;
    EXPECT_EQ("hmi_designc: " + c.err + "\n", r.err) << c.name;
    EXPECT_FALSE(fs::exists(dir + "/out.cpp")) << c.name;
    EXPECT_FALSE(fs::exists(dir + "/out.cpp.part")) << c.name;
  }
}

// The check file is read whole, and its values' types checked, before the
// check runs: a fault is one line as the design's are.
TEST_F(ToolUsage, TheDesignCompilerRefusesABadCheckFileWithOneLine) {
  write("design.yaml", kRect);
  write("two.txt", "0 \"a\"\n1 \"b\"\n");
  write("latin1.txt", "0 \"caf\xE9\"\n");
  write("continuation.txt", "0 \"\xC3(\"\n");
  const std::string screen = "screens:\n  - screen: s\n";
  const Refusal cases[] = {
      {"nested.yaml", "languages: [[a]]\n" + screen,
       "nested.yaml:1:13: languages: expected a text, found a list of 1 entry"},
      {"plain.yaml", screen + "    texts:\n      t: {plain: [[1]]}\n",
       "plain.yaml:4:19: plain: expected a text, found a list of 1 entry"},
      {"screens.yaml", "screens: 5\n", "screens.yaml:1:10: screens: expected a list of screens, found \"5\""},
      {"no_screens.yaml", "languages: [two.txt]\n",
       "no_screens.yaml:1:1: the check file: expected the key screens, found none"},
      {"key.yaml", screen + "    valuez: {t: [0, 1]}\n",
       "key.yaml:3:5: screens: expected one of the keys app, chosen, contrast, list, overlay, pages, screen, setup, "
       "texts, tiles, title, values, found \"valuez\""},
      {"overlay.yaml", screen + "    overlay: maybe\n",
       "overlay.yaml:3:14: overlay: expected true or false, found \"maybe\""},
      // A list names the name that shows its scroll bar, not whether it has one.
      {"scroll_bar.yaml", screen + "    list: {cursor: c, scroll_bar: true}\n",
       "scroll_bar.yaml:3:23: list: expected one of the keys bar, cursor, lines, found \"scroll_bar\""},
      {"title.yaml", "style:\n  title: {x: 1, colour: \"#FFFFFF\", font: f}\n" + screen,
       "title.yaml:2:10: title: expected the key y, found none"},
      {"app_marks.yaml", "style:\n  app_marks: {lit: {colour: \"#3A9BFF\", size: [6, 6]}}\n" + screen,
       "app_marks.yaml:2:14: app_marks: expected the key dim, found none"},
      {"popup.yaml", "style:\n  popup: [[warnings_deck, 1], [warnings_deck]]\n" + screen,
       "popup.yaml:2:31: popup: expected a step [name, value], found a list of 1 entry"},
      {"contrast.yaml", screen + "    contrast: lots\n",
       "contrast.yaml:3:15: contrast: expected a contrast ratio from 0 to 21, found \"lots\""},
      {"screen_name.yaml", "screens:\n  - screen: \"a\\tb\"\n",
       "screen_name.yaml:2:13: screen: expected a name of printable characters, found \"a\\tb\""},
      {"long_name.yaml", screen + "    setup: [[" + std::string(200, 'n') + ", 1]]\n",
       "long_name.yaml:3:14: setup: expected a name of at most 128 characters, found \"nnnnnnnnnnnnnnnnnnnnnnnn...\" "
       "(200 bytes)"},
      {"setup.yaml", screen + "    setup: [[t]]\n",
       "setup.yaml:3:13: setup: expected a step [name, value], found a list of 1 entry"},
      // Values: numbers, ranges upward, two or more unless sent after `from`.
      {"range.yaml", screen + "    values:\n      t: [{from: 5, to: 1}]\n",
       "range.yaml:4:25: to: expected a number from 5 to 2147483647, found \"1\""},
      {"single.yaml", screen + "    values:\n      t: [3]\n",
       "single.yaml:4:10: t: expected two values or more, or one with `from` to send it after, found a list of 1 "
       "entry"},
      {"many_values.yaml", screen + "    values:\n      t: [{from: 0, to: 99999}, 1]\n",
       "many_values.yaml:4:33: the check file sends more than the 100000 values it may send"},
      // Texts: as the runtime takes them, from language files read as the
      // language converter reads them.
      {"euro.yaml", screen + "    texts:\n      t: {plain: [\"5 \xE2\x82\xAC\"]}\n",
       "euro.yaml:4:22: plain: expected characters of ISO 8859-1, found \"\xE2\x82\xAC\" (U+20AC) in "
       "\"5 \xE2\x82\xAC\""},
      {"text_id.yaml", "languages: [two.txt]\n" + screen + "    texts:\n      t: {language: [2]}\n",
       "text_id.yaml:5:22: language: expected a number from 0 to 1, found \"2\""},
      {"no_language.yaml", screen + "    texts:\n      t: {language: [0]}\n",
       "no_language.yaml:4:22: language: expected the languages under 'languages:', found none"},
      {"missing_file.yaml", "languages: [nope.txt]\n" + screen,
       "missing_file.yaml:1:13: languages: expected a language file, found \"nope.txt\" (No such file or directory)"},
      {"bad_file.yaml", "languages: [latin1.txt]\n" + screen,
       "latin1.txt:1:7: expected UTF-8 text, found the byte 0xE9"},
      {"continuation.yaml", "languages: [continuation.txt]\n" + screen,
       "continuation.txt:1:4: expected UTF-8 text, found the byte 0xC3"},
      {"unclosed.yaml", screen + "    title: \"t\n",
       "unclosed.yaml:4:1: expected '\"' to end the text begun at 3:12, found the end of the file"},
  };
  for (const Refusal& c : cases) {
    write(c.name, *c.text);
    const tool_test::Result r =
        tool_test::run({HMI_DESIGNC, "--check", c.name, "--images", ".", "-o", "out.cpp", "design.yaml"}, dir);
    EXPECT_EQ(c.status, r.status) << c.name;
    EXPECT_EQ("hmi_designc: " + c.err + "\n", r.err) << c.name;
    EXPECT_FALSE(fs::exists(dir + "/out.cpp")) << c.name;
    EXPECT_FALSE(fs::exists(dir + "/out.cpp.part")) << c.name;
  }
}

TEST_F(ToolUsage, TheDesignCompilerNeedsObjectsInOneOfItsFiles) {
  write("style.yaml", "fonts: []\n");
  write("names.yaml", "names: [a, b]\n");
  tool_test::Result r = tool_test::run({HMI_DESIGNC, "-o", "out.cpp", "style.yaml", "names.yaml"}, dir);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("hmi_designc: expected at least one object under 'objects:' in the design, found none\n", r.err);
  write("screen.yaml", kRect);
  r = tool_test::run({HMI_DESIGNC, "-o", "out.cpp", "style.yaml", "names.yaml", "screen.yaml"}, dir);
  EXPECT_EQ(0, r.status) << r.err;
}

// The output of a compile without its first line, which names the sources.
std::string tables(const std::string& dir, const std::vector<std::string>& files) {
  std::vector<std::string> argv = {HMI_DESIGNC, "-o", "out.cpp"};
  argv.insert(argv.end(), files.begin(), files.end());
  const tool_test::Result r = tool_test::run(argv, dir);
  EXPECT_EQ(0, r.status) << r.err;
  const std::string out = tool_test::slurp(dir + "/out.cpp");
  return out.substr(out.find('\n') + 1);
}

// The rows of the dynamic objects' table in a compiler's output.
std::vector<std::string> object_rows(const std::string& out) {
  std::vector<std::string> rows;
  std::istringstream in(out.substr(out.find(" hmi_dobjs[")));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line) && line != "};") rows.push_back(line);
  return rows;
}

// Deck d shows card 2 (children entry 2: each card holds one rect, made in
// order) and d starts at 2, whether the deck says so or the design's
// `initial:` map does, in either order of the files.
TEST_F(ToolUsage, TheDesignCompilerStartsADeckAtItsNameValueInAnyFileOrder) {
  const std::string cards =
      "    cards:\n      - {value: 0, children: [{rect: a, box: [0, 0, 1, 1]}]}\n"
      "      - {value: 1, children: [{rect: b, box: [0, 0, 1, 1]}]}\n"
      "      - {value: 2, children: [{rect: c, box: [0, 0, 1, 1]}]}\n";
  write("own.yaml", "objects:\n  - deck: d\n    anim: d\n    initial: 2\n" + cards);
  write("deck.yaml", "objects:\n  - deck: d\n    anim: d\n" + cards);
  write("start.yaml", "initial: {d: 2}\n");
  const std::string own = tables(dir, {"own.yaml"});
  EXPECT_EQ(own, tables(dir, {"deck.yaml", "start.yaml"}));
  EXPECT_EQ(own, tables(dir, {"start.yaml", "deck.yaml"}));
  EXPECT_NE(own.find("int32_t hmi_curValue[1] = {\n    2,\n};"), std::string::npos) << own;
  // The deck's row: visible, first child 2, one child, its function 0 of 1.
  const std::vector<std::string> rows = object_rows(own);
  ASSERT_EQ(4u, rows.size());
  EXPECT_NE(rows[0].find("}, 1, 2, 1, 0, 1, {"), std::string::npos) << rows[0];
}

// `none` starts both decks of d empty, d at the least value whose low 18 bits
// no card has: the cards hold 0, 1, 3, 2 and 262148, whose low 18 bits are 4,
// so 5.
TEST_F(ToolUsage, TheDesignCompilerStartsADeckEmptyAtAValueNoCardHas) {
  write("none.yaml",
        "objects:\n  - deck: a\n    anim: d\n    initial: none\n"
        "    cards: [{value: 0, children: [{rect: x, box: [0, 0, 1, 1]}]}, {value: 1}, {value: 3}]\n"
        "  - deck: b\n    anim: d\n    cards: [{value: 2, children: [{rect: y, box: [0, 0, 1, 1]}]}, "
        "{value: 262148}]\n");
  const std::string out = tables(dir, {"none.yaml"});
  EXPECT_NE(out.find("int32_t hmi_curValue[1] = {\n    5,\n};"), std::string::npos) << out;
  // Neither deck (objects 0 and 2) shows a child: first child -1, none.
  const std::vector<std::string> rows = object_rows(out);
  ASSERT_EQ(4u, rows.size());
  EXPECT_NE(rows[0].find("}, 1, -1, 0, 0, 1, {"), std::string::npos) << rows[0];
  EXPECT_NE(rows[2].find("}, 1, -1, 0, 1, 1, {"), std::string::npos) << rows[2];
}

// The runtime draws one byte a character, so the tables hold ISO 8859-1: é is
// 0xE9 (octal 351), Ñ 0xD1 (321), ú 0xFA (372), ö 0xF6 (366), ß 0xDF (337),
// ÿ 0xFF (377), and the no-break space U+00A0 is 0xA0 (240).
TEST_F(ToolUsage, TheDesignCompilerStoresTextsAsTheRuntimeReadsThem) {
  write("texts.yaml",
        "objects:\n  - group: screen\n    children:\n"
        "      - {label: a, text: \"caf\xC3\xA9\"}\n"
        "      - {label: b, text: \"\xC3\x91" "and\xC3\xBA\"}\n"
        "      - {textio: c, text: \"Gr\xC3\xB6\xC3\x9F" "e\", anim: c_text}\n"
        "      - {label: d, text: \"\\u00FF\xC2\xA0" "1\"}\n"
        "      - rect: e\n        box: [0, 0, 1, 1]\n"
        "        strings: [{code: 0, anim: e_text, text: \"\xC3\xA9t\xC3\xA9\"}]\n");
  const tool_test::Result r = tool_test::run({HMI_DESIGNC, "-o", "out.cpp", "texts.yaml"}, dir);
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  const std::string out = tool_test::slurp(dir + "/out.cpp");
  EXPECT_NE(out.find("{\"caf\\351\", -1,"), std::string::npos);
  EXPECT_NE(out.find("{\"\\321and\\372\", -1,"), std::string::npos);
  EXPECT_NE(out.find("{\"Gr\\366\\337e\", -1,"), std::string::npos);
  // The text object's key text starts as its label's.
  EXPECT_NE(out.find("[] = \"Gr\\366\\337e\";"), std::string::npos);
  EXPECT_NE(out.find("{\"\\377\\2401\", -1,"), std::string::npos);
  EXPECT_NE(out.find("[] = \"\\351t\\351\";"), std::string::npos);
  EXPECT_EQ(std::string::npos, out.find("\\303")) << "UTF-8 lead bytes left in the tables";
}

TEST_F(ToolUsage, TheDesignCompilerWritesOnlyWholeFiles) {
  write("ok.yaml", kRect);
  // A quote and a semicolon are part of the name.
  tool_test::Result r = tool_test::run({HMI_DESIGNC, "-o", "it's; x.cpp", "ok.yaml"}, dir);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ((std::set<std::string>{"it's; x.cpp", "ok.yaml"}), files());
  // A refusal leaves the last good output as it was.
  const std::string good = tool_test::slurp(dir + "/it's; x.cpp");
  write("bad.yaml", std::string(kRect) + "        fg: red\n");
  r = tool_test::run({HMI_DESIGNC, "-o", "it's; x.cpp", "bad.yaml"}, dir);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(good, tool_test::slurp(dir + "/it's; x.cpp"));
  EXPECT_EQ((std::set<std::string>{"it's; x.cpp", "ok.yaml", "bad.yaml"}), files());
  r = tool_test::run({HMI_DESIGNC, "-o", "none/x.cpp", "ok.yaml"}, dir);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("hmi_designc: cannot write none/x.cpp: No such file or directory\n", r.err);
  r = tool_test::run({HMI_DESIGNC, "--colour", "-o", "x.cpp", "ok.yaml"}, dir);
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("hmi_designc: unknown option --colour\n", r.err);
  r = tool_test::run({HMI_DESIGNC, "ok.yaml", "-o"}, dir);
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("hmi_designc: -o: expected a name after it, found the end of the command\n", r.err);
}

// Runs the converter on one file as table tCase of three texts.
tool_test::Result convert(const std::string& dir, const std::string& file) {
  return tool_test::run({HMI_LNGC, "--count", "3", "-o", dir + "/out.cpp", "tCase=" + dir + "/" + file});
}

TEST_F(ToolUsage, TheLanguageConverterRefusesBadRowsWithOneLine) {
  fs::create_directory(dir + "/folder");
  const std::string at_limit(35, 'b');
  const Refusal cases[] = {
      {"folder", std::nullopt, "DIR/folder: expected a text file, found a folder"},
      {"missing.txt", std::nullopt, "DIR/missing.txt: cannot open (No such file or directory)"},
      // A row with a column missing.
      {"no_text.txt", "0 \"a\"\n1\n2 \"c\"\n",
       "DIR/no_text.txt:2:2: expected the text in double quotes, found the end of the line"},
      {"no_id.txt", "0 \"a\"\n\"b\"\n2 \"c\"\n", "DIR/no_id.txt:2:1: expected a text id, found \"\\\"b\\\"\""},
      {"no_blank.txt", "0 \"a\"\n1\"b\"\n2 \"c\"\n",
       "DIR/no_blank.txt:2:2: expected a blank after the id, found \"\\\"b\\\"\""},
      {"unterminated.txt", "0 \"a\"\n1 \"b\n2 \"c\"\n",
       "DIR/unterminated.txt:2:5: expected '\"' to end the text, found the end of the line"},
      {"trailing_garbage.txt", "0 \"a\"\n1 \"b\" x\n2 \"c\"\n",
       "DIR/trailing_garbage.txt:2:6: expected blanks or a blank and a # comment after the text, found \" x\""},
      // Ids in order, each once.
      {"out_of_order.txt", "0 \"a\"\n2 \"b\"\n1 \"c\"\n", "DIR/out_of_order.txt:2:1: expected text id 1, found \"2\""},
      {"leading_zero.txt", "0 \"a\"\n01 \"b\"\n2 \"c\"\n",
       "DIR/leading_zero.txt:2:1: expected text id 1, found \"01\""},
      {"missing_text.txt", "0 \"a\"\n1 \"b\"\n", "DIR/missing_text.txt: expected 3 texts (ids 0 to 2), found 2"},
      {"extra_text.txt", "0 \"a\"\n1 \"b\"\n2 \"c\"\n3 \"d\"\n",
       "DIR/extra_text.txt:4:1: expected at most 3 texts (ids 0 to 2), found id 3"},
      // UTF-8 in the file, ISO 8859-1 in the table.
      {"raw_latin1.txt", "0 \"a\"\n1 \"Fran\xE7" "ais\"\n2 \"c\"\n",
       "DIR/raw_latin1.txt:2:8: expected UTF-8 text, found the byte 0xE7"},
      {"truncated_utf8.txt", "0 \"a\"\n1 \"\xC3\"\n2 \"c\"\n",
       "DIR/truncated_utf8.txt:2:4: expected UTF-8 text, found the byte 0xC3"},
      {"fffe.txt", "0 \"a\"\n1 \"ab\xFF\xFE\"\n2 \"c\"\n",
       "DIR/fffe.txt:2:6: expected UTF-8 text, found the bytes 0xFF 0xFE"},
      // Also in a comment, two characters in: the column counts characters.
      {"comment.txt", "0 \"\xC3\xA9\"  # caf\xE9\n1 \"b\"\n2 \"c\"\n",
       "DIR/comment.txt:1:13: expected UTF-8 text, found the byte 0xE9"},
      {"beyond_latin1.txt", "0 \"a\"\n1 \"5 \xE2\x82\xAC\"\n2 \"c\"\n",
       "DIR/beyond_latin1.txt:2:6: expected characters of ISO 8859-1, found \"\xE2\x82\xAC\" (U+20AC)"},
      {"c1_control.txt", "0 \"a\"\n1 \"\xC2\x85\"\n2 \"c\"\n",
       "DIR/c1_control.txt:2:4: expected printable characters, found the control character U+0085"},
      {"control_in_text.txt", "0 \"a\"\n1 \"b\tc\"\n2 \"c\"\n",
       "DIR/control_in_text.txt:2:5: expected printable characters, found the control character U+0009"},
      // One over the limit of 35 bytes and a terminator; two bytes of UTF-8
      // are one of ISO 8859-1.
      {"long_text.txt", "0 \"a\"\n1 \"" + at_limit + "b\"\n2 \"c\"\n",
       "DIR/long_text.txt:2:3: text 1: expected at most 35 bytes (the program's text buffer holds 36 with the "
       "terminator), found 36"},
      {"long_accents.txt", "0 \"a\"\n1 \"" + std::string(34, 'b') + "\xC3\xA9\xC3\xA9\"\n2 \"c\"\n",
       "DIR/long_accents.txt:2:3: text 1: expected at most 35 bytes (the program's text buffer holds 36 with the "
       "terminator), found 36"},
      {"long_line.txt", "0 \"a\"\n1 \"" + std::string(200000, 'b') + "\"\n2 \"c\"\n",
       "DIR/long_line.txt:2: expected a line of at most 1000 bytes, found 200004"},
  };
  for (const Refusal& c : cases) {
    if (c.text) write(c.name, *c.text);
    const tool_test::Result r = convert(dir, c.name);
    std::string err = c.err;
    err.replace(err.find("DIR"), 3, dir);
    EXPECT_EQ(c.status, r.status) << c.name;
    EXPECT_EQ("hmi_lngc: " + err + "\n", r.err) << c.name;
    EXPECT_FALSE(fs::exists(dir + "/out.cpp")) << c.name;
    EXPECT_FALSE(fs::exists(dir + "/out.cpp.part")) << c.name;
  }
}

TEST_F(ToolUsage, TheLanguageConverterTakesWhatFits) {
  // Comments, a blank line, a CRLF line end, accents and the longest texts:
  // 35 bytes, also as 33 and two accents.
  write("good.txt", "# three texts\n0 \"" + std::string(35, 'b') + "\"\n1 \"Fran\xC3\xA7" "ais\"   # comment\n\n2 \"" +
                        std::string(33, 'b') + "\xC3\xA9\xC3\xA9\"\r\n");
  tool_test::Result r = convert(dir, "good.txt");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  const std::string out = tool_test::slurp(dir + "/out.cpp");
  EXPECT_NE(out.find("extern const char* const tCase[3];\nconst char* const tCase[3] = {\n"
                     "    /* 0 */ \"" + std::string(35, 'b') + "\",\n"
                     "    /* 1 */ \"Fran\\347ais\",\n"
                     "    /* 2 */ \"" + std::string(33, 'b') + "\\351\\351\",\n};\n"),
            std::string::npos)
      << out;
  // A rerun with the same texts leaves the file alone, so nothing rebuilds.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(dir + "/out.cpp", old);
  r = convert(dir, "good.txt");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(old, fs::last_write_time(dir + "/out.cpp"));
  // A refusal leaves the last good output as it was.
  write("bad.txt", "0 \"a\"\n");
  r = convert(dir, "bad.txt");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(out, tool_test::slurp(dir + "/out.cpp"));
  EXPECT_FALSE(fs::exists(dir + "/out.cpp.part"));
}

TEST_F(ToolUsage, TheLanguageConverterNamesUsageFaults) {
  write("a.txt", "0 \"a\"\n");
  const std::string usage = "usage: hmi_lngc [--count N] [--max-text-bytes N] -o out.cpp name=file...\n";
  const Refusal cases[] = {
      {"", std::nullopt, "expected -o and at least one table", 2, {"-o", "out.cpp"}},
      {"", std::nullopt, "-o: expected a value after it, found the end of the command", 2, {"t=a.txt", "-o"}},
      {"", std::nullopt, "--count: expected 1 to 65535, found \"0\"", 2, {"--count", "0", "-o", "out.cpp", "t=a.txt"}},
      {"", std::nullopt, "expected name=file with a C++ name, found \"my-table=a.txt\"", 2,
       {"-o", "out.cpp", "my-table=a.txt"}},
      {"", std::nullopt, "expected an option of the usage below, found \"--colour\"", 2, {"--colour", "-o", "out.cpp"}},
      {"", std::nullopt, "expected a new table name, found \"t\" again", 2, {"-o", "out.cpp", "t=a.txt", "t=a.txt"}},
  };
  for (const Refusal& c : cases) {
    std::vector<std::string> argv = {HMI_LNGC};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const tool_test::Result r = tool_test::run(argv, dir);
    EXPECT_EQ(c.status, r.status) << c.err;
    EXPECT_EQ("hmi_lngc: " + c.err + "\n" + usage, r.err);
    EXPECT_FALSE(fs::exists(dir + "/out.cpp")) << c.err;
  }
}

}  // namespace
