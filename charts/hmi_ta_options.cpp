// TrailerOptions: the options menu on two pages, the change of the active
// trailer, the information texts, and renaming, deleting and the mileage
// reset over the trailers the vehicle controller stores.
#include "charts/hmi_ta_options.h"

#include <cstring>

#include "charts/hmi_system_model.h"
#include "charts/hmi_ta_trailer.h"
#include "charts/hmi_truck_apps_model_data.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"

// Drives the options menu and its six items from one event per call of HmiTaTrailerOptionsRun.
// O.screen says what is showing and O.item which option owns it; OptionRows dispatches on the
// screen first, then on the item, whose handler may keep a sub-state such as editState. The four
// trailer lists share one pattern: read the connected trailer, rebuild the table, take the counts,
// place the cursor, draw the page, then the highlight. T holds the menu position and the flags
// choosing where a list opens. HmiTaLeaveOptions needs item and screen still intact to undo the
// right drawing.
HmiTaOptionsState stHmiTaOptions;
static_assert(HmiChartState<HmiTaOptionsState>);

namespace {

HmiTruckAppsState& T = stHmiTruckAppsModel;
HmiTaOptionsState& O = stHmiTaOptions;

HmiChartEvent Event(void) { return _sfEvent_hmi_truck_apps_model_; }

constexpr uint16_t kTextBlank28 = 28;
constexpr uint16_t kTextInformation = 29;
constexpr uint16_t kTextPressOkToConfirm = 8;
constexpr uint16_t kTextResetting = 61;
constexpr uint16_t kTextResetComplete = 62;
constexpr uint16_t kTextResetCancelled = 63;
constexpr uint16_t kTextBlank = 372;
constexpr uint16_t kTextTowHaul = 447;
constexpr uint16_t kTextTbc = 448;
constexpr uint16_t kTextTowHaulFirst = 621;
constexpr uint16_t kTextChangeActive = 716;
constexpr uint16_t kTextDelete = 718;
constexpr uint16_t kTextRename = 720;
constexpr uint16_t kTextResetMileage = 721;
constexpr uint16_t kTextNameTrailer = 722;
constexpr uint16_t kTextOptions = 723;
constexpr uint16_t kTextConfirmDelete = 724;
constexpr uint16_t kTextAreYouSure = 725;
constexpr uint16_t kTextNoStored = 726;
constexpr uint16_t kTextPressOkToExit = 727;
constexpr uint16_t kTextPressOkToDelete = 728;
constexpr uint16_t kTextPress = 729;
constexpr uint16_t kTextToExit = 730;
constexpr uint16_t kTextHasBeenDeleted = 731;
constexpr uint16_t kItemTexts[HMI_TA_OPTION_COUNT] = {716, 717, 718, 719, 720, 721};

// The tick that brings popupTicks to 31 closes the deleted message; a key closes it sooner.
constexpr uint8_t kPopupTicks = 31;
// The result screen counts 41 ticks and leaves on the next one, since the handler tests before it
// counts.
constexpr uint8_t kResultTicks = 41;
constexpr uint8_t kBarMax = 67;
constexpr uint8_t kNameDoneTicks = 5;

// Screens within the rename, delete and reset lists.
constexpr uint8_t kEditList = 0, kEditEditor = 1, kEditDone = 2;
constexpr uint8_t kDeleteList = 0, kConfirmShown = 1, kDeletedEntry = 2, kDeletedShown = 3;
constexpr uint8_t kResetList = 0, kHoldWait = 1, kResetting = 2, kResetCancelled = 3, kResetComplete = 4;

}  // namespace

// Used by the change, rename and reset lists. HmiTaLeaveOptions also walks its colours to clear
// the connected trailer's mark.
const HmiTaListLook kHmiTaMenu2Look = {
    {HMI_ANIM_shared_menu_2_line_1_text, HMI_ANIM_shared_menu_2_line_2_text, HMI_ANIM_shared_menu_2_line_3_text,
     HMI_ANIM_shared_menu_2_line_4_text},
    {HMI_ANIM_shared_menu_2_line_1_color, HMI_ANIM_shared_menu_2_line_2_color, HMI_ANIM_shared_menu_2_line_3_color,
     HMI_ANIM_shared_menu_2_line_4_color},
    HMI_ANIM_shared_menu_2_selection,
    2,
    4};

namespace {

const HmiTaListLook& kMenu2Look = kHmiTaMenu2Look;
constexpr HmiTaListLook kDeleteLook = {
    {HMI_ANIM_trailer_delete_line_1_text, HMI_ANIM_trailer_delete_line_2_text, HMI_ANIM_trailer_delete_line_3_text,
     HMI_ANIM_trailer_delete_line_4_text},
    {HMI_ANIM_trailer_delete_line_1_color, HMI_ANIM_trailer_delete_line_2_color, HMI_ANIM_trailer_delete_line_3_color,
     HMI_ANIM_trailer_delete_line_4_color},
    HMI_ANIM_trailer_delete_selection,
    6,
    6};

// The Trailer Brake Controller text: 60 ids; with English units three of
// them are swapped for their miles versions.
constexpr uint16_t kTbcTexts[60] = {
    653, 654, 655, 656, 657, 658, 659, 660, 661, 662, 663, 664, 665, 666, 667, 668, 669, 670, 671, 672,
    673, 674, 675, 676, 677, 678, 679, 680, 681, 682, 683, 684, 686, 688, 689, 690, 692, 693, 694, 695,
    696, 697, 698, 699, 700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 712, 713, 714, 715};


void ShowMenu2Deck(uint16_t title) {
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck, 1);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_icons, 4);
  HmiGfxSetLanguageText(HMI_ANIM_shared_menu_2_title_text, title);
  // Restored here because the information texts and the delete list set the opacity to 0.
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck_opacity, 100);
}

void HideForList(void) {
  HmiTaClearInfoLines();
  HmiTaHideMenuDeck();
  HmiTaHideMainIcons();
}

// Entry of the connected trailer in a list of `stored` trailers (and, for the
// reset and change lists, the rows after them); 0 when it has none.
uint8_t StoredEntry(uint8_t number, uint8_t stored) { return number >= 1 && number <= stored ? number : 0; }

// Opening a list: from the menu the cursor goes to the connected trailer (entry
// 1 when it has none), kept after an action, else entry 1.
void PlaceOpening(HmiTaList* l, uint8_t* from_menu, uint8_t* keep) {
  // Count and connectedEntry must be current before this runs. The flag that decides is cleared as
  // it is used, so a later reopening at the end of the list falls through to entry 1.
  if (*from_menu == 1) {
    *from_menu = 0;
    l->page = 0;
    HmiTaListPlace(l, l->connectedEntry != 0 ? l->connectedEntry : 1);
  } else if (*keep == 1) {
    *keep = 0;
    // Placing the same cursor again clamps it to the new count and recomputes page and line.
    HmiTaListPlace(l, l->cursor);
  } else {
    HmiTaListPlace(l, 1);
  }
}

// ---- options menu ---------------------------------------------------------------

void ShowOptionsPage(uint8_t first_item, uint16_t selection, uint16_t scroll_page) {
  HmiTaClearConnectionPage();
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 9);
  HmiGfxSetValue(HMI_ANIM_trailer_options_icons, 4);
  HmiGfxSetValue(HMI_ANIM_trailer_options_selection, selection);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_options_title_text, kTextOptions);
  // first_item counts from 1: the first page passes 1 and shows items 1 to 4, the second passes 3
  // and shows items 3 to 6. Items 3 and 4 are on both.
  HmiGfxSetLanguageText(HMI_ANIM_trailer_options_line_1_text, kItemTexts[first_item - 1]);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_options_line_2_text, kItemTexts[first_item]);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_options_line_3_text, kItemTexts[first_item + 1]);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_options_line_4_text, kItemTexts[first_item + 2]);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 1);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_config, 2);
  HmiGfxSetScrollBar(4, 2, scroll_page);
  HmiGfxMarkChanged();
}

// O.item counts from 1 and T.optionsItem from 0. T keeps the position when O.item is cleared on
// leaving, so HmiTaEnterOptions can return to it.
void LandOnItem(uint8_t item) {
  O.item = item;
  O.screen = HMI_TA_SCREEN_MENU;
  T.optionsItem = static_cast<uint8_t>(item - 1);
  if (item == HMI_TA_OPTION_CHECKLIST) HmiTaSetConnectionTextMode(0);
}

void MoveOptions(uint8_t up) {
  const uint8_t from = O.item;
  const uint8_t to = up ? (from == 1 ? 6 : static_cast<uint8_t>(from - 1))
                        : (from == 6 ? 1 : static_cast<uint8_t>(from + 1));
  const uint8_t first = T.optionsPage == 0 ? 1 : 3;
  if (to >= first && to <= first + 3) {
    HmiGfxSetValue(HMI_ANIM_trailer_options_selection, static_cast<uint16_t>(to - first + 1));
  } else if (to >= 5) {
    T.optionsPage = 1;
    HmiTaShowOptionsPage2();
    // The page drawing set a default selection, so the real one is written after it.
    HmiGfxSetValue(HMI_ANIM_trailer_options_selection, static_cast<uint16_t>(to - 2));
  } else {
    T.optionsPage = 0;
    HmiTaShowOptionsPage1();
    HmiGfxSetValue(HMI_ANIM_trailer_options_selection, to);
  }
  LandOnItem(to);
  HmiGfxMarkChanged();
}

// Back from an item: the options menu with that item highlighted.
void BackToOptions(uint8_t item) {
  HmiTaHideScrollBar();
  HmiTaShowOptionsPage1();
  // Leaving needs the O.item and O.screen of the list or text being closed, and HmiTaEnterOptions
  // overwrites both, so this order matters.
  HmiTaLeaveOptions();
  T.optionsItem = static_cast<uint8_t>(item - 1);
  HmiTaEnterOptions();
}

// ---- change-active-trailer list -------------------------------------------------

uint8_t SelectConnectedEntry(uint8_t number, uint8_t stored) {
  // The extra rows follow the stored trailers: with 3 stored, the default trailer is entry 4 and
  // no trailer is entry 5.
  if (number == HMI_TA_DEFAULT_TRAILER) return static_cast<uint8_t>(stored + 1);
  if (number == HMI_TA_NO_TRAILER) return static_cast<uint8_t>(stored + 2);
  return StoredEntry(number, stored);
}

void HmiTaShowSelectList(void) {
  HideForList();
  ShowMenu2Deck(kTextChangeActive);
  HmiTaRebuildTrailerTable();
  // Counts the stored trailers without the extra rows; SelectConnectedEntry and ChooseSelect
  // compute the positions of those rows from it.
  O.select.storedCount = HmiTaGetStoredTrailerCount();
  O.select.count = HmiTaBuildSelectList();
  O.select.connectedEntry = SelectConnectedEntry(O.select.connected, O.select.storedCount);
}

void HmiTaPlaceSelectCursor(uint8_t entry) { HmiTaListPlace(&O.select, entry); }

void HmiTaOpenSelectList(void) {
  O.item = HMI_TA_OPTION_SELECT;
  O.screen = HMI_TA_SCREEN_LIST;
  O.select.turning = 0;
  // Read before the list is built, as HmiTaShowSelectList turns this number into connectedEntry.
  O.select.connected = HmiTaReadConnectedTrailer();
  if (T.selectFromMenu == 1) {
    T.selectFromMenu = 0;
    HmiTaShowSelectList();
    HmiTaPlaceSelectCursor(O.select.connectedEntry != 0 ? O.select.connectedEntry : 1);
  } else if (T.selectKeepCursor == 1) {
    T.selectKeepCursor = 0;
    HmiTaShowSelectList();
    // The named trailer is the last stored one once the vehicle reports it.
    const uint8_t stored = O.select.storedCount;
    HmiTaPlaceSelectCursor(stored != 0 ? stored : O.select.connectedEntry);
  } else {
    HmiTaShowSelectList();
    // Reached when Next goes past the last entry: the list wraps to the top.
    HmiTaPlaceSelectCursor(1);
  }
  HmiTaListDrawPage(&O.select, kMenu2Look);
  HmiTaListShowHighlight(&O.select, kMenu2Look);
}

// The choice is read by the count the list was drawn with: a name arriving
// meanwhile does not change what the highlighted line meant.
void ChooseSelect(void) {
  HmiTaRebuildTrailerTable();
  const uint8_t s = O.select.storedCount;
  const uint8_t entry = O.select.cursor;
  // With 2 stored trailers, entries 1 and 2 are the trailers, 3 the default, 4 none and 5 the
  // naming of a new one. When the store is full, entry s + 3 is refused by the last branch below.
  if (s < HMI_TA_STORED_MAX && entry == s + 3) {
    HmiChartSend(&_sfEvent_hmi_truck_apps_model_, HMI_TA_EVENT_NAME_NEW, hmi_truck_apps_model_gateway);
    return;
  }
  uint8_t number = entry;
  if (entry == s + 1) {
    number = HMI_TA_DEFAULT_TRAILER;
  } else if (entry == s + 2) {
    number = HMI_TA_NO_TRAILER;
  } else if (entry > s) {
    return;
  }
  T.trailerSkipRead = 1;
  T.trailerCounter = 0;
  HmiTaRequestConnectedTrailer(number);
  // Set locally together with the request, so the new choice does not wait for the vehicle to
  // report it.
  u8CurrentConnectedTrailer = number;
  hmi_truck_apps_model_sendTrailerEvent();
}

void SelectRows(HmiChartEvent e) {
  HmiTaList& l = O.select;
  if (e == HMI_TA_EVENT_BACK_PRESS) {
    l.turning = 0;
    BackToOptions(HMI_TA_OPTION_SELECT);
    return;
  }
  if (e == HMI_TA_EVENT_OK_PRESS || e == HMI_TA_EVENT_FORWARD_PRESS) {
    // The cursor still holds the entry from before the page turn, so the turn has to finish before
    // the choice is read; otherwise the old entry would be chosen.
    if (l.turning) HmiTaListFinishTurn(&l, kMenu2Look);
    ChooseSelect();
    return;
  }
  // Here a Next or Prev during a turn is used up by finishing it, as is a tick. The rename, delete
  // and reset lists finish the turn and then act on the key as well.
  if (l.turning) {
    HmiTaListFinishTurn(&l, kMenu2Look);
    return;
  }
  if (e == HMI_TA_EVENT_NEXT_PRESS) {
    if (HmiTaListNext(&l, kMenu2Look) == HMI_TA_LIST_REOPEN) HmiTaOpenSelectList();
  } else if (e == HMI_TA_EVENT_PREV_PRESS) {
    HmiTaListPrev(&l, kMenu2Look);
  }
}

// ---- information texts ----------------------------------------------------------

void ShowInfoMenu(void) {
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 0);
  ShowMenu2Deck(kTextInformation);
  HmiGfxSetLanguageText(HMI_ANIM_shared_menu_2_line_1_text, kTextTowHaul);
  HmiGfxSetLanguageText(HMI_ANIM_shared_menu_2_line_2_text, O.tbcInfoShown ? kTextTbc : kTextBlank);
  HmiGfxSetLanguageText(HMI_ANIM_shared_menu_2_line_3_text, kTextBlank);
  HmiGfxSetLanguageText(HMI_ANIM_shared_menu_2_line_4_text, kTextBlank);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_selection, O.infoCursor);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  HmiGfxMarkChanged();
}

// Text 1 is a run of ids from 621, so its page 8 ends at 621 + 31 = 652. Text 2 uses a table
// because its ids have gaps: 685, 687 and 691 are the miles versions of 684, 686 and 690, reached
// by adding 1.
uint16_t InfoTextId(uint8_t index) {
  if (O.infoText == 1) return static_cast<uint16_t>(kTextTowHaulFirst + index);
  if (index >= 60) return kTextBlank;
  const uint16_t id = kTbcTexts[index];
  const bool miles_text = id == 684 || id == 686 || id == 690;
  if (hmi_system_model_unitsMetric() == 0 && miles_text) return static_cast<uint16_t>(id + 1);
  return id;
}

void ShowInfoTextPage(void) {
  static constexpr uint16_t kLines[4] = {HMI_ANIM_truck_apps_list_line_1_text, HMI_ANIM_truck_apps_list_line_2_text,
                                         HMI_ANIM_truck_apps_list_line_3_text, HMI_ANIM_truck_apps_list_line_4_text};
  // trailerInfoLine is the index of the first line, kept at four times trailerInfoPosition: the
  // third page has position 2 and shows indexes 8 to 11.
  for (uint8_t i = 0; i < 4; ++i) {
    HmiGfxSetLanguageText(kLines[i], InfoTextId(static_cast<uint8_t>(O.trailerInfoLine + i)));
  }
  HmiGfxSetScrollBar(0, O.trailerInfoPages, static_cast<uint16_t>(O.trailerInfoPosition + 1));
  HmiGfxMarkChanged();
}

void OpenInfoText(uint8_t text) {
  O.infoText = text;
  O.trailerInfoLine = 0;
  O.trailerInfoPosition = 0;
  const uint8_t language = u8LngCurrentLanguageID.load();
  if (text == 1) {
    O.trailerInfoPages = language == 0 ? 7 : 8;
  } else {
    // The page count depends on the language; 15 pages use the whole table of 60 ids, 14 stop at
    // index 55.
    O.trailerInfoPages = language == 2 ? 15 : 14;
  }
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 4);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck_opacity, 0);
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck_opacity, 100);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 1);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_config, 0);
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_list_title_text, text == 1 ? kTextTowHaul : kTextTbc);
  ShowInfoTextPage();
}

void HmiTaShowTowHaulPage(void) { OpenInfoText(1); }
void HmiTaShowTbcInfoPage(void) { OpenInfoText(2); }

void InfoRows(HmiChartEvent e) {
  // OK on the first line only sets this flag, so the text opens at the next event of whatever
  // kind, and that event does nothing else.
  if (O.infoTowHaulPending) {
    O.infoTowHaulPending = 0;
    HmiTaShowTowHaulPage();
    return;
  }
  if (O.infoText == 0) {
    switch (e) {
      case HMI_TA_EVENT_PREV_PRESS:
      case HMI_TA_EVENT_NEXT_PRESS:
        // Without a brake controller there is one line, so the cursor has nowhere to go.
        if (O.tbcInfoShown) {
          O.infoCursor = O.infoCursor == 1 ? 2 : 1;
          HmiGfxSetValue(HMI_ANIM_shared_menu_2_selection, O.infoCursor);
          HmiGfxMarkChanged();
        }
        return;
      case HMI_TA_EVENT_OK_PRESS:
      case HMI_TA_EVENT_FORWARD_PRESS:
        if (O.infoCursor == 2) {
          HmiTaShowTbcInfoPage();
        } else {
          O.infoTowHaulPending = 1;
        }
        return;
      case HMI_TA_EVENT_BACK_PRESS: BackToOptions(HMI_TA_OPTION_INFORMATION); return;
      default: return;
    }
  }
  switch (e) {
    case HMI_TA_EVENT_NEXT_PRESS:
      // The text does not wrap: Next stops at the last page and Prev at the first.
      if (O.trailerInfoPosition + 1 < O.trailerInfoPages) {
        O.trailerInfoLine = static_cast<uint8_t>(O.trailerInfoLine + 4);
        ++O.trailerInfoPosition;
        ShowInfoTextPage();
      }
      return;
    case HMI_TA_EVENT_PREV_PRESS:
      if (O.trailerInfoLine > 0) {
        O.trailerInfoLine = static_cast<uint8_t>(O.trailerInfoLine - 4);
        --O.trailerInfoPosition;
        ShowInfoTextPage();
      }
      return;
    case HMI_TA_EVENT_UNITS:
      // Just text 2 has lines that differ by unit.
      if (O.infoText == 2) ShowInfoTextPage();
      return;
    case HMI_TA_EVENT_BACK_PRESS:
      // infoText and infoCursor share the numbers 1 and 2, so the menu comes back on the line that
      // was read.
      O.infoCursor = O.infoText;
      O.infoText = 0;
      HmiTaClearInfoLines();
      ShowInfoMenu();
      return;
    default: return;
  }
}

void OpenInfoMenu(void) {
  O.screen = HMI_TA_SCREEN_OPEN;
  O.infoCursor = 1;
  O.infoText = 0;
  O.infoTowHaulPending = 0;
  // Sampled once on opening, so the second line does not come or go while the menu is in use.
  O.tbcInfoShown = HmiRxGetTrailerBrakeCtrlAvailable() == 1;
  ShowInfoMenu();
}

void HmiTaLeaveInformation(void) {
  O.infoText = 0;
  O.infoTowHaulPending = 0;
  HmiTaHideMenuDeck();
}

// ---- rename ---------------------------------------------------------------------

void ShowNoStored(uint16_t title) {
  // O.item is left as it was: Back uses it to highlight the same option.
  O.screen = HMI_TA_SCREEN_NONE;
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck, 0);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck_opacity, 0);
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 7);
  HmiGfxSetValue(HMI_ANIM_trailer_delete_deck, 0);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_delete_title_text, title);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_delete_no_trailers_line_1_text, kTextNoStored);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_delete_no_trailers_line_2_text, kTextPressOkToExit);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  HmiGfxMarkChanged();
}

void NoStoredRows(HmiChartEvent e) {
  if (e == HMI_TA_EVENT_BACK_PRESS) {
    BackToOptions(O.item);
  } else if (e == HMI_TA_EVENT_OK_PRESS) {
    hmi_truck_apps_model_sendTrailerEvent();
  }
}

void HmiTaShowRenameList(void) {
  HideForList();
  ShowMenu2Deck(kTextRename);
  HmiTaRebuildTrailerTable();
  O.rename.storedCount = O.rename.count = HmiTaGetStoredTrailerCount();
  O.rename.connectedEntry = StoredEntry(O.rename.connected, O.rename.storedCount);
}

void HmiTaOpenRenameList(void) {
  O.item = HMI_TA_OPTION_RENAME;
  O.screen = HMI_TA_SCREEN_LIST;
  O.editState = kEditList;
  O.rename.turning = 0;
  O.rename.connected = HmiTaReadConnectedTrailer();
  HmiTaShowRenameList();
  // PlaceOpening must follow HmiTaShowRenameList, which sets the count and connectedEntry it
  // reads.
  PlaceOpening(&O.rename, &T.renameFromMenu, &O.renameKeepCursor);
  HmiTaListDrawPage(&O.rename, kMenu2Look);
  HmiTaListShowHighlight(&O.rename, kMenu2Look);
}

void HmiTaShowNameArrows(void) {
  const uint8_t last = HmiTaGetLastNameCharPos(O.editRow);
  // With the last character at position 5, positions 0 to 4 give 1 and 5 to 13 give 0; past 13 it
  // is 1 again.
  HmiGfxSetValue(HMI_ANIM_trailer_name_arrow_config, O.editPosition >= last && O.editPosition <= 13 ? 0 : 1);
}

// The caller sets editRow and editIsRename first; the latter picks the title here and, once the
// name is sent, where the editor leads.
void HmiTaEnterNameEditor(void) {
  O.editState = kEditEditor;
  O.editPosition = 0;
  O.editIndex = HmiTaGetCharMapIndex(O.editRow, 0);
  HmiTaShowName(O.editRow);
  HmiTaSetNameChar(O.editRow, 0, O.editIndex);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_name_title_text, O.editIsRename ? kTextRename : kTextNameTrailer);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck, 0);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_icons, 0);
  HmiGfxMarkChanged();
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  HmiGfxMarkChanged();
  HmiTaShowNameArrows();
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 5);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_name_ok_text, kTextPressOkToConfirm);
  HmiGfxMarkChanged();
}

void EditorRows(HmiChartEvent e) {
  switch (e) {
    case HMI_TA_EVENT_NEXT_PRESS:
    case HMI_TA_EVENT_PREV_PRESS:
      O.editIndex = HmiTaStepIndex(1, e == HMI_TA_EVENT_NEXT_PRESS, O.editIndex);
      HmiTaSetNameChar(O.editRow, O.editPosition, O.editIndex);
      break;
    case HMI_TA_EVENT_BACK_PRESS:
    case HMI_TA_EVENT_FORWARD_PRESS:
      // Back and forward move along the name here, so Back does not leave the editor.
      O.editPosition = HmiTaStepIndex(0, e == HMI_TA_EVENT_FORWARD_PRESS, O.editPosition);
      // The index is read from the character at the new position, so Next and Prev continue from
      // that character rather than the last one edited.
      O.editIndex = HmiTaGetCharMapIndex(O.editRow, O.editPosition);
      HmiTaSetNameChar(O.editRow, O.editPosition, O.editIndex);
      HmiTaShowNameArrows();
      break;
    case HMI_TA_EVENT_OK_PRESS:
      HmiTaSendTrailerName(O.editRow);
      O.editDoneTicks = 0;
      O.editState = kEditDone;
      break;
    default: return;
  }
  HmiGfxMarkChanged();
}

void NameDoneTick(void) {
  ++O.editDoneTicks;
  if (O.editDoneTicks < kNameDoneTicks) return;
  // A new trailer's name leads to the change list through SELECT_NAMED; a renamed one returns to
  // the rename list with its cursor kept.
  if (O.editIsRename == 0) {
    HmiChartSend(&_sfEvent_hmi_truck_apps_model_, HMI_TA_EVENT_SELECT_NAMED, hmi_truck_apps_model_gateway);
    return;
  }
  O.editDoneTicks = 0;
  O.renameKeepCursor = 1;
  HmiTaOpenRenameList();
}

void RenameRows(HmiChartEvent e) {
  if (e == HMI_TA_EVENT_TICK) {
    if (O.editState == kEditDone) NameDoneTick();
    else if (O.editState == kEditList && O.rename.turning) HmiTaListFinishTurn(&O.rename, kMenu2Look);
    return;
  }
  if (O.editState == kEditEditor) {
    EditorRows(e);
    return;
  }
  // After the name is sent, keys are ignored until NameDoneTick ends the wait.
  if (O.editState != kEditList) return;
  HmiTaList& l = O.rename;
  if (e == HMI_TA_EVENT_BACK_PRESS) {
    BackToOptions(HMI_TA_OPTION_RENAME);
    return;
  }
  if (l.turning) HmiTaListFinishTurn(&l, kMenu2Look);
  if (e == HMI_TA_EVENT_OK_PRESS || e == HMI_TA_EVENT_FORWARD_PRESS) {
    // Guards the row index: an empty list has cursor 1, which would otherwise give row 0.
    if (l.cursor < 1 || l.cursor > l.storedCount) return;
    O.editRow = static_cast<uint8_t>(l.cursor - 1);
    O.editIsRename = 1;
    HmiTaEnterNameEditor();
  } else if (e == HMI_TA_EVENT_NEXT_PRESS) {
    if (HmiTaListNext(&l, kMenu2Look) == HMI_TA_LIST_REOPEN) HmiTaOpenRenameList();
  } else if (e == HMI_TA_EVENT_PREV_PRESS) {
    HmiTaListPrev(&l, kMenu2Look);
  }
}

void HmiTaLeaveRename(void) {
  // A name being edited goes to the vehicle as it stands.
  if (O.editState == kEditEditor) HmiTaSendTrailerName(O.editRow);
  O.editDoneTicks = 0;
  O.editState = kEditList;
  O.rename.turning = 0;
  // On the check and no-trailers screens the list is not showing.
  if (O.screen == HMI_TA_SCREEN_LIST) HmiTaHideMenuDeck();
}

// The first row without a name: with trailers 1 and 3 stored that is row 1,
// not the row at the stored count (which holds trailer 3).
uint8_t FirstFreeRow(void) {
  HmiTaRebuildTrailerTable();
  for (uint8_t row = 0; row < HMI_TA_STORED_MAX; ++row) {
    if (trailer_table[row].name[0] == 0) return row;
  }
  // A full table returns a value one past the last row, which the caller tests for.
  return HMI_TA_STORED_MAX;
}

// ---- delete ---------------------------------------------------------------------

void HmiTaShowDeleteList(void) {
  HideForList();
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 7);
  HmiGfxSetValue(HMI_ANIM_trailer_delete_deck, 1);
  HmiGfxSetValue(HMI_ANIM_trailer_delete_icons, 4);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_delete_title_text, kTextDelete);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_delete_line_5_text, kTextPressOkToDelete);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck_opacity, 0);
  HmiTaRebuildTrailerTable();
  O.del.storedCount = O.del.count = HmiTaGetStoredTrailerCount();
  O.del.connectedEntry = StoredEntry(O.del.connected, O.del.storedCount);
}

void HmiTaOpenDeleteList(void) {
  O.item = HMI_TA_OPTION_DELETE;
  O.screen = HMI_TA_SCREEN_LIST;
  O.deleteState = kDeleteList;
  O.del.turning = 0;
  O.del.connected = HmiTaReadConnectedTrailer();
  HmiTaShowDeleteList();
  uint8_t keep = 0;
  // Both flags are folded into a local one and cleared together, because PlaceOpening takes a
  // single keep flag and clears what it uses.
  if (O.deleteKeepAfterPopup == 1 || O.deleteKeepAfterBack == 1) {
    O.deleteKeepAfterPopup = 0;
    O.deleteKeepAfterBack = 0;
    keep = 1;
  }
  // A shorter list moves the cursor up one entry; the highlight always
  // shows the cursor's entry.
  if (keep == 1 && O.del.cursor > O.del.count) O.del.cursor = static_cast<uint8_t>(O.del.cursor - 1);
  PlaceOpening(&O.del, &T.deleteFromMenu, &keep);
  HmiTaListDrawPage(&O.del, kDeleteLook);
  HmiTaListShowHighlight(&O.del, kDeleteLook);
}

void ShowDeleteConfirm(void) {
  char name[HMI_TA_NAME_FIELD + 1];
  // The cursor counts from 1 and table rows from 0.
  HmiTaRowText(static_cast<uint8_t>(O.del.cursor - 1), name);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck, 0);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck_opacity, 100);
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 7);
  HmiGfxSetValue(HMI_ANIM_trailer_delete_deck, 2);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_delete_title_text, kTextConfirmDelete);
  HmiGfxSetText(HMI_ANIM_trailer_delete_confirm_line_1_text, name);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_delete_confirm_line_2_text, kTextAreYouSure);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_delete_confirm_line_3_part_1_text, kTextPress);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_delete_confirm_line_3_part_2_text, kTextToExit);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_delete_confirm_line_4_text, kTextPressOkToConfirm);
  HmiGfxMarkChanged();
}

void ShowDeleted(void) {
  char name[HMI_TA_NAME_FIELD + 1];
  HmiTaRowText(static_cast<uint8_t>(O.del.cursor - 1), name);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck, 0);
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 7);
  HmiGfxSetValue(HMI_ANIM_trailer_delete_deck, 3);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_delete_title_text, kTextConfirmDelete);
  HmiGfxSetText(HMI_ANIM_trailer_delete_popup_line_1_text, name);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_delete_popup_line_2_text, kTextHasBeenDeleted);
  HmiGfxMarkChanged();
  // Sent last, after the name has been read from the table for the message.
  HmiTxTaDeleteTrailer(O.del.cursor);
}

// Back to the list after the confirmation or the message.
void ReturnToDeleteList(void) {
  HmiTaRebuildTrailerTable();
  // The trailer just deleted may have been the last one; then there is no list to return to.
  if (HmiTaGetStoredTrailerCount() == 0) {
    O.deleteState = kDeleteList;
    ShowNoStored(kTextDelete);
    return;
  }
  O.popupTicks = 0;
  HmiTaOpenDeleteList();
}

// Press events only: OK hold, long and release do not count, so letting go of OK leaves a message
// up.
bool IsKey(HmiChartEvent e) {
  return e == HMI_TA_EVENT_BACK_PRESS || e == HMI_TA_EVENT_OK_PRESS || e == HMI_TA_EVENT_FORWARD_PRESS ||
         e == HMI_TA_EVENT_PREV_PRESS || e == HMI_TA_EVENT_NEXT_PRESS;
}

void DeleteRows(HmiChartEvent e) {
  HmiTaList& l = O.del;
  switch (O.deleteState) {
    case kConfirmShown:
      if (e == HMI_TA_EVENT_OK_PRESS) {
        O.deleteState = kDeletedEntry;
        ShowDeleted();
      } else if (e == HMI_TA_EVENT_BACK_PRESS) {
        O.deleteKeepAfterBack = 1;
        ReturnToDeleteList();
      }
      return;
    case kDeletedEntry:
      // Uses up one event, so a key arriving right after the delete does not close the message.
      O.deleteState = kDeletedShown;
      O.popupTicks = 0;
      return;
    case kDeletedShown:
      if (e == HMI_TA_EVENT_TICK) {
        ++O.popupTicks;
        if (O.popupTicks < kPopupTicks) return;
      } else if (!IsKey(e)) {
        return;
      }
      O.deleteKeepAfterPopup = 1;
      ReturnToDeleteList();
      return;
    default: break;
  }
  if (e == HMI_TA_EVENT_TICK) {
    if (l.turning) HmiTaListFinishTurn(&l, kDeleteLook);
    return;
  }
  if (e == HMI_TA_EVENT_BACK_PRESS) {
    BackToOptions(HMI_TA_OPTION_DELETE);
    return;
  }
  if (l.turning) HmiTaListFinishTurn(&l, kDeleteLook);
  if (e == HMI_TA_EVENT_OK_PRESS || e == HMI_TA_EVENT_FORWARD_PRESS) {
    if (l.cursor < 1 || l.cursor > l.storedCount) return;
    O.deleteState = kConfirmShown;
    HmiTaHideScrollBar();
    ShowDeleteConfirm();
  } else if (e == HMI_TA_EVENT_NEXT_PRESS) {
    if (HmiTaListNext(&l, kDeleteLook) == HMI_TA_LIST_REOPEN) HmiTaOpenDeleteList();
  } else if (e == HMI_TA_EVENT_PREV_PRESS) {
    HmiTaListPrev(&l, kDeleteLook);
  }
}

void HmiTaLeaveDelete(void) {
  O.deleteState = kDeleteList;
  O.popupTicks = 0;
  O.del.turning = 0;
  if (O.screen == HMI_TA_SCREEN_LIST) HmiTaHideMenuDeck();
}

// ---- reset ----------------------------------------------------------------------

void HmiTaShowResetList(void) {
  HideForList();
  ShowMenu2Deck(kTextResetMileage);
  HmiTaRebuildTrailerTable();
  // Counted without the default trailer's row, which takes the entry after the stored ones: with 3
  // stored it is entry 4.
  O.reset.storedCount = HmiTaGetStoredTrailerCount();
  HmiTaRebuildTrailerTable();
  O.reset.count = HmiTaAppendDefaultTrailerRow();
  O.reset.connectedEntry = O.reset.connected == HMI_TA_DEFAULT_TRAILER
                               ? static_cast<uint8_t>(O.reset.storedCount + 1)
                               : StoredEntry(O.reset.connected, O.reset.storedCount);
}

void HmiTaOpenResetList(void) {
  O.item = HMI_TA_OPTION_RESET;
  O.screen = HMI_TA_SCREEN_LIST;
  O.resetState = kResetList;
  O.reset.turning = 0;
  O.reset.connected = HmiTaReadConnectedTrailer();
  HmiTaShowResetList();
  PlaceOpening(&O.reset, &T.resetFromMenu, &O.resetKeepCursor);
  HmiTaListDrawPage(&O.reset, kMenu2Look);
  HmiTaListShowHighlight(&O.reset, kMenu2Look);
}

void HmiTaShowResetWidth(void) {
  HmiGfxSetValue(HMI_ANIM_trailer_reset_width, O.resetBarWidth);
  HmiGfxMarkChanged();
}

void BackToResetList(void) {
  O.resetKeepCursor = 1;
  O.resetState = kResetList;
  HmiTaOpenResetList();
}

void ResetScreenRows(HmiChartEvent e) {
  if (e == HMI_TA_EVENT_UNITS) {
    HmiGfxSetText(HMI_ANIM_trailer_reset_units_text, hmi_system_model_unitsMetric() == 0 ? "miles" : "km");
    HmiGfxMarkChanged();
  } else if (e == HMI_TA_EVENT_TICK) {
    // The distance is redrawn on ticks in each of the reset screen's states, before the state's
    // own handling.
    HmiTaShowTrailerDistance(O.resetNumber, 1);
  }
  switch (O.resetState) {
    case kHoldWait:
      if (e == HMI_TA_EVENT_OK_PRESS) {
        // A hold counts only after a press seen on this screen. The OK that opened it came
        // earlier, so keeping that one held does not start a reset.
        O.resetPressSeen = 1;
      } else if (e == HMI_TA_EVENT_OK_RELEASE) {
        O.resetPressSeen = 0;
      } else if (e == HMI_TA_EVENT_OK_HOLD && O.resetPressSeen == 1) {
        O.resetState = kResetting;
        O.resetBarWidth = 0;
        HmiGfxSetLanguageText(HMI_ANIM_trailer_resetting_text, kTextResetting);
        HmiGfxSetValue(HMI_ANIM_trailer_reset_deck, 1);
        HmiGfxMarkChanged();
        HmiTaShowResetWidth();
        O.resetBarTicks = 0;
      } else if (e == HMI_TA_EVENT_BACK_PRESS) {
        BackToResetList();
      }
      return;
    case kResetting:
      // Letting go before the long-press event cancels; no reset request has been sent by then.
      // The bar is display only and does not decide when the reset completes.
      if (e == HMI_TA_EVENT_OK_RELEASE) {
        O.resetState = kResetCancelled;
        O.resetPressSeen = 0;
        O.resetResultTicks = 0;
        HmiGfxSetLanguageText(HMI_ANIM_trailer_reset_cancelled_text, kTextResetCancelled);
        HmiGfxSetValue(HMI_ANIM_trailer_reset_deck, 3);
        HmiGfxMarkChanged();
      } else if (e == HMI_TA_EVENT_OK_LONG) {
        O.resetState = kResetComplete;
        O.resetPressSeen = 0;
        O.resetResultTicks = 0;
        HmiGfxSetLanguageText(HMI_ANIM_trailer_reset_complete_text, kTextResetComplete);
        HmiGfxSetValue(HMI_ANIM_trailer_reset_deck, 2);
        HmiGfxMarkChanged();
        // The request goes out here, at the long press, for the number fixed when the screen was
        // opened.
        HmiTxTaResetTrailerMileage(O.resetNumber);
      } else if (e == HMI_TA_EVENT_TICK) {
        ++O.resetBarTicks;
        if (O.resetBarTicks >= 2) {
          // Grows by 4 on alternate ticks: 16 steps reach 64, the 17th would be 68 and is cut to
          // 67, so the bar is full after 34 ticks.
          O.resetBarWidth = static_cast<uint8_t>(O.resetBarWidth + 4 > kBarMax ? kBarMax : O.resetBarWidth + 4);
          HmiTaShowResetWidth();
          O.resetBarTicks = 0;
        }
      }
      return;
    case kResetCancelled:
    case kResetComplete:
      if (e == HMI_TA_EVENT_TICK) {
        if (O.resetResultTicks < kResultTicks) {
          ++O.resetResultTicks;
          return;
        }
      } else if (!IsKey(e)) {
        return;
      }
      BackToResetList();
      return;
    default: return;
  }
}

void ResetRows(HmiChartEvent e) {
  if (O.resetState != kResetList) {
    ResetScreenRows(e);
    return;
  }
  HmiTaList& l = O.reset;
  if (e == HMI_TA_EVENT_TICK) {
    if (l.turning) HmiTaListFinishTurn(&l, kMenu2Look);
    return;
  }
  if (e == HMI_TA_EVENT_BACK_PRESS) {
    BackToOptions(HMI_TA_OPTION_RESET);
    return;
  }
  if (l.turning) HmiTaListFinishTurn(&l, kMenu2Look);
  if (e == HMI_TA_EVENT_OK_PRESS || e == HMI_TA_EVENT_FORWARD_PRESS) {
    // Unlike rename and delete, the range includes the default trailer, so it is checked against
    // count and not storedCount.
    if (l.cursor < 1 || l.cursor > l.count) return;
    O.resetState = kHoldWait;
    O.resetPressSeen = 0;
    O.resetBarWidth = 0;
    O.resetBarTicks = 0;
    O.resetResultTicks = 0;
    HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck, 0);
    HmiTaHideScrollBar();
    // The last entry is the default trailer's, which has its own number rather than its position
    // in the list.
    O.resetNumber = l.cursor == l.count ? HMI_TA_DEFAULT_TRAILER : l.cursor;
    HmiTaShowResetScreen(O.resetNumber);
  } else if (e == HMI_TA_EVENT_NEXT_PRESS) {
    if (HmiTaListNext(&l, kMenu2Look) == HMI_TA_LIST_REOPEN) HmiTaOpenResetList();
  } else if (e == HMI_TA_EVENT_PREV_PRESS) {
    HmiTaListPrev(&l, kMenu2Look);
  }
}

void HmiTaLeaveReset(void) {
  // Leaving in mid-hold drops the reset, since the request is sent only at the long press.
  O.resetState = kResetList;
  O.resetPressSeen = 0;
  O.reset.turning = 0;
  if (O.screen == HMI_TA_SCREEN_LIST) HmiTaHideMenuDeck();
}

// ---- the options area -----------------------------------------------------------

void OpenItem(void) {
  switch (O.item) {
    case HMI_TA_OPTION_SELECT:
      T.selectFromMenu = 1;
      HmiTaOpenSelectList();
      return;
    case HMI_TA_OPTION_CHECKLIST: HmiTaOpenChecklist(); return;
    case HMI_TA_OPTION_INFORMATION: OpenInfoMenu(); return;
    case HMI_TA_OPTION_RENAME:
    case HMI_TA_OPTION_DELETE:
      // The table is rebuilt now and judged at the next event by CheckRows, which uses that event
      // up.
      HmiTaRebuildTrailerTable();
      O.screen = HMI_TA_SCREEN_CHECK;
      return;
    case HMI_TA_OPTION_RESET:
      T.resetFromMenu = 1;
      HmiTaOpenResetList();
      return;
    default: return;
  }
}

// RenameCheck / DeleteCheck: at the next event, the list or "no stored trailers".
void CheckRows(void) {
  if (HmiTaGetStoredTrailerCount() == 0) {
    ShowNoStored(O.item == HMI_TA_OPTION_RENAME ? kTextRename : kTextDelete);
    return;
  }
  if (O.item == HMI_TA_OPTION_RENAME) {
    // Set before opening so that PlaceOpening starts at the connected trailer.
    T.renameFromMenu = 1;
    HmiTaOpenRenameList();
  } else {
    T.deleteFromMenu = 1;
    HmiTaOpenDeleteList();
  }
}

// Back to the trailer information page, drawn whole (TrailerInfo's states were
// cleared when it was left).
void ReturnToTrailerInfo(void) {
  HmiTaLeaveTrailerPart();
  HmiTaEnterTrailerPart();
  HmiTaUpdateTrailerInfoPage();
}

void OptionRows(HmiChartEvent e) {
  // The screen is tested first because O.item is also set while the menu, check or no-trailers
  // screen is up.
  if (O.screen == HMI_TA_SCREEN_MENU) {
    if (e == HMI_TA_EVENT_PREV_PRESS || e == HMI_TA_EVENT_NEXT_PRESS) {
      MoveOptions(e == HMI_TA_EVENT_PREV_PRESS);
    } else if (e == HMI_TA_EVENT_OK_PRESS || e == HMI_TA_EVENT_FORWARD_PRESS) {
      OpenItem();
    }
    return;
  }
  if (O.screen == HMI_TA_SCREEN_CHECK) {
    CheckRows();
    return;
  }
  if (O.screen == HMI_TA_SCREEN_NONE) {
    NoStoredRows(e);
    return;
  }
  switch (O.item) {
    case HMI_TA_OPTION_SELECT:
      // A tick matters to this list just for finishing a page turn.
      if (e != HMI_TA_EVENT_TICK || O.select.turning) SelectRows(e);
      return;
    case HMI_TA_OPTION_CHECKLIST: HmiTaChecklistRun(); return;
    case HMI_TA_OPTION_INFORMATION: InfoRows(e); return;
    case HMI_TA_OPTION_RENAME: RenameRows(e); return;
    case HMI_TA_OPTION_DELETE: DeleteRows(e); return;
    case HMI_TA_OPTION_RESET: ResetRows(e); return;
    default: return;
  }
}

}  // namespace

// Zero must stay a valid start: it is the list state of editState, deleteState and resetState, and
// an item number no option uses.
void HmiTaOptionsInit(void) { std::memset(&O, 0, sizeof O); }

void HmiTaClearConnectionPage(void) {
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 0);
  HmiGfxSetLanguageText(HMI_ANIM_connection_1_text, kTextBlank28);
  HmiGfxSetLanguageText(HMI_ANIM_connection_2_text, kTextBlank28);
  HmiGfxSetLanguageText(HMI_ANIM_connection_3_text, kTextBlank28);
  HmiGfxMarkChanged();
}

void HmiTaShowOptionsPage1(void) { ShowOptionsPage(1, 1, 1); }
void HmiTaShowOptionsPage2(void) { ShowOptionsPage(3, 3, 2); }

void HmiTaEnterOptions(void) {
  const uint8_t item = T.optionsItem < HMI_TA_OPTION_COUNT ? static_cast<uint8_t>(T.optionsItem + 1) : 1;
  uint16_t selection = item;
  if (item <= 2) {
    T.optionsPage = 0;
    HmiTaShowOptionsPage1();
  } else if (item >= 5) {
    T.optionsPage = 1;
    HmiTaShowOptionsPage2();
    selection = static_cast<uint16_t>(item - 2);
  } else if (T.optionsPage == 0) {
    HmiTaShowOptionsPage1();
  } else {
    HmiTaShowOptionsPage2();
    selection = static_cast<uint16_t>(item - 2);
  }
  HmiGfxSetValue(HMI_ANIM_trailer_options_selection, selection);
  LandOnItem(item);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 1);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_config, 2);
  HmiGfxSetScrollBar(4, 2, static_cast<uint16_t>(T.optionsPage + 1));
  HmiGfxMarkChanged();
}

void HmiTaOpenTrailerOptions(void) {
  T.infoSelection = T.selectedBrake = T.unselectedLink = T.connectedBrake = 0;
  T.trailerPart = HMI_TA_TRAILER_OPTIONS;
  // With these set and the keep flags cleared, a list first opens on the connected trailer rather
  // than an old cursor.
  T.selectFromMenu = T.renameFromMenu = T.deleteFromMenu = T.resetFromMenu = 1;
  T.selectKeepCursor = 0;
  O.renameKeepCursor = O.deleteKeepAfterPopup = O.deleteKeepAfterBack = O.resetKeepCursor = 0;
  T.optionsPage = 0;
  T.optionsItem = 0;
  HmiGfxSetValue(HMI_ANIM_main_icons_display, 0);
  HmiTaShowOptionsPage1();
  HmiGfxMarkChanged();
  HmiTaEnterOptions();
}

void HmiTaLeaveOptions(void) {
  // The active trailer's mark must not stay on the truck apps' other menus.
  for (uint16_t colour : kHmiTaMenu2Look.colours) HmiGfxSetValue(colour, 1);
  // The menu itself needs no cleaning by option. The other screens are cleaned while O.item still
  // names their owner.
  if (O.screen != HMI_TA_SCREEN_MENU) {
    switch (O.item) {
      case HMI_TA_OPTION_SELECT:
        O.select.turning = 0;
        if (O.screen == HMI_TA_SCREEN_LIST) HmiTaHideMenuDeck();
        break;
      case HMI_TA_OPTION_CHECKLIST: HmiTaLeaveChecklist(); break;
      case HMI_TA_OPTION_INFORMATION: HmiTaLeaveInformation(); break;
      case HMI_TA_OPTION_RENAME: HmiTaLeaveRename(); break;
      case HMI_TA_OPTION_DELETE: HmiTaLeaveDelete(); break;
      case HMI_TA_OPTION_RESET: HmiTaLeaveReset(); break;
      default: break;
    }
  }
  // Cleared last, since the branches above read both.
  O.item = 0;
  O.screen = HMI_TA_SCREEN_MENU;
}

void HmiTaTrailerOptionsRun(void) {
  const HmiChartEvent e = Event();
  // Back is taken here just from the menu; elsewhere it goes to the item's own handler, which may
  // use it differently.
  if ((e == HMI_TA_EVENT_BACK_PRESS && O.screen == HMI_TA_SCREEN_MENU) || e == HMI_TA_EVENT_TRAILER) {
    ReturnToTrailerInfo();
    return;
  }
  if (e == HMI_TA_EVENT_TICK) {
    hmi_truck_apps_model_checkTrailerFlags();
    // The flag check may have moved to another part; going on would run this area's handling on
    // top of it.
    if (T.trailerPart != HMI_TA_TRAILER_OPTIONS) return;
  }
  if (e == HMI_TA_EVENT_NAME_NEW) {
    const uint8_t row = FirstFreeRow();
    if (row >= HMI_TA_STORED_MAX) return;  // every row named meanwhile: the list stays
    // Leaving comes first, as it clears O.item and O.screen; set afterwards, they make a later
    // HmiTaLeaveOptions pass through HmiTaLeaveRename and send the name.
    HmiTaLeaveOptions();
    O.item = HMI_TA_OPTION_RENAME;
    O.screen = HMI_TA_SCREEN_LIST;
    T.optionsItem = HMI_TA_OPTION_RENAME - 1;
    O.editIsRename = 0;
    O.editRow = row;
    HmiTaEnterNameEditor();
    return;
  }
  if (e == HMI_TA_EVENT_SELECT_NAMED) {
    HmiTaLeaveOptions();
    T.optionsItem = 0;
    // The old list state is thrown away whole; the keep flag makes HmiTaOpenSelectList place the
    // cursor on the last stored trailer, if there is one.
    O.select = HmiTaList{};
    T.selectKeepCursor = 1;
    HmiTaOpenSelectList();
    return;
  }
  OptionRows(e);
}
