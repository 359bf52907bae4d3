// Menu engine: constant menu trees shown as a paged list of four lines with a
// title, a highlighted line and a scroll bar. One implementation serves two
// instances, each over its own globals and animations: the settings menus
// (HmiStgMenu*) and the truck apps menu (HmiTruckAppsMenu*).
#pragma once

#include <cstdint>

constexpr uint8_t HMI_MENU_MAX_ENTRIES = 15;
constexpr uint8_t HMI_MENU_LINES = 4;

// Entry kinds.
constexpr uint16_t HMI_MENU_KIND_SUBMENU = 0;
constexpr uint16_t HMI_MENU_KIND_ITEM = 1;    // settings tree: a setting or action item
constexpr uint16_t HMI_MENU_KIND_SCREEN = 2;  // truck apps menu

// A blank line (" ").
constexpr uint16_t HMI_MENU_TEXT_BLANK = 372;

// Writable paging block of one menu or list, all zero at start.
struct HmiMenuCursor {
  uint8_t cursor;        // index of the highlighted entry in the visible list
  uint8_t page;          // page shown
  uint8_t first;         // visible index of the entry on the top line
  uint8_t lastPage;      // (visibleCount - 1) div 4, 0 when empty
  uint8_t visibleCount;  // entries in the visible list
};

using HmiMenuVisibleFn = int (*)(void);

struct HmiMenu;

struct HmiMenuEntry {
  uint16_t text;             // language text id of the line
  uint16_t kind;             // HMI_MENU_KIND_*
  const void* target;        // sub-menu: its HmiMenu; item: its record; screen: null
  HmiMenuVisibleFn visible;  // null: always shown
};

struct HmiMenu {
  uint32_t count;  // entries that follow; only the low byte is read
  const HmiMenu* parent;
  HmiMenuCursor* cursor;
  uint32_t title;  // language text id in the low 16 bits; 0 = no title
  HmiMenuEntry entries[HMI_MENU_MAX_ENTRIES];
};

static_assert(sizeof(HmiMenuCursor) == 5);
static_assert(sizeof(void*) != 4 || sizeof(HmiMenuEntry) == 12, "the entry record is 12 bytes on the target");

// The globals, animations and draw differences of one instance.
struct HmiMenuInstance {
  const HmiMenu* main;           // top menu
  const HmiMenu** current;       // menu shown; null until the first go main
  const HmiMenuEntry** active;   // HMI_MENU_MAX_ENTRIES visible entries
  uint16_t selection;            // highlight animation
  uint16_t title;                // title animation
  uint16_t lines[HMI_MENU_LINES];
  uint16_t scrollCode;           // scroll-bar layout code
  void (*beforeDraw)(void);      // null: nothing
};

// The pager shared by the menus and the four-line choice list.
void HmiMenuPagerReset(HmiMenuCursor* c);
void HmiMenuPagerSetFirstLine(HmiMenuCursor* c);
// Line (0..3) of the highlighted entry.
uint8_t HmiMenuPagerLine(const HmiMenuCursor* c);
void HmiMenuPagerShowHighlight(const HmiMenuCursor* c, uint16_t selection);
void HmiMenuPagerShowScrollBar(const HmiMenuCursor* c, uint16_t code);
// What a move asks of the caller.
enum HmiMenuMove : uint8_t {
  HMI_MENU_MOVE_NONE,     // empty list: nothing moved
  HMI_MENU_MOVE_WRAPPED,  // draw the whole list, done
  HMI_MENU_MOVE_PAGED,    // draw the whole list, then highlight and scroll bar
  HMI_MENU_MOVE_LINE,     // highlight and scroll bar
};
HmiMenuMove HmiMenuPagerUp(HmiMenuCursor* c);
HmiMenuMove HmiMenuPagerDown(HmiMenuCursor* c);

// The engine over one instance.
uint8_t HmiMenuEntryShown(const HmiMenuEntry* entry);
uint8_t HmiMenuBuildActive(const HmiMenuInstance& m);
void HmiMenuGoMain(const HmiMenuInstance& m);
void HmiMenuGoParent(const HmiMenuInstance& m);
void HmiMenuRefresh(const HmiMenuInstance& m);
void HmiMenuEnter(const HmiMenuInstance& m);
uint8_t HmiMenuIsMain(const HmiMenuInstance& m);
void HmiMenuResetCursor(const HmiMenuInstance& m);
void HmiMenuSetFirstLine(const HmiMenuInstance& m);
void HmiMenuShowHighlight(const HmiMenuInstance& m);
void HmiMenuShowScrollBar(const HmiMenuInstance& m);
void HmiMenuDraw(const HmiMenuInstance& m);
void HmiMenuUp(const HmiMenuInstance& m);
void HmiMenuDown(const HmiMenuInstance& m);
// The visible entry under the cursor, or null (no menu, empty menu).
const HmiMenuEntry* HmiMenuCursorEntry(const HmiMenuInstance& m);
// The current menu's paging block, or null.
HmiMenuCursor* HmiMenuCurrentCursor(const HmiMenuInstance& m);

// Settings instance (tree defined with the settings tables).
extern const HmiMenu stStgMenuMain;
extern const HmiMenu* stStgMenuCurrent;
extern const HmiMenuEntry* stStgActiveMenu[HMI_MENU_MAX_ENTRIES];
extern const HmiMenuInstance kHmiStgMenu;

uint8_t HmiStgMenuBuildActive(void);
void HmiStgMenuGoMain(void);
void HmiStgMenuGoParent(void);
void HmiStgMenuRefresh(void);
void HmiStgMenuEnter(void);
uint8_t HmiStgMenuIsMain(void);
void HmiStgMenuResetCursor(void);
void HmiStgMenuSetFirstLine(void);
uint8_t HmiStgMenuEntryShown(const HmiMenuEntry* entry);
void HmiStgMenuShowHighlight(void);
void HmiStgMenuShowScrollBar(void);
void HmiStgMenuDraw(void);
void HmiStgMenuUp(void);
void HmiStgMenuDown(void);
const HmiMenuEntry* HmiStgMenuCursorEntry(void);

// Truck apps instance (its menu defined by the truck apps chart).
extern const HmiMenu stTruckAppsMenuMain;
extern const HmiMenu* stTruckAppsMenuCurrent;
extern const HmiMenuEntry* stTruckAppsActiveMenu[HMI_MENU_MAX_ENTRIES];
extern const HmiMenuInstance kHmiTruckAppsMenu;

uint8_t HmiTruckAppsMenuBuildActive(void);
void HmiTruckAppsMenuGoMain(void);
void HmiTruckAppsMenuGoParent(void);
void HmiTruckAppsMenuRefresh(void);
void HmiTruckAppsMenuEnter(void);
uint8_t HmiTruckAppsMenuIsMain(void);
void HmiTruckAppsMenuResetCursor(void);
void HmiTruckAppsMenuSetFirstLine(void);
uint8_t HmiTruckAppsMenuEntryShown(const HmiMenuEntry* entry);
void HmiTruckAppsMenuShowHighlight(void);
void HmiTruckAppsMenuShowScrollBar(void);
void HmiTruckAppsMenuDraw(void);
void HmiTruckAppsMenuUp(void);
void HmiTruckAppsMenuDown(void);
// Writes the text id of the visible entry under the cursor and returns 1; 0
// (nothing written) with no current menu or an empty one.
uint8_t HmiTruckAppsMenuGetCursorText(uint16_t* text);
