/*
 * Drives the test mode chart over the real decoder. A raw field is looked up by name, written into
 * its record and decoded at once, so the chart's next tick or draw already sees it. A test calls
 * EtmFreshWorld first, then EtmStartChart if it needs the chart running, then EtmTick once per
 * tick. The OK key is one shared flag, which EtmFreshWorld releases.
 */
#include "charts/tests/etm_rig.h"

#include <gtest/gtest.h>

#include "charts/hmi_etm_vorn_model.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_rx_layout.h"
#include "vehicle_data/tests/fake_mm.h"

uint8_t gEtmOkDown = 0;

void EtmFreshWorld() {
  gEtmOkDown = 0;
  fake_mm_reset(1);
  HmiRxTxInit();
  HmiRxDecode();
  hmi_etm_vorn_model_init_data();
  gGfx.Clear();
  // Drops whatever the set-up queued, so the first EtmRows holds only the test's own rows.
  fake_mm_calls.clear();
}

void EtmStartChart(uint8_t power) {
  hmi_etm_vorn_model_init();
  hmi_etm_vorn_model_init_data();
  hmi_etm_vorn_model_gateway();
  hmi_etm_vorn_model_setPowerMode(power);
  hmi_etm_vorn_model_start();
}

namespace {
void Put(uint8_t* raw, const HmiRxRawField* table, size_t count, const char* field, uint32_t value) {
  const HmiRxRawField* f = HmiRxFindField(table, count, field);
  ASSERT_NE(f, nullptr) << field;
  HmiRxRawPut(raw, f->byte, f->bit, f->bits, value);
  HmiRxDecode();
}
}  // namespace

void EtmRaw(const char* field, uint32_t value) {
  Put(stRxDisplayEtmData.data, kHmiRxEtmLayout, HMI_RX_ETM_FIELD_COUNT, field, value);
}
void EtmRawPeriodic(const char* field, uint32_t value) {
  Put(stRxDisplayPeriodicData.data, kHmiRxPeriodicLayout, HMI_RX_PERIODIC_FIELD_COUNT, field, value);
}

std::vector<int> EtmRows() {
  std::vector<int> rows;
  for (const FakeMmCall& c : fake_mm_calls) {
    if (c.row >= 21 && c.row <= 25) rows.push_back(c.row);
  }
  fake_mm_calls.clear();
  return rows;
}

std::string Line1() { return gGfx.text[HMI_ANIM_etm_line_1_text]; }
std::string Line2() { return gGfx.text[HMI_ANIM_etm_line_2_text]; }

void EtmTick(uint8_t power) {
  hmi_etm_vorn_model_setPowerMode(power);
  hmi_etm_vorn_model_tick();
}

void EtmArm() {
  EtmTick(1);
  gEtmOkDown = 1;
  // 101 ticks: the first changes the power input from 1 to 3, the other 100 are the hold.
  for (int i = 0; i <= 100; ++i) EtmTick(3);
  ASSERT_EQ(hmi_etm_vorn_model_isEntryArmed(), 1);
}
