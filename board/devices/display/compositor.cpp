// Layer composition and the panel's picture as PNG.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/devices/display/display.h"

namespace display {

namespace {
// Builds the panel's picture from layer memory, and writes, reads and compares such pictures as
// PNG files. compose_layers paints the layers in array order onto black, so a later layer lies
// over an earlier one; the small helpers above it widen 5-bit channels and blend. check_golden is
// the entry for tests: it reads the stored picture with read_png and passes both to
// compare_pictures, which calls write_png only when they differ. The picture code shares no state
// between calls.
uint32_t expand5(uint32_t c) { return (c << 3) | (c >> 2); }
// Adding 127 before the division rounds to the nearest value: s 255 over d 0 at alpha 128 gives
// (32640 + 127) / 255 = 128.
uint32_t mix8(uint32_t d, uint32_t s, uint32_t a) { return (s * a + d * (255 - a) + 127) / 255; }
uint32_t mix_rgb(uint32_t d, uint32_t s, uint32_t a) {
  if (a >= 255) return s;
  return mix8((d >> 16) & 0xFF, (s >> 16) & 0xFF, a) << 16 | mix8((d >> 8) & 0xFF, (s >> 8) & 0xFF, a) << 8 |
         mix8(d & 0xFF, s & 0xFF, a);
}
}  // namespace

// Disabled layers, empty layers and rows outside the picture are skipped before any memory is
// looked up. A row that cannot be mapped adds one to *read_faults, which may be null, and leaves
// what lies beneath it visible.
Picture compose_layers(const LayerView* layers, int count, int width, int height, EngineMemory* mem,
                       uint64_t* read_faults) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgb.assign(size_t(width) * size_t(height), 0);
  for (int n = 0; n < count; ++n) {
    const LayerView& v = layers[n];
    if (!v.enabled || v.width <= 0) continue;
    const int bpp = v.wide ? 2 : 1;
    // Bit 0x4000 switches on one alpha for the whole layer, taken from the low byte; without it
    // the layer is opaque.
    const uint32_t layer_alpha = (v.blend & 0x4000) ? (v.blend & 0xFF) : 255;
    for (int row = 0; row < v.height; ++row) {
      const int sy = v.y + row;
      if (sy < 0 || sy >= height) continue;
      const int x0 = v.x < 0 ? 0 : v.x;
      const int x1 = std::min(v.x + v.width, width);
      if (x1 <= x0) continue;
      // The mapping starts at the layer's own first pixel even when that lies left of the panel.
      // With x -10 and width 100, x1 is 90, so 100 pixels are mapped and drawing starts at source
      // pixel 10.
      const uint8_t* src = mem->map(uint64_t(v.display) + uint64_t(row) * v.stride, size_t(x1 - v.x) * size_t(bpp));
      if (!src) {
        if (read_faults) ++*read_faults;
        continue;
      }
      uint32_t* out = &p.rgb[size_t(sy) * size_t(width)];
      for (int sx = x0; sx < x1; ++sx) {
        const uint8_t* s = src + size_t(sx - v.x) * size_t(bpp);
        if (v.wide) {
          uint16_t px;
          std::memcpy(&px, s, 2);
          // Bit 15 marks a wide pixel as visible. The key is compared without that bit, and a key
          // of 0 means no keying.
          if (!(px & 0x8000)) continue;
          if (v.key != 0 && (px & 0x7FFF) == v.key) continue;
          const uint32_t rgb = expand5((px >> 10) & 31) << 16 | expand5((px >> 5) & 31) << 8 | expand5(px & 31);
          out[sx] = mix_rgb(out[sx], rgb, layer_alpha);
        } else {
          // A one-byte pixel is coverage of white, not a colour. It is scaled by the layer's alpha
          // first: 128 at alpha 128 gives (16384 + 127) / 255 = 64.
          const uint32_t a = (uint32_t(*s) * layer_alpha + 127) / 255;
          if (a) out[sx] = mix_rgb(out[sx], 0xFFFFFF, a);
        }
      }
    }
  }
  return p;
}

namespace {

// Carries libpng's message across the longjmp. The fixed array needs no allocation or destructor,
// and the empty text tells write_png that libpng reported nothing.
struct PngWriteError {
  char text[200] = "";
};

// libpng requires that an error handler does not return, so this one jumps back to the setjmp in
// png_encode after saving the message.
void png_error_to(png_structp png, png_const_charp message) {
  auto* e = static_cast<PngWriteError*>(png_get_error_ptr(png));
  std::snprintf(e->text, sizeof e->text, "%s", message ? message : "libpng error");
  png_longjmp(png, 1);
}
void png_warning_ignored(png_structp, png_const_charp) {}

// Everything libpng touches lives before the setjmp, so a longjmp skips no
// destructor; the caller frees.
bool png_encode(FILE* f, const Picture& p, std::vector<png_byte>& row, PngWriteError* err) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, err, png_error_to, png_warning_ignored);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Reached a second time, with a nonzero setjmp result, when libpng fails later on. png and info
  // are not changed after the setjmp, so both are still valid to destroy here.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = p.at(x, y);
      // Needs three bytes a pixel in row, which write_png sizes before the call because a vector
      // created here would be skipped by the longjmp.
      row[size_t(x) * 3] = png_byte(c >> 16);
      row[size_t(x) * 3 + 1] = png_byte(c >> 8);
      row[size_t(x) * 3 + 2] = png_byte(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const std::string& path, const Picture& p, std::string* error, const std::string* shown) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot write " + (shown ? *shown : path) + ": " + why;
    return false;
  };
  // Picture::at does not check its index, so the pixel count must match the dimensions before
  // encoding starts.
  if (p.width <= 0 || p.height <= 0 || p.rgb.size() != size_t(p.width) * size_t(p.height))
    return fail("no picture");
  // Written under a temporary name and renamed, so a failure leaves no file behind.
  const std::string temp = path + ".part";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return fail(std::strerror(errno));
  std::vector<png_byte> row(size_t(p.width) * 3);
  PngWriteError err;
  bool ok = png_encode(f, p, row, &err);
  // Keeps errno from the first failing step, since the later fclose and remove may overwrite it.
  int saved = 0;
  // Output is buffered, so a full disk may show up only in the flush or the close. Both must
  // succeed before the rename.
  if (ok && (std::fflush(f) != 0 || std::ferror(f))) {
    saved = errno;
    ok = false;
  }
  if (std::fclose(f) != 0 && ok) {
    saved = errno;
    ok = false;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    saved = errno;
    ok = false;
  }
  if (ok) return true;
  std::remove(temp.c_str());
  // A libpng message wins over errno; EIO stands in when a step failed without setting either.
  return fail(err.text[0] != '\0' ? std::string(err.text) : std::string(std::strerror(saved ? saved : EIO)));
}

// Converts whatever the PNG holds to 8-bit RGB. *p is touched only after the whole image has been
// decoded, so a failure leaves it as it was.
bool read_png(const std::string& path, Picture* p) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  p->width = int(img.width);
  p->height = int(img.height);
  p->rgb.resize(size_t(p->width) * size_t(p->height));
  for (size_t i = 0; i < p->rgb.size(); ++i)
    p->rgb[i] = uint32_t(buf[i * 3]) << 16 | uint32_t(buf[i * 3 + 1]) << 8 | buf[i * 3 + 2];
  return true;
}

size_t compare_pictures(const Picture& expected, const Picture& actual, const std::string& stem) {
  size_t differ = 0;
  if (expected.width != actual.width || expected.height != actual.height) {
    // Pictures of different sizes count as wholly different: 480x272 against 480x270 gives 130560.
    // The count is raised to 1 if both areas are 0, so a mismatch is never reported as equal.
    differ = size_t(std::max(expected.width * expected.height, actual.width * actual.height));
    if (differ == 0) differ = 1;
  } else {
    for (size_t i = 0; i < expected.rgb.size(); ++i) differ += expected.rgb[i] != actual.rgb[i];
  }
  if (differ == 0) return 0;
  write_png(stem + "_expected.png", expected);
  write_png(stem + "_actual.png", actual);
  if (expected.width == actual.width && expected.height == actual.height) {
    Picture d = expected;
    // Equal pixels turn black and differing ones magenta; this needs equal sizes, as the index is
    // shared.
    for (size_t i = 0; i < d.rgb.size(); ++i) d.rgb[i] = expected.rgb[i] == actual.rgb[i] ? 0 : 0xFF00FF;
    write_png(stem + "_diff.png", d);
  }
  return differ;
}

std::string check_golden(const Picture& p, const std::string& golden_dir, const std::string& out_dir,
                         const std::string& name) {
  const std::string golden = golden_dir + "/" + name + ".png";
  // The variable only has to exist; its value is not looked at. Nothing is compared in this mode.
  if (std::getenv("HMI_UPDATE_GOLDENS") != nullptr)
    return write_png(golden, p) ? std::string() : "cannot write " + golden;
  Picture expected;
  if (!read_png(golden, &expected)) return "no golden picture " + golden;
  const std::string stem = out_dir + "/" + name;
  const size_t differ = compare_pictures(expected, p, stem);
  if (differ == 0) return std::string();
  return std::to_string(differ) + " pixels differ from " + golden + "; see " + stem + "_diff.png";
}

}  // namespace display
