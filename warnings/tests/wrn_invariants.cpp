/*
 * Reads the status manager through its getters and its shared pop-up id and RTT list, and stops at
 * the first broken rule. Status bytes are checked first, then the two ids, the shape of the list,
 * and last the list against the conditions that feed it. That last step relies on the earlier
 * ones, which have already filled a table of listed telltales.
 */
#include "warnings/tests/wrn_invariants.h"

#include <initializer_list>

#include "vehicle_data/hmi_rx.h"
#include "warnings/wrn_mgr.h"

namespace wrn_invariants {
namespace {

bool AnyActive(std::initializer_list<uint16_t> ids) {
  for (uint16_t id : ids) {
    if (WrnMgrIsActive(id)) return true;
  }
  return false;
}

}  // namespace

const char* Broken(uint8_t mode, bool trackers_polled) {
  if (WrnMgrGetStatus(0) != 0) return "status 0 used";
  for (uint16_t id = 1; id < WRN_PROPERTIES_COUNT; ++id) {
    const uint8_t s = WrnMgrGetStatus(id);
    if ((s & ~7u) != 0) return "status bit above 2";
    // Acknowledged alone (4) passes, as a type-1 warning keeps it after clearing; pending alone
    // (2) does not.
    if ((s & WrnStatusPending) != 0 && (s & WrnStatusActive) == 0) return "pending while inactive";
  }
  if (stWrnPopupID > WRN_POPUP_ID_MAX) return "pop-up id past 82";
  if (WrnMgrGetCurrent() > WRN_POPUP_ID_MAX) return "current past 82";
  if (WrnRttList[0] != 0) return "RTT slot 0 used";
  const uint16_t count = WrnMgrRttCount();
  bool listed[WRN_RTT_SLOTS] = {};
  for (uint16_t slot = 1; slot < WRN_RTT_SLOTS; ++slot) {
    const uint16_t n = WrnRttList[slot];
    if (slot <= count) {
      // Must precede the lookup below, where n is an index.
      if (n == 0 || n > WRN_RTT_MAX) return "RTT number out of range";
      if (listed[n]) return "RTT listed twice";
      listed[n] = true;
    } else if (n != 0) {
      return "RTT list has a gap";
    }
  }
  if (!trackers_polled) return nullptr;
  // Indexed by telltale number, not by slot.
  const bool expected[WRN_RTT_SLOTS] = {
      false,
      AnyActive({3, 5, 6, 7, 8}),
      AnyActive({14}),
      AnyActive({15}),
      AnyActive({16}),
      AnyActive({32}),
      AnyActive({33, 34, 38}),
      (mode & 12) != 0 && (HmiRxGetHillDescentBits() & 1) != 0,
  };
  for (uint16_t n = 1; n < WRN_RTT_SLOTS; ++n) {
    if (listed[n] != expected[n]) return "RTT list differs from its trackers";
  }
  return nullptr;
}

}  // namespace wrn_invariants
