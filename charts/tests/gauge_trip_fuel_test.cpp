// Gauge mode, trip computer and fuel economy under the real system chart: the
// keys come in as received flags, the requests go out as link rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/hmi_fuel_econ_model.h"
#include "charts/hmi_trip_mode_model.h"
#include "charts/tests/app_rig.h"
#include "platform/hmi_gfx.h"
#include "platform/hmi_logic.h"
#include "platform/tests/gfx_recorder.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/tests/fake_mm.h"

namespace {

using namespace app_rig;

// A row queued on the link with byte 0 of its object.
struct Queued {
  int row;
  int value;
  // Lets EXPECT_EQ compare whole row lists, so order, count and first byte must all match.
  bool operator==(const Queued&) const = default;
};
using Rows = std::vector<Queued>;

// Rows queued since the last call.
Rows TakeQueued() {
  Rows out;
  // A row whose object has no bytes gets -1, which differs from the page numbers and zeros the
  // tests expect.
  for (const FakeMmCall& c : fake_mm_calls) out.push_back({c.row, c.bytes.empty() ? -1 : c.bytes[0]});
  fake_mm_calls.clear();
  return out;
}

// The row numbers are written out by hand, so a change in the link's numbering shows up as a
// failing test instead of moving along unseen.
constexpr int kRowFuelEconReset = 17;
constexpr int kRowFuelHistReset = 18;
constexpr int kRowFuelHistDuration = 19;
constexpr int kRowLastGaugePage = 46;
constexpr int kRowLastTripPage = 47;
constexpr int kRowLastFuelPage = 49;
constexpr int kRowTripAReset = 64;
constexpr int kRowTripAPause = 65;
constexpr int kRowTripAPlay = 66;
constexpr int kRowTripBReset = 67;
constexpr int kRowTripBPause = 68;

std::string Text(uint16_t a) { return gGfx.text.count(a) ? gGfx.text.at(a) : "<none>"; }
int Lang(uint16_t a) { return gGfx.language_text.count(a) ? gGfx.language_text.at(a) : -1; }
int Value(uint16_t a) { return gGfx.value.count(a) ? gGfx.value.at(a) : -1; }
std::vector<uint16_t> Values(uint16_t a) { return gGfx.ValuesOf(a); }
// Gives the text in whatever language is set at the moment; it is English only because OpenApp
// sets language 0. After a change to French the same call returns the French text.
std::string English(int id) { return HmiLngTextOf(static_cast<uint32_t>(id)); }

// Only requests of the given rows (the others are the system chart's own).
Rows RowsOf(const Rows& rows, std::initializer_list<int> wanted) {
  // Keeps the order in which the rows were queued, not the order of the wanted list.
  Rows out;
  for (const Queued& q : rows) {
    for (int w : wanted) {
      if (q.row == w) out.push_back(q);
    }
  }
  return out;
}

// 69 is the row that plays Trip B. A row missing from this list is filtered out of each
// RecordedTick, so a new request of the three charts must be added here to be tested.
constexpr std::initializer_list<int> kAppRows = {kRowFuelEconReset, kRowFuelHistReset, kRowFuelHistDuration,
                                                 kRowLastGaugePage, kRowLastTripPage,  kRowLastFuelPage,
                                                 kRowTripAReset,    kRowTripAPause,    kRowTripAPlay,
                                                 kRowTripBReset,    kRowTripBPause,    69};

// Powers up so that the wanted chart is already open: last screen 0 leads to the main menu, 1 to
// gauge mode, 2 to the trip computer and 4 to fuel economy. Values the chart must find while
// opening go into set_up; values set after this call are seen as changes.
void OpenApp(uint8_t last_screen, uint8_t app, void (*set_up)(HmiRxDisplayPeriodicData&) = nullptr) {
  gGfx.Clear();
  HmiLngSetLanguage(0);
  fake_mm_reset(1);
  PowerUp(last_screen, set_up);
  Ticks(3);
  ASSERT_EQ(Sys.openApp, app);
  ASSERT_EQ(Sys.appState, HMI_APP_STATE_SHOWN);
  // Only the link rows are dropped. The display requests stay recorded, so a test can still check
  // what the opening drew, until its first RecordedTick clears them.
  TakeQueued();
}

// One tick with the display requests and link rows of that tick alone.
Rows RecordedTick() {
  // The display record is cleared before the tick, but rows are removed only by TakeQueued. Rows
  // queued by plain Tick calls in between are therefore returned here as well; take them first
  // where that matters.
  gGfx.Clear();
  Tick();
  return RowsOf(TakeQueued(), kAppRows);
}

// Distances, fuel and economy are in tenths: 53 shows as 5.3, 530 as 53.0 and 95 as 9.5. The time
// reads 05:07.
void TripValues(HmiRxDisplayPeriodicData& rx) {
  rx.TripADistance = 53;
  rx.TripAFuelUsed = 530;
  rx.TripAFuelEconomy = 95;
  rx.TripAMinutes = 5;
  rx.TripASeconds = 7;
}

// ---- trip computer: hold-to-reset --------------------------------------------

TEST(TripReset, HeldToTheLongHoldTickByTick) {
  // The whole course of a reset, counted from the press at P = 0: the hold shows at 6, the bar
  // grows from 7 to 39, the reset is sent at 41 and the message goes at 82.
  OpenApp(2, HMI_APP_TRIP, TripValues);
  Rx().KeyOk = 1;  // pressed on tick P = 0
  int reset_frames = 0;
  for (int t = 0; t <= 82; ++t) {
    // The release comes after the reset was sent at 41, so it must neither cancel the message nor
    // count as a short press.
    if (t == 45) Rx().KeyOk = 0;
    const Rows rows = RecordedTick();
    reset_frames += static_cast<int>(RowsOf(rows, {kRowTripAReset}).size());
    const std::vector<uint16_t> widths = Values(HMI_ANIM_trip_reset_width);
    const std::vector<uint16_t> decks = Values(HMI_ANIM_trip_reset_deck);
    if (t < 6) {
      EXPECT_TRUE(decks.empty()) << t;
      EXPECT_EQ(hmi_trip_mode_model_isResetShown(), 0) << t;
    } else if (t == 6) {
      EXPECT_EQ(Lang(HMI_ANIM_trip_resetting_text), 61);
      EXPECT_EQ(decks, std::vector<uint16_t>{1});
      EXPECT_EQ(widths, std::vector<uint16_t>{0});
      EXPECT_EQ(HmiLogicIsResetOrSettingsActive(), 1);
    } else if (t <= 39) {
      std::vector<uint16_t> expected;
      // The bar grows by 4 on every second tick: 4 at t = 7, 8 at t = 9, 64 at t = 37. The next
      // step would be 68, but the full width is 67, so the last one at t = 39 is cut to that.
      if (t % 2 == 1) expected.push_back(static_cast<uint16_t>(t == 39 ? 67 : 4 * ((t - 5) / 2)));
      EXPECT_EQ(widths, expected) << t;
      EXPECT_TRUE(decks.empty()) << t;
    } else if (t == 40) {
      EXPECT_TRUE(widths.empty());
    } else if (t == 41) {
      EXPECT_EQ(Lang(HMI_ANIM_trip_reset_complete_text), 62);
      EXPECT_EQ(decks, std::vector<uint16_t>{2});
      // The zeros are drawn on the tick the request is accepted, without waiting for the vehicle;
      // the received values are still those of TripValues.
      EXPECT_EQ(Text(HMI_ANIM_trip_distance_text), "   0.0");
      EXPECT_EQ(Text(HMI_ANIM_trip_distance_prepend_text), "000");
      EXPECT_EQ(Value(HMI_ANIM_trip_timer_mode), 0);
      EXPECT_EQ(Text(HMI_ANIM_trip_timer_text), "    00:00");
      EXPECT_EQ(Text(HMI_ANIM_trip_timer_postpend_text), "00");
      EXPECT_EQ(Text(HMI_ANIM_trip_fuel_remaining_text), "   0.0");
      EXPECT_EQ(Text(HMI_ANIM_trip_fuel_remaining_prepend_text), "000");
      EXPECT_EQ(Text(HMI_ANIM_trip_fuel_consumption_text), " 0.0");
      EXPECT_EQ(Text(HMI_ANIM_trip_fuel_consumption_prepend_text), "0");
      EXPECT_EQ(rows, (Rows{{kRowTripAReset, 0}}));
    } else if (t < 82) {
      // The message stands from 41 to 81, and the deck is not posted again in that time.
      EXPECT_TRUE(decks.empty()) << t;
      EXPECT_EQ(hmi_trip_mode_model_isResetShown(), 1) << t;
    } else {
      // The vehicle has not reported the reset yet: the page shows what it sends.
      EXPECT_EQ(decks, std::vector<uint16_t>{0});
      EXPECT_EQ(Lang(HMI_ANIM_trip_reset_hold_text), 60);
      EXPECT_EQ(Values(HMI_ANIM_trip_play_pause), std::vector<uint16_t>{0});
      EXPECT_EQ(Text(HMI_ANIM_trip_distance_text), "   5.3");
      EXPECT_EQ(Text(HMI_ANIM_trip_timer_text), "    05:07");
      EXPECT_EQ(hmi_trip_mode_model_isResetShown(), 0);
    }
  }
  // Counted over all 83 ticks: keeping OK down from 41 to 44 must not send a second reset.
  EXPECT_EQ(reset_frames, 1);
}

// The release at t = 20 falls between the start of the hold at 6 and the long hold at 41. The
// cancelled message then stands as long as the completed one: drawn at 20 and gone at 61, 41 ticks
// later.
TEST(TripReset, ReleasedBeforeTheLongHoldCancels) {
  OpenApp(2, HMI_APP_TRIP, TripValues);
  Rx().KeyOk = 1;
  Rows all;
  for (int t = 0; t <= 61; ++t) {
    if (t == 20) Rx().KeyOk = 0;
    const Rows rows = RecordedTick();
    all.insert(all.end(), rows.begin(), rows.end());
    if (t == 20) {
      EXPECT_EQ(Lang(HMI_ANIM_trip_reset_cancelled_text), 63);
      EXPECT_EQ(Values(HMI_ANIM_trip_reset_deck), std::vector<uint16_t>{3});
      // A cancelled reset leaves the trip values alone; nothing is rewritten with zeros.
      EXPECT_EQ(Text(HMI_ANIM_trip_distance_text), "<none>");
    } else if (t > 20 && t < 61) {
      EXPECT_TRUE(Values(HMI_ANIM_trip_reset_deck).empty()) << t;
    } else if (t == 61) {
      EXPECT_EQ(Values(HMI_ANIM_trip_reset_deck), std::vector<uint16_t>{0});
      EXPECT_EQ(Lang(HMI_ANIM_trip_reset_hold_text), 60);
    }
  }
  EXPECT_EQ(all, Rows{});  // neither a reset nor a pause
}

TEST(TripReset, AHoldWhoseReleaseNeverComesCancels) {
  OpenApp(2, HMI_APP_TRIP, TripValues);
  Rx().KeyOk = 1;
  Ticks(10);
  // Ten ticks run from P to P + 9, so the hold has been showing since P + 6 when the key is taken
  // away.
  ASSERT_EQ(hmi_trip_mode_model_isResetShown(), 1);
  // A self-test screen takes the keys while OK is held: no release reaches the chart.
  Rx().SelfTest = 1;
  RecordedTick();
  EXPECT_EQ(Values(HMI_ANIM_trip_reset_deck), std::vector<uint16_t>{3});
  Rx().KeyOk = 0;
  Rx().SelfTest = 0;
  // The message stands from the tick after the cancel: 41 ticks, gone on the 42nd.
  for (int t = 1; t <= 42; ++t) {
    Tick();
    EXPECT_EQ(hmi_trip_mode_model_isResetShown(), t < 42 ? 1 : 0) << t;
  }
  EXPECT_EQ(hmi_trip_mode_model_isResetShown(), 0);
  EXPECT_EQ(HmiLogicIsResetOrSettingsActive(), 0);
  // Covers every tick since the opening: the lost release must end neither in a reset nor in a
  // pause.
  EXPECT_EQ(RowsOf(TakeQueued(), kAppRows), Rows{});
}

TEST(TripReset, ARefusedResetIsCancelledWithoutZeros) {
  OpenApp(2, HMI_APP_TRIP, TripValues);
  Rx().KeyOk = 1;
  // These are the ticks P to P + 40. The link starts refusing only afterwards, so the reset
  // request is the one it turns down.
  Ticks(41);
  fake_mm_result = 0;
  RecordedTick();  // P + 41: the long hold
  // Deck 3 is the cancelled message, the same one that an early release shows.
  EXPECT_EQ(Values(HMI_ANIM_trip_reset_deck), std::vector<uint16_t>{3});
  EXPECT_EQ(Lang(HMI_ANIM_trip_reset_cancelled_text), 63);
  EXPECT_EQ(Text(HMI_ANIM_trip_distance_text), "<none>");
  EXPECT_EQ(Lang(HMI_ANIM_trip_reset_complete_text), -1);
}

// ---- trip computer: pause and play -------------------------------------------

// OK pressed on one tick and released on the next; the rows of the release tick.
Rows ShortPress() {
  // Rows queued on the press tick are taken by the first RecordedTick and dropped, so a test that
  // cares about them must press by hand, as the next one does.
  Rx().KeyOk = 1;
  RecordedTick();
  Rx().KeyOk = 0;
  return RecordedTick();
}

// The press itself sends nothing, because it may still turn into a hold; the release decides. Mark
// 2 stands for paused and 0 for running.
TEST(TripTimer, AShortPressPausesAtTheReleaseAndAnotherPlays) {
  OpenApp(2, HMI_APP_TRIP, TripValues);
  Rx().KeyOk = 1;
  EXPECT_EQ(RecordedTick(), Rows{});
  EXPECT_TRUE(Values(HMI_ANIM_trip_play_pause).empty());
  Rx().KeyOk = 0;
  EXPECT_EQ(RecordedTick(), (Rows{{kRowTripAPause, 0}}));
  EXPECT_EQ(Values(HMI_ANIM_trip_play_pause), std::vector<uint16_t>{2});
  // The received pause flag has not changed since the opening, so the chart must go by the state
  // it last sent, or this press would pause again.
  EXPECT_EQ(ShortPress(), (Rows{{kRowTripAPlay, 0}}));
  EXPECT_EQ(Values(HMI_ANIM_trip_play_pause), std::vector<uint16_t>{0});
  EXPECT_EQ(Lang(HMI_ANIM_trip_reset_hold_text), 60);
}

// The fake link records a row even when it answers 0, which is why the refused pause appears in
// the list. The chart may change its mark and its own state only once the request is accepted.
TEST(TripTimer, ARefusedPauseChangesNoMark) {
  OpenApp(2, HMI_APP_TRIP, TripValues);
  fake_mm_result = 0;
  EXPECT_EQ(ShortPress(), (Rows{{kRowTripAPause, 0}}));
  EXPECT_TRUE(Values(HMI_ANIM_trip_play_pause).empty());
  fake_mm_result = 1;
  EXPECT_EQ(ShortPress(), (Rows{{kRowTripAPause, 0}}));  // still running: pause again
  EXPECT_EQ(Values(HMI_ANIM_trip_play_pause), std::vector<uint16_t>{2});
}

TEST(TripTimer, APausedTripOpensPausedWithItsHintAndPlaysOnOk) {
  // The flag has to be set through set_up: the chart takes its paused state when the page opens.
  OpenApp(2, HMI_APP_TRIP, [](HmiRxDisplayPeriodicData& rx) { rx.TripAPaused = 1; });
  EXPECT_EQ(Value(HMI_ANIM_trip_play_pause), 2);
  // The paused path writes the hint too (it would stay empty until played).
  EXPECT_EQ(Lang(HMI_ANIM_trip_reset_hold_text), 60);
  EXPECT_EQ(ShortPress(), (Rows{{kRowTripAPlay, 0}}));
  EXPECT_EQ(Values(HMI_ANIM_trip_play_pause), std::vector<uint16_t>{0});
}

// The language changes on the settings screens, the trip closed; opened
// again, a paused trip writes its hint in the new language.
TEST(TripTimer, APausedTripReopensWithItsHintInTheNewLanguage) {
  OpenApp(2, HMI_APP_TRIP, [](HmiRxDisplayPeriodicData& rx) { rx.TripAPaused = 1; });
  Rx().KeyBack = 1;
  Tick();
  ASSERT_EQ(Sys.openApp, HMI_APP_MAIN_MENU);
  Rx().KeyBack = 0;
  Rx().LanguageSetting = 1;  // French
  // The key release and the new language arrive on the same tick, while the main menu is open and
  // the trip chart closed.
  Tick();
  ASSERT_EQ(HmiLngGetLanguage(), HMI_LNG_FRENCH);
  Rx().KeyNext = 1;  // from "Gauge Mode" to "Trip A / B"
  Tick();
  Rx().KeyNext = 0;
  Tick();
  Rx().KeyOk = 1;
  RecordedTick();
  ASSERT_EQ(Sys.openApp, HMI_APP_TRIP);
  EXPECT_EQ(Value(HMI_ANIM_trip_play_pause), 2);
  EXPECT_EQ(Lang(HMI_ANIM_trip_reset_hold_text), 60);
  // Text number 60 is the same in every language, so the check above cannot tell French from
  // English; only the looked-up text can. The escape \xE9 is the Latin-1 e with an acute accent,
  // and it ends there because the next letter, i, is not a hex digit.
  EXPECT_EQ(English(60), "Tenir OK r\xE9init");
}

TEST(TripPages, OpensThePageTheVehicleKept) {
  // Text 59 is the title of Trip B and 58 that of Trip A; the page number counts from 0, so 1 is
  // Trip B.
  OpenApp(2, HMI_APP_TRIP, [](HmiRxDisplayPeriodicData& rx) { rx.LastTripPage = 1; });
  EXPECT_EQ(Lang(HMI_ANIM_trip_text), 59);
  EXPECT_EQ(Value(HMI_ANIM_trip_dots), 1);
}

// Trip B: Forward from Trip A, then its own rows.
TEST(TripPages, TripBHasItsOwnRowsAndBackLeadsToTripAThenTheMenu) {
  OpenApp(2, HMI_APP_TRIP);
  // Trip B gets its values while Trip A is still shown, so they are in place when Forward opens
  // the page.
  Rx().TripBDistance = 5300;
  Rx().TripBPaused = 1;
  Rx().KeyForward = 1;
  EXPECT_EQ(RecordedTick(), (Rows{{kRowLastTripPage, 1}}));
  EXPECT_EQ(Lang(HMI_ANIM_trip_text), 59);
  EXPECT_EQ(Value(HMI_ANIM_trip_dots), 1);
  EXPECT_EQ(Text(HMI_ANIM_trip_distance_text), " 530.0");
  EXPECT_EQ(Text(HMI_ANIM_trip_distance_prepend_text), "0");
  EXPECT_EQ(Value(HMI_ANIM_trip_play_pause), 2);
  Rx().KeyForward = 0;
  Rx().TripBPaused = 0;
  // The vehicle now reports Trip B as running, yet the next press must still play: the state taken
  // on entry counts, not the flag received since.
  RecordedTick();
  EXPECT_EQ(ShortPress(), (Rows{{69, 0}}));  // paused on entry: the press plays
  EXPECT_EQ(ShortPress(), (Rows{{kRowTripBPause, 0}}));
  Rx().KeyOk = 1;
  // 42 ticks reach from P to P + 41, the tick of the long hold, and no further.
  Ticks(42);
  EXPECT_EQ(RowsOf(TakeQueued(), kAppRows), (Rows{{kRowTripBReset, 0}}));
  Rx().KeyOk = 0;
  // Lets the release pass and the reset message run out, so that Back meets the plain page.
  Ticks(45);
  // Back on Trip B opens Trip A; Back on Trip A the main menu.
  Rx().KeyBack = 1;
  EXPECT_EQ(RecordedTick(), (Rows{{kRowLastTripPage, 0}}));
  EXPECT_EQ(Lang(HMI_ANIM_trip_text), 58);
  Rx().KeyBack = 0;
  Tick();
  Rx().KeyBack = 1;
  Tick();
  EXPECT_EQ(Sys.openApp, HMI_APP_MAIN_MENU);
}

// ---- trip computer: the four lines -------------------------------------------

void EnglishUnits(HmiRxDisplayPeriodicData&) {}
// FuelEconKmPerL stays as it is, 0, and metric units without it mean litres per 100 km.
void LitresPer100(HmiRxDisplayPeriodicData& rx) { rx.UnitSetting = 1; }

// The number text is always six characters wide. The prepend text holds the zeros that fill the
// whole part up to four digits: 53 tenths has one digit and needs "000", 5300 has three and needs
// "0". With four digits it is a single blank.
struct TripLineCase {
  uint32_t tenths;
  const char* text;
  const char* prepend;
};

TEST(TripLines, TenthsFormatsAndPrependsInBothUnits) {
  const TripLineCase cases[] = {{53, "   5.3", "000"},  {530, "  53.0", "00"},   {5300, " 530.0", "0"},
                                {99999, "9999.9", " "}, {0, "   0.0", "000"}};
  for (uint8_t metric = 0; metric <= 1; ++metric) {
    OpenApp(2, HMI_APP_TRIP, metric ? LitresPer100 : EnglishUnits);
    for (const TripLineCase& c : cases) {
      Rx().TripADistance = c.tenths;
      Rx().TripAFuelUsed = c.tenths;
      RecordedTick();
      EXPECT_EQ(Text(HMI_ANIM_trip_distance_text), c.text) << c.tenths;
      EXPECT_EQ(Text(HMI_ANIM_trip_distance_prepend_text), c.prepend) << c.tenths;
      EXPECT_EQ(Text(HMI_ANIM_trip_fuel_remaining_text), c.text) << c.tenths;
      EXPECT_EQ(Text(HMI_ANIM_trip_fuel_remaining_prepend_text), c.prepend) << c.tenths;
      // The unit labels are expected on each of these ticks, since they are sent together with
      // their value.
      EXPECT_EQ(Text(HMI_ANIM_trip_distance_units_text), metric ? "km" : "mi");
      EXPECT_EQ(English(Lang(HMI_ANIM_trip_fuel_remaining_units_1_text)), metric ? "liters" : "gal");
      EXPECT_EQ(English(Lang(HMI_ANIM_trip_fuel_remaining_units_2_text)), "used");
      EXPECT_EQ(Value(HMI_ANIM_trip_fuel_consumption_text_mode), metric);
    }
  }
}

// km_per_l matters only with metric units and picks km/L over L/100km. The text is four characters
// wide, and the prepend is "0" below 10.0 and a blank from there on.
TEST(TripLines, EconomyFormatsAndUnits) {
  const struct {
    uint32_t metric, km_per_l, tenths;
    const char *text, *prepend, *unit;
  } cases[] = {{0, 0, 95, " 9.5", "0", "mpg"},
               {0, 0, 999, "99.9", " ", "mpg"},
               {1, 0, 95, " 9.5", "0", "L/100km"},
               {1, 1, 150, "15.0", " ", "km/L"}};
  for (const auto& c : cases) {
    OpenApp(2, HMI_APP_TRIP);
    Rx().UnitSetting = c.metric;
    Rx().FuelEconKmPerL = c.km_per_l;
    Rx().TripAFuelEconomy = c.tenths;
    RecordedTick();
    EXPECT_EQ(Text(HMI_ANIM_trip_fuel_consumption_text), c.text) << c.tenths;
    EXPECT_EQ(Text(HMI_ANIM_trip_fuel_consumption_prepend_text), c.prepend) << c.tenths;
    EXPECT_EQ(English(Lang(HMI_ANIM_trip_fuel_consumption_units_1_text)), "avg");
    EXPECT_EQ(English(Lang(HMI_ANIM_trip_fuel_consumption_units_2_text)), c.unit);
  }
}

// The mode is the number of digits in the hours, with 0 for no hours at all. With hours the
// seconds move to a text of their own, so 12:34:56 becomes " 12:34:" and "56". Each part is held
// to its limit: 1000 hours show as 999, and 60 or 99 minutes or seconds as 59.
TEST(TripLines, TimeModesAndClamps) {
  const struct {
    uint32_t h, m, s;
    int mode;
    const char *text, *postpend;
  } cases[] = {{0, 5, 7, 0, "    05:07", nullptr}, {12, 34, 56, 2, " 12:34:", "56"}, {1, 0, 9, 1, "  1:00:", "09"},
               {1000, 99, 99, 3, "999:59:", "59"},  {0, 60, 60, 0, "    59:59", nullptr}};
  OpenApp(2, HMI_APP_TRIP);
  for (const auto& c : cases) {
    Rx().TripAHours = c.h;
    Rx().TripAMinutes = c.m;
    Rx().TripASeconds = c.s;
    RecordedTick();
    EXPECT_EQ(Value(HMI_ANIM_trip_timer_mode), c.mode) << c.h;
    EXPECT_EQ(Text(HMI_ANIM_trip_timer_text), c.text) << c.h;
    // Hours 0 leave the seconds' text as it was: the design hides it.
    EXPECT_EQ(Text(HMI_ANIM_trip_timer_postpend_text), c.postpend ? c.postpend : "<none>") << c.h;
  }
}

// FuelDataInvalid concerns the two fuel lines and OdometerStatus the distance; each must leave the
// other lines alone.
TEST(TripLines, InvalidDataDashesOnceAndAUnitsChangeRewritesThemWithTheirUnits) {
  OpenApp(2, HMI_APP_TRIP, TripValues);
  Rx().FuelDataInvalid = 1;
  RecordedTick();
  EXPECT_EQ(Text(HMI_ANIM_trip_fuel_remaining_text), "---- -");
  EXPECT_EQ(Text(HMI_ANIM_trip_fuel_consumption_text), "-- -");
  EXPECT_EQ(Text(HMI_ANIM_trip_distance_text), "<none>");  // distance and time unaffected
  RecordedTick();
  EXPECT_FALSE(gGfx.AnyRequest());  // once
  // A units change must reach lines that show dashes too, or they would keep the old unit until
  // the data became valid.
  Rx().UnitSetting = 1;
  RecordedTick();
  EXPECT_EQ(Text(HMI_ANIM_trip_fuel_remaining_text), "---- -");
  EXPECT_EQ(English(Lang(HMI_ANIM_trip_fuel_remaining_units_1_text)), "liters");
  EXPECT_EQ(English(Lang(HMI_ANIM_trip_fuel_consumption_units_2_text)), "L/100km");
  EXPECT_EQ(Text(HMI_ANIM_trip_distance_units_text), "km");
  // Valid again with the value shown before: drawn all the same.
  Rx().FuelDataInvalid = 0;
  RecordedTick();
  // The 530 sent before the switch to litres still reads 53.0: the chart changes the label and
  // does not convert the number.
  EXPECT_EQ(Text(HMI_ANIM_trip_fuel_remaining_text), "  53.0");
  Rx().OdometerStatus = 1;
  RecordedTick();
  EXPECT_EQ(Text(HMI_ANIM_trip_distance_text), "---- -");
  EXPECT_EQ(Text(HMI_ANIM_trip_distance_prepend_text), " ");
  Rx().OdometerStatus = 0;
  RecordedTick();
  EXPECT_EQ(Text(HMI_ANIM_trip_distance_text), "   5.3");
}

// ---- fuel economy ------------------------------------------------------------

void KmPerLitre(HmiRxDisplayPeriodicData& rx) {
  // Both flags are needed; the second one alone does not leave miles per gallon.
  rx.UnitSetting = 1;
  rx.FuelEconKmPerL = 1;
}

// One unit system with received values and what both fuel pages must show for them. The instant
// and average values are in tenths, the history bar in whole units, and the heights are percent of
// the full scale.
struct ScaleCase {
  const char* name;
  void (*units)(HmiRxDisplayPeriodicData&);
  uint32_t instant, average, bar;
  int instant_height, average_height, bar_height;
  const char *top, *average_text;
  int line1, distance_units, average_unit;
};

// A height is the value divided by the number at the top of the scale, held to 100. In mpg the top
// is 30, so 15.0 gives 50, while 30.1 and a bar of 31 both stop at 100. In km/L the top is 50 and
// a bar of 26 gives 52; in L/100km it is 40 and a bar of 10 gives 25. The texts are not held to
// the scale: 99.9 is shown in full beside a bar at 100.
const ScaleCase kScaleCases[] = {
    {"mpg", EnglishUnits, 150, 301, 31, 50, 100, 100, "30", " 30.1", 386, 389, 392},
    {"mpg low", EnglishUnits, 301, 0, 3, 100, 0, 10, "30", "  0.0", 386, 389, 392},
    {"km/L", KmPerLitre, 600, 250, 26, 100, 50, 52, "50", " 25.0", 388, 390, 394},
    {"L/100km", LitresPer100, 400, 999, 10, 100, 100, 25, "40", " 99.9", 387, 390, 393},
    {"L/100km over", LitresPer100, 401, 40, 41, 100, 10, 100, "40", "  4.0", 387, 390, 393},
};

// The labels and the top of the scale are drawn by the opening, so they are checked before the
// first tick with values.
TEST(FuelScales, EconomyPageRowByRow) {
  for (const ScaleCase& c : kScaleCases) {
    OpenApp(4, HMI_APP_FUEL, c.units);
    EXPECT_EQ(English(Lang(HMI_ANIM_fuel_econ_title_text)), "Fuel Econ.") << c.name;
    EXPECT_EQ(Lang(HMI_ANIM_fuel_econ_line_1_text), c.line1) << c.name;
    EXPECT_EQ(Lang(HMI_ANIM_fuel_econ_distance_units_text), c.distance_units) << c.name;
    EXPECT_EQ(Lang(HMI_ANIM_fuel_econ_avg_units_line_1_text), 391) << c.name;
    EXPECT_EQ(Lang(HMI_ANIM_fuel_econ_avg_units_line_2_text), c.average_unit) << c.name;
    EXPECT_EQ(Text(HMI_ANIM_fuel_econ_scale_top_text), c.top) << c.name;
    Rx().InstantFuelEconomy = c.instant;
    Rx().AvgFuelEconomy = c.average;
    Rx().DistanceToEmpty = 5;
    // Tick keeps the earlier requests, unlike RecordedTick, so a height or text that has not
    // changed since the opening, such as an average of 0, is still found.
    Tick();
    EXPECT_EQ(Value(HMI_ANIM_fuel_econ_instant_height), c.instant_height) << c.name;
    EXPECT_EQ(Value(HMI_ANIM_fuel_econ_average_height), c.average_height) << c.name;
    EXPECT_EQ(Text(HMI_ANIM_fuel_econ_avg_text), c.average_text) << c.name;
    EXPECT_EQ(Text(HMI_ANIM_fuel_econ_distance_text), "  5") << c.name;
  }
}

TEST(FuelScales, HistoryPageRowByRow) {
  for (const ScaleCase& c : kScaleCases) {
    OpenApp(4, HMI_APP_FUEL, c.units);
    Rx().LastFuelPage = 1;
    Rx().KeyForward = 1;
    // Forward leads from the economy page to the history page, and only what that page draws on
    // entry is kept for the checks below.
    RecordedTick();
    Rx().KeyForward = 0;
    EXPECT_EQ(Lang(HMI_ANIM_fuel_hist_title_text), 384) << c.name;
    EXPECT_EQ(Text(HMI_ANIM_fuel_hist_scale_top_text), c.top) << c.name;
    EXPECT_EQ(Lang(HMI_ANIM_fuel_hist_avg_units_line_2_text), c.average_unit) << c.name;
    Rx().AvgFuelEconomy = c.average;
    Rx().FuelHistBar3 = c.bar;
    Tick();
    EXPECT_EQ(Value(HMI_ANIM_fuel_hist_bar_3_height), c.bar_height) << c.name;
    EXPECT_EQ(Value(HMI_ANIM_fuel_hist_average_height), c.average_height) << c.name;
    EXPECT_EQ(Text(HMI_ANIM_fuel_hist_avg_text), c.average_text) << c.name;
  }
}

// Covers three rules that differ: dashes are written once, the low fuel colour follows its own
// flag (7 normal, 4 low), and a bar mode goes out only on a change.
TEST(FuelValues, InvalidDashesOnceColoursAndBarModes) {
  OpenApp(4, HMI_APP_FUEL);
  Rx().InstantFuelEconomy = 90;
  Rx().AvgFuelEconomy = 90;
  Tick();
  EXPECT_EQ(Value(HMI_ANIM_fuel_econ_distance_color), 7);
  Rx().FuelDataInvalid = 1;
  Rx().FuelLevelLow = 1;
  RecordedTick();
  EXPECT_EQ(Text(HMI_ANIM_fuel_econ_distance_text), " ---");
  EXPECT_EQ(Text(HMI_ANIM_fuel_econ_avg_text), "-- -");
  EXPECT_TRUE(Values(HMI_ANIM_fuel_econ_average_height).empty());  // the bars keep their heights
  EXPECT_EQ(Value(HMI_ANIM_fuel_econ_distance_color), 4);
  EXPECT_EQ(Value(HMI_ANIM_fuel_econ_distance_units_color), 4);
  RecordedTick();
  // With data that stays invalid, neither the dashes nor the colours are sent again.
  EXPECT_FALSE(gGfx.AnyRequest());
  // The low fuel warning's pop-up would take the next key: clear it first.
  Rx().FuelLevelLow = 0;
  for (int i = 0; i < 3; ++i) Tick();
  // History: a bar mode is sent only when it changes from the last one sent (0).
  Rx().KeyForward = 1;
  RecordedTick();
  Rx().KeyForward = 0;
  Rx().FuelHistBar2Mode = 1;
  RecordedTick();
  // A received mode of 1 goes out as 2. Bar 1 still has mode 0, the value taken as last sent, so
  // nothing is posted for it.
  EXPECT_EQ(Values(HMI_ANIM_fuel_hist_bar_2_mode), std::vector<uint16_t>{2});
  EXPECT_TRUE(Values(HMI_ANIM_fuel_hist_bar_1_mode).empty());
}

TEST(FuelValues, AUnitsChangeRewritesLabelsAndBarsOnItsTick) {
  OpenApp(4, HMI_APP_FUEL);
  Rx().InstantFuelEconomy = 150;
  Rx().AvgFuelEconomy = 120;
  Tick();
  ASSERT_EQ(Value(HMI_ANIM_fuel_econ_instant_height), 50);
  Rx().UnitSetting = 1;  // litres per 100 km: scale 40
  RecordedTick();
  EXPECT_EQ(Lang(HMI_ANIM_fuel_econ_line_1_text), 387);
  EXPECT_EQ(Text(HMI_ANIM_fuel_econ_scale_top_text), "40");
  EXPECT_EQ(Values(HMI_ANIM_fuel_econ_instant_height), std::vector<uint16_t>{37});
  EXPECT_EQ(Values(HMI_ANIM_fuel_econ_average_height), std::vector<uint16_t>{30});
  EXPECT_EQ(Text(HMI_ANIM_fuel_econ_avg_text), " 12.0");
}

// OK on "30 min" (cursor moved there by Next twice) on tick P.
TEST(FuelOptions, DurationCheckMarkSetToAndBack) {
  // Opens on the history page with the first duration in use. The menu entries count from 1 and
  // the received duration from 0, so duration 0 has its check mark on entry 1.
  OpenApp(4, HMI_APP_FUEL, [](HmiRxDisplayPeriodicData& rx) { rx.LastFuelPage = 1; });
  EXPECT_EQ(Lang(HMI_ANIM_fuel_hist_line_1_text), 395);
  Rx().KeyForward = 1;
  RecordedTick();
  Rx().KeyForward = 0;
  EXPECT_EQ(Value(HMI_ANIM_fuel_deck), 2);
  EXPECT_EQ(Lang(HMI_ANIM_fuel_menu_1_title_text), 385);
  EXPECT_EQ(Lang(HMI_ANIM_fuel_menu_1_line_1_text), 399);
  EXPECT_EQ(Lang(HMI_ANIM_fuel_menu_1_line_4_text), 398);
  EXPECT_EQ(Value(HMI_ANIM_fuel_menu_1_check_display), 1);
  EXPECT_EQ(Value(HMI_ANIM_fuel_menu_1_selection), 1);
  // Prev on "5 min" wraps to "Last 5 Resets", Next back to "5 min".
  Rx().KeyPrev = 1;
  RecordedTick();
  // The cursor goes round a list of four entries: up from 1 leads to 4, and down from 4 back to 1.
  EXPECT_EQ(Value(HMI_ANIM_fuel_menu_1_selection), 4);
  Rx().KeyPrev = 0;
  Tick();
  Rx().KeyNext = 1;
  RecordedTick();
  EXPECT_EQ(Value(HMI_ANIM_fuel_menu_1_selection), 1);
  Rx().KeyNext = 0;
  Tick();
  // OK on the duration in use does nothing.
  Rx().KeyOk = 1;
  RecordedTick();
  EXPECT_FALSE(gGfx.AnyRequest());
  Rx().KeyOk = 0;
  Tick();
  // Two separate presses, each with its release, move the cursor from entry 1 to entry 3.
  for (int i = 0; i < 2; ++i) {
    Rx().KeyNext = 1;
    Tick();
    Rx().KeyNext = 0;
    Tick();
  }
  EXPECT_EQ(Value(HMI_ANIM_fuel_menu_1_selection), 3);
  Rx().KeyOk = 1;  // P
  // The course after OK at P: the check mark moves at once, the duration is sent and confirmed on
  // screen at P + 11, and the history page returns at P + 93. OK is up from P + 1, so this is a
  // short press.
  for (int t = 0; t <= 93; ++t) {
    if (t == 1) Rx().KeyOk = 0;
    const Rows rows = RecordedTick();
    if (t == 0) {
      EXPECT_EQ(Values(HMI_ANIM_fuel_menu_1_check_display), std::vector<uint16_t>{3});
    }
    if (t == 11) {
      // Entry 3 is sent as 2, because the link counts durations from 0.
      EXPECT_EQ(rows, (Rows{{kRowFuelHistDuration, 2}}));
      EXPECT_EQ(Value(HMI_ANIM_fuel_deck), 3);
      EXPECT_EQ(Lang(HMI_ANIM_fuel_menu_2_line_1_text), 403);
      EXPECT_EQ(Lang(HMI_ANIM_fuel_menu_2_line_2_text), 404);
      EXPECT_EQ(Lang(HMI_ANIM_fuel_menu_2_line_3_text), 407);
    } else {
      // Apart from the duration at 11, the only row is the one at 93 that stores the history page
      // as the last page shown.
      EXPECT_EQ(rows, (t == 93 ? Rows{{kRowLastFuelPage, 1}} : Rows{})) << t;
    }
    // Must come before tick 93: the history page takes its first line from the received duration,
    // and 395 for duration 0 becomes 397 for 2.
    if (t == 92) Rx().FuelHistDuration = 2;  // the vehicle took it
    if (t == 93) {
      EXPECT_EQ(Values(HMI_ANIM_fuel_deck), std::vector<uint16_t>{1});
      EXPECT_EQ(Value(HMI_ANIM_fuel_clip_xorigin), 530);
      EXPECT_EQ(Lang(HMI_ANIM_fuel_hist_line_1_text), 397);
    } else if (t != 11) {
      EXPECT_TRUE(Values(HMI_ANIM_fuel_deck).empty()) << t;
    }
  }
}

// The request goes out only at P + 11, so a refusal is noticed there. The chart then returns
// straight to the history page, with no confirmation for a duration the vehicle did not get.
TEST(FuelOptions, ARefusedDurationSkipsSetTo) {
  OpenApp(4, HMI_APP_FUEL, [](HmiRxDisplayPeriodicData& rx) { rx.LastFuelPage = 1; });
  Rx().KeyForward = 1;
  Tick();
  Rx().KeyForward = 0;
  Tick();
  Rx().KeyNext = 1;
  Tick();
  Rx().KeyNext = 0;
  Tick();
  fake_mm_result = 0;
  Rx().KeyOk = 1;
  Tick();
  Rx().KeyOk = 0;
  // With the press tick before it, this runs up to P + 10; the recorded tick that follows is P +
  // 11.
  Ticks(10);
  RecordedTick();  // P + 11
  EXPECT_EQ(Values(HMI_ANIM_fuel_deck), std::vector<uint16_t>{1});  // the history page again
  EXPECT_EQ(Lang(HMI_ANIM_fuel_menu_2_line_2_text), -1);
}

// Holds OK to the long hold on the shown page; the app rows of the whole hold.
Rows HoldToReset() {
  // The display record is cleared once at the start and then kept, so the caller can check the
  // texts and decks of the whole hold. Rows are taken on each tick and gathered.
  Rows all;
  gGfx.Clear();
  Rx().KeyOk = 1;
  for (int t = 0; t <= 42; ++t) {
    // The release comes one tick after the long hold at 41, so the reset is already sent and is
    // not cancelled.
    if (t == 42) Rx().KeyOk = 0;
    Tick();
    const Rows rows = RowsOf(TakeQueued(), kAppRows);
    all.insert(all.end(), rows.begin(), rows.end());
  }
  return all;
}

// The same hold sends row 17 on the economy page, row 18 on the history page and nothing in the
// options menu.
TEST(FuelReset, EachPageResetsItsOwnAndTheOptionsMenuNothing) {
  OpenApp(4, HMI_APP_FUEL);
  EXPECT_EQ(HoldToReset(), (Rows{{kRowFuelEconReset, 0}}));
  EXPECT_EQ(Value(HMI_ANIM_fuel_econ_reset_deck), 2);
  EXPECT_EQ(Lang(HMI_ANIM_fuel_econ_reset_complete_text), 411);
  EXPECT_EQ(Text(HMI_ANIM_fuel_econ_avg_text), "<none>");  // no zero texts
  EXPECT_EQ(hmi_fuel_econ_model_isResetShown(), 1);
  // HoldToReset already ran the first tick after the reset, so these 41 more are enough for its
  // message to go.
  Ticks(41);
  EXPECT_EQ(hmi_fuel_econ_model_isResetShown(), 0);
  Rx().KeyForward = 1;
  Tick();
  Rx().KeyForward = 0;
  Tick();
  // Drops the row sent for the page change, which would otherwise be counted with the next hold.
  TakeQueued();
  EXPECT_EQ(HoldToReset(), (Rows{{kRowFuelHistReset, 0}}));
  EXPECT_EQ(Value(HMI_ANIM_fuel_hist_reset_deck), 2);
  Ticks(41);
  Rx().KeyForward = 1;
  Tick();
  Rx().KeyForward = 0;
  Tick();
  ASSERT_EQ(Value(HMI_ANIM_fuel_deck), 2);
  // The cursor still stands on the duration in use, so the press picks nothing either and the row
  // list stays empty.
  EXPECT_EQ(HoldToReset(), Rows{});
  EXPECT_EQ(hmi_fuel_econ_model_isResetShown(), 0);
}

// Fuel economy keeps the same hold timing as the trip computer: shown at P + 6, the first bar step
// of 4 at P + 7, the long hold at P + 41.
TEST(FuelReset, ReleaseCancelsAndARefusedResetIsCancelled) {
  OpenApp(4, HMI_APP_FUEL);
  Rx().KeyOk = 1;
  Ticks(8);  // P + 7
  EXPECT_EQ(Value(HMI_ANIM_fuel_econ_reset_deck), 1);
  EXPECT_EQ(Value(HMI_ANIM_fuel_econ_reset_width), 4);
  Rx().KeyOk = 0;
  RecordedTick();
  EXPECT_EQ(Values(HMI_ANIM_fuel_econ_reset_deck), std::vector<uint16_t>{3});
  Ticks(41);
  EXPECT_EQ(Value(HMI_ANIM_fuel_econ_reset_deck), 0);
  fake_mm_result = 0;
  Rx().KeyOk = 1;
  Ticks(42);
  EXPECT_EQ(Value(HMI_ANIM_fuel_econ_reset_deck), 3);
  // The record was last cleared on the tick of the release above, so -1 covers the whole refused
  // hold and not just its final tick.
  EXPECT_EQ(Lang(HMI_ANIM_fuel_econ_reset_complete_text), -1);
  // Keys taken away while held: the next tick cancels.
  fake_mm_result = 1;
  Rx().KeyOk = 0;
  // Outlasts the cancelled message, so the next press starts a new hold.
  Ticks(45);
  Rx().KeyOk = 1;
  Ticks(10);
  ASSERT_EQ(Value(HMI_ANIM_fuel_econ_reset_deck), 1);
  Rx().NoConfig = 1;
  RecordedTick();
  EXPECT_EQ(Values(HMI_ANIM_fuel_econ_reset_deck), std::vector<uint16_t>{3});
}

// ---- gauge mode --------------------------------------------------------------

TEST(Gauge, OpenedByOkTheTemperatureRedrawsAfter20Ticks) {
  // The temperature is set before power-up so that the first draw already has a value to show.
  OpenApp(0, HMI_APP_MAIN_MENU, [](HmiRxDisplayPeriodicData& rx) { rx.TransTemp = 255; });
  Rx().KeyOk = 1;
  const Rows opened = RecordedTick();  // E
  ASSERT_EQ(Sys.openApp, HMI_APP_GAUGE);
  EXPECT_EQ(opened, (Rows{{kRowLastGaugePage, 0}}));
  EXPECT_EQ(Text(HMI_ANIM_gauge_trans_temp_value_text), "255");  // a first 255 is drawn
  EXPECT_EQ(Lang(HMI_ANIM_gauge_detail_text), 421);
  EXPECT_EQ(Lang(HMI_ANIM_gauge_trans_temp_text), 422);
  EXPECT_EQ(Value(HMI_ANIM_gauge_clip_xorigin), 50);
  EXPECT_EQ(Value(HMI_ANIM_gauge_trans_temp_unit), 0);
  Rx().KeyOk = 0;
  Rx().TransTemp = 180;
  for (int t = 1; t <= 19; ++t) {
    RecordedTick();
    // The tick that opens the page counts as the first of the 20, so the new value appears at E +
    // 19 and not on the tick it arrives.
    EXPECT_EQ(Text(HMI_ANIM_gauge_trans_temp_value_text), t == 19 ? "180" : "<none>") << t;
  }
  // Unchanged: nothing at the next refresh either.
  for (int t = 20; t <= 39; ++t) {
    RecordedTick();
    EXPECT_FALSE(gGfx.AnyRequest()) << t;
  }
  // OK, long holds and releases do nothing; Back on the temperature page opens the menu.
  Rx().KeyBack = 1;
  RecordedTick();
  EXPECT_EQ(Sys.openApp, HMI_APP_MAIN_MENU);
  Rx().KeyBack = 0;
  Rx().TransTemp = 181;
  // 40 ticks cover two refresh periods, so a timer left running in the closed chart would show the
  // 181 here.
  for (int t = 0; t < 40; ++t) {
    RecordedTick();
    EXPECT_EQ(Text(HMI_ANIM_gauge_trans_temp_value_text), "<none>");
  }
  // Closed once and Idle again: OK on "Gauge Mode" opens it afresh.
  Rx().KeyOk = 1;
  EXPECT_EQ(RecordedTick(), (Rows{{kRowLastGaugePage, 0}}));
  EXPECT_EQ(Sys.openApp, HMI_APP_GAUGE);
  EXPECT_EQ(Text(HMI_ANIM_gauge_trans_temp_value_text), "181");
}

// The temperature is held between -76 and 379 and set right in three characters. The second 5
// after the dashes must be drawn even though 5 was the last number shown.
TEST(Gauge, FormatterClampsDashesOnceAndUnits) {
  OpenApp(1, HMI_APP_GAUGE);
  const struct {
    int16_t temp;
    uint8_t invalid;
    const char* text;
  } cases[] = {{400, 0, "379"}, {-100, 0, "-76"}, {5, 0, "  5"}, {5, 1, "--"}, {5, 0, "  5"}};
  for (const auto& c : cases) {
    Rx().TransTemp = c.temp;
    Rx().TransTempInvalid = c.invalid;
    gGfx.Clear();
    // One full refresh period, so exactly one refresh falls into it wherever the count stands at
    // the start.
    Ticks(20);
    EXPECT_EQ(Text(HMI_ANIM_gauge_trans_temp_value_text), c.text) << c.temp;
  }
  Rx().TransTempInvalid = 1;
  Ticks(20);
  gGfx.Clear();
  Ticks(40);
  EXPECT_FALSE(gGfx.AnyRequest());  // "--" once
  Rx().UnitSetting = 1;
  // The unit is not tied to the 20-tick refresh: a single tick is enough for the change to be
  // drawn.
  RecordedTick();
  EXPECT_EQ(Value(HMI_ANIM_gauge_trans_temp_unit), 1);
}

// The clip origin is 50 on the first page and 530 on the second. Each page change sends row 46
// with the new page, counted from 0. Back goes from the second page to the first, and only from
// there to the menu.
TEST(Gauge, SecondPageFromTheVehicleAndBackTwice) {
  OpenApp(1, HMI_APP_GAUGE, [](HmiRxDisplayPeriodicData& rx) { rx.LastGaugePage = 1; });
  EXPECT_EQ(Value(HMI_ANIM_gauge_clip_xorigin), 530);
  Rx().KeyBack = 1;
  EXPECT_EQ(RecordedTick(), (Rows{{kRowLastGaugePage, 0}}));
  EXPECT_EQ(Value(HMI_ANIM_gauge_clip_xorigin), 50);
  Rx().KeyBack = 0;
  Tick();
  Rx().KeyForward = 1;
  EXPECT_EQ(RecordedTick(), (Rows{{kRowLastGaugePage, 1}}));
  Rx().KeyForward = 0;
  Tick();
  Rx().KeyBack = 1;
  Tick();
  Rx().KeyBack = 0;
  Tick();
  Rx().KeyBack = 1;
  Tick();
  EXPECT_EQ(Sys.openApp, HMI_APP_MAIN_MENU);
}

TEST(Gauge, NextStepsToTheNextApplication) {
  // With MenuControlSetting at 1, Next inside an open application goes straight to the following
  // one, without a visit to the main menu.
  OpenApp(1, HMI_APP_GAUGE, [](HmiRxDisplayPeriodicData& rx) { rx.MenuControlSetting = 1; });
  Rx().KeyNext = 1;
  RecordedTick();
  EXPECT_EQ(Sys.openApp, HMI_APP_TRIP);
  EXPECT_EQ(Value(HMI_ANIM_trip_deck), 1);
}

}  // namespace
