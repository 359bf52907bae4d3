// System chart region 6: the five keys, their hold counters and hold stages,
// and the routing of key events to whoever has the keys.
#include "charts/hmi_system_model_data.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"

namespace {

// Turns the five key signals into press, hold, long-hold and release events, and passes such
// events on to a receiver. On a tick, HmiSysKeysRegion runs a small state machine per key, driven
// by the kKeys table and kept in the shared state record S. The events go back through the chart's
// gateway while the tick is still being handled, so a handler can change S before the sender
// continues. HmiSysRouteKeyEvent uses the same table in reverse, from event to key and action. A
// set special flag blocks the whole region.
HmiSystemChartState& S = stHmiSystemModel;

struct KeyEvents {
  HmiChartEvent press;
  HmiChartEvent release;
  HmiChartEvent first;  // OK: hold; others: long hold
  HmiChartEvent long_hold;  // OK only
  HmiChartEvent stage60;
  HmiChartEvent stage2400;
  // Ticks counted in HMI_KEY_DOWN before `first` is sent: with 5, five ticks raise the counter and
  // the sixth after the press sends the event.
  uint16_t first_limit;
  // Stage at which a held key stops counting, so the counter rests at 2400 and cannot wrap.
  uint8_t last_stage;
  uint32_t (*flag)(void);
  void (*released)(void);
};

constexpr HmiChartEvent kNoEvent = HMI_EVENT_NONE;

const KeyEvents kKeys[HMI_KEY_COUNT] = {
    {HMI_SYS_EVENT_KEY_OK_PRESS, HMI_SYS_EVENT_KEY_OK_RELEASE, HMI_SYS_EVENT_KEY_OK_HOLD, HMI_SYS_EVENT_KEY_OK_LONG,
     HMI_SYS_EVENT_KEY_OK_STAGE_60, HMI_SYS_EVENT_KEY_OK_STAGE_2400, 5, 4, HmiRxGetKeyOk,
     hmi_system_model_keyOkReleased},
    {HMI_SYS_EVENT_KEY_PREV_PRESS, HMI_SYS_EVENT_KEY_PREV_RELEASE, HMI_SYS_EVENT_KEY_PREV_LONG, kNoEvent,
     HMI_SYS_EVENT_KEY_PREV_STAGE_60, HMI_SYS_EVENT_KEY_PREV_STAGE_2400, 40, 3, HmiRxGetKeyPrev,
     hmi_system_model_keyPrevReleased},
    {HMI_SYS_EVENT_KEY_NEXT_PRESS, HMI_SYS_EVENT_KEY_NEXT_RELEASE, HMI_SYS_EVENT_KEY_NEXT_LONG, kNoEvent,
     HMI_SYS_EVENT_KEY_NEXT_STAGE_60, HMI_SYS_EVENT_KEY_NEXT_STAGE_2400, 40, 3, HmiRxGetKeyNext,
     hmi_system_model_keyNextReleased},
    {HMI_SYS_EVENT_KEY_BACK_PRESS, HMI_SYS_EVENT_KEY_BACK_RELEASE, HMI_SYS_EVENT_KEY_BACK_LONG, kNoEvent,
     HMI_SYS_EVENT_KEY_BACK_STAGE_60, HMI_SYS_EVENT_KEY_BACK_STAGE_2400, 40, 3, HmiRxGetKeyBack,
     hmi_system_model_keyBackReleased},
    {HMI_SYS_EVENT_KEY_FORWARD_PRESS, HMI_SYS_EVENT_KEY_FORWARD_RELEASE, HMI_SYS_EVENT_KEY_FORWARD_LONG, kNoEvent,
     HMI_SYS_EVENT_KEY_FORWARD_STAGE_60, HMI_SYS_EVENT_KEY_FORWARD_STAGE_2400, 40, 3, HmiRxGetKeyForward,
     hmi_system_model_keyForwardReleased},
};

// Hold stage limits: the counter + 1 must pass these to reach the next stage.
constexpr uint16_t kLongLimit = 39;
constexpr uint16_t kStage60Limit = 59;
constexpr uint16_t kStage2400Limit = 2399;

// Reads the same three signals as SpecialRegion, which runs earlier in the same tick, so the
// special screen is up before the keys are blocked.
uint8_t SpecialFlagSet(void) {
  return HmiRxGetAbVoltage() != 0 || HmiRxGetNoConfig() != 0 || HmiRxGetSelfTest() != 0;
}

uint8_t Running(void) { return S.keysActive && S.keys == HMI_KEYS_RUNNING; }

// The event that ends `stage` of a held key, and the limit that leads to it.
void NextStage(uint8_t key, uint8_t stage, HmiChartEvent* event, uint16_t* limit) {
  const KeyEvents& k = kKeys[key];
  const uint8_t ok = key == HMI_KEY_OK;
  // Stages after the first stage event: OK long (2), 60 (3), 2400 (4); others 60 (2), 2400 (3).
  const uint8_t after = ok ? stage : static_cast<uint8_t>(stage + 1);
  // Only OK gets here with 1. RunKey starts at stage 1, which becomes 2 for the other keys, so
  // their kNoEvent is not picked.
  if (after == 1) {
    *event = k.long_hold;
    *limit = kLongLimit;
  } else if (after == 2) {
    *event = k.stage60;
    *limit = kStage60Limit;
  } else {
    *event = k.stage2400;
    *limit = kStage2400Limit;
  }
}

void RunKey(uint8_t key) {
  const KeyEvents& k = kKeys[key];
  S.keyFlag[key] = k.flag() != 0 ? 1 : 0;
  const uint8_t down = S.keyFlag[key];
  switch (S.keyState[key]) {
    case HMI_KEY_UP:
      if (down) {
        // The state is 0 while the press event is handled, so KeyDown still reports the key as up.
        // The key enters HMI_KEY_DOWN afterwards, and only if the region is still running.
        S.keyState[key] = 0;
        HmiSysSend(k.press);
        S.keyCounter[key] = 0;
        if (Running()) S.keyState[key] = HMI_KEY_DOWN;
      }
      break;
    case HMI_KEY_DOWN:
      if (!down) {
        S.keyState[key] = 0;
        k.released();
        if (Running()) S.keyState[key] = HMI_KEY_UP;
      } else if (S.keyCounter[key] < k.first_limit) {
        S.keyCounter[key] = static_cast<uint16_t>(S.keyCounter[key] + 1);
      } else {
        // The state changes before the send here, so handlers see the key as down. The counter is
        // not raised on this tick: OK sends its hold on tick 6 after the press with the counter at
        // 5, then reaches 40 on tick 41, the same tick on which the other keys send their long
        // hold.
        S.keyState[key] = HMI_KEY_HELD;
        S.keyStage[key] = 1;
        HmiSysSend(k.first);
      }
      break;
    case HMI_KEY_HELD:
      if (!down) {
        S.keyState[key] = 0;
        S.keyStage[key] = 0;
        k.released();
        if (Running()) S.keyState[key] = HMI_KEY_UP;
      } else if (S.keyStage[key] < k.last_stage) {
        HmiChartEvent event;
        uint16_t limit;
        NextStage(key, S.keyStage[key], &event, &limit);
        S.keyCounter[key] = static_cast<uint16_t>(S.keyCounter[key] + 1);
        if (S.keyCounter[key] > limit) {
          S.keyStage[key] = static_cast<uint8_t>(S.keyStage[key] + 1);
          HmiSysSend(event);
        }
      }
      break;
    default: break;
  }
}

void SendRelease(HmiChartEvent event) { HmiSysSend(event); }

}  // namespace

void HmiSysEnterKeysRegion(void) {
  S.keysActive = 1;
  S.keys = HMI_KEYS_BLOCKED;
}

void HmiSysKeysRegion(void) {
  if (!S.keysActive || _sfEvent_hmi_system_model_ != HMI_SYS_EVENT_TICK) return;
  if (S.keys == HMI_KEYS_BLOCKED) {
    if (!SpecialFlagSet()) {
      S.keys = HMI_KEYS_RUNNING;
      // A key that is already pressed still starts as up, so the next tick sends its press.
      for (uint8_t key = 0; key < HMI_KEY_COUNT; ++key) {
        S.keyState[key] = HMI_KEY_UP;
        S.keyStage[key] = 0;
        S.keyFlag[key] = kKeys[key].flag() != 0 ? 1 : 0;
        S.keyCounter[key] = 0;
      }
    }
    return;
  }
  if (S.keys != HMI_KEYS_RUNNING) return;
  if (SpecialFlagSet()) {
    // Blocked without releases: the keys belong to the special screen now.
    for (uint8_t key = 0; key < HMI_KEY_COUNT; ++key) {
      S.keyState[key] = 0;
      S.keyStage[key] = 0;
    }
    S.keys = HMI_KEYS_BLOCKED;
    return;
  }
  for (uint8_t key = 0; key < HMI_KEY_COUNT; ++key) {
    // Events sent by RunKey can run the chart again, so the region is checked before each key.
    if (!Running()) return;
    RunKey(key);
  }
}

// RunKey ends a press through these functions, while routing compares with `release` in kKeys, so
// both must name the same event for a key.
void hmi_system_model_keyOkReleased(void) { SendRelease(HMI_SYS_EVENT_KEY_OK_RELEASE); }
void hmi_system_model_keyPrevReleased(void) { SendRelease(HMI_SYS_EVENT_KEY_PREV_RELEASE); }
void hmi_system_model_keyNextReleased(void) { SendRelease(HMI_SYS_EVENT_KEY_NEXT_RELEASE); }
void hmi_system_model_keyBackReleased(void) { SendRelease(HMI_SYS_EVENT_KEY_BACK_RELEASE); }
void hmi_system_model_keyForwardReleased(void) { SendRelease(HMI_SYS_EVENT_KEY_FORWARD_RELEASE); }

namespace {

uint8_t KeyDown(uint8_t key) {
  return Running() && (S.keyState[key] == HMI_KEY_DOWN || S.keyState[key] == HMI_KEY_HELD) ? 1 : 0;
}

}  // namespace

uint8_t hmi_system_model_isOkKeyDown(void) { return KeyDown(HMI_KEY_OK); }
uint8_t hmi_system_model_isPrevKeyDown(void) { return KeyDown(HMI_KEY_PREV); }
uint8_t hmi_system_model_isNextKeyDown(void) { return KeyDown(HMI_KEY_NEXT); }
uint8_t hmi_system_model_isBackKeyDown(void) { return KeyDown(HMI_KEY_BACK); }
uint8_t hmi_system_model_isForwardKeyDown(void) { return KeyDown(HMI_KEY_FORWARD); }

uint8_t HmiSysAllKeysUp(void) {
  return !hmi_system_model_isOkKeyDown() && !hmi_system_model_isPrevKeyDown() && !hmi_system_model_isNextKeyDown() &&
         !hmi_system_model_isBackKeyDown() && !hmi_system_model_isForwardKeyDown();
}

// The 60 and 2400 stage events and events of other kinds match nothing here and give 0.
uint8_t HmiSysRouteKeyEvent(HmiChartEvent event, const HmiSysKeyInputs* receiver) {
  for (uint8_t key = 0; key < HMI_KEY_COUNT; ++key) {
    const KeyEvents& k = kKeys[key];
    uint8_t action;
    if (event == k.press) {
      action = HMI_KEY_ACTION_PRESS;
    } else if (event == k.release) {
      action = HMI_KEY_ACTION_RELEASE;
    } else if (key == HMI_KEY_OK && event == k.long_hold) {
      action = HMI_KEY_ACTION_LONG;
    } else if (key != HMI_KEY_OK && event == k.first) {
      action = HMI_KEY_ACTION_LONG;
    } else if (key == HMI_KEY_OK && event == k.first) {
      // The hold event counts as routed even when the receiver does not want it, so the result is
      // 1 without a call.
      if (!receiver->receivesHold) return 1;
      action = HMI_KEY_ACTION_HOLD;
    } else {
      continue;
    }
    receiver->input[key](action);
    return 1;
  }
  return 0;
}
