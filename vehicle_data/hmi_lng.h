// Language texts: three tables of 740 ISO 8859-1 texts.
#pragma once

#include <atomic>
#include <cstdint>

constexpr uint16_t HMI_LNG_TEXT_COUNT = 740;
constexpr uint8_t HMI_LNG_LANGUAGE_COUNT = 3;

extern const char* const* const pstrLngTextTable[HMI_LNG_LANGUAGE_COUNT];
// Written by the logic task, read by the graphics task without a lock.
extern std::atomic<uint8_t> u8LngCurrentLanguageID;

uint8_t HmiLngSetLanguage(uint8_t language);
uint8_t HmiLngGetLanguage(void);
uint8_t HmiLngGetText(uint32_t text_id, char* buffer);
