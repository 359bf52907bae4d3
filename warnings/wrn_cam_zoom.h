// A small choice-list engine over a constant descriptor, four rows a page,
// drawn on the warning pop-up area: the rear camera zoom list of pop-up 21.
#pragma once

#include <cstdint>

struct WrnChoiceItem {
  uint16_t text;  // language text id; 0 shows a blank
  uint8_t value;
  uint8_t (*visible)(void);  // none: always shown
};

struct WrnChoiceList {
  uint8_t count;
  uint8_t hasDefault;
  uint8_t defaultValue;
  uint8_t* value;  // receives the value read when the list opens, or none
  uint8_t (*get)(void);
  void (*set)(uint8_t value);
  const WrnChoiceItem* items;
};

constexpr uint8_t WRN_CHOICE_MAX_SHOWN = 15;
constexpr uint8_t WRN_CHOICE_ROWS = 4;

extern const WrnChoiceList stRearCameraZoom;

// The list state; tests read it.
struct WrnCamZoomState {
  const WrnChoiceList* list;
  const WrnChoiceItem* shown[WRN_CHOICE_MAX_SHOWN];
  uint8_t count;
  const WrnChoiceItem* current;
  uint8_t firstRow;
  uint8_t cursor;
  uint8_t page;
  uint8_t lastPage;
};
extern WrnCamZoomState stWrnCamZoom;

void WrnCamZoomOpen(void);
uint8_t WrnCamZoomBuildVisibleList(void);
void WrnCamZoomResetPaging(void);
void WrnCamZoomUpdateFirstRow(void);
uint8_t WrnCamZoomFindValue(uint8_t value, uint8_t* index);
void WrnCamZoomSelectDefault(void);
uint8_t WrnCamZoomCursorDiffers(void);
void WrnCamZoomCursorUp(void);
void WrnCamZoomCursorDown(void);
void WrnCamZoomSelect(void);
void WrnCamZoomDraw(void);
