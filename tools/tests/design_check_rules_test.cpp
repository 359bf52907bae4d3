// The design check's measures of the shared look on a small design of one
// screen: the design as drawn passes, and each case breaks one rule the way a
// real screen did and must be refused with a line that names the fault.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tools/tests/run_tool.h"

namespace {

// A titled list screen: the title bar with its icon and title, a list of two
// lines with the cursor and the chosen mark, the page marks, the scroll bar,
// and the application's sheen on the overlay layer, hidden with its deck.
const char kDesign[] = R"(fonts:
  - {name: f, xlfd: "-test-f", width: 8, height: 18, ttf: "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", pixels: 15}
  - {name: caption, xlfd: "-test-c", width: 8, height: 16, ttf: "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", pixels: 13}
patterns:
  - {name: solid, rows: [0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF]}
objects:
  - group: app
    children:
      - deck: screen
        anim: screen_deck
        cards:
          - {value: 0, children: []}
          - value: 1
            children:
              - {rect: field, box: [0, 0, 479, 271], filled: true, pattern: solid, fg: "#0B1016"}
              - {rect: bar, box: [8, 195, 471, 222], filled: true, pattern: solid, fg: "#131B24"}
              - {image: icon, file: "./images/menu_truck.png", at: [14, 199]}
              - group: title
                children:
                  - {rect: ref, box: [42, 197, 214, 219]}
                  - {textio: text, at: [42, 200], font: f, fg: "#F2F5F8", align: 4, anim: title_text}
              - {rect: mark_1, box: [226, 207, 237, 210], filled: true, pattern: solid, fg: "#3A4654"}
              - {rect: mark_2, box: [244, 207, 255, 210], filled: true, pattern: solid, fg: "#3A4654"}
              - {rect: lit, box: [222, 207, 241, 210], filled: true, pattern: solid, fg: "#3A9BFF"}
              - {rect: body, box: [8, 45, 471, 188], filled: true, pattern: solid, fg: "#131B24"}
              - group: cursor
                states:
                  - anim: selection
                    values:
                      - {value: 1, at: [8, 153]}
                      - {value: 2, at: [8, 117]}
                children:
                  - {rect: glow, box: [0, 0, 455, 35], filled: true, pattern: solid, fg: "#1B2B3E"}
                  - {rect: to_edge, box: [456, 0, 463, 35], filled: true, pattern: solid, fg: "#1B2B3E", states: [{anim: scroll_bar_deck, edge: true, values: [{value: 0}, {value: 1, hidden: true}]}]}
              - group: line_1
                at: [8, 153]
                children:
                  - {rect: ref, box: [16, 1, 412, 35]}
                  - {textio: text, at: [16, 11], font: f, fg: "#F2F5F8", align: 4, anim: line_1_text}
              - group: line_2
                at: [8, 117]
                alpha: 110
                children:
                  - {rect: ref, box: [16, 1, 412, 35]}
                  - {textio: text, at: [16, 11], font: f, fg: "#F2F5F8", align: 4, anim: line_2_text}
              - deck: check
                anim: line_1_check
                at: [434, 162]
                cards:
                  - {value: 0, children: []}
                  - {value: 2, children: [{image: mark, file: "./images/wrn_check.png"}]}
      - group: overlay
        layer: 5
        hidden: true
        states: [{anim: screen_deck, edge: true, values: [{value: 0, hidden: true}, {value: 1}]}]
        children:
          - group: first_page
            states: [{anim: page, edge: true, values: [{value: 1}, {value: 2, hidden: true}]}]
            children:
              - group: uncovered
                hidden: true
                states: [{anim: sheen_flag, edge: true, values: [{value: 0, hidden: true}, {value: 1}]}]
                children:
                  - {rect: sheen, box: [8, 196, 471, 222], filled: true, pattern: solid, fg: "#100000"}
  - deck: bar_deck
    anim: scroll_bar_deck
    cards:
      - {value: 0, children: []}
      - value: 1
        children:
          - {rect: track, box: [468, 45, 471, 188], filled: true, pattern: solid, fg: "#2A3746"}
  - group: app_marks
    children:
      - {rect: app_1, box: [226, 249, 231, 254], filled: true, pattern: solid, fg: "#3A9BFF"}
      - {rect: app_2, box: [240, 249, 245, 254], filled: true, pattern: solid, fg: "#3A4654"}
)";

const char kCheck[] = R"(style:
  title: {x: 42, y: 200, colour: "#F2F5F8", font: "DejaVuSans-Bold.ttf 15", icon: left}
  chosen: "./images/wrn_check.png"
  page_marks: {lit: {colour: "#3A9BFF", size: [20, 4]}, dim: {colour: "#3A4654", size: [12, 4]}}
  app_marks: {lit: {colour: "#3A9BFF", size: [6, 6]}, dim: {colour: "#3A4654", size: [6, 6]}}
  contrast: {text: 4.5, dim: 3.0}
  popup: [[sheen_flag, 0], [sheen_flag, 1]]
screens:
  - screen: list
    setup: [[screen_deck, 1], [page, 1], [sheen_flag, 1], [scroll_bar_deck, 1], [selection, 1], [line_1_check, 2]]
    overlay: true
    title: title_text
    chosen: [line_1_check]
    pages: 2
    list: {cursor: selection, lines: [line_1_text, line_2_text]}
    app: screen_deck
    values:
      selection: [1, 2]
      line_1_check: [0, 2]
    texts:
      title_text: {plain: ["Settings"]}
      line_1_text: {plain: ["Vehicle"]}
      line_2_text: {plain: ["Language"]}
  # The same screen's second page, whose sheen's flag stays as the first
  # page's leaving set it.
  - screen: list, second page
    setup: [[screen_deck, 1], [page, 2], [scroll_bar_deck, 1], [selection, 1]]
    title: title_text
    pages: 2
    app: screen_deck
)";

struct Broken {
  const char* rule;
  const char* from;  // a text of the good design or check file ...
  const char* to;    // ... and what breaks the rule in its place
  const char* says;  // a part of the line the check must print
};

// Each case names the screen fault it stands for.
const Broken kBroken[] = {
    // The trip title at x 16 and the truck apps' blue list title.
    {"title place", "{rect: ref, box: [42, 197, 214, 219]}", "{rect: ref, box: [16, 197, 214, 219]}",
     "list: the title title_text stands at 16, 200, not 42, 200"},
    {"title colour", "fg: \"#F2F5F8\", align: 4, anim: title_text}", "fg: \"#3A9BFF\", align: 4, anim: title_text}",
     "list: the title title_text is #3A9BFF, not #F2F5F8"},
    // The fuel options' icon on the right of its title.
    // The information pages' title in the caption face.
    {"title font", "{textio: text, at: [42, 200], font: f,", "{textio: text, at: [42, 200], font: caption,",
     "list: the title title_text is in DejaVuSans.ttf 13, not DejaVuSans-Bold.ttf 15"},
    // The checklist's question pages: a title where every title stands,
    // which the check file does not name, is never measured.
    {"title not named", "    title: title_text\n    chosen: [line_1_check]\n", "    chosen: [line_1_check]\n",
     "list: a title (title_text) stands at 42, 200, but the screen names none"},
    {"title icon side", "{image: icon, file: \"./images/menu_truck.png\", at: [14, 199]}",
     "{image: icon, file: \"./images/menu_truck.png\", at: [424, 199]}",
     "list: the title title_text: its icon is on the right, not on the left"},
    // The settings' filled check box and the fuel list's thin blue check.
    {"chosen mark", "{value: 2, children: [{image: mark, file: \"./images/wrn_check.png\"}]}",
     "{value: 2, children: [{rect: box, box: [0, 0, 15, 15], filled: true, pattern: solid, fg: \"#3A9BFF\"}]}",
     "list: line_1_check shows a drawn mark at 434, 162, not the chosen mark ./images/wrn_check.png"},
    // The trip's squares beside its title.
    {"page marks", "{rect: lit, box: [222, 207, 241, 210]", "{rect: lit, box: [226, 205, 231, 210]",
     "list: 0 lit and 2 dim page marks, not 1 of 2"},
    // A mark of another size among the page marks ...
    {"marks not the page marks", "              - {rect: lit,",
     "              - {rect: stray, box: [262, 207, 269, 210], filled: true, pattern: solid, fg: \"#3A4654\"}\n"
     "              - {rect: lit,",
     "list: 1 marks that are not the page marks"},
    // ... and one out of their row.
    {"page marks not in one row", "{rect: mark_2, box: [244, 207, 255, 210]", "{rect: mark_2, box: [244, 203, 255, 206]",
     "list: the page marks are not in one row"},
    // Squares beside the title, lit and dim in colours of their own.
    {"second page indicator", "              - {rect: body, box: [8, 45, 471, 188]",
     "              - {rect: square_1, box: [180, 205, 185, 210], filled: true, pattern: solid, fg: \"#F2F5F8\"}\n"
     "              - {rect: square_2, box: [190, 205, 195, 210], filled: true, pattern: solid, fg: \"#5C6673\"}\n"
     "              - {rect: body, box: [8, 45, 471, 188]",
     "list: a second page indicator: 2 marks of 6 x 6 in a row, in two colours"},
    // The application marks drawn as the title bar's page marks.
    {"application marks as page marks", "{rect: app_2, box: [240, 249, 245, 254]", "{rect: app_2, box: [240, 249, 251, 252]",
     "list: a mark of 12 x 4 at 240, 249 in the top bar, a page mark, not an application mark"},
    // Page marks where the check file expects none: they go uncounted.
    {"page marks not named", "    title: title_text\n    pages: 2\n    app: screen_deck\n", "    title: title_text\n    app: screen_deck\n",
     "list, second page: a page mark of 12 x 4 at 244, 207, on a screen that names no pages"},
    // An application mark down among the screen's own marks.
    {"application mark in the centre field", "{rect: app_2, box: [240, 249, 245, 254]", "{rect: app_2, box: [240, 150, 245, 155]",
     "list: an application mark of 6 x 6 at 240, 150 in the centre field"},
    // A chosen mark the screen does not name: its other values go unmeasured.
    {"chosen mark not named", "    chosen: [line_1_check]\n", "",
     "list: the chosen mark at 432, 160 is shown by line_1_check, screen_deck, which the screen's chosen does not list"},
    // A list line running under the scroll bar.
    {"list width", "{rect: glow, box: [0, 0, 455, 35]", "{rect: glow, box: [0, 0, 463, 35]",
     "list (with its scroll bar): the cursor ends at 471, not at the scroll bar at 468"},
    // The Information menu's three lines: no bar, yet the cursor stops
    // where a bar would begin.
    {"list without its bar", ", fg: \"#1B2B3E\", states: [{anim: scroll_bar_deck, edge: true, values: [{value: 0}, {value: 1, hidden: true}]}]}",
     ", fg: \"#1B2B3E\", hidden: true}",
     "list (without its scroll bar): the cursor ends at 463, not at the panel's edge at 471"},
    {"list line width", "{rect: ref, box: [16, 1, 412, 35]}\n                  - {textio: text, at: [16, 11], font: f, fg: \"#F2F5F8\", align: 4, anim: line_1_text}",
     "{rect: ref, box: [16, 1, 462, 35]}\n                  - {textio: text, at: [16, 11], font: f, fg: \"#F2F5F8\", align: 4, anim: line_1_text}",
     "list (with its scroll bar): the line line_1_text runs to 470, past the scroll bar at 468"},
    // The dim labels of a list, too faint.
    {"dim contrast", "fg: \"#F2F5F8\", align: 4, anim: line_2_text}", "fg: \"#8C97A3\", align: 4, anim: line_2_text}",
     "list: line_2_text \"Language\": \"Language\" #8C97A3 at alpha 110 on #131B24 at"},
    // A dim list line faded to alpha 60: still a line the driver reads.
    {"faint line contrast", "at: [8, 117]\n                alpha: 110", "at: [8, 117]\n                alpha: 60",
     "list: line_2_text \"Language\": \"Language\" #F2F5F8 at alpha 60 on #131B24 at"},
    {"text contrast", "fg: \"#F2F5F8\", align: 4, anim: line_1_text}", "fg: \"#5C6673\", align: 4, anim: line_1_text}",
     "list: line_1_text \"Vehicle\": \"Vehicle\" #5C6673 on #1B2B3E at"},
    // The layer-5 sheen that stayed after every pop-up: bound to its flag
    // alone, it is still drawn once the application's deck is 0 ...
    {"closed application",
     "        hidden: true\n        states: [{anim: screen_deck, edge: true, values: [{value: 0, hidden: true}, {value: 1}]}]",
     "        states: [{anim: sheen_flag, edge: true, values: [{value: 0, hidden: true}, {value: 1}]}]",
     "list: screen_deck = 0 leaves the object at 8, 196 .. 471, 222 on layer 5 drawn"},
    // ... and in a top-level group of its own, on its flag alone (the band
    // over the main menu).
    {"overlay outside the application",
     "      - group: overlay\n        layer: 5\n        hidden: true\n        states: [{anim: screen_deck, edge: true, "
     "values: [{value: 0, hidden: true}, {value: 1}]}]\n        children:\n          - group: first_page\n            "
     "states: [{anim: page, edge: true, values: [{value: 1}, {value: 2, hidden: true}]}]\n            children:\n",
     "  - group: band\n    layer: 5\n    children:\n      - group: page_free\n        children:\n",
     "list: screen_deck = 0 leaves the object at 8, 196 .. 471, 222 on layer 5 drawn"},
    // The sheen bound to the deck and its flag but not to its page: the
    // flag a pop-up's end sets puts it over the second page (the trailer
    // page's band).
    {"overlay after a popup", "values: [{value: 1}, {value: 2, hidden: true}]", "values: [{value: 1}, {value: 2}]",
     "list, second page: a pop-up shown and hidden leaves the object at 8, 196 .. 471, 222 on layer 5, which was not "
     "drawn before"},
    {"overlay on another screen", "values: [{value: 1}, {value: 2, hidden: true}]", "values: [{value: 1}, {value: 2}]",
     "list, second page after a pop-up: the object at 8, 196 .. 471, 222 on layer 5 is drawn, on a screen that shows "
     "no overlay"},
    // A pop-up's step the design has no name for: the round trip would
    // leave out what it stands for.
    {"popup name", "  popup: [[sheen_flag, 0]", "  popup: [[sheen_flg, 0]",
     "check.yaml:7:11: sheen_flg is not in the design"},
};

struct DesignCheckRules : testing::TestWithParam<Broken> {
  tool_test::Result check(const std::string& design, const std::string& checks) {
    const std::string d = folder.write("design.yaml", design);
    const std::string c = folder.write("check.yaml", checks);
    return tool_test::run({HMI_DESIGNC, "--check", c, "--images", HMI_IMAGE_DIR, "-o", folder.path + "/out.cpp", d});
  }
  tool_test::Folder folder;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(DesignCheckRulesGood, TheSmallDesignPassesEveryMeasure) {
  tool_test::Folder folder;
  const std::string d = folder.write("design.yaml", kDesign);
  const std::string c = folder.write("check.yaml", kCheck);
  const tool_test::Result r =
      tool_test::run({HMI_DESIGNC, "--check", c, "--images", HMI_IMAGE_DIR, "-o", folder.path + "/out.cpp", d});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST_P(DesignCheckRules, IsRefusedWithTheFaultNamed) {
  const Broken& b = GetParam();
  const std::string design = std::string(kDesign).find(b.from) != std::string::npos
                                 ? replaced(kDesign, b.from, b.to)
                                 : std::string(kDesign);
  const std::string checks =
      std::string(kDesign).find(b.from) != std::string::npos ? std::string(kCheck) : replaced(kCheck, b.from, b.to);
  const tool_test::Result r = check(design, checks);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
}

// ... and on a card of the deck alone, it is hidden with the card but its
// pixels stay on layer 5, which the deck's change does not damage.
TEST(DesignCheckRulesGood, AnOverlayLeftOnADeckCardIsRefused) {
  std::string design = kDesign;
  const size_t from = design.find("      - group: overlay\n"), to = design.find("  - deck: bar_deck\n");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  design.erase(from, to - from);
  design = replaced(design, "              - {rect: field, box: [0, 0, 479, 271], filled: true, pattern: solid, fg: \"#0B1016\"}\n",
                    "              - {rect: field, box: [0, 0, 479, 271], filled: true, pattern: solid, fg: \"#0B1016\"}\n"
                    "              - {rect: sheen, box: [8, 196, 471, 222], filled: true, pattern: solid, fg: \"#100000\", "
                    "layer: 5}\n");
  tool_test::Folder folder;
  const std::string d = folder.write("design.yaml", design);
  const std::string c = folder.write("check.yaml", kCheck);
  const tool_test::Result r =
      tool_test::run({HMI_DESIGNC, "--check", c, "--images", HMI_IMAGE_DIR, "-o", folder.path + "/out.cpp", d});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("list: screen_deck = 0 leaves the object at 8, 196 .. 471, 222 on layer 5: it is no longer "
                       "drawn, but its box is not damaged on that layer"),
            std::string::npos)
      << r.err;
}

// Texts reach the runtime as ISO 8859-1, however the check file gives them:
// "\xC3\xA9" typed in the check file is the one character of text 0 of the
// language file, and a line end takes no room (no glyph has it). A box of no
// width shows each text's width in its problem line, one line each.
TEST(DesignCheckRulesGood, PlainTextsAreMeasuredAsTheRuntimeTakesThem) {
  tool_test::Folder folder;
  const std::string d = folder.write("design.yaml", R"(fonts:
  - {name: f, xlfd: "-test-f", width: 8, height: 18, ttf: "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", pixels: 15}
objects:
  - group: screen
    children:
      - {rect: ref, box: [0, 0, 0, 17]}
      - {textio: field, at: [0, 0], font: f, align: 4, anim: t}
)");
  folder.write("one.txt", "0 \"\xC3\xA9\"\n");
  const std::string c = folder.write("check.yaml",
                                     "languages: [one.txt]\nscreens:\n  - screen: s\n    texts:\n"
                                     "      t: {plain: [\"\xC3\xA9\", \"9\", \"9\\n\"], language: [0]}\n");
  const tool_test::Result r =
      tool_test::run({HMI_DESIGNC, "--check", c, "--images", HMI_IMAGE_DIR, "-o", folder.path + "/out.cpp", d});
  EXPECT_EQ(r.status, 1);
  std::map<std::string, int> width;
  std::istringstream lines(r.err);
  const std::string head = "hmi_designc: check: s: t ", tail = " pixels wide in a box of 0";
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(line.compare(0, head.size(), head), 0) << line;
    ASSERT_EQ(line.compare(line.size() - tail.size(), tail.size(), tail), 0) << line;
    const size_t colon = line.rfind(": ");
    width[line.substr(head.size(), colon - head.size())] = std::stoi(line.substr(colon + 2));
  }
  ASSERT_EQ(width.size(), 4u) << r.err;
  EXPECT_GT(width["\"9\""], 0);
  EXPECT_EQ(width["\"\xC3\xA9\""], width["\"text 0 in English\""]);
  EXPECT_EQ(width["\"9\\n\""], width["\"9\""]);
}

INSTANTIATE_TEST_SUITE_P(Rules, DesignCheckRules, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<Broken>& i) {
                           std::string n = i.param.rule;
                           for (char& ch : n) ch = ch == ' ' ? '_' : ch;
                           return n;
                         });

}  // namespace
