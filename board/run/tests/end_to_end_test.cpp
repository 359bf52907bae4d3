// The whole program on the board with the simulated vehicle controller, in
// virtual time.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "board/entry.h"
#include "board/run/runner.h"
#include "vehicle_data/hmi_rx.h"

namespace {

constexpr uint64_t kMs = board::kNsPerMs;

// The program reads its part-number files from a fixed folder at the root. To
// give it those files without touching this machine's root, the test moves
// into a mount namespace of its own with a fresh root (root privilege needed).
bool private_root_with(const std::vector<std::pair<std::string, std::string>>& files) {
  if (::geteuid() != 0) return false;
  if (::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  // Mounted over /mnt inside the namespace only, so nothing is left behind.
  std::string root = "/mnt";
  if (!std::filesystem::is_directory(root)) return false;
  if (::mount("hmi_e2e", root.c_str(), "tmpfs", 0, "size=4m") != 0) return false;
  for (auto& [path, text] : files) {
    std::filesystem::create_directories(std::filesystem::path(root + path).parent_path());
    std::ofstream(root + path) << text;
  }
  // The sanitizers read /proc when the process ends.
  std::filesystem::create_directories(root + "/proc");
  if (::mount("/proc", (root + "/proc").c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) return false;
  return ::chroot(root.c_str()) == 0 && ::chdir("/") == 0;
}

std::string text(const std::vector<uint8_t>& bytes, size_t n) {
  return std::string(bytes.begin(), bytes.begin() + static_cast<long>(std::min(n, bytes.size())));
}

// Stops the board however the test ends, so a failure never hangs the run.
struct EndToEnd : testing::Test {
  void TearDown() override { board::halt(); }
};

TEST_F(EndToEnd, LinkUpDecodedEveryTickAndPartNumbersAcknowledged) {
  if (!private_root_with({{"/part_number/ifs1_part_number.txt", "sw_part_number=PN-IFS1-0001,rom_part_number=R1A"},
                          {"/part_number/ifs2_part_number.txt", "sw_part_number=PN-IFS2-0002,rom_part_number=R2B"},
                          {"/part_number/ifs3_part_number.txt", "sw_part_number=PN-IFS3-0003,rom_part_number=R3C"}}))
    GTEST_SKIP() << "needs root for a private mount namespace";

  board::run::Options options;
  options.clock = board::Clock::Virtual;
  board::run::Rig rig;
  std::string error;
  ASSERT_TRUE(board::run::bring_up(options, &rig, &error)) << error;
  rig.vehicle->set_power_mode(2);
  rig.vehicle->set_field("Odometer", 1234567);
  board::run_program(hmi_program_main);
  board::run_for(2000 * kMs);

  // The link came up: keep-alives flow and the periodic data reached the record.
  EXPECT_GT(rig.vehicle->keepalives().size(), 10u);
  EXPECT_EQ(HmiRxGetOdometer(), 1234567u);
  EXPECT_EQ(HmiRxGetPowerMode(), 2u);

  // A value changed on the vehicle shows within a tick or two of its next frame.
  rig.vehicle->set_field("Odometer", 7654321);
  board::run_for(300 * kMs);
  EXPECT_EQ(HmiRxGetOdometer(), 7654321u);

  // The part numbers went out and came back acknowledged.
  EXPECT_EQ(text(rig.vehicle->part_number(1), 12), "PN-IFS1-0001");
  EXPECT_EQ(text(rig.vehicle->part_number(3), 12), "PN-IFS3-0003");
  EXPECT_EQ(text(rig.vehicle->rom_level(2), 3), "R2B");
  EXPECT_EQ(HmiRxGetIfs1PartNumberAck(), 1u);
  EXPECT_EQ(HmiRxGetIfs3RomLevelAck(), 1u);
  // Once acknowledged, they are offered no more.
  size_t before = rig.vehicle->actions().size();
  board::run_for(1000 * kMs);
  size_t part_rows = 0;
  auto actions = rig.vehicle->actions();
  for (size_t i = before; i < actions.size(); ++i) part_rows += actions[i].row >= 71;
  EXPECT_EQ(part_rows, 0u);
}

}  // namespace
