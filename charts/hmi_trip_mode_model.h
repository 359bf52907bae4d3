// Trip A / B chart: the entry points the logic task and the system chart call.
#pragma once

#include <cstdint>

#include "charts/hmi_chart_model.h"

extern HmiChartEvent _sfEvent_hmi_trip_mode_model_;

void hmi_trip_mode_model_init(void);
void hmi_trip_mode_model_init_data(void);
void hmi_trip_mode_model_gateway(void);

void hmi_trip_mode_model_start(void);
void hmi_trip_mode_model_tick(void);
void hmi_trip_mode_model_enter(void);
void hmi_trip_mode_model_exit(void);
void hmi_trip_mode_model_unitsChanged(void);

void hmi_trip_mode_model_onKeyPrev(uint8_t action);
void hmi_trip_mode_model_onKeyNext(uint8_t action);
void hmi_trip_mode_model_onKeyBack(uint8_t action);
void hmi_trip_mode_model_onKeyForward(uint8_t action);
void hmi_trip_mode_model_onKeyOk(uint8_t action);

// 1 while a trip reset (hold, complete or cancelled) is on the screen.
uint8_t hmi_trip_mode_model_isResetShown(void);
