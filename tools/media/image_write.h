// Image files for the design, made at build time: device-bitmap files in
// their three codings from RGBA pictures, and PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbaPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top first
};

bool read_png(const std::string& path, RgbaPicture& out, std::string& error);
bool write_png(const std::string& path, const RgbaPicture& p, std::string& error);

// Device pixel of an RGBA colour: ARGB1555 with the top bit set.
uint16_t device_pixel(uint8_t r, uint8_t g, uint8_t b);

// Device-bitmap file of 16-bit pixels in coding 0 (raw), 1 (16-bit controls)
// or 2 (byte controls).
std::vector<uint8_t> ddb_encode(const std::vector<uint16_t>& pixels, uint16_t width, uint16_t height, int coding);
