/*
 * Runs the whole program in virtual time and turns tick numbers or scenario times into board time.
 * The decoder wrapper records when each logic tick starts, and the first of those times anchors
 * all later tick arithmetic in ProgramRig. Its inputs change just after a tick and its pictures
 * are taken just before the next. ScenarioRig needs no anchor, since its scenario file supplies
 * the inputs. Time only moves forward, so tests must ask for ticks in rising order.
 */
#include "board/run/tests/program_rig.h"

#include <unistd.h>

#include "board/entry.h"

// The logic task decodes the received data first thing on every 50 ms tick:
// the rig links the decoder through this wrapper to learn each tick's board
// time.
extern "C" void __real__Z11HmiRxDecodev(void);
namespace {
std::vector<uint64_t> g_tick_ns;
}
extern "C" void __wrap__Z11HmiRxDecodev(void) {
  // Stamped before the real decoder runs, so the entry marks the start of the tick.
  g_tick_ns.push_back(board::now_ns());
  __real__Z11HmiRxDecodev();
}

namespace program_rig {

const std::vector<uint64_t>& tick_times() { return g_tick_ns; }

void ProgramRig::SetUp() {
  ASSERT_EQ(::chdir(HMI_PROGRAM_IMAGE_ROOT), 0) << "the program reads ./images/ from " HMI_PROGRAM_IMAGE_ROOT;
  board::run::Options options;
  options.clock = board::Clock::Virtual;
  std::string error;
  ASSERT_TRUE(board::run::bring_up(options, &rig, &error)) << error;
  vc = rig.vehicle;
  vc->set_power_mode(0);
  ASSERT_TRUE(vc->set_field("VehicleStateCode", 0));
  ASSERT_TRUE(vc->set_field("SplashRequest", 1));
  ASSERT_TRUE(vc->set_field("SplashType", 1));
  ASSERT_TRUE(vc->set_field("LastActiveScreen", 0));
  ASSERT_TRUE(vc->set_field("CurrentConnectedTrailer", 0));
  ASSERT_TRUE(vc->set_field("Odometer", 42137));
  // Called after the defaults above, so a derived rig's values replace them, and before the
  // program starts, so it powers up with them.
  before_start(vc);
  board::run_program(hmi_program_main);
  ASSERT_TRUE(board::run_until([] { return !g_tick_ns.empty(); }, 10000 * kMs)) << "the logic never ticked";
  first_tick = g_tick_ns[0];
  started = true;
}

void ProgramRig::TearDown() { board::halt(); }

uint64_t ProgramRig::tick_ns(int r) const {
  // Intro tick 0 is entry 20 of the tick list, so r = 70 lies 90 ticks, or 4500 ms, after the
  // first tick.
  return first_tick + static_cast<uint64_t>(r + kKeyTick - 1) * kTickNs;
}

void ProgramRig::run_to(uint64_t t) {
  // The times are unsigned: without this test a past target would wrap to a huge run time.
  if (t > board::now_ns()) board::run_for(t - board::now_ns());
}

void ProgramRig::after_tick(int r) {
  // Visits each tick not yet passed, so the key turn after tick -1 and the engine start after tick
  // 10 happen even when a test jumps far ahead. A tick already passed does nothing.
  while (next_input <= r) {
    run_to(tick_ns(next_input) + 5 * kMs);
    if (next_input == -1) {
      vc->set_power_mode(2);
      ASSERT_TRUE(vc->set_field("VehicleStateCode", 8));
    }
    if (next_input == kRunTick - 1) {
      ASSERT_TRUE(vc->set_field("VehicleStateCode", 9));
    }
    ++next_input;
  }
}

display::Picture ProgramRig::panel_at(int r) {
  after_tick(r);
  // 45 ms into the tick, 5 ms before the next one.
  run_to(tick_ns(r) + kTickNs - 5 * kMs);
  EXPECT_FALSE(rig.display->busy()) << "the engine still draws late in tick " << r;
  return rig.display->compose();
}

void ProgramRig::press(board::vc::Key key, int r, int ticks) {
  after_tick(r);
  vc->set_key(key, true);
  after_tick(r + ticks);
  vc->set_key(key, false);
}

void ScenarioRig::SetUp() {
  ASSERT_EQ(::chdir(HMI_PROGRAM_IMAGE_ROOT), 0) << "the program reads ./images/ from " HMI_PROGRAM_IMAGE_ROOT;
  board::run::Options options;
  options.clock = board::Clock::Virtual;
  options.scenario = scenario_;
  std::string error;
  ASSERT_TRUE(board::run::bring_up(options, &rig_, &error)) << error;
  board::run_program(hmi_program_main);
}

void ScenarioRig::TearDown() { board::halt(); }

void ScenarioRig::at(uint64_t ms) {
  const uint64_t t = ms * kMs;
  if (t > board::now_ns()) board::run_for(t - board::now_ns());
}

std::vector<board::vc::ActionRecord> ScenarioRig::actions(int first, int last) const {
  std::vector<board::vc::ActionRecord> out;
  for (const board::vc::ActionRecord& a : rig_.vehicle->actions()) {
    // Both ends count: equal bounds select a single row.
    if (a.row >= first && a.row <= last) out.push_back(a);
  }
  return out;
}

uint32_t ScenarioRig::field(const char* name) {
  uint32_t v = 0;
  EXPECT_TRUE(rig_.vehicle->field(name, &v)) << name;
  return v;
}

void ScenarioRig::golden(const std::string& name) {
  ASSERT_FALSE(rig_.display->busy()) << name;
  EXPECT_EQ(compare_golden(rig_.display->compose(), name), "");
}

std::string compare_golden(const display::Picture& p, const std::string& name) {
  return display::check_golden(p, HMI_PROGRAM_GOLDEN_DIR, HMI_PROGRAM_GOLDEN_OUT_DIR, name);
}

}  // namespace program_rig
