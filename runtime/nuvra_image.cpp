// Picture slots of image objects: PNG and device-bitmap files loaded into
// device bitmaps on first need, shared by image objects with the same slot.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "runtime/nuvra_display.h"
#include "runtime/nuvra_draw.h"
#include "runtime/nuvra_draw_hooks.h"
#include "runtime/nuvra_extent.h"
#include "runtime/nuvra_imagefile.h"
#include "runtime/nuvra_message.h"

// Loads picture files into the bitmap slots of hmi_rasters and releases them. nuvraLoadImageFile
// turns a name into a path, reads eight header bytes and passes the open descriptor on to loadPng
// or loadDdb. Both build the new bitmap completely before they give up the old one, so a failed
// load leaves the slot as it was. Slots may hold the same bitmap pointer, so a slot is released
// with a check for others that share it. Bitmaps are freed on the current layer's display, which
// is why loading for an object selects its layer first and restores the previous one afterwards.
static DrvDisplayInfo* display(void) { return nuvraCurrentLayerContext()->display; }

// Frees without looking for other slots that hold the same bitmaps, so callers settle sharing
// first. The record itself stays allocated, and the cleared pointers make a second call do
// nothing.
void nuvraFreeRasterBitmaps(HmiRaster* r) {
  if (r->colourBitmap != nullptr) egl_FreeBitmap(display(), r->colourBitmap);
  if (r->maskBitmap != nullptr) egl_FreeAlphaBitmap(display(), r->maskBitmap);
  r->colourBitmap = nullptr;
  r->maskBitmap = nullptr;
}

// Compiled-in rasters: the design has none, so none are made.
void nuvraCreateRasterBitmap(HmiRaster*) {}

void nuvraReleaseRasterBitmap(HmiRaster* r) {
  if (r->colourBitmap == nullptr && r->maskBitmap == nullptr) return;
  for (int32_t i = 0; i < hmi_rasters_count; ++i) {
    HmiRaster& o = hmi_rasters[i];
    // Other slots sharing the bitmap lose their pointers before it is freed, so none is left
    // pointing to freed memory. takeSlot goes the other way and leaves the bitmap to its other
    // holder.
    if (&o != r && o.colourBitmap == r->colourBitmap) {
      o.colourBitmap = nullptr;
      o.maskBitmap = nullptr;
    }
  }
  nuvraFreeRasterBitmaps(r);
}

// Colour image in device form. Rows are counted from the bottom, so memory
// holds the top row first, as the graphics library reads it.
static EglBitmap* nuvraColorDibToDevice(int32_t width, int32_t height, int32_t bits, const uint8_t* image,
                                        const uint32_t* palette, int32_t paletteCount) {
  EglImageDesc d{width, height, width, bits == 8 ? 8 : 0, bits == 24 ? 5 : 3, palette, paletteCount, image};
  EglBitmap* b = egl_CreateImageBitmap(display(), &d, 0);
  if (b == nullptr) nuvraMessage("Not enough memory to allocate color DDB");
  return b;
}

// Mirrors the bits of a byte: 0xB0, binary 10110000, becomes 0x0D, binary 00001101. The two values
// tested first are their own mirror images.
static uint8_t reversed(uint8_t v) {
  if (v == 0x00 || v == 0xFF) return v;
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r | (((v >> i) & 1) << (7 - i)));
  return r;
}

// Turns a channel mask into a byte position within the pixel: 0xFF0000 has its lowest bit at 16,
// which gives byte 2. An empty mask gives 0, so whether alpha exists has to be decided separately.
static int lowestByte(uint32_t mask) {
  for (int bit = 0; bit < 32; ++bit) {
    if ((mask >> bit) & 1) return bit / 8;
  }
  return 0;
}

// The colour image (malloc'd), its channels taken from the byte positions
// `at` (red, green, blue, alpha); for 8 bits also its palette, or none when
// that cannot be allocated. nullptr when the image cannot be allocated.
static uint8_t* nuvraCreateColorDib(int32_t width, int32_t height, int32_t bits, int32_t rowBytes,
                                    const uint8_t* pixels, const uint8_t* palette, int32_t paletteCount,
                                    const int at[4], bool alpha, uint32_t** pal) {
  const int rb = at[0], gb = at[1], bb = at[2], ab = at[3];
  const int32_t outBpp = bits / 8;
  uint8_t* image = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * height * outBpp));
  if (image == nullptr) {
    nuvraMessage("Not enough memory to allocate color DIB");
    return nullptr;
  }
  if (bits == 8) {
    *pal = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * (paletteCount > 0 ? paletteCount : 1)));
    // Source entries take four bytes each and come out fully opaque. Without memory for the
    // palette the loop does not run, and nuvraBuildImageRecord then makes no colour bitmap.
    for (int32_t i = 0; *pal != nullptr && i < paletteCount; ++i) {
      const uint8_t* e = palette + i * 4;
      (*pal)[i] = 0xFF000000u | uint32_t(e[rb]) << 16 | uint32_t(e[gb]) << 8 | e[bb];
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    // Source rows are rowBytes apart and may carry padding; the rows written are packed.
    const uint8_t* src = pixels + static_cast<size_t>(y) * rowBytes;
    uint8_t* dst = image + static_cast<size_t>(y) * width * outBpp;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = src + x * outBpp;
      if (bits == 32) {
        // The word A << 24 | R << 16 | G << 8 | B, little-endian.
        dst[x * 4 + 0] = p[bb];
        dst[x * 4 + 1] = p[gb];
        dst[x * 4 + 2] = p[rb];
        // Without an alpha mask the pixel is made opaque, whatever its fourth byte holds.
        dst[x * 4 + 3] = alpha ? p[ab] : 255;
      } else if (bits == 24) {
        // Three-byte pixels are stored red first, unlike the blue-first order of the four-byte
        // ones.
        dst[x * 3 + 0] = p[rb];
        dst[x * 3 + 1] = p[gb];
        dst[x * 3 + 2] = p[bb];
      } else {
        dst[x] = p[0];
      }
    }
  }
  return image;
}

// The one-bit mask (malloc'd), (width + 7) / 8 bytes a row, or nullptr.
static uint8_t* nuvraCreateMonoDib(int32_t width, int32_t height, const uint8_t* maskBits) {
  const int32_t stride = (width + 7) / 8;
  uint8_t* mono = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(stride) * height));
  if (mono == nullptr) {
    nuvraMessage("Not enough memory to allocate mono DIB");
    return nullptr;
  }
  for (int32_t i = 0; i < stride * height; ++i) mono[i] = reversed(maskBits[i]);
  return mono;
}

static EglBitmap* nuvraMonoDibToDevice(int32_t width, int32_t height, const uint8_t* mono) {
  // The row length is given in bits, rounded up to whole bytes: a width of 10 takes 2 bytes, so
  // 16.
  const EglMask m{width, height, (width + 7) / 8 * 8, mono};
  EglBitmap* b = egl_CreateAlphaMap(display(), &m, 0, 0);
  if (b == nullptr) nuvraMessage("Not enough memory to allocate mono DDB");
  return b;
}

// Returns nullptr for unsupported input or when the record cannot be allocated. If a later step
// fails, the record comes back without the bitmap concerned, so callers must check colourBitmap as
// well. The caller owns the record and the bitmaps in it.
HmiRaster* nuvraBuildImageRecord(int32_t width, int32_t height, int32_t bits, int32_t rowBytes, const uint8_t* palette,
                                 int32_t paletteCount, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                                 uint32_t alphaMask, const uint8_t* pixels, const uint8_t* maskBits) {
  if (bits != 8 && bits != 24 && bits != 32) return nullptr;
  if (bits == 8 && palette == nullptr) return nullptr;
  if (width <= 0 || height <= 0 || pixels == nullptr) return nullptr;
  HmiRaster* r = static_cast<HmiRaster*>(std::calloc(1, sizeof(HmiRaster)));
  if (r == nullptr) return nullptr;
  r->type = static_cast<uint16_t>(bits == 32 ? 3 : bits == 24 ? 2 : 1);
  r->width = static_cast<uint16_t>(width);
  r->height = static_cast<uint16_t>(height);
  const int at[4] = {lowestByte(redMask), lowestByte(greenMask), lowestByte(blueMask), lowestByte(alphaMask)};
  uint32_t* pal = nullptr;
  uint8_t* image =
      nuvraCreateColorDib(width, height, bits, rowBytes, pixels, palette, paletteCount, at, alphaMask != 0, &pal);
  if (image == nullptr) return r;
  // An 8-bit image is only indices, so without its palette no bitmap is made.
  if (bits != 8 || pal != nullptr) {
    r->colourBitmap = nuvraColorDibToDevice(width, height, bits, image, pal, paletteCount);
  }
  std::free(image);
  std::free(pal);
  if (maskBits != nullptr) {
    uint8_t* mono = nuvraCreateMonoDib(width, height, maskBits);
    if (mono == nullptr) return r;
    r->maskBitmap = nuvraMonoDibToDevice(width, height, mono);
    std::free(mono);
  }
  return r;
}

// Empties a slot before new bitmaps go in. If another slot holds the same colour bitmap, this one
// just forgets its pointers; otherwise it is the last holder and frees them.
static void takeSlot(int32_t s) {
  HmiRaster& r = hmi_rasters[s];
  for (int32_t i = 0; i < hmi_rasters_count; ++i) {
    if (i != s && r.colourBitmap != nullptr && hmi_rasters[i].colourBitmap == r.colourBitmap) {
      r.colourBitmap = nullptr;
      r.maskBitmap = nullptr;
      return;
    }
  }
  nuvraFreeRasterBitmaps(&r);
}

static int loadPng(int fd, int32_t s) {
  NuvraPngPixels px;
  if (nuvraPngRead(fd, &px) == 0) return 0;
  const bool transparent = px.bytesPerPixel == 4;
  // The masks select bytes 0, 1 and 2 as red, green and blue, the order in which nuvraPngRead
  // packs them, with alpha in byte 3 only for four-byte pixels.
  HmiRaster* rec = nuvraBuildImageRecord(static_cast<int32_t>(px.width), static_cast<int32_t>(px.height),
                                         transparent ? 32 : 24, static_cast<int32_t>(px.width * px.bytesPerPixel),
                                         nullptr, 0, 0xFF, 0xFF00, 0xFF0000, transparent ? 0xFF000000u : 0, px.pixels,
                                         nullptr);
  std::free(px.pixels);
  if (rec == nullptr) return 0;
  // A record without a colour bitmap counts as a failed load. No mask was asked for, so only the
  // record needs freeing.
  if (rec->colourBitmap == nullptr) {
    std::free(rec);
    return 0;
  }
  // The old picture goes only now that its replacement exists.
  takeSlot(s);
  HmiRaster& r = hmi_rasters[s];
  r.type = static_cast<uint16_t>(transparent ? 3 : 2);
  r.colourBitmap = rec->colourBitmap;
  r.maskBitmap = rec->maskBitmap;
  r.thirdWord = rec->thirdWord;
  r.width = rec->width;
  r.height = rec->height;
  r.alphaChannel = static_cast<int8_t>(transparent ? 0 : -1);
  r.paletteLength = r.dataWord = r.colourLength = 0;
  r.transparent = transparent ? 1 : 0;
  // Only the record is freed, since its bitmaps now belong to the slot.
  std::free(rec);
  return 1;
}

static int loadDdb(int fd, const uint8_t header[8], int32_t s) {
  DdbImage h;
  nuvraDdbParseHeader(header, &h);
  // Zero stands for a header that cannot be used: an empty side, an unknown coding or a picture
  // above the size limit.
  const uint32_t bytes = nuvraDdbPictureBytes(&h);
  if (bytes == 0) return 0;
  const uint32_t bpp = nuvraDdbBytesPerPixel(h.depth);
  const uint32_t srcRow = h.width * bpp;
  // Bitmap rows are rounded up to a multiple of 8 bytes: 5 pixels of 3 bytes take 15 and get 16.
  const uint32_t rowLength = (srcRow + 7) & ~7u;
  // Words of coding 1 are whole only in a file of even length, even where
  // the end of it is never read.
  struct stat st;
  if (h.compression == 1 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_size & 1) != 0) return 0;
  uint8_t* data = nullptr;
  // A coding that fills the picture lies within these bytes; the rest of a
  // longer file is not read.
  const long n = nuvraReadRest(fd, &data, nuvraDdbDataBytes(&h));
  if (n < 0) return 0;
  uint8_t* picture = static_cast<uint8_t*>(std::malloc(bytes));
  // The decoder fails if the data does not fill the picture, so no uninitialised bytes get into
  // the bitmap.
  int ok = picture != nullptr && nuvraDdbDecode(&h, data, static_cast<size_t>(n), picture);
  std::free(data);
  EglBitmap* b = nullptr;
  if (ok != 0) {
    EglBitmapDesc desc{h.width, h.height, static_cast<int32_t>(rowLength), nullptr};
    b = egl_CreateBitmap(&desc);
    if (b == nullptr || desc.pixels == nullptr) {
      if (b != nullptr) egl_FreeBitmap(display(), b);
      ok = 0;
    } else {
      // Each row copies its own bytes: the bitmap row is never overrun.
      for (uint32_t y = 0; y < h.height; ++y) {
        uint8_t* row = static_cast<uint8_t*>(desc.pixels) + size_t(y) * rowLength;
        std::memcpy(row, picture + size_t(y) * srcRow, srcRow);
        // Clears the padding, which the decoded picture has no bytes for.
        std::memset(row + srcRow, 0, rowLength - srcRow);
      }
    }
  }
  std::free(picture);
  if (ok == 0) return 0;
  HmiRaster& r = hmi_rasters[s];
  if (r.colourBitmap != nullptr) takeSlot(s);
  r.type = 2;
  r.colourBitmap = b;
  r.maskBitmap = nullptr;
  r.thirdWord = 0;
  r.width = h.width;
  r.height = h.height;
  return 1;
}

int nuvraLoadImageFile(const char* name, int32_t slot) {
  char path[NUVRA_PATH_MAX];
  // The result selects the loader as well as building the path. "pictures_ddb/logo" gives 1 and
  // the path "pictures/ddb_logo"; other usable names give 0 and stay unchanged.
  const int rule = nuvraImagePath(name, path);
  if (rule < 0 || slot < 0 || slot >= hmi_rasters_count) return 0;
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return 0;
  uint8_t header[8];
  size_t got = 0;
  // A read may deliver fewer bytes than asked for. The loaders count on the descriptor standing
  // just after these eight bytes: libpng is told they are consumed, and loadDdb reads the rest
  // from there.
  while (got < 8) {
    const ssize_t r = ::read(fd, header + got, 8 - got);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  int ok = 0;
  if (got == 8) {
    if (rule == 1) {
      ok = loadDdb(fd, header, slot);
    } else if (nuvraPngSignature(header) != 0) {
      ok = loadPng(fd, slot);
    }
  }
  ::close(fd);
  return ok;
}

int nuvraLoadImageObject(int32_t image) {
  if (image < 0 || image >= hmi_imageobjs_count) return 0;
  const int32_t slot = hmi_imageobjs[image].slot;
  for (int32_t j = 0; j < hmi_imageobjs_count; ++j) {
    // If another image object uses the same slot and the slot has a width, the picture is there
    // already and no file is read.
    if (j != image && hmi_imageobjs[j].slot == slot && slot >= 0 && slot < hmi_rasters_count &&
        hmi_rasters[slot].width != 0) {
      return 1;
    }
  }
  const int16_t remembered = nuvraCurrentLayer();
  // The first dynamic object showing this image decides the layer; if there is none, the current
  // layer stays.
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    if (hmi_dobjs[i].type == HMI_TYPE_IMAGE && hmi_dobjs[i].index == image) {
      nuvraSelectDrawLayer(nuvraObjectLayer(i, HMI_REF_DYNAMIC));
      break;
    }
  }
  const int ok = nuvraLoadImageFile(hmi_imageobjs[image].fileName, slot);
  nuvraSelectDrawLayer(remembered);
  return ok;
}

int nuvraLoadImageSlot(int32_t image) { return nuvraLoadImageObject(image); }

void nuvraLoadAllImages(void) {
  for (int32_t i = 0; i < hmi_imageobjs_count; ++i) nuvraLoadImageObject(i);
}

// Reacts to a completed string by taking it as the new file name. It returns 1 only when a new
// picture was loaded; an unchanged name returns 0 before any file is opened.
int nuvraSetImageObjectFile(int32_t object, int32_t image, int32_t code, HmiCustS* c) {
  if (code != 1 || c == nullptr || (c->flags & HMI_CUSTS_COMPLETE) == 0 || c->string == nullptr) return 0;
  if (image < 0 || image >= hmi_imageobjs_count) return 0;
  HmiImageObj& im = hmi_imageobjs[image];
  if (im.fileName != nullptr && std::strcmp(im.fileName, c->string) == 0) return 0;
  const size_t length = std::strlen(c->string);
  // The capacity is a signed 16-bit number, so the longest name accepted is 32766 characters, or
  // 32767 with its terminating zero.
  if (length >= 0x7FFF) return 0;
  // The capacity includes the terminating zero: 11 characters fit a capacity of 12, while 12 need
  // a new buffer.
  if (static_cast<int32_t>(length) >= im.nameCapacity) {
    char* name = static_cast<char*>(std::malloc(length + 1));
    if (name == nullptr) return 0;
    // A capacity of 0 marks a name that was not allocated here, so it must not be passed to free.
    if (im.nameCapacity != 0) std::free(im.fileName);
    im.fileName = name;
    im.nameCapacity = static_cast<int16_t>(length + 1);
  }
  std::memcpy(im.fileName, c->string, length + 1);
  const int16_t remembered = nuvraCurrentLayer();
  nuvraSelectDrawLayer(nuvraObjectLayer(object, HMI_REF_DYNAMIC));
  int result = 0;
  if (nuvraLoadImageFile(im.fileName, im.slot) != 0) {
    HmiExtent box;
    // The new picture may differ in size, so the object's own extent is computed before those of
    // its parents.
    nuvraComputeObjectExtent(HMI_REF_DYNAMIC, object, &box);
    nuvraUpdateExtentUp(hmi_dobjs[object].parent);
    nuvraAddObjectExtent(HMI_REF_DYNAMIC, object);
    result = 1;
  }
  nuvraSelectDrawLayer(remembered);
  return result;
}

// Checks record and object against their tables before using them as indexes; the object's index
// then names the image.
int nuvraImageReact(int32_t object, int32_t code, int32_t funcKind, int32_t record) {
  if (funcKind != HMI_FUNC_CUSTOM_STRING || record < 0 || record >= hmi_custS_count) return 0;
  if (object < 0 || object >= hmi_dobjs_count) return 0;
  return nuvraSetImageObjectFile(object, hmi_dobjs[object].index, code, &hmi_custS[record]);
}

void nuvraReleaseImages(void) {
  for (int32_t i = 0; i < hmi_rasters_count; ++i) {
    HmiRaster& r = hmi_rasters[i];
    if (r.channel[0] != -1) {
      nuvraReleaseRasterBitmap(&r);
    } else {
      takeSlot(i);
      // A width of 0 marks the slot as empty; otherwise nuvraLoadImageObject could take it as
      // loaded and skip reading the file.
      r.width = r.height = 0;
    }
  }
}
