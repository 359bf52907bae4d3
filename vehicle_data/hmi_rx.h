// Decoded received data: the records the decoder fills from the raw payloads on
// every logic tick, their accessors, and the start-up clear. Accessors never fail
// and never lock: their callers run in the logic task with the data mutex held.
#pragma once

#include <cstdint>

#include "vehicle_data/hmi_rx_raw.h"

// Accessor return type by shape.
#define HMI_RX_RET_MAX uint32_t
#define HMI_RX_RET_MASK uint32_t
#define HMI_RX_RET_FLAG uint32_t
#define HMI_RX_RET_ASIS uint32_t
#define HMI_RX_RET_PRINT uint32_t
#define HMI_RX_RET_RANGE int32_t
#define HMI_RX_RET_NEG127 int32_t

struct HmiRxDisplayPeriodicData {
#define HMI_RX_PERIODIC_FIELD(name, type, byte, bit, bits, shape, lo, hi) type name;
#include "vehicle_data/hmi_rx_periodic.def"
#undef HMI_RX_PERIODIC_FIELD
};

struct HmiRxDisplayEtmData {
#define HMI_RX_ETM_FIELD(name, type, byte, bit, bits, shape, lo, hi) type name;
#include "vehicle_data/hmi_rx_etm.def"
#undef HMI_RX_ETM_FIELD
};

struct HmiRxTrailerNameData {
  uint8_t name[HMI_TRAILER_NAME_COUNT][HMI_TRAILER_NAME_SIZE];
};

static_assert(sizeof(HmiRxDisplayPeriodicData) == 300);
static_assert(sizeof(HmiRxDisplayEtmData) == 248);
static_assert(sizeof(HmiRxTrailerNameData) == 150);

extern HmiRxDisplayPeriodicData stHmiRxDisplayPeriodicData;
extern HmiRxDisplayEtmData stHmiRxDisplayEtmData;
extern HmiRxTrailerNameData stHmiRxTrailerNameData;

// Alternates 0, 1, 0, ... between decoder calls; part numbers go out on 0.
extern uint8_t u8HmiDisplayUpdateIfsCounter;

#define HMI_RX_PERIODIC_FIELD(name, type, byte, bit, bits, shape, lo, hi) \
  HMI_RX_RET_##shape HmiRxGet##name(void);
#include "vehicle_data/hmi_rx_periodic.def"
#undef HMI_RX_PERIODIC_FIELD

#define HMI_RX_ETM_FIELD(name, type, byte, bit, bits, shape, lo, hi) \
  HMI_RX_RET_##shape HmiRxGetEtm##name(void);
#include "vehicle_data/hmi_rx_etm.def"
#undef HMI_RX_ETM_FIELD

// Store the address of stored trailer k's 15-byte name (not terminated) in
// *name and return its length, 15.
uint32_t HmiRxGetTrailerName1(const uint8_t** name);
uint32_t HmiRxGetTrailerName2(const uint8_t** name);
uint32_t HmiRxGetTrailerName3(const uint8_t** name);
uint32_t HmiRxGetTrailerName4(const uint8_t** name);
uint32_t HmiRxGetTrailerName5(const uint8_t** name);
uint32_t HmiRxGetTrailerName6(const uint8_t** name);
uint32_t HmiRxGetTrailerName7(const uint8_t** name);
uint32_t HmiRxGetTrailerName8(const uint8_t** name);
uint32_t HmiRxGetTrailerName9(const uint8_t** name);
uint32_t HmiRxGetTrailerName10(const uint8_t** name);

// Zeroes the raw records, the decoded records and every request object.
void HmiRxTxInit(void);
// Rebuilds the decoded records from the raw records and, on every second call,
// offers the part numbers and ROM levels not yet acknowledged.
void HmiRxDecode(void);
