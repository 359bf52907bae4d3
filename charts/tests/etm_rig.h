// The engineering test mode chart alone, over the real decoder and request
// senders: raw test-mode fields set by name, the lines and rows it produced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tests/gfx_recorder.h"

// What hmi_system_model_isOkKeyDown answers where the system chart is not
// linked (fake_ok_key.cpp).
extern uint8_t gEtmOkDown;

// Fresh raw and decoded records, request objects, display record and screen
// cache (the chart is not started).
void EtmFreshWorld();
// Starts the chart as the logic task does, at power input `power`.
void EtmStartChart(uint8_t power = 1);
// Writes a raw field of the test-mode record (or, with periodic, of the periodic
// record) by its name and decodes.
void EtmRaw(const char* field, uint32_t value);
void EtmRawPeriodic(const char* field, uint32_t value);
// Test-mode rows (21..25) queued since the last call.
std::vector<int> EtmRows();
std::string Line1();
std::string Line2();
// One tick at power input `power`.
void EtmTick(uint8_t power);
// The gesture with OK through the fake: power input 1, OK down, 3, 100 ticks.
void EtmArm();
