// The pager of the four trailer lists: up to 12 entries on pages of four
// lines, page 1 ending at entry min(count, 8) and page 2 at the last entry.
#include "charts/hmi_ta_options.h"
#include "charts/hmi_ta_trailer.h"
#include "platform/hmi_gfx.h"

namespace {

// Keeps a cursor, a page and a line consistent for a list shown four entries at a time, and draws
// it through the graphics values named in a HmiTaListLook. HmiTaListPlace derives page and line
// from a cursor, while HmiTaListNext and HmiTaListPrev move from the present position. A forward
// page turn takes two calls: HmiTaListNext draws the new page and sets turning, and the caller
// must later run HmiTaListFinishTurn to move the cursor and highlight. Count and connectedEntry
// come from the caller.
constexpr uint16_t kTextBlank = 372;

uint8_t Min8(uint8_t count) { return count < 8 ? count : 8; }

uint8_t PageCount(uint8_t count) {
  if (count <= 4) return 1;
  return count <= 8 ? 2 : 3;
}

}  // namespace

// Later pages are aligned to their last entry, so they can overlap the page before. With 10
// entries the pages start at 1, 5 and 7; with 6 they start at 1 and 3.
uint8_t HmiTaListFirstEntry(uint8_t count, uint8_t page) {
  if (page == 1 && count >= 5) return static_cast<uint8_t>(Min8(count) - 3);
  if (page == 2 && count >= 9) return static_cast<uint8_t>(count - 3);
  return 1;
}

void HmiTaListPlace(HmiTaList* l, uint8_t cursor) {
  const uint8_t n = l->count > HMI_TA_TABLE_ROWS ? HMI_TA_TABLE_ROWS : l->count;
  uint8_t c = cursor;
  if (c > n) c = n;
  if (c == 0) c = 1;
  l->cursor = c;
  if (c <= 4 || n <= 4) {
    l->page = 0;
  } else if (c <= 8 || n <= 8) {
    l->page = 1;
  } else {
    l->page = 2;
  }
  l->line = static_cast<uint8_t>(c - HmiTaListFirstEntry(n, l->page) + 1);
}

void HmiTaListDrawPage(const HmiTaList* l, const HmiTaListLook& look) {
  const uint8_t first = HmiTaListFirstEntry(l->count, l->page);
  for (uint8_t i = 0; i < 4; ++i) {
    const uint8_t entry = static_cast<uint8_t>(first + i);
    if (entry <= l->count && entry <= HMI_TA_TABLE_ROWS) {
      char name[HMI_TA_NAME_FIELD + 1];
      HmiTaRowText(static_cast<uint8_t>(entry - 1), name);
      HmiGfxSetText(look.lines[i], name);
    } else {
      HmiGfxSetLanguageText(look.lines[i], kTextBlank);
    }
  }
  if (l->count <= 4) {
    HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  } else {
    HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 1);
    HmiGfxSetValue(HMI_ANIM_scroll_bar_config, look.scrollConfig);
    HmiGfxSetScrollBar(look.scrollCode, PageCount(l->count), static_cast<uint16_t>(l->page + 1));
  }
  HmiGfxMarkChanged();
}

// The connected trailer's line takes colour 0; the others are given 1 back,
// so a page turn never leaves a stale mark.
void HmiTaListShowHighlight(const HmiTaList* l, const HmiTaListLook& look) {
  HmiGfxSetValue(look.selection, l->line);
  const uint8_t first = HmiTaListFirstEntry(l->count, l->page);
  for (uint8_t i = 0; i < 4; ++i) {
    const uint8_t entry = static_cast<uint8_t>(first + i);
    const bool active = l->connectedEntry != 0 && entry == l->connectedEntry && entry <= l->count;
    HmiGfxSetValue(look.colours[i], active ? 0 : 1);
  }
  HmiGfxMarkChanged();
}

HmiTaListMove HmiTaListNext(HmiTaList* l, const HmiTaListLook& look) {
  if (l->count == 0) return HMI_TA_LIST_MOVED;
  // The wrap to entry 1 is left to the caller, which reopens the list and so reads the trailers
  // afresh.
  if (l->cursor >= l->count) return HMI_TA_LIST_REOPEN;
  if (l->line < 4) {
    ++l->cursor;
    ++l->line;
    HmiTaListShowHighlight(l, look);
    return HMI_TA_LIST_MOVED;
  }
  const bool further = (l->page == 0 && l->count >= 5) || (l->page == 1 && l->count >= 9);
  if (!further) return HMI_TA_LIST_MOVED;
  ++l->page;
  l->turning = 1;
  HmiTaListDrawPage(l, look);
  return HMI_TA_LIST_MOVED;
}

void HmiTaListFinishTurn(HmiTaList* l, const HmiTaListLook& look) {
  l->turning = 0;
  if (l->cursor < l->count) ++l->cursor;
  l->line = static_cast<uint8_t>(l->cursor - HmiTaListFirstEntry(l->count, l->page) + 1);
  if (l->line < 1 || l->line > 4) HmiTaListPlace(l, l->cursor);
  HmiTaListShowHighlight(l, look);
}

void HmiTaListPrev(HmiTaList* l, const HmiTaListLook& look) {
  if (l->count == 0) return;
  if (l->cursor <= 1) {
    HmiTaListPlace(l, l->count);
    HmiTaListDrawPage(l, look);
    HmiTaListShowHighlight(l, look);
    return;
  }
  if (l->line > 1) {
    --l->cursor;
    --l->line;
    HmiTaListShowHighlight(l, look);
    return;
  }
  const uint8_t page = l->page;
  HmiTaListPlace(l, static_cast<uint8_t>(l->cursor - 1));
  if (l->page != page) HmiTaListDrawPage(l, look);
  HmiTaListShowHighlight(l, look);
}
