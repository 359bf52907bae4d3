// The truck apps instance of the menu engine; its menu comes from the truck
// apps chart, which also sets its decks.
#include "charts/hmi_menu_engine.h"
#include "platform/hmi_gfx.h"

// Binds the shared menu engine to the truck apps menu. The instance below ties together the root
// menu, the current-menu pointer, the list of active entries and the display items, and the
// wrappers pass it to the engine, so callers need not know it. The two variables here are the
// working state the engine reaches through the instance.
const HmiMenu* stTruckAppsMenuCurrent;
const HmiMenuEntry* stTruckAppsActiveMenu[HMI_MENU_MAX_ENTRIES];

const HmiMenuInstance kHmiTruckAppsMenu = {
    &stTruckAppsMenuMain,
    &stTruckAppsMenuCurrent,
    stTruckAppsActiveMenu,
    HMI_ANIM_shared_menu_2_selection,
    HMI_ANIM_shared_menu_2_title_text,
    {HMI_ANIM_shared_menu_2_line_1_text, HMI_ANIM_shared_menu_2_line_2_text, HMI_ANIM_shared_menu_2_line_3_text,
     HMI_ANIM_shared_menu_2_line_4_text},
    4,
    nullptr,
};

uint8_t HmiTruckAppsMenuBuildActive(void) { return HmiMenuBuildActive(kHmiTruckAppsMenu); }
void HmiTruckAppsMenuGoMain(void) { HmiMenuGoMain(kHmiTruckAppsMenu); }
void HmiTruckAppsMenuGoParent(void) { HmiMenuGoParent(kHmiTruckAppsMenu); }
void HmiTruckAppsMenuRefresh(void) { HmiMenuRefresh(kHmiTruckAppsMenu); }
void HmiTruckAppsMenuEnter(void) { HmiMenuEnter(kHmiTruckAppsMenu); }
uint8_t HmiTruckAppsMenuIsMain(void) { return HmiMenuIsMain(kHmiTruckAppsMenu); }
void HmiTruckAppsMenuResetCursor(void) { HmiMenuResetCursor(kHmiTruckAppsMenu); }
void HmiTruckAppsMenuSetFirstLine(void) { HmiMenuSetFirstLine(kHmiTruckAppsMenu); }
uint8_t HmiTruckAppsMenuEntryShown(const HmiMenuEntry* entry) { return HmiMenuEntryShown(entry); }
void HmiTruckAppsMenuShowHighlight(void) { HmiMenuShowHighlight(kHmiTruckAppsMenu); }
void HmiTruckAppsMenuShowScrollBar(void) { HmiMenuShowScrollBar(kHmiTruckAppsMenu); }
void HmiTruckAppsMenuDraw(void) { HmiMenuDraw(kHmiTruckAppsMenu); }
void HmiTruckAppsMenuUp(void) { HmiMenuUp(kHmiTruckAppsMenu); }
void HmiTruckAppsMenuDown(void) { HmiMenuDown(kHmiTruckAppsMenu); }

// Reports the text id of the entry under the cursor. It returns 0 and leaves text untouched when
// no menu is current or the cursor has no entry; a null text only asks whether there is an entry.
uint8_t HmiTruckAppsMenuGetCursorText(uint16_t* text) {
  if (stTruckAppsMenuCurrent == nullptr) return 0;
  const HmiMenuEntry* e = HmiMenuCursorEntry(kHmiTruckAppsMenu);
  if (e == nullptr) return 0;
  if (text != nullptr) *text = e->text;
  return 1;
}
