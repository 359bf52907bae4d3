// The settings application: browses the settings tree, opens setting items as
// choice lists and action items as hold-to-confirm prompts, and times their
// confirmation screens in 50 ms ticks.
#include "charts/hmi_settings_model.h"

#include "charts/hmi_settings_model_data.h"
#include "charts/hmi_settings_tree.h"
#include "charts/hmi_system_model.h"
#include "platform/hmi_gfx.h"

// Runs the settings screens as a nested state machine: S.top, S.app and S.shown select waiting,
// idle, menu or open item, and further fields hold the state inside an item. Ticks, keys and
// lifecycle calls become events in _sfEvent_hmi_settings_model_, and each is handled by one walk
// down these levels. Lifecycle calls and ticks come in at the gateway, keys directly at
// hmi_settings_model_active. Leaving an item or confirming a hold sends a further event from
// inside the walk, so the state may have changed when such a call returns. The chart has to be
// started and then entered before the menu reacts to keys.
HmiChartEvent _sfEvent_hmi_settings_model_;
HmiSettingsChartState stHmiSettingsModel;
static_assert(HmiChartState<HmiSettingsChartState>);

namespace {

HmiSettingsChartState& S = stHmiSettingsModel;

// Events of this chart.
enum : HmiChartEvent {
  kEvBackPress = 0,
  kEvOkLong = 1,
  kEvStart = 2,
  kEvLeaveItem = 3,
  kEvForwardLong = 4,
  kEvExit = 5,
  kEvNextRelease = 6,
  kEvOkPress = 8,
  kEvEnter = 9,
  kEvPrevRelease = 10,
  kEvForwardRelease = 11,
  kEvForwardPress = 12,
  kEvBackRelease = 13,
  kEvHoldConfirmed = 15,
  kEvPrevPress = 17,
  kEvTick = 18,
  kEvOkRelease = 19,
  kEvBackLong = 20,
  kEvNextLong = 21,
  kEvOkHold = 22,
  kEvNextPress = 23,
  kEvUnitsChanged = 24,
  kEvPrevLong = 25,
};

constexpr uint8_t kProgressStep = 4;
constexpr uint8_t kProgressFull = 67;
// The counters are tested before they are raised. From 0, ten ticks bring waitCounter to 10 and
// the eleventh acts, about 550 ms after the choice; in the same way a pop-up ends on its 31st
// tick.
constexpr uint16_t kWaitTicks = 9;      // the pop-up comes on the tick after
constexpr uint16_t kPopupTicks = 29;    // the menu comes back on the tick after
constexpr uint16_t kCancelTicks = 40;   // the prompt or menu comes back on the tick after

HmiChartEvent Event(void) { return _sfEvent_hmi_settings_model_; }

// Keys that end a pop-up, a cancelled card or a completion screen.
bool IsDismissKey(HmiChartEvent e) {
  return e == kEvNextPress || e == kEvPrevPress || e == kEvBackPress || e == kEvForwardPress || e == kEvOkPress;
}

// Leaves modal and the tick counters alone. The counters are zeroed on entry to the states that
// use them, and modal is cleared by the steps that end a hold or its completion.
void ClearItem(void) {
  S.item = 0;
  S.action = 0;
  S.confirm = 0;
  S.twoLine = 0;
  S.fourLine = 0;
  S.plain = 0;
  S.hold = 0;
  S.holdScreen = 0;
  S.actionProgress = 0;
  S.listProgress = 0;
}

// Local events go through the gateway, nested.
void LeaveItem(void) { HmiChartSend(&_sfEvent_hmi_settings_model_, kEvLeaveItem, hmi_settings_model_gateway); }
// RunAction and RunHold test for this event before they run their inner state, so it overrides the
// holding screen that raised it.
void RaiseHoldConfirmed(void) {
  HmiChartSend(&_sfEvent_hmi_settings_model_, kEvHoldConfirmed, hmi_settings_model_gateway);
}

uint8_t ListHoldKind(void) { return stStgList.item != nullptr ? stStgList.item->holdKind : 0; }

// One progress step every second tick, up to full.
void StepProgress(uint16_t width_anim) {
  S.progressDivider = static_cast<uint16_t>(S.progressDivider + 1);
  // StartProgress leaves the divider at 0, so the first tick only raises it to 1 and the second
  // moves the bar.
  if (S.progressDivider > 1) {
    // The bar runs 4, 8 and so on to 64, and the 17th step is capped from 68 to 67. It is thus
    // full after 34 ticks, or 1.7 s, and the sum never overflows the uint8_t.
    const unsigned next = S.progress + kProgressStep;
    S.progress = static_cast<uint8_t>(next < kProgressFull ? next : kProgressFull);
    HmiGfxSetValue(width_anim, S.progress);
    HmiGfxMarkChanged();
    S.progressDivider = 0;
  }
}

// Sets modal, which stays 1 until the hold is cancelled or its completion is over. The caller must
// set its own progress flag afterwards, since RunHolding grows the bar only while that flag is
// nonzero.
void StartProgress(uint16_t text_anim, uint16_t text, uint16_t deck_anim, uint16_t width_anim) {
  S.progress = 0;
  S.modal = 1;
  HmiGfxSetLanguageText(text_anim, text);
  HmiGfxSetValue(deck_anim, 1);
  HmiGfxMarkChanged();
  HmiGfxSetValue(width_anim, 0);
  HmiGfxMarkChanged();
  S.progressDivider = 0;
}

// Holding OK: the long hold confirms, a release cancels, ticks grow the bar.
void RunHolding(uint8_t* progress, uint16_t width_anim, void (*cancel)(void)) {
  // The bar is display only: the kEvOkLong event confirms, however far the bar has come.
  const HmiChartEvent e = Event();
  if (e == kEvOkLong) {
    *progress = 0;
    // Runs the whole confirmation before it returns, so the progress flag has to be cleared ahead
    // of it and nothing may follow that relies on the old state.
    RaiseHoldConfirmed();
  } else if (e == kEvOkRelease || (e == kEvTick && !hmi_system_model_isOkKeyDown())) {
    // A tick without OK down ends the hold as a release does: the release
    // may have gone to someone else.
    cancel();
  } else if (e == kEvTick && *progress) {
    StepProgress(width_anim);
  }
}

// A cancelled card: ends on its 42nd tick or at a key.
void RunCancelled(void (*end)(void)) {
  const HmiChartEvent e = Event();
  if (e == kEvTick) {
    if (S.holdCounter > kCancelTicks) {
      end();
    } else {
      S.holdCounter = static_cast<uint16_t>(S.holdCounter + 1);
    }
  } else if (IsDismissKey(e)) {
    end();
  }
}

// ---- action items ------------------------------------------------------------

void ActionPrompt(uint16_t hold_text) {
  // Serves both as the entry to an action and as the way back from a cancelled system reset, so it
  // sets up all the state the prompt needs.
  S.action = HMI_STG_ACTION_CONFIRM;
  S.confirm = HMI_STG_CONFIRM_PROMPT;
  S.modal = 0;
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_1_set_hold_text, hold_text);
  HmiGfxSetValue(HMI_ANIM_settings_menu_1_set_deck, 0);
  HmiStgActionShowPrompt();
}

void EnterAction(void) {
  S.item = HMI_STG_ITEM_ACTION;
  const uint8_t kind = HmiStgActionKind();
  ActionPrompt(kind == HMI_STG_ACTION_CREATE_SENTREL  ? 315
               : kind == HMI_STG_ACTION_CLEAR_SENTREL ? 321
                                                      : 366);
}

// Shared by a released key and a refused request, so both show the same card. S.action is still
// HMI_STG_ACTION_CONFIRM in both cases, which keeps RunConfirm in charge of the card.
void ActionCancelled(void) {
  S.actionProgress = 0;
  S.confirm = HMI_STG_CONFIRM_CANCELLED;
  S.holdCounter = 0;
  S.modal = 0;
  const uint8_t kind = HmiStgActionKind();
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_1_set_cancelled_text,
                        kind == HMI_STG_ACTION_CREATE_SENTREL  ? 317
                        : kind == HMI_STG_ACTION_CLEAR_SENTREL ? 323
                                                               : 368);
  HmiGfxSetValue(HMI_ANIM_settings_menu_1_set_deck, 3);
  HmiGfxMarkChanged();
}

// A system reset returns to its prompt for another try; the other kinds go back to the menu.
void ActionCancelEnds(void) {
  if (HmiStgActionKind() == HMI_STG_ACTION_SYSTEM_RESET) {
    ActionPrompt(366);
  } else {
    LeaveItem();
  }
}

// Sends 0 to end the request that the value 1 began; the screen closes whatever the result. modal
// is cleared here because leaving the item does not do it.
void ActionDoneEnds(void) {
  S.modal = 0;
  HmiStgActionSend(0);
  LeaveItem();
}

void RunConfirm(void) {
  const HmiChartEvent e = Event();
  switch (S.confirm) {
    case HMI_STG_CONFIRM_PROMPT:
      if (e == kEvOkPress) {
        S.confirm = HMI_STG_CONFIRM_HOLDING;
        const uint8_t kind = HmiStgActionKind();
        StartProgress(HMI_ANIM_settings_menu_1_setting_text,
                      kind == HMI_STG_ACTION_CREATE_SENTREL  ? 316
                      : kind == HMI_STG_ACTION_CLEAR_SENTREL ? 322
                                                             : 367,
                      HMI_ANIM_settings_menu_1_set_deck, HMI_ANIM_settings_menu_1_set_width);
        S.actionProgress = 1;
      } else if (e == kEvBackPress) {
        LeaveItem();
      }
      break;
    case HMI_STG_CONFIRM_HOLDING:
      RunHolding(&S.actionProgress, HMI_ANIM_settings_menu_1_set_width, ActionCancelled);
      break;
    case HMI_STG_CONFIRM_CANCELLED:
      RunCancelled(ActionCancelEnds);
      break;
    default: break;
  }
}

void RunAction(void) {
  const HmiChartEvent e = Event();
  if (S.action == HMI_STG_ACTION_CONFIRM) {
    if (e == kEvHoldConfirmed) {
      S.actionProgress = 0;
      S.confirm = 0;
      // Success only when the link took the request.
      if (HmiStgActionSend(1)) {
        // modal is still 1 from StartProgress and stays so until ActionDoneEnds, so the completion
        // screen counts as modal too.
        S.action = HMI_STG_ACTION_DONE;
        HmiStgActionShowDone();
        S.holdCounter = 0;
      } else {
        ActionCancelled();
      }
      return;
    }
    RunConfirm();
    return;
  }
  if (S.action == HMI_STG_ACTION_DONE) {
    if (e == kEvTick) {
      // Tested before counting: with a time of 20 ticks, the 21st tick ends the screen.
      if (S.holdCounter >= HmiStgActionDoneTicks()) {
        ActionDoneEnds();
      } else {
        S.holdCounter = static_cast<uint16_t>(S.holdCounter + 1);
      }
    } else if (IsDismissKey(e)) {
      ActionDoneEnds();
    }
  }
}

// ---- choice lists ------------------------------------------------------------

struct ListOps {
  uint8_t (*isNewChoice)(void);
  uint8_t (*choose)(void);
  void (*up)(void);
  void (*down)(void);
  void (*poll)(void);
  void (*rebuild)(void);
  void (*draw)(void);
  void (*showPopup)(void);
};
constexpr ListOps kFourLine = {HmiStgListIsNewChoice, HmiStgListChoose, HmiStgListUp,      HmiStgListDown,
                               HmiStgListPoll,        HmiStgListRebuild, HmiStgListDraw, HmiStgListShowPopup};
constexpr ListOps kTwoLine = {HmiStgPairIsNewChoice, HmiStgPairChoose, HmiStgPairUp,      HmiStgPairDown,
                              HmiStgPairPoll,        HmiStgPairRebuild, HmiStgPairDraw, HmiStgPairShowPopup};

// Browse rows other than OK: 1 when the event was taken.
bool Browse(const ListOps& ops, HmiChartEvent e) {
  switch (e) {
    case kEvPrevPress: ops.up(); return true;
    case kEvNextPress: ops.down(); return true;
    case kEvBackPress: LeaveItem(); return true;
    // Polling happens only while browsing, so the check mark follows outside changes there but not
    // during a hold, a wait or a pop-up.
    case kEvTick: ops.poll(); return true;
    case kEvUnitsChanged: ops.rebuild(); return true;
    default: return false;
  }
}

// Browse / Chosen / Popup of a press list (two-line, or four-line Plain).
void RunPressList(uint8_t* state, const ListOps& ops) {
  // The state is passed in so that the same code can run S.twoLine, S.plain and the pop-up of a
  // hold list. OK on the choice that is already current goes on to Browse, which ignores it.
  const HmiChartEvent e = Event();
  switch (*state) {
    case HMI_STG_LIST_BROWSE:
      if (e == kEvOkPress && ops.isNewChoice()) {
        if (ops.choose()) {
          *state = HMI_STG_LIST_CHOSEN;
          S.waitCounter = 0;
        } else {
          ops.draw();  // refused: the list stays as it was
        }
      } else {
        Browse(ops, e);
      }
      break;
    case HMI_STG_LIST_CHOSEN:
      // Keys are ignored here, so the wait cannot be cut short; only kEvExit, handled higher up,
      // closes the list sooner.
      if (e == kEvTick) {
        if (S.waitCounter > kWaitTicks) {
          *state = HMI_STG_LIST_POPUP;
          ops.showPopup();
          S.popupCounter = 0;
        } else {
          S.waitCounter = static_cast<uint16_t>(S.waitCounter + 1);
        }
      }
      break;
    case HMI_STG_LIST_POPUP:
      if (e == kEvTick) {
        if (S.popupCounter > kPopupTicks) {
          // By the time this returns, ClearItem has reset the item's state fields, so nothing may
          // write to the state afterwards or it would bring back a closed list.
          LeaveItem();
        } else {
          S.popupCounter = static_cast<uint16_t>(S.popupCounter + 1);
        }
      } else if (IsDismissKey(e)) {
        LeaveItem();
      }
      break;
    default: break;
  }
}

uint16_t HoldText(void) { return ListHoldKind() == HMI_STG_HOLD_SET ? 356 : 366; }

// Also the way back from the cancelled card: the list stays open with the cursor where it was.
void HoldPrompt(void) {
  S.hold = HMI_STG_HOLD_SCREEN;
  S.holdScreen = HMI_STG_CONFIRM_PROMPT;
  S.modal = 0;
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_4_set_hold_text, HoldText());
  HmiGfxSetValue(HMI_ANIM_settings_menu_4_set_deck, 0);
  HmiStgListDraw();
}

// Sets S.holdScreen again because RunHold has already zeroed it when a refused choice leads here;
// a released key comes by the same path.
void HoldCancelled(void) {
  S.listProgress = 0;
  S.hold = HMI_STG_HOLD_SCREEN;
  S.holdScreen = HMI_STG_CONFIRM_CANCELLED;
  S.holdCounter = 0;
  S.modal = 0;
  HmiGfxSetLanguageText(HMI_ANIM_settings_menu_4_set_cancelled_text,
                        ListHoldKind() == HMI_STG_HOLD_SET ? 359 : 368);
  HmiGfxSetValue(HMI_ANIM_settings_menu_4_set_deck, 3);
  HmiGfxMarkChanged();
}

void RunHoldScreen(void) {
  const HmiChartEvent e = Event();
  switch (S.holdScreen) {
    case HMI_STG_CONFIRM_PROMPT:
      // A hold normally starts only for a new choice. HMI_STG_HOLD_RESET also accepts the choice
      // that is already current.
      if (e == kEvOkPress && (HmiStgListIsNewChoice() || ListHoldKind() == HMI_STG_HOLD_RESET)) {
        S.holdScreen = HMI_STG_CONFIRM_HOLDING;
        StartProgress(HMI_ANIM_settings_menu_4_setting_text, ListHoldKind() == HMI_STG_HOLD_SET ? 357 : 367,
                      HMI_ANIM_settings_menu_4_set_deck, HMI_ANIM_settings_menu_4_set_width);
        S.listProgress = 1;
      } else {
        Browse(kFourLine, e);
      }
      break;
    case HMI_STG_CONFIRM_HOLDING:
      // Browse does not run during the hold, so neither keys nor a rebuild can move the cursor.
      // The choice sent at the end is the one that was under it when OK was pressed.
      RunHolding(&S.listProgress, HMI_ANIM_settings_menu_4_set_width, HoldCancelled);
      break;
    case HMI_STG_CONFIRM_CANCELLED:
      RunCancelled(HoldPrompt);
      break;
    default: break;
  }
}

void RunHold(void) {
  const HmiChartEvent e = Event();
  switch (S.hold) {
    case HMI_STG_HOLD_SCREEN:
      if (e == kEvHoldConfirmed) {
        S.listProgress = 0;
        S.holdScreen = 0;
        if (HmiStgListChoose()) {
          // modal stays 1 through this wait and is cleared only when the pop-up comes.
          S.hold = HMI_STG_HOLD_WAIT;
          HmiGfxSetLanguageText(HMI_ANIM_settings_menu_4_set_complete_text,
                                ListHoldKind() == HMI_STG_HOLD_SET ? 358 : 369);
          HmiGfxSetValue(HMI_ANIM_settings_menu_4_set_deck, 2);
          HmiGfxMarkChanged();
          S.waitCounter = 0;
        } else {
          HoldCancelled();
        }
        return;
      }
      RunHoldScreen();
      break;
    case HMI_STG_HOLD_WAIT:
      if (e == kEvTick) {
        if (S.waitCounter > kWaitTicks) {
          S.hold = HMI_STG_HOLD_POPUP;
          S.modal = 0;
          HmiStgListShowPopup();
          S.popupCounter = 0;
        } else {
          S.waitCounter = static_cast<uint16_t>(S.waitCounter + 1);
        }
      }
      break;
    case HMI_STG_HOLD_POPUP: {
      // A throwaway state is enough: the pop-up branch only counts ticks in S.popupCounter or
      // leaves the item, and never writes the state back.
      uint8_t popup = HMI_STG_LIST_POPUP;
      RunPressList(&popup, kFourLine);
      break;
    }
    default: break;
  }
}

// The list must already be open, since the hold kind comes from stStgList.item and decides between
// a press list and a hold list.
void EnterFourLine(void) {
  S.item = HMI_STG_ITEM_FOUR_LINE;
  if (ListHoldKind() == HMI_STG_HOLD_NONE) {
    S.fourLine = HMI_STG_FOUR_PLAIN;
    S.plain = HMI_STG_LIST_BROWSE;
    S.modal = 0;
    // Deck 4 goes with a list that needs no hold; the prompt, holding, complete and cancelled
    // cards use 0, 1, 2 and 3.
    HmiGfxSetValue(HMI_ANIM_settings_menu_4_set_deck, 4);
    HmiStgListDraw();
  } else {
    S.fourLine = HMI_STG_FOUR_HOLD;
    HoldPrompt();
  }
}

void EnterTwoLine(void) {
  S.item = HMI_STG_ITEM_TWO_LINE;
  S.twoLine = HMI_STG_LIST_BROWSE;
  S.modal = 0;
  HmiStgPairDraw();
}

void RunItem(void) {
  // Tested before the item's own state, so leaving works from whichever screen of the item sent
  // it.
  if (Event() == kEvLeaveItem) {
    HmiStgMenuRefresh();
    ClearItem();
    S.shown = HMI_STG_SHOWN_MENU;
    HmiStgMenuDraw();
    return;
  }
  switch (S.item) {
    case HMI_STG_ITEM_ACTION: RunAction(); break;
    case HMI_STG_ITEM_TWO_LINE: RunPressList(&S.twoLine, kTwoLine); break;
    case HMI_STG_ITEM_FOUR_LINE:
      if (S.fourLine == HMI_STG_FOUR_PLAIN) {
        RunPressList(&S.plain, kFourLine);
      } else if (S.fourLine == HMI_STG_FOUR_HOLD) {
        RunHold();
      }
      break;
    default: break;
  }
}

void RunMenu(void) {
  switch (Event()) {
    case kEvOkPress:
    case kEvForwardPress: {
      // Taken from the row before it is opened. A type other than the two list types leads to
      // EnterAction.
      const uint8_t type = HmiStgMenuItemScreenType();
      if (HmiStgMenuOpenItem()) {
        S.shown = HMI_STG_SHOWN_ITEM;
        if (type == HMI_STG_SCREEN_FOUR_LINE) {
          EnterFourLine();
        } else if (type == HMI_STG_SCREEN_TWO_LINE) {
          EnterTwoLine();
        } else {
          EnterAction();
        }
      } else {
        // The row did not open as an item, so OK or Forward is passed to the menu itself.
        HmiStgMenuEnter();
      }
      break;
    }
    case kEvBackPress:
      if (HmiStgMenuIsMain()) {
        // May close this chart before it returns.
        hmi_system_model_requestScreen(HMI_SCREEN_MAIN_MENU);
      } else {
        HmiStgMenuGoParent();
        HmiStgMenuDraw();
      }
      break;
    case kEvPrevPress: HmiStgMenuUp(); break;
    case kEvNextPress: HmiStgMenuDown(); break;
    default: break;
  }
}

void CloseShown(void) {
  // An action's completion screen closed early still ends its request.
  if (S.shown == HMI_STG_SHOWN_ITEM && S.item == HMI_STG_ITEM_ACTION && S.action == HMI_STG_ACTION_DONE) {
    HmiStgActionSend(0);
  }
  // Must come after the test above, which reads S.item and S.action.
  ClearItem();
  S.shown = 0;
  S.modal = 0;
  S.app = HMI_APP_IDLE;
}

void EnterShown(void) {
  HmiGfxSetValue(HMI_ANIM_icons_gears_deck, 1);
  HmiGfxSetValue(HMI_ANIM_odo_deck, 1);
  HmiGfxSetValue(HMI_ANIM_tell_tales_deck, 1);
  HmiGfxMarkChanged();
  S.modal = 0;
  // Each entry starts from the main menu, wherever the last visit ended.
  HmiStgMenuGoMain();
  S.app = HMI_APP_SHOWN;
  S.shown = HMI_STG_SHOWN_MENU;
  HmiStgMenuDraw();
}

void RunInput(HmiChartEvent event) { HmiChartSend(&_sfEvent_hmi_settings_model_, event, hmi_settings_model_active); }

}  // namespace

void hmi_settings_model_active(void) {
  if (S.top != HMI_TOP_ACTIVE) return;
  const HmiChartEvent e = Event();
  if (S.app == HMI_APP_IDLE) {
    if (e == kEvEnter) EnterShown();
    return;
  }
  if (S.app != HMI_APP_SHOWN) return;
  // Placed ahead of the menu and item handlers so that an exit closes the settings from whatever
  // depth they are at.
  if (e == kEvExit) {
    CloseShown();
    return;
  }
  if (S.shown == HMI_STG_SHOWN_MENU) {
    RunMenu();
  } else if (S.shown == HMI_STG_SHOWN_ITEM) {
    RunItem();
  }
}

void hmi_settings_model_init(void) { _sfEvent_hmi_settings_model_ = HMI_EVENT_NONE; }

// Clears S.active as well, so the next gateway call counts as the first one again.
void hmi_settings_model_init_data(void) { S = HmiSettingsChartState{}; }

void hmi_settings_model_gateway(void) {
  // The first call only wakes the chart and drops its event, so kEvStart takes effect from the
  // second call on.
  if (!S.active) {
    S.active = 1;
    S.top = HMI_TOP_WAITING;
    return;
  }
  if (S.top == HMI_TOP_WAITING) {
    if (Event() == kEvStart) {
      S.top = HMI_TOP_ACTIVE;
      S.app = HMI_APP_IDLE;
      S.modal = 0;
    }
    return;
  }
  hmi_settings_model_active();
}

namespace {
void Send(HmiChartEvent event) { HmiChartSend(&_sfEvent_hmi_settings_model_, event, hmi_settings_model_gateway); }
}  // namespace

void hmi_settings_model_start(void) { Send(kEvStart); }
void hmi_settings_model_tick(void) { Send(kEvTick); }
void hmi_settings_model_enter(void) { Send(kEvEnter); }
void hmi_settings_model_exit(void) { Send(kEvExit); }
void hmi_settings_model_unitsChanged(void) { Send(kEvUnitsChanged); }

namespace {
// Key input: action code 0..3 to this chart's event, 255 for none.
void KeyInput(uint8_t action, HmiChartEvent release, HmiChartEvent press, HmiChartEvent hold, HmiChartEvent long_hold) {
  // Stays at none for an unknown action code, or where the key has no event for that action, and
  // then nothing is sent.
  HmiChartEvent e = HMI_EVENT_NONE;
  switch (action) {
    case HMI_KEY_ACTION_RELEASE: e = release; break;
    case HMI_KEY_ACTION_PRESS: e = press; break;
    case HMI_KEY_ACTION_HOLD: e = hold; break;
    case HMI_KEY_ACTION_LONG: e = long_hold; break;
    default: break;
  }
  if (e != HMI_EVENT_NONE) RunInput(e);
}
}  // namespace

void hmi_settings_model_onKeyPrev(uint8_t action) {
  KeyInput(action, kEvPrevRelease, kEvPrevPress, HMI_EVENT_NONE, kEvPrevLong);
}
void hmi_settings_model_onKeyForward(uint8_t action) {
  KeyInput(action, kEvForwardRelease, kEvForwardPress, HMI_EVENT_NONE, kEvForwardLong);
}
// The only key that passes on a hold event; the others give HMI_EVENT_NONE for it.
void hmi_settings_model_onKeyOk(uint8_t action) { KeyInput(action, kEvOkRelease, kEvOkPress, kEvOkHold, kEvOkLong); }
void hmi_settings_model_onKeyBack(uint8_t action) {
  KeyInput(action, kEvBackRelease, kEvBackPress, HMI_EVENT_NONE, kEvBackLong);
}
void hmi_settings_model_onKeyNext(uint8_t action) {
  KeyInput(action, kEvNextRelease, kEvNextPress, HMI_EVENT_NONE, kEvNextLong);
}

// Reads 1 from the OK press that starts a hold until it is cancelled, its completion ends, the
// list's pop-up comes or the chart exits.
uint8_t hmi_settings_model_isModal(void) { return S.modal == 1 ? 1 : 0; }
