/*
 * Turns object placements into pixel boxes and collects the boxes that have to be redrawn. World
 * transforms come first, built from an object's own placement and its parent's world; a shape
 * mapped through its world gives the box stored with the object, and groups and clips derive
 * theirs from the stored boxes of their children. nuvraAddObjectExtent then cuts a stored box by
 * the clips above it and enters it in a list where overlapping boxes of one layer fuse. Worlds
 * must therefore be current before boxes are computed, and children's boxes before those of their
 * parents.
 */
#include "runtime/nuvra_extent.h"

#include "runtime/nuvra_draw_hooks.h"
#include "runtime/nuvra_fixed.h"
#include "runtime/nuvra_message.h"
#include "runtime/nuvra_wrap.h"

// The first hmi_extents_count slots are live, and hmi_extentLayer[i] belongs to hmi_extents[i], so
// entries of both arrays have to move together.
HmiExtent hmi_extents[HMI_EXTENTS_MAX];
int16_t hmi_extentLayer[HMI_EXTENTS_MAX];
int32_t hmi_extents_count = 0;
const int32_t hmi_extents_max = HMI_EXTENTS_MAX;

// Both the merge test and the append read this, so it must be set before nuvraAddExtent is called.
// nuvraAddObjectExtent overwrites it and does not put the old value back.
int16_t nuvraExtentLayer = 0;

static bool validDobj(int32_t i) { return i >= 0 && i < hmi_dobjs_count; }
static bool validSobj(int32_t i) { return i >= 0 && i < hmi_sobjs_count; }
// A kind other than the two is rejected, so code behind this check can treat whatever is not
// dynamic as static.
static bool validRef(int32_t kind, int32_t i) {
  return kind == HMI_REF_DYNAMIC ? validDobj(i) : kind == HMI_REF_STATIC ? validSobj(i) : false;
}

// Edges are inclusive: spans 0..10 and 10..20 overlap, 0..10 and 11..20 do not.
static bool overlaps(const HmiExtent& e, const HmiExtent& b) {
  return e.x0 <= b.x1 && b.x0 <= e.x1 && e.y0 <= b.y1 && b.y0 <= e.y1;
}

static bool contains(const HmiExtent& e, const HmiExtent& b) {
  return e.x0 <= b.x0 && e.y0 <= b.y0 && b.x1 <= e.x1 && b.y1 <= e.y1;
}

static void unite(HmiExtent* e, const HmiExtent& b) {
  if (b.x0 < e->x0) e->x0 = b.x0;
  if (b.y0 < e->y0) e->y0 = b.y0;
  if (b.x1 > e->x1) e->x1 = b.x1;
  if (b.y1 > e->y1) e->y1 = b.y1;
}

int nuvraRectsOverlap(const HmiExtent* a, const HmiExtent* b) { return overlaps(*a, *b) ? 1 : 0; }

// The result is built in a local before it is stored, so out may be one of the inputs;
// nuvraAddObjectExtent relies on this. Disjoint boxes give all zeros, which that caller later
// drops as empty.
void nuvraRectIntersect(const HmiExtent* a, const HmiExtent* b, HmiExtent* out) {
  if (!overlaps(*a, *b)) {
    *out = HmiExtent{0, 0, 0, 0};
    return;
  }
  HmiExtent r{a->x0 > b->x0 ? a->x0 : b->x0, a->y0 > b->y0 ? a->y0 : b->y0, a->x1 < b->x1 ? a->x1 : b->x1,
              a->y1 < b->y1 ? a->y1 : b->y1};
  *out = r;
}

// Closes the gap by shifting the later entries down, so slots above the removed one change their
// index while lower ones keep theirs.
static void removeExtent(int32_t slot) {
  for (int32_t j = slot; j + 1 < hmi_extents_count; ++j) {
    hmi_extents[j] = hmi_extents[j + 1];
    hmi_extentLayer[j] = hmi_extentLayer[j + 1];
  }
  --hmi_extents_count;
}

// Returns 1 when the box was absorbed by an entry of the current layer, and 0 with the list
// untouched when nothing overlaps, in which case the caller has to append it. With spans 0..10 and
// 20..30 listed, adding 8..22 first grows the first entry to 0..22, which now reaches the second,
// and one entry 0..30 remains.
int nuvraMergeExtent(const HmiExtent* box) {
  // Working on a copy keeps the input stable even if box points into the list that is changed
  // below.
  const HmiExtent b = *box;
  const int16_t layer = nuvraExtentLayer;
  int32_t e = -1;
  for (int32_t i = 0; i < hmi_extents_count; ++i) {
    if (hmi_extentLayer[i] == layer && overlaps(hmi_extents[i], b)) {
      e = i;
      break;
    }
  }
  if (e < 0) return 0;
  // A box that is already covered cannot create new overlaps, so the folding pass is skipped.
  if (contains(hmi_extents[e], b)) return 1;
  unite(&hmi_extents[e], b);
  // Fold every other box of the layer that now overlaps; rescan after each.
  for (int32_t j = 0; j < hmi_extents_count;) {
    if (j == e || hmi_extentLayer[j] != layer || !overlaps(hmi_extents[j], hmi_extents[e])) {
      ++j;
      continue;
    }
    HmiExtent merged = hmi_extents[e];
    if (!contains(merged, hmi_extents[j])) unite(&merged, hmi_extents[j]);
    // The merged box goes to the lower slot and the higher one is removed, because removal shifts
    // only the slots behind it and e stays valid.
    int32_t lo = j < e ? j : e;
    int32_t hi = j < e ? e : j;
    hmi_extents[lo] = merged;
    hmi_extentLayer[lo] = layer;
    removeExtent(hi);
    e = lo;
    // The grown box may now touch entries already passed, so the scan restarts. Each fold removes
    // one entry, which bounds the number of restarts.
    j = 0;
  }
  return 1;
}

// Appends only when no entry of the layer overlaps. With a full list a box can still be merged,
// but one that overlaps nothing is dropped after the message.
void nuvraAddExtent(const HmiExtent* box) {
  if (nuvraMergeExtent(box) != 0) return;
  if (hmi_extents_count >= hmi_extents_max) {
    nuvraMessage("exceeded max number of extents");
    return;
  }
  hmi_extents[hmi_extents_count] = *box;
  hmi_extentLayer[hmi_extents_count] = nuvraExtentLayer;
  ++hmi_extents_count;
}

static int32_t parentOf(int32_t kind, int32_t index) {
  if (!validRef(kind, index)) return -1;
  return kind == HMI_REF_DYNAMIC ? hmi_dobjs[index].parent : hmi_sobjs[index].parent;
}

// Children occupy childCount consecutive slots of hmi_children from firstChild; a negative
// firstChild means there are none. With byIndexOnly set, the kind argument is ignored.
static bool amongChildren(const HmiDobj& p, int32_t kind, int32_t index, bool byIndexOnly) {
  if (p.firstChild < 0) return false;
  for (int32_t c = 0; c < p.childCount; ++c) {
    int32_t at = p.firstChild + c;
    if (at >= hmi_children_count) return false;
    const HmiObjRef& r = hmi_children[at];
    if (r.index == index && (byIndexOnly || r.kind == kind)) return true;
  }
  return false;
}

// Uses the stored box, so that has to be recomputed before the call. Walking up the parents, a
// clip narrows the box, while any other ancestor must currently list the object below it, or
// nothing is added.
void nuvraAddObjectExtent(int32_t kind, int32_t index) {
  if (!validRef(kind, index)) return;
  HmiExtent box = kind == HMI_REF_DYNAMIC ? hmi_dobjs[index].box : hmi_sobjs[index].box;
  int32_t childKind = kind, child = index;
  for (int32_t p = parentOf(kind, index); validDobj(p); p = hmi_dobjs[p].parent) {
    const HmiDobj& anc = hmi_dobjs[p];
    if (anc.type == HMI_TYPE_CLIP) {
      nuvraRectIntersect(&box, &anc.box, &box);
    } else if (!amongChildren(anc, childKind, child, false)) {
      return;
    }
    // Ancestors are dynamic objects, so from the second step on the child looked for is dynamic
    // even when the walk began at a static one.
    childKind = HMI_REF_DYNAMIC;
    child = p;
  }
  // Only a box that is a single point is dropped. A horizontal line with y0 equal to y1 still has
  // a width and is kept. A box zeroed by a clip stays zero through further clips and ends here.
  if (box.x0 == box.x1 && box.y0 == box.y1) return;
  if (nuvraObjectHidden(index, kind) != 0) return;
  nuvraExtentLayer = nuvraObjectLayer(index, kind);
  nuvraAddExtent(&box);
}

// The outermost ancestor with a layer other than -1 wins, because each step up overwrites the
// result. An object on layer 2 with a parent at -1 and a grandparent at 5 yields 5. If every level
// holds -1 the result is 0. Note the argument order: index first, then kind.
int16_t nuvraObjectLayer(int32_t index, int32_t kind) {
  if (!validRef(kind, index)) return 0;
  int16_t layer = kind == HMI_REF_DYNAMIC ? hmi_dobjs[index].layer : hmi_sobjsc[index].layer;
  for (int32_t p = parentOf(kind, index); validDobj(p); p = hmi_dobjs[p].parent) {
    if (hmi_dobjs[p].layer != -1) layer = hmi_dobjs[p].layer;
  }
  return layer == -1 ? 0 : layer;
}

// An object counts as hidden when it or an ancestor is invisible, when an ancestor does not list
// the object below it at present, or when the reference is invalid.
int nuvraObjectHidden(int32_t index, int32_t kind) {
  if (!validRef(kind, index)) return 1;
  uint8_t visible = kind == HMI_REF_DYNAMIC ? hmi_dobjs[index].visible : hmi_sobjsc[index].visible;
  if (visible == 0) return 1;
  int32_t child = index;
  for (int32_t p = parentOf(kind, index); validDobj(p); p = hmi_dobjs[p].parent) {
    const HmiDobj& anc = hmi_dobjs[p];
    if (anc.visible == 0) return 1;
    if (!amongChildren(anc, 0, child, true)) return 1;
    child = p;
  }
  return 0;
}

int32_t nuvraObjectLineWidth(int32_t kind, int32_t index) {
  if (!validRef(kind, index)) return 0;
  int32_t brush = kind == HMI_REF_DYNAMIC ? hmi_dobjs[index].brush : hmi_sobjs[index].brush;
  // Only -1 means inherit. Any other value ends the climb, and one outside the brush table then
  // gives width 0.
  for (int32_t p = parentOf(kind, index); brush == -1 && validDobj(p); p = hmi_dobjs[p].parent) {
    brush = hmi_dobjs[p].brush;
  }
  if (brush < 0 || brush >= hmi_brushes_count) return 0;
  return hmi_brushes[brush].width;
}

// Maps the rect and, for widths of 2 and up, widens it by half the width on each side before
// rounding. Under the identity, 10..20 with width 3 becomes 8.5..21.5 and then 8..22. The half
// width is added after mapping, so scaling does not affect it.
static void rectWithWidth(const NuvraTransform* t, const int16_t rect[4], int32_t w, HmiExtent* out) {
  int16_t px[4];
  if (w >= 2) {
    int32_t saved = NuvraFloatExtent;
    // The flag makes nuvraTransformRectExtent leave its unrounded edges in the NuvraExtent
    // globals. It is restored afterwards because nuvraFloatExtent may already have set it.
    NuvraFloatExtent = 1;
    nuvraTransformRectExtent(t, rect, px);
    NuvraFixed half = nuvraFixMul(nuvraWShl(w, 14), 8192);
    nuvraFixRectToPixels(nuvraWSub(NuvraExtentX0, half), nuvraWSub(NuvraExtentY0, half),
                         nuvraWAdd(NuvraExtentX1, half), nuvraWAdd(NuvraExtentY1, half), px);
    NuvraFloatExtent = saved;
  } else {
    nuvraTransformRectExtent(t, rect, px);
  }
  *out = HmiExtent{px[0], px[1], px[2], px[3]};
}

static void rasterBox(int32_t slot, const NuvraTransform* t, HmiExtent* out) {
  const HmiRaster& r = hmi_rasters[slot];
  const int16_t rect[4] = {static_cast<int16_t>(r.x), static_cast<int16_t>(r.y),
                           static_cast<int16_t>(r.x + r.width), static_cast<int16_t>(r.y + r.height)};
  rectWithWidth(t, rect, 0, out);
  // Lowers an edge by up to 2 pixels without crossing zero: 5 becomes 3, 1 becomes 0, and 0 or a
  // negative value stays as it is.
  auto grow0 = [](int16_t v) -> int16_t { return v > 1 ? static_cast<int16_t>(v - 2) : v == 1 ? 0 : v; };
  out->x0 = grow0(out->x0);
  out->y0 = grow0(out->y0);
  out->x1 = static_cast<int16_t>(out->x1 + 2);
  out->y1 = static_cast<int16_t>(out->y1 + 2);
}

static HmiExtent storedBox(int32_t kind, int32_t index) {
  return kind == HMI_REF_DYNAMIC ? hmi_dobjs[index].box : hmi_sobjs[index].box;
}

// Union of the stored boxes of a group's current children; false when none.
static bool childrenUnion(const HmiDobj& o, HmiExtent* out, HmiExtent* maxCorner) {
  bool any = false;
  for (int32_t c = 0; o.firstChild >= 0 && c < o.childCount; ++c) {
    int32_t at = o.firstChild + c;
    if (at >= hmi_children_count) break;
    const HmiObjRef& r = hmi_children[at];
    // Unusable entries are skipped rather than counted as empty boxes, which would pull the union
    // towards the origin.
    if (!validRef(r.kind, r.index)) continue;
    HmiExtent b = storedBox(r.kind, r.index);
    if (!any) {
      *out = b;
      any = true;
    } else {
      unite(out, b);
    }
  }
  if (maxCorner != nullptr && any) *maxCorner = *out;
  return any;
}

static void recomputeChildren(const HmiDobj& o) {
  for (int32_t c = 0; o.firstChild >= 0 && c < o.childCount; ++c) {
    int32_t at = o.firstChild + c;
    if (at >= hmi_children_count) break;
    const HmiObjRef& r = hmi_children[at];
    if (!validRef(r.kind, r.index)) continue;
    HmiExtent b;
    // Only the side effect matters here: the call stores the new box in the child, and the
    // returned copy is discarded.
    nuvraComputeObjectExtent(r.kind, r.index, &b);
  }
}

// The window has the clip's size and sits at the corner of its children's union, with the scroll
// offset added back. When the transform turns or shears, the children's upright pixel boxes no
// longer show that corner. Their worlds are then rebuilt under an identity parent to find it, the
// window is mapped through t, and everything is rebuilt under the real world.
static void clipWindow(int32_t index, const NuvraTransform* t, HmiExtent* out) {
  HmiDobj& o = hmi_dobjs[index];
  const int16_t zero20[4] = {0, 0, 20, 20};
  if (o.index < 0 || o.index >= hmi_clips_count) {
    *out = HmiExtent{0, 0, 0, 0};
    return;
  }
  const HmiClip k = hmi_clips[o.index];
  HmiExtent kids;
  // Decided before o.world is replaced, because callers pass &o.world as t and the test would
  // otherwise see the identity.
  const bool turned = t->b != 0 || t->c != 0;
  NuvraTransform savedWorld = o.world;
  if (turned) {
    nuvraTransformIdentity(&o.world);
    for (int32_t c = 0; o.firstChild >= 0 && c < o.childCount; ++c) {
      int32_t at = o.firstChild + c;
      if (at >= hmi_children_count) break;
      const HmiObjRef& r = hmi_children[at];
      if (r.kind == HMI_REF_DYNAMIC && validDobj(r.index)) nuvraUpdateWorldTree(r.index);
      if (r.kind == HMI_REF_STATIC && validSobj(r.index)) nuvraUpdateWorld(r.kind, r.index);
    }
    recomputeChildren(o);
  }
  bool any = childrenUnion(o, &kids, nullptr);
  if (!any) {
    // The world goes back first, since t may point to it and is used by the next call.
    if (turned) o.world = savedWorld;
    rectWithWidth(t, zero20, 0, out);
    return;
  }
  // The far edge is the last pixel inside: a width of 100 spans 0..99. Sizes of zero or less
  // collapse to a point.
  const NuvraFixed w = k.width > 0 ? nuvraWShl(k.width - 1, 14) : 0;
  const NuvraFixed h = k.height > 0 ? nuvraWShl(k.height - 1, 14) : 0;
  const NuvraFixed offX = nuvraWShl(k.xOffset, 14), offY = nuvraWShl(k.yOffset, 14);
  NuvraFixed fx0, fy0, fx1, fy1;
  if (turned) {
    // Window corners in the clip's own (unscrolled) coordinates.
    const NuvraFixed cx[4] = {nuvraWShl(kids.x0, 14), nuvraWAdd(nuvraWShl(kids.x0, 14), w),
                              nuvraWAdd(nuvraWShl(kids.x0, 14), w), nuvraWShl(kids.x0, 14)};
    const NuvraFixed cy[4] = {nuvraWShl(kids.y0, 14), nuvraWShl(kids.y0, 14), nuvraWAdd(nuvraWShl(kids.y0, 14), h),
                              nuvraWAdd(nuvraWShl(kids.y0, 14), h)};
    // This must come before the mapping below, which would otherwise run through the temporary
    // identity whenever t points to o.world.
    o.world = savedWorld;
    fx0 = fy0 = fx1 = fy1 = 0;
    for (int i = 0; i < 4; ++i) {
      NuvraFixed x, y;
      nuvraTransformMapFixedPoint(t, nuvraWAdd(cx[i], offX), nuvraWAdd(cy[i], offY), &x, &y);
      if (i == 0 || x < fx0) fx0 = x;
      if (i == 0 || x > fx1) fx1 = x;
      if (i == 0 || y < fy0) fy0 = y;
      if (i == 0 || y > fy1) fy1 = y;
    }
    // The children still hold worlds and boxes from the identity pass, so both are rebuilt, worlds
    // first.
    for (int32_t c = 0; o.firstChild >= 0 && c < o.childCount; ++c) {
      int32_t at = o.firstChild + c;
      if (at >= hmi_children_count) break;
      const HmiObjRef& r = hmi_children[at];
      if (r.kind == HMI_REF_DYNAMIC && validDobj(r.index)) nuvraUpdateWorldTree(r.index);
      if (r.kind == HMI_REF_STATIC && validSobj(r.index)) nuvraUpdateWorld(r.kind, r.index);
    }
    recomputeChildren(o);
  } else {
    // The content is drawn scrolled by the offset; the window is not.
    NuvraFixed backX, backY, mw, mh;
    // With the children's union starting at x 80, an offset of 20 and a width of 50, the identity
    // gives 100..149. A mirrored axis makes the mapped size negative, so the start is taken from
    // the far side and the edges are sorted afterwards.
    nuvraTransformMapVector(t, offX, offY, &backX, &backY);
    nuvraTransformMapVector(t, w, h, &mw, &mh);
    NuvraFixed sx = nuvraWAdd(nuvraWShl(mw < 0 ? kids.x1 : kids.x0, 14), backX);
    NuvraFixed sy = nuvraWAdd(nuvraWShl(mh < 0 ? kids.y1 : kids.y0, 14), backY);
    NuvraFixed ex = nuvraWAdd(sx, mw), ey = nuvraWAdd(sy, mh);
    fx0 = sx < ex ? sx : ex;
    fx1 = sx < ex ? ex : sx;
    fy0 = sy < ey ? sy : ey;
    fy1 = sy < ey ? ey : sy;
  }
  // Written last because recomputing the children may have left their own edges in these globals,
  // while nuvraFloatExtent expects those of the window.
  if (NuvraFloatExtent != 0) {
    NuvraExtentX0 = fx0;
    NuvraExtentY0 = fy0;
    NuvraExtentX1 = fx1;
    NuvraExtentY1 = fy1;
  }
  int16_t px[4];
  nuvraFixRectToPixels(fx0, fy0, fx1, fy1, px);
  *out = HmiExtent{px[0], px[1], px[2], px[3]};
}

// Computes a box without storing it. typeIndex selects the record in the table of the type; kind
// and index name the object, needed for its brush, stored box or children. An invalid reference or
// record leaves zeros, except for images.
void nuvraObjectBox(int32_t type, int32_t typeIndex, int32_t kind, int32_t index, const NuvraTransform* t,
                    HmiExtent* out) {
  *out = HmiExtent{0, 0, 0, 0};
  if (!validRef(kind, index)) return;
  switch (type) {
    case HMI_TYPE_LINE: {
      if (typeIndex < 0 || typeIndex >= hmi_lines_count) return;
      const HmiLine& l = hmi_lines[typeIndex];
      if (l.pointCount <= 0 || l.firstCoord < 0 || l.firstCoord + l.pointCount > hmi_coords_count) return;
      int16_t r[4] = {hmi_coords[l.firstCoord].x, hmi_coords[l.firstCoord].y, hmi_coords[l.firstCoord].x,
                      hmi_coords[l.firstCoord].y};
      // The points are bounded before mapping, so under a rotation the box can be larger than the
      // line itself needs.
      for (int32_t i = 1; i < l.pointCount; ++i) {
        const HmiCoord& p = hmi_coords[l.firstCoord + i];
        if (p.x < r[0]) r[0] = p.x;
        if (p.y < r[1]) r[1] = p.y;
        if (p.x > r[2]) r[2] = p.x;
        if (p.y > r[3]) r[3] = p.y;
      }
      rectWithWidth(t, r, nuvraObjectLineWidth(kind, index), out);
      return;
    }
    case HMI_TYPE_RECT: {
      if (typeIndex < 0 || typeIndex >= hmi_rects_count) return;
      const HmiRect& q = hmi_rects[typeIndex];
      const int16_t r[4] = {q.x0, q.y0, q.x1, q.y1};
      rectWithWidth(t, r, nuvraObjectLineWidth(kind, index), out);
      return;
    }
    case HMI_TYPE_LABEL: {
      if (typeIndex < 0 || typeIndex >= hmi_labels_count) return;
      const HmiExtent& b = hmi_labels[typeIndex].box;
      const int16_t r[4] = {b.x0, b.y0, b.x1, b.y1};
      rectWithWidth(t, r, 0, out);
      return;
    }
    case HMI_TYPE_TEXTIO: {
      if (typeIndex < 0 || typeIndex >= hmi_textios_count) return;
      int32_t label = hmi_textios[typeIndex].label;
      if (label < 0 || label >= hmi_labels_count) return;
      const HmiExtent& b = hmi_labels[label].box;
      const int16_t r[4] = {b.x0, b.y0, b.x1, b.y1};
      rectWithWidth(t, r, 0, out);
      return;
    }
    case HMI_TYPE_RASTER:
      if (typeIndex < 0 || typeIndex >= hmi_rasters_count) return;
      rasterBox(typeIndex, t, out);
      return;
    // Starting from the stored box keeps the previous extent when there is no usable slot or the
    // picture cannot be loaded. Loading is tried only while both slot dimensions are zero.
    case HMI_TYPE_IMAGE: {
      *out = storedBox(kind, index);
      if (typeIndex < 0 || typeIndex >= hmi_imageobjs_count) return;
      int32_t slot = hmi_imageobjs[typeIndex].slot;
      if (slot < 0 || slot >= hmi_rasters_count) return;
      if (hmi_rasters[slot].width == 0 && hmi_rasters[slot].height == 0 && nuvraLoadImageSlot(typeIndex) == 0) return;
      rasterBox(slot, t, out);
      return;
    }
    case HMI_TYPE_CLIP:
      if (kind != HMI_REF_DYNAMIC) return;
      clipWindow(index, t, out);
      return;
    // The children's boxes are already in pixels, so t matters only for an empty group, which
    // shrinks to its mapped origin.
    case HMI_TYPE_GROUP: {
      if (kind != HMI_REF_DYNAMIC) return;
      if (!childrenUnion(hmi_dobjs[index], out, nullptr)) {
        const int16_t zero[4] = {0, 0, 0, 0};
        rectWithWidth(t, zero, 0, out);
      }
      return;
    }
    default:
      return;
  }
}

// Recomputes and stores the box of the object and of the children below it, using the worlds as
// they stand. It does not update the transforms.
void nuvraComputeObjectExtent(int32_t kind, int32_t index, HmiExtent* out) {
  *out = HmiExtent{0, 0, 0, 0};
  if (!validRef(kind, index)) return;
  if (kind == HMI_REF_STATIC) {
    const HmiSobjc& c = hmi_sobjsc[index];
    nuvraObjectBox(c.type, c.index, kind, index, &hmi_sobjs[index].world, out);
    hmi_sobjs[index].box = *out;
    return;
  }
  HmiDobj& o = hmi_dobjs[index];
  if (o.type == HMI_TYPE_GROUP) {
    bool any = false;
    for (int32_t c = 0; o.firstChild >= 0 && c < o.childCount; ++c) {
      int32_t at = o.firstChild + c;
      if (at >= hmi_children_count) break;
      const HmiObjRef r = hmi_children[at];
      if (!validRef(r.kind, r.index)) continue;
      HmiExtent b;
      nuvraComputeObjectExtent(r.kind, r.index, &b);
      if (!any) {
        *out = b;
        any = true;
      } else {
        unite(out, b);
      }
    }
    if (!any) {
      const int16_t zero[4] = {0, 0, 0, 0};
      rectWithWidth(&o.world, zero, 0, out);
    }
    o.box = *out;
    return;
  }
  // clipWindow reads the stored boxes of the children, so these are refreshed first.
  if (o.type == HMI_TYPE_CLIP) recomputeChildren(o);
  nuvraObjectBox(o.type, o.index, kind, index, &o.world, out);
  o.box = *out;
}

void nuvraRecomputeOwnBox(int32_t index) {
  if (!validDobj(index)) return;
  HmiDobj& o = hmi_dobjs[index];
  HmiExtent b;
  if (o.type == HMI_TYPE_GROUP) {
    if (!childrenUnion(o, &b, nullptr)) {
      const int16_t zero[4] = {0, 0, 0, 0};
      rectWithWidth(&o.world, zero, 0, &b);
    }
  } else {
    nuvraObjectBox(o.type, o.index, HMI_REF_DYNAMIC, index, &o.world, &b);
  }
  o.box = b;
}

// Starts with the object itself, as each parent's union reads the box its child has just stored.
void nuvraUpdateExtentUp(int32_t index) {
  // Bounded by the object count so that a broken parent chain cannot loop.
  for (int32_t steps = 0; validDobj(index) && steps <= hmi_dobjs_count; ++steps) {
    nuvraRecomputeOwnBox(index);
    index = hmi_dobjs[index].parent;
  }
}

// Does the work of nuvraComputeObjectExtent but also returns unrounded edges in f. Groups need
// their own union of these, because the globals hold only the latest rect mapped.
static void floatExtent(int32_t kind, int32_t index, HmiExtent* out, NuvraFixed f[4]) {
  if (kind == HMI_REF_DYNAMIC && hmi_dobjs[index].type == HMI_TYPE_GROUP) {
    HmiDobj& o = hmi_dobjs[index];
    bool any = false;
    for (int32_t c = 0; o.firstChild >= 0 && c < o.childCount; ++c) {
      int32_t at = o.firstChild + c;
      if (at >= hmi_children_count) break;
      const HmiObjRef r = hmi_children[at];
      if (!validRef(r.kind, r.index)) continue;
      HmiExtent b;
      NuvraFixed g[4];
      floatExtent(r.kind, r.index, &b, g);
      if (!any) {
        *out = b;
        for (int i = 0; i < 4; ++i) f[i] = g[i];
        any = true;
      } else {
        unite(out, b);
        if (g[0] < f[0]) f[0] = g[0];
        if (g[1] < f[1]) f[1] = g[1];
        if (g[2] > f[2]) f[2] = g[2];
        if (g[3] > f[3]) f[3] = g[3];
      }
    }
    if (any) {
      o.box = *out;
      return;
    }
  }
  // Leaves, clips and empty groups end here. The edges read below exclude the line width and the
  // raster margin, which are applied only to the pixel box.
  nuvraComputeObjectExtent(kind, index, out);
  f[0] = NuvraExtentX0;
  f[1] = NuvraExtentY0;
  f[2] = NuvraExtentX1;
  f[3] = NuvraExtentY1;
}

// Sets the flag for the whole recursion and restores it afterwards. The objects' stored boxes are
// updated as well; an invalid reference yields zeros.
void nuvraFloatExtent(int32_t kind, int32_t index, HmiExtent* out, NuvraFixed* x0, NuvraFixed* y0, NuvraFixed* x1,
                      NuvraFixed* y1) {
  *out = HmiExtent{0, 0, 0, 0};
  NuvraFixed f[4] = {0, 0, 0, 0};
  if (validRef(kind, index)) {
    int32_t saved = NuvraFloatExtent;
    NuvraFloatExtent = 1;
    floatExtent(kind, index, out, f);
    NuvraFloatExtent = saved;
  }
  *x0 = f[0];
  *y0 = f[1];
  *x1 = f[2];
  *y1 = f[3];
}

// The parent's world must already be current. A static object has no stored local transform, so it
// is assembled from a base matrix, if its index is valid, and the object's own position and
// rotation centre.
void nuvraUpdateWorld(int32_t kind, int32_t index) {
  if (!validRef(kind, index)) return;
  if (kind == HMI_REF_DYNAMIC) {
    HmiDobj& o = hmi_dobjs[index];
    o.world = o.local;
    if (validDobj(o.parent)) nuvraTransformPostMultiply(&o.world, &hmi_dobjs[o.parent].world);
    return;
  }
  HmiSobj& s = hmi_sobjs[index];
  const HmiSobjc& c = hmi_sobjsc[index];
  NuvraTransform t;
  nuvraTransformIdentity(&t);
  if (c.basetrans >= 0 && c.basetrans < hmi_basetrans_count) {
    const HmiBasetrans& b = hmi_basetrans[c.basetrans];
    t.a = b.a;
    t.b = b.b;
    t.c = b.c;
    t.d = b.d;
    t.angle = b.rotation;
  }
  t.tx = s.tx;
  t.ty = s.ty;
  t.px = s.rotCentreX;
  t.py = s.rotCentreY;
  if (validDobj(s.parent)) nuvraTransformPostMultiply(&t, &hmi_dobjs[s.parent].world);
  s.world = t;
}

// Updates the object before its children, since they multiply by its world. A proper tree cannot
// be deeper than the object count, so the depth test ends a walk through a cyclic child list.
static void updateWorldTree(int32_t index, int32_t depth) {
  if (!validDobj(index) || depth > hmi_dobjs_count) return;
  nuvraUpdateWorld(HMI_REF_DYNAMIC, index);
  const HmiDobj& o = hmi_dobjs[index];
  for (int32_t c = 0; o.firstChild >= 0 && c < o.childCount; ++c) {
    int32_t at = o.firstChild + c;
    if (at >= hmi_children_count) break;
    const HmiObjRef& r = hmi_children[at];
    if (r.index == -1) continue;
    if (r.kind == HMI_REF_DYNAMIC) {
      updateWorldTree(r.index, depth + 1);
    } else {
      nuvraUpdateWorld(r.kind, r.index);
    }
  }
}

void nuvraUpdateWorldTree(int32_t index) { updateWorldTree(index, 0); }
