// Engineering test mode chart: the entry detection watches for the gesture
// (OK held while the power input goes from 1 or 2 to 3 or 4, and 5 s more),
// the test mode steps through the service screens with the OK key.
#include "charts/hmi_etm_vorn_model.h"

#include "charts/hmi_system_model.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"

// Runs two state machines over the same stream of tick, key, start, enter and leave events: entry
// detection first, then the test mode. Detection only reaches an armed state, which callers read
// through isEntryArmed; the test mode opens on the enter event, whether or not the gesture was
// seen. Both work on one state struct, and arming rewinds the screen and the trouble code index
// that the test mode uses later. The first event after the data is cleared only wakes the chart,
// and then nothing but a start event takes it further, so start has to come second or later.
HmiChartEvent _sfEvent_hmi_etm_vorn_model_;
HmiEtmChartState stHmiEtmVornModel;
static_assert(HmiChartState<HmiEtmChartState>);

namespace {

HmiEtmChartState& S = stHmiEtmVornModel;

HmiChartEvent Event(void) { return _sfEvent_hmi_etm_vorn_model_; }
void Send(HmiChartEvent event) { HmiChartSend(&_sfEvent_hmi_etm_vorn_model_, event, hmi_etm_vorn_model_gateway); }

uint8_t Parked(uint8_t power) { return power == 1 || power == 2; }
uint8_t OkDown(void) { return hmi_system_model_isOkKeyDown() != 0; }
uint8_t Voltage(void) { return HmiRxGetAbVoltage() != 0; }

void Watch(void) {
  S.armedChild = 0;
  // Taking the present input as the previous one forces a whole new gesture: with the input still
  // at 3, only a return to 1 or 2 and another rise can count.
  S.previousPowerInput = S.powerInput;
  S.detection = HMI_ETM_WATCHING;
}

void DetectionRegion(void) {
  if (!S.detectionActive) return;
  const HmiChartEvent e = Event();
  switch (S.detection) {
    case HMI_ETM_WATCHING:
      if (e != HMI_ETM_EVENT_TICK) break;
      // OK must be down on the very tick that sees the rise. With 2 before, 3 now and OK up, the
      // else branch stores 3 and the chance is gone.
      if (Parked(S.previousPowerInput) && (S.powerInput == 3 || S.powerInput == 4) && OkDown()) {
        // The power input before the change stays as it was.
        S.tickCounter = 0;
        S.detection = HMI_ETM_COUNTING;
      } else {
        S.previousPowerInput = S.powerInput;
      }
      break;
    case HMI_ETM_COUNTING:
      if (e != HMI_ETM_EVENT_TICK) break;
      S.tickCounter = static_cast<uint16_t>(S.tickCounter + 1);
      // The tick that saw the rise is not counted, so the 100th tick after it arms.
      if (!OkDown() || Parked(S.powerInput) || Voltage()) {
        Watch();
      } else if (S.tickCounter >= HMI_ETM_ARM_TICKS) {
        S.detection = HMI_ETM_ARMED;
        S.armedChild = HMI_ETM_ARMED_OK_HELD;
        S.dtcIndex = 1;
        S.screen = 0;
        S.tickCounter = 0;
      }
      break;
    case HMI_ETM_ARMED:
      if (e == HMI_ETM_EVENT_TICK) {
        if (Parked(S.powerInput) || Voltage()) {
          Watch();
        } else if (OkDown()) {
          // OK may still be down from the gesture, and without a release the 60th such tick
          // disarms. The release event clears the count; a tick with OK up leaves it as it is.
          S.tickCounter = static_cast<uint16_t>(S.tickCounter + 1);
          if (S.tickCounter >= HMI_ETM_DISARM_TICKS) Watch();
        }
      } else if (e == HMI_ETM_EVENT_KEY_OK_RELEASE) {
        S.tickCounter = 0;
        if (S.armedChild == HMI_ETM_ARMED_OK_HELD) S.armedChild = HMI_ETM_ARMED_OK_RELEASED;
      }
      break;
    default: break;
  }
}

// Screen 26 opens the trouble code list instead of a screen of its own.
void OpenCodeList(void) {
  S.onChild = HMI_ETM_CODE_LIST;
  S.dtcCount = static_cast<uint8_t>(HmiRxGetEtmDtcCount());
  if (S.codeListShown) return;
  S.codeListShown = 1;
  // Fewer codes may be stored since the list was last shown.
  if (S.dtcIndex == 0 || S.dtcIndex > S.dtcCount) S.dtcIndex = 1;
  // With no stored codes this still asks for index 1 of 0, and the next OK press moves on to
  // screen 27.
  hmi_etm_vorn_model_showDtc(S.dtcCount, S.dtcIndex);
}

void OpenScreen(void) {
  if (S.screen == HMI_ETM_SCREEN_DTC) {
    OpenCodeList();
  } else {
    S.onChild = HMI_ETM_STEPPING;
    hmi_etm_vorn_model_showScreen(S.screen);
  }
}

void Step(void) {
  // The exit goes by the old number, so it runs before the step. From 76 the step gives 77, which
  // wraps to 1.
  hmi_etm_vorn_model_exitScreen(S.screen);
  S.screen = static_cast<uint8_t>(S.screen + 1);
  // The banner (0) comes only after arming.
  if (S.screen >= HMI_ETM_SCREEN_COUNT) S.screen = 1;
  OpenScreen();
}

// Keeps the screen number, so an enter event while already on closes the shown screen and opens
// the same one again.
void LeaveTestMode(void) {
  if (S.testMode == HMI_ETM_ON) {
    S.codeListShown = 0;
    S.onChild = 0;
    hmi_etm_vorn_model_exitScreen(S.screen);
  }
  S.testMode = 0;
}

void EnterOn(void) {
  S.testMode = HMI_ETM_ON;
  HmiGfxSetValue(HMI_ANIM_etm_deck, 1);
  HmiTxEtmStart();
  OpenScreen();
}

void EnterOff(void) {
  S.testMode = HMI_ETM_OFF;
  HmiTxEtmEnd();
}

void TestModeRegion(void) {
  const HmiChartEvent e = Event();
  if (e == HMI_ETM_EVENT_ENTER) {
    LeaveTestMode();
    EnterOn();
    return;
  }
  if (e == HMI_ETM_EVENT_LEAVE) {
    LeaveTestMode();
    EnterOff();
    return;
  }
  if (S.testMode != HMI_ETM_ON) return;
  if (S.onChild == HMI_ETM_STEPPING) {
    // The banner moves on at the release, so letting go of a key still held from the gesture is
    // enough; the other screens step on the press.
    if ((e == HMI_ETM_EVENT_KEY_OK_PRESS && S.screen != 0) || (e == HMI_ETM_EVENT_KEY_OK_RELEASE && S.screen == 0)) {
      Step();
    } else if (e == HMI_ETM_EVENT_TICK) {
      hmi_etm_vorn_model_refreshScreen(S.screen);
    }
  } else if (S.onChild == HMI_ETM_CODE_LIST) {
    if (e != HMI_ETM_EVENT_KEY_OK_PRESS || !S.codeListShown) return;
    S.dtcIndex = static_cast<uint8_t>(S.dtcIndex + 1);
    if (S.dtcIndex <= S.dtcCount) {
      hmi_etm_vorn_model_showDtc(S.dtcCount, S.dtcIndex);
    } else {
      S.dtcIndex = 1;
      // Needs no wrap check, as the list is screen 26 and this gives 27.
      S.screen = static_cast<uint8_t>(S.screen + 1);
      S.codeListShown = 0;
      S.onChild = HMI_ETM_STEPPING;
      hmi_etm_vorn_model_showScreen(S.screen);
    }
  }
}

}  // namespace

void hmi_etm_vorn_model_init(void) { _sfEvent_hmi_etm_vorn_model_ = HMI_EVENT_NONE; }

void hmi_etm_vorn_model_init_data(void) {
  S = HmiEtmChartState{};
  stHmiEtmScreenCache = HmiEtmScreenCache{};
}

void hmi_etm_vorn_model_gateway(void) {
  if (!S.chartActive) {
    S.chartActive = 1;
    S.top = HMI_TOP_WAITING;
    return;
  }
  if (S.top == HMI_TOP_WAITING) {
    if (Event() != HMI_ETM_EVENT_START) return;
    S.top = HMI_TOP_ACTIVE;
    S.detectionActive = 1;
    S.detection = HMI_ETM_WATCHING;
    S.previousPowerInput = S.powerInput;
    S.testModeActive = 1;
    EnterOff();
    return;
  }
  if (S.top != HMI_TOP_ACTIVE) return;
  DetectionRegion();
  if (S.testModeActive) TestModeRegion();
}

void hmi_etm_vorn_model_start(void) { Send(HMI_ETM_EVENT_START); }
void hmi_etm_vorn_model_tick(void) { Send(HMI_ETM_EVENT_TICK); }
// Sends no event, so the new input is first acted on at the next tick.
void hmi_etm_vorn_model_setPowerMode(uint8_t power) { S.powerInput = power; }
void hmi_etm_vorn_model_enter(void) { Send(HMI_ETM_EVENT_ENTER); }
void hmi_etm_vorn_model_leave(void) { Send(HMI_ETM_EVENT_LEAVE); }

void hmi_etm_vorn_model_onKeyOk(uint8_t action) {
  switch (action) {
    case HMI_KEY_ACTION_RELEASE: Send(HMI_ETM_EVENT_KEY_OK_RELEASE); break;
    case HMI_KEY_ACTION_PRESS: Send(HMI_ETM_EVENT_KEY_OK_PRESS); break;
    case HMI_KEY_ACTION_HOLD: Send(HMI_ETM_EVENT_KEY_OK_HOLD); break;
    default: break;
  }
}

uint8_t hmi_etm_vorn_model_isEntryArmed(void) { return S.detection == HMI_ETM_ARMED ? 1 : 0; }
