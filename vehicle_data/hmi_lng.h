// Language texts: every fixed text of the display in English, Spanish and
// French, addressed by a language text id. The texts are ISO 8859-1 bytes.
#pragma once

#include <atomic>
#include <cstdint>

constexpr uint16_t HMI_LNG_TEXT_COUNT = 740;
constexpr uint8_t HMI_LNG_LANGUAGE_COUNT = 3;

// Values of u8LngCurrentLanguageID and indexes into pstrLngTextTable.
constexpr uint8_t HMI_LNG_ENGLISH = 0;
constexpr uint8_t HMI_LNG_SPANISH = 1;
constexpr uint8_t HMI_LNG_FRENCH = 2;

// A buffer of this size holds any text with its terminator (the longest text
// has 30 bytes in English, 35 in Spanish and 33 in French).
constexpr uint16_t HMI_LNG_MAX_TEXT_BYTES = 36;

// The tables, built from design/lang/*.txt.
extern const char* const tLngTextEnglish[HMI_LNG_TEXT_COUNT];
extern const char* const tLngTextSpanish[HMI_LNG_TEXT_COUNT];
extern const char* const tLngTextFrench[HMI_LNG_TEXT_COUNT];

// English (0), Spanish (1), French (2); index a table by language text id.
extern const char* const* const pstrLngTextTable[HMI_LNG_LANGUAGE_COUNT];

// Written by the logic task, read by the graphics task without a lock.
extern std::atomic<uint8_t> u8LngCurrentLanguageID;

// 0..2 sets the current language and returns 1; any other value returns 0 and
// changes nothing.
uint8_t HmiLngSetLanguage(uint8_t language);

uint8_t HmiLngGetLanguage(void);

// For an id below HMI_LNG_TEXT_COUNT copies the current language's text with
// its terminator into buffer (nothing for a null buffer) and returns 1; a
// larger id returns 0 and copies nothing. The buffer must hold
// HMI_LNG_MAX_TEXT_BYTES.
uint8_t HmiLngGetText(uint32_t id, char* buffer);

// The current language's text of id, or a null pointer for an id of
// HMI_LNG_TEXT_COUNT or more; for the graphics task, which sends the text
// without copying it.
const char* HmiLngTextOf(uint32_t id);
