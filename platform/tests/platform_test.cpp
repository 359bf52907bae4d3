// Start-up order, the logic task's events and the data mutex, in virtual time.
#include <gtest/gtest.h>

#include "board/entry.h"
#include "board/sim.h"
#include "platform/hmi_gfx.h"
#include "platform/hmi_logic.h"
#include "platform/tests/fakes.h"

namespace {

using fakes::calls;

constexpr uint64_t kMs = board::kNsPerMs;

void start_program(unsigned open_delay_ms = 0) {
  fakes::open_delay_ms = open_delay_ms;
  board::start(board::Clock::Virtual);
  board::run_program(hmi_program_main);
}

TEST(Startup, FixedOrderThenTasks) {
  start_program();
  board::run_for(100 * kMs);
  std::vector<std::string> first;
  for (auto& c : calls) first.push_back(c.what);
  first.resize(46);
  std::vector<std::string> want = {"mm_init", "mm_start", "mm_enable", "HmiRxTxInit", "HmiLogicReadPartNumbers"};
  const char* charts[] = {"hmi_system_model",  "hmi_gauge_mode_model",    "hmi_trip_mode_model",
                          "hmi_truck_apps_model", "hmi_settings_model", "hmi_fuel_econ_model",
                          "hmi_info_model",    "hmi_warnings_vorn_model", "hmi_warnings_apps_model",
                          "hmi_etm_vorn_model"};
  for (auto* c : charts) want.push_back(std::string(c) + "_init");
  for (auto* c : charts) want.push_back(std::string(c) + "_init_data");
  for (auto* c : charts) want.push_back(std::string(c) + "_gateway");
  // The start events run before the graphics task (same priority) opens the
  // design; their requests wait in its queue.
  want.push_back("chooseInitialScreen");
  for (auto* c : charts)
    if (std::string(c) != "hmi_system_model") want.push_back(std::string(c) + "_start");
  want.push_back("open ..\\nuvra\\design\\hmi.dsn ..\\nuvra\\design\\hmi.rtm");
  EXPECT_EQ(first, want);
  // The link comes up and the records are cleared under the data mutex, and so
  // is the charts' first entry.
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(calls[i].mutex_held) << calls[i].what;
  for (size_t i = 25; i < 45; ++i) EXPECT_TRUE(calls[i].mutex_held) << calls[i].what;
  EXPECT_EQ(calls[25].hold, calls[34].hold);  // first entry: one hold
  EXPECT_EQ(calls[35].hold, calls[44].hold);  // start events: one hold
  EXPECT_NE(calls[34].hold, calls[35].hold);
  // 20 ms for the register window, then the tasks.
  EXPECT_EQ(calls[0].time_us, 20000u);
  board::halt();
}

TEST(LogicTask, NoTickBeforeGraphicsReadyThen50msUnderOneHold) {
  start_program(300);  // the design takes 300 ms to open
  board::run_for(1000 * kMs + 1);
  // Opening started at 20 ms, so the design was ready at 320 ms.
  EXPECT_EQ(fakes::times("onGraphicsReady"), std::vector<uint64_t>{320000});
  std::vector<uint64_t> decodes = fakes::times("HmiRxDecode");
  ASSERT_EQ(decodes.size(), 13u);  // 370, 420, ..., 970
  for (size_t i = 0; i < decodes.size(); ++i) EXPECT_EQ(decodes[i], 370000 + 50000 * i);
  EXPECT_EQ(fakes::times("onTick"), decodes);
  // Each event in one hold of its own: a tick's decode and chart step share it.
  std::vector<uint64_t> holds;
  for (auto& c : calls) {
    if (c.what == "onGraphicsReady" || c.what == "HmiRxDecode" || c.what == "onTick") {
      EXPECT_TRUE(c.mutex_held) << c.what;
      holds.push_back(c.hold);
    }
    if (c.what.rfind("open", 0) == 0 || c.what.rfind("caching", 0) == 0 || c.what == "flush") {
      EXPECT_FALSE(c.mutex_held) << c.what;  // the graphics task never takes it
    }
  }
  ASSERT_EQ(holds.size(), 1u + 2u * 13u);
  for (size_t i = 1; i < holds.size(); i += 2) {
    EXPECT_NE(holds[i], holds[i - 1]);
    EXPECT_EQ(holds[i], holds[i + 1]);
  }
  board::halt();
}

TEST(LogicTask, RedrawOnlyForTicksThatMarkedAChange) {
  fakes::on_tick = [](int tick) {
    if (tick == 2) {
      HmiGfxSetValue(HMI_ANIM_main_deck, 1);
      HmiGfxMarkChanged();
      HmiGfxMarkChanged();
      HmiGfxMarkChanged();
    }
  };
  start_program();
  // Ready at 20 ms; ticks at 70, 120, 170.
  board::run_for(180 * kMs);
  ASSERT_EQ(fakes::count("onTick"), 3u);
  EXPECT_EQ(fakes::times("flush"), std::vector<uint64_t>{120000});
  board::halt();
}

TEST(LogicTask, ResetOrSettingsAskedInOrderUntilOneSaysYes) {
  EXPECT_EQ(HmiLogicIsResetOrSettingsActive(), 1);
  std::vector<std::string> asked;
  for (auto& c : calls) asked.push_back(c.what);
  EXPECT_EQ(asked, (std::vector<std::string>{"trip_isResetShown", "fuel_isResetShown"}));
}

TEST(Startup, NoMutexMeansNothingStarts) {
  board::start(board::Clock::Virtual);
  board::fail_mutex_creates(1);
  board::run_program(hmi_program_main);
  board::run_for(100 * kMs);
  int result = 0;
  ASSERT_TRUE(board::program_returned(&result));
  EXPECT_EQ(result, -1);
  EXPECT_EQ(board::threads().size(), 1u);  // main alone
  EXPECT_EQ(board::task_count(), 0u);
  EXPECT_TRUE(calls.empty());
  board::halt();
}

TEST(Startup, NoLogicTaskMeansNoGraphicsEither) {
  board::start(board::Clock::Virtual);
  board::fail_task_creates(1);
  board::run_program(hmi_program_main);
  board::run_for(100 * kMs);
  EXPECT_EQ(board::task_count(), 0u);
  EXPECT_EQ(fakes::count("hmi_system_model_gateway"), 0u);
  EXPECT_EQ(fakes::count("hmi_system_model_init_data"), 1u);
  EXPECT_FALSE(board::program_returned(nullptr));  // main waits in os_start
  board::halt();
}

}  // namespace
