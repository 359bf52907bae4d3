// Bitmap fonts for the design, rasterised with FreeType: 8-bit coverage, one
// bitmap per glyph as high as the font's line, run-length coded.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct FontGlyph {
  uint8_t code;
  uint8_t advance;
  uint8_t width;
  int8_t xOffset;
  uint32_t codedLength;
  uint32_t offset;  // into the shared coded bits
};

struct FontRaster {
  std::string name;  // the design's font name
  int16_t cellWidth = 0;
  int16_t height = 0;
  std::vector<FontGlyph> glyphs;
  // Decoded coverage of every glyph, kept for checks (width x height each).
  std::vector<std::vector<uint8_t>> coverage;
};

// Whether a TrueType file loads at a pixel size; false with why not.
bool font_loads(const std::string& ttf, int pixelSize, std::string& why);

// Rasterises `chars` (ISO 8859-1 codes) of a TrueType file at a pixel size and
// appends the coded bitmaps to bits. Characters the face lacks are left out.
// Returns false with a message when the face cannot be loaded.
bool font_rasterise(const std::string& ttf, int pixelSize, const std::set<uint8_t>& chars, const std::string& name,
                    std::vector<uint8_t>& bits, FontRaster& out, std::string& error);

// Characters a set of texts needs: every byte of 0x20 and above, plus those
// the runtime measures by itself ("i", "M", the space).
std::set<uint8_t> font_chars_of(const std::vector<std::string>& texts);

// C++ source of the design's font tables (hmi_fonts, hmi_fontHeaders,
// hmi_fontChars, hmi_fontBits and their counts).
std::string font_tables_source(const std::vector<FontRaster>& fonts, const std::vector<uint8_t>& bits);

// A font of the design: its name, the TrueType file and the pixel size.
struct FontSpec {
  std::string name;
  std::string ttf;
  int pixels;
};

// DejaVu Sans from Debian's fonts-dejavu-core.
std::string font_default_ttf();

// The font tables of a design: every printable ISO 8859-1 character, so that
// numbers and language texts sent at run time find their glyphs, plus any
// other byte the design's own texts hold.
bool font_tables_for(const std::vector<FontSpec>& specs, const std::vector<std::string>& texts, std::string& source,
                     std::string& error);
