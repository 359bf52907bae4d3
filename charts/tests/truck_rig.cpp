/*
 * Drives the real charts from the receiving end: a field is written into the raw payload and
 * decoded, a tick runs the system chart, and the results are read from the recorded display and
 * link calls. Those records and the chart states are globals, so RigReset comes first, then the
 * fields that the start depends on, then PowerUpRunning, then ticks or key presses.
 */
#include "charts/tests/truck_rig.h"

#include <cstring>
#include <stdexcept>

#include "charts/hmi_system_model.h"
#include "charts/hmi_truck_apps_model.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_rx_layout.h"
#include "vehicle_data/hmi_rx_raw.h"

HmiTruckAppsState& Ta = stHmiTruckAppsModel;

namespace {
size_t gSeen = 0;
}

void RigReset() {
  fake_mm_reset(1);
  gSeen = 0;
  HmiRxTxInit();
  HmiLngSetLanguage(HMI_LNG_ENGLISH);
  hmi_truck_apps_model_init();
  hmi_truck_apps_model_init_data();
  gGfx.Clear();
}

void Decode() { HmiRxDecode(); }

void SetField(const std::string& name, uint32_t value) {
  for (const HmiRxRawField& f : kHmiRxPeriodicLayout) {
    if (name == f.name) {
      // Goes through the raw bits, so the real decoder is tested too.
      HmiRxRawPut(stRxDisplayPeriodicData.data, f.byte, f.bit, f.bits, value);
      Decode();
      return;
    }
  }
  // A mistyped name throws instead of leaving a test to run on unchanged data.
  throw std::invalid_argument("no periodic field " + name);
}

void SetTrailerName(int k, const std::string& name) {
  uint8_t* field = &stRxTrailerNameData.data[(k - 1) * HMI_TRAILER_NAME_SIZE];
  std::memset(field, 0, HMI_TRAILER_NAME_SIZE);
  // A longer name is cut to the field's size, which keeps the copy out of the next trailer's slot.
  std::memcpy(field, name.data(), name.size() < HMI_TRAILER_NAME_SIZE ? name.size() : HMI_TRAILER_NAME_SIZE);
  Decode();
}

std::vector<std::vector<uint8_t>> SentBytes(int row) {
  std::vector<std::vector<uint8_t>> out;
  std::vector<FakeMmCall> rest;
  for (const FakeMmCall& c : fake_mm_calls) {
    if (c.row == row) {
      out.push_back(c.bytes);
    } else {
      rest.push_back(c);
    }
  }
  // Calls for other rows are kept in order for later reads.
  fake_mm_calls = rest;
  return out;
}

std::vector<int> Sent(int row) {
  std::vector<int> out;
  // A request without bytes shows up as -1.
  for (const std::vector<uint8_t>& b : SentBytes(row)) out.push_back(b.empty() ? -1 : b[0]);
  return out;
}

void PowerUpRunning(uint32_t screen) {
  SetField("PowerMode", 3);
  SetField("VehicleStateCode", 10);
  SetField("LastActiveScreen", screen);
  hmi_truck_apps_model_gateway();
  hmi_system_model_init();
  hmi_system_model_init_data();
  hmi_system_model_gateway();
  hmi_system_model_chooseInitialScreen();
  hmi_truck_apps_model_start();
  hmi_system_model_onGraphicsReady();
  TruckTicks(2);
}

void TruckTick() {
  HmiRxDecode();
  hmi_system_model_onTick();
}

void TruckTicks(int n) {
  for (int i = 0; i < n; ++i) TruckTick();
}

void PressKey(const std::string& key_field) {
  SetField(key_field, 1);
  TruckTick();
  SetField(key_field, 0);
  TruckTick();
}

int ValueOf(uint16_t animation) {
  const auto it = gGfx.value.find(animation);
  return it == gGfx.value.end() ? -1 : it->second;
}

std::string TextOf(uint16_t animation) {
  const auto it = gGfx.text.find(animation);
  return it == gGfx.text.end() ? std::string() : it->second;
}

int LanguageTextOf(uint16_t animation) {
  const auto it = gGfx.language_text.find(animation);
  return it == gGfx.language_text.end() ? -1 : it->second;
}
