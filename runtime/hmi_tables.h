// The compiled design: fixed-layout records and the global tables that hold
// them. The design compiler (tools/) writes the tables; the GUI runtime is the
// only code that writes to them while the program runs. The graphics library
// reads the damage list, the font headers and the objects' layers.
#pragma once

#include <cstdint>

// Signed 32-bit with 14 fraction bits: 16384 = 1.0.
typedef int32_t NuvraFixed;

// a, b, c, d (matrix), tx, ty (translation), angle (degrees), px, py (pivot).
// A point (x, y) maps to (x a + y c + tx, x b + y d + ty).
struct NuvraTransform {
  NuvraFixed a, b, c, d;
  NuvraFixed tx, ty;
  NuvraFixed angle;
  NuvraFixed px, py;
};

// A box or damage extent: inclusive pixels, y upward from the window's bottom.
struct HmiExtent {
  int16_t x0, y0, x1, y1;
};

enum : int32_t { HMI_REF_DYNAMIC = 1, HMI_REF_STATIC = 2 };

struct HmiObjRef {
  int32_t kind;   // HMI_REF_DYNAMIC or HMI_REF_STATIC
  int32_t index;  // -1: no object
};

// Object types.
enum : int16_t {
  HMI_TYPE_LINE = 2,
  HMI_TYPE_RECT = 3,
  HMI_TYPE_LABEL = 10,
  HMI_TYPE_RASTER = 12,
  HMI_TYPE_CLIP = 13,
  HMI_TYPE_GROUP = 14,
  HMI_TYPE_TEXTIO = 16,
  HMI_TYPE_IMAGE = 24,
};

struct HmiDobj {
  int32_t id;
  int16_t type;
  int32_t index;
  int32_t foreground;
  int32_t background;
  int32_t brush;
  int32_t pattern;
  NuvraTransform world;
  int32_t parent;
  HmiExtent box;
  NuvraTransform local;
  uint8_t visible;
  int32_t firstChild;
  int16_t childCount;
  int32_t firstFunc;
  int16_t funcCount;
  NuvraTransform base;
  NuvraFixed rotCentreX, rotCentreY;
  int32_t lastAnimId;
  int32_t lastAnimValue;
  int16_t alpha;  // 0..255, -1 none
  int16_t layer;  // 0..5, -1 inherit
};

struct HmiSobj {
  int32_t foreground;
  int32_t background;
  int32_t brush;
  int32_t pattern;
  NuvraTransform world;
  int32_t parent;
  HmiExtent box;
  NuvraFixed tx, ty;
  NuvraFixed rotCentreX, rotCentreY;
  int16_t alpha;
};

struct HmiSobjc {
  int32_t id;
  int16_t type;
  int32_t index;
  int32_t basetrans;
  uint8_t visible;
  int16_t layer;
};

struct HmiBasetrans {
  NuvraFixed a, b, c, d;
  NuvraFixed rotation;
};

struct HmiOfftrans {
  NuvraFixed tx, ty;
  NuvraFixed px, py;
};

struct HmiLine {
  int32_t pointCount;
  int32_t firstCoord;
};

struct HmiCoord {
  int16_t x, y;
};

struct HmiRect {
  int16_t x0, y0, x1, y1;
  int8_t filled;
};

struct HmiLabel {
  const char* text;  // NUL-terminated ISO 8859-1
  int32_t font;
  HmiExtent box;  // object coordinates
};

struct HmiClip {
  int16_t xOffset, yOffset;
  int16_t width, height;
};

struct HmiBrush {
  uint16_t width;
  uint16_t setting;
  int32_t setting2;
  int32_t setting3;
};

struct EglBitmap;

enum : int32_t { HMI_PATTERN_SOLID = 0, HMI_PATTERN_NONE = 1, HMI_PATTERN_BITMAP = 2 };

struct HmiPattern {
  uint16_t rows[16];
  int32_t kind;
  EglBitmap* bitmap;
};

struct HmiFuncIndex {
  const char* name;
  int32_t first;  // hmi_funcFIndexs
  int32_t count;
};

struct HmiFuncFIndex {
  int32_t kind;  // only 0 (function) is routed
  int32_t func;  // hmi_funcs
};

enum : int16_t {
  HMI_FUNC_STATE = 1,
  HMI_FUNC_DECK = 2,
  HMI_FUNC_CUSTOM_STRING = 3,
  HMI_FUNC_CUSTOM_FIXED = 4,
  HMI_FUNC_CUSTOM_INT = 5,
};

struct HmiFunc {
  int32_t argument;
  int16_t count;
  int32_t target;  // hmi_dobjs
  int16_t kind;
};

// State flags.
enum : int32_t {
  HMI_STATE_KEEP_FG = 1,
  HMI_STATE_KEEP_BG = 2,
  HMI_STATE_KEEP_BRUSH = 4,
  HMI_STATE_KEEP_PATTERN = 8,
  HMI_STATE_EDGE = 16,
  HMI_STATE_HIDDEN = 32,
  HMI_STATE_KEEP_ALPHA = 64,
};

struct HmiState {
  int32_t value;
  int32_t flags;
  int32_t basetrans;
  int32_t offtrans;
  int32_t foreground;
  int32_t background;
  int32_t pattern;
  int32_t brush;
  uint16_t alpha;  // 65535 none
};

struct HmiDeck {
  int32_t value;
  int32_t firstChild;
  int32_t childCount;
};

// Custom value flags (integer and fixed point).
enum : uint8_t {
  HMI_CUST_ACCEPT_EQUAL = 1,
  HMI_CUST_CHANGED = 2,
  HMI_CUST_REFUSE_RANGE = 4,
  HMI_CUST_CLAMP = 8,
  HMI_CUST_ZERO_RANGE = 16,
};

// Custom string flags.
enum : uint8_t {
  HMI_CUSTS_PASS_THROUGH = 1,
  HMI_CUSTS_COMPLETE = 2,
};

struct HmiCustI {
  int32_t code;
  uint8_t flags;
  int32_t value;
  int32_t minimum;
  int32_t maximum;
};

struct HmiCustF {
  int32_t code;
  uint8_t flags;
  int32_t value;
  int32_t minimum;
  int32_t maximum;
};

struct HmiCustS {
  int32_t code;
  uint8_t flags;
  char* string;
  int16_t cursor;    // -1 append
  int32_t capacity;  // 0: the design's constant string
};

struct HmiFont {
  const char* name;
  void* handle;
};

struct HmiFontHeader {
  int32_t glyphCount;
  int32_t firstChar;
  int16_t cellWidth;
  int16_t height;
  int32_t font;
};

struct HmiFontChar {
  uint8_t code;
  uint8_t advance;
  uint8_t width;
  int8_t xOffset;
  uint32_t codedLength;
  uint32_t offset;
  EglBitmap* cached;
};

struct HmiRaster {
  int8_t channel[3];
  int8_t alphaChannel;
  int8_t maskChannel;
  int32_t colourTable;
  int32_t paletteLength;
  int32_t dataWord;
  int32_t colourLength;
  int32_t transparent;
  int32_t maskData;
  int16_t paletteEntries;
  uint16_t type;
  uint16_t x, y;
  uint16_t width, height;
  EglBitmap* colourBitmap;
  EglBitmap* maskBitmap;
  int32_t thirdWord;
};

struct HmiImageObj {
  char* fileName;
  int16_t nameCapacity;  // 0: constant name
  int32_t slot;          // hmi_rasters, -1 none
};

struct HmiTextio {
  uint8_t sending;
  uint8_t fitToParent;
  uint8_t editing;
  uint8_t scroll;
  uint8_t replaceNext;
  int8_t alignment;
  int8_t numberType;
  int8_t precision;
  int16_t maxChars;
  int16_t cursorMode;
  int16_t displayStart;
  int32_t label;
  uint8_t savedScroll;
  uint8_t selectOnMove;
  uint8_t clipboardKeys;
  uint8_t extendSelection;
  int16_t reportMode;
  int16_t selectionStart, selectionEnd;
  int32_t highlight;
  char colourText[25];
  char* displayBuffer;
  int16_t displayCapacity;
};

// Tables that the runtime never writes are constant in the program; the design
// compiler builds the same tables writable on the host to bake them.
#ifdef HMI_DESIGN_HOST
#define HMI_DESIGN_CONST
#else
#define HMI_DESIGN_CONST const
#endif

// The design's tables, written by the design compiler. Each count is the
// number of records in use; an empty table still holds one unused record.
extern HmiDobj hmi_dobjs[];
extern int32_t hmi_dobjs_count;
extern HmiSobj hmi_sobjs[];
extern HMI_DESIGN_CONST HmiSobjc hmi_sobjsc[];
extern int32_t hmi_sobjs_count;
extern HMI_DESIGN_CONST HmiObjRef hmi_children[];
extern int32_t hmi_children_count;
extern HMI_DESIGN_CONST HmiObjRef hmi_sequence[];
extern int32_t hmi_sequence_count;
extern HMI_DESIGN_CONST HmiBasetrans hmi_basetrans[];
extern int32_t hmi_basetrans_count;
extern HMI_DESIGN_CONST HmiOfftrans hmi_offtrans[];
extern int32_t hmi_offtrans_count;
extern HMI_DESIGN_CONST HmiLine hmi_lines[];
extern int32_t hmi_lines_count;
extern HMI_DESIGN_CONST HmiCoord hmi_coords[];
extern int32_t hmi_coords_count;
extern HMI_DESIGN_CONST HmiRect hmi_rects[];
extern int32_t hmi_rects_count;
extern HmiLabel hmi_labels[];
extern int32_t hmi_labels_count;
extern HmiClip hmi_clips[];
extern int32_t hmi_clips_count;
extern HMI_DESIGN_CONST HmiBrush hmi_brushes[];
extern int32_t hmi_brushes_count;
extern HmiPattern hmi_patterns[];
extern int32_t hmi_patterns_count;
extern HMI_DESIGN_CONST HmiFuncIndex hmi_funcIndex[];
extern int32_t hmi_funcIndex_count;
extern HMI_DESIGN_CONST HmiFuncFIndex hmi_funcFIndexs[];
extern int32_t hmi_funcFIndexs_count;
extern HMI_DESIGN_CONST HmiFunc hmi_funcs[];
extern int32_t hmi_funcs_count;
extern int32_t hmi_curValue[];
extern HMI_DESIGN_CONST HmiState hmi_states[];
extern int32_t hmi_states_count;
extern HMI_DESIGN_CONST HmiDeck hmi_decks[];
extern int32_t hmi_decks_count;
extern HmiCustI hmi_custI[];
extern int32_t hmi_custI_count;
extern HmiCustF hmi_custF[];
extern int32_t hmi_custF_count;
extern HmiCustS hmi_custS[];
extern int32_t hmi_custS_count;
extern HmiFont hmi_fonts[];
extern int32_t hmi_fonts_count;
extern HMI_DESIGN_CONST HmiFontHeader hmi_fontHeaders[];
extern int32_t hmi_fontHeaders_count;
extern HmiFontChar hmi_fontChars[];
extern int32_t hmi_fontChars_count;
extern HMI_DESIGN_CONST uint8_t hmi_fontBits[];
extern int32_t hmi_fontBits_count;
extern HmiRaster hmi_rasters[];
extern int32_t hmi_rasters_count;
extern HMI_DESIGN_CONST uint8_t hmi_pixelbits[];
extern int32_t hmi_pixelbits_count;
extern HmiImageObj hmi_imageobjs[];
extern int32_t hmi_imageobjs_count;
extern HmiTextio hmi_textios[];
extern int32_t hmi_textios_count;

extern int32_t hmi_window_width;
extern int32_t hmi_window_height;
extern int32_t hmi_window_background;

// The damage list, owned by the runtime (runtime/nuvra_extent.cpp).
constexpr int32_t HMI_EXTENTS_MAX = 9428;
extern HmiExtent hmi_extents[HMI_EXTENTS_MAX];
extern int16_t hmi_extentLayer[HMI_EXTENTS_MAX];  // -1 every layer, 6 none
extern int32_t hmi_extents_count;
extern const int32_t hmi_extents_max;
