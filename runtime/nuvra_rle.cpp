/*
 * Walks coded bytes one output byte at a time, keeping its place in the caller's NuvraRle so that
 * decoding can stop and resume anywhere. nuvraRleStart sets the range and must come first;
 * nuvraRleDecode runs both steps over a whole buffer.
 */
#include "runtime/nuvra_rle.h"

void nuvraRleStart(NuvraRle* s, const uint8_t* bits, uint32_t size, uint32_t offset, uint32_t length) {
  s->bits = bits;
  if (bits == nullptr || offset >= size) {
    s->end = 0;
    s->control = 0;
  } else {
    s->control = offset;
    s->end = length > size - offset ? size : offset + length;
  }
  s->produced = 0;
  s->runStart = 0;
}

int nuvraRleNextByte(NuvraRle* s, uint8_t* out) {
  while (s->control < s->end) {
    const int32_t c = static_cast<int8_t>(s->bits[s->control]);
    // Position inside the run: 03 41 FE 42 43 gives 41 three times, then 42 43. A zero control is
    // spent at once and yields nothing.
    const uint32_t done = s->produced - s->runStart;
    if (c >= 0) {
      if (done < static_cast<uint32_t>(c)) {
        // A repeat control without its value byte ends the code.
        if (s->control + 1 >= s->end) return 0;
        *out = s->bits[s->control + 1];
        ++s->produced;
        return 1;
      }
      s->control += 2;
    } else {
      if (done < static_cast<uint32_t>(-c)) {
        const uint32_t at = s->control + 1 + done;
        if (at >= s->end) return 0;
        *out = s->bits[at];
        ++s->produced;
        return 1;
      }
      s->control += 1 + static_cast<uint32_t>(-c);
    }
    s->runStart = s->produced;
  }
  return 0;
}

uint32_t nuvraRleDecode(const uint8_t* bits, uint32_t length, uint8_t* out, uint32_t outLength) {
  NuvraRle s;
  nuvraRleStart(&s, bits, length, 0, length);
  uint32_t n = 0;
  while (n < outLength && nuvraRleNextByte(&s, &out[n]) != 0) ++n;
  return n;
}
