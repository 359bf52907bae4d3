// Truck apps pages 0 and 1, the energy flow and the trailer information page.
#include <cstdio>

#include "charts/hmi_system_model.h"
#include "charts/hmi_ta_options.h"
#include "charts/hmi_ta_trailer.h"
#include "charts/hmi_truck_apps_model_data.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"

namespace {

// Draws the truck apps pages from received vehicle data and records in the shared state T what is
// already on screen. Enter and Show functions reset caches and shown flags, and the Update
// functions then compare fresh readings with them and touch the graphics only on a difference.
// State fields hold 0 while nothing is entered, so the leave functions put them back to 0 to make
// the next entry draw again. Caches and hint flags are shared between pages, so a page has to
// reset the ones it uses before its first update.
HmiTruckAppsState& T = stHmiTruckAppsModel;

constexpr uint16_t kTextBlank28 = 28;
constexpr uint16_t kTextTrailer = 40;
constexpr uint16_t kTextGain = 43;
constexpr uint16_t kTextOutput = 44;
constexpr uint16_t kTextPressOkForOptions = 45;
constexpr uint16_t kTextOffRoad = 50;
constexpr uint16_t kTextPressOkForInfo = 51;
constexpr uint16_t kTextTrailerDisconnected = 154;
constexpr uint16_t kTextBlank = 372;
// The three clip origins lie 480 apart (50, 530, 1010), so choosing a page means moving one clip
// to that page's origin.
constexpr uint16_t kClipAngles = 50;
constexpr uint16_t kClipTrailer = 530;
constexpr uint16_t kClipOffRoad = 1010;

// Not the opposite of FlagsClear: with flag 79 set, both return 0. The energy flow is then static
// and the OK hints are blank.
uint8_t FlowRunning(void) { return HmiRxGetPeriodicFlag78() != 0 && HmiRxGetPeriodicFlag79() == 0; }
uint8_t FlagsClear(void) { return HmiRxGetPeriodicFlag78() == 0 && HmiRxGetPeriodicFlag79() == 0; }

// The status decks every page of the application shows.
void ShowStatusDecks(void) {
  HmiGfxSetValue(HMI_ANIM_icons_gears_deck, 1);
  HmiGfxSetValue(HMI_ANIM_main_icons_display, 1);
  HmiGfxSetValue(HMI_ANIM_main_icons_selection, 4);
  HmiGfxSetValue(HMI_ANIM_odo_deck, 1);
  HmiGfxSetValue(HMI_ANIM_tell_tales_deck, 1);
}

// The alpha layer ends at 1 here. HmiTaLeavePages writes the same two values in reverse order and
// ends at 0.
void FadeIn(uint16_t clip) {
  HmiGfxSetValue(HMI_ANIM_truck_apps_clip_xorigin, clip);
  HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 0);
  HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 1);
  HmiGfxMarkChanged();
}

// Binds one angle's receive getters, its cache and flag in T, and its draw functions, so that
// steering, pitch and roll share UpdateAngle. The pointers lead into the global state block, which
// lets the static tables below keep them.
struct Angle {
  uint32_t (*invalid)(void);
  int32_t (*value)(void);
  int8_t* cache;
  uint8_t* invalid_shown;
  void (*show)(int8_t);
  void (*show_invalid)(void);
};

// Draws an angle when it changes, or its invalid display once per invalid period. A reading going
// 5, 5, invalid, invalid, 12 draws at the first 5 if the cache differed, at the first invalid and
// at 12.
void UpdateAngle(const Angle& a, uint8_t force) {
  if (a.invalid() != 0) {
    // This return comes before force is looked at, so a forced update doesn't redraw an invalid
    // display already marked as shown. A page that needs it drawn again must clear the flag first.
    if (*a.invalid_shown != 0) return;
    a.show_invalid();
    *a.cache = HMI_TA_ANGLE_INVALID;
    *a.invalid_shown = 1;
    HmiGfxMarkChanged();
    return;
  }
  const int8_t angle = static_cast<int8_t>(a.value());
  *a.invalid_shown = 0;
  if (force != 0 || angle != *a.cache) {
    a.show(angle);
    HmiGfxMarkChanged();
  }
  *a.cache = angle;
}

void SteeringInvalid(void) { HmiGfxSetValue(HMI_ANIM_truck_apps_steering, 91); }
void PitchInvalid(void) {
  HmiGfxSetValue(HMI_ANIM_truck_apps_pitch_error_display, 0);
  HmiGfxSetValue(HMI_ANIM_truck_apps_pitch, 60);
}
void RollInvalid(void) {
  HmiGfxSetValue(HMI_ANIM_truck_apps_roll_error_display, 0);
  HmiGfxSetValue(HMI_ANIM_truck_apps_roll, 60);
}

// One mode word of page 0: drawn when the value differs from its cache.
void UpdateMode(uint8_t value, uint8_t* cache, void (*show)(uint8_t)) {
  const uint8_t last = *cache;
  *cache = value;
  if (value != last) {
    show(value);
    HmiGfxMarkChanged();
  }
}

// Shared by the Selected and Connected brake states. Gain and output are forced because their
// caches may already equal the current values from an earlier showing, and an unforced update
// would then draw nothing.
void EnterBrake(void) {
  HmiGfxSetValue(HMI_ANIM_truck_apps_trailer_info_tbc_deck, 1);
  HmiTaUpdateBrakeGain(1);
  HmiTaUpdateBrakeOutput(1);
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_gain_text, kTextGain);
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_output_text, kTextOutput);
  HmiGfxMarkChanged();
}

}  // namespace

// Reading has a side effect: a pending trailer request is consumed, so a second call returns the
// received last page instead. Call it once per opening.
uint8_t HmiTaGetPageToOpen(void) {
  if (T.openTrailerPageNext == 1) {
    T.openTrailerPageNext = 0;
    return HMI_TA_PAGE_TRAILER;
  }
  return static_cast<uint8_t>(HmiRxGetLastTruckAppsPage());
}

void HmiTaSendPage(uint8_t value) { HmiTxSetLastTruckAppsPage(value); }

// Starts the energy flow before choosing the page. After HmiTaLeavePages energy is 0, which
// matches neither state, so one of the two branches always draws on a fresh entry.
void HmiTaEnterPages(void) {
  T.energyShown = 1;
  if (FlowRunning()) {
    if (T.energy != HMI_TA_ENERGY_ANIMATING) {
      T.energy = HMI_TA_ENERGY_ANIMATING;
      current4X2Animation = 3;
      current4X4Animation = 6;
      T.energyCounter = 0;
      // Forced because the counter was just set to 0 and the step would otherwise wait until it
      // reached 4.
      HmiTaStepEnergyFlow(1);
    }
  } else if (T.energy != HMI_TA_ENERGY_STATIC) {
    T.energy = HMI_TA_ENERGY_STATIC;
    HmiTaShowEnergyFlowMode(1);
  }
  T.pagesShown = 1;
  // HmiTaGetPageToOpen stands first so that it runs on every entry and consumes a pending trailer
  // request; behind another operand, short-circuiting could skip it. A page value other than 1
  // leads to the off-road page when the vehicle is equipped for it and no return to the angles
  // page is marked.
  if (HmiTaGetPageToOpen() == HMI_TA_PAGE_ANGLES || HmiRxGetOffRoadEquipped() == 0 || T.returnToAnglesPage == 1) {
    HmiTaShowAnglesPage();
  } else {
    HmiTaShowOffRoadPage();
  }
}

// Does nothing if the page is already current, so it can be called repeatedly without restarting
// the fade or sending the page again.
void HmiTaShowAnglesPage(void) {
  if (T.page == HMI_TA_ANGLES_PAGE) return;
  T.page = HMI_TA_ANGLES_PAGE;
  HmiTaSendPage(HMI_TA_PAGE_ANGLES);
  // With both flags of a pair at 0, neither look counts as drawn, so the next
  // HmiTaUpdateAnglesPage draws the locker and the OK hint whatever their state.
  T.elockerOffShown = T.elockerOnShown = 0;
  T.okHintShown = T.okHintHidden = 0;
  // Must come before the forced updates, since UpdateAngle skips an invalid display still marked
  // as shown.
  T.steeringInvalidShown = T.pitchInvalidShown = T.rollInvalidShown = 0;
  HmiTaUpdateSteering(1);
  HmiTaUpdatePitch(1);
  HmiTaUpdateRoll(1);
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_off_road_text, kTextOffRoad);
  ShowStatusDecks();
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 1);
  HmiTaShowOptionsLayout();
  FadeIn(kClipAngles);
}

void HmiTaShowOffRoadPage(void) {
  if (T.page == HMI_TA_OFF_ROAD_PAGE) return;
  T.page = HMI_TA_OFF_ROAD_PAGE;
  HmiTaSendPage(HMI_TA_PAGE_OFF_ROAD);
  // 255 in each cache makes the first HmiTaUpdateOffRoadPage draw all three modes; none of them is
  // drawn here.
  T.offRoadCache = T.hdcCache = T.sportCache = HMI_TA_MODE_UNKNOWN;
  T.steeringInvalidShown = T.elockerOffShown = T.elockerOnShown = T.okHintShown = 0;
  // The return mark lasts until the off-road page is actually shown. Entering the angles page
  // leaves it set.
  T.returnToAnglesPage = 0;
  HmiTaUpdateSteering(1);
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_off_road_text, kTextOffRoad);
  ShowStatusDecks();
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 1);
  FadeIn(kClipOffRoad);
}

void HmiTaUpdateAnglesPage(void) {
  HmiTaUpdateSteering(0);
  HmiTaUpdatePitch(0);
  HmiTaUpdateRoll(0);
  // The hint is offered only while both periodic flags are clear. The two flags in T record which
  // text was drawn last, so each change writes the text once.
  if (FlagsClear()) {
    if (T.okHintShown == 0) {
      HmiGfxSetLanguageText(HMI_ANIM_truck_apps_ok_text, kTextPressOkForInfo);
      T.okHintHidden = 0;
      T.okHintShown = 1;
      HmiGfxMarkChanged();
    }
  } else if (T.okHintHidden == 0) {
    HmiGfxSetLanguageText(HMI_ANIM_truck_apps_ok_text, kTextBlank);
    T.okHintHidden = 1;
    T.okHintShown = 0;
    HmiGfxMarkChanged();
  }
  HmiTaUpdateElocker();
}

// Used by both pages. One shown flag is set at a time after a draw, and both at 0 means not drawn
// yet, a case a single flag could not tell from off.
void HmiTaUpdateElocker(void) {
  if (HmiRxGetElockerEngaged() != 0) {
    if (T.elockerOnShown != 0) return;
    HmiGfxSetValue(HMI_ANIM_truck_apps_elocker, 2);
    T.elockerOnShown = 1;
    T.elockerOffShown = 0;
  } else {
    if (T.elockerOffShown != 0) return;
    HmiGfxSetValue(HMI_ANIM_truck_apps_elocker, 1);
    T.elockerOffShown = 1;
    T.elockerOnShown = 0;
  }
  HmiGfxMarkChanged();
}

void HmiTaUpdateOffRoadPage(void) {
  HmiTaUpdateSteering(0);
  HmiTaUpdateElocker();
  UpdateMode(static_cast<uint8_t>(HmiRxGetHillDescentMode()), &T.hdcCache, HmiTaShowHillDescentMode);
  UpdateMode(static_cast<uint8_t>(HmiRxGetSportMode()), &T.sportCache, HmiTaShowSportMode);
  UpdateMode(static_cast<uint8_t>(HmiRxGetOffRoadModeOn()), &T.offRoadCache, HmiTaShowOffRoadMode);
}

// Fades out only if a page was current, then clears the states so that HmiTaEnterPages starts
// afresh. returnToAnglesPage is kept, so the mark survives leaving.
void HmiTaLeavePages(void) {
  if (T.page != 0) {
    HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 1);
    HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 0);
    HmiGfxMarkChanged();
  }
  T.page = 0;
  T.pagesShown = 0;
  T.energyShown = 0;
  T.energy = 0;
}

void HmiTaShowEnergyFlowMode(uint8_t force) {
  const uint16_t mode = static_cast<uint16_t>(HmiRxGetFourByFourMode());
  if (force == 0 && mode == T.fourByFourCache) return;
  // Cached before the range check, so an out-of-range mode leaves the old picture in place but
  // still counts as a change: going 2, 7, 2 draws mode 2 again.
  T.fourByFourCache = mode;
  if (mode > 4) return;
  // Modes 0 and 1 share picture 1, mode 2 has picture 2, and modes 3 and 4 share picture 3.
  // HmiTaStepEnergyFlow groups the modes the same way, so change both together.
  HmiGfxSetValue(HMI_ANIM_truck_apps_energy_flow_mode, mode <= 1 ? 1 : mode == 2 ? 2 : 3);
  HmiGfxSetValue(HMI_ANIM_truck_apps_energy_flow_animation, 0);
  HmiGfxMarkChanged();
}

// Advances the animation once energyCounter has reached 4, then restarts the count; force skips
// the wait. A mode above 4 restarts the count but draws nothing.
void HmiTaStepEnergyFlow(uint8_t force) {
  if (force == 0 && T.energyCounter < 4) return;
  T.energyCounter = 0;
  const uint32_t mode = HmiRxGetFourByFourMode();
  if (mode <= 1) {
    HmiTaStepEnergyFlowMode1();
  } else if (mode == 2) {
    HmiTaStepEnergyFlowMode2();
  } else if (mode <= 4) {
    HmiTaStepEnergyFlowMode3();
  }
}

void HmiTaUpdateSteering(uint8_t force) {
  static const Angle kSteering = {HmiRxGetSteeringAngleInvalid, HmiRxGetSteeringAngle, &T.steeringCache,
                                  &T.steeringInvalidShown, HmiTaShowSteeringAngle, SteeringInvalid};
  UpdateAngle(kSteering, force);
}

void HmiTaUpdatePitch(uint8_t force) {
  static const Angle kPitch = {HmiRxGetPitchAngleInvalid, HmiRxGetPitchAngle, &T.pitchCache, &T.pitchInvalidShown,
                               HmiTaShowPitchAngle, PitchInvalid};
  UpdateAngle(kPitch, force);
}

void HmiTaUpdateRoll(uint8_t force) {
  static const Angle kRoll = {HmiRxGetRollAngleInvalid, HmiRxGetRollAngle, &T.rollCache, &T.rollInvalidShown,
                              HmiTaShowRollAngle, RollInvalid};
  UpdateAngle(kRoll, force);
}

void HmiTaShowOptionsLayout(void) {
  HmiGfxSetValue(HMI_ANIM_truck_apps_options, HmiRxGetOffRoadEquipped() == 0 ? 1 : 0);
}

// Without off-road equipment HmiTaEnterPages picks the angles page anyway, so no mark is needed.
void HmiTaMarkReturnToAnglesPage(void) {
  if (HmiRxGetOffRoadEquipped() != 0) T.returnToAnglesPage = 1;
}

void HmiTaHideScrollBar(void) { HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0); }

void HmiTaHideMainIcons(void) {
  HmiGfxSetValue(HMI_ANIM_main_icons_display, 0);
  HmiGfxMarkChanged();
}

void HmiTaHideMenuDeck(void) {
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck, 0);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_icons, 0);
  HmiGfxMarkChanged();
}

void HmiTaClearInfoLines(void) {
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 0);
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_list_line_1_text, kTextBlank28);
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_list_line_2_text, kTextBlank28);
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_list_line_3_text, kTextBlank28);
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_list_line_4_text, kTextBlank28);
  HmiGfxMarkChanged();
}

// Kinds run from 1 to 6 and index the array directly; the loop clears entry 0 as well.
void HmiTaClearInfoStates(void) {
  T.infoKind = 0;
  for (uint8_t& language : T.infoLanguage) language = 0;
}

// Unwinds from the innermost state outwards. Each parent field is cleared last because it decides
// which child has to be cleaned up. With nothing shown, only the field is written.
void HmiTaLeaveShown(void) {
  if (T.shown == HMI_TA_MENU_PART) {
    if (T.menuPart == HMI_TA_LIST) {
      HmiTaClearInfoStates();
      T.list = 0;
      HmiTaClearInfoLines();
      HmiTaHideMenuDeck();
    } else if (T.menuPart == HMI_TA_PAGES) {
      HmiTaLeavePages();
    }
    T.menuPart = 0;
  } else if (T.shown == HMI_TA_TRAILER_PART) {
    HmiTaLeaveTrailerPart();
  }
  T.shown = 0;
}

// The information page only forgets its states, so a later entry draws its sections again. The
// options page also has its texts, menu deck and scroll bar cleared from the screen.
void HmiTaLeaveTrailerPart(void) {
  if (T.trailerPart == HMI_TA_TRAILER_INFO) {
    T.infoSelection = T.selectedBrake = T.unselectedLink = T.connectedBrake = 0;
  } else if (T.trailerPart == HMI_TA_TRAILER_OPTIONS) {
    HmiTaLeaveOptions();
    HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 0);
    HmiGfxSetLanguageText(HMI_ANIM_connection_1_text, kTextBlank28);
    HmiGfxSetLanguageText(HMI_ANIM_connection_2_text, kTextBlank28);
    HmiGfxSetLanguageText(HMI_ANIM_connection_3_text, kTextBlank28);
    HmiGfxMarkChanged();
    HmiGfxSetValue(HMI_ANIM_shared_menu_1_deck, 0);
    HmiGfxSetValue(HMI_ANIM_shared_menu_1_icons, 0);
    HmiGfxMarkChanged();
    HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
    HmiGfxMarkChanged();
  }
  T.trailerPart = 0;
}

void HmiTaEnterTrailerPart(void) {
  if (T.trailerPart == HMI_TA_TRAILER_INFO) return;
  T.trailerPart = HMI_TA_TRAILER_INFO;
  T.shownConnectedTrailer = 0;
  T.trailerCounter = 0;
  HmiTaSendPage(HMI_TA_PAGE_TRAILER);
  // The angles page uses the same two hint flags for a different text field. Left set, they would
  // make HmiTaUpdateTrailerHint believe its own hint was already drawn.
  T.okHintHidden = 0;
  T.okHintShown = 0;
  HmiTaShowOptionsLayout();
  ShowStatusDecks();
}

// Follows the brake controller's availability while a trailer is selected and draws only on a
// change. Losing the controller also redraws the trailer information, which the Connected variant
// leaves out because no trailer is selected there.
void HmiTaShowSelectedBrakeSection(void) {
  if (HmiRxGetTrailerBrakeCtrlAvailable() != 0) {
    if (T.selectedBrake == HMI_TA_BRAKE) return;
    T.selectedBrake = HMI_TA_BRAKE;
    EnterBrake();
  } else {
    if (T.selectedBrake == HMI_TA_NO_BRAKE) return;
    T.selectedBrake = HMI_TA_NO_BRAKE;
    HmiGfxSetValue(HMI_ANIM_truck_apps_trailer_info_tbc_deck, 0);
    HmiTaShowTrailerInfo();
    HmiGfxMarkChanged();
  }
}

void HmiTaShowConnectedBrakeSection(void) {
  if (HmiRxGetTrailerBrakeCtrlAvailable() != 0) {
    if (T.connectedBrake == HMI_TA_BRAKE) return;
    T.connectedBrake = HMI_TA_BRAKE;
    EnterBrake();
  } else {
    if (T.connectedBrake == HMI_TA_NO_BRAKE) return;
    T.connectedBrake = HMI_TA_NO_BRAKE;
    HmiGfxSetValue(HMI_ANIM_truck_apps_trailer_info_tbc_deck, 0);
    HmiGfxMarkChanged();
  }
}

// Chooses between Selected and Unselected from the current trailer number. The outer state is
// drawn only when it changes, but the brake or link section below is checked on every call, since
// it can change while the selection stays the same.
void HmiTaUpdateTrailerInfoPage(void) {
  // While the skip is set, the page works with the trailer number already held and the counter is
  // kept at 0.
  if (T.trailerSkipRead == 1) {
    T.trailerCounter = 0;
  } else {
    HmiTaReadConnectedTrailer();
  }
  T.shownConnectedTrailer = u8CurrentConnectedTrailer;
  if (u8CurrentConnectedTrailer != HMI_TA_NO_TRAILER) {
    if (T.infoSelection != HMI_TA_SELECTED) {
      T.infoSelection = HMI_TA_SELECTED;
      // Each state's entries start again: what the other state drew is gone.
      T.selectedBrake = 0;
      HmiTaShowTrailerInfo();
      HmiGfxSetValue(HMI_ANIM_truck_apps_clip_xorigin, kClipTrailer);
      HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 1);
      HmiGfxMarkChanged();
    }
    HmiTaShowSelectedBrakeSection();
    return;
  }
  if (T.infoSelection != HMI_TA_UNSELECTED) {
    T.infoSelection = HMI_TA_UNSELECTED;
    // The link and brake entries are drawn again, so the last trailer's name
    // and distance never stand under "Trailer".
    T.unselectedLink = T.connectedBrake = 0;
    HmiGfxSetValue(HMI_ANIM_truck_apps_clip_xorigin, kClipTrailer);
    HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 1);
    HmiGfxMarkChanged();
  }
  HmiTaShowUnselectedLink();
}

void HmiTaShowUnselectedLink(void) {
  if (HmiRxGetTrailerConnected() != 0) {
    if (T.unselectedLink != HMI_TA_CONNECTED) {
      T.unselectedLink = HMI_TA_CONNECTED;
      HmiGfxSetValue(HMI_ANIM_truck_apps_trailer_connected_deck, 1);
      HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_text, kTextTrailer);
      HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_type_text, kTextBlank);
      HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_miles_text, kTextBlank);
      HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_miles_value_text, kTextBlank);
      HmiGfxMarkChanged();
    }
    // Outside the change check on purpose: brake controller availability can change while the
    // trailer stays connected.
    HmiTaShowConnectedBrakeSection();
  } else if (T.unselectedLink != HMI_TA_DISCONNECTED) {
    T.unselectedLink = HMI_TA_DISCONNECTED;
    HmiGfxSetValue(HMI_ANIM_truck_apps_trailer_connected_deck, 0);
    HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_text, kTextTrailer);
    HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_disconnected_text, kTextTrailerDisconnected);
    HmiGfxMarkChanged();
  }
}

void HmiTaUpdateTrailerHint(void) {
  if (FlagsClear()) {
    if (T.okHintShown != 0) return;
    HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_ok_text, kTextPressOkForOptions);
    T.okHintShown = 1;
    T.okHintHidden = 0;
  } else {
    if (T.okHintHidden != 0) return;
    HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_ok_text, kTextBlank28);
    T.okHintShown = 0;
    T.okHintHidden = 1;
  }
  HmiGfxMarkChanged();
}

// Gain counts tenths and is limited to 100 for display: 65 becomes 6.5 and 130 becomes 10.0,
// padded so the whole part takes four places. The cache holds the unlimited value, so a move from
// 120 to 130 writes the same text again.
void HmiTaUpdateBrakeGain(uint8_t force) {
  const uint32_t gain = HmiRxGetTrailerBrakeGain();
  if (force == 0 && gain == T.brakeGainCache) return;
  T.brakeGainCache = gain;
  const uint32_t g = gain > 100 ? 100 : gain;
  char text[16];
  std::snprintf(text, sizeof text, "%4u.%1u", static_cast<unsigned>(g / 10), static_cast<unsigned>(g % 10));
  HmiGfxSetText(HMI_ANIM_truck_apps_trailer_gain_value_text, text);
  HmiGfxSetText(HMI_ANIM_connection_gain_value_text, text);
  HmiGfxMarkChanged();
}

// Output is limited to 10 only for drawing, so 14 shows as 10 while the cache keeps 14 for the
// next comparison.
void HmiTaUpdateBrakeOutput(uint8_t force) {
  const uint8_t out = static_cast<uint8_t>(HmiRxGetTrailerBrakeOutput());
  if (force == 0 && out == T.brakeOutputCache) return;
  T.brakeOutputCache = out;
  const uint16_t o = out > 10 ? 10 : out;
  HmiGfxSetValue(HMI_ANIM_truck_apps_trailer_output_value, o);
  HmiGfxSetValue(HMI_ANIM_connection_gain_value, o);
  HmiGfxMarkChanged();
}
