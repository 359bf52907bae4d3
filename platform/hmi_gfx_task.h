// The graphics task: owns the GUI runtime and executes the display requests.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/osal.h"
#include "platform/hmi_gfx.h"

constexpr uint16_t HMI_GFX_QUEUE_SLOTS = 50;
constexpr uint16_t HMI_GFX_SLOT_SIZE = 255;
// Texts reach the runtime through a 31-byte buffer: 30 characters at most.
constexpr uint16_t HMI_GFX_QUEUED_TEXT_MAX = 30;

// The ring is written by the logic task and read by the graphics task with no
// lock; a slot may be rewritten while an old request for it is still queued,
// so its bytes are atomic.
extern std::atomic<char> strGfxLabelStrQueue[HMI_GFX_QUEUE_SLOTS][HMI_GFX_SLOT_SIZE];
extern uint16_t u16GfxQIndex;
extern uint8_t bGfxDisplayChanged;
extern uint8_t bGfxFirstRedrawDone;
extern int GfxConnectID;
extern OsHandle GfxTaskID;
extern OsHandle GfxQueueID;

void HmiGfxPostRequest(const HmiGfxRequest* request);
uint16_t HmiGfxQueueText(const char* text);
// Copies at most HMI_GFX_QUEUED_TEXT_MAX characters of the slot and a
// terminator into buffer, which holds HMI_GFX_QUEUED_TEXT_MAX + 1 bytes.
uint8_t HmiGfxReadQueuedText(uint16_t slot, char* buffer);

void HmiGfxTaskCreate(void);
void HmiGfxTaskEntry(void);
void HmiGfxLoadDesign(void);
[[noreturn]] void HmiGfxTaskLoop(void);
void HmiGfxProcessRequests(void);
// One request, as the graphics loop executes it.
void HmiGfxExecute(const HmiGfxRequest* request);
void HmiGfxDrawScrollBar(uint16_t layout, uint16_t count, uint16_t current, uint32_t command);
