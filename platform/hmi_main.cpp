// Start-up: brings the process up in its fixed order and hands control to the
// OS layer.
#include "board/entry.h"
#include "board/kern.h"
#include "board/osal.h"
#include "link/mm.h"
#include "platform/hmi_logic.h"
#include "vehicle_data/hmi_rx.h"

namespace {
constexpr uint64_t kControlWindow = 0xFFFE9000;
constexpr uint32_t kOsConfig[3] = {32, 1, 1};

void set_bit4(uintptr_t reg) { kern::out32(reg, kern::in32(reg) | 0x10u); }
}  // namespace

void HmiOsInitHook(void) {}

int PLATFORM_MAIN(void) {
  uintptr_t window = kern::mmap_device_io(256, kControlWindow);
  set_bit4(window + 0x04);
  set_bit4(window + 0x14);
  kern::delay(20);

  os_init("hmi", HmiOsInitHook, 12, kOsConfig, 0, 0);
  if (!HmiMutexCreate()) return -1;

  // The link threads start inside mm_init; holding the data mutex keeps a
  // completion from landing before the link is marked started, and the
  // records from being cleared under a running transfer.
  HmiMutexLock();
  mm_init();
  mm_start();
  mm_enable();
  HmiRxTxInit();
  HmiMutexUnlock();

  HmiLogicInit();
  kern::usleep(10);
  os_start();
  return 0;
}
