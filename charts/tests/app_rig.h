// The gauge mode, trip and fuel economy charts under the real system chart,
// the real accessors and senders: the program's logic side as the logic task
// starts it. The test brings the link (mm_send_action) and the display requests.
#pragma once

#include <cstdint>

#include "charts/hmi_system_model_data.h"
#include "vehicle_data/hmi_rx.h"

namespace app_rig {

// The decoded periodic record the charts read.
inline HmiRxDisplayPeriodicData& Rx() { return stHmiRxDisplayPeriodicData; }

// A running vehicle, the records cleared, every chart started as the logic
// task does and graphics ready; `last_screen` is the vehicle's last active
// screen (1 gauge, 2 trip, 4 fuel economy, 0 main menu). `set_up` runs on the
// cleared record before the first tick.
void PowerUp(uint8_t last_screen, void (*set_up)(HmiRxDisplayPeriodicData&) = nullptr);
// One 50 ms tick of the logic task (without the decoder; the record stands).
void Tick();
void Ticks(int n);

extern HmiSystemChartState& Sys;

}  // namespace app_rig
