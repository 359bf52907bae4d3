/*
 * Turns an event, an id or name with a value, into changes of the design's tables. The value is
 * stored in hmi_curValue, then the functions bound to the id run in table order on their target
 * objects. State functions set or interpolate transform and look, deck functions swap the child
 * list, and custom functions store a value and let the object's type react. All of this works in
 * place on the shared hmi_ tables, and the result tells whether something changed.
 */
#include "runtime/nuvra_route.h"

#include <cstdlib>
#include <cstring>

#include "runtime/nuvra_display.h"
#include "runtime/nuvra_draw_hooks.h"
#include "runtime/nuvra_extent.h"
#include "runtime/nuvra_fixed.h"
#include "runtime/nuvra_wrap.h"

uint8_t nuvraInitializingDesign = 0;
void (*NuvraReportFuncIdPtr)(int32_t id, int32_t value) = nullptr;
void (*NuvraReportFuncPtr)(const char* name, int32_t value) = nullptr;

static void* defaultAllocate(uint32_t size) { return std::malloc(size); }
// Memory from a replacement must suit std::free, because setCustomString frees the old buffer that
// way when it grows.
void* (*nuvraAllocate)(uint32_t size) = defaultAllocate;

static int32_t s_nameCache = -1;

static bool validDobj(int32_t i) { return i >= 0 && i < hmi_dobjs_count; }

// Binary search, so hmi_funcIndex has to be sorted by name in strcmp order; an entry out of order
// may not be found. The id is the position in that table.
int32_t nuvraNameToId(const char* name) {
  if (name == nullptr) return -1;
  int32_t low = 0, high = hmi_funcIndex_count - 1;
  while (low <= high) {
    int32_t probe = (low + high) / 2;
    int cmp = std::strcmp(name, hmi_funcIndex[probe].name);
    if (cmp == 0) return probe;
    if (cmp < 0) {
      high = probe - 1;
    } else {
      low = probe + 1;
    }
  }
  return -1;
}

int32_t nuvraNameToIdCached(const char* name) {
  if (name == nullptr) return -1;
  if (s_nameCache != -1 && std::strcmp(name, hmi_funcIndex[s_nameCache].name) == 0) return s_nameCache;
  int32_t id = nuvraNameToId(name);
  if (id != -1) s_nameCache = id;
  return id;
}

const char* nuvraIdToName(int32_t id) {
  if (id < 0 || id >= hmi_funcIndex_count) return nullptr;
  return hmi_funcIndex[id].name;
}

int32_t nuvraCurrentValue(const char* name) {
  int32_t id = nuvraNameToId(name);
  return id < 0 ? 0 : hmi_curValue[id];
}

// The hmi_funcs entries bound to an id, entry kind 0 only.
template <typename F>
static void forEachFunction(int32_t id, F&& fn) {
  // The id is used unchecked, so the caller must have validated it. A bad entry is skipped, while
  // running off the entry table ends the loop.
  const HmiFuncIndex& fi = hmi_funcIndex[id];
  for (int32_t k = 0; k < fi.count; ++k) {
    int32_t at = fi.first + k;
    if (at < 0 || at >= hmi_funcFIndexs_count) break;
    const HmiFuncFIndex& e = hmi_funcFIndexs[at];
    if (e.kind != 0 || e.func < 0 || e.func >= hmi_funcs_count) continue;
    fn(e.func);
  }
}

const char* nuvraTextValue(const char* name) {
  int32_t id = nuvraNameToId(name);
  const char* text = "";
  bool found = false;
  if (id < 0) return text;
  forEachFunction(id, [&](int32_t f) {
    const HmiFunc& fn = hmi_funcs[f];
    if (found || fn.kind != HMI_FUNC_CUSTOM_STRING || fn.argument < 0 || fn.argument >= hmi_custS_count) return;
    // Set before the null test, so the first valid custom string decides the result even when it
    // has no text.
    found = true;
    if (hmi_custS[fn.argument].string != nullptr) text = hmi_custS[fn.argument].string;
  });
  return text;
}

// Scans the entries of each id from 0 up, so the lowest id wins when several share a function.
int32_t nuvraObjectOwnerId(int32_t entryKind, int32_t func) {
  for (int32_t id = 0; id < hmi_funcIndex_count; ++id) {
    const HmiFuncIndex& fi = hmi_funcIndex[id];
    for (int32_t k = 0; k < fi.count; ++k) {
      int32_t at = fi.first + k;
      if (at < 0 || at >= hmi_funcFIndexs_count) break;
      if (hmi_funcFIndexs[at].kind == entryKind && hmi_funcFIndexs[at].func == func) return id;
    }
  }
  return -1;
}

// The object's first function of a kind whose custom record has the code.
static int32_t findCustomFunction(int32_t object, int16_t kind, int32_t code) {
  if (!validDobj(object)) return -1;
  const HmiDobj& o = hmi_dobjs[object];
  for (int32_t k = 0; k < o.funcCount; ++k) {
    int32_t f = o.firstFunc + k;
    if (f < 0 || f >= hmi_funcs_count) break;
    const HmiFunc& fn = hmi_funcs[f];
    if (fn.kind != kind || fn.argument < 0) continue;
    if (kind == HMI_FUNC_CUSTOM_INT && fn.argument < hmi_custI_count && hmi_custI[fn.argument].code == code) return f;
    if (kind == HMI_FUNC_CUSTOM_FIXED && fn.argument < hmi_custF_count && hmi_custF[fn.argument].code == code) return f;
    if (kind == HMI_FUNC_CUSTOM_STRING && fn.argument < hmi_custS_count && hmi_custS[fn.argument].code == code) return f;
  }
  return -1;
}

static int32_t recordOf(int32_t f) { return f < 0 ? -1 : hmi_funcs[f].argument; }
static int32_t ownerOf(int32_t f) { return f < 0 ? -1 : nuvraObjectOwnerId(0, f); }

int32_t nuvraFindCustI(int32_t object, int32_t code) { return recordOf(findCustomFunction(object, HMI_FUNC_CUSTOM_INT, code)); }
int32_t nuvraFindCustF(int32_t object, int32_t code) { return recordOf(findCustomFunction(object, HMI_FUNC_CUSTOM_FIXED, code)); }
int32_t nuvraFindCustS(int32_t object, int32_t code) { return recordOf(findCustomFunction(object, HMI_FUNC_CUSTOM_STRING, code)); }
int32_t nuvraFindCustIId(int32_t object, int32_t code) { return ownerOf(findCustomFunction(object, HMI_FUNC_CUSTOM_INT, code)); }
int32_t nuvraFindCustFId(int32_t object, int32_t code) { return ownerOf(findCustomFunction(object, HMI_FUNC_CUSTOM_FIXED, code)); }
int32_t nuvraFindCustSId(int32_t object, int32_t code) { return ownerOf(findCustomFunction(object, HMI_FUNC_CUSTOM_STRING, code)); }

static void stateTransform(const HmiState& s, NuvraTransform* t) {
  nuvraTransformIdentity(t);
  if (s.basetrans >= 0 && s.basetrans < hmi_basetrans_count) {
    const HmiBasetrans& b = hmi_basetrans[s.basetrans];
    t->a = b.a;
    t->b = b.b;
    t->c = b.c;
    t->d = b.d;
    t->angle = b.rotation;
  }
  if (s.offtrans >= 0 && s.offtrans < hmi_offtrans_count) {
    const HmiOfftrans& o = hmi_offtrans[s.offtrans];
    t->tx = o.tx;
    t->ty = o.ty;
    t->px = o.px;
    t->py = o.py;
  }
}

static void applyState(HmiDobj& o, const HmiState& s) {
  if ((s.flags & HMI_STATE_KEEP_FG) == 0) o.foreground = s.foreground;
  if ((s.flags & HMI_STATE_KEEP_BG) == 0) o.background = s.background;
  if ((s.flags & HMI_STATE_KEEP_PATTERN) == 0) o.pattern = s.pattern;
  if ((s.flags & HMI_STATE_KEEP_BRUSH) == 0) o.brush = s.brush;
  if ((s.flags & HMI_STATE_KEEP_ALPHA) == 0) o.alpha = static_cast<int16_t>(s.alpha);
  // Visibility has no keep flag, so applying a state shows the object unless HMI_STATE_HIDDEN is
  // set.
  o.visible = (s.flags & HMI_STATE_HIDDEN) != 0 ? 0 : 1;
}

// Recompute an object's box and its ancestors' boxes after it changed.
static void refreshBoxes(int32_t object) {
  HmiExtent b;
  nuvraComputeObjectExtent(HMI_REF_DYNAMIC, object, &b);
  nuvraUpdateExtentUp(hmi_dobjs[object].parent);
}

// Moves the centre to the origin, rotates, and moves it back, so that the point (cx, cy) stays
// where it is.
static void rotateAbout(NuvraTransform* t, NuvraFixed cx, NuvraFixed cy, NuvraFixed degrees) {
  nuvraTransformTranslate(t, nuvraWNeg(cx), nuvraWNeg(cy));
  nuvraTransformRotate(t, degrees);
  nuvraTransformTranslate(t, cx, cy);
}

// Finds the state for v, or the two states around it. The states must be in ascending order of
// value because the search stops at the first larger one. Returns 0 without touching the object
// when no state or pair fits.
static uint8_t stateAnimation(const HmiFunc& fn, int32_t v) {
  const int32_t object = fn.target;
  HmiDobj& o = hmi_dobjs[object];
  const int32_t s0 = fn.argument, n = fn.count;
  if (n <= 0 || s0 < 0 || s0 + n > hmi_states_count) return 0;
  int32_t lower = -1, upper = -1, exact = -1;
  for (int32_t i = 0; i < n; ++i) {
    const HmiState& s = hmi_states[s0 + i];
    // An edge state at either end also takes the values beyond it: with states at 0, 10 and 20, a
    // value of 25 picks the last one if it is an edge. A lone state must match exactly.
    bool edge = n > 1 && (s.flags & HMI_STATE_EDGE) != 0;
    if (v == s.value || (edge && ((i == 0 && v < s.value) || (i == n - 1 && v > s.value)))) {
      exact = s0 + i;
      break;
    }
    if (v < s.value) {
      upper = s0 + i;
      break;
    }
    lower = s0 + i;
  }
  if (exact >= 0) {
    const HmiState& s = hmi_states[exact];
    NuvraTransform t;
    stateTransform(s, &t);
    nuvraAddObjectExtent(HMI_REF_DYNAMIC, object);
    nuvraTransformProduct(&o.local, &t, &o.base);
    nuvraUpdateWorldTree(object);
    applyState(o, s);
    refreshBoxes(object);
    nuvraAddObjectExtent(HMI_REF_DYNAMIC, object);
    return 1;
  }
  if (lower < 0 || upper < 0) return 0;
  const HmiState& sl = hmi_states[lower];
  const HmiState& su = hmi_states[upper];
  // Share of the way from lower to upper, with 14 fraction bits: v = 25 between states at 0 and
  // 100 gives 4096, a quarter of 16384.
  NuvraFixed r = nuvraFixDiv(nuvraWShl(nuvraWSub(v, sl.value), 14), nuvraWShl(nuvraWSub(su.value, sl.value), 14));
  NuvraTransform tl, tu;
  stateTransform(sl, &tl);
  stateTransform(su, &tu);
  NuvraFixed d = nuvraWSub(tu.angle, tl.angle);
  nuvraAddObjectExtent(HMI_REF_DYNAMIC, object);
  if (d != 0) {
    NuvraFixed cx, cy;
    // Turns the upper transform back to the lower one's angle, so that the blend mixes equal
    // rotations; blending different ones directly would distort the shape. The interpolated part
    // of the turn is put back afterwards.
    nuvraTransformMapFixedPoint(&tu, o.rotCentreX, o.rotCentreY, &cx, &cy);
    rotateAbout(&tu, cx, cy, nuvraWNeg(d));
  }
  nuvraTransformInterpolate(&tl, r, &tu);
  if (d != 0) {
    NuvraFixed a = nuvraFixMul(d, r);
    if (a != 0) {
      NuvraFixed cx, cy;
      nuvraTransformMapFixedPoint(&tl, o.rotCentreX, o.rotCentreY, &cx, &cy);
      rotateAbout(&tl, cx, cy, a);
    }
  }
  nuvraTransformProduct(&o.local, &tl, &o.base);
  nuvraUpdateWorldTree(object);
  // Chosen before applyState overwrites o.alpha, since a keep flag on either state makes the
  // object's present alpha the target.
  int32_t target;
  if ((sl.flags & HMI_STATE_KEEP_ALPHA) != 0 || (su.flags & HMI_STATE_KEEP_ALPHA) != 0) {
    target = o.alpha;
  } else {
    target = static_cast<int16_t>(su.alpha);
  }
  applyState(o, sl);
  int32_t base = o.alpha;
  if (target == -1) target = 255;
  if (base == -1) base = 255;
  if (target != base) {
    // The 8192 rounds to nearest. From 255 towards 55 at r = 4096 the step is -50, giving 205. A
    // result of 255 is stored as -1, the form the lines above turn into 255.
    int32_t a = base + ((r * (target - base) + 8192) >> 14);
    o.alpha = static_cast<int16_t>(a == 255 ? -1 : a);
  }
  refreshBoxes(object);
  nuvraAddObjectExtent(HMI_REF_DYNAMIC, object);
  return 1;
}

static void deckSelect(const HmiFunc& fn, int32_t v) {
  const int32_t object = fn.target;
  HmiDobj& o = hmi_dobjs[object];
  nuvraAddObjectExtent(HMI_REF_DYNAMIC, object);
  // Emptied before the search, so a value that matches no deck entry leaves the object without
  // children.
  o.firstChild = -1;
  o.childCount = 0;
  for (int32_t i = 0; i < fn.count; ++i) {
    int32_t at = fn.argument + i;
    if (at < 0 || at >= hmi_decks_count) break;
    if (hmi_decks[at].value == v) {
      o.firstChild = hmi_decks[at].firstChild;
      o.childCount = static_cast<int16_t>(hmi_decks[at].childCount);
      break;
    }
  }
  for (int32_t c = 0; o.firstChild >= 0 && c < o.childCount; ++c) {
    int32_t at = o.firstChild + c;
    if (at >= hmi_children_count) break;
    const HmiObjRef& r = hmi_children[at];
    if (r.kind == HMI_REF_DYNAMIC) {
      nuvraUpdateWorldTree(r.index);
    } else {
      nuvraUpdateWorld(r.kind, r.index);
    }
  }
  refreshBoxes(object);
  nuvraAddObjectExtent(HMI_REF_DYNAMIC, object);
}

// Applies the flags in a fixed order: refuse an equal value, refuse one out of range, clamp, then
// zero. With limits 0 and 100, 130 is stored as 100 under HMI_CUST_CLAMP, or as 0 under
// HMI_CUST_ZERO_RANGE alone. A refused value leaves the record untouched.
template <typename C>
static int setCustomNumber(C& c, int32_t v, int32_t current) {
  if ((c.flags & HMI_CUST_ACCEPT_EQUAL) == 0 && v == current) return 0;
  if ((c.flags & HMI_CUST_REFUSE_RANGE) != 0 && (v < c.minimum || v > c.maximum)) return 0;
  if ((c.flags & HMI_CUST_CLAMP) != 0) {
    if (v < c.minimum) v = c.minimum;
    if (v > c.maximum) v = c.maximum;
  }
  if ((c.flags & HMI_CUST_ZERO_RANGE) != 0 && (v < c.minimum || v > c.maximum)) v = 0;
  c.value = v;
  c.flags = static_cast<uint8_t>(c.flags | HMI_CUST_CHANGED);
  return 1;
}

// Takes one character per event. A 0 ends the text without clearing it, and the next character
// then starts a new one; -1 stores nothing but still returns 1, so the object can react.
static int setCustomString(HmiCustS& c, int32_t value) {
  if ((c.flags & HMI_CUSTS_PASS_THROUGH) != 0 || value == -1) return 1;
  const char ch = static_cast<char>(value & 0xFF);
  if (ch == 0) {
    c.flags = static_cast<uint8_t>(c.flags | HMI_CUSTS_COMPLETE);
    return 1;
  }
  if (c.string == nullptr) {
    char* buffer = static_cast<char*>(nuvraAllocate(16));
    if (buffer == nullptr) return 0;
    buffer[0] = 0;
    c.string = buffer;
    c.capacity = 16;
  }
  int32_t length = static_cast<int32_t>(std::strlen(c.string));
  // Room for one more character and the terminator: 15 characters in 16 bytes grow to 32. Text
  // with capacity 0 is thereby copied to an allocated buffer before it is written to.
  if (c.capacity < length + 2) {
    int32_t size = (length > c.capacity ? length : c.capacity) + 16;
    char* buffer = static_cast<char*>(nuvraAllocate(static_cast<uint32_t>(size)));
    // Without room the string stays as it was.
    if (buffer == nullptr) return 0;
    std::memcpy(buffer, c.string, static_cast<size_t>(length) + 1);
    // Capacity 0 means the string was not allocated here, so it must not be freed.
    if (c.capacity > 0) std::free(c.string);
    c.string = buffer;
    c.capacity = size;
  }
  if ((c.flags & HMI_CUSTS_COMPLETE) != 0) {
    c.string[0] = ch;
    c.string[1] = 0;
    c.flags = static_cast<uint8_t>(c.flags & ~HMI_CUSTS_COMPLETE);
  } else if (c.cursor != -1 && c.cursor >= 0 && c.cursor < length) {
    // The count includes the terminator: inserting at 2 in a 3-character string moves 2 bytes. The
    // cursor itself is not advanced here.
    std::memmove(c.string + c.cursor + 1, c.string + c.cursor, static_cast<size_t>(length - c.cursor) + 1);
    c.string[c.cursor] = ch;
  } else {
    c.string[length] = ch;
    c.string[length + 1] = 0;
  }
  return 1;
}

static NuvraTransform translation(int32_t x, int32_t y) {
  NuvraTransform t;
  nuvraTransformIdentity(&t);
  t.tx = t.px = nuvraWShl(x, 14);
  t.ty = t.py = nuvraWShl(y, 14);
  return t;
}

// Applies a clip's size (codes 1 and 8) or scroll offset (codes 2 and 4). The other axis takes its
// value from the partner's record or, without one, from the clip.
static int clipReact(int32_t object, int32_t code, int32_t record) {
  HmiDobj& o = hmi_dobjs[object];
  if (o.index < 0 || o.index >= hmi_clips_count) return 0;
  HmiClip& k = hmi_clips[o.index];
  int32_t pairedRec = nuvraFindCustI(object, 16);
  const bool paired = pairedRec >= 0 && hmi_custI[pairedRec].value != 0;
  int32_t partnerCode;
  int32_t partnerDefault;
  if (code == 1 || code == 8) {
    partnerCode = code == 1 ? 8 : 1;
    partnerDefault = partnerCode == 8 ? k.height : k.width;
  } else if (code == 2 || code == 4) {
    partnerCode = code == 2 ? 4 : 2;
    partnerDefault = partnerCode == 4 ? k.yOffset : k.xOffset;
  } else {
    return 0;
  }
  int32_t partner = nuvraFindCustI(object, partnerCode);
  int32_t partnerValue = partner >= 0 ? hmi_custI[partner].value : partnerDefault;
  uint8_t partnerFlags = partner >= 0 ? hmi_custI[partner].flags : 0;
  // In paired mode the first value waits with its changed flag still set; the partner's arrival
  // finds that flag and applies both. A new width thus takes effect once a height has come too.
  if (paired && (partnerFlags & HMI_CUST_CHANGED) == 0) return 0;
  hmi_custI[record].flags = static_cast<uint8_t>(hmi_custI[record].flags & ~HMI_CUST_CHANGED);
  if (partner >= 0) hmi_custI[partner].flags = static_cast<uint8_t>(hmi_custI[partner].flags & ~HMI_CUST_CHANGED);
  const int32_t mine = hmi_custI[record].value;
  if (code == 1 || code == 8) {
    k.width = static_cast<int16_t>(code == 1 ? mine : partnerValue);
    k.height = static_cast<int16_t>(code == 8 ? mine : partnerValue);
    refreshBoxes(object);
    nuvraAddObjectExtent(HMI_REF_DYNAMIC, object);
    return 1;
  }
  // The offset is part of the local transform, so the old one must be taken out, using the old
  // fields, before the new one goes in: from 10 to 25 means +10, then -25.
  if (k.xOffset != 0 || k.yOffset != 0) {
    NuvraTransform back = translation(k.xOffset, k.yOffset);
    nuvraTransformCombine(&o.local, &back);
  }
  k.xOffset = static_cast<int16_t>(code == 2 ? mine : partnerValue);
  k.yOffset = static_cast<int16_t>(code == 4 ? mine : partnerValue);
  if (k.xOffset != 0 || k.yOffset != 0) {
    NuvraTransform scroll = translation(-k.xOffset, -k.yOffset);
    nuvraTransformCombine(&o.local, &scroll);
  }
  nuvraUpdateWorldTree(object);
  refreshBoxes(object);
  nuvraAddObjectExtent(HMI_REF_DYNAMIC, object);
  return 1;
}

// Object types without a case return 0, so routeId keeps the stored value but reports no change
// for it.
static int customDispatch(int32_t object, int32_t code, int16_t funcKind, int32_t record) {
  switch (hmi_dobjs[object].type) {
    case HMI_TYPE_CLIP:
      return funcKind == HMI_FUNC_CUSTOM_INT ? clipReact(object, code, record) : 0;
    case HMI_TYPE_TEXTIO:
      return nuvraTextioReact(object, code, funcKind, record);
    case HMI_TYPE_IMAGE:
      return nuvraImageReact(object, code, funcKind, record);
    default:
      return 0;
  }
}

static uint8_t routeId(int32_t id, int32_t value) {
  if (id < 0 || id >= hmi_funcIndex_count) return 0;
  const int32_t old = hmi_curValue[id];
  // Stored before the functions run, so code they reach reads the new value; old is kept for the
  // deck test.
  hmi_curValue[id] = value;
  uint8_t changed = 0;
  forEachFunction(id, [&](int32_t f) {
    const HmiFunc& fn = hmi_funcs[f];
    if (!validDobj(fn.target)) return;
    HmiDobj& o = hmi_dobjs[fn.target];
    switch (fn.kind) {
      case HMI_FUNC_STATE:
        // A repeat of the same id and value is skipped, but if another id drove this object in
        // between, the state is applied again.
        if (o.lastAnimId == id && o.lastAnimValue == value) return;
        o.lastAnimId = id;
        o.lastAnimValue = value;
        if (stateAnimation(fn, value) != 0) changed = 1;
        return;
      case HMI_FUNC_DECK:
        if (nuvraValue18(old) == nuvraValue18(value)) return;
        deckSelect(fn, value);
        changed = 1;
        return;
      case HMI_FUNC_CUSTOM_STRING:
      case HMI_FUNC_CUSTOM_FIXED:
      case HMI_FUNC_CUSTOM_INT: {
        int32_t code = 0;
        int set = 0;
        if (fn.kind == HMI_FUNC_CUSTOM_INT) {
          if (fn.argument < 0 || fn.argument >= hmi_custI_count) return;
          HmiCustI& c = hmi_custI[fn.argument];
          code = c.code;
          set = setCustomNumber(c, nuvraValue18(value), c.value);
        } else if (fn.kind == HMI_FUNC_CUSTOM_FIXED) {
          if (fn.argument < 0 || fn.argument >= hmi_custF_count) return;
          HmiCustF& c = hmi_custF[fn.argument];
          code = c.code;
          set = setCustomNumber(c, nuvraValue18(value), (c.value >> 14) + (c.value < 0 ? 1 : 0));
        } else {
          if (fn.argument < 0 || fn.argument >= hmi_custS_count) return;
          HmiCustS& c = hmi_custS[fn.argument];
          code = c.code;
          set = setCustomString(c, value);
        }
        if (set == 0) return;
        // Copied first because the reaction may recompute the box; the old area is added below
        // only when something reacted and the object is not hidden.
        const HmiExtent oldBox = o.box;
        if (customDispatch(fn.target, code, fn.kind, fn.argument) == 0) return;
        if (nuvraObjectHidden(fn.target, HMI_REF_DYNAMIC) == 0) {
          nuvraExtentLayer = nuvraObjectLayer(fn.target, HMI_REF_DYNAMIC);
          nuvraAddExtent(&oldBox);
        }
        changed = 1;
        return;
      }
      default:
        return;
    }
  });
  return changed;
}

uint8_t nuvraRouteEventId(int32_t id, int32_t value) {
  // The hook runs before the id is checked, so ids outside the table are reported too.
  if (NuvraReportFuncIdPtr != nullptr) NuvraReportFuncIdPtr(id, value);
  return routeId(id, value);
}

uint8_t nuvraRouteEvent(const char* name, int32_t value) {
  if (NuvraReportFuncPtr != nullptr) NuvraReportFuncPtr(name, value);
  return routeId(nuvraNameToId(name), value);
}

uint8_t nuvraRouteString(const char* name, const char* text) {
  uint8_t changed = 0;
  if (text != nullptr) {
    // The unsigned cast keeps character 255 from arriving as -1, which setCustomString does not
    // store.
    for (const char* p = text; *p != 0; ++p) changed |= nuvraRouteEvent(name, static_cast<unsigned char>(*p));
  }
  // The closing 0 marks the string complete, so the next text replaces it instead of being
  // appended.
  changed |= nuvraRouteEvent(name, 0);
  return changed;
}

uint8_t nuvraRouteIdIfOpen(int32_t id, int32_t value) {
  // While the display is not open the event is dropped, not queued: no hook runs and no current
  // value is stored.
  return nuvraDisplayState() == NUVRA_DISPLAY_OPEN ? nuvraRouteEventId(id, value) : 0;
}

uint8_t nuvraRouteNameIfOpen(const char* name, int32_t value) {
  return nuvraDisplayState() == NUVRA_DISPLAY_OPEN ? nuvraRouteEvent(name, value) : 0;
}

// Sets up fonts, patterns, raster cache and label measurements before routing the design's first
// event. nuvraInitializingDesign is 1 during that event, so code reached from it can tell start-up
// from normal routing.
uint8_t nuvraStartDesign(void) {
  nuvraOpenFonts();
  nuvraInitPatterns();
  nuvraResetRasterCache();
  nuvraMeasureLabels();
  nuvraInitializingDesign = 1;
  uint8_t result = nuvraRouteEvent("nuvraInitDesign", 0);
  nuvraInitializingDesign = 0;
  return result;
}
