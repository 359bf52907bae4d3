// The data mutex and the logic task: every OS event is handled under one hold
// of the data mutex; the 50 ms tick starts once the design is loaded.
#include "platform/hmi_logic.h"

#include "charts/hmi_charts.h"
#include "platform/hmi_gfx_task.h"
#include "vehicle_data/hmi_part_numbers.h"
#include "vehicle_data/hmi_rx.h"

OsHandle HmiMutexID = OS_INVALID_HANDLE;

namespace {
OsHandle LogicTaskID = OS_INVALID_HANDLE;
OsHandle LogicQueueID = OS_INVALID_HANDLE;
OsHandle LogicTimerID = OS_INVALID_HANDLE;

struct HmiLogicMessage {
  uint32_t word[5];
};

void HmiLogicRun(void) {
  HmiMutexLock();
  HmiChartsStartAll();
  HmiMutexUnlock();
  for (;;) HmiLogicProcessEvents();
}
}  // namespace

uint8_t HmiMutexCreate(void) {
  HmiMutexID = os_mutex_create();
  return HmiMutexID != OS_INVALID_HANDLE ? 1 : 0;
}

uint8_t HmiMutexLock(void) { return os_mutex_lock(HmiMutexID) == OS_SUCCESS ? 1 : 0; }

uint8_t HmiMutexUnlock(void) { return os_mutex_unlock(HmiMutexID) == OS_SUCCESS ? 1 : 0; }

void HmiLogicInit(void) {
  HmiLogicReadPartNumbers();
  HmiChartsInitAll();
  LogicTaskID = os_task_create(0x7FFF, 12, HmiLogicTaskEntry, 0);
  if (LogicTaskID == OS_INVALID_HANDLE) return;
  LogicQueueID = os_message_queue_create("HMI Logic Task Q", LogicTaskID, 10, 5);
  os_task_start(LogicTaskID);
}

void HmiLogicTaskEntry(void) {
  LogicTimerID = os_timer_create(LogicTaskID);
  // The link already runs: the charts' first entry touches the request
  // objects and the send queue, so it takes the data mutex like every event.
  HmiMutexLock();
#define HMI_CHART_ENTER(model) model##_gateway();
  HMI_CHART_LIST(HMI_CHART_ENTER)
#undef HMI_CHART_ENTER
  HmiMutexUnlock();
  HmiGfxTaskCreate();
  HmiLogicRun();
}

void HmiLogicProcessEvents(void) {
  uint32_t event = os_event_wait(LogicTaskID);
  HmiMutexLock();
  if (event == TASK_EVENT_MESSAGE) {
    HmiLogicMessage msg;
    while (os_message_queue_get(LogicQueueID, msg.word) == 1) {
      if (msg.word[0] == LOGIC_MSG_GFX_READY) {
        hmi_system_model_onGraphicsReady();
        HmiLogicStartTimer(0, 50);
      }
    }
  } else if (event == TASK_EVENT_TIMER) {
    HmiRxDecode();
    hmi_system_model_onTick();
    HmiGfxRequestRedraw();
  }
  HmiMutexUnlock();
}

void HmiLogicPostGfxReady(void) {
  HmiLogicMessage msg = {{LOGIC_MSG_GFX_READY, 0, 0, 0, 0}};
  os_message_queue_send(LogicQueueID, msg.word);
}

void HmiLogicStartTimer(uint8_t timer, uint32_t milliseconds) {
  if (timer != 0) return;
  uint32_t ticks = os_get_system_tick_frequency() * milliseconds / 1000u;
  os_timer_start_periodic(LogicTimerID, ticks, TASK_EVENT_TIMER);
}

uint8_t HmiLogicIsResetOrSettingsActive(void) {
  if (hmi_trip_mode_model_isResetShown()) return 1;
  if (hmi_fuel_econ_model_isResetShown()) return 1;
  if (hmi_settings_model_isModal()) return 1;
  return 0;
}
