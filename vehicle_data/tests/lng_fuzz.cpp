// Any sequence of language changes and lookups, with any id, stays inside the
// caller's buffer of HMI_LNG_MAX_TEXT_BYTES and leaves a valid language.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vehicle_data/hmi_lng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  while (size >= 5) {
    HmiLngSetLanguage(data[0]);
    uint32_t id = 0;
    std::memcpy(&id, data + 1, sizeof id);
    char buf[HMI_LNG_MAX_TEXT_BYTES];
    std::memset(buf, 0x7F, sizeof buf);
    const uint8_t found = HmiLngGetText(id, buf);
    if (found != (id < HMI_LNG_TEXT_COUNT ? 1 : 0)) {
      std::abort();
    }
    if (found == 1 && std::memchr(buf, '\0', sizeof buf) == nullptr) {
      std::abort();
    }
    if (HmiLngGetLanguage() >= HMI_LNG_LANGUAGE_COUNT) {
      std::abort();
    }
    data += 5;
    size -= 5;
  }
  return 0;
}
