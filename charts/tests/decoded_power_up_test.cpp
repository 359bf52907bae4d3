// Power-up through the real decoder and accessors: raw periodic payloads laid
// out bit by bit, decoded on every tick as the logic task does, and the
// requests the system chart queues on the link.
#include <gtest/gtest.h>

#include <cstring>

#include "charts/tests/system_fakes.h"
#include "platform/hmi_gfx.h"
#include "platform/hmi_odometer.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_rx_raw.h"
#include "vehicle_data/tests/fake_mm.h"

namespace {

// Raw placement of a field: byte, first bit, bit count; multi-byte fields big-endian.
void PutBits(uint8_t byte, uint8_t bit, uint8_t bits, uint32_t value) {
  uint8_t& b = stRxDisplayPeriodicData.data[byte];
  const uint8_t mask = static_cast<uint8_t>(((1u << bits) - 1u) << bit);
  b = static_cast<uint8_t>((b & ~mask) | ((value << bit) & mask));
}
void PutBigEndian32(uint8_t byte, uint32_t value) {
  for (int i = 0; i < 4; ++i) stRxDisplayPeriodicData.data[byte + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}
void PowerMode(uint32_t v) { PutBits(0, 0, 2, v); }
void StateCode(uint32_t v) { PutBits(82, 0, 8, v); }
void SplashType(uint32_t v) { PutBits(98, 2, 3, v); }
void SplashRequest(uint32_t v) { PutBits(152, 0, 1, v); }
void LastActiveScreen(uint32_t v) { PutBits(103, 5, 3, v); }
void Odometer(uint32_t v) { PutBigEndian32(1, v); }

constexpr int kRowIntroComplete = 20;
constexpr int kRowLastActiveScreen = 45;
constexpr int kRowContentOnScreen = 63;

// Rows the system chart queued since the last call, with byte 0 of their object.
std::vector<std::pair<int, int>> Queued() {
  std::vector<std::pair<int, int>> out;
  for (const FakeMmCall& c : fake_mm_calls) {
    if (c.row == kRowIntroComplete || c.row == kRowLastActiveScreen || c.row == kRowContentOnScreen) {
      out.emplace_back(c.row, c.bytes.empty() ? -1 : c.bytes[0]);
    }
  }
  fake_mm_calls.clear();
  return out;
}

void DecodedTick() {
  HmiRxDecode();
  hmi_system_model_onTick();
}

TEST(DecodedPowerUp, IntroSplashApplicationBehindItAndBackToNormal) {
  using Rows = std::vector<std::pair<int, int>>;
  fake_mm_reset(1);
  HmiRxTxInit();
  PowerUp();  // graphics ready before the first decode: every field still 0
  EXPECT_EQ(Queued(), (Rows{{kRowContentOnScreen, 0}}));

  PowerMode(2);
  StateCode(8);
  SplashRequest(1);
  SplashType(1);
  LastActiveScreen(2);
  Odometer(12345);
  gGfx.Clear();
  DecodedTick();  // tick 0: the intro covers the blank screen
  EXPECT_EQ(Sys.power, HMI_POWER_INTRO);
  EXPECT_EQ(Queued(), (Rows{{kRowContentOnScreen, 1}}));
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_splash_screen_layer), std::vector<uint16_t>{0});
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_position_decimal], 50);
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_position_thousand], 10);  // 1234.5
  EXPECT_EQ(gGfx.value[HMI_ANIM_odo_position_ten_thousand], 0);

  StateCode(9);  // running: the intro picks the applications behind the splash
  for (int tick = 1; tick <= 49; ++tick) {
    gGfx.Clear();
    DecodedTick();
    if (tick == 1) {
      EXPECT_EQ(Sys.openApp, HMI_APP_TRIP);
      EXPECT_GE(LogFind("trip.enter"), 0);
      EXPECT_EQ(Queued(), (Rows{{kRowLastActiveScreen, 2}}));
    } else {
      EXPECT_EQ(Queued(), Rows{}) << "tick " << tick;
    }
    const std::vector<uint16_t> frame = gGfx.ValuesOf(HMI_ANIM_splash_screen_layer);
    if (tick % 2 == 1) {
      EXPECT_EQ(frame, std::vector<uint16_t>{static_cast<uint16_t>((tick + 1) / 2)}) << "tick " << tick;
    } else {
      EXPECT_TRUE(frame.empty()) << "tick " << tick;
    }
  }
  DecodedTick();  // tick 50: frame 25 was the last
  EXPECT_EQ(Queued(), (Rows{{kRowIntroComplete, 0}}));
  for (int tick = 51; tick <= 60; ++tick) {
    DecodedTick();
    EXPECT_EQ(Sys.power, HMI_POWER_INTRO) << "tick " << tick;
  }
  DecodedTick();  // faded out and a screen was chosen: back to normal
  EXPECT_EQ(Sys.power, HMI_POWER_NORMAL);
  EXPECT_EQ(Sys.openApp, HMI_APP_TRIP);
  EXPECT_EQ(Sys.appState, HMI_APP_STATE_SHOWN);
  EXPECT_EQ(Queued(), Rows{});
}

}  // namespace
