// Image files without the graphics library: the device-bitmap path rule and
// codings, and PNG files of every colour type through libpng.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <png.h>
#include <zlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "runtime/nuvra_imagefile.h"
#include "runtime/tests/png_fixture.h"

namespace {

// rule is the expected return value: 1 when the name is rewritten, 0 when it is copied unchanged.
struct PathCase {
  const char* name;
  int rule;
  const char* path;
};

TEST(ImagePath, DeviceBitmapNamesSwapTheirSlash) {
  // The rewrite turns "_ddb/" into "/ddb_", so the path keeps its length: "./images_ddb/x" has 14
  // characters before and after.
  const PathCase cases[] = {
      {"./images_ddb/a.png", 1, "./images/ddb_a.png"},
      {"./images_ddb/gauge_ring.png", 1, "./images/ddb_gauge_ring.png"},
      {"./images/a.png", 0, "./images/a.png"},
      {"./images_ddb/", 0, "./images_ddb/"},     // 13 characters: never rewritten
      {"./images_ddb/x", 1, "./images/ddb_x"},   // 14 characters
      {"./images-ddb/a.png", 0, "./images-ddb/a.png"},
      {"./images_ddb_a.png", 0, "./images_ddb_a.png"},
  };
  for (const PathCase& c : cases) {
    char path[NUVRA_PATH_MAX];
    EXPECT_EQ(nuvraImagePath(c.name, path), c.rule) << c.name;
    EXPECT_STREQ(path, c.path) << c.name;
  }
  char path[NUVRA_PATH_MAX];
  EXPECT_EQ(nuvraImagePath(nullptr, path), -1);
  EXPECT_EQ(nuvraImagePath("", path), -1);
  // NUVRA_PATH_MAX characters leave no room for the closing zero in a buffer of that size, so the
  // name is refused instead of being cut.
  const std::string longName(NUVRA_PATH_MAX, 'a');
  EXPECT_EQ(nuvraImagePath(longName.c_str(), path), -1);
}

std::vector<uint8_t> ddbFile(uint16_t w, uint16_t h, uint16_t depth, uint16_t coding, std::vector<uint8_t> data) {
  return ddb_file_bytes(w, h, depth, coding, data);
}

// Decodes a whole file; empty when refused.
std::vector<uint8_t> decode(const std::vector<uint8_t>& file) {
  // The file must hold at least the 8 header bytes, which ddbFile provides even when its data are
  // empty.
  DdbImage h;
  nuvraDdbParseHeader(file.data(), &h);
  const uint32_t size = nuvraDdbPictureBytes(&h);
  if (size == 0) return {};
  // The 0xEE fill makes a pixel the decoder skipped show up as a wrong byte, where zeros could
  // pass for picture data.
  std::vector<uint8_t> out(size, 0xEE);
  if (nuvraDdbDecode(&h, file.data() + 8, file.size() - 8, out.data()) == 0) return {};
  return out;
}

TEST(DeviceBitmap, HeaderIsLittleEndian) {
  // 0x1E0 is stored as E0 01; read in the wrong byte order it would be 0xE001, or 57345, instead
  // of 480.
  const std::vector<uint8_t> f = ddbFile(0x1E0, 0x110, 16, 2, {});
  DdbImage h;
  nuvraDdbParseHeader(f.data(), &h);
  EXPECT_EQ(h.width, 480);
  EXPECT_EQ(h.height, 272);
  EXPECT_EQ(h.depth, 16);
  EXPECT_EQ(h.compression, 2);
  EXPECT_EQ(nuvraDdbPictureBytes(&h), 480u * 272u * 2u);
}

TEST(DeviceBitmap, BytesPerPixelByDepth) {
  // Of the depths tried here, 8 and 24 have sizes of their own and the rest take two bytes, even
  // depth 32.
  EXPECT_EQ(nuvraDdbBytesPerPixel(8), 1u);
  EXPECT_EQ(nuvraDdbBytesPerPixel(24), 3u);
  EXPECT_EQ(nuvraDdbBytesPerPixel(16), 2u);
  EXPECT_EQ(nuvraDdbBytesPerPixel(15), 2u);
  EXPECT_EQ(nuvraDdbBytesPerPixel(32), 2u);
}

struct CodingCase {
  const char* what;
  std::vector<uint8_t> file;
  std::vector<uint8_t> picture;  // empty: refused
};

TEST(DeviceBitmap, CodingVectors) {
  // Coding 2 has a one-byte control c: below 0x80 it copies c + 1 two-byte units, from 0x80 up it
  // repeats one unit 257 - c times, so 0xFE gives three. Coding 1 has a signed 16-bit control: 0
  // or more copies c + 1 words, a negative one repeats a word 1 - c times, so 0xFFFD, which is -3,
  // gives four. The units stay two bytes at depth 24, where the last one may be cut: AA BB CC DD
  // fills a 3-byte pixel with AA BB CC.
  const CodingCase cases[] = {
      {"raw rows in order", ddbFile(2, 2, 16, 0, pixels16({1, 2, 3, 4})), pixels16({1, 2, 3, 4})},
      {"coding 2 repeat: FF 34 12 is 0x1234 twice", ddbFile(2, 1, 16, 2, {0xFF, 0x34, 0x12}), pixels16({0x1234, 0x1234})},
      {"coding 2 copy: 01 11 00 22 00", ddbFile(2, 1, 16, 2, {0x01, 0x11, 0x00, 0x22, 0x00}), pixels16({0x0011, 0x0022})},
      {"coding 2 mixed runs over two rows", ddbFile(2, 2, 16, 2, {0x00, 0x05, 0x00, 0xFE, 0x09, 0x00}),
       pixels16({5, 9, 9, 9})},
      {"coding 1 words FFFD 0007: pixel 7 four times", ddbFile(4, 1, 16, 1, pixels16({0xFFFD, 0x0007})),
       pixels16({7, 7, 7, 7})},
      {"coding 1 copy of c + 1 words", ddbFile(3, 1, 16, 1, pixels16({0x0002, 0xA, 0xB, 0xC})), pixels16({0xA, 0xB, 0xC})},
      {"coding 1 control -1 writes twice", ddbFile(2, 1, 16, 1, pixels16({0xFFFF, 0x8421})), pixels16({0x8421, 0x8421})},
      {"a run longer than the picture stops when it is full", ddbFile(1, 1, 16, 2, {0x80, 0x01, 0x00}), pixels16({1})},
      {"data after a full picture are ignored", ddbFile(1, 1, 16, 2, {0x00, 0x11, 0x00, 0xFF}), pixels16({0x11})},
      {"raw depth 8: one byte a pixel", ddbFile(3, 2, 8, 0, {1, 2, 3, 4, 5, 6}), {1, 2, 3, 4, 5, 6}},
      {"raw depth 24: three bytes a pixel", ddbFile(1, 2, 24, 0, {1, 2, 3, 4, 5, 6}), {1, 2, 3, 4, 5, 6}},
      {"coding 2 depth 24 fills three bytes", ddbFile(1, 1, 24, 2, {0x01, 0xAA, 0xBB, 0xCC, 0xDD}), {0xAA, 0xBB, 0xCC}},
      // Refused files.
      {"raw file one byte short", ddbFile(2, 2, 16, 0, {1, 0, 2, 0, 3, 0, 4}), {}},
      {"coding 1 with an odd data length", ddbFile(4, 1, 16, 1, {0xFD, 0xFF, 0x07, 0x00, 0x00}), {}},
      {"coding 1 that stops short of the picture", ddbFile(5, 1, 16, 1, pixels16({0xFFFD, 0x0007})), {}},
      {"coding 1 copy cut off", ddbFile(3, 1, 16, 1, pixels16({0x0002, 0xA})), {}},
      {"coding 2 repeat at the very end writes nothing", ddbFile(3, 1, 16, 2, {0x01, 0x11, 0x00, 0x22, 0x00, 0xFF}), {}},
      {"coding 2 copy cut off", ddbFile(2, 1, 16, 2, {0x01, 0x11, 0x00, 0x22}), {}},
      {"coding 2 with no data", ddbFile(1, 1, 16, 2, {}), {}},
      {"unknown coding 3", ddbFile(1, 1, 16, 3, pixels16({1})), {}},
      {"zero width", ddbFile(0, 5, 16, 0, {}), {}},
      {"zero height", ddbFile(5, 0, 16, 0, {}), {}},
      {"larger than any picture", ddbFile(0xFFFF, 0xFFFF, 24, 0, {}), {}},
  };
  // A refusal and an empty picture look the same here, which loses nothing because a picture of
  // zero bytes is itself refused.
  for (const CodingCase& c : cases) {
    EXPECT_EQ(decode(c.file), c.picture) << c.what;
  }
}

TEST(DeviceBitmap, SizeBoundSitsAtTheLimit) {
  // 1024 x 2048 x 2 bytes is exactly 4 MiB and is accepted; one more row passes the limit, and the
  // size comes back as 0, the mark of a refused header.
  DdbImage h{1024, 2048, 16, 0};
  EXPECT_EQ(nuvraDdbPictureBytes(&h), 4u << 20);
  h.height = 2049;
  EXPECT_EQ(nuvraDdbPictureBytes(&h), 0u);
}

// The loader reads no more than these: every pixel under a header of its own.
TEST(DeviceBitmap, DataBytesAreTheLongestCoding) {
  // In the worst case coding 1 spends 2 control bytes on each 2-byte unit and coding 2 spends 1.
  // Four 16-bit pixels thus take 4 x 4 = 16 or 4 x 3 = 12 bytes, against 8 raw. An unknown coding
  // gives 0.
  struct {
    DdbImage h;
    uint32_t bytes;
  } const cases[] = {
      {{4, 1, 16, 0}, 8},
      {{4, 1, 16, 1}, 16},
      {{4, 1, 16, 2}, 12},
      {{1, 1, 24, 0}, 3},
      {{1, 1, 24, 1}, 8},  // 3 bytes take 2 pixels
      {{1, 1, 24, 2}, 6},
      {{1024, 2048, 16, 1}, 8u << 20},
      {{1024, 2048, 16, 2}, 6u << 20},
      {{1, 1, 16, 3}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nuvraDdbDataBytes(&c.h), c.bytes) << c.h.width << " x " << c.h.height << " depth " << c.h.depth
                                                << " coding " << c.h.compression;
  }
}

// The rest of a file read in full, up to the bound, into a buffer sized by
// what the file holds: a 20-byte file under the 8 MiB bound of the largest
// picture takes a small buffer.
TEST(ReadRest, ReadsWhatIsLeftUpToTheBoundInABufferOfItsSize) {
  // mkstemp writes the final name into this array, so it can't be a string constant. Unlinking the
  // file at once leaves it reachable through fd alone, and nothing stays in /tmp if an assertion
  // ends the test early.
  char name[] = "/tmp/read_rest_XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::unlink(name);
  std::vector<uint8_t> bytes(100);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  // The file gets the first 20 of the 100 bytes; the vector stays as the reference for what each
  // case must read.
  ASSERT_EQ(::write(fd, bytes.data(), 20), 20);
  struct Case {
    const char* what;
    off_t from;
    size_t max;
    size_t read;
  };
  const Case cases[] = {
      {"all of a small file", 0, 8u << 20, 20},
      {"the rest after the header", 8, 8u << 20, 12},
      {"up to the bound", 0, 5, 5},
      {"nothing at the end", 20, 8u << 20, 0},
  };
  for (const Case& c : cases) {
    // The cases share one descriptor and nuvraReadRest starts at its current offset, so each case
    // has to set the offset again.
    ASSERT_EQ(::lseek(fd, c.from, SEEK_SET), c.from);
    uint8_t* data = nullptr;
    ASSERT_EQ(nuvraReadRest(fd, &data, c.max), static_cast<long>(c.read)) << c.what;
    // Even a read of 0 bytes hands back a buffer, which the caller must free.
    ASSERT_NE(data, nullptr) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(data, data + c.read),
              std::vector<uint8_t>(bytes.begin() + c.from, bytes.begin() + c.from + static_cast<off_t>(c.read)))
        << c.what;
    // A buffer sized by the 8 MiB bound would be far above 4096 bytes, so this shows that the size
    // came from the file.
    EXPECT_LT(malloc_usable_size(data), 4096u) << c.what;
    std::free(data);
  }
  ::close(fd);
}

// A pipe tells nothing of its size: the buffer grows as its bytes come.
TEST(ReadRest, ReadsAPipeToItsEnd) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // 200000 bytes are more than a Linux pipe holds by default (64 KiB), so the read has to go on
  // while the writing is still under way.
  std::vector<uint8_t> bytes(200000);
  // The pattern repeats every 251 bytes, which divides no power of two, so a block put back at the
  // wrong buffer offset would not match.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
  // The writer needs a thread of its own: writing everything here first would block on the full
  // pipe with nobody reading. write may take just a part, hence the loop. Closing the write end is
  // what lets the reader see the end of the data.
  std::thread writer([&] {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t w = ::write(ends[1], bytes.data() + done, bytes.size() - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    ::close(ends[1]);
  });
  uint8_t* data = nullptr;
  const long n = nuvraReadRest(ends[0], &data, 8u << 20);
  // The join comes before the assertion, since leaving the test with a joinable thread would
  // terminate the program, and before the read end closes, since writing to a pipe without a
  // reader raises SIGPIPE.
  writer.join();
  ::close(ends[0]);
  ASSERT_EQ(n, 200000);
  EXPECT_EQ(std::vector<uint8_t>(data, data + n), bytes);
  std::free(data);
}

// Gives each test a temporary directory of its own, so tests running side by side don't overwrite
// each other's t.png.
class PngFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/png_test_XXXXXX";
    // mkdtemp replaces the X characters in tmpl, so the name is copied to dir_ after the call.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::string cmd = "rm -rf " + dir_;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Loads bytes as the image loader does: signature first, then libpng.
  int load(const std::vector<uint8_t>& bytes, NuvraPngPixels* px) {
    // Returns -1 when the file can't be written or opened, which keeps a fault of the test setup
    // apart from 0, a refusal. On 1 the caller owns px->pixels and frees it.
    const std::string path = dir_ + "/t.png";
    if (!write_file(path, bytes)) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    uint8_t sig[8] = {};
    int ok = 0;
    // Reading the signature leaves the descriptor at offset 8, where nuvraPngRead takes over. A
    // short file or a wrong signature stays at 0 and leaves px untouched.
    if (::read(fd, sig, 8) == 8 && nuvraPngSignature(sig)) ok = nuvraPngRead(fd, px);
    ::close(fd);
    return ok;
  }
  std::string dir_;
};

struct PngCase {
  const char* what;
  PngFixture png;
  uint32_t bytesPerPixel;
  std::vector<uint8_t> pixels;
};

// Bit depth stays at 8 and there is no palette or transparency; the cases that need them set the
// fields afterwards.
PngFixture make(uint32_t w, uint32_t h, int type, std::vector<uint8_t> rows) {
  PngFixture f;
  f.width = w;
  f.height = h;
  f.colourType = type;
  f.rows = std::move(rows);
  return f;
}

TEST_F(PngFile, EveryColourTypeRepacks) {
  // Pictures come out as RGB or RGBA. Four bytes a pixel are expected just where some pixel is not
  // opaque: an alpha channel of all 255, or a transparent grey that no pixel has, still gives
  // three.
  std::vector<PngCase> cases;
  cases.push_back({"RGB", make(2, 1, PNG_COLOR_TYPE_RGB, {10, 20, 30, 40, 50, 60}), 3, {10, 20, 30, 40, 50, 60}});
  cases.push_back({"RGBA with a transparent pixel",
                   make(2, 1, PNG_COLOR_TYPE_RGBA, {1, 2, 3, 255, 4, 5, 6, 128}), 4, {1, 2, 3, 255, 4, 5, 6, 128}});
  cases.push_back({"RGBA all opaque becomes RGB",
                   make(2, 1, PNG_COLOR_TYPE_RGBA, {1, 2, 3, 255, 4, 5, 6, 255}), 3, {1, 2, 3, 4, 5, 6}});
  {
    PngFixture g = make(3, 1, PNG_COLOR_TYPE_GRAY, {0, 100, 255});
    // The grey 100 keeps its colour and gets alpha 0, while 0 and 255 get alpha 255.
    g.transparentGrey = 100;
    cases.push_back({"grey with its transparent grey present", g, 4, {0, 0, 0, 255, 100, 100, 100, 0, 255, 255, 255, 255}});
  }
  {
    PngFixture g = make(2, 1, PNG_COLOR_TYPE_GRAY, {7, 9});
    g.transparentGrey = 50;
    cases.push_back({"grey with its transparent grey absent", g, 3, {7, 7, 7, 9, 9, 9}});
  }
  cases.push_back({"grey with alpha", make(1, 2, PNG_COLOR_TYPE_GRAY_ALPHA, {80, 255, 90, 0}), 4,
                   {80, 80, 80, 255, 90, 90, 90, 0}});
  {
    // Indices 2, 0, 1 pick blue, red and green, so the pixels come in another order than the
    // palette.
    PngFixture p = make(3, 1, PNG_COLOR_TYPE_PALETTE, {2, 0, 1});
    p.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    cases.push_back({"palette", p, 3, {0, 0, 255, 255, 0, 0, 0, 255, 0}});
  }
  {
    PngFixture p = make(2, 1, PNG_COLOR_TYPE_PALETTE, {0, 1});
    p.palette = {255, 0, 0, 0, 255, 0};
    // One alpha for two colours: an entry past the end of the alpha list is opaque.
    p.paletteAlpha = {64};
    cases.push_back({"palette with transparency", p, 4, {255, 0, 0, 64, 0, 255, 0, 255}});
  }
  {
    // 0x1B is 00 01 10 11 in binary, and each value is scaled by 85 so that 3 becomes 255.
    PngFixture p = make(4, 1, PNG_COLOR_TYPE_GRAY, {0x1B});  // two bits a pixel: 0, 1, 2, 3
    p.bitDepth = 2;
    cases.push_back({"grey of two bits", p, 3, {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255}});
  }
  {
    PngFixture p = make(1, 1, PNG_COLOR_TYPE_RGB, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC});
    // The first sample 0x1234 becomes 0x12: the low byte is dropped.
    p.bitDepth = 16;
    cases.push_back({"sixteen-bit channels keep their high bytes", p, 3, {0x12, 0x56, 0x9A}});
  }
  for (const PngCase& c : cases) {
    NuvraPngPixels px;
    // A failed load ends the test here, before the checks below read through px.pixels.
    ASSERT_EQ(load(png_fixture_bytes(c.png), &px), 1) << c.what;
    EXPECT_EQ(px.width, c.png.width) << c.what;
    EXPECT_EQ(px.height, c.png.height) << c.what;
    EXPECT_EQ(px.bytesPerPixel, c.bytesPerPixel) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(px.pixels, px.pixels + px.width * px.height * px.bytesPerPixel), c.pixels) << c.what;
    std::free(px.pixels);
  }
}

TEST_F(PngFile, BrokenFilesAreRefusedWithNothingLeft) {
  // 4 x 4 pixels of 3 bytes make the 48 bytes.
  const std::vector<uint8_t> good = png_fixture_bytes(make(4, 4, PNG_COLOR_TYPE_RGB, std::vector<uint8_t>(48, 0x5A)));
  ASSERT_GT(good.size(), 40u);
  // Every truncation past the signature, and a flipped byte at every offset,
  // must come back as a refusal or a clean picture; ASan reports any leak.
  for (size_t n = 8; n < good.size(); ++n) {
    NuvraPngPixels px;
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    // This holds for the last cuts too, where all the pixel data are present and just the end of
    // the file is missing: a picture counts once the file has been read to its end.
    EXPECT_EQ(load(cut, &px), 0) << "cut at " << n;
    EXPECT_EQ(px.pixels, nullptr);
  }
  for (size_t i = 8; i < good.size(); ++i) {
    std::vector<uint8_t> bad = good;
    // XOR with a value other than 0 is sure to change the byte, whatever it was.
    bad[i] ^= 0x41;
    NuvraPngPixels px;
    const int ok = load(bad, &px);
    // Either result is allowed for a flipped byte. What must hold is the ownership: a buffer to
    // free on 1, and a null pointer otherwise.
    if (ok == 1) {
      EXPECT_NE(px.pixels, nullptr);
      std::free(px.pixels);
    } else {
      EXPECT_EQ(px.pixels, nullptr);
    }
  }
}

TEST_F(PngFile, OversizedHeaderIsRefusedBeforeAllocating) {
  std::vector<uint8_t> good = png_fixture_bytes(make(1, 1, PNG_COLOR_TYPE_RGB, {1, 2, 3}));
  // IHDR width at offset 16, big-endian; the CRC then no longer matches, so
  // libpng's error path is taken either way.
  good[16] = 0x00;
  // The four bytes 00 01 00 00 make a width of 65536.
  good[17] = 0x01;
  good[18] = 0x00;
  good[19] = 0x00;
  NuvraPngPixels px;
  EXPECT_EQ(load(good, &px), 0);
}

// Under AddressSanitizer (see __asan_default_options below) an allocation
// above 64 MiB aborts the test, so the loader must refuse the chunk from its
// length word alone.
TEST_F(PngFile, ChunkClaimingMoreThanAnImageIsRefusedBeforeAllocating) {
  const std::vector<uint8_t> good = png_fixture_bytes(make(1, 1, PNG_COLOR_TYPE_RGB, {1, 2, 3}));
  // Signature (8) and IHDR (4 + 4 + 13 + 4) end at 33; a text chunk there
  // claims 0x7F000000 bytes, and its data never comes.
  std::vector<uint8_t> bad(good.begin(), good.begin() + 33);
  // The length word, the type tEXt and a single data byte. The claim is 2032 MiB, far over the 64
  // MiB allocation limit of the AddressSanitizer build.
  const uint8_t claim[] = {0x7F, 0, 0, 0, 't', 'E', 'X', 't', 'a'};
  bad.insert(bad.end(), claim, claim + sizeof claim);
  NuvraPngPixels px;
  EXPECT_EQ(load(bad, &px), 0);
  EXPECT_EQ(px.pixels, nullptr);
  // The same chunk with a length an image may have is only skipped.
  std::vector<uint8_t> ok(good.begin(), good.begin() + 33);
  // The length 3 counts the data alone: the keyword "a", its closing zero and the text "b". The
  // type and the CRC are not part of it.
  const uint8_t text[] = {0, 0, 0, 3, 't', 'E', 'X', 't', 'a', 0, 'b'};
  ok.insert(ok.end(), text, text + sizeof text);
  // A PNG chunk's CRC covers its type and data but not its length word, hence 7 bytes starting at
  // text + 4. It is stored high byte first, so the loop shifts by 24 down to 0.
  const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), text + 4, 7));
  for (int k = 3; k >= 0; --k) ok.push_back(static_cast<uint8_t>(crc >> (8 * k)));
  // The remaining chunks follow the inserted one, so the file is complete again and must give its
  // one pixel.
  ok.insert(ok.end(), good.begin() + 33, good.end());
  ASSERT_EQ(load(ok, &px), 1);
  EXPECT_EQ(std::vector<uint8_t>(px.pixels, px.pixels + 3), (std::vector<uint8_t>{1, 2, 3}));
  std::free(px.pixels);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer runtime looks this function up by its name at startup, so it needs C
// linkage and must stay outside the anonymous namespace.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=64"; }
#endif
