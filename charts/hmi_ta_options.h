// The trailer part's options area: the options menu, the connection
// checklists, the paged trailer lists, the change of the active trailer, the
// information texts, and renaming, deleting and the mileage reset. States of
// hmi_truck_apps_model_trailerState while TrailerOptions is shown. Tests read
// the block; nothing else outside the chart does.
#pragma once

#include <cstdint>

// Option items (the option cursor), 0 none.
constexpr uint8_t HMI_TA_OPTION_SELECT = 1;
constexpr uint8_t HMI_TA_OPTION_CHECKLIST = 2;
constexpr uint8_t HMI_TA_OPTION_DELETE = 3;
constexpr uint8_t HMI_TA_OPTION_INFORMATION = 4;
constexpr uint8_t HMI_TA_OPTION_RENAME = 5;
constexpr uint8_t HMI_TA_OPTION_RESET = 6;
constexpr uint8_t HMI_TA_OPTION_COUNT = 6;

// Screen of the option shown; 0 is OptionMenu.
constexpr uint8_t HMI_TA_SCREEN_MENU = 0;
constexpr uint8_t HMI_TA_SCREEN_CHECK = 1;  // rename / delete: the count is read at the next event
constexpr uint8_t HMI_TA_SCREEN_LIST = 2;   // SelectList, RenameList, DeleteList, ResetOpen
constexpr uint8_t HMI_TA_SCREEN_NONE = 3;   // "no stored trailers"
constexpr uint8_t HMI_TA_SCREEN_OPEN = 4;   // ChecklistOpen, InfoMenu

// A paged trailer list of up to 12 entries on four lines.
struct HmiTaList {
  uint8_t cursor;          // entry, 1-based
  uint8_t page;            // 0..2
  uint8_t count;           // entries as drawn
  uint8_t line;            // highlighted line 1..4
  uint8_t connected;       // connected-trailer number read at the opening
  uint8_t storedCount;     // stored trailers as drawn
  uint8_t connectedEntry;  // entry of the connected trailer, 0 when it has none
  uint8_t turning;         // LineTurn: the next event moves onto the new page
};

// Animations a list draws on.
struct HmiTaListLook {
  uint16_t lines[4];
  uint16_t colours[4];
  uint16_t selection;
  uint16_t scrollConfig;  // value of scroll_bar_config
  uint16_t scrollCode;    // layout code of the scroll bar
};

// The second shared menu's lines, highlight and scroll bar.
extern const HmiTaListLook kHmiTaMenu2Look;

// The pager.
uint8_t HmiTaListFirstEntry(uint8_t count, uint8_t page);
void HmiTaListPlace(HmiTaList* l, uint8_t cursor);
void HmiTaListDrawPage(const HmiTaList* l, const HmiTaListLook& look);
void HmiTaListShowHighlight(const HmiTaList* l, const HmiTaListLook& look);
// What a key asks of the list's owner.
enum HmiTaListMove : uint8_t {
  HMI_TA_LIST_MOVED,   // done
  HMI_TA_LIST_REOPEN,  // Next on the last entry: open the list again from entry 1
};
HmiTaListMove HmiTaListNext(HmiTaList* l, const HmiTaListLook& look);
void HmiTaListPrev(HmiTaList* l, const HmiTaListLook& look);
// LineTurn's next event: onto the next entry on the new page.
void HmiTaListFinishTurn(HmiTaList* l, const HmiTaListLook& look);

// The checklist's question record and its position.
struct HmiTaIconAnimation {
  uint16_t iconAnimIndex;
  uint8_t iconFirstFrame, iconFrameCount, iconPeriod, iconFrame, iconTicks;
};

struct HmiTaOptionsState {
  uint8_t item;    // option cursor, 0 none
  uint8_t screen;  // HMI_TA_SCREEN_*

  // Checklist: type cursor 1..3 (0 closed) and the question shown (its index
  // in the type's order plus 1, 0 the type selection page).
  uint8_t checklistType;
  uint8_t checklistStep;
  uint8_t checklistBlinking;
  HmiTaIconAnimation icon;

  // Change-active-trailer list.
  HmiTaList select;

  // Information texts: cursor line 1..2, text shown 0 menu / 1 Tow/Haul /
  // 2 Trailer Brake Controller, Tow/Haul drawn at the next event.
  uint8_t infoCursor, infoText, infoTowHaulPending;
  uint8_t tbcInfoShown;
  uint8_t trailerInfoLine, trailerInfoPosition, trailerInfoPages;

  // Rename.
  HmiTaList rename;
  uint8_t renameKeepCursor;
  uint8_t editState;  // 0 the list, 1 NameEditor, 2 NameDone
  uint8_t editIndex, editPosition, editRow, editIsRename;
  uint16_t editDoneTicks;

  // Delete.
  HmiTaList del;
  uint8_t deleteKeepAfterPopup, deleteKeepAfterBack;
  uint8_t deleteState;  // 0 the list, 1 ConfirmShown, 2 DeletedEntry, 3 DeletedShown
  uint16_t popupTicks;

  // Reset.
  HmiTaList reset;
  uint8_t resetKeepCursor;
  uint8_t resetState;  // 0 the list, 1 HoldWait, 2 Resetting, 3 ResetCancelled, 4 ResetComplete
  uint8_t resetNumber;
  uint8_t resetPressSeen;  // an OK press began on the reset screen
  uint8_t resetBarWidth;
  uint16_t resetBarTicks, resetResultTicks;
};

extern HmiTaOptionsState stHmiTaOptions;

// Chart start.
void HmiTaOptionsInit(void);
// TrailerInfo's OK row: TrailerInfo is left (its states cleared) for the options.
void HmiTaOpenTrailerOptions(void);
// TrailerOptions' rows for the chart's current event.
void HmiTaTrailerOptionsRun(void);
// Exit of the open option, then the option cursor := none.
void HmiTaLeaveOptions(void);

// truck_apps_deck 0 and the question page's three lines blank.
void HmiTaClearConnectionPage(void);
void HmiTaShowOptionsPage1(void);
void HmiTaShowOptionsPage2(void);
void HmiTaEnterOptions(void);

// The checklist (rows of OptionChecklist's open screen).
void HmiTaStartIconAnimation(uint16_t animation, uint8_t period, uint8_t frame_count, uint8_t first_frame);
void HmiTaStepIconAnimation(void);
void HmiTaOpenChecklist(void);
void HmiTaChecklistRun(void);
void HmiTaLeaveChecklist(void);
// connection_text_mode for a one-line (0) or two-line (1) question.
void HmiTaSetConnectionTextMode(uint8_t two_lines);
