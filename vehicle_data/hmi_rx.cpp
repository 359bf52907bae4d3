/*
 * Unpacks raw received display data into typed structures and generates the getters that read
 * them. The .def field lists are included twice, once to decode and once to define getters, so
 * both follow the same rows. Fields keep their received value, and limits are applied when a
 * getter reads them. HmiRxDecode also offers the part numbers that are not yet acknowledged to the
 * transmit side on every second call.
 */
#include "vehicle_data/hmi_rx.h"

#include <cstring>
#include <type_traits>

#include "vehicle_data/hmi_part_numbers.h"
#include "vehicle_data/hmi_rx_layout.h"
#include "vehicle_data/hmi_tx.h"

RxDisplayPeriodicData stRxDisplayPeriodicData;
RxDisplayEtmData stRxDisplayEtmData;
RxTrailerNameData stRxTrailerNameData;
uint8_t stSbusSpareMsg[HMI_SBUS_SPARE_LENGTH];

HmiRxDisplayPeriodicData stHmiRxDisplayPeriodicData;
HmiRxDisplayEtmData stHmiRxDisplayEtmData;
HmiRxTrailerNameData stHmiRxTrailerNameData;

// Alternates between 0 and 1; a decode that finds 0 offers the part numbers, so the first one
// does.
uint8_t u8HmiDisplayUpdateIfsCounter = 0;

// A raw value into its member type. Signed members are sign-extended only when
// the raw value fills them: a 7-bit status in an int8_t keeps bit 6 as a value bit.
template <typename T, uint8_t Bits>
static inline T HmiRxExtract(const uint8_t* raw, uint16_t byte, uint8_t bit) {
  uint32_t v = HmiRxRawTake(raw, byte, bit, Bits);
  // Eight bits of 0xFF in an int8_t become -1, while seven bits of 0x7F stay 127.
  if constexpr (std::is_signed_v<T> && Bits == 8 * sizeof(T)) {
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(v));
  } else {
    // Stops the build when a list row has more bits than its type can hold.
    static_assert(Bits <= 8 * sizeof(T) && (!std::is_signed_v<T> || Bits < 8 * sizeof(T)));
    return static_cast<T>(v);
  }
}

static void HmiRxDecodePeriodic(void) {
  // Members without a row in the list read as zero.
  memset(&stHmiRxDisplayPeriodicData, 0, sizeof(stHmiRxDisplayPeriodicData));
  const uint8_t* raw = stRxDisplayPeriodicData.data;
// The shape and its limits are ignored here; they matter only to the getters.
#define HMI_RX_PERIODIC_FIELD(name, type, byte, bit, bits, shape, lo, hi) \
  stHmiRxDisplayPeriodicData.name = HmiRxExtract<type, bits>(raw, byte, bit);
#include "vehicle_data/hmi_rx_periodic.def"
#undef HMI_RX_PERIODIC_FIELD
}

static void HmiRxDecodeEtm(void) {
  memset(&stHmiRxDisplayEtmData, 0, sizeof(stHmiRxDisplayEtmData));
  const uint8_t* raw = stRxDisplayEtmData.data;
#define HMI_RX_ETM_FIELD(name, type, byte, bit, bits, shape, lo, hi) \
  stHmiRxDisplayEtmData.name = HmiRxExtract<type, bits>(raw, byte, bit);
#include "vehicle_data/hmi_rx_etm.def"
#undef HMI_RX_ETM_FIELD
}

static void HmiRxDecodeTrailerNames(void) {
  memset(&stHmiRxTrailerNameData, 0, sizeof(stHmiRxTrailerNameData));
  // Names lie back to back in the raw data: name k starts at byte k * HMI_TRAILER_NAME_SIZE.
  for (uint8_t k = 0; k < HMI_TRAILER_NAME_COUNT; ++k) {
    memcpy(stHmiRxTrailerNameData.name[k], &stRxTrailerNameData.data[k * HMI_TRAILER_NAME_SIZE],
           HMI_TRAILER_NAME_SIZE);
  }
}

typedef int (*HmiTxCopySender)(const uint8_t* source, uint8_t length);

// Sends only while the acknowledgement is 0 and a text was read. The sender's result is not used:
// an offer is repeated in later rounds until acknowledged. The length fits a byte because part
// numbers are cut to HMI_PART_NUMBER_MAX_CHARS, 126, when read.
static void HmiRxOffer(uint32_t ack, const char* text, HmiTxCopySender send) {
  if (ack == 0 && text != nullptr) {
    send(reinterpret_cast<const uint8_t*>(text), static_cast<uint8_t>(strlen(text)));
  }
}

static void HmiRxOfferPartNumbers(void) {
  // Image numbers start at 1, indexes at 0.
  HmiRxOffer(HmiRxGetIfs1PartNumberAck(), HmiLogicGetIfsSwPartNumber(0), HmiTxJadeIfs1PartNumber);
  HmiRxOffer(HmiRxGetIfs2PartNumberAck(), HmiLogicGetIfsSwPartNumber(1), HmiTxJadeIfs2PartNumber);
  HmiRxOffer(HmiRxGetIfs3PartNumberAck(), HmiLogicGetIfsSwPartNumber(2), HmiTxJadeIfs3PartNumber);
  HmiRxOffer(HmiRxGetIfs1RomLevelAck(), HmiLogicGetIfsRomPartNumber(0), HmiTxJadeIfs1RomLevel);
  HmiRxOffer(HmiRxGetIfs2RomLevelAck(), HmiLogicGetIfsRomPartNumber(1), HmiTxJadeIfs2RomLevel);
  HmiRxOffer(HmiRxGetIfs3RomLevelAck(), HmiLogicGetIfsRomPartNumber(2), HmiTxJadeIfs3RomLevel);
}

void HmiRxTxInit(void) {
  memset(&stRxDisplayPeriodicData, 0, sizeof(stRxDisplayPeriodicData));
  memset(&stRxDisplayEtmData, 0, sizeof(stRxDisplayEtmData));
  memset(&stRxTrailerNameData, 0, sizeof(stRxTrailerNameData));
  memset(&stHmiRxDisplayPeriodicData, 0, sizeof(stHmiRxDisplayPeriodicData));
  memset(&stHmiRxDisplayEtmData, 0, sizeof(stHmiRxDisplayEtmData));
  memset(&stHmiRxTrailerNameData, 0, sizeof(stHmiRxTrailerNameData));
  HmiTxClearObjects();
}

void HmiRxDecode(void) {
  // Runs before the offers, which test the acknowledgements this decode has just refreshed.
  HmiRxDecodePeriodic();
  HmiRxDecodeTrailerNames();
  if (u8HmiDisplayUpdateIfsCounter != 0) {
    u8HmiDisplayUpdateIfsCounter = 0;
  } else {
    u8HmiDisplayUpdateIfsCounter = 1;
    HmiRxOfferPartNumbers();
  }
  HmiRxDecodeEtm();
}

// Accessor shapes.
#define HMI_RX_SHAPE_MAX(v, lo, hi) \
  return static_cast<uint32_t>(v) < static_cast<uint32_t>(hi) ? static_cast<uint32_t>(v) : static_cast<uint32_t>(hi);
// Here `hi` is a bit mask: 0x1A with 0x0F gives 0x0A. Shapes take `lo` even when unused, so that a
// row can name any of them.
#define HMI_RX_SHAPE_MASK(v, lo, hi) return static_cast<uint32_t>(v) & static_cast<uint32_t>(hi);
#define HMI_RX_SHAPE_FLAG(v, lo, hi) return (v) != 0 ? 1u : 0u;
#define HMI_RX_SHAPE_ASIS(v, lo, hi) return static_cast<uint32_t>(v);
// Compares as signed: with limits -10 and 10, a value of -12 gives -10.
#define HMI_RX_SHAPE_RANGE(v, lo, hi) \
  return static_cast<int32_t>(v) < (lo) ? (lo) : (static_cast<int32_t>(v) > (hi) ? (hi) : static_cast<int32_t>(v));
// Negative values become 127, so -1 reads as 127; others pass unchanged.
#define HMI_RX_SHAPE_NEG127(v, lo, hi) return static_cast<int32_t>(v) < 0 ? 127 : static_cast<int32_t>(v);
// Clamps as unsigned: with limits 32 and 126, 0 gives 32 and 200 gives 126.
#define HMI_RX_SHAPE_PRINT(v, lo, hi) \
  return static_cast<uint32_t>(v) < (lo) ? (lo) : (static_cast<uint32_t>(v) > (hi) ? (hi) : static_cast<uint32_t>(v));

// The shape's name is pasted twice, choosing both the return type and the body.
#define HMI_RX_PERIODIC_FIELD(name, type, byte, bit, bits, shape, lo, hi) \
  HMI_RX_RET_##shape HmiRxGet##name(void) { HMI_RX_SHAPE_##shape(stHmiRxDisplayPeriodicData.name, lo, hi) }
#include "vehicle_data/hmi_rx_periodic.def"
#undef HMI_RX_PERIODIC_FIELD

// The Etm prefix lets both lists use the same field name.
#define HMI_RX_ETM_FIELD(name, type, byte, bit, bits, shape, lo, hi) \
  HMI_RX_RET_##shape HmiRxGetEtm##name(void) { HMI_RX_SHAPE_##shape(stHmiRxDisplayEtmData.name, lo, hi) }
#include "vehicle_data/hmi_rx_etm.def"
#undef HMI_RX_ETM_FIELD

// Hands out a pointer into the decoded structure, not a copy, so the next decode changes what it
// shows. Callers must go by the returned length, as no terminator is added.
#define HMI_RX_TRAILER_NAME(k)                                  \
  uint32_t HmiRxGetTrailerName##k(const uint8_t** name) {       \
    *name = stHmiRxTrailerNameData.name[(k) - 1];               \
    return HMI_TRAILER_NAME_SIZE;                               \
  }
HMI_RX_TRAILER_NAME(1)
HMI_RX_TRAILER_NAME(2)
HMI_RX_TRAILER_NAME(3)
HMI_RX_TRAILER_NAME(4)
HMI_RX_TRAILER_NAME(5)
HMI_RX_TRAILER_NAME(6)
HMI_RX_TRAILER_NAME(7)
HMI_RX_TRAILER_NAME(8)
HMI_RX_TRAILER_NAME(9)
HMI_RX_TRAILER_NAME(10)
