// The design check (see design_check.h). Routing, state and deck functions,
// clips and boxes are the runtime's own code; text objects and images, whose
// drawing side needs the display, are stood in for here: a text object takes
// a completed text as a change of its label, and an image takes its size from
// the picture file.
#include "tools/design_check.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "runtime/nuvra_display.h"
#include "runtime/nuvra_draw_hooks.h"
#include "runtime/nuvra_extent.h"
#include "runtime/nuvra_route.h"
#include "tools/host_tables.h"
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

std::string where(const std::string& file, const YAML::Node& n) {
  return file + ":" + std::to_string(n.Mark().line + 1) + ": ";
}

bool readValues(const std::string& file, const YAML::Node& list, std::vector<int32_t>& out, Problems& p) {
  if (!list.IsSequence()) {
    p.add(where(file, list) + "values are a list");
    return false;
  }
  for (const auto& item : list) {
    if (item.IsScalar()) {
      out.push_back(item.as<int32_t>());
    } else if (item.IsMap() && item["from"] && item["to"]) {
      const int32_t from = item["from"].as<int32_t>(), to = item["to"].as<int32_t>();
      const int32_t step = item["step"] ? item["step"].as<int32_t>() : 1;
      if (step < 1 || to < from) {
        p.add(where(file, item) + "a range runs upward by a positive step");
        return false;
      }
      for (int64_t v = from; v <= to; v += step) out.push_back(static_cast<int32_t>(v));
    } else {
      p.add(where(file, item) + "a value is a number or {from, to, step}");
      return false;
    }
  }
  return true;
}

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

void route(const Pair& e) { nuvraRouteEvent(e.name.c_str(), e.value); }

void checkValue(const std::string& screen, const std::string& name, int32_t from, int32_t v, Problems& p) {
  route({name, from});
  hmi_extents_count = 0;
  const Snapshot before = take();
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
  if (!anyDamage()) p.add(what + " records no damage");
}

int textWidth(const std::string& text, int font) { return design_check_text_width(text, font); }

void checkText(const std::string& screen, const std::string& name, const std::string& text, const std::string& label,
               Problems& p) {
  const std::string what = screen + ": " + name + " \"" + label + "\"";
  const int32_t id = nuvraNameToId(name.c_str());
  if (id < 0) {
    p.add(what + ": no such name");
    return;
  }
  int32_t target = -1;
  const HmiFuncIndex& fi = hmi_funcIndex[id];
  for (int32_t k = 0; k < fi.count; ++k) {
    const HmiFunc& f = hmi_funcs[hmi_funcFIndexs[fi.first + k].func];
    if (f.kind != HMI_FUNC_CUSTOM_STRING || f.target < 0) continue;
    if (hmi_dobjs[f.target].type == HMI_TYPE_TEXTIO && hmi_custS[f.argument].code == 2) target = f.target;
  }
  if (target < 0) {
    p.add(what + ": the name reaches no text object");
    return;
  }
  hmi_extents_count = 0;
  const Snapshot before = take();
  const uint8_t changed = nuvraRouteString(name.c_str(), text.c_str());
  const Snapshot after = take();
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
  // The box the text is aligned in: the child before it (the one after it
  // when it comes first) for alignments 4 to 7, the parent for 1 and 3.
  const HmiDobj& o = hmi_dobjs[target];
  HmiExtent box{0, 0, static_cast<int16_t>(hmi_window_width - 1), static_cast<int16_t>(hmi_window_height - 1)};
  const int32_t parent = o.parent;
  if (parent >= 0 && (tio.alignment == 1 || tio.alignment == 3)) {
    box = hmi_dobjs[parent].box;
  } else if (parent >= 0 && tio.alignment >= 4) {
    const HmiDobj& pd = hmi_dobjs[parent];
    int32_t at = -1;
    for (int32_t c = 0; c < pd.childCount; ++c) {
      const HmiObjRef& r = hmi_children[pd.firstChild + c];
      if (r.kind == HMI_REF_DYNAMIC && r.index == target) at = c;
    }
    const int32_t ref = at > 0 ? at - 1 : (pd.childCount > 1 ? 1 : -1);
    if (ref >= 0) {
      const HmiObjRef& r = hmi_children[pd.firstChild + ref];
      box = r.kind == HMI_REF_DYNAMIC ? hmi_dobjs[r.index].box : hmi_sobjs[r.index].box;
    } else {
      box = pd.box;
    }
  } else {
    box.x0 = static_cast<int16_t>(o.world.tx >> 14);
  }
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

// Drawn at full strength: neither it nor a group above it is dimmed.
bool fullStrength(const HmiObjRef& r) {
  const int16_t own = r.kind == HMI_REF_DYNAMIC ? hmi_dobjs[r.index].alpha : hmi_sobjs[r.index].alpha;
  if (own >= 0 && own < 255) return false;
  for (int32_t o = parentOf(r); o >= 0; o = hmi_dobjs[o].parent)
    if (hmi_dobjs[o].alpha >= 0 && hmi_dobjs[o].alpha < 255) return false;
  return true;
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

// Every text drawn at full strength stands out from the filled area it is
// drawn on (the last one drawn before it under its middle) by at least
// `least` : 1. Dimmed texts are inactive on purpose and left out; so are
// texts whose middle lies outside the area the rule is for.
struct ContrastRule {
  double least = 0;
  HmiExtent area{-32768, -32768, 32767, 32767};
};

void checkContrast(const std::string& screen, const ContrastRule& rule, std::set<std::string>& seen, Problems& p) {
  const double least = rule.least;
  const std::vector<HmiObjRef> order = shownInDrawOrder();
  for (size_t k = 0; k < order.size(); ++k) {
    const HmiObjRef& t = order[k];
    const int16_t type = typeOf(t);
    if ((type != HMI_TYPE_LABEL && type != HMI_TYPE_TEXTIO) || !fullStrength(t)) continue;
    const int32_t label = type == HMI_TYPE_LABEL ? typeIndexOf(t) : hmi_textios[typeIndexOf(t)].label;
    const char* text = hmi_labels[label].text;
    const int32_t fg = colourOf(t);
    if (text == nullptr || text[0] == 0 || fg < 0) continue;
    const HmiExtent& tb = boxOf(t);
    const int cx = (tb.x0 + tb.x1) / 2, cy = (tb.y0 + tb.y1) / 2;
    if (cx < rule.area.x0 || cx > rule.area.x1 || cy < rule.area.y0 || cy > rule.area.y1) continue;
    for (size_t j = k; j-- > 0;) {
      const HmiExtent& b = boxOf(order[j]);
      if (!filledRect(order[j]) || cx < b.x0 || cx > b.x1 || cy < b.y0 || cy > b.y1) continue;
      const int32_t bg = colourOf(order[j]);
      const double lf = luminance(fg), lb = luminance(bg);
      const double ratio = (std::max(lf, lb) + 0.05) / (std::min(lf, lb) + 0.05);
      if (ratio < least) {
        char r[16];
        std::snprintf(r, sizeof r, "%.1f", ratio);
        const std::string m = screen + ": \"" + text + "\" " + hex(fg) + " on " + hex(bg) + " at " +
                              std::to_string(cx) + ", " + std::to_string(cy) + ": contrast " + r + ":1, below " +
                              std::to_string(least).substr(0, 3) + ":1";
        if (seen.insert(m).second) p.add(m);
      }
      break;
    }
  }
}

// The shown filled areas of one colour inside an area are tiles on the grid:
// the outermost ones `margin` from the area's edges, neighbours (side by
// side, or one above the other) `gaps` apart (boxes hold their last pixel).
void checkTiles(const std::string& file, const std::string& screen, const YAML::Node& n, Problems& p) {
  if (!n["colour"] || !n["area"] || n["area"].size() != 4 || !n["margin"] || !n["gaps"] || n["gaps"].size() != 2) {
    p.add(where(file, n) + "tiles: {colour, area: [x0, y0, x1, y1], margin, gaps: [least, most]}");
    return;
  }
  const std::string c = n["colour"].as<std::string>();
  const int32_t colour = c.size() == 7 && c[0] == '#' ? static_cast<int32_t>(std::strtol(c.c_str() + 1, nullptr, 16)) : -1;
  const int32_t bgr = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  const int ax0 = n["area"][0].as<int>(), ay0 = n["area"][1].as<int>(), ax1 = n["area"][2].as<int>(),
            ay1 = n["area"][3].as<int>();
  const int margin = n["margin"].as<int>(), least = n["gaps"][0].as<int>(), most = n["gaps"][1].as<int>();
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

void checkScreen(const std::string& file, const YAML::Node& s, const Snapshot& start,
                 const std::vector<std::vector<std::string>>& languages, Problems& p) {
  const std::string screen = s["screen"] ? s["screen"].as<std::string>() : std::string("(unnamed)");
  restore(start);
  std::vector<Pair> setup;
  for (const auto& e : s["setup"]) {
    if (!e.IsSequence() || e.size() != 2) {
      p.add(where(file, e) + "a setup step is [name, value]");
      return;
    }
    const std::string n = e[0].as<std::string>();
    if (nuvraNameToId(n.c_str()) < 0) p.add(where(file, e) + n + " is not in the design");
    setup.push_back({n, e[1].as<int32_t>()});
  }
  for (const Pair& e : setup) route(e);
  hmi_extents_count = 0;
  const Snapshot ready = take();
  // contrast: a least ratio, or {least, area: [x0, y0, x1, y1]}.
  ContrastRule contrast;
  if (s["contrast"] && s["contrast"].IsScalar()) contrast.least = s["contrast"].as<double>();
  if (s["contrast"] && s["contrast"].IsMap()) {
    const YAML::Node& c = s["contrast"];
    contrast.least = c["least"] ? c["least"].as<double>() : 0;
    if (c["area"] && c["area"].size() == 4)
      contrast.area = HmiExtent{c["area"][0].as<int16_t>(), c["area"][1].as<int16_t>(), c["area"][2].as<int16_t>(),
                                c["area"][3].as<int16_t>()};
  }
  std::set<std::string> seen;
  if (contrast.least > 0) checkContrast(screen, contrast, seen, p);
  for (const auto& t : s["tiles"]) checkTiles(file, screen, t, p);

  for (const auto& kv : s["values"]) {
    const std::string name = kv.first.as<std::string>();
    std::vector<int32_t> values;
    int32_t single = 0;
    bool haveSingle = false;
    if (kv.second.IsMap()) {
      if (!readValues(file, kv.second["values"], values, p)) continue;
      if (kv.second["from"]) {
        single = kv.second["from"].as<int32_t>();
        haveSingle = true;
      }
    } else if (!readValues(file, kv.second, values, p)) {
      continue;
    }
    if (nuvraNameToId(name.c_str()) < 0) {
      p.add(screen + ": " + name + " is not in the design");
      continue;
    }
    if (values.size() < 2 && !haveSingle) {
      p.add(where(file, kv.first) + name + ": a single value needs `from`");
      continue;
    }
    for (size_t i = 0; i < values.size(); ++i) {
      restore(ready);
      const int32_t from = values.size() == 1 ? single : (i > 0 ? values[i - 1] : values[1]);
      checkValue(screen, name, from, values[i], p);
      if (contrast.least > 0) checkContrast(screen, contrast, seen, p);
    }
  }

  for (const auto& kv : s["texts"]) {
    const std::string name = kv.first.as<std::string>();
    std::vector<std::pair<std::string, std::string>> texts;  // text, how it is named in messages
    for (const auto& t : kv.second["plain"]) texts.emplace_back(t.as<std::string>(), t.as<std::string>());
    static const char* const kLanguage[3] = {"English", "Spanish", "French"};
    for (const auto& t : kv.second["language"]) {
      const int id = t.as<int>();
      for (size_t l = 0; l < languages.size(); ++l) {
        if (id < 0 || id >= static_cast<int>(languages[l].size())) {
          p.add(where(file, t) + "no language text " + std::to_string(id));
          continue;
        }
        texts.emplace_back(languages[l][static_cast<size_t>(id)],
                           "text " + std::to_string(id) + " in " + (l < 3 ? kLanguage[l] : "another language"));
      }
    }
    for (const auto& t : texts) {
      restore(ready);
      checkText(screen, name, t.first, t.second, p);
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

bool design_check_read_texts(const std::string& path, std::vector<std::string>& texts, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    size_t q0 = line.find('"');
    size_t q1 = q0 == std::string::npos ? q0 : line.find('"', q0 + 1);
    char* end = nullptr;
    const long id = std::strtol(line.c_str(), &end, 10);
    if (q1 == std::string::npos || end == line.c_str() || id != static_cast<long>(texts.size())) {
      error = path + ":" + std::to_string(lineNo) + ": expected text " + std::to_string(texts.size());
      return false;
    }
    // UTF-8 to ISO 8859-1.
    std::string latin;
    const std::string utf = line.substr(q0 + 1, q1 - q0 - 1);
    for (size_t i = 0; i < utf.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(utf[i]);
      if (c < 0x80) {
        latin += static_cast<char>(c);
      } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf.size()) {
        latin += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf[i + 1]) & 0x3F));
        ++i;
      } else {
        error = path + ":" + std::to_string(lineNo) + ": a character beyond ISO 8859-1";
        return false;
      }
    }
    texts.push_back(latin);
  }
  return true;
}

std::vector<std::string> design_check(const DesignCheckInput& in) {
  Problems p;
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

  YAML::Node root;
  try {
    root = YAML::LoadFile(in.checkFile);
  } catch (const YAML::Exception& e) {
    p.add(in.checkFile + ": " + e.what());
    return p.list;
  }
  const std::string dir = in.checkFile.substr(0, in.checkFile.find_last_of('/') + 1);
  std::vector<std::vector<std::string>> languages;
  for (const auto& l : root["languages"]) {
    std::vector<std::string> texts;
    std::string error;
    if (!design_check_read_texts(dir + l.as<std::string>(), texts, error)) p.add(error);
    languages.push_back(std::move(texts));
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
  try {
    for (const auto& s : root["screens"]) checkScreen(in.checkFile, s, start, languages, p);
  } catch (const YAML::Exception& e) {
    p.add(in.checkFile + ": " + e.what());
  }
  restore(start);
  return p.list;
}
