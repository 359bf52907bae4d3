// Warnings apps chart (the warning pop-up area): the entry points the logic
// task and the system chart call.
#pragma once

#include <cstdint>

#include "charts/hmi_chart_model.h"

extern HmiChartEvent _sfEvent_hmi_warnings_apps_model_;

void hmi_warnings_apps_model_init(void);
void hmi_warnings_apps_model_init_data(void);
void hmi_warnings_apps_model_gateway(void);

void hmi_warnings_apps_model_start(void);
void hmi_warnings_apps_model_tick(void);
void hmi_warnings_apps_model_showArea(void);
void hmi_warnings_apps_model_hideArea(void);
void hmi_warnings_apps_model_unitsChanged(void);

void hmi_warnings_apps_model_onKeyPrev(uint8_t action);
void hmi_warnings_apps_model_onKeyNext(uint8_t action);
void hmi_warnings_apps_model_onKeyBack(uint8_t action);
void hmi_warnings_apps_model_onKeyForward(uint8_t action);
void hmi_warnings_apps_model_onKeyOk(uint8_t action);
