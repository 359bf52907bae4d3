// The whole program on the board with the simulated vehicle controller, in
// virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "board/entry.h"
#include "board/run/runner.h"
#include "runtime/nuvra_route.h"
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

// The engineering test mode through the vehicle controller alone: the gesture,
// then every screen once with live values changing, and the key off. The
// part-number files end with a line end, as the build writes them.
TEST_F(EndToEnd, EngineeringTestModeScenarioStepsThroughEveryScreen) {
  // The scenario goes into the private root with the files.
  std::ifstream script(HMI_VC_SCENARIO_DIR "/etm.txt");
  ASSERT_TRUE(script.is_open());
  const std::string scenario((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
  if (!private_root_with({{"/scenario/etm.txt", scenario},
                          {"/part_number/ifs1_part_number.txt", "sw_part_number=PN-IFS1-0001,rom_part_number=R1A\n"},
                          {"/part_number/ifs2_part_number.txt",
                           "rom_part_number=R2BX9,sw_part_number=68123456AB-SW-IFS2-LONG\n"},
                          {"/part_number/ifs3_part_number.txt", "rom_part_number=,sw_part_number=\n"}}))
    GTEST_SKIP() << "needs root for a private mount namespace";

  board::run::Options options;
  options.clock = board::Clock::Virtual;
  options.scenario = "/scenario/etm.txt";
  board::run::Rig rig;
  std::string error;
  ASSERT_TRUE(board::run::bring_up(options, &rig, &error)) << error;
  board::run_program(hmi_program_main);

  // Both lines each time they change, and the pattern cards seen.
  std::vector<std::pair<std::string, std::string>> shown;
  std::vector<int> cards;
  while (board::now_ns() < rig.end_ns) {
    board::run_for(50 * kMs);
    const char* l1 = nuvraTextValue("etm_line_1_text");
    const char* l2 = nuvraTextValue("etm_line_2_text");
    std::pair<std::string, std::string> lines{l1 != nullptr ? l1 : "", l2 != nullptr ? l2 : ""};
    if (!lines.first.empty() && (shown.empty() || shown.back() != lines)) shown.push_back(lines);
    const int card = nuvraCurrentValue("etm_deck");
    if (cards.empty() || cards.back() != card) cards.push_back(card);
  }

  // Every title in screen order (screen 2 keeps the lines; equal neighbours merge).
  const char* const kTitles[] = {
      "ENGINEERING", "GAUGE", "ALL MICRO CONT", "PART NUMBER", "ROM LEVEL", "NVM ROM LEVEL", "EEPROM LEVEL",
      "IFS1 $R1A", "IFS2 $R2BX", "IFS3 $----", "MANUFACTURE", "MANUF CONFIG", "VOPS CONFIG", "CONTINUOUS",
      "VEHICLE SPEED", "SPEEDOMETER", "TACHOMETER", "FUEL LEVEL", "FUEL LVL FILT", "FUEL FILT", "FUEL FILT HYST",
      "FUEL GAUGE", "FUEL LEVEL", "FUEL RAFE", "INSTANT DTE", "FUEL ON/OFF/SZ", "F#S ON/OFF/SZ", "COOLANT TEMP",
      "TEMP GAUGE", "FAIL SAFE", "OIL PRESSURE", "OIL PRS GAUGE", "TRANS TEMP", "BATTERY", "BATTERY A/D",
      "ODOMETER", "TRIP ODOMETER", "PDS IN", "ESC SW IN", "HDC SW IN", "HDC LED OUT", "DIMMING CMD",
      "DIMMING STEP", "MCSW IN", "LAST CHIME", "A/D PORT 2", "A/D PORT 3", "A/D PORT 4", "A/D PORT 5",
      "A/D PORT 6", "A/D PORT 7", "A/D PORT 8", "A/D PORT 9", "DIGITAL INPUTS"};
  std::vector<std::string> titles;
  for (const auto& [l1, l2] : shown) {
    if (titles.empty() || titles.back() != l1) titles.push_back(l1);
  }
  EXPECT_EQ(titles, std::vector<std::string>(std::begin(kTitles), std::end(kTitles)));

  auto was_shown = [&](const char* l1, const char* l2) {
    return std::find(shown.begin(), shown.end(), std::pair<std::string, std::string>{l1, l2}) != shown.end();
  };
  const std::pair<const char*, const char*> kLines[] = {
      {"ENGINEERING", "TEST MODE"}, {"GAUGE", "TEST"}, {"ALL MICRO CONT", "BULBS ON"},
      {"PART NUMBER", "6812 - ABC"}, {"ROM LEVEL", "$1A2B"}, {"EEPROM LEVEL", "$3C FAIL"},
      // At most 4 and 14 characters, up to the line end; none left shows dashes.
      {"IFS1 $R1A", "PN-IFS1-0001"}, {"IFS2 $R2BX", "68123456AB-SW-"}, {"IFS3 $----", "--------------"},
      {"VOPS CONFIG", "BYTE 1 $00"}, {"VOPS CONFIG", "TANK CAP 132.5"}, {"VOPS CONFIG", "BYTE 12 $00"},
      {"CONTINUOUS", "DTC $ABCDEF"}, {"CONTINUOUS", "DTC $000042"},
      {"VEHICLE SPEED", "   65.3 MPH"}, {"VEHICLE SPEED", "   70.0 MPH"}, {"VEHICLE SPEED", "  112.7 km/h"},
      {"TACHOMETER", "   0850 RPM"}, {"TACHOMETER", "UNKNOWN RPM"},
      {"COOLANT TEMP", "   -40 C"}, {"COOLANT TEMP", "    --.- C"},
      {"OIL PRESSURE", "LAMP 100"}, {"OIL PRESSURE", "RA/D 0100"},
      {"BATTERY", "13.8 VOLTS"}, {"TRIP ODOMETER", "A 12345.6 mi"}, {"TRIP ODOMETER", "A INVALID mi"},
      {"DIMMING STEP", "N 07"}, {"DIGITAL INPUTS", "HET1 $DEADBEEF"},
  };
  for (const auto& [l1, l2] : kLines) EXPECT_TRUE(was_shown(l1, l2)) << l1 << " / " << l2;
  // Screen 2 shows its three patterns in its 3 s, screen 3 the lines again.
  const int kCycle[] = {1, 3, 4, 5, 1};
  EXPECT_NE(std::search(cards.begin(), cards.end(), std::begin(kCycle), std::end(kCycle)), cards.end())
      << testing::PrintToString(cards);

  // The controller hears of the test mode in this order, and of its end.
  std::vector<int> rows;
  for (const auto& a : rig.vehicle->actions()) {
    if (a.row >= 21 && a.row <= 25) rows.push_back(a.row);
  }
  const auto start = std::find(rows.begin(), rows.end(), 24);
  ASSERT_NE(start, rows.end());
  EXPECT_EQ(std::vector<int>(start, rows.end()), (std::vector<int>{24, 21, 22, 23, 25}));
}

}  // namespace
