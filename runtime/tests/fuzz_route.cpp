// Any sequence of ids, values and texts sent through the client interface
// must leave the runtime sound: every 5 bytes are a command, an id and a value.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/hmi_tables.h"
#include "runtime/nv_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool open = _NvOpenConnection(nullptr, nullptr, 0, 0, nullptr) == 0;
  if (!open) return 0;
  for (size_t i = 0; i + 5 <= size; i += 5) {
    const int id = static_cast<int>(data[i + 1]) % (hmi_funcIndex_count + 2) - 1;
    int32_t value;
    std::memcpy(&value, data + i + 1, 4);
    switch (data[i] % 5) {
      case 0:
        _NvSendEventById(0, id, value);
        break;
      case 1:
        _NvSendEventById(0, id, value & 0xFFFF);
        break;
      case 2: {
        char text[5] = {static_cast<char>(data[i + 2]), static_cast<char>(data[i + 3]), static_cast<char>(data[i + 4]), 0, 0};
        _NvSendTextById(0, id, text);
        break;
      }
      case 3:
        _NvSetCaching(0, data[i + 1] & 1);
        break;
      default:
        _NvFlush(0);
        break;
    }
  }
  _NvFlush(0);
  return 0;
}
