/*
 * Builds image files for the tests in memory and puts them on disk: PNG files through libpng,
 * device bitmaps byte by byte. libpng hands its output to a callback that appends to a vector, so
 * a PNG can be cut or altered before it is written. The calls follow the order libpng needs:
 * header, palette, transparency, rows, end. An error inside libpng gives an empty vector, and a
 * failed file write gives false.
 */
#include "runtime/tests/png_fixture.h"

#include <png.h>

#include <cstdio>

static void appendBytes(png_structp png, png_bytep data, png_size_t n) {
  // The pointer is the one given to png_set_write_fn, so that vector must outlive the writing.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
static void noFlush(png_structp) {}

std::vector<uint8_t> png_fixture_bytes(const PngFixture& f) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, where its structures are freed and the
  // empty result tells the caller.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendBytes, noFlush);
  png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> pal;
  // Three bytes make an entry; a remainder is dropped, so 7 bytes give 2 entries.
  for (size_t i = 0; i + 2 < f.palette.size(); i += 3) pal.push_back(png_color{f.palette[i], f.palette[i + 1], f.palette[i + 2]});
  if (!pal.empty()) png_set_PLTE(png, info, pal.data(), static_cast<int>(pal.size()));
  png_color_16 trans{};
  // One kind of transparency is written at most: palette alpha comes first, then grey, then RGB,
  // where -1 means none.
  if (!f.paletteAlpha.empty()) {
    png_set_tRNS(png, info, f.paletteAlpha.data(), static_cast<int>(f.paletteAlpha.size()), nullptr);
  } else if (f.transparentGrey >= 0) {
    trans.gray = static_cast<png_uint_16>(f.transparentGrey);
    png_set_tRNS(png, info, nullptr, 0, &trans);
  } else if (f.transparentRgb[0] >= 0) {
    trans.red = static_cast<png_uint_16>(f.transparentRgb[0]);
    trans.green = static_cast<png_uint_16>(f.transparentRgb[1]);
    trans.blue = static_cast<png_uint_16>(f.transparentRgb[2]);
    png_set_tRNS(png, info, nullptr, 0, &trans);
  }
  png_write_info(png, info);
  // The row length comes from the data, not from width and depth, so packed rows work too: four
  // 2-bit pixels in one row are 1 byte.
  const size_t rowBytes = f.height == 0 ? 0 : f.rows.size() / f.height;
  for (uint32_t y = 0; y < f.height; ++y) png_write_row(png, f.rows.data() + y * rowBytes);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (fp == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; it also flushes, so
  // its failure counts as a failed write.
  return std::fclose(fp) == 0 && ok;
}

bool png_fixture_write(const std::string& path, const PngFixture& f) {
  const std::vector<uint8_t> bytes = png_fixture_bytes(f);
  return !bytes.empty() && write_file(path, bytes);
}

std::vector<uint8_t> ddb_file_bytes(uint16_t w, uint16_t h, uint16_t depth, uint16_t coding,
                                    const std::vector<uint8_t>& data) {
  // The casts keep the low byte of each field and the shifts bring down the high one: a width of
  // 480 becomes E0 01.
  const uint8_t header[8] = {uint8_t(w),     uint8_t(w >> 8),     uint8_t(h),      uint8_t(h >> 8),
                             uint8_t(depth), uint8_t(depth >> 8), uint8_t(coding), uint8_t(coding >> 8)};
  std::vector<uint8_t> f(header, header + 8);
  for (uint8_t b : data) f.push_back(b);
  return f;
}

std::vector<uint8_t> pixels16(std::initializer_list<uint16_t> pixels) {
  std::vector<uint8_t> b;
  for (uint16_t v : pixels) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  }
  return b;
}
