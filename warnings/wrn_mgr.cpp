// Warning status manager.
#include "warnings/wrn_mgr.h"

#include "warnings/hmi_warnings_vorn_model.h"
#include "warnings/wrn_detect.h"
#include "warnings/wrn_popup.h"
#include "warnings/wrn_telltales.h"

// Keeps one status byte per warning and chooses which warning pops up next. WrnMgrSetActive sets
// and clears the active bit as conditions change, and the queries and WrnMgrFindNext then test
// those bytes together with the record's display modes. WrnMgrFindNext moves `current`, stores
// stWrnPopupID and raises the chart's show event, after which acknowledging, redisplaying or
// reminding rewrites the pending and acknowledged bits. A separate packed list holds the lit
// telltale numbers, with flags that report its changes. WrnMgrInit puts all but stWrnPopupID back
// to the start state.
const WrnProperties tWrnProperties[WRN_PROPERTIES_COUNT] = {
    {},
#define WRN_WARNING(id, Name, type, chime, modes, ack, review, ticks, apps, detect, field, mask, body, \
                    layout, line1, line2, line2b, pick, icon, x1, x1b, x2)                          \
  {type, chime, modes, ack, 1, (id) == 65 ? 0 : 1, modes, review, ticks, apps},
#include "warnings/wrn_warnings.def"
#undef WRN_WARNING
};

WrnPopupId stWrnPopupID;
uint16_t WrnRttList[WRN_RTT_SLOTS];
uint8_t bWrnRttInserted;
uint8_t bWrnRttRemoved;

namespace {

// The ids of the table run 1..82 without a gap.
constexpr bool IdsInOrder() {
  // Records are placed by position, so a gap or swap in the table would shift later records away
  // from their ids. Counting up from 1 has to end at 83, one past the last id.
  uint16_t expected = 1;
#define WRN_WARNING(id, ...) \
  if ((id) != expected++) return false;
#include "warnings/wrn_warnings.def"
#undef WRN_WARNING
  return expected == WRN_PROPERTIES_COUNT;
}
static_assert(IdsInOrder());

// The pending bit is set only on an active warning, and clearing active drops both bits, so
// pending implies active.
WrnStatus status[WRN_PROPERTIES_COUNT];
WrnDisplayMode display_mode = WRN_DISPLAY_MODE_1;
// While this is 0, WrnMgrCurrentShowable answers 0, because record 0 has no display modes.
// WrnMgrShowPopup does not change it, so it can differ from stWrnPopupID.
WrnPopupId current;

bool ValidId(WrnPopupId id) { return id < WRN_PROPERTIES_COUNT; }

bool Displayable(WrnPopupId id) { return (tWrnProperties[id].displayModes & display_mode) != 0; }

bool Matches(WrnPopupId id, WrnStatus mask, WrnStatus value) { return (status[id] & mask) == value; }

uint8_t CurrentTypeIs(WrnType type) { return tWrnProperties[current].type == type ? 1 : 0; }

bool KeepsAck(WrnPopupId id) {
  const WrnType type = tWrnProperties[id].type;
  return type == WRN_TYPE_KEEPS_ACK || type == WRN_TYPE_KEEPS_ACK_REMINDED;
}

// Some active, unacknowledged, displayable warning other than `skip`, of a type other than `skip_type`.
uint8_t AnyUnacknowledged(WrnPopupId skip, WrnType skip_type) {
  for (WrnPopupId id = 0; id < WRN_PROPERTIES_COUNT; ++id) {
    if (id != skip && Matches(id, WrnStatusActive | WrnStatusAcknowledged, WrnStatusActive) && Displayable(id) &&
        tWrnProperties[id].type != skip_type) {
      return 1;
    }
  }
  return 0;
}

}  // namespace

void WrnMgrInit(void) {
  for (uint8_t& s : status) s = 0;
  display_mode = WRN_DISPLAY_MODE_1;
  current = 0;
  for (uint16_t& slot : WrnRttList) slot = 0;
  bWrnRttInserted = 0;
  bWrnRttRemoved = 0;
  WrnDisplayInit();
}

void WrnDisplayInit(void) {
  WrnDetectReset();
  WrnPopupReset();
  WrnTellTalesReset();
}

void WrnMgrSetActive(WrnPopupId id, uint8_t on) {
  if (!ValidId(id)) return;
  if (on) {
    status[id] |= WrnStatusActive;
    // A warning that kept its acknowledgement comes back quietly, 0x04 becoming 0x05 without the
    // pending bit. A plain type lost its acknowledgement when it cleared, so it goes from 0x00 to
    // 0x03.
    if (KeepsAck(id) && (status[id] & WrnStatusAcknowledged) != 0) return;
    status[id] |= WrnStatusPending;
  } else {
    status[id] &= static_cast<uint8_t>(~(WrnStatusActive | WrnStatusPending));
    if (KeepsAck(id)) return;
    status[id] &= static_cast<uint8_t>(~WrnStatusAcknowledged);
  }
}

void WrnMgrSetDisplayMode(uint8_t warning_mode) {
  uint8_t reset_bits;
  if (warning_mode == 4 || warning_mode == 8) {
    display_mode = warning_mode;
    reset_bits = warning_mode;
  } else {
    display_mode = WRN_DISPLAY_MODE_1;
    // Warning modes 1 and 2 share display mode 1, so either of the two low reset bits clears the
    // acknowledgement.
    reset_bits = 0x03;
  }
  for (WrnPopupId id = 0; id < WRN_PROPERTIES_COUNT; ++id) {
    if ((tWrnProperties[id].ackResetModes & reset_bits) != 0) {
      status[id] &= static_cast<uint8_t>(~WrnStatusAcknowledged);
    }
    // Active bits survive the entry into mode 1. After a later change to mode 4, such a warning is
    // found again as active and unacknowledged, though no longer pending.
    if (display_mode == WRN_DISPLAY_MODE_1) {
      status[id] &= static_cast<uint8_t>(~WrnStatusPending);
    }
  }
  if (display_mode == WRN_DISPLAY_MODE_1) current = 0;
}

WrnDisplayMode WrnMgrGetDisplayMode(void) { return display_mode; }
WrnPopupId WrnMgrGetCurrent(void) { return current; }

// Id 83 is beyond the loop and no named type is 0, so these arguments exclude nothing.
uint8_t WrnMgrAnyUnacknowledged(void) { return AnyUnacknowledged(WRN_PROPERTIES_COUNT, 0); }
uint8_t WrnMgrAnyOtherUnacknowledged(void) { return AnyUnacknowledged(current, 0); }
uint8_t WrnMgrAnyUnacknowledgedNotApps(void) { return AnyUnacknowledged(WRN_PROPERTIES_COUNT, WRN_TYPE_APPS); }

uint8_t WrnMgrAnyPending(void) {
  for (WrnPopupId id = 0; id < WRN_PROPERTIES_COUNT; ++id) {
    if (Matches(id, WrnStatusActive | WrnStatusPending, WrnStatusActive | WrnStatusPending) && Displayable(id)) {
      return 1;
    }
  }
  return 0;
}

uint8_t WrnMgrCurrentShowable(void) {
  return (status[current] & WrnStatusActive) != 0 && Displayable(current) ? 1 : 0;
}

void WrnMgrAcknowledgeCurrent(void) {
  if (!WrnMgrCurrentShowable()) return;
  // Both bits change together: 0x03 becomes 0x05, still active but no longer a candidate for
  // either search.
  status[current] = static_cast<uint8_t>((status[current] & ~WrnStatusPending) | WrnStatusAcknowledged);
}

void WrnMgrClearCurrentPending(void) { status[current] &= static_cast<uint8_t>(~WrnStatusPending); }
uint8_t WrnMgrCurrentAcknowledged(void) { return (status[current] & WrnStatusAcknowledged) != 0 ? 1 : 0; }
uint8_t WrnMgrCurrentPending(void) { return (status[current] & WrnStatusPending) != 0 ? 1 : 0; }
uint8_t WrnMgrCurrentTypeIs3(void) { return CurrentTypeIs(3); }
uint8_t WrnMgrCurrentTypeIs4(void) { return CurrentTypeIs(4); }
uint8_t WrnMgrCurrentTypeIs5(void) { return CurrentTypeIs(5); }
uint8_t WrnMgrCurrentTypeIs6(void) { return CurrentTypeIs(6); }
uint8_t WrnMgrCurrentTypeIs7(void) { return CurrentTypeIs(7); }

uint8_t WrnMgrIsActive(WrnPopupId id) { return ValidId(id) && (status[id] & WrnStatusActive) != 0 ? 1 : 0; }
uint8_t WrnMgrIsAcknowledged(WrnPopupId id) {
  return ValidId(id) && (status[id] & WrnStatusAcknowledged) != 0 ? 1 : 0;
}
WrnStatus WrnMgrGetStatus(WrnPopupId id) { return ValidId(id) ? status[id] : 0; }

void WrnMgrRedisplay(WrnPopupId id) {
  if (!WrnMgrIsActive(id)) return;
  status[id] = static_cast<uint8_t>((status[id] & ~WrnStatusAcknowledged) | WrnStatusPending);
}

void WrnMgrRemindAll(void) {
  for (WrnPopupId id = 0; id < WRN_PROPERTIES_COUNT; ++id) {
    const uint8_t type = tWrnProperties[id].type;
    if (type != WRN_TYPE_KEEPS_ACK_REMINDED && type != WRN_TYPE_PLAIN_REMINDED) continue;
    // Inactive warnings lose a kept acknowledgement here too, so 0x04 becomes 0x00 and the next
    // activation pops up. An active 0x05 ends as 0x03.
    status[id] &= static_cast<uint8_t>(~WrnStatusAcknowledged);
    if ((status[id] & WrnStatusActive) != 0) status[id] |= WrnStatusPending;
  }
}

void WrnMgrShowPopup(WrnPopupId id) {
  if (id > WRN_POPUP_ID_MAX) return;
  // The id is stored before the event, so it is already in place when the chart reacts.
  stWrnPopupID = id;
  hmi_warnings_vorn_model_showPopup();
}

void WrnMgrReshowCurrent(void) {
  if (current != 0) WrnMgrShowPopup(current);
}

void WrnMgrFindNext(WrnStatus mask, WrnStatus value, uint8_t restart) {
  bool any = false;
  for (WrnPopupId id = 0; id < WRN_PROPERTIES_COUNT && !any; ++id) {
    any = Matches(id, mask, value) && Displayable(id);
  }
  if (!any) {
    // Matches exist at most in other display modes. Dropping their pending bits keeps
    // WrnMgrNextPending from picking them again on each call, which would hold back its fallback
    // to unacknowledged warnings.
    for (WrnPopupId id = 0; id < WRN_PROPERTIES_COUNT; ++id) {
      if (Matches(id, mask, value)) status[id] &= static_cast<uint8_t>(~WrnStatusPending);
    }
    return;
  }
  if (restart) current = 0;
  WrnPopupId id = current;
  // The walk starts after `current` and wraps from 82 to 1, reaching `current` itself last. With 5
  // and 9 matching and `current` at 5, it shows 9, and the next call wraps round to 5.
  for (uint16_t step = 0; step < WRN_PROPERTIES_COUNT; ++step) {
    id = id >= WRN_POPUP_ID_MAX ? 1 : static_cast<WrnPopupId>(id + 1);
    if (Matches(id, mask, value) && Displayable(id)) {
      current = id;
      WrnMgrShowPopup(id);
      return;
    }
  }
  current = id;
}

void WrnMgrNextUnacknowledged(void) {
  WrnMgrFindNext(WrnStatusActive | WrnStatusAcknowledged, WrnStatusActive, 0);
}

void WrnMgrNextPending(void) {
  for (WrnPopupId id = 0; id < WRN_PROPERTIES_COUNT; ++id) {
    if ((status[id] & WrnStatusPending) != 0) {
      // Restarting from 0 makes the lowest pending id win, whatever was shown before. Pending
      // warnings come ahead of those that are merely unacknowledged.
      WrnMgrFindNext(WrnStatusActive | WrnStatusPending, WrnStatusActive | WrnStatusPending, 1);
      return;
    }
  }
  WrnMgrNextUnacknowledged();
}

uint8_t WrnIsAppsPopup(void) { return ValidId(stWrnPopupID) ? tWrnProperties[stWrnPopupID].appsPopup : 0; }

void WrnMgrRttSet(WrnRttNumber rtt, uint8_t on) {
  if (rtt == 0 || rtt > WRN_RTT_MAX) return;
  if (on) {
    for (uint16_t slot = 1; slot < WRN_RTT_SLOTS; ++slot) {
      // Entries are packed, so the first 0 ends the list and a duplicate is met before it. A
      // duplicate leaves the inserted flag alone.
      if (WrnRttList[slot] == rtt) return;
      if (WrnRttList[slot] == 0) {
        WrnRttList[slot] = rtt;
        bWrnRttInserted = 1;
        return;
      }
    }
    return;
  }
  for (uint16_t slot = 1; slot < WRN_RTT_SLOTS; ++slot) {
    if (WrnRttList[slot] != rtt) continue;
    // Closing the gap keeps insertion order: 2, 5, 6 without 5 becomes 2, 6. The last slot is then
    // zeroed, since a full list would otherwise hold its last entry twice.
    for (uint16_t k = slot; k + 1 < WRN_RTT_SLOTS; ++k) WrnRttList[k] = WrnRttList[k + 1];
    WrnRttList[WRN_RTT_SLOTS - 1] = 0;
    bWrnRttRemoved = 1;
    return;
  }
}

uint16_t WrnMgrRttCount(void) {
  uint16_t count = 0;
  while (count + 1 < WRN_RTT_SLOTS && WrnRttList[count + 1] != 0) ++count;
  return count;
}

WrnRttNumber WrnMgrRttEntry(uint16_t position) {
  return position >= 1 && position < WRN_RTT_SLOTS ? WrnRttList[position] : 0;
}
