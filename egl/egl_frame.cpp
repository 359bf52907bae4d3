// Render lists, the ring of lists and the frame cycle.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/kern.h"
#include "egl/egl.h"

// Builds one render list per frame in a ring and feeds the lists to the engine in order.
// egl_FrameBegin claims the next list, flips the layer's back buffer and queues copies that bring
// it up to date; drawing code then appends words through egl_ListReserve, and egl_FrameEnd closes
// and publishes the list. egl_RenderComplete, the driver's callback, shows the finished buffer and
// starts the next ready list. The ring indices are atomics because callback and frame code share
// them. egl_Open must succeed and egl_SelectLayer must pick a layer in use before a frame can
// draw.
EglLayer eglLayer[EGL_LAYERS];
EglRenderList eglRender[EGL_LISTS];
// The frame code moves building and ready forward, and egl_ListNext moves executing after them.
// When executing equals ready, nothing is waiting; executing keeps the index of the last list
// started even while the engine is idle.
std::atomic<int32_t> eglListBuilding{0};
std::atomic<int32_t> eglListReady{0};
std::atomic<int32_t> eglListExecuting{0};
std::atomic<int32_t> eglListComplete{0};
std::atomic<int32_t> eglRenderActive{0};
std::atomic<uint32_t> eglMaxListConsumed{0};
// Non-zero makes the next egl_FrameBegin add the one-time set-up; egl_Close and the loss of the
// set-up list set it again.
int32_t eglInit = 1;
// The list that carries the engine's one-time set-up, until it is ended.
static const EglRenderList* egl_setup_list = nullptr;
uint32_t eglMaxLayerWidth = 0;
uint32_t eglMaxLayerHeight = 0;

// ---- The design's side --------------------------------------------------
constexpr int32_t EGL_OWN_EXTENTS = 9428;
static EglRect16 egl_own_extents[EGL_OWN_EXTENTS];
static int16_t egl_own_extent_layer[EGL_OWN_EXTENTS];
static int32_t egl_own_extents_count = 0;

static void egl_default_window(EglRect16* r) { *r = EglRect16{0, 0, 479, 271}; }
static void egl_default_message(const char* text) { std::printf("Nuvra code gen message: %s\n", text); }
// Multiplies numbers with 14 fraction bits, so 16384 is 1.0. Splitting the magnitudes into whole
// and fraction parts avoids a 64-bit product, and the sign goes back on last, so results round
// towards zero. 1.5 times 2.5 is 24576 by 40960: 8192 + 16384 + 4096 + 32768 = 61440, which is
// 3.75.
static EglFixed egl_default_fix_mul(EglFixed a, EglFixed b) {
  const uint32_t A = a < 0 ? 0u - uint32_t(a) : uint32_t(a);
  const uint32_t B = b < 0 ? 0u - uint32_t(b) : uint32_t(b);
  const uint32_t ai = A >> 14, bi = B >> 14, af = A & 0x3FFF, bf = B & 0x3FFF;
  const uint32_t r = ai * bf + af * bi + ((af * bf) >> 14) + ((ai * bi) << 14);
  return ((a < 0) == (b < 0)) ? EglFixed(r) : EglFixed(0u - r);
}

static EglDesign egl_design = {egl_own_extents, egl_own_extent_layer, &egl_own_extents_count, EGL_OWN_EXTENTS,
                               0, 0, nullptr, egl_default_window, egl_default_message, egl_default_fix_mul, 1, 1};
const EglDesign& egl_design_ref() { return egl_design; }

// Copies the table but not what it points to, so the design's arrays must stay alive while it is
// in use. A null design leaves the current one in force.
void egl_SetDesign(const EglDesign* design) {
  if (!design) return;
  egl_design = *design;
  // The four extent fields are replaced as a set, because extents_max has to describe the same
  // arrays that the pointers lead to.
  if (!egl_design.extents || !egl_design.extent_layer || !egl_design.extents_count || egl_design.extents_max < 1) {
    egl_design.extents = egl_own_extents;
    egl_design.extent_layer = egl_own_extent_layer;
    egl_design.extents_count = &egl_own_extents_count;
    egl_design.extents_max = EGL_OWN_EXTENTS;
  }
  if (!egl_design.window_rect) egl_design.window_rect = egl_default_window;
  if (!egl_design.message) egl_design.message = egl_default_message;
  if (!egl_design.fix_mul) egl_design.fix_mul = egl_default_fix_mul;
}

void eglMessage(const char* text) { egl_design.message(text); }

// ---- Lists ----------------------------------------------------------------
static int32_t egl_frame_extents = 0;  // n of the current frame

// Hands out n words at the write position, or null when they don't fit. A failure sets words_left
// to -1, which is below any n accepted here, so later requests on that list fail too until
// egl_FrameBegin resets the count. Callers can give up at once.
EglCommandWord* egl_ListReserve(EglRenderList* list, int32_t n) {
  if (!list || n < 0 || list->words_left < n) {
    if (list) list->words_left = -1;
    return nullptr;
  }
  EglCommandWord* p = list->write;
  list->write += n;
  list->words_left -= n;
  return p;
}

void egl_ListStart(int n) {
  if (n < 0 || n >= EGL_LISTS) return;
  EglRenderList& l = eglRender[n];
  // The unsigned cast turns -1 into 4294967295, so one test catches an overflowed list as well as
  // a count above 9999. An overflowed list may lack commands or its ending, so two fixed words
  // replace it and the ring still moves on.
  if (uint32_t(l.words_left) > 9999u) {
    auto* w = static_cast<EglCommandWord*>(l.memory->virt);
    w[0] = 0xFF000000u;
    w[1] = 0xFD000000u;
    l.words_left = EGL_LIST_WORDS - 2;
    eglMaxListConsumed.store(10001);
  }
  const uint32_t used = uint32_t(EGL_LIST_WORDS - l.words_left);
  if (used > eglMaxListConsumed.load()) eglMaxListConsumed.store(used);
  kern::out32(drv_reg + DRV_REG_LIST_ADDR, l.memory->phys);
  kern::out32(drv_reg + DRV_REG_LIST_WORDS, used & 0xFFFFFF);
  kern::out8(drv_reg + DRV_REG_LIST_START, 1);
}

// Moves on by one list or marks the engine idle. It runs from the completion callback and, with
// interrupts masked, from egl_FrameEnd, so the two callers must not overlap.
void egl_ListNext(void) {
  const int32_t exec = eglListExecuting.load(std::memory_order_acquire);
  if (exec == eglListReady.load(std::memory_order_acquire)) {
    eglRenderActive.store(0, std::memory_order_release);
    return;
  }
  const int32_t next = (exec + 1) % EGL_LISTS;
  eglListExecuting.store(next, std::memory_order_release);
  eglRenderActive.store(1, std::memory_order_release);
  egl_ListStart(next);
}

// The buffer is shown only now that its list has run, so a half-drawn frame isn't displayed. Image
// locks are released at the same point, before the next list starts.
void egl_RenderComplete(void*) {
  const int32_t idx = eglListExecuting.load(std::memory_order_acquire);
  EglRenderList& l = eglRender[idx];
  if (EglLayer* L = l.layer) {
    L->displayed.store(uint8_t(l.buffer), std::memory_order_release);
    drv_layer_set_buffer(L->number, L->buffers[l.buffer]);
    drv_layer_update(L->number, 0);
  }
  eglListComplete.store(idx, std::memory_order_release);
  egl_ListUnlockImages(&l);
  egl_ListNext();
}

int egl_RenderBusy(void) { return eglRenderActive.load(std::memory_order_acquire) ? 1 : 0; }

// ---- Open and close ---------------------------------------------------------
int egl_Open(DrvDisplayInfo* display) {
  const uint32_t black = 0xFF000000u;
  uint32_t key = 0;
  egl_ConvertColors(display, &black, &key, 1);
  for (EglLayer& L : eglLayer) L.colour_key = key;
  if (!drv_open(display, 0)) return 0;
  eglListBuilding.store(0);
  eglListReady.store(0);
  eglListExecuting.store(0);
  eglListComplete.store(0);
  eglRenderActive.store(0);
  for (EglRenderList& l : eglRender) {
    l.layer = nullptr;
    l.locks = nullptr;
    l.lock_count = 0;
    l.lock_slots = 0;
    l.words_left = EGL_LIST_WORDS;
    l.memory = drv_mem_alloc(EGL_LIST_WORDS * 4);
    if (!l.memory) return 0;
    l.write = static_cast<EglCommandWord*>(l.memory->virt);
  }
  // One bit per layer number named by an object; numbers out of range are ignored, and with no
  // layer named, layer 0 is used.
  unsigned used = 0;
  if (egl_design.object_layer) {
    for (int i = 0; i < egl_design.dobj_count; ++i) {
      const int n = egl_design.object_layer(i, 1);
      if (n >= 0 && n < EGL_LAYERS) used |= 1u << n;
    }
    for (int i = 0; i < egl_design.sobj_count; ++i) {
      const int n = egl_design.object_layer(i, 2);
      if (n >= 0 && n < EGL_LAYERS) used |= 1u << n;
    }
  }
  if (used == 0) used = 1;
  for (int n = 0; n < EGL_LAYERS; ++n) {
    EglLayer& L = eglLayer[n];
    L.in_use = 0;
    if (!(used & (1u << n))) continue;
    L.format = n == 5 ? 1 : 0;
    const uint32_t bpp = L.format == 0 ? 2 : 1;
    // Rows are padded to 64 bytes: 480 pixels take 960 bytes at 2 bytes each, which already fits,
    // while 480 single bytes become 512.
    L.stride = (480 * bpp + 63) & ~63u;
    L.width = 480;
    L.height = 272;
    L.x = 0;
    L.y = 0;
    L.size = L.height * L.stride;
    L.number = n;
    L.displayed.store(0);
    L.back = 0;
    L.dirty_count = 0;
    L.dirty = static_cast<EglRect16*>(std::calloc(EGL_DIRTY_MAX, sizeof(EglRect16)));
    if (!L.dirty) return 0;
    if (!drv_layer_config(n, int(L.format), int(L.width), int(L.height), int(L.stride), L.colour_key)) return 0;
    L.buffers[0] = drv_layer_alloc_buffer(n);
    L.buffers[1] = drv_layer_alloc_buffer(n);
    if (!L.buffers[0] || !L.buffers[1]) return 0;
    L.in_use = 1;
    drv_layer_set_buffer(n, L.buffers[L.displayed.load()]);
    drv_layer_position(n, 0, 0);
    if (L.width > eglMaxLayerWidth) eglMaxLayerWidth = L.width;
    if (L.height > eglMaxLayerHeight) eglMaxLayerHeight = L.height;
  }
  drv_set_render_callback(egl_RenderComplete, nullptr);
  egl_GetGC()->layer = nullptr;
  if (egl_DeferDelete(nullptr) != 0) return 0;
  return 1;
}

// Waits for the engine to go idle before freeing, because queued lists still refer to the buffers.
// Returns 0 on success, where egl_Open returns 1.
int egl_Close(DrvDisplayInfo*) {
  while (egl_RenderBusy()) drv_wait_vsync();
  egl_PurgeDeleteList();
  for (EglRenderList& l : eglRender) {
    std::free(l.locks);
    l.locks = nullptr;
    l.lock_count = 0;
    l.lock_slots = 0;
    drv_mem_free(l.memory);
    l.memory = nullptr;
    l.layer = nullptr;
  }
  for (int n = 0; n < EGL_LAYERS; ++n) {
    EglLayer& L = eglLayer[n];
    if (!L.in_use) continue;
    drv_layer_enable(n, 0);
    drv_layer_update(n, 0);
    std::free(L.dirty);
    L.dirty = nullptr;
    drv_mem_free(L.buffers[0]);
    drv_mem_free(L.buffers[1]);
    L.buffers[0] = L.buffers[1] = nullptr;
    L.in_use = 0;
  }
  egl_FreeColorBmp();
  egl_FreeBlendBmp();
  egl_FreeScratchBmp();
  egl_FreePolygonBuffer();
  eglInit = 1;
  return drv_close() == 1 ? 0 : -1;
}

// A layer that is out of range or not in use deselects the current one and still returns 0; the
// frame functions then find a null layer and do no work.
int egl_SelectLayer(int layer) {
  EglGC* gc = egl_GetGC();
  gc->layer = (layer >= 0 && layer < EGL_LAYERS && eglLayer[layer].in_use) ? &eglLayer[layer] : nullptr;
  return 0;
}

// ---- Frames ---------------------------------------------------------------
static bool egl_extent_of(int32_t i, const EglLayer* L) {
  const int16_t k = egl_design.extent_layer[i];
  return k == L->number || k == -1;
}

static int32_t egl_extent_limit(int32_t count) {
  if (count < 0) return 0;
  return count > egl_design.extents_max ? egl_design.extents_max : count;
}

static uint32_t egl_pack(int x, int y) { return (uint32_t(x) & 0xFFF) | (uint32_t(y) & 0xFFF) << 16; }

// Used when a layer has more extents than the dirty array holds: the first is widened to the
// window rectangle and the others are retagged 6 to take them off this layer. Extents tagged -1
// stay as they are.
void egl_CollapseLayerExtents(EglGC* gc) {
  const EglLayer* L = gc->layer;
  if (!L) return;
  const int32_t count = egl_extent_limit(*egl_design.extents_count);
  bool first = true;
  for (int32_t i = 0; i < count; ++i) {
    if (egl_design.extent_layer[i] != L->number) continue;
    if (first) {
      egl_design.window_rect(&egl_design.extents[i]);
      first = false;
    } else {
      egl_design.extent_layer[i] = 6;
    }
  }
}

int egl_FrameBegin(EglGC* gc) {
  EglLayer* L = gc->layer;
  if (!L) return 0;
  egl_PurgeDeleteList();
  int32_t& count = *egl_design.extents_count;
  if (count < 1) {
    egl_design.extents[0] = EglRect16{0, 0, int16_t(L->width - 1), int16_t(L->height - 1)};
    egl_design.extent_layer[0] = int16_t(L->number);
    count = 1;
  }
  L->back = uint8_t(1 - L->back);
  // The list the engine is running must not be overwritten, so the loop waits a vsync at a time
  // until executing has moved past this slot.
  const int32_t next = (eglListBuilding.load() + 1) % EGL_LISTS;
  while (next == eglListExecuting.load(std::memory_order_acquire)) drv_wait_vsync();
  eglListBuilding.store(next);
  EglRenderList* list = &eglRender[next];
  list->layer = L;
  list->buffer = L->back;
  list->words_left = EGL_LIST_WORDS;
  list->write = static_cast<EglCommandWord*>(list->memory->virt);
  gc->list = list;

  const bool first = eglInit != 0;
  if (first) {
    eglInit = 0;
    egl_setup_list = list;
    for (int n = 0; n < EGL_LAYERS; ++n) {
      if (!eglLayer[n].in_use) continue;
      drv_layer_enable(n, 1);
      drv_layer_update(n, 1);
    }
    EglCommandWord* w = egl_ListReserve(list, 1);
    if (!w) return -1;
    w[0] = 0x40000000u;
  }
  egl_BeginDrawState(gc, first ? 1 : 0);

  const int32_t total = egl_extent_limit(count);
  int32_t n = 0;
  int32_t only = -1;
  for (int32_t i = 0; i < total; ++i) {
    if (egl_extent_of(i, L)) {
      ++n;
      only = i;
    }
  }
  egl_frame_extents = n;
  if (n >= EGL_DIRTY_MAX + 1) {
    egl_CollapseLayerExtents(gc);
  } else {
    bool whole = false;
    if (n == 1) {
      const EglRect16& e = egl_design.extents[only];
      whole = e.x0 < 1 && e.y0 < 1 && e.x1 >= int32_t(L->width) - 1 && e.y1 >= int32_t(L->height) - 1;
    }
    // The back buffer missed the last frame, so the areas that frame changed are copied over from
    // the front buffer. Lists run in order, so the one that drew the front comes before these
    // copies.
    if (L->dirty_count >= 1 && !whole) {
      const DrvMemBlock* front = L->buffers[1 - L->back];
      const DrvMemBlock* back = L->buffers[L->back];
      const uint32_t pstride = L->format == 1 ? L->stride : L->stride / 2;
      // The dirty array holds at most EGL_DIRTY_MAX rectangles, whatever
      // count a frame without an end left behind.
      const int32_t rects = L->dirty_count > EGL_DIRTY_MAX ? EGL_DIRTY_MAX : L->dirty_count;
      for (int32_t i = 0; i < rects; ++i) {
        const EglRect16& r = L->dirty[i];
        if (r.x1 < r.x0 || r.y1 < r.y0) continue;
        EglCommandWord* w = egl_ListReserve(list, 8);
        if (!w) return 0;
        w[0] = 0x0F440000u;
        w[1] = front->phys & 0x3FFFFFF;
        w[2] = pstride;
        w[3] = egl_pack(r.x0, r.y0);
        w[4] = back->phys & 0x3FFFFFF;
        w[5] = pstride;
        w[6] = egl_pack(r.x0, r.y0);
        // Corners are inclusive, so x from 10 to 19 gives a width of 19 + 1 - 10 = 10.
        w[7] = egl_pack(r.x1 + 1 - r.x0, r.y1 + 1 - r.y0);
      }
    }
  }
  // Until egl_FrameEnd runs, this field holds the number of design extents to scan, not the number
  // of rectangles in L->dirty.
  L->dirty_count = count;
  return 0;
}

// Refills L->dirty with the layer's extents, which the next egl_FrameBegin copies. Extents count y
// from the bottom and the buffer from the top, so y0 and y1 swap roles: y 10 to 20 becomes 251 to
// 261.
void egl_SetFlipRects(EglGC* gc, int32_t count) {
  EglLayer* L = gc->layer;
  if (!L) return;
  L->dirty_count = 0;
  const int32_t total = egl_extent_limit(count);
  const int32_t xmax = int32_t(L->width) - 1, ymax = int32_t(L->height) - 1;
  auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  for (int32_t i = 0; i < total && L->dirty_count < EGL_DIRTY_MAX; ++i) {
    if (!egl_extent_of(i, L)) continue;
    const EglRect16& e = egl_design.extents[i];
    EglRect16& d = L->dirty[L->dirty_count++];
    d.x0 = int16_t(clamp(e.x0, xmax));
    d.y0 = int16_t(clamp(271 - e.y1, ymax));
    d.x1 = int16_t(clamp(e.x1, xmax));
    d.y1 = int16_t(clamp(271 - e.y0, ymax));
  }
}

int egl_FrameEnd(EglGC* gc) {
  EglLayer* L = gc->layer;
  if (!L) return -1;
  bool partial = false;
  // With EGL_DIRTY_MAX extents or more the whole layer is recorded instead. The same happens when
  // no extent falls short of the full layer.
  if (egl_frame_extents < EGL_DIRTY_MAX) {
    const int32_t total = egl_extent_limit(L->dirty_count);
    for (int32_t i = 0; i < total && !partial; ++i) {
      if (!egl_extent_of(i, L)) continue;
      const EglRect16& e = egl_design.extents[i];
      partial = e.x0 > 0 || e.y0 > 0 || e.x1 < int32_t(L->width) - 1 || e.y1 < int32_t(L->height) - 1;
    }
  }
  if (partial) {
    egl_SetFlipRects(gc, L->dirty_count);
  } else {
    L->dirty_count = 1;
    L->dirty[0] = EglRect16{0, 0, int16_t(L->width - 1), int16_t(L->height - 1)};
  }
  if (gc->list) {
    if (EglCommandWord* w = egl_ListReserve(gc->list, 2)) {
      w[0] = 0xF0C10000u;
      w[1] = 0xFD000000u;
    }
    if (gc->list->words_left < 0) {
      egl_ListLost(gc->list);
      // The null list replaces it: the set-up goes with the next frame.
      if (gc->list == egl_setup_list) eglInit = 1;
    }
    if (gc->list == egl_setup_list) egl_setup_list = nullptr;
  }
  // Published only after the last word is written; the release store pairs with the acquire load
  // in egl_ListNext.
  eglListReady.store(eglListBuilding.load(), std::memory_order_release);
  // The interrupt may be finishing the last list right now; with interrupts
  // masked the idle test and the start cannot lose this list.
  kern::InterruptDisable();
  if (!eglRenderActive.load(std::memory_order_acquire)) egl_ListNext();
  kern::InterruptEnable();
  return 0;
}

int egl_FrameBeginHook(void) { return 1; }
int egl_FrameEndHook(void) { return 1; }
int egl_DisplayReady(DrvDisplayInfo*) { return 0; }
int egl_PollEvent(DrvDisplayInfo*, void*) { return -5; }
int egl_DriverOpenHook(void) { return 1; }
