/*
 * Lays out a set of named pictures as one sheet, each shrunk and with its name below.
 * contact_sheet shrinks the pictures first, then wraps the names to the widest thumbnail, and only
 * then knows the one cell size that all share. Text goes through FreeType: measuring, wrapping and
 * drawing step through it with the same UTF-8 reader and the same rounded advances, so a measured
 * width matches what is drawn. The font must have been opened before; without it text measures 0
 * and the names are left out.
 */
#include "board/run/contact_sheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>

namespace board::run {

namespace {

constexpr int kLabelPixels = 13;
constexpr int kLabelTop = 4;  // between a picture and its name
constexpr uint32_t kBackground = 0x202020;
constexpr uint32_t kInk = 0xFFFFFF;

// The next character of UTF-8 text from byte i (a stray byte stands for
// itself, as in ISO 8859-1).
uint32_t next_char(const std::string& s, size_t* i) {
  const auto c = static_cast<unsigned char>(s[*i]);
  // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes, and C3 A9 becomes (3
  // << 6) | 0x29 = 0xE9.
  const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
  bool ok = *i + len <= s.size();
  for (size_t k = 1; ok && k < len; ++k) {
    const auto t = static_cast<unsigned char>(s[*i + k]);
    ok = (t & 0xC0) == 0x80;
    cp = (cp << 6) | (t & 0x3Fu);
  }
  // A sequence that is cut short or broken yields its first byte alone and moves on by one, so
  // callers' loops always advance.
  if (!ok) {
    *i += 1;
    return c;
  }
  *i += len;
  return cp;
}

// Mixes each 8-bit channel by coverage a, from 0 (all bg) to 255 (all ink); the 127 rounds to
// nearest. Background 32, ink 255 and a = 128 give 36831 / 255 = 144.
uint32_t blend(uint32_t bg, uint32_t ink, unsigned a) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned b = (bg >> shift) & 0xFF, f = (ink >> shift) & 0xFF;
    out |= ((b * (255 - a) + f * a + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

struct LabelFont::Face {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  int ascent = 0;
  int line = 0;
  // The face goes first, because closing the library also frees the faces opened from it. Either
  // may be null when open stopped partway.
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (lib != nullptr) FT_Done_FreeType(lib);
  }
};

// Defined here because deleting a Face needs its full type.
LabelFont::LabelFont() = default;
LabelFont::~LabelFont() = default;

bool LabelFont::open(std::string* error, const std::string& file) {
  // Filled in apart and moved to face_ only at the end: a failed open releases what it had got and
  // leaves an earlier font in place.
  auto f = std::make_unique<Face>();
  if (FT_Init_FreeType(&f->lib) != 0) {
    if (error) *error = "cannot start FreeType for the contact sheet's labels";
    return false;
  }
  if (FT_New_Face(f->lib, file.c_str(), 0, &f->face) != 0 || FT_Set_Pixel_Sizes(f->face, 0, kLabelPixels) != 0) {
    if (error) *error = "cannot load the labels' font " + file + " (Debian package fonts-dejavu-core)";
    return false;
  }
  // FreeType gives these in 1/64 pixel; adding 63 rounds up, so 832 gives 13 and 833 gives 14. The
  // descender is negative below the baseline, hence the sign.
  f->ascent = static_cast<int>((f->face->size->metrics.ascender + 63) >> 6);
  f->line = f->ascent + static_cast<int>((-f->face->size->metrics.descender + 63) >> 6);
  face_ = std::move(f);
  return true;
}

int LabelFont::line_height() const { return face_ ? face_->line : 0; }

int LabelFont::width(const std::string& text) const {
  if (!face_) return 0;
  int w = 0;
  for (size_t i = 0; i < text.size();) {
    // Each advance is rounded to a whole pixel by itself, as coverage does with its pen; a
    // character that fails to load adds nothing in either.
    if (FT_Load_Char(face_->face, next_char(text, &i), FT_LOAD_DEFAULT) == 0)
      w += static_cast<int>((face_->face->glyph->advance.x + 32) >> 6);
  }
  return w;
}

// Fills each line as far as room allows and breaks after the last '_', '-' or space, which stays
// on the upper line. With room for five equal characters, "ab_cdef" becomes "ab_" and "cdef".
std::vector<std::string> LabelFont::wrap(const std::string& text, int room) const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start, cut = std::string::npos;
    for (size_t i = start; i < text.size();) {
      size_t j = i;
      next_char(text, &j);
      // The first character is taken even when wider than room; otherwise the line would be empty
      // and the outer loop would never end.
      if (end > start && width(text.substr(start, j - start)) > room) break;
      end = j;
      if (text[j - 1] == '_' || text[j - 1] == '-' || text[j - 1] == ' ') cut = j;
      i = j;
    }
    // A remainder that fits is taken whole; a line without a break character is cut where the room
    // ends.
    if (end == text.size() || cut == std::string::npos) cut = end;
    lines.push_back(text.substr(start, cut - start));
    start = cut;
  }
  return lines;
}

std::vector<uint8_t> LabelFont::coverage(const std::string& text) const {
  const int w = width(text), h = line_height();
  std::vector<uint8_t> cov(size_t(std::max(w, 0)) * size_t(std::max(h, 0)), 0);
  if (!face_ || w <= 0) return cov;
  int pen = 0;
  for (size_t i = 0; i < text.size();) {
    if (FT_Load_Char(face_->face, next_char(text, &i), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
    const FT_GlyphSlot g = face_->face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned r = 0; r < bm.rows; ++r) {
      // bitmap_top counts upwards from the baseline, which lies ascent rows down: ascent 13 and
      // bitmap_top 10 put the glyph's first row at y = 3.
      const int y = face_->ascent - g->bitmap_top + static_cast<int>(r);
      if (y < 0 || y >= h) continue;
      for (unsigned c = 0; c < bm.width; ++c) {
        const int x = pen + g->bitmap_left + static_cast<int>(c);
        if (x < 0 || x >= w) continue;
        uint8_t& dst = cov[size_t(y) * size_t(w) + size_t(x)];
        // The larger value wins where neighbouring glyphs overlap, so a later one does not erase
        // an earlier edge. Rows are pitch bytes apart, which may be more than the width.
        dst = std::max(dst, bm.buffer[static_cast<ptrdiff_t>(r) * bm.pitch + c]);
      }
    }
    pen += static_cast<int>((g->advance.x + 32) >> 6);
  }
  return cov;
}

// x and y are the top left corner of the text's box, not its baseline. Pixels outside the picture
// are dropped.
void LabelFont::draw(display::Picture* p, int x, int y, const std::string& text, uint32_t ink) const {
  const int w = width(text), h = line_height();
  const std::vector<uint8_t> cov = coverage(text);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const unsigned a = cov[size_t(r) * size_t(w) + size_t(c)];
      const int px = x + c, py = y + r;
      if (a == 0 || px < 0 || py < 0 || px >= p->width || py >= p->height) continue;
      uint32_t& dst = p->rgb[size_t(py) * size_t(p->width) + size_t(px)];
      dst = blend(dst, ink, a);
    }
}

display::Picture thumbnail(const display::Picture& p) {
  // The smallest whole factor that brings the width within kThumbWidth: 2.5 times that width gives
  // 3. Narrower pictures keep their size.
  const int k = std::max(1, (p.width + kThumbWidth - 1) / kThumbWidth);
  display::Picture t;
  t.width = std::max(1, p.width / k);
  t.height = std::max(1, p.height / k);
  t.rgb.assign(size_t(t.width) * size_t(t.height), 0);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      uint32_t sum[3] = {0, 0, 0};
      int n = 0;
      // The bounds matter for a picture with fewer than k rows, whose single thumbnail row
      // averages only the rows there are.
      for (int dy = 0; dy < k && y * k + dy < p.height; ++dy)
        for (int dx = 0; dx < k && x * k + dx < p.width; ++dx) {
          const uint32_t v = p.at(x * k + dx, y * k + dy);
          sum[0] += (v >> 16) & 0xFF;
          sum[1] += (v >> 8) & 0xFF;
          sum[2] += v & 0xFF;
          ++n;
        }
      if (n == 0) continue;
      // Rounds to nearest: a sum of 5 over 2 pixels gives 3.
      const auto mean = [&](int c) { return (sum[c] + uint32_t(n) / 2) / uint32_t(n); };
      t.rgb[size_t(y) * size_t(t.width) + size_t(x)] = mean(0) << 16 | mean(1) << 8 | mean(2);
    }
  return t;
}

display::Picture contact_sheet(const std::vector<std::pair<std::string, display::Picture>>& shots,
                               const LabelFont& font) {
  display::Picture sheet;
  if (shots.empty()) return sheet;
  std::vector<display::Picture> thumbs;
  int cell_w = 1, thumb_h = 1;
  for (const auto& s : shots) {
    thumbs.push_back(thumbnail(s.second));
    cell_w = std::max(cell_w, thumbs.back().width);
    thumb_h = std::max(thumb_h, thumbs.back().height);
  }
  std::vector<std::vector<std::string>> labels;
  size_t lines = 1;
  for (const auto& s : shots) {
    labels.push_back(font.wrap(s.first, cell_w));
    lines = std::max(lines, labels.back().size());
  }
  const int n = static_cast<int>(shots.size());
  const int cols = std::min(n, kSheetColumns);
  // Rounded up, so a part-filled last row counts: 7 shots in 3 columns need 3 rows.
  const int rows = (n + cols - 1) / cols;
  const int cell_h = thumb_h + kLabelTop + static_cast<int>(lines) * font.line_height();
  // One gap before the first cell and one after each: two cells of 100 with gaps of 10 make 230.
  sheet.width = kSheetGap + cols * (cell_w + kSheetGap);
  sheet.height = kSheetGap + rows * (cell_h + kSheetGap);
  sheet.rgb.assign(size_t(sheet.width) * size_t(sheet.height), kBackground);
  for (int i = 0; i < n; ++i) {
    const display::Picture& t = thumbs[size_t(i)];
    const int x0 = kSheetGap + (i % cols) * (cell_w + kSheetGap);
    const int y0 = kSheetGap + (i / cols) * (cell_h + kSheetGap);
    for (int y = 0; y < t.height; ++y)
      std::copy_n(t.rgb.begin() + long(y) * t.width, t.width, sheet.rgb.begin() + long(y0 + y) * sheet.width + x0);
    // Measured from the tallest thumbnail, not this one, so that the names in a row line up.
    int y = y0 + thumb_h + kLabelTop;
    for (const std::string& l : labels[size_t(i)]) {
      font.draw(&sheet, x0, y, l, kInk);
      y += font.line_height();
    }
  }
  return sheet;
}

}  // namespace board::run
