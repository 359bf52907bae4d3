// The truck apps chart: waiting for start, Idle and Shown; Shown holds the
// menu part (pages 0 and 1, the information menu and its pages) and the
// trailer part (the trailer information page).
#include "charts/hmi_truck_apps_model.h"

#include <cstring>

#include "charts/hmi_menu_engine.h"
#include "charts/hmi_system_model.h"
#include "charts/hmi_ta_options.h"
#include "charts/hmi_ta_trailer.h"
#include "charts/hmi_truck_apps_model_data.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"

// Runs the truck apps screen as nested states kept in one shared structure: waiting, idle or
// shown, and inside shown either the menu part or the trailer part. Ticks and commands enter
// through the gateway and keys one level lower; each level handles its own events and passes the
// others down. Handlers also send events themselves, which run a level of the chart inside the
// current call, so the state may have changed when such a call returns. Code after it must not
// rely on the old state.
HmiChartEvent _sfEvent_hmi_truck_apps_model_;
HmiTruckAppsState stHmiTruckAppsModel;
static_assert(HmiChartState<HmiTruckAppsState>);

namespace {

HmiTruckAppsState& T = stHmiTruckAppsModel;

// Nested sends work on the same variable, so handlers that test the event several times copy it
// first.
HmiChartEvent Event(void) { return _sfEvent_hmi_truck_apps_model_; }

constexpr uint16_t kTextAccumulatedMiles = 41;
constexpr uint16_t kTextAccumulatedKm = 42;

void Send(HmiChartEvent event, HmiChartFunction run) { HmiChartSend(&_sfEvent_hmi_truck_apps_model_, event, run); }

void ShowMenuDeck(void) {
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck, 1);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_icons, 4);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck_opacity, 100);
}

// ---- trailer part ---------------------------------------------------------------

void EnterTrailerPart(void) {
  T.shown = HMI_TA_TRAILER_PART;
  // With the skip off, the first tick on the page already reads the connected trailer again.
  T.trailerSkipRead = 0;
  HmiTaReadConnectedTrailer();
  HmiTaEnterTrailerPart();
  if (T.trailerPart == HMI_TA_TRAILER_INFO) HmiTaUpdateTrailerInfoPage();
}

// Selected again with its children cleared, for the trailer just read.
void ReselectTrailer(uint8_t number) {
  T.infoSelection = HMI_TA_SELECTED;
  // Cleared before the brake section is shown, so that the section is entered afresh and not taken
  // as already on the screen.
  T.selectedBrake = 0;
  T.shownConnectedTrailer = number;
  HmiTaShowTrailerInfo();
  HmiGfxSetValue(HMI_ANIM_truck_apps_clip_xorigin, 530);
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 1);
  HmiGfxMarkChanged();
  HmiTaShowSelectedBrakeSection();
}

// With the selection cleared, HmiTaUpdateTrailerInfoPage starts from no trailer instead of the one
// shown before.
void EnterUnselected(void) {
  T.infoSelection = 0;
  T.shownConnectedTrailer = 0;
  HmiTaUpdateTrailerInfoPage();
}

// The brake rows of a tick: the section follows the brake controller, and an
// unchanged section follows the gain and the output.
void TickBrake(uint8_t* brake, void (*section)(void)) {
  // Reduced to 0 or 1, because it is compared with the result of a comparison below; a raw value
  // of 2 would differ from both.
  const uint8_t available = HmiRxGetTrailerBrakeCtrlAvailable() != 0;
  if ((*brake == HMI_TA_BRAKE) != available) {
    section();
  } else if (*brake == HMI_TA_BRAKE) {
    HmiTaUpdateBrakeGain(0);
    HmiTaUpdateBrakeOutput(0);
  }
}

// Ticks of the trailer information page. The skip counter does not end the
// search; a re-read that changes the trailer shown does (its entry drew the
// page); otherwise the hint, the distance and the brake rows follow.
void TrailerInfoTick(void) {
  // The tick that ends the skip still does not read: six ticks are skipped.
  const uint8_t skipping = T.trailerSkipRead;
  // The counter is not restarted here, so a skip lasts its full length only if it begins with
  // trailerCounter at 0.
  if (T.trailerSkipRead == 1) {
    ++T.trailerCounter;
    if (T.trailerCounter > 5) T.trailerSkipRead = 0;
  }
  if (skipping == 0) {
    if (T.infoSelection == HMI_TA_SELECTED) {
      const uint8_t number = HmiTaReadConnectedTrailer();
      if (number != T.shownConnectedTrailer) {
        ReselectTrailer(number);
        return;
      }
      // Losing the trailer takes two reads. The first gives 0, which differs from the number
      // shown, and goes through ReselectTrailer(0); the next gives 0 again, matches, and ends up
      // here.
      if (T.shownConnectedTrailer == HMI_TA_NO_TRAILER) {
        EnterUnselected();
        return;
      }
    } else if (T.infoSelection == HMI_TA_UNSELECTED) {
      // While no trailer is selected, any stored or default trailer number selects it at once.
      const uint8_t number = HmiTaReadConnectedTrailer();
      if (number != HMI_TA_NO_TRAILER) {
        ReselectTrailer(number);
        return;
      }
    }
  }
  if (T.infoSelection == HMI_TA_SELECTED) {
    HmiTaUpdateTrailerHint();
    HmiTaShowTrailerDistance(u8CurrentConnectedTrailer, 0);
    TickBrake(&T.selectedBrake, HmiTaShowSelectedBrakeSection);
  } else if (T.infoSelection == HMI_TA_UNSELECTED) {
    const uint8_t connected = HmiRxGetTrailerConnected() != 0;
    // Without a selected trailer the page follows the plain connection signal. A change in either
    // direction redraws the link section and ends the tick; otherwise the hint is refreshed, and
    // the brake rows only while connected.
    if (T.unselectedLink == HMI_TA_CONNECTED) {
      if (!connected) {
        HmiTaShowUnselectedLink();
        return;
      }
      HmiTaUpdateTrailerHint();
      TickBrake(&T.connectedBrake, HmiTaShowConnectedBrakeSection);
    } else if (T.unselectedLink == HMI_TA_DISCONNECTED) {
      if (connected) {
        HmiTaShowUnselectedLink();
        return;
      }
      HmiTaUpdateTrailerHint();
    }
  }
}

void TrailerInfo(void) {
  switch (Event()) {
    case HMI_TA_EVENT_BACK_PRESS:
      // Leaving with back sets this mark before the pages are entered, as List does. The
      // BACK_TO_PAGES event in hmi_truck_apps_model_shown enters them without it.
      HmiTaMarkReturnToAnglesPage();
      HmiTaLeaveTrailerPart();
      T.shown = HMI_TA_MENU_PART;
      T.menuPart = HMI_TA_PAGES;
      HmiTaEnterPages();
      return;
    case HMI_TA_EVENT_OK_PRESS:
      // OK works only while its hint is on the screen.
      if (T.okHintShown == 1) HmiTaOpenTrailerOptions();
      return;
    case HMI_TA_EVENT_PREV_PRESS: hmi_system_model_previousApplication(); return;
    case HMI_TA_EVENT_NEXT_PRESS: hmi_system_model_nextApplication(); return;
    case HMI_TA_EVENT_TICK: TrailerInfoTick(); return;
    case HMI_TA_EVENT_UNITS:
      if (T.infoSelection == HMI_TA_SELECTED) {
        // The same label as the page's entry, in the current language.
        HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_miles_text,
                              hmi_system_model_unitsMetric() == 0 ? kTextAccumulatedMiles : kTextAccumulatedKm);
        HmiGfxMarkChanged();
      }
      return;
    default: return;
  }
}

// ---- information menu and pages -------------------------------------------------

void ShowInfoLines(void) {
  const uint16_t first = static_cast<uint16_t>(HmiTaInfoFirstText(T.infoKind) + T.infoLine);
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_list_line_1_text, first);
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_list_line_2_text, static_cast<uint16_t>(first + 1));
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_list_line_3_text, static_cast<uint16_t>(first + 2));
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_list_line_4_text, static_cast<uint16_t>(first + 3));
}

// Switches the decks first and fills the page afterwards. If the cursor has no entry or its text
// belongs to no kind, the page stays empty with infoPages at 0; List then turns no pages, and back
// still works.
void OpenInfoPage(void) {
  T.list = HMI_TA_INFO_PAGE;
  T.infoLine = 0;
  T.infoPosition = 0;
  T.infoPages = 0;
  HmiTaClearInfoLines();
  HmiTaHideMenuDeck();
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 4);
  HmiGfxSetValue(HMI_ANIM_shared_menu_2_deck_opacity, 0);
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck_opacity, 100);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 1);
  HmiGfxSetValue(HMI_ANIM_scroll_bar_config, 0);
  uint16_t text = 0;
  if (HmiTruckAppsMenuGetCursorText(&text) == 0) return;
  T.infoTextId = text;
  const uint8_t kind = HmiTaInfoKindOf(text);
  if (kind == 0) return;
  T.infoKind = kind;
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_list_title_text, text);
  // Read once, so that the language state and the page count below come from the same language
  // even if the setting changes meanwhile.
  const uint8_t language = u8LngCurrentLanguageID.load();
  static constexpr uint8_t kLanguageState[HMI_LNG_LANGUAGE_COUNT] = {HMI_TA_LANG_ENGLISH, HMI_TA_LANG_SPANISH,
                                                                     HMI_TA_LANG_FRENCH};
  // Indexed by the kind itself, from 1 to 6, not by the kind minus 1 as in the text table.
  T.infoLanguage[kind] = language < HMI_LNG_LANGUAGE_COUNT ? kLanguageState[language] : HMI_TA_LANG_ENGLISH;
  T.infoPages = HmiTaInfoPageCount(kind, language);
  T.infoPosition = 1;
  T.infoLine = 0;
  ShowInfoLines();
  HmiGfxSetScrollBar(0, T.infoPages, 1);
  HmiGfxMarkChanged();
}

void TurnInfoPage(int step) {
  T.infoLine = static_cast<uint8_t>(T.infoLine + 4 * step);
  T.infoPosition = static_cast<uint16_t>(T.infoPosition + step);
  HmiGfxSetScrollBar(0, T.infoPages, T.infoPosition);
  ShowInfoLines();
  HmiGfxMarkChanged();
}

void BackToMenuList(void) {
  HmiTaHideScrollBar();
  HmiTaClearInfoStates();
  T.list = HMI_TA_MENU_LIST;
  HmiTaClearInfoLines();
  HmiTaHideMenuDeck();
  ShowMenuDeck();
  HmiTruckAppsMenuDraw();
  HmiGfxMarkChanged();
}

// Handles the menu list and the information page. Leaving is itself an event: back calls
// hmi_truck_apps_model_leaveList, which runs this function again with LEAVE_LIST and enters the
// pages before the outer call goes on.
void List(void) {
  const HmiChartEvent e = Event();
  if (e == HMI_TA_EVENT_LEAVE_LIST) {
    HmiTaMarkReturnToAnglesPage();
    HmiTaClearInfoStates();
    T.list = 0;
    HmiTaClearInfoLines();
    HmiTaHideMenuDeck();
    T.menuPart = HMI_TA_PAGES;
    HmiTaEnterPages();
    return;
  }
  if (e == HMI_TA_EVENT_TICK) {
    // Must be the last step of a tick, since it can send the chart back to the pages.
    hmi_truck_apps_model_checkListFlags();
    return;
  }
  if ((e == HMI_TA_EVENT_FORWARD_PRESS || e == HMI_TA_EVENT_OK_PRESS) && T.list != HMI_TA_INFO_PAGE) {
    OpenInfoPage();
    return;
  }
  if (T.list == HMI_TA_MENU_LIST) {
    if (e == HMI_TA_EVENT_BACK_PRESS) {
      // When this returns, the pages are already on the screen; only the scroll bar remains to be
      // hidden.
      hmi_truck_apps_model_leaveList();
      HmiTaHideScrollBar();
    } else if (e == HMI_TA_EVENT_PREV_PRESS) {
      HmiTruckAppsMenuUp();
    } else if (e == HMI_TA_EVENT_NEXT_PRESS) {
      HmiTruckAppsMenuDown();
    }
  } else if (T.list == HMI_TA_INFO_PAGE) {
    if (e == HMI_TA_EVENT_BACK_PRESS) {
      // The equipment values may have changed while the page was open. With no kind left the menu
      // would be empty, so back then goes straight to the pages.
      if (HmiTaAnyInfoAvailable()) {
        BackToMenuList();
      } else {
        hmi_truck_apps_model_leaveList();
        HmiTaHideScrollBar();
      }
    } else if (e == HMI_TA_EVENT_NEXT_PRESS && T.infoPages > 0 && T.infoLine < (T.infoPages - 1) * 4) {
      TurnInfoPage(1);
    } else if (e == HMI_TA_EVENT_PREV_PRESS && T.infoLine > 0) {
      TurnInfoPage(-1);
    }
  }
}

// Leaves the pages before the list state is set, and starts from the main menu whatever menu was
// current before.
void OpenInfoMenu(void) {
  HmiTaLeavePages();
  T.menuPart = HMI_TA_LIST;
  T.list = HMI_TA_MENU_LIST;
  T.infoTextId = 0;
  HmiTruckAppsMenuGoMain();
  HmiGfxSetValue(HMI_ANIM_icons_gears_deck, 1);
  HmiTaHideMainIcons();
  HmiTaClearInfoLines();
  HmiTaHideMenuDeck();
  ShowMenuDeck();
  HmiTruckAppsMenuDraw();
  HmiGfxMarkChanged();
}

// The flow runs only while flag 78 is set and flag 79 is not; if both are set, the static picture
// is shown.
uint8_t FlowRunning(void) { return HmiRxGetPeriodicFlag78() != 0 && HmiRxGetPeriodicFlag79() == 0; }

// Changes between the static and the animated picture on whatever event first sees the condition
// change, but refreshes either picture only on ticks. A change passes 1 to the drawing function, a
// tick passes 0.
void EnergyFlow(void) {
  const HmiChartEvent e = Event();
  if (T.energy == HMI_TA_ENERGY_STATIC) {
    if (FlowRunning()) {
      T.energy = HMI_TA_ENERGY_ANIMATING;
      current4X2Animation = 3;
      current4X4Animation = 6;
      T.energyCounter = 0;
      HmiTaStepEnergyFlow(1);
    } else if (e == HMI_TA_EVENT_TICK) {
      HmiTaShowEnergyFlowMode(0);
    }
  } else if (T.energy == HMI_TA_ENERGY_ANIMATING) {
    if (!FlowRunning()) {
      T.energy = HMI_TA_ENERGY_STATIC;
      HmiTaShowEnergyFlowMode(1);
    } else if (e == HMI_TA_EVENT_TICK) {
      // Stops at 4, so the counter cannot overflow however long the animation runs.
      if (T.energyCounter <= 3) ++T.energyCounter;
      HmiTaStepEnergyFlow(0);
    }
  }
}

// Pages 0 and 1. The application switches and the main-menu request close the
// chart inside the call: nothing may run after them.
void PageRows(void) {
  const HmiChartEvent e = Event();
  const uint8_t page = T.page;
  // Previous and next are handled before the page-specific keys and have no effect on page 0. The
  // layer is cleared before the switch, because the chart is closed once that call returns.
  if (e == HMI_TA_EVENT_PREV_PRESS || e == HMI_TA_EVENT_NEXT_PRESS) {
    if (page == 0) return;
    HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 0);
    if (e == HMI_TA_EVENT_PREV_PRESS) {
      hmi_system_model_previousApplication();
    } else {
      hmi_system_model_nextApplication();
    }
    return;
  }
  if (page == HMI_TA_ANGLES_PAGE) {
    if (e == HMI_TA_EVENT_TICK) {
      HmiTaUpdateAnglesPage();
    } else if (e == HMI_TA_EVENT_FORWARD_PRESS) {
      // Enters the trailer part inside the call, so no page drawing may follow it in this branch.
      hmi_truck_apps_model_openTrailerPart();
    } else if (e == HMI_TA_EVENT_BACK_PRESS) {
      // From the angles page, back goes to the off-road page if the vehicle has that equipment,
      // and otherwise straight to the main menu.
      if (HmiRxGetOffRoadEquipped() != 0) {
        HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 1);
        HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 0);
        HmiGfxMarkChanged();
        HmiTaShowOffRoadPage();
      } else {
        HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 0);
        hmi_system_model_requestScreen(HMI_SCREEN_MAIN_MENU);
      }
    }
  } else if (page == HMI_TA_OFF_ROAD_PAGE) {
    if (e == HMI_TA_EVENT_FORWARD_PRESS) {
      HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 1);
      HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 0);
      HmiGfxMarkChanged();
      HmiTaShowAnglesPage();
    } else if (e == HMI_TA_EVENT_BACK_PRESS) {
      HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 0);
      hmi_system_model_requestScreen(HMI_SCREEN_MAIN_MENU);
    } else if (e == HMI_TA_EVENT_TICK) {
      HmiTaUpdateOffRoadPage();
    }
  }
}

// OK opens the information menu only while its hint is shown and at least one kind is available;
// otherwise the event goes on to the rows. EnergyFlow must come before PageRows, which can close
// the chart.
void Pages(void) {
  if (Event() == HMI_TA_EVENT_OK_PRESS && T.okHintShown == 1 && HmiTaAnyInfoAvailable()) {
    OpenInfoMenu();
    return;
  }
  EnergyFlow();
  PageRows();
}

}  // namespace

// ---- chart functions --------------------------------------------------------------

void hmi_truck_apps_model_init(void) { _sfEvent_hmi_truck_apps_model_ = HMI_EVENT_NONE; }

// Everything starts at 0 except the four "from menu" flags, which start at 1. With isActive at 0,
// the next gateway run begins the chart again.
void hmi_truck_apps_model_init_data(void) {
  std::memset(&T, 0, sizeof T);
  T.selectFromMenu = 1;
  T.renameFromMenu = 1;
  T.deleteFromMenu = 1;
  T.resetFromMenu = 1;
  HmiTaTrailerInit();
  HmiTaOptionsInit();
}

// The first run only activates the chart, whatever its event is; START is looked at from the
// second run on. While waiting, every other event is dropped.
void hmi_truck_apps_model_gateway(void) {
  if (T.isActive == 0) {
    T.isActive = 1;
    T.top = HMI_TOP_WAITING;
    return;
  }
  if (T.top == HMI_TOP_WAITING) {
    if (Event() == HMI_TA_EVENT_START) {
      T.top = HMI_TOP_ACTIVE;
      T.app = HMI_APP_IDLE;
    }
    return;
  }
  if (T.top == HMI_TOP_ACTIVE) hmi_truck_apps_model_active();
}

// The level at which key events come in, so it checks for itself that the chart has started. In
// idle only ENTER is accepted, and a key pressed while another application is shown changes
// nothing.
void hmi_truck_apps_model_active(void) {
  if (T.top != HMI_TOP_ACTIVE) return;
  if (T.app == HMI_APP_IDLE) {
    if (Event() != HMI_TA_EVENT_ENTER) return;
    T.app = HMI_APP_SHOWN;
    // The page to open is chosen once at entry: either the trailer part or the pages of the menu
    // part.
    if (HmiTaGetPageToOpen() == HMI_TA_PAGE_TRAILER) {
      EnterTrailerPart();
    } else {
      T.shown = HMI_TA_MENU_PART;
      T.menuPart = HMI_TA_PAGES;
      HmiTaEnterPages();
    }
    return;
  }
  if (T.app == HMI_APP_SHOWN) hmi_truck_apps_model_shown();
}

// EXIT and BACK_TO_PAGES are tested before the parts, so they work from any state inside shown.
// Both leave the current part first, so that its states are ended before others are set.
void hmi_truck_apps_model_shown(void) {
  const HmiChartEvent e = Event();
  if (e == HMI_TA_EVENT_EXIT) {
    HmiTaLeaveShown();
    T.app = HMI_APP_IDLE;
    return;
  }
  if (e == HMI_TA_EVENT_BACK_TO_PAGES) {
    HmiTaLeaveShown();
    T.shown = HMI_TA_MENU_PART;
    T.menuPart = HMI_TA_PAGES;
    HmiTaEnterPages();
    return;
  }
  if (T.shown == HMI_TA_MENU_PART) {
    hmi_truck_apps_model_menuState();
  } else if (T.shown == HMI_TA_TRAILER_PART) {
    hmi_truck_apps_model_trailerState();
  }
}

// OPEN_TRAILER is taken here, above the list and the pages, because it replaces the whole menu
// part.
void hmi_truck_apps_model_menuState(void) {
  if (Event() == HMI_TA_EVENT_OPEN_TRAILER) {
    HmiTaLeaveShown();
    EnterTrailerPart();
    return;
  }
  if (T.menuPart == HMI_TA_LIST) {
    List();
  } else if (T.menuPart == HMI_TA_PAGES) {
    Pages();
  }
}

// Both children get the event unchanged; the information page ignores those it has no case for,
// including HMI_TA_EVENT_TRAILER.
void hmi_truck_apps_model_trailerState(void) {
  if (T.trailerPart == HMI_TA_TRAILER_INFO) {
    TrailerInfo();
  } else if (T.trailerPart == HMI_TA_TRAILER_OPTIONS) {
    HmiTaTrailerOptionsRun();
  }
}

// ---- senders ----------------------------------------------------------------------

void hmi_truck_apps_model_start(void) { Send(HMI_TA_EVENT_START, hmi_truck_apps_model_gateway); }
void hmi_truck_apps_model_tick(void) { Send(HMI_TA_EVENT_TICK, hmi_truck_apps_model_gateway); }
void hmi_truck_apps_model_enter(void) { Send(HMI_TA_EVENT_ENTER, hmi_truck_apps_model_gateway); }
void hmi_truck_apps_model_exit(void) { Send(HMI_TA_EVENT_EXIT, hmi_truck_apps_model_gateway); }
void hmi_truck_apps_model_unitsChanged(void) { Send(HMI_TA_EVENT_UNITS, hmi_truck_apps_model_gateway); }

namespace {

constexpr HmiChartEvent kNone = HMI_EVENT_NONE;

// Events of a key by action code: release, press, hold, long hold.
void Key(const HmiChartEvent (&events)[4], uint8_t action) {
  // Codes above long hold are rejected before the table is indexed, and kNone marks an action that
  // sends nothing.
  if (action > HMI_KEY_ACTION_LONG || events[action] == kNone) return;
  Send(events[action], hmi_truck_apps_model_active);
}

}  // namespace

void hmi_truck_apps_model_onKeyPrev(uint8_t action) {
  static constexpr HmiChartEvent kEvents[4] = {HMI_TA_EVENT_PREV_RELEASE, HMI_TA_EVENT_PREV_PRESS, kNone,
                                               HMI_TA_EVENT_PREV_LONG};
  Key(kEvents, action);
}
void hmi_truck_apps_model_onKeyForward(uint8_t action) {
  static constexpr HmiChartEvent kEvents[4] = {HMI_TA_EVENT_FORWARD_RELEASE, HMI_TA_EVENT_FORWARD_PRESS, kNone,
                                               HMI_TA_EVENT_FORWARD_LONG};
  Key(kEvents, action);
}
void hmi_truck_apps_model_onKeyOk(uint8_t action) {
  static constexpr HmiChartEvent kEvents[4] = {HMI_TA_EVENT_OK_RELEASE, HMI_TA_EVENT_OK_PRESS, HMI_TA_EVENT_OK_HOLD,
                                               HMI_TA_EVENT_OK_LONG};
  Key(kEvents, action);
}
void hmi_truck_apps_model_onKeyBack(uint8_t action) {
  static constexpr HmiChartEvent kEvents[4] = {HMI_TA_EVENT_BACK_RELEASE, HMI_TA_EVENT_BACK_PRESS, kNone,
                                               HMI_TA_EVENT_BACK_LONG};
  Key(kEvents, action);
}
void hmi_truck_apps_model_onKeyNext(uint8_t action) {
  static constexpr HmiChartEvent kEvents[4] = {HMI_TA_EVENT_NEXT_RELEASE, HMI_TA_EVENT_NEXT_PRESS, kNone,
                                               HMI_TA_EVENT_NEXT_LONG};
  Key(kEvents, action);
}

// Only sets a flag and sends no event, so the call itself does not change the screen.
void hmi_truck_apps_model_requestTrailerPage(void) { T.openTrailerPageNext = 1; }

// Starts at menuState, the level just above List, which is the function that handles the event.
void hmi_truck_apps_model_leaveList(void) { Send(HMI_TA_EVENT_LEAVE_LIST, hmi_truck_apps_model_menuState); }

void hmi_truck_apps_model_openTrailerPart(void) { Send(HMI_TA_EVENT_OPEN_TRAILER, hmi_truck_apps_model_shown); }

// Called on each tick of the list and its pages. As soon as either flag reads 1, the chart returns
// to the pages; the event starts at the shown level, because that is where BACK_TO_PAGES is
// handled.
void hmi_truck_apps_model_checkListFlags(void) {
  if (HmiRxGetPeriodicFlag78() == 1 || HmiRxGetPeriodicFlag79() == 1) {
    HmiTaHideScrollBar();
    Send(HMI_TA_EVENT_BACK_TO_PAGES, hmi_truck_apps_model_shown);
  }
}

void hmi_truck_apps_model_sendTrailerEvent(void) { Send(HMI_TA_EVENT_TRAILER, hmi_truck_apps_model_trailerState); }

// The same test for the trailer part. It sends the trailer event to that part instead of going
// back to the pages, so the state active there decides what to do.
void hmi_truck_apps_model_checkTrailerFlags(void) {
  if (HmiRxGetPeriodicFlag78() == 1 || HmiRxGetPeriodicFlag79() == 1) {
    HmiTaHideScrollBar();
    hmi_truck_apps_model_sendTrailerEvent();
  }
}
