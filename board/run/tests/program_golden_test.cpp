// Golden pictures of the whole program on the board, in virtual time, driven
// only through the simulated vehicle controller: the frame splash after the
// key turns, the main menu it leaves behind, and an application opened by OK
// and closed again by Back. Each picture is the panel late in a logic tick,
// compared pixel for pixel with golden/<name>.png. A difference leaves
// <name>_expected.png, _actual.png and _diff.png in the build tree;
// HMI_UPDATE_GOLDENS=1 in the environment writes the goldens instead (look at
// them before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "board/entry.h"
#include "board/run/runner.h"
#include "charts/hmi_system_model.h"
#include "charts/hmi_system_model_data.h"
#include "runtime/nuvra_route.h"

// The logic task decodes the received data first thing on every 50 ms tick:
// the test links the decoder through this wrapper to learn each tick's board
// time.
extern "C" void __real__Z11HmiRxDecodev(void);
namespace {
std::vector<uint64_t> g_tick_ns;
}
extern "C" void __wrap__Z11HmiRxDecodev(void) {
  g_tick_ns.push_back(board::now_ns());
  __real__Z11HmiRxDecodev();
}

// The gauge mode chart is still a placeholder that ignores its keys. Back on
// its first page goes back to the main menu; this stands in for that one
// transition so the system chart's closing path runs from a key event.
extern "C" void __real__Z30hmi_gauge_mode_model_onKeyBackh(uint8_t action);
extern "C" void __wrap__Z30hmi_gauge_mode_model_onKeyBackh(uint8_t action) {
  __real__Z30hmi_gauge_mode_model_onKeyBackh(action);
  if (action == 1) hmi_system_model_requestScreen(0);
}

namespace {

constexpr uint64_t kMs = board::kNsPerMs;
constexpr uint64_t kTickNs = 50 * kMs;

// Ticks counted from the first; the key turns just after tick kKeyTick - 1,
// so tick kKeyTick is the intro's tick 0. The engine runs from intro tick 11.
constexpr int kKeyTick = 21;
constexpr int kRunTick = 11;

// The frame splash from frame 1 (type 1): frame k on intro tick 2k - 1, the
// last (25) on tick 49, the notice on 50, the fade 80, 60, 40, 20, 0 on ticks
// 52 to 60, Normal again on 61.
constexpr int kFrame6Tick = 11;
constexpr int kFrame25Tick = 49;
constexpr int kFade40Tick = 56;
constexpr int kNormalTick = 61;

struct ProgramGolden : testing::Test {
  void TearDown() override { board::halt(); }

  // Brings the board up with the vehicle parked, the power off, the frame
  // splash requested and the main menu as the last active screen; starts the
  // program and runs it to its first tick.
  void SetUp() override {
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
    board::run_program(hmi_program_main);
    ASSERT_TRUE(board::run_until([] { return !g_tick_ns.empty(); }, 10000 * kMs)) << "the logic never ticked";
    first_tick = g_tick_ns[0];
    started = true;
  }

  // Board time of intro tick r.
  uint64_t tick_ns(int r) const { return first_tick + static_cast<uint64_t>(r + kKeyTick - 1) * kTickNs; }

  void run_to(uint64_t t) {
    if (t > board::now_ns()) board::run_for(t - board::now_ns());
  }

  // Runs to just after intro tick r, when the vehicle's inputs change; the
  // next tick decodes them. The key turns before tick 0, the engine starts
  // before tick kRunTick.
  void after_tick(int r) {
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

  // The panel late in intro tick r, when the graphics task has drawn what the
  // tick asked for; the board is idle while it is composed.
  display::Picture panel_at(int r) {
    after_tick(r);
    run_to(tick_ns(r) + kTickNs - 5 * kMs);
    EXPECT_FALSE(rig.display->busy()) << "the engine still draws late in tick " << r;
    return rig.display->compose();
  }

  // A key pressed just after intro tick r and released two ticks later.
  void press(board::vc::Key key, int r) {
    after_tick(r);
    vc->set_key(key, true);
    after_tick(r + 2);
    vc->set_key(key, false);
  }

  board::run::Rig rig;
  board::vc::VehicleController* vc = nullptr;
  uint64_t first_tick = 0;
  int next_input = -1;
  bool started = false;
};

// An empty text when the picture equals its golden; else what differs.
std::string compare_golden(const display::Picture& p, const std::string& name) {
  const std::string golden = std::string(HMI_PROGRAM_GOLDEN_DIR) + "/" + name + ".png";
  if (std::getenv("HMI_UPDATE_GOLDENS") != nullptr)
    return display::write_png(golden, p) ? std::string() : "cannot write " + golden;
  display::Picture expected;
  if (!display::read_png(golden, &expected)) return "no golden picture " + golden;
  const std::string stem = std::string(HMI_PROGRAM_GOLDEN_OUT_DIR) + "/" + name;
  const size_t differ = display::compare_pictures(expected, p, stem);
  if (differ == 0) return std::string();
  return std::to_string(differ) + " pixels differ from " + golden + "; see " + stem + "_diff.png";
}

TEST_F(ProgramGolden, FrameSplashAtTwoFramesAndInItsFade) {
  ASSERT_TRUE(started);
  const display::Picture frame6 = panel_at(kFrame6Tick);
  EXPECT_EQ(nuvraCurrentValue("splash_screen_layer"), 6);
  EXPECT_EQ(compare_golden(frame6, "program_splash_frame_06"), "");

  const display::Picture frame25 = panel_at(kFrame25Tick);
  EXPECT_EQ(nuvraCurrentValue("splash_screen_layer"), 25);
  EXPECT_EQ(nuvraCurrentValue("splash_screen_opacity"), 100);
  EXPECT_EQ(compare_golden(frame25, "program_splash_frame_25"), "");

  // The main menu opened behind the intro shows through the fading splash.
  const display::Picture fade = panel_at(kFade40Tick);
  EXPECT_EQ(nuvraCurrentValue("splash_screen_opacity"), 40);
  EXPECT_EQ(nuvraCurrentValue("main_deck"), 1);
  EXPECT_EQ(compare_golden(fade, "program_splash_fade_40"), "");
}

TEST_F(ProgramGolden, MainMenuAfterPowerUp) {
  ASSERT_TRUE(started);
  const display::Picture menu = panel_at(kNormalTick + 9);
  EXPECT_EQ(hmi_system_model_isIntroActive(), 0);
  EXPECT_EQ(stHmiSystemModel.screen, HMI_SCREEN_APPLICATIONS);
  EXPECT_EQ(stHmiSystemModel.openApp, HMI_APP_MAIN_MENU);
  EXPECT_EQ(nuvraCurrentValue("splash_screen_opacity"), 0);
  EXPECT_EQ(compare_golden(menu, "program_main_menu"), "");
}

TEST_F(ProgramGolden, GaugeModeOpenedByOkAndClosedByBack) {
  ASSERT_TRUE(started);
  const int ok = kNormalTick + 9;
  // The cursor rests on the first position, "Gauge Mode".
  press(board::vc::Key::Ok, ok);
  const display::Picture open = panel_at(ok + 10);
  EXPECT_EQ(stHmiSystemModel.openApp, HMI_APP_GAUGE);
  EXPECT_EQ(stHmiSystemModel.appState, HMI_APP_STATE_SHOWN);
  EXPECT_EQ(nuvraCurrentValue("main_deck"), 0);
  EXPECT_EQ(compare_golden(open, "program_gauge_mode_open"), "");

  const int back = ok + 10;
  press(board::vc::Key::Back, back);
  const display::Picture closed = panel_at(back + 10);
  EXPECT_EQ(stHmiSystemModel.openApp, HMI_APP_MAIN_MENU);
  EXPECT_EQ(stHmiSystemModel.appState, HMI_APP_STATE_SHOWN);
  EXPECT_EQ(nuvraCurrentValue("main_deck"), 1);
  EXPECT_EQ(compare_golden(closed, "program_main_menu_after_gauge_mode"), "");
}

}  // namespace
