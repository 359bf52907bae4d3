// Arbitrary raw payloads through the decoder: every accessor must stay inside
// the range its clamp promises, whatever the bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/tests/fake_mm.h"

#define IN_RANGE_MAX(v, lo, hi) ((v) <= static_cast<uint32_t>(hi))
// Here hi is the mask itself: with hi 0x0F the value 0x0A passes and 0x10 fails.
#define IN_RANGE_MASK(v, lo, hi) (((v) & ~static_cast<uint32_t>(hi)) == 0)
#define IN_RANGE_FLAG(v, lo, hi) ((v) <= 1u)
#define IN_RANGE_ASIS(v, lo, hi) true
#define IN_RANGE_PRINT(v, lo, hi) ((v) >= 32u && (v) <= 126u)
#define IN_RANGE_RANGE(v, lo, hi) ((v) >= (lo) && (v) <= (hi))
#define IN_RANGE_NEG127(v, lo, hi) ((v) >= 0 && (v) <= 127)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fake_mm_reset(1);
  // Clears what the previous input left, so raw bytes that this input does not reach are zero.
  HmiRxTxInit();
  uint8_t* raws[3] = {stRxDisplayPeriodicData.data, stRxDisplayEtmData.data, stRxTrailerNameData.data};
  size_t lengths[3] = {HMI_RX_PERIODIC_LENGTH, HMI_RX_ETM_LENGTH, HMI_RX_TRAILER_NAME_LENGTH};
  // The input is laid end to end over the payloads: 200 bytes fill the 154 of the first and 46 of
  // the second.
  for (int m = 0; m < 3 && size > 0; ++m) {
    size_t n = size < lengths[m] ? size : lengths[m];
    memcpy(raws[m], data, n);
    data += n;
    size -= n;
  }
  HmiRxDecode();
// Pastes each field's shape into the macro name, so the table picks the range check.
#define HMI_RX_PERIODIC_FIELD(name, type, byte, bit, bits, shape, lo, hi) \
  if (!IN_RANGE_##shape(HmiRxGet##name(), lo, hi)) abort();
#include "vehicle_data/hmi_rx_periodic.def"
#undef HMI_RX_PERIODIC_FIELD
#define HMI_RX_ETM_FIELD(name, type, byte, bit, bits, shape, lo, hi) \
  if (!IN_RANGE_##shape(HmiRxGetEtm##name(), lo, hi)) abort();
#include "vehicle_data/hmi_rx_etm.def"
#undef HMI_RX_ETM_FIELD
  return 0;
}
