#include "runtime/nuvra_imagefile.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

int nuvraImagePath(const char* name, char* path) {
  if (name == nullptr || name[0] == 0) return -1;
  const size_t n = std::strlen(name);
  if (n >= NUVRA_PATH_MAX) return -1;
  std::memcpy(path, name, n + 1);
  if (n > 13 && std::memcmp(name + 8, "_ddb", 4) == 0 && name[12] == '/') {
    path[8] = name[12];
    path[12] = name[8];
    return 1;
  }
  return 0;
}

uint32_t nuvraDdbBytesPerPixel(uint16_t depth) {
  if (depth == 8) return 1;
  if (depth == 24) return 3;
  return 2;
}

void nuvraDdbParseHeader(const uint8_t b[8], DdbImage* h) {
  h->width = static_cast<uint16_t>(b[0] | b[1] << 8);
  h->height = static_cast<uint16_t>(b[2] | b[3] << 8);
  h->depth = static_cast<uint16_t>(b[4] | b[5] << 8);
  h->compression = static_cast<uint16_t>(b[6] | b[7] << 8);
}

uint32_t nuvraDdbPictureBytes(const DdbImage* h) {
  if (h->width == 0 || h->height == 0 || h->compression > 2) return 0;
  const uint64_t bytes = uint64_t(h->width) * h->height * nuvraDdbBytesPerPixel(h->depth);
  return bytes > NUVRA_DDB_MAX_BYTES ? 0 : static_cast<uint32_t>(bytes);
}

uint32_t nuvraDdbDataBytes(const DdbImage* h) {
  const uint32_t bytes = nuvraDdbPictureBytes(h);
  if (h->compression == 0) return bytes;
  const uint32_t pixels = (bytes + 1) / 2;
  return pixels * (h->compression == 1 ? 4u : 3u);
}

namespace {
// Writes 16-bit pixels little-endian into the picture; a picture of an odd
// byte count takes the low byte of its last pixel.
struct PixelSink {
  uint8_t* out;
  uint32_t size;
  uint32_t at;
  bool full() const { return at >= size; }
  void put(uint16_t p) {
    if (at < size) out[at++] = static_cast<uint8_t>(p);
    if (at < size) out[at++] = static_cast<uint8_t>(p >> 8);
  }
};
}  // namespace

static uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

int nuvraDdbDecode(const DdbImage* h, const uint8_t* data, size_t length, uint8_t* out) {
  const uint32_t size = nuvraDdbPictureBytes(h);
  if (size == 0) return 0;
  if (h->compression == 0) {
    if (length < size) return 0;
    std::memcpy(out, data, size);
    return 1;
  }
  PixelSink sink{out, size, 0};
  size_t i = 0;
  if (h->compression == 1 && (length & 1) != 0) return 0;
  // Coding 1 has 16-bit control words, coding 2 bytes: a negative control c
  // repeats the next pixel 1 - c times, any other copies the next c + 1 pixels.
  const size_t control = h->compression == 1 ? 2 : 1;
  while (!sink.full() && i + control <= length) {
    const int32_t c = control == 2 ? int32_t(static_cast<int16_t>(le16(data + i))) : int32_t(static_cast<int8_t>(data[i]));
    i += control;
    if (c < 0) {
      // A repeat control at the very end without its pixel writes nothing.
      if (i + 2 > length) break;
      const uint16_t p = le16(data + i);
      i += 2;
      for (int32_t k = 0; k < 1 - c && !sink.full(); ++k) sink.put(p);
    } else {
      for (int32_t k = 0; k < c + 1 && !sink.full(); ++k) {
        if (i + 2 > length) return 0;
        sink.put(le16(data + i));
        i += 2;
      }
    }
  }
  // Pixels the file does not supply are refused, never shown uninitialised.
  return sink.full() ? 1 : 0;
}

long nuvraReadRest(int fd, uint8_t** data, size_t max) {
  *data = nullptr;
  // The bound is what the header allows, and most files hold far less: the
  // buffer starts at what a regular file has left (and a byte more, to meet
  // its end), 64 KiB for anything else, and grows while more comes.
  size_t room = std::min<size_t>(max, 64 * 1024);
  struct stat st;
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && at >= 0 && st.st_size >= at) {
    room = std::min(max, static_cast<size_t>(st.st_size - at) + 1);
  }
  uint8_t* buf = static_cast<uint8_t*>(std::malloc(room > 0 ? room : 1));
  if (buf == nullptr) return -1;
  size_t n = 0;
  while (n < max) {
    if (n == room) {
      room = std::min(max, room * 2);
      uint8_t* more = static_cast<uint8_t*>(std::realloc(buf, room));
      if (more == nullptr) {
        std::free(buf);
        return -1;
      }
      buf = more;
    }
    const ssize_t r = ::read(fd, buf + n, room - n);
    if (r < 0) {
      std::free(buf);
      return -1;
    }
    if (r == 0) break;
    n += static_cast<size_t>(r);
  }
  *data = buf;
  return static_cast<long>(n);
}

int nuvraPngSignature(const uint8_t bytes[8]) { return png_sig_cmp(bytes, 0, 8) == 0 ? 1 : 0; }

// libpng's read function: the descriptor rides in the reader's input pointer.
extern "C" void nuvraReadPngCallback(png_structp reader, png_bytep buffer, png_size_t length) {
  const int fd = static_cast<int>(reinterpret_cast<intptr_t>(png_get_io_ptr(reader)));
  size_t got = 0;
  while (got < length) {
    const ssize_t r = ::read(fd, buffer + got, length - got);
    if (r <= 0) png_error(reader, "short PNG file");
    got += static_cast<size_t>(r);
  }
}

extern "C" void nuvraPngWarning(png_structp, png_const_charp) {}
extern "C" void nuvraPngError(png_structp reader, png_const_charp) { png_longjmp(reader, 1); }

namespace {
// Everything the long-jump may leave behind lives here, outside the frame
// that calls setjmp, so it is freed whatever libpng does.
struct PngJob {
  png_structp png;
  png_infop info;
  png_bytepp rows;
  png_uint_32 rowCount;
  uint8_t* packed;
};
}  // namespace

static void pngRelease(PngJob* job) {
  if (job->rows != nullptr) {
    for (png_uint_32 y = 0; y < job->rowCount; ++y) png_free(job->png, job->rows[y]);
    png_free(job->png, job->rows);
    job->rows = nullptr;
  }
  std::free(job->packed);
  job->packed = nullptr;
  png_destroy_read_struct(&job->png, job->info != nullptr ? &job->info : nullptr, nullptr);
}

// Names of four letters, each ended by a zero byte, as libpng takes them.
static const png_byte kPngSkippedChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
static const int kPngSkippedChunkCount = sizeof kPngSkippedChunks / 5;

// Plain C inside the setjmp scope: no object with a destructor lives here.
static int pngDecode(PngJob* job, int fd, NuvraPngPixels* out) {
  png_structp png = job->png;
  png_infop info = job->info;
  if (setjmp(png_jmpbuf(png)) != 0) return 0;
  png_set_user_limits(png, NUVRA_PNG_MAX_SIDE, NUVRA_PNG_MAX_SIDE);
  // A chunk's length word is the file's to claim, and libpng buffers the
  // chunks it knows whole. The picture needs none of the ancillary ones but
  // the transparency, so the rest are skipped unread; no other chunk may ask
  // for more memory than a whole image may take.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kPngSkippedChunks, kPngSkippedChunkCount);
  png_set_chunk_malloc_max(png, NUVRA_PNG_MAX_BYTES);
  png_set_read_fn(png, reinterpret_cast<void*>(static_cast<intptr_t>(fd)), nuvraReadPngCallback);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  // Sixteen-bit channels come down to the eight bits the repacking expects.
  if (depth == 16) png_set_strip_16(png);
  png_read_update_info(png, info);
  png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
  const png_size_t rowBytes = png_get_rowbytes(png, info);
  const int channels = png_get_channels(png, info);
  if (depth != 8 || (channels != 3 && channels != 4) || width == 0 || height == 0) return 0;
  if (rowBytes < png_size_t(width) * png_size_t(channels)) return 0;
  if (uint64_t(rowBytes) * height > NUVRA_PNG_MAX_BYTES) return 0;
  job->rows = static_cast<png_bytepp>(png_malloc(png, sizeof(png_bytep) * height));
  std::memset(job->rows, 0, sizeof(png_bytep) * height);
  job->rowCount = height;
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = static_cast<png_bytep>(png_malloc(png, rowBytes));
  png_read_image(png, job->rows);
  png_read_end(png, nullptr);
  bool transparent = false;
  if (channels == 4) {
    for (png_uint_32 y = 0; y < height && !transparent; ++y) {
      for (png_uint_32 x = 0; x < width; ++x) {
        if (job->rows[y][x * 4 + 3] < 255) {
          transparent = true;
          break;
        }
      }
    }
  }
  const uint32_t bpp = transparent ? 4 : 3;
  job->packed = static_cast<uint8_t*>(std::malloc(size_t(width) * height * bpp));
  if (job->packed == nullptr) return 0;
  for (png_uint_32 y = 0; y < height; ++y) {
    const png_bytep src = job->rows[y];
    uint8_t* dst = job->packed + size_t(y) * width * bpp;
    for (png_uint_32 x = 0; x < width; ++x) {
      for (uint32_t k = 0; k < bpp; ++k) dst[x * bpp + k] = src[x * channels + k];
    }
  }
  out->width = width;
  out->height = height;
  out->bytesPerPixel = bpp;
  out->pixels = job->packed;
  job->packed = nullptr;
  return 1;
}

int nuvraPngRead(int fd, NuvraPngPixels* out) {
  out->width = out->height = out->bytesPerPixel = 0;
  out->pixels = nullptr;
  PngJob job{};
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nuvraPngError, nuvraPngWarning);
  if (job.png == nullptr) return 0;
  job.info = png_create_info_struct(job.png);
  if (job.info == nullptr) {
    pngRelease(&job);
    return 0;
  }
  const int ok = pngDecode(&job, fd, out);
  pngRelease(&job);
  return ok;
}
