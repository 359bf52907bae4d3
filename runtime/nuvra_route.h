// Event routing: an animation id or name with a 32-bit value drives the
// states, decks and custom values that the design binds to it.
#pragma once

#include <cstdint>

#include "runtime/hmi_tables.h"

extern uint8_t nuvraInitializingDesign;
extern void (*NuvraReportFuncIdPtr)(int32_t id, int32_t value);
extern void (*NuvraReportFuncPtr)(const char* name, int32_t value);

uint8_t nuvraRouteEventId(int32_t id, int32_t value);
uint8_t nuvraRouteEvent(const char* name, int32_t value);
uint8_t nuvraRouteString(const char* name, const char* text);
uint8_t nuvraRouteIdIfOpen(int32_t id, int32_t value);
uint8_t nuvraRouteNameIfOpen(const char* name, int32_t value);

int32_t nuvraNameToId(const char* name);
int32_t nuvraNameToIdCached(const char* name);
const char* nuvraIdToName(int32_t id);
int32_t nuvraCurrentValue(const char* name);
const char* nuvraTextValue(const char* name);
int32_t nuvraObjectOwnerId(int32_t entryKind, int32_t func);

// Custom values of an object by property code: record index (or the owning
// animation id) of the object's first function of that kind and code; -1 none.
int32_t nuvraFindCustI(int32_t object, int32_t code);
int32_t nuvraFindCustF(int32_t object, int32_t code);
int32_t nuvraFindCustS(int32_t object, int32_t code);
int32_t nuvraFindCustIId(int32_t object, int32_t code);
int32_t nuvraFindCustFId(int32_t object, int32_t code);
int32_t nuvraFindCustSId(int32_t object, int32_t code);

uint8_t nuvraStartDesign(void);

// The low 18 bits of an event value as a signed number.
inline int32_t nuvraValue18(int32_t v) {
  uint32_t low = static_cast<uint32_t>(v) & 0x3FFFFu;
  return (low & 0x20000u) != 0 ? static_cast<int32_t>(low) - 0x40000 : static_cast<int32_t>(low);
}

// Allocation used when custom strings grow; tests may replace it.
extern void* (*nuvraAllocate)(uint32_t size);
