// The constant settings tree, its predicates, pop-ups and action screens.
#include "charts/hmi_settings_tree.h"

#include "charts/hmi_system_model.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"

namespace {

// A local short name for the blank text id. The helpers below use it both for an empty line and
// for a value that has no text.
constexpr uint16_t kBlank = HMI_MENU_TEXT_BLANK;

// The tables hold u8 getters and int predicates; the accessors return 32 bits.
template <uint32_t (*F)(void)>
uint8_t Get(void) {
  // Instantiated once per getter, so the tables can hold a plain function pointer of the u8 type.
  // Only the low eight bits survive: a received 256 would read as 0, so a field used here has to
  // stay within 0..255.
  return static_cast<uint8_t>(F());
}
template <uint32_t (*F)(void)>
int Shown(void) {
  // Compares the full 32 bits before narrowing, so any nonzero reading counts as available, even
  // one whose low byte is 0.
  return F() != 0 ? 1 : 0;
}

// Text of `value` from a per-value list, blank beyond it.
template <size_t N>
uint16_t Pick(uint8_t value, const uint16_t (&texts)[N]) {
  // The array length is deduced from the braced list at the call, so the bound follows the list
  // when a text is added. With {351, 362}, value 1 gives 362 and value 2 gives the blank instead
  // of reading past the end.
  return value < N ? texts[value] : kBlank;
}

}  // namespace

// ---- predicates --------------------------------------------------------------

int HmiStgIsSentrelMenuShown(void) {
  // The last condition mirrors the entries inside the menu: more than one admin key offers the
  // create action, a nonzero count offers the other five. One admin key and a count of 0 would
  // leave nothing to list, so the menu is hidden. Keep this in step with the two predicates below,
  // or the menu can open empty.
  return HmiRxGetSentrelAvailable() == 1 && HmiRxGetSentrelKeyState() == 1 &&
                 (HmiRxGetAdminKeyCount() > 1 || HmiRxGetSentrelCount() != 0)
             ? 1
             : 0;
}
// Does not look at the key state itself; the entry is reached through a menu whose own predicate
// already requires state 1.
int HmiStgCanCreateSentrel(void) { return HmiRxGetSentrelAvailable() == 1 && HmiRxGetAdminKeyCount() > 1 ? 1 : 0; }
// Shared by the four settings and the clear action of that menu, so they appear and disappear
// together.
int HmiStgHasSentrelKeys(void) { return HmiRxGetSentrelAvailable() == 1 && HmiRxGetSentrelCount() != 0 ? 1 : 0; }
int HmiStgIsRearParkAidShown(void) {
  // Only key state 2 hides the entry. Any other state, including values not named here, leaves it
  // visible as long as the feature is available.
  return HmiRxGetRearParkAidAvailable() != 0 && HmiRxGetSentrelKeyState() != 2 ? 1 : 0;
}
int HmiStgIsRearCameraShown(void) { return HmiRxGetRearCameraAvailable() != 0 ? 1 : 0; }
int HmiStgIsClimateShown(void) {
  // Needs both the climate feature and remote start itself. It gates the climate sub-menu and is
  // also the base of the three predicates that follow.
  return HmiRxGetRemoteStartClimateAvailable() != 0 && HmiRxGetRemoteStartAvailable() != 0 ? 1 : 0;
}
int HmiStgIsRearDefrostShown(void) {
  // Builds on the climate predicate, so losing climate or remote start hides this entry whatever
  // its own availability says. The two seat predicates work the same way.
  return HmiStgIsClimateShown() && HmiRxGetRemoteStartRearDefrostAvailable() != 0 ? 1 : 0;
}
int HmiStgIsDriverSeatShown(void) {
  return HmiStgIsClimateShown() && HmiRxGetRemoteStartDriverSeatAvailable() != 0 ? 1 : 0;
}
int HmiStgIsPassSeatShown(void) {
  return HmiStgIsClimateShown() && HmiRxGetRemoteStartPassSeatAvailable() != 0 ? 1 : 0;
}
// Tests for exactly 0, and its metric partner for exactly 1. Should the system chart return
// anything else, both are 0 and the choices of both unit systems drop out of the lists, while the
// pop-ups, which ask only this one, fall to their metric texts.
int HmiStgIsEnglishUnits(void) { return hmi_system_model_unitsMetric() == 0 ? 1 : 0; }
int HmiStgIsMetricUnits(void) { return hmi_system_model_unitsMetric() == 1 ? 1 : 0; }

// ---- pop-ups -----------------------------------------------------------------

namespace {

// Every pop-up except the rear park aid one ends here. The caller picks the mode itself; it is not
// worked out from which lines are blank, so a change to the number of lines has to be matched in
// the mode argument.
void Popup(uint16_t title, uint16_t line1, uint16_t line2, uint16_t line3, uint8_t mode) {
  HmiGfxSetValue(HMI_ANIM_settings_deck, 2);
  HmiGfxSetValue(HMI_ANIM_settings_menu_1_icons, 5);
  // Marks this as a pop-up; Card writes 0 to the same variable for a prompt. Both share the
  // settings_menu_1 variables, so each drawing writes all its texts, blanks included, to leave
  // nothing from the previous screen.
  HmiGfxSetValue(HMI_ANIM_settings_menu_1_popup_display, 1);
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_1_title_text, title);
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_1_line_1_text, line1);
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_1_line_2_text, line2);
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_1_line_3_text, line3);
  HmiGfxSetValue(HMI_ANIM_settings_menu_1_mode, mode);
  HmiGfxSetValue(HMI_ANIM_settings_menu_1_set_deck, 4);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  // Comes after the last write, so the change is flagged only once the whole set of values is in
  // place.
  HmiGfxMarkChanged();
}

// Line 2 the value, no line 3.
void OnOffPopup(uint16_t title, uint16_t line1, uint8_t value, uint16_t on, uint16_t off) {
  Popup(title, line1, Pick(value, {on, off}), kBlank, 2);
}

// "Set to" and the value; "OFF" alone for value 1.
void AutoOffPopup(uint16_t title, uint16_t line1, uint8_t value) {
  if (value == 0) {
    Popup(title, line1, 207, 244, 3);
  } else {
    Popup(title, line1, value == 1 ? 178 : kBlank, kBlank, 2);
  }
}

void SetToPopup(uint16_t title, uint16_t line1, uint16_t value_text) { Popup(title, line1, 207, value_text, 3); }

// Pop-ups have their own text ids, apart from those in the choice lists: unit value 1 is listed as
// 361 but confirmed as 362. Ids 350 and 351 serve both this setting and the language, so rewording
// them changes both.
void HmiStgShowUnitPopup(uint8_t v) { SetToPopup(360, 360, Pick(v, {351, 362})); }
void HmiStgShowLanguagePopup(uint8_t v) { SetToPopup(345, 345, Pick(v, {351, 353, 355})); }
void HmiStgShowVolumeLimitPopup(uint8_t v) { OnOffPopup(344, 344, v, 176, 178); }
void HmiStgShowStabilixPopup(uint8_t v) { OnOffPopup(326, 326, v, 328, 329); }
// The coding is reversed here: the list pairs 175 with value 1 and 177 with value 0. The two ids
// are therefore passed as 311, 310, and value 1 draws 310.
void HmiStgShowRainSensingWipersPopup(uint8_t v) { OnOffPopup(308, 309, v, 311, 310); }
void HmiStgShowCourtesyWipePopup(uint8_t v) { OnOffPopup(306, 307, v, 176, 178); }
void HmiStgShowRemoteStartQuietStartPopup(uint8_t v) { OnOffPopup(284, 304, v, 176, 178); }
// The list must keep the order of the sent values 0 to 3, because the value is used directly as
// the index; value 3 gives 178, the same text the on/off pop-ups use for off.
void HmiStgShowRemoteStartDurationPopup(uint8_t v) { Popup(283, 281, 303, Pick(v, {300, 301, 302, 178}), 3); }
void HmiStgShowRemoteStartHeaterAcPopup(uint8_t v) { Popup(289, 289, 294, Pick(v, {244, 296}), 3); }
void HmiStgShowRemoteStartPassSeatPopup(uint8_t v) { Popup(288, 291, 292, Pick(v, {293, 178}), 3); }
void HmiStgShowRemoteStartDriverSeatPopup(uint8_t v) { AutoOffPopup(287, 290, v); }
void HmiStgShowRemoteStartRearDefrostPopup(uint8_t v) { AutoOffPopup(286, 286, v); }
void HmiStgShowRemoteStartFrontDefrostPopup(uint8_t v) { AutoOffPopup(285, 285, v); }
void HmiStgShowPowerRunningBoardsPopup(uint8_t v) { SetToPopup(241, 241, Pick(v, {244, 178, 246})); }
// Computes the id instead of listing ten: value 0 gives 271, 3 gives 274 and 9 gives 280. Ids 271
// to 280 therefore have to stay consecutive and in value order; 10 and above draw a blank.
void HmiStgShowOilLifeResetPopup(uint8_t v) { SetToPopup(259, 270, v <= 9 ? static_cast<uint16_t>(271 + v) : kBlank); }
void HmiStgShowMenuControlPopup(uint8_t v) { SetToPopup(236, 236, Pick(v, {238, 240})); }
void HmiStgShowUnlockingPopup(uint8_t v) { SetToPopup(228, 228, Pick(v, {230, 232})); }
void HmiStgShowAutoUnlockPopup(uint8_t v) { OnOffPopup(227, 227, v, 176, 178); }
void HmiStgShowAutoLockPopup(uint8_t v) { OnOffPopup(226, 226, v, 176, 178); }
void HmiStgShowEasyEntryExitPopup(uint8_t v) { OnOffPopup(234, 235, v, 176, 178); }
void HmiStgShowDteCalculationPopup(uint8_t v) { Popup(247, Pick(v, {249, 251}), 258, 247, 3); }
void HmiStgShowAutoLampDelayPopup(uint8_t v) {
  if (v == 0) {
    Popup(210, 210, 178, kBlank, 3);
  } else {
    // List texts and pop-up texts alternate in the language table: value v is listed as 209 + 2v
    // and confirmed as 210 + 2v. Value 1 gives 212 and 7 gives 224; inserting an id into that run
    // would shift every later text.
    SetToPopup(210, 210, v <= 7 ? static_cast<uint16_t>(210 + 2 * v) : kBlank);
  }
}
void HmiStgShowTrailerSwayCtrlPopup(uint8_t v) { OnOffPopup(208, 208, v, 176, 178); }
void HmiStgShowTrailerBrkModePopup(uint8_t v) { SetToPopup(202, 202, Pick(v, {204, 206})); }
void HmiStgShowRearCameraGuidePopup(uint8_t v) { SetToPopup(184, 185, Pick(v, {187, 189, 178})); }
void HmiStgShowRearCameraVisualAidPopup(uint8_t v) { OnOffPopup(183, 183, v, 176, 178); }
void HmiStgShowSpeedWarnPopup(uint8_t v) {
  if (v <= 2) {
    // The thresholds are two runs of three ids, one for each unit system. Value 1 gives 332 in
    // English units and 336 otherwise, the same ids the choice list uses.
    SetToPopup(343, 343, static_cast<uint16_t>((HmiStgIsEnglishUnits() ? 331 : 335) + v));
  } else {
    // Value 3 is the off choice and has no unit, so it needs no third line. Values above 3 draw a
    // blank.
    Popup(343, 343, v == 3 ? 178 : kBlank, kBlank, 2);
  }
}
void HmiStgShowMaxMphPopup(uint8_t v) {
  // The unit matters only for value 0, which draws 340 or 341 under 339. Value 1 draws 178 under
  // 342, and anything higher leaves both lines blank.
  const uint16_t line2 = v == 0 ? (HmiStgIsEnglishUnits() ? 340 : 341) : v == 1 ? 178 : kBlank;
  Popup(330, Pick(v, {339, 342}), line2, kBlank, 2);
}
void HmiStgShowRearCameraDelayPopup(uint8_t v) {
  if (v == 0) {
    // The on case adds a third line that depends on the unit, 738 or 739, which is why it uses
    // mode 3 while off uses mode 2.
    Popup(182, 737, 176, HmiStgIsEnglishUnits() ? 738 : 739, 3);
  } else {
    Popup(182, 737, v == 1 ? 178 : kBlank, kBlank, 2);
  }
}
// Drawn into the two-line screen itself.
void HmiStgShowRearParkAidPopup(uint8_t v) {
  // Leaves settings_deck and all settings_menu_1 variables alone, so it relies on the two-line
  // screen being the one on display. This item is the only one with that layout.
  HmiGfxSetValue(HMI_ANIM_settings_menu_2_selection, 3);
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_2_line_3_text, 180);
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_2_line_4_text, Pick(v, {176, 178}));
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  HmiGfxMarkChanged();
}

// Prompt (popup_display 0, set deck left to the chart) or completion card.
void Card(uint16_t title, uint16_t line1, uint16_t line2, uint16_t line3, uint8_t mode, uint8_t done) {
  // Repeats most of Popup's writes, but popup_display and the set deck depend on `done`, because
  // prompt and completion card share one layout.
  HmiGfxSetValue(HMI_ANIM_settings_deck, 2);
  HmiGfxSetValue(HMI_ANIM_settings_menu_1_icons, 5);
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_1_title_text, title);
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_1_line_1_text, line1);
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_1_line_2_text, line2);
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_1_line_3_text, line3);
  HmiGfxSetValue(HMI_ANIM_settings_menu_1_mode, mode);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  HmiGfxSetValue(HMI_ANIM_settings_menu_1_popup_display, done);
  // A prompt must not write the set deck: the chart drives it while the prompt is up, and a 4 here
  // would overwrite its value on each redraw. The completion card sets 4, as a pop-up does.
  if (done) HmiGfxSetValue(HMI_ANIM_settings_menu_1_set_deck, 4);
  HmiGfxMarkChanged();
}

}  // namespace

void HmiStgShowCreateSentrelPrompt(void) { Card(313, 314, 313, kBlank, 2, 0); }
void HmiStgShowCreateSentrelDone(void) { Card(313, 318, 319, kBlank, 2, 1); }
void HmiStgShowClearSentrelPrompt(void) { Card(320, 314, 320, kBlank, 2, 0); }
void HmiStgShowClearSentrelDone(void) { Card(320, 324, 325, kBlank, 2, 1); }
// The only prompt with a third line, hence mode 3; its completion card goes back to two lines and
// mode 2.
void HmiStgShowSystemResetPrompt(void) { Card(363, 314, 364, 365, 3, 0); }
void HmiStgShowSystemResetDone(void) { Card(363, 370, 371, kBlank, 2, 1); }

// ---- items -------------------------------------------------------------------

namespace {

// One slot for each setting item; the actions have none. An item names its slot explicitly, so the
// order here is free, but every item must have a slot of its own or two settings would share one
// remembered value.
enum CacheSlot : uint8_t {
  kCacheRearParkAid, kCacheRearCameraDelay, kCacheRearCameraVisualAid, kCacheRearCameraGuide, kCacheTrailerBrkMode,
  kCacheTrailerSwayCtrl, kCacheAutoLampDelay, kCacheDteCalculation, kCacheEasyEntryExit, kCacheAutoLock,
  kCacheAutoUnlock, kCacheUnlocking, kCacheMenuControl, kCacheOilLifeReset, kCachePowerRunningBoards,
  kCacheFrontDefrost, kCacheRearDefrost, kCacheDriverSeat, kCachePassSeat, kCacheHeaterAc, kCacheDuration,
  kCacheQuietStart, kCacheCourtesyWipe, kCacheRainSensingWipers, kCacheStabilix, kCacheMaxMph, kCacheSpeedWarn,
  kCacheVolumeLimit, kCacheLanguage, kCacheUnit, kCacheCount
};
// The item records are constant, so the value that changes at run time lives here and the record
// holds a pointer to it. All slots start at 0.
uint8_t gCachedValues[kCacheCount];

// A marker for the macro only: an item given this value gets hasDefault 0 and defaultValue 0, so
// 0xFF itself never reaches a record and cannot be used as a real default.
constexpr uint8_t kNoDefault = 0xFF;

// count, default value (kNoDefault: the first choice), hold kind, layout,
// cache slot, title, field, sender, pop-up, choices.
#define STG_ITEM(name, count, def, hold, layout, slot, title, field, sender, popup, ...)                      \
  constexpr HmiStgItem name = {count,                                                                         \
                               def == kNoDefault ? uint8_t{0} : uint8_t{1},                                   \
                               def == kNoDefault ? uint8_t{0} : uint8_t{def},                                 \
                               hold,                                                                          \
                               layout,                                                                        \
                               &gCachedValues[slot],                                                          \
                               title,                                                                         \
                               Get<HmiRxGet##field>,                                                          \
                               HmiTx##sender,                                                                 \
                               popup,                                                                         \
                               {__VA_ARGS__}};

constexpr uint8_t k4 = HMI_STG_SCREEN_FOUR_LINE;
constexpr uint8_t k2 = HMI_STG_SCREEN_TWO_LINE;
// Used by all items except two: the oil life reset and the language ask for a hold.
constexpr uint8_t kPress = HMI_STG_HOLD_NONE;

// Zero is on and one is off, the same coding OnOffPopup expects. An item with the opposite coding
// has to list its choices itself, as the rain sensing wipers do.
#define ON_OFF {175, 0, 0, nullptr}, {177, 1, 0, nullptr}
#define AUTO_OFF {243, 0, 0, nullptr}, {177, 1, 0, nullptr}
#define C(text, value) {text, value, 0, nullptr}
// A choice with a predicate may share its value with another as long as the two are never offered
// together. The speed warning stores seven records but offers four in either unit system: in
// English units 331, 332, 333 and 177, with values 0, 1, 2 and 3.
#define CIF(text, value, pred) {text, value, 0, pred}

// The count is the number of records stored, not of those currently offered. The default is a
// value to send, not a position: the camera guide's default 2 means text 177, which sits at index
// 2 when all three choices are offered and at index 1 when the first is hidden. In the wipers'
// list the default 1 is the first choice, text 175.
STG_ITEM(kRearParkAid, 2, 0, kPress, k2, kCacheRearParkAid, 180, RearParkAidSetting, SetRearParkAid,
         HmiStgShowRearParkAidPopup, ON_OFF)
STG_ITEM(kRearCameraDelay, 2, 1, kPress, k4, kCacheRearCameraDelay, 182, RearCameraDelaySetting, SetRearCameraDelay,
         HmiStgShowRearCameraDelayPopup, ON_OFF)
STG_ITEM(kRearCameraVisualAid, 2, 1, kPress, k4, kCacheRearCameraVisualAid, 183, RearCameraVisualAidSetting,
         SetRearCameraVisualAid, HmiStgShowRearCameraVisualAidPopup, ON_OFF)
STG_ITEM(kRearCameraGuide, 3, 2, kPress, k4, kCacheRearCameraGuide, 184, RearCameraGuideSetting, SetRearCameraGuide,
         HmiStgShowRearCameraGuidePopup, CIF(186, 0, Shown<HmiRxGetRearCameraGuideActiveAvailable>), C(188, 1),
         C(177, 2))
STG_ITEM(kTrailerBrkMode, 2, 1, kPress, k4, kCacheTrailerBrkMode, 202, TrailerBrkModeSetting, SetTrailerBrkMode,
         HmiStgShowTrailerBrkModePopup, C(203, 0), C(205, 1))
STG_ITEM(kTrailerSwayCtrl, 2, kNoDefault, kPress, k4, kCacheTrailerSwayCtrl, 208, TrailerSwayCtrlSetting,
         SetTrailerSwayCtrl, HmiStgShowTrailerSwayCtrlPopup, ON_OFF)
STG_ITEM(kAutoLampDelay, 8, 2, kPress, k4, kCacheAutoLampDelay, 210, AutoLampDelaySetting, SetAutoLampDelay,
         HmiStgShowAutoLampDelayPopup, C(177, 0), C(211, 1), C(213, 2), C(215, 3), C(217, 4), C(219, 5), C(221, 6),
         C(223, 7))
STG_ITEM(kDteCalculation, 2, kNoDefault, kPress, k4, kCacheDteCalculation, 247, DteCalculationSetting,
         SetDteCalculation, HmiStgShowDteCalculationPopup, C(248, 0), C(250, 1))
STG_ITEM(kEasyEntryExit, 2, 0, kPress, k4, kCacheEasyEntryExit, 234, EasyEntryExitSetting, SetEasyEntryExit,
         HmiStgShowEasyEntryExitPopup, ON_OFF)
STG_ITEM(kAutoLock, 2, 0, kPress, k4, kCacheAutoLock, 226, AutoLockSetting, SetAutoLock, HmiStgShowAutoLockPopup,
         ON_OFF)
STG_ITEM(kAutoUnlock, 2, 0, kPress, k4, kCacheAutoUnlock, 227, AutoUnlockSetting, SetAutoUnlock,
         HmiStgShowAutoUnlockPopup, ON_OFF)
STG_ITEM(kUnlocking, 2, 1, kPress, k4, kCacheUnlocking, 228, UnlockingSetting, SetUnlocking, HmiStgShowUnlockingPopup,
         C(229, 0), C(231, 1))
STG_ITEM(kMenuControl, 2, kNoDefault, kPress, k4, kCacheMenuControl, 236, MenuControlSetting, SetMenuControl,
         HmiStgShowMenuControlPopup, C(237, 0), C(239, 1))
STG_ITEM(kOilLifeReset, 10, kNoDefault, HMI_STG_HOLD_RESET, k4, kCacheOilLifeReset, 259, OilLifeResetSetting,
         SetOilLifeReset, HmiStgShowOilLifeResetPopup, C(260, 0), C(261, 1), C(262, 2), C(263, 3), C(264, 4), C(265, 5),
         C(266, 6), C(267, 7), C(268, 8), C(269, 9))
STG_ITEM(kPowerRunningBoards, 3, 0, kPress, k4, kCachePowerRunningBoards, 241, PowerRunningBoardsSetting,
         SetPowerRunningBoards, HmiStgShowPowerRunningBoardsPopup, C(243, 0), C(177, 1), C(245, 2))
STG_ITEM(kFrontDefrost, 2, 1, kPress, k4, kCacheFrontDefrost, 285, RemoteStartFrontDefrostSetting,
         SetRemoteStartFrontDefrost, HmiStgShowRemoteStartFrontDefrostPopup, AUTO_OFF)
STG_ITEM(kRearDefrost, 2, 1, kPress, k4, kCacheRearDefrost, 286, RemoteStartRearDefrostSetting,
         SetRemoteStartRearDefrost, HmiStgShowRemoteStartRearDefrostPopup, AUTO_OFF)
STG_ITEM(kDriverSeat, 2, 0, kPress, k4, kCacheDriverSeat, 287, RemoteStartDriverSeatSetting, SetRemoteStartDriverSeat,
         HmiStgShowRemoteStartDriverSeatPopup, AUTO_OFF)
STG_ITEM(kPassSeat, 2, 0, kPress, k4, kCachePassSeat, 288, RemoteStartPassSeatSetting, SetRemoteStartPassSeat,
         HmiStgShowRemoteStartPassSeatPopup, AUTO_OFF)
STG_ITEM(kHeaterAc, 2, 0, kPress, k4, kCacheHeaterAc, 289, RemoteStartHeaterAcSetting, SetRemoteStartHeaterAc,
         HmiStgShowRemoteStartHeaterAcPopup, C(243, 0), C(295, 1))
STG_ITEM(kDuration, 4, 1, kPress, k4, kCacheDuration, 283, RemoteStartDurationSetting, SetRemoteStartDuration,
         HmiStgShowRemoteStartDurationPopup, C(297, 0), C(298, 1), C(299, 2), C(177, 3))
STG_ITEM(kQuietStart, 2, 1, kPress, k4, kCacheQuietStart, 284, RemoteStartQuietStartSetting,
         SetRemoteStartQuietStart, HmiStgShowRemoteStartQuietStartPopup, ON_OFF)
STG_ITEM(kCourtesyWipe, 2, 0, kPress, k4, kCacheCourtesyWipe, 306, CourtesyWipeSetting, SetCourtesyWipe,
         HmiStgShowCourtesyWipePopup, ON_OFF)
STG_ITEM(kRainSensingWipers, 2, 1, kPress, k4, kCacheRainSensingWipers, 308, RainSensingWipersSetting,
         SetRainSensingWipers, HmiStgShowRainSensingWipersPopup, C(175, 1), C(177, 0))
STG_ITEM(kStabilix, 2, kNoDefault, kPress, k4, kCacheStabilix, 326, StabilixSetting, SetStabilix,
         HmiStgShowStabilixPopup, C(327, 0), C(329, 1))
STG_ITEM(kMaxMph, 3, kNoDefault, kPress, k4, kCacheMaxMph, 330, MaxMphSetting, SetMaxMph, HmiStgShowMaxMphPopup,
         CIF(334, 0, HmiStgIsEnglishUnits), CIF(338, 0, HmiStgIsMetricUnits), C(177, 1))
STG_ITEM(kSpeedWarn, 7, kNoDefault, kPress, k4, kCacheSpeedWarn, 343, SpeedWarnSetting, SetSpeedWarn,
         HmiStgShowSpeedWarnPopup, CIF(331, 0, HmiStgIsEnglishUnits), CIF(332, 1, HmiStgIsEnglishUnits),
         CIF(333, 2, HmiStgIsEnglishUnits), CIF(335, 0, HmiStgIsMetricUnits), CIF(336, 1, HmiStgIsMetricUnits),
         CIF(337, 2, HmiStgIsMetricUnits), C(177, 3))
STG_ITEM(kVolumeLimit, 2, kNoDefault, kPress, k4, kCacheVolumeLimit, 344, VolumeLimitSetting, SetVolumeLimit,
         HmiStgShowVolumeLimitPopup, ON_OFF)
STG_ITEM(kLanguage, 3, kNoDefault, HMI_STG_HOLD_SET, k4, kCacheLanguage, 345, LanguageSetting, SetLanguage,
         HmiStgShowLanguagePopup, C(350, 0), C(352, 1), C(354, 2))
STG_ITEM(kUnit, 2, kNoDefault, kPress, k4, kCacheUnit, 360, UnitSetting, SetUnit, HmiStgShowUnitPopup, C(350, 0),
         C(361, 1))

#undef STG_ITEM
#undef ON_OFF
#undef AUTO_OFF
#undef C
#undef CIF

constexpr const HmiStgItem* kItems[] = {
    &kRearParkAid, &kRearCameraDelay, &kRearCameraVisualAid, &kRearCameraGuide, &kTrailerBrkMode,
    &kTrailerSwayCtrl, &kAutoLampDelay, &kDteCalculation, &kEasyEntryExit, &kAutoLock,
    &kAutoUnlock, &kUnlocking, &kMenuControl, &kOilLifeReset, &kPowerRunningBoards,
    &kFrontDefrost, &kRearDefrost, &kDriverSeat, &kPassSeat, &kHeaterAc,
    &kDuration, &kQuietStart, &kCourtesyWipe, &kRainSensingWipers, &kStabilix,
    &kMaxMph, &kSpeedWarn, &kVolumeLimit, &kLanguage, &kUnit};
// Ties this list to the slots: a new setting needs its enum entry, its record and its line here,
// or the build stops. Only the totals are compared.
static_assert(sizeof(kItems) / sizeof(kItems[0]) == kCacheCount);

constexpr bool ChoicesWellFormed(const HmiStgItem* item) {
  // The range check comes first. A count of 0 would also make the record look like an action,
  // since that byte is what tells the two apart.
  if (item->choiceCount < 1 || item->choiceCount > HMI_STG_MAX_CHOICES) return false;
  for (uint8_t i = 0; i < HMI_STG_MAX_CHOICES; ++i) {
    // Text must be present exactly for the positions below the count. With a count of 2, a third
    // listed choice fails at i = 2, and a count of 3 with two choices fails there as well. This
    // rests on unlisted array elements being zero, so text id 0 cannot be used for a real choice.
    if ((item->choices[i].text != 0) != (i < item->choiceCount)) return false;
  }
  return true;
}
constexpr bool AllItemsWellFormed() {
  for (const HmiStgItem* item : kItems) {
    if (!ChoicesWellFormed(item)) return false;
  }
  return true;
}
// Evaluated by the compiler, so a wrong count stops the build and costs nothing on the target.
static_assert(AllItemsWellFormed(), "every item has 1 to 15 choices, all listed");

// The leading 0 is the choiceCount that marks an action. The 80 is the number of ticks for the
// completion screen; the last three fields are the prompt, the request and the completion screen,
// in the order they are used.
constexpr HmiStgAction kCreateSentrel = {0, HMI_STG_ACTION_CREATE_SENTREL, HMI_STG_SCREEN_ACTION, 0, 80,
                                         HmiStgShowCreateSentrelPrompt, HmiTxSetCreateSentrel,
                                         HmiStgShowCreateSentrelDone};
constexpr HmiStgAction kClearSentrel = {0, HMI_STG_ACTION_CLEAR_SENTREL, HMI_STG_SCREEN_ACTION, 0, 80,
                                        HmiStgShowClearSentrelPrompt, HmiTxSetClearSentrel,
                                        HmiStgShowClearSentrelDone};
// Its kind is 4, the same number as the oil life item's hold kind, so the hold kind alone does not
// tell them apart; the screen type does, 1 here against 4 there. Its completion screen gets half
// the ticks of the other two.
constexpr HmiStgAction kSystemReset = {0, HMI_STG_ACTION_SYSTEM_RESET, HMI_STG_SCREEN_ACTION, 0, 40,
                                       HmiStgShowSystemResetPrompt, HmiTxSetSystemReset, HmiStgShowSystemResetDone};

}  // namespace

// ---- menus -------------------------------------------------------------------

namespace {

// One cursor per menu, kept outside the constant records, so each menu can hold its own position.
// The indices follow the order of tStgMenus. A new menu needs its own element here as well as a
// higher HMI_STG_MENU_COUNT.
HmiMenuCursor gCursors[9];

// Parents and children point at each other, so the addresses have to be known before the records
// are defined.
extern const HmiMenu kMenuDriverAssist;
extern const HmiMenu kMenuRearCamera;
extern const HmiMenu kMenuVehicle;
extern const HmiMenu kMenuLocks;
extern const HmiMenu kMenuRemoteStart;
extern const HmiMenu kMenuClimate;
extern const HmiMenu kMenuWipers;
extern const HmiMenu kMenuSentrel;

// The kind tells readers what the untyped target points to: a menu for kSub, a setting or action
// record for kItem. A wrong kind still compiles, and the record would then be read as the wrong
// type.
constexpr uint16_t kSub = HMI_MENU_KIND_SUBMENU;
constexpr uint16_t kItem = HMI_MENU_KIND_ITEM;

}  // namespace

// The null parent marks the root; every other menu points back to the menu that lists it. A null
// predicate, the last field of an entry, means the entry has no condition.
constexpr HmiMenu stStgMenuMain = {6,
                                   nullptr,
                                   &gCursors[0],
                                   174,
                                   {{179, kSub, &kMenuDriverAssist, nullptr},
                                    {209, kSub, &kMenuVehicle, nullptr},
                                    {312, kSub, &kMenuSentrel, HmiStgIsSentrelMenuShown},
                                    {345, kItem, &kLanguage, nullptr},
                                    {360, kItem, &kUnit, nullptr},
                                    {363, kItem, &kSystemReset, nullptr}}};

namespace {

constexpr HmiMenu kMenuDriverAssist = {4,
                                       &stStgMenuMain,
                                       &gCursors[1],
                                       179,
                                       {{180, kItem, &kRearParkAid, HmiStgIsRearParkAidShown},
                                        {181, kSub, &kMenuRearCamera, HmiStgIsRearCameraShown},
                                        {202, kItem, &kTrailerBrkMode, Shown<HmiRxGetTrailerBrakeCtrlAvailable>},
                                        {208, kItem, &kTrailerSwayCtrl, Shown<HmiRxGetTrailerSwayCtrlAvailable>}}};
// The guide has no predicate, so this menu has at least one entry whenever it can be opened.
constexpr HmiMenu kMenuRearCamera = {3,
                                     &kMenuDriverAssist,
                                     &gCursors[2],
                                     181,
                                     {{182, kItem, &kRearCameraDelay, Shown<HmiRxGetRearCameraDelayAvailable>},
                                      {183, kItem, &kRearCameraVisualAid, Shown<HmiRxGetRearCameraVisualAidAvailable>},
                                      {184, kItem, &kRearCameraGuide, nullptr}}};
// An entry's label is an id of its own and need not equal the title of its target: the running
// boards entry reads 242 while the item is titled 241.
constexpr HmiMenu kMenuVehicle = {9,
                                  &stStgMenuMain,
                                  &gCursors[3],
                                  209,
                                  {{210, kItem, &kAutoLampDelay, Shown<HmiRxGetAutoLampDelayAvailable>},
                                   {247, kItem, &kDteCalculation, nullptr},
                                   {234, kItem, &kEasyEntryExit, Shown<HmiRxGetEasyEntryExitAvailable>},
                                   {225, kSub, &kMenuLocks, nullptr},
                                   {236, kItem, &kMenuControl, nullptr},
                                   {259, kItem, &kOilLifeReset, Shown<HmiRxGetOilLifeAvailable>},
                                   {242, kItem, &kPowerRunningBoards, Shown<HmiRxGetPowerRunningBoardsAvailable>},
                                   {281, kSub, &kMenuRemoteStart, Shown<HmiRxGetRemoteStartAvailable>},
                                   {305, kSub, &kMenuWipers, nullptr}}};
constexpr HmiMenu kMenuLocks = {3,
                                &kMenuVehicle,
                                &gCursors[4],
                                225,
                                {{226, kItem, &kAutoLock, Shown<HmiRxGetAutoLockAvailable>},
                                 {227, kItem, &kAutoUnlock, Shown<HmiRxGetAutoUnlockAvailable>},
                                 {228, kItem, &kUnlocking, Shown<HmiRxGetUnlockingAvailable>}}};
// The duration and quiet start entries repeat the condition under which the vehicle menu offers
// this menu, so they are there whenever it is; only the climate sub-menu asks for more.
constexpr HmiMenu kMenuRemoteStart = {3,
                                      &kMenuVehicle,
                                      &gCursors[5],
                                      281,
                                      {{282, kSub, &kMenuClimate, HmiStgIsClimateShown},
                                       {283, kItem, &kDuration, Shown<HmiRxGetRemoteStartAvailable>},
                                       {284, kItem, &kQuietStart, Shown<HmiRxGetRemoteStartAvailable>}}};
// The front defrost and heater entries use the same predicate as the sub-menu itself, while the
// other three each add an availability of their own.
constexpr HmiMenu kMenuClimate = {5,
                                  &kMenuRemoteStart,
                                  &gCursors[6],
                                  282,
                                  {{285, kItem, &kFrontDefrost, HmiStgIsClimateShown},
                                   {286, kItem, &kRearDefrost, HmiStgIsRearDefrostShown},
                                   {287, kItem, &kDriverSeat, HmiStgIsDriverSeatShown},
                                   {288, kItem, &kPassSeat, HmiStgIsPassSeatShown},
                                   {289, kItem, &kHeaterAc, HmiStgIsClimateShown}}};
constexpr HmiMenu kMenuWipers = {2,
                                 &kMenuVehicle,
                                 &gCursors[7],
                                 305,
                                 {{306, kItem, &kCourtesyWipe, Shown<HmiRxGetCourtesyWipeAvailable>},
                                  {308, kItem, &kRainSensingWipers, Shown<HmiRxGetRainSensingWipersAvailable>}}};
// The create action depends on the number of admin keys, the rest on the count, so either group
// can be listed without the other.
constexpr HmiMenu kMenuSentrel = {6,
                                  &stStgMenuMain,
                                  &gCursors[8],
                                  312,
                                  {{313, kItem, &kCreateSentrel, HmiStgCanCreateSentrel},
                                   {326, kItem, &kStabilix, HmiStgHasSentrelKeys},
                                   {330, kItem, &kMaxMph, HmiStgHasSentrelKeys},
                                   {343, kItem, &kSpeedWarn, HmiStgHasSentrelKeys},
                                   {344, kItem, &kVolumeLimit, HmiStgHasSentrelKeys},
                                   {320, kItem, &kClearSentrel, HmiStgHasSentrelKeys}}};

}  // namespace

// The declared size guards both ways: one menu too many does not compile, and one too few leaves a
// null pointer that the check below cannot read as a constant, which also stops the build.
constexpr const HmiMenu* tStgMenus[HMI_STG_MENU_COUNT] = {
    &stStgMenuMain, &kMenuDriverAssist, &kMenuRearCamera, &kMenuVehicle, &kMenuLocks,
    &kMenuRemoteStart, &kMenuClimate, &kMenuWipers, &kMenuSentrel};

namespace {

// Walks all menus at compile time, applying to entries the same text rule as for choices and
// counting both kinds of target.
constexpr bool MenusWellFormed() {
  unsigned submenus = 0, items = 0;
  for (const HmiMenu* menu : tStgMenus) {
    if (menu->count > HMI_MENU_MAX_ENTRIES) return false;
    for (uint8_t i = 0; i < HMI_MENU_MAX_ENTRIES; ++i) {
      const HmiMenuEntry& e = menu->entries[i];
      if ((e.text != 0) != (i < menu->count)) return false;
      // Unused entries have just been shown to have no text; their null target must not fail the
      // next test.
      if (i >= menu->count) continue;
      if (e.target == nullptr) return false;
      // An entry of any other kind is counted in neither total, so the sums below fall short and
      // the check fails.
      if (e.kind == kSub) ++submenus;
      if (e.kind == kItem) ++items;
    }
  }
  // Eight is every menu but the root, each listed once; 30 is the number of settings and 3 the
  // actions. The sums count entries, not distinct targets, so listing one item twice while
  // dropping another would still add up. Update the numbers along with the tree.
  return submenus == 8 && items == 30 + 3;
}
static_assert(MenusWellFormed(), "at most 15 entries a menu, all listed: 8 sub-menus, 30 settings, 3 actions");

}  // namespace

// ---- queries -----------------------------------------------------------------

namespace {

// The record under the cursor: an item (choiceCount != 0) or an action.
const void* CursorRecord(void) {
  // Looks the entry up afresh on each call, so the queries below follow the cursor as it moves.
  // Null comes back both for no entry and for a sub-menu, whose target is a menu and must not be
  // read as a record.
  const HmiMenuEntry* e = HmiStgMenuCursorEntry();
  if (e == nullptr || e->kind != HMI_MENU_KIND_ITEM) return nullptr;
  return e->target;
}

}  // namespace

uint8_t HmiStgMenuItemHoldKind(void) {
  const void* record = CursorRecord();
  if (record == nullptr) return 0;
  // Reads the first byte before the type is known, which works because choiceCount is at offset 0
  // in both structs. The oil life item has 10 there and returns its hold kind 4; the create action
  // has 0 and returns its action kind 2. A result of 0 can mean a setting without a hold as well
  // as no record.
  if (*static_cast<const uint8_t*>(record) != 0) return static_cast<const HmiStgItem*>(record)->holdKind;
  return static_cast<const HmiStgAction*>(record)->actionKind;
}

uint8_t HmiStgMenuItemScreenType(void) {
  const void* record = CursorRecord();
  if (record == nullptr) return 0;
  if (*static_cast<const uint8_t*>(record) != 0) {
    // The layout is stored in 32 bits, but its two values, 2 and 4, fit the byte returned.
    return static_cast<uint8_t>(static_cast<const HmiStgItem*>(record)->layout);
  }
  return static_cast<const HmiStgAction*>(record)->screenType;
}

uint8_t HmiStgMenuOpenItem(void) {
  // A sub-menu or a missing entry has screen type 0 and falls to the default. Otherwise the
  // opener's own result is passed on, so a caller sees 0 whenever the opener returns it too.
  switch (HmiStgMenuItemScreenType()) {
    case HMI_STG_SCREEN_TWO_LINE: return HmiStgPairOpen();
    case HMI_STG_SCREEN_FOUR_LINE: return HmiStgListOpen();
    case HMI_STG_SCREEN_ACTION: return HmiStgActionOpen();
    default: return 0;
  }
}
