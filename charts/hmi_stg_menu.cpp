// The settings instance of the menu engine.
#include "charts/hmi_menu_engine.h"
#include "platform/hmi_gfx.h"

// Ties one menu to the shared menu engine. The constant kHmiStgMenu gathers the main menu, these
// two variables, the drawing targets and a hook, and the functions below hand it to the engine,
// which does the work. The engine reaches the current menu and the active entries through the
// pointers stored there, so the two variables hold this menu's state apart from that of other
// instances.
const HmiMenu* stStgMenuCurrent;
const HmiMenuEntry* stStgActiveMenu[HMI_MENU_MAX_ENTRIES];

namespace {
void BeforeDraw(void) {
  HmiGfxSetValue(HMI_ANIM_main_icons_display, 0);
  HmiGfxSetValue(HMI_ANIM_settings_deck, 4);
  HmiGfxSetValue(HMI_ANIM_settings_menu_3_icons, 5);
}
}  // namespace

const HmiMenuInstance kHmiStgMenu = {
    &stStgMenuMain,
    &stStgMenuCurrent,
    stStgActiveMenu,
    HMI_ANIM_settings_menu_3_selection,
    HMI_ANIM_settings_menu_3_title_text,
    {HMI_ANIM_settings_menu_3_line_1_text, HMI_ANIM_settings_menu_3_line_2_text, HMI_ANIM_settings_menu_3_line_3_text,
     HMI_ANIM_settings_menu_3_line_4_text},
    2,
    BeforeDraw,
};

uint8_t HmiStgMenuBuildActive(void) { return HmiMenuBuildActive(kHmiStgMenu); }
void HmiStgMenuGoMain(void) { HmiMenuGoMain(kHmiStgMenu); }
void HmiStgMenuGoParent(void) { HmiMenuGoParent(kHmiStgMenu); }
void HmiStgMenuRefresh(void) { HmiMenuRefresh(kHmiStgMenu); }
void HmiStgMenuEnter(void) { HmiMenuEnter(kHmiStgMenu); }
uint8_t HmiStgMenuIsMain(void) { return HmiMenuIsMain(kHmiStgMenu); }
void HmiStgMenuResetCursor(void) { HmiMenuResetCursor(kHmiStgMenu); }
void HmiStgMenuSetFirstLine(void) { HmiMenuSetFirstLine(kHmiStgMenu); }
// Hands over the entry alone, so this is the one wrapper that does not involve kHmiStgMenu.
uint8_t HmiStgMenuEntryShown(const HmiMenuEntry* entry) { return HmiMenuEntryShown(entry); }
void HmiStgMenuShowHighlight(void) { HmiMenuShowHighlight(kHmiStgMenu); }
void HmiStgMenuShowScrollBar(void) { HmiMenuShowScrollBar(kHmiStgMenu); }
void HmiStgMenuDraw(void) { HmiMenuDraw(kHmiStgMenu); }
void HmiStgMenuUp(void) { HmiMenuUp(kHmiStgMenu); }
void HmiStgMenuDown(void) { HmiMenuDown(kHmiStgMenu); }
const HmiMenuEntry* HmiStgMenuCursorEntry(void) { return HmiMenuCursorEntry(kHmiStgMenu); }
