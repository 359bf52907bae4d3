// Warning detectors: each reads its field, masks it and tells the status
// manager only when the result changed.
#include "warnings/wrn_detect.h"

#include "vehicle_data/hmi_rx.h"
#include "warnings/hmi_warnings_vorn_model.h"
#include "warnings/wrn_mgr.h"

namespace {

enum DetectKind : uint8_t { PLAIN, LATCHED, GAIN, GAIN_OUTPUT, PARK_AID };

using Reader = uint32_t (*)(void);

struct Detector {
  Reader read;
  uint16_t mask;
  DetectKind kind;
};

// Indexed by warning id; entry 0 unused.
constexpr Detector kDetectors[WRN_PROPERTIES_COUNT] = {
    {nullptr, 0, PLAIN},
#define WRN_WARNING(id, Name, type, chime, modes, ack, review, ticks, apps, detect, field, mask, body, \
                    layout, line1, line2, line2b, pick, icon, x1, x1b, x2)                          \
  {[]() -> uint32_t { return static_cast<uint32_t>(HmiRxGet##field()); }, mask, detect},
#include "warnings/wrn_warnings.def"
#undef WRN_WARNING
};

// Last masked condition of each warning (0 or 1 for warning 21).
uint16_t last_condition[WRN_PROPERTIES_COUNT];
// The trailer-gain detectors' own last gain, and 46's last output.
uint32_t last_gain_45;
uint32_t last_gain_46;
uint32_t last_output_46;

bool Monitored(WrnPopupId id) {
  return (tWrnProperties[id].monitorModes & hmi_warnings_vorn_model_getMode()) != 0;
}

// A warning that may not be evaluated in this mode is cleared once.
void ClearUnmonitored(WrnPopupId id) {
  if (last_condition[id] != 0) {
    last_condition[id] = 0;
    WrnMgrSetActive(id, 0);
  }
}

void DetectRearParkAid(WrnPopupId id) {
  if (HmiRxGetRearParkPopupRequest() != 0 && Monitored(id)) {
    const bool on = (HmiRxGetRearParkAidStatus() & 0x01) != 0 || HmiRxGetRearCameraAvailable() != 0;
    if (on && last_condition[id] == 0) {
      last_condition[id] = 1;
      WrnMgrSetActive(id, 1);
    } else if (!on && last_condition[id] == 1) {
      last_condition[id] = 0;
      WrnMgrSetActive(id, 0);
    }
    return;
  }
  ClearUnmonitored(id);
}

void Detect(WrnPopupId id) {
  const Detector& d = kDetectors[id];
  if (d.kind == PARK_AID) {
    DetectRearParkAid(id);
    return;
  }
  const uint32_t value = d.read();
  const uint32_t gain = d.kind == GAIN || d.kind == GAIN_OUTPUT ? HmiRxGetTrailerBrakeGain() : 0;
  const uint32_t output = d.kind == GAIN_OUTPUT ? HmiRxGetTrailerBrakeOutput() : 0;
  uint32_t* remembered_gain = d.kind == GAIN ? &last_gain_45 : &last_gain_46;

  if (!Monitored(id)) {
    ClearUnmonitored(id);
  } else {
    const uint16_t condition = static_cast<uint16_t>(value & d.mask);
    if (condition != last_condition[id]) {
      // A latched warning outlives its condition until the driver saw it.
      if (!(d.kind == LATCHED && condition == 0 && !WrnMgrIsAcknowledged(id))) {
        last_condition[id] = condition;
        WrnMgrSetActive(id, condition != 0 ? 1 : 0);
      }
    } else if (condition != 0 && (d.kind == GAIN || d.kind == GAIN_OUTPUT) &&
               (gain != *remembered_gain || (d.kind == GAIN_OUTPUT && output != last_output_46))) {
      WrnMgrRedisplay(id);
    }
  }
  if (d.kind == GAIN || d.kind == GAIN_OUTPUT) *remembered_gain = gain;
  if (d.kind == GAIN_OUTPUT) last_output_46 = output;
}

}  // namespace

#define WRN_WARNING(id, Name, type, chime, modes, ack, review, ticks, apps, detect, field, mask, body, \
                    layout, line1, line2, line2b, pick, icon, x1, x1b, x2)                          \
  void WrnDetect##Name(void) { Detect(id); }
#include "warnings/wrn_warnings.def"
#undef WRN_WARNING

void WrnDetectAll(void) {
#define WRN_WARNING(id, Name, ...) WrnDetect##Name();
#include "warnings/wrn_warnings.def"
#undef WRN_WARNING
}

void WrnDetectReset(void) {
  for (uint16_t& c : last_condition) c = 0;
  last_gain_45 = 0;
  last_gain_46 = 0;
  last_output_46 = 0;
}
