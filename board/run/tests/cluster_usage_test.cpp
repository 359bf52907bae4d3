// The board's executable as a user meets it: bad options and scenarios are
// refused with one line and exit status 2 before anything is written; names
// are only names; each step is printed and pictured once.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "board/devices/display/display.h"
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
  tool_test::Folder folder;
  const std::string& dir = folder.path;
};

TEST_F(ClusterUsage, BadInputIsOneLineAndStatusTwoWithNothingWritten) {
  write("afile", "x");
  write("odomter.txt", "0 power 2\n+1s field Odomter 5\n");
  write("period.txt", "0 period 4 500us\n");
  write("fault.txt", "0 fault sneeze\n");
  write("count.txt", "0 fault refuse -1\n");
  fs::create_directory(dir + "/folder");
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
      {{"--virtual", "--seconds"}, "hmi_cluster: --seconds needs a value" + hint},
      {{"--out", ""}, "hmi_cluster: --out needs a value" + hint},
      {{"--colour"}, "hmi_cluster: unknown option \"--colour\"" + hint},
      {{"my.txt"}, "hmi_cluster: unknown option \"my.txt\"" + hint},
      {{"--scenario", "missing.txt"}, "hmi_cluster: " + dir + "/missing.txt: cannot open (No such file or directory)\n"},
      {{"--scenario", "folder"}, "hmi_cluster: " + dir + "/folder: a folder, not a scenario file\n"},
      {{"--scenario", "odomter.txt", "--out", "shots"},
       "hmi_cluster: " + dir + "/odomter.txt:2: no field named \"Odomter\" (nearest: Odometer)\n"},
      {{"--scenario", "period.txt", "--out", "shots"},
       "hmi_cluster: " + dir + "/period.txt:1: interval of at least 1ms or off, not \"500us\"\n"},
      {{"--scenario", "fault.txt", "--out", "shots"},
       "hmi_cluster: " + dir + "/fault.txt:1: unknown fault \"sneeze\" (kinds: refuse, corrupt-rx, corrupt-tx, stall, "
       "omit-end, end-line-only, odd-length, oversize, wrong-id, wrong-type, drop-request, late-answer, mute, unmute)\n"},
      {{"--scenario", "count.txt", "--out", "shots"},
       "hmi_cluster: " + dir + "/count.txt:1: fault count 0..1000000, not \"-1\"\n"},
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
  EXPECT_EQ(0u, r.out.find("usage: hmi_cluster [--virtual] [--scenario FILE] [--seconds S] [--out DIR] [--trace]\n"));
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
  fs::create_directory(dir + "/clone");
  fs::copy_file(fs::path(HMI_SOURCE_DIR) / "run.sh", dir + "/clone/run.sh");
  const auto start = std::chrono::steady_clock::now();
  const tool_test::Result r = tool_test::run({dir + "/clone/run.sh", "--help"}, "/");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(0u, r.out.find("usage: run.sh [hmi_cluster options]\n"));
  EXPECT_NE(r.out.find("board/devices/vehicle_controller/SCENARIO.md"), std::string::npos);
  EXPECT_LT(took, std::chrono::seconds(1));
  EXPECT_EQ(std::set<std::string>{"run.sh"}, files("clone"));
}

// A name with a quote and a semicolon is a name; the folder holds this run's
// pictures, one a step, and the contact sheet, and nothing of an earlier run.
TEST_F(ClusterUsage, AnOddOutputNameIsOnlyAName) {
  write("s.txt", "0 power 2\n+0 state 8\n1s state 9\n+500ms press next 100ms\n2s end\n");
  const std::string out = "it's; touch pwned";
  fs::create_directory(dir + "/" + out);
  write(out + "/007_line009_old.png", "old");
  write(out + "/notes.txt", "mine");
  const tool_test::Result r = cluster({"--virtual", "--scenario", "s.txt", "--out", out});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_FALSE(fs::exists(dir + "/pwned"));
  EXPECT_EQ((std::set<std::string>{"001_line001_power_2_and_1_more.png", "002_line003_state_9.png",
                                   "003_line004_press_next_100ms.png", "004_line005_end.png", "contact_sheet.png",
                                   "notes.txt"}),
            files(out));
  display::Picture sheet;
  ASSERT_TRUE(display::read_png(dir + "/" + out + "/contact_sheet.png", &sheet));
  EXPECT_EQ(8 + 4 * (480 + 8), sheet.width);
  EXPECT_EQ(8 + 272 + 18 + 8, sheet.height);
  EXPECT_NE(r.out.find("hmi_cluster: removed 1 pictures of an earlier run from " + dir + "/" + out + "\n"),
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
  const tool_test::Result r = cluster({"--scenario", "s.txt", "--out", "shots"});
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
  ::umount((dir + "/full").c_str());
  EXPECT_EQ(0u, left.count("contact_sheet.png"));
  EXPECT_LT(left.size(), 5u);
  EXPECT_EQ(whole, left.size());
  EXPECT_EQ(1, r.status) << r.out;
  EXPECT_EQ(0u, r.err.find("hmi_cluster: cannot write " + dir + "/full/0")) << r.err;
  EXPECT_NE(r.err.find("No space left on device\n"), std::string::npos) << r.err;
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

}  // namespace
