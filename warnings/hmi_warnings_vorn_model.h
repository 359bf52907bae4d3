// Main warnings chart: the entry points the logic task and the system chart call.
#pragma once

#include <cstdint>

#include "charts/hmi_chart_model.h"

extern HmiChartEvent _sfEvent_hmi_warnings_vorn_model_;

void hmi_warnings_vorn_model_init(void);
void hmi_warnings_vorn_model_init_data(void);
void hmi_warnings_vorn_model_gateway(void);

void hmi_warnings_vorn_model_start(void);
void hmi_warnings_vorn_model_tick(void);
// Nonzero suspends warning monitoring and the reconfigurable telltales, 0 resumes.
void hmi_warnings_vorn_model_setSuppressed(uint8_t on);
// WrnMode: 1, 2, 4 or 8, set by the system chart on every tick.
void hmi_warnings_vorn_model_setMode(uint8_t mode);
uint8_t hmi_warnings_vorn_model_getMode(void);
// Event 13: the status manager chose stWrnPopupID; show it.
void hmi_warnings_vorn_model_showPopup(void);
