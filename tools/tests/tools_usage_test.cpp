// The design compiler and the language-table converter as a user meets them:
// bad input gets one line naming what is wrong and a non-zero exit, and no
// output file, whole or partial.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tools/tests/run_tool.h"

namespace {

namespace fs = std::filesystem;

struct ToolUsage : testing::Test {
  void SetUp() override { ASSERT_FALSE(folder.path.empty()); }
  std::string write(const std::string& name, const std::string& text) { return folder.write(name, text); }
  std::set<std::string> files() { return folder.files(); }
  tool_test::Folder folder;
  const std::string& dir = folder.path;
};

const char kRect[] = "objects:\n  - group: screen\n    children:\n      - rect: r\n        box: [0, 0, 10, 10]\n";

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

TEST_F(ToolUsage, TheDesignCompilerRefusesBadInputWithOneLine) {
  fs::create_directory(dir + "/folder");
  struct Case {
    std::string name, text;  // the input file (empty text: no file written)
    std::string err;
  } cases[] = {
      {"folder", "", "folder: a folder, not a file"},
      {"missing.yaml", "", "missing.yaml: cannot open (No such file or directory)"},
      {"nan.yaml", "objects:\n  - group: screen\n    rotate: nan\n",
       "nan.yaml:3: object 'screen': rotate must be a finite number, not \"nan\""},
      {"inf.yaml", "objects:\n  - group: screen\n    scale: [inf, 1]\n",
       "inf.yaml:3: object 'screen': scale must be a finite number, not \"inf\""},
      {"far.yaml", "objects:\n  - group: screen\n    rotate: 1e6\n",
       "far.yaml:3: object 'screen': rotate out of range -100000..100000: 1e6"},
      {"box.yaml", "objects:\n  - group: screen\n    children:\n      - rect: r\n        box: [0, 0, 10, 99999]\n",
       "box.yaml:5: object 'screen/r': box out of range -32768..32767: 99999"},
      {"fg.yaml", std::string(kRect) + "        fg: 0x1FFFFFFFF\n",
       "fg.yaml:6: object 'screen/r': fg does not fit a 32-bit colour word: 8589934591"},
      {"huge.yaml", std::string(kRect) + "        fg: 99999999999999999999\n",
       "huge.yaml:6: object 'screen/r': fg 99999999999999999999 does not fit a 64-bit number"},
      {"twice.yaml", std::string(kRect) + "        box: [0, 0, 20, 20]\n", "twice.yaml:6: the key 'box' is given twice"},
      {"nobox.yaml", "objects:\n  - group: screen\n    children:\n      - rect: r\n",
       "nobox.yaml: object 'screen/r': box must be a list of 4 numbers"},
      {"twice_top.yaml", std::string(kRect) + "objects: []\n", "twice_top.yaml:6: the key 'objects' is given twice"},
      // Ten to the ninth leaves once expanded: refused while counting.
      {"laughs.yaml", alias_tower(10, 9), "laughs.yaml:2: aliases expand the file past 1000000 nodes"},
      // 55987 objects from 17 lines: the 32768th, in the order they are made,
      // is the fourth rect (d) of top's fourth (d), its fourth (d), first (a),
      // third (c) and third (c) group: c0's object on line 3, each component
      // used on the line of the one above, c6 on line 17.
      {"many.yaml", component_tower(),
       "many.yaml (component c0, used at many.yaml (component c1, used at many.yaml (component c2, used at many.yaml "
       "(component c3, used at many.yaml (component c4, used at many.yaml (component c5, used at many.yaml "
       "(component c6, used at many.yaml:17):15):13):11):9):7):5):3: object 'top/d/d/a/c/c': the design expands "
       "past 32767 objects"},
  };
  for (const Case& c : cases) {
    if (!c.text.empty()) write(c.name, c.text);
    const tool_test::Result r = tool_test::run({HMI_DESIGNC, "-o", "out.cpp", c.name}, dir);
    EXPECT_EQ(1, r.status) << c.name;
    EXPECT_EQ("hmi_designc: " + c.err + "\n", r.err) << c.name;
    EXPECT_FALSE(fs::exists(dir + "/out.cpp")) << c.name;
    EXPECT_FALSE(fs::exists(dir + "/out.cpp.part")) << c.name;
  }
}

TEST_F(ToolUsage, TheDesignCompilerWritesOnlyWholeFiles) {
  write("ok.yaml", kRect);
  // A quote and a semicolon are part of the name.
  tool_test::Result r = tool_test::run({HMI_DESIGNC, "-o", "it's; x.cpp", "ok.yaml"}, dir);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ((std::set<std::string>{"it's; x.cpp", "ok.yaml"}), files());
  r = tool_test::run({HMI_DESIGNC, "-o", "none/x.cpp", "ok.yaml"}, dir);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("hmi_designc: cannot write none/x.cpp: No such file or directory\n", r.err);
  r = tool_test::run({HMI_DESIGNC, "--colour", "-o", "x.cpp", "ok.yaml"}, dir);
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("hmi_designc: unknown option --colour\n", r.err);
}

TEST_F(ToolUsage, TheLanguageConverterRefusesBadInputWithOneLine) {
  fs::create_directory(dir + "/folder");
  const std::string fits(35, 'b');
  struct Case {
    std::string name, text;
    std::string err;
  } cases[] = {
      {"long_text.txt", "0 \"a\"\n1 \"" + fits + "b\"\n2 \"c\"\n",
       "text 1 is 36 bytes, longer than the 35 the program's text buffer holds (DIR/long_text.txt:2)"},
      // Two bytes of UTF-8 become one byte of ISO 8859-1.
      {"long_accents.txt", "0 \"a\"\n1 \"" + std::string(34, 'b') + "\xC3\xA9\xC3\xA9\"\n2 \"c\"\n",
       "text 1 is 36 bytes, longer than the 35 the program's text buffer holds (DIR/long_accents.txt:2)"},
      {"long_line.txt", "0 \"a\"\n1 \"" + std::string(200000, 'b') + "\"\n2 \"c\"\n",
       "a line of 200004 bytes, longer than 1000 (DIR/long_line.txt:2)"},
      {"folder", "", "a folder, not a text file (DIR/folder)"},
      {"missing.txt", "", "no such file (DIR/missing.txt)"},
  };
  for (const Case& c : cases) {
    if (!c.text.empty()) write(c.name, c.text);
    const tool_test::Result r = tool_test::run(
        {HMI_CMAKE, "-DOUT=" + dir + "/out.cpp", "-DCOUNT=3", "-DTABLES=tCase=" + dir + "/" + c.name, "-P", HMI_LNG_SCRIPT});
    std::string err = c.err;
    err.replace(err.find("DIR"), 3, dir);
    EXPECT_EQ(1, r.status) << c.name;
    EXPECT_EQ(0u, r.err.find("make_text_tables: " + err + "\n")) << r.err;
    EXPECT_FALSE(fs::exists(dir + "/out.cpp")) << c.name;
    EXPECT_FALSE(fs::exists(dir + "/out.cpp.part")) << c.name;
  }
  // The longest text that fits is taken.
  write("fits.txt", "0 \"a\"\n1 \"" + fits + "\"\n2 \"c\"\n");
  const tool_test::Result r = tool_test::run(
      {HMI_CMAKE, "-DOUT=" + dir + "/out.cpp", "-DCOUNT=3", "-DTABLES=tCase=" + dir + "/fits.txt", "-P", HMI_LNG_SCRIPT});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(tool_test::slurp(dir + "/out.cpp").find("/* 1 */ \"" + fits + "\","), std::string::npos);
}

}  // namespace
