// Rear camera zoom list of the rear park aid pop-up.
#include "warnings/wrn_cam_zoom.h"

#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"

// WrnCamZoomOpen must run first: it sets list, which building, default selection and selecting
// dereference.
WrnCamZoomState stWrnCamZoom;

namespace {

WrnCamZoomState& L = stWrnCamZoom;

constexpr uint16_t kTextBlank = 372;
constexpr uint16_t kTextCameraZoom = 190;
constexpr uint16_t kScrollBarLayout = 2;

uint8_t AutoAvailable(void) { return HmiRxGetRearCameraZoomAutoAvailable() != 0 ? 1 : 0; }
uint8_t ZoomSetting(void) { return static_cast<uint8_t>(HmiRxGetRearCameraZoomSetting()); }
void SetZoom(uint8_t value) { HmiTxSetRearCameraZoom(value); }

// Table order is display order and is independent of the values: AUTO sits second but carries 4.
// Visibility is asked only while the list is built, so a change of availability shows at the next
// opening.
constexpr WrnChoiceItem kZoomItems[] = {
    {177, 0, nullptr},        // "Off"
    {244, 4, AutoAvailable},  // "AUTO"
    {192, 1, nullptr},        // "ZOOM 1"
    {194, 2, nullptr},        // "ZOOM 2"
    {196, 3, nullptr},        // "ZOOM 3"
};

// Zero-based: 4 items give page 0, 5 items give page 1.
uint8_t LastPageOf(uint8_t count) { return count == 0 ? 0 : static_cast<uint8_t>((count - 1) / WRN_CHOICE_ROWS); }

constexpr uint16_t kLineAnimations[WRN_CHOICE_ROWS] = {
    HMI_ANIM_warnings_camera_zoom_line_1_text, HMI_ANIM_warnings_camera_zoom_line_2_text,
    HMI_ANIM_warnings_camera_zoom_line_3_text, HMI_ANIM_warnings_camera_zoom_line_4_text};

}  // namespace

// The leading 5 must match the length of kZoomItems. The default value 0 is "Off", which has no
// visibility test and so can always be found.
const WrnChoiceList stRearCameraZoom = {5, 1, 0, nullptr, ZoomSetting, SetZoom, kZoomItems};

uint8_t WrnCamZoomBuildVisibleList(void) {
  for (const WrnChoiceItem*& p : L.shown) p = nullptr;
  uint8_t n = 0;
  const uint8_t count = L.list->count < WRN_CHOICE_MAX_SHOWN ? L.list->count : WRN_CHOICE_MAX_SHOWN;
  for (uint8_t i = 0; i < count; ++i) {
    const WrnChoiceItem& item = L.list->items[i];
    if (item.visible == nullptr || item.visible() != 0) L.shown[n++] = &item;
  }
  return n;
}

void WrnCamZoomResetPaging(void) {
  L.firstRow = 0;
  L.cursor = 0;
  L.page = 0;
  L.lastPage = LastPageOf(L.count);
}

// The last page is aligned to the end of the list so its four rows stay filled: 5 items on page 1
// start at row 1, not 4. Up to 3 items must start at 0, since subtracting 4 would wrap the
// unsigned byte.
void WrnCamZoomUpdateFirstRow(void) {
  if (L.count <= 3) {
    L.firstRow = 0;
  } else if (L.page >= L.lastPage) {
    L.firstRow = static_cast<uint8_t>(L.count - WRN_CHOICE_ROWS);
  } else {
    L.firstRow = static_cast<uint8_t>(L.page * WRN_CHOICE_ROWS);
  }
}

// Searches only the visible items and takes the first match. On failure index is left as it was.
uint8_t WrnCamZoomFindValue(uint8_t value, uint8_t* index) {
  for (uint8_t i = 0; i < L.count; ++i) {
    if (L.shown[i]->value == value) {
      *index = i;
      return 1;
    }
  }
  return 0;
}

void WrnCamZoomSelectDefault(void) {
  uint8_t i = 0;
  // Without a visible default the paging stays as reset, with the cursor on the first item.
  if (!L.list->hasDefault || !WrnCamZoomFindValue(L.list->defaultValue, &i)) return;
  L.page = static_cast<uint8_t>(i / WRN_CHOICE_ROWS);
  L.cursor = i;
  L.lastPage = LastPageOf(L.count);
  WrnCamZoomUpdateFirstRow();
}

void WrnCamZoomOpen(void) {
  L.list = &stRearCameraZoom;
  L.count = WrnCamZoomBuildVisibleList();
  // Needs the new count, from which the last page is worked out.
  WrnCamZoomResetPaging();
  L.current = nullptr;
  if (L.list->get == nullptr) return;
  const uint8_t v = L.list->get();
  if (L.list->value != nullptr) *L.list->value = v;
  uint8_t i = 0;
  // The setting may name a hidden item, such as 4 while AUTO is unavailable. Then current stays
  // null, no row is checked and the cursor goes to the default.
  if (WrnCamZoomFindValue(v, &i)) {
    L.current = L.shown[i];
    L.page = static_cast<uint8_t>(i / WRN_CHOICE_ROWS);
    L.cursor = i;
    L.lastPage = LastPageOf(L.count);
    WrnCamZoomUpdateFirstRow();
  } else {
    WrnCamZoomSelectDefault();
  }
}

uint8_t WrnCamZoomCursorDiffers(void) {
  if (L.cursor >= L.count) return 0;
  // Compares item pointers, so with no current item any valid cursor position differs.
  return L.shown[L.cursor] != L.current ? 1 : 0;
}

void WrnCamZoomCursorUp(void) {
  if (L.count == 0) return;
  if (L.cursor > 0) {
    --L.cursor;
    // The cursor has just left the top of the window. With 5 items on page 1, moving from 1 to 0
    // meets firstRow 1, so page 0 is shown from row 0.
    if (L.cursor + 1 == L.firstRow && L.page > 0) {
      --L.page;
      WrnCamZoomUpdateFirstRow();
    }
  } else {
    L.cursor = static_cast<uint8_t>(L.count - 1);
    L.page = L.lastPage;
    WrnCamZoomUpdateFirstRow();
  }
  WrnCamZoomDraw();
}

void WrnCamZoomCursorDown(void) {
  if (L.count == 0) return;
  if (L.cursor + 1 < L.count) {
    ++L.cursor;
    // The mirror case: with 5 items, moving from 3 to 4 passes the window's end, so page 1 starts
    // at row 1 and the cursor stays on the fourth line.
    if (L.cursor == L.firstRow + WRN_CHOICE_ROWS && L.page < L.lastPage) {
      ++L.page;
      WrnCamZoomUpdateFirstRow();
    }
  } else {
    // Stepping past the last item wraps to the first, with the page and window reset too.
    WrnCamZoomResetPaging();
  }
  WrnCamZoomDraw();
}

void WrnCamZoomSelect(void) {
  if (L.cursor >= L.count) return;
  if (L.list->set != nullptr) L.list->set(L.shown[L.cursor]->value);
  // The check mark moves at once, without waiting for the setting to be read back.
  L.current = L.shown[L.cursor];
  WrnCamZoomDraw();
}

void WrnCamZoomDraw(void) {
  HmiGfxSetValue(HMI_ANIM_warnings_deck, 1);
  HmiGfxSetValue(HMI_ANIM_warnings_config, 22);
  HmiGfxSetLanguageText(HMI_ANIM_warnings_line_3_text, kTextCameraZoom);
  // Rows are counted from 1 on the display: cursor 4 with firstRow 1 selects row 4.
  HmiGfxSetValue(HMI_ANIM_warnings_camera_zoom_selection, static_cast<uint16_t>(L.cursor - L.firstRow + 1));
  HmiGfxMarkChanged();
  if (L.lastPage > 0) {
    HmiGfxSetWarningScrollBar(kScrollBarLayout, static_cast<uint16_t>(L.lastPage + 1),
                              static_cast<uint16_t>(L.page + 1));
    HmiGfxSetValue(HMI_ANIM_warnings_scroll_bar_config, 1);
  } else {
    HmiGfxSetValue(HMI_ANIM_warnings_scroll_bar_config, 0);
  }
  HmiGfxMarkChanged();
  // Cleared first, then set by the loop only if the current item is in the window, so scrolling it
  // out of view leaves no check.
  HmiGfxSetValue(HMI_ANIM_warnings_camera_zoom_check_display, 0);
  for (uint8_t row = 1; row <= WRN_CHOICE_ROWS; ++row) {
    const uint8_t index = static_cast<uint8_t>(L.firstRow + row - 1);
    const uint16_t animation = kLineAnimations[row - 1];
    // Rows past the end are blanked, or text from an earlier drawing could remain.
    if (index >= L.count) {
      HmiGfxSetLanguageText(animation, kTextBlank);
      continue;
    }
    const WrnChoiceItem* item = L.shown[index];
    HmiGfxSetLanguageText(animation, item->text != 0 ? item->text : kTextBlank);
    if (item == L.current) HmiGfxSetValue(HMI_ANIM_warnings_camera_zoom_check_display, row);
  }
}
