// Power-up of the whole program on the board, in virtual time: the simulated
// vehicle controller turns the key (power mode 2, state code 8), the display
// plays its intro and splash, opens the last active application behind it when
// the engine runs (state code 9), reports that screen and the end of the intro
// to the vehicle and fades back to normal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/entry.h"
#include "board/run/runner.h"
#include "charts/hmi_system_model_data.h"
#include "runtime/nuvra_route.h"

// The logic task decodes the received data first thing on every 50 ms tick:
// the test links the decoder through this wrapper to learn each tick's board
// time. Nothing else changes.
extern "C" void __real__Z11HmiRxDecodev(void);
namespace {
std::vector<uint64_t> g_tick_ns;
}
extern "C" void __wrap__Z11HmiRxDecodev(void) {
  g_tick_ns.push_back(board::now_ns());
  __real__Z11HmiRxDecodev();
}

namespace {

constexpr uint64_t kMs = board::kNsPerMs;
constexpr uint64_t kTickNs = 50 * kMs;

constexpr int kRowIntroComplete = 20;
constexpr int kRowLastActiveScreen = 45;
constexpr int kRowContentOnScreen = 63;
constexpr int kRowLastGaugePage = 46;
constexpr int kRowLastTripPage = 47;
constexpr int kRowLastFuelPage = 49;

// Ticks counted from the first one; the key turns just after tick kKeyTick - 1,
// so tick kKeyTick is the intro's tick 0. The engine runs from intro tick 11.
constexpr int kKeyTick = 21;
constexpr int kRunTick = 11;

// The splash's animations as the runtime holds them.
const char* const kSplashAnimations[] = {"splash_screen_layer", "splash_screen_opacity", "tarvo_splash_logo_opacity",
                                         "tarvo_spotlight_image_position", "tarvo_spotlight_image_opacity"};
constexpr int kLayer = 0, kOpacity = 1, kLogo = 2, kSpotPos = 3, kSpotOpacity = 4;
constexpr int kWatched = 5;

// An animation whose value in the runtime differs at the end of intro tick r
// from what it was at the end of the tick before.
struct Change {
  int r;
  int animation;
  int32_t value;
  bool operator==(const Change&) const = default;
};

struct Expected {
  std::vector<Change> changes;
  int complete;  // intro tick of the intro-complete notice
  int normal;    // first intro tick with the power region back in Normal
};

// The five fade steps of 20, one every second tick after the notice.
void Fade(Expected* e) {
  for (int k = 1; k <= 5; ++k) e->changes.push_back({e->complete + 2 * k, kOpacity, 100 - 20 * k});
  e->normal = e->complete + 11;
}

// Frames splash: shown at full opacity on tick 0, frame before + k on tick
// 2k - 1, the notice on the tick after the last frame.
Expected Frames(int before, int count) {
  Expected e;
  e.changes.push_back({0, kOpacity, 100});
  for (int k = 1; k <= count; ++k) e.changes.push_back({2 * k - 1, kLayer, before + k});
  e.complete = 2 * count;
  Fade(&e);
  return e;
}

// Timed splash: 60 ticks counted from tick 0 (the 60th is tick 59), then two
// silent fade steps from 40 and one more tick to see 0.
Expected Timed() { return Expected{{}, 60, 65}; }

// Model splash: the logo fades in by 20 every second tick (ticks 1..9), the
// spotlight moves from 0 to 100 (ticks 12..32; 0 is no change from the start),
// goes dark on tick 33, the logo fades out (ticks 35..43), the notice follows.
Expected Model() {
  Expected e;
  e.changes.push_back({0, kLayer, 91});
  e.changes.push_back({0, kOpacity, 100});
  for (int k = 1; k <= 5; ++k) e.changes.push_back({2 * k - 1, kLogo, 20 * k});
  e.changes.push_back({12, kSpotOpacity, 100});
  for (int k = 1; k <= 10; ++k) e.changes.push_back({12 + 2 * k, kSpotPos, 10 * k});
  e.changes.push_back({33, kSpotOpacity, 0});
  for (int k = 1; k <= 5; ++k) e.changes.push_back({33 + 2 * k, kLogo, 100 - 20 * k});
  e.complete = 44;
  Fade(&e);
  return e;
}

struct Case {
  const char* name;
  uint32_t splash_request;
  uint32_t splash_type;
  uint32_t last_active_screen;  // as the vehicle keeps it
  uint8_t open_app;             // the application the system chart opens
  uint8_t reported;             // the value of the last-active-screen frame
  int page_row;                 // the opened application's last-page report, or -1
  Expected expected;
};

const Case kCases[] = {
    {"FramesFrom1To25_FuelEconomy", 1, 1, 4, HMI_APP_FUEL, 4, kRowLastFuelPage, Frames(0, 25)},
    {"FramesFrom27To50_Trip", 1, 3, 2, HMI_APP_TRIP, 2, kRowLastTripPage, Frames(26, 24)},
    {"FramesFrom93To117_MainMenu", 1, 4, 0, HMI_APP_MAIN_MENU, 0, -1, Frames(92, 25)},
    {"TimedWithoutRequest_GaugeMode", 0, 1, 1, HMI_APP_GAUGE, 1, kRowLastGaugePage, Timed()},
    {"TimedForTypeZero_TruckApps", 1, 0, 3, HMI_APP_TRUCK_APPS, 3, -1, Timed()},
    {"Model_TruckApps", 1, 2, 3, HMI_APP_TRUCK_APPS, 3, -1, Model()},
};

struct Frame {
  int r;  // intro tick the frame went out in
  int row;
  uint8_t value;
  bool operator==(const Frame&) const = default;
};

void PrintTo(const Change& c, std::ostream* os) {
  *os << "{tick " << c.r << ", " << kSplashAnimations[c.animation] << " := " << c.value << "}";
}
void PrintTo(const Frame& f, std::ostream* os) {
  *os << "{tick " << f.r << ", row " << f.row << ", value " << int{f.value} << "}";
}

struct PowerUp : testing::TestWithParam<Case> {
  void TearDown() override { board::halt(); }
};

TEST_P(PowerUp, IntroSplashLastApplicationNoticeAndBackToNormal) {
  const Case& c = GetParam();
  board::run::Options options;
  options.clock = board::Clock::Virtual;
  board::run::Rig rig;
  std::string error;
  ASSERT_TRUE(board::run::bring_up(options, &rig, &error)) << error;
  board::vc::VehicleController& vc = *rig.vehicle;
  // Parked with the power off; what the vehicle keeps from the last drive.
  vc.set_power_mode(0);
  ASSERT_TRUE(vc.set_field("VehicleStateCode", 0));
  ASSERT_TRUE(vc.set_field("SplashRequest", c.splash_request));
  ASSERT_TRUE(vc.set_field("SplashType", c.splash_type));
  ASSERT_TRUE(vc.set_field("LastActiveScreen", c.last_active_screen));
  ASSERT_TRUE(vc.set_field("CurrentConnectedTrailer", 0));

  board::run_program(hmi_program_main);
  ASSERT_TRUE(board::run_until([] { return !g_tick_ns.empty(); }, 10000 * kMs)) << "the logic never ticked";
  const uint64_t first_tick = g_tick_ns[0];
  auto tick_ns = [first_tick](int n) { return first_tick + static_cast<uint64_t>(n - 1) * kTickNs; };
  auto run_to = [](uint64_t t) { board::run_for(t - board::now_ns()); };

  const int last_tick = kKeyTick + c.expected.normal + 10;
  std::vector<Change> changes;
  int32_t before[kWatched] = {};
  for (int n = 1; n <= last_tick; ++n) {
    const int r = n - kKeyTick;
    run_to(tick_ns(n) + 5 * kMs);
    // The vehicle's inputs change just after a tick; the next tick decodes them.
    if (r == -1) {
      vc.set_power_mode(2);
      ASSERT_TRUE(vc.set_field("VehicleStateCode", 8));
    }
    if (r == kRunTick - 1) {
      ASSERT_TRUE(vc.set_field("VehicleStateCode", 9));
    }
    // Late in the tick: the graphics task has executed every request of it.
    run_to(tick_ns(n) + kTickNs - 5 * kMs);
    for (int a = 0; a < kWatched; ++a) {
      const int32_t now = nuvraCurrentValue(kSplashAnimations[a]);
      if (n > 1 && now != before[a]) changes.push_back({r, a, now});
      before[a] = now;
    }
    const bool intro = r >= 0 && r < c.expected.normal;
    EXPECT_EQ(hmi_system_model_isIntroActive(), intro ? 1 : 0) << "tick " << r;
    if (r < kRunTick) {
      EXPECT_EQ(stHmiSystemModel.screen, HMI_SCREEN_OFF) << "tick " << r;
      EXPECT_EQ(stHmiSystemModel.screenContent, r < 0 ? HMI_CONTENT : HMI_COVERED) << "tick " << r;
    } else {
      EXPECT_EQ(stHmiSystemModel.screen, HMI_SCREEN_APPLICATIONS) << "tick " << r;
      EXPECT_EQ(stHmiSystemModel.openApp, c.open_app) << "tick " << r;
      EXPECT_EQ(stHmiSystemModel.appState, HMI_APP_STATE_SHOWN) << "tick " << r;
    }
  }

  // Every tick came 50 ms after the one before.
  ASSERT_GE(g_tick_ns.size(), static_cast<size_t>(last_tick));
  for (size_t k = 1; k < g_tick_ns.size(); ++k) ASSERT_EQ(g_tick_ns[k] - g_tick_ns[k - 1], kTickNs) << "tick " << k;

  EXPECT_EQ(changes, c.expected.changes);

  // The frames the vehicle received from the first tick on, each placed in
  // the tick that queued it. (The blank-screen notice of the design's start
  // goes out before it, while the link's first keep-alive may still be
  // unanswered.)
  std::vector<Frame> frames;
  for (const board::vc::ActionRecord& a : vc.actions()) {
    if (a.ns < tick_ns(1)) continue;
    frames.push_back({static_cast<int>((a.ns - tick_ns(1)) / kTickNs) + 1 - kKeyTick, a.row,
                      a.payload.empty() ? uint8_t{0xFF} : a.payload[0]});
  }
  std::vector<Frame> expected_frames = {{0, kRowContentOnScreen, 1}};  // the blank screen covered by the intro
  // The application opened reports its page (the vehicle's, 0) as it opens.
  if (c.page_row >= 0) expected_frames.push_back({kRunTick, c.page_row, 0});
  expected_frames.push_back({kRunTick, kRowLastActiveScreen, c.reported});
  expected_frames.push_back({c.expected.complete, kRowIntroComplete, 0});
  // Truck apps report the page they open (the angles page) as they are entered.
  constexpr int kRowLastTruckAppsPage = 48;
  if (c.open_app == HMI_APP_TRUCK_APPS) expected_frames.insert(expected_frames.begin() + 1, {kRunTick, kRowLastTruckAppsPage, 1});
  EXPECT_EQ(frames, expected_frames);

  // The main menu's deck is up only when the main menu was the screen to open.
  EXPECT_EQ(nuvraCurrentValue("main_deck"), c.open_app == HMI_APP_MAIN_MENU ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Splashes, PowerUp, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
