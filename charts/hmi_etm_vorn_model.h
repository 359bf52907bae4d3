// Engineering test mode chart: the entry points the logic task and the system
// chart call.
#pragma once

#include <cstdint>

#include "charts/hmi_chart_model.h"

extern HmiChartEvent _sfEvent_hmi_etm_vorn_model_;

void hmi_etm_vorn_model_init(void);
void hmi_etm_vorn_model_init_data(void);
void hmi_etm_vorn_model_gateway(void);

void hmi_etm_vorn_model_start(void);
void hmi_etm_vorn_model_tick(void);
// Power input: the received power mode plus one (1..4), stored before the tick.
void hmi_etm_vorn_model_setPowerMode(uint8_t power);
void hmi_etm_vorn_model_enter(void);
void hmi_etm_vorn_model_leave(void);
void hmi_etm_vorn_model_onKeyOk(uint8_t action);
// 1 while the entry detection is armed.
uint8_t hmi_etm_vorn_model_isEntryArmed(void);
