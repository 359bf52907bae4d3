// Text input/output objects: a line of text that the logic sends character
// by character, or a number formatted here, cut to a field width, aligned to
// a neighbour, edited with a cursor and a selection.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/nuvra_draw.h"
#include "runtime/nuvra_draw_hooks.h"
#include "runtime/nuvra_extent.h"
#include "runtime/nuvra_fixed.h"
#include "runtime/nuvra_route.h"
#include "runtime/nuvra_wrap.h"

// Keeps an edited text for a screen object and turns it into the string its label shows. Input
// comes in through nuvraTextioReact, which picks the value, and nuvraTextioHandleEvent, which
// tests the code bit by bit and changes the text, cursor, selection or settings. When something
// changed, refresh rebuilds displayBuffer from the text, points the label at it, measures it and
// may align the object; textReport then reads that new buffer. The text itself lives in the
// HmiCustS record, while HmiTextio holds the view and the selection as indexes into it. The
// sending flag stops an object's own reports from coming back in as input.
static void* defaultTextAllocate(uint32_t size) { return std::malloc(size); }
// Can be pointed at another allocator. The blocks it hands out are released with std::free, so a
// replacement has to return memory that std::free accepts.
void* (*nuvraTextAllocate)(uint32_t size) = defaultTextAllocate;

// Longest text an object holds; capacities are 16-bit.
constexpr int32_t TEXT_MAX = 30000;

// Each value is one bit, so a code can carry several requests at once; nuvraTextioHandleEvent then
// works through them in its own fixed order. The same values serve as keys when an object's
// records or ids are looked up.
enum : int32_t {
  EV_KEY = 1,
  EV_KEY_TEXT = 2,
  EV_ALIGN = 4,
  EV_MAX_CHARS = 8,
  EV_EDIT = 16,
  EV_CLEAR = 32,
  EV_NUMBER_TYPE = 64,
  EV_INT = 128,
  EV_FIT = 256,
  EV_SCROLL = 512,
  EV_CURSOR_MOVE = 1024,
  EV_CURSOR_MODE = 2048,
  EV_CURSOR_REPORT = 4096,
  EV_FIXED = 8192,
  EV_PRECISION = 16384,
  EV_SELECT_MODE = 32768,
  EV_EXTEND = 65536,
  EV_SELECT_ON_MOVE = 131072,
  EV_REPORT_MODE = 262144,
  EV_TEXT_REPORT = 524288,
  EV_WORD_SELECT = 1048576,
  EV_COLOUR_TEXT = 2097152,
};

// One block shared by number formatting, the fit test while typing and the sending of a text. It
// grows on demand and is given back in nuvraTextioFree.
static char* s_scratch = nullptr;
static int32_t s_scratchSize = 0;

// Returns at least needed bytes, or null when growing fails, in which case the old block stays in
// place. The first call gets 116 bytes; a later request for 150 makes it 166. A later call
// overwrites the contents and may move the block.
static char* scratch(int32_t needed) {
  if (needed < 100) needed = 100;
  if (s_scratch == nullptr || s_scratchSize < needed + 16) {
    char* grown = static_cast<char*>(std::realloc(s_scratch, static_cast<size_t>(needed) + 16));
    if (grown == nullptr) return nullptr;
    s_scratch = grown;
    s_scratchSize = needed + 16;
  }
  return s_scratch;
}

// A record without a string reads as empty text, so callers can measure and scan without a null
// test.
static const char* textOf(const HmiCustS* e) { return e->string != nullptr ? e->string : ""; }
static int32_t lengthOf(const HmiCustS* e) { return static_cast<int32_t>(std::strlen(textOf(e))); }

// The stored cursor may lie beyond the text after the text got shorter. It is clamped on reading
// and not written back: a cursor of 9 in a text of 5 characters reads as 5.
static int32_t cursorOf(const HmiCustS* e) {
  const int32_t n = lengthOf(e);
  if (e->cursor < 0) return 0;
  return e->cursor > n ? n : e->cursor;
}

// Room for `needed` characters and the terminator; 0 when the allocation
// fails, which leaves the text as it was.
static int ensureRoom(HmiCustS* e, int32_t needed) {
  if (needed > TEXT_MAX) return 0;
  // The comparison is strict because the terminator needs a byte too. A capacity of 0 fails it for
  // a needed of 0 or more, so a string that was not allocated here is copied before its first
  // edit.
  if (e->capacity > needed && e->string != nullptr) return 1;
  const int32_t length = lengthOf(e);
  // For a string not yet copied, needed may be less than its length, and the whole text must still
  // fit: asking for 0 with a text of 40 characters allocates 56 bytes.
  const int32_t size = (e->capacity == 0 && length > needed ? length : needed) + 16;
  char* buffer = static_cast<char*>(nuvraTextAllocate(static_cast<uint32_t>(size)));
  if (buffer == nullptr) return 0;
  std::memcpy(buffer, textOf(e), static_cast<size_t>(length) + 1);
  // A capacity of 0 marks a string that this code did not allocate, so it must not be freed.
  if (e->capacity > 0) std::free(e->string);
  e->string = buffer;
  e->capacity = size;
  return 1;
}

// The record tied to EV_KEY_TEXT is where the object's text is stored. Without one the result is
// null, and both event handling and drawing stop at once.
static HmiCustS* editBuffer(int32_t object) {
  const int32_t r = nuvraFindCustS(object, EV_KEY_TEXT);
  return r >= 0 && r < hmi_custS_count ? &hmi_custS[r] : nullptr;
}

static HmiFontHeader* fontOf(const HmiTextio* t) {
  if (t->label < 0 || t->label >= hmi_labels_count) return nullptr;
  return nuvraObjectFont(hmi_labels[t->label].font);
}

// Base 0 lets the prefix choose the base: "0x1F" gives 31 and "017" gives 15. White space around
// the number is accepted, other trailing characters are not, and number is left untouched when the
// result is 0.
int nuvraParseNumber(const char* text, long* number) {
  if (text == nullptr) return 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 0);
  auto onlySpace = [](const char* p) {
    while (*p != 0 && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return *p == 0;
  };
  if (end != text && onlySpace(end)) {
    *number = v;
    return 1;
  }
  const unsigned long u = std::strtoul(text, &end, 0);
  if (end != text && onlySpace(end)) {
    *number = static_cast<long>(u);
    return 1;
  }
  return 0;
}

// Replaces the text from `at` on with `with`.
static int replaceFrom(HmiCustS* e, int32_t at, const char* with) {
  const int32_t n = static_cast<int32_t>(std::strlen(with));
  if (ensureRoom(e, at + n) == 0) return 0;
  std::memmove(e->string + at, with, static_cast<size_t>(n) + 1);
  return 1;
}

// Writes the number at the cursor, drops whatever followed, and leaves the cursor behind the last
// digit, so a further call appends. The printf format is built first: type 1 with precision 5
// gives "%.5x", which turns 255 into "000ff".
void nuvraTextioFormatNumber(HmiTextio* t, HmiCustS* e, int32_t value, int32_t type, int32_t precision) {
  const char conv = type == 1 ? 'x' : type == 2 ? 'o' : type == 3 ? 'f' : type == 4 ? 'e' : 'd';
  char format[16];
  if (precision < 0) {
    std::snprintf(format, sizeof format, "%%%c", conv);
  } else if (precision == 0 && type != 3 && type != 4) {
    // With a precision of 0, printf prints nothing at all for the integer 0. Raising it to 1 makes
    // a zero show as "0".
    std::snprintf(format, sizeof format, "%%.%d%c", 1, conv);
  } else {
    // The limit of 60 keeps the longest fixed-point output, a sign, ten digits, a point and 60
    // decimals, within the 100 bytes of the output buffer.
    std::snprintf(format, sizeof format, "%%.%d%c", precision > 60 ? 60 : precision, conv);
  }
  char* out = scratch(100);
  if (out == nullptr) return;
  if (type == 3 || type == 4) {
    std::snprintf(out, 100, format, static_cast<double>(value));
  } else if (conv == 'd') {
    std::snprintf(out, 100, format, nuvraValue18(value));
  } else {
    std::snprintf(out, 100, format, static_cast<unsigned>(nuvraValue18(value)));
  }
  const int32_t cursor = cursorOf(e);
  // Writing from position 0 replaces the whole text, so the view start and the selection, which
  // are indexes into the old one, go back to 0.
  if (cursor == 0) {
    t->displayStart = 0;
    t->selectionStart = t->selectionEnd = 0;
  }
  // The cursor moves only if the text was really written; when no room could be had, both stay as
  // they were.
  if (replaceFrom(e, cursor, out) != 0) e->cursor = static_cast<int16_t>(cursor + static_cast<int32_t>(std::strlen(out)));
}

// The whole of a text as a number, without its surrounding white space.
static bool wholeNumber(const char* s) {
  long v;
  return nuvraParseNumber(s, &v) != 0;
}

// The longest part of s (its beginning, or its end) whose box, placed under
// the object's world transform, lies inside the parent's box along the axis
// the text runs on.
static int32_t fitCount(int32_t object, HmiTextio* t, const char* s, int32_t n, bool fromEnd) {
  const HmiDobj& o = hmi_dobjs[object];
  HmiFontHeader* f = fontOf(t);
  if (o.parent < 0 || o.parent >= hmi_dobjs_count || f == nullptr || hmi_dobjs[o.parent].type == HMI_TYPE_CLIP) return n;
  const HmiExtent& pb = hmi_dobjs[o.parent].box;
  // The text runs along y only for a quarter turn, where a and d are both 0 and b or c is not.
  // Otherwise the x axis is compared.
  const bool alongX = (o.world.b == 0 && o.world.c == 0) || o.world.a != 0 || o.world.d != 0;
  const int32_t p0 = alongX ? pb.x0 : pb.y0, p1 = alongX ? pb.x1 : pb.y1;
  // No character is narrower than "i" (on a fixed-pitch face every one is as
  // wide as "M"), so no more than the parent's extent over its width fit.
  NuvraFixed ux, uy;
  nuvraTransformMapVector(&o.world, nuvraWShl(nuvraStringAdvance(f, "i", 1), 14), 0, &ux, &uy);
  int32_t unit = (alongX ? ux : uy) >> 14;
  if (unit < 0) unit = -unit;
  int32_t k = n;
  // This only lowers the starting point of the search below. With a parent 100 wide and an "i" of
  // 4, a text of 500 characters is tried from 25 down instead of from 500.
  if (unit > 0 && (p1 - p0) / unit < k) k = (p1 - p0) / unit;
  // Trying lengths from the longest down makes the first one that fits the answer. Each candidate
  // is measured and transformed anew, because its box depends on its own characters and on the
  // object's scale and rotation.
  for (; k > 0; --k) {
    const char* from = fromEnd ? s + (n - k) : s;
    int32_t w, h, off;
    nuvraMeasureString(f, from, k, &w, &h, &off);
    const int16_t rect[4] = {static_cast<int16_t>(off), 0, static_cast<int16_t>(off + w), static_cast<int16_t>(h)};
    HmiExtent box;
    nuvraTransformRectExtent(&o.world, rect, &box.x0);
    const int32_t t0 = alongX ? box.x0 : box.y0, t1 = alongX ? box.x1 : box.y1;
    // Both ends have to lie inside, so a text that starts before the parent's edge yields 0
    // however short it is cut.
    if (t0 >= p0 && t1 <= p1) return k;
  }
  return 0;
}

// Produces the visible string in out and returns its length. A field width w takes precedence over
// fit, and padding is done only when the view starts at the beginning of the text. With w and fit
// both 0 the rest of the text comes out whole, which is what the sending of a text relies on.
int32_t nuvraTextioDisplayString(int32_t object, HmiTextio* t, HmiCustS* e, char* out, int32_t outSize,
                                 int32_t a, int32_t w, int32_t fit) {
  if (out == nullptr || outSize < 1) return 0;
  const char* text = textOf(e);
  const int32_t total = static_cast<int32_t>(std::strlen(text));
  const int32_t start = t->displayStart < 0 ? 0 : t->displayStart > total ? total : t->displayStart;
  const char* shown = text + start;
  int32_t n = total - start;
  auto put = [&](const char* s, int32_t k) {
    // One byte of outSize is kept for the terminator, so a short buffer cuts the text and is not
    // overrun.
    if (k > outSize - 1) k = outSize - 1;
    std::memcpy(out, s, static_cast<size_t>(k));
    out[k] = 0;
    return k;
  };
  if (w > 0 && start == 0) {
    // Zero filling is for numbers only; other text with alignment 2 is merely cut to the width
    // below. Surrounding white space goes first, as zeros would otherwise end up in front of
    // blanks.
    if (a == 2 && wholeNumber(shown)) {
      while (n > 0 && std::isspace(static_cast<unsigned char>(*shown))) {
        ++shown;
        --n;
      }
      while (n > 0 && std::isspace(static_cast<unsigned char>(shown[n - 1]))) --n;
      if (n >= w) return put(shown, n > w ? w : n);
      // Zeros fill the field, after a leading minus sign.
      const bool minus = shown[0] == '-';
      // The zeros go between sign and digits: "-42" in a width of 5 has n = 3, gets 2 zeros and
      // becomes "-0042".
      const int32_t zeros = w - n;
      if (w + 1 > outSize) return put(shown, n);
      int32_t k = 0;
      if (minus) out[k++] = '-';
      for (int32_t z = 0; z < zeros; ++z) out[k++] = '0';
      std::memcpy(out + k, shown + (minus ? 1 : 0), static_cast<size_t>(n - (minus ? 1 : 0)));
      k += n - (minus ? 1 : 0);
      out[k] = 0;
      return k;
    }
    if (n >= w || (a != 1 && a != 3)) return put(shown, n > w ? w : n);
    // Alignment 1 puts all free places in front, alignment 3 half of them rounded up. "abc" in a
    // width of 6 gets 3 or 2 spaces; nothing is added behind the text.
    const int32_t spaces = a == 1 ? w - n : (w - n + 1) / 2;
    if (spaces + n + 1 > outSize) return put(shown, n);
    std::memset(out, ' ', static_cast<size_t>(spaces));
    std::memcpy(out + spaces, shown, static_cast<size_t>(n));
    out[spaces + n] = 0;
    return spaces + n;
  }
  if (w > 0) return put(shown, n > w ? w : n);
  if (fit != 0 && object >= 0 && object < hmi_dobjs_count) {
    // Alignment 7 keeps the end of a text that is too long and drops its beginning; the others
    // keep the beginning.
    const bool fromEnd = a == 7;
    const int32_t k = fitCount(object, t, shown, n, fromEnd);
    return put(fromEnd ? shown + (n - k) : shown, k);
  }
  return put(shown, n);
}

// Moves a text object so that its text lines up with its reference.
static void alignObject(int32_t object, HmiTextio* t) {
  HmiDobj& o = hmi_dobjs[object];
  if (o.parent < 0 || o.parent >= hmi_dobjs_count) return;
  const HmiDobj& parent = hmi_dobjs[o.parent];
  HmiExtent ref = parent.box;
  if (t->alignment >= 4) {
    int32_t me = -1;
    for (int32_t c = 0; c < parent.childCount; ++c) {
      const int32_t at = parent.firstChild + c;
      if (at >= 0 && at < hmi_children_count && hmi_children[at].kind == HMI_REF_DYNAMIC &&
          hmi_children[at].index == object) {
        me = c;
        break;
      }
    }
    // The neighbour is the child just before this one, or the one after it for the first child. An
    // only child finds none and falls back to the parent's box.
    int32_t other = me > 0 ? me - 1 : me == 0 ? 1 : -1;
    if (other >= 0 && other < parent.childCount) {
      const HmiObjRef& r = hmi_children[parent.firstChild + other];
      if (r.index >= 0) {
        if (r.kind == HMI_REF_DYNAMIC && r.index < hmi_dobjs_count) ref = hmi_dobjs[r.index].box;
        if (r.kind == HMI_REF_STATIC && r.index < hmi_sobjs_count) ref = hmi_sobjs[r.index].box;
      }
    }
  }
  if (t->label < 0 || t->label >= hmi_labels_count) return;
  const HmiLabel& l = hmi_labels[t->label];
  HmiExtent box;
  const int16_t rect[4] = {l.box.x0, l.box.y0, l.box.x1, l.box.y1};
  nuvraTransformRectExtent(&o.world, rect, &box.x0);
  const bool alongX = (o.world.b == 0 && o.world.c == 0) || o.world.a != 0 || o.world.d != 0;
  NuvraFixed mx, my;
  // Mapping a vector of ones shows by its sign whether the text's axis is reversed. If so, the
  // start of the text is at the high coordinate, and the cases below swap the edges they compare.
  nuvraTransformMapVector(&o.world, NUVRA_ONE, NUVRA_ONE, &mx, &my);
  const bool mirrored = alongX ? mx < 0 : my < 0;
  const int32_t t0 = alongX ? box.x0 : box.y0, t1 = alongX ? box.x1 : box.y1;
  const int32_t r0 = alongX ? ref.x0 : ref.y0, r1 = alongX ? ref.x1 : ref.y1;
  NuvraFixed diff = 0;
  switch (t->alignment) {
    case 3:
    case 6:
      // A shift of 13 instead of 14 halves the difference of the two sums, which centres the text.
      // For a reference of 0 to 100 and a text of 10 to 40 it is 100 - 50 = 50, so a move of 25.
      diff = nuvraWShl((r0 + r1) - (t0 + t1), 13);
      break;
    case 1:
    case 5:
    case 7:
      diff = nuvraWShl(mirrored ? r0 - t0 : r1 - t1, 14);
      break;
    case 4:
      diff = nuvraWShl(mirrored ? r1 - t1 : r0 - t0, 14);
      break;
    default:
      return;
  }
  if (diff == 0) return;
  NuvraFixed dx, dy;
  // The object's local transform is expressed in the parent's coordinates, so the world distance
  // is mapped back through the parent before it is applied.
  nuvraTransformUnmapVector(&parent.world, alongX ? diff : 0, alongX ? 0 : diff, &dx, &dy);
  nuvraTransformTranslate(&o.local, dx, dy);
  nuvraTransformTranslate(&o.base, dx, dy);
  nuvraUpdateWorldTree(object);
}

// Common end of every change: the shown string, alignment, box and damage.
static void refresh(int32_t object, HmiTextio* t, HmiCustS* e) {
  const int32_t start = t->displayStart < 0 ? 0 : t->displayStart;
  int32_t need = lengthOf(e) - start;
  if (need < 0) need = 0;
  need += 16;
  // Padding can make the shown string longer than the text, so the field width counts as well: 10
  // characters in a field of 20 need 36 bytes.
  if (t->maxChars > 0 && t->maxChars + 16 > need) need = t->maxChars + 16;
  if (need > TEXT_MAX) return;
  if (t->displayBuffer == nullptr || t->displayCapacity < need) {
    // The new block is obtained before the old one is freed. If that fails, the old buffer is kept
    // and the label still points to valid text.
    char* grown = static_cast<char*>(nuvraTextAllocate(static_cast<uint32_t>(need)));
    if (grown == nullptr) return;
    grown[0] = 0;
    std::free(t->displayBuffer);
    t->displayBuffer = grown;
    t->displayCapacity = static_cast<int16_t>(need);
  }
  nuvraTextioDisplayString(object, t, e, t->displayBuffer, t->displayCapacity, t->alignment, t->maxChars,
                           t->fitToParent);
  if (t->label < 0 || t->label >= hmi_labels_count) return;
  HmiLabel& l = hmi_labels[t->label];
  // Has to be set after each rebuild, because the buffer may have been replaced above.
  l.text = t->displayBuffer;
  HmiFontHeader* f = nuvraObjectFont(l.font);
  if (f != nullptr) {
    int32_t w, h, off;
    // Empty text is measured as "i", so the label keeps a box with some width and height, where a
    // caret can be drawn.
    nuvraMeasureString(f, t->displayBuffer[0] != 0 ? t->displayBuffer : "i", -1, &w, &h, &off);
    l.box = HmiExtent{static_cast<int16_t>(off), 0, static_cast<int16_t>(off + w), static_cast<int16_t>(h)};
  }
  HmiDobj& o = hmi_dobjs[object];
  // With a field width the alignment is already done by padding inside the string, so the object
  // itself is moved only when maxChars is 0. Alignments 0 and 2 do not move it.
  if (t->maxChars == 0 && (t->alignment == 1 || (t->alignment >= 3 && t->alignment <= 7)) && o.parent >= 0) {
    alignObject(object, t);
  }
  HmiExtent box;
  nuvraComputeObjectExtent(HMI_REF_DYNAMIC, object, &box);
  nuvraAddObjectExtent(HMI_REF_DYNAMIC, object);
  nuvraUpdateExtentUp(o.parent);
}

// At the design's start: the compiled positions of text objects come from
// estimated text widths, so each aligned object takes its place once its
// label has been measured, as it does after every change.
void nuvraTextioAlignAll(void) {
  // Objects are placed in index order. One that lines up with a neighbour uses the box the
  // neighbour has at that moment.
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    HmiDobj& o = hmi_dobjs[i];
    if (o.type != HMI_TYPE_TEXTIO || o.index < 0 || o.index >= hmi_textios_count || o.parent < 0) continue;
    HmiTextio* t = &hmi_textios[o.index];
    if (t->maxChars != 0 || !(t->alignment == 1 || (t->alignment >= 3 && t->alignment <= 7))) continue;
    alignObject(i, t);
    HmiExtent box;
    nuvraComputeObjectExtent(HMI_REF_DYNAMIC, i, &box);
    nuvraUpdateExtentUp(o.parent);
  }
}

// Marks the object as sending while the event is routed, so that input coming back to it is
// ignored. The former value is restored rather than 0, because a report can be made in the middle
// of a longer send.
static void routeOwned(HmiTextio* t, int32_t id, int32_t value) {
  if (id < 0) return;
  const char* name = nuvraIdToName(id);
  if (name == nullptr) return;
  const uint8_t was = t->sending;
  t->sending = 1;
  nuvraRouteEvent(name, value);
  t->sending = was;
}

static int32_t shownWidth(HmiTextio* t, const char* s, int32_t n) {
  HmiFontHeader* f = fontOf(t);
  return f != nullptr ? nuvraStringAdvance(f, s, n) : 0;
}

// The mode selects what is reported: 1 and 2 the width of the shown or the full text, 3 and 4
// their lengths, anything else 0. It reads displayBuffer, so it must run after refresh.
static void textReport(int32_t object, HmiTextio* t, HmiCustS* e) {
  const int32_t id = nuvraFindCustIId(object, EV_TEXT_REPORT);
  if (id < 0) return;
  const char* shown = t->displayBuffer != nullptr ? t->displayBuffer : "";
  int32_t v = 0;
  switch (t->reportMode) {
    case 1: v = shownWidth(t, shown, -1); break;
    case 2: v = shownWidth(t, textOf(e), -1); break;
    case 3: v = static_cast<int32_t>(std::strlen(shown)); break;
    case 4: v = lengthOf(e); break;
    default: v = 0; break;
  }
  routeOwned(t, id, v == -1 ? 0 : v);
}

// Reports the distance from the start of the view to the cursor, in the font's advance widths. A
// cursor before the view reports 0.
static void cursorReport(int32_t object, HmiTextio* t, HmiCustS* e) {
  const int32_t id = nuvraFindCustIId(object, EV_CURSOR_REPORT);
  if (id < 0) return;
  const int32_t start = t->displayStart < 0 ? 0 : t->displayStart;
  const int32_t c = cursorOf(e);
  const int32_t v = c > start ? shownWidth(t, textOf(e) + start, c - start) : 0;
  routeOwned(t, id, v);
}

static bool hasSelection(const HmiTextio* t) { return t->selectionStart != t->selectionEnd; }

// Removes the characters from from up to but not including to: 1 to 3 in "abcde" leaves "ade".
// Limits outside the text are clamped. Cursor and selection are left to the caller.
static void deleteRange(HmiCustS* e, int32_t from, int32_t to) {
  const int32_t n = lengthOf(e);
  if (from < 0) from = 0;
  if (to > n) to = n;
  // No extra room is needed to delete; the call makes sure the string is a writable copy before it
  // is changed.
  if (from >= to || ensureRoom(e, n) == 0) return;
  std::memmove(e->string + from, e->string + to, static_cast<size_t>(n - to) + 1);
}

// A selection extended to the left has its start after its end, so the two are put in order first.
// The cursor ends up where the removed text began, and the selection becomes empty there.
static void deleteSelection(HmiTextio* t, HmiCustS* e) {
  int32_t a = t->selectionStart, b = t->selectionEnd;
  if (a > b) {
    const int32_t s = a;
    a = b;
    b = s;
  }
  deleteRange(e, a, b);
  e->cursor = static_cast<int16_t>(a < 0 ? 0 : a);
  t->selectionStart = t->selectionEnd = static_cast<int16_t>(e->cursor);
}

// The cursor is not advanced; callers do that after a successful insert. A position past the end
// is taken as the end.
static int insertAt(HmiCustS* e, int32_t at, char ch) {
  const int32_t n = lengthOf(e);
  if (at > n) at = n;
  if (ensureRoom(e, n + 1) == 0) return 0;
  std::memmove(e->string + at + 1, e->string + at, static_cast<size_t>(n - at) + 1);
  e->string[at] = ch;
  return 1;
}

// Codes from 0x80 up are accepted whatever the locale says. The range check comes first because
// std::isprint may not be given other negative or large values.
static bool printable(int32_t k) {
  if (k < 0 || k >= 256 || k == '\t') return false;
  return k >= 0x80 || std::isprint(k) != 0;
}

// Handles one key: 0 ends a text, 8 deletes backwards, and -1 deletes forwards when a cursor mode
// is set. A nonzero f marks a character of a sent text, as opposed to a typed key. The result
// tells the caller whether to refresh, so the characters of a sent text return 0 and the display
// follows at the closing 0.
int nuvraTextioHandleKey(int32_t object, HmiTextio* t, HmiCustS* e, int32_t, int32_t, int32_t k, int f) {
  if (k == 0) {
    int changed = 0;
    long number;
    // A finished text that is a number is also reported as one, on both the fixed and the integer
    // id where the object has them.
    if (nuvraParseNumber(textOf(e), &number) != 0) {
      routeOwned(t, nuvraFindCustFId(object, EV_FIXED), static_cast<int32_t>(number));
      routeOwned(t, nuvraFindCustIId(object, EV_INT), static_cast<int32_t>(number));
    }
    if (f != 0) {
      // The label's text is what is on display. Comparing with it avoids a refresh when the same
      // text has been sent again.
      const char* current = t->label >= 0 && t->label < hmi_labels_count ? hmi_labels[t->label].text : nullptr;
      changed = current == nullptr || std::strcmp(current, textOf(e)) != 0;
    }
    if (t->editing == 0) {
      e->cursor = 0;
      t->selectionStart = t->selectionEnd = 0;
      // Outside editing, the next character starts a new text instead of adding to this one. The
      // old text stays until that character arrives.
      t->replaceNext = 1;
    }
    return changed;
  }
  if (t->cursorMode != 0) {
    if (k == -1) {
      if (hasSelection(t)) {
        deleteSelection(t, e);
      } else {
        deleteRange(e, cursorOf(e), cursorOf(e) + 1);
      }
      return 1;
    }
    if (t->clipboardKeys != 0 && (k == 'x' || k == 'X' || k == 'c' || k == 'C' || k == 'v' || k == 'V')) {
      if ((k == 'x' || k == 'X') && hasSelection(t)) deleteSelection(t, e);
      return 1;
    }
  }
  if (k == 8) {
    if (hasSelection(t)) {
      deleteSelection(t, e);
      return 1;
    }
    const int32_t n = lengthOf(e);
    // Without a cursor mode keys act at the end of the text. A scrolled view steps back one place
    // along with it.
    if (t->cursorMode == 0) {
      if (n > 0) deleteRange(e, n - 1, n);
      if (t->scroll != 0 && t->displayStart > 0) --t->displayStart;
    } else {
      const int32_t c = cursorOf(e);
      if (c > 0) {
        deleteRange(e, c - 1, c);
        e->cursor = static_cast<int16_t>(c - 1);
        if (t->displayStart > e->cursor) t->displayStart = e->cursor;
        cursorReport(object, t, e);
      }
    }
    return f == 0 ? 1 : 0;
  }
  if (!printable(k)) return 0;
  const char ch = static_cast<char>(k);
  if (t->replaceNext != 0) {
    t->replaceNext = 0;
    // The old text is emptied only if the cursor still stands at 0. Typed keys need this, because
    // without a cursor mode they are appended to whatever is there.
    if (cursorOf(e) == 0 && ensureRoom(e, 0) != 0) e->string[0] = 0;
  }
  if (f != 0) {
    // One character of a sent text: written at the cursor, the text ends
    // after it; nothing is reported until the text's 0.
    const int32_t c = cursorOf(e);
    if (ensureRoom(e, c + 1) == 0) return 0;
    e->string[c] = ch;
    e->string[c + 1] = 0;
    e->cursor = static_cast<int16_t>(c + 1);
    return 0;
  }
  if (hasSelection(t)) {
    deleteSelection(t, e);
    insertAt(e, cursorOf(e), ch);
    e->cursor = static_cast<int16_t>(cursorOf(e) + 1);
    return 1;
  }
  if (t->cursorMode == 0) {
    const int32_t n = lengthOf(e);
    if (insertAt(e, n, ch) == 0) return 0;
    if (t->maxChars > 0 && n + 1 > t->maxChars) {
      // The character is inserted first and taken out again if it is one too many: with maxChars 5
      // and 5 characters present, the sixth is removed at index 5.
      deleteRange(e, n, n + 1);
    } else if (t->maxChars == 0 && t->fitToParent != 0) {
      char* shown = scratch(n + 2);
      // Fewer characters coming out than lie behind displayStart means the new one did not fit.
      // The view then moves on by one if scrolling is on; otherwise the character is removed. The
      // n + 2 bytes hold the longer text and its terminator.
      if (shown != nullptr &&
          nuvraTextioDisplayString(object, t, e, shown, n + 2, t->alignment, 0, 1) < n + 1 - t->displayStart) {
        if (t->scroll != 0) {
          ++t->displayStart;
        } else {
          deleteRange(e, n, n + 1);
        }
      }
    }
    return 1;
  }
  const int32_t c = cursorOf(e);
  if (t->maxChars > 0 && lengthOf(e) >= t->maxChars) return 1;
  if (insertAt(e, c, ch) != 0) e->cursor = static_cast<int16_t>(c + 1);
  return 1;
}

static bool separator(char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }

// Moves by d characters; from 10000 up or -10000 down it goes to the end or the start. Word
// operation 5 runs forward to the end of the word, 6 back to its beginning, and both ignore d.
static int moveCursor(int32_t object, HmiTextio* t, HmiCustS* e, int32_t d, int wordOp) {
  const int32_t n = lengthOf(e);
  const int32_t from = cursorOf(e);
  int32_t c = from;
  if (wordOp == 5 || wordOp == 6) {
    const char* s = textOf(e);
    if (wordOp == 5) {
      while (c < n && !separator(s[c])) ++c;
    } else {
      while (c > 0 && !separator(s[c - 1])) --c;
    }
  } else if (d >= 10000) {
    c = n;
  } else if (d <= -10000) {
    c = 0;
  } else {
    c += d;
  }
  if (c < 0) c = 0;
  if (c > n) c = n;
  e->cursor = static_cast<int16_t>(c);
  if (t->selectOnMove != 0 || t->extendSelection != 0 || wordOp == 5 || wordOp == 6) {
    // The old cursor position becomes the fixed end of a new selection, and later moves shift only
    // the other end. From 3, a move of 2 selects 3 to 5, and a further -4 leaves start 3 and end
    // 1.
    if (!hasSelection(t)) t->selectionStart = static_cast<int16_t>(from);
    t->selectionEnd = static_cast<int16_t>(c);
  } else {
    t->selectionStart = t->selectionEnd = static_cast<int16_t>(c);
  }
  if (t->scroll != 0) {
    if (c < t->displayStart) t->displayStart = static_cast<int16_t>(c);
    // Pulls the view along when the cursor leaves it on the right: cursor 14 with 10 places sets
    // the start to 4.
    if (t->maxChars > 0 && c - t->displayStart > t->maxChars) t->displayStart = static_cast<int16_t>(c - t->maxChars);
  }
  cursorReport(object, t, e);
  return c != from ? 1 : 0;
}

// Collects a colour one character per event until a 0 arrives. Up to 24 characters are kept and
// the rest dropped. Text in neither form leaves the highlight as it was, and the buffer is emptied
// for the next colour either way.
static int colourText(HmiTextio* t, int32_t v) {
  const size_t n = std::strlen(t->colourText);
  if (v != 0) {
    if (n < 24) {
      t->colourText[n] = static_cast<char>(v & 0xFF);
      t->colourText[n + 1] = 0;
    }
    return 0;
  }
  if (n == 0) return 0;
  unsigned rgb = 0;
  int r = 0, g = 0, b = 0;
  if (std::sscanf(t->colourText, "#%x", &rgb) == 1) {
    // The hex form has red in the high byte, while the stored colour has it in the low one.
    // "#FF8000" becomes 0x0080FF, the same as "255 128 0" in the branch below.
    t->highlight = static_cast<int32_t>((rgb & 0xFF) << 16 | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
  } else if (std::sscanf(t->colourText, "%d %d %d", &r, &g, &b) == 3) {
    t->highlight = (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF);
  }
  t->colourText[0] = 0;
  return 1;
}

// Outside editing a number replaces the whole text; while editing it goes in at the cursor, after
// any selection has been removed.
static int numberEvent(int32_t object, HmiTextio* t, HmiCustS* e, int32_t v) {
  if (t->editing == 0) {
    e->cursor = 0;
    t->selectionStart = t->selectionEnd = 0;
    t->displayStart = 0;
    nuvraTextioFormatNumber(t, e, v, t->numberType, t->precision);
  } else if (hasSelection(t)) {
    deleteSelection(t, e);
    // Here the value is taken as a character code, not as a number to format: 65 inserts "A".
    if (t->numberType == 0 && t->precision == 0) {
      if (insertAt(e, cursorOf(e), static_cast<char>(v & 0xFF)) != 0) e->cursor = static_cast<int16_t>(cursorOf(e) + 1);
    } else {
      nuvraTextioFormatNumber(t, e, v, t->numberType, t->precision);
    }
  } else {
    nuvraTextioFormatNumber(t, e, v, t->numberType, t->precision);
  }
  // Formatting left the cursor behind the number. Back at 0, the next number or sent text starts
  // over instead of appending.
  if (t->editing == 0) {
    e->cursor = 0;
    t->replaceNext = 1;
  }
  (void)object;
  return 1;
}

// Applies the bits of code in the order below, all with the same value. Changes are gathered in
// changed and drawn once at the end; the result is nonzero if something changed.
int nuvraTextioHandleEvent(int32_t object, int32_t firstFunc, int32_t count, int32_t code, int32_t record,
                           int32_t value) {
  if (object < 0 || object >= hmi_dobjs_count) return 0;
  const HmiDobj& o = hmi_dobjs[object];
  if (o.index < 0 || o.index >= hmi_textios_count) return 0;
  HmiTextio* t = &hmi_textios[o.index];
  HmiCustS* e = editBuffer(object);
  if (e == nullptr) return 0;
  (void)record;
  int changed = 0;
  bool report = false;
  // Taken once at entry, so input that arrives while this object is sending is skipped for the
  // whole call. Settings are still accepted then.
  const bool sending = t->sending != 0;
  if ((code & EV_KEY_TEXT) != 0 && !sending) {
    // A value of -1 asks the object to send its text: one event per character, then a 0 as end
    // mark. The view start is set to 0 meanwhile so that hidden leading characters are sent too,
    // and is put back afterwards.
    if (value == -1) {
      const int16_t start = t->displayStart;
      t->displayStart = 0;
      const int32_t n = lengthOf(e);
      char* shown = scratch(n + 1);
      const int32_t id = nuvraFindCustSId(object, EV_KEY_TEXT);
      if (shown != nullptr && id >= 0) {
        nuvraTextioDisplayString(object, t, e, shown, n + 1, t->alignment, 0, 0);
        t->sending = 1;
        const char* name = nuvraIdToName(id);
        for (int32_t i = 0; name != nullptr && shown[i] != 0; ++i) nuvraRouteEvent(name, static_cast<uint8_t>(shown[i]));
        if (name != nullptr) changed = nuvraRouteEvent(name, 0);
        t->sending = 0;
      }
      t->displayStart = start;
    } else {
      const int32_t k = value & 0xFF;
      changed |= nuvraTextioHandleKey(object, t, e, firstFunc, count, k, 1);
      if (k == 0 || changed != 0) report = true;
    }
  }
  if ((code & EV_KEY) != 0 && !sending) {
    changed |= nuvraTextioHandleKey(object, t, e, firstFunc, count, value, 0);
    report = true;
  }
  if ((code & EV_ALIGN) != 0 && !sending && value != t->alignment) {
    if (value == 0) {
      t->scroll = t->savedScroll;
    } else {
      // The scroll setting is saved only when leaving alignment 0. Going from 0 to 1, then 3, then
      // 0 again brings back the original setting, not the 0 forced in between.
      if (t->alignment == 0) t->savedScroll = t->scroll;
      t->scroll = 0;
      t->cursorMode = 0;
    }
    t->alignment = static_cast<int8_t>(value);
    changed = 1;
  }
  if ((code & EV_MAX_CHARS) != 0) {
    if (value >= 1) {
      t->maxChars = static_cast<int16_t>(value > TEXT_MAX ? TEXT_MAX : value);
      changed = 1;
    } else if (t->maxChars != 0) {
      t->maxChars = 0;
      changed = 1;
    }
  }
  if ((code & EV_EDIT) != 0) {
    const uint8_t on = value != 0 ? 1 : 0;
    if (on != t->editing) {
      t->editing = on;
      const int32_t start = t->displayStart < 0 ? 0 : t->displayStart;
      e->cursor = static_cast<int16_t>(on != 0 ? (lengthOf(e) > start ? lengthOf(e) - start : 0) : 0);
    }
  }
  if ((code & EV_CLEAR) != 0) {
    // Clearing a text that is already empty and at rest causes neither a refresh nor a report.
    if (!(lengthOf(e) == 0 && cursorOf(e) == 0 && t->displayStart == 0 && !hasSelection(t) && t->selectionStart == 0)) {
      if (ensureRoom(e, 0) != 0) e->string[0] = 0;
      e->cursor = 0;
      t->displayStart = 0;
      t->selectionStart = t->selectionEnd = 0;
      report = true;
      changed = 1;
    }
  }
  if ((code & EV_NUMBER_TYPE) != 0) t->numberType = static_cast<int8_t>(value);
  if ((code & EV_PRECISION) != 0) t->precision = static_cast<int8_t>(value);
  if (((code & EV_INT) != 0 || (code & EV_FIXED) != 0) && !sending) {
    changed |= numberEvent(object, t, e, value);
    report = true;
  }
  if ((code & EV_FIT) != 0) {
    const uint8_t on = value != 0 ? 1 : 0;
    if (on != t->fitToParent) changed = 1;
    t->fitToParent = on;
  }
  if ((code & EV_SCROLL) != 0 && t->alignment == 0) t->scroll = value != 0 ? 1 : 0;
  if ((code & EV_CURSOR_MOVE) != 0) changed |= moveCursor(object, t, e, value, 0);
  if ((code & EV_CURSOR_MODE) != 0 && t->alignment == 0) {
    t->cursorMode = static_cast<int16_t>(value);
    const int32_t start = t->displayStart < 0 ? 0 : t->displayStart;
    const int32_t n = lengthOf(e);
    int32_t c = cursorOf(e);
    // Modes 1 and 4 put the cursor at the start of the view, 3 and 6 at the end of what is shown,
    // 7 and 8 at the start and end of the whole text. Other modes leave it where it is.
    if (value == 1 || value == 4) c = start;
    if (value == 3 || value == 6) c = t->displayBuffer != nullptr ? start + static_cast<int32_t>(std::strlen(t->displayBuffer)) : n;
    if (value == 7) c = 0;
    if (value == 8) c = n;
    if (c > n) c = n;
    e->cursor = static_cast<int16_t>(c);
    if (value == 0) t->selectionStart = t->selectionEnd = static_cast<int16_t>(c);
    cursorReport(object, t, e);
    changed = 1;
  }
  if ((code & EV_SELECT_MODE) != 0) {
    if (value == -1) {
      t->clipboardKeys = 0;
      t->extendSelection = 0;
    } else {
      t->clipboardKeys = value != 0 ? 1 : 0;
      // A value of 2 also turns on extending; 0 and 1 leave that setting alone, and -1 switches
      // both off.
      if (value == 2) t->extendSelection = 1;
    }
  }
  if ((code & EV_EXTEND) != 0) t->extendSelection = value != 0 ? 1 : 0;
  if ((code & EV_SELECT_ON_MOVE) != 0) t->selectOnMove = value != 0 ? 1 : 0;
  if ((code & EV_REPORT_MODE) != 0) {
    t->reportMode = static_cast<int16_t>(value);
    report = true;
  }
  if ((code & EV_WORD_SELECT) != 0 && (value == 2 || value == 3)) {
    changed |= moveCursor(object, t, e, 0, value == 2 ? 5 : 6);
  }
  if ((code & EV_COLOUR_TEXT) != 0) changed |= colourText(t, value);
  // The refresh comes first because the report measures the shown string it builds.
  if (changed != 0) refresh(object, t, e);
  if (report || changed != 0) textReport(object, t, e);
  return changed;
}

// Finds the value that belongs to the record's kind and passes it on with the object's function
// range. A kind other than the three handled, or a record out of range, gives 0.
int nuvraTextioReact(int32_t object, int32_t code, int32_t funcKind, int32_t record) {
  if (object < 0 || object >= hmi_dobjs_count) return 0;
  int32_t value = 0;
  if (funcKind == HMI_FUNC_CUSTOM_INT) {
    if (record < 0 || record >= hmi_custI_count) return 0;
    value = hmi_custI[record].value;
  } else if (funcKind == HMI_FUNC_CUSTOM_FIXED) {
    if (record < 0 || record >= hmi_custF_count) return 0;
    value = hmi_custF[record].value;
  } else if (funcKind == HMI_FUNC_CUSTOM_STRING) {
    // A character passes through: the value is the one being routed, which
    // the routing has already made the id's current value.
    const int32_t id = nuvraFindCustSId(object, code);
    if (id < 0) return 0;
    // -1 must come through unmasked, since it is the request to send the text; masking would turn
    // it into character 255.
    value = hmi_curValue[id] == -1 ? -1 : hmi_curValue[id] & 0xFF;
  } else {
    return 0;
  }
  const HmiDobj& o = hmi_dobjs[object];
  return nuvraTextioHandleEvent(object, o.firstFunc, o.funcCount, code, record, value);
}

// Draws in layers: the highlight first, the text over it, the caret last.
void nuvraTextioDraw(NuvraLayerContext* ctx, EglGC* gc, NuvraDrawAttrs* a, HmiTextio* t, int32_t object,
                     const NuvraTransform* tr) {
  HmiCustS* e = editBuffer(object);
  if (e == nullptr || t->label < 0 || t->label >= hmi_labels_count) return;
  HmiLabel* l = &hmi_labels[t->label];
  HmiFontHeader* f = nuvraObjectFont(a->font);
  const int32_t start = t->displayStart < 0 ? 0 : t->displayStart;
  const char* shown = l->text != nullptr ? l->text : "";
  const int32_t shownLen = static_cast<int32_t>(std::strlen(shown));
  int16_t ox, oy;
  nuvraTransformMapPoint(tr, l->box.x0, 0, &ox, &oy);
  if (f != nullptr && hasSelection(t)) {
    // The selection counts from the start of the whole text, the shown string from displayStart.
    // The part outside the view is clamped away, and nothing is drawn if none is left.
    int32_t s0 = t->selectionStart - start, s1 = t->selectionEnd - start;
    if (s0 > s1) {
      const int32_t s = s0;
      s0 = s1;
      s1 = s;
    }
    if (s0 < 0) s0 = 0;
    if (s1 > shownLen) s1 = shownLen;
    if (s0 < s1) {
      const int32_t x0 = ox + nuvraStringAdvance(f, shown, s0), x1 = ox + nuvraStringAdvance(f, shown, s1) - 1;
      NuvraDrawAttrs h = *a;
      h.foreground = t->highlight;
      h.pattern = -1;
      nuvraSetupFill(ctx, gc, &h);
      egl_DrawRectangle(ctx->display, gc, x0, nuvraRow(oy + f->height - 1), x1, nuvraRow(oy), 1);
    }
  }
  nuvraDrawString(ctx, gc, a, l, tr);
  const int16_t m = t->cursorMode;
  // Modes 4 and 6 place the cursor like 1 and 3 but draw no caret.
  if (f != nullptr && (m == 1 || m == 2 || m == 3 || m == 7 || m == 8)) {
    int32_t c = cursorOf(e) - start;
    if (c < 0) c = 0;
    if (c > shownLen) c = shownLen;
    // With nothing shown, the caret stands one "i" width in, matching the width refresh gives to
    // an empty label.
    const int32_t x = ox + (shownLen == 0 ? nuvraStringAdvance(f, "i", 1) : nuvraStringAdvance(f, shown, c));
    NuvraDrawAttrs line = *a;
    line.foreground = a->background;
    nuvraSetupLine(ctx, gc, &line);
    // Without a brush the colour and a width of 1 are set directly, after nuvraSetupLine so that
    // they take effect last.
    if (nuvraObjectBrush(line.brush) == nullptr) {
      egl_SetColor(gc, nuvraColorToPixel(ctx, a->background));
      egl_SetLineWidth(gc, 1);
    }
    egl_DrawLine(ctx->display, gc, x, nuvraRow(oy), x, nuvraRow(oy + f->height - 1));
  }
}

void nuvraTextioFree(HmiTextio* t) {
  if (t->displayBuffer != nullptr) {
    // The label may still point at the buffer about to be freed, so it gets a constant blank
    // instead.
    if (t->label >= 0 && t->label < hmi_labels_count && hmi_labels[t->label].text == t->displayBuffer) {
      hmi_labels[t->label].text = " ";
    }
    std::free(t->displayBuffer);
    t->displayBuffer = nullptr;
    t->displayCapacity = 0;
  }
  // The shared block goes with any one object; clearing pointer and size makes the next scratch
  // call allocate again, and repeated frees of null do nothing.
  std::free(s_scratch);
  s_scratch = nullptr;
  s_scratchSize = 0;
}

void nuvraTextioFreeAll(void) {
  for (int32_t i = 0; i < hmi_textios_count; ++i) nuvraTextioFree(&hmi_textios[i]);
}
