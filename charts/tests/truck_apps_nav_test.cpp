// Navigation of the truck apps chart through the system chart's keys: which
// page each showing opens, the keys between the pages, the trailer part and
// the information menu, and the page reported to the vehicle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/hmi_menu_engine.h"
#include "charts/tests/truck_rig.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_lng.h"

namespace {

using Ints = std::vector<int>;

// Where the application stands: "angles", "offroad", "trailer", "menu",
// "info", "idle" (closed).
std::string Where() {
  // The closed state is tested first, so the part fields count only while the application is
  // shown.
  if (Ta.app != HMI_APP_SHOWN) return "idle";
  // Results with a question mark match no expectation in these tests, so an unexpected chart state
  // fails with its name in the message.
  if (Ta.shown == HMI_TA_TRAILER_PART) return Ta.trailerPart == HMI_TA_TRAILER_INFO ? "trailer" : "trailer?";
  if (Ta.menuPart == HMI_TA_LIST) return Ta.list == HMI_TA_INFO_PAGE ? "info" : "menu";
  if (Ta.menuPart == HMI_TA_PAGES) {
    return Ta.page == HMI_TA_ANGLES_PAGE ? "angles" : Ta.page == HMI_TA_OFF_ROAD_PAGE ? "offroad" : "pages?";
  }
  return "?";
}

// Each test starts from a reset rig, then sets its own fields and calls Open(). The fields must be
// in place before the power-up, because the first showing already picks its page from them.
class TruckAppsNavigation : public testing::Test {
 protected:
  void SetUp() override { RigReset(); }
  void Open(uint32_t off_road, uint32_t page) {
    SetField("OffRoadEquipped", off_road);
    SetField("LastTruckAppsPage", page);
    SetField("MenuControlSetting", 1);
    // Gives the information menu an entry. NoInformationEntryKeepsTheMenuClosed needs 0 here and
    // therefore powers up without Open().
    SetField("DrivetrainType", 1);
    PowerUpRunning(HMI_SCREEN_TRUCK_APPS);
    // A failed ASSERT leaves only this helper; the calling test still runs on.
    ASSERT_EQ(Sys.openApp, HMI_APP_TRUCK_APPS);
  }
};

// Runs each row from a fresh power-up: show, compare the opened page, press the keys, then compare
// the place, the open application and the reports sent.
TEST_F(TruckAppsNavigation, KeysBetweenPagesTrailerPartMenuAndOtherApplications) {
  struct Case {
    const char* name;
    uint32_t off_road, received_page;
    std::vector<std::string> keys;  // periodic key fields pressed in turn
    std::string opened;             // after the showing
    std::string after;              // after the keys
    uint8_t system_app;             // the system chart's open application after the keys
    // Order and repeats count. Coming back from the menu to page 1 reports again, so KeyOk,
    // KeyBack gives {1, 1}; going from an information page back to its menu reports nothing, so
    // that row stays at {1}.
    Ints pages_sent;                // every last-page report from the showing on
  };
  // Page 0 is the off-road page, 1 the angles page and 2 the trailer part. A plain vehicle has no
  // page 0: a received 0 opens the angles and reports 1.
  const Case cases[] = {
      {"plain vehicle, received 0", 0, 0, {}, "angles", "angles", HMI_APP_TRUCK_APPS, {1}},
      {"plain vehicle, received 1", 0, 1, {}, "angles", "angles", HMI_APP_TRUCK_APPS, {1}},
      {"off-road vehicle, received 0", 1, 0, {}, "offroad", "offroad", HMI_APP_TRUCK_APPS, {0}},
      {"off-road vehicle, received 1", 1, 1, {}, "angles", "angles", HMI_APP_TRUCK_APPS, {1}},
      {"received 2", 0, 2, {}, "trailer", "trailer", HMI_APP_TRUCK_APPS, {2}},
      {"plain: Back on page 1 asks for the main menu", 0, 1, {"KeyBack"}, "angles", "idle", HMI_APP_MAIN_MENU, {1}},
      {"off-road: Back on page 1 shows page 0", 1, 1, {"KeyBack"}, "angles", "offroad", HMI_APP_TRUCK_APPS, {1, 0}},
      {"off-road: Forward on page 0 shows page 1", 1, 0, {"KeyForward"}, "offroad", "angles", HMI_APP_TRUCK_APPS,
       {0, 1}},
      {"off-road: Back on page 0 asks for the main menu", 1, 0, {"KeyBack"}, "offroad", "idle", HMI_APP_MAIN_MENU, {0}},
      {"Forward on page 1 opens the trailer part", 0, 1, {"KeyForward"}, "angles", "trailer", HMI_APP_TRUCK_APPS,
       {1, 2}},
      {"off-road: Back on the trailer page returns to page 1", 1, 1, {"KeyForward", "KeyBack"}, "angles", "angles",
       HMI_APP_TRUCK_APPS, {1, 2, 1}},
      {"Prev on a page: the previous application", 1, 0, {"KeyPrev"}, "offroad", "idle", HMI_APP_FUEL, {0}},
      {"Next on a page: the next application", 0, 1, {"KeyNext"}, "angles", "idle", HMI_APP_GAUGE, {1}},
      {"Prev on the trailer page", 0, 2, {"KeyPrev"}, "trailer", "idle", HMI_APP_FUEL, {2}},
      {"Next on the trailer page", 0, 2, {"KeyNext"}, "trailer", "idle", HMI_APP_GAUGE, {2}},
      {"OK on page 1 opens the information menu", 0, 1, {"KeyOk"}, "angles", "menu", HMI_APP_TRUCK_APPS, {1}},
      {"OK on page 0 does nothing", 1, 0, {"KeyOk"}, "offroad", "offroad", HMI_APP_TRUCK_APPS, {0}},
      {"off-road, received 0: Back from the menu returns to page 1", 1, 0, {"KeyForward", "KeyOk", "KeyBack"},
       "offroad", "angles", HMI_APP_TRUCK_APPS, {0, 1, 1}},
      {"Back from an information page returns to its menu", 0, 1, {"KeyOk", "KeyOk", "KeyBack"}, "angles", "menu",
       HMI_APP_TRUCK_APPS, {1}},
      {"Back from the menu to page 1", 0, 1, {"KeyOk", "KeyBack"}, "angles", "angles", HMI_APP_TRUCK_APPS, {1, 1}},
      {"Forward in the menu opens the page", 0, 1, {"KeyOk", "KeyForward"}, "angles", "info", HMI_APP_TRUCK_APPS, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp() runs once for the whole test, so every row has to clear away the state and reports
    // of the row before it.
    RigReset();
    Open(c.off_road, c.received_page);
    EXPECT_EQ(Where(), c.opened);
    // OK does nothing while its hint is blank, so the hint must be up before a row presses KeyOk.
    TruckTicks(2);  // the hint appears
    for (const std::string& key : c.keys) PressKey(key);
    EXPECT_EQ(Where(), c.after);
    EXPECT_EQ(Sys.openApp, c.system_app);
    EXPECT_EQ(Sent(kRowLastTruckAppsPage), c.pages_sent);
    // No event may be left pending in the chart once the keys are handled.
    EXPECT_EQ(_sfEvent_hmi_truck_apps_model_, HMI_EVENT_NONE);
  }
}

// The trailer request overrides the received page 1 for one showing. The flag is back at 0 after
// that showing, so the next one follows the received page again.
TEST_F(TruckAppsNavigation, RequestedTrailerPageIsUsedOnceThenTheReceivedPageAgain) {
  // Set ahead of Open() so that the request already stands at the first showing.
  SetField("CurrentConnectedTrailer", 11);
  Open(0, 1);
  EXPECT_EQ(Where(), "trailer");
  EXPECT_EQ(Ta.openTrailerPageNext, 0);
  PressKey("KeyNext");  // to gauge mode
  EXPECT_EQ(Where(), "idle");
  hmi_system_model_requestScreen(HMI_SCREEN_TRUCK_APPS);
  EXPECT_EQ(Where(), "angles");
  // The received field is still 1, since the test does not feed the reported 2 back; hence 2 for
  // the requested page, then 1.
  EXPECT_EQ(Sent(kRowLastTruckAppsPage), (Ints{2, 1}));
}

// The page goes to the vehicle as it opens; the vehicle reports it back in
// the periodic data and the next showing opens it.
TEST_F(TruckAppsNavigation, ThePageOnTheWireComesBackAndOpensNextTime) {
  // Off-road equipment makes all three pages reachable, so the steps can walk 0, 1, 2, 1, 0.
  Open(1, 0);
  // The steps depend on their order: each key is pressed on the page that the step before
  // reopened.
  const struct {
    const char* key;  // pressed on the page shown
    int sent;
    const char* reopened;
  } steps[] = {
      {"KeyForward", 1, "angles"},
      {"KeyForward", 2, "trailer"},
      {"KeyBack", 1, "angles"},
      {"KeyBack", 0, "offroad"},
  };
  // Reading the reports also takes them out, so the opening's 0 is not counted in the first step.
  EXPECT_EQ(Sent(kRowLastTruckAppsPage), Ints{0});
  for (const auto& s : steps) {
    SCOPED_TRACE(s.key);
    PressKey(s.key);
    const std::vector<std::vector<uint8_t>> frames = SentBytes(kRowLastTruckAppsPage);
    ASSERT_EQ(frames.size(), 1u);
    // The frame has two bytes: the page number, then 0.
    EXPECT_EQ(frames[0], (std::vector<uint8_t>{static_cast<uint8_t>(s.sent), 0}));
    // The rig does not loop reports back by itself. This has to come before the new showing, which
    // would otherwise open the page received earlier.
    SetField("LastTruckAppsPage", static_cast<uint32_t>(s.sent));  // as the vehicle reports it
    // Showing another screen closes the application, so that the next request is a real new
    // showing.
    hmi_system_model_requestScreen(HMI_SCREEN_GAUGE);
    EXPECT_EQ(Where(), "idle");
    hmi_system_model_requestScreen(HMI_SCREEN_TRUCK_APPS);
    EXPECT_EQ(Where(), s.reopened);
    // Reopening reported the page too. Dropping that report leaves just one frame for the next
    // step's size check.
    Sent(kRowLastTruckAppsPage);
  }
}

// The page count is fixed when an information page opens: 3 in Spanish, 2 in English for this
// entry. A language change in between must not alter it until the page is opened again.
TEST_F(TruckAppsNavigation, InformationPagesCountPagesInTheLanguageOfTheOpening) {
  SetField("LanguageSetting", 2);  // Spanish
  Open(0, 1);
  TruckTicks(1);
  PressKey("KeyOk");
  ASSERT_EQ(Where(), "menu");
  EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_2_deck), 1);
  EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_2_icons), 4);
  EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_2_deck_opacity), 100);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_shared_menu_2_title_text), 29);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_shared_menu_2_line_1_text), 441);
  // 372 is the blank text: this vehicle has a single entry, so the second line stays empty.
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_shared_menu_2_line_2_text), 372);
  // Drops the calls made so far, so that bars() sees only what opening the information page posts.
  gGfx.Clear();
  PressKey("KeyOk");
  ASSERT_EQ(Where(), "info");
  EXPECT_EQ(Ta.infoKind, 1);
  EXPECT_EQ(Ta.infoLanguage[1], HMI_TA_LANG_SPANISH);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_list_title_text), 441);
  EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_deck), 4);
  EXPECT_EQ(ValueOf(HMI_ANIM_scroll_bar_deck), 1);
  EXPECT_EQ(ValueOf(HMI_ANIM_scroll_bar_config), 0);

  // Returns the scroll bar calls since the last use as "animation,pages,position" and empties the
  // call list. "0,3,1" is position 1 of 3. Because it clears, each result covers just the keys
  // pressed since the previous call.
  auto bars = [] {
    std::vector<std::string> out;
    for (const GfxCall& c : gGfx.calls) {
      if (c.kind == GfxCall::kScrollBar) out.push_back(std::to_string(c.animation) + "," + std::to_string(c.value) + "," + c.text);
    }
    gGfx.calls.clear();
    return out;
  };
  // The four text numbers on show. Each page moves on by four: page 1 starts at 449, page 2 at
  // 453, page 3 at 457.
  auto lines = [] {
    return Ints{LanguageTextOf(HMI_ANIM_truck_apps_list_line_1_text), LanguageTextOf(HMI_ANIM_truck_apps_list_line_2_text),
                LanguageTextOf(HMI_ANIM_truck_apps_list_line_3_text), LanguageTextOf(HMI_ANIM_truck_apps_list_line_4_text)};
  };
  using Strings = std::vector<std::string>;
  EXPECT_EQ(bars(), Strings{"0,3,1"});
  EXPECT_EQ(lines(), (Ints{449, 450, 451, 452}));
  PressKey("KeyNext");
  EXPECT_EQ(bars(), Strings{"0,3,2"});
  EXPECT_EQ(lines(), (Ints{453, 454, 455, 456}));
  PressKey("KeyNext");
  EXPECT_EQ(bars(), Strings{"0,3,3"});
  EXPECT_EQ(lines(), (Ints{457, 458, 459, 460}));
  PressKey("KeyNext");  // the last page: nothing
  EXPECT_EQ(bars(), Strings{});
  EXPECT_EQ(Ta.infoPosition, 3);
  PressKey("KeyPrev");
  EXPECT_EQ(bars(), Strings{"0,3,2"});
  PressKey("KeyPrev");
  PressKey("KeyPrev");  // the first page: nothing
  // Two presses but one entry: the first goes from 2 to 1, the second posts nothing.
  EXPECT_EQ(bars(), Strings{"0,3,1"});

  // English now: the count chosen at the opening stays.
  SetField("LanguageSetting", 0);
  // The new language takes effect with a tick, not with the field alone.
  TruckTick();
  EXPECT_EQ(HmiLngGetLanguage(), HMI_LNG_ENGLISH);
  PressKey("KeyNext");
  PressKey("KeyNext");
  // Reaching position 3 proves the point, as a count taken anew in English would end at 2.
  EXPECT_EQ(bars(), (Strings{"0,3,2", "0,3,3"}));

  // Back: the menu again, its cursor kept; a fresh opening in English has 2 pages.
  PressKey("KeyBack");
  EXPECT_EQ(Where(), "menu");
  EXPECT_EQ(ValueOf(HMI_ANIM_scroll_bar_deck), 0);
  PressKey("KeyOk");
  EXPECT_EQ(bars(), Strings{"0,2,1"});
  PressKey("KeyNext");
  PressKey("KeyNext");
  // The second press is already on the last of two pages and adds no call.
  EXPECT_EQ(bars(), Strings{"0,2,2"});
}

// Five entries on a menu of four lines, so the cursor has to scroll the list. It survives a visit
// to an information page, but not closing the menu.
TEST_F(TruckAppsNavigation, MenuListsTheVehiclesEntriesAndItsCursorMoves) {
  SetField("StabilixInfoType", 2);
  SetField("EldAvailable", 1);
  Open(1, 1);  // 4x4, Stabilix, ELD, hill descent, off-road mode
  TruckTicks(1);
  PressKey("KeyOk");
  ASSERT_EQ(Where(), "menu");
  EXPECT_EQ(stTruckAppsMenuMain.cursor->visibleCount, 5);
  EXPECT_EQ((Ints{LanguageTextOf(HMI_ANIM_shared_menu_2_line_1_text), LanguageTextOf(HMI_ANIM_shared_menu_2_line_2_text),
                  LanguageTextOf(HMI_ANIM_shared_menu_2_line_3_text), LanguageTextOf(HMI_ANIM_shared_menu_2_line_4_text)}),
            (Ints{441, 442, 444, 445}));
  for (int i = 0; i < 4; ++i) PressKey("KeyNext");
  // The selection is a line on the display, counted from 1, not an entry number. Four steps reach
  // the fifth entry, which is shown on the fourth line after the list has scrolled by one.
  EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_2_selection), 4);
  PressKey("KeyOk");
  // The kind is not the position in the menu: here the fifth entry opens kind 6.
  EXPECT_EQ(Ta.infoKind, 6);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_list_line_1_text), 565);
  EXPECT_EQ(Ta.infoPages, 12);
  PressKey("KeyBack");
  EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_2_selection), 4);  // the cursor stayed
  PressKey("KeyBack");
  EXPECT_EQ(Where(), "angles");
  // The menu starts on its first entry at each opening.
  TruckTicks(1);
  PressKey("KeyOk");
  EXPECT_EQ(ValueOf(HMI_ANIM_shared_menu_2_selection), 1);
}

// Powers up by hand, because Open() would set DrivetrainType to 1 and so give the menu an entry.
TEST_F(TruckAppsNavigation, NoInformationEntryKeepsTheMenuClosed) {
  SetField("DrivetrainType", 0);
  SetField("OffRoadEquipped", 0);
  SetField("LastTruckAppsPage", 1);
  PowerUpRunning(HMI_SCREEN_TRUCK_APPS);
  TruckTicks(1);
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_ok_text), 51);
  PressKey("KeyOk");
  EXPECT_EQ(Where(), "angles");
}

TEST_F(TruckAppsNavigation, VehicleFlagsCloseTheMenuAndBlankTheHint) {
  Open(0, 1);
  TruckTicks(1);
  PressKey("KeyOk");
  PressKey("KeyOk");
  ASSERT_EQ(Where(), "info");
  // Raised while an information page is open: one tick leaves both the page and its menu and goes
  // straight back to the angles.
  SetField("PeriodicFlag79", 1);
  TruckTick();
  EXPECT_EQ(Where(), "angles");
  EXPECT_EQ(ValueOf(HMI_ANIM_scroll_bar_deck), 0);
  // The closing tick does not yet touch the hint, so the blank text can be checked only after this
  // second one.
  TruckTick();  // the page's first tick blanks the hint
  EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_ok_text), 372);
  PressKey("KeyOk");  // the hint is blank: OK does nothing
  EXPECT_EQ(Where(), "angles");
}

}  // namespace
