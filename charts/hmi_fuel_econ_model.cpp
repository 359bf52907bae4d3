// Fuel economy: the economy page, the history page with its options menu for
// the history duration, and hold-to-reset on either page.
#include "charts/hmi_fuel_econ_model.h"

#include <cstdio>

#include "charts/hmi_app_chart.h"
#include "charts/hmi_system_model.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"

// Shows the fuel economy and history pages, the menu for the history duration and the
// hold-to-reset messages, using two regions that see the same event one after the other. The pages
// region handles keys and page changes; the values region redraws readings on ticks and runs the
// reset. They meet in D.page, which the pages region sets before it sends a page-changed event, so
// that the values region draws into the objects of the right page. Readings go to the display only
// when they differ from the last ones drawn, so a change of page or units must also spoil those
// stored readings.
HmiChartEvent _sfEvent_hmi_fuel_econ_model_;

namespace {

constexpr HmiChartEvent kPrevPress = 6;
constexpr HmiChartEvent kBackPress = 7;
constexpr HmiChartEvent kStart = 8;
constexpr HmiChartEvent kForwardPress = 12;
constexpr HmiChartEvent kOkHold = 13;
constexpr HmiChartEvent kOkPress = 14;
constexpr HmiChartEvent kEnter = 16;
constexpr HmiChartEvent kNextPress = 17;
constexpr HmiChartEvent kUnitsChanged = 18;
constexpr HmiChartEvent kOkLong = 20;
constexpr HmiChartEvent kPageChanged = 21;
constexpr HmiChartEvent kOkRelease = 22;
constexpr HmiChartEvent kExit = 23;
constexpr HmiChartEvent kTick = 27;

// Values state.
constexpr uint8_t kNormal = 1;
constexpr uint8_t kResetting = 2;
constexpr uint8_t kResetCancelled = 3;
constexpr uint8_t kResetComplete = 4;
// Pages state and the History child.
constexpr uint8_t kEconomyPage = 1;
constexpr uint8_t kHistory = 2;
constexpr uint8_t kCheckMark = 1;
constexpr uint8_t kDurationMessage = 2;
constexpr uint8_t kOptionsMenu = 3;
constexpr uint8_t kHistoryPage = 4;
// The page field: what the Values region works on.
constexpr uint8_t kPageEconomy = 0;
constexpr uint8_t kPageHistory = 1;
constexpr uint8_t kPageOptions = 2;

// A wait counts up while its counter is at or below the limit. For 40, the first 41 ticks raise
// the counter from 0 to 41 and the 42nd ends the message.
constexpr uint16_t kResetMessageTicks = 40;
constexpr uint16_t kCheckMarkTicks = 10;
constexpr uint16_t kDurationMessageTicks = 80;

// Stored in place of a last reading, so that an ordinary reading differs from it and gets drawn.
constexpr uint16_t kNoReading16 = 9999;
constexpr uint8_t kNoBarReading = 200;
constexpr uint8_t kNoFlagReading = 255;
constexpr uint8_t kBarCount = 5;

struct FuelData {
  // Shared by the check mark, the duration message and the reset messages. They do not overlap,
  // because opening the menu puts the values region back to normal and no reset starts on the
  // options page.
  uint16_t messageTicks;
  uint16_t progressTicks;
  // Indexes kPages for 0 and 1. The options page, 2, has no entry there and must be ruled out
  // before a lookup.
  uint8_t page;
  uint8_t resetWidth;
  uint8_t selectedDuration;
  uint16_t lastInstant;
  uint16_t lastAverage;
  uint16_t lastDistanceToEmpty;
  uint8_t lastBar[kBarCount];
  uint8_t lastBarMode[kBarCount];
  // 1 while the dashes stand in for distance and average, so they are drawn once and not on every
  // tick.
  uint8_t invalidShown;
  uint8_t lastFuelLevelLow;
  // Read when the history page or the menu is drawn, always 0 to 3. OK in the menu compares the
  // cursor with this value, not with a fresh reading.
  uint8_t receivedDuration;
};

// The widths have to hold the largest state constant: values and history go up to 4 and need three
// bits, pages goes up to 2 and needs two.
struct FuelState {
  uint32_t active : 1;
  uint32_t top : 2;
  uint32_t child : 2;
  uint32_t valuesActive : 1;
  uint32_t values : 3;
  uint32_t progress : 1;
  uint32_t pagesActive : 1;
  uint32_t pages : 2;
  uint32_t history : 3;
};

// One row of the scales: the economy unit decides labels, top and heights.
struct FuelScale {
  uint16_t top;
  uint16_t tenthsDivisor;  // instant and average: v / divisor
  uint16_t barTimesTen;    // history: b * 10 / barDivisor
  uint16_t barDivisor;
  uint16_t line1;
  uint16_t distanceUnits;
  uint16_t averageUnit;
};

const FuelScale kScales[3] = {
    {30, 3, 10, 3, 386, 389, 392},  // miles per gallon
    {50, 5, 2, 1, 388, 390, 394},   // km per litre
    {40, 4, 10, 4, 387, 390, 393},  // litres per 100 km
};

// The value objects of one page.
struct FuelPageObjects {
  uint16_t distance, distanceUnits, average, averageUnits1, averageUnits2, averageHeight;
  uint16_t distanceColor, distanceUnitsColor, scaleTop;
  uint16_t resetDeck, resetHold, resetting, resetComplete, resetCancelled, resetWidth;
};

// Indexed by D.page, so the economy row stays first and the history row second. The entries are
// matched to the fields by position.
const FuelPageObjects kPages[2] = {
    {HMI_ANIM_fuel_econ_distance_text, HMI_ANIM_fuel_econ_distance_units_text, HMI_ANIM_fuel_econ_avg_text,
     HMI_ANIM_fuel_econ_avg_units_line_1_text, HMI_ANIM_fuel_econ_avg_units_line_2_text,
     HMI_ANIM_fuel_econ_average_height, HMI_ANIM_fuel_econ_distance_color, HMI_ANIM_fuel_econ_distance_units_color,
     HMI_ANIM_fuel_econ_scale_top_text, HMI_ANIM_fuel_econ_reset_deck, HMI_ANIM_fuel_econ_reset_hold_text,
     HMI_ANIM_fuel_econ_resetting_text, HMI_ANIM_fuel_econ_reset_complete_text,
     HMI_ANIM_fuel_econ_reset_cancelled_text, HMI_ANIM_fuel_econ_reset_width},
    {HMI_ANIM_fuel_hist_distance_text, HMI_ANIM_fuel_hist_distance_units_text, HMI_ANIM_fuel_hist_avg_text,
     HMI_ANIM_fuel_hist_avg_units_line_1_text, HMI_ANIM_fuel_hist_avg_units_line_2_text,
     HMI_ANIM_fuel_hist_average_height, HMI_ANIM_fuel_hist_distance_color, HMI_ANIM_fuel_hist_distance_units_color,
     HMI_ANIM_fuel_hist_scale_top_text, HMI_ANIM_fuel_hist_reset_deck, HMI_ANIM_fuel_hist_reset_hold_text,
     HMI_ANIM_fuel_hist_resetting_text, HMI_ANIM_fuel_hist_reset_complete_text,
     HMI_ANIM_fuel_hist_reset_cancelled_text, HMI_ANIM_fuel_hist_reset_width},
};

// The height, mode and reading tables for the bars share one index, so entry i must be the same
// bar in all four.
constexpr uint16_t kBarHeight[kBarCount] = {HMI_ANIM_fuel_hist_bar_1_height, HMI_ANIM_fuel_hist_bar_2_height,
                                            HMI_ANIM_fuel_hist_bar_3_height, HMI_ANIM_fuel_hist_bar_4_height,
                                            HMI_ANIM_fuel_hist_bar_5_height};
constexpr uint16_t kBarMode[kBarCount] = {HMI_ANIM_fuel_hist_bar_1_mode, HMI_ANIM_fuel_hist_bar_2_mode,
                                          HMI_ANIM_fuel_hist_bar_3_mode, HMI_ANIM_fuel_hist_bar_4_mode,
                                          HMI_ANIM_fuel_hist_bar_5_mode};
uint32_t (*const kBarReading[kBarCount])(void) = {HmiRxGetFuelHistBar1, HmiRxGetFuelHistBar2, HmiRxGetFuelHistBar3,
                                                  HmiRxGetFuelHistBar4, HmiRxGetFuelHistBar5};
uint32_t (*const kBarModeReading[kBarCount])(void) = {HmiRxGetFuelHistBar1Mode, HmiRxGetFuelHistBar2Mode,
                                                      HmiRxGetFuelHistBar3Mode, HmiRxGetFuelHistBar4Mode,
                                                      HmiRxGetFuelHistBar5Mode};
constexpr uint16_t kMenuLines[4] = {HMI_ANIM_fuel_menu_1_line_1_text, HMI_ANIM_fuel_menu_1_line_2_text,
                                    HMI_ANIM_fuel_menu_1_line_3_text, HMI_ANIM_fuel_menu_1_line_4_text};
// "5 min", "10 min", "30 min", "Last 5 Resets": durations 0..3.
constexpr uint16_t kMenuTexts[4] = {399, 400, 401, 398};

FuelData D;
FuelState S;
static_assert(HmiChartState<FuelData, FuelState>);

void Send(HmiChartEvent event) { HmiChartSend(&_sfEvent_hmi_fuel_econ_model_, event, hmi_fuel_econ_model_gateway); }

// Looks the units up on every call, so a change takes effect at the next draw without any stored
// copy to update.
const FuelScale& Scale(void) {
  if (hmi_system_model_unitsMetric() != 1) return kScales[0];
  return HmiRxGetFuelEconKmPerL() == 1 ? kScales[1] : kScales[2];
}

// The division drops the fraction: 254 tenths in miles per gallon give 254 / 3 = 84. Readings
// above the scale top stay at 100.
uint16_t TenthsHeight(uint32_t tenths) {
  const uint32_t height = tenths / Scale().tenthsDivisor;
  return static_cast<uint16_t>(height > 100 ? 100 : height);
}

uint16_t BarHeight(uint32_t units) {
  const FuelScale& scale = Scale();
  const uint32_t height = units * scale.barTimesTen / scale.barDivisor;
  return static_cast<uint16_t>(height > 100 ? 100 : height);
}

// The result is used as an offset into runs of four texts and as a menu line, so a reading above 3
// falls back to 0.
uint8_t DurationOrZero(void) {
  const uint32_t duration = HmiRxGetFuelHistDuration();
  return static_cast<uint8_t>(duration <= 3 ? duration : 0);
}

// ---- value drawing -----------------------------------------------------------

void DrawValues(void) {
  // The options page shows no readings, and its number would run past the end of kPages.
  if (D.page > kPageHistory) return;
  const FuelPageObjects& o = kPages[D.page];
  bool sent = false;
  char text[8];
  if (D.page == kPageEconomy) {
    const uint32_t instant = HmiRxGetInstantFuelEconomy();
    if (instant != D.lastInstant) {
      D.lastInstant = static_cast<uint16_t>(instant);
      HmiGfxSetValue(HMI_ANIM_fuel_econ_instant_height, TenthsHeight(instant));
      sent = true;
    }
  }
  if (HmiRxGetFuelDataInvalid() == 0) {
    // Lets the dashes be drawn again the next time the data turns invalid.
    D.invalidShown = 0;
    const uint32_t distance = HmiRxGetDistanceToEmpty();
    if (distance != D.lastDistanceToEmpty) {
      D.lastDistanceToEmpty = static_cast<uint16_t>(distance);
      std::snprintf(text, sizeof text, "%3u", static_cast<unsigned>(distance > 999 ? 999 : distance));
      HmiGfxSetText(o.distance, text);
      sent = true;
    }
    const uint32_t average = HmiRxGetAvgFuelEconomy();
    if (average != D.lastAverage) {
      D.lastAverage = static_cast<uint16_t>(average);
      // The reading is in tenths: 254 prints as 25.4. The cap shows at most 99.9, which keeps the
      // text inside the buffer.
      const unsigned shown = average > 999 ? 999 : static_cast<unsigned>(average);
      std::snprintf(text, sizeof text, "%3u.%1u", shown / 10, shown % 10);
      HmiGfxSetText(o.average, text);
      HmiGfxSetValue(o.averageHeight, TenthsHeight(average));
      sent = true;
    }
  } else if (D.invalidShown == 0) {
    D.invalidShown = 1;
    HmiGfxSetText(o.distance, " ---");
    HmiGfxSetText(o.average, "-- -");
    // The dashes have replaced both texts, so the stored readings are spoilt too. Otherwise a
    // reading that comes back unchanged would leave the dashes standing.
    D.lastDistanceToEmpty = 0xFFFF;
    D.lastAverage = 0xFFFF;
    sent = true;
  }
  const uint32_t low = HmiRxGetFuelLevelLow();
  if (low != D.lastFuelLevelLow) {
    D.lastFuelLevelLow = static_cast<uint8_t>(low);
    const uint16_t colour = low == 0 ? 7 : 4;
    HmiGfxSetValue(o.distanceColor, colour);
    HmiGfxSetValue(o.distanceUnitsColor, colour);
    sent = true;
  }
  if (D.page == kPageHistory) {
    for (uint8_t i = 0; i < kBarCount; ++i) {
      const uint32_t bar = kBarReading[i]();
      if (bar == D.lastBar[i]) continue;
      D.lastBar[i] = static_cast<uint8_t>(bar);
      HmiGfxSetValue(kBarHeight[i], BarHeight(bar));
      sent = true;
    }
    for (uint8_t i = 0; i < kBarCount; ++i) {
      const uint32_t mode = kBarModeReading[i]();
      if (mode == D.lastBarMode[i]) continue;
      D.lastBarMode[i] = static_cast<uint8_t>(mode);
      // The display value is one above the reading, so mode 0 goes out as 1.
      HmiGfxSetValue(kBarMode[i], static_cast<uint16_t>(mode + 1));
      sent = true;
    }
  }
  // One mark covers the whole pass, and a pass without a new reading marks nothing.
  if (sent) HmiGfxMarkChanged();
}

// ---- page displays -----------------------------------------------------------

void ShowScaleLabels(const FuelPageObjects& o) {
  const FuelScale& scale = Scale();
  HmiGfxSetLanguageText(o.distanceUnits, scale.distanceUnits);
  HmiGfxSetLanguageText(o.averageUnits1, 391);
  HmiGfxSetLanguageText(o.averageUnits2, scale.averageUnit);
  char text[6];
  std::snprintf(text, sizeof text, "%2u", static_cast<unsigned>(scale.top));
  HmiGfxSetText(o.scaleTop, text);
}

void ShowStatusDecks(void) {
  HmiGfxSetValue(HMI_ANIM_icons_gears_deck, 1);
  HmiGfxSetValue(HMI_ANIM_odo_deck, 1);
  HmiGfxSetValue(HMI_ANIM_tell_tales_deck, 1);
  HmiGfxSetValue(HMI_ANIM_fuel_deck, 1);
}

void ShowEconomyPage(void) {
  ShowStatusDecks();
  HmiGfxSetValue(HMI_ANIM_fuel_clip_xorigin, 50);
  HmiGfxSetLanguageText(HMI_ANIM_fuel_econ_title_text, 383);
  HmiGfxSetValue(HMI_ANIM_main_icons_selection, 3);
  HmiGfxSetLanguageText(HMI_ANIM_fuel_econ_line_1_text, Scale().line1);
  ShowScaleLabels(kPages[kPageEconomy]);
}

void ShowHistoryPage(void) {
  ShowStatusDecks();
  HmiGfxSetValue(HMI_ANIM_fuel_clip_xorigin, 530);
  HmiGfxSetValue(HMI_ANIM_main_icons_display, 1);
  HmiGfxSetLanguageText(HMI_ANIM_fuel_hist_title_text, 384);
  HmiGfxSetLanguageText(HMI_ANIM_fuel_hist_line_2_text, 402);
  HmiGfxSetValue(HMI_ANIM_main_icons_selection, 3);
  ShowScaleLabels(kPages[kPageHistory]);
  D.receivedDuration = DurationOrZero();
  // The titles for durations 0 to 3 follow each other from 395, so duration 2 uses 397.
  HmiGfxSetLanguageText(HMI_ANIM_fuel_hist_line_1_text, static_cast<uint16_t>(395 + D.receivedDuration));
}

void ResetCaches(void) {
  D.lastFuelLevelLow = kNoFlagReading;
  D.lastInstant = kNoReading16;
  D.lastAverage = kNoReading16;
  D.lastDistanceToEmpty = kNoReading16;
  for (uint8_t& bar : D.lastBar) bar = kNoBarReading;
}

void EnterEconomyPage(void) {
  // Entering the page that is already current does nothing, so its stored readings and a running
  // reset are left alone.
  if (S.pages == kEconomyPage) return;
  S.pages = kEconomyPage;
  S.history = 0;
  HmiTxSetLastFuelPage(0);
  ResetCaches();
  D.invalidShown = 0;
  D.page = kPageEconomy;
  // The values region handles this event inside the send and draws by D.page, so the new page
  // number and the spoilt readings have to be in place before it.
  Send(kPageChanged);
  // Checked again after the nested run, so that no titles are drawn for a page that is no longer
  // current.
  if (S.child != HMI_APP_SHOWN || S.pages != kEconomyPage) return;
  ShowEconomyPage();
  HmiGfxMarkChanged();
}

void EnterHistoryPage(void) {
  // The history page is also re-entered from its own menu and messages, where pages is already
  // kHistory, so the child has to match as well before the entry is skipped.
  if (S.pages == kHistory && S.history == kHistoryPage) return;
  S.pages = kHistory;
  S.history = kHistoryPage;
  HmiTxSetLastFuelPage(1);
  D.invalidShown = 0;
  ResetCaches();
  D.page = kPageHistory;
  Send(kPageChanged);
  if (S.child != HMI_APP_SHOWN || S.history != kHistoryPage) return;
  ShowHistoryPage();
  HmiGfxMarkChanged();
}

void MoveCursor(uint8_t duration) {
  D.selectedDuration = duration;
  HmiGfxSetValue(HMI_ANIM_fuel_menu_1_selection, static_cast<uint16_t>(duration + 1));
  HmiGfxMarkChanged();
}

void EnterOptionsMenu(void) {
  if (S.history == kOptionsMenu) return;
  S.history = kOptionsMenu;
  // With this page number the values region stops drawing readings, refuses to start a reset and
  // clears the menu's own hold text.
  D.page = kPageOptions;
  Send(kPageChanged);
  if (S.child != HMI_APP_SHOWN || S.history != kOptionsMenu) return;
  HmiGfxSetValue(HMI_ANIM_main_icons_display, 0);
  HmiGfxSetValue(HMI_ANIM_fuel_deck, 2);
  HmiGfxSetValue(HMI_ANIM_fuel_menu_1_icons, 3);
  HmiGfxSetLanguageText(HMI_ANIM_fuel_menu_1_title_text, 385);
  for (uint8_t i = 0; i < 4; ++i) HmiGfxSetLanguageText(kMenuLines[i], kMenuTexts[i]);
  D.receivedDuration = DurationOrZero();
  HmiGfxSetValue(HMI_ANIM_fuel_menu_1_check_display, static_cast<uint16_t>(D.receivedDuration + 1));
  HmiGfxMarkChanged();
  // The cursor starts on the duration in force, so OK without moving it changes nothing.
  MoveCursor(D.receivedDuration);
}

void EnterCheckMark(void) {
  S.history = kCheckMark;
  HmiGfxSetValue(HMI_ANIM_fuel_menu_1_check_display, static_cast<uint16_t>(D.selectedDuration + 1));
  HmiGfxMarkChanged();
  D.messageTicks = 0;
}

void SendDuration(void) {
  // Only a duration the link took is reported as set.
  if (!HmiTxSetFuelHistDuration(D.selectedDuration)) {
    // A refused duration gets no message. The history page reads the received duration again for
    // its title, so the refused choice does not appear there.
    EnterHistoryPage();
    return;
  }
  S.history = kDurationMessage;
  HmiGfxSetValue(HMI_ANIM_fuel_deck, 3);
  HmiGfxSetValue(HMI_ANIM_fuel_menu_2_icons, 3);
  HmiGfxSetLanguageText(HMI_ANIM_fuel_menu_2_title_text, 385);
  HmiGfxSetLanguageText(HMI_ANIM_fuel_menu_2_line_1_text, 403);
  HmiGfxSetLanguageText(HMI_ANIM_fuel_menu_2_line_2_text, 404);
  D.messageTicks = 0;
  // The third line names the new duration, with four texts in a row from 405: duration 3 uses 408.
  HmiGfxSetLanguageText(HMI_ANIM_fuel_menu_2_line_3_text, static_cast<uint16_t>(405 + D.selectedDuration));
  HmiGfxMarkChanged();
}

void HistoryEvent(HmiChartEvent event) {
  switch (S.history) {
    case kHistoryPage:
      switch (event) {
        case kBackPress:
          S.pages = 0;
          S.history = 0;
          EnterEconomyPage();
          break;
        case kForwardPress: EnterOptionsMenu(); break;
        case kPrevPress: hmi_system_model_previousApplication(); break;
        case kNextPress: hmi_system_model_nextApplication(); break;
        case kUnitsChanged:
          ShowHistoryPage();
          HmiGfxMarkChanged();
          break;
        default: break;
      }
      break;
    case kOptionsMenu:
      switch (event) {
        // The cursor wraps at both ends: previous from 0 goes to 3, and next from 3 goes to 0.
        case kPrevPress: MoveCursor(D.selectedDuration == 0 ? 3 : static_cast<uint8_t>(D.selectedDuration - 1)); break;
        case kNextPress: MoveCursor(D.selectedDuration >= 3 ? 0 : static_cast<uint8_t>(D.selectedDuration + 1)); break;
        case kOkPress:
          // Choosing the duration already in force sends nothing and leaves the menu open.
          if (D.selectedDuration != D.receivedDuration) EnterCheckMark();
          break;
        case kBackPress: EnterHistoryPage(); break;
        default: break;
      }
      break;
    case kCheckMark:
      // Once the count has passed 10, the next event of whatever kind sends the duration. Until
      // then keys are ignored, so the choice can no longer be taken back with the back key.
      if (D.messageTicks > kCheckMarkTicks) {
        SendDuration();
      } else if (event == kTick) {
        ++D.messageTicks;
      }
      break;
    case kDurationMessage:
      if (event == kTick) {
        if (D.messageTicks <= kDurationMessageTicks) {
          ++D.messageTicks;
        } else {
          EnterHistoryPage();
        }
      } else if (event == kOkPress || event == kPrevPress || event == kNextPress || event == kBackPress ||
                 event == kForwardPress) {
        // The press is used up by closing the message; back, for example, does not go on to the
        // economy page as well.
        EnterHistoryPage();
      }
      break;
    default: break;
  }
}

void PagesEvent(HmiChartEvent event) {
  if (S.pages == kHistory) {
    HistoryEvent(event);
    return;
  }
  if (S.pages != kEconomyPage) return;
  switch (event) {
    case kForwardPress: EnterHistoryPage(); break;
    case kBackPress: hmi_system_model_requestScreen(HMI_SCREEN_MAIN_MENU); break;
    case kPrevPress: hmi_system_model_previousApplication(); break;
    case kNextPress: hmi_system_model_nextApplication(); break;
    case kUnitsChanged:
      ShowEconomyPage();
      HmiGfxMarkChanged();
      break;
    default: break;
  }
}

// ---- hold-to-reset -----------------------------------------------------------

const FuelPageObjects* ResetObjects(void) { return D.page <= kPageHistory ? &kPages[D.page] : nullptr; }

// Also drops a running reset when the page changes. D.page is already the new page by then, so the
// new page's deck is cleared here, and the old page's deck when that page is next entered.
void EnterNormal(void) {
  S.values = kNormal;
  S.progress = 0;
  if (const FuelPageObjects* o = ResetObjects()) {
    HmiGfxSetLanguageText(o->resetHold, 409);
    HmiGfxSetValue(o->resetDeck, 0);
  } else {
    HmiGfxSetText(HMI_ANIM_fuel_menu_1_set_hold_text, " ");
    HmiGfxSetValue(HMI_ANIM_fuel_menu_1_set_deck, 0);
  }
  HmiGfxMarkChanged();
}

void EnterResetCancelled(const FuelPageObjects& o) {
  S.values = kResetCancelled;
  S.progress = 0;
  D.messageTicks = 0;
  HmiGfxSetLanguageText(o.resetCancelled, 412);
  HmiGfxSetValue(o.resetDeck, 3);
  HmiGfxMarkChanged();
}

void ResettingEvent(HmiChartEvent event) {
  const FuelPageObjects* o = ResetObjects();
  if (o == nullptr) return;
  if (event == kOkRelease) {
    EnterResetCancelled(*o);
  } else if (event == kOkLong) {
    // The long hold of the key completes the reset; the bar only shows progress. If the send
    // returns 0 the user sees the cancelled message, so completion is shown only for a request
    // that went out.
    const int sent = D.page == kPageEconomy ? HmiTxFuelEconReset() : HmiTxFuelHistReset();
    if (!sent) {
      EnterResetCancelled(*o);
      return;
    }
    S.values = kResetComplete;
    S.progress = 0;
    D.messageTicks = 0;
    HmiGfxSetLanguageText(o->resetComplete, 411);
    HmiGfxSetValue(o->resetDeck, 2);
    HmiGfxMarkChanged();
  } else if (event == kTick) {
    // The release may never reach this chart (keys taken away while held).
    if (!hmi_system_model_isOkKeyDown()) {
      EnterResetCancelled(*o);
      return;
    }
    // The bar's width and tick count live in D between calls, and the width is redrawn only when
    // the helper returns nonzero.
    if (!S.progress || !HmiAppResetBarTick(&D.resetWidth, &D.progressTicks)) return;
    HmiGfxSetValue(o->resetWidth, D.resetWidth);
    HmiGfxMarkChanged();
  }
}

void ValuesEvent(HmiChartEvent event) {
  if (event == kTick) {
    // Readings keep updating whatever the reset state is, since the same tick then goes on to the
    // switch below.
    DrawValues();
  } else if (event == kUnitsChanged) {
    // A new scale changes heights even when the readings stay the same, so the stored ones are
    // spoilt and the next tick draws them again. The pages region has already redrawn the labels
    // on this event.
    D.lastFuelLevelLow = 0xFF;
    for (uint8_t& bar : D.lastBar) bar = 0xFF;
    D.lastAverage = 0xFFFF;
    D.lastInstant = 0xFFFF;
  } else if (event == kPageChanged) {
    DrawValues();
    EnterNormal();
    // The event stops here, as EnterNormal has just replaced whatever reset state was active.
    return;
  }
  switch (S.values) {
    case kNormal:
      // The page check also guards the lookup in the next step, as kPages has no row for the
      // options page.
      if (event == kOkHold && D.page != kPageOptions) {
        const FuelPageObjects& o = kPages[D.page];
        S.values = kResetting;
        D.resetWidth = 0;
        HmiGfxSetLanguageText(o.resetting, 410);
        HmiGfxSetValue(o.resetDeck, 1);
        HmiGfxMarkChanged();
        S.progress = 1;
        HmiGfxSetValue(o.resetWidth, 0);
        D.progressTicks = 0;
      }
      break;
    case kResetting: ResettingEvent(event); break;
    case kResetCancelled:
    case kResetComplete:
      if (event != kTick) break;
      if (D.messageTicks <= kResetMessageTicks) {
        ++D.messageTicks;
      } else {
        EnterNormal();
      }
      break;
    default: break;
  }
}

// ---- chart -------------------------------------------------------------------

void EnterShown(void) {
  S.child = HMI_APP_SHOWN;
  S.pagesActive = 1;
  // Page entry reports 0 for economy and 1 for history. A reading of 1 reopens history here, and
  // any other value opens the economy page.
  if (HmiRxGetLastFuelPage() == 1) {
    D.receivedDuration = 0;
    EnterHistoryPage();
  } else {
    EnterEconomyPage();
  }
  if (S.child != HMI_APP_SHOWN) return;
  // Set only after the page is entered, so the page-changed event sent there does not reach the
  // values region. The hold prompt is therefore set up here, and the readings first appear on the
  // next tick.
  S.valuesActive = 1;
  if (S.values != kNormal) EnterNormal();
}

void LeaveShown(void) {
  S.child = HMI_APP_IDLE;
  S.valuesActive = 0;
  S.values = 0;
  S.progress = 0;
  S.pagesActive = 0;
  // Has to return to 0: EnterEconomyPage leaves early while its page is still marked current, and
  // the next opening would then draw no page.
  S.pages = 0;
  S.history = 0;
}

void Shown(HmiChartEvent event) {
  if (event == kExit) {
    LeaveShown();
    return;
  }
  if (S.pagesActive) PagesEvent(event);
  // Leaving for the main menu or another application closes the chart.
  if (S.child != HMI_APP_SHOWN) return;
  if (S.valuesActive) ValuesEvent(event);
}

void Key(uint8_t action, HmiChartEvent release, HmiChartEvent press, HmiChartEvent hold, HmiChartEvent long_hold) {
  const HmiChartEvent event = HmiAppKeyEvent({release, press, hold, long_hold}, action);
  // An action that maps to HMI_EVENT_NONE does not run the chart.
  if (event != HMI_EVENT_NONE) Send(event);
}

}  // namespace

void hmi_fuel_econ_model_init(void) { _sfEvent_hmi_fuel_econ_model_ = HMI_EVENT_NONE; }

void hmi_fuel_econ_model_init_data(void) {
  D = FuelData{};
  S = FuelState{};
}

void hmi_fuel_econ_model_gateway(void) {
  // Copied first, because a page change sends another event through the same variable from inside
  // this run.
  const HmiChartEvent event = _sfEvent_hmi_fuel_econ_model_;
  if (HmiAppGatewayTop(S, event, kStart, kEnter, EnterShown)) Shown(event);
}

void hmi_fuel_econ_model_start(void) { Send(kStart); }
void hmi_fuel_econ_model_tick(void) { Send(kTick); }
void hmi_fuel_econ_model_enter(void) { Send(kEnter); }
void hmi_fuel_econ_model_exit(void) { Send(kExit); }
void hmi_fuel_econ_model_unitsChanged(void) { Send(kUnitsChanged); }

void hmi_fuel_econ_model_onKeyPrev(uint8_t action) { Key(action, 25, kPrevPress, HMI_EVENT_NONE, 2); }
void hmi_fuel_econ_model_onKeyForward(uint8_t action) { Key(action, 15, kForwardPress, HMI_EVENT_NONE, 4); }
// OK is the one key here with a hold event, which starts the reset. Letting go then cancels it,
// and the long hold completes it.
void hmi_fuel_econ_model_onKeyOk(uint8_t action) { Key(action, kOkRelease, kOkPress, kOkHold, kOkLong); }
void hmi_fuel_econ_model_onKeyBack(uint8_t action) { Key(action, 0, kBackPress, HMI_EVENT_NONE, 5); }
void hmi_fuel_econ_model_onKeyNext(uint8_t action) { Key(action, 10, kNextPress, HMI_EVENT_NONE, 24); }

// Covers both result messages as well as the hold itself, so it stays 1 until the normal prompt is
// back or the chart is left.
uint8_t hmi_fuel_econ_model_isResetShown(void) {
  return S.values == kResetting || S.values == kResetCancelled || S.values == kResetComplete ? 1 : 0;
}
