// System chart regions 3 and 5: the screens region with the applications and
// the main menu, and the warning pop-up area.
#include <initializer_list>

#include "charts/hmi_etm_vorn_model.h"
#include "charts/hmi_fuel_econ_model.h"
#include "charts/hmi_gauge_mode_model.h"
#include "charts/hmi_info_model.h"
#include "charts/hmi_settings_model.h"
#include "charts/hmi_system_model_data.h"
#include "charts/hmi_trip_mode_model.h"
#include "charts/hmi_truck_apps_model.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"
#include "platform/hmi_gfx.h"
#include "platform/hmi_logic.h"
#include "platform/hmi_odometer.h"
#include "warnings/hmi_warnings_apps_model.h"
#include "warnings/wrn_mgr.h"

namespace {

// The screens and pop-up regions share this state and work through events. Checks on ticks read
// the vehicle state and warnings, then ask for a screen code or a pop-up, and the resulting events
// replace, cover or uncover the content. Zero in screen, openApp or popup means that none is set.
HmiSystemChartState& S = stHmiSystemModel;

HmiChartEvent Event(void) { return _sfEvent_hmi_system_model_; }

// ---- rule terms --------------------------------------------------------------

uint8_t P(void) { return S.powerMode; }
uint8_t St(void) { return S.vehicleStateCode; }
// Both parts must hold: power mode 2 with code 8 is not running, and the rules treat that pair
// separately as the start of the intro.
uint8_t Run(void) { return (P() == 2 || P() == 3) && (St() == 9 || St() == 10); }
uint8_t Parked(void) { return P() <= 1; }
// Gives 0 outside power modes 0 and 1 even when the code is listed, so a rule built on it cannot
// match while Run() holds.
uint8_t ParkedIn(std::initializer_list<uint8_t> codes) {
  if (!Parked()) return 0;
  for (uint8_t code : codes) {
    if (St() == code) return 1;
  }
  return 0;
}
// Codes 6 to 10 are left out, so an unacknowledged warning raises no parked pop-up in those
// states.
uint8_t ParkedPop(void) { return Parked() && (St() <= 5 || St() >= 11); }
uint8_t U(void) { return WrnMgrAnyUnacknowledged() != 0; }
uint8_t A(void) { return hmi_etm_vorn_model_isEntryArmed() != 0; }
uint8_t R(void) { return HmiLogicIsResetOrSettingsActive() != 0; }
uint8_t W(void) { return WrnMgrAnyUnacknowledgedNotApps() != 0; }
uint8_t N(void) { return WrnMgrAnyPending() != 0; }
uint8_t Is(uint8_t p, uint8_t s) { return P() == p && St() == s; }

uint8_t IsCovering(HmiChartEvent e) {
  return e == HMI_SYS_EVENT_POPUP_PARKED || e == HMI_SYS_EVENT_POPUP_RUNNING || e == HMI_SYS_EVENT_INTRO_START;
}
// Nothing records which event covered the content, so either of these two uncovers it.
uint8_t IsUncovering(HmiChartEvent e) { return e == HMI_SYS_EVENT_INTRO_END || e == HMI_SYS_EVENT_POPUP_HIDDEN; }

// ---- applications ------------------------------------------------------------

struct AppChart {
  // Matched against S.openApp to find the open application. Only the main menu has null exit and
  // units_changed handlers: CloseOpenApp tests for a null exit, and ApplicationsScreen finishes
  // with the menu before it reaches units_changed.
  uint8_t state;
  void (*enter)(void);
  void (*exit)(void);
  void (*units_changed)(void);
  HmiSysKeyInputs keys;
  // Read back by chooseInitialScreen. The main menu, settings and information all report 0, so
  // after any of them the next start opens the main menu. Fuel economy reports 4, which differs
  // from its index 5 in this table.
  uint8_t last_screen;  // value reported to the vehicle
  // Position in the main menu and the previous / next application ring.
  uint8_t icon;
};

// Indexed by HmiScreenId.
const AppChart kApps[7] = {
    {HMI_APP_MAIN_MENU, hmi_system_model_showMainMenu, nullptr, nullptr, {{}, 0}, 0, 0},
    {HMI_APP_GAUGE, hmi_gauge_mode_model_enter, hmi_gauge_mode_model_exit, hmi_gauge_mode_model_unitsChanged,
     {{hmi_gauge_mode_model_onKeyOk, hmi_gauge_mode_model_onKeyPrev, hmi_gauge_mode_model_onKeyNext,
       hmi_gauge_mode_model_onKeyBack, hmi_gauge_mode_model_onKeyForward},
      0},
     1, 1},
    {HMI_APP_TRIP, hmi_trip_mode_model_enter, hmi_trip_mode_model_exit, hmi_trip_mode_model_unitsChanged,
     {{hmi_trip_mode_model_onKeyOk, hmi_trip_mode_model_onKeyPrev, hmi_trip_mode_model_onKeyNext,
       hmi_trip_mode_model_onKeyBack, hmi_trip_mode_model_onKeyForward},
      1},
     2, 2},
    {HMI_APP_TRUCK_APPS, hmi_truck_apps_model_enter, hmi_truck_apps_model_exit, hmi_truck_apps_model_unitsChanged,
     {{hmi_truck_apps_model_onKeyOk, hmi_truck_apps_model_onKeyPrev, hmi_truck_apps_model_onKeyNext,
       hmi_truck_apps_model_onKeyBack, hmi_truck_apps_model_onKeyForward},
      1},
     3, 4},
    {HMI_APP_SETTINGS, hmi_settings_model_enter, hmi_settings_model_exit, hmi_settings_model_unitsChanged,
     {{hmi_settings_model_onKeyOk, hmi_settings_model_onKeyPrev, hmi_settings_model_onKeyNext,
       hmi_settings_model_onKeyBack, hmi_settings_model_onKeyForward},
      0},
     0, 5},
    {HMI_APP_FUEL, hmi_fuel_econ_model_enter, hmi_fuel_econ_model_exit, hmi_fuel_econ_model_unitsChanged,
     {{hmi_fuel_econ_model_onKeyOk, hmi_fuel_econ_model_onKeyPrev, hmi_fuel_econ_model_onKeyNext,
       hmi_fuel_econ_model_onKeyBack, hmi_fuel_econ_model_onKeyForward},
      1},
     4, 3},
    {HMI_APP_INFO, hmi_info_model_enter, hmi_info_model_exit, hmi_info_model_unitsChanged,
     {{hmi_info_model_onKeyOk, hmi_info_model_onKeyPrev, hmi_info_model_onKeyNext, hmi_info_model_onKeyBack,
       hmi_info_model_onKeyForward},
      0},
     0, 6},
};

const HmiSysKeyInputs kWarningsAppsKeys = {
    {hmi_warnings_apps_model_onKeyOk, hmi_warnings_apps_model_onKeyPrev, hmi_warnings_apps_model_onKeyNext,
     hmi_warnings_apps_model_onKeyBack, hmi_warnings_apps_model_onKeyForward},
    1};

// Screen that each main-menu position opens.
constexpr HmiScreenId kMenuScreens[6] = {HMI_SCREEN_GAUGE,      HMI_SCREEN_TRIP,     HMI_SCREEN_FUEL_ECON,
                                         HMI_SCREEN_TRUCK_APPS, HMI_SCREEN_SETTINGS, HMI_SCREEN_INFO};
// Runs parallel to kMenuScreens. Position k also takes language text kMenuTextBase + k, so 34 to
// 39 must keep the same order; reordering one of the three without the others would make a label
// open the wrong screen.
constexpr uint16_t kMenuLabels[6] = {HMI_ANIM_main_gauge_mode_text, HMI_ANIM_main_trip_text,
                                     HMI_ANIM_main_fuel_econ_text,  HMI_ANIM_main_truck_apps_text,
                                     HMI_ANIM_main_settings_text,   HMI_ANIM_main_information_text};
constexpr uint16_t kMenuTextBase = 34;

const AppChart* OpenChart(void) {
  for (const AppChart& app : kApps) {
    if (app.state == S.openApp && S.openApp != 0) return &app;
  }
  return nullptr;
}

// cursorState holds the drawn position plus one, with 0 for not drawn, and an unchanged position
// is skipped. Code that hides or covers the menu must therefore zero it, or the cursor would not
// be drawn again. Cursor 3 gives state, display value and icon 4.
void hmi_system_model_showCursor(void) {
  const uint8_t k = S.menuCursor;
  if (k > 5 || S.cursorState == k + 1) return;
  S.cursorState = static_cast<uint8_t>(k + 1);
  HmiGfxSetValue(HMI_ANIM_cursor_display, static_cast<uint16_t>(k + 1));
  hmi_system_model_selectMainIcon(static_cast<uint8_t>(k + 1));
  HmiGfxMarkChanged();
}

// Does nothing while another application is open, so callers close that one first. The decks are
// hidden before enter() because enter() puts up its own.
void OpenScreen(uint8_t screen) {
  if (S.openApp != 0 || screen > 6) return;
  const AppChart& app = kApps[screen];
  S.openApp = app.state;
  hmi_system_model_hideAllDecks();
  app.enter();
  hmi_system_model_saveLastScreen(app.last_screen);
  // enter() may itself have led to another screen or application, or changed appState. In that
  // case the newer state stands and is not overwritten here.
  if (S.screen != HMI_SCREEN_APPLICATIONS || S.openApp != app.state || S.appState != 0) return;
  S.appState = HMI_APP_STATE_SHOWN;
  if (app.state == HMI_APP_MAIN_MENU) {
    hmi_system_model_showCursor();
  } else {
    // The key that opened the application may still be down. Its keys are ignored until all are
    // up, so one press does not act twice.
    S.appKeys = HMI_WAIT_RELEASE;
  }
}

// The table entry is looked up first and openApp is cleared last, so the application still counts
// as open during its exit handler and OpenScreen refuses to start another one inside it.
void CloseOpenApp(void) {
  const AppChart* app = OpenChart();
  S.appState = 0;
  S.appKeys = 0;
  S.cursorState = 0;
  if (app != nullptr && app->exit != nullptr) app->exit();
  S.openApp = 0;
}

void MainMenuShown(void) {
  const HmiChartEvent e = Event();
  const uint8_t k = S.menuCursor;
  switch (e) {
    case HMI_SYS_EVENT_KEY_PREV_PRESS:
      // Wraps from 0 to 5, and pulls a cursor beyond 5 back to 5. The next key likewise goes from
      // 5 or more to 0.
      S.menuCursor = static_cast<uint8_t>(k == 0 || k > 5 ? 5 : k - 1);
      hmi_system_model_showCursor();
      break;
    case HMI_SYS_EVENT_KEY_NEXT_PRESS:
      S.menuCursor = static_cast<uint8_t>(k >= 5 ? 0 : k + 1);
      hmi_system_model_showCursor();
      break;
    case HMI_SYS_EVENT_KEY_OK_PRESS:
      if (k <= 5) hmi_system_model_requestScreen(kMenuScreens[k]);
      break;
    case HMI_SYS_EVENT_KEY_FORWARD_PRESS:
      if (k <= 5) {
        S.requestedScreen = kMenuScreens[k];
        HmiSysSend(HMI_SYS_EVENT_REQUEST_SCREEN);
      }
      break;
    case HMI_SYS_EVENT_TICK: hmi_system_model_checkAppScreen(); break;
    default: break;
  }
}

void AppShown(const AppChart& app) {
  const HmiChartEvent e = Event();
  if (e == HMI_SYS_EVENT_TICK) {
    hmi_system_model_checkAppScreen();
    // The check may have covered or closed the application.
    if (S.openApp != app.state || S.appState != HMI_APP_STATE_SHOWN) return;
  }
  // Until all keys have been up on a tick, key events are dropped. The tick that sees them up only
  // changes the state, so the first routed event is a later one.
  if (S.appKeys == HMI_KEYS) {
    // The receiver may close its own application; nothing of it is touched after.
    HmiSysRouteKeyEvent(e, &app.keys);
  } else if (S.appKeys == HMI_WAIT_RELEASE && e == HMI_SYS_EVENT_TICK && HmiSysAllKeysUp()) {
    S.appKeys = HMI_KEYS;
  }
}

void ApplicationsScreen(void) {
  const HmiChartEvent e = Event();
  if (e == HMI_SYS_EVENT_REQUEST_SCREEN) {
    if (S.requestedScreen <= 6) {
      // Copied before closing, so a request stored by the exit handler cannot change which screen
      // opens now.
      const uint8_t screen = S.requestedScreen;
      CloseOpenApp();
      OpenScreen(screen);
    }
    return;
  }
  const AppChart* app = OpenChart();
  if (app == nullptr) return;
  if (app->state == HMI_APP_MAIN_MENU) {
    if (S.appState == HMI_APP_STATE_SHOWN) {
      if (IsCovering(e)) {
        // Forces showCursor to draw the cursor again when the menu is uncovered.
        S.cursorState = 0;
        S.appState = HMI_APP_STATE_COVERED;
      } else {
        MainMenuShown();
      }
    } else if (S.appState == HMI_APP_STATE_COVERED && IsUncovering(e)) {
      S.appState = HMI_APP_STATE_SHOWN;
      hmi_system_model_showCursor();
    }
    return;
  }
  // Passed on even while the application is covered, so its values are in the right units when it
  // comes back. The handler may close the application, hence the test after it.
  if (e == HMI_SYS_EVENT_UNITS_CHANGED) {
    app->units_changed();
    if (S.openApp != app->state) return;
  }
  if (S.appState == HMI_APP_STATE_SHOWN) {
    if (IsCovering(e)) {
      S.appKeys = 0;
      S.appState = HMI_APP_STATE_COVERED;
    } else {
      AppShown(*app);
    }
  } else if (S.appState == HMI_APP_STATE_COVERED && IsUncovering(e)) {
    // Information learns that the pop-up has gone before it is shown again and may react by
    // closing. It is marked as shown only if it is still open and covered.
    if (app->state == HMI_APP_INFO && e == HMI_SYS_EVENT_POPUP_HIDDEN) {
      hmi_info_model_popupHidden();
      if (S.openApp != app->state || S.appState != HMI_APP_STATE_COVERED) return;
    }
    S.appState = HMI_APP_STATE_SHOWN;
    S.appKeys = HMI_WAIT_RELEASE;
  }
}

// ---- screens -----------------------------------------------------------------

void ExitScreen(void) {
  // Leaving work runs only for visible content. Cover() has already left the test mode or sent
  // content value 1 for covered content, so doing it here too would repeat it. Applications are
  // closed in either case, since they track covering in appState.
  switch (S.screen) {
    case HMI_SCREEN_TEST_MODE:
      if (S.screenContent == HMI_CONTENT) hmi_etm_vorn_model_leave();
      break;
    case HMI_SCREEN_APPLICATIONS: CloseOpenApp(); break;
    case HMI_SCREEN_REPORTED_ODOMETER:
      if (S.screenContent == HMI_CONTENT) HmiTxHmiContentOnScreen(1);
      hmi_system_model_hideAllDecks();
      break;
    case HMI_SCREEN_OFF:
      if (S.screenContent == HMI_CONTENT) HmiTxHmiContentOnScreen(1);
      break;
    default: break;
  }
  S.screenContent = 0;
  S.screen = 0;
}

// Runs the entry action once per visit. It relies on ExitScreen having cleared screenContent;
// without that, moving from one visible screen to another would skip the new screen's entry.
void EnterContent(void (*entry)(void)) {
  if (S.screenContent == HMI_CONTENT) return;
  S.screenContent = HMI_CONTENT;
  entry();
}

void BlankEntry(void) { HmiTxHmiContentOnScreen(0); }
void ReportedOdometerEntry(void) {
  HmiTxHmiContentOnScreen(2);
  HmiLogicShowOdometer();
}

// Codes other than 0, 2, 4, 6 and 7 leave the current screen untouched. S.screen is set before the
// entry action, so anything that action triggers already sees the new screen.
void SwitchScreen(uint8_t code) {
  switch (code) {
    case 0:
      hmi_system_model_hideAllDecks();
      ExitScreen();
      S.screen = HMI_SCREEN_OFF;
      EnterContent(BlankEntry);
      break;
    case 2:
      ExitScreen();
      S.screen = HMI_SCREEN_ODOMETER;
      hmi_system_model_hideAllDecks();
      EnterContent(hmi_system_model_showOdometerScreen);
      break;
    case 4:
      ExitScreen();
      S.screen = HMI_SCREEN_APPLICATIONS;
      // Chooses requestedScreen for the call below. OpenScreen marks the application as shown only
      // when S.screen is already the applications screen, so that assignment must come first.
      hmi_system_model_chooseInitialScreen();
      OpenScreen(S.requestedScreen);
      break;
    case 6:
      ExitScreen();
      S.screen = HMI_SCREEN_TEST_MODE;
      hmi_system_model_hideAllDecks();
      EnterContent(hmi_etm_vorn_model_enter);
      break;
    case 7:
      ExitScreen();
      S.screen = HMI_SCREEN_REPORTED_ODOMETER;
      hmi_system_model_hideAllDecks();
      EnterContent(ReportedOdometerEntry);
      break;
    default: break;
  }
}

// The first matching rule wins, and no match keeps the test mode. When running with A() 1, U() 1
// and N() 0, nothing matches and the screen stays; with A() 0 and U() 1 the running pop-up is
// requested.
void CheckTestMode(void) {
  if (Is(3, 7) || (ParkedIn({0, 1}) && !U())) {
    HmiSysChangeScreen(0);
  } else if (Run() && !A() && !U()) {
    HmiSysChangeScreen(4);
  } else if (ParkedIn({11, 12, 14}) && !U()) {
    HmiSysChangeScreen(7);
  } else if (Run() && (N() || (U() && !A()))) {
    HmiSysSend(HMI_SYS_EVENT_POPUP_RUNNING);
  } else if (ParkedPop() && U()) {
    HmiSysSend(HMI_SYS_EVENT_POPUP_PARKED);
  }
}

// Running with an unacknowledged warning matches no rule here, so the screen stays until the
// warning is acknowledged. Parked code 3 gives the odometer screen, or the parked pop-up if a
// warning is unacknowledged.
void CheckReportedOdometer(void) {
  if (Is(3, 7) || (ParkedIn({0, 1, 13}) && !U())) {
    HmiSysChangeScreen(0);
  } else if (Run() && !U()) {
    HmiSysChangeScreen(4);
  } else if (ParkedPop() && U()) {
    HmiSysSend(HMI_SYS_EVENT_POPUP_PARKED);
  } else if (Is(3, 6) || (ParkedIn({3, 4}) && !U())) {
    HmiSysChangeScreen(2);
  } else if (Is(2, 8)) {
    HmiSysSend(HMI_SYS_EVENT_INTRO_START);
  }
}

// Running opens the applications even with unacknowledged warnings. The pop-up then follows from
// checkAppScreen on a tick, once R() is 0.
void CheckOff(void) {
  if (ParkedPop() && U()) {
    HmiSysSend(HMI_SYS_EVENT_POPUP_PARKED);
  } else if (Is(2, 8)) {
    HmiSysSend(HMI_SYS_EVENT_INTRO_START);
  } else if (Is(3, 6) || (ParkedIn({2, 3, 4}) && !U())) {
    HmiSysChangeScreen(2);
  } else if (ParkedIn({11, 12, 14}) && !U()) {
    HmiSysChangeScreen(7);
  } else if (Run()) {
    HmiSysChangeScreen(4);
  }
}

// Parked code 5 without warnings switches this screen off, whereas the test mode and the reported
// odometer stay as they are for that code.
void CheckOdometer(void) {
  if (Is(3, 7) || (ParkedIn({0, 1, 5}) && !U())) {
    HmiSysChangeScreen(0);
  } else if (Is(2, 8)) {
    HmiSysSend(HMI_SYS_EVENT_INTRO_START);
  } else if (ParkedPop() && U()) {
    HmiSysSend(HMI_SYS_EVENT_POPUP_PARKED);
  } else if (ParkedIn({11, 12, 14}) && !U()) {
    HmiSysChangeScreen(7);
  }
}

void TestModeContent(void) {
  switch (Event()) {
    case HMI_SYS_EVENT_TICK: CheckTestMode(); break;
    case HMI_SYS_EVENT_KEY_OK_PRESS: hmi_etm_vorn_model_onKeyOk(HMI_KEY_ACTION_PRESS); break;
    case HMI_SYS_EVENT_KEY_OK_RELEASE: hmi_etm_vorn_model_onKeyOk(HMI_KEY_ACTION_RELEASE); break;
    case HMI_SYS_EVENT_KEY_OK_STAGE_60: hmi_etm_vorn_model_onKeyOk(HMI_KEY_ACTION_HOLD); break;
    default: break;
  }
}

// Undoes the visible content's reports to the outside but keeps S.screen, which Uncover() needs to
// bring the same screen back.
void Cover(void) {
  S.screenContent = HMI_COVERED;
  switch (S.screen) {
    case HMI_SCREEN_TEST_MODE:
      hmi_system_model_setStatusDecks(1);
      hmi_etm_vorn_model_leave();
      break;
    case HMI_SCREEN_REPORTED_ODOMETER:
    case HMI_SCREEN_OFF:
      hmi_system_model_setStatusDecks(1);
      HmiTxHmiContentOnScreen(1);
      break;
    case HMI_SCREEN_ODOMETER: hmi_system_model_setStatusDecks(1); break;
    default: break;
  }
}

// Repeats each screen's entry work directly. EnterContent would return at once here, because
// screenContent has already been set to HMI_CONTENT.
void Uncover(void) {
  S.screenContent = HMI_CONTENT;
  hmi_system_model_setStatusDecks(0);
  switch (S.screen) {
    case HMI_SCREEN_TEST_MODE: hmi_etm_vorn_model_enter(); break;
    case HMI_SCREEN_REPORTED_ODOMETER: ReportedOdometerEntry(); break;
    case HMI_SCREEN_OFF:
      hmi_system_model_hideAllDecks();
      HmiTxHmiContentOnScreen(0);
      break;
    case HMI_SCREEN_ODOMETER: hmi_system_model_showOdometerScreen(); break;
    default: break;
  }
}

}  // namespace

void HmiSysEnterScreensRegion(void) {
  S.screensActive = 1;
  S.screen = HMI_SCREEN_OFF;
  S.screenContent = HMI_CONTENT;
  BlankEntry();
}

void HmiSysScreensRegion(void) {
  if (!S.screensActive) return;
  const HmiChartEvent e = Event();
  if (e == HMI_SYS_EVENT_SCREEN_CHANGE) {
    // The checks can ask for the same code tick after tick. Comparing with the last accepted code
    // keeps the screen from being left and entered again each time.
    if (S.screenChangeCode != S.lastScreenChangeCode) {
      S.lastScreenChangeCode = S.screenChangeCode;
      SwitchScreen(S.screenChangeCode);
    }
    return;
  }
  // Handled before the covered test below, because applications keep their covered state in
  // appState and not in screenContent.
  if (S.screen == HMI_SCREEN_APPLICATIONS) {
    ApplicationsScreen();
    return;
  }
  if (S.screen == 0) return;
  // Covered content ignores ticks too, so its checks pause and cannot compete with those of the
  // pop-up. Only a screen change, handled above, or an uncovering event gets through.
  if (S.screenContent == HMI_COVERED) {
    if (IsUncovering(e)) Uncover();
    return;
  }
  if (IsCovering(e)) {
    Cover();
    return;
  }
  switch (S.screen) {
    case HMI_SCREEN_TEST_MODE: TestModeContent(); break;
    case HMI_SCREEN_REPORTED_ODOMETER:
      if (e == HMI_SYS_EVENT_TICK) {
        CheckReportedOdometer();
      } else if (e == HMI_SYS_EVENT_UNITS_CHANGED) {
        HmiLogicShowOdometer();
      }
      break;
    case HMI_SCREEN_OFF:
      if (e == HMI_SYS_EVENT_TICK) CheckOff();
      break;
    case HMI_SCREEN_ODOMETER:
      if (e == HMI_SYS_EVENT_TICK) CheckOdometer();
      break;
    default: break;
  }
}

// ---- application check and the main menu's helpers ---------------------------

void hmi_system_model_checkAppScreen(void) {
  // While a pop-up is shown, its own checks choose the next screen. Below, R() holds back both
  // running rules, so neither a warning nor the test mode interrupts; the parked rules still
  // apply.
  if (S.popup == HMI_POPUP_SHOWN_PARKED || S.popup == HMI_POPUP_SHOWN_RUNNING) return;
  if (ParkedIn({0, 1}) && !U()) {
    HmiSysChangeScreen(0);
  } else if (Run() && !R() && U()) {
    HmiSysSend(HMI_SYS_EVENT_POPUP_RUNNING);
  } else if (ParkedIn({11, 12, 14}) && !U()) {
    HmiSysChangeScreen(7);
  } else if (Run() && !R() && !U() && A()) {
    HmiSysChangeScreen(6);
  } else if (ParkedPop() && U()) {
    HmiSysSend(HMI_SYS_EVENT_POPUP_PARKED);
  }
}

void hmi_system_model_requestScreen(uint8_t screen) {
  // Stored before the event goes out, because ApplicationsScreen reads it when handling that
  // event.
  S.requestedScreen = screen;
  HmiSysSend(HMI_SYS_EVENT_REQUEST_SCREEN);
}

void hmi_system_model_chooseInitialScreen(void) {
  // A connected trailer overrides the saved screen. Cursor 3 is the truck apps position in
  // kMenuScreens, so the menu later opens on the matching entry.
  if (HmiRxGetCurrentConnectedTrailer() != 0) {
    S.requestedScreen = HMI_SCREEN_TRUCK_APPS;
    hmi_truck_apps_model_requestTrailerPage();
    S.menuCursor = 3;
    return;
  }
  const uint32_t last = HmiRxGetLastActiveScreen();
  // Saved values 0 to 3 equal the screen index, but 4 stands for fuel economy, as written by its
  // table entry. Larger values leave requestedScreen as it was.
  if (last <= 3) {
    S.requestedScreen = static_cast<uint8_t>(last);
  } else if (last == 4) {
    S.requestedScreen = HMI_SCREEN_FUEL_ECON;
  }
}

void hmi_system_model_saveLastScreen(uint8_t value) { HmiTxSetLastActiveScreen(value); }

void hmi_system_model_selectMainIcon(uint8_t n) {
  if (n >= 1 && n <= 6) HmiGfxSetValue(HMI_ANIM_main_icons_selection, n);
}

void hmi_system_model_showMainMenu(void) {
  for (uint8_t k = 0; k < 6; ++k) HmiGfxSetLanguageText(kMenuLabels[k], static_cast<uint16_t>(kMenuTextBase + k));
  HmiGfxSetValue(HMI_ANIM_main_deck, 1);
  // Only a starting position. OpenScreen calls showCursor afterwards, which replaces it with the
  // remembered cursor: menuCursor 2 ends up as 3.
  HmiGfxSetValue(HMI_ANIM_cursor_display, 1);
  HmiGfxSetValue(HMI_ANIM_icons_gears_deck, 1);
  HmiGfxSetValue(HMI_ANIM_odo_deck, 1);
  HmiGfxSetValue(HMI_ANIM_tell_tales_deck, 1);
  HmiGfxSetValue(HMI_ANIM_main_icons_display, 1);
  // Maps types 0, 1, 2 and 3 to decks 2, 1, 3 and 4. A higher type leaves the background
  // unchanged.
  static constexpr uint16_t kBackground[4] = {2, 1, 3, 4};
  const uint32_t type = HmiRxGetBackgroundType();
  if (type <= 3) HmiGfxSetValue(HMI_ANIM_background_deck, kBackground[type]);
  HmiGfxMarkChanged();
}

namespace {

// Icons count from 1 and the cursor from 0, so the cursor is the icon minus 1. The menu columns
// step through all six menu positions, while the screen columns stay within the four ring
// applications: next from truck apps gives icon 5 in the menu but gauge in the ring.
struct RingStep {
  uint8_t app;
  uint8_t previous_screen, previous_icon;  // Menu Control 1: application opened
  uint8_t next_screen, next_icon;
  uint8_t menu_previous_icon, menu_next_icon;  // Menu Control 0: cursor left in the menu
};

// The ring gauge -> trip -> fuel economy -> truck apps -> gauge.
constexpr RingStep kRing[4] = {
    {HMI_APP_GAUGE, HMI_SCREEN_TRUCK_APPS, 4, HMI_SCREEN_TRIP, 2, 6, 2},
    {HMI_APP_TRIP, HMI_SCREEN_GAUGE, 1, HMI_SCREEN_FUEL_ECON, 3, 1, 3},
    {HMI_APP_FUEL, HMI_SCREEN_TRIP, 2, HMI_SCREEN_TRUCK_APPS, 4, 2, 4},
    {HMI_APP_TRUCK_APPS, HMI_SCREEN_FUEL_ECON, 3, HMI_SCREEN_GAUGE, 1, 3, 5},
};

// Null for applications outside the ring, such as settings and information; StepApplication then
// falls back to the main menu.
const RingStep* RingOf(uint8_t app) {
  for (const RingStep& step : kRing) {
    if (step.app == app) return &step;
  }
  return nullptr;
}

// From trip, next with setting 0 returns to the main menu with icon 3 and cursor 2, on fuel
// economy. With any other setting it opens fuel economy directly and selects the same icon and
// cursor.
void StepApplication(uint8_t next) {
  const RingStep* step = RingOf(S.screen == HMI_SCREEN_APPLICATIONS ? S.openApp : 0);
  hmi_system_model_hideAllDecks();
  if (HmiRxGetMenuControlSetting() == 0) {
    if (step != nullptr) {
      const uint8_t icon = next ? step->menu_next_icon : step->menu_previous_icon;
      hmi_system_model_selectMainIcon(icon);
      // Moved before the menu is requested, so that the menu draws its cursor at the new position.
      S.menuCursor = static_cast<uint8_t>(icon - 1);
    }
    hmi_system_model_requestScreen(HMI_SCREEN_MAIN_MENU);
    return;
  }
  if (step == nullptr) {
    hmi_system_model_requestScreen(HMI_SCREEN_MAIN_MENU);
    return;
  }
  const uint8_t icon = next ? step->next_icon : step->previous_icon;
  hmi_system_model_requestScreen(next ? step->next_screen : step->previous_screen);
  hmi_system_model_selectMainIcon(icon);
  S.menuCursor = static_cast<uint8_t>(icon - 1);
}

}  // namespace

void hmi_system_model_previousApplication(void) { StepApplication(0); }
void hmi_system_model_nextApplication(void) { StepApplication(1); }

// ---- pop-up area -------------------------------------------------------------

namespace {

uint8_t PopupShown(void) { return S.popup == HMI_POPUP_SHOWN_PARKED || S.popup == HMI_POPUP_SHOWN_RUNNING; }

// The area is hidden only if it was open; with popupArea closed it has been hidden already.
// Clearing all three fields lets the next pop-up start from nothing.
void ExitPopup(void) {
  if (PopupShown() && S.popupArea == HMI_POPUP_OPEN) hmi_warnings_apps_model_hideArea();
  S.popupArea = 0;
  S.popupKeys = 0;
  S.popup = 0;
}

void HidePopup(void) { HmiSysSend(HMI_SYS_EVENT_POPUP_HIDDEN); }

}  // namespace

void hmi_system_model_checkPopupParked(void) {
  // No parked rule may hide the pop-up or change the screen during the intro. Outside it, a listed
  // parked code with an unacknowledged warning matches nothing, so the pop-up stays. Each match
  // hides the pop-up first, then asks for what follows.
  if (hmi_system_model_isIntroActive()) return;
  if (Is(3, 7) || (ParkedIn({0, 1, 5, 13}) && !U())) {
    HidePopup();
    HmiSysChangeScreen(0);
  } else if (Is(2, 8)) {
    HidePopup();
    HmiSysSend(HMI_SYS_EVENT_INTRO_START);
  } else if (Is(3, 6) || (ParkedIn({2, 3, 4}) && !U())) {
    HidePopup();
    HmiSysChangeScreen(2);
  } else if (ParkedIn({11, 12, 14}) && !U()) {
    HidePopup();
    HmiSysChangeScreen(7);
  }
}

void hmi_system_model_checkPopupRunning(void) {
  if (Is(3, 7) || (ParkedIn({0, 1}) && !U())) {
    HidePopup();
    HmiSysChangeScreen(0);
  } else if (Run() && A() && !W() && !N()) {
    HidePopup();
    HmiSysChangeScreen(6);
  } else if (ParkedIn({11, 12, 14}) && !U()) {
    HidePopup();
    HmiSysChangeScreen(7);
  } else if (Run() && !U() && !A()) {
    HidePopup();
    HmiSysChangeScreen(4);
  } else if (ParkedPop() && U()) {
    // Needs no HidePopup: the pop-up region closes the running pop-up itself before it shows the
    // parked one.
    HmiSysSend(HMI_SYS_EVENT_POPUP_PARKED);
  }
}

void HmiSysPopupRegion(void) {
  if (!S.popupActive) return;
  const HmiChartEvent e = Event();
  if (e == HMI_SYS_EVENT_POPUP_HIDDEN) {
    // Must run before popup changes, because it uses the old value to decide whether the area has
    // to be hidden.
    ExitPopup();
    S.popup = HMI_POPUP_HIDDEN;
    HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 1);
    HmiGfxSetValue(HMI_ANIM_warnings_deck, 0);
    HmiGfxMarkChanged();
    return;
  }
  if (e == HMI_SYS_EVENT_POPUP_PARKED || e == HMI_SYS_EVENT_POPUP_RUNNING) {
    ExitPopup();
    S.popup = e == HMI_SYS_EVENT_POPUP_PARKED ? HMI_POPUP_SHOWN_PARKED : HMI_POPUP_SHOWN_RUNNING;
    HmiGfxSetValue(HMI_ANIM_truck_apps_alpha_layer, 0);
    HmiGfxMarkChanged();
    // With a special active, the pop-up still counts as shown and its checks keep running, but its
    // area stays closed until a tick finds no special.
    if (S.special == HMI_SPECIAL_NONE) {
      S.popupArea = HMI_POPUP_OPEN;
      hmi_warnings_apps_model_showArea();
    } else {
      S.popupArea = HMI_POPUP_CLOSED;
      hmi_warnings_apps_model_hideArea();
    }
    S.popupKeys = HMI_WAIT_RELEASE;
    return;
  }
  if (!PopupShown()) return;
  // Kept so that the rest of this pass can tell whether a check has changed the pop-up, and stop
  // if so.
  const uint8_t shown = S.popup;
  if (e == HMI_SYS_EVENT_UNITS_CHANGED) {
    hmi_warnings_apps_model_unitsChanged();
  } else if (e == HMI_SYS_EVENT_TICK) {
    if (shown == HMI_POPUP_SHOWN_PARKED) {
      hmi_system_model_checkPopupParked();
    } else {
      hmi_system_model_checkPopupRunning();
    }
  }
  // A check may have hidden or replaced the area.
  if (S.popup != shown) return;
  if (S.popupArea == HMI_POPUP_OPEN && e == HMI_SYS_EVENT_TICK && S.special != HMI_SPECIAL_NONE) {
    hmi_warnings_apps_model_hideArea();
    S.popupArea = HMI_POPUP_CLOSED;
    hmi_warnings_apps_model_hideArea();
    S.popupKeys = HMI_WAIT_RELEASE;
    return;
  }
  // Reopens the area once the special has ended. Keys wait for release again, so one held down
  // meanwhile does not act on the warning.
  if (S.popupArea == HMI_POPUP_CLOSED && e == HMI_SYS_EVENT_TICK && S.special == HMI_SPECIAL_NONE) {
    S.popupArea = HMI_POPUP_OPEN;
    hmi_warnings_apps_model_showArea();
    S.popupKeys = HMI_WAIT_RELEASE;
    return;
  }
  if (S.popupKeys == HMI_KEYS) {
    // An open parked pop-up reacts only to the OK press. A running pop-up, or one whose area is
    // closed, has its key events routed through the warnings applications' full key set.
    if (S.popup == HMI_POPUP_SHOWN_PARKED && S.popupArea == HMI_POPUP_OPEN) {
      if (e == HMI_SYS_EVENT_KEY_OK_PRESS) hmi_warnings_apps_model_onKeyOk(HMI_KEY_ACTION_PRESS);
    } else {
      HmiSysRouteKeyEvent(e, &kWarningsAppsKeys);
    }
  } else if (S.popupKeys == HMI_WAIT_RELEASE && e == HMI_SYS_EVENT_TICK && HmiSysAllKeysUp()) {
    S.popupKeys = HMI_KEYS;
  }
}
