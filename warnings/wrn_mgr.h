// Warning status manager: the queries the system chart asks.
#pragma once

#include <cstdint>

// Clears every warning's status; called once, at the system chart's first activation.
void WrnMgrInit(void);
// Some warning is active, not acknowledged and displayable.
uint8_t WrnMgrAnyUnacknowledged(void);
// As WrnMgrAnyUnacknowledged, ignoring warnings of type 7.
uint8_t WrnMgrAnyUnacknowledgedNotApps(void);
// Some warning is active, pending and displayable.
uint8_t WrnMgrAnyPending(void);
