/*
 * Reads and writes RGBA pictures through libpng's simplified API and packs 16-bit pixels into a
 * device-bitmap file, plain or run-length coded. device_pixel makes the pixels that ddb_encode
 * takes, and put16 fixes the byte order of each 16-bit value in the file. ddb_encode writes the
 * pixels it is given without comparing their number to width times height, so the caller must pass
 * a matching count.
 */
#include "tools/media/image_write.h"

#include <png.h>

#include <cstring>

bool read_png(const std::string& path, RgbaPicture& out, std::string& error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&img, path.c_str()) == 0) {
    error = img.message;
    return false;
  }
  img.format = PNG_FORMAT_RGBA;
  out.width = img.width;
  out.height = img.height;
  // PNG_IMAGE_SIZE works from the width, height and format in img, so the format has to be set
  // first.
  out.rgba.assign(PNG_IMAGE_SIZE(img), 0);
  if (png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr) == 0) {
    // The message lives inside img, so it is copied before the free.
    error = img.message;
    png_image_free(&img);
    return false;
  }
  return true;
}

bool write_png(const std::string& path, const RgbaPicture& p, std::string& error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = p.width;
  img.height = p.height;
  img.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&img, path.c_str(), 0, p.rgba.data(), 0, nullptr) == 0) {
    error = img.message;
    return false;
  }
  return true;
}

uint16_t device_pixel(uint8_t r, uint8_t g, uint8_t b) {
  // Keeps the top five bits of each colour under a set top bit: 255, 128, 0 gives 0x8000 | 0x7C00
  // | 0x0200 = 0xFE00.
  return static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

static void put16(std::vector<uint8_t>& out, uint16_t v) {
  // Low byte first, whatever the host's byte order.
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> ddb_encode(const std::vector<uint16_t>& px, uint16_t width, uint16_t height, int coding) {
  std::vector<uint8_t> out;
  put16(out, width);
  put16(out, height);
  put16(out, 16);
  put16(out, static_cast<uint16_t>(coding));
  if (coding == 0) {
    for (uint16_t p : px) put16(out, p);
    return out;
  }
  // Runs of two or more equal pixels repeat; the rest are copied. Repeat
  // controls write 1 - c pixels, copy controls c + 1.
  const size_t maxRun = coding == 1 ? 32768 : 128;
  size_t i = 0;
  while (i < px.size()) {
    size_t run = 1;
    while (i + run < px.size() && run < maxRun + 1 && px[i + run] == px[i]) ++run;
    if (run >= 2) {
      if (run > maxRun + 1) run = maxRun + 1;
      // A repeat control is negative and a copy control is 0 or more, so the sign tells them
      // apart. The longest run, 129 pixels with byte controls, gives -128, the lowest int8_t;
      // 32769 gives -32768 in the same way.
      const int c = 1 - static_cast<int>(run);
      if (coding == 1) put16(out, static_cast<uint16_t>(static_cast<int16_t>(c)));
      else out.push_back(static_cast<uint8_t>(static_cast<int8_t>(c)));
      put16(out, px[i]);
      i += run;
      continue;
    }
    // The copy stops before a pixel that equals its successor, leaving the pair to a repeat. With
    // byte controls, A B B becomes control 0 with A, then control -1 with B.
    size_t n = 1;
    while (i + n < px.size() && n < maxRun && !(i + n + 1 < px.size() && px[i + n] == px[i + n + 1])) ++n;
    if (coding == 1) put16(out, static_cast<uint16_t>(n - 1));
    else out.push_back(static_cast<uint8_t>(n - 1));
    for (size_t k = 0; k < n; ++k) put16(out, px[i + k]);
    i += n;
  }
  return out;
}
