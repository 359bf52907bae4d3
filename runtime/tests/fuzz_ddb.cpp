// Any byte string as a device-bitmap file, decoded from as many of its bytes
// as the loader reads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/nuvra_imagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  DdbImage h;
  nuvraDdbParseHeader(data, &h);
  const uint32_t bytes = nuvraDdbPictureBytes(&h);
  if (bytes == 0) return 0;
  const size_t whole = size - 8;
  const size_t read = std::min<size_t>(whole, nuvraDdbDataBytes(&h));
  std::vector<uint8_t> out(bytes), all(bytes);
  const int loaded = nuvraDdbDecode(&h, data + 8, read, out.data());
  // The bytes left unread must not matter: a file that decodes whole decodes
  // the same from the bytes read.
  if (nuvraDdbDecode(&h, data + 8, whole, all.data()) == 1 && (loaded != 1 || out != all)) {
    std::fprintf(stderr, "decodes whole but not from the %zu bytes the loader reads\n", read);
    std::abort();
  }
  return 0;
}
