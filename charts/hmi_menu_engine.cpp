/*
 * Filters the current menu's entries into the instance's active list, keeps a cursor and page over
 * it, and draws the four lines on show. The cursor counts through the whole visible list, while
 * page and first pick the part on screen. Building comes first: its count goes into visibleCount,
 * the pager derives lastPage from that, and drawing and entering read the active list as last
 * built.
 */
#include "charts/hmi_menu_engine.h"

#include "platform/hmi_gfx.h"

namespace {

// A count of 0x0114 has low byte 20, which is cut to 15 so that loops stay inside the entries
// array. The menu must not be null.
uint8_t EntryCount(const HmiMenu* menu) {
  const uint8_t count = static_cast<uint8_t>(menu->count & 0xFFu);
  return count < HMI_MENU_MAX_ENTRIES ? count : HMI_MENU_MAX_ENTRIES;
}

// A table without a cursor block still pages on scratch storage.
HmiMenuCursor gNoCursor;

// Returns null only when there is no menu. Tables without their own block share the scratch one,
// so their positions are not kept apart.
HmiMenuCursor* CursorOf(const HmiMenu* menu) {
  if (menu == nullptr) return nullptr;
  return menu->cursor != nullptr ? menu->cursor : &gNoCursor;
}

// A sub-menu is listed only when one of its own entries would pass.
uint8_t AnyEntryPasses(const HmiMenu* menu) {
  // Looks one level down only: a nested sub-menu counts by its own visible test, even if nothing
  // below it would show. HmiMenuEnter handles a menu that turns out empty.
  const uint8_t count = EntryCount(menu);
  for (uint8_t i = 0; i < count; ++i) {
    const HmiMenuEntry& e = menu->entries[i];
    if (e.visible == nullptr || e.visible() != 0) return 1;
  }
  return 0;
}

}  // namespace

// visibleCount must be set beforehand, since lastPage comes from it: 4 entries give 0, 5 give 1.
void HmiMenuPagerReset(HmiMenuCursor* c) {
  c->cursor = 0;
  c->page = 0;
  c->first = 0;
  c->lastPage = c->visibleCount >= 1 ? static_cast<uint8_t>((c->visibleCount - 1) / HMI_MENU_LINES) : 0;
}

// With 6 entries, page 1 starts at 2 rather than 4, so entries 2 and 3 appear on both pages.
void HmiMenuPagerSetFirstLine(HmiMenuCursor* c) {
  if (c->visibleCount >= HMI_MENU_LINES) {
    // The last page always shows the last four entries.
    c->first = c->page == c->lastPage ? static_cast<uint8_t>(c->visibleCount - HMI_MENU_LINES)
                                      : static_cast<uint8_t>(c->page * HMI_MENU_LINES);
  } else {
    c->first = 0;
  }
}

uint8_t HmiMenuPagerLine(const HmiMenuCursor* c) {
  const int line = c->page == c->lastPage ? c->cursor - c->first : c->cursor;
  return static_cast<uint8_t>(static_cast<unsigned>(line) % HMI_MENU_LINES);
}

void HmiMenuPagerShowHighlight(const HmiMenuCursor* c, uint16_t selection) {
  HmiGfxSetValue(selection, static_cast<uint16_t>(HmiMenuPagerLine(c) + 1));
  HmiGfxMarkChanged();
}

void HmiMenuPagerShowScrollBar(const HmiMenuCursor* c, uint16_t code) {
  if (c->lastPage > 0) {
    HmiGfxSetScrollBar(code, static_cast<uint16_t>(c->lastPage + 1), static_cast<uint16_t>(c->page + 1));
    HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 1);
  } else {
    HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  }
  HmiGfxMarkChanged();
}

HmiMenuMove HmiMenuPagerUp(HmiMenuCursor* c) {
  if (c->visibleCount == 0) return HMI_MENU_MOVE_NONE;
  if (c->cursor == 0) {
    c->cursor = static_cast<uint8_t>(c->visibleCount - 1);
    c->page = c->lastPage;
    HmiMenuPagerSetFirstLine(c);
    return HMI_MENU_MOVE_WRAPPED;
  }
  --c->cursor;
  if (c->cursor + 1 == c->first && c->page > 0) {
    --c->page;
    HmiMenuPagerSetFirstLine(c);
    return HMI_MENU_MOVE_PAGED;
  }
  return HMI_MENU_MOVE_LINE;
}

HmiMenuMove HmiMenuPagerDown(HmiMenuCursor* c) {
  if (c->visibleCount == 0) return HMI_MENU_MOVE_NONE;
  if (c->cursor >= c->visibleCount - 1) {
    HmiMenuPagerReset(c);
    return HMI_MENU_MOVE_WRAPPED;
  }
  ++c->cursor;
  if (c->cursor == c->first + HMI_MENU_LINES && c->lastPage > c->page) {
    ++c->page;
    HmiMenuPagerSetFirstLine(c);
    return HMI_MENU_MOVE_PAGED;
  }
  return HMI_MENU_MOVE_LINE;
}

uint8_t HmiMenuEntryShown(const HmiMenuEntry* entry) {
  if (entry == nullptr) return 0;
  if (entry->visible == nullptr) return 1;
  return entry->visible() != 0 ? 1 : 0;
}

// Returns the count without storing it; callers put it in visibleCount. Slots past the count are
// null.
uint8_t HmiMenuBuildActive(const HmiMenuInstance& m) {
  for (uint8_t i = 0; i < HMI_MENU_MAX_ENTRIES; ++i) m.active[i] = nullptr;
  const HmiMenu* menu = *m.current;
  if (menu == nullptr) return 0;
  uint8_t n = 0;
  const uint8_t count = EntryCount(menu);
  for (uint8_t i = 0; i < count; ++i) {
    const HmiMenuEntry* e = &menu->entries[i];
    uint8_t shown = 0;
    if (e->kind == HMI_MENU_KIND_SUBMENU) {
      shown = HmiMenuEntryShown(e) && e->target != nullptr && AnyEntryPasses(static_cast<const HmiMenu*>(e->target));
    } else {
      shown = HmiMenuEntryShown(e);
    }
    if (shown) m.active[n++] = e;
  }
  return n;
}

HmiMenuCursor* HmiMenuCurrentCursor(const HmiMenuInstance& m) { return CursorOf(*m.current); }

void HmiMenuResetCursor(const HmiMenuInstance& m) {
  HmiMenuCursor* c = HmiMenuCurrentCursor(m);
  if (c != nullptr) HmiMenuPagerReset(c);
}

void HmiMenuSetFirstLine(const HmiMenuInstance& m) {
  HmiMenuCursor* c = HmiMenuCurrentCursor(m);
  if (c != nullptr) HmiMenuPagerSetFirstLine(c);
}

void HmiMenuGoMain(const HmiMenuInstance& m) {
  *m.current = m.main;
  HmiMenuCursor* c = HmiMenuCurrentCursor(m);
  c->visibleCount = HmiMenuBuildActive(m);
  HmiMenuPagerReset(c);
}

// Climbs until a menu has something to show, but stops at the main menu even if that is empty,
// which ends the loop.
void HmiMenuGoParent(const HmiMenuInstance& m) {
  uint8_t n = 0;
  for (;;) {
    const HmiMenu* menu = *m.current;
    if (menu != nullptr && menu->parent != nullptr) {
      *m.current = menu->parent;
      n = HmiMenuBuildActive(m);
    } else {
      HmiMenuGoMain(m);
      n = HmiMenuCurrentCursor(m)->visibleCount;
    }
    if (n != 0 || *m.current == m.main) break;
  }
  HmiMenuCursor* c = HmiMenuCurrentCursor(m);
  // An unchanged count leaves the parent's stored cursor alone, so the highlight can return to the
  // line it was on. A different count could put cursor or lastPage out of range.
  if (c->visibleCount != n) {
    c->visibleCount = n;
    HmiMenuPagerReset(c);
  }
}

// The active list is rebuilt even when the count is unchanged, but the cursor is then kept. A menu
// that has just become empty is left for its parent. Nothing is drawn here.
void HmiMenuRefresh(const HmiMenuInstance& m) {
  HmiMenuCursor* c = HmiMenuCurrentCursor(m);
  if (c == nullptr) return;
  const uint8_t n = HmiMenuBuildActive(m);
  if (n == c->visibleCount) return;
  c->visibleCount = n;
  if (n != 0) {
    HmiMenuPagerReset(c);
  } else {
    HmiMenuGoParent(m);
  }
}

const HmiMenuEntry* HmiMenuCursorEntry(const HmiMenuInstance& m) {
  const HmiMenuCursor* c = HmiMenuCurrentCursor(m);
  if (c == nullptr || c->visibleCount == 0 || c->cursor >= c->visibleCount || c->cursor >= HMI_MENU_MAX_ENTRIES) {
    return nullptr;
  }
  return m.active[c->cursor];
}

void HmiMenuEnter(const HmiMenuInstance& m) {
  const HmiMenuEntry* e = HmiMenuCursorEntry(m);
  if (e == nullptr || e->kind != HMI_MENU_KIND_SUBMENU || e->target == nullptr) return;
  *m.current = static_cast<const HmiMenu*>(e->target);
  HmiMenuCursor* c = HmiMenuCurrentCursor(m);
  c->visibleCount = HmiMenuBuildActive(m);
  if (c->visibleCount != 0) {
    HmiMenuPagerReset(c);
  } else {
    HmiMenuGoParent(m);
  }
  HmiMenuDraw(m);
}

uint8_t HmiMenuIsMain(const HmiMenuInstance& m) { return *m.current == m.main ? 1 : 0; }

namespace {
const HmiMenuCursor kEmptyCursor{};
// With no current menu an all-zero block stands in, so drawing gives blank lines, highlight value
// 1 and no scroll bar.
const HmiMenuCursor* ShownCursor(const HmiMenuInstance& m) {
  const HmiMenuCursor* c = HmiMenuCurrentCursor(m);
  return c != nullptr ? c : &kEmptyCursor;
}
}  // namespace

void HmiMenuShowHighlight(const HmiMenuInstance& m) { HmiMenuPagerShowHighlight(ShownCursor(m), m.selection); }

void HmiMenuShowScrollBar(const HmiMenuInstance& m) { HmiMenuPagerShowScrollBar(ShownCursor(m), m.scrollCode); }

void HmiMenuDraw(const HmiMenuInstance& m) {
  if (m.beforeDraw != nullptr) m.beforeDraw();
  HmiMenuShowHighlight(m);
  HmiMenuShowScrollBar(m);
  const HmiMenu* menu = *m.current;
  const uint16_t title = menu != nullptr ? static_cast<uint16_t>(menu->title & 0xFFFFu) : 0;
  HmiGfxSetLanguageText(m.title, title != 0 ? title : HMI_MENU_TEXT_BLANK);
  const HmiMenuCursor* c = ShownCursor(m);
  for (uint8_t i = 0; i < HMI_MENU_LINES; ++i) {
    const unsigned index = c->first + i;
    const HmiMenuEntry* e = index < c->visibleCount && index < HMI_MENU_MAX_ENTRIES ? m.active[index] : nullptr;
    HmiGfxSetLanguageText(m.lines[i], e != nullptr && e->text != 0 ? e->text : HMI_MENU_TEXT_BLANK);
  }
  HmiGfxMarkChanged();
}

namespace {
void AfterMove(const HmiMenuInstance& m, HmiMenuMove move) {
  if (move == HMI_MENU_MOVE_NONE) return;
  if (move == HMI_MENU_MOVE_WRAPPED || move == HMI_MENU_MOVE_PAGED) HmiMenuDraw(m);
  // The full draw has already set highlight and scroll bar.
  if (move == HMI_MENU_MOVE_WRAPPED) return;
  HmiMenuShowHighlight(m);
  HmiMenuShowScrollBar(m);
}
}  // namespace

void HmiMenuUp(const HmiMenuInstance& m) {
  HmiMenuCursor* c = HmiMenuCurrentCursor(m);
  if (c != nullptr) AfterMove(m, HmiMenuPagerUp(c));
}

void HmiMenuDown(const HmiMenuInstance& m) {
  HmiMenuCursor* c = HmiMenuCurrentCursor(m);
  if (c != nullptr) AfterMove(m, HmiMenuPagerDown(c));
}
