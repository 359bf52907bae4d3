// Any sequence of events, values, texts and names routed into the design must
// leave the runtime sound: every 5 bytes are a command, an id and a value.
// Routing is called directly: the client interface needs the display open,
// which needs the board.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/hmi_tables.h"
#include "runtime/nuvra_route.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hmi_extents_count = 0;
  for (size_t i = 0; i + 5 <= size; i += 5) {
    // One id on either side of the table as well.
    const int32_t id = static_cast<int32_t>((data[i + 1] | data[i + 2] << 8) % (hmi_funcIndex_count + 2)) - 1;
    int32_t value;
    std::memcpy(&value, data + i + 1, 4);
    switch (data[i] % 5) {
      case 0:
        nuvraRouteEventId(id, value);
        break;
      case 1:
        nuvraRouteEventId(id, value & 0xFFFF);
        break;
      case 2: {
        const char text[4] = {static_cast<char>(data[i + 3]), static_cast<char>(data[i + 4]), 0, 0};
        if (const char* name = nuvraIdToName(id)) nuvraRouteString(name, text);
        break;
      }
      case 3: {
        const char name[5] = {static_cast<char>(data[i + 1]), static_cast<char>(data[i + 2]),
                              static_cast<char>(data[i + 3]), static_cast<char>(data[i + 4]), 0};
        nuvraRouteEvent(name, value);
        break;
      }
      default:
        hmi_extents_count = 0;  // a frame drawn
        break;
    }
  }
  return 0;
}
