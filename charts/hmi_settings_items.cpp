// The choice lists of a setting item (four lines with pages, or two lines)
// and the action context.
#include "charts/hmi_settings_tree.h"
#include "platform/hmi_gfx.h"

// Turns the entry under the settings menu cursor into an open choice list or action, and passes
// the user's choice on through that entry's own callbacks. Opening a list stores the item, filters
// its choices, reads the present value and places the cursor; drawing, polling and choosing then
// work on that stored context and do nothing while it has no item. The four-line list moves
// through a pager and the two-line list through a plain wrapping cursor, but both hand a
// short-lived ChoiceList to the same helpers. An action is just one stored pointer, which the
// later prompt, done and send calls use.
HmiStgListContext stStgList;
HmiStgPairContext stStgPair;
const HmiStgAction* stStgAction;

namespace {

constexpr uint16_t kBlank = HMI_MENU_TEXT_BLANK;

// The setting item under the settings cursor, or null.
const HmiStgItem* CursorItem(void) {
  const HmiMenuEntry* e = HmiStgMenuCursorEntry();
  // The first byte of the target tells the two kinds apart: 0 marks an action, another value a
  // setting item. HmiStgItem and HmiStgAction must both keep that byte as their first member, or
  // the casts here and in HmiStgActionOpen pick the wrong type.
  if (e == nullptr || e->kind != HMI_MENU_KIND_ITEM || e->target == nullptr) return nullptr;
  if (*static_cast<const uint8_t*>(e->target) == 0) return nullptr;  // an action
  return static_cast<const HmiStgItem*>(e->target);
}

// Caps the count at the number of slots Build clears, so choices past HMI_STG_MAX_CHOICES are not
// offered.
uint8_t ChoiceCount(const HmiStgItem* item) {
  return item->choiceCount < HMI_STG_MAX_CHOICES ? item->choiceCount : HMI_STG_MAX_CHOICES;
}

// Packs the offered choices to the front and leaves null behind them. A choice without a visible
// callback is offered unconditionally. With choices A, B, C where B's callback returns 0, the
// slots hold A, C, null and the result is 2, so an index into visible is not an index into
// item->choices.
uint8_t Build(const HmiStgItem* item, const HmiStgChoice** visible) {
  for (uint8_t i = 0; i < HMI_STG_MAX_CHOICES; ++i) visible[i] = nullptr;
  if (item == nullptr) return 0;
  uint8_t n = 0;
  const uint8_t count = ChoiceCount(item);
  for (uint8_t i = 0; i < count; ++i) {
    const HmiStgChoice* c = &item->choices[i];
    if (c->visible == nullptr || c->visible() != 0) visible[n++] = c;
  }
  return n;
}

// Gives the packed index of the first match, or -1, which is why the result is an int while the
// counts are uint8_t.
int Find(const HmiStgChoice* const* visible, uint8_t count, uint8_t value) {
  for (uint8_t i = 0; i < count && i < HMI_STG_MAX_CHOICES; ++i) {
    if (visible[i] != nullptr && visible[i]->value == value) return i;
  }
  return -1;
}

// Also refreshes the item's cache, so the next Poll redraws only if the value has moved since this
// read. An item without a getter reads as 0.
uint8_t ReadValue(const HmiStgItem* item) {
  const uint8_t value = item->get != nullptr ? item->get() : 0;
  if (item->cachedValue != nullptr) *item->cachedValue = value;
  return value;
}

// Check column: 2 current under the cursor, 3 current elsewhere, 1 any other
// choice, 0 no choice on the line.
uint16_t CheckOf(const HmiStgChoice* choice, const HmiStgChoice* under_cursor, const HmiStgChoice* current) {
  if (choice == nullptr) return 0;
  if (choice == current) return choice == under_cursor ? 2 : 3;
  return 1;
}

void DrawLine(uint16_t text_anim, uint16_t check_anim, const HmiStgChoice* choice, const HmiStgChoice* under_cursor,
              const HmiStgChoice* current) {
  // A choice with text 0 looks like an empty line, without a check, though it still takes a place
  // in the list.
  const bool shown = choice != nullptr && choice->text != 0;
  HmiGfxSetLanguageText(text_anim, shown ? choice->text : kBlank);
  HmiGfxSetValue(check_anim, shown ? CheckOf(choice, under_cursor, current) : 0);
}

// Only the low 16 bits are the text number: a title of 0x10005 gives 5. A result of 0 shows as
// blank.
uint16_t TitleOf(const HmiStgItem* item) {
  const uint16_t title = static_cast<uint16_t>(item->title & 0xFFFFu);
  return title != 0 ? title : kBlank;
}

// The part of a list both contexts share, by reference.
struct ChoiceList {
  const HmiStgItem* item;
  const HmiStgChoice* const* visible;
  uint8_t count;
  // Points at the context's own field so that Poll and Choose can change it. The count and cursor
  // beside it are copies, so a view is made anew for each call and must not be kept.
  const HmiStgChoice** current;
  uint8_t cursor;
  void (*draw)(void);
};

const HmiStgChoice* ChoiceAt(const ChoiceList& l, unsigned index) {
  return index < l.count && index < HMI_STG_MAX_CHOICES ? l.visible[index] : nullptr;
}

// Follows a value that changed outside the list: it moves the check mark and redraws but leaves
// the cursor where the user put it. An item with a getter but no cachedValue has nothing to
// compare with and redraws on each poll.
void Poll(const ChoiceList& l) {
  if (l.item == nullptr || l.item->get == nullptr) return;
  const uint8_t value = l.item->get();
  if (l.item->cachedValue != nullptr && value == *l.item->cachedValue) return;
  if (l.item->cachedValue != nullptr) *l.item->cachedValue = value;
  const int index = Find(l.visible, l.count, value);
  *l.current = index >= 0 ? l.visible[index] : nullptr;
  l.draw();
}

// Sends first and marks the choice current only once send accepts it, so a refusal leaves the
// check mark on the old choice. The cache is not touched here; Poll updates it when the getter
// starts to report the new value.
uint8_t Choose(const ChoiceList& l) {
  const HmiStgChoice* choice = l.item != nullptr ? ChoiceAt(l, l.cursor) : nullptr;
  if (choice == nullptr || l.item->send == nullptr) return 0;
  if (l.item->send(choice->value) == 0) return 0;
  *l.current = choice;
  l.draw();
  return 1;
}

// Compares entries, not values. While current is null, whichever choice is under the cursor counts
// as new.
uint8_t IsNewChoice(const ChoiceList& l) {
  if (l.item == nullptr) return 0;
  const HmiStgChoice* choice = ChoiceAt(l, l.cursor);
  return choice != nullptr && choice != *l.current ? 1 : 0;
}

void ShowPopup(const ChoiceList& l) {
  if (l.item == nullptr || l.item->popup == nullptr) return;
  const HmiStgChoice* choice = ChoiceAt(l, l.cursor);
  if (choice != nullptr) l.item->popup(choice->value);
}

// ---- four-line list ----------------------------------------------------------

HmiStgListContext& L = stStgList;

const HmiStgChoice* ListChoiceAt(unsigned index) {
  return index < L.pager.visibleCount && index < HMI_STG_MAX_CHOICES ? L.visible[index] : nullptr;
}

// The pager on `index`, its page and first line.
void ListPlaceCursor(int index) {
  // visibleCount must be up to date before this runs. With four lines to a page, index 5 of 6
  // visible choices gives page 1, and lastPage becomes (6 - 1) / 4 = 1.
  L.pager.cursor = static_cast<uint8_t>(index);
  L.pager.page = static_cast<uint8_t>(index / HMI_MENU_LINES);
  L.pager.lastPage =
      L.pager.visibleCount >= 1 ? static_cast<uint8_t>((L.pager.visibleCount - 1) / HMI_MENU_LINES) : 0;
  if (L.pager.page > L.pager.lastPage) L.pager.page = L.pager.lastPage;
  HmiMenuPagerSetFirstLine(&L.pager);
}

}  // namespace

uint8_t HmiStgListBuild(void) { return Build(L.item, L.visible); }

void HmiStgListResetCursor(void) { HmiMenuPagerReset(&L.pager); }

void HmiStgListSetFirstLine(void) { HmiMenuPagerSetFirstLine(&L.pager); }

int HmiStgListFindValue(uint8_t value) { return Find(L.visible, L.pager.visibleCount, value); }

// Moves the cursor only; current is left alone, so the default is suggested but not checked. A
// default that is not among the visible choices changes nothing.
void HmiStgListUseDefault(void) {
  if (L.item == nullptr || L.item->hasDefault != 1) return;
  const int index = HmiStgListFindValue(L.item->defaultValue);
  if (index >= 0) ListPlaceCursor(index);
}

uint8_t HmiStgListOpen(void) {
  const HmiStgItem* item = CursorItem();
  if (item == nullptr) return 0;
  L.item = item;
  // The count has to be stored before the lookup below, which searches only the first visibleCount
  // entries.
  L.pager.visibleCount = HmiStgListBuild();
  HmiStgListResetCursor();
  L.current = nullptr;
  const int index = HmiStgListFindValue(ReadValue(item));
  if (index >= 0) {
    L.current = L.visible[index];
    ListPlaceCursor(index);
  } else {
    HmiStgListUseDefault();
  }
  return 1;
}

// Filters the choices again while the list is open. If their number changed, the cursor goes to
// the choice that holds the value; otherwise it keeps its index and only the check mark is worked
// out again.
void HmiStgListRebuild(void) {
  if (L.item == nullptr) return;
  const uint8_t n = HmiStgListBuild();
  const bool count_changed = n != L.pager.visibleCount;
  if (count_changed) {
    L.pager.visibleCount = n;
    HmiStgListResetCursor();
    L.current = nullptr;
  }
  const int index = HmiStgListFindValue(ReadValue(L.item));
  if (index >= 0) {
    ListPlaceCursor(count_changed ? index : L.pager.cursor);
    L.current = L.visible[index];
  } else {
    // No offered choice has the value: nothing is checked.
    L.current = nullptr;
    // This can move the cursor even when the count is unchanged.
    HmiStgListUseDefault();
  }
  HmiStgListDraw();
}

namespace {
ChoiceList ListView(void) {
  return {L.item, L.visible, L.pager.visibleCount, &L.current, L.pager.cursor, HmiStgListDraw};
}
}  // namespace

void HmiStgListPoll(void) { Poll(ListView()); }
uint8_t HmiStgListChoose(void) { return Choose(ListView()); }
uint8_t HmiStgListIsNewChoice(void) { return IsNewChoice(ListView()); }
void HmiStgListShowPopup(void) { ShowPopup(ListView()); }

// Redraws only when the pager reports a move.
void HmiStgListUp(void) {
  if (L.item != nullptr && HmiMenuPagerUp(&L.pager) != HMI_MENU_MOVE_NONE) HmiStgListDraw();
}

void HmiStgListDown(void) {
  if (L.item != nullptr && HmiMenuPagerDown(&L.pager) != HMI_MENU_MOVE_NONE) HmiStgListDraw();
}

void HmiStgListDraw(void) {
  if (L.item == nullptr) return;
  HmiGfxSetValue(HMI_ANIM_settings_menu_4_icons, 5);
  HmiGfxSetValue(HMI_ANIM_settings_deck, 5);
  HmiMenuPagerShowHighlight(&L.pager, HMI_ANIM_settings_menu_4_selection);
  HmiMenuPagerShowScrollBar(&L.pager, 2);
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_4_title_text, TitleOf(L.item));
  static constexpr uint16_t kText[HMI_MENU_LINES] = {
      HMI_ANIM_settings_menu_4_line_1_text, HMI_ANIM_settings_menu_4_line_2_text,
      HMI_ANIM_settings_menu_4_line_3_text, HMI_ANIM_settings_menu_4_line_4_text};
  static constexpr uint16_t kCheck[HMI_MENU_LINES] = {
      HMI_ANIM_settings_menu_4_line_1_check, HMI_ANIM_settings_menu_4_line_2_check,
      HMI_ANIM_settings_menu_4_line_3_check, HMI_ANIM_settings_menu_4_line_4_check};
  const HmiStgChoice* under_cursor = ListChoiceAt(L.pager.cursor);
  for (uint8_t i = 0; i < HMI_MENU_LINES; ++i) {
    DrawLine(kText[i], kCheck[i], ListChoiceAt(L.pager.first + i), under_cursor, L.current);
  }
  HmiGfxMarkChanged();
}

// ---- two-line list -----------------------------------------------------------

namespace {

HmiStgPairContext& P = stStgPair;

const HmiStgChoice* PairChoiceAt(unsigned index) {
  return index < P.count && index < HMI_STG_MAX_CHOICES ? P.visible[index] : nullptr;
}

}  // namespace

uint8_t HmiStgPairBuild(void) { return Build(P.item, P.visible); }

int HmiStgPairFindValue(uint8_t value) { return Find(P.visible, P.count, value); }

void HmiStgPairUseDefault(void) {
  if (P.item == nullptr || P.item->hasDefault != 1) return;
  const int index = HmiStgPairFindValue(P.item->defaultValue);
  if (index >= 0) P.cursor = static_cast<uint8_t>(index);
}

// Follows the order of HmiStgListOpen without a pager: the count is stored before the lookup, and
// a value that matches no choice leaves nothing checked, with the cursor at 0 or on the default.
uint8_t HmiStgPairOpen(void) {
  const HmiStgItem* item = CursorItem();
  if (item == nullptr) return 0;
  P.item = item;
  P.count = HmiStgPairBuild();
  P.cursor = 0;
  P.current = nullptr;
  const int index = HmiStgPairFindValue(ReadValue(item));
  if (index >= 0) {
    P.current = P.visible[index];
    P.cursor = static_cast<uint8_t>(index);
  } else {
    HmiStgPairUseDefault();
  }
  return 1;
}

void HmiStgPairRebuild(void) {
  if (P.item == nullptr) return;
  const uint8_t n = HmiStgPairBuild();
  const bool count_changed = n != P.count;
  if (count_changed) {
    P.count = n;
    P.cursor = 0;
    P.current = nullptr;
  }
  const int index = HmiStgPairFindValue(ReadValue(P.item));
  if (index >= 0) {
    // With an unchanged count the user's cursor position is kept.
    if (count_changed) P.cursor = static_cast<uint8_t>(index);
    P.current = P.visible[index];
  } else {
    P.current = nullptr;
    HmiStgPairUseDefault();
  }
  HmiStgPairDraw();
}

namespace {
ChoiceList PairView(void) { return {P.item, P.visible, P.count, &P.current, P.cursor, HmiStgPairDraw}; }
}  // namespace

void HmiStgPairPoll(void) { Poll(PairView()); }
uint8_t HmiStgPairChoose(void) { return Choose(PairView()); }
uint8_t HmiStgPairIsNewChoice(void) { return IsNewChoice(PairView()); }
void HmiStgPairShowPopup(void) { ShowPopup(PairView()); }

void HmiStgPairUp(void) {
  if (P.item == nullptr || P.count == 0) return;
  // Moving up from 0 wraps to the last choice, so with two choices 0 becomes 1. The early return
  // matters: a count of 0 would turn into cursor 255 here.
  P.cursor = static_cast<uint8_t>((P.cursor != 0 ? P.cursor : P.count) - 1);
  HmiStgPairDraw();
}

void HmiStgPairDown(void) {
  if (P.item == nullptr || P.count == 0) return;
  P.cursor = P.cursor < P.count - 1 ? static_cast<uint8_t>(P.cursor + 1) : 0;
  HmiStgPairDraw();
}

void HmiStgPairDraw(void) {
  if (P.item == nullptr) return;
  HmiGfxSetValue(HMI_ANIM_settings_menu_2_rear_park_aid_display, 1);
  HmiGfxSetValue(HMI_ANIM_settings_menu_2_icons, 5);
  HmiGfxSetValue(HMI_ANIM_settings_deck, 3);
  HmiGfxSetValue(HMI_ANIM_settings_menu_2_selection, P.cursor == 0 ? 1 : 2);
  HmiGfxMarkChanged();
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_2_title_text, TitleOf(P.item));
  // The two lines show visible entries 0 and 1; if only one choice is offered, the second line is
  // blank.
  const HmiStgChoice* under_cursor = PairChoiceAt(P.cursor);
  DrawLine(HMI_ANIM_settings_menu_2_line_1_text, HMI_ANIM_settings_menu_2_line_1_check, PairChoiceAt(0), under_cursor,
           P.current);
  DrawLine(HMI_ANIM_settings_menu_2_line_2_text, HMI_ANIM_settings_menu_2_line_2_check, PairChoiceAt(1), under_cursor,
           P.current);
  HmiGfxMarkChanged();
}

// ---- action ------------------------------------------------------------------

uint8_t HmiStgActionOpen(void) {
  // Cleared first, so after a failed open the calls below find no earlier action to act on.
  stStgAction = nullptr;
  const HmiMenuEntry* e = HmiStgMenuCursorEntry();
  if (e != nullptr && e->kind == HMI_MENU_KIND_ITEM && e->target != nullptr &&
      *static_cast<const uint8_t*>(e->target) == 0) {
    stStgAction = static_cast<const HmiStgAction*>(e->target);
  }
  return stStgAction != nullptr ? 1 : 0;
}

void HmiStgActionShowPrompt(void) {
  if (stStgAction != nullptr && stStgAction->prompt != nullptr) stStgAction->prompt();
}

void HmiStgActionShowDone(void) {
  if (stStgAction != nullptr && stStgAction->done != nullptr) stStgAction->done();
}

// Folds the callback's result to 0 or 1. A missing action or send callback counts as a refusal.
uint8_t HmiStgActionSend(uint8_t value) {
  if (stStgAction == nullptr || stStgAction->send == nullptr) return 0;
  return stStgAction->send(value) != 0 ? 1 : 0;
}

// Without an action this is 0, which ends a completion screen on its first tick.
uint16_t HmiStgActionDoneTicks(void) { return stStgAction != nullptr ? stStgAction->doneTicks : 0; }

uint8_t HmiStgActionKind(void) { return stStgAction != nullptr ? stStgAction->actionKind : 0; }
