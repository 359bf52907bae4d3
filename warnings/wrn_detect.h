// Warning detectors: one per warning id, each turning its received field into
// the warning's active state on every change.
#pragma once

#define WRN_WARNING(id, Name, type, chime, modes, ack, review, ticks, apps, detect, field, mask, body, \
                    layout, line1, line2, line2b, pick, icon, x1, x1b, x2)                          \
  void WrnDetect##Name(void);
#include "warnings/wrn_warnings.def"
#undef WRN_WARNING

// The 82 detectors in id order; run by the main warnings chart on each tick
// while monitoring is on, after the warning mode was applied.
void WrnDetectAll(void);

// Forgets every remembered condition, gain and output (WrnDisplayInit).
void WrnDetectReset(void);
