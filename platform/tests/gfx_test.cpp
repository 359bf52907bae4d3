// Display requests and the graphics loop against a recording runtime.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/entry.h"
#include "board/sim.h"
#include "platform/hmi_gfx_task.h"
#include "platform/tests/fakes.h"
#include "vehicle_data/hmi_lng.h"

namespace {

// Gives animation i the runtime id 1000 + i, so an expected id such as 1006 reads directly as
// index 6. Index 290 gets -1 to act as an animation without a runtime id.
void resolve_ids() {
  for (int i = 0; i < HMI_GFX_ANIMATION_COUNT; ++i) iGfxAnimationIds[i] = i == 290 ? -1 : 1000 + i;
}

void execute(uint32_t cmd, uint32_t a0, uint32_t a1 = 0, uint32_t a2 = 0) {
  HmiGfxRequest r = {cmd, 3, {a0, a1, a2}};
  HmiGfxExecute(&r);
}

struct ScrollCase {
  uint16_t layout, count, current;
  int config, cursor, position;
};

TEST(ScrollBar, WorkedValuesOnBothCommands) {
  resolve_ids();
  const ScrollCase cases[] = {
      {0, 10, 1, 0, 43, 0},    {0, 10, 3, 0, 43, 31},  {0, 10, 10, 0, 43, 132},
      {4, 3, 3, 2, 83, 72},    {6, 100, 50, 3, -1, 128},
      // count 1 drawn as 2 items, current 0 as item 1
      {1, 1, 0, 0, 175, 0},    {0, 100, 64, 0, -1, 176},
      // count + extra = 0: the cursor fills the track
      {1, 0, 1, 0, 175, 0},    {3, 0, 5, 1, 155, 0},
  };
  for (uint32_t cmd : {GFX_CMD_SCROLL_BAR, GFX_CMD_WARNING_SCROLL_BAR}) {
    // The two commands drive separate runs of three consecutive animations, config, cursor and
    // position, starting at 340 or 221. The same rows must give the same three values on both.
    int base = cmd == GFX_CMD_SCROLL_BAR ? 340 : 221;
    for (const auto& c : cases) {
      fakes::events.clear();
      execute(cmd, c.layout, c.count, c.current);
      // An assert, because the checks below index three events and would read past the end of a
      // shorter list.
      ASSERT_EQ(fakes::events.size(), 3u);
      SCOPED_TRACE(std::to_string(c.layout) + "," + std::to_string(c.count) + "," + std::to_string(c.current));
      EXPECT_EQ(fakes::events[0].id, 1000 + base);
      EXPECT_EQ(fakes::events[0].value, c.config);
      EXPECT_EQ(fakes::events[1].id, 1001 + base);
      EXPECT_EQ(fakes::events[1].value, c.cursor);
      EXPECT_EQ(fakes::events[2].id, 1002 + base);
      EXPECT_EQ(fakes::events[2].value, c.position);
    }
  }
}

TEST(GraphicsLoop, ValuesTextsAndRangeChecks) {
  resolve_ids();
  execute(GFX_CMD_SET_VALUE, HMI_ANIM_main_deck, 65535);
  execute(GFX_CMD_SET_VALUE, 290, 1);                 // no runtime id
  execute(GFX_CMD_SET_VALUE, 406, 1);                 // no such animation
  execute(GFX_CMD_SET_VALUE, 0x10000 + 5, 0x20007);   // arguments are 16-bit
  execute(9, 1, 1);                                   // unknown command
  // Five requests give four events: an animation with no id or out of range is still sent, with id
  // -1, and only the unknown command sends nothing. In the fourth request 0x10005 is cut to 5 and
  // 0x20007 to 7.
  ASSERT_EQ(fakes::events.size(), 4u);
  EXPECT_EQ(fakes::events[0].id, 1006);
  EXPECT_EQ(fakes::events[0].value, 65535);
  EXPECT_EQ(fakes::events[1].id, -1);
  EXPECT_EQ(fakes::events[2].id, -1);
  EXPECT_EQ(fakes::events[3].id, 1005);
  EXPECT_EQ(fakes::events[3].value, 7);

  execute(GFX_CMD_LANGUAGE_TEXT, HMI_ANIM_main_trip_text, 739);
  execute(GFX_CMD_LANGUAGE_TEXT, HMI_ANIM_main_trip_text, 740);  // no such text: nothing
  ASSERT_EQ(fakes::texts.size(), 1u);
  // The text reads language:id, so 0:739 is text 739 in language 0, sent to the animation with
  // index 9.
  EXPECT_EQ(fakes::texts[0], (std::pair<int, std::string>{1009, "0:739"}));
}

TEST(GraphicsLoop, LanguageChangeBeforeExecutionShowsTheNewLanguage) {
  resolve_ids();
  // The request carries the text id 35 and not the string, so the language is looked up when the
  // request is executed.
  HmiGfxRequest r = {GFX_CMD_LANGUAGE_TEXT, 2, {HMI_ANIM_main_trip_text, 35, 0}};
  // Posted while English is current, executed after the switch to French.
  HmiLngSetLanguage(2);
  HmiGfxExecute(&r);
  ASSERT_EQ(fakes::texts.size(), 1u);
  EXPECT_EQ(fakes::texts[0].second, "2:35");
}

TEST(GraphicsLoop, LayerOneOffOnTheFirstRedrawOnly) {
  resolve_ids();
  for (int i = 0; i < 3; ++i) execute(GFX_CMD_REDRAW, 0);
  EXPECT_EQ(fakes::flushes, 3);
  EXPECT_EQ(fakes::layer1_offs, 1);
  EXPECT_EQ(bGfxFirstRedrawDone, 1);
}

TEST(StringRing, WrapsAndBoundsEveryCopy) {
  resolve_ids();
  EXPECT_EQ(HmiGfxQueueText("first"), 1);  // the first text goes to slot 1
  // Fills slots 2 to 49 with 48 texts, leaving the index on the last slot, so that the next text
  // has to wrap to slot 0.
  for (int i = 2; i < 50; ++i) HmiGfxQueueText("x");
  EXPECT_EQ(u16GfxQIndex, 49);
  EXPECT_EQ(HmiGfxQueueText("wrapped"), 0);
  EXPECT_EQ(HmiGfxQueueText(nullptr), 0);  // a null text re-sends the slot written last

  std::string longest(300, 'a');
  // The null text did not advance the index, so this one lands in slot 1 over "first". Slot 0
  // keeps "wrapped", which the last check of this test reads.
  uint16_t slot = HmiGfxQueueText(longest.c_str());
  size_t stored = 0;
  while (stored < HMI_GFX_SLOT_SIZE && strGfxLabelStrQueue[slot][stored].load() != '\0') ++stored;
  EXPECT_EQ(stored, 254u);  // cut to the slot

  char out[HMI_GFX_QUEUED_TEXT_MAX + 2];
  // The fill makes an overrun visible: 30 characters and the terminator take out[0] to out[30], so
  // out[31] must still be '#'.
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(HmiGfxReadQueuedText(slot, out), 1);
  EXPECT_EQ(std::string(out), std::string(30, 'a'));  // cut to 30 for the runtime
  EXPECT_EQ(out[31], '#');
  EXPECT_EQ(HmiGfxReadQueuedText(50, out), 0);
  EXPECT_EQ(HmiGfxReadQueuedText(1, nullptr), 0);

  execute(GFX_CMD_QUEUED_TEXT, HMI_ANIM_etm_line_1_text, 0);
  execute(GFX_CMD_QUEUED_TEXT, HMI_ANIM_etm_line_1_text, 50);  // no such slot: nothing
  ASSERT_EQ(fakes::texts.size(), 1u);
  EXPECT_EQ(fakes::texts[0], (std::pair<int, std::string>{1337, "wrapped"}));
}

TEST(GraphicsTask, LoadsTheDesignThenDrainsItsQueueInOrder) {
  // The requests are posted from inside the first logic tick, so they pass through the real queue
  // to the graphics task instead of being executed directly as in the tests above.
  fakes::on_tick = [](int tick) {
    if (tick != 1) return;
    HmiGfxSetValue(HMI_ANIM_main_deck, 3);
    HmiGfxSetText(HMI_ANIM_etm_line_2_text, "abc");
    HmiGfxSetLanguageText(HMI_ANIM_main_settings_text, 38);
    HmiGfxSetScrollBar(0, 10, 3);
    HmiGfxMarkChanged();
  };
  board::start(board::Clock::Virtual);
  board::run_program(hmi_program_main);
  // The design is ready at 20 ms and ticks follow every 50 ms, so 80 ms covers the tick at 70 ms
  // and ends before the one at 120 ms.
  board::run_for(80 * board::kNsPerMs);
  // The initial values, then the tick's requests in order.
  std::vector<std::pair<int, int>> got;
  for (auto& e : fakes::events) got.emplace_back(e.id, e.value);
  // The first four pairs are posted before the tick. The last three are the scroll bar, with the
  // values of the row {0, 10, 3} in the ScrollBar test. Texts are recorded in a list of their own,
  // so their order relative to these events is not checked.
  std::vector<std::pair<int, int>> want = {{1046, 0}, {1112, 1}, {1112, 0}, {1007, 1},
                                           {1006, 3}, {1340, 0}, {1341, 43}, {1342, 31}};
  EXPECT_EQ(got, want);
  ASSERT_EQ(fakes::texts.size(), 2u);
  EXPECT_EQ(fakes::texts[0], (std::pair<int, std::string>{1338, "abc"}));
  EXPECT_EQ(fakes::texts[1], (std::pair<int, std::string>{1012, "0:38"}));
  EXPECT_EQ(fakes::flushes, 1);
  // This test never calls resolve_ids, so the ids here were filled in while the program loaded the
  // design.
  EXPECT_EQ(iGfxAnimationIds[290], -1);
  EXPECT_EQ(fakes::count("caching 1"), 1u);
  board::halt();
}

}  // namespace
