// Start-up, the data mutex and the logic task.
#pragma once

#include <cstdint>

#include "board/osal.h"

extern OsHandle HmiMutexID;
uint8_t HmiMutexCreate(void);
uint8_t HmiMutexLock(void);
uint8_t HmiMutexUnlock(void);

constexpr uint32_t LOGIC_MSG_GFX_READY = 0;
constexpr uint32_t TASK_EVENT_MESSAGE = 1;
constexpr uint32_t TASK_EVENT_TIMER = 2;

void HmiLogicInit(void);
void HmiLogicTaskEntry(void);
void HmiLogicProcessEvents(void);
// Posted by the graphics task; on receipt the logic task starts its 50 ms tick.
void HmiLogicPostGfxReady(void);
// Timers other than 0 are ignored; the period is rounded down to whole system ticks.
void HmiLogicStartTimer(uint8_t timer, uint32_t milliseconds);
uint8_t HmiLogicIsResetOrSettingsActive(void);
