// The graphics task: opens the runtime, resolves the animation names and
// executes the display requests in order.
#include "platform/hmi_gfx_task.h"

#include "egl/drv_display.h"
#include "platform/hmi_logic.h"
#include "runtime/nv_client.h"
#include "vehicle_data/hmi_lng.h"

int32_t iGfxAnimationIds[HMI_GFX_ANIMATION_COUNT];
uint8_t bGfxFirstRedrawDone = 0;
int GfxConnectID = -1;
OsHandle GfxTaskID = OS_INVALID_HANDLE;
OsHandle GfxQueueID = OS_INVALID_HANDLE;

namespace {
uint16_t arg16(uint32_t word) { return static_cast<uint16_t>(word & 0xFFFFu); }

// Out-of-range indexes have no animation: they reach the runtime as id -1,
// which it ignores.
int32_t animation_id(uint16_t index) { return index < HMI_GFX_ANIMATION_COUNT ? iGfxAnimationIds[index] : -1; }

void send_value(uint16_t index, int value) { _NvSendEventById(GfxConnectID, animation_id(index), value); }
}  // namespace

// The queue is created before the task starts because the task's loop reads from GfxQueueID. Its
// messages are five words long, the size of HmiGfxRequest. If the task cannot be created, there is
// no queue either.
void HmiGfxTaskCreate(void) {
  GfxTaskID = os_task_create(0xFFFF, 12, HmiGfxTaskEntry, 0);
  if (GfxTaskID == OS_INVALID_HANDLE) return;
  GfxQueueID = os_message_queue_create("HMI Graphics Task Q", GfxTaskID, 150, 5);
  os_task_start(GfxTaskID);
}

// Ready is posted after the design is loaded, so the logic task starts its 50 ms tick with the
// animation ids already resolved.
void HmiGfxTaskEntry(void) {
  HmiGfxLoadDesign();
  HmiLogicPostGfxReady();
  HmiGfxTaskLoop();
}

void HmiGfxTaskLoop(void) {
  for (;;) HmiGfxProcessRequests();
}

// The order matters: the name look-up needs the connection, and send_value needs both the
// connection and the filled id table.
void HmiGfxLoadDesign(void) {
  GfxConnectID = _NvOpenConnection("..\\nuvra\\design\\hmi.dsn", "..\\nuvra\\design\\hmi.rtm", 0, 0, nullptr);
  for (uint16_t i = 0; i < HMI_GFX_ANIMATION_COUNT; ++i)
    iGfxAnimationIds[i] = _NvEventId(GfxConnectID, strGfxAnimations[i]);
  _NvSetCaching(GfxConnectID, 1);
  send_value(HMI_ANIM_truck_apps_alpha_layer, 0);
  send_value(HMI_ANIM_icons_gears_deck, 1);
  send_value(HMI_ANIM_icons_gears_deck, 0);
  send_value(HMI_ANIM_cursor_display, 1);
}

// One message event drains the queue until it is empty, executing the requests in the order they
// are taken out.
void HmiGfxProcessRequests(void) {
  if (os_event_wait(GfxTaskID) != OS_EVENT_MESSAGE) return;
  HmiGfxRequest request;
  while (os_message_queue_get(GfxQueueID, &request.command) == 1) HmiGfxExecute(&request);
}

void HmiGfxExecute(const HmiGfxRequest* request) {
  uint16_t a0 = arg16(request->arg[0]);
  uint16_t a1 = arg16(request->arg[1]);
  uint16_t a2 = arg16(request->arg[2]);
  switch (request->command) {
    case GFX_CMD_SET_VALUE:
      send_value(a0, a1);
      break;
    case GFX_CMD_SCROLL_BAR:
    case GFX_CMD_WARNING_SCROLL_BAR:
      HmiGfxDrawScrollBar(a0, a1, a2, request->command);
      break;
    case GFX_CMD_LANGUAGE_TEXT: {
      if (a1 >= HMI_LNG_TEXT_COUNT) break;
      // The language is read when the request is executed, not when it was posted, so a request
      // still waiting during a language change shows the new language.
      uint8_t language = u8LngCurrentLanguageID.load(std::memory_order_relaxed);
      if (language >= HMI_LNG_LANGUAGE_COUNT) break;
      _NvSendTextById(GfxConnectID, animation_id(a0), pstrLngTextTable[language][a1]);
      break;
    }
    case GFX_CMD_QUEUED_TEXT: {
      char text[HMI_GFX_QUEUED_TEXT_MAX + 1];
      if (HmiGfxReadQueuedText(a1, text)) _NvSendTextById(GfxConnectID, animation_id(a0), text);
      break;
    }
    case GFX_CMD_REDRAW:
      _NvFlush(GfxConnectID);
      // Layer 1 is turned off once, and after the first flush rather than before it.
      if (!bGfxFirstRedrawDone) {
        bGfxFirstRedrawDone = 1;
        drv_disable_layer1();
      }
      break;
    default:
      break;
  }
}

// Works out cursor length and position in track units. Example with layout 0, count 8, current 3:
// the track is 180 and 4 extra slots make 12, so the cursor is 180 / 12 * 4 = 60 and the room left
// is 120. The step is 120 / 7 = 17 with 1 left over, which puts the cursor at 2 * 17 + 1 = 35.
void HmiGfxDrawScrollBar(uint16_t layout, uint16_t count, uint16_t current, uint32_t command) {
  uint16_t track = 160;
  uint16_t config = 3;
  if (layout <= 1) {
    track = 180;
    config = 0;
  } else if (layout <= 3) {
    config = 1;
  } else if (layout <= 5) {
    config = 2;
  }
  uint16_t extra = (layout <= 6 && layout % 2 == 0) ? 4 : 0;

  // Computed in 32 bits so that a count near 65535 plus the extra 4 does not wrap to a small
  // number.
  uint32_t slots = uint32_t{count} + extra;
  // No items and no extra room: the cursor fills the track.
  uint16_t cursor = slots == 0 ? track : static_cast<uint16_t>((track / slots) * 4u);
  if (cursor > track) cursor = track;

  // The limits come after the cursor length, which uses the count as given. The lower limit of 2
  // keeps the divisor count - 1 from being zero.
  if (count > 64) count = 64;
  if (count < 2) count = 2;
  if (current > count) current = count;
  if (current == 0) current = 1;

  uint16_t room = static_cast<uint16_t>(track - cursor);
  uint16_t step = static_cast<uint16_t>(room / (count - 1));
  uint16_t position = static_cast<uint16_t>((current - 1) * step);
  // The remainder of the division is added back, so the last item ends exactly at room: in the
  // example 7 * 17 + 1 = 120.
  if (current > 1) {
    uint16_t rest = static_cast<uint16_t>(room - (count - 1) * step);
    position = static_cast<uint16_t>(position + (current < rest ? current : rest));
  }

  bool warning = command == GFX_CMD_WARNING_SCROLL_BAR;
  send_value(warning ? HMI_ANIM_warnings_scroll_bar_config : HMI_ANIM_scroll_bar_config, config);
  send_value(warning ? HMI_ANIM_warnings_scroll_bar_cursor_clip_height : HMI_ANIM_scroll_bar_cursor_clip_height,
             static_cast<int16_t>(cursor - 5));
  send_value(warning ? HMI_ANIM_warnings_scroll_bar_cursor_position : HMI_ANIM_scroll_bar_cursor_position, position);
}
