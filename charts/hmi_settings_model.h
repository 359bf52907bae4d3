// Settings chart: the entry points the logic task and the system chart call.
#pragma once

#include <cstdint>

#include "charts/hmi_chart_model.h"

extern HmiChartEvent _sfEvent_hmi_settings_model_;

void hmi_settings_model_init(void);
void hmi_settings_model_init_data(void);
void hmi_settings_model_gateway(void);

void hmi_settings_model_start(void);
void hmi_settings_model_tick(void);
void hmi_settings_model_enter(void);
void hmi_settings_model_exit(void);
void hmi_settings_model_unitsChanged(void);

void hmi_settings_model_onKeyPrev(uint8_t action);
void hmi_settings_model_onKeyNext(uint8_t action);
void hmi_settings_model_onKeyBack(uint8_t action);
void hmi_settings_model_onKeyForward(uint8_t action);
void hmi_settings_model_onKeyOk(uint8_t action);

// 1 from the start of a hold to confirm until its confirmation screens end or
// it is cancelled; a choice's pop-up runs with 0.
uint8_t hmi_settings_model_isModal(void);
