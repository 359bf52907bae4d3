// Golden pictures of the whole program on the board, in virtual time, driven
// only through the simulated vehicle controller: the frame splash after the
// key turns, the main menu it leaves behind, and an application opened by OK
// and closed again by Back. Each picture is the panel late in a logic tick,
// compared pixel for pixel with golden/<name>.png. A difference leaves
// <name>_expected.png, _actual.png and _diff.png in the build tree;
// HMI_UPDATE_GOLDENS=1 in the environment writes the goldens instead (look at
// them before committing).
#include <gtest/gtest.h>

#include "board/run/tests/program_rig.h"
#include "charts/hmi_system_model.h"
#include "charts/hmi_system_model_data.h"
#include "runtime/nuvra_route.h"

namespace {

using namespace program_rig;

// The frame splash from frame 1 (type 1): frame k on intro tick 2k - 1, the
// last (25) on tick 49, the notice on 50, the fade 80, 60, 40, 20, 0 on ticks
// 52 to 60, Normal again on 61.
constexpr int kFrame6Tick = 11;
constexpr int kFrame25Tick = 49;
constexpr int kFade40Tick = 56;

using ProgramGolden = ProgramRig;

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
  const display::Picture menu = panel_at(kMenuTick);
  EXPECT_EQ(hmi_system_model_isIntroActive(), 0);
  EXPECT_EQ(stHmiSystemModel.screen, HMI_SCREEN_APPLICATIONS);
  EXPECT_EQ(stHmiSystemModel.openApp, HMI_APP_MAIN_MENU);
  EXPECT_EQ(nuvraCurrentValue("splash_screen_opacity"), 0);
  EXPECT_EQ(compare_golden(menu, "program_main_menu"), "");
}

TEST_F(ProgramGolden, GaugeModeOpenedByOkAndClosedByBack) {
  ASSERT_TRUE(started);
  const int ok = kMenuTick;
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
