// Encoder of the run-length code that the runtime's glyph decoder reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends the code of `bytes` to out: runs of three or more equal bytes as a
// repeat control (1..127 copies), everything else as literal runs (1..128).
void rle_encode(const uint8_t* bytes, size_t n, std::vector<uint8_t>& out);
