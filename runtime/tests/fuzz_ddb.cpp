// Any byte string as a device-bitmap file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runtime/nuvra_imagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  NuvraDdbHeader h;
  nuvraDdbParseHeader(data, &h);
  const uint32_t bytes = nuvraDdbPictureBytes(&h);
  if (bytes == 0) return 0;
  std::vector<uint8_t> out(bytes);
  if (nuvraDdbDecode(&h, data + 8, size - 8, out.data()) == 1) {
    // A picture that is accepted was written to its last byte.
    volatile uint8_t last = out[bytes - 1];
    (void)last;
  }
  return 0;
}
