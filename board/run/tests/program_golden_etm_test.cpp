// Golden pictures of the engineering test mode on the whole program, driven
// only through the simulated vehicle controller: OK held while the key turns
// and 5 s more opens the banner; OK then steps through the patterns, the
// trouble codes and a live screen. The texts are not translated, so each
// picture is the same in English, Spanish and French.
#include <gtest/gtest.h>

#include "board/run/tests/program_rig.h"
#include "charts/hmi_etm_vorn_model.h"
#include "charts/hmi_system_model_data.h"
#include "runtime/nuvra_route.h"

namespace {

using namespace program_rig;

// The key turns with OK down on intro tick 0: armed on tick 100, the test
// mode on the next tick.
constexpr int kOpenTick = 101;
constexpr int kReleaseTick = 104;

class EtmGolden : public ProgramRig, public testing::WithParamInterface<Language> {
 protected:
  void before_start(board::vc::VehicleController* v) override {
    ASSERT_TRUE(v->set_field("LanguageSetting", GetParam().setting));
    ASSERT_TRUE(v->set_field("DtcCount", 2));
    ASSERT_TRUE(v->set_field("Dtc1", 0x12ABCDEF));
    ASSERT_TRUE(v->set_field("Dtc2", 0x00C0FFEE));
    v->set_speed_mph(65.3);
    v->set_key(board::vc::Key::Ok, true);
  }

  // OK pressed just after tick r for two ticks; the press is decoded on r + 1.
  void tap(int* r) {
    press(board::vc::Key::Ok, *r);
    *r += 4;
  }
  void tap_to(int screen, int* r) {
    for (int n = 0; n < 200 && stHmiEtmVornModel.screen != screen; ++n) tap(r);
    ASSERT_EQ(stHmiEtmVornModel.screen, screen);
  }
};

TEST_P(EtmGolden, BannerPatternsTroubleCodeAndLiveScreen) {
  ASSERT_TRUE(started);
  const display::Picture banner = panel_at(kOpenTick + 1);
  EXPECT_EQ(stHmiSystemModel.screen, HMI_SCREEN_TEST_MODE);
  EXPECT_EQ(nuvraCurrentValue("etm_deck"), 1);
  EXPECT_EQ(compare_golden(banner, "program_etm_banner"), "");

  after_tick(kReleaseTick);
  vc->set_key(board::vc::Key::Ok, false);
  int r = kReleaseTick + 3;
  after_tick(r - 1);
  EXPECT_EQ(stHmiEtmVornModel.screen, 1);  // the release steps off the banner
  tap(&r);
  const int shown = r - 3;  // screen 2 shown on this tick, its pattern refreshed on every later one
  ASSERT_EQ(stHmiEtmVornModel.screen, 2);
  const struct {
    int refresh;
    int card;
    const char* golden;
  } patterns[] = {{5, 3, "program_etm_pattern_bars"}, {30, 4, "program_etm_pattern_grid"},
                  {50, 5, "program_etm_pattern_white"}};
  for (const auto& p : patterns) {
    const display::Picture picture = panel_at(shown + p.refresh);
    EXPECT_EQ(nuvraCurrentValue("etm_deck"), p.card);
    EXPECT_EQ(compare_golden(picture, p.golden), "");
  }

  r = shown + 52;
  tap_to(26, &r);
  const display::Picture code = panel_at(r);
  EXPECT_EQ(compare_golden(code, "program_etm_trouble_code"), "");  // "DTC $ABCDEF"
  tap(&r);
  tap_to(27, &r);
  const display::Picture speed = panel_at(r);
  EXPECT_EQ(compare_golden(speed, "program_etm_live_speed"), "");  // "   65.3 MPH"
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, EtmGolden,
                         testing::ValuesIn(kLanguages), LanguageName);

}  // namespace
