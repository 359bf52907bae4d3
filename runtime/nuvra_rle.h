// The run-length code of glyph bitmaps and compiled-in raster channels: a
// signed control byte c, then for c >= 0 one byte repeated c times, for c < 0
// -c bytes as they are.
#pragma once

#include <cstdint>

struct NuvraRle {
  const uint8_t* bits;
  uint32_t end;       // one past the last coded byte
  uint32_t control;   // offset of the current control byte
  uint32_t produced;  // bytes produced so far
  uint32_t runStart;  // bytes produced when the current run began
};

// Starts decoding `length` coded bytes at `offset` of `bits`, which holds
// `size` bytes in all; a range reaching past `size` is cut there.
void nuvraRleStart(NuvraRle* s, const uint8_t* bits, uint32_t size, uint32_t offset, uint32_t length);

// Next decoded byte: 1 and *out, or 0 when the coded bytes are used up.
int nuvraRleNextByte(NuvraRle* s, uint8_t* out);

// Decodes into out until it is full or the code ends; returns the bytes written.
uint32_t nuvraRleDecode(const uint8_t* bits, uint32_t length, uint8_t* out, uint32_t outLength);
