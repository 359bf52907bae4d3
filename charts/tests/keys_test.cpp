// The keys region: press, hold stages and release per key, blocking by the
// special screens, and who receives the key events.
#include <gtest/gtest.h>

#include <utility>

#include "charts/tests/system_fakes.h"

namespace {

using Strings = std::vector<std::string>;
using Timeline = std::vector<std::pair<int, std::string>>;

// Running vehicle with the given application open and its keys live.
void OpenApplication(uint32_t last_active_screen, uint8_t app) {
  // Power mode 3 with state code 10 stands for the running vehicle in these tests; the parked test
  // uses 0 and 3. The inputs are set before PowerUp, so a test that loops over cases resets gWorld
  // first.
  gWorld.rx.PowerMode = 3;
  gWorld.rx.VehicleStateCode = 10;
  gWorld.rx.LastActiveScreen = last_active_screen;
  PowerUp();
  Ticks(2);
  // An ASSERT in a helper leaves only the helper. The calling test runs on after a failure here,
  // so the first reported failure is the one to read.
  ASSERT_EQ(Sys.openApp, app);
  ASSERT_EQ(Sys.keys, HMI_KEYS_RUNNING);
  ASSERT_EQ(Sys.appKeys, HMI_KEYS);
}

// A name that matches none of the four comparisons ends up on the Forward flag, so a misspelt key
// is not reported.
uint32_t* KeyFlag(const std::string& key) {
  if (key == "Ok") return &gWorld.rx.KeyOk;
  if (key == "Prev") return &gWorld.rx.KeyPrev;
  if (key == "Next") return &gWorld.rx.KeyNext;
  if (key == "Back") return &gWorld.rx.KeyBack;
  return &gWorld.rx.KeyForward;
}

// Holds `key` down for `ticks` ticks (tick 0 is the press), releases it on the
// next one, and returns the entries starting with `prefix` by tick.
Timeline Hold(const std::string& key, int ticks, const std::string& prefix) {
  Timeline out;
  *KeyFlag(key) = 1;
  // The loop makes ticks + 1 calls of Tick, and the flag drops before the last one. With ticks = 1
  // the press is logged at 0 and the release at 1.
  for (int t = 0; t <= ticks; ++t) {
    if (t == ticks) *KeyFlag(key) = 0;
    // Clearing before each tick ties every entry to the tick that sent it. It also drops whatever
    // the caller had in the log.
    ClearLog();
    Tick();
    for (const std::string& e : LogWith(prefix)) out.emplace_back(t, e);
  }
  return out;
}

// The number at the end of an entry is the event: 1 press, 2 hold, 3 long hold, 0 release. A stage
// shows up one tick after its round number, at 6 and 41, because the press itself is tick 0.
TEST(Keys, OkHeldFor45TicksPressHoldLongHoldRelease) {
  OpenApplication(2, HMI_APP_TRIP);
  const Timeline expected = {{0, "trip.key.Ok.1"}, {6, "trip.key.Ok.2"}, {41, "trip.key.Ok.3"}, {45, "trip.key.Ok.0"}};
  EXPECT_EQ(Hold("Ok", 45, "trip.key."), expected);
}

TEST(Keys, OtherKeysSendTheirLongHoldOnThe41stTick) {
  for (const char* key : {"Prev", "Next", "Back", "Forward"}) {
    // The world is rebuilt for each key, and OpenApplication powers up again, so no key counter or
    // open screen carries over from the previous round.
    gWorld = FakeWorld{};
    OpenApplication(2, HMI_APP_TRIP);
    const std::string k = std::string("trip.key.") + key;
    const Timeline expected = {{0, k + ".1"}, {41, k + ".3"}, {45, k + ".0"}};
    EXPECT_EQ(Hold(key, 45, "trip.key."), expected) << key;
  }
}

TEST(Keys, OkHoldGoesOnlyToTheChartsThatTakeIt) {
  const struct {
    uint32_t screen;
    uint8_t app;
    const char* chart;
    bool takes_hold;
  } cases[] = {{1, HMI_APP_GAUGE, "gauge", false}, {2, HMI_APP_TRIP, "trip", true},
               {3, HMI_APP_TRUCK_APPS, "truck", true}, {4, HMI_APP_FUEL, "fuel", true}};
  for (const auto& c : cases) {
    gWorld = FakeWorld{};
    OpenApplication(c.screen, c.app);
    const std::string k = std::string(c.chart) + ".key.Ok";
    Timeline expected = {{0, k + ".1"}};
    // Entries are compared in order, so the optional hold has to be added between the press and
    // the long hold. The gauge chart skips event 2 but still gets event 3 at tick 41.
    if (c.takes_hold) expected.emplace_back(6, k + ".2");
    expected.emplace_back(41, k + ".3");
    expected.emplace_back(45, k + ".0");
    EXPECT_EQ(Hold("Ok", 45, std::string(c.chart) + ".key."), expected) << c.chart;
  }
}

TEST(Keys, BlockedKeysSendNothing) {
  OpenApplication(2, HMI_APP_TRIP);
  gWorld.rx.SelfTest = 1;
  Tick();
  ASSERT_EQ(Sys.keys, HMI_KEYS_BLOCKED);
  for (const char* key : {"Ok", "Prev", "Next", "Back", "Forward"}) {
    EXPECT_TRUE(Hold(key, 45, "trip.key.").empty()) << key;
    EXPECT_EQ(hmi_system_model_isOkKeyDown(), 0);
  }
}

// Blocking forgets the held key without telling the application. Once unblocked, the key counts as
// newly pressed, so the application sees event 1 twice with no 0 between.
TEST(Keys, SpecialScreenWhileHeldSendsNoReleaseAndAFreshPressAfter) {
  OpenApplication(2, HMI_APP_TRIP);
  gWorld.rx.KeyBack = 1;
  ClearLog();
  Tick();
  EXPECT_EQ(LogWith("trip.key."), Strings{"trip.key.Back.1"});
  gWorld.rx.NoConfig = 1;
  ClearLog();
  Ticks(3);
  EXPECT_TRUE(LogWith("trip.key.").empty());
  // Cleared with the key still held: Running again on this tick, pressed on the next.
  gWorld.rx.NoConfig = 0;
  ClearLog();
  Tick();
  EXPECT_EQ(Sys.keys, HMI_KEYS_RUNNING);
  EXPECT_TRUE(LogWith("trip.key.").empty());
  ClearLog();
  Tick();
  EXPECT_EQ(LogWith("trip.key."), Strings{"trip.key.Back.1"});
}

TEST(Keys, ReleaseAfterOneTickAndTwoKeysInOrder) {
  OpenApplication(2, HMI_APP_TRIP);
  // The outer parentheses are needed because the preprocessor splits macro arguments at commas
  // inside braces. A one-element list such as Strings{"x"} does without them.
  EXPECT_EQ(Hold("Next", 1, "trip.key."), (Timeline{{0, "trip.key.Next.1"}, {1, "trip.key.Next.0"}}));
  // Held together: OK first, then Prev, Next, Back, Forward.
  gWorld.rx.KeyForward = gWorld.rx.KeyPrev = gWorld.rx.KeyOk = 1;
  ClearLog();
  Tick();
  EXPECT_EQ(LogWith("trip.key."), (Strings{"trip.key.Ok.1", "trip.key.Prev.1", "trip.key.Forward.1"}));
  EXPECT_EQ(hmi_system_model_isOkKeyDown(), 1);
  EXPECT_EQ(hmi_system_model_isPrevKeyDown(), 1);
  EXPECT_EQ(hmi_system_model_isNextKeyDown(), 0);
  EXPECT_EQ(hmi_system_model_isForwardKeyDown(), 1);
}

TEST(Keys, StuckOkKeyRunsEveryStageOnceAndStops) {
  // The 60-tick OK stage reaches the test mode screen.
  OpenApplication(2, HMI_APP_TRIP);
  gWorld.armed = 1;
  Tick();  // the application check opens the test mode screen
  ASSERT_EQ(Sys.screen, HMI_SCREEN_TEST_MODE);
  gWorld.rx.KeyOk = 1;
  Timeline got;
  for (int t = 0; t <= 2500; ++t) {
    ClearLog();
    Tick();
    for (const std::string& e : LogWith("etm.key.")) got.emplace_back(t, e);
  }
  // The test mode screen gets nothing at ticks 6 and 41, where the trip chart gets its hold and
  // long hold. Its event 2 comes at tick 61, and 2,500 ticks of holding never repeat it.
  EXPECT_EQ(got, (Timeline{{0, "etm.key.Ok.1"}, {61, "etm.key.Ok.2"}}));
  EXPECT_EQ(Sys.keyCounter[HMI_KEY_OK], 2400);
  EXPECT_EQ(Sys.keyStage[HMI_KEY_OK], 4);
  gWorld.rx.KeyOk = 0;
  ClearLog();
  Tick();
  // Neither the stopped counter nor the last stage swallows the release.
  EXPECT_EQ(LogWith("etm.key."), Strings{"etm.key.Ok.0"});
}

TEST(Keys, StuckKeyCounterStopsAt2400) {
  OpenApplication(2, HMI_APP_TRIP);
  gWorld.rx.KeyPrev = 1;
  Ticks(2402);  // the press and 2,401 ticks after it
  EXPECT_EQ(Sys.keyCounter[HMI_KEY_PREV], 2400);
  // Prev ends at stage 3 where OK ends at 4, since OK has one stage more.
  EXPECT_EQ(Sys.keyStage[HMI_KEY_PREV], 3);
  Ticks(100);
  EXPECT_EQ(Sys.keyCounter[HMI_KEY_PREV], 2400);
}

TEST(Keys, UncoveredApplicationWaitsUntilEveryKeyIsUp) {
  OpenApplication(2, HMI_APP_TRIP);
  gWorld.unacknowledged = gWorld.unacknowledged_not_apps = 1;
  Tick();
  ASSERT_EQ(Sys.appState, HMI_APP_STATE_COVERED);
  ASSERT_EQ(Sys.popup, HMI_POPUP_SHOWN_RUNNING);
  gWorld.rx.KeyNext = 1;
  Ticks(3);
  gWorld.unacknowledged = gWorld.unacknowledged_not_apps = 0;
  ClearLog();
  Tick();  // the running check hides the area
  ASSERT_EQ(Sys.appState, HMI_APP_STATE_SHOWN);
  // Next went down while the application was covered. Waiting for release keeps the application
  // from getting a hold or a release for a press it never saw.
  ASSERT_EQ(Sys.appKeys, HMI_WAIT_RELEASE);
  Ticks(3);
  gWorld.rx.KeyNext = 0;
  Tick();
  // The log was last cleared before the area was hidden, so this covers that tick, three ticks
  // with the key held and the release tick. The keys go live one tick later.
  EXPECT_TRUE(LogWith("trip.key.").empty());
  Tick();
  EXPECT_EQ(Sys.appKeys, HMI_KEYS);
  EXPECT_EQ(Hold("Next", 1, "trip.key."), (Timeline{{0, "trip.key.Next.1"}, {1, "trip.key.Next.0"}}));
}

TEST(Keys, PopupAreaTakesTheKeys) {
  OpenApplication(2, HMI_APP_TRIP);
  gWorld.unacknowledged = gWorld.unacknowledged_not_apps = 1;
  Ticks(2);  // covered, then the area's keys are live
  ASSERT_EQ(Sys.popupKeys, HMI_KEYS);
  const Timeline expected = {{0, "wapps.key.Ok.1"}, {6, "wapps.key.Ok.2"}, {41, "wapps.key.Ok.3"}, {45, "wapps.key.Ok.0"}};
  EXPECT_EQ(Hold("Ok", 45, "wapps.key."), expected);
  EXPECT_TRUE(LogWith("trip.key.").empty());
  EXPECT_EQ(Hold("Back", 1, "wapps.key."), (Timeline{{0, "wapps.key.Back.1"}, {1, "wapps.key.Back.0"}}));
}

// In the parked open area an OK held for 45 ticks gives a single press, with no hold, long hold or
// release, and the other key tried gives nothing at all.
TEST(Keys, ParkedOpenAreaTakesOnlyTheOkPress) {
  gWorld.rx.PowerMode = 0;
  gWorld.rx.VehicleStateCode = 3;
  gWorld.unacknowledged = 1;
  PowerUp();
  Ticks(2);
  ASSERT_EQ(Sys.popup, HMI_POPUP_SHOWN_PARKED);
  ASSERT_EQ(Sys.popupArea, HMI_POPUP_OPEN);
  ASSERT_EQ(Sys.popupKeys, HMI_KEYS);
  EXPECT_EQ(Hold("Ok", 45, "wapps.key."), (Timeline{{0, "wapps.key.Ok.1"}}));
  EXPECT_TRUE(Hold("Next", 45, "wapps.key.").empty());
}

}  // namespace
