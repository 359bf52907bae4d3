// The settings tree: setting items (accessor, sender, choices, pop-up), action
// items (prompt, sender, completion screen), the visibility predicates, and the
// choice lists and action context the settings chart works with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "charts/hmi_menu_engine.h"

constexpr uint8_t HMI_STG_MAX_CHOICES = 15;

// Hold kinds of a setting item.
constexpr uint8_t HMI_STG_HOLD_NONE = 0;
constexpr uint8_t HMI_STG_HOLD_SET = 1;    // "Hold OK to Set"
constexpr uint8_t HMI_STG_HOLD_RESET = 4;  // "Hold OK to Reset"

// Action kinds.
constexpr uint8_t HMI_STG_ACTION_CREATE_SENTREL = 2;
constexpr uint8_t HMI_STG_ACTION_CLEAR_SENTREL = 3;
constexpr uint8_t HMI_STG_ACTION_SYSTEM_RESET = 4;

// Screen types of an item.
constexpr uint8_t HMI_STG_SCREEN_ACTION = 1;
constexpr uint8_t HMI_STG_SCREEN_TWO_LINE = 2;
constexpr uint8_t HMI_STG_SCREEN_FOUR_LINE = 4;

struct HmiStgChoice {
  uint16_t text;  // language text id
  uint8_t value;  // sent, and compared with the received value
  uint8_t reserved;
  HmiMenuVisibleFn visible;  // null: always offered
};

// Senders return 1 when the link queued the request, 0 when it refused it.
using HmiStgSendFn = int (*)(uint8_t value);

struct HmiStgItem {
  uint8_t choiceCount;  // 1..15; nonzero marks a setting item
  uint8_t hasDefault;
  uint8_t defaultValue;
  uint8_t holdKind;
  uint32_t layout;  // HMI_STG_SCREEN_FOUR_LINE or HMI_STG_SCREEN_TWO_LINE
  uint8_t* cachedValue;
  uint32_t title;
  uint8_t (*get)(void);
  HmiStgSendFn send;
  void (*popup)(uint8_t value);
  HmiStgChoice choices[HMI_STG_MAX_CHOICES];
};

struct HmiStgAction {
  uint8_t choiceCount;  // always 0: marks an action item
  uint8_t actionKind;
  uint8_t screenType;  // always HMI_STG_SCREEN_ACTION
  uint8_t reserved;
  uint16_t doneTicks;
  void (*prompt)(void);
  HmiStgSendFn send;
  void (*done)(void);
};

static_assert(sizeof(void*) != 4 || sizeof(HmiStgChoice) == 8, "the choice record is 8 bytes on the target");
static_assert(offsetof(HmiStgItem, choiceCount) == 0, "choiceCount tells items from actions");
static_assert(offsetof(HmiStgAction, choiceCount) == 0, "choiceCount tells items from actions");

// The predicates of the tree.
int HmiStgIsSentrelMenuShown(void);
int HmiStgCanCreateSentrel(void);
int HmiStgHasSentrelKeys(void);
int HmiStgIsRearParkAidShown(void);
int HmiStgIsRearCameraShown(void);
int HmiStgIsClimateShown(void);
int HmiStgIsRearDefrostShown(void);
int HmiStgIsDriverSeatShown(void);
int HmiStgIsPassSeatShown(void);
int HmiStgIsEnglishUnits(void);
int HmiStgIsMetricUnits(void);

// Prompt and completion screens of the action items.
void HmiStgShowCreateSentrelPrompt(void);
void HmiStgShowCreateSentrelDone(void);
void HmiStgShowClearSentrelPrompt(void);
void HmiStgShowClearSentrelDone(void);
void HmiStgShowSystemResetPrompt(void);
void HmiStgShowSystemResetDone(void);

// The record of the entry under the settings cursor: holdKind of a setting
// item or actionKind of an action; layout of an item or 1 for an action;
// 0 for anything else.
uint8_t HmiStgMenuItemHoldKind(void);
uint8_t HmiStgMenuItemScreenType(void);
// Opens the entry under the cursor by its screen type; 0 for a sub-menu.
uint8_t HmiStgMenuOpenItem(void);

// Every menu, item and action record, for walks over the tree.
constexpr uint8_t HMI_STG_MENU_COUNT = 9;
extern const HmiMenu* const tStgMenus[HMI_STG_MENU_COUNT];

// ---- Four-line choice list --------------------------------------------------
struct HmiStgListContext {
  const HmiStgItem* item;
  const HmiStgChoice* visible[HMI_STG_MAX_CHOICES];
  const HmiStgChoice* current;
  HmiMenuCursor pager;  // cursor, page, first, lastPage, count
};
extern HmiStgListContext stStgList;

uint8_t HmiStgListOpen(void);
uint8_t HmiStgListBuild(void);
void HmiStgListRebuild(void);
void HmiStgListPoll(void);
// 1 when the link took the request (the choice is current and drawn); 0 when
// refused (nothing changes).
uint8_t HmiStgListChoose(void);
uint8_t HmiStgListIsNewChoice(void);
void HmiStgListShowPopup(void);
void HmiStgListUp(void);
void HmiStgListDown(void);
void HmiStgListDraw(void);
void HmiStgListResetCursor(void);
void HmiStgListSetFirstLine(void);
// Index of the first offered choice of `value`, or -1.
int HmiStgListFindValue(uint8_t value);
void HmiStgListUseDefault(void);

// ---- Two-line choice list ---------------------------------------------------
struct HmiStgPairContext {
  const HmiStgItem* item;
  const HmiStgChoice* visible[HMI_STG_MAX_CHOICES];
  uint8_t count;
  const HmiStgChoice* current;
  uint8_t cursor;
};
extern HmiStgPairContext stStgPair;

uint8_t HmiStgPairOpen(void);
uint8_t HmiStgPairBuild(void);
void HmiStgPairRebuild(void);
void HmiStgPairPoll(void);
uint8_t HmiStgPairChoose(void);
uint8_t HmiStgPairIsNewChoice(void);
void HmiStgPairShowPopup(void);
void HmiStgPairUp(void);
void HmiStgPairDown(void);
void HmiStgPairDraw(void);
int HmiStgPairFindValue(uint8_t value);
void HmiStgPairUseDefault(void);

// ---- Action items -----------------------------------------------------------
extern const HmiStgAction* stStgAction;

uint8_t HmiStgActionOpen(void);
void HmiStgActionShowPrompt(void);
void HmiStgActionShowDone(void);
// 1 when the link took the request; 0 when refused or without an action.
uint8_t HmiStgActionSend(uint8_t value);
uint16_t HmiStgActionDoneTicks(void);
uint8_t HmiStgActionKind(void);
