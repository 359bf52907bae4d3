// The truck apps chart over the real system chart, decoder, accessors,
// senders and language tables; the link is a recording fake and the display
// requests are recorded. Received fields are set by name in the raw payload.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charts/hmi_truck_apps_model.h"
#include "charts/hmi_truck_apps_model_data.h"
#include "charts/tests/alloc_counter.h"
#include "charts/tests/system_fakes.h"
#include "vehicle_data/tests/fake_mm.h"
#include "vehicle_data/hmi_rx.h"

extern HmiTruckAppsState& Ta;

// Action rows of the requests the truck apps send.
constexpr int kRowLastTruckAppsPage = 48;  // frame id 49
constexpr int kRowTrailerName1 = 50;
constexpr int kRowConnectedTrailer = 60;

// Fresh records, request objects, link log, display log and truck apps chart;
// English.
void RigReset();
// A periodic field by its name; decoded at once.
void SetField(const std::string& name, uint32_t value);
// Stored trailer k (1..10): up to 15 bytes, zero-filled; decoded at once.
void SetTrailerName(int k, const std::string& name);
void Decode();
// Byte 0 of every request queued on `row` since the last call for that row.
std::vector<int> Sent(int row);
// All bytes of the requests queued on `row`.
std::vector<std::vector<uint8_t>> SentBytes(int row);

// The program's start for these charts, with the vehicle running (power mode
// 3, state 10) and the last active screen `screen`, then two ticks.
void PowerUpRunning(uint32_t screen);
// One logic tick: decode, then the system chart's tick.
void TruckTick();
void TruckTicks(int n);
// Heap allocations of the truck apps chart's own tick over `ticks` ticks of
// decoded data (the recording stand-ins keep room, so they do not count).
// For tests that link hmi_alloc_counter.
inline long TruckTickAllocations(int ticks) {
  gGfx.calls.clear();
  gGfx.calls.reserve(4096);
  fake_mm_calls.reserve(4096);
  alloc_counter::allocations = 0;
  for (int t = 0; t < ticks; ++t) {
    HmiRxDecode();
    alloc_counter::counting = true;
    hmi_truck_apps_model_tick();
    alloc_counter::counting = false;
  }
  return alloc_counter::allocations.load();
}
// A key press of one tick, then its release tick.
void PressKey(const std::string& key_field);

// Last value, text or language text of an animation (-1 / "" when never sent).
int ValueOf(uint16_t animation);
std::string TextOf(uint16_t animation);
int LanguageTextOf(uint16_t animation);
