/*
 * Renders characters of TrueType files into run-length coded coverage bitmaps and prints them as
 * C++ source for the runtime's font tables. font_tables_for is the whole path: it gathers the
 * characters, calls font_rasterise for each font and passes the results to font_tables_source. All
 * fonts append to one shared bits vector and their glyphs store offsets into it, so the same
 * vector must go through every font_rasterise call and then, unchanged, to font_tables_source.
 * open_face is the common loading step, also used by font_loads to test a file without rendering.
 */
#include "tools/media/font_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/media/rle_encode.h"

namespace {

// The face of a file at a pixel size; false with why not.
bool open_face(FT_Library lib, const std::string& ttf, int pixelSize, FT_Face* face, std::string& why) {
  // Cleared so that a value left by an earlier call is not reported as the reason this file failed
  // to open.
  errno = 0;
  const FT_Error e = FT_New_Face(lib, ttf.c_str(), 0, face);
  if (e != 0) {
    why = e != FT_Err_Cannot_Open_Resource ? "not a font" : errno != 0 ? std::strerror(errno) : "cannot be opened";
    *face = nullptr;
    return false;
  }
  // A width of 0 means the same as the height. The call can fail for a font that holds only
  // bitmaps of fixed sizes.
  if (FT_Set_Pixel_Sizes(*face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    why = "no face of " + std::to_string(pixelSize) + " pixels";
    FT_Done_Face(*face);
    *face = nullptr;
    return false;
  }
  return true;
}

}  // namespace

bool font_loads(const std::string& ttf, int pixelSize, std::string& why) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    why = "FreeType does not start";
    return false;
  }
  FT_Face face = nullptr;
  const bool ok = open_face(lib, ttf, pixelSize, &face, why);
  // open_face leaves the face null on failure, so there is nothing to release then. A face has to
  // be released before the library that made it.
  if (face != nullptr) FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return ok;
}

bool font_rasterise(const std::string& ttf, int pixelSize, const std::set<uint8_t>& chars, const std::string& name,
                    std::vector<uint8_t>& bits, FontRaster& out, std::string& error) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    error = "cannot start FreeType";
    return false;
  }
  FT_Face face = nullptr;
  std::string why;
  if (!open_face(lib, ttf, pixelSize, &face, why)) {
    error = "cannot load font " + ttf + " (" + why + ")";
    FT_Done_FreeType(lib);
    return false;
  }
  // FreeType metrics are in 1/64 pixel; adding 63 before the shift rounds up, so that no partial
  // row is lost: 912 (14.25 pixels) gives 15. The descender is negative below the baseline, hence
  // the sign change.
  const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  out = FontRaster{};
  out.name = name;
  out.height = static_cast<int16_t>(ascent + descent);
  int cell = 1;
  // The set iterates in ascending order, so the glyphs of a font are stored sorted by code.
  for (uint8_t code : chars) {
    // ISO 8859-1 codes are the first 256 Unicode points.
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    // Glyph index 0 is the font's missing-character shape, which must not enter the table as if it
    // were the character. The space is kept regardless.
    if (FT_Get_Char_Index(face, code) == 0 && code != ' ') continue;
    const FT_Bitmap& bm = g->bitmap;
    // Rounded to the nearest pixel and limited to what the uint8_t field holds.
    const int advance = std::clamp(static_cast<int>((g->advance.x + 32) >> 6), 0, 255);
    // The runtime draws a bitmap at the pen plus a negative offset only and
    // measures a string by its bitmaps: a left bearing becomes blank columns,
    // and every bitmap reaches at least to the advance, so that a label's box
    // holds all of its ink.
    const int xOffset = std::clamp(std::min(g->bitmap_left, 0), -128, 0);
    const int pad = std::max(g->bitmap_left, 0);
    // With a left bearing of 1, 7 columns of ink and an advance of 9, pad is 1 and the width
    // max(8, 9) = 9. With a bearing of -1, 5 columns and an advance of 6, the bitmap starts one
    // pixel before the pen, so it needs max(5, 7) = 7 columns to reach the advance.
    const int width = std::clamp(std::max(pad + static_cast<int>(bm.width), advance - xOffset), 1, 255);
    std::vector<uint8_t> cov(static_cast<size_t>(width) * out.height, 0);
    for (unsigned r = 0; r < bm.rows; ++r) {
      // bitmap_top is the height of the glyph's first row above the baseline, which lies at row
      // ascent: with an ascent of 15 and a top of 11, the ink starts at row 4. Rows outside the
      // line height are dropped, since cov has no space for them.
      const int row = ascent - g->bitmap_top + static_cast<int>(r);
      if (row < 0 || row >= out.height) continue;
      for (unsigned c = 0; c < bm.width; ++c) {
        const int col = pad + static_cast<int>(c);
        if (col >= width) break;
        // The source steps by pitch, which can be larger than the bitmap's width; cov is packed
        // with exactly width bytes a row.
        cov[static_cast<size_t>(row) * width + col] = bm.buffer[static_cast<ptrdiff_t>(r) * bm.pitch + c];
      }
    }
    FontGlyph glyph{};
    glyph.code = code;
    glyph.advance = static_cast<uint8_t>(advance);
    glyph.width = static_cast<uint8_t>(width);
    glyph.xOffset = static_cast<int8_t>(xOffset);
    // Taken before encoding, because rle_encode appends to bits; the growth afterwards is the
    // coded length.
    glyph.offset = static_cast<uint32_t>(bits.size());
    rle_encode(cov.data(), cov.size(), bits);
    glyph.codedLength = static_cast<uint32_t>(bits.size() - glyph.offset);
    cell = std::max({cell, width, static_cast<int>(glyph.advance)});
    out.glyphs.push_back(glyph);
    // Pushed together with the glyph, so coverage[i] belongs to glyphs[i]. The move empties cov,
    // so it must come after the encoding.
    out.coverage.push_back(std::move(cov));
  }
  out.cellWidth = static_cast<int16_t>(cell);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return true;
}

std::set<uint8_t> font_chars_of(const std::vector<std::string>& texts) {
  std::set<uint8_t> chars{' ', 'i', 'M'};
  for (const std::string& t : texts) {
    for (char ch : t) {
      const uint8_t c = static_cast<uint8_t>(ch);
      // The test is on the unsigned value, since a plain char from 0x80 up may be negative and
      // would fail it. Line ends and other codes below 0x20 drop out here.
      if (c >= 0x20 && c != 0x7F) chars.insert(c);
    }
  }
  return chars;
}

static std::string quoted(const std::string& s) {
  std::string q = "\"";
  for (char ch : s) {
    const uint8_t c = static_cast<uint8_t>(ch);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += ch;
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      // Always three octal digits, so that a digit following in the name is not read as part of
      // the escape.
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      q += buf;
    } else {
      q += ch;
    }
  }
  return q + "\"";
}

std::string font_tables_source(const std::vector<FontRaster>& fonts, const std::vector<uint8_t>& bits) {
  std::string s = "\n// Fonts rasterised at build time.\n";
  const size_t n = fonts.size();
  // An array cannot have size 0 in C++, so an empty table gets one filler entry while its count
  // stays 0. The tables below do the same.
  s += "HmiFont hmi_fonts[" + std::to_string(std::max<size_t>(n, 1)) + "] = {\n";
  for (const FontRaster& f : fonts) s += "  {" + quoted(f.name) + ", nullptr},\n";
  if (n == 0) s += "  {nullptr, nullptr},\n";
  s += "};\nint32_t hmi_fonts_count = " + std::to_string(n) + ";\n\n";
  s += "HMI_DESIGN_CONST HmiFontHeader hmi_fontHeaders[" + std::to_string(std::max<size_t>(n, 1)) + "] = {\n";
  size_t first = 0;
  for (size_t i = 0; i < n; ++i) {
    const FontRaster& f = fonts[i];
    s += "  {" + std::to_string(f.glyphs.size()) + ", " + std::to_string(first) + ", " + std::to_string(f.cellWidth) +
         ", " + std::to_string(f.height) + ", " + std::to_string(i) + "},\n";
    // first is the index of a font's first glyph in the joint hmi_fontChars table. Fonts of 190
    // and 100 glyphs start at 0 and 190, and the final 290 is the size of that table, so it must
    // be written in the same font and glyph order.
    first += f.glyphs.size();
  }
  if (n == 0) s += "  {0, 0, 0, 0, 0},\n";
  s += "};\nint32_t hmi_fontHeaders_count = " + std::to_string(n) + ";\n\n";
  s += "HmiFontChar hmi_fontChars[" + std::to_string(std::max<size_t>(first, 1)) + "] = {\n";
  for (const FontRaster& f : fonts) {
    for (const FontGlyph& g : f.glyphs) {
      s += "  {" + std::to_string(g.code) + ", " + std::to_string(g.advance) + ", " + std::to_string(g.width) + ", " +
           std::to_string(g.xOffset) + ", " + std::to_string(g.codedLength) + "u, " + std::to_string(g.offset) +
           "u, nullptr},\n";
    }
  }
  if (first == 0) s += "  {0, 0, 0, 0, 0, 0, nullptr},\n";
  s += "};\nint32_t hmi_fontChars_count = " + std::to_string(first) + ";\n\n";
  s += "HMI_DESIGN_CONST uint8_t hmi_fontBits[" + std::to_string(std::max<size_t>(bits.size(), 1)) + "] = {";
  for (size_t i = 0; i < bits.size(); ++i) {
    if (i % 24 == 0) s += "\n ";
    s += " " + std::to_string(bits[i]) + ",";
  }
  if (bits.empty()) s += "0";
  s += "\n};\nint32_t hmi_fontBits_count = " + std::to_string(bits.size()) + ";\n";
  return s;
}

std::string font_default_ttf() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

bool font_tables_for(const std::vector<FontSpec>& specs, const std::vector<std::string>& texts, std::string& source,
                     std::string& error) {
  std::set<uint8_t> chars = font_chars_of(texts);
  for (int c = 0x20; c <= 0x7E; ++c) chars.insert(static_cast<uint8_t>(c));
  // The counter is an int because a uint8_t could not pass 0xFF and the loop would not end.
  for (int c = 0xA0; c <= 0xFF; ++c) chars.insert(static_cast<uint8_t>(c));
  std::vector<uint8_t> bits;
  std::vector<FontRaster> fonts;
  for (const FontSpec& s : specs) {
    FontRaster f;
    if (!font_rasterise(s.ttf, s.pixels, chars, s.name, bits, f, error)) return false;
    // The tables use the coded bits alone, so the decoded copy is released before the next font is
    // rendered.
    f.coverage.clear();
    fonts.push_back(std::move(f));
  }
  source = font_tables_source(fonts, bits);
  return true;
}
