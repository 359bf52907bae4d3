// The trip_fuel scenario of the vehicle controller on the whole program: each
// request goes out as a frame, the controller takes it into its periodic data,
// and the program shows what came back.
#include <gtest/gtest.h>

#include <string>

#include "board/devices/vehicle_controller/scenario.h"
#include "board/run/tests/program_rig.h"
#include "charts/hmi_system_model_data.h"
#include "runtime/nuvra_route.h"
#include "vehicle_data/hmi_rx.h"

namespace {

using namespace program_rig;

constexpr int kRowFuelHistDuration = 19;
constexpr int kRowLastGaugePage = 46;
constexpr int kRowTripAReset = 64;
constexpr int kRowTripAPause = 65;

class TripFuelScenario : public ProgramRig {
 protected:
  // The scenario's time t, as board time.
  void run_scenario_to(uint64_t t) { run_to(start + t); }

  // Rows the program sent so far with byte 0 of each, in order, of the given row.
  std::vector<int> sent(int row) {
    std::vector<int> out;
    for (const board::vc::ActionRecord& a : vc->actions()) {
      if (a.row == row) out.push_back(a.payload.empty() ? -1 : a.payload[0]);
    }
    return out;
  }

  uint32_t field(const char* name) {
    uint32_t v = 0xFFFFFFFF;
    EXPECT_TRUE(vc->field(name, &v)) << name;
    return v;
  }

  // The panel late in the current logic tick, once the graphics task has drawn it.
  display::Picture panel_at_now() {
    const uint64_t k = (board::now_ns() - first_tick) / kTickNs;
    run_to(first_tick + k * kTickNs + kTickNs - 5 * kMs);
    EXPECT_FALSE(rig.display->busy());
    return rig.display->compose();
  }

  uint64_t start = 0;
};

TEST_F(TripFuelScenario, RequestsComeBackInThePeriodicDataAndShow) {
  ASSERT_TRUE(started);
  board::vc::Scenario s;
  std::string error;
  ASSERT_TRUE(board::vc::load_scenario(HMI_VC_SCENARIO_DIR "/trip_fuel.txt", &s, &error)) << error;
  start = board::now_ns();
  board::vc::play_scenario(*vc, s, start);

  // The gauge's second page: reported, kept by the vehicle, decoded and shown.
  run_scenario_to(5600 * kMs);
  EXPECT_EQ(stHmiSystemModel.openApp, HMI_APP_GAUGE);
  EXPECT_EQ(sent(kRowLastGaugePage), (std::vector<int>{0, 1}));
  EXPECT_EQ(field("LastGaugePage"), 1u);
  EXPECT_EQ(HmiRxGetLastGaugePage(), 1u);
  EXPECT_EQ(nuvraCurrentValue("gauge_clip_xorigin"), 530);

  // Trip A paused at the release.
  run_scenario_to(8600 * kMs);
  EXPECT_EQ(stHmiSystemModel.openApp, HMI_APP_TRIP);
  EXPECT_EQ(sent(kRowTripAPause).size(), 1u);
  EXPECT_EQ(field("TripAPaused"), 1u);
  EXPECT_EQ(HmiRxGetTripAPaused(), 1u);
  EXPECT_EQ(nuvraCurrentValue("trip_play_pause"), 2);
  EXPECT_EQ(compare_golden(panel_at_now(), "program_scenario_trip_paused"), "");

  // Held OK: one reset frame; the vehicle's trip comes back as zeros.
  run_scenario_to(11800 * kMs);
  EXPECT_EQ(sent(kRowTripAReset).size(), 1u);
  EXPECT_EQ(field("TripADistance"), 0u);
  EXPECT_EQ(HmiRxGetTripADistance(), 0u);
  EXPECT_EQ(nuvraCurrentValue("trip_reset_deck"), 2);

  // The duration: the check mark, then "Set to", then the history page that
  // names the duration the vehicle now reports.
  run_scenario_to(22200 * kMs);
  EXPECT_EQ(sent(kRowFuelHistDuration), (std::vector<int>{2}));
  EXPECT_EQ(field("FuelHistDuration"), 2u);
  EXPECT_EQ(HmiRxGetFuelHistDuration(), 2u);
  EXPECT_EQ(nuvraCurrentValue("fuel_deck"), 3);
  run_scenario_to(s.end_ns);
  EXPECT_EQ(nuvraCurrentValue("fuel_deck"), 1);
  EXPECT_EQ(nuvraCurrentValue("fuel_clip_xorigin"), 530);
  EXPECT_EQ(compare_golden(panel_at_now(), "program_scenario_history_30_min"), "");
}

}  // namespace
