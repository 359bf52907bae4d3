#include "vehicle_data/hmi_lng.h"

#include <cstring>

const char* const* const pstrLngTextTable[HMI_LNG_LANGUAGE_COUNT] = {
    tLngTextEnglish,
    tLngTextSpanish,
    tLngTextFrench,
};

// One byte, and every value ever stored is a valid language, so relaxed
// ordering is enough: a reader sees the old or the new language.
std::atomic<uint8_t> u8LngCurrentLanguageID{HMI_LNG_ENGLISH};

uint8_t HmiLngSetLanguage(uint8_t language) {
  if (language >= HMI_LNG_LANGUAGE_COUNT) {
    return 0;
  }
  u8LngCurrentLanguageID.store(language, std::memory_order_relaxed);
  return 1;
}

uint8_t HmiLngGetLanguage(void) {
  return u8LngCurrentLanguageID.load(std::memory_order_relaxed);
}

const char* HmiLngTextOf(uint32_t id) {
  if (id >= HMI_LNG_TEXT_COUNT) {
    return nullptr;
  }
  return pstrLngTextTable[HmiLngGetLanguage()][id];
}

uint8_t HmiLngGetText(uint32_t id, char* buffer) {
  const char* text = HmiLngTextOf(id);
  if (text == nullptr) {
    return 0;
  }
  if (buffer != nullptr) {
    std::memcpy(buffer, text, std::strlen(text) + 1);
  }
  return 1;
}
