// The board's executable as a user meets it: bad options and scenarios are
// refused with one line and exit status 2 before anything is written; names
// are only names; each step is printed and pictured once.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "board/devices/display/display.h"
#include "board/run/contact_sheet.h"
#include "tools/tests/run_tool.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder of the test's own, the tool's current folder.
struct ClusterUsage : testing::Test {
  void SetUp() override { ASSERT_FALSE(folder.path.empty()); }
  void write(const std::string& name, const std::string& text) { folder.write(name, text); }
  std::set<std::string> files(const std::string& sub) { return folder.files(sub); }
  tool_test::Result cluster(std::vector<std::string> args) {
    args.insert(args.begin(), HMI_CLUSTER);
    return tool_test::run(args, dir);
  }
  // A clone of the repository as run.sh meets it, with nothing to install or
  // build: install-deps.sh and cmake (first on PATH) only succeed, and the
  // clone's hmi_cluster is this build's. The clone's tour is `tour`.
  void clone_to_run(const std::string& tour) {
    for (const char* d : {"clone/design/scenarios", "clone/tools", "clone/build/normal/board/run", "stubs"})
      fs::create_directories(dir + "/" + d);
    fs::copy_file(fs::path(HMI_SOURCE_DIR) / "run.sh", dir + "/clone/run.sh");
    write("clone/design/scenarios/tour.txt", tour);
    for (const char* stub : {"clone/tools/install-deps.sh", "stubs/cmake"}) {
      write(stub, "#!/bin/sh\nexit 0\n");
      fs::permissions(dir + "/" + stub, fs::perms::owner_all);
    }
    fs::create_symlink(HMI_CLUSTER, dir + "/clone/build/normal/board/run/hmi_cluster");
    // Each test runs in a process of its own.
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (dir + "/stubs:" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  }
  // Power-up to the main menu, then n steps `every` apart, each a new odometer
  // reading: step k (from 2) is line k + 1.
  static std::string odometer_steps(int n, const std::string& every) {
    std::string script = "0 power 2\n+0 state 9\n";
    for (int i = 1; i <= n; ++i) script += "+" + every + " field Odometer " + std::to_string(i) + "\n";
    return script;
  }
  tool_test::Folder folder;
  const std::string& dir = folder.path;
};

TEST_F(ClusterUsage, BadInputIsOneLineAndStatusTwoWithNothingWritten) {
  write("afile", "x");
  write("odomter.txt", "0 power 2\n+1s field Odomter 5\n");
  write("period.txt", "0 period 4 500us\n");
  write("fault.txt", "0 fault sneeze\n");
  write("count.txt", "0 fault refuse -1\n");
  write("empty.txt", "# only a comment\n\n");
  write("bom.txt", "\xEF\xBB\xBF" "0 power 2\n0 power \x1B[31m9\n");
  write("long.txt", "0 field Odometer " + std::string(10 << 20, '7') + "\n");
  fs::create_directory(dir + "/folder");
  ASSERT_EQ(0, ::mkfifo((dir + "/fifo").c_str(), 0600));
  // A terabyte without a newline, on disk as nothing (a hole).
  write("endless.txt", "");
  ASSERT_EQ(0, ::truncate((dir + "/endless.txt").c_str(), off_t{1} << 40));
  const std::string deep = dir + "/" + std::string(5000, 'd');
  const std::string deep_shown = deep.substr(0, 40) + "..." + std::string(40, 'd');
  std::string zeros;
  for (int i = 0; i < 40; ++i) zeros += "\\x00";
  const std::string hint = " (hmi_cluster --help shows the options)\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--seconds", "-3"}, "hmi_cluster: --seconds takes a number of seconds, 0 < S <= 86400, not \"-3\"" + hint},
      {{"--seconds", "ten"}, "hmi_cluster: --seconds takes a number of seconds, 0 < S <= 86400, not \"ten\"" + hint},
      {{"--seconds", "1e12"}, "hmi_cluster: --seconds takes a number of seconds, 0 < S <= 86400, not \"1e12\"" + hint},
      {{"--seconds", "nan"}, "hmi_cluster: --seconds takes a number of seconds, 0 < S <= 86400, not \"nan\"" + hint},
      {{"--seconds", "0"}, "hmi_cluster: --seconds takes a number of seconds, 0 < S <= 86400, not \"0\"" + hint},
      // Decimal only: no hexadecimal 16, no exponent, no second point.
      {{"--seconds", "0x10"}, "hmi_cluster: --seconds takes a number of seconds, 0 < S <= 86400, not \"0x10\"" + hint},
      {{"--seconds", "1e1"}, "hmi_cluster: --seconds takes a number of seconds, 0 < S <= 86400, not \"1e1\"" + hint},
      {{"--seconds", "1.2.3"}, "hmi_cluster: --seconds takes a number of seconds, 0 < S <= 86400, not \"1.2.3\"" + hint},
      {{"--seconds", " 5"}, "hmi_cluster: --seconds takes a number of seconds, 0 < S <= 86400, not \" 5\"" + hint},
      // An option forgotten, not a folder or file so named.
      {{"--out", "--trace"}, "hmi_cluster: --out needs a value, not the option \"--trace\"" + hint},
      {{"--scenario", "--out", "shots"}, "hmi_cluster: --scenario needs a value, not the option \"--out\"" + hint},
      {{"--seconds", "-h"}, "hmi_cluster: --seconds needs a value, not the option \"-h\"" + hint},
      {{"--virtual", "--seconds"}, "hmi_cluster: --seconds needs a value" + hint},
      {{"--out", ""}, "hmi_cluster: --out needs a value" + hint},
      {{"--colour"}, "hmi_cluster: unknown option \"--colour\"" + hint},
      {{"--col\x1B[2Jour"}, "hmi_cluster: unknown option \"--col\\x1B[2Jour\"" + hint},
      {{"--" + std::string(5000, 'x')}, "hmi_cluster: unknown option \"--" + std::string(38, 'x') + "...\"" + hint},
      {{"--scenario", "a.txt", "--scenario", "b.txt"}, "hmi_cluster: --scenario is given twice" + hint},
      {{"--out", "a", "--virtual", "--out", "a"}, "hmi_cluster: --out is given twice" + hint},
      {{"--trace", "--trace"}, "hmi_cluster: --trace is given twice" + hint},
      {{"--virtual", "--real-time"}, "hmi_cluster: --virtual and --real-time: one clock" + hint},
      {{"my.txt"}, "hmi_cluster: unknown option \"my.txt\"" + hint},
      {{"--scenario", "missing.txt"}, "hmi_cluster: " + dir + "/missing.txt: cannot open (No such file or directory)\n"},
      {{"--scenario", "folder"}, "hmi_cluster: " + dir + "/folder: a folder, not a scenario file\n"},
      // Only a regular file is read: no wait for a pipe's writer, no endless device.
      {{"--scenario", "fifo"}, "hmi_cluster: " + dir + "/fifo: a pipe, not a scenario file\n"},
      {{"--scenario", "/dev/zero"}, "hmi_cluster: /dev/zero: a device, not a scenario file\n"},
      {{"--scenario", "/proc/self/mem"}, "hmi_cluster: /proc/self/mem: cannot read (Input/output error)\n"},
      // Read no further than the longest line.
      {{"--scenario", "endless.txt"},
       "hmi_cluster: " + dir + "/endless.txt:1: longer than 65536 bytes, starting \"" + zeros + "...\"\n"},
      // A long path is shown by its start and its end.
      {{"--scenario", deep}, "hmi_cluster: " + deep_shown + ": cannot open (File name too long)\n"},
      {{"--out", deep}, "hmi_cluster: cannot make the output folder " + deep_shown + ": File name too long\n"},
      {{"--scenario", "odomter.txt", "--out", "shots"},
       "hmi_cluster: " + dir + "/odomter.txt:2: no field named \"Odomter\" (nearest: Odometer)\n"},
      {{"--scenario", "period.txt", "--out", "shots"},
       "hmi_cluster: " + dir + "/period.txt:1: interval of at least 1ms or off, not \"500us\"\n"},
      {{"--scenario", "fault.txt", "--out", "shots"},
       "hmi_cluster: " + dir + "/fault.txt:1: unknown fault \"sneeze\" (kinds: refuse, corrupt-rx, corrupt-tx, stall, "
       "omit-end, end-line-only, odd-length, oversize, wrong-id, wrong-type, drop-request, late-answer, mute, unmute)\n"},
      {{"--scenario", "count.txt", "--out", "shots"},
       "hmi_cluster: " + dir + "/count.txt:1: fault count 0..1000000, not \"-1\"\n"},
      {{"--scenario", "empty.txt", "--out", "shots"},
       "hmi_cluster: " + dir + "/empty.txt: no steps: every line is empty or a comment (a scenario needs a step, for "
       "example \"0 power 2\")\n"},
      // The mark is skipped; the terminal gets no control byte.
      {{"--scenario", "bom.txt", "--out", "shots"},
       "hmi_cluster: " + dir + "/bom.txt:2: power mode 0..3, not \"\\x1B[31m9\"\n"},
      {{"--scenario", "long.txt", "--out", "shots"},
       "hmi_cluster: " + dir + "/long.txt:1: longer than 65536 bytes, starting \"0 field Odometer " +
           std::string(23, '7') + "...\"\n"},
      {{"--virtual", "--out", "afile/shots"},
       "hmi_cluster: cannot make the output folder " + dir + "/afile/shots: Not a directory\n"},
      {{"--virtual", "--out", "afile"}, "hmi_cluster: cannot make the output folder " + dir + "/afile: Not a directory\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    const tool_test::Result r = cluster(c.args);
    EXPECT_EQ(2, r.status) << line;
    EXPECT_EQ(c.err, r.err) << line;
    EXPECT_EQ("", r.out) << line;
    EXPECT_FALSE(fs::exists(dir + "/shots")) << line;
    EXPECT_FALSE(fs::exists(dir + "/--trace")) << line;
  }
}

TEST_F(ClusterUsage, AnUnwritableFolderIsRefusedBeforeTheRun) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes in any folder";
  fs::create_directory(dir + "/locked");
  ::chmod((dir + "/locked").c_str(), 0555);
  const tool_test::Result r = cluster({"--virtual", "--out", "locked"});
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("hmi_cluster: cannot write in the output folder " + dir + "/locked: Permission denied\n", r.err);
}

// Root writes in any folder but not on a read-only file system.
TEST_F(ClusterUsage, AReadOnlyFileSystemIsRefusedBeforeTheRun) {
  if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "needs root for a private mount namespace";
  fs::create_directory(dir + "/ro");
  ASSERT_EQ(0, ::mount("cluster_ro", (dir + "/ro").c_str(), "tmpfs", MS_RDONLY, "size=16k"));
  const tool_test::Result r = cluster({"--virtual", "--out", "ro"});
  ::umount((dir + "/ro").c_str());
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("hmi_cluster: cannot write in the output folder " + dir + "/ro: Read-only file system\n", r.err);
  EXPECT_EQ("", r.out);
}

TEST_F(ClusterUsage, HelpAndFieldsPrintOnStandardOutput) {
  tool_test::Result r = cluster({"--help"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(0u, r.out.find("usage: hmi_cluster [--virtual | --real-time] [--scenario FILE] [--seconds S] [--out DIR] "
                           "[--trace]\n"));
  EXPECT_NE(r.out.find("board/devices/vehicle_controller/SCENARIO.md"), std::string::npos);
  EXPECT_TRUE(fs::exists(fs::path(HMI_SOURCE_DIR) / "board/devices/vehicle_controller/SCENARIO.md"));
  r = cluster({"--fields"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  EXPECT_NE(r.out.find("\n  UnitSetting "), std::string::npos);
}

// On a clone where nothing is built: the usage at once, and nothing installed
// or built.
TEST_F(ClusterUsage, RunHelpNeedsNoBuild) {
  fs::create_directories(dir + "/clone/design/scenarios");
  fs::copy_file(fs::path(HMI_SOURCE_DIR) / "run.sh", dir + "/clone/run.sh");
  fs::copy_file(fs::path(HMI_SOURCE_DIR) / "design/scenarios/tour.txt", dir + "/clone/design/scenarios/tour.txt");
  const auto start = std::chrono::steady_clock::now();
  const tool_test::Result r = tool_test::run({dir + "/clone/run.sh", "--help"}, "/");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(0u, r.out.find("usage: run.sh [hmi_cluster options]\n"));
  EXPECT_NE(r.out.find("board/devices/vehicle_controller/SCENARIO.md"), std::string::npos);
  EXPECT_LT(took, std::chrono::seconds(1));
  EXPECT_EQ((std::set<std::string>{"design", "run.sh"}), files("clone"));
  EXPECT_EQ(std::set<std::string>{"tour.txt"}, files("clone/design/scenarios"));
}

// Options that only choose the clock, the trace or the length still play the
// tour with its pictures; a scenario of one's own is played as it is.
TEST_F(ClusterUsage, RunShPlaysTheTourWithOnlyClockTraceOrLengthOptions) {
  clone_to_run("0 power 2\n+0 state 9\n500ms field Odometer 5\n");
  write("mine.txt", "0 power 2\n+0 state 9\n500ms state 9\n");
  struct Case {
    std::vector<std::string> args;
    std::string clock;
    bool trace;
    bool tour;
  } cases[] = {
      {{"--real-time", "--seconds", "1"}, "real", false, true},
      {{"--virtual", "--seconds", "1"}, "virtual", false, true},
      {{"--trace", "--real-time", "--seconds", "1"}, "real", true, true},
      {{"--seconds", "1", "--trace"}, "virtual", true, true},
      {{"--scenario", "mine.txt", "--seconds", "1"}, "virtual", false, false},
  };
  const std::string shots = dir + "/clone/out/run";
  for (const Case& c : cases) {
    std::string line = "run.sh";
    for (const std::string& a : c.args) line += " " + a;
    fs::remove_all(dir + "/clone/out");
    std::vector<std::string> argv = {dir + "/clone/run.sh"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const tool_test::Result r = tool_test::run(argv, dir);
    EXPECT_EQ(0, r.status) << line << "\n" << r.out << r.err;
    // Steps at 0 and 0.5 s; their pictures 400 ms after them.
    const std::string head = "hmi_cluster: 2 steps, 1.0 s of board time on the " + c.clock + " clock";
    if (c.tour) {
      EXPECT_NE(std::string::npos, r.out.find(head + "; 2 pictures and contact_sheet.png to " + shots + "\n"))
          << line << "\n" << r.out;
      EXPECT_TRUE(fs::is_directory(shots)) << line;
      if (fs::is_directory(shots)) {
        EXPECT_EQ((std::set<std::string>{"001_line001_power_2_and_1_more.png", "002_line003_field_Odometer_5.png",
                                         "contact_sheet.png"}),
                  files("clone/out/run"))
            << line;
      }
    } else {
      EXPECT_NE(std::string::npos, r.out.find(head + "\n")) << line << "\n" << r.out;
      EXPECT_FALSE(fs::exists(dir + "/clone/out")) << line;
    }
    EXPECT_EQ(c.trace, r.err.find("s link: the link started") != std::string::npos) << line << "\n" << r.err;
  }
}

// A name with a quote and a semicolon is a name; the folder holds this run's
// pictures, one a step, and the contact sheet, and nothing of an earlier run.
TEST_F(ClusterUsage, AnOddOutputNameIsOnlyAName) {
  write("s.txt", "0 power 2\n+0 state 8\n1s state 9\n+500ms press next 100ms\n2s end\n");
  const std::string out = "it's; touch pwned";
  fs::create_directory(dir + "/" + out);
  write(out + "/007_line009_old.png", "old");
  write(out + "/contact_sheet_9.png", "old");
  write(out + "/contact_sheet_of_mine.png", "mine");
  write(out + "/notes.txt", "mine");
  const tool_test::Result r = cluster({"--virtual", "--scenario", "s.txt", "--out", out});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_FALSE(fs::exists(dir + "/pwned"));
  EXPECT_EQ((std::set<std::string>{"001_line001_power_2_and_1_more.png", "002_line003_state_9.png",
                                   "003_line004_press_next_100ms.png", "004_line005_end.png", "contact_sheet.png",
                                   "contact_sheet_of_mine.png", "notes.txt"}),
            files(out));
  // One row of four pictures at half size, each name on one line beneath.
  display::Picture sheet;
  ASSERT_TRUE(display::read_png(dir + "/" + out + "/contact_sheet.png", &sheet));
  board::run::LabelFont font;
  std::string why;
  ASSERT_TRUE(font.open(&why)) << why;
  EXPECT_EQ(8 + 4 * (240 + 8), sheet.width);
  EXPECT_EQ(8 + 136 + 4 + font.line_height() + 8, sheet.height);
  EXPECT_NE(r.out.find("hmi_cluster: removed 2 pictures of an earlier run from " + dir + "/" + out + "\n"),
            std::string::npos);
  // The sample part numbers are at the program's fixed paths (root or a user
  // namespace is needed; either way one plain line says what happened).
  const bool offered = r.out.find("hmi_cluster: the program reads the sample part numbers of " HMI_SOURCE_DIR
                                  "/board/run/part_number at /part_number/ (in a mount namespace of its own)\n") !=
                       std::string::npos;
  if (::geteuid() == 0) {
    EXPECT_TRUE(offered) << r.out;
  }
  if (offered) {
    EXPECT_EQ(r.out.find("Can't open file"), std::string::npos) << r.out;
  } else {
    EXPECT_NE(r.out.find("hmi_cluster: no part numbers for the vehicle: "), std::string::npos) << r.out;
  }
}

// In real time: a line per step as it plays, and one picture per step.
TEST_F(ClusterUsage, TheRealTimeRunPrintsAndPicturesEachStepOnce) {
  write("s.txt", "0 power 2\n+0 state 8\n700ms state 9\n1.4s end\n");
  const tool_test::Result r = cluster({"--real-time", "--scenario", "s.txt", "--out", "shots"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ((std::set<std::string>{"001_line001_power_2_and_1_more.png", "002_line003_state_9.png",
                                   "003_line004_end.png", "contact_sheet.png"}),
            files("shots"));
  std::vector<std::string> steps;
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);) {
    const size_t at = l.find("step ");
    if (at != std::string::npos) steps.push_back(l.substr(at));
  }
  EXPECT_EQ((std::vector<std::string>{"step 1    0.000s  line 1: power 2; state 8", "step 2    0.700s  line 3: state 9",
                                      "step 3    1.400s  line 4: end"}),
            steps);
  EXPECT_NE(r.out.find("hmi_cluster: 3 steps, 1.9 s of board time on the real clock; 3 pictures and "
                       "contact_sheet.png to " + dir + "/shots\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("hmi_cluster: wrote 3 pictures and " + dir + "/shots/contact_sheet.png\n"), std::string::npos);
}

// A full disk: the run ends with the picture that did not fit named and exit
// status 1, and leaves no partial file and no contact sheet.
TEST_F(ClusterUsage, AFullDiskIsReportedAndLeavesNoPartialFile) {
  // A tiny file system of the test's own, in a mount namespace of its own.
  if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "needs root for a private mount namespace";
  fs::create_directory(dir + "/full");
  ASSERT_EQ(0, ::mount("cluster_full", (dir + "/full").c_str(), "tmpfs", 0, "size=24k"));
  write("s.txt", "0 power 2\n+0 state 8\n1s state 9\n2s press next 100ms\n3s press next 100ms\n4s end\n");
  const tool_test::Result r = cluster({"--virtual", "--scenario", "s.txt", "--out", "full"});
  const std::set<std::string> left = files("full");
  size_t whole = 0;
  for (const std::string& f : left) {
    display::Picture p;
    EXPECT_TRUE(display::read_png(dir + "/full/" + f, &p)) << f << " is not a whole picture";
    whole += p.width == 480;
  }
  for (const std::string& f : left) fs::remove(dir + "/full/" + f);
  write("full/filler", std::string(64 << 10, 'x'));  // as much as fits: the disk is full
  const tool_test::Result both = tool_test::run(
      {HMI_CLUSTER, "--virtual", "--scenario", "s.txt", "--out", "full", "--seconds", "0.5"}, dir, {}, true);
  ::umount((dir + "/full").c_str());
  EXPECT_EQ(0u, left.count("contact_sheet.png"));
  EXPECT_LT(left.size(), 5u);
  EXPECT_EQ(whole, left.size());
  EXPECT_EQ(1, r.status) << r.out;
  EXPECT_EQ(0u, r.err.find("hmi_cluster: cannot write " + dir + "/full/0")) << r.err;
  EXPECT_NE(r.err.find("No space left on device\n"), std::string::npos) << r.err;
  // Where one terminal shows both streams, the error line starts a line of
  // its own, though the run ends while the program is in the middle of one.
  EXPECT_NE(std::string::npos, both.out.find("\nhmi_cluster: cannot write " + dir + "/full/0")) << both.out;
  EXPECT_EQ(1, both.status) << both.out;
}

// Written under a temporary name: a picture libpng refuses, or a folder that
// is not there, leaves no file at all.
TEST_F(ClusterUsage, APictureThatCannotBeWrittenLeavesNoFile) {
  display::Picture wide;
  wide.width = 2000000;  // above libpng's width limit
  wide.height = 1;
  wide.rgb.assign(size_t(wide.width), 0);
  std::string why;
  EXPECT_FALSE(display::write_png(dir + "/wide.png", wide, &why));
  EXPECT_EQ(0u, why.find("cannot write " + dir + "/wide.png: ")) << why;
  EXPECT_EQ(std::set<std::string>{}, files(""));
  display::Picture small;
  small.width = small.height = 2;
  small.rgb.assign(4, 0);
  EXPECT_FALSE(display::write_png(dir + "/none/a.png", small, &why));
  EXPECT_EQ("cannot write " + dir + "/none/a.png: No such file or directory", why);
  EXPECT_TRUE(display::write_png(dir + "/a.png", small, &why));
  EXPECT_EQ(std::set<std::string>{"a.png"}, files(""));
}

// The first picture is due 400 ms after the first step: a run that ends
// before it writes no sheet, says why in one line, and ends as the program.
TEST_F(ClusterUsage, ARunEndingBeforeItsFirstPictureWritesNoSheet) {
  write("s1.txt", "0 power 2\n+0 state 9\n1s state 9\n");
  const tool_test::Result r = cluster({"--scenario", "s1.txt", "--out", "o", "--seconds", "0.3"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  EXPECT_NE(std::string::npos, r.out.find("hmi_cluster: 1 step, 0.3 s of board time on the virtual clock\n")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("hmi_cluster: no pictures in " + dir +
                                          "/o: the run ended at 0.3 s of board time, before the first was due at "
                                          "0.4 s\n"))
      << r.out;
  EXPECT_EQ(std::set<std::string>{}, files("o"));
}

// One of a thing is not "1 things".
TEST_F(ClusterUsage, OneOfEachIsCountedInTheSingular) {
  write("s.txt", "0 power 2\n+0 state 9\n");
  fs::create_directory(dir + "/shots");
  write("shots/001_line001_old.png", "old");
  const tool_test::Result r = cluster({"--scenario", "s.txt", "--out", "shots"});
  EXPECT_EQ(0, r.status) << r.err;
  for (const std::string& line :
       {"hmi_cluster: removed 1 picture of an earlier run from " + dir + "/shots\n",
        "hmi_cluster: 1 step, 0.5 s of board time on the virtual clock; 1 picture and contact_sheet.png to " + dir +
            "/shots\n",
        "hmi_cluster: wrote 1 picture and " + dir + "/shots/contact_sheet.png\n"})
    EXPECT_NE(std::string::npos, r.out.find(line)) << line << r.out;
}

// Without --seconds a run lasts its last step and 0.5 s (its picture comes
// 400 ms after it), 10 s without a scenario; both helps say so alike.
TEST_F(ClusterUsage, TheDefaultLengthIsTheLastStepAndHalfASecond) {
  write("one.txt", "0 power 2\n+0 state 9\n");
  write("two.txt", "0 power 2\n1400ms state 9\n");
  struct Case {
    std::vector<std::string> args;
    std::string head;
  } cases[] = {
      {{"--scenario", "one.txt"}, "hmi_cluster: 1 step, 0.5 s of board time on the virtual clock\n"},
      {{"--scenario", "two.txt"}, "hmi_cluster: 2 steps, 1.9 s of board time on the virtual clock\n"},
      {{}, "hmi_cluster: 0 steps, 10.0 s of board time on the virtual clock\n"},
  };
  for (const Case& c : cases) {
    const tool_test::Result r = cluster(c.args);
    EXPECT_EQ(0, r.status) << c.head << r.err;
    EXPECT_NE(std::string::npos, r.out.find(c.head)) << c.head << r.out;
  }
  // The "(default: ...)" of the --seconds entry, its lines joined.
  const auto default_of = [](const std::string& help) {
    const size_t from = help.find("(default: ", help.find("  --seconds S"));
    const size_t to = help.find(')', from);
    if (from == std::string::npos || to == std::string::npos) return std::string("none in\n") + help;
    std::string text;
    for (char ch : help.substr(from, to + 1 - from))
      if (ch != ' ' && ch != '\n') text += ch;
      else if (!text.empty() && text.back() != ' ') text += ' ';
    return text;
  };
  const tool_test::Result mine = cluster({"--help"});
  const tool_test::Result run_sh = tool_test::run({std::string(HMI_SOURCE_DIR) + "/run.sh", "--help"}, "/");
  EXPECT_EQ("(default: the scenario's last step and 0.5 s for its picture; 10 s without a scenario)",
            default_of(mine.out));
  EXPECT_EQ(default_of(mine.out), default_of(run_sh.out));
}

// Whatever the program printed before them (it ends some lines without a
// newline), step lines start a line, and their time and line columns stay put
// from step 9 to step 10.
TEST_F(ClusterUsage, StepLinesStartALineInSteadyColumns) {
  std::string script = "0 power 2\n+0 state 9\n";
  for (int i = 1; i <= 11; ++i) script += std::to_string(i) + "s field Odometer " + std::to_string(i) + "\n";
  write("s.txt", script);
  const tool_test::Result r = cluster({"--scenario", "s.txt"});
  EXPECT_EQ(0, r.status) << r.err;
  std::vector<std::string> steps;
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);) {
    const size_t at = l.find("step ");
    if (at == std::string::npos) continue;
    EXPECT_EQ(0u, at) << l;
    steps.push_back(l);
  }
  ASSERT_EQ(12u, steps.size()) << r.out;
  EXPECT_EQ("step 1     0.000s  line 1: power 2; state 9", steps[0]);
  EXPECT_EQ("step 9     8.000s  line 10: field Odometer 8", steps[8]);
  EXPECT_EQ("step 10    9.000s  line 11: field Odometer 9", steps[9]);
  EXPECT_EQ("step 12   11.000s  line 13: field Odometer 11", steps[11]);
}

// Where one terminal shows both streams (here one file), every line of the
// board's, on standard output or standard error, starts a line of its own,
// and none is left looking empty, whatever the program printed before it.
TEST_F(ClusterUsage, TheBoardsLinesStartALineWhereOnePlaceShowsBothStreams) {
  write("s.txt", "0 power 2\n+0 state 9\n1s fault refuse 2\n1.2s fault omit-end\n");
  const tool_test::Result r =
      tool_test::run({HMI_CLUSTER, "--trace", "--scenario", "s.txt", "--out", "shots", "--seconds", "1.5"}, dir, {}, true);
  EXPECT_EQ(0, r.status) << r.out;
  int trace = 0, steps = 0;
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);) {
    EXPECT_NE(std::string::npos, l.find_first_not_of(" \t")) << "a line that looks empty in\n" << r.out;
    for (const char* board : {"[board] ", "step ", "hmi_cluster: "}) {
      const size_t at = l.find(board);
      EXPECT_TRUE(at == 0 || at == std::string::npos) << l;
    }
    trace += l.rfind("[board] ", 0) == 0;
    steps += l.rfind("step ", 0) == 0;
  }
  EXPECT_EQ(3, steps) << r.out;
  EXPECT_GE(trace, 7) << r.out;  // the start, 2 refusals with their NAK and try, the end left out and what followed
}

// Ctrl-C in the middle of a run, on either clock: the pictures taken so far
// stay whole, their contact sheet is written, no partial file is left, one
// line says where the run stopped, and the exit status is 130.
TEST_F(ClusterUsage, CtrlCStopsARunAndKeepsItsPictures) {
  write("long.txt", odometer_steps(600, "500ms"));
  struct Case {
    const char* clock;
    const char* mark;  // a step line: every picture before it is written by then
  } cases[] = {{"--virtual", "step 40 "}, {"--real-time", "step 4 "}};
  for (const Case& c : cases) {
    const std::string shots = dir + "/shots" + c.clock;
    bool sent = false;
    const tool_test::Result r = tool_test::run(
        {HMI_CLUSTER, c.clock, "--scenario", "long.txt", "--out", shots}, dir,
        [&](pid_t pid, const std::string& out) {
          if (!sent && out.find(c.mark) != std::string::npos) sent = ::kill(pid, SIGINT) == 0;
        });
    ASSERT_TRUE(sent) << c.clock << " ended before the signal: " << r.status << "\n" << r.out << r.err;
    EXPECT_EQ(130, r.status) << c.clock << "\n" << r.err;
    EXPECT_EQ("", r.err) << c.clock;
    // "hmi_cluster: stopped by Ctrl-C at T s of board time, after step N of 601
    // (line L); wrote K pictures and SHOTS/contact_sheet.png"
    const size_t at = r.out.find("hmi_cluster: stopped by Ctrl-C at ");
    ASSERT_NE(std::string::npos, at) << r.out;
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    int step = 0, of = 0, script_line = 0, pictures = 0;
    double t = 0;
    ASSERT_EQ(5, std::sscanf(line.c_str(),
                             "hmi_cluster: stopped by Ctrl-C at %lf s of board time, after step %d of %d (line %d); "
                             "wrote %d pictures and ",
                             &t, &step, &of, &script_line, &pictures))
        << line;
    EXPECT_EQ(601, of) << line;
    // The script: step 1 is lines 1 and 2 at 0 s, step k line k + 1 at
    // (k - 1) * 0.5 s; each picture is taken 0.4 s after its step.
    const auto step_at = [](int k) { return k <= 1 ? 0.0 : (k - 1) * 0.5; };
    const double ms = 0.0005;  // the stop's time is told to the millisecond
    EXPECT_EQ(step + 1, script_line) << line;
    // The last step line printed before the stop line.
    int printed = 0;
    std::istringstream out(r.out.substr(0, at));
    for (std::string l; std::getline(out, l);) std::sscanf(l.c_str(), "step %d ", &printed);
    const int mark = std::atoi(c.mark + 5);
    EXPECT_GE(printed, mark) << line;
    EXPECT_GE(step, printed) << line;
    EXPECT_LT(step, 601) << line;
    EXPECT_GE(t + ms, step_at(printed)) << line;
    // Every picture before the mark's step was written by the time it printed.
    EXPECT_GE(pictures, mark - 1) << line;
    EXPECT_LE(pictures, step) << line;
    EXPECT_GE(t + ms, step_at(pictures) + 0.4) << line;
    // The virtual clock stops between events: the next step was not printed,
    // nor the next picture taken, before their time; a busy host may run the
    // real clock's events late.
    if (std::string(c.clock) == "--virtual") {
      EXPECT_LE(t - ms, step_at(printed + 1)) << line;
      EXPECT_LE(t - ms, step_at(pictures + 1) + 0.4) << line;
    }
    const int sheets = (pictures + 29) / 30;  // 30 pictures a sheet
    EXPECT_EQ("wrote " + std::to_string(pictures) + " pictures and " +
                  (sheets == 1 ? shots + "/contact_sheet.png"
                               : std::to_string(sheets) + " contact sheets, " + shots + "/contact_sheet.png to " +
                                     "contact_sheet_" + std::to_string(sheets) + ".png"),
              line.substr(line.find("wrote ")))
        << line;
    // The pictures 001 to K, each whole, and one sheet of them; nothing else.
    const std::set<std::string> left = folder.files(std::string("shots") + c.clock);
    EXPECT_EQ(1u, left.count("contact_sheet.png"));
    for (int k = 2; k <= sheets; ++k) EXPECT_EQ(1u, left.count("contact_sheet_" + std::to_string(k) + ".png"));
    EXPECT_EQ(static_cast<size_t>(pictures + sheets), left.size());
    for (const std::string& f : left) {
      EXPECT_EQ(std::string::npos, f.find(".part")) << f;
      display::Picture p;
      EXPECT_TRUE(display::read_png(shots + "/" + f, &p)) << f << " is not a whole picture";
    }
    for (int k = 1; k <= pictures; ++k) {
      char name[64];
      std::snprintf(name, sizeof name, "%03d_line%03d_field_Odometer_%d.png", k, k + 1, k - 1);
      if (k == 1) std::snprintf(name, sizeof name, "001_line001_power_2_and_1_more.png");
      EXPECT_EQ(1u, left.count(name)) << name;
    }
  }
}

// Ctrl-C while the contact sheets are written, after a whole run or after a
// first Ctrl-C: the sheet being written is finished, no partial file is
// left, one line says so, and the exit status is 130.
TEST_F(ClusterUsage, CtrlCWhileTheSheetsAreWrittenStopsAfterAWholeSheet) {
  write("s.txt", odometer_steps(400, "50ms"));
  struct Case {
    // A step line at which a first Ctrl-C stops the run, with three quarters
    // of the run still to come (none: the run is whole).
    const char* first;
    std::string stop;  // how the stop line begins
  } cases[] = {
      {nullptr, "hmi_cluster: stopped by Ctrl-C after the run, while writing the contact sheets; wrote 401 pictures"},
      {"step 100 ", "hmi_cluster: stopped by Ctrl-C at "},
  };
  for (const Case& c : cases) {
    const std::string name = c.first ? "stopped" : "whole";
    const std::string shots = dir + "/" + name;
    bool first_sent = c.first == nullptr, sent = false, late = false;
    int due = 0;  // sheets, from the line that says they are being written
    const tool_test::Result r = tool_test::run(
        {HMI_CLUSTER, "--scenario", "s.txt", "--out", shots}, dir, [&](pid_t pid, const std::string& out) {
          if (!first_sent && out.find(c.first) != std::string::npos) first_sent = ::kill(pid, SIGINT) == 0;
          const size_t at = out.find("hmi_cluster: writing ");
          if (!first_sent || sent || at == std::string::npos) return;
          int pictures = 0;
          if (std::sscanf(out.c_str() + at, "hmi_cluster: writing %d contact sheets of %d pictures", &due,
                          &pictures) != 2)
            due = 1;
          sent = ::kill(pid, SIGINT) == 0;
          // The last sheet already whole: the signal may come too late to
          // show anything.
          late = fs::exists(shots + (due == 1 ? "/contact_sheet.png"
                                              : "/contact_sheet_" + std::to_string(due) + ".png"));
        });
    ASSERT_TRUE(sent) << name << ": " << r.status << "\n" << r.out << r.err;
    if (late) {
      std::printf("%s: the signal came after the last sheet\n", name.c_str());
      continue;
    }
    EXPECT_EQ(130, r.status) << name << "\n" << r.out << r.err;
    EXPECT_EQ("", r.err) << name;
    const size_t at = r.out.find(c.stop);
    ASSERT_NE(std::string::npos, at) << name << "\n" << r.out;
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    // "...; wrote P pictures and K of N contact sheets, SHOTS/contact_sheet.png
    // to contact_sheet_K.png" (all N: "N contact sheets, ..."; one: no "to")
    const size_t wrote = line.find("; wrote ");
    ASSERT_NE(std::string::npos, wrote) << line;
    int pictures = 0, sheets = 0, of = 0;
    const std::string what = line.substr(wrote + 2);
    ASSERT_EQ(2, std::sscanf(what.c_str(), "wrote %d pictures and %d", &pictures, &sheets)) << line;
    std::sscanf(what.c_str(), "wrote %*d pictures and %*d of %d", &of);
    if (of == 0) of = sheets;
    EXPECT_EQ(due, of) << line;
    EXPECT_EQ((pictures + 29) / 30, due) << line;  // 30 pictures a sheet
    EXPECT_GE(sheets, 1) << line;
    EXPECT_LE(sheets, due) << line;
    if (c.first) {
      EXPECT_LT(pictures, 401) << line;
    } else {
      EXPECT_EQ(401, pictures) << line;
    }
    std::string rest = std::to_string(sheets) + (sheets < due ? " of " + std::to_string(due) : "") + " contact sheets, " +
                       shots + "/contact_sheet.png";
    if (sheets > 1) rest += " to contact_sheet_" + std::to_string(sheets) + ".png";
    EXPECT_EQ("wrote " + std::to_string(pictures) + " pictures and " + rest, what);
    // The run's pictures and the sheets written, each whole; nothing else.
    const std::set<std::string> left = files(name);
    EXPECT_EQ(static_cast<size_t>(pictures + sheets), left.size()) << line;
    for (int k = 1; k <= sheets; ++k)
      EXPECT_EQ(1u, left.count(k == 1 ? "contact_sheet.png" : "contact_sheet_" + std::to_string(k) + ".png")) << k;
    for (const std::string& f : left) {
      EXPECT_EQ(std::string::npos, f.find(".part")) << f;
      display::Picture p;
      EXPECT_TRUE(display::read_png(shots + "/" + f, &p)) << f << " is not a whole picture";
    }
  }
}

// The tour's steps and the time of its last step, read from the script here:
// a line's first word is its time (a "+" counts from the line before; units
// s, ms, the default, us and ns); lines at one time are one step.
void read_tour(const std::string& text, int* steps, double* last_s) {
  std::istringstream in(text);
  double t = 0;
  *steps = 0;
  for (std::string l; std::getline(in, l);) {
    std::istringstream words(l);
    std::string w;
    if (!(words >> w) || w[0] == '#') continue;
    const bool relative = w[0] == '+';
    if (relative) w.erase(0, 1);
    const size_t unit_at = w.find_first_not_of("0123456789.");
    const std::string unit = unit_at == std::string::npos ? "" : w.substr(unit_at);
    const double scale = unit == "s" ? 1 : unit == "us" ? 1e-6 : unit == "ns" ? 1e-9 : 1e-3;
    const double at = (relative ? t : 0) + std::stod(w.substr(0, unit_at)) * scale;
    if (*steps == 0 || at != t) ++*steps;
    t = at;
  }
  *last_s = t;
}

// The first "<steps><between><seconds> s of board time" of a text.
bool told_length(const std::string& text, const std::string& between, int* steps, double* seconds) {
  for (size_t at = text.find(between); at != std::string::npos; at = text.find(between, at + 1)) {
    size_t from = at;
    while (from > 0 && std::isdigit(static_cast<unsigned char>(text[from - 1]))) --from;
    char e = 0;
    if (from < at && std::sscanf(text.c_str() + at + between.size(), "%lf s of board tim%c", seconds, &e) == 2) {
      *steps = std::stoi(text.substr(from, at - from));
      return true;
    }
  }
  return false;
}

// The tour's steps and length (its last step and 0.5 s, as the short runs
// above show) in run.sh --help and the README are the tour's own, and those
// hmi_cluster reports as it starts the tour.
TEST_F(ClusterUsage, TheTourLengthInTheHelpAndTheReadmeIsTheTours) {
  const std::string tour = std::string(HMI_SOURCE_DIR) + "/design/scenarios/tour.txt";
  int steps = 0;
  double last = 0;
  read_tour(tool_test::slurp(tour), &steps, &last);
  ASSERT_GT(steps, 100);
  const double length = last + 0.5;
  // "<steps> steps and <seconds> s of board time", told to a tenth.
  const tool_test::Result help = tool_test::run({std::string(HMI_SOURCE_DIR) + "/run.sh", "--help"}, "/");
  ASSERT_EQ(0, help.status) << help.err;
  const std::string readme = tool_test::slurp(std::string(HMI_SOURCE_DIR) + "/README.md");
  for (const auto& [where, text] : {std::pair{"run.sh --help", help.out}, std::pair{"README.md", readme}}) {
    int told_steps = 0;
    double told_seconds = 0;
    ASSERT_TRUE(told_length(text, " steps and ", &told_steps, &told_seconds)) << where;
    EXPECT_EQ(steps, told_steps) << where;
    EXPECT_NEAR(length, told_seconds, 0.05 + 1e-9) << where;
  }
  // hmi_cluster's own account of the tour as the run begins, to the
  // millisecond ("hmi_cluster: <steps> steps, <seconds> s of board time on
  // the virtual clock"); then it is stopped.
  int told_steps = 0;
  double told_seconds = 0;
  bool sent = false;
  const tool_test::Result r = tool_test::run({HMI_CLUSTER, "--scenario", tour}, dir, [&](pid_t pid, const std::string& out) {
    if (!sent && told_length(out, " steps, ", &told_steps, &told_seconds)) sent = ::kill(pid, SIGTERM) == 0;
  });
  ASSERT_TRUE(told_length(r.out, " steps, ", &told_steps, &told_seconds)) << r.out;
  EXPECT_EQ(steps, told_steps);
  EXPECT_NEAR(length, told_seconds, 0.0005 + 1e-9);
}

}  // namespace
