// Trip A / B: the four lines of the shown trip, its timer's pause and play on
// OK, and hold-to-reset with the progress bar.
#include "charts/hmi_trip_mode_model.h"

#include <cstdio>

#include "charts/hmi_app_chart.h"
#include "charts/hmi_system_model.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"

// Runs the trip screen as a state machine driven by single events. The public entry points and key
// handlers pass an event to Send, which names the gateway as the function to run; the gateway
// deals with start and enter, then hands the rest to Shown. Shown gives an event first to the page
// states (trip A or B) and then to the value states (normal, resetting, and the two result
// messages). D.page decides which trip's getters, requests and cache the drawing code uses, so it
// must be set before anything is drawn. D holds the drawing data and S the states; leaving the
// screen clears S but keeps the caches in D.
HmiChartEvent _sfEvent_hmi_trip_mode_model_;

namespace {

constexpr HmiChartEvent kOkRelease = 0;
constexpr HmiChartEvent kOkLong = 1;
constexpr HmiChartEvent kPageEntered = 5;
constexpr HmiChartEvent kExit = 6;
constexpr HmiChartEvent kBackPress = 8;
constexpr HmiChartEvent kOkPress = 10;
constexpr HmiChartEvent kOkHold = 12;
constexpr HmiChartEvent kStart = 13;
constexpr HmiChartEvent kEnter = 15;
constexpr HmiChartEvent kPrevPress = 17;
constexpr HmiChartEvent kNextPress = 18;
constexpr HmiChartEvent kTick = 19;
constexpr HmiChartEvent kUnitsChanged = 21;
constexpr HmiChartEvent kForwardPress = 22;

// Values state and the timer state inside Normal.
constexpr uint8_t kNormal = 1;
constexpr uint8_t kResetting = 2;
constexpr uint8_t kResetCancelled = 3;
constexpr uint8_t kResetComplete = 4;
constexpr uint8_t kPausePending = 1;
constexpr uint8_t kPlayPending = 2;
constexpr uint8_t kPlaying = 3;
constexpr uint8_t kPaused = 4;
// Pages state.
constexpr uint8_t kTripA = 1;
constexpr uint8_t kTripB = 2;

// The count starts at 0 and is raised while it is at most 40, so a message stays for 41 ticks and
// the 42nd returns to the normal state.
constexpr uint16_t kMessageTicks = 40;

// Raw values last drawn for one trip, before they are capped for display. An unforced drawing
// compares the received values with these and skips a line that has not changed.
struct TripCache {
  uint32_t distance;
  uint32_t fuelUsed;
  uint16_t economy;
  uint16_t hours;
  uint8_t minutes;
  uint8_t seconds;
};

// The two caches are kept per trip, but the three "invalid shown" flags are shared by both, which
// is why EnterPage clears them. page is 0 for trip A and 1 for trip B, while S.pages counts them
// as 1 and 2.
struct TripData {
  uint8_t resetWidth;
  uint16_t messageTicks;
  uint16_t progressTicks;
  TripCache tripA;
  uint8_t page;
  TripCache tripB;
  uint8_t economyInvalidShown;
  uint8_t distanceInvalidShown;
  uint8_t fuelUsedInvalidShown;
};

// In values, timer and pages, 0 means that no state is entered. EnterPage and EnterTimerState skip
// a state that is already set, so a field must go back to 0 to force a fresh entry with its
// drawing.
struct TripState {
  uint32_t active : 1;
  uint32_t top : 2;
  uint32_t child : 2;
  uint32_t valuesActive : 1;
  uint32_t values : 3;
  uint32_t timer : 3;
  uint32_t progress : 1;
  uint32_t pagesActive : 1;
  uint32_t pages : 2;
};

// The received values of one trip.
struct TripSource {
  uint32_t (*distance)(void);
  uint32_t (*fuelUsed)(void);
  uint32_t (*economy)(void);
  uint32_t (*hours)(void);
  uint32_t (*minutes)(void);
  uint32_t (*seconds)(void);
  uint32_t (*paused)(void);
  int (*reset)(void);
  int (*pause)(void);
  int (*play)(void);
};

// Index 0 is trip A and index 1 trip B. The entries are positional, so their order must stay that
// of the TripSource fields; most share a signature, and the compiler would not notice a swap.
const TripSource kTrips[2] = {
    {HmiRxGetTripADistance, HmiRxGetTripAFuelUsed, HmiRxGetTripAFuelEconomy, HmiRxGetTripAHours,
     HmiRxGetTripAMinutes, HmiRxGetTripASeconds, HmiRxGetTripAPaused, HmiTxTripAReset, HmiTxTripAPause,
     HmiTxTripAPlay},
    {HmiRxGetTripBDistance, HmiRxGetTripBFuelUsed, HmiRxGetTripBFuelEconomy, HmiRxGetTripBHours,
     HmiRxGetTripBMinutes, HmiRxGetTripBSeconds, HmiRxGetTripBPaused, HmiTxTripBReset, HmiTxTripBPause,
     HmiTxTripBPlay},
};

TripData D;
TripState S;
static_assert(HmiChartState<TripData, TripState>);

void Send(HmiChartEvent event) { HmiChartSend(&_sfEvent_hmi_trip_mode_model_, event, hmi_trip_mode_model_gateway); }

// Any page value other than 1 selects trip A, and Cache uses the same test, so the getters and the
// cache belong to the same trip.
const TripSource& Source(void) { return kTrips[D.page == 1 ? 1 : 0]; }
TripCache& Cache(void) { return D.page == 1 ? D.tripB : D.tripA; }

// ---- the four lines ----------------------------------------------------------

void DistanceUnits(void) {
  HmiGfxSetText(HMI_ANIM_trip_distance_units_text, hmi_system_model_unitsMetric() == 1 ? "km" : "mi");
  HmiGfxMarkChanged();
}

void FuelUsedUnits(void) {
  const uint8_t metric = hmi_system_model_unitsMetric() == 1;
  HmiGfxSetValue(HMI_ANIM_trip_fuel_consumption_text_mode, metric ? 1 : 0);
  HmiGfxSetLanguageText(HMI_ANIM_trip_fuel_remaining_units_1_text, metric ? 66 : 65);
  HmiGfxSetLanguageText(HMI_ANIM_trip_fuel_remaining_units_2_text, 67);
  HmiGfxMarkChanged();
}

void EconomyUnits(void) {
  HmiGfxSetLanguageText(HMI_ANIM_trip_fuel_consumption_units_1_text, 64);
  uint16_t unit = 68;
  // Text 68 is used for non-metric units. With metric units the received setting chooses between
  // text 70 (setting is 1) and text 69 (any other value).
  if (hmi_system_model_unitsMetric() == 1) unit = HmiRxGetFuelEconKmPerL() == 1 ? 70 : 69;
  HmiGfxSetLanguageText(HMI_ANIM_trip_fuel_consumption_units_2_text, unit);
  HmiGfxMarkChanged();
}

// Returns the zeros that stand in front of a number padded with blanks to four whole digits. The
// value is in tenths: 5 prints as "   0.5" and gets "000", 123 prints as "  12.3" and gets "00",
// and 12345 fills all four digits and gets a blank.
const char* TenthsPrepend(uint32_t value) {
  const uint32_t hundreds = value / 100;
  if (hundreds == 0) return "000";
  if (hundreds <= 9) return "00";
  if (hundreds <= 99) return "0";
  return " ";
}

// A distance or fuel-used line: tenths up to 9999.9.
void TenthsLine(uint8_t force, uint32_t invalid, uint8_t* invalid_shown, uint32_t received, uint32_t* cache,
                uint16_t text, uint16_t prepend, void (*units)(void)) {
  // A nonzero invalid value selects the dashes. They are drawn once and then held back by
  // invalid_shown until the data is valid again or the drawing is forced.
  if (invalid == 0) {
    *invalid_shown = 0;
    // The comparison uses the raw value, not the capped one, so a change above the cap still
    // redraws the same digits.
    if (!force && received == *cache) return;
    *cache = received;
    // The cap keeps the text at six characters, "9999.9", which with its terminator exactly fills
    // the buffer.
    const uint32_t value = received > 99999 ? 99999 : received;
    char buffer[7];
    std::snprintf(buffer, sizeof buffer, "%4u.%1u", static_cast<unsigned>(value / 10),
                  static_cast<unsigned>(value % 10));
    HmiGfxSetText(text, buffer);
    HmiGfxSetText(prepend, TenthsPrepend(value));
    units();
    HmiGfxMarkChanged();
  } else if (*invalid_shown == 0 || force) {
    // A forced drawing (page, units) puts the dashes and the units back too.
    *invalid_shown = 1;
    // After the dashes the cache is set to all ones, so that the next valid value differs from it
    // and is drawn even if it equals the one shown before the data became invalid.
    HmiGfxSetText(text, "---- -");
    HmiGfxSetText(prepend, " ");
    units();
    HmiGfxMarkChanged();
    *cache = 0xFFFFFFFFu;
  }
}

// Works like TenthsLine with two whole digits and a 16-bit cache. A received 85 prints as " 8.5"
// with "0" in front; 123 prints as "12.3" with a blank.
void EconomyLine(uint8_t force, uint16_t* cache) {
  if (HmiRxGetFuelDataInvalid() == 0) {
    D.economyInvalidShown = 0;
    const uint32_t received = Source().economy();
    if (!force && received == *cache) return;
    *cache = static_cast<uint16_t>(received);
    // 999 tenths, shown as 99.9, is the largest value that fits the two whole digits of the
    // format.
    const uint32_t value = received > 999 ? 999 : received;
    char buffer[7];
    std::snprintf(buffer, sizeof buffer, "%2u.%1u", static_cast<unsigned>(value / 10),
                  static_cast<unsigned>(value % 10));
    HmiGfxSetText(HMI_ANIM_trip_fuel_consumption_text, buffer);
    HmiGfxSetText(HMI_ANIM_trip_fuel_consumption_prepend_text, value / 100 == 0 ? "0" : " ");
    EconomyUnits();
  } else if (D.economyInvalidShown == 0 || force) {
    D.economyInvalidShown = 1;
    HmiGfxSetText(HMI_ANIM_trip_fuel_consumption_text, "-- -");
    HmiGfxSetText(HMI_ANIM_trip_fuel_consumption_prepend_text, " ");
    *cache = 0xFFFF;
    EconomyUnits();
  }
}

// Draws the timer when any of its three parts has changed. There is no invalid form here: hours
// are capped at 999 and minutes and seconds at 59 for the text, while the cache takes the received
// numbers.
void TimeLine(uint8_t force, TripCache* cache) {
  const TripSource& src = Source();
  const uint32_t hours = src.hours();
  const uint32_t minutes = src.minutes();
  const uint32_t seconds = src.seconds();
  if (!force && hours == cache->hours && minutes == cache->minutes && seconds == cache->seconds) return;
  cache->hours = static_cast<uint16_t>(hours);
  cache->minutes = static_cast<uint8_t>(minutes);
  cache->seconds = static_cast<uint8_t>(seconds);
  const unsigned h = hours > 999 ? 999 : static_cast<unsigned>(hours);
  const unsigned m = minutes > 59 ? 59 : static_cast<unsigned>(minutes);
  const unsigned s = seconds > 59 ? 59 : static_cast<unsigned>(seconds);
  char buffer[10];
  // Below one hour the whole time fits one text: four blanks and "mm:ss" make nine characters,
  // plus the terminator for the ten-byte buffer.
  if (h == 0) {
    HmiGfxSetValue(HMI_ANIM_trip_timer_mode, 0);
    std::snprintf(buffer, sizeof buffer, "%s%02u:%02u", "    ", m, s);
    HmiGfxSetText(HMI_ANIM_trip_timer_text, buffer);
  } else {
    // The mode is the number of hour digits, and the seconds move to a text of their own. For 12 h
    // 5 min 7 s the mode is 2, the main text " 12:05:" and the second text "07".
    HmiGfxSetValue(HMI_ANIM_trip_timer_mode, h <= 9 ? 1 : h <= 99 ? 2 : 3);
    std::snprintf(buffer, sizeof buffer, "%3u:%02u:", h, m);
    HmiGfxSetText(HMI_ANIM_trip_timer_text, buffer);
    std::snprintf(buffer, sizeof buffer, "%02u", s);
    HmiGfxSetText(HMI_ANIM_trip_timer_postpend_text, buffer);
  }
  HmiGfxMarkChanged();
}

// With force every line is redrawn, as needed after a page or units change, when the cached
// numbers may be equal but the screen is not. Without it each line decides from its cache. The
// distance depends on the odometer status, fuel used and economy on the fuel data flag.
void hmi_trip_mode_model_showValues(uint8_t force) {
  const TripSource& src = Source();
  TripCache& cache = Cache();
  TenthsLine(force, HmiRxGetOdometerStatus(), &D.distanceInvalidShown, src.distance(), &cache.distance,
             HMI_ANIM_trip_distance_text, HMI_ANIM_trip_distance_prepend_text, DistanceUnits);
  TenthsLine(force, HmiRxGetFuelDataInvalid(), &D.fuelUsedInvalidShown, src.fuelUsed(), &cache.fuelUsed,
             HMI_ANIM_trip_fuel_remaining_text, HMI_ANIM_trip_fuel_remaining_prepend_text, FuelUsedUnits);
  EconomyLine(force, &cache.economy);
  TimeLine(force, &cache);
}

// ---- timer and reset ---------------------------------------------------------

void EnterPlaying(void) {
  S.timer = kPlaying;
  HmiGfxSetLanguageText(HMI_ANIM_trip_reset_hold_text, 60);
  HmiGfxSetValue(HMI_ANIM_trip_reset_deck, 0);
  HmiGfxSetValue(HMI_ANIM_trip_play_pause, 0);
  HmiGfxMarkChanged();
}

void EnterPaused(void) {
  S.timer = kPaused;
  HmiGfxSetValue(HMI_ANIM_trip_reset_deck, 0);
  HmiGfxSetValue(HMI_ANIM_trip_play_pause, 2);
  HmiGfxMarkChanged();
}

// Takes the timer state from the vehicle's paused value. A state already entered is not drawn
// again, so callers that need the reset deck put back to 0 must have cleared S.timer first. The
// paused value is read only here, not on each tick.
void EnterTimerState(void) {
  if (Source().paused() == 0) {
    if (S.timer != kPlaying) EnterPlaying();
  } else if (S.timer != kPaused) {
    EnterPaused();
  }
}

// Value drawing with force, then Normal with the timer as the vehicle reports it.
void EnterNormal(void) {
  hmi_trip_mode_model_showValues(1);
  S.values = kNormal;
  S.progress = 0;
  EnterTimerState();
}

// Started by holding OK in the normal state. It drops a pending pause or play, so the same key
// press cannot also toggle the timer.
void EnterResetting(void) {
  S.values = kResetting;
  // Cleared so that EnterNormal, once the message has ended, enters the timer state anew and
  // thereby takes the reset texts off the deck.
  S.timer = 0;
  D.resetWidth = 0;
  HmiGfxSetLanguageText(HMI_ANIM_trip_resetting_text, 61);
  HmiGfxSetValue(HMI_ANIM_trip_reset_deck, 1);
  HmiGfxMarkChanged();
  S.progress = 1;
  HmiGfxSetValue(HMI_ANIM_trip_reset_width, 0);
  D.progressTicks = 0;
}

void EnterResetCancelled(void) {
  S.values = kResetCancelled;
  S.progress = 0;
  D.messageTicks = 0;
  HmiGfxSetLanguageText(HMI_ANIM_trip_reset_cancelled_text, 63);
  HmiGfxSetValue(HMI_ANIM_trip_reset_deck, 3);
  HmiGfxMarkChanged();
}

// Sends the reset request and, once it is accepted, writes zeros to all lines at once instead of
// waiting for the vehicle's values. The caches stay as they are: a later tick replaces a zero as
// soon as a received value differs from its cache, and EnterNormal redraws everything in the end.
void CompleteReset(void) {
  // A request the link refused resets nothing: say so rather than show zeros.
  if (!Source().reset()) {
    EnterResetCancelled();
    return;
  }
  S.values = kResetComplete;
  S.progress = 0;
  D.messageTicks = 0;
  HmiGfxSetLanguageText(HMI_ANIM_trip_reset_complete_text, 62);
  HmiGfxSetValue(HMI_ANIM_trip_reset_deck, 2);
  HmiGfxSetText(HMI_ANIM_trip_distance_text, "   0.0");
  HmiGfxSetText(HMI_ANIM_trip_distance_prepend_text, "000");
  HmiGfxSetValue(HMI_ANIM_trip_timer_mode, 0);
  HmiGfxSetText(HMI_ANIM_trip_timer_text, "    00:00");
  HmiGfxSetText(HMI_ANIM_trip_timer_postpend_text, "00");
  HmiGfxSetText(HMI_ANIM_trip_fuel_remaining_text, "   0.0");
  HmiGfxSetText(HMI_ANIM_trip_fuel_remaining_prepend_text, "000");
  HmiGfxSetText(HMI_ANIM_trip_fuel_consumption_text, " 0.0");
  HmiGfxSetText(HMI_ANIM_trip_fuel_consumption_prepend_text, "0");
  HmiGfxMarkChanged();
  // The zeros have overwritten any dashes. With the flags cleared, the next tick draws the dashes
  // again if the data is still invalid.
  D.economyInvalidShown = 0;
  D.distanceInvalidShown = 0;
  D.fuelUsedInvalidShown = 0;
}

// The timer toggles in two steps: the press only arms a pending state and the release sends the
// request. A hold between the two starts the reset instead. A release without an armed press does
// nothing, such as the one that follows a completed reset.
void NormalEvent(HmiChartEvent event) {
  if (event == kOkHold) {
    EnterResetting();
    return;
  }
  switch (S.timer) {
    case kPausePending:
      if (event != kOkRelease) break;
      // A refused request leaves the trip, and so its mark, as it was.
      if (Source().pause()) {
        EnterPaused();
      } else {
        // Going back needs no drawing, because arming the pending state did not change the mark on
        // the screen.
        S.timer = kPlaying;
      }
      break;
    case kPlayPending:
      if (event != kOkRelease) break;
      if (Source().play()) {
        EnterPlaying();
      } else {
        S.timer = kPaused;
      }
      break;
    case kPlaying:
      if (event == kOkPress) S.timer = kPausePending;
      break;
    case kPaused:
      if (event == kOkPress) S.timer = kPlayPending;
      break;
    default: break;
  }
}

// Until the long-hold event arrives, a release cancels the reset. Ticks only move the bar; its
// width does not decide when the reset is sent.
void ResettingEvent(HmiChartEvent event) {
  if (event == kOkRelease) {
    EnterResetCancelled();
  } else if (event == kOkLong) {
    CompleteReset();
  } else if (event == kTick) {
    // The release may never reach this chart (keys taken away while held).
    if (!hmi_system_model_isOkKeyDown()) {
      EnterResetCancelled();
      return;
    }
    // HmiAppResetBarTick updates the width and the tick count through the pointers, and a zero
    // result means there is nothing to send to the display.
    if (!S.progress || !HmiAppResetBarTick(&D.resetWidth, &D.progressTicks)) return;
    HmiGfxSetValue(HMI_ANIM_trip_reset_width, D.resetWidth);
    HmiGfxMarkChanged();
  }
}

// The lines are refreshed before the state is looked at, so they keep following the vehicle during
// a hold or a message too. A page change ends any hold or message, because its text belongs to the
// trip that was shown.
void ValuesEvent(HmiChartEvent event) {
  if (event == kTick) {
    hmi_trip_mode_model_showValues(0);
  } else if (event == kUnitsChanged) {
    hmi_trip_mode_model_showValues(1);
  } else if (event == kPageEntered) {
    S.timer = 0;
    EnterNormal();
    return;
  }
  switch (S.values) {
    case kNormal: NormalEvent(event); break;
    case kResetting: ResettingEvent(event); break;
    case kResetCancelled:
    case kResetComplete:
      if (event != kTick) break;
      if (D.messageTicks <= kMessageTicks) {
        ++D.messageTicks;
      } else {
        EnterNormal();
      }
      break;
    default: break;
  }
}

// ---- pages ---------------------------------------------------------------

void EnterPage(uint8_t target) {
  if (S.pages == target) return;
  S.pages = target;
  const uint8_t page = target == kTripB ? 1 : 0;
  HmiTxSetLastTripPage(page);
  D.page = page;
  Send(kPageEntered);
  // The nested run may have left this page; then its title and dots must not be drawn over the
  // newer state.
  if (S.pages != target) return;
  HmiGfxSetLanguageText(HMI_ANIM_trip_text, page ? 59 : 58);
  HmiGfxSetValue(HMI_ANIM_trip_dots, page);
  HmiGfxMarkChanged();
  // The flags are shared by both trips. Clearing them lets the next tick put up the dashes for the
  // new trip if its data is invalid.
  D.economyInvalidShown = 0;
  D.distanceInvalidShown = 0;
  D.fuelUsedInvalidShown = 0;
}

void hmi_trip_mode_model_enterTripA(void) { EnterPage(kTripA); }
void hmi_trip_mode_model_enterTripB(void) { EnterPage(kTripB); }

void EnterShown(void) {
  S.child = HMI_APP_SHOWN;
  HmiGfxSetValue(HMI_ANIM_icons_gears_deck, 1);
  HmiGfxSetValue(HMI_ANIM_odo_deck, 1);
  HmiGfxSetValue(HMI_ANIM_tell_tales_deck, 1);
  HmiGfxSetValue(HMI_ANIM_trip_deck, 1);
  HmiGfxSetValue(HMI_ANIM_main_icons_selection, 2);
  HmiGfxMarkChanged();
  // The pages start before the values. While valuesActive is still 0, the kPageEntered sent by
  // EnterPage does not reach ValuesEvent, so the first drawing is done once, by EnterNormal below.
  S.pagesActive = 1;
  EnterPage(HmiRxGetLastTripPage() == 1 ? kTripB : kTripA);
  if (S.child != HMI_APP_SHOWN) return;
  S.valuesActive = 1;
  EnterNormal();
}

// Clearing pages and timer matters for the next entry: EnterPage and EnterTimerState would
// otherwise find their state already set and draw nothing.
void LeaveShown(void) {
  S.child = HMI_APP_IDLE;
  S.valuesActive = 0;
  S.values = 0;
  S.timer = 0;
  S.progress = 0;
  S.pagesActive = 0;
  S.pages = 0;
}

void Shown(HmiChartEvent event) {
  if (event == kExit) {
    LeaveShown();
    return;
  }
  if (event == kPrevPress) {
    hmi_system_model_previousApplication();
  } else if (event == kNextPress) {
    hmi_system_model_nextApplication();
  }
  // Switching the application can close this chart inside the call, so the state is checked again
  // before it is used.
  if (S.child != HMI_APP_SHOWN) return;
  if (S.pagesActive) {
    if (S.pages == kTripA) {
      // Forward leads from trip A to B and does nothing on B; back leads from B to A and from A to
      // the main menu.
      if (event == kForwardPress) {
        hmi_trip_mode_model_enterTripB();
      } else if (event == kBackPress) {
        hmi_system_model_requestScreen(HMI_SCREEN_MAIN_MENU);
      }
    } else if (S.pages == kTripB && event == kBackPress) {
      hmi_trip_mode_model_enterTripA();
    }
  }
  // The main menu, or another application, may have closed the chart.
  if (S.child != HMI_APP_SHOWN) return;
  if (S.valuesActive) ValuesEvent(event);
}

// The action picks one of the four events in the order release, press, hold, long hold.
// HMI_EVENT_NONE marks an action that sends nothing.
void Key(uint8_t action, HmiChartEvent release, HmiChartEvent press, HmiChartEvent hold, HmiChartEvent long_hold) {
  const HmiChartEvent event = HmiAppKeyEvent({release, press, hold, long_hold}, action);
  if (event != HMI_EVENT_NONE) Send(event);
}

}  // namespace

void hmi_trip_mode_model_init(void) { _sfEvent_hmi_trip_mode_model_ = HMI_EVENT_NONE; }

void hmi_trip_mode_model_init_data(void) {
  D = TripData{};
  S = TripState{};
}

void hmi_trip_mode_model_gateway(void) {
  // Copied before any handler runs: a nested Send works on the same variable, and the outer run
  // must go on with its own event.
  const HmiChartEvent event = _sfEvent_hmi_trip_mode_model_;
  if (HmiAppGatewayTop(S, event, kStart, kEnter, EnterShown)) Shown(event);
}

void hmi_trip_mode_model_start(void) { Send(kStart); }
void hmi_trip_mode_model_tick(void) { Send(kTick); }
void hmi_trip_mode_model_enter(void) { Send(kEnter); }
void hmi_trip_mode_model_exit(void) { Send(kExit); }
void hmi_trip_mode_model_unitsChanged(void) { Send(kUnitsChanged); }

// The bare event numbers in these key handlers, here 16 and 4, match no case in Shown or the
// functions below it.
void hmi_trip_mode_model_onKeyPrev(uint8_t action) { Key(action, 16, kPrevPress, HMI_EVENT_NONE, 4); }
void hmi_trip_mode_model_onKeyForward(uint8_t action) { Key(action, 11, kForwardPress, HMI_EVENT_NONE, 23); }
void hmi_trip_mode_model_onKeyOk(uint8_t action) { Key(action, kOkRelease, kOkPress, kOkHold, kOkLong); }
void hmi_trip_mode_model_onKeyBack(uint8_t action) { Key(action, 14, kBackPress, HMI_EVENT_NONE, 3); }
void hmi_trip_mode_model_onKeyNext(uint8_t action) { Key(action, 7, kNextPress, HMI_EVENT_NONE, 9); }

uint8_t hmi_trip_mode_model_isResetShown(void) {
  return S.values == kResetting || S.values == kResetCancelled || S.values == kResetComplete ? 1 : 0;
}
