// The screens region, the applications with the main menu, and the pop-up area.
#include <gtest/gtest.h>

#include "charts/tests/system_fakes.h"
#include "platform/hmi_gfx.h"

namespace {

using Strings = std::vector<std::string>;

// The field order is the order of the braces in the tables below. Mode and state code must be
// given, and the flags default to 0, so {3, 10, 1, 0, 0, 1} means mode 3, state 10, with u and w
// set.
struct Inputs {
  uint8_t p, s;
  uint8_t u = 0, a = 0, r = 0, w = 0, n = 0;
};

// Writes all seven inputs, so no flag of an earlier step survives. Other inputs, such as the last
// active screen, are left as they were.
void Apply(const Inputs& in) {
  gWorld.rx.PowerMode = in.p;
  gWorld.rx.VehicleStateCode = in.s;
  gWorld.unacknowledged = in.u;
  gWorld.armed = in.a;
  gWorld.reset_or_settings = in.r;
  gWorld.unacknowledged_not_apps = in.w;
  gWorld.pending = in.n;
}

// Power mode 2 with state code 0 starts nothing from any screen.
const Inputs kQuiet = {2, 0};

enum class Start { kOff, kOdometer, kReportedOdometer, kApplications, kTestMode, kParkedPopup, kRunningPopup };

// Brings the chart to the wanted start through inputs and ticks, not by writing its state. A new
// world and PowerUp come first, then one tick opens the base screen, and a second step follows
// where needed. The quiet inputs at the end hold the start, and the logs are cleared so that a
// test sees only its own tick.
void Reach(Start start) {
  gWorld = FakeWorld{};
  gGfx.Clear();
  gWorld.rx.LastActiveScreen = 1;  // gauge
  Apply(kQuiet);
  PowerUp();
  switch (start) {
    case Start::kOff: break;
    case Start::kOdometer: Apply({3, 6}); break;
    case Start::kReportedOdometer: Apply({0, 11}); break;
    case Start::kApplications:
    case Start::kTestMode:
    case Start::kParkedPopup:
    case Start::kRunningPopup: Apply({3, 10}); break;
  }
  Tick();
  // These three starts lie on top of the applications screen, whose own rules lead to them. It
  // therefore has to be open before the second set of inputs is applied, which takes a tick of its
  // own.
  if (start == Start::kTestMode) {
    Apply({3, 10, 0, 1});
    Tick();
  } else if (start == Start::kParkedPopup) {
    Apply({1, 13, 1});
    Tick();
  } else if (start == Start::kRunningPopup) {
    Apply({3, 10, 1, 0, 0, 1});
    Tick();
  }
  // Without this step the inputs that led to the start would still be present. With {2, 0} no rule
  // applies, so the state reached stays until a row sets its own inputs.
  Apply(kQuiet);
  Tick();
  ClearLog();
  gGfx.Clear();
}

// Holds what must be true one tick after a row's inputs. The power field defaults to normal, so
// only rows that start the intro name it.
struct Outcome {
  uint8_t screen;
  uint8_t popup;  // 0: never shown
  uint8_t power = HMI_POWER_NORMAL;
};

struct RuleRow {
  const char* what;
  Inputs in;
  Outcome out;
};

// Every row gets a fresh start and exactly one tick, so rows do not depend on their order and each
// shows a single rule decision. The start is asserted, not just expected: if it is not reached,
// the function returns, because results from a wrong start would mean nothing.
void RunRows(Start start, const Outcome& before, std::initializer_list<RuleRow> rows) {
  for (const RuleRow& row : rows) {
    Reach(start);
    ASSERT_EQ(Sys.screen, before.screen) << "start of " << row.what;
    ASSERT_EQ(Sys.popup, before.popup) << "start of " << row.what;
    Apply(row.in);
    Tick();
    EXPECT_EQ(Sys.screen, row.out.screen) << row.what;
    EXPECT_EQ(Sys.popup, row.out.popup) << row.what;
    EXPECT_EQ(Sys.power, row.out.power) << row.what;
  }
}

constexpr uint8_t OFF = HMI_SCREEN_OFF, ODO = HMI_SCREEN_ODOMETER, REP = HMI_SCREEN_REPORTED_ODOMETER,
                  APPS = HMI_SCREEN_APPLICATIONS, ETM = HMI_SCREEN_TEST_MODE;
// HIDDEN differs from the 0 in the screen tables: 0 means that the pop-up was not shown since
// power-up, HIDDEN that it was shown and then taken away.
constexpr uint8_t PARKED = HMI_POPUP_SHOWN_PARKED, RUNNING = HMI_POPUP_SHOWN_RUNNING, HIDDEN = HMI_POPUP_HIDDEN;
constexpr uint8_t INTRO = HMI_POWER_INTRO;

//                                       p   s  u  a  r  w  n
TEST(ScreenRules, TestModeRunning) {
  // Warnings decide between neighbouring rows. {0, 1} switches off, but {1, 0, 1} keeps the test
  // mode under a parked pop-up. An armed vehicle in {2, 9} with u and w set stays as it is, while
  // n set brings up the running pop-up. The start itself holds without the armed flag, because
  // mode 2 with state 0 does not count as running.
  RunRows(Start::kTestMode, {ETM, 0},
          {
              {"1: P3 S7 ends the test mode whatever the warnings", {3, 7, 1}, {OFF, 0}},
              {"1: parked, key off, nothing unacknowledged", {0, 1}, {OFF, 0}},
              {"1: parked, key off, but a warning waits: rule 5", {1, 0, 1}, {ETM, PARKED}},
              {"2: running and no longer armed", {2, 9}, {APPS, 0}},
              {"3: parked in accessory", {0, 12}, {REP, 0}},
              {"3: state 13 is not one of them", {1, 13}, {ETM, 0}},
              {"4: running with an unacknowledged warning", {3, 10, 1, 0, 0, 1}, {ETM, RUNNING}},
              {"4: running, armed, a pending warning", {2, 9, 0, 1, 0, 0, 1}, {ETM, RUNNING}},
              {"4: armed and only unacknowledged: stays", {2, 9, 1, 1, 0, 1}, {ETM, 0}},
              {"5: parked with a warning", {0, 5, 1}, {ETM, PARKED}},
              {"5: state 7 is not a pop-up state", {0, 7, 1}, {ETM, 0}},
              {"none", {2, 0}, {ETM, 0}},
          });
}

TEST(ScreenRules, ReportedOdometerContent) {
  // A warning stops the way to the applications: {3, 9} opens them, {3, 9, 1} changes nothing.
  // State 3 with a warning shows the parked pop-up and keeps this screen. Starting the intro
  // changes only the power state on this tick, not the screen.
  RunRows(Start::kReportedOdometer, {REP, 0},
          {
              {"1: P3 S7", {3, 7, 1}, {OFF, 0}},
              {"1: parked 13", {0, 13}, {OFF, 0}},
              {"1: parked 1", {1, 1}, {OFF, 0}},
              {"2: running", {3, 9}, {APPS, 0}},
              {"2: running with a warning: no rule", {3, 9, 1}, {REP, 0}},
              {"3: parked 0 with a warning", {0, 0, 1}, {REP, PARKED}},
              {"3 before 4: parked 3 with a warning", {1, 3, 1}, {REP, PARKED}},
              {"4: P3 S6", {3, 6}, {ODO, 0}},
              {"4: parked 4", {1, 4}, {ODO, 0}},
              {"5: P2 S8 starts the intro", {2, 8}, {REP, 0, INTRO}},
              {"none: parked 11 stays", {0, 11}, {REP, 0}},
          });
}

TEST(ScreenRules, OffBlank) {
  // From the blank screen, running opens the applications even with a warning waiting, and no
  // pop-up appears on that tick. It is the application check that shows it, from the screen opened
  // here.
  RunRows(Start::kOff, {OFF, 0},
          {
              {"1: parked 14 with a warning", {0, 14, 1}, {OFF, PARKED}},
              {"2: P2 S8 starts the intro", {2, 8}, {OFF, 0, INTRO}},
              {"3: P3 S6", {3, 6}, {ODO, 0}},
              {"3: parked 2", {0, 2}, {ODO, 0}},
              {"4: parked 11", {1, 11}, {REP, 0}},
              {"5: running goes to the applications whatever the warnings", {2, 10, 1, 0, 0, 1}, {APPS, 0}},
              {"none: parked 0", {0, 0}, {OFF, 0}},
              {"none: state 7 with a warning", {1, 7, 1}, {OFF, 0}},
          });
}

TEST(ScreenRules, OdometerContent) {
  // Running does not lead on from here: {3, 9} stays on the odometer, although the same kind of
  // input opens the applications from the blank screen. State 3 shows the pop-up only with a
  // warning and otherwise changes nothing.
  RunRows(Start::kOdometer, {ODO, 0},
          {
              {"1: P3 S7", {3, 7}, {OFF, 0}},
              {"1: parked 5", {1, 5}, {OFF, 0}},
              {"2: P2 S8 starts the intro", {2, 8}, {ODO, 0, INTRO}},
              {"3: parked 3 with a warning", {0, 3, 1}, {ODO, PARKED}},
              {"4: parked 14", {0, 14}, {REP, 0}},
              {"none: running has no rule here", {3, 9}, {ODO, 0}},
              {"none: parked 3", {0, 3}, {ODO, 0}},
          });
}

TEST(ScreenRules, ApplicationCheck) {
  // The two "not during" rows differ from the row above them only in the r flag, which shows that
  // this flag alone holds back both the running pop-up and the change to the test mode.
  RunRows(Start::kApplications, {APPS, 0},
          {
              {"1: parked 0", {1, 0}, {OFF, 0}},
              {"2: running with a warning", {2, 9, 1, 0, 0, 1}, {APPS, RUNNING}},
              {"2: not during a reset or settings pop-up", {2, 9, 1, 0, 1, 1}, {APPS, 0}},
              {"3: parked 12", {0, 12}, {REP, 0}},
              {"4: running and armed", {3, 10, 0, 1}, {ETM, 0}},
              {"4: not during a reset or settings pop-up", {3, 10, 0, 1, 1}, {APPS, 0}},
              {"5: parked 13 with a warning", {1, 13, 1}, {APPS, PARKED}},
              {"none: running", {3, 10}, {APPS, 0}},
          });
}

TEST(PopupRules, ParkedCheck) {
  // Hiding the pop-up and changing the screen below it happen in the same tick. A pop-up shown
  // while parked is not taken away by running, even with no warning left: {3, 10} keeps it.
  RunRows(Start::kParkedPopup, {APPS, PARKED},
          {
              {"1: P3 S7", {3, 7, 1}, {OFF, HIDDEN}},
              {"1: parked 13", {0, 13}, {OFF, HIDDEN}},
              {"1: parked 5", {1, 5}, {OFF, HIDDEN}},
              {"2: P2 S8", {2, 8}, {APPS, HIDDEN, INTRO}},
              {"3: P3 S6", {3, 6}, {ODO, HIDDEN}},
              {"3: parked 2", {0, 2}, {ODO, HIDDEN}},
              {"4: parked 11", {0, 11}, {REP, HIDDEN}},
              {"none: parked 3 with a warning", {0, 3, 1}, {APPS, PARKED}},
              {"none: running has no rule here", {3, 10}, {APPS, PARKED}},
          });
}

TEST(PopupRules, RunningCheck) {
  // What the w flag decides: armed with u alone, {2, 9, 1, 1} hides the pop-up and enters the test
  // mode, but with w set as well the pop-up stays. {0, 4, 1} turns the running pop-up into the
  // parked one directly, without hiding it first.
  RunRows(Start::kRunningPopup, {APPS, RUNNING},
          {
              {"1: P3 S7", {3, 7, 1}, {OFF, HIDDEN}},
              {"1: parked 1", {0, 1}, {OFF, HIDDEN}},
              {"2: armed, only apps warnings, none pending", {2, 9, 1, 1}, {ETM, HIDDEN}},
              {"2: armed with another warning", {2, 9, 1, 1, 0, 1}, {APPS, RUNNING}},
              {"3: parked 14", {1, 14}, {REP, HIDDEN}},
              {"4: running, acknowledged", {3, 10}, {APPS, HIDDEN}},
              {"5: parked 4 with a warning", {0, 4, 1}, {APPS, PARKED}},
              {"none: running with a warning", {3, 10, 1, 0, 0, 1}, {APPS, RUNNING}},
          });
}

TEST(PopupRules, ParkedCheckWaitsForTheIntro) {
  Reach(Start::kParkedPopup);
  Apply({2, 8, 1});
  Tick();  // hides, starts the intro
  Apply({0, 3, 1});
  Tick();  // the parked pop-up comes back over the intro
  ASSERT_EQ(Sys.power, INTRO);
  ASSERT_EQ(Sys.popup, HMI_POPUP_HIDDEN);
  // The ticks above leave the pop-up hidden, so the test resets the state and sends the event by
  // hand. That puts a parked pop-up on the screen while the intro is still playing.
  Sys.popup = 0;
  HmiSysSend(HMI_SYS_EVENT_POPUP_PARKED);
  ASSERT_EQ(Sys.popup, PARKED);
  // In the parked table {0, 13} hides the pop-up and blanks the screen within one tick. Here it
  // must have no effect, since the check rests while the intro plays.
  Apply({0, 13});  // rule 1 would hide it
  Tick();
  EXPECT_EQ(Sys.popup, PARKED);
}

// ---- screen changes ----------------------------------------------------------

void LogGfx(const GfxCall& c) {
  // Puts the graphics values into the log that also receives the tx entries, so that LogFind can
  // compare positions across both. Calls of other kinds are not recorded.
  if (c.kind == GfxCall::kValue) gWorld.log.push_back(std::string("gfx.") + GfxName(c.animation) + "=" +
                                                      std::to_string(c.value));
}

TEST(ScreenChange, CodeZeroHidesTheDecksBeforeTheOldScreenLeaves) {
  Reach(Start::kReportedOdometer);
  gGfxListener = LogGfx;
  Apply({0, 0});
  Tick();
  // The listener is global, so it is taken off again before the checks; a failed assertion returns
  // early and would otherwise leave it set for the tests that follow.
  gGfxListener = nullptr;
  const int hide = LogFind("gfx.scroll_bar_deck=0");
  const int leave = LogFind("tx.ContentOnScreen.1");
  const int blank = LogFind("tx.ContentOnScreen.0");
  // The first entry must exist before the order means anything: with a negative index for hide,
  // the next comparison could pass without showing an order.
  ASSERT_GE(hide, 0);
  EXPECT_GT(leave, hide);
  EXPECT_GT(blank, leave);
}

// The order of the first two steps is the reverse of the change to code 0: the old screen leaves,
// then the decks are hidden, then the new content is reported.
TEST(ScreenChange, OtherCodesLeaveTheOldScreenFirst) {
  Reach(Start::kOff);
  gGfxListener = LogGfx;
  Apply({0, 12});
  Tick();
  gGfxListener = nullptr;
  const int leave = LogFind("tx.ContentOnScreen.1");
  const int hide = LogFind("gfx.scroll_bar_deck=0");
  const int shown = LogFind("tx.ContentOnScreen.2");
  ASSERT_GE(leave, 0);
  EXPECT_GT(hide, leave);
  EXPECT_GT(shown, hide);
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_deck], 1);
}

TEST(ScreenChange, SameCodeAgainDoesNothingEvenWhenCovered) {
  Reach(Start::kOdometer);
  Apply({0, 3, 1});
  Tick();
  ASSERT_EQ(Sys.screenContent, HMI_COVERED);
  ClearLog();
  gGfx.Clear();
  // The odometer is already open under the pop-up, and the event is sent by hand with its code.
  // Treating this as a real change would draw the screen again and replace the covered state while
  // the pop-up is still shown.
  Sys.screenChangeCode = 2;
  HmiSysSend(HMI_SYS_EVENT_SCREEN_CHANGE);
  EXPECT_FALSE(gGfx.AnyRequest());
  EXPECT_TRUE(gWorld.log.empty());
  EXPECT_EQ(Sys.screenContent, HMI_COVERED);
}

// A covered test mode is not just hidden but left, and it is entered again when the pop-up goes.
// The log starts empty, so one leave and one enter belong to exactly this round trip.
TEST(ScreenChange, TestModeLeavesOnCoverAndComesBack) {
  Reach(Start::kTestMode);
  EXPECT_EQ(LogWith("etm.").size(), 0u);
  Apply({3, 10, 1, 0, 0, 1});
  Tick();
  EXPECT_EQ(LogWith("etm.leave").size(), 1u);
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_deck], 1);
  Apply({3, 10, 0, 1});
  Tick();  // acknowledged: the area hides, the test mode comes back
  EXPECT_EQ(Sys.popup, HIDDEN);
  EXPECT_EQ(Sys.screenContent, HMI_CONTENT);
  EXPECT_EQ(LogWith("etm.enter").size(), 1u);
}

// ---- applications and the main menu ------------------------------------------

void OpenRunning(uint32_t last_active_screen) {
  // Mode 3 with state 10 counts as running, which leads from the blank screen to the applications.
  // Two ticks are enough to open the one chosen by the last active screen. Further inputs, such as
  // a trailer or the menu control, must be set before the call, and entries from opening are gone
  // afterwards.
  gWorld.rx.PowerMode = 3;
  gWorld.rx.VehicleStateCode = 10;
  gWorld.rx.LastActiveScreen = last_active_screen;
  PowerUp();
  Ticks(2);
  ClearLog();
  gGfx.Clear();
}

// Press and release each get their own tick, and the key ends released. Two calls in a row
// therefore count as two presses and not as one key held down.
void Press(uint32_t* key) {
  *key = 1;
  Tick();
  *key = 0;
  Tick();
}

TEST(MainMenu, ShowsLabelsDecksAndTheCursor) {
  gWorld.rx.BackgroundType = 2;
  gWorld.rx.PowerMode = 3;
  gWorld.rx.VehicleStateCode = 10;
  PowerUp();
  // Opens the menu without OpenRunning, which would clear the log and the graphics after the
  // opening tick, and that tick is what this test examines.
  ClearLog();
  gGfx.Clear();
  Tick();
  ASSERT_EQ(Sys.openApp, HMI_APP_MAIN_MENU);
  const uint16_t labels[6] = {HMI_ANIM_main_gauge_mode_text, HMI_ANIM_main_trip_text,
                              HMI_ANIM_main_fuel_econ_text,  HMI_ANIM_main_truck_apps_text,
                              HMI_ANIM_main_settings_text,   HMI_ANIM_main_information_text};
  // The six labels use consecutive language texts, 34 to 39, so the order of this array must be
  // the order of the menu.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(gGfx.language_text[labels[k]], 34 + k);
  for (uint16_t deck : {HMI_ANIM_main_deck, HMI_ANIM_icons_gears_deck, HMI_ANIM_odo_deck, HMI_ANIM_tell_tales_deck,
                        HMI_ANIM_main_icons_display}) {
    EXPECT_EQ(gGfx.value[deck], 1) << GfxName(deck);
  }
  EXPECT_EQ(gGfx.value[HMI_ANIM_background_deck], 3);
  EXPECT_EQ(gGfx.value[HMI_ANIM_cursor_display], 1);
  EXPECT_EQ(gGfx.value[HMI_ANIM_main_icons_selection], 1);
  EXPECT_EQ(LogWith("tx.LastActiveScreen."), Strings{"tx.LastActiveScreen.0"});
}

// The cursor counts from 0 but the graphics count from 1: Prev from entry 0 wraps to 5 and is
// posted as 6. Two steps of Next then lead through 0 to 1, where Ok opens trip; in the second part
// three steps reach entry 3, and Forward opens truck apps just as Ok would.
TEST(MainMenu, PrevAndNextWrapAndOkOrForwardOpen) {
  OpenRunning(0);
  Tick();
  Press(&gWorld.rx.KeyPrev);
  EXPECT_EQ(Sys.menuCursor, 5);
  EXPECT_EQ(gGfx.value[HMI_ANIM_cursor_display], 6);
  EXPECT_EQ(gGfx.value[HMI_ANIM_main_icons_selection], 6);
  Press(&gWorld.rx.KeyNext);
  EXPECT_EQ(Sys.menuCursor, 0);
  EXPECT_EQ(gGfx.value[HMI_ANIM_cursor_display], 1);
  Press(&gWorld.rx.KeyNext);
  Press(&gWorld.rx.KeyOk);
  EXPECT_EQ(Sys.openApp, HMI_APP_TRIP);
  EXPECT_EQ(LogWith("trip.enter").size(), 1u);

  gWorld = FakeWorld{};
  OpenRunning(0);
  Tick();
  for (int i = 0; i < 3; ++i) Press(&gWorld.rx.KeyNext);
  Press(&gWorld.rx.KeyForward);
  EXPECT_EQ(Sys.openApp, HMI_APP_TRUCK_APPS);
  EXPECT_EQ(LogWith("tx.LastActiveScreen."), (Strings{"tx.LastActiveScreen.3"}));
}

// The reported value is not the screen number. Fuel is screen 5 but reports 4, and settings and
// information report 0 like the main menu. Comparing the whole list also makes sure that each
// request reports once. The main menu has no chart of its own to enter, hence the null.
TEST(Applications, EachScreenOpensItsChartAndReportsItsValue) {
  const struct {
    uint8_t screen;
    uint8_t app;
    const char* enter;
    const char* reported;
  } cases[] = {
      {0, HMI_APP_MAIN_MENU, nullptr, "tx.LastActiveScreen.0"}, {1, HMI_APP_GAUGE, "gauge.enter", "tx.LastActiveScreen.1"},
      {2, HMI_APP_TRIP, "trip.enter", "tx.LastActiveScreen.2"}, {3, HMI_APP_TRUCK_APPS, "truck.enter", "tx.LastActiveScreen.3"},
      {4, HMI_APP_SETTINGS, "settings.enter", "tx.LastActiveScreen.0"}, {5, HMI_APP_FUEL, "fuel.enter", "tx.LastActiveScreen.4"},
      {6, HMI_APP_INFO, "info.enter", "tx.LastActiveScreen.0"},
  };
  OpenRunning(1);
  for (const auto& c : cases) {
    ClearLog();
    hmi_system_model_requestScreen(c.screen);
    EXPECT_EQ(Sys.openApp, c.app) << int(c.screen);
    if (c.enter != nullptr) {
      EXPECT_GE(LogFind(c.enter), 0) << int(c.screen);
    }
    EXPECT_EQ(LogWith("tx.LastActiveScreen."), Strings{c.reported}) << int(c.screen);
  }
}

// The open application is closed before it is entered again, even when it is the same one. Screen
// 7 lies just above the highest valid number 6 and must change nothing, not even the log.
TEST(Applications, RequestingTheOpenScreenReopensItAndOthersAreIgnored) {
  OpenRunning(2);
  hmi_system_model_requestScreen(2);
  EXPECT_EQ(gWorld.log, (Strings{"trip.exit", "trip.enter", "tx.LastActiveScreen.2"}));
  ClearLog();
  gGfx.Clear();
  hmi_system_model_requestScreen(7);
  EXPECT_TRUE(gWorld.log.empty());
  EXPECT_FALSE(gGfx.AnyRequest());
  EXPECT_EQ(Sys.openApp, HMI_APP_TRIP);
}

// The last active screen uses the reported values, so 4 opens fuel, not settings. A connected
// trailer overrides it: trailer 5 with last screen 1 opens truck apps instead of the gauge, and
// the menu cursor moves to entry 3 to match.
TEST(Applications, FirstScreenChoice) {
  const struct {
    uint32_t trailer, last;
    uint8_t app;
  } cases[] = {{0, 0, HMI_APP_MAIN_MENU}, {0, 1, HMI_APP_GAUGE}, {0, 2, HMI_APP_TRIP},
               {0, 3, HMI_APP_TRUCK_APPS}, {0, 4, HMI_APP_FUEL}, {5, 1, HMI_APP_TRUCK_APPS}};
  for (const auto& c : cases) {
    gWorld = FakeWorld{};
    gWorld.rx.CurrentConnectedTrailer = c.trailer;
    OpenRunning(c.last);
    EXPECT_EQ(Sys.openApp, c.app) << c.trailer << "/" << c.last;
    if (c.trailer != 0) {
      EXPECT_EQ(Sys.menuCursor, 3);
      EXPECT_EQ(LogWith("truck.requestTrailerPage").size(), 0u);  // asked before the log was cleared
    }
  }
}

TEST(Applications, ConnectedTrailerAsksForTheTrailerPage) {
  gWorld.rx.CurrentConnectedTrailer = 11;
  gWorld.rx.PowerMode = 3;
  gWorld.rx.VehicleStateCode = 10;
  PowerUp();
  ClearLog();
  Tick();
  const int page = LogFind("truck.requestTrailerPage");
  ASSERT_GE(page, 0);
  // The page has to be requested before the chart is entered, so that the chart can already open
  // on it.
  EXPECT_GT(LogFind("truck.enter"), page);
  hmi_system_model_requestScreen(0);
  EXPECT_EQ(gGfx.value[HMI_ANIM_cursor_display], 4);  // "Truck Apps"
}

// A key input that closes its own application leaves the system chart on the
// screen it asked for; nothing of the closed application is finished after.
TEST(Applications, BackFromAnApplicationClosesItCleanly) {
  OpenRunning(1);
  // This extra tick gets the key handling of the application past its wait; the Back press below
  // would otherwise not be delivered.
  Tick();
  ASSERT_EQ(Sys.appKeys, HMI_KEYS);
  // The request comes from inside the key call, so the gauge is closed while the system chart is
  // still handing it that key. When the call returns, the chart must not carry on with the closed
  // application.
  gWorld.on_key = [](const std::string& chart, const std::string& key, uint8_t action) {
    if (chart == "gauge" && key == "Back" && action == HMI_KEY_ACTION_PRESS) hmi_system_model_requestScreen(0);
  };
  gWorld.rx.KeyBack = 1;
  ClearLog();
  Tick();
  EXPECT_EQ(gWorld.log.size() > 0, true);
  EXPECT_EQ(LogWith("gauge.exit").size(), 1u);
  EXPECT_EQ(Sys.openApp, HMI_APP_MAIN_MENU);
  EXPECT_EQ(Sys.appState, HMI_APP_STATE_SHOWN);
  EXPECT_EQ(Sys.appKeys, 0);
  // cursorState is one more than the menu position while the cursor is shown, which leaves 0 for a
  // hidden cursor.
  EXPECT_EQ(Sys.cursorState, Sys.menuCursor + 1);
  // The press went to the gauge, but its release comes after the gauge has closed. It must not be
  // sent there nor open the gauge again, and the next key has to work in the menu.
  gWorld.rx.KeyBack = 0;
  ClearLog();
  Ticks(2);
  EXPECT_TRUE(LogWith("gauge.key.").empty());
  EXPECT_TRUE(LogWith("gauge.enter").empty());
  Press(&gWorld.rx.KeyNext);
  EXPECT_EQ(Sys.menuCursor, 1);
  EXPECT_TRUE(LogWith("gauge.").size() == LogWith("gauge.tick").size());
}

struct RingCase {
  uint32_t menu_control;
  uint32_t from;  // last active screen opening the application
  bool next;
  uint8_t app;  // open afterwards
  uint8_t icon, cursor;
};

// The neighbour is taken in menu order: gauge, trip, fuel economy, truck apps. With control 0 the
// step ends in the menu and runs over all six entries, so Previous from the gauge gives 5. With
// control 1 the ring has four applications and wraps inside them: Previous from the gauge opens
// truck apps. The icon is one more than the cursor in all rows.
TEST(Applications, PreviousAndNextApplication) {
  const RingCase cases[] = {
      // Menu Control 0: back to the main menu with the neighbour under the cursor.
      {0, 1, false, HMI_APP_MAIN_MENU, 6, 5}, {0, 1, true, HMI_APP_MAIN_MENU, 2, 1},
      {0, 2, false, HMI_APP_MAIN_MENU, 1, 0}, {0, 2, true, HMI_APP_MAIN_MENU, 3, 2},
      {0, 4, false, HMI_APP_MAIN_MENU, 2, 1}, {0, 4, true, HMI_APP_MAIN_MENU, 4, 3},
      {0, 3, false, HMI_APP_MAIN_MENU, 3, 2}, {0, 3, true, HMI_APP_MAIN_MENU, 5, 4},
      // Menu Control 1: the ring gauge, trip, fuel economy, truck apps.
      {1, 1, false, HMI_APP_TRUCK_APPS, 4, 3}, {1, 1, true, HMI_APP_TRIP, 2, 1},
      {1, 2, false, HMI_APP_GAUGE, 1, 0},      {1, 2, true, HMI_APP_FUEL, 3, 2},
      {1, 4, false, HMI_APP_TRIP, 2, 1},       {1, 4, true, HMI_APP_TRUCK_APPS, 4, 3},
      {1, 3, false, HMI_APP_FUEL, 3, 2},       {1, 3, true, HMI_APP_GAUGE, 1, 0},
  };
  for (const RingCase& c : cases) {
    gWorld = FakeWorld{};
    gGfx.Clear();
    gWorld.rx.MenuControlSetting = c.menu_control;
    OpenRunning(c.from);
    if (c.next) {
      hmi_system_model_nextApplication();
    } else {
      hmi_system_model_previousApplication();
    }
    const std::string what = std::to_string(c.menu_control) + "/" + std::to_string(c.from) + (c.next ? " next" : " prev");
    EXPECT_EQ(Sys.openApp, c.app) << what;
    EXPECT_EQ(gGfx.value[HMI_ANIM_main_icons_selection], c.icon) << what;
    EXPECT_EQ(Sys.menuCursor, c.cursor) << what;
  }
}

// Settings is not part of the ring, so Next goes to the menu under both control settings, with the
// cursor on the first entry and not on a neighbour.
TEST(Applications, SettingsAndInformationStepToTheMainMenu) {
  for (uint32_t control : {0u, 1u}) {
    gWorld = FakeWorld{};
    gWorld.rx.MenuControlSetting = control;
    OpenRunning(0);
    hmi_system_model_requestScreen(4);
    hmi_system_model_nextApplication();
    EXPECT_EQ(Sys.openApp, HMI_APP_MAIN_MENU);
    EXPECT_EQ(Sys.menuCursor, 0);
  }
}

TEST(Applications, UnitsChangeReachesTheOpenApplicationAndTheArea) {
  OpenRunning(4);  // fuel economy
  gWorld.unacknowledged = gWorld.unacknowledged_not_apps = 1;
  Tick();
  ASSERT_EQ(Sys.popup, RUNNING);
  gWorld.rx.UnitSetting = 1;
  ClearLog();
  // The message must reach the application even though the pop-up covers it, or it would show old
  // units when it comes back. Applications that are not open get nothing.
  Tick();
  EXPECT_EQ(LogWith("fuel.unitsChanged").size(), 1u);
  EXPECT_EQ(LogWith("wapps.unitsChanged").size(), 1u);
  EXPECT_TRUE(LogWith("gauge.unitsChanged").empty());
}

TEST(Applications, InformationHearsThatThePopupWasHidden) {
  OpenRunning(0);
  hmi_system_model_requestScreen(6);
  gWorld.unacknowledged = gWorld.unacknowledged_not_apps = 1;
  Tick();
  ASSERT_EQ(Sys.appState, HMI_APP_STATE_COVERED);
  gWorld.unacknowledged = gWorld.unacknowledged_not_apps = 0;
  ClearLog();
  Tick();
  EXPECT_EQ(LogWith("info.popupHidden").size(), 1u);
  EXPECT_EQ(Sys.appState, HMI_APP_STATE_SHOWN);
  // A key still held from the pop-up must not act on the information screen below it, so its keys
  // wait for a release first.
  EXPECT_EQ(Sys.appKeys, HMI_WAIT_RELEASE);
}

// Covering hides the cursor but keeps the menu position: two steps of Next give position 2,
// cursorState drops to 0 under the pop-up, and comes back as 3 afterwards.
TEST(Applications, CoveredMainMenuShowsItsCursorAgain) {
  OpenRunning(0);
  Press(&gWorld.rx.KeyNext);
  Press(&gWorld.rx.KeyNext);
  gWorld.unacknowledged = gWorld.unacknowledged_not_apps = 1;
  Tick();
  ASSERT_EQ(Sys.appState, HMI_APP_STATE_COVERED);
  EXPECT_EQ(Sys.cursorState, 0);
  gWorld.unacknowledged = gWorld.unacknowledged_not_apps = 0;
  gGfx.Clear();
  Tick();
  EXPECT_EQ(Sys.cursorState, 3);
  EXPECT_EQ(gGfx.value[HMI_ANIM_cursor_display], 3);
}

TEST(Applications, ApplicationCheckIsSilentWhileThePopupIsShown) {
  OpenRunning(1);
  gWorld.unacknowledged = gWorld.unacknowledged_not_apps = 1;
  Tick();
  ASSERT_EQ(Sys.popup, RUNNING);
  ClearLog();
  // The warning is still there on all ten ticks, so the application check keeps finding its
  // condition met. It must not show the area again, which is already open.
  Ticks(10);
  EXPECT_TRUE(LogWith("wapps.showArea").empty());
  EXPECT_EQ(Sys.popup, RUNNING);
}

// ---- pop-up area ---------------------------------------------------------------

TEST(PopupArea, SpecialScreenClosesTheOpenAreaAndItReopensAfter) {
  // The special screen closes only the area. Once it ends, the area opens again without a new
  // warning, and its keys wait for a release as on a first opening.
  OpenRunning(1);
  gWorld.unacknowledged = gWorld.unacknowledged_not_apps = 1;
  Tick();
  ASSERT_EQ(Sys.popupArea, HMI_POPUP_OPEN);
  gWorld.rx.SelfTest = 1;
  ClearLog();
  Tick();
  EXPECT_EQ(LogWith("wapps.hideArea").size(), 2u);
  EXPECT_EQ(Sys.popupArea, HMI_POPUP_CLOSED);
  gWorld.rx.SelfTest = 0;
  ClearLog();
  Tick();
  EXPECT_EQ(LogWith("wapps.showArea").size(), 1u);
  EXPECT_EQ(Sys.popupArea, HMI_POPUP_OPEN);
  EXPECT_EQ(Sys.popupKeys, HMI_WAIT_RELEASE);
}

TEST(PopupArea, ShownOverASpecialScreenStartsClosed) {
  OpenRunning(1);
  gWorld.rx.AbVoltage = 1;
  Tick();
  gWorld.unacknowledged = gWorld.unacknowledged_not_apps = 1;
  ClearLog();
  Tick();
  EXPECT_EQ(Sys.popup, RUNNING);
  // The pop-up counts as shown although its area is closed; the two states are kept apart so that
  // the area can open later. The full log comparison also rules out a brief showArea.
  EXPECT_EQ(Sys.popupArea, HMI_POPUP_CLOSED);
  EXPECT_EQ(LogWith("wapps."), (Strings{"wapps.tick", "wapps.hideArea"}));
}

// The truck apps layer is switched off under the pop-up and must be set back to 1 on hiding, or
// the application would stay invisible after the warning has gone.
TEST(PopupArea, HidingRestoresTheTruckAppsLayerAndClosesTheWarningsDeck) {
  OpenRunning(3);
  gWorld.unacknowledged = gWorld.unacknowledged_not_apps = 1;
  gGfx.Clear();
  Tick();
  EXPECT_EQ(gGfx.value[HMI_ANIM_truck_apps_alpha_layer], 0);
  gWorld.unacknowledged = gWorld.unacknowledged_not_apps = 0;
  gGfx.Clear();
  ClearLog();
  Tick();
  EXPECT_EQ(gGfx.value[HMI_ANIM_truck_apps_alpha_layer], 1);
  EXPECT_EQ(gGfx.value[HMI_ANIM_warnings_deck], 0);
  EXPECT_EQ(LogWith("wapps.hideArea").size(), 1u);
}

// ---- every constant input settles ---------------------------------------------

struct Observed {
  uint8_t screen, content, app, app_state, popup, area, power;
  // The default comparison covers all seven fields, so a change in a single one counts as movement
  // in the settling test below.
  bool operator==(const Observed&) const = default;
};

Observed Observe() {
  return {Sys.screen, Sys.screenContent, Sys.openApp, Sys.appState, Sys.popup, Sys.popupArea, Sys.power};
}

// From power-up, every constant input leads to one screen within a few ticks
// and stays there.
TEST(ScreenProperty, EveryConstantInputSettlesWithoutOscillating) {
  // Tries 4 modes, 15 state codes, 32 flag sets and 4 special cases, 7680 power-ups in all, and
  // keeps the slowest settling time.
  int worst = 0;
  for (uint8_t p = 0; p <= 3; ++p) {
    for (uint8_t s = 0; s <= 14; ++s) {
      // The five low bits are u, a, r, w and n in this order: flags 9 is binary 01001 and sets u
      // and w. The shift binds tighter than the &, so no brackets are needed.
      for (uint8_t flags = 0; flags < 32; ++flags) {
        // 0 sets no special input, and 1 to 3 set one each, so two special inputs are not combined
        // here.
        for (uint8_t special = 0; special < 4; ++special) {
          gWorld = FakeWorld{};
          gWorld.rx.LastActiveScreen = 2;
          gWorld.rx.SplashRequest = 1;
          gWorld.rx.SplashType = 1;
          Apply({p, s, uint8_t(flags & 1), uint8_t(flags >> 1 & 1), uint8_t(flags >> 2 & 1), uint8_t(flags >> 3 & 1),
                 uint8_t(flags >> 4 & 1)});
          gWorld.rx.SelfTest = special == 1;
          gWorld.rx.NoConfig = special == 2;
          gWorld.rx.AbVoltage = special == 3;
          PowerUp();
          Observed last = Observe();
          int last_change = 0;
          for (int tick = 1; tick <= 40; ++tick) {
            // The log and the call list would otherwise grow over more than 300000 ticks; nothing
            // here reads them.
            gWorld.log.clear();
            gGfx.calls.clear();
            Tick();
            const Observed now = Observe();
            // Remembers the last tick that changed anything. A chart switching back and forth
            // would keep raising it towards 40, while a settled one is at rest after tick 4 and
            // has 36 more ticks to prove it.
            if (!(now == last)) last_change = tick;
            last = now;
          }
          ASSERT_LE(last_change, 4) << "P" << int(p) << " S" << int(s) << " flags " << int(flags) << " special "
                                    << int(special);
          if (last_change > worst) worst = last_change;
        }
      }
    }
  }
  // Guards the test itself: if no input ever moved the observed state, the limit above would hold
  // without checking anything.
  EXPECT_GT(worst, 0);
}

}  // namespace
