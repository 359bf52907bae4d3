// The warnings' neighbours for their tests: the warning mode and pop-up show
// event of the main warnings chart, the system chart's units and splash, and
// raw periodic payloads written field by field and decoded.
#pragma once

#include <cstdint>

struct WrnWorld {
  uint8_t mode;          // hmi_warnings_vorn_model_getMode
  uint8_t units_metric;  // hmi_system_model_unitsMetric
  uint8_t intro_active;  // hmi_system_model_isIntroActive
  int show_events;       // hmi_warnings_vorn_model_showPopup calls
};
extern WrnWorld gWrn;

// Fresh world: raw and decoded data zero, the manager started, mode as given
// and applied to the display mode.
void WrnWorldReset(uint8_t mode);
// Sets the warning mode and applies it, as the main warnings chart does.
void WrnWorldSetMode(uint8_t mode);
// Writes value into the raw bits of the named periodic field (the accessor's
// name without HmiRxGet).
void WrnRawPut(const char* field, uint32_t value);
void WrnRawClear(void);
// Decodes the raw payload and runs the detectors.
void WrnDecodeAndDetect(void);
