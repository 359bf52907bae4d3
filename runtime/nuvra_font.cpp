// Compiled-in bitmap fonts: opening by name, measuring, and drawing glyphs
// that are decoded from their run-length code on first use and kept.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/nuvra_display.h"
#include "runtime/nuvra_draw.h"
#include "runtime/nuvra_draw_hooks.h"
#include "runtime/nuvra_extent.h"
#include "runtime/nuvra_fixed.h"
#include "runtime/nuvra_message.h"
#include "runtime/nuvra_rle.h"
#include "runtime/nuvra_wrap.h"

// Opens compiled-in fonts, measures text and draws it glyph by glyph. nuvraOpenFonts stores a
// header as the handle of each font entry, and nuvraReleaseFonts clears it again. A glyph record
// keeps its decoded bitmap in its cached field, which nuvraDrawGlyphs fills on first use and
// freeGlyphs empties. Opening and measuring need an open display whose current layer has a
// drawable. Characters without a glyph are skipped by measuring and drawing alike, so both agree
// on where the following ones go.
void nuvraReleasePatterns(void);
void nuvraTextioAlignAll(void);

// Counts decodings, not draws: a cached glyph leaves it unchanged, and it goes up before the
// bitmap is created, so a failed creation counts too.
uint32_t nuvraGlyphsDecoded = 0;
// One flag for all fonts: after the first missing character no other is reported.
static bool s_missingReported = false;

static bool hasDrawable(void) {
  return nuvraDisplayState() == NUVRA_DISPLAY_OPEN && nuvraCurrentLayerContext()->drawable != 0;
}

// The glyph records of a font, cut to the table.
static bool glyphRange(const HmiFontHeader* f, int32_t* first, int32_t* count) {
  // Ranges that start outside the table are refused; one that runs past its end is shortened. With
  // 100 records, a font starting at 90 with 20 glyphs gets a count of 10.
  if (f == nullptr || f->firstChar < 0 || f->glyphCount < 0 || f->firstChar > hmi_fontChars_count) return false;
  *first = f->firstChar;
  *count = f->glyphCount > hmi_fontChars_count - f->firstChar ? hmi_fontChars_count - f->firstChar : f->glyphCount;
  return true;
}

static const char* fontName(const HmiFontHeader* f) {
  return f->font >= 0 && f->font < hmi_fonts_count && hmi_fonts[f->font].name != nullptr ? hmi_fonts[f->font].name : "";
}

// Searches the font's records in order, so the first of two records with the same code wins.
// Callers must expect nullptr and skip the character.
const HmiFontChar* nuvraFindGlyph(HmiFontHeader* f, uint8_t ch) {
  int32_t first, count;
  if (glyphRange(f, &first, &count)) {
    for (int32_t i = 0; i < count; ++i) {
      if (hmi_fontChars[first + i].code == ch) return &hmi_fontChars[first + i];
    }
  }
  if (!s_missingReported) {
    s_missingReported = true;
    char text[160];
    // The code is widened as a signed byte, so 0x41 prints as 0x41 but 0xE9 prints as 0xffffffe9.
    std::snprintf(text, sizeof text, "char %#x missing from font %s", static_cast<int>(static_cast<int8_t>(ch)),
                  f != nullptr ? fontName(f) : "");
    nuvraMessage(text);
  }
  return nullptr;
}

// A font counts as fixed pitch only if every advance equals the cell width, which allows the
// string functions to multiply instead of adding up glyphs. A font with a valid range but no
// glyphs also gives 1.
int nuvraFontFixedPitch(HmiFontHeader* f) {
  int32_t first, count;
  if (!glyphRange(f, &first, &count)) return 0;
  for (int32_t i = 0; i < count; ++i) {
    if (hmi_fontChars[first + i].advance != f->cellWidth) return 0;
  }
  return 1;
}

static void freeGlyphs(HmiFontHeader* f) {
  int32_t first, count;
  if (!glyphRange(f, &first, &count)) return;
  NuvraLayerContext* ctx = nuvraCurrentLayerContext();
  for (int32_t i = 0; i < count; ++i) {
    HmiFontChar& g = hmi_fontChars[first + i];
    if (g.cached != nullptr) egl_FreeBitmap(ctx->display, g.cached);
    // Clearing the pointer makes the next draw decode the glyph again and makes a second release
    // harmless.
    g.cached = nullptr;
  }
}

// A font name that is not compiled in is read as a dash-separated font
// description for the messages only; there is no other font source.
static void parseForeignName(const char* name) {
  const char* fields[15] = {};
  size_t lengths[15] = {};
  int dashes = 0;
  // A name without a leading dash leaves the count at 0, which no accepted shape has, so it ends
  // as a parse failure.
  if (name[0] == '-') {
    for (const char* p = name; *p != 0; ++p) {
      if (*p == '-') {
        if (dashes == 14) {
          // A fifteenth dash would pass the fields a description can have; 99 matches none of the
          // accepted counts.
          dashes = 99;
          break;
        }
        fields[dashes] = p + 1;
        ++dashes;
      } else if (dashes > 0) {
        ++lengths[dashes - 1];
      }
    }
  }
  const bool shapeOk = dashes == 6 || dashes == 7 || dashes == 8 || dashes == 10 || dashes == 12 || dashes == 13 ||
                       dashes == 14;
  bool digitsOk = true;
  // These zero-based fields must hold digits or a single star. An empty field passes, since there
  // is no character to test.
  const int numeric[] = {6, 7, 8, 9, 11};
  for (int k : numeric) {
    if (k >= dashes) continue;
    const bool star = lengths[k] == 1 && fields[k][0] == '*';
    for (size_t i = 0; i < lengths[k] && !star; ++i) digitsOk = digitsOk && fields[k][i] >= '0' && fields[k][i] <= '9';
  }
  if (!shapeOk || !digitsOk) {
    nuvraMessage("Could not parse font name");
    return;
  }
  auto given = [&](int k) { return k < dashes && lengths[k] > 0 && !(lengths[k] == 1 && fields[k][0] == '*'); };
  if (!given(0) && !given(1)) {
    nuvraMessage("Font name must have a Font Family");
    return;
  }
  nuvraMessage("Could not find font");
}

// An open font of that name.
static HmiFontHeader* nuvraFontByName(const char* name) {
  for (int32_t i = 0; i < hmi_fonts_count; ++i) {
    if (hmi_fonts[i].handle != nullptr && hmi_fonts[i].name != nullptr && std::strcmp(hmi_fonts[i].name, name) == 0) {
      return static_cast<HmiFontHeader*>(hmi_fonts[i].handle);
    }
  }
  return nullptr;
}

// The compiled-in font of that name.
static HmiFontHeader* nuvraFindCompiledFont(const char* name) {
  for (int32_t i = 0; i < hmi_fonts_count; ++i) {
    if (hmi_fonts[i].name == nullptr || std::strcmp(hmi_fonts[i].name, name) != 0) continue;
    for (int32_t h = 0; h < hmi_fontHeaders_count; ++h) {
      if (hmi_fontHeaders[h].font == i) return const_cast<HmiFontHeader*>(&hmi_fontHeaders[h]);
    }
  }
  return nullptr;
}

HmiFontHeader* nuvraOpenFont(const char* name) {
  if (name == nullptr || !hasDrawable()) return nullptr;
  // A font that is already open is returned as it is, so its decoded glyphs survive a second open.
  if (HmiFontHeader* f = nuvraFontByName(name)) return f;
  if (HmiFontHeader* f = nuvraFindCompiledFont(name)) {
    // A newly opened font starts without cached glyphs, so nothing decoded earlier is drawn with
    // it.
    freeGlyphs(f);
    return f;
  }
  parseForeignName(name);
  return nullptr;
}

void nuvraOpenFonts(void) {
  for (int32_t i = 0; i < hmi_fonts_count; ++i) hmi_fonts[i].handle = nuvraOpenFont(hmi_fonts[i].name);
}

void nuvraReleaseFonts(void) {
  for (int32_t i = 0; i < hmi_fonts_count; ++i) {
    if (hmi_fonts[i].handle != nullptr) freeGlyphs(static_cast<HmiFontHeader*>(hmi_fonts[i].handle));
    hmi_fonts[i].handle = nullptr;
  }
  nuvraReleasePatterns();
}

// A negative count means the text runs to its terminating zero; a null text has length 0 whatever
// the count.
static int32_t lengthOf(const char* text, int32_t count) {
  if (text == nullptr) return 0;
  return count < 0 ? static_cast<int32_t>(std::strlen(text)) : count;
}

void nuvraMeasureString(HmiFontHeader* f, const char* text, int32_t count, int32_t* width, int32_t* height,
                        int32_t* firstOffset) {
  *width = *height = *firstOffset = 0;
  if (f == nullptr || !hasDrawable()) return;
  const int32_t n = lengthOf(text, count);
  *height = f->height;
  if (nuvraFontFixedPitch(f) != 0) {
    *width = n * f->cellWidth;
    return;
  }
  // The first character adds its bitmap, the middle ones their advances,
  // the last its bitmap and a negative offset; missing ones take no room.
  int32_t found = 0;
  // The last drawable character has to be known before adding up, because it is measured
  // differently and missing ones may follow it. With a first width of 6, a middle advance of 5 and
  // a last glyph of width 8 and offset -1, the result is 6 + 5 + 8 - 1 = 18.
  for (int32_t i = 0; i < n; ++i) {
    if (nuvraFindGlyph(f, static_cast<uint8_t>(text[i])) != nullptr) ++found;
  }
  int32_t w = 0, k = 0;
  for (int32_t i = 0; i < n; ++i) {
    const HmiFontChar* g = nuvraFindGlyph(f, static_cast<uint8_t>(text[i]));
    if (g == nullptr) continue;
    if (k == 0) {
      w += g->width;
      *firstOffset = g->xOffset;
    } else if (k < found - 1) {
      w += g->advance;
    } else {
      w += g->width + (g->xOffset < 0 ? g->xOffset : 0);
    }
    ++k;
  }
  *width = w;
}

// Gives the distance the pen moves, adding the full advance of the first and last glyph too, so it
// can differ from the width nuvraMeasureString reports.
int32_t nuvraStringAdvance(HmiFontHeader* f, const char* text, int32_t count) {
  if (f == nullptr) return 0;
  const int32_t n = lengthOf(text, count);
  if (nuvraFontFixedPitch(f) != 0) return n * f->cellWidth;
  int32_t w = 0;
  for (int32_t i = 0; i < n; ++i) {
    const HmiFontChar* g = nuvraFindGlyph(f, static_cast<uint8_t>(text[i]));
    if (g != nullptr) w += g->advance;
  }
  return w;
}

void nuvraMeasureLabels(void) {
  for (int32_t i = 0; i < hmi_labels_count; ++i) {
    HmiLabel& l = hmi_labels[i];
    HmiFontHeader* f = nuvraObjectFont(l.font);
    // Labels with several lines keep the box they have, since the measuring here handles a single
    // line.
    if (f == nullptr || l.text == nullptr || std::strchr(l.text, '\n') != nullptr) continue;
    int32_t w, h, o;
    nuvraMeasureString(f, l.text, -1, &w, &h, &o);
    // The box starts at the first glyph's offset: offset -1, width 18 and height 12 give -1, 0,
    // 17, 12.
    l.box = HmiExtent{static_cast<int16_t>(o), 0, static_cast<int16_t>(o + w), static_cast<int16_t>(h)};
  }
  // Object extents follow once all label boxes are set, and each object is computed before its
  // parents are updated.
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    if (hmi_dobjs[i].type != HMI_TYPE_LABEL && hmi_dobjs[i].type != HMI_TYPE_TEXTIO) continue;
    HmiExtent b;
    nuvraComputeObjectExtent(HMI_REF_DYNAMIC, i, &b);
    nuvraUpdateExtentUp(hmi_dobjs[i].parent);
  }
  for (int32_t i = 0; i < hmi_sobjs_count; ++i) {
    if (hmi_sobjsc[i].type != HMI_TYPE_LABEL) continue;
    HmiExtent b;
    nuvraComputeObjectExtent(HMI_REF_STATIC, i, &b);
    nuvraUpdateExtentUp(hmi_sobjs[i].parent);
  }
  nuvraTextioAlignAll();
}

void nuvraDrawString(NuvraLayerContext* ctx, EglGC* gc, NuvraDrawAttrs* a, HmiLabel* l, const NuvraTransform* t) {
  HmiFontHeader* f = nuvraObjectFont(a->font);
  if (f == nullptr || l->text == nullptr) return;
  nuvraSetupText(ctx, gc, a, f);
  const int32_t boxW = l->box.x1 - l->box.x0, boxH = l->box.y1 - l->box.y0;
  if (nuvraTransformIsNotTranslation(t, boxW, boxH) == 0) {
    egl_SetTransform(gc, nullptr);
    int16_t x, y;
    nuvraTransformMapPoint(t, 0, 0, &x, &y);
    // Places the text at the far end of the box in y: with y 10, a box height of 30 and a font
    // height of 12, the pen row is 28.
    const int32_t penY = y + boxH - f->height;
    nuvraDrawGlyphs(ctx, gc, x, nuvraRow(penY), -1, l->text);
  } else {
    egl_SetTransform(gc, &t->a);
    int32_t p = 0;
    for (const char* c = l->text; *c != 0; ++c) {
      int32_t w, h, o;
      nuvraMeasureString(f, c, 1, &w, &h, &o);
      // nuvraDrawGlyphs applies negative offsets only, so a positive one must not shift the mapped
      // point either.
      if (o > 0) o = 0;
      int16_t X, Y;
      nuvraTransformMapPoint(t, static_cast<int16_t>(p + o), static_cast<int16_t>(h - 1), &X, &Y);
      // Subtracting o and adding h - 1 undo what nuvraDrawGlyphs applies itself: it adds a
      // negative offset and moves up by the height less one. Otherwise both would count twice,
      // once in the mapped point and once there.
      nuvraDrawGlyphs(ctx, gc, X - o, nuvraRow(Y) + h - 1, 1, c);
      const HmiFontChar* g = nuvraFindGlyph(f, static_cast<uint8_t>(*c));
      if (g != nullptr) p += g->advance;
    }
  }
  egl_ResetTransform(gc);
}

// The glyph's coverage as an 8-bit image: rows counted from the bottom, so
// the first decoded row, the glyph's top, is the last image row and sits
// first in memory, where the graphics library expects the top row.
static EglBitmap* decodeGlyph(NuvraLayerContext* ctx, HmiFontHeader* f, const HmiFontChar* g, uint8_t** scratch,
                              int32_t* scratchWidth) {
  const int32_t h = f->height > 0 ? f->height : 1;
  // Only the width is compared, because one scratch buffer serves a single font and so a single
  // height.
  if (*scratch == nullptr || g->width > *scratchWidth) {
    const int32_t w = g->width > *scratchWidth ? g->width : *scratchWidth;
    uint8_t* grown = static_cast<uint8_t*>(std::realloc(*scratch, static_cast<size_t>(w) * h));
    // A failed realloc leaves the old buffer valid, and nuvraDrawGlyphs still frees it through its
    // own pointer.
    if (grown == nullptr) return nullptr;
    *scratch = grown;
    *scratchWidth = w;
  }
  const int32_t w = g->width > 0 ? g->width : 1;
  const size_t size = static_cast<size_t>(w) * h;
  // Code that ends before the glyph is full leaves the remaining pixels at zero coverage, not at
  // those of the previous glyph.
  std::memset(*scratch, 0, size);
  NuvraRle rle;
  nuvraRleStart(&rle, hmi_fontBits, static_cast<uint32_t>(hmi_fontBits_count), g->offset, g->codedLength);
  for (size_t i = 0; i < size && nuvraRleNextByte(&rle, &(*scratch)[i]) != 0;) ++i;
  const EglImageDesc desc{w, h, w, 0, 7, nullptr, 0, *scratch};
  ++nuvraGlyphsDecoded;
  return egl_CreateImageBitmap(ctx->display, &desc, 0);
}

// Draws with the font held by gc. The result is -1 if a glyph cannot be decoded; those before it
// have been drawn by then and the rest are left out.
int nuvraDrawGlyphs(NuvraLayerContext* ctx, EglGC* gc, int32_t x, int32_t row, int32_t count, const char* text) {
  HmiFontHeader* f = static_cast<HmiFontHeader*>(gc->font);
  if (f == nullptr || text == nullptr) return 0;
  const int32_t n = lengthOf(text, count);
  uint8_t* scratch = nullptr;
  int32_t scratchWidth = f->cellWidth > 0 ? f->cellWidth : 1;
  int result = 0;
  for (int32_t i = 0; i < n; ++i) {
    HmiFontChar* g = const_cast<HmiFontChar*>(nuvraFindGlyph(f, static_cast<uint8_t>(text[i])));
    if (g == nullptr) continue;
    if (g->cached == nullptr) {
      g->cached = decodeGlyph(ctx, f, g, &scratch, &scratchWidth);
      if (g->cached == nullptr) {
        result = -1;
        break;
      }
    }
    const int32_t gx = x + (g->xOffset <= 0 ? g->xOffset : 0);
    // The given row is the glyph's last one, and the position is passed in fixed point: row 50
    // with height 12 starts at row 39, which is 39 * 16384 = 638976.
    egl_DrawBitmap(gc, g->cached, nuvraWShl(gx, 14), nuvraWShl(row - f->height + 1, 14), 0, 0, g->width - 1,
                   f->height - 1, 0);
    x += g->advance;
  }
  std::free(scratch);
  return result;
}
