// Warning status manager: the properties of the 82 warnings, their status
// bytes, the display mode, the pop-up arbitration's current warning and the
// list of lit reconfigurable telltales. Logic task only, under the data mutex.
#pragma once

#include <cstdint>

// Warning id 1..82; 0 none.
using WrnPopupId = uint16_t;
constexpr WrnPopupId WRN_POPUP_ID_MAX = 82;
constexpr uint16_t WRN_PROPERTIES_COUNT = 83;

// WrnProperties::type.
using WrnType = uint8_t;
constexpr WrnType WRN_TYPE_KEEPS_ACK = 1;     // keeps its acknowledgement across a clear
constexpr WrnType WRN_TYPE_PLAIN = 2;
constexpr WrnType WRN_TYPE_KEEPS_ACK_REMINDED = 3;
constexpr WrnType WRN_TYPE_PLAIN_REMINDED = 4;
constexpr WrnType WRN_TYPE_TIMED = 5;         // latched until its timed pop-up ends
constexpr WrnType WRN_TYPE_TIMED_SHORT = 6;
constexpr WrnType WRN_TYPE_APPS = 7;          // drawn by the warnings apps chart
constexpr WrnType WRN_TYPE_TELLTALE = 9;      // as plain, and lights a reconfigurable telltale

struct WrnProperties {
  WrnType type;
  uint8_t chime;          // 0 none, 1..3 sent when first shown
  uint8_t displayModes;   // display modes (1, 4, 8) the pop-up may show in
  uint8_t ackResetModes;  // bits 0-1: entering mode 1 clears the acknowledgement; bit 2: 4; bit 3: 8
  uint8_t reserved;       // 1 in every record
  uint8_t rearm;          // 1 but for warning 65
  uint8_t monitorModes;   // warning modes (1, 2, 4, 8) the detector evaluates in
  uint8_t notInReview;    // 1: the information menu's review skips it
  uint16_t displayTicks;  // timed types: ticks before the pop-up acknowledges itself
  uint8_t appsPopup;      // 1: drawn by the warnings apps chart
};

// Indexed by WrnPopupId; record 0 is all zero.
extern const WrnProperties tWrnProperties[WRN_PROPERTIES_COUNT];

// A warning's status byte; the other bits stay 0.
using WrnStatus = uint8_t;
constexpr WrnStatus WrnStatusActive = 0x01;
constexpr WrnStatus WrnStatusPending = 0x02;
constexpr WrnStatus WrnStatusAcknowledged = 0x04;

// Display modes.
using WrnDisplayMode = uint8_t;
constexpr WrnDisplayMode WRN_DISPLAY_MODE_1 = 1;
constexpr WrnDisplayMode WRN_DISPLAY_MODE_4 = 4;
constexpr WrnDisplayMode WRN_DISPLAY_MODE_8 = 8;

// The warning whose pop-up is shown or about to be shown.
extern WrnPopupId stWrnPopupID;

// Reconfigurable telltale numbers 1..7 lit, slots 1..7 packed in insertion
// order; slot 0 unused, 0 empty.
using WrnRttNumber = uint16_t;
constexpr uint16_t WRN_RTT_SLOTS = 8;
constexpr WrnRttNumber WRN_RTT_MAX = 7;
extern uint16_t WrnRttList[WRN_RTT_SLOTS];
// Set when the list gains / loses an entry; the main warnings chart clears them.
extern uint8_t bWrnRttInserted;
extern uint8_t bWrnRttRemoved;

// Clears every status byte, the display mode to 1, the current warning, the RTT
// list and flags, then WrnDisplayInit. Called once, at the system chart's first
// activation.
void WrnMgrInit(void);
// Zeroes every remembered value of the detectors, pop-up contents, telltales,
// trackers and door notice.
void WrnDisplayInit(void);

void WrnMgrSetActive(WrnPopupId id, uint8_t on);
// Warning mode 1, 2, 4 or 8: sets the display mode and clears acknowledgements.
void WrnMgrSetDisplayMode(uint8_t warning_mode);
WrnDisplayMode WrnMgrGetDisplayMode(void);
WrnPopupId WrnMgrGetCurrent(void);

// Some warning is active, not acknowledged and displayable.
uint8_t WrnMgrAnyUnacknowledged(void);
// As WrnMgrAnyUnacknowledged, ignoring the current warning.
uint8_t WrnMgrAnyOtherUnacknowledged(void);
// As WrnMgrAnyUnacknowledged, ignoring warnings of type 7.
uint8_t WrnMgrAnyUnacknowledgedNotApps(void);
// Some warning is active, pending and displayable.
uint8_t WrnMgrAnyPending(void);

uint8_t WrnMgrCurrentShowable(void);
void WrnMgrAcknowledgeCurrent(void);
void WrnMgrClearCurrentPending(void);
uint8_t WrnMgrCurrentAcknowledged(void);
uint8_t WrnMgrCurrentPending(void);
uint8_t WrnMgrCurrentTypeIs3(void);
uint8_t WrnMgrCurrentTypeIs4(void);
uint8_t WrnMgrCurrentTypeIs5(void);
uint8_t WrnMgrCurrentTypeIs6(void);
uint8_t WrnMgrCurrentTypeIs7(void);

uint8_t WrnMgrIsActive(WrnPopupId id);
uint8_t WrnMgrIsAcknowledged(WrnPopupId id);
// The status byte; 0 for an id of 83 or more.
WrnStatus WrnMgrGetStatus(WrnPopupId id);
// An active warning pops up again.
void WrnMgrRedisplay(WrnPopupId id);
// The 12,000-tick reminder of types 3 and 4.
void WrnMgrRemindAll(void);

// stWrnPopupID := id, then the main warnings chart's show event.
void WrnMgrShowPopup(WrnPopupId id);
void WrnMgrReshowCurrent(void);
// Round-robin choice of the next warning whose status & mask == value.
void WrnMgrFindNext(WrnStatus mask, WrnStatus value, uint8_t restart);
void WrnMgrNextUnacknowledged(void);
void WrnMgrNextPending(void);

// The appsPopup byte of record stWrnPopupID.
uint8_t WrnIsAppsPopup(void);

void WrnMgrRttSet(WrnRttNumber rtt, uint8_t on);
uint16_t WrnMgrRttCount(void);
// Slot 1..7; 0 for any other position.
WrnRttNumber WrnMgrRttEntry(uint16_t position);

