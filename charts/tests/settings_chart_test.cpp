// The settings chart: tick-exact confirmations, holds, actions, the choice
// lists' checks and cursor, and the faults it must not have.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "charts/tests/settings_rig.h"

namespace {

using Strings = std::vector<std::string>;


// Vehicle -> Autolamp Delay with "20 seconds" reported, cursor moved to "30 seconds".
void OpenAutolampOn30s() {
  // With setting 2 reported, the list opens with its cursor on index 2. One Next moves it to index
  // 3, so a confirmation sends "4:3". That leaves the cursor and the reported value on different
  // lines, which the tests on checks rely on.
  Rx().AutoLampDelayAvailable = 1;
  Rx().AutoLampDelaySetting = 2;
  OpenSettings();
  Walk({209, 210});
  // The ASSERT macros need a function that returns void, and a failure leaves just this helper.
  // The calling test still goes on, so its later failures may follow from this one.
  ASSERT_EQ(Chart().item, HMI_STG_ITEM_FOUR_LINE);
  ASSERT_EQ(stStgList.pager.cursor, 2);  // on the reported value
  Press("Next");
  ASSERT_EQ(stStgList.visible[stStgList.pager.cursor]->text, 215);
  // Opening and walking have already drawn screens. Clearing both recordings here lets the tests
  // compare whole lists of requests and values from the confirmation onwards. The argument 1 makes
  // the vehicle side accept requests; the fault tests pass 0 to have them refused.
  gGfx.Clear();
  fake_mm_reset(1);
}

// A plain choice needs just a short press. OK goes up on tick 1, the request is out on tick 0, the
// popup (deck 2) comes on tick 10 and the menu (deck 4) 31 ticks later, on tick 41. The -1 start
// values make each variable keep the first tick on which its deck is seen.
TEST(SettingsChart, AutolampDelayChoiceSendsAtOncePopupOnTenMenuOnFortyOne) {
  OpenAutolampOn30s();
  int popup_tick = -1, menu_tick = -1;
  Strings sent_at_0;
  HoldOk(1, 45, [&](int t) {
    if (t == 0) sent_at_0 = Sent();
    if (popup_tick < 0 && Value(HMI_ANIM_settings_deck) == 2) popup_tick = t;
    if (menu_tick < 0 && Value(HMI_ANIM_settings_deck) == 4) menu_tick = t;
  });
  EXPECT_EQ(sent_at_0, Strings{"4:3"});
  // Checked again after all 45 ticks: neither the popup nor the return to the menu may send a
  // second request.
  EXPECT_EQ(Sent(), Strings{"4:3"});
  EXPECT_EQ(popup_tick, 10);
  EXPECT_EQ(menu_tick, 41);
  EXPECT_EQ(Chart().shown, HMI_STG_SHOWN_MENU);
  EXPECT_EQ(hmi_settings_model_isModal(), 0);
}

TEST(SettingsChart, AutolampDelayPopupTextsAndAKeyEndingItAtOnce) {
  OpenAutolampOn30s();
  // Eleven ticks run from 0 to 10, so this stops on the very tick that brings up the popup.
  HoldOk(1, 11);
  EXPECT_EQ(Value(HMI_ANIM_settings_deck), 2);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_popup_display), 1);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_mode), 3);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_set_deck), 4);
  EXPECT_EQ(Value(HMI_ANIM_scroll_bar_deck), 0);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_title_text), 210);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_1_text), 210);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_2_text), 207);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_3_text), 216);  // "30 SECONDS"
  // The handler is called directly with no tick after it, so the menu has to be back by the time
  // the handler returns, not on the next tick.
  hmi_settings_model_onKeyPrev(HMI_KEY_ACTION_PRESS);
  EXPECT_EQ(Chart().shown, HMI_STG_SHOWN_MENU);
  EXPECT_EQ(Value(HMI_ANIM_settings_deck), 4);
  // Back where it was: Autolamp Delay highlighted.
  EXPECT_EQ(HmiStgMenuCursorEntry()->text, 210);
}

// With no availability reported, entries that other tests walk to, such as 179 and 312, are
// missing from the top menu. The four that remain fit on one page, so the scroll bar deck is 0.
TEST(SettingsChart, NothingAvailableLeavesFourTopEntries) {
  OpenSettings();
  const HmiMenuCursor* c = HmiMenuCurrentCursor(kHmiStgMenu);
  EXPECT_EQ(c->visibleCount, 4);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_3_title_text), 174);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_3_line_1_text), 209);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_3_line_2_text), 345);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_3_line_3_text), 360);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_3_line_4_text), 363);
  EXPECT_EQ(Value(HMI_ANIM_scroll_bar_deck), 0);
  EXPECT_EQ(Value(HMI_ANIM_icons_gears_deck), 1);
  EXPECT_EQ(Value(HMI_ANIM_odo_deck), 1);
  EXPECT_EQ(Value(HMI_ANIM_tell_tales_deck), 1);
}

// Walks to an item confirmed by holding OK and checks that it waits at its prompt. Values the path
// depends on must be in Rx() beforehand: {312, 313}, for example, needs SentrelVehicle() first.
void OpenAction(const std::vector<uint16_t>& path) {
  OpenSettings();
  Walk(path);
  ASSERT_EQ(Chart().item, HMI_STG_ITEM_ACTION);
  ASSERT_EQ(Chart().confirm, HMI_STG_CONFIRM_PROMPT);
  EXPECT_EQ(Value(HMI_ANIM_settings_deck), 2);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_popup_display), 0);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_set_deck), 0);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_1_text), 314);  // "Hold OK to"
  const uint16_t hold_text = Lang(HMI_ANIM_settings_menu_1_set_hold_text);
  // One hold text for each of the three actions in kActions. A new action with its own text has to
  // be added here as well.
  EXPECT_TRUE(hold_text == 315 || hold_text == 321 || hold_text == 366);
  gGfx.Clear();
  fake_mm_reset(1);
}

// Runs one uninterrupted hold and files what happens under the tick it happened on. The hold is
// accepted on tick 41, the completion screen stays through tick 80, and tick 81 sends the end
// request and returns to the menu.
TEST(SettingsChart, SystemResetBarConfirmAndCompletionTickByTick) {
  OpenAction({363});
  gGfx.Clear();
  std::map<int, uint16_t> width;  // tick -> width posted on it
  std::map<int, Strings> sent;
  std::vector<int> modal;
  // Both counters mark how much of each recording has been handled, so every tick looks only at
  // entries added since the tick before.
  size_t calls = 0, rows = 0;
  HoldOk(-1, 90, [&](int t) {
    // If a tick posted several widths, the last one would be kept.
    for (size_t i = calls; i < gGfx.calls.size(); ++i) {
      const GfxCall& c = gGfx.calls[i];
      if (c.kind == GfxCall::kValue && c.animation == HMI_ANIM_settings_menu_1_set_width) width[t] = c.value;
    }
    calls = gGfx.calls.size();
    // The entry for a tick is created only when something was sent on it. Quiet ticks therefore
    // leave no empty entry, and the comparison of the whole map below also proves that nothing
    // went out on other ticks.
    for (size_t i = rows; i < fake_mm_calls.size(); ++i) sent[t].push_back(Sent()[i]);
    rows = fake_mm_calls.size();
    modal.push_back(hmi_settings_model_isModal());
    if (t == 80) {
      EXPECT_EQ(Value(HMI_ANIM_settings_deck), 2) << "completion still shown";
    }
  });
  // Bar: 0 on the press, 4 on tick 1, +4 every second tick, 67 from tick 33.
  EXPECT_EQ(width[0], 0);
  // For k = 0 this expects 4 on tick 1, and for k = 15 it expects 64 on tick 31. The next step
  // would be 68, but the bar stops at 67.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(width[1 + 2 * k], 4 * (k + 1)) << "tick " << 1 + 2 * k;
  EXPECT_EQ(width[33], 67);
  EXPECT_EQ(width[35], 67);
  // Uses count() because width[2] would insert a 0 and could not tell "nothing posted" from "0
  // posted".
  EXPECT_EQ(width.count(2), 0u);
  EXPECT_EQ(sent, (std::map<int, Strings>{{41, {"16:1"}}, {81, {"16:0"}}}));
  // The chart is modal from the press through the last tick of the completion screen, and lets go
  // on the same tick as the end request.
  for (int t = 0; t <= 80; ++t) EXPECT_EQ(modal[t], 1) << "tick " << t;
  EXPECT_EQ(modal[81], 0);
  EXPECT_EQ(Chart().shown, HMI_STG_SHOWN_MENU);
  EXPECT_EQ(Value(HMI_ANIM_settings_deck), 4);
}

TEST(SettingsChart, SystemResetCompletionScreen) {
  OpenAction({363});
  // 42 ticks are 0 to 41, which ends on the tick the hold is accepted and the completion screen
  // first shows.
  HoldOk(-1, 42);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_title_text), 363);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_1_text), 370);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_2_text), 371);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_3_text), 372);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_popup_display), 1);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_set_deck), 4);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_mode), 2);
}

// Sentrel menu shown with one restricted key and two admin keys.
void SentrelVehicle() {
  Rx().SentrelAvailable = 1;
  Rx().SentrelKeyState = 1;
  Rx().AdminKeyCount = 2;
  Rx().SentrelCount = 1;
}

// The start request goes out on tick 41 as for the system reset, but the end request follows 80
// ticks later instead of 40. Running to tick 124 shows that nothing more is sent after it.
TEST(SettingsChart, CreateSentrelCompletionStaysEightyOneTicks) {
  SentrelVehicle();
  OpenAction({312, 313});
  std::map<int, Strings> sent;
  size_t rows = 0;
  HoldOk(-1, 125, [&](int t) {
    for (size_t i = rows; i < fake_mm_calls.size(); ++i) sent[t].push_back(Sent()[i]);
    rows = fake_mm_calls.size();
  });
  EXPECT_EQ(sent, (std::map<int, Strings>{{41, {"8:1"}}, {121, {"8:0"}}}));
  EXPECT_EQ(Chart().shown, HMI_STG_SHOWN_MENU);
}

// OK goes up on tick 20, well before the hold would count on tick 41. The cancelled card appears
// on that same tick, and the prompt is back 41 ticks later, on tick 61.
TEST(SettingsChart, SystemResetReleasedEarlyIsCancelledAndThePromptReturns) {
  OpenAction({363});
  int cancelled = -1, prompt = -1;
  HoldOk(20, 70, [&](int t) {
    if (cancelled < 0 && Value(HMI_ANIM_settings_menu_1_set_deck) == 3) cancelled = t;
    // Set deck 0 is the prompt, which was also there before the hold, so it counts only once the
    // cancelled card has been seen.
    if (cancelled >= 0 && prompt < 0 && Value(HMI_ANIM_settings_menu_1_set_deck) == 0) prompt = t;
    if (t == 20) {
      EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_set_cancelled_text), 368);
      EXPECT_EQ(hmi_settings_model_isModal(), 0);
    }
  });
  EXPECT_EQ(cancelled, 20);
  EXPECT_EQ(prompt, 61);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Chart().confirm, HMI_STG_CONFIRM_PROMPT);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_set_hold_text), 366);
}

TEST(SettingsChart, CreateCancelledReturnsToTheMenu) {
  SentrelVehicle();
  OpenAction({312, 313});
  // The run ends on tick 5, the tick of the release, so the cancelled card is still up when the
  // key arrives.
  HoldOk(5, 6);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_set_cancelled_text), 317);
  Press("Next");  // a key ends the card at once
  EXPECT_EQ(Chart().shown, HMI_STG_SHOWN_MENU);
  // The menu that comes back is the submenu holding the action, not the top menu, whose title is
  // 174.
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_3_title_text), 312);
}

// Expected text numbers and mode of one settings_menu_1 screen. In the table below, mode is 2
// where line3 is 372 and 3 where it is another text.
struct Screen {
  uint16_t title, line1, line2, line3, mode;
};

// One action with what it should show at each stage. The table fills the fields by position, so a
// reordered field would silently swap expected texts.
struct ActionCase {
  const char* name;
  bool sentrel;  // needs the restricted-key menu
  std::vector<uint16_t> path;
  Screen prompt;
  // Texts for the prompt, for the running hold and for the cancelled card, in that order.
  uint16_t hold, setting, cancelled;
  Screen done;
};

const ActionCase kActions[] = {
    {"CreateSentrel", true, {312, 313}, {313, 314, 313, 372, 2}, 315, 316, 317, {313, 318, 319, 372, 2}},
    {"ClearSentrel", true, {312, 320}, {320, 314, 320, 372, 2}, 321, 322, 323, {320, 324, 325, 372, 2}},
    {"SystemReset", false, {363}, {363, 314, 364, 365, 3}, 366, 367, 368, {363, 370, 371, 372, 2}},
};

// GoogleTest finds this by argument type and prints the case name in failure messages instead of
// raw bytes. It has to stay in the namespace of ActionCase to be found.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class SettingsAction : public testing::TestWithParam<ActionCase> {
 protected:
  void SetUp() override {
    // Has to come before Walk(), since the paths through 312 need the entries that these values
    // make available.
    if (GetParam().sentrel) SentrelVehicle();
    OpenSettings();
    Walk(GetParam().path);
    ASSERT_EQ(Chart().item, HMI_STG_ITEM_ACTION);
  }
  // Covers what the prompt and the completion screen have in common. The popup display and the set
  // deck tell the two apart, so the tests check those themselves.
  static void ExpectScreen(const Screen& s) {
    EXPECT_EQ(Value(HMI_ANIM_settings_deck), 2);
    EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_icons), 5);
    EXPECT_EQ(Value(HMI_ANIM_scroll_bar_deck), 0);
    EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_title_text), s.title);
    EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_1_text), s.line1);
    EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_2_text), s.line2);
    EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_3_text), s.line3);
    EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_mode), s.mode);
  }
};

TEST_P(SettingsAction, PromptWithItsHoldText) {
  ExpectScreen(GetParam().prompt);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_popup_display), 0);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_set_deck), 0);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_set_hold_text), GetParam().hold);
  EXPECT_EQ(hmi_settings_model_isModal(), 0);
}

// The hold starts on the press itself: on tick 0 the setting text is up and the chart is modal.
// The release on tick 5 ends both.
TEST_P(SettingsAction, HoldingShowsItsSettingTextReleasingItsCancelledText) {
  HoldOk(5, 6, [&](int t) {
    if (t == 0) {
      EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_setting_text), GetParam().setting);
      EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_set_deck), 1);
      EXPECT_EQ(hmi_settings_model_isModal(), 1);
    }
  });
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_set_cancelled_text), GetParam().cancelled);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_set_deck), 3);
  EXPECT_EQ(hmi_settings_model_isModal(), 0);
}

TEST_P(SettingsAction, CompletionScreen) {
  HoldOk(-1, 42);
  ExpectScreen(GetParam().done);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_popup_display), 1);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_set_deck), 4);
  // Still modal although the hold has succeeded, because the action is not over until its end
  // request.
  EXPECT_EQ(hmi_settings_model_isModal(), 1);
}

// The last argument turns the case name into the end of the test name, as in
// CompletionScreen/SystemReset. Names must therefore be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Each, SettingsAction, testing::ValuesIn(kActions),
                         [](const testing::TestParamInfo<ActionCase>& i) { return std::string(i.param.name); });

// The setting items confirmed by holding OK, on a new choice.
struct HoldCase {
  const char* name;
  std::vector<uint16_t> path;
  // Text numbers in the order prompt, running hold, cancelled card, complete card. All are read
  // from settings_menu_4, as the hold happens inside the list.
  uint16_t hold, setting, cancelled, complete;
};

const HoldCase kHolds[] = {
    {"Language", {345}, 356, 357, 359, 358},
    {"OilLifeReset", {209, 259}, 366, 367, 368, 369},
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class SettingsHold : public testing::TestWithParam<HoldCase> {
 protected:
  void SetUp() override {
    // Needed for the path {209, 259}; the language path works without it.
    Rx().OilLifeAvailable = 1;
    OpenSettings();
    Walk(GetParam().path);
    ASSERT_EQ(Chart().fourLine, HMI_STG_FOUR_HOLD);
    // Moves off the current value, because holding OK on the current language does nothing.
    Press("Next");
  }
};

// Takes one list through a cancelled hold and then a full one. The set deck of settings_menu_4
// shows the stage: 0 prompt, 1 running hold, 2 complete, 3 cancelled.
TEST_P(SettingsHold, HoldSettingCancelledAndCompleteTexts) {
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_set_hold_text), GetParam().hold);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_set_deck), 0);
  HoldOk(5, 6, [&](int t) {
    if (t == 0) {
      EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_setting_text), GetParam().setting);
      EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_set_deck), 1);
      EXPECT_EQ(hmi_settings_model_isModal(), 1);
    }
  });
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_set_cancelled_text), GetParam().cancelled);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_set_deck), 3);
  EXPECT_EQ(hmi_settings_model_isModal(), 0);
  for (int t = 0; t < 45; ++t) Tick();  // the cancelled card gives way to the prompt
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_set_hold_text), GetParam().hold);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_set_deck), 0);
  // A fresh hold from the returned prompt needs its full time again and completes on tick 41, so
  // the cancelled attempt must leave nothing behind.
  HoldOk(-1, 42);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_set_complete_text), GetParam().complete);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_set_deck), 2);
}

INSTANTIATE_TEST_SUITE_P(Each, SettingsHold, testing::ValuesIn(kHolds),
                         [](const testing::TestParamInfo<HoldCase>& i) { return std::string(i.param.name); });

// Language list with "English" reported, cursor on "Français".
void OpenLanguageOnFrench() {
  OpenSettings();
  Walk({345});
  ASSERT_EQ(Chart().fourLine, HMI_STG_FOUR_HOLD);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_set_hold_text), 356);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_set_deck), 0);
  Press("Next");
  gGfx.Clear();
  fake_mm_reset(1);
}

// A held choice adds the hold in front of the popup. The request and the complete card come on
// tick 41, the popup 10 ticks later on 51, and the menu 31 ticks after that on 82, the same
// spacing as for Autolamp Delay.
TEST(SettingsChart, FrenchHeldRequestOnFortyOnePopupOnFiftyOneMenuOnEightyTwo) {
  OpenLanguageOnFrench();
  std::map<int, Strings> sent;
  size_t rows = 0;
  int popup = -1, menu = -1, modal_off = -1;
  HoldOk(-1, 90, [&](int t) {
    for (size_t i = rows; i < fake_mm_calls.size(); ++i) sent[t].push_back(Sent()[i]);
    rows = fake_mm_calls.size();
    if (popup < 0 && Value(HMI_ANIM_settings_deck) == 2) popup = t;
    if (menu < 0 && Value(HMI_ANIM_settings_deck) == 4) menu = t;
    // Modality is given up when the popup replaces the list, not when the request is sent.
    if (modal_off < 0 && t > 0 && !hmi_settings_model_isModal()) modal_off = t;
    if (t == 41) {
      EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_set_complete_text), 358);
      EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_set_deck), 2);
    }
    if (t == 51) {
      EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_title_text), 345);
      EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_2_text), 207);
      EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_3_text), 353);
    }
  });
  // One request and no end request: unlike an action, a setting is finished once its value is
  // sent.
  EXPECT_EQ(sent, (std::map<int, Strings>{{41, {"14:1"}}}));
  EXPECT_EQ(popup, 51);
  EXPECT_EQ(modal_off, 51);
  EXPECT_EQ(menu, 82);
}

// No Next here, so the cursor is still on the reported language. 45 ticks would be enough to
// confirm a new choice, yet the prompt stays and nothing is sent.
TEST(SettingsChart, HoldOnTheCurrentLanguageDoesNothing) {
  OpenSettings();
  Walk({345});
  HoldOk(-1, 45);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Chart().holdScreen, HMI_STG_CONFIRM_PROMPT);
}

// The exception to the rule above: the oil life list accepts a hold on the value already reported.
// No Next is pressed, and "35:0" still goes out on tick 41.
TEST(SettingsChart, OilLifeResetConfirmsTheValueAlreadyReceived) {
  Rx().OilLifeAvailable = 1;
  OpenSettings();
  Walk({209, 259});
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_set_hold_text), 366);
  fake_mm_reset(1);
  HoldOk(-1, 42);
  EXPECT_EQ(Sent(), Strings{"35:0"});
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_set_complete_text), 369);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_setting_text), 367);
}

// ---- faults ------------------------------------------------------------------

TEST(SettingsChartFault, HoldEndsOnATickWithOkUpThoughNoReleaseCame) {
  OpenAction({363});
  // OK held three ticks, then up without a release reaching this chart (a
  // special screen or a pop-up took the keys).
  for (int t = 0; t < 3; ++t) {
    // okDown is set by hand rather than through HoldOk(), so that no release event is delivered.
    // The chart has to notice from the key state on its tick that OK is up.
    gStg.okDown = 1;
    if (t == 0) hmi_settings_model_onKeyOk(HMI_KEY_ACTION_PRESS);
    Tick();
  }
  EXPECT_EQ(hmi_settings_model_isModal(), 1);
  gStg.okDown = 0;
  // One tick with OK up is enough to cancel. Otherwise the chart would stay modal with no key
  // event left to end it.
  Tick();
  EXPECT_EQ(hmi_settings_model_isModal(), 0);
  EXPECT_EQ(Chart().confirm, HMI_STG_CONFIRM_CANCELLED);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_set_deck), 3);
  // A later long hold confirms nothing.
  hmi_settings_model_onKeyOk(HMI_KEY_ACTION_LONG);
  // The hold was cancelled, so a late LONG event finds nothing to confirm.
  EXPECT_TRUE(Sent().empty());

  // The same in a hold list.
  OpenLanguageOnFrench();
  // Hold lists track their stage in holdScreen rather than in confirm, so the same rule needs its
  // own check. OpenLanguageOnFrench() has already emptied the list of sent requests.
  gStg.okDown = 1;
  hmi_settings_model_onKeyOk(HMI_KEY_ACTION_PRESS);
  Tick();
  gStg.okDown = 0;
  Tick();
  EXPECT_EQ(Chart().holdScreen, HMI_STG_CONFIRM_CANCELLED);
  EXPECT_EQ(hmi_settings_model_isModal(), 0);
  hmi_settings_model_onKeyOk(HMI_KEY_ACTION_LONG);
  EXPECT_TRUE(Sent().empty());
}

TEST(SettingsChartFault, ClosingDuringACompletionScreenEndsTheActionRequest) {
  OpenAction({363});
  // Ends on tick 49, between the start request on 41 and the end request due on 81.
  HoldOk(-1, 50);
  EXPECT_EQ(Sent(), Strings{"16:1"});
  // Leaving has to send the end request itself, since the tick that would have sent it no longer
  // comes. Without it the vehicle would be left with a started action.
  hmi_settings_model_exit();
  EXPECT_EQ(Sent(), (Strings{"16:1", "16:0"}));
  EXPECT_EQ(Chart().app, HMI_APP_IDLE);
  EXPECT_EQ(hmi_settings_model_isModal(), 0);
}

TEST(SettingsChartFault, RefusedChoiceShowsTheListAgainWithoutSuccess) {
  OpenAutolampOn30s();
  // Resets the recording again after the helper, this time with requests refused.
  fake_mm_reset(0);
  // 60 ticks go past both the popup on tick 10 and the menu on tick 41, so a popup that still came
  // would be caught.
  HoldOk(1, 60);
  EXPECT_EQ(Sent(), Strings{"4:3"});  // tried once, never again
  EXPECT_EQ(Chart().plain, HMI_STG_LIST_BROWSE);
  EXPECT_EQ(Value(HMI_ANIM_settings_deck), 5);
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_settings_menu_1_popup_display), std::vector<uint16_t>{});
  // The check stays on the reported "20 seconds" (line 3), cursor on line 4.
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_line_3_check), 3);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_line_4_check), 1);
}

TEST(SettingsChartFault, RefusedHoldEndsCancelled) {
  OpenLanguageOnFrench();
  fake_mm_reset(0);
  // OK stays down for 100 ticks, long past the refusal on tick 41, which shows that a held key
  // does not try again.
  HoldOk(-1, 100);
  EXPECT_EQ(Sent(), Strings{"14:1"});
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_settings_menu_4_set_deck).front(), 1);
  for (uint16_t deck : gGfx.ValuesOf(HMI_ANIM_settings_menu_4_set_deck)) EXPECT_NE(deck, 2);  // no "Set Complete"
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_set_cancelled_text), 359);
  EXPECT_EQ(hmi_settings_model_isModal(), 0);
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_settings_menu_1_popup_display), std::vector<uint16_t>{});
}

// A refused start has begun nothing, so no "16:0" may follow it. The run is long enough for the
// cancelled card to give way to the prompt, with OK still down.
TEST(SettingsChartFault, RefusedActionEndsCancelledAndSendsNoEnd) {
  OpenAction({363});
  fake_mm_reset(0);
  HoldOk(-1, 120);
  EXPECT_EQ(Sent(), Strings{"16:1"});
  // The prompt itself posts 0 here, so the test looks at every value instead of expecting none, as
  // the list tests do.
  for (uint16_t shown : gGfx.ValuesOf(HMI_ANIM_settings_menu_1_popup_display)) EXPECT_EQ(shown, 0);  // no completion
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_set_cancelled_text), 368);
  EXPECT_EQ(Chart().confirm, HMI_STG_CONFIRM_PROMPT);  // the prompt again after the card
}

TEST(SettingsChartFault, UnitsRebuildWithNoMatchingValueChecksNothing) {
  OpenAutolampOn30s();  // "20 seconds" checked
  Rx().AutoLampDelaySetting = 8;  // no choice has it
  // Rebuilds the list. The entry that was current before must not survive it, or "20 seconds"
  // would stay checked for a value no longer reported.
  hmi_settings_model_unitsChanged();
  EXPECT_EQ(stStgList.current, nullptr);
  for (uint16_t check : {HMI_ANIM_settings_menu_4_line_1_check, HMI_ANIM_settings_menu_4_line_2_check,
                         HMI_ANIM_settings_menu_4_line_3_check, HMI_ANIM_settings_menu_4_line_4_check}) {
    EXPECT_EQ(Value(check), 1);
  }
}

// ---- lists -------------------------------------------------------------------

TEST(SettingsChart, SpeedWarningAcrossAUnitsChangeKeepsCountCursorAndValue) {
  SentrelVehicle();
  // Value 1 is the second choice, so the list opens with its cursor on index 1, and two presses of
  // Next take it to index 3.
  Rx().SpeedWarnSetting = 1;
  OpenSettings();
  Walk({312, 343});
  EXPECT_EQ(stStgList.pager.visibleCount, 4);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_line_2_text), 332);  // "55 MPH"
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_line_2_check), 2);
  Press("Next");
  Press("Next");
  gStg.metric = 1;
  hmi_settings_model_unitsChanged();
  EXPECT_EQ(stStgList.pager.visibleCount, 4);
  EXPECT_EQ(stStgList.pager.cursor, 3);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_line_2_text), 336);  // "90 km/h"
  // Still the same value on the same line. The check went from 2 to 3 because the cursor moved
  // away, not because of the units.
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_line_2_check), 3);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_line_4_text), 177);
}

TEST(SettingsChart, AValueChangedByTheVehicleMovesTheCheckNotTheCursor) {
  OpenAutolampOn30s();
  Rx().AutoLampDelaySetting = 0;
  // No key and no units change is involved; the tick alone has to pick up the new value.
  Tick();
  EXPECT_EQ(stStgList.pager.cursor, 3);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_line_1_check), 3);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_line_3_check), 1);
  // The selection counts lines from 1, so cursor 3 is selection 4.
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_selection), 4);
}

TEST(SettingsChart, AutolampDelayPageTwo) {
  OpenAutolampOn30s();
  // The cursor goes from index 3 to 4. With four lines to a page, that is the first line of the
  // second page, so the selection starts again at 1.
  Press("Next");  // fifth choice: page 1 with choices 4-7
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_line_1_text), 217);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_line_4_text), 223);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_selection), 1);
  EXPECT_EQ(Value(HMI_ANIM_scroll_bar_deck), 1);
  ASSERT_FALSE(gGfx.calls.empty());
  const GfxCall* bar = nullptr;
  for (const GfxCall& c : gGfx.calls) {
    // Keeps the last scroll bar call, the one that is left on the screen.
    if (c.kind == GfxCall::kScrollBar) bar = &c;
  }
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->animation, 2);
  EXPECT_EQ(bar->value, 2);
  EXPECT_EQ(bar->text, "2");
}

// The reported 0 matches neither choice, so there is no current entry to place the cursor on and
// it starts on the second line instead.
TEST(SettingsChart, GuidelinesWithoutActiveChecksNothingAndStartsOnOff) {
  Rx().RearCameraAvailable = 1;
  Rx().RearCameraGuideSetting = 0;
  OpenSettings();
  Walk({179, 181, 184});
  EXPECT_EQ(stStgList.pager.visibleCount, 2);
  EXPECT_EQ(stStgList.current, nullptr);
  EXPECT_EQ(stStgList.pager.cursor, 1);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_line_1_check), 1);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_line_2_check), 1);
  // The layout has four lines but the list just two choices; the unused line gets check 0 and text
  // 372.
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_4_line_3_check), 0);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_line_3_text), 372);
}

// A list with two choices uses its own deck and settings_menu_2. Its popup is drawn there too, as
// selection 3, instead of in settings_menu_1.
TEST(SettingsChart, RearParkAidTwoLineListAndItsPopup) {
  Rx().RearParkAidAvailable = 1;
  Rx().RearParkAidSetting = 0;
  OpenSettings();
  Walk({179, 180});
  EXPECT_EQ(Chart().item, HMI_STG_ITEM_TWO_LINE);
  EXPECT_EQ(Value(HMI_ANIM_settings_deck), 3);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_2_selection), 1);
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_2_line_1_check), 2);
  Press("Prev");  // wraps to the second
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_2_selection), 2);
  Press("Next");  // wraps to the first
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_2_selection), 1);
  Press("Next");
  fake_mm_reset(1);
  // Runs to tick 11, one past the tick on which the popup of a plain choice appears.
  HoldOk(1, 12);
  EXPECT_EQ(Sent(), Strings{"1:1"});
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_2_selection), 3);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_2_line_3_text), 180);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_2_line_4_text), 178);
}

TEST(SettingsChart, BackOnTheTopMenuAsksForTheMainMenu) {
  OpenSettings();
  Walk({209});
  Press("Back");
  EXPECT_TRUE(HmiStgMenuIsMain());
  EXPECT_TRUE(gStg.requests.empty());
  gGfx.Clear();
  Press("Back");
  // Only the Back on the top menu makes a request; the one before it just left the submenu.
  EXPECT_EQ(gStg.requests, std::vector<int>{0});
  EXPECT_EQ(Chart().app, HMI_APP_IDLE);  // closed from inside the request
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_settings_deck), std::vector<uint16_t>{});  // nothing drawn after

  // Without a close, the chart stays shown until the system chart exits it.
  gStg.closeOnRequest = false;
  hmi_settings_model_enter();
  Press("Back");
  EXPECT_EQ(Chart().app, HMI_APP_SHOWN);
}

// Sends key events that have no effect while a hold list waits at its prompt. The OK press and its
// LONG event are left out, as they do have one during a hold.
TEST(SettingsChart, EventsWithoutRowsChangeNothing) {
  OpenLanguageOnFrench();
  const HmiSettingsChartState before = Chart();
  gGfx.Clear();
  hmi_settings_model_onKeyForward(HMI_KEY_ACTION_LONG);
  hmi_settings_model_onKeyNext(HMI_KEY_ACTION_RELEASE);
  hmi_settings_model_onKeyPrev(HMI_KEY_ACTION_RELEASE);
  hmi_settings_model_onKeyForward(HMI_KEY_ACTION_RELEASE);
  hmi_settings_model_onKeyBack(HMI_KEY_ACTION_RELEASE);
  hmi_settings_model_onKeyBack(HMI_KEY_ACTION_LONG);
  hmi_settings_model_onKeyNext(HMI_KEY_ACTION_LONG);
  hmi_settings_model_onKeyOk(HMI_KEY_ACTION_HOLD);
  hmi_settings_model_onKeyPrev(HMI_KEY_ACTION_LONG);
  hmi_settings_model_onKeyOk(7);  // no such action
  EXPECT_FALSE(gGfx.AnyRequest());
  // Compares the whole state byte by byte, so a field added later is covered without changing the
  // test.
  EXPECT_EQ(std::memcmp(&before, &Chart(), sizeof(before)), 0);
  // An event that matched nothing must not stay pending, or a later step could act on it.
  EXPECT_EQ(_sfEvent_hmi_settings_model_, HMI_EVENT_NONE);
}

// Before the start call, entering and pressing OK neither draw nor change the state. The early
// enter is not remembered either: starting leads to idle, not to the open menu.
TEST(SettingsChart, WaitingIgnoresEverythingButStart) {
  hmi_settings_model_init();
  hmi_settings_model_init_data();
  hmi_settings_model_gateway();
  hmi_settings_model_enter();
  hmi_settings_model_onKeyOk(HMI_KEY_ACTION_PRESS);
  EXPECT_EQ(Chart().top, HMI_TOP_WAITING);
  EXPECT_FALSE(gGfx.AnyRequest());
  hmi_settings_model_start();
  EXPECT_EQ(Chart().top, HMI_TOP_ACTIVE);
  EXPECT_EQ(Chart().app, HMI_APP_IDLE);
}

}  // namespace
