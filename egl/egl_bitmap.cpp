// Bitmaps, alpha maps, lock and delete lists, work bitmaps and bitmap drawing.
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "egl/egl.h"

// Builds bitmaps from pixel data and records the engine commands that draw them into a layer's
// back buffer. Drawing locks the bitmap to the current render list, and the lock lasts until
// egl_ListUnlockImages runs for that list. Freeing a locked bitmap puts it on a delete list, which
// egl_PurgeDeleteList empties as the locks drop to zero. Three work bitmaps, created on first use,
// back the cases that one blend can't do: a solid colour under an alpha map, a uniform alpha
// plane, and a scratch copy of the background.
EglBitmap* eglScratchBmp = nullptr;
EglBitmap* eglBlendBmp = nullptr;
EglBitmap* eglColorBmp = nullptr;
uint32_t eglColorBmpColor = 0xFFFFFFFFu;

const EglDesign& egl_design_ref();

static EglBitmap** egl_del = nullptr;
static int32_t egl_del_count = 0;
static int32_t egl_del_slots = 0;

// End mark for a lock array, an all-ones pointer that can't be confused with the null of an empty
// slot.
static EglBitmap* const EGL_LOCK_END = reinterpret_cast<EglBitmap*>(~uintptr_t{0});

// Reserves room for the whole command before writing, so a full list never receives part of one.
// Returns -1 when the reservation fails.
static int egl_emit(EglGC* gc, std::initializer_list<uint32_t> words) {
  EglCommandWord* w = egl_ListReserve(gc->list, int32_t(words.size()));
  if (!w) return -1;
  for (uint32_t v : words) *w++ = v;
  return 0;
}

// Packs a pair into one word, x in bits 0 to 11 and y in bits 16 to 27: (3, 2) gives 0x00020003.
// Higher bits are cut off, so values have to stay within 0 to 4095.
static uint32_t egl_pack12(int x, int y) { return (uint32_t(x) & 0xFFF) | (uint32_t(y) & 0xFFF) << 16; }

// The parentheses after the type zero the record, so planes start null and strides, kind and
// alpha_only_free start at 0. The callers count on that when they fill in just one plane.
static EglBitmap* egl_new_bitmap(int32_t w, int32_t h) {
  EglBitmap* b = new (std::nothrow) EglBitmap();
  if (!b) return nullptr;
  b->width = w;
  b->height = h;
  b->lock_count.store(0);
  return b;
}

// Frees the planes and the record at once, so no list may still hold a lock on the bitmap. The
// colour plane is left alone when alpha_only_free is set.
static void egl_destroy(EglBitmap* b) {
  if (!b) return;
  if (!b->alpha_only_free) drv_mem_free(b->colour);
  drv_mem_free(b->alpha);
  delete b;
}

// Computes the size in 64 bits so that a large stride times height can't wrap to a small block.
// The limit 0xFFFFFFC0 is the largest multiple of 64 that fits in 32 bits, since block sizes are
// multiples of 64.
static DrvMemBlock* egl_plane(int64_t stride, int64_t height) {
  const int64_t size = stride * height;
  if (size <= 0 || size > 0xFFFFFFC0LL) return nullptr;
  return drv_mem_alloc(uint32_t(size));
}

// ---- Creation ----------------------------------------------------------------
EglBitmap* egl_CreateBitmap(EglBitmapDesc* desc) {
  if (!desc || desc->width < 1 || desc->height < 1) return nullptr;
  // A stride shorter than a row would let the engine read past the plane.
  if (int64_t(desc->stride) < int64_t(desc->width) * 2) return nullptr;
  EglBitmap* b = egl_new_bitmap(desc->width, desc->height);
  if (!b) return nullptr;
  b->colour_stride = desc->stride;
  b->colour = egl_plane(desc->stride, desc->height);
  if (!b->colour) {
    delete b;
    return nullptr;
  }
  // The caller writes its pixels straight into the plane through this pointer, which is valid as
  // long as the bitmap is.
  desc->pixels = b->colour->virt;
  return b;
}

// Makes an alpha-only bitmap: mode 0 expands a one-bit mask to 0 or 255, mode 1 fills the plane
// with value and needs no bits. The colour work bitmap is created first because drawing an
// alpha-only bitmap on a 16-bit layer depends on it.
EglBitmap* egl_CreateAlphaMap(DrvDisplayInfo*, const EglMask* mask, int mode, int value) {
  if (!egl_GetColorBmp() || !mask || mask->width < 1 || mask->height < 1) return nullptr;
  EglBitmap* b = egl_new_bitmap(mask->width, mask->height);
  if (!b) return nullptr;
  // Rounds the row up to 8 bytes: a width of 13 gives a stride of 16.
  b->alpha_stride = (mask->width + 7) & ~7;
  b->alpha = egl_plane(b->alpha_stride, mask->height);
  if (!b->alpha || (mode != 0 && mode != 1) || (mode == 0 && !mask->bits)) {
    egl_destroy(b);
    return nullptr;
  }
  auto* a = static_cast<uint8_t*>(b->alpha->virt);
  for (int32_t y = 0; y < mask->height; ++y) {
    uint8_t* row = a + int64_t(y) * b->alpha_stride;
    for (int32_t x = 0; x < mask->width; ++x) {
      if (mode == 1) {
        row[x] = uint8_t(value);
      } else {
        // With a bit_stride of 16, pixel (3, 1) is bit 19, which is byte 2 and mask 0x80 >> 3 =
        // 0x10.
        const int64_t bit = int64_t(y) * mask->bit_stride + x;
        row[x] = (mask->bits[bit >> 3] & (0x80 >> (bit & 7))) ? 255 : 0;
      }
    }
  }
  return b;
}

// Packs to ARGB1555 with the top bit set: (255, 128, 0) gives 0x8000 + 0x7C00 + 0x200 = 0xFE00.
// Even black becomes 0x8000, so no converted pixel equals the 0 that egl_CombineColorAndMask
// writes for masked-out ones.
static uint16_t egl_rgb(uint32_t r, uint32_t g, uint32_t b) {
  return uint16_t(0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// Converts an image into the planes that the current layer can use, so a layer must be selected
// first. A 16-bit layer gets colour, plus alpha if the source has it; a byte layer gets the alpha
// plane alone. A source of plain alpha bytes gives an alpha plane on either layer.
EglBitmap* egl_CreateImageBitmap(DrvDisplayInfo*, const EglImageDesc* d, int flags) {
  EglGC* gc = egl_GetGC();
  if (flags != 0 || !gc->layer || !egl_GetColorBmp() || !d || !d->pixels) return nullptr;
  if (d->width < 1 || d->height < 1 || d->row_length < d->width) return nullptr;
  const bool byte_layer = gc->layer->format == 1;
  const int32_t w = d->width, h = d->height;
  // Both strides are in bytes and rounded up to 8: a width of 5 gives 16 for colour and 8 for
  // alpha.
  const int32_t cs = (w * 2 + 7) & ~7, as = (w + 7) & ~7;
  bool want_colour = false, want_alpha = false;
  int kind = 0;  // 1 BGRA, 2 palette, 3 RGB, 4 alpha bytes
  if (d->pixel_kind == 3 && d->index_bits == 0) {
    kind = 1;
  } else if (d->pixel_kind == 3 && d->index_bits == 8 && d->palette) {
    kind = 2;
  } else if (d->pixel_kind == 5 && d->index_bits == 0) {
    kind = 3;
  } else if (d->pixel_kind == 7 && d->index_bits == 0) {
    kind = 4;
  } else {
    return nullptr;
  }
  if (kind == 1 || kind == 2) {
    want_colour = !byte_layer;
    want_alpha = true;
  } else if (kind == 3) {
    want_colour = !byte_layer;
    // RGB has no alpha of its own. On a byte layer the red value takes its place, and on a 16-bit
    // layer the bitmap is opaque and needs no alpha plane.
    want_alpha = byte_layer;
  } else {
    want_alpha = true;
  }
  EglBitmap* b = egl_new_bitmap(w, h);
  if (!b) return nullptr;
  if (want_colour) {
    b->colour_stride = cs;
    b->colour = egl_plane(cs, h);
    if (!b->colour) { egl_destroy(b); return nullptr; }
  }
  if (want_alpha) {
    b->alpha_stride = as;
    b->alpha = egl_plane(as, h);
    if (!b->alpha) { egl_destroy(b); return nullptr; }
  }
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* crow = b->colour ? reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(b->colour->virt) + int64_t(y) * cs) : nullptr;
    uint8_t* arow = b->alpha ? static_cast<uint8_t*>(b->alpha->virt) + int64_t(y) * as : nullptr;
    // Source rows are row_length pixels apart, which may exceed the width; the pixels between are
    // skipped.
    const int64_t row = int64_t(y) * d->row_length;
    for (int32_t x = 0; x < w; ++x) {
      uint32_t r = 0, g = 0, bl = 0, a = 0;
      if (kind == 1) {
        const uint8_t* p = d->pixels + (row + x) * 4;
        bl = p[0]; g = p[1]; r = p[2]; a = p[3];
      } else if (kind == 2) {
        const uint8_t i = d->pixels[row + x];
        // An index beyond the palette reads as transparent black.
        const uint32_t e = i < d->palette_count ? d->palette[i] : 0;
        r = (e >> 16) & 0xFF; g = (e >> 8) & 0xFF; bl = e & 0xFF; a = e >> 24;
      } else if (kind == 3) {
        const uint8_t* p = d->pixels + (row + x) * 3;
        r = p[0]; g = p[1]; bl = p[2];
        a = r;
      } else {
        a = d->pixels[row + x];
      }
      if (crow) crow[x] = egl_rgb(r, g, bl);
      if (arow) arow[x] = uint8_t(a);
    }
  }
  return b;
}

// Cuts a mask out of a bitmap in place and returns a new record that owns the planes. With an
// alpha plane, bytes under a zero mask byte are cleared; without one, the colour pixels become 0
// and the result is marked keyed. Both inputs are deleted on success, so the caller must drop its
// pointers to them and neither may be locked by a list.
EglBitmap* egl_CombineColorAndMask(DrvDisplayInfo*, EglBitmap* c, EglBitmap* m) {
  if (!c || !m || !m->alpha) return nullptr;
  EglBitmap* b = egl_new_bitmap(c->width, c->height);
  if (!b) return nullptr;
  b->colour_stride = c->colour_stride;
  b->colour = c->colour;
  const auto* mb = static_cast<const uint8_t*>(m->alpha->virt);
  const int64_t msize = m->alpha->size;
  if (c->alpha) {
    b->alpha = c->alpha;
    // The mask's stride is taken only while it still fits the plane.
    const bool fits = int64_t(m->alpha_stride) * c->height <= int64_t(c->alpha->size);
    b->alpha_stride = fits ? m->alpha_stride : c->alpha_stride;
    auto* a = static_cast<uint8_t*>(c->alpha->virt);
    // The planes may differ in size, so the walk stops at the shorter one.
    const int64_t n = int64_t(c->alpha->size) < msize ? int64_t(c->alpha->size) : msize;
    for (int64_t i = 0; i < n; ++i)
      if (mb[i] == 0) a[i] = 0;
  } else if (c->colour) {
    b->kind = EGL_BMP_KEYED;
    auto* px = static_cast<uint8_t*>(c->colour->virt);
    for (int32_t y = 0; y < c->height; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(px + int64_t(y) * c->colour_stride);
      for (int32_t x = 0; x < c->width; ++x) {
        const int64_t i = int64_t(y) * m->alpha_stride + x;
        // Beyond the mask counts as masked out.
        if (i >= msize || x >= m->alpha_stride || mb[i] == 0) row[x] = 0;
      }
    }
  }
  // The mask's alpha plane has been applied and is released here, while the planes of c live on in
  // b.
  drv_mem_free(m->alpha);
  delete m;
  delete c;
  return b;
}

// ---- Freeing --------------------------------------------------------------------
static bool egl_listed_for_delete(const EglBitmap* b) {
  // Tells whether b waits on the delete list. It compares pointers without reading b.
  for (int32_t i = 0; i < egl_del_count; ++i)
    if (egl_del[i] == b) return true;
  return false;
}

// Destroys the bitmap at once when no list has it locked and otherwise hands it to
// egl_DeferDelete. Either way the caller must not use the pointer again.
int egl_FreeBitmap(DrvDisplayInfo*, EglBitmap* b) {
  if (!b) return 0;
  // Listed already (freed while a list read it): the purge frees it, once.
  if (egl_listed_for_delete(b)) return 0;
  // The acquire pairs with the release in egl_ListUnlockImages, so a count of 0 seen here means
  // that whatever came before the unlock is visible too.
  if (b->lock_count.load(std::memory_order_acquire) == 0)
    egl_destroy(b);
  else
    egl_DeferDelete(b);
  return 0;
}
int egl_FreeRasterBitmap(DrvDisplayInfo* display, EglBitmap* b) { return egl_FreeBitmap(display, b); }
// Frees the record and alpha plane but keeps the colour plane, which the caller must own through
// some other pointer. The flag is set before the free because egl_destroy may run at once or not
// until a later purge.
int egl_FreeAlphaBitmap(DrvDisplayInfo* display, EglBitmap* b) {
  if (!b) return 0;
  b->alpha_only_free = 1;
  return egl_FreeBitmap(display, b);
}

// Appends a bitmap to the delete list, which grows by 10 slots at a time. A bitmap already listed
// is not added again, since a second entry would be destroyed twice. A null bitmap just makes sure
// the array exists.
int egl_DeferDelete(EglBitmap* b) {
  if (!egl_del) {
    egl_del = static_cast<EglBitmap**>(std::calloc(10, sizeof(EglBitmap*)));
    if (!egl_del) {
      eglMessage("ERROR - Out of memory -- Cannot create image delete list!");
      return -1;
    }
    egl_del_slots = 10;
    egl_del_count = 0;
  }
  if (!b || egl_listed_for_delete(b)) return 0;
  if (egl_del_count == egl_del_slots) {
    // The result goes to a separate pointer because a failed realloc leaves the old array valid
    // and still in use.
    auto* grown = static_cast<EglBitmap**>(std::realloc(egl_del, size_t(egl_del_slots + 10) * sizeof(EglBitmap*)));
    if (!grown) {
      eglMessage("ERROR - Out of memory -- Cannot create image delete list!");
      return -1;
    }
    std::memset(grown + egl_del_slots, 0, 10 * sizeof(EglBitmap*));
    egl_del = grown;
    egl_del_slots += 10;
  }
  egl_del[egl_del_count++] = b;
  return 0;
}

// Destroys each listed bitmap whose locks are gone and closes the gaps in place. For entries A, B,
// C with B still locked, B moves to slot 0 and the count becomes 1.
void egl_PurgeDeleteList(void) {
  int32_t kept = 0;
  for (int32_t i = 0; i < egl_del_count; ++i) {
    EglBitmap* b = egl_del[i];
    if (b->lock_count.load(std::memory_order_acquire) == 0)
      egl_destroy(b);
    else
      egl_del[kept++] = b;
  }
  for (int32_t i = kept; i < egl_del_count; ++i) egl_del[i] = nullptr;
  egl_del_count = kept;
}

int egl_DeleteListCount(void) { return egl_del_count; }

// Drops the array but not the bitmaps still in it, so egl_PurgeDeleteList has to run first, once
// the locks are released.
void egl_FreeDeleteList(void) {
  std::free(egl_del);
  egl_del = nullptr;
  egl_del_count = egl_del_slots = 0;
}

// Records that the list reads b and raises its lock count, which keeps egl_FreeBitmap from
// releasing the planes too early. It must succeed before commands that name the bitmap are
// emitted. On failure the count is unchanged.
int egl_LockImage(EglRenderList* list, EglBitmap* b) {
  if (!list || !b) return -1;
  if (!list->locks) {
    list->locks = static_cast<EglBitmap**>(std::calloc(100, sizeof(EglBitmap*)));
    if (!list->locks) {
      eglMessage("ERROR - Out of memory -- Cannot create image lock list!");
      return -1;
    }
    list->lock_slots = 100;
    list->locks[99] = EGL_LOCK_END;
    list->lock_count = 0;
  }
  // The end mark sits in the last slot, so after 99 locks lock_count is 99 and points at it; the
  // array then grows by 100.
  if (list->locks[list->lock_count] == EGL_LOCK_END) {
    const int32_t slots = list->lock_slots + 100;
    auto* grown = static_cast<EglBitmap**>(std::realloc(list->locks, size_t(slots) * sizeof(EglBitmap*)));
    if (!grown) {
      eglMessage("ERROR - Out of memory -- Cannot create image lock list!");
      return -1;
    }
    std::memset(grown + list->lock_slots, 0, 100 * sizeof(EglBitmap*));
    // The old end mark turns into an ordinary slot and the new last one takes over: growing from
    // 100 to 200 frees slot 99 and marks slot 199.
    grown[list->lock_slots - 1] = nullptr;
    grown[slots - 1] = EGL_LOCK_END;
    list->locks = grown;
    list->lock_slots = slots;
  }
  list->locks[list->lock_count++] = b;
  b->lock_count.fetch_add(1, std::memory_order_acq_rel);
  return 0;
}

// Gives back one lock for each entry, so a bitmap listed twice drops by two. The array is kept for
// the list's next use. This may run only when the engine has finished with the list, because a
// bitmap at 0 can be freed at once.
void egl_ListUnlockImages(EglRenderList* list) {
  for (int32_t i = list->lock_count - 1; i >= 0; --i) list->locks[i]->lock_count.fetch_sub(1, std::memory_order_acq_rel);
  list->lock_count = 0;
}

// ---- Work bitmaps -------------------------------------------------------------
EglBitmap* egl_GetScratchBmp(void) {
  if (eglScratchBmp) return eglScratchBmp;
  EglBitmap* b = egl_new_bitmap(0, 0);
  if (!b) {
    eglMessage("ERROR - Unabled to create scratch bitmap!");
    return nullptr;
  }
  b->colour = drv_mem_alloc(EGL_SCRATCH_BYTES);
  if (!b->colour) {
    delete b;
    return nullptr;
  }
  return eglScratchBmp = b;
}

// Returns the shared bitmap for uniform alpha. It owns an alpha plane only; egl_DrawBitmap lends
// it a colour plane for the length of one blend.
EglBitmap* egl_GetBlendBmp(void) {
  if (eglBlendBmp) return eglBlendBmp;
  EglBitmap* b = egl_new_bitmap(0, 0);
  if (!b) {
    eglMessage("ERROR - Unabled to create blend bitmap!");
    return nullptr;
  }
  b->alpha = drv_mem_alloc(EGL_BLEND_BYTES);
  if (!b->alpha) {
    delete b;
    return nullptr;
  }
  return eglBlendBmp = b;
}

// Returns the solid-colour bitmap that alpha maps are drawn through, sized for the design's
// largest glyph. The size is read at creation alone, so the design must be set before the first
// call.
EglBitmap* egl_GetColorBmp(void) {
  if (eglColorBmp) return eglColorBmp;
  const EglDesign& d = egl_design_ref();
  const int32_t w = d.font_max_width < 1 ? 1 : d.font_max_width;
  const int32_t h = d.font_max_height < 1 ? 1 : d.font_max_height;
  EglBitmap* b = egl_new_bitmap(w, h);
  if (!b) {
    eglMessage("ERROR - Unabled to create color bitmap!");
    return nullptr;
  }
  // Rounds rows up to 64 bytes: a width of 20 gives a stride of 64.
  b->colour_stride = (w * 2 + 63) & ~63;
  b->colour = egl_plane(b->colour_stride, h);
  if (!b->colour) {
    delete b;
    return nullptr;
  }
  // The new plane has no colour in it yet, so the remembered colour is reset to make the next
  // alpha map fill it.
  eglColorBmpColor = 0xFFFFFFFFu;
  return eglColorBmp = b;
}

void egl_FreeScratchBmp(void) { egl_destroy(eglScratchBmp); eglScratchBmp = nullptr; }
// Clears the colour pointer before destroying, because that plane belongs to the bitmap it was
// lent by and would otherwise be freed twice.
void egl_FreeBlendBmp(void) {
  if (eglBlendBmp) eglBlendBmp->colour = nullptr;  // only ever borrowed
  egl_destroy(eglBlendBmp);
  eglBlendBmp = nullptr;
}
void egl_FreeColorBmp(void) { egl_destroy(eglColorBmp); eglColorBmp = nullptr; }

// ---- Drawing -------------------------------------------------------------------
struct EglDest {
  uint32_t phys;
  uint32_t format;
  uint32_t stride;  // bytes
};

// Emits a plain rectangle copy. Strides are in units of the surface's pixels: bytes for byte
// planes, bytes / 2 for 16-bit ones.
static int egl_copy(EglGC* gc, uint32_t src, uint32_t ss, int sx, int sy, uint32_t dst, uint32_t ds, int dx, int dy,
                    int w, int h) {
  return egl_emit(gc, {0x0F440000u, src & 0x3FFFFFF, ss, egl_pack12(sx, sy), dst & 0x3FFFFFF, ds, egl_pack12(dx, dy),
                       egl_pack12(w, h)});
}

// Blends a colour plane into dst through an alpha plane. The source corners are inclusive, hence
// the + 1 in the size. The target is set first, since callers may have pointed it at a work
// bitmap.
static int egl_DrawAlphaBlend(EglGC* gc, const EglDest& dst, const DrvMemBlock* colour, int32_t colour_stride,
                              const DrvMemBlock* alpha, int32_t alpha_stride, int sx, int sy, int sx1, int sy1, int dx,
                              int dy) {
  if (egl_CmdTarget(dst.phys, dst.format, dst.stride) != 0) return -1;
  int ax = sx, ay = sy;
  const uint32_t r = alpha->phys & 63;
  // The command takes the alpha address in steps of 64 bytes, so the remainder is turned into a
  // pixel offset. A remainder of 32 with a stride of 24 moves the start by 8 columns and 1 row.
  if (r != 0 && alpha_stride > 0) {
    ax = sx + int(r % uint32_t(alpha_stride));
    ay = sy + int(r / uint32_t(alpha_stride));
  }
  return egl_emit(gc, {0xF101011Du, alpha->phys & 0x3FFFFC0, 0x1F000000u, colour->phys & 0x3FFFFFF,
                       uint32_t(colour_stride / 2), egl_pack12(sx, sy), uint32_t(alpha_stride), egl_pack12(ax, ay),
                       egl_pack12(dx, dy), egl_pack12(sx1 - sx + 1, sy1 - sy + 1)});
}

// Draws an alpha-only bitmap in the context's colour by using the colour work bitmap as the
// source. A map too large for that bitmap is refused with -1.
static int egl_DrawAlphaMap(EglGC* gc, const EglDest& dst, const EglBitmap* b, int sx, int sy, int sx1, int sy1,
                            int dx, int dy) {
  EglBitmap* cb = egl_GetColorBmp();
  if (!cb) return -1;
  const int64_t need = int64_t((b->width * 2 + 63) & ~63) * b->height;
  // The colour source is read with the work bitmap's own stride; every row
  // read must lie inside its plane too.
  const int64_t reach = int64_t(sy1) * cb->colour_stride + int64_t(sx1 + 1) * 2;
  if (need > int64_t(cb->colour->size) || reach > int64_t(cb->colour->size)) {
    eglMessage("ERROR - Insufficient space for alpha map colorization!");
    return -1;
  }
  // The plane is refilled only when the colour changes, so text in one colour costs one fill. The
  // fill precedes the blend in the list because the engine reads the plane when it reaches the
  // blend.
  if (gc->colour != eglColorBmpColor) {
    eglColorBmpColor = gc->colour;
    if (egl_CmdTarget(cb->colour->phys, 0, uint32_t(cb->colour_stride)) != 0) return -1;
    if (egl_CmdColor(gc->colour) != 0) return -1;
    if (egl_emit(gc, {0x09410000u, 0, egl_pack12(cb->colour_stride / 2, cb->height)}) != 0) return -1;
  }
  return egl_DrawAlphaBlend(gc, dst, cb->colour, cb->colour_stride, b->alpha, b->alpha_stride, sx, sy, sx1, sy1, dx,
                            dy);
}

// Rounds 14-bit fixed point to whole pixels, with halves going away from zero: 24576 (1.5) gives 2
// and -24576 gives -2. Negating first avoids the downward bias of shifting a negative value.
static int32_t egl_round_fixed(EglFixed v) { return v >= 0 ? (v + 8192) >> 14 : -((-v + 8192) >> 14); }

static bool egl_pow2(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Draws a bitmap by the cheapest route its planes, the layer format and the context allow: a
// textured quad for transforms and faded keyed bitmaps, a copy for opaque ones, a blend for those
// with alpha, and work bitmaps when the context alpha is below 255. Returns 0 when drawn or when
// there is nothing to draw, and -1 on failure. Commands emitted before a failure stay in the list.
int egl_DrawBitmap(EglGC* gc, EglBitmap* b, EglFixed x, EglFixed y, int, int, int, int, int) {
  if (gc->raster_mode != EGL_RASTER_COPY || gc->alpha == 0) return 0;
  EglLayer* L = gc->layer;
  if (!L || !gc->list) return -1;
  if (!b) return 0;
  const DrvMemBlock* back = L->buffers[L->back];
  // The source words carry only the low 26 address bits, so bit 26 is lost and has to be the same
  // for the image and the back buffer.
  if (b->colour && ((b->colour->phys ^ back->phys) & (1u << 26))) {
    eglMessage("ERROR - Segment mismatch between image and frame buffer!");
    return -1;
  }
  if (b->alpha && ((b->alpha->phys ^ back->phys) & (1u << 26))) {
    eglMessage("ERROR - Segment mismatch between alpha-map and frame buffer!");
    return -1;
  }
  // The lock comes before the first command that names the bitmap. It stays even if a later step
  // fails, until the list is unlocked.
  if (egl_LockImage(gc->list, b) != 0) return -1;
  const bool wide = L->format == 0;
  const bool keyed = (b->kind & EGL_BMP_KEYED) != 0;
  if (egl_CmdKeyMode(wide && keyed ? 2 : 0) != 0) return -1;
  const EglFixed* t = gc->transform;
  // A pure shift does not count as a transform; such a bitmap takes the cheaper paths and is
  // placed by x and y.
  const bool transformed = !(t[0] == 16384 && t[3] == 16384 && t[1] == 0 && t[2] == 0);
  const bool blended_key = gc->alpha != 255 && keyed;
  const EglDest dst{back->phys, L->format, L->stride};

  if (transformed || blended_key) {
    const DrvMemBlock* tex = wide ? b->colour : b->alpha;
    if (!tex) return 0;
    // The texture path accepts only sizes such as 16, 32 or 64; the copy and blend paths have no
    // such limit.
    if (!egl_pow2(b->width) || !egl_pow2(b->height)) {
      eglMessage("ERROR - Texture dimensions are not a power of two!");
      return -1;
    }
    const EglFixed W = b->width << 14, H = b->height << 14;
    if (egl_emit(gc, {0xF1010113u, tex->phys & 0x3FFFFFF, 0xF1010119u,
                      (uint32_t(b->width) & 0x1FFF) | (uint32_t(b->height) & 0x1FFF) << 16}) != 0)
      return -1;
    if (egl_CmdTarget(back->phys, L->format, L->stride) != 0) return -1;
    if (egl_CmdClipRect(gc->clip_y0, gc->clip_x0, gc->clip_x1, gc->clip_y1) != 0) return -1;
    if (egl_CmdBlendMode(gc->alpha == 255 && !keyed ? 0x20000600u : 0x20000680u) != 0) return -1;
    if (egl_CmdTextureMode((keyed ? 0x200000u : 0u) + (transformed ? 0x20u : 0u)) != 0) return -1;
    // Goes from 14 to 16 fraction bits: 16384 becomes 65536.
    auto q = [](EglFixed v) { return uint32_t(v) * 4u; };
    if (transformed) {
      auto mul = egl_design_ref().fix_mul;
      const EglFixed cu[4] = {0, W, W, 0}, cv[4] = {0, 0, H, H};
      EglFixed X[4], Y[4];
      for (int i = 0; i < 4; ++i) {
        // Each corner goes through the transform, and Y is then flipped from 0x440000, which is
        // 272.0. With a scale of 2, tx = 10 and ty = 20, the right top corner of a 16 by 16 bitmap
        // lands at X = 42, Y = 252, and the left bottom one at X = 10, Y = 220. The sums are
        // unsigned so that overflow wraps instead of being undefined.
        X[i] = EglFixed(uint32_t(mul(cu[i], t[0])) + uint32_t(mul(cv[i], t[2])) + uint32_t(t[4]));
        Y[i] = EglFixed(0x440000u - uint32_t(t[5]) - (uint32_t(mul(cu[i], t[1])) + uint32_t(mul(cv[i], t[3]))));
      }
      // Three words of setup, four corners of five words and three closing words make 26; the
      // count must follow a change to the sequence.
      EglCommandWord* w = egl_ListReserve(gc->list, 26);
      if (!w) return -1;
      *w++ = 0xF1012010u;
      *w++ = 0x28;
      *w++ = 0x21180000u;
      // Starts at the left bottom corner because the flip gives it the smaller Y, and pairs it
      // with texture coordinate (0, 0).
      const int order[4] = {3, 0, 1, 2};
      const uint32_t U[4] = {0, 0, 0x10000, 0x10000}, V[4] = {0, 0x10000, 0x10000, 0};
      for (int k = 0; k < 4; ++k) {
        *w++ = 0x30000000u;
        *w++ = q(X[order[k]]);
        *w++ = q(Y[order[k]]);
        *w++ = U[k];
        *w++ = V[k];
      }
      *w++ = 0x23000000u;
      *w++ = 0xF1012010u;
      *w = 0x60;
      return 0;
    }
    // A keyed bitmap with partial context alpha and no transform ends up here, placed by x and y.
    return egl_emit(gc, {0xF1060030u, 0, 0x10000, 0, 0, 0, 0x10000, 0x05600000u, q(y), q(x), 0, q(x), 0, q(x + W), 0,
                         0, q(H)});
  }

  const int32_t px = egl_round_fixed(x), py = egl_round_fixed(y);
  // Cuts the source rectangle to the clip. With px = -5, a width of 20 and a clip of 0 to 10, left
  // is 5 and right is 15, so 11 columns land at x = 0.
  const int32_t left = gc->clip_x0 - px > 0 ? gc->clip_x0 - px : 0;
  const int32_t right = b->width - 1 < gc->clip_x1 - px ? b->width - 1 : gc->clip_x1 - px;
  const int32_t top = gc->clip_y0 - py > 0 ? gc->clip_y0 - py : 0;
  const int32_t bottom = b->height - 1 < gc->clip_y1 - py ? b->height - 1 : gc->clip_y1 - py;
  if (right < left || bottom < top) return 0;
  // The rectangle is already cut to the clip, so the engine's own clipping is switched off.
  // Otherwise a rectangle left over from the texture path could cut it again, and fills of work
  // bitmaps would be clipped as well.
  if (egl_CmdClipOff() != 0) return -1;
  const int32_t w = right - left + 1, h = bottom - top + 1;

  // A byte layer takes the alpha plane as its pixels and copies it without blending, whatever the
  // context alpha is.
  if (!wide) {
    if (!b->alpha) return -1;
    return egl_copy(gc, b->alpha->phys, uint32_t(b->alpha_stride), left, top, back->phys, L->stride, left + px,
                    top + py, w, h);
  }
  if (gc->alpha == 255) {
    if (!b->alpha) {
      if (!b->colour) return -1;
      return egl_copy(gc, b->colour->phys, uint32_t(b->colour_stride / 2), left, top, back->phys, L->stride / 2,
                      left + px, top + py, w, h);
    }
    if (!b->colour) return egl_DrawAlphaMap(gc, dst, b, left, top, right, bottom, left + px, top + py);
    return egl_DrawAlphaBlend(gc, dst, b->colour, b->colour_stride, b->alpha, b->alpha_stride, left, top, right, bottom,
                              left + px, top + py);
  }
  // An opaque bitmap is faded by filling the blend bitmap with the context alpha and blending
  // through it.
  if (!b->alpha) {
    if (!b->colour) return -1;
    EglBitmap* bb = egl_GetBlendBmp();
    if (!bb) return -1;
    bb->width = b->width;
    bb->height = b->height;
    // Rounds to 8 with at least one spare byte: a width of 16 gives 24 and 15 gives 16. The spare
    // byte leaves room for an odd width, which is filled in two-byte steps.
    bb->alpha_stride = (b->width + 8) & ~7;
    if (int64_t(bb->height) * bb->alpha_stride > int64_t(EGL_BLEND_BYTES)) {
      eglMessage("ERROR - Insufficient scratch space for bitmap blending!");
      return -1;
    }
    if (egl_CmdTarget(bb->alpha->phys, 0, uint32_t(bb->alpha_stride)) != 0) return -1;
    // The byte plane is filled as a 16-bit surface, so the alpha goes into both halves: 128 gives
    // 0x8080.
    if (egl_CmdColor(uint32_t(gc->alpha) << 8 | gc->alpha) != 0) return -1;
    if (egl_emit(gc, {0x09410000u, 0, egl_pack12((b->width + 1) / 2, b->height)}) != 0) return -1;
    bb->colour_stride = b->colour_stride;
    bb->colour = b->colour;
    const int r = egl_DrawAlphaBlend(gc, dst, bb->colour, bb->colour_stride, bb->alpha, bb->alpha_stride, left, top,
                                     right, bottom, left + px, top + py);
    // Ends the loan, so that the blend bitmap never keeps a pointer to a plane its owner may free.
    bb->colour = nullptr;
    return r;
  }
  // Pixel alpha and context alpha are applied in two passes. The background is copied to the
  // scratch bitmap and the bitmap is blended over it there; the result is then drawn back with the
  // context alpha.
  EglBitmap* sb = egl_GetScratchBmp();
  if (!sb) return -1;
  sb->width = w;
  sb->height = h;
  sb->colour_stride = (w * 2 + 7) & ~7;
  if (int64_t(h) * sb->colour_stride > int64_t(EGL_SCRATCH_BYTES)) {
    eglMessage("ERROR - Insufficient scratch space for complex bitmap blending!");
    return -1;
  }
  if (egl_copy(gc, back->phys, L->stride / 2, left + px, top + py, sb->colour->phys, uint32_t(sb->colour_stride / 2),
               0, 0, w, h) != 0)
    return -1;
  // Within the scratch bitmap the clipped region starts at (0, 0), whatever its place on the
  // layer.
  const EglDest sdst{sb->colour->phys, 0, uint32_t(sb->colour_stride)};
  const int r = b->colour ? egl_DrawAlphaBlend(gc, sdst, b->colour, b->colour_stride, b->alpha, b->alpha_stride, left,
                                               top, right, bottom, 0, 0)
                          : egl_DrawAlphaMap(gc, sdst, b, left, top, right, bottom, 0, 0);
  if (r != 0) return -1;
  // The scratch bitmap has no alpha plane and is not keyed, so this call takes the uniform-alpha
  // branch and goes no deeper. The blend bitmap's size limit therefore applies to the region as
  // well.
  return egl_DrawBitmap(gc, sb, EglFixed((left + px) << 14), EglFixed((top + py) << 14));
}
