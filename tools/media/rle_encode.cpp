/*
 * Scans the input once, keeping short runs pending as literals until a longer run or the end of
 * input writes them out.
 */
#include "tools/media/rle_encode.h"

void rle_encode(const uint8_t* bytes, size_t n, std::vector<uint8_t>& out) {
  size_t i = 0;
  size_t literalStart = 0;
  auto flushLiterals = [&](size_t end) {
    while (literalStart < end) {
      size_t len = end - literalStart;
      if (len > 128) len = 128;
      // A negated length marks literals: 5 bytes give 0xFB, 128 give 0x80.
      out.push_back(static_cast<uint8_t>(-static_cast<int>(len)));
      out.insert(out.end(), bytes + literalStart, bytes + literalStart + len);
      literalStart += len;
    }
  };
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 127 && bytes[i + run] == bytes[i]) ++run;
    if (run >= 3) {
      flushLiterals(i);
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(bytes[i]);
      i += run;
      literalStart = i;
    } else {
      // literalStart stays put, so these one or two bytes join the pending literals.
      i += run;
    }
  }
  flushLiterals(n);
}
