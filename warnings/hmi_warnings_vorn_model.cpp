// Main warnings chart. Three parallel regions under Running: the content of the
// pop-up area, the monitoring with the pop-up arbitration, and the paging of
// the reconfigurable telltales. Timers A (40 ticks) and B (80 ticks) are shared
// by the arbitration and the paging: whichever restarts them restarts both.
#include "warnings/hmi_warnings_vorn_model.h"

#include "platform/hmi_gfx.h"
#include "warnings/hmi_warnings_apps_model.h"
#include "warnings/wrn_detect.h"
#include "warnings/wrn_mgr.h"
#include "warnings/wrn_popup.h"
#include "warnings/wrn_telltales.h"

// Turns the state of the warnings into what the pop-up area and the telltale pages show. After the
// start, each event passes through Running, which steps the shared timers and then the content,
// monitoring and paging regions in that order. Monitoring detects warnings, refreshes the pending
// and unacknowledged flags and lets the arbitration pick a pop-up; content settles whether this
// chart or the apps chart draws it. The regions work together through raised events and one state
// block, so reordering them changes what a later region sees.
HmiChartEvent _sfEvent_hmi_warnings_vorn_model_;
WrnVornChartState stWrnVornModel;
static_assert(HmiChartState<WrnVornChartState>);

namespace {

WrnVornChartState& S = stWrnVornModel;

constexpr uint16_t kTimerATicks = 40;
constexpr uint16_t kTimerBTicks = 80;
constexpr uint16_t kReminderTicks = 12000;

HmiChartEvent Event(void) { return _sfEvent_hmi_warnings_vorn_model_; }

void Raise(HmiChartEvent event) {
  HmiChartSend(&_sfEvent_hmi_warnings_vorn_model_, event, hmi_warnings_vorn_model_gateway);
}

void Restart(WrnVornTimer* timer) {
  timer->on = 1;
  timer->count = 0;
}

void RestartAB(void) {
  Restart(&S.timerA);
  Restart(&S.timerB);
}

// Counts one tick; reports the tick on which the timer runs out.
bool Expired(WrnVornTimer* timer, uint16_t ticks) {
  // A timer runs once: it switches itself off and needs a Restart to run again. With 40 ticks it
  // counts 1 to 39 quietly and runs out on the 40th.
  if (!timer->on) return false;
  ++timer->count;
  if (timer->count < ticks) return false;
  timer->on = 0;
  return true;
}

// An ID above the table gives 0, which ends the display on the next tick because a count of 1 is
// already enough.
uint16_t DisplayTicks(void) {
  return stWrnPopupID <= WRN_POPUP_ID_MAX ? tWrnProperties[stWrnPopupID].displayTicks : 0;
}

uint8_t CurrentTypeIs5Or6(void) { return WrnMgrCurrentTypeIs5() || WrnMgrCurrentTypeIs6(); }

// ---- content region ----------------------------------------------------------

void ChooseDrawer(void) {
  if (WrnIsAppsPopup()) {
    S.drawer = WRN_VORN_DRAWN_BY_APPS;
    // Tells the vehicle a door pop-up gave way, as for any other pop-up.
    WrnDoorDisplayedUpdate();
    return;
  }
  S.drawer = WRN_VORN_DRAWN_HERE;
  WrnDoorDisplayedUpdate();
  WrnPopupShow(stWrnPopupID);
  HmiGfxMarkChanged();
}

void ContentRegion(void) {
  if (!S.contentActive) return;
  const HmiChartEvent e = Event();
  // A pop-up chosen while the area is hidden is not drawn; AREA_SHOWN later draws whichever ID is
  // current then.
  if (S.content == WRN_VORN_AREA_HIDDEN) {
    if (e == WRN_VORN_EVENT_AREA_SHOWN) {
      S.content = WRN_VORN_AREA_SHOWN;
      WrnShowWarningsDeck();
      hmi_warnings_apps_model_popupChanged();
      ChooseDrawer();
    }
    return;
  }
  if (S.content != WRN_VORN_AREA_SHOWN) return;
  if (e == WRN_VORN_EVENT_AREA_HIDDEN) {
    S.drawer = 0;
    S.content = WRN_VORN_AREA_HIDDEN;
    WrnDoorDisplayedClear();
  } else if (e == WRN_VORN_EVENT_SHOW_POPUP) {
    S.drawer = 0;
    hmi_warnings_apps_model_popupChanged();
    ChooseDrawer();
  } else if (S.drawer == WRN_VORN_DRAWN_HERE && e == WRN_VORN_EVENT_TICK) {
    WrnTrailerGainUpdate(stWrnPopupID);
  } else if (S.drawer == WRN_VORN_DRAWN_HERE && e == WRN_VORN_EVENT_REDRAW) {
    WrnPopupShow(stWrnPopupID);
    // The body only posts; without the mark the old units would stay.
    HmiGfxMarkChanged();
  }
}

// ---- monitoring region -------------------------------------------------------

void RefreshFlags(void) {
  S.anyPending = WrnMgrAnyPending();
  S.anyUnacknowledged = WrnMgrAnyUnacknowledged();
}

void hmi_warnings_vorn_model_applyModeChange(void) {
  if (S.mode != S.lastAppliedMode) {
    WrnMgrSetDisplayMode(S.mode);
    S.lastAppliedMode = S.mode;
  }
}

void ReminderStep(void) {
  if (S.reminderRunning != 1) return;
  if (++S.reminderCount >= kReminderTicks) {
    WrnMgrRemindAll();
    S.reminderCount = 0;
  }
}

void NextStep(void) {
  WrnMgrNextUnacknowledged();
  Restart(&S.timerB);
}

// Both shared timers restart, so the telltale paging also begins a full period with each new first
// display.
void ShowNextPending(void) {
  RestartAB();
  WrnMgrNextPending();
  Restart(&S.displayTimer);
  WrnRequestChime();
}

void NextPendingStep(void) {
  // Types 5 and 6 count as acknowledged once they give way to a pending warning; the other types
  // are left unacknowledged for the rotation.
  if (CurrentTypeIs5Or6()) WrnMgrAcknowledgeCurrent();
  ShowNextPending();
}

void ReshowOrNext(void) {
  if (WrnMgrCurrentShowable() && !WrnMgrCurrentAcknowledged()) {
    WrnMgrReshowCurrent();
  } else {
    NextStep();
  }
}

// Chooses the state from fresh flags: pending warnings come first, then unacknowledged ones, and
// with neither the pop-up is closing. Closing runs this again on each tick, so a new warning is
// still taken up.
void hmi_warnings_vorn_model_evaluate(void) {
  RefreshFlags();
  if (S.anyPending) {
    S.popup = WRN_VORN_FIRST_DISPLAY;
    ShowNextPending();
  } else if (!S.anyUnacknowledged) {
    S.popup = WRN_VORN_CLOSING;
  } else {
    S.popup = WRN_VORN_ROTATION;
    Restart(&S.timerB);
    Restart(&S.displayTimer);
    ReshowOrNext();
  }
}

void FirstDisplay(HmiChartEvent e) {
  switch (e) {
    case WRN_VORN_EVENT_ACKNOWLEDGE:
      // OK does not dismiss a pop-up during its first display; for type 7 it only starts both
      // periods again.
      if (WrnMgrCurrentTypeIs7()) RestartAB();
      break;
    case WRN_VORN_EVENT_TICK:
      // anyPending was refreshed earlier in the same tick. A current pop-up that can no longer be
      // shown is left without waiting for timer A.
      if (!S.anyPending) {
        S.popup = WRN_VORN_ROTATION;
        ReshowOrNext();
      } else if (!WrnMgrCurrentShowable()) {
        NextPendingStep();
      }
      break;
    case WRN_VORN_EVENT_TIMER_A:
      // After 40 ticks the current warning has had its first display. If no other is pending it
      // stays up, and the tick handling moves on to the rotation.
      WrnMgrClearCurrentPending();
      RefreshFlags();
      if (S.anyPending) NextPendingStep();
      break;
    default: break;
  }
}

void Rotation(HmiChartEvent e) {
  switch (e) {
    case WRN_VORN_EVENT_TICK:
      if (S.anyPending) {
        S.popup = WRN_VORN_FIRST_DISPLAY;
        NextPendingStep();
      } else if (!WrnMgrCurrentShowable()) {
        NextStep();
      }
      break;
    case WRN_VORN_EVENT_ACKNOWLEDGE:
      // OK does not acknowledge type 7: it only gives it another 80 ticks.
      if (WrnMgrCurrentTypeIs7()) {
        Restart(&S.timerB);
        break;
      }
      // The first OK on a type 3 or 4 starts the reminder; later ones leave the running count
      // alone.
      if ((WrnMgrCurrentTypeIs3() || WrnMgrCurrentTypeIs4()) && !S.reminderRunning) {
        S.reminderRunning = 1;
        S.reminderCount = 0;
      }
      WrnMgrAcknowledgeCurrent();
      NextStep();
      break;
    case WRN_VORN_EVENT_DISPLAY_OVER:
      if (CurrentTypeIs5Or6()) {
        WrnMgrAcknowledgeCurrent();
        NextStep();
      }
      break;
    case WRN_VORN_EVENT_TIMER_B:
      if (CurrentTypeIs5Or6()) {
        // With no other unacknowledged warning, a type 5 or 6 stays up past timer B and is left to
        // its display time.
        if (WrnMgrAnyOtherUnacknowledged()) {
          WrnMgrAcknowledgeCurrent();
          NextStep();
        }
      } else {
        NextStep();
      }
      break;
    default: break;
  }
}

void hmi_warnings_vorn_model_popupActive(void) {
  const HmiChartEvent e = Event();
  // The same event opens and closes the arbitration; the unacknowledged flag decides which.
  if (e == WRN_VORN_EVENT_AREA_CHANGED && !S.anyUnacknowledged) {
    S.popup = 0;
    S.arbitration = WRN_VORN_ARBITRATION_IDLE;
    return;
  }
  if (e == WRN_VORN_EVENT_TICK && S.displayTimer.on) {
    ++S.displayTimer.count;
    if (S.displayTimer.count >= DisplayTicks()) {
      S.displayTimer.on = 0;
      Raise(WRN_VORN_EVENT_DISPLAY_OVER);
    }
  }
  switch (S.popup) {
    case WRN_VORN_FIRST_DISPLAY: FirstDisplay(e); break;
    case WRN_VORN_ROTATION: Rotation(e); break;
    case WRN_VORN_CLOSING:
      if (e == WRN_VORN_EVENT_TICK) hmi_warnings_vorn_model_evaluate();
      break;
    default: break;
  }
}

void Arbitration(void) {
  if (S.arbitration == WRN_VORN_ARBITRATION_IDLE) {
    if (Event() == WRN_VORN_EVENT_AREA_CHANGED && S.anyUnacknowledged) {
      // Cleared so that it stays off if the evaluation ends in closing, the one outcome that does
      // not start it.
      S.displayTimer = WrnVornTimer{};
      S.arbitration = WRN_VORN_POPUP_ACTIVE;
      hmi_warnings_vorn_model_evaluate();
    }
  } else if (S.arbitration == WRN_VORN_POPUP_ACTIVE) {
    hmi_warnings_vorn_model_popupActive();
  }
}

void EnterMonitoringOn(void) {
  S.monitoring = WRN_VORN_MONITORING_ON;
  S.arbitration = WRN_VORN_ARBITRATION_IDLE;
  S.popup = 0;
  S.anyPending = 0;
  S.anyUnacknowledged = 0;
}

void MonitoringRegion(void) {
  if (!S.monitoringActive) return;
  const HmiChartEvent e = Event();
  if (e == WRN_VORN_EVENT_TICK) {
    // Looks for the step into mode 2 from below: 1 to 2 raises MODE_2, 3 to 2 does not. This
    // stands before the suppressed check, so the mode is applied and the reminder stopped even
    // while monitoring is suppressed.
    if (S.lastSeenMode < 2 && S.mode == 2) {
      S.lastSeenMode = 2;
      Raise(WRN_VORN_EVENT_MODE_2);
    } else {
      S.lastSeenMode = S.mode;
    }
  } else if (e == WRN_VORN_EVENT_MODE_2) {
    hmi_warnings_vorn_model_applyModeChange();
    S.reminderRunning = 0;
  }
  if (S.monitoring == WRN_VORN_MONITORING_SUPPRESSED) {
    if (e == WRN_VORN_EVENT_RESUME) EnterMonitoringOn();
    return;
  }
  if (S.monitoring != WRN_VORN_MONITORING_ON) return;
  switch (e) {
    case WRN_VORN_EVENT_SUPPRESS:
      // The arbitration ends wherever it is.
      S.arbitration = 0;
      S.popup = 0;
      S.monitoring = WRN_VORN_MONITORING_SUPPRESSED;
      return;
    case WRN_VORN_EVENT_TICK:
      // The mode is set before detection and the flags are read after it, so the arbitration below
      // judges the warnings of this tick.
      hmi_warnings_vorn_model_applyModeChange();
      WrnDetectAll();
      RefreshFlags();
      ReminderStep();
      break;
    case WRN_VORN_EVENT_AREA_CHANGED:
      RefreshFlags();
      ReminderStep();
      break;
    default: break;
  }
  Arbitration();
}

// ---- RTT region ----------------------------------------------------------------

void LeavePaging(void) {
  if (S.rttPaging == WRN_VORN_RTT_PAGING) {
    WrnRttShowPage(0);
    HmiGfxMarkChanged();
  }
  S.rttPaging = 0;
}

// Rounds up at three telltales a page: 7 gives (7 + 2) / 3 = 3 pages, 3 gives 1 and 0 gives 0.
uint16_t PageCount(void) { return static_cast<uint16_t>((S.rttCount + 2) / 3); }

void ShowLastPage(void) {
  LeavePaging();
  S.rttPage = PageCount();
  RestartAB();
  WrnRttShowPage(S.rttPage);
  HmiGfxMarkChanged();
  S.rttPaging = WRN_VORN_RTT_PAGING;
}

// Timer B passes advance, so the page turns after 80 ticks; timer A passes on_short, which turns
// it after 40 while a warning is pending. The tick passes neither and only follows up a removal.
void hmi_warnings_vorn_model_rttNextPage(bool advance, bool on_short) {
  if (bWrnRttRemoved) {
    bWrnRttRemoved = 0;
    S.rttPage = 1;
    WrnRttShowPage(1);
    HmiGfxMarkChanged();
  }
  if (!advance && !(on_short && WrnMgrAnyPending())) return;
  const uint16_t pages = PageCount();
  // Wraps to page 1 at the end, or when the list has shrunk below the current page: with 7
  // telltales, page 3 is followed by 1.
  S.rttPage = S.rttPage < pages ? static_cast<uint16_t>(S.rttPage + 1) : 1;
  RestartAB();
  WrnRttShowPage(S.rttPage);
  HmiGfxMarkChanged();
}

void RttRegion(void) {
  if (!S.rttActive) return;
  const HmiChartEvent e = Event();
  if (S.rtt == WRN_VORN_RTT_SUPPRESSED) {
    if (e == WRN_VORN_EVENT_RESUME) {
      S.rtt = WRN_VORN_RTT_RUNNING;
      S.rttPaging = WRN_VORN_RTT_EMPTY;
    }
    return;
  }
  if (S.rtt != WRN_VORN_RTT_RUNNING) return;
  switch (e) {
    case WRN_VORN_EVENT_SUPPRESS:
      LeavePaging();
      S.rtt = WRN_VORN_RTT_SUPPRESSED;
      return;
    case WRN_VORN_EVENT_TICK:
      // During the splash this region updates neither the telltales nor their list, and leaves the
      // inserted flag for a later tick.
      if (WrnIsSplashRunning()) {
        LeavePaging();
        S.rttPaging = WRN_VORN_RTT_EMPTY;
        return;
      }
      WrnTellTalesUpdate();
      WrnRttUpdateList();
      S.rttCount = WrnMgrRttCount();
      if (bWrnRttInserted) {
        // rttCount is already updated here, as the handler of the raised event picks the last page
        // from it.
        bWrnRttInserted = 0;
        Raise(WRN_VORN_EVENT_RTT_ADDED);
      }
      if (S.rttPaging == WRN_VORN_RTT_EMPTY) {
        if (S.rttCount > 0) ShowLastPage();
      } else if (S.rttPaging == WRN_VORN_RTT_PAGING) {
        if (S.rttCount == 0) {
          WrnRttShowPage(0);
          HmiGfxMarkChanged();
          S.rttPaging = WRN_VORN_RTT_EMPTY;
        } else {
          hmi_warnings_vorn_model_rttNextPage(false, false);
        }
      }
      return;
    case WRN_VORN_EVENT_RTT_ADDED:
      if (S.rttCount > 0) ShowLastPage();
      return;
    case WRN_VORN_EVENT_TIMER_B:
      if (S.rttPaging == WRN_VORN_RTT_PAGING) hmi_warnings_vorn_model_rttNextPage(true, false);
      return;
    case WRN_VORN_EVENT_TIMER_A:
      if (S.rttPaging == WRN_VORN_RTT_PAGING) hmi_warnings_vorn_model_rttNextPage(false, true);
      return;
    default: return;
  }
}

// ---- Running -------------------------------------------------------------------

void Timers(void) {
  // While monitoring is suppressed the shared timers stand still and keep their counts.
  if (Event() != WRN_VORN_EVENT_TICK || S.monitoring != WRN_VORN_MONITORING_ON) return;
  if (Expired(&S.timerA, kTimerATicks)) Raise(WRN_VORN_EVENT_TIMER_A);
  if (Expired(&S.timerB, kTimerBTicks)) Raise(WRN_VORN_EVENT_TIMER_B);
}

void Running(void) {
  Timers();
  ContentRegion();
  MonitoringRegion();
  RttRegion();
}

void EnterRunning(void) {
  S.top = HMI_TOP_ACTIVE;
  S.contentActive = 1;
  S.content = WRN_VORN_AREA_HIDDEN;
  S.drawer = 0;
  WrnDoorDisplayedClear();
  S.monitoringActive = 1;
  EnterMonitoringOn();
  S.rttActive = 1;
  S.rtt = WRN_VORN_RTT_RUNNING;
  S.rttPaging = WRN_VORN_RTT_EMPTY;
}

void Send(HmiChartEvent event) { Raise(event); }

}  // namespace

void hmi_warnings_vorn_model_init(void) { _sfEvent_hmi_warnings_vorn_model_ = HMI_EVENT_NONE; }

void hmi_warnings_vorn_model_init_data(void) { S = WrnVornChartState{}; }

void hmi_warnings_vorn_model_gateway(void) {
  // The first call only wakes the chart and drops its event, so the start event has to follow an
  // earlier call.
  if (!S.chartActive) {
    S.chartActive = 1;
    S.top = HMI_TOP_WAITING;
    return;
  }
  if (S.top == HMI_TOP_WAITING) {
    if (Event() == WRN_VORN_EVENT_START) EnterRunning();
    return;
  }
  if (S.top == HMI_TOP_ACTIVE) Running();
}

void hmi_warnings_vorn_model_start(void) { Send(WRN_VORN_EVENT_START); }
void hmi_warnings_vorn_model_tick(void) { Send(WRN_VORN_EVENT_TICK); }

void hmi_warnings_vorn_model_setSuppressed(uint8_t on) {
  Send(on != 0 ? WRN_VORN_EVENT_SUPPRESS : WRN_VORN_EVENT_RESUME);
}

void hmi_warnings_vorn_model_onAreaShown(void) {
  // The area change goes first, so the arbitration can settle the pop-up before AREA_SHOWN makes
  // the content region draw it.
  Send(WRN_VORN_EVENT_AREA_CHANGED);
  Send(WRN_VORN_EVENT_AREA_SHOWN);
}

void hmi_warnings_vorn_model_onAreaHidden(void) {
  Send(WRN_VORN_EVENT_AREA_CHANGED);
  Send(WRN_VORN_EVENT_AREA_HIDDEN);
}

void hmi_warnings_vorn_model_redrawPopup(void) { Send(WRN_VORN_EVENT_REDRAW); }
void hmi_warnings_vorn_model_showPopup(void) { Send(WRN_VORN_EVENT_SHOW_POPUP); }

void hmi_warnings_vorn_model_acknowledge(void) {
  // Runs Running directly: an OK before the start event is not looked at.
  if (S.top != HMI_TOP_ACTIVE) return;
  HmiChartSend(&_sfEvent_hmi_warnings_vorn_model_, WRN_VORN_EVENT_ACKNOWLEDGE, Running);
}

// Only stored; a later tick compares and applies it. init_data resets it, so the mode has to be
// set after that call.
void hmi_warnings_vorn_model_setMode(uint8_t mode) { S.mode = mode; }
uint8_t hmi_warnings_vorn_model_getMode(void) { return S.mode; }
