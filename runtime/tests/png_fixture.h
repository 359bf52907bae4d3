// PNG files written inside the tests with libpng, in every colour type the
// loader takes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct PngFixture {
  uint32_t width = 0, height = 0;
  int colourType = 2;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  std::vector<uint8_t> rows;            // packed rows, top first
  std::vector<uint8_t> palette;         // R, G, B per entry
  std::vector<uint8_t> paletteAlpha;    // tRNS of a palette image
  int transparentGrey = -1;             // tRNS of a grey image
  int transparentRgb[3] = {-1, -1, -1};  // tRNS of an RGB image
};

std::vector<uint8_t> png_fixture_bytes(const PngFixture& f);
bool png_fixture_write(const std::string& path, const PngFixture& f);
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);
// A device-bitmap file: the 8-byte header (little-endian width, height, depth,
// coding), then data.
std::vector<uint8_t> ddb_file_bytes(uint16_t w, uint16_t h, uint16_t depth, uint16_t coding,
                                    const std::vector<uint8_t>& data);
// 16-bit pixels or words as the little-endian bytes of a file.
std::vector<uint8_t> pixels16(std::initializer_list<uint16_t> pixels);
