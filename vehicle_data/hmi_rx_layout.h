// Raw positions of every received field, by name, for code that must read or
// build a raw payload field by field (the decoder, the simulated vehicle
// controller, tests). Made from the same field tables as the decoded records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "vehicle_data/hmi_rx_raw.h"

struct HmiRxRawField {
  const char* name;   // field name: the accessor's name without HmiRxGet / HmiRxGetEtm
  uint16_t byte;      // first raw byte
  uint8_t bit;        // lowest bit of a packed field, 0 for whole bytes
  uint8_t bits;       // 1..7 packed; 8, 16, 32 whole bytes, big-endian
  uint8_t is_signed;  // two's complement over `bits`
};

// Sign extension only where the raw value fills the member's whole type.
#define HMI_RX_LAYOUT_ROW(name, type, byte, bit, bits, shape, lo, hi) \
  {#name, byte, bit, bits, std::is_signed_v<type> && (bits) == 8 * sizeof(type)},

inline constexpr HmiRxRawField kHmiRxPeriodicLayout[] = {
#define HMI_RX_PERIODIC_FIELD HMI_RX_LAYOUT_ROW
#include "vehicle_data/hmi_rx_periodic.def"
#undef HMI_RX_PERIODIC_FIELD
};
inline constexpr HmiRxRawField kHmiRxEtmLayout[] = {
#define HMI_RX_ETM_FIELD HMI_RX_LAYOUT_ROW
#include "vehicle_data/hmi_rx_etm.def"
#undef HMI_RX_ETM_FIELD
};
#undef HMI_RX_LAYOUT_ROW

constexpr size_t HMI_RX_PERIODIC_FIELD_COUNT = sizeof(kHmiRxPeriodicLayout) / sizeof(HmiRxRawField);
constexpr size_t HMI_RX_ETM_FIELD_COUNT = sizeof(kHmiRxEtmLayout) / sizeof(HmiRxRawField);
static_assert(HMI_RX_PERIODIC_FIELD_COUNT == 202);
static_assert(HMI_RX_ETM_FIELD_COUNT == 119);

// The field's raw bits as an unsigned number.
constexpr uint32_t HmiRxRawTake(const uint8_t* raw, uint16_t byte, uint8_t bit, uint8_t bits) {
  if (bits >= 8) {
    uint32_t v = 0;
    for (uint8_t i = 0; i < bits / 8; ++i) {
      v = (v << 8) | raw[byte + i];
    }
    return v;
  }
  return (static_cast<uint32_t>(raw[byte]) >> bit) & ((1u << bits) - 1u);
}

// Writes the low `bits` of value at the field's place; other bits stay.
constexpr void HmiRxRawPut(uint8_t* raw, uint16_t byte, uint8_t bit, uint8_t bits, uint32_t value) {
  if (bits >= 8) {
    for (uint8_t i = bits / 8; i > 0; --i) {
      raw[byte + i - 1] = static_cast<uint8_t>(value);
      value >>= 8;
    }
    return;
  }
  uint32_t mask = ((1u << bits) - 1u) << bit;
  raw[byte] = static_cast<uint8_t>((raw[byte] & ~mask) | ((value << bit) & mask));
}

constexpr bool HmiRxNameEquals(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// Null when no field has that name.
constexpr const HmiRxRawField* HmiRxFindField(const HmiRxRawField* table, size_t count,
                                              const char* name) {
  for (size_t i = 0; i < count; ++i) {
    if (HmiRxNameEquals(table[i].name, name)) {
      return &table[i];
    }
  }
  return nullptr;
}

// Every field lies inside the payload and no raw bit belongs to two fields.
constexpr bool HmiRxLayoutIsSound(const HmiRxRawField* table, size_t count, size_t length) {
  uint8_t used[256] = {};
  if (length > sizeof(used)) {
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    const HmiRxRawField& f = table[i];
    if (f.bits >= 8) {
      if (f.bit != 0 || f.bits % 8 != 0 || f.byte + f.bits / 8 > length) {
        return false;
      }
      for (int k = 0; k < f.bits / 8; ++k) {
        if (used[f.byte + k] != 0) {
          return false;
        }
        used[f.byte + k] = 0xFF;
      }
    } else {
      if (f.bits == 0 || f.bit + f.bits > 8 || f.byte >= length) {
        return false;
      }
      uint8_t mask = static_cast<uint8_t>(((1u << f.bits) - 1u) << f.bit);
      if ((used[f.byte] & mask) != 0) {
        return false;
      }
      used[f.byte] = static_cast<uint8_t>(used[f.byte] | mask);
    }
  }
  return true;
}
static_assert(HmiRxLayoutIsSound(kHmiRxPeriodicLayout, HMI_RX_PERIODIC_FIELD_COUNT,
                                 HMI_RX_PERIODIC_LENGTH));
static_assert(HmiRxLayoutIsSound(kHmiRxEtmLayout, HMI_RX_ETM_FIELD_COUNT, HMI_RX_ETM_LENGTH));

// Trailer names (data message 2): name k (1..10) at byte 15 * (k - 1), 15 bytes,
// zero-filled, no terminator after a full-length name.
constexpr uint16_t HmiRxTrailerNameOffset(uint8_t k) {
  return static_cast<uint16_t>(HMI_TRAILER_NAME_SIZE * (k - 1));
}
