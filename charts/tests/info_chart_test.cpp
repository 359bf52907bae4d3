// The information chart over the real decoder, warning manager and pop-up
// contents, against the recording display: the menu, the review, the system
// check list with its trailer brake detail, and the Sentrel page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "charts/hmi_info_model_data.h"
#include "charts/hmi_system_model.h"
#include "platform/hmi_gfx.h"
#include "platform/tests/gfx_recorder.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"
#include "warnings/tests/wrn_world.h"
#include "warnings/wrn_mgr.h"

namespace {
// Filled by the function below and cleared in SetUp; a test compares the whole vector, so a second
// or unwanted screen request fails it too.
std::vector<int> gScreenRequests;
}  // namespace

// The system chart closes the application on a request for the main menu.
void hmi_system_model_requestScreen(uint8_t screen) {
  // The request is stored before the chart is closed, and only a main menu request closes it. The
  // close runs inside the chart's own key handling, so by the time a Back press returns the chart
  // is already idle.
  gScreenRequests.push_back(screen);
  if (screen == HMI_SCREEN_MAIN_MENU) hmi_info_model_exit();
}

namespace {

// A reference to the chart's global state, not a copy: a test reads the fields as the last key or
// tick left them, and they outlive the test unless SetUp runs.
HmiInfoChartState& I = stHmiInfoModel;

constexpr const HmiInfoLineObjects* kLines = kHmiInfoLines;

// The text an object shows last: a plain text as it is, a language text as
// "[id]"; "" when nothing was sent.
std::string Shown(uint16_t anim) {
  // The search runs from the newest call to the oldest, so a later text hides an earlier one
  // whichever kind either is. After a Clear the answer is "" until the object is sent again, which
  // looks the same as an empty text sent.
  for (auto it = gGfx.calls.rbegin(); it != gGfx.calls.rend(); ++it) {
    if (it->animation != anim) continue;
    if (it->kind == GfxCall::kText) return it->text;
    if (it->kind == GfxCall::kLanguageText) return "[" + std::to_string(it->value) + "]";
  }
  return "";
}

// -1 stands for no recorded value, so an expected 0 passes only if a 0 was really sent.
int Value(uint16_t anim) {
  const auto it = gGfx.value.find(anim);
  return it == gGfx.value.end() ? -1 : it->second;
}

// Scroll-bar requests as "layout,count,current".
std::vector<std::string> ScrollBars() {
  std::vector<std::string> out;
  for (const GfxCall& c : gGfx.calls) {
    // A scroll-bar call keeps its current position in the text field: "2,2,1" is layout 2 with two
    // positions, the first one current.
    if (c.kind == GfxCall::kScrollBar) out.push_back(std::to_string(c.animation) + "," + std::to_string(c.value) + "," + c.text);
  }
  return out;
}

// The fixture brings up the real chart on a reset world but does not enter it, so a test can set
// its signals first. The usual path is Put or Active to change the inputs, then enter, a key or a
// tick to let the chart react, then a look at the state and the recorded calls.
struct InfoChart : testing::Test {
  // Also called by hand at the top of case loops: signals, warnings and chart state are global and
  // would otherwise leak from one case into the next. The language goes back to English here
  // because some tests leave another one set.
  void SetUp() override {
    WrnWorldReset(2);
    gGfx.Clear();
    gScreenRequests.clear();
    HmiLngSetLanguage(HMI_LNG_ENGLISH);
    hmi_info_model_init();
    hmi_info_model_init_data();
    hmi_info_model_gateway();
    hmi_info_model_start();
  }

  // Writing the raw field alone is not enough: the decode makes the new value visible to the
  // chart. What is on the display changes only when the chart next draws or ticks.
  static void Put(const char* field, uint32_t value) {
    WrnRawPut(field, value);
    HmiRxDecode();
  }
  // Every monitored item fine: the five records, 250 to empty, oil life 100.
  static void AllFine() {
    // Doors and brake system are not set here: after a reset they already count as fine. Sentrel
    // stays unavailable, so System Check is the first menu line.
    Put("OilLifeAvailable", 1);
    Put("OilLifePercent", 100);
    Put("TrailerBrakeCtrlAvailable", 1);
    Put("DistanceToEmpty", 250);
  }
  // Activates the warnings without telling the chart; an open page notices on its next tick.
  static void Active(std::initializer_list<uint16_t> ids) {
    for (uint16_t id : ids) WrnMgrSetActive(id, 1);
  }
  // The five key helpers send a press, the one action these handlers respond to.
  static void Ok() { hmi_info_model_onKeyOk(HMI_KEY_ACTION_PRESS); }
  static void Next() { hmi_info_model_onKeyNext(HMI_KEY_ACTION_PRESS); }
  static void Prev() { hmi_info_model_onKeyPrev(HMI_KEY_ACTION_PRESS); }
  static void Back() { hmi_info_model_onKeyBack(HMI_KEY_ACTION_PRESS); }
  static void Forward() { hmi_info_model_onKeyForward(HMI_KEY_ACTION_PRESS); }

  // Entered and settled on the System Check line (one tick moves a menu
  // without Sentrel there; with it, Next does).
  static void OnSystemCheck() {
    hmi_info_model_enter();
    hmi_info_model_tick();
    if (I.sentrelAvailable) Next();
    ASSERT_EQ(I.shownChild, HMI_INFO_SYSTEM_CHECK_ITEM);
  }
  // Needs no reviewable warning active, or OK would open the review first, and at least one
  // record, or OK would stay in the menu.
  static void OpenList() {
    OnSystemCheck();
    Ok();
    ASSERT_EQ(I.subPage, HMI_INFO_SYSTEM_CHECK);
  }
};

// ---- menu ----------------------------------------------------------------------------

struct MenuCase {
  uint8_t sentrel;
  std::vector<uint16_t> warnings;  // 44 is also active: it is not reviewed
  // Each line: text, mode, colour (-1: any).
  std::string text[4];
  int mode[4];
  int colour[4];
};

// The selected first line has mode 2 and colour 0, the count line mode 3 and colour 6, and lines
// with nothing to show get text 372 with mode 0. The lines are checked straight after entering,
// before a tick.
TEST_F(InfoChart, MenuLinesBySentrelAndReviewCount) {
  const MenuCase cases[] = {
      {1, {}, {"[312]", "[381]", "[372]", "[372]"}, {2, 0, 0, 0}, {0, 5, -1, -1}},
      {1, {5}, {"[312]", "[381]", " 1 Warning", "[372]"}, {2, 0, 3, 0}, {0, 5, 6, -1}},
      {1, {5, 12, 40}, {"[312]", "[381]", " 3 Warnings", "[372]"}, {2, 0, 3, 0}, {0, 5, 6, -1}},
      {0, {}, {"[381]", "[372]", "[372]", "[372]"}, {2, 0, 0, 0}, {0, -1, -1, -1}},
      {0, {5}, {"[381]", " 1 Warning", "[372]", "[372]"}, {2, 3, 0, 0}, {0, 6, -1, -1}},
      {0, {5, 12, 40}, {"[381]", " 3 Warnings", "[372]", "[372]"}, {2, 3, 0, 0}, {0, 6, -1, -1}},
  };
  for (const MenuCase& c : cases) {
    SetUp();
    Put("SentrelAvailable", c.sentrel);
    WrnMgrSetActive(44, 1);
    for (uint16_t id : c.warnings) WrnMgrSetActive(id, 1);
    hmi_info_model_enter();
    SCOPED_TRACE("sentrel " + std::to_string(c.sentrel) + " count " + std::to_string(c.warnings.size()));
    // Warning 44 is active in each case but must not be counted: with 5, 12 and 40 active as well
    // the count is 3, not 4.
    EXPECT_EQ(I.reviewCount, c.warnings.size());
    EXPECT_EQ(Value(HMI_ANIM_info_deck), 2);
    EXPECT_EQ(Value(HMI_ANIM_info_menu_1_selection), 1);
    EXPECT_EQ(Shown(HMI_ANIM_info_menu_1_title_text), "[39]");
    EXPECT_EQ(Value(HMI_ANIM_info_menu_1_icons), 6);
    EXPECT_EQ(Value(HMI_ANIM_scroll_bar_deck), 0);
    for (int n = 0; n < 4; ++n) {
      SCOPED_TRACE("line " + std::to_string(n + 1));
      EXPECT_EQ(Shown(kLines[n].text), c.text[n]);
      EXPECT_EQ(Value(kLines[n].mode), c.mode[n]);
      if (c.colour[n] >= 0) {
        EXPECT_EQ(Value(kLines[n].colour), c.colour[n]);
      }
    }
  }
}

TEST_F(InfoChart, PrevAndNextSwitchItemsOnlyWithSentrel) {
  Put("SentrelAvailable", 1);
  hmi_info_model_enter();
  hmi_info_model_tick();
  EXPECT_EQ(I.shownChild, HMI_INFO_SENTREL_ITEM);
  // Moving the selection redraws both lines: the one left goes back to mode 0 and colour 5, the
  // one reached takes mode 2 and colour 0.
  Next();
  EXPECT_EQ(I.shownChild, HMI_INFO_SYSTEM_CHECK_ITEM);
  EXPECT_EQ(Value(HMI_ANIM_info_menu_1_selection), 2);
  EXPECT_EQ(Value(kLines[0].mode), 0);
  EXPECT_EQ(Value(kLines[0].colour), 5);
  EXPECT_EQ(Value(kLines[1].mode), 2);
  EXPECT_EQ(Value(kLines[1].colour), 0);
  Prev();
  EXPECT_EQ(I.shownChild, HMI_INFO_SENTREL_ITEM);
  EXPECT_EQ(Value(HMI_ANIM_info_menu_1_selection), 1);
  // Prev on the first item goes round to the other one; the menu does not stop at its ends as the
  // system check list does.
  Prev();
  EXPECT_EQ(I.shownChild, HMI_INFO_SYSTEM_CHECK_ITEM);

  SetUp();
  hmi_info_model_enter();
  hmi_info_model_tick();  // no Sentrel: the first tick settles on System Check
  EXPECT_EQ(I.shownChild, HMI_INFO_SYSTEM_CHECK_ITEM);
  // Entering and the first tick have drawn the menu; without this Clear those calls would hide
  // whether the keys send anything.
  gGfx.Clear();
  Next();
  Prev();
  EXPECT_EQ(I.shownChild, HMI_INFO_SYSTEM_CHECK_ITEM);
  EXPECT_FALSE(gGfx.AnyRequest());
}

TEST_F(InfoChart, OnlyPressesActAndBackAsksForTheMainMenu) {
  hmi_info_model_enter();
  hmi_info_model_tick();
  gGfx.Clear();
  // The last value is written as uint8_t{7} because a braced list in a range-for needs one type
  // throughout; a plain 7 would be an int.
  for (uint8_t action : {HMI_KEY_ACTION_RELEASE, HMI_KEY_ACTION_HOLD, HMI_KEY_ACTION_LONG, uint8_t{7}}) {
    hmi_info_model_onKeyOk(action);
    hmi_info_model_onKeyBack(action);
    hmi_info_model_onKeyForward(action);
  }
  EXPECT_FALSE(gGfx.AnyRequest());
  EXPECT_EQ(_sfEvent_hmi_info_model_, HMI_EVENT_NONE);
  Back();
  // One Back press gives exactly one request, and the exit it sets off leaves no event pending in
  // the chart.
  EXPECT_EQ(gScreenRequests, std::vector<int>{HMI_SCREEN_MAIN_MENU});
  EXPECT_EQ(I.child, HMI_APP_IDLE);
  EXPECT_EQ(_sfEvent_hmi_info_model_, HMI_EVENT_NONE);
}

TEST_F(InfoChart, LeavingHidesTheScrollBarAndEnteringStartsAtTheMenu) {
  AllFine();
  OpenList();
  for (int i = 0; i < 4; ++i) Next();
  gGfx.Clear();
  hmi_info_model_exit();
  EXPECT_EQ(I.child, HMI_APP_IDLE);
  EXPECT_EQ(I.shownChild, 0);
  EXPECT_EQ(ScrollBars().size(), 0u);
  // Exactly one hide request and no new scroll bar: leaving must not redraw the list on the way
  // out.
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_scroll_bar_deck), std::vector<uint16_t>{0});
  hmi_info_model_enter();
  // Sentrel is not available here, yet its item is the first state after entering; the first tick
  // would move on to System Check.
  EXPECT_EQ(I.shownChild, HMI_INFO_SENTREL_ITEM);
  EXPECT_EQ(I.sentrelChild, HMI_INFO_MENU);
  EXPECT_EQ(Value(HMI_ANIM_info_menu_1_selection), 1);
  EXPECT_EQ(Value(HMI_ANIM_info_deck), 2);
}

// The review and the trailer brake detail are drawn in the pop-up area: the
// leave event closes them with the application; from the list it leaves the
// pop-up area alone (a warning's pop-up is not this chart's).
TEST_F(InfoChart, LeavingClosesTheApplicationsOwnPopUp) {
  // `sent` lists the exact pop-up deck values expected on leaving: {0} is one close request, {} is
  // no request at all.
  struct Case {
    const char* open;
    std::vector<uint16_t> sent;
  };
  const Case cases[] = {{"review", {0}}, {"trailer detail", {0}}, {"list", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    SetUp();
    AllFine();
    // With this value the trailer brake line stays in the list and its detail can be opened.
    Put("TrailerStatusBits", 0x40);
    if (std::string(c.open) == "review") {
      Active({5});
      OnSystemCheck();
      Ok();
      ASSERT_EQ(I.subPage, HMI_INFO_REVIEW);
    } else {
      OpenList();
      if (std::string(c.open) == "trailer detail") {
        for (int i = 0; i < 3; ++i) Next();
        Forward();
        ASSERT_EQ(I.checkChild, HMI_INFO_TRAILER_DETAIL);
      }
    }
    // Opening a pop-up sends a deck value of 1; clearing here leaves only what the exit itself
    // sends.
    gGfx.Clear();
    hmi_info_model_exit();
    EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_warnings_deck), c.sent);
  }
}

// ---- review --------------------------------------------------------------------------

TEST_F(InfoChart, ReviewStepsThroughTheActiveWarnings) {
  // Warnings 5, 12 and 40 show texts 79, 88 and 108. OK and Next both step forward, Prev steps
  // back, and 44 is passed over, so the step after 40 ends the review.
  Active({5, 12, 40, 44});
  OnSystemCheck();
  Ok();
  EXPECT_EQ(I.subPage, HMI_INFO_REVIEW);
  EXPECT_EQ(I.currentWarning, 5);
  EXPECT_EQ(Value(HMI_ANIM_warnings_deck), 1);
  EXPECT_EQ(Shown(HMI_ANIM_warnings_line_1_text), "[79]");
  Ok();
  EXPECT_EQ(I.currentWarning, 12);
  EXPECT_EQ(Shown(HMI_ANIM_warnings_line_1_text), "[88]");
  Prev();
  EXPECT_EQ(I.currentWarning, 5);
  EXPECT_EQ(Shown(HMI_ANIM_warnings_line_1_text), "[79]");
  gGfx.Clear();
  // At the first warning Prev neither wraps nor leaves the review, and nothing is drawn again.
  Prev();
  EXPECT_EQ(I.currentWarning, 5);
  EXPECT_EQ(I.subPage, HMI_INFO_REVIEW);
  EXPECT_FALSE(gGfx.AnyRequest());
  Ok();
  EXPECT_EQ(I.currentWarning, 12);
  Next();
  EXPECT_EQ(I.currentWarning, 40);
  EXPECT_EQ(Shown(HMI_ANIM_warnings_line_1_text), "[108]");
  Ok();  // past the last: the system check opens
  EXPECT_EQ(I.subPage, HMI_INFO_SYSTEM_CHECK);
  EXPECT_EQ(I.checkChild, HMI_INFO_LIST);
  EXPECT_EQ(Value(HMI_ANIM_warnings_deck), 0);
  // The last reviewed warning stays in the state after the review has ended, so subPage, not
  // currentWarning, tells whether a review is open.
  EXPECT_EQ(I.currentWarning, 40);
}

TEST_F(InfoChart, AWarningThatClearsWhileShownGivesWayOnTheNextTick) {
  Active({5, 12, 40});
  OnSystemCheck();
  Ok();
  Ok();
  ASSERT_EQ(I.currentWarning, 12);
  // The warning in the middle goes: 40, the one after it, takes its place rather than 5.
  WrnMgrSetActive(12, 0);
  hmi_info_model_tick();
  EXPECT_EQ(I.currentWarning, 40);
  EXPECT_EQ(Shown(HMI_ANIM_warnings_line_1_text), "[108]");
  WrnMgrSetActive(40, 0);  // none after it: the one before
  hmi_info_model_tick();
  EXPECT_EQ(I.currentWarning, 5);
  WrnMgrSetActive(5, 0);  // none at all: the review ends
  hmi_info_model_tick();
  EXPECT_EQ(Value(HMI_ANIM_warnings_deck), 0);
  // The review can end in the system check because brake, door and fuel records exist after a
  // reset. With no record at all it ends in the menu, as a later test shows.
  EXPECT_EQ(I.subPage, HMI_INFO_SYSTEM_CHECK);
}

TEST_F(InfoChart, BackLeavesTheReviewForTheMenuAndAHiddenPopUpRedrawsIt) {
  // Sentrel puts System Check on the second line, so a selection of 2 proves the cursor came back
  // to it and not to the top.
  Put("SentrelAvailable", 1);
  Active({5});
  OnSystemCheck();
  Ok();
  ASSERT_EQ(I.subPage, HMI_INFO_REVIEW);
  Back();
  EXPECT_EQ(I.systemCheckChild, HMI_INFO_MENU);
  EXPECT_EQ(Value(HMI_ANIM_warnings_deck), 0);
  EXPECT_EQ(Value(HMI_ANIM_info_menu_1_selection), 2);
  Ok();
  gGfx.Clear();
  // The pop-up is already gone when this is called: the chart returns to the menu and redraws it
  // but must not send a close of its own.
  hmi_info_model_popupHidden();
  EXPECT_EQ(I.systemCheckChild, HMI_INFO_MENU);
  EXPECT_EQ(I.subPage, 0);
  EXPECT_EQ(Value(HMI_ANIM_info_menu_1_selection), 2);
  EXPECT_TRUE(gGfx.ValuesOf(HMI_ANIM_warnings_deck).empty());
}

TEST_F(InfoChart, ANewWarningRedrawsTheMenuWithItsCount) {
  Put("SentrelAvailable", 1);
  OnSystemCheck();
  Active({12});
  hmi_info_model_tick();
  EXPECT_EQ(Shown(kLines[2].text), " 1 Warning");
  EXPECT_EQ(Value(HMI_ANIM_info_menu_1_selection), 2);
  EXPECT_EQ(I.countCache, 1);
}

// ---- system check --------------------------------------------------------------------

TEST_F(InfoChart, TheFiveRecordsInBothUnits) {
  for (uint8_t metric : {0, 1}) {
    SetUp();
    AllFine();
    // Set before the list is opened because the unit becomes part of the stored fuel text when the
    // records are built.
    gWrn.units_metric = metric;
    OpenList();
    ASSERT_EQ(I.lines, 5);
    // The trailer brake record has no value text: it is the line with mode 2, which Forward opens.
    const char* values[5] = {"100%", "OK", "OK", "", metric ? "250 km to E" : "250 mi to E"};
    const uint16_t texts[5] = {377, 373, 374, 378, 376};
    const uint8_t modes[5] = {1, 1, 1, 2, 1};
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(tInfoInactiveWarnings[k].text, texts[k]);
      EXPECT_EQ(tInfoInactiveWarnings[k].mode, modes[k]);
      EXPECT_EQ(tInfoInactiveWarnings[k].colour, 5);
      EXPECT_STREQ(tInfoInactiveWarnings[k].value, values[k]);
    }
    EXPECT_EQ(tInfoInactiveWarnings[1].valueTextId, 379);
    // Counted from 1, so 4 is the record at index 3; 0 means the list has no trailer line.
    EXPECT_EQ(I.trailerLine, 4);
    EXPECT_EQ(Shown(HMI_ANIM_info_menu_1_title_text), "[381]");
    // Only four of the five records fit, so the fuel record is checked in the table but not on the
    // display. The cursor line alone has colour 0.
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ(Shown(kLines[n].text), "[" + std::to_string(texts[n]) + "]");
      EXPECT_EQ(Shown(kLines[n].endText), values[n]);
      EXPECT_EQ(Value(kLines[n].mode), modes[n]);
      EXPECT_EQ(Value(kLines[n].colour), n == 0 ? 0 : 5);
    }
    EXPECT_EQ(Value(kLines[0].endColour), 7);
    EXPECT_EQ(Value(HMI_ANIM_info_menu_1_selection), 1);
    EXPECT_EQ(Value(HMI_ANIM_scroll_bar_deck), 1);
    EXPECT_EQ(ScrollBars(), std::vector<std::string>{"2,2,1"});
  }
}

// Invalid data and a reported condition differ: invalid oil or fuel data keeps the line with
// dashes, while the door and trailer bits remove theirs. Five records less two leave three, which
// fit on one page, so no scroll bar is asked for.
TEST_F(InfoChart, RecordsLeaveOutWhatIsNotFine) {
  AllFine();
  Put("OilLifeInvalid", 1);
  Put("DoorAjarBits", 4);
  Put("TrailerStatusBits", 2);
  Put("FuelDataInvalid", 1);
  gWrn.units_metric = 1;
  OpenList();
  ASSERT_EQ(I.lines, 3);
  EXPECT_STREQ(tInfoInactiveWarnings[0].value, "--");
  EXPECT_EQ(tInfoInactiveWarnings[1].text, 374);
  EXPECT_STREQ(tInfoInactiveWarnings[2].value, "--- km to E");
  EXPECT_EQ(I.trailerLine, 0);
  EXPECT_EQ(Shown(kLines[3].text), "[372]");
  EXPECT_EQ(Value(kLines[3].mode), 0);
  EXPECT_EQ(Value(HMI_ANIM_scroll_bar_deck), 0);
  EXPECT_TRUE(ScrollBars().empty());
}

TEST_F(InfoChart, CursorStopsAtTheEndsAndTheSecondPageShowsTheLastFour) {
  AllFine();
  OpenList();
  Prev();
  EXPECT_EQ(I.currentLine, 1);
  const int positions[5] = {1, 2, 3, 4, 4};
  for (int line = 2; line <= 5; ++line) {
    Next();
    EXPECT_EQ(I.currentLine, line);
    EXPECT_EQ(I.position, positions[line - 1]);
  }
  EXPECT_EQ(Value(HMI_ANIM_info_menu_1_selection), 4);
  EXPECT_EQ(Shown(kLines[0].text), "[373]");
  EXPECT_EQ(Shown(kLines[0].endText), "OK");
  EXPECT_EQ(Shown(kLines[3].text), "[376]");
  EXPECT_EQ(Shown(kLines[3].endText), "250 mi to E");
  EXPECT_EQ(Value(kLines[3].colour), 0);
  EXPECT_EQ(ScrollBars().back(), "2,2,2");
  Ok();  // OK moves down as Next does, and stops at the end
  EXPECT_EQ(I.currentLine, 5);
  Prev();
  EXPECT_EQ(I.currentLine, 4);
  EXPECT_EQ(I.position, 4);
  EXPECT_EQ(Shown(kLines[0].text), "[377]");
  EXPECT_EQ(ScrollBars().back(), "2,2,1");
}

TEST_F(InfoChart, TrailerBrakeDetailShowsTheGainAndOkClosesIt) {
  AllFine();
  Put("TrailerStatusBits", 0x40);
  // The gain is in tenths and right-aligned, so 55 shows as "  5.5" and 100 as " 10.0" in the same
  // width. The output goes to the bar graph unscaled.
  Put("TrailerBrakeGain", 55);
  Put("TrailerBrakeOutput", 7);
  OpenList();
  Forward();  // not on the trailer line
  EXPECT_EQ(I.checkChild, HMI_INFO_LIST);
  for (int i = 0; i < 3; ++i) Next();
  Forward();
  EXPECT_EQ(I.checkChild, HMI_INFO_TRAILER_DETAIL);
  EXPECT_EQ(Value(HMI_ANIM_warnings_deck), 1);
  EXPECT_EQ(Shown(HMI_ANIM_warnings_line_1_text), "Trailer Brake Gain:   5.5");
  EXPECT_EQ(Value(HMI_ANIM_warnings_bar_graph_value), 7);
  EXPECT_EQ(Value(HMI_ANIM_scroll_bar_deck), 1);  // the pop-up covers the list's bar
  Next();  // the cursor stays while the detail is open
  EXPECT_EQ(I.currentLine, 4);
  Put("TrailerBrakeGain", 100);
  Put("TrailerBrakeOutput", 10);
  gWrn.units_metric = 1;
  hmi_info_model_unitsChanged();  // the list redrawn under the detail, bar and all
  EXPECT_EQ(Value(HMI_ANIM_scroll_bar_deck), 1);
  EXPECT_EQ(Value(HMI_ANIM_warnings_deck), 1);
  // The units change redraws the list only; the new gain and output reach the open detail with
  // this tick.
  hmi_info_model_tick();
  EXPECT_EQ(Shown(HMI_ANIM_warnings_line_1_text), "Trailer Brake Gain:  10.0");
  EXPECT_EQ(Value(HMI_ANIM_warnings_bar_graph_value), 10);
  Back();  // Back closes the detail, not the system check
  EXPECT_EQ(I.checkChild, HMI_INFO_LIST);
  EXPECT_EQ(Value(HMI_ANIM_warnings_deck), 0);
  EXPECT_EQ(Value(HMI_ANIM_scroll_bar_deck), 1);
  Forward();
  Ok();
  EXPECT_EQ(I.checkChild, HMI_INFO_LIST);
  EXPECT_EQ(I.subPage, HMI_INFO_SYSTEM_CHECK);
  EXPECT_EQ(Value(HMI_ANIM_warnings_deck), 0);
  // Opening and closing the detail leaves the cursor on the trailer line.
  EXPECT_EQ(Value(HMI_ANIM_info_menu_1_selection), 4);
  Back();
  EXPECT_EQ(I.systemCheckChild, HMI_INFO_MENU);
}

TEST_F(InfoChart, TickRefreshRewritesOilAndFuelValues) {
  AllFine();
  OpenList();
  Put("OilLifePercent", 42);
  hmi_info_model_tick();
  EXPECT_EQ(Shown(kLines[0].endText), " 42%");
  Put("OilLifeInvalid", 1);
  // Going invalid and back with the percentage still at 42 must rewrite the text both times, so
  // comparing percentages alone would not do.
  hmi_info_model_tick();
  EXPECT_EQ(Shown(kLines[0].endText), "--");
  Put("OilLifeInvalid", 0);
  hmi_info_model_tick();
  EXPECT_EQ(Shown(kLines[0].endText), " 42%");
  for (int i = 0; i < 4; ++i) Next();
  Put("DistanceToEmpty", 7);
  hmi_info_model_tick();
  EXPECT_EQ(Shown(kLines[3].endText), "  7 mi to E");
  gGfx.Clear();
  // With no value changed a tick must send nothing.
  hmi_info_model_tick();
  EXPECT_FALSE(gGfx.AnyRequest());
}

// ---- faults ----------------------------------------------------------------------------

TEST_F(InfoChart, TheTrailerLineComesFromTheNewListAlone) {
  AllFine();
  OpenList();
  ASSERT_EQ(I.trailerLine, 4);
  Put("TrailerBrakeCtrlAvailable", 0);
  Active({12});
  hmi_info_model_tick();  // the count changed: the list is built again
  ASSERT_EQ(I.lines, 4);
  EXPECT_EQ(I.trailerLine, 0);
  for (int i = 0; i < 3; ++i) Next();
  ASSERT_EQ(Shown(kLines[3].text), "[376]");
  Forward();
  EXPECT_EQ(I.checkChild, HMI_INFO_LIST);
  EXPECT_TRUE(gGfx.ValuesOf(HMI_ANIM_warnings_deck).empty());
}

TEST_F(InfoChart, WithNoRecordOkStaysInTheMenu) {
  // Oil life and trailer brake are left unavailable, and the door, brake and fuel signals each
  // keep their record out, so the list is empty.
  Put("OilChangeBits", 1);
  Put("DoorAjarBits", 1);
  Put("CheckBrakeSystem", 1);
  Put("FuelLevelLow", 1);
  Put("SentrelAvailable", 1);
  OnSystemCheck();
  Ok();
  EXPECT_EQ(I.systemCheckChild, HMI_INFO_MENU);
  EXPECT_EQ(I.subPage, 0);
  // Forward must not get further than OK did: there is no list and no trailer line to open.
  Forward();
  EXPECT_EQ(I.checkChild, 0);
  EXPECT_TRUE(gGfx.ValuesOf(HMI_ANIM_warnings_deck).empty());
  EXPECT_EQ(Shown(kLines[0].text), "[312]");
  EXPECT_EQ(Shown(kLines[1].text), "[381]");
  EXPECT_EQ(Shown(HMI_ANIM_info_menu_1_title_text), "[39]");
  Prev();  // still a menu: Prev goes to the Sentrel item
  EXPECT_EQ(I.shownChild, HMI_INFO_SENTREL_ITEM);
}

TEST_F(InfoChart, AReviewThatEndsOnAnEmptyListGoesBackToTheMenu) {
  Put("OilChangeBits", 1);
  Put("DoorAjarBits", 1);
  Put("CheckBrakeSystem", 1);
  Put("FuelLevelLow", 1);
  Active({5});
  OnSystemCheck();
  Ok();
  ASSERT_EQ(I.currentWarning, 5);
  // Warning 5 is the only one, so this OK runs past the last. The system check would follow, but
  // it has no record, so the pop-up closes and the menu is drawn.
  Ok();
  EXPECT_EQ(I.systemCheckChild, HMI_INFO_MENU);
  EXPECT_EQ(Value(HMI_ANIM_warnings_deck), 0);
  EXPECT_EQ(Shown(kLines[0].text), "[381]");
}

TEST_F(InfoChart, ARestartKeepsTheCursorInsideTheShorterList) {
  AllFine();
  OpenList();
  for (int i = 0; i < 4; ++i) Next();
  ASSERT_EQ(I.currentLine, 5);
  Put("DoorAjarBits", 2);
  Active({3});
  gGfx.Clear();
  hmi_info_model_tick();
  ASSERT_EQ(I.lines, 4);
  EXPECT_EQ(I.currentLine, 4);
  EXPECT_EQ(I.position, 4);
  const char* texts[4] = {"[377]", "[374]", "[378]", "[376]"};
  for (int n = 0; n < 4; ++n) EXPECT_EQ(Shown(kLines[n].text), texts[n]);
  EXPECT_EQ(Shown(kLines[3].endText), "250 mi to E");
  EXPECT_EQ(Value(HMI_ANIM_info_menu_1_selection), 4);
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_scroll_bar_deck), std::vector<uint16_t>{0});
  EXPECT_TRUE(ScrollBars().empty());
  EXPECT_EQ(I.trailerLine, 3);
}

TEST_F(InfoChart, AValidDistanceOf255AfterInvalidDataIsShown) {
  AllFine();
  // 255 is a real distance here. If the refresh also used 255 to remember "invalid", the step from
  // dashes back to 255 would look like no change and the dashes would stay.
  Put("DistanceToEmpty", 255);
  OpenList();
  for (int i = 0; i < 4; ++i) Next();
  EXPECT_EQ(Shown(kLines[3].endText), "255 mi to E");
  Put("FuelDataInvalid", 1);
  hmi_info_model_tick();
  EXPECT_EQ(Shown(kLines[3].endText), "--- mi to E");
  Put("FuelDataInvalid", 0);
  hmi_info_model_tick();
  EXPECT_EQ(Shown(kLines[3].endText), "255 mi to E");
}

TEST_F(InfoChart, AUnitsChangeRedrawsTheVisibleLines) {
  AllFine();
  OpenList();
  for (int i = 0; i < 4; ++i) Next();
  gWrn.units_metric = 1;
  // Takes effect at once, without a tick, and keeps page and cursor: the fourth line is still the
  // fuel record.
  hmi_info_model_unitsChanged();
  EXPECT_EQ(Shown(kLines[0].endText), "OK");
  EXPECT_EQ(Shown(kLines[3].endText), "250 km to E");
  EXPECT_EQ(I.currentLine, 5);
  EXPECT_EQ(Value(HMI_ANIM_info_menu_1_selection), 4);
}

TEST_F(InfoChart, ATrailerFaultOpensTheDetailBlank) {
  AllFine();
  OpenList();
  for (int i = 0; i < 3; ++i) Next();
  // No tick runs and the count is unchanged, so the trailer line is still in the list and Forward
  // still works; the fault is met only when the detail is drawn.
  Put("TrailerStatusBits", 1);  // after the list was built
  Put("TrailerBrakeGain", 55);
  // Without this Clear the empty-text check below could pick up an older text of the same object.
  gGfx.Clear();
  Forward();
  EXPECT_EQ(I.checkChild, HMI_INFO_TRAILER_DETAIL);
  EXPECT_EQ(Value(HMI_ANIM_warnings_deck), 1);
  EXPECT_EQ(Value(HMI_ANIM_warnings_config), 0);
  EXPECT_EQ(Value(HMI_ANIM_warnings_icons_deck), 0);
  hmi_info_model_tick();
  EXPECT_EQ(Shown(HMI_ANIM_warnings_line_1_text), "");
  Ok();
  EXPECT_EQ(I.checkChild, HMI_INFO_LIST);
  EXPECT_EQ(Value(HMI_ANIM_warnings_deck), 0);
}

TEST_F(InfoChart, AListThatEmptiesUnderTheDetailClosesItForTheMenu) {
  Put("TrailerBrakeCtrlAvailable", 1);
  Put("DoorAjarBits", 1);
  Put("CheckBrakeSystem", 1);
  Put("FuelLevelLow", 1);
  OpenList();
  ASSERT_EQ(I.lines, 1);
  Forward();
  ASSERT_EQ(I.checkChild, HMI_INFO_TRAILER_DETAIL);
  Put("TrailerBrakeCtrlAvailable", 0);
  // The changed count rebuilds the list while the detail covers it. With nothing left both must
  // go: the pop-up is closed and the menu comes back, not an empty list.
  Active({12});
  hmi_info_model_tick();
  EXPECT_EQ(I.systemCheckChild, HMI_INFO_MENU);
  EXPECT_EQ(I.checkChild, 0);
  EXPECT_EQ(Value(HMI_ANIM_warnings_deck), 0);
  EXPECT_EQ(Shown(HMI_ANIM_info_menu_1_title_text), "[39]");
}

// ---- Sentrel page ------------------------------------------------------------------------

struct SentrelCase {
  uint8_t language;
  uint32_t count, admin, status;
  const char* line1;
  const char* line2;
  const char* line3;
};

TEST_F(InfoChart, SentrelPageLinesInThreeLanguages) {
  // A count of 0 swaps the first two lines for fixed texts, and 0 admin keys the third. Distance
  // is in tenths, 1234 giving 123.4, and status 1 or 2 turns it into dashes of the same width. In
  // "\xE9" the escape takes in any hex digit that follows, so a next letter from a to f would need
  // a split string.
  const SentrelCase cases[] = {
      {HMI_LNG_ENGLISH, 0, 0, 0, "[425]", "[372]", "[428]"},
      {HMI_LNG_ENGLISH, 1, 1, 0, " 1 Sentrel", "   123.4 Sentrel mi", " 1 Admin Key"},
      {HMI_LNG_ENGLISH, 3, 2, 1, " 3 Sentrels", "------.- Sentrel mi", " 2 Admin Keys"},
      {HMI_LNG_ENGLISH, 3, 2, 2, " 3 Sentrels", "------.- Sentrel mi", " 2 Admin Keys"},
      {HMI_LNG_SPANISH, 1, 1, 0, " 1 Sentrel", "   123.4 mi Sentrel", " 1 Llave admin."},
      {HMI_LNG_SPANISH, 3, 2, 1, " 3 Sentrel", "------.- mi Sentrel", " 2 Llaves admin."},
      {HMI_LNG_FRENCH, 1, 1, 0, " 1 Sentrel", "   123.4 mi Sentrel", " 1 Cl\xE9 admin"},
      {HMI_LNG_FRENCH, 3, 2, 1, " 3 Sentrel", "------.- mi Sentrel", " 2 Cl\xE9s admin"},
  };
  for (const SentrelCase& c : cases) {
    SetUp();
    // Must come after SetUp, which sets English again.
    HmiLngSetLanguage(c.language);
    Put("SentrelAvailable", 1);
    Put("SentrelCount", c.count);
    Put("AdminKeyCount", c.admin);
    Put("SentrelDistance", 1234);
    Put("OdometerStatus", c.status);
    hmi_info_model_enter();
    Ok();
    SCOPED_TRACE(std::string(c.line1) + " / " + c.line3);
    EXPECT_EQ(I.sentrelChild, HMI_INFO_SENTREL_PAGE);
    EXPECT_EQ(Value(HMI_ANIM_info_deck), 3);
    EXPECT_EQ(Value(HMI_ANIM_info_menu_2_icons), 6);
    EXPECT_EQ(Shown(HMI_ANIM_info_menu_2_title_text), "[426]");
    EXPECT_EQ(Shown(HMI_ANIM_info_menu_2_line_1_text), c.line1);
    EXPECT_EQ(Shown(HMI_ANIM_info_menu_2_line_2_text), c.line2);
    EXPECT_EQ(Shown(HMI_ANIM_info_menu_2_line_3_text), c.line3);
  }
}

TEST_F(InfoChart, SentrelPageFollowsItsValuesAndUnits) {
  Put("SentrelAvailable", 1);
  Put("SentrelCount", 1);
  // The display has room for 999999.9, so a larger distance is held at that value rather than cut
  // or widened.
  Put("SentrelDistance", 99999999);
  hmi_info_model_enter();
  Forward();
  EXPECT_EQ(Shown(HMI_ANIM_info_menu_2_line_2_text), "999999.9 Sentrel mi");
  gGfx.Clear();
  hmi_info_model_tick();
  EXPECT_FALSE(gGfx.AnyRequest());
  Put("AdminKeyCount", 13);
  Put("SentrelDistance", 5);
  hmi_info_model_tick();
  EXPECT_EQ(Shown(HMI_ANIM_info_menu_2_line_3_text), "13 Admin Keys");
  EXPECT_EQ(Shown(HMI_ANIM_info_menu_2_line_2_text), "     0.5 Sentrel mi");
  gWrn.units_metric = 1;
  hmi_info_model_unitsChanged();
  // Only the unit's name changes; the number is not converted.
  EXPECT_EQ(Shown(HMI_ANIM_info_menu_2_line_2_text), "     0.5 Sentrel km");
  Put("SentrelCount", 0);
  hmi_info_model_tick();
  EXPECT_EQ(Shown(HMI_ANIM_info_menu_2_line_1_text), "[425]");
  EXPECT_EQ(Shown(HMI_ANIM_info_menu_2_line_2_text), "[372]");
  Back();
  EXPECT_EQ(I.sentrelChild, HMI_INFO_MENU);
  EXPECT_EQ(Value(HMI_ANIM_info_deck), 2);
  // The guard reads the value of the last menu draw, not the live one.
  Put("SentrelAvailable", 0);
  hmi_info_model_tick();
  EXPECT_EQ(I.shownChild, HMI_INFO_SENTREL_ITEM);
}

TEST_F(InfoChart, TextsStayWithinThirtyCharacters) {
  AllFine();
  Put("SentrelAvailable", 1);
  Put("SentrelCount", 13);
  Put("AdminKeyCount", 13);
  Put("SentrelDistance", 9999999);
  Active({5, 12, 40});
  // Per language the keys pass through the Sentrel page, back to the menu, then into the review at
  // warning 5. The four further OKs reach 12, 40, the list and its second line.
  for (uint8_t language : {HMI_LNG_ENGLISH, HMI_LNG_SPANISH, HMI_LNG_FRENCH}) {
    HmiLngSetLanguage(language);
    hmi_info_model_enter();
    Ok();
    Back();
    Next();
    Ok();
    for (int i = 0; i < 4; ++i) Ok();
    hmi_info_model_exit();
  }
  // Nothing is cleared after SetUp, so this covers the plain texts of all three languages. Size
  // counts bytes, one for each accented letter in this encoding.
  for (const GfxCall& c : gGfx.calls) {
    if (c.kind == GfxCall::kText) {
      EXPECT_LE(c.text.size(), 30u) << GfxName(c.animation) << " " << c.text;
    }
  }
  for (const InfoInactiveWarning& r : tInfoInactiveWarnings) EXPECT_LE(std::strlen(r.value), 12u);
}

}  // namespace
