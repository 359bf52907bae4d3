// Fixed and reconfigurable telltales, chime and door notices.
#include "warnings/wrn_telltales.h"

#include "charts/hmi_system_model.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"
#include "warnings/hmi_warnings_vorn_model.h"

// Drives the telltale frames and sends chime and door notices, mostly by comparing the present
// state with a remembered one and acting on a difference. WrnTellTalesUpdate handles the three
// fixed telltales from received data. WrnRttUpdateList turns active warnings and the hill descent
// bit into entries of the manager's list, which WrnRttShowPage then lays out three at a time. The
// door functions follow stWrnPopupID from one pop-up to the next. WrnTellTalesReset clears the
// remembered values without posting anything.
const uint8_t tWrnRttProperties[WRN_RTT_SLOTS] = {0, 2, 1, 10, 3, 8, 4, 7};

namespace {

constexpr uint8_t kTelltaleModes = 4 | 8;
constexpr uint16_t kFrameElocker = 22;
constexpr uint16_t kFrameTellTale3 = 9;
// tell_tale_1 frame by 4x4 level 0..4.
constexpr uint16_t kFrame4x4[] = {0, 14, 13, 12, 11};
// Level 1 shows for this many calls, then hides.
constexpr uint16_t kLevel1Calls = 80;

struct DoorNotice {
  WrnPopupId id;
  uint8_t chime;
  uint8_t code;
};
// Warning 5, for example, plays chime 5 and reports code 2. WrnRttTrackDoors tests the same five
// ids, so a change here belongs there too.
constexpr DoorNotice kDoorNotices[] = {{3, 4, 1}, {5, 5, 2}, {6, 6, 3}, {7, 7, 4}, {8, 8, 5}};

uint16_t tt1_level;
uint16_t tt1_counter;
uint32_t tt2_last;
uint32_t tt3_last;
uint8_t rtt_lit[WRN_RTT_SLOTS];
uint32_t rtt7_last;
WrnPopupId door_last;

bool TelltaleMode() { return (hmi_warnings_vorn_model_getMode() & kTelltaleModes) != 0; }

void Post(uint16_t animation, uint16_t frame) {
  HmiGfxSetValue(animation, frame);
  HmiGfxMarkChanged();
}

void FlagTellTale(uint32_t* last, uint32_t flag, uint16_t animation, uint16_t frame) {
  // Outside modes 4 and 8 the flag counts as 0, so a lit telltale is blanked once and comes back
  // when the mode returns.
  if (!TelltaleMode()) flag = 0;
  if (flag == *last) return;
  *last = flag;
  Post(animation, flag != 0 ? frame : 0);
}

void Track(WrnRttNumber rtt, bool any) {
  // Only edges reach the list. With two doors open, number 1 stays in its place until the second
  // one closes as well.
  if (any && !rtt_lit[rtt]) {
    rtt_lit[rtt] = 1;
    WrnMgrRttSet(rtt, 1);
  } else if (!any && rtt_lit[rtt]) {
    rtt_lit[rtt] = 0;
    WrnMgrRttSet(rtt, 0);
  }
}

const DoorNotice* DoorNoticeOf(WrnPopupId id) {
  for (const DoorNotice& d : kDoorNotices) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

}  // namespace

void WrnTellTalesUpdate(void) {
  WrnTellTale2Update();
  WrnTellTale3Update();
  WrnTellTale1Update();
}

void WrnTellTale1Update(void) {
  if (!TelltaleMode()) {
    if (tt1_level != 0) {
      // Forgetting the level makes the frame post again on return to a telltale mode, with a fresh
      // count for level 1.
      tt1_level = 0;
      tt1_counter = 0;
      Post(HMI_ANIM_tell_tale_1, 0);
    }
    return;
  }
  uint32_t level = HmiRxGetFourByFourMode();
  // Levels beyond the frame table are treated as 0, which keeps the index in range and blanks the
  // telltale.
  if (level >= sizeof kFrame4x4 / sizeof kFrame4x4[0]) level = 0;
  if (level != tt1_level) {
    tt1_level = static_cast<uint16_t>(level);
    tt1_counter = 0;
    Post(HMI_ANIM_tell_tale_1, kFrame4x4[level]);
  }
  if (tt1_level == 1) {
    // The call that posts frame 14 already counts as 1, and the 80th brings the counter to 80. The
    // 81st call blanks the frame and sets 81, which matches neither branch, so it stays hidden
    // until the level or mode changes.
    if (tt1_counter < kLevel1Calls) {
      ++tt1_counter;
    } else if (tt1_counter == kLevel1Calls) {
      Post(HMI_ANIM_tell_tale_1, 0);
      tt1_counter = kLevel1Calls + 1;
    }
  }
}

void WrnTellTale2Update(void) {
  FlagTellTale(&tt2_last, HmiRxGetElockerEngaged(), HMI_ANIM_tell_tale_2, kFrameElocker);
}

void WrnTellTale3Update(void) {
  FlagTellTale(&tt3_last, HmiRxGetTellTale3Flag(), HMI_ANIM_tell_tale_3, kFrameTellTale3);
}

void WrnRttUpdateList(void) {
  WrnRttTrackDoors();
  WrnRttTrackOilPressure();
  WrnRttTrackIcon15();
  WrnRttTrackEngineTemp();
  WrnRttTrackFuel();
  WrnRttTrack4x4();
  WrnRttTrackHillDescent();
}

void WrnRttTrackDoors(void) {
  Track(1, WrnMgrIsActive(3) || WrnMgrIsActive(5) || WrnMgrIsActive(6) || WrnMgrIsActive(7) ||
               WrnMgrIsActive(8));
}
void WrnRttTrackOilPressure(void) { Track(2, WrnMgrIsActive(14)); }
void WrnRttTrackIcon15(void) { Track(3, WrnMgrIsActive(15)); }
void WrnRttTrackEngineTemp(void) { Track(4, WrnMgrIsActive(16)); }
void WrnRttTrackFuel(void) { Track(5, WrnMgrIsActive(32)); }
void WrnRttTrack4x4(void) { Track(6, WrnMgrIsActive(33) || WrnMgrIsActive(34) || WrnMgrIsActive(38)); }

void WrnRttTrackHillDescent(void) {
  const uint32_t bit = TelltaleMode() ? HmiRxGetHillDescentBits() & 0x01 : 0;
  if (bit == rtt7_last) return;
  rtt7_last = bit;
  WrnMgrRttSet(7, bit != 0 ? 1 : 0);
}

void WrnRttShowPage(uint16_t page) {
  if (page == 0) {
    // Position 0 yields number 0, whose frame is 0.
    for (uint8_t slot = 1; slot <= 3; ++slot) WrnRttSetSlot(slot, WrnMgrRttEntry(0));
  } else if (page <= 4) {
    const uint16_t last = static_cast<uint16_t>(3 * page);
    // Page 1 puts entries 3, 1 and 2 on slots 1 to 3. On page 3 only entry 7 can exist, in slot 2,
    // because positions 8 and 9 read as 0.
    WrnRttSetSlot(1, WrnMgrRttEntry(last));
    WrnRttSetSlot(2, WrnMgrRttEntry(last - 2));
    WrnRttSetSlot(3, WrnMgrRttEntry(last - 1));
  }
}

void WrnRttSetSlot(uint8_t slot, uint16_t rtt) {
  static constexpr uint16_t kSlots[] = {HMI_ANIM_tell_tale_4, HMI_ANIM_tell_tale_5, HMI_ANIM_tell_tale_6};
  if (slot < 1 || slot > 3) return;
  HmiGfxSetValue(kSlots[slot - 1], rtt < WRN_RTT_SLOTS ? tWrnRttProperties[rtt] : 0);
}

void WrnRequestChime(void) {
  if (stWrnPopupID > WRN_POPUP_ID_MAX) return;
  const uint8_t chime = tWrnProperties[stWrnPopupID].chime;
  // The door chimes 4 to 8 do not pass through here; WrnDoorDisplayedUpdate sends them.
  if (chime >= 1 && chime <= 3) HmiTxWarningPlayChime(chime);
}

void WrnDoorDisplayedUpdate(void) {
  if (stWrnPopupID == door_last) return;
  if (const DoorNotice* door = DoorNoticeOf(stWrnPopupID)) {
    // The chime depends on the pending bit, so this has to run before that bit is cleared. The
    // door code is sent either way.
    if (WrnMgrCurrentPending()) HmiTxWarningPlayChime(door->chime);
    HmiTxWarningDoorDisplayed(door->code);
  } else if (DoorNoticeOf(door_last) != nullptr) {
    HmiTxWarningDoorDisplayed(0);
  }
  door_last = stWrnPopupID;
}

void WrnDoorDisplayedClear(void) {
  HmiTxWarningDoorDisplayed(0);
  // With the last id forgotten, the same door pop-up sends its notice again when it next appears.
  door_last = 0;
}

uint8_t WrnIsSplashRunning(void) { return hmi_system_model_isIntroActive() != 0 ? 1 : 0; }

void WrnTellTalesReset(void) {
  tt1_level = 0;
  tt1_counter = 0;
  tt2_last = 0;
  tt3_last = 0;
  for (uint8_t& lit : rtt_lit) lit = 0;
  rtt7_last = 0;
  door_last = 0;
}
