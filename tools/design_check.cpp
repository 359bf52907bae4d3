// The design check (see design_check.h). Routing, state and deck functions,
// clips and boxes are the runtime's own code; text objects and images, whose
// drawing side needs the display, are stood in for here: a text object takes
// a completed text as a change of its label, and an image takes its size from
// the picture file.
#include "tools/design_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "runtime/nuvra_display.h"
#include "runtime/nuvra_draw_hooks.h"
#include "runtime/nuvra_extent.h"
#include "runtime/nuvra_route.h"
#include "tools/check_file.h"
#include "tools/host_tables.h"
#include "tools/latin1.h"
#include "tools/media/font_raster.h"
#include "tools/media/image_write.h"

namespace {

std::string g_imageDir;
std::vector<FontRaster> g_fonts;

// ---------------------------------------------------------------- stand-ins

int loadImageSize(int32_t image) {
  if (image < 0 || image >= hmi_imageobjs_count) return 0;
  const HmiImageObj& im = hmi_imageobjs[image];
  if (im.slot < 0 || im.slot >= hmi_rasters_count || im.fileName == nullptr) return 0;
  std::string name = im.fileName;
  const std::string prefix = "./images/";
  if (name.compare(0, prefix.size(), prefix) == 0) name = name.substr(prefix.size());
  RgbaPicture pic;
  std::string error;
  if (!read_png(g_imageDir + "/" + name, pic, error)) return 0;
  hmi_rasters[im.slot].width = static_cast<uint16_t>(pic.width);
  hmi_rasters[im.slot].height = static_cast<uint16_t>(pic.height);
  return 1;
}

struct Problems {
  std::vector<std::string> list;
  void add(const std::string& s) { list.push_back(s); }
};

// ---------------------------------------------------------------- snapshots

struct Snapshot {
  std::vector<HmiDobj> dobjs;
  std::vector<HmiSobj> sobjs;
  std::vector<HmiClip> clips;
  std::vector<int32_t> cur;
  std::vector<HmiCustI> custI;
  std::vector<HmiCustF> custF;
  std::vector<HmiCustS> custS;
  std::vector<std::string> custText;
  std::vector<HmiLabel> labels;
  std::vector<std::string> labelText;
  std::vector<HmiRaster> rasters;
};

Snapshot take() {
  Snapshot s;
  s.dobjs.assign(hmi_dobjs, hmi_dobjs + hmi_dobjs_count);
  s.sobjs.assign(hmi_sobjs, hmi_sobjs + hmi_sobjs_count);
  s.clips.assign(hmi_clips, hmi_clips + hmi_clips_count);
  s.cur.assign(hmi_curValue, hmi_curValue + hmi_funcIndex_count);
  s.custI.assign(hmi_custI, hmi_custI + hmi_custI_count);
  s.custF.assign(hmi_custF, hmi_custF + hmi_custF_count);
  s.custS.assign(hmi_custS, hmi_custS + hmi_custS_count);
  for (const HmiCustS& c : s.custS) s.custText.emplace_back(c.string != nullptr ? c.string : "");
  s.labels.assign(hmi_labels, hmi_labels + hmi_labels_count);
  for (const HmiLabel& l : s.labels) s.labelText.emplace_back(l.text != nullptr ? l.text : "");
  s.rasters.assign(hmi_rasters, hmi_rasters + hmi_rasters_count);
  return s;
}

// Every text buffer the check and the routing make is kept until the tool
// ends: restoring a snapshot replaces the tables' pointers.
std::vector<void*>* const g_kept = new std::vector<void*>;

void* keptAllocate(uint32_t size) {
  void* p = std::malloc(size);
  g_kept->push_back(p);
  return p;
}

// Strings get buffers of their own, marked constant (capacity 0), so that
// routing copies them before it grows them and never releases them.
char* own(const std::string& s) {
  char* p = static_cast<char*>(keptAllocate(static_cast<uint32_t>(s.size() + 1)));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

void restore(const Snapshot& s) {
  std::copy(s.dobjs.begin(), s.dobjs.end(), hmi_dobjs);
  std::copy(s.sobjs.begin(), s.sobjs.end(), hmi_sobjs);
  std::copy(s.clips.begin(), s.clips.end(), hmi_clips);
  std::copy(s.cur.begin(), s.cur.end(), hmi_curValue);
  std::copy(s.custI.begin(), s.custI.end(), hmi_custI);
  std::copy(s.custF.begin(), s.custF.end(), hmi_custF);
  for (size_t i = 0; i < s.custS.size(); ++i) {
    hmi_custS[i] = s.custS[i];
    hmi_custS[i].string = own(s.custText[i]);
    hmi_custS[i].capacity = 0;
  }
  for (size_t i = 0; i < s.labels.size(); ++i) {
    hmi_labels[i] = s.labels[i];
    hmi_labels[i].text = own(s.labelText[i]);
  }
  std::copy(s.rasters.begin(), s.rasters.end(), hmi_rasters);
  hmi_extents_count = 0;
}

bool sameTransform(const NuvraTransform& a, const NuvraTransform& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Objects whose drawn look differs between two snapshots.
std::vector<int32_t> changedObjects(const Snapshot& a, const Snapshot& b) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < a.dobjs.size(); ++i) {
    const HmiDobj& x = a.dobjs[i];
    const HmiDobj& y = b.dobjs[i];
    bool differ = x.visible != y.visible || x.alpha != y.alpha || x.foreground != y.foreground ||
                  x.background != y.background || x.brush != y.brush || x.pattern != y.pattern ||
                  x.firstChild != y.firstChild || x.childCount != y.childCount || !sameTransform(x.local, y.local);
    if (x.type == HMI_TYPE_CLIP && x.index >= 0) {
      const HmiClip& p = a.clips[x.index];
      const HmiClip& q = b.clips[x.index];
      differ = differ || p.width != q.width || p.height != q.height || p.xOffset != q.xOffset || p.yOffset != q.yOffset;
    }
    if (x.type == HMI_TYPE_TEXTIO && x.index >= 0 && x.index < hmi_textios_count) {
      const int32_t l = hmi_textios[x.index].label;
      differ = differ || (l >= 0 && a.labelText[l] != b.labelText[l]);
    }
    if (differ) out.push_back(static_cast<int32_t>(i));
  }
  return out;
}

bool anyDamage() {
  for (int32_t i = 0; i < hmi_extents_count; ++i) {
    const HmiExtent& e = hmi_extents[i];
    if (e.x1 > e.x0 || e.y1 > e.y0) return true;
  }
  return false;
}

// The object and all its ancestors are visible and each is among its
// parent's current children (a deck shows its card).
bool shown(int32_t index) {
  for (int32_t o = index; o >= 0; o = hmi_dobjs[o].parent) {
    const HmiDobj& d = hmi_dobjs[o];
    if (d.visible == 0) return false;
    const int32_t p = d.parent;
    if (p < 0) {
      for (int32_t s = 0; s < hmi_sequence_count; ++s) {
        if (hmi_sequence[s].kind == HMI_REF_DYNAMIC && hmi_sequence[s].index == o) return true;
      }
      return false;
    }
    const HmiDobj& pd = hmi_dobjs[p];
    bool among = false;
    for (int32_t c = 0; pd.firstChild >= 0 && c < pd.childCount; ++c) {
      const HmiObjRef& r = hmi_children[pd.firstChild + c];
      among = among || (r.kind == HMI_REF_DYNAMIC && r.index == o);
    }
    if (!among) return false;
  }
  return false;
}

// ---------------------------------------------------------------- inputs

struct Pair {
  std::string name;
  int32_t value;
};

// ---------------------------------------------------------------- checks

void checkBound(const DesignCheckInput& in, Problems& p) {
  for (const std::string& n : in.logicNames) {
    const int32_t id = nuvraNameToId(n.c_str());
    if (n == in.absentName) {
      if (id >= 0) p.add("the design binds " + n + ", which it must not have");
      continue;
    }
    if (id < 0) {
      p.add("the logic's name " + n + " is not in the design");
    } else if (hmi_funcIndex[id].count == 0) {
      p.add("the logic's name " + n + " drives nothing");
    }
  }
}

// Whether an object puts pixels on the panel when it is shown: reference
// boxes (rectangles without fill or brush) and empty texts do not.
int32_t parentOf(const HmiObjRef& r);

bool draws(const HmiObjRef& r) {
  const int16_t type = r.kind == HMI_REF_DYNAMIC ? hmi_dobjs[r.index].type : hmi_sobjsc[r.index].type;
  const int32_t index = r.kind == HMI_REF_DYNAMIC ? hmi_dobjs[r.index].index : hmi_sobjsc[r.index].index;
  switch (type) {
    case HMI_TYPE_RECT: {
      if (index >= 0 && hmi_rects[index].filled) return true;
      int32_t b = r.kind == HMI_REF_DYNAMIC ? hmi_dobjs[r.index].brush : hmi_sobjs[r.index].brush;
      for (int32_t o = parentOf(r); b < 0 && o >= 0; o = hmi_dobjs[o].parent) b = hmi_dobjs[o].brush;
      return b >= 0;
    }
    case HMI_TYPE_LINE:
    case HMI_TYPE_RASTER:
    case HMI_TYPE_IMAGE:
      return true;
    case HMI_TYPE_LABEL:
    case HMI_TYPE_TEXTIO: {
      const int32_t label = type == HMI_TYPE_LABEL ? index : (index >= 0 ? hmi_textios[index].label : -1);
      const char* t = label >= 0 ? hmi_labels[label].text : nullptr;
      return t != nullptr && std::strspn(t, " ") != std::strlen(t);
    }
    default:
      return false;
  }
}

bool shownRef(const HmiObjRef& r);

// Dynamic objects that draw and are shown now.
std::vector<uint8_t> drawnNow() {
  std::vector<uint8_t> out(static_cast<size_t>(hmi_dobjs_count), 0);
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) out[static_cast<size_t>(i)] = shown(i) && draws({HMI_REF_DYNAMIC, i});
  return out;
}

std::vector<uint8_t> g_drawnBefore;

// An object that stops being drawn must leave damage over its box on its own
// layer: the display redraws a layer only where it is damaged, so anything
// else stays on the panel.
void checkGone(const std::string& what, const Snapshot& before, Problems& p) {
  const std::vector<uint8_t> after = drawnNow();
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    if (g_drawnBefore[static_cast<size_t>(i)] == 0 || after[static_cast<size_t>(i)] != 0) continue;
    const int16_t layer = nuvraObjectLayer(i, HMI_REF_DYNAMIC);
    // What of it shows through the clips above it.
    HmiExtent b = before.dobjs[static_cast<size_t>(i)].box;
    for (int32_t o = hmi_dobjs[i].parent; o >= 0; o = hmi_dobjs[o].parent)
      if (hmi_dobjs[o].type == HMI_TYPE_CLIP) nuvraRectIntersect(&b, &before.dobjs[static_cast<size_t>(o)].box, &b);
    if (b.x0 == b.x1 && b.y0 == b.y1) continue;
    bool covered = false;
    for (int32_t e = 0; e < hmi_extents_count && !covered; ++e)
      covered = (hmi_extentLayer[e] == layer || hmi_extentLayer[e] == -1) && nuvraRectsOverlap(&hmi_extents[e], &b);
    if (!covered) {
      p.add(what + " leaves the object at " + std::to_string(b.x0) + ", " + std::to_string(b.y0) + " .. " +
            std::to_string(b.x1) + ", " + std::to_string(b.y1) + " on layer " + std::to_string(layer) +
            ": it is no longer drawn, but its box is not damaged on that layer");
      return;
    }
  }
}

void route(const Pair& e) { nuvraRouteEvent(e.name.c_str(), e.value); }

void checkValue(const std::string& screen, const std::string& name, int32_t from, int32_t v, Problems& p) {
  route({name, from});
  hmi_extents_count = 0;
  const Snapshot before = take();
  g_drawnBefore = drawnNow();
  const uint8_t changed = nuvraRouteEvent(name.c_str(), v);
  const Snapshot after = take();
  const std::string what = screen + ": " + name + " = " + std::to_string(v) + " (after " + std::to_string(from) + ")";
  if (changed == 0) {
    p.add(what + " changes nothing");
    return;
  }
  if (changedObjects(before, after).empty()) {
    p.add(what + " changes no object's look");
    return;
  }
  if (!anyDamage()) {
    p.add(what + " records no damage");
    return;
  }
  checkGone(what, before, p);
}

int textWidth(const std::string& text, int font) { return design_check_text_width(text, font); }

std::vector<int32_t> textTargets(const std::string& name);
HmiExtent alignBox(int32_t target);

// Of the text objects a name reaches, the one shown on the panel (not
// scrolled out of a clip), else one shown, else the last.
int32_t shownTarget(const std::vector<int32_t>& targets) {
  int32_t target = targets.back();
  for (int32_t t : targets)
    if (shown(t)) target = t;
  for (int32_t t : targets) {
    const int x = hmi_dobjs[t].world.tx >> 14;
    if (shown(t) && x >= 0 && x < hmi_window_width) target = t;
  }
  return target;
}

void checkText(const std::string& screen, const std::string& name, const std::string& text, const std::string& label,
               Problems& p) {
  const std::string what = screen + ": " + name + " " + label;
  const int32_t id = nuvraNameToId(name.c_str());
  if (id < 0) {
    p.add(what + ": no such name");
    return;
  }
  // A name may reach a text object on each of several screens: the one
  // shown here is measured.
  const std::vector<int32_t> targets = textTargets(name);
  if (targets.empty()) {
    p.add(what + ": the name reaches no text object");
    return;
  }
  hmi_extents_count = 0;
  const Snapshot before = take();
  const uint8_t changed = nuvraRouteString(name.c_str(), text.c_str());
  const Snapshot after = take();
  const int32_t target = shownTarget(targets);
  if (!shown(target)) {
    p.add(what + ": its text object is not shown on this screen");
    return;
  }
  // A text equal to the one shown changes nothing, rightly; others must.
  const HmiTextio& tio = hmi_textios[hmi_dobjs[target].index];
  if (before.labelText[tio.label] != text && (changed == 0 || !anyDamage())) {
    p.add(what + ": sending it records no change");
  }
  const int32_t font = hmi_labels[tio.label].font;
  if (font < 0 || font >= static_cast<int32_t>(g_fonts.size())) {
    p.add(what + ": its text object has no font");
    return;
  }
  const int w = textWidth(text, font);
  const int h = g_fonts[font].height;
  const HmiDobj& o = hmi_dobjs[target];
  HmiExtent box = alignBox(target);
  const int room = box.x1 - box.x0;
  if (w > room) {
    p.add(what + ": " + std::to_string(w) + " pixels wide in a box of " + std::to_string(room));
  }
  // The text line must lie inside the window.
  const int y0 = o.world.ty >> 14;
  if (y0 < 0 || y0 + h - 1 > hmi_window_height - 1 || box.x0 < 0 || box.x1 > hmi_window_width - 1) {
    p.add(what + ": leaves the window");
  }
}

// ---------------------------------------------------------------- measures

// A shown object: visible, among its parent's current children, and so on up.
bool shownRef(const HmiObjRef& r) {
  if (r.kind == HMI_REF_DYNAMIC) return shown(r.index);
  if (hmi_sobjsc[r.index].visible == 0) return false;
  const int32_t parent = hmi_sobjs[r.index].parent;
  if (parent < 0) return true;
  const HmiDobj& pd = hmi_dobjs[parent];
  for (int32_t c = 0; pd.firstChild >= 0 && c < pd.childCount; ++c) {
    const HmiObjRef& q = hmi_children[pd.firstChild + c];
    if (q.kind == HMI_REF_STATIC && q.index == r.index) return shown(parent);
  }
  return false;
}

// The shown objects in drawing order: the sequence, each object before its
// current children.
void drawOrder(const HmiObjRef& r, std::vector<HmiObjRef>& out) {
  if (r.index < 0 || !shownRef(r)) return;
  out.push_back(r);
  if (r.kind != HMI_REF_DYNAMIC) return;
  const HmiDobj& d = hmi_dobjs[r.index];
  for (int32_t c = 0; d.firstChild >= 0 && c < d.childCount; ++c) drawOrder(hmi_children[d.firstChild + c], out);
}

std::vector<HmiObjRef> shownInDrawOrder() {
  std::vector<HmiObjRef> out;
  for (int32_t s = 0; s < hmi_sequence_count; ++s) drawOrder(hmi_sequence[s], out);
  return out;
}

int16_t typeOf(const HmiObjRef& r) {
  return r.kind == HMI_REF_DYNAMIC ? hmi_dobjs[r.index].type : hmi_sobjsc[r.index].type;
}
int32_t typeIndexOf(const HmiObjRef& r) {
  return r.kind == HMI_REF_DYNAMIC ? hmi_dobjs[r.index].index : hmi_sobjsc[r.index].index;
}
const HmiExtent& boxOf(const HmiObjRef& r) {
  return r.kind == HMI_REF_DYNAMIC ? hmi_dobjs[r.index].box : hmi_sobjs[r.index].box;
}
int32_t parentOf(const HmiObjRef& r) {
  return r.kind == HMI_REF_DYNAMIC ? hmi_dobjs[r.index].parent : hmi_sobjs[r.index].parent;
}

// Colour (0x00BBGGRR) the object draws in: its own, else its nearest group's.
int32_t colourOf(const HmiObjRef& r) {
  int32_t c = r.kind == HMI_REF_DYNAMIC ? hmi_dobjs[r.index].foreground : hmi_sobjs[r.index].foreground;
  for (int32_t o = parentOf(r); c < 0 && o >= 0; o = hmi_dobjs[o].parent) c = hmi_dobjs[o].foreground;
  return c;
}

// The strength a text is drawn at: its own alpha times those of the groups
// above it (255 full).
int effectiveAlpha(const HmiObjRef& r) {
  int a = 255;
  const int16_t own = r.kind == HMI_REF_DYNAMIC ? hmi_dobjs[r.index].alpha : hmi_sobjs[r.index].alpha;
  if (own >= 0 && own < 255) a = own;
  for (int32_t o = parentOf(r); o >= 0; o = hmi_dobjs[o].parent)
    if (hmi_dobjs[o].alpha >= 0 && hmi_dobjs[o].alpha < 255) a = a * hmi_dobjs[o].alpha / 255;
  return a;
}

bool filledRect(const HmiObjRef& r) { return typeOf(r) == HMI_TYPE_RECT && hmi_rects[typeIndexOf(r)].filled; }

// Relative luminance of a design colour, as the contrast ratio defines it.
double luminance(int32_t bgr) {
  auto channel = [](int v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(bgr & 0xFF) + 0.7152 * channel((bgr >> 8) & 0xFF) + 0.0722 * channel((bgr >> 16) & 0xFF);
}

std::string hex(int32_t bgr) {
  char b[8];
  std::snprintf(b, sizeof b, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  return b;
}

double ratioOf(int32_t a, int32_t b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour drawn at alpha over another (0x00BBGGRR both).
int32_t blend(int32_t fg, int32_t bg, int alpha) {
  int32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int f = (fg >> shift) & 0xFF, b = (bg >> shift) & 0xFF;
    out |= ((b + (f - b) * alpha / 255) & 0xFF) << shift;
  }
  return out;
}

void checkContrast(const std::string& screen, const CheckContrast& rule, std::set<std::string>& seen, Problems& p) {
  const std::vector<HmiObjRef> order = shownInDrawOrder();
  for (size_t k = 0; k < order.size(); ++k) {
    const HmiObjRef& t = order[k];
    const int16_t type = typeOf(t);
    if (type != HMI_TYPE_LABEL && type != HMI_TYPE_TEXTIO) continue;
    const int alpha = effectiveAlpha(t);
    const int32_t colour = colourOf(t);
    const bool dimColour =
        std::find(rule.dimColours.begin(), rule.dimColours.end(), colour) != rule.dimColours.end();
    const double least = alpha >= 255 && !dimColour ? rule.least : rule.dim;
    // Alpha 0 puts nothing on the panel.
    if (alpha <= 0 || least <= 0) continue;
    const int32_t label = type == HMI_TYPE_LABEL ? typeIndexOf(t) : hmi_textios[typeIndexOf(t)].label;
    const char* text = hmi_labels[label].text;
    const int32_t fg = colourOf(t);
    if (text == nullptr || text[0] == 0 || std::strspn(text, " ") == std::strlen(text) || fg < 0) continue;
    const HmiExtent& tb = boxOf(t);
    int cx = (tb.x0 + tb.x1) / 2;
    const int cy = (tb.y0 + tb.y1) / 2;
    // A text aligned in its reference box is drawn where the alignment puts
    // it, its own box being only where it starts.
    if (type == HMI_TYPE_TEXTIO && t.kind == HMI_REF_DYNAMIC) {
      const int align = hmi_textios[typeIndexOf(t)].alignment;
      const int w = textWidth(text, hmi_labels[label].font);
      const HmiExtent ref = alignBox(t.index);
      if (align == 4) cx = ref.x0 + w / 2;
      if (align == 5) cx = ref.x1 - w / 2;
      if (align == 6) cx = (ref.x0 + ref.x1) / 2;
    }
    if (cx < rule.area.x0 || cx > rule.area.x1 || cy < rule.area.y0 || cy > rule.area.y1) continue;
    for (size_t j = k; j-- > 0;) {
      const HmiExtent& b = boxOf(order[j]);
      if (!filledRect(order[j]) || cx < b.x0 || cx > b.x1 || cy < b.y0 || cy > b.y1) continue;
      const int32_t bg = colourOf(order[j]);
      const double ratio = ratioOf(alpha >= 255 ? fg : blend(fg, bg, alpha), bg);
      if (ratio < least) {
        char r[64];
        std::snprintf(r, sizeof r, "%.1f:1, below %.1f:1", ratio, least);
        const std::string m = screen + ": " + quote_found(latin1_to_utf8(text), 64) + " " + hex(fg) +
                              (alpha >= 255 ? "" : " at alpha " + std::to_string(alpha)) + " on " + hex(bg) + " at " +
                              std::to_string(cx) + ", " + std::to_string(cy) + ": contrast " + r;
        if (seen.insert(m).second) p.add(m);
      }
      break;
    }
  }
}

// The shown filled areas of one colour inside an area are tiles on the grid:
// the outermost ones `margin` from the area's edges, neighbours (side by
// side, or one above the other) `gaps` apart (boxes hold their last pixel).
void checkTiles(const std::string& screen, const CheckTiles& n, Problems& p) {
  const std::string& c = n.colourText;
  const int32_t bgr = n.colour;
  const int ax0 = n.area.x0, ay0 = n.area.y0, ax1 = n.area.x1, ay1 = n.area.y1;
  const int margin = n.margin, least = n.least, most = n.most;
  std::vector<HmiExtent> tiles;
  for (const HmiObjRef& r : shownInDrawOrder()) {
    const HmiExtent& b = boxOf(r);
    if (filledRect(r) && colourOf(r) == bgr && b.x0 >= ax0 && b.x1 <= ax1 && b.y0 >= ay0 && b.y1 <= ay1) tiles.push_back(b);
  }
  if (tiles.empty()) {
    p.add(screen + ": no tile of " + c + " shown");
    return;
  }
  auto at = [](const HmiExtent& b) {
    return "the tile at " + std::to_string(b.x0) + ", " + std::to_string(b.y0);
  };
  for (const HmiExtent& a : tiles) {
    // Nearest neighbour on each side: right, above; a side without one is an edge.
    int right = -1, above = -1;
    bool left = false, below = false;
    for (const HmiExtent& b : tiles) {
      const bool rows = b.y0 <= a.y1 && a.y0 <= b.y1, cols = b.x0 <= a.x1 && a.x0 <= b.x1;
      if (rows && b.x0 > a.x1 && (right < 0 || b.x0 - a.x1 - 1 < right)) right = b.x0 - a.x1 - 1;
      if (cols && b.y0 > a.y1 && (above < 0 || b.y0 - a.y1 - 1 < above)) above = b.y0 - a.y1 - 1;
      left = left || (rows && b.x1 < a.x0);
      below = below || (cols && b.y1 < a.y0);
    }
    auto gap = [&](int g, const char* side) {
      if (g < least || g > most)
        p.add(screen + ": " + at(a) + ": " + std::to_string(g) + " px to the next tile " + side + ", not " +
              std::to_string(least) + (least == most ? "" : " .. " + std::to_string(most)));
    };
    auto edge = [&](int m, const char* side) {
      if (m != margin)
        p.add(screen + ": " + at(a) + ": " + std::to_string(m) + " px to the " + side + " edge, not " +
              std::to_string(margin));
    };
    if (right >= 0) gap(right, "right"); else edge(ax1 - a.x1, "right");
    if (above >= 0) gap(above, "above"); else edge(ay1 - a.y1, "top");
    if (!left) edge(a.x0 - ax0, "left");
    if (!below) edge(a.y0 - ay0, "bottom");
  }
}

// ---------------------------------------------------------------- one look

using Style = CheckStyle;

// The text objects a name reaches.
std::vector<int32_t> textTargets(const std::string& name) {
  std::vector<int32_t> out;
  const int32_t id = nuvraNameToId(name.c_str());
  if (id < 0) return out;
  const HmiFuncIndex& fi = hmi_funcIndex[id];
  for (int32_t k = 0; k < fi.count; ++k) {
    const HmiFunc& f = hmi_funcs[hmi_funcFIndexs[fi.first + k].func];
    if (f.kind == HMI_FUNC_CUSTOM_STRING && f.target >= 0 && hmi_dobjs[f.target].type == HMI_TYPE_TEXTIO &&
        hmi_custS[f.argument].code == 2)
      out.push_back(f.target);
  }
  return out;
}

// The box a text object is aligned in: the child before it (the one after it
// when it comes first) for alignments 4 to 7, the parent for 1 and 3, its own
// place otherwise.
HmiExtent alignBox(int32_t target) {
  const HmiTextio& tio = hmi_textios[hmi_dobjs[target].index];
  const HmiDobj& o = hmi_dobjs[target];
  HmiExtent box{static_cast<int16_t>(o.world.tx >> 14), static_cast<int16_t>(o.world.ty >> 14),
                static_cast<int16_t>(hmi_window_width - 1), static_cast<int16_t>(hmi_window_height - 1)};
  const int32_t parent = o.parent;
  if (parent >= 0 && (tio.alignment == 1 || tio.alignment == 3)) return hmi_dobjs[parent].box;
  if (parent < 0 || tio.alignment < 4) return box;
  const HmiDobj& pd = hmi_dobjs[parent];
  int32_t at = -1;
  for (int32_t c = 0; c < pd.childCount; ++c) {
    const HmiObjRef& r = hmi_children[pd.firstChild + c];
    if (r.kind == HMI_REF_DYNAMIC && r.index == target) at = c;
  }
  const int32_t ref = at > 0 ? at - 1 : (pd.childCount > 1 ? 1 : -1);
  if (ref < 0) return pd.box;
  const HmiObjRef& r = hmi_children[pd.firstChild + ref];
  return r.kind == HMI_REF_DYNAMIC ? hmi_dobjs[r.index].box : hmi_sobjs[r.index].box;
}

std::string fontName(int32_t font, const DesignCheckInput& in) {
  if (font < 0 || font >= static_cast<int32_t>(in.fonts.size())) return "none";
  const std::string& ttf = in.fonts[static_cast<size_t>(font)].ttf;
  return ttf.substr(ttf.find_last_of('/') + 1) + " " + std::to_string(in.fonts[static_cast<size_t>(font)].pixels);
}

const DesignCheckInput* g_in = nullptr;

// The part of an object's box that shows: cut by the clips above it and by
// the window; empty (x0 > x1) when nothing shows.
HmiExtent visibleBox(const HmiObjRef& r) {
  HmiExtent b = boxOf(r);
  const HmiExtent window{0, 0, static_cast<int16_t>(hmi_window_width - 1), static_cast<int16_t>(hmi_window_height - 1)};
  for (int32_t o = parentOf(r); o >= 0; o = hmi_dobjs[o].parent)
    if (hmi_dobjs[o].type == HMI_TYPE_CLIP) nuvraRectIntersect(&b, &hmi_dobjs[o].box, &b);
  nuvraRectIntersect(&b, &window, &b);
  if (b.x0 == 0 && b.y0 == 0 && b.x1 == 0 && b.y1 == 0) b.x0 = 1;
  return b;
}

// The screen's title: shown, where and as every title is, with the icon on
// the side every title has it.
void checkTitle(const std::string& screen, const std::string& name, const Style& st, Problems& p) {
  const std::string what = screen + ": the title " + name;
  if (!st.title) {
    p.add(what + ": the check file's style gives no title");
    return;
  }
  const std::vector<int32_t> targets = textTargets(name);
  const int32_t target = targets.empty() ? -1 : shownTarget(targets);
  if (target < 0 || !shown(target)) {
    p.add(what + " is not shown");
    return;
  }
  const HmiTextio& tio = hmi_textios[hmi_dobjs[target].index];
  const HmiExtent ref = alignBox(target);
  const int x = tio.alignment == 4 ? ref.x0 : -1, y = hmi_dobjs[target].world.ty >> 14;
  if (x != st.titleX || y != st.titleY)
    p.add(what + " stands at " + (x < 0 ? std::string("(not left-aligned)") : std::to_string(x)) + ", " +
          std::to_string(y) + ", not " + std::to_string(st.titleX) + ", " + std::to_string(st.titleY));
  const int32_t colour = colourOf({HMI_REF_DYNAMIC, target});
  if (colour != st.titleColour || effectiveAlpha({HMI_REF_DYNAMIC, target}) < 255)
    p.add(what + " is " + hex(colour) + (effectiveAlpha({HMI_REF_DYNAMIC, target}) < 255 ? " dimmed" : "") +
          ", not " + hex(st.titleColour));
  const std::string font = fontName(hmi_labels[tio.label].font, *g_in);
  if (font != st.titleFont) p.add(what + " is in " + font + ", not " + st.titleFont);
  if (st.iconSide.empty()) return;
  // The icon: a shown image on the title's line.
  const int top = y + 18, bottom = y;
  bool left = false, right = false;
  for (const HmiObjRef& r : shownInDrawOrder()) {
    if (typeOf(r) != HMI_TYPE_IMAGE) continue;
    const HmiExtent b = visibleBox(r);
    if (b.x0 > b.x1 || b.y1 < bottom || b.y0 > top) continue;
    left = left || b.x1 < st.titleX;
    right = right || b.x0 > st.titleX + 40;
  }
  if (st.iconSide == "left" && (!left || right))
    p.add(what + ": its icon is " + (right ? "on the right" : "missing") + ", not on the left");
  if (st.iconSide == "right" && (!right || left))
    p.add(what + ": its icon is " + (left ? "on the left" : "missing") + ", not on the right");
}

// A screen that shows a text object where every title stands has a title:
// it names it, so that the title is measured.
void checkTitleDeclared(const std::string& screen, const Style& st, Problems& p) {
  if (!st.title) return;
  for (const HmiObjRef& r : shownInDrawOrder()) {
    if (typeOf(r) != HMI_TYPE_TEXTIO || r.kind != HMI_REF_DYNAMIC) continue;
    const HmiExtent ref = alignBox(r.index);
    const int y = hmi_dobjs[r.index].world.ty >> 14;
    if (hmi_textios[typeIndexOf(r)].alignment != 4 || ref.x0 != st.titleX || y != st.titleY) continue;
    const char* name = nullptr;
    for (int32_t id = 0; id < hmi_funcIndex_count && name == nullptr; ++id)
      for (int32_t t : textTargets(nuvraIdToName(id) != nullptr ? nuvraIdToName(id) : ""))
        if (t == r.index) name = nuvraIdToName(id);
    p.add(screen + ": a title (" + (name != nullptr ? name : "a text object") + ") stands at " +
          std::to_string(st.titleX) + ", " + std::to_string(st.titleY) + ", but the screen names none");
    return;
  }
}

// The objects a name drives, with their shown descendants that draw.
void drawnUnder(int32_t o, std::vector<int32_t>& out) {
  if (o < 0 || !shown(o)) return;
  if (draws({HMI_REF_DYNAMIC, o})) out.push_back(o);
  const HmiDobj& d = hmi_dobjs[o];
  for (int32_t c = 0; d.firstChild >= 0 && c < d.childCount; ++c) {
    const HmiObjRef& r = hmi_children[d.firstChild + c];
    if (r.kind == HMI_REF_DYNAMIC) drawnUnder(r.index, out);
  }
}

std::vector<int32_t> drivenObjects(const std::string& name) {
  std::vector<int32_t> out;
  const int32_t id = nuvraNameToId(name.c_str());
  if (id < 0) return out;
  const HmiFuncIndex& fi = hmi_funcIndex[id];
  for (int32_t k = 0; k < fi.count; ++k) drawnUnder(hmi_funcs[hmi_funcFIndexs[fi.first + k].func].target, out);
  return out;
}

std::string imageFile(int32_t o) {
  const int32_t im = hmi_dobjs[o].index;
  return im >= 0 && im < hmi_imageobjs_count && hmi_imageobjs[im].fileName ? hmi_imageobjs[im].fileName : "";
}

// Reports a measure's problem once a screen, with the value that showed it
// first.
void once(std::set<std::string>& seen, Problems& p, const std::string& screen, const std::string& after,
          const std::string& rest) {
  if (seen.insert(screen + rest).second) p.add(screen + after + rest);
}

// What a chosen-mark name shows is the chosen mark and nothing else.
void checkChosen(const std::string& screen, const std::string& after, const std::string& name, const Style& st,
                 std::set<std::string>& seen, Problems& p) {
  for (int32_t o : drivenObjects(name)) {
    const bool mark = hmi_dobjs[o].type == HMI_TYPE_IMAGE && imageFile(o) == st.chosen;
    if (mark) continue;
    const HmiExtent& b = hmi_dobjs[o].box;
    once(seen, p, screen, after,
         ": " + name + " shows " + (hmi_dobjs[o].type == HMI_TYPE_IMAGE ? imageFile(o) : "a drawn mark") + " at " +
             std::to_string(b.x0) + ", " + std::to_string(b.y0) + ", not the chosen mark " + st.chosen);
  }
}

bool isMark(const HmiObjRef& r, const CheckMark& m) {
  const HmiExtent& b = boxOf(r);
  return filledRect(r) && colourOf(r) == m.colour && b.x1 - b.x0 + 1 == m.w && b.y1 - b.y0 + 1 == m.h;
}

// A mark: a small filled area, as page marks, application marks and the
// squares or dots of any other indicator are.
bool smallMark(const HmiObjRef& r) {
  const HmiExtent& b = boxOf(r);
  return filledRect(r) && b.x1 - b.x0 + 1 <= 24 && b.y1 - b.y0 + 1 <= 12;
}

std::string sizeOf(const HmiExtent& b) {
  return std::to_string(b.x1 - b.x0 + 1) + " x " + std::to_string(b.y1 - b.y0 + 1);
}

std::string markAt(const HmiExtent& b) { return sizeOf(b) + " at " + std::to_string(b.x0) + ", " + std::to_string(b.y0); }

// The page marks of a screen: `count` marks in a row in the area, one lit.
// Anything else of the marks' colours and rough size there is a second kind
// of page mark, and so is a row of equal marks in two colours, whatever the
// colours: a position shown another way.
void checkPages(const std::string& screen, const std::string& after, const std::vector<int>& counts,
                const HmiExtent& area, const Style& st, std::set<std::string>& seen, Problems& p) {
  std::vector<HmiExtent> lit, dim;
  int other = 0;
  std::vector<std::pair<HmiExtent, int32_t>> marks;  // small areas that are not page marks, with their colours
  for (const HmiObjRef& r : shownInDrawOrder()) {
    const HmiExtent& b = boxOf(r);
    if (b.x0 < area.x0 || b.x1 > area.x1 || b.y0 < area.y0 || b.y1 > area.y1 || !filledRect(r)) continue;
    const HmiExtent v = visibleBox(r);
    if (v.x0 > v.x1) continue;
    if (isMark(r, st.lit)) {
      lit.push_back(b);
    } else if (isMark(r, st.dim)) {
      dim.push_back(b);
    } else if (smallMark(r)) {
      if (colourOf(r) == st.lit.colour || colourOf(r) == st.dim.colour) ++other;
      marks.emplace_back(b, colourOf(r));
    }
  }
  // A row of equal marks, one centre row, in more than one colour.
  std::string second;
  for (size_t i = 0; i < marks.size() && second.empty(); ++i) {
    const HmiExtent& a = marks[i].first;
    int same = 0;
    bool colours = false;
    for (const auto& m : marks) {
      const HmiExtent& b = m.first;
      if (b.y0 + b.y1 != a.y0 + a.y1 || b.x1 - b.x0 != a.x1 - a.x0 || b.y1 - b.y0 != a.y1 - a.y0) continue;
      ++same;
      colours = colours || m.second != marks[i].second;
    }
    if (same >= 2 && colours) second = std::to_string(same) + " marks of " + sizeOf(a);
  }
  // A dim mark under the lit one is covered by it.
  int dims = 0;
  bool oneRow = true;
  const int row = lit.empty() ? 0 : (lit[0].y0 + lit[0].y1) / 2;
  for (const HmiExtent& d : dim) {
    bool covered = false;
    for (const HmiExtent& l : lit) covered = covered || (l.x0 <= d.x0 && d.x1 <= l.x1 && l.y0 <= d.y0 && d.y1 <= l.y1);
    if (covered) continue;
    ++dims;
    oneRow = oneRow && (d.y0 + d.y1) / 2 == row;
  }
  // After a value that closes the screen there are none to measure.
  if (!after.empty() && lit.empty() && dims == 0) return;
  const int shownCount = static_cast<int>(lit.size()) + dims;
  if (lit.size() != 1 || std::find(counts.begin(), counts.end(), shownCount) == counts.end()) {
    std::string want;
    for (int c : counts) want += (want.empty() ? "" : " or ") + std::to_string(c);
    once(seen, p, screen, after,
         ": " + std::to_string(lit.size()) + " lit and " + std::to_string(dims) + " dim page marks, not 1 of " + want);
  } else if (other > 0) {
    once(seen, p, screen, after, ": " + std::to_string(other) + " marks that are not the page marks");
  } else if (!second.empty()) {
    once(seen, p, screen, after, ": a second page indicator: " + second + " in a row, in two colours");
  } else if (!oneRow) {
    once(seen, p, screen, after, ": the page marks are not in one row");
  }
}

// The two rows of marks, told apart by their look: the application marks
// only in the top bar (and nothing else that is a mark there), in one row;
// no application mark in the centre field, and no page mark on a screen that
// names no pages.
void checkMarkRows(const std::string& screen, const std::string& after, bool pages, const Style& st,
                   std::set<std::string>& seen, Problems& p) {
  if (st.appLit.colour < 0) return;
  std::vector<HmiExtent> apps;
  for (const HmiObjRef& r : shownInDrawOrder()) {
    if (!filledRect(r)) continue;
    const HmiExtent v = visibleBox(r);
    if (v.x0 > v.x1) continue;
    const HmiExtent& b = boxOf(r);
    const bool app = isMark(r, st.appLit) || isMark(r, st.appDim);
    const bool page = isMark(r, st.lit) || isMark(r, st.dim);
    if (b.y0 >= 232) {
      if (app) {
        apps.push_back(b);
      } else if (smallMark(r)) {
        once(seen, p, screen, after,
             ": a mark of " + markAt(b) + " in the top bar" + (page ? ", a page mark" : "") +
                 ", not an application mark");
      }
    } else if (b.y0 >= 37 && b.y1 <= 230) {
      if (app) once(seen, p, screen, after, ": an application mark of " + markAt(b) + " in the centre field");
      if (page && !pages) once(seen, p, screen, after, ": a page mark of " + markAt(b) + ", on a screen that names no pages");
    }
  }
  for (const HmiExtent& b : apps)
    if (b.y0 + b.y1 != apps.front().y0 + apps.front().y1)
      once(seen, p, screen, after, ": the application marks are not in one row");
}

// Every chosen mark the screen shows is one of the names it lists, so that
// each of that name's values is measured.
std::map<int32_t, std::vector<int32_t>>* g_drivers = nullptr;  // object -> names driving it

void checkChosenListed(const std::string& screen, const std::string& after, const std::vector<std::string>& chosen,
                       const Style& st, std::set<std::string>& seen, Problems& p) {
  if (st.chosen.empty()) return;
  if (g_drivers == nullptr) {
    g_drivers = new std::map<int32_t, std::vector<int32_t>>;
    for (int32_t id = 0; id < hmi_funcIndex_count; ++id) {
      const HmiFuncIndex& fi = hmi_funcIndex[id];
      for (int32_t k = 0; k < fi.count; ++k) (*g_drivers)[hmi_funcs[hmi_funcFIndexs[fi.first + k].func].target].push_back(id);
    }
  }
  for (const HmiObjRef& r : shownInDrawOrder()) {
    if (r.kind != HMI_REF_DYNAMIC || typeOf(r) != HMI_TYPE_IMAGE || imageFile(r.index) != st.chosen) continue;
    std::string names;
    bool listed = false;
    for (int32_t o = r.index; o >= 0 && !listed; o = hmi_dobjs[o].parent) {
      const auto it = g_drivers->find(o);
      if (it == g_drivers->end()) continue;
      for (int32_t id : it->second) {
        const std::string n = nuvraIdToName(id) != nullptr ? nuvraIdToName(id) : "";
        listed = listed || std::find(chosen.begin(), chosen.end(), n) != chosen.end();
        names += (names.empty() ? "" : ", ") + n;
      }
    }
    if (listed) continue;
    const HmiExtent& b = boxOf(r);
    once(seen, p, screen, after,
         ": the chosen mark at " + std::to_string(b.x0) + ", " + std::to_string(b.y0) + " is shown by " +
             (names.empty() ? std::string("no name") : names) + ", which the screen's chosen does not list");
  }
}

// List lines end where the list's scroll bar begins while it is shown and
// at the panel's edge while it is not: the cursor (the filled areas its name
// moves) and every line's text box, measured both ways from the screen as
// set up. The bar (`bar`: scroll_bar_deck unless named, `none` for a list
// that never has one) is what its name's value 1 adds to the screen.
void measureList(const std::string& screen, const std::string& how, const CheckList& n, int limit,
                 const std::string& edge, bool bar, std::set<std::string>& seen, Problems& p) {
  // The cursor: the filled areas its name moves (not the lines it dims).
  std::vector<int32_t> cursor;
  for (int32_t o : !n.cursor.empty() ? drivenObjects(n.cursor) : std::vector<int32_t>{})
    if (filledRect({HMI_REF_DYNAMIC, o}) || hmi_dobjs[o].type == HMI_TYPE_RECT) cursor.push_back(o);
  if (!n.cursor.empty() && cursor.empty()) {
    once(seen, p, screen, how, ": the list's cursor is not shown");
    return;
  }
  std::vector<int32_t> lines;
  for (const std::string& l : n.lines)
    for (int32_t t : textTargets(l))
      if (shown(t)) lines.push_back(t);
  if (!bar) {
    // The panel under the middle of the cursor's widest part (its fill), or
    // of the first line.
    HmiExtent c{0, 0, -1, -1};
    for (int32_t o : cursor)
      if (hmi_dobjs[o].box.x1 - hmi_dobjs[o].box.x0 > c.x1 - c.x0) c = hmi_dobjs[o].box;
    if (cursor.empty() && !lines.empty()) c = alignBox(lines.front());
    const int cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2;
    int32_t panel = -1;
    for (const HmiObjRef& r : shownInDrawOrder()) {
      if (!filledRect(r) || r.kind != HMI_REF_DYNAMIC || std::find(cursor.begin(), cursor.end(), r.index) != cursor.end())
        continue;
      const HmiExtent& b = boxOf(r);
      if (c.x1 >= c.x0 && cx >= b.x0 && cx <= b.x1 && cy >= b.y0 && cy <= b.y1 && b.x1 - b.x0 > 200) panel = r.index;
    }
    if (panel < 0) {
      once(seen, p, screen, how, ": no panel under the list");
      return;
    }
    limit = hmi_dobjs[panel].box.x1 + 1;
  }
  const std::string at = bar ? edge : "the panel's edge at " + std::to_string(limit - 1);
  int cursorEnd = -1;
  for (int32_t o : cursor) cursorEnd = std::max<int>(cursorEnd, hmi_dobjs[o].box.x1);
  auto report = [&](const std::string& m) { once(seen, p, screen, how, m); };
  if (!cursor.empty() && (cursorEnd > limit - 1 || cursorEnd < limit - (bar ? 8 : 3)))
    report(": the cursor ends at " + std::to_string(cursorEnd) + ", not at " + at);
  for (const std::string& l : n.lines) {
    for (int32_t t : textTargets(l)) {
      if (!shown(t)) continue;
      const HmiExtent box = alignBox(t);
      if (box.x1 > limit - 1)
        report(": the line " + l + " runs to " + std::to_string(box.x1) + ", past " + at);
    }
  }
}

void checkList(const std::string& screen, const CheckList& n, const Snapshot& ready, std::set<std::string>& seen,
               Problems& p) {
  const std::string& bar = n.bar;
  if (bar == "none") {
    restore(ready);
    measureList(screen, "", n, -1, "", false, seen, p);
    return;
  }
  if (nuvraNameToId(bar.c_str()) < 0) {
    p.add(screen + ": the list's bar " + bar + " is not in the design");
    return;
  }
  restore(ready);
  route({bar, 0});
  const std::vector<uint8_t> without = drawnNow();
  measureList(screen, " (without its scroll bar)", n, -1, "", false, seen, p);
  route({bar, 1});
  int limit = 32767;
  const std::vector<uint8_t> with = drawnNow();
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    if (with[static_cast<size_t>(i)] == 0 || without[static_cast<size_t>(i)] != 0) continue;
    const HmiExtent v = visibleBox({HMI_REF_DYNAMIC, i});
    if (v.x0 <= v.x1) limit = std::min<int>(limit, v.x0);
  }
  if (limit == 32767) {
    p.add(screen + ": " + bar + " = 1 shows no scroll bar");
    return;
  }
  measureList(screen, " (with its scroll bar)", n, limit, "the scroll bar at " + std::to_string(limit), true, seen, p);
}

std::string boxText(int32_t o) {
  const HmiExtent& b = hmi_dobjs[o].box;
  return "the object at " + std::to_string(b.x0) + ", " + std::to_string(b.y0) + " .. " + std::to_string(b.x1) +
         ", " + std::to_string(b.y1) + " on layer " + std::to_string(nuvraObjectLayer(o, HMI_REF_DYNAMIC));
}

// Objects drawn on an overlay layer (any but 0), wherever they stand.
std::vector<int32_t> overlaysDrawn() {
  std::vector<int32_t> out;
  const std::vector<uint8_t> drawn = drawnNow();
  for (int32_t i = 0; i < hmi_dobjs_count; ++i)
    if (drawn[static_cast<size_t>(i)] != 0 && nuvraObjectLayer(i, HMI_REF_DYNAMIC) != 0) out.push_back(i);
  return out;
}

// An overlay belongs to the screens it is drawn for: on a screen that shows
// none, nothing is drawn on an overlay layer.
void checkNoOverlay(const std::string& what, Problems& p) {
  for (int32_t o : overlaysDrawn()) {
    p.add(what + ": " + boxText(o) + " is drawn, on a screen that shows no overlay");
    return;
  }
}

// Closing an application (its deck 0) leaves nothing of it drawn, on any
// layer: not under the deck's top-level object, not under any object the
// deck's name drives elsewhere, and no overlay anywhere.
void checkClosed(const std::string& screen, const std::string& deck, Problems& p) {
  const int32_t id = nuvraNameToId(deck.c_str());
  if (id < 0) {
    p.add(screen + ": " + deck + " is not in the design");
    return;
  }
  std::vector<int32_t> roots;
  const HmiFuncIndex& fi = hmi_funcIndex[id];
  for (int32_t k = 0; k < fi.count; ++k) {
    const HmiFunc& f = hmi_funcs[hmi_funcFIndexs[fi.first + k].func];
    if (f.target < 0) continue;
    roots.push_back(f.target);
    if (f.kind != HMI_FUNC_DECK) continue;
    int32_t top = f.target;
    while (hmi_dobjs[top].parent >= 0) top = hmi_dobjs[top].parent;
    roots.push_back(top);
  }
  if (roots.empty()) {
    p.add(screen + ": " + deck + " drives nothing");
    return;
  }
  hmi_extents_count = 0;
  g_drawnBefore = drawnNow();
  const Snapshot before = take();
  route({deck, 0});
  std::vector<int32_t> left;
  for (int32_t r : roots) drawnUnder(r, left);
  for (int32_t o : overlaysDrawn()) left.push_back(o);
  const std::string what = screen + ": " + deck + " = 0";
  for (int32_t o : left) {
    p.add(what + " leaves " + boxText(o) + " drawn");
    return;
  }
  checkGone(what, before, p);
}

// A pop-up shown and hidden over the screen leaves it as it was: the same
// objects drawn, whatever the system sent as it went.
void checkPopupRoundTrip(const std::string& screen, const Style& st, Problems& p) {
  if (st.popup.empty()) return;
  hmi_extents_count = 0;
  const std::vector<uint8_t> was = drawnNow();
  for (const CheckStep& e : st.popup) route({e.name, e.value});
  const std::vector<uint8_t> is = drawnNow();
  const std::string what = screen + ": a pop-up shown and hidden";
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (was[k] == is[k]) continue;
    p.add(what + (is[k] != 0 ? " leaves " : " takes away ") + boxText(i) +
          (is[k] != 0 ? ", which was not drawn before" : ""));
    return;
  }
}

// Steps sent to a name the design lacks would change nothing unseen.
void checkNamed(const std::vector<CheckStep>& steps, Problems& p) {
  for (const CheckStep& e : steps) {
    if (nuvraNameToId(e.name.c_str()) < 0) p.add(e.at + ": " + e.name + " is not in the design");
  }
}

// The measures asked of a screen that are taken again after every value.
void measure(const CheckScreen& s, const Style& st, const std::string& after, std::set<std::string>& seen,
             Problems& p) {
  if ((s.contrast.least > 0 || s.contrast.dim > 0) && (after.empty() || !s.contrast.settled))
    checkContrast(s.name, s.contrast, seen, p);
  for (const std::string& c : s.chosen) checkChosen(s.name, after, c, st, seen, p);
  checkChosenListed(s.name, after, s.chosen, st, seen, p);
  if (!s.pages.empty()) checkPages(s.name, after, s.pages, s.pageArea, st, seen, p);
  checkMarkRows(s.name, after, !s.pages.empty(), st, seen, p);
}

void checkScreen(const CheckScreen& s, const Snapshot& start, const Style& st, Problems& p) {
  const std::string& screen = s.name;
  restore(start);
  checkNamed(s.setup, p);
  for (const CheckStep& e : s.setup) route({e.name, e.value});
  hmi_extents_count = 0;
  const Snapshot ready = take();
  std::set<std::string> seen;
  if (!s.chosen.empty() && st.chosen.empty()) p.add(screen + ": the check file's style names no chosen mark");
  if (s.pagesGiven && st.lit.colour < 0) p.add(screen + ": the check file's style gives no page marks");
  // The screens an overlay is drawn for say so.
  if (!s.overlay) checkNoOverlay(screen, p);
  if (!s.title.empty()) {
    checkTitle(screen, s.title, st, p);
  } else {
    checkTitleDeclared(screen, st, p);
  }
  measure(s, st, "", seen, p);
  for (const CheckTiles& t : s.tiles) checkTiles(screen, t, p);
  // The list's geometry is the screen's as set up; its values only move the cursor.
  if (s.list) checkList(screen, *s.list, ready, seen, p);

  for (const CheckValues& v : s.values) {
    if (nuvraNameToId(v.name.c_str()) < 0) {
      p.add(screen + ": " + v.name + " is not in the design");
      continue;
    }
    const std::vector<int32_t>& values = v.values;
    for (size_t i = 0; i < values.size(); ++i) {
      restore(ready);
      const int32_t from = values.size() == 1 ? v.from : (i > 0 ? values[i - 1] : values[1]);
      checkValue(screen, v.name, from, values[i], p);
      measure(s, st, " (" + v.name + " = " + std::to_string(values[i]) + ")", seen, p);
    }
  }
  if (!s.app.empty()) {
    restore(ready);
    checkClosed(screen, s.app, p);
    restore(ready);
    checkPopupRoundTrip(screen, st, p);
    if (!s.overlay) checkNoOverlay(screen + " after a pop-up", p);
  }

  for (const CheckTexts& kv : s.texts) {
    for (const CheckText& t : kv.texts) {
      restore(ready);
      checkText(screen, kv.name, t.text, t.label, p);
      // Every text the logic sends is measured where it lands: its shown
      // text objects hold it.
      if ((s.contrast.least > 0 || s.contrast.dim > 0) && !s.contrast.settled) {
        for (int32_t target : textTargets(kv.name)) {
          if (shown(target)) hmi_labels[hmi_textios[hmi_dobjs[target].index].label].text = own(t.text);
        }
        checkContrast(screen + ": " + kv.name + " " + t.label, s.contrast, seen, p);
      }
    }
  }
}

}  // namespace

// The runtime's hooks that the host tables' routing reaches.
int nuvraTextioReact(int32_t object, int32_t code, int32_t funcKind, int32_t record) {
  if (funcKind != HMI_FUNC_CUSTOM_STRING || code != 2 || record < 0 || record >= hmi_custS_count) return 0;
  const HmiCustS& s = hmi_custS[record];
  if ((s.flags & HMI_CUSTS_COMPLETE) == 0 || object < 0 || object >= hmi_dobjs_count) return 0;
  const HmiDobj& o = hmi_dobjs[object];
  if (o.type != HMI_TYPE_TEXTIO || o.index < 0 || o.index >= hmi_textios_count) return 0;
  const int32_t label = hmi_textios[o.index].label;
  if (label < 0 || label >= hmi_labels_count) return 0;
  hmi_labels[label].text = own(s.string != nullptr ? s.string : "");
  nuvraAddObjectExtent(HMI_REF_DYNAMIC, object);
  return 1;
}
int nuvraImageReact(int32_t, int32_t, int32_t, int32_t) { return 0; }
void nuvraOpenFonts(void) {}
void nuvraInitPatterns(void) {}
void nuvraResetRasterCache(void) {}
void nuvraMeasureLabels(void) {}
uint8_t nuvraDisplayState(void) { return NUVRA_DISPLAY_OPEN; }

int design_check_text_width(const std::string& text, int font) {
  if (font < 0 || font >= static_cast<int>(g_fonts.size())) return 0;
  const FontRaster& f = g_fonts[static_cast<size_t>(font)];
  bool fixed = !f.glyphs.empty();
  for (const FontGlyph& g : f.glyphs) fixed = fixed && g.advance == f.cellWidth;
  std::vector<const FontGlyph*> found;
  for (unsigned char ch : text) {
    for (const FontGlyph& g : f.glyphs) {
      if (g.code == ch) {
        found.push_back(&g);
        break;
      }
    }
  }
  if (found.empty()) return 0;
  if (fixed) return static_cast<int>(found.size()) * f.cellWidth;
  int w = found.front()->width;
  for (size_t i = 1; i + 1 < found.size(); ++i) w += found[i]->advance;
  if (found.size() > 1) {
    const FontGlyph* last = found.back();
    w += last->width + (last->xOffset < 0 ? last->xOffset : 0);
  }
  return w;
}

std::vector<std::string> design_check(const DesignCheckInput& in, std::string* fault) {
  Problems p;
  CheckFile file;
  if (!check_file_read(in.checkFile, &file, fault)) return p.list;
  g_in = &in;
  g_imageDir = in.imageDir;
  hostLoadImageSlot = loadImageSize;
  nuvraAllocate = keptAllocate;
  g_fonts.clear();
  std::set<uint8_t> chars;
  for (int c = 0x20; c <= 0xFF; ++c) chars.insert(static_cast<uint8_t>(c));
  for (size_t i = 0; i < in.fonts.size(); ++i) {
    FontRaster f;
    std::vector<uint8_t> bits;
    std::string error;
    if (!font_rasterise(in.fonts[i].ttf, in.fonts[i].pixels, chars, "", bits, f, error)) {
      p.add("font " + std::to_string(i) + ": " + error);
    }
    g_fonts.push_back(std::move(f));
  }

  checkBound(in, p);
  // Images take their sizes before the first boxes are compared.
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    if (hmi_dobjs[i].type == HMI_TYPE_IMAGE) {
      const int32_t im = hmi_dobjs[i].index;
      if (im >= 0 && im < hmi_imageobjs_count && loadImageSize(im) == 0) {
        p.add(std::string("image ") + (hmi_imageobjs[im].fileName ? hmi_imageobjs[im].fileName : "?") +
              " cannot be read from " + in.imageDir);
      }
    }
  }
  for (int32_t i = hmi_dobjs_count - 1; i >= 0; --i) nuvraRecomputeOwnBox(i);
  const Snapshot start = take();
  checkNamed(file.style.popup, p);
  for (const CheckScreen& s : file.screens) checkScreen(s, start, file.style, p);
  restore(start);
  return p.list;
}
