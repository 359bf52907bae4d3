// The trailer options area through the system chart's keys: the options menu,
// the checklists, the trailer lists' pager, the change of the active trailer,
// the name editor, deleting and the mileage reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "charts/hmi_system_model.h"
#include "charts/hmi_ta_options.h"
#include "charts/hmi_ta_trailer.h"
#include "charts/tests/truck_rig.h"
#include "platform/hmi_gfx.h"
#include "platform/tests/gfx_recorder.h"
#include "vehicle_data/hmi_lng.h"

namespace {

using Ints = std::vector<int>;
// A reference to the chart's own state, so a check reads what the last tick left there.
HmiTaOptionsState& Op = stHmiTaOptions;

constexpr int kRowDeleteTrailer = 61;
constexpr int kRowResetMileage = 62;

// The last scroll-bar request as {layout, pages, page}, or {} when none.
Ints LastScrollBar() {
  // Searches from the newest call backwards, because one key press may draw the scroll bar more
  // than once. The recorder keeps the page number as text, hence the conversion.
  for (auto it = gGfx.calls.rbegin(); it != gGfx.calls.rend(); ++it) {
    if (it->kind == GfxCall::kScrollBar) return {it->animation, it->value, std::stoi(it->text)};
  }
  return {};
}

// Brings the chart to the options through received fields and key presses, so the tests cover the
// way through the system chart as well. A failed ASSERT in a helper leaves that helper but not the
// test that called it.
class TrailerOptions : public testing::Test {
 protected:
  void SetUp() override { RigReset(); }
  // The trailer information page with `names` stored as trailers 1.., the
  // connected trailer `connected`, then OK for the options.
  void OpenOptions(const std::vector<std::string>& names, uint32_t connected, uint32_t brake = 0) {
    // Index k is trailer k + 1. An empty string leaves that trailer unstored, which is how a test
    // makes a gap.
    for (size_t k = 0; k < names.size(); ++k) SetTrailerName(static_cast<int>(k + 1), names[k]);
    SetField("TrailerBrakeCtrlAvailable", brake);
    SetField("CurrentConnectedTrailer", connected);
    SetField("TrailerConnected", 1);
    // Has to be set before the power-up, which opens the application on the page stored here.
    SetField("LastTruckAppsPage", 2);
    PowerUpRunning(HMI_SCREEN_TRUCK_APPS);
    ASSERT_EQ(Ta.trailerPart, HMI_TA_TRAILER_INFO);
    // The OK hint needs these ticks to appear; OK is pressed once it is shown.
    TruckTicks(2);
    ASSERT_EQ(Ta.okHintShown, 1);
    PressKey("KeyOk");
    ASSERT_EQ(Ta.trailerPart, HMI_TA_TRAILER_OPTIONS);
    ASSERT_EQ(Op.item, HMI_TA_OPTION_SELECT);
  }
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) PressKey(k);
  }
  // From the options menu on item 1 to item `item`, then OK.
  void OpenItem(uint8_t item) {
    // The menu opens on item 1, so item n takes n - 1 presses.
    for (uint8_t i = 1; i < item; ++i) PressKey("KeyNext");
    ASSERT_EQ(Op.item, item);
    PressKey("KeyOk");
  }
};

// ---- options menu -----------------------------------------------------------------

TEST_F(TrailerOptions, OptionsMovesOnTwoPagesWithWrap) {
  OpenOptions({"Boat"}, 1);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_trailer_options_title_text), 723);
  EXPECT_EQ(LastScrollBar(), (Ints{4, 2, 1}));
  struct Step {
    const char* key;
    uint8_t item, page;
    int selection, first_line_text;
    Ints scroll;
  };
  const Step steps[] = {
      {"KeyNext", 2, 0, 2, 716, {4, 2, 1}}, {"KeyNext", 3, 0, 3, 716, {4, 2, 1}}, {"KeyNext", 4, 0, 4, 716, {4, 2, 1}},
      {"KeyNext", 5, 1, 3, 718, {4, 2, 2}}, {"KeyNext", 6, 1, 4, 718, {4, 2, 2}}, {"KeyNext", 1, 0, 1, 716, {4, 2, 1}},
      {"KeyPrev", 6, 1, 4, 718, {4, 2, 2}}, {"KeyPrev", 5, 1, 3, 718, {4, 2, 2}}, {"KeyPrev", 4, 1, 2, 718, {4, 2, 2}},
      {"KeyPrev", 3, 1, 1, 718, {4, 2, 2}}, {"KeyPrev", 2, 0, 2, 716, {4, 2, 1}}, {"KeyPrev", 1, 0, 1, 716, {4, 2, 1}},
  };
  for (const Step& s : steps) {
    PressKey(s.key);
    SCOPED_TRACE(std::string(s.key) + " to item " + std::to_string(s.item));
    EXPECT_EQ(Op.item, s.item);
    EXPECT_EQ(Ta.optionsPage, s.page);
    // The chart keeps the same position twice: `item` counts from 1, `optionsItem` from 0.
    EXPECT_EQ(Ta.optionsItem, s.item - 1);
    EXPECT_EQ(ValueOf(HMI_ANIM_trailer_options_selection), s.selection);
    EXPECT_EQ(LanguageTextOf(HMI_ANIM_trailer_options_line_1_text), s.first_line_text);
    EXPECT_EQ(LastScrollBar(), s.scroll);
  }
}

TEST_F(TrailerOptions, BackEventTwentyTwoAndTheFlagsReturnToTheTrailerPageDrawnWhole) {
  for (const char* way : {"back", "flag78", "flag79"}) {
    SCOPED_TRACE(way);
    RigReset();
    OpenOptions({"Boat", "Camper"}, 2);
    // Drops what the opening drew, so the values checked below must come from the return to the
    // trailer page.
    gGfx.Clear();
    if (std::string(way) == "back") {
      PressKey("KeyBack");
    } else {
      // Either flag closes the options within one tick and without a key.
      SetField(std::string(way) == "flag78" ? "PeriodicFlag78" : "PeriodicFlag79", 1);
      TruckTick();
    }
    EXPECT_EQ(Ta.trailerPart, HMI_TA_TRAILER_INFO);
    EXPECT_EQ(Op.item, 0);
    // TrailerInfo's states were cleared when it was left, so the page is drawn whole.
    EXPECT_EQ(Ta.infoSelection, HMI_TA_SELECTED);
    EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_deck), 1);
    EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_type_text), "Camper");
    EXPECT_EQ(ValueOf(HMI_ANIM_main_icons_display), 1);
  }
}

TEST_F(TrailerOptions, ActiveTrailerMarkIsTakenOffWhenTheOptionsClose) {
  OpenOptions({"A", "B"}, 2);
  PressKey("KeyOk");  // the list, trailer 2 active on line 2
  // Colour 0 marks the active trailer's line and 1 is the normal colour.
  EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_2_line_2_color), 0);
  EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_2_line_1_color), 1);
  PressKey("KeyBack");
  PressKey("KeyBack");
  EXPECT_EQ(Ta.trailerPart, HMI_TA_TRAILER_INFO);
  // The menu's lines are shared with other lists, so a mark left behind would show up on a line
  // that has nothing to do with the active trailer.
  for (uint16_t colour : kHmiTaMenu2Look.colours) EXPECT_EQ(ValueOf(colour), 1);
}

TEST_F(TrailerOptions, ExitClosesTheApplicationAndSendsTheNameBeingEdited) {
  OpenOptions({"AB"}, 1);
  OpenItem(HMI_TA_OPTION_RENAME);
  TruckTick();  // RenameCheck decides at the next event
  PressKey("KeyOk");
  ASSERT_EQ(Op.editState, 1);
  PressKey("KeyNext");  // 'A' -> 'B'
  // Called for its side effect: it takes the earlier sends out of the record, so that the send
  // counted below belongs to the exit.
  Sent(kRowTrailerName1);
  // Leaving for another screen skips the editor's OK. The exit itself has to send the name, or the
  // change from "AB" to "BB" would be lost.
  hmi_system_model_requestScreen(HMI_SCREEN_GAUGE);
  EXPECT_EQ(Ta.app, HMI_APP_IDLE);
  EXPECT_EQ(Ta.trailerPart, 0);
  const auto sent = SentBytes(kRowTrailerName1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::string(sent[0].begin(), sent[0].begin() + 2), "BB");
}

// ---- checklists ---------------------------------------------------------------------

class Checklist : public TrailerOptions {
 protected:
  // Opens the checklist and the questions of type 1..3 (Next presses on the type page).
  void OpenType(int type, uint32_t brake) {
    // The options are opened with `brake` already received, so the checklist starts with a known
    // brake controller state.
    OpenOptions({"Boat"}, 1, brake);
    OpenItem(HMI_TA_OPTION_CHECKLIST);
    ASSERT_EQ(Op.screen, HMI_TA_SCREEN_OPEN);
    ASSERT_EQ(ValueOf(HMI_ANIM_shared_menu_1_selection), 1);
    // The page starts on type 1, so type 3 takes two presses.
    for (int i = 1; i < type; ++i) PressKey("KeyNext");
    ASSERT_EQ(ValueOf(HMI_ANIM_shared_menu_1_selection), type);
    PressKey("KeyOk");
  }
  // Identifies the question by the text number of its first line; the orders below are lists of
  // these numbers.
  int Question() { return LanguageTextOf(HMI_ANIM_connection_1_text); }
};

// A brake controller adds question 18 at the end of each type. Next and Prev run in a circle,
// while OK moves forward and leaves the checklist after the last question.
TEST_F(Checklist, QuestionOrderByTypeAndBrakeController) {
  struct Case {
    int type;
    uint32_t brake;
    Ints order;  // first line of each question in forward order
  };
  const Case cases[] = {
      {1, 0, {6, 11, 12, 21, 9, 10}},          {1, 1, {6, 11, 12, 21, 9, 10, 18}},
      {2, 0, {22, 24, 11, 12, 23, 20, 10}},    {2, 1, {22, 24, 11, 12, 23, 20, 10, 18}},
      {3, 0, {26, 11, 12, 27, 23, 20, 10}},    {3, 1, {26, 11, 12, 27, 23, 20, 10, 18}},
  };
  for (const Case& c : cases) {
    for (const char* key : {"KeyNext", "KeyPrev", "KeyOk"}) {
      SCOPED_TRACE("type " + std::to_string(c.type) + " brake " + std::to_string(c.brake) + " " + key);
      RigReset();
      OpenType(c.type, c.brake);
      Ints seen = {Question()};
      EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_deck), 3);
      const size_t n = c.order.size();
      for (size_t i = 0; i < n; ++i) {
        PressKey(key);
        // OK on the last question has closed the options, and the recorder would still return the
        // old question's text.
        if (Ta.trailerPart != HMI_TA_TRAILER_OPTIONS) break;
        seen.push_back(Question());
      }
      Ints expected;
      if (std::string(key) == "KeyNext") {
        expected = c.order;
        expected.push_back(c.order[0]);  // wraps to the first question
      } else if (std::string(key) == "KeyPrev") {
        // Prev goes from the first question to the last and then backwards. Type 1 without a brake
        // controller gives 6, 10, 9, 21, 12, 11, 6.
        expected.push_back(c.order[0]);
        for (size_t i = n; i-- > 0;) expected.push_back(c.order[i]);  // wraps to the last one first
      } else {
        expected = c.order;  // OK on the last question finishes
      }
      EXPECT_EQ(seen, expected);
      if (std::string(key) == "KeyOk") {
        EXPECT_EQ(Ta.trailerPart, HMI_TA_TRAILER_INFO);
        EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_1_deck), 0);
      }
    }
  }
}

TEST_F(Checklist, BrakeControllerIsReadWhenTheMoveDependsOnIt) {
  OpenType(1, 0);
  // The checklist was opened without a controller, when 10 would have been the last question. The
  // OK on it has to look at the field again to find 18.
  SetField("TrailerBrakeCtrlAvailable", 1);  // appears while the checklist is shown
  SetField("TrailerBrakeGain", 57);
  for (int i = 0; i < 5; ++i) PressKey("KeyOk");
  ASSERT_EQ(Question(), 10);  // Mirrors Adjusted ?
  PressKey("KeyOk");
  EXPECT_EQ(Question(), 18);  // the brake gain question with the live gain
  // The gain is received in tenths: 57 is shown as 5.7, padded to six characters. It is redrawn
  // while the question stays open, so 63 appears after one tick.
  EXPECT_EQ(TextOf(HMI_ANIM_connection_gain_value_text), "   5.7");
  SetField("TrailerBrakeGain", 63);
  TruckTick();
  EXPECT_EQ(TextOf(HMI_ANIM_connection_gain_value_text), "   6.3");
}

TEST_F(Checklist, BlinkingIconFramesEveryTenTicks) {
  OpenOptions({"Boat"}, 1);
  OpenItem(HMI_TA_OPTION_CHECKLIST);
  PressKey("KeyNext");  // Fifth Wheel
  gGfx.Clear();
  PressKey("KeyOk");  // its first tick falls in the key's cycle
  EXPECT_EQ(Question(), 22);
  TruckTicks(47);
  // Frame 24 is sent when the question is drawn and again at the first step after ten ticks. The
  // steps at 20, 30 and 40 ticks bring 25, 26 and 27, and the one at 50 starts over.
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_connection_icons_animation), (std::vector<uint16_t>{24, 24, 25, 26, 27}));
  TruckTick();  // the 50th tick
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_connection_icons_animation), (std::vector<uint16_t>{24, 24, 25, 26, 27, 24}));
  // A fixed icon does not step.
  PressKey("KeyNext");
  // Cleared after the key, because drawing the new question sends its own icon once.
  gGfx.Clear();
  TruckTicks(30);
  EXPECT_TRUE(gGfx.ValuesOf(HMI_ANIM_connection_icons_animation).empty());
}

TEST_F(Checklist, TextModesInEnglishAndSpanish) {
  for (const auto language : {HMI_LNG_ENGLISH, HMI_LNG_SPANISH}) {
    SCOPED_TRACE(static_cast<int>(language));
    RigReset();
    SetField("LanguageSetting", language == HMI_LNG_SPANISH ? 2 : 0);  // received 2 is Spanish
    OpenOptions({"Boat"}, 1);
    ASSERT_EQ(HmiLngGetLanguage(), language);
    // The mode is the sum of two parts: 1 for a two-line text and 2 for Spanish. A two-line
    // question is therefore mode 1 in English and 3 in Spanish.
    const int plus = language == HMI_LNG_SPANISH ? 2 : 0;
    PressKey("KeyNext");  // lands on "Connection Checklist"
    EXPECT_EQ(ValueOf(HMI_ANIM_connection_text_mode), plus);
    PressKey("KeyOk");
    PressKey("KeyNext");
    PressKey("KeyOk");  // Kingpin Jaws Locked ?
    PressKey("KeyNext");
    EXPECT_EQ(Question(), 24);  // Kingpin Release Handle
    EXPECT_EQ(ValueOf(HMI_ANIM_connection_text_mode), 1 + plus);
    PressKey("KeyNext");
    EXPECT_EQ(ValueOf(HMI_ANIM_connection_text_mode), plus);
    PressKey("KeyPrev");
    EXPECT_EQ(ValueOf(HMI_ANIM_connection_text_mode), 1 + plus);
    PressKey("KeyBack");  // back to the type page, one-line layout again
    EXPECT_EQ(ValueOf(HMI_ANIM_connection_text_mode), plus);
    EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_1_selection), 2);
    PressKey("KeyBack");  // the options with "Connection Checklist" highlighted
    EXPECT_EQ(Op.item, HMI_TA_OPTION_CHECKLIST);
    EXPECT_EQ(Op.screen, HMI_TA_SCREEN_MENU);
    PressKey("KeyOk");  // a new opening starts on Conventional
    EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_1_selection), 1);
  }
}

// ---- the pager --------------------------------------------------------------------

const HmiTaListLook& kLook = kHmiTaMenu2Look;

// Drives the pager functions directly, without the chart. Up to four entries fit on one page and
// need no scroll bar; up to eight take two pages, more take three.
TEST(TrailerListPager, KeysOverOneToTwelveEntries) {
  struct Case {
    uint8_t count;
    const char* keys;  // n Next, p Prev; a LineTurn is finished by the next event
    uint8_t cursor, page, line;
    Ints scroll;  // the last scroll bar, {} for none
  };
  const Case cases[] = {
      {1, "n", 1, 0, 1, {}},         {1, "p", 1, 0, 1, {}},        {3, "p", 3, 0, 3, {}},
      {3, "nnn", 1, 0, 1, {}},       {4, "nnn", 4, 0, 4, {}},      {5, "nnnn", 5, 1, 4, {4, 2, 2}},
      {5, "p", 5, 1, 4, {4, 2, 2}},  {6, "nnnn", 5, 1, 3, {4, 2, 2}}, {6, "ppppp", 2, 0, 2, {4, 2, 1}},
      {6, "pppp", 3, 1, 1, {4, 2, 2}}, {8, "nnnnnnnn", 1, 0, 1, {4, 2, 1}}, {9, "nnnnnnnn", 9, 2, 4, {4, 3, 3}},
      {10, "nnnnnnnn", 9, 2, 3, {4, 3, 3}}, {12, "nnnnnnnn", 9, 2, 1, {4, 3, 3}}, {12, "p", 12, 2, 4, {4, 3, 3}},
      {12, "ppppp", 8, 1, 4, {4, 3, 2}}, {12, "nnnnnnnnnnnn", 1, 0, 1, {4, 3, 1}}, {7, "nnnnp", 4, 1, 1, {4, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " entries, keys " + c.keys);
    gGfx.Clear();
    HmiTaList l{};
    l.count = c.count;
    HmiTaListPlace(&l, 1);
    HmiTaListDrawPage(&l, kLook);
    for (const char* k = c.keys; *k != 0; ++k) {
      // Does the chart's part between two events: a page turn that has begun must be finished
      // before the next key is applied, or line and page would not belong together.
      if (l.turning) HmiTaListFinishTurn(&l, kLook);
      if (*k == 'n') {
        // Next doesn't go back to entry 1 by itself in this case but asks its caller to open the
        // list again. Prev handles its wrap alone.
        if (HmiTaListNext(&l, kLook) == HMI_TA_LIST_REOPEN) {
          HmiTaListPlace(&l, 1);
          HmiTaListDrawPage(&l, kLook);
        }
      } else {
        HmiTaListPrev(&l, kLook);
      }
    }
    if (l.turning) HmiTaListFinishTurn(&l, kLook);
    EXPECT_EQ(l.cursor, c.cursor);
    EXPECT_EQ(l.page, c.page);
    EXPECT_EQ(l.line, c.line);
    EXPECT_EQ(l.cursor, HmiTaListFirstEntry(l.count, l.page) + l.line - 1);  // the highlight shows the cursor
    EXPECT_EQ(LastScrollBar(), c.scroll);
  }
}

TEST(TrailerListPager, PagesAndTheActiveLine) {
  // Pages: 0 = 1..4, 1 = m-3..m with m = min(n, 8), 2 = n-3..n.
  EXPECT_EQ(HmiTaListFirstEntry(6, 1), 3);
  // With 12 entries the middle page is still computed from 8: 8 - 3 = 5. The last page of 10
  // entries starts at 10 - 3 = 7.
  EXPECT_EQ(HmiTaListFirstEntry(12, 1), 5);
  EXPECT_EQ(HmiTaListFirstEntry(10, 2), 7);
  HmiTaList l{};
  l.count = 10;
  l.connectedEntry = 8;
  HmiTaListPlace(&l, 9);
  EXPECT_EQ(l.page, 2);
  EXPECT_EQ(l.line, 3);
  gGfx.Clear();
  HmiTaListShowHighlight(&l, kLook);
  EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_2_selection), 3);
  EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_2_line_2_color), 0);  // entry 8 on line 2 of page 2 (7..10)
  EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_2_line_1_color), 1);
  EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_2_line_3_color), 1);
}

// ---- change active trailer ----------------------------------------------------------

TEST_F(TrailerOptions, ChangeActiveTrailerOpeningsAndChoices) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
    uint32_t connected;
    // The list has the names, then the default trailer, no active trailer and the new trailer. For
    // two names, connected number 11 is therefore entry 3 and 0 is entry 4.
    uint8_t cursor_at_opening;
    std::vector<std::string> keys;  // after the opening
    Ints requested;
  };
  const Case cases[] = {
      {"connected 2 of 3", {"A", "B", "C"}, 2, 2, {"KeyOk"}, {2}},
      {"default trailer", {"A", "B"}, 11, 3, {"KeyOk"}, {11}},
      {"no trailer", {"A", "B"}, 0, 4, {"KeyOk"}, {0}},
      {"Next to no active trailer", {"A"}, 11, 2, {"KeyNext", "KeyOk"}, {0}},
      // A connected number that has no entry puts the cursor on entry 1.
      {"trailer 10 with two stored", {"A", "B"}, 10, 1, {"KeyOk"}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigReset();
    OpenOptions(c.names, c.connected);
    PressKey("KeyOk");
    ASSERT_EQ(Op.screen, HMI_TA_SCREEN_LIST);
    EXPECT_EQ(Op.select.cursor, c.cursor_at_opening);
    // Three fixed entries follow the names.
    EXPECT_EQ(Op.select.count, c.names.size() + 3);
    Sent(kRowConnectedTrailer);
    Keys(c.keys);
    // The entry is turned back into a trailer number: with one name, entry 2 is the default
    // trailer, so Next and OK on entry 3 request 0.
    EXPECT_EQ(Sent(kRowConnectedTrailer), c.requested);
    EXPECT_EQ(Ta.trailerPart, HMI_TA_TRAILER_INFO);
  }
}

TEST_F(TrailerOptions, ChosenTrailerIsShownForSixTicksAgainstTheReceivedOne) {
  OpenOptions({"A", "B"}, 1);
  PressKey("KeyOk");
  PressKey("KeyNext");
  PressKey("KeyNext");  // "Default Trailer"
  SetField("KeyOk", 1);
  // The key is set by hand and not with PressKey, because the ticks after the choice are counted
  // exactly. This one is the first of the six that skip the received number.
  TruckTick();
  EXPECT_EQ(Sent(kRowConnectedTrailer), (Ints{11}));
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_type_text), 47);  // shown at once
  SetField("KeyOk", 0);
  TruckTicks(5);  // the vehicle still reports trailer 1; six ticks are skipped
  EXPECT_EQ(Ta.shownConnectedTrailer, 11);
  TruckTick();
  EXPECT_EQ(Ta.shownConnectedTrailer, 1);  // read again on the 7th tick
}

TEST_F(TrailerOptions, ChoiceIsReadByTheCountTheListWasDrawnWith) {
  OpenOptions({"A"}, 1);
  PressKey("KeyOk");
  PressKey("KeyNext");
  PressKey("KeyNext");
  PressKey("KeyNext");  // "< New Trailer >", entry 4 of 4
  // The list on the screen still has four entries. Counted again with two names, entry 4 would
  // mean no active trailer and a 0 would be sent; the count from the drawing keeps it the new
  // trailer.
  SetTrailerName(2, "Late");  // a name arrives while the old list is shown
  PressKey("KeyOk");
  EXPECT_EQ(Op.item, HMI_TA_OPTION_RENAME);
  EXPECT_EQ(Op.editState, 1);
  // The title differs from that of renaming, which is 720.
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_trailer_name_title_text), 722);
  EXPECT_TRUE(Sent(kRowConnectedTrailer).empty());
}

// ---- information texts ----------------------------------------------------------

TEST_F(TrailerOptions, InformationTextsPagesAndUnits) {
  OpenOptions({"A"}, 1, 1);
  OpenItem(HMI_TA_OPTION_INFORMATION);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_shared_menu_2_title_text), 29);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_shared_menu_2_line_2_text), 448);  // with a brake controller
  PressKey("KeyOk");  // Tow / Haul, drawn at the next event
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_list_title_text), 447);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_list_line_1_text), 621);
  // A page has four lines, so page 7 starts at text 621 + 6 * 4 = 645. The eighth press changes
  // nothing, because this text doesn't wrap.
  EXPECT_EQ(Op.trailerInfoPages, 7);
  for (int i = 0; i < 8; ++i) PressKey("KeyNext");  // stops on the last page
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_list_line_1_text), 621 + 24);
  EXPECT_EQ(LastScrollBar(), (Ints{0, 7, 7}));
  PressKey("KeyBack");
  PressKey("KeyNext");
  // Back returns to the topic list, and Next moves its cursor to the second topic.
  EXPECT_EQ(Op.infoCursor, 2);
  PressKey("KeyOk");  // Trailer Brake Controller: 14 pages in English
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_list_title_text), 448);
  EXPECT_EQ(Op.trailerInfoPages, 14);
  for (int i = 0; i < 7; ++i) PressKey("KeyNext");  // page 8: 681, 682, 683 and 684 or its miles text
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_list_line_1_text), 681);
  const int english = LanguageTextOf(HMI_ANIM_truck_apps_list_line_4_text);
  // Switches to whichever units are not active now, so the check doesn't depend on the setting at
  // the start. The open page must follow within a tick.
  SetField("UnitSetting", 1 - static_cast<uint32_t>(hmi_system_model_unitsMetric()));
  TruckTick();
  const int other = LanguageTextOf(HMI_ANIM_truck_apps_list_line_4_text);
  EXPECT_EQ(std::min(english, other), 684);
  EXPECT_EQ(std::max(english, other), 685);
  // The units have been switched by now: if they are metric, `other` was read in metric units,
  // otherwise `english` was. The metric one has to be 684.
  EXPECT_EQ(hmi_system_model_unitsMetric() != 0 ? other : english, 684);
  PressKey("KeyBack");
  PressKey("KeyBack");  // the options, "Information Screen" highlighted
  EXPECT_EQ(Op.item, HMI_TA_OPTION_INFORMATION);
  EXPECT_EQ(Op.screen, HMI_TA_SCREEN_MENU);
}

// ---- name editor ------------------------------------------------------------------

TEST_F(TrailerOptions, NameEditorKeyTimeline) {
  OpenOptions({"AB"}, 1);
  OpenItem(HMI_TA_OPTION_RENAME);
  // Opening the item doesn't show the list yet; it takes one more event to find that trailers are
  // stored.
  TruckTick();
  PressKey("KeyOk");
  ASSERT_EQ(Op.editState, 1);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_trailer_name_title_text), 720);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_deck), 5);
  EXPECT_EQ(TextOf(HMI_ANIM_trailer_name_character_1_text), "A");
  EXPECT_EQ(TextOf(HMI_ANIM_trailer_name_character_up_text), "\xFF");
  EXPECT_EQ(TextOf(HMI_ANIM_trailer_name_character_down_text), "B");
  // Empty cells look like underscores, but the table still holds zeros for them.
  EXPECT_EQ(TextOf(HMI_ANIM_trailer_name_character_3_text), "_");
  EXPECT_EQ(ValueOf(HMI_ANIM_trailer_name_position), 1);
  PressKey("KeyBack");  // at position 0 it stays
  EXPECT_EQ(Op.editState, 1);
  EXPECT_EQ(Op.editPosition, 0);
  PressKey("KeyPrev");  // 'A' -> 'ÿ'
  EXPECT_EQ(TextOf(HMI_ANIM_trailer_name_character_1_text), "\xFF");
  PressKey("KeyNext");  // 'ÿ' -> 'A'
  EXPECT_EQ(TextOf(HMI_ANIM_trailer_name_character_1_text), "A");
  PressKey("KeyForward");
  PressKey("KeyForward");
  EXPECT_EQ(ValueOf(HMI_ANIM_trailer_name_position), 3);
  // Moving onto an empty cell writes 'a' into it, so the name grows from "AB" to "ABa" without
  // Next or Prev.
  EXPECT_EQ(TextOf(HMI_ANIM_trailer_name_character_3_text), "a");
  Sent(kRowTrailerName1);
  // Held for a single tick, so the send can be checked before the return to the list is timed.
  // This tick is the first of the five.
  SetField("KeyOk", 1);
  TruckTick();
  const auto sent = SentBytes(kRowTrailerName1);
  ASSERT_EQ(sent.size(), 1u);
  // The block has its full length of 15, with zeros behind the three characters.
  std::vector<uint8_t> expected(15, 0);
  expected[0] = 'A';
  expected[1] = 'B';
  expected[2] = 'a';
  EXPECT_EQ(sent[0], expected);
  SetField("KeyOk", 0);
  TruckTicks(3);
  EXPECT_EQ(Op.editState, 2);  // NameDone: the editor stays shown
  TruckTick();
  EXPECT_EQ(Op.editState, 0);  // the list is back on the fifth tick
  EXPECT_EQ(Op.rename.cursor, 1);
  EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_2_deck), 1);
}

TEST_F(TrailerOptions, NewTrailerIsNamedInTheFirstFreeRow) {
  struct Case {
    // A gap is filled first: with trailers 1 and 3 stored the new name goes to row 1. The row is
    // therefore not the same as the number of names.
    std::vector<std::string> names;  // "" leaves that trailer unstored
    uint8_t row;
  };
  const Case cases[] = {{{}, 0}, {{"A", "B", "C"}, 3}, {{"A", "", "C"}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    RigReset();
    OpenOptions(c.names, 0);
    PressKey("KeyOk");
    // "< New Trailer >" is the last entry: Prev from entry 1.
    while (Op.select.cursor != 1) PressKey("KeyPrev");
    PressKey("KeyPrev");
    PressKey("KeyOk");
    ASSERT_EQ(Op.editState, 1);
    EXPECT_EQ(Op.editRow, c.row);
    EXPECT_EQ(TextOf(HMI_ANIM_trailer_name_character_1_text), "a");
    SetField("KeyOk", 1);
    TruckTick();
    // The name goes out on the message of the chosen row, so a name in row 1 is sent as trailer
    // 2's.
    EXPECT_EQ(SentBytes(kRowTrailerName1 + c.row).size(), 1u);
    SetField("KeyOk", 0);
    TruckTicks(4);
    // Event 26: the change-active-trailer list again.
    EXPECT_EQ(Op.item, HMI_TA_OPTION_SELECT);
    EXPECT_EQ(Op.screen, HMI_TA_SCREEN_LIST);
  }
}

// ---- delete -------------------------------------------------------------------------

TEST_F(TrailerOptions, NoStoredTrailers) {
  // Rename and delete share one message for an empty table. OK on it goes to the trailer page,
  // Back to the options with the same item highlighted.
  for (uint8_t item : {HMI_TA_OPTION_RENAME, HMI_TA_OPTION_DELETE}) {
    for (const char* key : {"KeyOk", "KeyBack"}) {
      SCOPED_TRACE(std::to_string(item) + key);
      RigReset();
      // The default trailer is connected but isn't stored, so it doesn't count as a trailer to
      // rename or delete.
      OpenOptions({}, 11);
      OpenItem(item);
      TruckTick();
      EXPECT_EQ(Op.screen, HMI_TA_SCREEN_NONE);
      EXPECT_EQ(ValueOf(HMI_ANIM_trailer_delete_deck), 0);
      EXPECT_EQ(LanguageTextOf(HMI_ANIM_trailer_delete_no_trailers_line_1_text), 726);
      PressKey(key);
      if (std::string(key) == "KeyOk") {
        EXPECT_EQ(Ta.trailerPart, HMI_TA_TRAILER_INFO);
      } else {
        EXPECT_EQ(Op.item, item);
        EXPECT_EQ(Op.screen, HMI_TA_SCREEN_MENU);
      }
    }
  }
}

TEST_F(TrailerOptions, DeleteConfirmMessageAndTheHighlightOnReturn) {
  struct Case {
    const char* name;
    int stored;
    int down;           // Next presses in the list
    bool vehicle_answers;  // the names change before the list returns
    uint8_t cursor, page, line;
  };
  const Case cases[] = {
      {"last of 9, late answer", 9, 8, false, 9, 2, 4},
      {"last of 9, answered", 9, 8, true, 8, 1, 4},
      {"second of 3, answered", 3, 1, true, 2, 0, 2},
      {"last of 6, late answer", 6, 5, false, 6, 1, 4},
      {"7th of 9 on page 1, answered", 9, 6, true, 7, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigReset();
    std::vector<std::string> names;
    for (int k = 1; k <= c.stored; ++k) names.push_back("T" + std::to_string(k));
    OpenOptions(names, 0);
    OpenItem(HMI_TA_OPTION_DELETE);
    TruckTick();
    ASSERT_EQ(Op.screen, HMI_TA_SCREEN_LIST);
    for (int i = 0; i < c.down; ++i) PressKey("KeyNext");
    // Remembered before OK, because it is compared with the confirm text and the number sent.
    const uint8_t chosen = Op.del.cursor;
    PressKey("KeyOk");
    EXPECT_EQ(ValueOf(HMI_ANIM_trailer_delete_deck), 2);
    EXPECT_EQ(TextOf(HMI_ANIM_trailer_delete_confirm_line_1_text), "T" + std::to_string(chosen));
    SetField("KeyOk", 1);
    TruckTick();
    EXPECT_EQ(Sent(kRowDeleteTrailer), (Ints{chosen}));
    EXPECT_EQ(ValueOf(HMI_ANIM_trailer_delete_deck), 3);
    SetField("KeyOk", 0);
    if (c.vehicle_answers) {
      // Plays the vehicle's answer: the names behind the deleted one move up and the last becomes
      // empty. Deleting 7 of 9 puts T8 into 7 and T9 into 8.
      for (int k = chosen; k < c.stored; ++k) SetTrailerName(k, "T" + std::to_string(k + 1));
      SetTrailerName(c.stored, "");
    }
    // The message ends by itself after these ticks, and the list is then built from the names
    // received by now.
    TruckTicks(31);
    EXPECT_EQ(Op.deleteState, 0);
    EXPECT_EQ(ValueOf(HMI_ANIM_trailer_delete_deck), 1);
    EXPECT_EQ(Op.del.cursor, c.cursor);
    EXPECT_EQ(Op.del.page, c.page);
    EXPECT_EQ(Op.del.line, c.line);
    EXPECT_EQ(ValueOf(HMI_ANIM_trailer_delete_selection), c.line);
    EXPECT_EQ(Op.del.cursor, HmiTaListFirstEntry(Op.del.count, Op.del.page) + Op.del.line - 1);
  }
}

TEST_F(TrailerOptions, DeletedMessageEndsOnTheThirtyFirstTickOrAKey) {
  OpenOptions({"A", "B"}, 0);
  OpenItem(HMI_TA_OPTION_DELETE);
  TruckTick();
  PressKey("KeyOk");
  SetField("KeyOk", 1);
  TruckTick();  // DeletedEntry, then DeletedShown at the cycle's tick
  EXPECT_EQ(Op.deleteState, 3);
  SetField("KeyOk", 0);
  // One tick short of the end: the message must still be there.
  TruckTicks(30);
  EXPECT_EQ(Op.deleteState, 3);
  EXPECT_EQ(ValueOf(HMI_ANIM_trailer_delete_deck), 3);
  TruckTick();  // the 31st tick
  EXPECT_EQ(Op.deleteState, 0);
  EXPECT_EQ(ValueOf(HMI_ANIM_trailer_delete_deck), 1);
  // The first press opens the question for the highlighted trailer, the second confirms it.
  PressKey("KeyOk");
  PressKey("KeyOk");
  EXPECT_EQ(Op.deleteState, 3);
  // This Back ends the message and does nothing more; the list is shown afterwards, not the
  // options.
  SetField("KeyBack", 1);
  TruckTick();  // a key ends it at once
  EXPECT_EQ(Op.deleteState, 0);
  EXPECT_EQ(ValueOf(HMI_ANIM_trailer_delete_deck), 1);
}

// ---- reset --------------------------------------------------------------------------

TEST_F(TrailerOptions, ResetHoldOnlyFromAPressBegunOnTheScreen) {
  OpenOptions({"A"}, 11);
  SetField("DefaultTrailerDistance", 321);
  OpenItem(HMI_TA_OPTION_RESET);
  // One stored name plus the default trailer, which can be reset although it can't be deleted.
  ASSERT_EQ(Op.reset.count, 2);
  EXPECT_EQ(Op.reset.cursor, 2);  // "Default Trailer", the connected one
  // The choosing press held on: its hold and long hold do not reset.
  SetField("KeyOk", 1);
  // 45 ticks are enough for a reset, as shown further down, but this press began in the list. The
  // reset screen stays in state 1 until a new press begins.
  TruckTicks(45);
  EXPECT_EQ(Op.resetState, 1);
  EXPECT_EQ(Op.resetNumber, 11);
  EXPECT_EQ(TextOf(HMI_ANIM_trailer_reset_value_text), "   321\n");
  EXPECT_TRUE(Sent(kRowResetMileage).empty());
  // The release is what lets the next press count as one begun on the screen.
  SetField("KeyOk", 0);
  TruckTick();
  // A press on the screen released early cancels.
  SetField("KeyOk", 1);
  // Long enough to start the hold, state 2, but not to finish it; the release then leads to the
  // cancelled message, state 3, without a request.
  TruckTicks(10);
  EXPECT_EQ(Op.resetState, 2);
  SetField("KeyOk", 0);
  TruckTick();
  EXPECT_EQ(Op.resetState, 3);
  EXPECT_EQ(ValueOf(HMI_ANIM_trailer_reset_deck), 3);
  EXPECT_TRUE(Sent(kRowResetMileage).empty());
  // The message ends by itself and the list returns. The same wait follows a completed reset.
  TruckTicks(42);
  EXPECT_EQ(Op.resetState, 0);
  // Held to the long hold: reset once, the bar at most 67.
  PressKey("KeyOk");
  EXPECT_EQ(Op.resetState, 1);
  SetField("KeyOk", 1);
  TruckTicks(45);
  EXPECT_EQ(Op.resetState, 4);
  // The key stays down past the long hold, yet the request goes out once.
  EXPECT_EQ(Sent(kRowResetMileage), (Ints{11}));
  EXPECT_EQ(ValueOf(HMI_ANIM_trailer_reset_deck), 2);
  const auto widths = gGfx.ValuesOf(HMI_ANIM_trailer_reset_width);
  // The bar grows while the key is held and has to stop at its full width, even if the hold lasts
  // longer.
  for (uint16_t w : widths) EXPECT_LE(w, 67);
  SetField("KeyOk", 0);
  TruckTicks(42);
  EXPECT_EQ(Op.resetState, 0);
  // The list comes back with the cursor on the trailer that was reset.
  EXPECT_EQ(Op.reset.cursor, 2);
}

}  // namespace
