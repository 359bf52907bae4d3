// Display-request builders and the string ring (logic task side).
#include <cstring>

#include "platform/hmi_gfx_task.h"

// Ties self_test_deck to index 405, so a change to the name list that moves it stops the build
// until HMI_GFX_ANIMATION_COUNT is changed as well.
static_assert(HMI_ANIM_self_test_deck == HMI_GFX_ANIMATION_COUNT - 1);

std::atomic<char> strGfxLabelStrQueue[HMI_GFX_QUEUE_SLOTS][HMI_GFX_SLOT_SIZE];
uint16_t u16GfxQIndex = 0;
uint8_t bGfxDisplayChanged = 0;

void HmiGfxPostRequest(const HmiGfxRequest* request) {
  if (!request) return;
  os_message_queue_send(GfxQueueID, &request->command);
}

// The queue carries messages of five words and the send starts at command, so the struct must be
// exactly five words with no padding.
static_assert(sizeof(HmiGfxRequest) == 5 * sizeof(uint32_t));

// The index moves on before the write: the first text goes to slot 1, and slot 49 is followed by
// slot 0. A null text writes nothing and returns the latest slot, so HmiGfxSetText then requests
// that slot's text again.
uint16_t HmiGfxQueueText(const char* text) {
  if (!text) return u16GfxQIndex;
  u16GfxQIndex = static_cast<uint16_t>((u16GfxQIndex + 1) % HMI_GFX_QUEUE_SLOTS);
  std::atomic<char>* slot = strGfxLabelStrQueue[u16GfxQIndex];
  size_t i = 0;
  for (; i < HMI_GFX_SLOT_SIZE - 1 && text[i] != '\0'; ++i) slot[i].store(text[i], std::memory_order_relaxed);
  slot[i].store('\0', std::memory_order_relaxed);
  return u16GfxQIndex;
}

uint8_t HmiGfxReadQueuedText(uint16_t slot, char* buffer) {
  if (slot >= HMI_GFX_QUEUE_SLOTS || !buffer) return 0;
  size_t i = 0;
  // The cap ends the loop even if the slot is being rewritten meanwhile, so the terminator lands
  // at index 30 at the latest.
  for (; i < HMI_GFX_QUEUED_TEXT_MAX; ++i) {
    char ch = strGfxLabelStrQueue[slot][i].load(std::memory_order_relaxed);
    if (ch == '\0') break;
    buffer[i] = ch;
  }
  buffer[i] = '\0';
  return 1;
}

void HmiGfxSetValue(uint16_t animation, uint16_t value) {
  HmiGfxRequest r = {GFX_CMD_SET_VALUE, 2, {animation, value, 0}};
  HmiGfxPostRequest(&r);
}

void HmiGfxSetText(uint16_t animation, const char* text) {
  uint16_t slot = HmiGfxQueueText(text);
  HmiGfxRequest r = {GFX_CMD_QUEUED_TEXT, 2, {animation, slot, 0}};
  HmiGfxPostRequest(&r);
}

void HmiGfxSetLanguageText(uint16_t animation, uint16_t text_id) {
  HmiGfxRequest r = {GFX_CMD_LANGUAGE_TEXT, 2, {animation, text_id, 0}};
  HmiGfxPostRequest(&r);
}

void HmiGfxSetScrollBar(uint16_t layout, uint16_t count, uint16_t current) {
  HmiGfxRequest r = {GFX_CMD_SCROLL_BAR, 3, {layout, count, current}};
  HmiGfxPostRequest(&r);
}

void HmiGfxSetWarningScrollBar(uint16_t layout, uint16_t count, uint16_t current) {
  HmiGfxRequest r = {GFX_CMD_WARNING_SCROLL_BAR, 3, {layout, count, current}};
  HmiGfxPostRequest(&r);
}

void HmiGfxMarkChanged(void) { bGfxDisplayChanged = 1; }

void HmiGfxRequestRedraw(void) {
  // Several changes between two calls collapse into one redraw request.
  if (!bGfxDisplayChanged) return;
  HmiGfxRequest r = {GFX_CMD_REDRAW, 0, {0, 0, 0}};
  HmiGfxPostRequest(&r);
  bGfxDisplayChanged = 0;
}
