// The data mutex for link tests that run without the platform.
#include "board/osal.h"
#include "platform/hmi_logic.h"

OsHandle HmiMutexID = OS_INVALID_HANDLE;

uint8_t HmiMutexCreate(void) {
  HmiMutexID = os_mutex_create();
  return HmiMutexID != OS_INVALID_HANDLE;
}
uint8_t HmiMutexLock(void) { return os_mutex_lock(HmiMutexID) == OS_SUCCESS; }
uint8_t HmiMutexUnlock(void) { return os_mutex_unlock(HmiMutexID) == OS_SUCCESS; }
