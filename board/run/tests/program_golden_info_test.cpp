// Golden pictures of the information application on the whole program,
// driven only through the simulated vehicle controller, in English, Spanish
// and French, a trailer connected: trailer sway raised and acknowledged, then
// Information opened from the main menu: the menu with its warnings line,
// the reviewed warning, both pages of the system check, the trailer brake
// detail and the Sentrel page.
#include <gtest/gtest.h>

#include <string>

#include "board/run/tests/program_rig.h"
#include "charts/hmi_info_model_data.h"
#include "charts/hmi_system_model_data.h"
#include "runtime/nuvra_route.h"
#include "warnings/wrn_mgr.h"

namespace {

using namespace program_rig;

class InfoGolden : public ProgramRig, public testing::WithParamInterface<Language> {
 protected:
  void before_start(board::vc::VehicleController* v) override {
    ASSERT_TRUE(v->set_field("LanguageSetting", GetParam().setting));
    ASSERT_TRUE(v->set_field("SentrelAvailable", 1));
    ASSERT_TRUE(v->set_field("SentrelCount", 3));
    ASSERT_TRUE(v->set_field("AdminKeyCount", 1));
    ASSERT_TRUE(v->set_field("SentrelDistance", 1234));
    ASSERT_TRUE(v->set_field("OilLifeAvailable", 1));
    ASSERT_TRUE(v->set_field("OilLifePercent", 100));
    ASSERT_TRUE(v->set_field("TrailerBrakeCtrlAvailable", 1));
    ASSERT_TRUE(v->set_field("TrailerStatusBits", 0x40));  // connected: gain and output
    ASSERT_TRUE(v->set_field("TrailerBrakeGain", 55));
    ASSERT_TRUE(v->set_field("TrailerBrakeOutput", 6));
    ASSERT_TRUE(v->set_field("DistanceToEmpty", 250));
  }

  // A key pressed just after tick r for two ticks; the next one may follow on
  // r + 4.
  void tap(board::vc::Key key, int* r) {
    press(key, *r);
    *r += 4;
  }
  std::string name(const char* page) const { return std::string("program_info_") + GetParam().name + "_" + page; }
};

TEST_P(InfoGolden, MenuReviewSystemCheckTrailerDetailAndSentrelPage) {
  ASSERT_TRUE(started);
  // The connected trailer's own pop-up ends by itself.
  int r = kMenuTick;
  for (int n = 0; n < 40 && (n == 0 || nuvraCurrentValue("warnings_deck") != 0); ++n) {
    r += 5;
    panel_at(r);
  }
  ASSERT_EQ(nuvraCurrentValue("warnings_deck"), 0);
  ASSERT_TRUE(vc->set_field("TrailerSway", 1));
  r += 45;  // past the pop-up's first display
  tap(board::vc::Key::Ok, &r);
  r += 4;
  panel_at(r);
  ASSERT_EQ(nuvraCurrentValue("warnings_deck"), 0);
  ASSERT_EQ(stHmiSystemModel.openApp, HMI_APP_MAIN_MENU);

  for (int i = 0; i < 5; ++i) tap(board::vc::Key::Next, &r);
  tap(board::vc::Key::Ok, &r);
  const display::Picture menu = panel_at(r);
  ASSERT_EQ(stHmiSystemModel.openApp, HMI_APP_INFO);
  EXPECT_EQ(stHmiInfoModel.reviewCount, 1);
  EXPECT_EQ(nuvraCurrentValue("info_deck"), 2);
  EXPECT_EQ(compare_golden(menu, name("menu")), "");

  tap(board::vc::Key::Next, &r);
  tap(board::vc::Key::Ok, &r);
  const display::Picture review = panel_at(r);
  EXPECT_EQ(stHmiInfoModel.currentWarning, 12);
  EXPECT_EQ(nuvraCurrentValue("warnings_deck"), 1);
  EXPECT_EQ(compare_golden(review, name("review")), "");

  tap(board::vc::Key::Ok, &r);
  const display::Picture first = panel_at(r);
  EXPECT_EQ(stHmiInfoModel.subPage, HMI_INFO_SYSTEM_CHECK);
  EXPECT_EQ(stHmiInfoModel.lines, 5);
  EXPECT_EQ(nuvraCurrentValue("warnings_deck"), 0);
  EXPECT_EQ(nuvraCurrentValue("scroll_bar_deck"), 1);
  EXPECT_EQ(nuvraCurrentValue("scroll_bar_config"), 1);
  EXPECT_EQ(nuvraCurrentValue("scroll_bar_cursor_clip_height"), 99);
  EXPECT_EQ(nuvraCurrentValue("scroll_bar_cursor_position"), 0);
  EXPECT_EQ(compare_golden(first, name("check_page_1")), "");

  for (int i = 0; i < 4; ++i) tap(board::vc::Key::Next, &r);
  const display::Picture second = panel_at(r);
  EXPECT_EQ(stHmiInfoModel.currentLine, 5);
  EXPECT_EQ(nuvraCurrentValue("info_menu_1_selection"), 4);
  EXPECT_EQ(nuvraCurrentValue("scroll_bar_cursor_position"), 56);
  EXPECT_EQ(compare_golden(second, name("check_page_2")), "");

  tap(board::vc::Key::Prev, &r);
  tap(board::vc::Key::Forward, &r);
  const display::Picture detail = panel_at(r);
  EXPECT_EQ(stHmiInfoModel.checkChild, HMI_INFO_TRAILER_DETAIL);
  EXPECT_EQ(nuvraCurrentValue("warnings_deck"), 1);
  EXPECT_EQ(nuvraCurrentValue("warnings_bar_graph_value"), 6);
  EXPECT_EQ(compare_golden(detail, name("trailer_detail")), "");

  tap(board::vc::Key::Ok, &r);   // the detail closes
  tap(board::vc::Key::Back, &r);  // the system check closes
  tap(board::vc::Key::Prev, &r);  // to the Sentrel item
  tap(board::vc::Key::Ok, &r);
  const display::Picture sentrel = panel_at(r);
  EXPECT_EQ(stHmiInfoModel.sentrelChild, HMI_INFO_SENTREL_PAGE);
  EXPECT_EQ(nuvraCurrentValue("info_deck"), 3);
  EXPECT_EQ(compare_golden(sentrel, name("sentrel")), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, InfoGolden,
                         testing::ValuesIn(kLanguages), LanguageName);

}  // namespace
