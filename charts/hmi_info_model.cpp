// Information chart: the menu (Sentrel page, System Check and the warnings
// count), the review of the active warnings in the pop-up, the system check
// list with its trailer brake detail, and the restricted-key page.
#include <cstdio>
#include <cstring>

#include "charts/hmi_app_chart.h"
#include "charts/hmi_info_model_data.h"
#include "charts/hmi_system_model.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"
#include "warnings/wrn_mgr.h"
#include "warnings/wrn_popup.h"

// Drives the information screens as nested states held in S: a shown item, its menu or page, and
// below that the warning review or the system check list with its detail. Public functions turn
// keys, ticks and notices into events; the gateway passes them to Shown, which hands them down to
// the handler of the current state. The list is built as records in R and drawn through a
// four-line window. Ticks compare received values with caches in S and redraw on a difference, so
// a state change has to refresh the caches it relies on.
HmiChartEvent _sfEvent_hmi_info_model_;
HmiInfoChartState stHmiInfoModel;
static_assert(HmiChartState<HmiInfoChartState>);
// Filled from the front by the system check builder, with S.lines holding the count. One build
// adds at most five records, so the array needs room for five.
InfoInactiveWarning tInfoInactiveWarnings[HMI_INFO_RECORDS];

namespace {

HmiInfoChartState& S = stHmiInfoModel;
InfoInactiveWarning* const R = tInfoInactiveWarnings;

constexpr uint16_t kTextInformation = 39;
constexpr uint16_t kTextTrailerGain = 156;
constexpr uint16_t kTextSentrelItem = 312;
constexpr uint16_t kTextBlank = 372;
constexpr uint16_t kTextDoors = 373;
constexpr uint16_t kTextBrakes = 374;
constexpr uint16_t kTextFuelLevel = 376;
constexpr uint16_t kTextOilLife = 377;
constexpr uint16_t kTextTrailerBrake = 378;
constexpr uint16_t kTextOk = 379;
constexpr uint16_t kTextSystemCheck = 381;
constexpr uint16_t kTextWarning = 423;
constexpr uint16_t kTextWarnings = 424;
constexpr uint16_t kTextNoSentrels = 425;
constexpr uint16_t kTextSentrel = 426;
constexpr uint16_t kTextSentrels = 427;
constexpr uint16_t kTextNoAdminKeys = 428;
constexpr uint16_t kTextAdminKey = 429;
constexpr uint16_t kTextAdminKeys = 430;
constexpr uint16_t kTextSentrelMi = 431;
constexpr uint16_t kTextSentrelKm = 432;
constexpr uint16_t kTextMiToEmpty = 433;
constexpr uint16_t kTextKmToEmpty = 434;

constexpr uint16_t kModePlain = 0;
constexpr uint16_t kModeValue = 1;
constexpr uint16_t kModeOpens = 2;
constexpr uint16_t kModeWarnings = 3;
constexpr uint16_t kColourSelected = 0;
constexpr uint16_t kColourUnselected = 5;
constexpr uint16_t kColourAmber = 6;
constexpr uint16_t kColourValue = 7;

constexpr uint16_t kIconsInfo = 6;
constexpr uint16_t kScrollLayoutMenu = 2;
constexpr uint8_t kCacheUnset = 99;
constexpr uint32_t kDistanceUnset = 999999;
// No reading can take it: distances to empty end at 999, oil life at 100.
constexpr uint16_t kDistanceInvalid = 0xFFFF;
constexpr uint8_t kOilInvalid = 255;
constexpr uint32_t kGainMax = 100;
constexpr uint32_t kOutputMax = 10;
// Texts sent to the display hold at most 30 characters.
constexpr size_t kTextBytes = 31;

constexpr const HmiInfoLineObjects* kLine = kHmiInfoLines;

void Send(HmiChartEvent event) { HmiChartSend(&_sfEvent_hmi_info_model_, event, hmi_info_model_gateway); }

// `number` followed by the current language's text `id`, cut to `size` - 1.
void Join(char* out, size_t size, const char* number, uint16_t id) {
  char label[HMI_LNG_MAX_TEXT_BYTES];
  // Without a text for the id the number stands alone, since the label becomes an empty string.
  if (!HmiLngGetText(id, label)) label[0] = '\0';
  std::snprintf(out, size, "%s%s", number, label);
}

// "%2u " of n followed by the text for one or for more.
void CountText(char* out, size_t size, unsigned n, uint16_t one, uint16_t more) {
  char number[8];
  // The number is padded to two places, so 3 gives " 3 " and 12 gives "12 ", and the labels start
  // in the same column.
  std::snprintf(number, sizeof number, "%2u ", n);
  Join(out, size, number, n == 1 ? one : more);
}

uint8_t Metric() { return hmi_system_model_unitsMetric() == 1 ? 1 : 0; }

// ---- warnings ------------------------------------------------------------------

bool Reviewable(uint16_t id) {
  // Both conditions must hold: the warning is active and its properties do not keep it out of the
  // review.
  return tWrnProperties[id].notInReview == 0 && (WrnMgrGetStatus(id) & WrnStatusActive) != 0;
}

uint16_t ReviewCount() {
  uint16_t n = 0;
  for (uint16_t id = 0; id < WRN_PROPERTIES_COUNT; ++id) {
    if (Reviewable(id)) ++n;
  }
  return n;
}

uint8_t TakeCountCache() {
  // The count is stored in eight bits, and WarningCountChanged narrows its fresh count the same
  // way before comparing. Taking the cache on a state change keeps the next tick from reporting a
  // difference that is already accounted for.
  S.countCache = static_cast<uint8_t>(ReviewCount());
  return S.countCache;
}

uint8_t ShowWarning(uint16_t id) {
  WrnPopupShow(id);
  HmiGfxMarkChanged();
  return static_cast<uint8_t>(id);
}

uint8_t hmi_info_model_showNextWarning(uint8_t id) {
  // The search begins after `id`, so passing 0 begins at warning 1. The wider counter lets `id` +
  // 1 pass 255 without wrapping to 0.
  for (uint16_t k = static_cast<uint16_t>(id) + 1; k <= WRN_POPUP_ID_MAX; ++k) {
    if (Reviewable(k)) return ShowWarning(k);
  }
  // Returning the argument unchanged is how callers learn that no later warning was found; nothing
  // is drawn in that case.
  return id;
}

uint8_t hmi_info_model_showPreviousWarning(uint8_t id) {
  // The counter drops before each test, so the search covers `id` - 1 down to 1. An `id` above the
  // maximum starts at the maximum itself, and 0 skips the loop and comes straight back.
  for (uint16_t k = id > WRN_POPUP_ID_MAX ? WRN_POPUP_ID_MAX + 1 : id; k > 1;) {
    --k;
    if (Reviewable(k)) return ShowWarning(k);
  }
  return id;
}

// ---- menu ----------------------------------------------------------------------

void SetLine(uint8_t n, uint16_t mode, uint16_t colour) {
  // Lines are numbered from 1 as on the display, while the object table starts at 0.
  HmiGfxSetValue(kLine[n - 1].mode, mode);
  HmiGfxSetValue(kLine[n - 1].colour, colour);
}

void BlankLine(uint8_t n) {
  HmiGfxSetValue(kLine[n - 1].mode, kModePlain);
  HmiGfxSetLanguageText(kLine[n - 1].text, kTextBlank);
}

void ShowWarningsLine(uint8_t n, uint16_t count) {
  char text[kTextBytes];
  CountText(text, sizeof text, count, kTextWarning, kTextWarnings);
  HmiGfxSetValue(kLine[n - 1].mode, kModeWarnings);
  HmiGfxSetText(kLine[n - 1].text, text);
  HmiGfxSetValue(kLine[n - 1].colour, kColourAmber);
}

void hmi_info_model_showMenu() {
  HmiGfxSetValue(HMI_ANIM_icons_gears_deck, 1);
  HmiGfxSetValue(HMI_ANIM_odo_deck, 1);
  HmiGfxSetValue(HMI_ANIM_tell_tales_deck, 1);
  HmiGfxSetValue(HMI_ANIM_info_deck, 1);
  HmiGfxSetLanguageText(HMI_ANIM_info_title_text, kTextInformation);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  HmiGfxSetValue(HMI_ANIM_main_icons_display, 0);
  HmiGfxSetValue(HMI_ANIM_info_deck, 2);
  HmiGfxSetValue(HMI_ANIM_info_menu_1_icons, kIconsInfo);
  HmiGfxSetLanguageText(HMI_ANIM_info_menu_1_title_text, kTextInformation);
  HmiGfxSetValue(HMI_ANIM_info_menu_1_selection, 1);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  SetLine(1, kModeOpens, kColourSelected);
  for (uint8_t n = 2; n <= 4; ++n) BlankLine(n);
  // OK and Forward in the System Check item's menu choose between review and list by this stored
  // count, so they match what the menu displays.
  S.reviewCount = ReviewCount();
  S.sentrelAvailable = HmiRxGetSentrelAvailable() == 1 ? 1 : 0;
  if (S.sentrelAvailable) {
    HmiGfxSetLanguageText(kLine[0].text, kTextSentrelItem);
    SetLine(2, kModePlain, kColourUnselected);
    HmiGfxSetLanguageText(kLine[1].text, kTextSystemCheck);
    if (S.reviewCount != 0) ShowWarningsLine(3, S.reviewCount);
  } else {
    HmiGfxSetLanguageText(kLine[0].text, kTextSystemCheck);
    if (S.reviewCount != 0) ShowWarningsLine(2, S.reviewCount);
  }
}

void CursorOnSystemCheck() {
  if (!S.sentrelAvailable) return;
  HmiGfxSetValue(HMI_ANIM_info_menu_1_selection, 2);
  SetLine(1, kModePlain, kColourUnselected);
  SetLine(2, kModeOpens, kColourSelected);
  HmiGfxMarkChanged();
}

// Back in the System Check item's menu with the cursor on System Check.
void SystemCheckMenu() {
  hmi_info_model_showMenu();
  S.subPage = 0;
  S.checkChild = 0;
  S.systemCheckChild = HMI_INFO_MENU;
  TakeCountCache();
  CursorOnSystemCheck();
  // Without Sentrel the menu's own drawing is all there is to show.
  if (!S.sentrelAvailable) HmiGfxMarkChanged();
}

// ---- system check list -----------------------------------------------------------

void OilValue(char* out) {
  // `out` must have room for HMI_INFO_VALUE_BYTES; the size is not passed in.
  if (HmiRxGetOilLifeInvalid()) {
    std::snprintf(out, HMI_INFO_VALUE_BYTES, "--");
  } else {
    // Padded to three digits before the percent sign, so 45 becomes " 45%".
    std::snprintf(out, HMI_INFO_VALUE_BYTES, "%3u%%", static_cast<unsigned>(HmiRxGetOilLifePercent()));
  }
}

void FuelValue(char* out) {
  char number[8];
  if (HmiRxGetFuelDataInvalid()) {
    // Four characters, as many as a padded distance with its space, so the unit label keeps its
    // column.
    std::snprintf(number, sizeof number, "--- ");
  } else {
    const uint32_t d = HmiRxGetDistanceToEmpty();
    std::snprintf(number, sizeof number, "%3u ", static_cast<unsigned>(d > 999 ? 999 : d));
  }
  Join(out, HMI_INFO_VALUE_BYTES, number, Metric() ? kTextKmToEmpty : kTextMiToEmpty);
}

InfoInactiveWarning& NewRecord(uint8_t* n, uint16_t text, uint8_t mode) {
  InfoInactiveWarning& r = R[(*n)++];
  // Clears the slot before filling it, so a value left by an earlier build cannot show up under a
  // new line. The returned reference points into R and is valid for filling only until the next
  // build reuses the slot.
  r = InfoInactiveWarning{};
  r.text = text;
  r.colour = kColourUnselected;
  r.mode = mode;
  if (mode == kModeValue) r.valueColour = kColourValue;
  return r;
}

// Lists only items whose own condition is clear: doors, for example, appear while no door-ajar bit
// is set. The order is a rule for other code, because TickRefresh expects oil life, if listed, as
// the first record and fuel level, if listed, as the last. A new item belongs between those two.
// The result may be 0.
uint8_t hmi_info_model_buildSystemCheck() {
  uint8_t n = 0;
  if (HmiRxGetOilChangeBits() == 0 && HmiRxGetOilLifeAvailable()) {
    OilValue(NewRecord(&n, kTextOilLife, kModeValue).value);
  }
  if (HmiRxGetDoorAjarBits() == 0) {
    InfoInactiveWarning& r = NewRecord(&n, kTextDoors, kModeValue);
    r.valueTextId = kTextOk;
    std::snprintf(r.value, sizeof r.value, "OK");
  }
  if ((HmiRxGetCheckBrakeSystem() & 1) == 0 && (HmiRxGetBrakeStatusBits() & 1) == 0) {
    InfoInactiveWarning& r = NewRecord(&n, kTextBrakes, kModeValue);
    r.valueTextId = kTextOk;
    std::snprintf(r.value, sizeof r.value, "OK");
  }
  // Listed only when the three lowest status bits are clear and the brake controller is available.
  if ((HmiRxGetTrailerStatusBits() & 0x7) == 0 && HmiRxGetTrailerBrakeCtrlAvailable()) {
    NewRecord(&n, kTextTrailerBrake, kModeOpens);
  }
  if (HmiRxGetFuelLevelLow() == 0) {
    FuelValue(NewRecord(&n, kTextFuelLevel, kModeValue).value);
  }
  return n;
}

// Rebuilds the records and everything derived from them, but not the cursor. The caller sets or
// limits S.currentLine and handles an empty list before drawing.
void hmi_info_model_initSystemCheck() {
  HmiGfxSetLanguageText(HMI_ANIM_info_menu_1_title_text, kTextSystemCheck);
  S.lines = hmi_info_model_buildSystemCheck();
  TakeCountCache();
  const uint32_t d = HmiRxGetDistanceToEmpty();
  // Capped like the number in the record, so the next tick sees no change if the distance stays
  // the same, even above 999.
  S.distanceToEmpty = static_cast<uint16_t>(d > 999 ? 999 : d);
  S.previousDistanceToEmpty = S.distanceToEmpty;
  // From the new list alone: a trailer line of an older list would open the
  // detail from whatever line now stands there.
  S.trailerLine = 0;
  for (uint8_t k = 1; k <= S.lines; ++k) {
    if (R[k - 1].text == kTextTrailerBrake) S.trailerLine = k;
  }
}

uint8_t FirstRecord() { return static_cast<uint8_t>((S.currentLine - 1) / 4); }

// Position of the cursor line on the display for the current line.
uint8_t PositionOf(uint8_t line, uint8_t lines) {
  if (lines <= 4) return line;
  if (line > lines / 4 * 4) return static_cast<uint8_t>(line - lines + 4);
  if (line % 4 == 0) return 4;
  return line;
}

void hmi_info_model_showSystemCheckLines() {
  const uint8_t first = FirstRecord();
  for (uint8_t n = 1; n <= 4; ++n) {
    const uint8_t k = static_cast<uint8_t>(first + n - 1);
    if (k < S.lines) {
      const InfoInactiveWarning& r = R[k];
      const HmiInfoLineObjects& o = kLine[n - 1];
      HmiGfxSetLanguageText(o.text, r.text);
      HmiGfxSetValue(o.mode, r.mode);
      HmiGfxSetValue(o.colour, r.colour);
      HmiGfxSetText(o.endText, r.value);
      HmiGfxSetValue(o.endColour, r.valueColour);
    } else if (n >= 2) {
      BlankLine(n);
    }
  }
}

// Recolours all four lines, which also removes the highlight from the previous position.
void hmi_info_model_highlightLine(uint8_t position) {
  HmiGfxSetValue(HMI_ANIM_info_menu_1_selection, position);
  for (uint8_t n = 1; n <= 4; ++n) {
    HmiGfxSetValue(kLine[n - 1].colour, n == position ? kColourSelected : kColourUnselected);
  }
}

void ShowScrollBar() {
  // Rounds up to whole pages: 4 lines give 1 and need no bar, 5 lines give 2.
  const uint16_t pages = static_cast<uint16_t>((S.lines + 3) / 4);
  // Under the trailer brake detail the bar waits for the detail to close.
  if (pages >= 2 && S.checkChild != HMI_INFO_TRAILER_DETAIL) {
    HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 1);
    HmiGfxSetScrollBar(kScrollLayoutMenu, pages, static_cast<uint16_t>(FirstRecord() + 1));
  } else {
    // A list that shrank to one page takes its bar with it.
    HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  }
}

void DrawList() {
  // The records carry the unselected colour, so the lines are written first and the highlight is
  // laid over them.
  hmi_info_model_showSystemCheckLines();
  hmi_info_model_highlightLine(S.position);
  ShowScrollBar();
  HmiGfxMarkChanged();
}

// Rewrites only the value texts of the window, so titles and the cursor's colours stay as they
// are. `first` is a record index as returned by FirstRecord.
void hmi_info_model_refreshLineValues(uint8_t first) {
  for (uint8_t n = 1; n <= 4; ++n) {
    const uint8_t k = static_cast<uint8_t>(first + n - 1);
    if (k < S.lines) {
      HmiGfxSetText(kLine[n - 1].endText, R[k].value);
    } else if (n >= 2) {
      BlankLine(n);
    }
  }
}

// Opens the list from its first line, or reports that it has no record.
bool OpenSystemCheck() {
  // An empty list leaves the menu as it is, its title too.
  if (hmi_info_model_buildSystemCheck() == 0) return false;
  S.currentLine = 1;
  S.position = 1;
  // The build above served as the test for an empty list; this call builds again and stores the
  // length, trailer line and caches.
  hmi_info_model_initSystemCheck();
  S.systemCheckChild = HMI_INFO_SUB_PAGE;
  S.subPage = HMI_INFO_SYSTEM_CHECK;
  S.checkChild = HMI_INFO_LIST;
  DrawList();
  return true;
}

// The list built again where the cursor stood, kept inside the new list.
void RestartSystemCheck() {
  hmi_info_model_initSystemCheck();
  if (S.lines == 0) {
    // The detail lies in the pop-up, which the menu drawing does not hide, so it is closed here
    // before the list goes away.
    if (S.checkChild == HMI_INFO_TRAILER_DETAIL) HmiGfxSetValue(HMI_ANIM_warnings_deck, 0);
    SystemCheckMenu();
    return;
  }
  // If the list shrinks from 5 lines to 3 while the cursor is on 5, the cursor moves to 3.
  // S.checkChild is kept, so an open detail stays open over the redrawn list.
  if (S.currentLine > S.lines) S.currentLine = S.lines;
  if (S.currentLine == 0) S.currentLine = 1;
  S.position = PositionOf(S.currentLine, S.lines);
  DrawList();
}

void hmi_info_model_moveCursor(bool up) {
  if (S.checkChild == HMI_INFO_TRAILER_DETAIL) return;
  if (up) {
    // The cursor stops at both ends and does not wrap.
    if (S.currentLine > 1) --S.currentLine;
  } else if (S.currentLine < S.lines) {
    ++S.currentLine;
  }
  S.position = PositionOf(S.currentLine, S.lines);
  // Drawing is left to the handler of this event, which calls DrawList. It is sent even when the
  // cursor could not move.
  Send(HMI_INFO_EVENT_CURSOR_MOVED);
}

void LeaveReview() {
  HmiGfxSetValue(HMI_ANIM_warnings_deck, 0);
  S.trailerLine = 0;
  // After the last warning the user lands in the system check list, or in the menu if the list
  // would have no record.
  if (!OpenSystemCheck()) SystemCheckMenu();
}

// ---- trailer brake detail ----------------------------------------------------------

void OpenTrailerDetail() {
  S.checkChild = HMI_INFO_TRAILER_DETAIL;
  const uint32_t bits = static_cast<uint32_t>(HmiRxGetTrailerStatusBits());
  // The list offers this line only while these bits are clear, but they can change between the
  // building of the list and the key press, so they are read again here.
  if ((bits & 0x3) == 0) {
    S.detailContent = 1;
    // With the two low bits clear, bit 0x40 decides which of the two pop-ups opens;
    // S.detailContent then lets the ticks update it.
    if (bits & 0x40) {
      WrnPopupShowTrailerBrakeGainOutput();
    } else {
      WrnPopupShowTrailerBrakeGainNoTrailer();
    }
  } else {
    // A trailer fault opens the pop-up without content: hide what the last
    // pop-up left in it (its layout and icon).
    S.detailContent = 0;
    HmiGfxSetValue(HMI_ANIM_warnings_config, 0);
    HmiGfxSetValue(HMI_ANIM_warnings_icons_deck, 0);
  }
  HmiGfxSetValue(HMI_ANIM_warnings_deck, 1);
  // The list's bar would stand over the pop-up; closing the detail redraws it.
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  HmiGfxMarkChanged();
}

void RefreshTrailerDetail() {
  // A detail opened without content must stay empty, so there is nothing to update.
  if (!S.detailContent) return;
  const uint32_t g = HmiRxGetTrailerBrakeGain();
  const uint32_t o = HmiRxGetTrailerBrakeOutput();
  // Limited before narrowing to eight bits: a gain of 300 becomes 100, whereas a plain cast would
  // give 44.
  const uint8_t gain = static_cast<uint8_t>(g < kGainMax ? g : kGainMax);
  const uint8_t output = static_cast<uint8_t>(o < kOutputMax ? o : kOutputMax);
  if (gain == S.trailerGainCache && output == S.trailerOutputCache) return;
  char label[HMI_LNG_MAX_TEXT_BYTES];
  if (!HmiLngGetText(kTextTrailerGain, label)) label[0] = '\0';
  char text[kTextBytes];
  // The gain counts tenths: 65 is written as " 6.5" and 100 as "10.0".
  std::snprintf(text, sizeof text, "%s %2u.%1u", label, static_cast<unsigned>(gain / 10),
                static_cast<unsigned>(gain % 10));
  HmiGfxSetText(HMI_ANIM_warnings_line_1_text, text);
  HmiGfxSetValue(HMI_ANIM_warnings_bar_graph_value, output);
  S.trailerGainCache = gain;
  S.trailerOutputCache = output;
  HmiGfxMarkChanged();
}

// ---- tick refresh and warning check ---------------------------------------------------

void TickRefresh() {
  if (S.lines >= 1 && R[0].text == kTextOilLife && S.currentLine >= 1 && S.currentLine <= 4) {
    if (HmiRxGetOilLifeInvalid()) {
      // The flag limits the dashes to one drawing for each stretch of invalid data.
      if (!S.oilInvalidShown) {
        S.oilInvalidShown = 1;
        // No percentage up to 100 equals this, so the first such reading after the invalid stretch
        // is drawn.
        S.oilLifeCache = kOilInvalid;
        OilValue(R[0].value);
        HmiGfxSetText(kLine[0].endText, R[0].value);
        HmiGfxMarkChanged();
      }
    } else {
      S.oilInvalidShown = 0;
      const uint32_t p = HmiRxGetOilLifePercent();
      if (p != S.oilLifeCache) {
        S.oilLifeCache = static_cast<uint8_t>(p > 100 ? 100 : p);
        OilValue(R[0].value);
        HmiGfxSetText(kLine[0].endText, R[0].value);
        HmiGfxMarkChanged();
      }
    }
  }
  // Fuel level is added last by the builder, so testing the final record is enough to find it.
  if (S.lines >= 1 && R[S.lines - 1].text == kTextFuelLevel) {
    InfoInactiveWarning& fuel = R[S.lines - 1];
    if (HmiRxGetFuelDataInvalid()) {
      if (!S.fuelInvalidShown) {
        S.fuelInvalidShown = 1;
        FuelValue(fuel.value);
        S.distanceToEmpty = kDistanceInvalid;
        S.previousDistanceToEmpty = kDistanceInvalid;
        hmi_info_model_refreshLineValues(FirstRecord());
        HmiGfxMarkChanged();
      }
    } else {
      S.fuelInvalidShown = 0;
      const uint32_t d = HmiRxGetDistanceToEmpty();
      S.distanceToEmpty = static_cast<uint16_t>(d > 999 ? 999 : d);
      // The comparison uses capped values, so movement above 999 causes no redraw.
      if (S.distanceToEmpty != S.previousDistanceToEmpty) {
        S.previousDistanceToEmpty = S.distanceToEmpty;
        FuelValue(fuel.value);
        hmi_info_model_refreshLineValues(FirstRecord());
        HmiGfxMarkChanged();
      }
    }
  }
}

// Reports whether the number of reviewable warnings changed since the last look.
bool WarningCountChanged() {
  const uint8_t n = static_cast<uint8_t>(ReviewCount());
  if (n == S.countCache) return false;
  // The new count is stored at once, so each change is reported a single time and the caller has
  // to act on it.
  S.countCache = n;
  return true;
}

// ---- Sentrel page --------------------------------------------------------------------

void ShowSentrelLine1() {
  const uint8_t n = S.sentrelCountCache;
  if (n == 0) {
    HmiGfxSetLanguageText(HMI_ANIM_info_menu_2_line_1_text, kTextNoSentrels);
    return;
  }
  char text[kTextBytes];
  CountText(text, sizeof text, n, kTextSentrel, kTextSentrels);
  HmiGfxSetText(HMI_ANIM_info_menu_2_line_1_text, text);
}

void ShowSentrelLine2() {
  // With no Sentrels the distance line is blank, so this line depends on the count as well as on
  // the distance.
  if (S.sentrelCountCache == 0) {
    HmiGfxSetLanguageText(HMI_ANIM_info_menu_2_line_2_text, kTextBlank);
    return;
  }
  char number[16];
  if (S.odometerInvalid) {
    // As long as a formatted distance, which keeps the unit in place.
    std::snprintf(number, sizeof number, "------.- ");
  } else {
    // The distance counts tenths, and the limit holds it to six digits before the point: 123456 is
    // shown as " 12345.6" and the largest value as "999999.9".
    const uint32_t d = S.sentrelDistanceCache > 9999999 ? 9999999 : S.sentrelDistanceCache;
    std::snprintf(number, sizeof number, "%6u.%1u ", static_cast<unsigned>(d / 10), static_cast<unsigned>(d % 10));
  }
  char text[kTextBytes];
  Join(text, sizeof text, number, Metric() ? kTextSentrelKm : kTextSentrelMi);
  HmiGfxSetText(HMI_ANIM_info_menu_2_line_2_text, text);
}

void ShowSentrelLine3() {
  const uint8_t n = S.adminKeyCache;
  if (n == 0) {
    HmiGfxSetLanguageText(HMI_ANIM_info_menu_2_line_3_text, kTextNoAdminKeys);
    return;
  }
  char text[kTextBytes];
  CountText(text, sizeof text, n, kTextAdminKey, kTextAdminKeys);
  HmiGfxSetText(HMI_ANIM_info_menu_2_line_3_text, text);
}

// Two digits is the width the count texts are laid out for.
uint8_t ReadCount(uint32_t v) { return static_cast<uint8_t>(v > 99 ? 99 : v); }

void ReadSentrelDistance() {
  S.sentrelDistanceCache = HmiRxGetSentrelDistance();
  const uint32_t status = HmiRxGetOdometerStatus();
  // Status 1 and 2 both replace the distance by dashes; any other status shows the number.
  S.odometerInvalid = (status == 1 || status == 2) ? 1 : 0;
}

void OpenSentrelPage() {
  S.sentrelChild = HMI_INFO_SENTREL_PAGE;
  HmiGfxSetValue(HMI_ANIM_info_deck, 3);
  HmiGfxSetValue(HMI_ANIM_info_menu_2_icons, kIconsInfo);
  HmiGfxSetLanguageText(HMI_ANIM_info_menu_2_title_text, kTextSentrel);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  S.adminKeyCache = kCacheUnset;
  ReadSentrelDistance();
  S.sentrelCountCache = ReadCount(HmiRxGetSentrelCount());
  ShowSentrelLine1();
  ShowSentrelLine2();
  S.adminKeyCache = ReadCount(HmiRxGetAdminKeyCount());
  ShowSentrelLine3();
  HmiGfxMarkChanged();
}

void RefreshSentrelPage() {
  bool changed = false;
  const uint8_t count = ReadCount(HmiRxGetSentrelCount());
  const uint8_t admin = ReadCount(HmiRxGetAdminKeyCount());
  // The old distance and validity are saved because the next read overwrites them in S; without
  // these copies no change could be detected.
  const uint32_t distance = S.sentrelDistanceCache;
  const uint8_t invalid = S.odometerInvalid;
  ReadSentrelDistance();
  if (count != S.sentrelCountCache) {
    S.sentrelCountCache = count;
    ShowSentrelLine1();
    ShowSentrelLine2();
    changed = true;
  } else if (distance != S.sentrelDistanceCache || invalid != S.odometerInvalid) {
    ShowSentrelLine2();
    changed = true;
  }
  if (admin != S.adminKeyCache) {
    S.adminKeyCache = admin;
    ShowSentrelLine3();
    changed = true;
  }
  // Ticks that find nothing new leave the display unmarked.
  if (changed) HmiGfxMarkChanged();
}

// ---- states ------------------------------------------------------------------------

void LeaveShown() {
  S.checkChild = 0;
  S.subPage = 0;
  S.systemCheckChild = 0;
  S.sentrelChild = 0;
  S.shownChild = 0;
  // The list may have left its bar on, and it must not remain over the next screen.
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  HmiGfxMarkChanged();
  S.child = HMI_APP_IDLE;
}

void EnterSystemCheckItemMenu() {
  // Changes only the state; drawing, if needed, is up to the caller.
  S.sentrelChild = 0;
  S.shownChild = HMI_INFO_SYSTEM_CHECK_ITEM;
  S.systemCheckChild = HMI_INFO_MENU;
  TakeCountCache();
}

void SentrelItem(HmiChartEvent e) {
  if (e == HMI_INFO_EVENT_TICK && !S.sentrelAvailable) {
    EnterSystemCheckItemMenu();
    HmiGfxMarkChanged();
    return;
  }
  if (S.sentrelChild == HMI_INFO_MENU) {
    switch (e) {
      // The menu has two selectable items, so either direction leads to the other one.
      case HMI_INFO_EVENT_PREV_PRESS:
      case HMI_INFO_EVENT_NEXT_PRESS:
        EnterSystemCheckItemMenu();
        CursorOnSystemCheck();
        break;
      case HMI_INFO_EVENT_OK_PRESS:
      case HMI_INFO_EVENT_FORWARD_PRESS:
        OpenSentrelPage();
        break;
      case HMI_INFO_EVENT_BACK_PRESS:
        hmi_info_model_showMenu();
        hmi_system_model_requestScreen(HMI_SCREEN_MAIN_MENU);
        break;
      case HMI_INFO_EVENT_TICK:
        WarningCountChanged();
        break;
      default:
        break;
    }
  } else if (S.sentrelChild == HMI_INFO_SENTREL_PAGE) {
    switch (e) {
      case HMI_INFO_EVENT_BACK_PRESS:
        S.sentrelChild = HMI_INFO_MENU;
        TakeCountCache();
        hmi_info_model_showMenu();
        HmiGfxMarkChanged();
        break;
      case HMI_INFO_EVENT_TICK:
        RefreshSentrelPage();
        break;
      case HMI_INFO_EVENT_UNITS:
        ReadSentrelDistance();
        ShowSentrelLine2();
        HmiGfxMarkChanged();
        break;
      default:
        break;
    }
  }
}

void Review(HmiChartEvent e) {
  switch (e) {
    case HMI_INFO_EVENT_OK_PRESS:
    case HMI_INFO_EVENT_NEXT_PRESS:
      S.nextWarning = hmi_info_model_showNextWarning(S.currentWarning);
      // An unchanged id means the current warning was the last one, so OK or Next ends the review.
      if (S.nextWarning != S.currentWarning) {
        S.currentWarning = S.nextWarning;
      } else {
        LeaveReview();
      }
      break;
    case HMI_INFO_EVENT_PREV_PRESS:
      // At the first warning the search returns the same id, and the review simply stays there.
      S.nextWarning = hmi_info_model_showPreviousWarning(S.currentWarning);
      S.currentWarning = S.nextWarning;
      break;
    case HMI_INFO_EVENT_TICK:
      // When the displayed warning ends, the review moves to the next one, or to an earlier one if
      // there is none after it. It closes only when neither search finds another.
      if ((WrnMgrGetStatus(S.currentWarning) & WrnStatusActive) == 0) {
        S.nextWarning = hmi_info_model_showNextWarning(S.currentWarning);
        if (S.nextWarning == S.currentWarning) S.nextWarning = hmi_info_model_showPreviousWarning(S.currentWarning);
        if (S.nextWarning != S.currentWarning) {
          S.currentWarning = S.nextWarning;
        } else {
          LeaveReview();
        }
      }
      break;
    default:
      break;
  }
}

void SystemCheck(HmiChartEvent e) {
  switch (e) {
    case HMI_INFO_EVENT_TICK:
      // Runs under the trailer detail as well, so the records are up to date when the list comes
      // back.
      TickRefresh();
      if (S.checkChild == HMI_INFO_TRAILER_DETAIL) RefreshTrailerDetail();
      // A warning that appears or ends can add or remove list items, so a changed count triggers a
      // rebuild.
      if (WarningCountChanged()) RestartSystemCheck();
      return;
    case HMI_INFO_EVENT_UNITS:
      // The new unit reaches the lines on the display, not only the records.
      RestartSystemCheck();
      return;
    case HMI_INFO_EVENT_CURSOR_MOVED:
    case HMI_INFO_EVENT_DETAIL_CLOSED:
      DrawList();
      return;
    default:
      break;
  }
  if (S.checkChild == HMI_INFO_LIST) {
    switch (e) {
      case HMI_INFO_EVENT_PREV_PRESS:
        hmi_info_model_moveCursor(true);
        break;
      case HMI_INFO_EVENT_NEXT_PRESS:
      case HMI_INFO_EVENT_OK_PRESS:
        hmi_info_model_moveCursor(false);
        break;
      case HMI_INFO_EVENT_FORWARD_PRESS:
        // The other lines have nothing to open, so Forward does nothing on them.
        if (S.trailerLine != 0 && S.currentLine == S.trailerLine) OpenTrailerDetail();
        break;
      default:
        break;
    }
  } else if (S.checkChild == HMI_INFO_TRAILER_DETAIL) {
    if (e == HMI_INFO_EVENT_OK_PRESS || e == HMI_INFO_EVENT_BACK_PRESS) {
      HmiGfxSetValue(HMI_ANIM_warnings_deck, 0);
      HmiGfxMarkChanged();
      // Must be set before the event is sent: its handler redraws the list, and ShowScrollBar
      // keeps the bar hidden while the state is still the trailer detail.
      S.checkChild = HMI_INFO_LIST;
      Send(HMI_INFO_EVENT_DETAIL_CLOSED);
    }
  }
}

void SystemCheckItem(HmiChartEvent e) {
  // The step to the other item works only in the menu and only with Sentrel; inside a sub-page the
  // same keys go on to the review or the list.
  if ((e == HMI_INFO_EVENT_PREV_PRESS || e == HMI_INFO_EVENT_NEXT_PRESS) && S.sentrelAvailable &&
      S.systemCheckChild == HMI_INFO_MENU) {
    S.systemCheckChild = 0;
    S.shownChild = HMI_INFO_SENTREL_ITEM;
    S.sentrelChild = HMI_INFO_MENU;
    TakeCountCache();
    hmi_info_model_showMenu();
    HmiGfxMarkChanged();
    return;
  }
  // Whatever sub-page was open is given up for the menu rather than resumed.
  if (e == HMI_INFO_EVENT_POPUP_HIDDEN) {
    SystemCheckMenu();
    return;
  }
  if (S.systemCheckChild == HMI_INFO_MENU) {
    switch (e) {
      case HMI_INFO_EVENT_OK_PRESS:
      case HMI_INFO_EVENT_FORWARD_PRESS:
        if (S.reviewCount != 0) {
          S.systemCheckChild = HMI_INFO_SUB_PAGE;
          S.subPage = HMI_INFO_REVIEW;
          S.currentWarning = 0;
          HmiGfxSetValue(HMI_ANIM_warnings_deck, 1);
          // Starting from 0 finds the lowest reviewable id. A result of 0 therefore means none was
          // found, as the search begins at 1.
          S.nextWarning = hmi_info_model_showNextWarning(0);
          S.currentWarning = S.nextWarning;
          HmiGfxMarkChanged();
          // The count was taken at the menu's drawing; none left is no review.
          if (S.currentWarning == 0) LeaveReview();
        } else {
          S.trailerLine = 0;
          OpenSystemCheck();  // with no record the menu stays
        }
        break;
      case HMI_INFO_EVENT_TICK:
        // Draws the menu again so that its warnings line and the stored review count follow the
        // change.
        if (WarningCountChanged()) SystemCheckMenu();
        break;
      case HMI_INFO_EVENT_BACK_PRESS:
        hmi_system_model_requestScreen(HMI_SCREEN_MAIN_MENU);
        break;
      default:
        break;
    }
    return;
  }
  if (S.systemCheckChild != HMI_INFO_SUB_PAGE) return;
  // Back leaves the review or the list for the menu. Under the trailer detail it goes on to
  // SystemCheck, which closes just the detail.
  if (e == HMI_INFO_EVENT_BACK_PRESS && S.checkChild != HMI_INFO_TRAILER_DETAIL) {
    HmiGfxSetValue(HMI_ANIM_warnings_deck, 0);
    SystemCheckMenu();
    return;
  }
  if (S.subPage == HMI_INFO_REVIEW) {
    Review(e);
  } else if (S.subPage == HMI_INFO_SYSTEM_CHECK) {
    SystemCheck(e);
  }
}

void EnterShown() {
  S.child = HMI_APP_SHOWN;
  hmi_info_model_showMenu();
  HmiGfxMarkChanged();
  // Chosen whether or not Sentrel is available; the tick handling in SentrelItem moves on to
  // System Check when it is not.
  S.shownChild = HMI_INFO_SENTREL_ITEM;
  S.sentrelChild = HMI_INFO_MENU;
  TakeCountCache();
  hmi_info_model_showMenu();
  HmiGfxMarkChanged();
}

void Shown(HmiChartEvent e) {
  if (e == HMI_INFO_EVENT_EXIT) {
    LeaveShown();
    return;
  }
  if (S.shownChild == HMI_INFO_SENTREL_ITEM) {
    SentrelItem(e);
  } else if (S.shownChild == HMI_INFO_SYSTEM_CHECK_ITEM) {
    SystemCheckItem(e);
  }
}

// Only the presses act; releases and long holds have events of their own.
void Key(uint8_t action, HmiChartEvent release, HmiChartEvent press, HmiChartEvent long_hold) {
  const HmiChartEvent event = HmiAppKeyEvent({release, press, HMI_EVENT_NONE, long_hold}, action);
  if (event != HMI_EVENT_NONE) Send(event);
}

}  // namespace

void hmi_info_model_init(void) { _sfEvent_hmi_info_model_ = HMI_EVENT_NONE; }

void hmi_info_model_init_data(void) {
  S = HmiInfoChartState{};
  S.lines = 128;
  S.sentrelCountCache = kCacheUnset;
  S.adminKeyCache = kCacheUnset;
  S.sentrelDistanceCache = kDistanceUnset;
  for (InfoInactiveWarning& r : tInfoInactiveWarnings) r = InfoInactiveWarning{};
}

void hmi_info_model_gateway(void) {
  // Handlers can send further events, such as the cursor move, through the same variable. The
  // local copy keeps the event being handled from changing under them.
  const HmiChartEvent event = _sfEvent_hmi_info_model_;
  if (HmiAppGatewayTop(S, event, HMI_INFO_EVENT_START, HMI_INFO_EVENT_ENTER, EnterShown)) Shown(event);
}

void hmi_info_model_start(void) { Send(HMI_INFO_EVENT_START); }
void hmi_info_model_tick(void) { Send(HMI_INFO_EVENT_TICK); }
void hmi_info_model_enter(void) { Send(HMI_INFO_EVENT_ENTER); }
void hmi_info_model_exit(void) { Send(HMI_INFO_EVENT_EXIT); }
void hmi_info_model_unitsChanged(void) { Send(HMI_INFO_EVENT_UNITS); }
// Acted on in the System Check item only; the Sentrel item has no case for it.
void hmi_info_model_popupHidden(void) { Send(HMI_INFO_EVENT_POPUP_HIDDEN); }

void hmi_info_model_onKeyPrev(uint8_t action) { Key(action, 7, HMI_INFO_EVENT_PREV_PRESS, 20); }
void hmi_info_model_onKeyForward(uint8_t action) { Key(action, 31, HMI_INFO_EVENT_FORWARD_PRESS, 17); }
// In the list and in the review OK acts like Next; in the trailer detail it closes the pop-up.
void hmi_info_model_onKeyOk(uint8_t action) { Key(action, 3, HMI_INFO_EVENT_OK_PRESS, 9); }
void hmi_info_model_onKeyBack(uint8_t action) { Key(action, 26, HMI_INFO_EVENT_BACK_PRESS, 2); }
void hmi_info_model_onKeyNext(uint8_t action) { Key(action, 8, HMI_INFO_EVENT_NEXT_PRESS, 21); }
