// Image files named by the design, read without the graphics library: the
// device-bitmap format and its path rule, and PNG through libpng. The results
// are plain pixel buffers that runtime/nuvra_image.cpp turns into bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>

// Longest file name the loader copies; a longer one is refused.
constexpr size_t NUVRA_PATH_MAX = 256;

// Copies name into path (NUVRA_PATH_MAX bytes) with the device-bitmap rule: a
// name longer than 13 characters whose characters 8..11 are "_ddb" and whose
// character 12 is '/' gets characters 8 and 12 exchanged, so that
// "./images_ddb/x.png" is read from "./images/ddb_x.png".
// Returns 1 when the rule applied (a device-bitmap file), 0 when the name is
// read as it is, -1 for a null, empty or overlong name.
int nuvraImagePath(const char* name, char* path);

// Device-bitmap file: little-endian width, height, depth, compression, then
// the pixel data to the end of the file.
struct DdbImage {
  uint16_t width, height, depth, compression;
};

// Largest picture a file may describe (width x height x bytes a pixel).
constexpr uint32_t NUVRA_DDB_MAX_BYTES = 4u << 20;

// Bytes a pixel by depth: 8 -> 1, 24 -> 3, anything else 2.
uint32_t nuvraDdbBytesPerPixel(uint16_t depth);

void nuvraDdbParseHeader(const uint8_t bytes[8], DdbImage* h);

// Source bytes of the whole picture (width x bytes a pixel x height), or 0
// when the header is refused: zero size, too large, or an unknown coding.
uint32_t nuvraDdbPictureBytes(const DdbImage* h);

// Most pixel-data bytes the picture of this header can take: the picture
// itself when raw; when coded, every 16-bit pixel under a header of its own
// (4 bytes a pixel for coding 1, 3 for coding 2). 0 when the header is refused.
uint32_t nuvraDdbDataBytes(const DdbImage* h);

// Decodes the pixel data that follows the header into out, which holds
// nuvraDdbPictureBytes(h) bytes, rows in file order. Returns 1 when the data
// fill the picture exactly as their coding says, 0 when they are refused: a
// short file, an odd length for coding 1, a run that stops short, an unknown
// coding.
int nuvraDdbDecode(const DdbImage* h, const uint8_t* data, size_t length, uint8_t* out);

// A PNG file read through libpng, repacked: 4 bytes a pixel (R, G, B, A) when
// some pixel is not fully opaque, else 3 (R, G, B); rows top first.
struct NuvraPngPixels {
  uint32_t width, height;
  uint32_t bytesPerPixel;  // 3 or 4
  uint8_t* pixels;         // malloc'd; the caller frees it
};

// Largest decoded PNG accepted (rows as libpng hands them).
constexpr uint32_t NUVRA_PNG_MAX_BYTES = 16u << 20;
constexpr uint32_t NUVRA_PNG_MAX_SIDE = 4096;

// Reads a PNG from fd, whose first 8 bytes (the signature, already checked)
// have been read. 1 and the pixels, or 0 with nothing allocated.
int nuvraPngRead(int fd, NuvraPngPixels* out);

// 1 when the 8 bytes are the PNG signature.
int nuvraPngSignature(const uint8_t bytes[8]);

// Reads at most max bytes from fd into a malloc'd buffer (the caller frees
// it), sized by what comes rather than by max; returns the count, or -1 when
// a read fails.
long nuvraReadRest(int fd, uint8_t** data, size_t max);
