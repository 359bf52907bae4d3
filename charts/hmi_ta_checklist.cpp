// The trailer connection checklists: a type page, then each type's questions
// in a fixed order; the brake gain question closes the order only on a
// vehicle with a trailer brake controller.
#include "charts/hmi_ta_options.h"
#include "charts/hmi_truck_apps_model_data.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"

namespace {

// Runs the trailer checklists as a two-level state machine held in the shared options state:
// checklistStep 0 is the type page, and a step from 1 up is a question of the type in
// checklistType. HmiTaOpenChecklist starts it, HmiTaChecklistRun then handles one event per call,
// and HmiTaLeaveChecklist puts the drawing and the state back. The questions are constant tables,
// so a move leaves the present question, which undoes its layout and blinking, and then enters the
// next, which draws its texts and icon. Ticks go to the icon animation and the brake displays
// instead of the rows.
HmiTaOptionsState& O = stHmiTaOptions;

constexpr uint16_t kTextBlank28 = 28;
constexpr uint16_t kTextPressOkToConfirm = 8;
constexpr uint8_t kIconPeriod = 10;

// Question flags.
constexpr uint8_t kFirst = 1;      // the type's first question: truck_apps_deck := 3
constexpr uint8_t kLights = 2;     // the four light texts
constexpr uint8_t kTwoLines = 4;   // the two-line layout; leaving it gives the one-line layout back
constexpr uint8_t kOneLine = 8;    // entering sets the one-line layout
// AskedCount drops the last table entry without looking at this flag, so a question carrying it
// must stay last in its table.
constexpr uint8_t kBrakeGain = 16; // asked only with a trailer brake controller

struct Question {
  uint8_t number;  // value of the Steps child
  uint16_t text, second;  // second 0: text 28
  uint8_t icon;
  uint8_t frames;  // 0 a fixed icon; else blinking from `icon`
  uint8_t flags;
};

// Forward order (Next / OK); Prev walks it backwards.
constexpr Question kConventional[] = {
    {1, 6, 7, 7, 10, kFirst},  {2, 11, 0, 1, 0, 0},      {3, 12, 13, 2, 0, kLights}, {5, 21, 0, 4, 0, 0},
    {7, 9, 0, 40, 7, 0},       {4, 10, 0, 33, 7, 0},     {6, 18, 0, 5, 0, kBrakeGain},
};
constexpr Question kFifthWheel[] = {
    {2, 22, 0, 24, 4, kFirst}, {6, 24, 25, 0, 0, kTwoLines}, {1, 11, 0, 1, 0, 0}, {4, 12, 13, 2, 0, kLights | kOneLine},
    {3, 23, 0, 28, 5, 0},      {8, 20, 0, 6, 0, 0},          {5, 10, 0, 33, 7, 0}, {7, 18, 0, 5, 0, kBrakeGain},
};
constexpr Question kGooseneck[] = {
    {2, 26, 0, 17, 7, kFirst}, {1, 11, 0, 1, 0, 0}, {4, 12, 13, 2, 0, kLights}, {6, 27, 0, 3, 0, 0},
    {3, 23, 0, 28, 5, 0},      {8, 20, 0, 6, 0, 0}, {5, 10, 0, 33, 7, 0},       {7, 18, 0, 5, 0, kBrakeGain},
};

struct Type {
  const Question* questions;
  uint8_t count;  // with the brake gain question, the last
};
constexpr Type kTypes[3] = {{kConventional, 7}, {kFifthWheel, 8}, {kGooseneck, 8}};

// A type outside 1 to 3, such as the 0 set while the checklist is being opened, falls back to the
// first table, so the index stays in range.
const Type& CurrentType(void) {
  return kTypes[(O.checklistType >= 1 && O.checklistType <= 3 ? O.checklistType : 1) - 1];
}

// Questions asked now: the brake gain question only with a brake controller.
uint8_t AskedCount(const Type& t) {
  return HmiRxGetTrailerBrakeCtrlAvailable() == 1 ? t.count : static_cast<uint8_t>(t.count - 1);
}

void ShowTypes(uint8_t line) {
  HmiTaClearConnectionPage();
  HmiGfxSetValue(HMI_ANIM_shared_menu_1_deck, 1);
  HmiGfxSetValue(HMI_ANIM_shared_menu_1_icons, 4);
  HmiGfxSetValue(HMI_ANIM_shared_menu_1_selection, line);
  HmiGfxSetLanguageText(HMI_ANIM_shared_menu_1_title_text, 1);
  HmiGfxSetLanguageText(HMI_ANIM_shared_menu_1_subtitle_text, 2);
  HmiGfxSetLanguageText(HMI_ANIM_shared_menu_1_line_1_text, 3);
  HmiGfxSetLanguageText(HMI_ANIM_shared_menu_1_line_2_text, 4);
  HmiGfxSetLanguageText(HMI_ANIM_shared_menu_1_line_3_text, 5);
  HmiGfxMarkChanged();
}

// Selecting of a type cursor; nothing when it is already there.
void HmiTaShowChecklistTypes(uint8_t type) {
  // This guard is why HmiTaOpenChecklist zeroes checklistType first: with type 1 left over and
  // step 0, the page would not be drawn.
  if (O.checklistType == type && O.checklistStep == 0) return;
  O.checklistType = type;
  O.checklistStep = 0;
  O.checklistBlinking = 0;
  ShowTypes(type);
}

// Steps count from 1, so step 3 reads questions[2]. LeaveQuestion must have run for the previous
// question, since entering does not undo the two-line layout unless the new question has kOneLine.
void EnterQuestion(uint8_t step) {
  const Type& t = CurrentType();
  const Question& q = t.questions[step - 1];
  O.checklistStep = step;
  HmiGfxSetLanguageText(HMI_ANIM_connection_1_text, q.text);
  HmiGfxSetLanguageText(HMI_ANIM_connection_2_text, q.second != 0 ? q.second : kTextBlank28);
  HmiGfxSetLanguageText(HMI_ANIM_connection_3_text, kTextPressOkToConfirm);
  HmiGfxSetValue(HMI_ANIM_connection_icons_animation, q.icon);
  O.checklistBlinking = q.frames != 0;
  // The first icon is already on screen here; the animation draws it again at tick 10 and moves to
  // the second frame at tick 20.
  if (q.frames != 0) HmiTaStartIconAnimation(HMI_ANIM_connection_icons_animation, kIconPeriod, q.frames, q.icon);
  if (q.flags & kLights) {
    HmiGfxSetLanguageText(HMI_ANIM_connection_lights_1_text, 14);
    HmiGfxSetLanguageText(HMI_ANIM_connection_lights_2_text, 15);
    HmiGfxSetLanguageText(HMI_ANIM_connection_lights_3_text, 16);
    HmiGfxSetLanguageText(HMI_ANIM_connection_lights_4_text, 17);
  }
  if (q.flags & kTwoLines) HmiTaSetConnectionTextMode(1);
  if (q.flags & kOneLine) HmiTaSetConnectionTextMode(0);
  if (q.flags & kFirst) HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 3);
  HmiGfxMarkChanged();
}

// Needs checklistStep of at least 1, because step 0 would index before the table.
void LeaveQuestion(void) {
  const Question& q = CurrentType().questions[O.checklistStep - 1];
  if (q.flags & kTwoLines) HmiTaSetConnectionTextMode(0);
  O.checklistBlinking = 0;
}

void SelectingRow(HmiChartEvent e) {
  const uint8_t type = O.checklistType;
  switch (e) {
    case HMI_TA_EVENT_PREV_PRESS: HmiTaShowChecklistTypes(type == 1 ? 3 : static_cast<uint8_t>(type - 1)); return;
    case HMI_TA_EVENT_NEXT_PRESS: HmiTaShowChecklistTypes(type == 3 ? 1 : static_cast<uint8_t>(type + 1)); return;
    case HMI_TA_EVENT_OK_PRESS:
    case HMI_TA_EVENT_FORWARD_PRESS:
      HmiGfxSetValue(HMI_ANIM_shared_menu_1_deck, 0);
      HmiGfxSetValue(HMI_ANIM_shared_menu_1_icons, 0);
      HmiGfxMarkChanged();
      EnterQuestion(1);
      return;
    case HMI_TA_EVENT_BACK_PRESS:
      HmiTaShowOptionsPage1();
      HmiTaLeaveChecklist();
      O.screen = HMI_TA_SCREEN_MENU;
      // HmiTaEnterOptions picks the item from T.optionsItem, which still holds the checklist entry
      // from when the menu cursor landed on it.
      HmiTaEnterOptions();
      return;
    default: return;
  }
}

void QuestionRow(HmiChartEvent e) {
  const uint8_t step = O.checklistStep;
  switch (e) {
    case HMI_TA_EVENT_PREV_PRESS: {
      // The brake controller is read when the move depends on it.
      const uint8_t target = step == 1 ? AskedCount(CurrentType()) : static_cast<uint8_t>(step - 1);
      LeaveQuestion();
      EnterQuestion(target);
      return;
    }
    case HMI_TA_EVENT_NEXT_PRESS:
    case HMI_TA_EVENT_OK_PRESS: {
      const uint8_t count = CurrentType().count;
      // The brake controller is asked about only when the next step would be the brake gain
      // question. With 8 questions and no controller, step 7 gets last = 7 and ends the list; at
      // step 8 last stays 8, so losing the controller there still leaves a valid end.
      const uint8_t last = step + 1 == count ? AskedCount(CurrentType()) : count;
      if (step >= last) {
        // At the end OK sends the trailer event, while Next starts again at question 1.
        if (e == HMI_TA_EVENT_OK_PRESS) {
          LeaveQuestion();
          hmi_truck_apps_model_sendTrailerEvent();
          return;
        }
        LeaveQuestion();
        EnterQuestion(1);
        return;
      }
      LeaveQuestion();
      EnterQuestion(static_cast<uint8_t>(step + 1));
      return;
    }
    case HMI_TA_EVENT_BACK_PRESS: {
      LeaveQuestion();
      const uint8_t type = O.checklistType;
      O.checklistType = 0;  // Selecting of the same type, drawn again
      HmiTaShowChecklistTypes(type);
      return;
    }
    default: return;
  }
}

}  // namespace

void HmiTaSetConnectionTextMode(uint8_t two_lines) {
  // The value combines two choices: 0 or 1 for the layout plus 2 for language 1, so two lines in
  // that language give 3.
  const uint8_t spanish = HmiLngGetLanguage() == 1 ? 2 : 0;
  HmiGfxSetValue(HMI_ANIM_connection_text_mode, static_cast<uint16_t>((two_lines != 0 ? 1 : 0) + spanish));
}

void HmiTaStartIconAnimation(uint16_t animation, uint8_t period, uint8_t frame_count, uint8_t first_frame) {
  O.icon.iconAnimIndex = animation;
  O.icon.iconPeriod = period;
  O.icon.iconFrameCount = frame_count;
  O.icon.iconFirstFrame = first_frame;
  O.icon.iconFrame = 0;
  O.icon.iconTicks = 0;
}

// The counter advances before the test, so a period of 10 draws on the tenth call. For icon 24
// with 4 frames the drawn values run 24, 25, 26, 27; iconFrame then stands at 4 and wraps to 0 at
// the next draw.
void HmiTaStepIconAnimation(void) {
  ++O.icon.iconTicks;
  if (O.icon.iconTicks < O.icon.iconPeriod) return;
  if (O.icon.iconFrame >= O.icon.iconFrameCount) O.icon.iconFrame = 0;
  O.icon.iconTicks = 0;
  HmiGfxSetValue(O.icon.iconAnimIndex, static_cast<uint16_t>(O.icon.iconFirstFrame + O.icon.iconFrame));
  ++O.icon.iconFrame;
  HmiGfxMarkChanged();
}

void HmiTaOpenChecklist(void) {
  HmiGfxSetValue(HMI_ANIM_scroll_bar_deck, 0);
  HmiGfxMarkChanged();
  HmiTaUpdateBrakeGain(1);
  HmiTaUpdateBrakeOutput(1);
  HmiGfxSetValue(HMI_ANIM_icons_gears_deck, 1);
  HmiGfxSetValue(HMI_ANIM_main_icons_display, 0);
  HmiGfxSetValue(HMI_ANIM_odo_deck, 1);
  HmiGfxSetValue(HMI_ANIM_tell_tales_deck, 1);
  HmiGfxMarkChanged();
  O.screen = HMI_TA_SCREEN_OPEN;
  O.checklistType = 0;
  HmiTaShowChecklistTypes(1);
}

void HmiTaChecklistRun(void) {
  const HmiChartEvent e = _sfEvent_hmi_truck_apps_model_;
  if (e == HMI_TA_EVENT_TICK) {
    if (O.checklistStep != 0 && O.checklistBlinking) HmiTaStepIconAnimation();
    HmiTaUpdateBrakeGain(0);
    HmiTaUpdateBrakeOutput(0);
    return;
  }
  if (O.checklistStep == 0) {
    SelectingRow(e);
  } else {
    QuestionRow(e);
  }
}

void HmiTaLeaveChecklist(void) {
  // LeaveQuestion reads both type and step, so it must come before they are cleared.
  if (O.checklistStep != 0) LeaveQuestion();
  O.checklistType = 0;
  O.checklistStep = 0;
  O.checklistBlinking = 0;
  HmiGfxSetValue(HMI_ANIM_shared_menu_1_deck, 0);
  HmiGfxSetValue(HMI_ANIM_shared_menu_1_icons, 0);
  HmiGfxMarkChanged();
}
