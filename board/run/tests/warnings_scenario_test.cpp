// The warnings scenario played on the whole program in virtual time: what
// the vehicle controller was asked for, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/entry.h"
#include "board/run/runner.h"
#include "warnings/wrn_mgr.h"

namespace {

constexpr int kRowRearParkAid = 1;
constexpr int kRowRearCameraZoom = 27;
constexpr int kRowChime = 33;
constexpr int kRowDoor = 34;

// "33 04 00": a row and its payload.
std::string Row(const board::vc::ActionRecord& a) {
  char s[16];
  std::snprintf(s, sizeof s, "%d %02X %02X", a.row, a.payload.size() > 0 ? a.payload[0] : 0,
                a.payload.size() > 1 ? a.payload[1] : 0);
  return s;
}

TEST(WarningsScenario, ChimesDoorNoticesAndTheParkAidChoicesReachTheVehicle) {
  board::run::Options options;
  options.clock = board::Clock::Virtual;
  options.scenario = HMI_VC_SCENARIO_DIR "/warnings.txt";
  board::run::Rig rig;
  std::string error;
  ASSERT_TRUE(board::run::bring_up(options, &rig, &error)) << error;
  board::run::run(options, &rig, hmi_program_main);

  std::vector<std::string> rows;
  for (const board::vc::ActionRecord& a : rig.vehicle->actions()) {
    if (a.row == kRowChime || a.row == kRowDoor || a.row == kRowRearParkAid || a.row == kRowRearCameraZoom) {
      rows.push_back(Row(a));
    }
  }
  // The charts' start-up notices go out before the link is up.
  const std::vector<std::string> expected = {
      "33 04 00", "34 01 00",  // driver door: its chime while pending, then its code
      "34 00 00",              // OK: the area hides
      "33 02 00",              // low tire pressure and its chime
      "34 00 00",              // OK: the area hides
      "34 00 00",              // trailer brake gain, OK
      "34 00 00",              // the gain changed: shown again, OK
      "1 01 00",               // rear park aid Off
      "27 01 00",              // ZOOM 1, one row below Off
      "34 00 00",              // the request gone: the area hides
  };
  EXPECT_EQ(rows, expected);
  // Every warning was cleared in the end, and nothing waits to be shown.
  for (uint16_t id : {3, 24, 45, 21}) EXPECT_EQ(WrnMgrGetStatus(id), 0) << id;
  EXPECT_EQ(WrnMgrAnyUnacknowledged(), 0);
}

}  // namespace
