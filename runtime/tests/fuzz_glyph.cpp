// Any byte string as a glyph table: the first 8 bytes pick a glyph's offset
// and coded length, the rest is the coded bits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/nuvra_rle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const uint32_t offset = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
  const uint32_t length = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 | uint32_t(data[7]) << 24;
  NuvraRle s;
  nuvraRleStart(&s, data + 8, static_cast<uint32_t>(size - 8), offset, length);
  // A glyph image is at most 255 wide and 255 high.
  std::vector<uint8_t> image(255 * 255);
  size_t n = 0;
  while (n < image.size() && nuvraRleNextByte(&s, &image[n]) != 0) ++n;
  return 0;
}
