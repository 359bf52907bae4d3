// Fixed telltales, reconfigurable telltales (RTT) and their trackers, and the
// chime and door notices to the vehicle controller.
#pragma once

#include <cstdint>

#include "warnings/wrn_mgr.h"

// Icon frame of each RTT number.
extern const uint8_t tWrnRttProperties[WRN_RTT_SLOTS];

// tell_tale_2, tell_tale_3, then tell_tale_1; marks the display changed when one changed.
void WrnTellTalesUpdate(void);
void WrnTellTale1Update(void);
void WrnTellTale2Update(void);
void WrnTellTale3Update(void);

// The seven trackers, RTT 1 to 7.
void WrnRttUpdateList(void);
void WrnRttTrackDoors(void);
void WrnRttTrackOilPressure(void);
void WrnRttTrackIcon15(void);
void WrnRttTrackEngineTemp(void);
void WrnRttTrackFuel(void);
void WrnRttTrack4x4(void);
void WrnRttTrackHillDescent(void);

// Page 0 blanks the three slots, 1..4 show entries 3p, 3p - 2, 3p - 1 on
// tell_tale_4..6; other pages change nothing. Does not mark the display changed.
void WrnRttShowPage(uint16_t page);
// Slot 1..3 (tell_tale_4..6) := the frame of rtt; other slots ignored.
void WrnRttSetSlot(uint8_t slot, uint16_t rtt);

// The chime of record stWrnPopupID, when it has one.
void WrnRequestChime(void);
// The door notice for stWrnPopupID, on each pop-up shown (both charts' pop-ups).
void WrnDoorDisplayedUpdate(void);
// Door code 0 and forgets the last pop-up; on start and whenever the area hides.
void WrnDoorDisplayedClear(void);

// 1 while the system chart's start-up splash runs.
uint8_t WrnIsSplashRunning(void);

// Forgets every remembered telltale value, tracker flag and the door logic's
// last pop-up (WrnDisplayInit).
void WrnTellTalesReset(void);
