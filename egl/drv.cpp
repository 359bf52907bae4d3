// Display-controller driver.
#include "egl/drv.h"

#include <cstdio>
#include <new>

#include "board/kern.h"

// drv_find_timing takes the first row that is large enough, so the order of rows decides the mode.
// A 400 x 240 request passes over 400 x 200 and 480 x 200, which are too low, and lands on 480 x
// 272. A new row can change the result for sizes that used to match a later one.
const DrvDispTiming drv_disp_timings[DRV_TIMINGS] = {
    {320, 200, 423, 350, 319, 30, 262, 224, 199, 2, 60},
    {320, 240, 423, 350, 319, 30, 262, 244, 239, 2, 60},
    {360, 200, 470, 389, 359, 34, 262, 224, 199, 2, 60},
    {400, 200, 529, 435, 399, 38, 262, 224, 199, 2, 60},
    {480, 200, 635, 520, 479, 46, 262, 224, 199, 2, 60},
    {480, 272, 636, 493, 479, 4, 304, 273, 271, 1, 50},
    {640, 400, 847, 700, 639, 62, 262, 224, 199, 2, 60},
    {640, 480, 799, 655, 639, 95, 524, 489, 479, 1, 60},
    {800, 480, 1055, 839, 799, 127, 524, 489, 479, 1, 60},
    {800, 600, 1055, 839, 799, 127, 632, 600, 599, 3, 60},
    {1024, 768, 1388, 1047, 1023, 135, 805, 770, 767, 5, 60},
    {1280, 480, 1679, 1343, 1279, 136, 801, 768, 767, 10, 70},
    {1280, 800, 1728, 1320, 1279, 64, 840, 810, 799, 2, 60},
    {1280, 1024, 1728, 1320, 1279, 141, 1077, 1029, 1023, 8, 60},
};

// Register offsets by layer number. Layer 1 has zeros where it has no source position registers,
// and drv_program_layer skips those writes when it finds a zero.
const DrvLayerRegs drv_layer_regs[DRV_LAYERS] = {
    {0x10020, 0x10024, 0x10028, 0x1002C, 0x1002E, 0x10114, 0x10116, 0x10118, 0x1011A, 0x100B4, 0x101A0},
    {0x10030, 0x10034, 0x10038, 0, 0, 0x10018, 0x1001A, 0x1001C, 0x1001E, 0x10188, 0x101A4},
    {0x10040, 0x10044, 0x10048, 0x10054, 0x10056, 0x10134, 0x10136, 0x10138, 0x1013A, 0x1018C, 0x101A8},
    {0x10058, 0x1005C, 0x10060, 0x1006C, 0x1006E, 0x10144, 0x10146, 0x10148, 0x1014A, 0x10190, 0x101AC},
    {0x10070, 0x10074, 0x10078, 0x10084, 0x10086, 0x10154, 0x10156, 0x10158, 0x1015A, 0x10194, 0x101B0},
    {0x10088, 0x1008C, 0x10090, 0x1009C, 0x1009E, 0x10164, 0x10166, 0x10168, 0x1016A, 0x10198, 0x101B4},
};

// The wanted state of each layer. The configuration, position, buffer and enable calls change only
// this record; the hardware follows when drv_program_layer runs, from drv_layer_update or from the
// frame interrupt.
DrvLayer stLayer[DRV_LAYERS];
// Base of the mapped registers; 0 means the driver is closed, and drv_ctrl_change and
// drv_layer_update then leave the hardware alone.
uintptr_t drv_reg = 0;
// Counts frame interrupts; drv_wait_vsync watches it for a change. drv_isr below counts finished
// display lists in the same way.
std::atomic<uint32_t> drv_sync{0};
std::atomic<uint32_t> drv_isr{0};
int drv_isr_id = -1;

static std::atomic<DrvRenderCallback> drv_render_fn{nullptr};
static std::atomic<void*> drv_render_arg{nullptr};
// Set while driver_isr runs on this thread: the handler already excludes
// everything the task-side masking guards against.
static thread_local bool drv_in_isr = false;

static void drv_w32(uint32_t off, uint32_t v) { kern::out32(drv_reg + off, v); }
static void drv_w16(uint32_t off, uint16_t v) { kern::out16(drv_reg + off, v); }
static void drv_w8(uint32_t off, uint8_t v) { kern::out8(drv_reg + off, v); }
static uint32_t drv_r32(uint32_t off) { return kern::in32(drv_reg + off); }

static bool drv_layer_ok(int layer) { return layer >= 0 && layer < DRV_LAYERS; }

// Read-modify-write of the display control register. The task and
// driver_isr both change it, so the task masks interrupts around it.
static void drv_ctrl_write(uint32_t clear, uint32_t set) {
  // Bits are cleared before others are set, so a bit given in both arguments ends up set.
  drv_w32(DRV_REG_DISP_CTRL, (drv_r32(DRV_REG_DISP_CTRL) & ~clear) | set);
}

static void drv_ctrl_change(uint32_t clear, uint32_t set) {
  if (drv_reg == 0) return;
  // The render callback runs inside the interrupt and may reach this function. Masking there would
  // end with InterruptEnable and open interrupts in the middle of the handler.
  const bool mask = !drv_in_isr;
  if (mask) kern::InterruptDisable();
  drv_ctrl_write(clear, set);
  if (mask) kern::InterruptEnable();
}

// Copies one layer's record into its registers. The caller must have interrupts masked or be the
// interrupt handler, since the control register is changed here without masking.
static void drv_program_layer(int n) {
  DrvLayer& l = stLayer[n];
  const DrvLayerRegs& r = drv_layer_regs[n];
  const uint32_t bpp = l.format == 0 ? 2 : 1;
  // Format 0 takes two bytes a pixel and sets the top bit. For 480 x 272 with a stride of 960 the
  // word is 0x80000000, plus 960 / 64 = 15 in bits 16 to 23, plus 271 in the low bits: 0x800F010F.
  // Layer 1 leaves the height out.
  uint32_t mode = (l.format == 0 ? 0x80000000u : 0u) | ((l.stride / 64) & 0xFF) << 16;
  if (n != 1) mode |= (l.height - 1) & 0xFFF;
  uint32_t blend = 0;
  // Layer 2 gets a fixed blend word and ignores its alpha. On the others 255 means no blending,
  // and an alpha of 128 gives 0x14080.
  if (n == 2)
    blend = 0x12000;
  else if (l.alpha < 255)
    blend = l.alpha | 0x14000u;

  // A negative position is turned into an offset into the buffer, because the position registers
  // get no value below 0. With x = -20 and a width of 480, 20 pixels are skipped, 460 remain and
  // the layer is placed at 0. With x = 100 nothing is skipped and 380 remain.
  int32_t hx = l.x < 0 ? -l.x : 0;
  int32_t hy = l.y < 0 ? -l.y : 0;
  int32_t w = l.x >= 0 ? int32_t(l.width) - l.x : int32_t(l.width) + l.x;
  int32_t h = l.y >= 0 ? int32_t(l.height) - l.y : int32_t(l.height) + l.y;
  if (w < 0) w = 0;
  // The height register takes the height less one, so a 0 here would wrap to 65535.
  if (h < 1) h = 1;
  // A layer pushed wholly off the screen must not point the display past
  // its own buffer.
  if (hx > int32_t(l.width)) hx = int32_t(l.width);
  // Stops at the last row. With y = -300 and a height of 272 the offset is 271 and the height is
  // 1, so the address still lies in the buffer.
  if (hy > int32_t(l.height) - 1) hy = int32_t(l.height) - 1;
  const uint32_t display = l.block.phys + uint32_t(hx) * bpp + uint32_t(hy) * l.stride;

  drv_w32(r.mode, mode);
  drv_w32(r.origin, l.block.phys);
  drv_w32(r.display, display);
  if (r.src_x != 0) {
    drv_w16(r.src_x, uint16_t(hx));
    drv_w16(r.src_y, uint16_t(hy));
  }
  drv_w16(r.pos_x, uint16_t(l.x < 0 ? 0 : l.x));
  drv_w16(r.pos_y, uint16_t(l.y < 0 ? 0 : l.y));
  drv_w16(r.width, uint16_t(w));
  drv_w16(r.height, uint16_t(h - 1));
  drv_w32(r.blend, blend);
  drv_w32(r.key, l.colour_key);
  // The enable bits start at bit 16, so layer 1 has bit 17, the one drv_disable_layer1 clears.
  const uint32_t bit = 1u << (16 + n);
  // Masked already, or in the interrupt: the processor's mask does not nest.
  if (l.flags.load(std::memory_order_acquire) & DRV_LAYER_ENABLED)
    drv_ctrl_write(0, bit);
  else
    drv_ctrl_write(bit, 0);
}

static const kern::sigevent* driver_isr(void*, int) {
  drv_in_isr = true;
  // Only causes that are both raised and unmasked are handled.
  const uint32_t status = drv_r32(DRV_REG_INT_STATUS) & drv_r32(DRV_REG_INT_MASK);
  if (status & DRV_INT_FRAME) {
    // The written word has a zero in the handled bit alone, so a finished list reported at the
    // same time is left for its own branch below.
    drv_w32(DRV_REG_INT_STATUS, ~DRV_INT_FRAME);
    for (int n = 0; n < DRV_LAYERS; ++n) {
      // The pending flag is read and cleared in one atomic step. An update requested after this
      // point sets it again and is taken up at the next frame.
      if (stLayer[n].flags.fetch_and(uint8_t(~DRV_LAYER_PENDING), std::memory_order_acq_rel) & DRV_LAYER_PENDING)
        drv_program_layer(n);
    }
    // Counted after the layers are programmed, so a task that sees the new number knows that the
    // updates pending at this frame are in the registers.
    drv_sync.fetch_add(1, std::memory_order_acq_rel);
  }
  if (status & DRV_INT_LIST_DONE) {
    drv_w32(DRV_REG_INT_STATUS, ~DRV_INT_LIST_DONE);
    DrvRenderCallback fn = drv_render_fn.load(std::memory_order_acquire);
    // The callback runs in the interrupt handler, so it must be short and must not block. The list
    // counter goes up only after it returns.
    if (fn) fn(drv_render_arg.load(std::memory_order_acquire));
    drv_isr.fetch_add(1, std::memory_order_acq_rel);
  }
  drv_in_isr = false;
  return nullptr;
}

// Returns the first row at least as wide and as high as asked, or -1 if none is.
int drv_find_timing(int width, int height) {
  for (int i = 0; i < DRV_TIMINGS; ++i) {
    if (int64_t(drv_disp_timings[i].width) >= width && int64_t(drv_disp_timings[i].height) >= height) return i;
  }
  return -1;
}

int drv_set_timing(int width, int height) {
  // The chosen row may be larger than the request, and its own timings are then used. If no row
  // fits, no register is written.
  const int row = drv_find_timing(width, height);
  if (row < 0) {
    std::printf("Invalid Display Configuration (%d x %d)\n", width, height);
    std::fflush(stdout);
    return 0;
  }
  const DrvDispTiming& t = drv_disp_timings[row];
  drv_w16(DRV_REG_H_TOTAL, t.h_total);
  drv_w16(DRV_REG_H_DISP_END, t.h_display_end);
  drv_w16(DRV_REG_H_DISP_END2, t.h_display_end);
  drv_w16(DRV_REG_H_SYNC_START, t.h_sync_start);
  drv_w8(DRV_REG_H_SYNC_WIDTH, t.h_sync_width);
  drv_w8(DRV_REG_V_SYNC_WIDTH, t.v_sync_width);
  drv_w16(DRV_REG_V_TOTAL, t.v_total);
  drv_w16(DRV_REG_V_SYNC_START, t.v_sync_start);
  drv_w16(DRV_REG_V_DISP_END, t.v_display_end);
  // Set only after all the timing registers hold their new values. The change leaves the other
  // control bits, such as the layer enables, as they are.
  drv_ctrl_change(0, 0x80005000u);
  return 1;
}

int drv_open(DrvDisplayInfo* info, uint32_t mode) {
  // The thread needs I/O privilege before it may map device registers and attach an interrupt
  // handler.
  kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
  // The information is only written, never read as a request: whatever the caller put there
  // becomes 480 x 272 at 16 bits, and that is the size set at the end.
  if (info) {
    info->bits_per_pixel = 16;
    info->width = 480;
    info->height = 272;
  }
  // The records are reset before the handler is attached, because the handler reads them.
  for (DrvLayer& l : stLayer) {
    l.width = 480;
    l.height = 272;
    l.x = 0;
    l.y = 0;
    l.stride = 0;
    l.format = 0;
    l.colour_key = 0;
    l.alpha = 255;
    l.block = DrvMemBlock{0, nullptr, 0};
    l.flags.store(0, std::memory_order_release);
  }
  const uintptr_t io = kern::mmap_device_io(DRV_REG_SIZE, DRV_REG_PHYS);
  if (io == kern::MAP_DEVICE_FAILED) {
    drv_reg = 0;
    return 0;
  }
  drv_reg = io;
  drv_w32(DRV_REG_MODE, mode);
  for (int n : {0, 2, 3, 4, 5}) drv_w32(drv_layer_regs[n].mode, 0);
  drv_w32(0x10110, 1);
  for (uint32_t off : {0x10130u, 0x10140u, 0x10150u, 0x10160u}) drv_w32(off, 3);
  for (int n : {0, 2, 3, 4, 5}) drv_w32(drv_layer_regs[n].key, 0);
  drv_w16(0x100BC, 0);
  drv_w16(0x100C0, 0);
  drv_w16(0x100C2, 0);
  drv_w32(0x10170, 0xFF);
  drv_w32(0x10180, 0x23471);

  drv_isr_id = kern::InterruptAttach(DRV_IRQ, driver_isr, nullptr, 0, 0x0D);
  if (drv_isr_id < 0) {
    drv_isr_id = -1;
    // The registers are already mapped here, so drv_close is used to unmap them. The id is put
    // back to -1 first so that it does not try to detach a handler.
    drv_close();
    return 0;
  }
  // The counters start from 0 before the two interrupts are unmasked, so no frame or finished list
  // is lost from the count.
  drv_sync.store(0);
  drv_isr.store(0);
  drv_w32(DRV_REG_INT_MASK, DRV_INT_FRAME | DRV_INT_LIST_DONE);
  drv_w32(DRV_REG_INT_STATUS, 0);
  return drv_set_timing(info ? info->width : 480, info ? info->height : 272);
}

// Works on a driver that is open, partly open or closed, as each part is checked first. A second
// call does nothing and still returns 1.
int drv_close(void) {
  if (drv_reg != 0) {
    drv_w32(DRV_REG_DISP_CTRL, 0);
    kern::munmap_device_io(drv_reg, DRV_REG_SIZE);
    drv_reg = 0;
  }
  if (drv_isr_id >= 0) {
    kern::InterruptDetach(drv_isr_id);
    drv_isr_id = -1;
  }
  return 1;
}

int drv_layer_config(int layer, int format, int width, int height, int stride, uint32_t colour_key) {
  if (!drv_layer_ok(layer) || width < 1 || height < 1 || (format != 0 && format != 1)) return 0;
  const int64_t bpp = format == 0 ? 2 : 1;
  // The stride must be a multiple of 64 and hold a whole row: 480 pixels in format 0 need 960
  // bytes, which is 15 * 64. A stride of 0 always fails, since the width is at least 1.
  if (stride < 0 || stride % 64 != 0 || int64_t(stride) < int64_t(width) * bpp) return 0;
  // The mode word holds stride / 64 in eight bits; a larger stride would
  // spill into the format bit.
  if (uint32_t(stride) > DRV_MAX_STRIDE) return 0;
  DrvLayer& l = stLayer[layer];
  l.format = uint32_t(format);
  l.width = uint32_t(width);
  l.height = uint32_t(height);
  l.stride = uint32_t(stride);
  // Format 0 keeps 15 bits of the key, so 0xFFFF is stored as 0x7FFF; format 1 stores 0.
  l.colour_key = format == 0 ? uint16_t(colour_key & 0x7FFF) : 0;
  l.flags.fetch_or(DRV_LAYER_CONFIGURED, std::memory_order_acq_rel);
  return 1;
}

// Changes the flag only. The layer appears or disappears when it is next programmed, so a
// drv_layer_update has to follow.
int drv_layer_enable(int layer, int on) {
  if (!drv_layer_ok(layer)) return 0;
  if (on)
    stLayer[layer].flags.fetch_or(DRV_LAYER_ENABLED, std::memory_order_acq_rel);
  else
    stLayer[layer].flags.fetch_and(uint8_t(~DRV_LAYER_ENABLED), std::memory_order_acq_rel);
  return 1;
}

int drv_layer_position(int layer, int x, int y) {
  if (!drv_layer_ok(layer)) return 0;
  stLayer[layer].x = x;
  stLayer[layer].y = y;
  return 1;
}

int drv_layer_set_buffer(int layer, const DrvMemBlock* block) {
  if (!drv_layer_ok(layer) || !(stLayer[layer].flags.load(std::memory_order_acquire) & DRV_LAYER_CONFIGURED)) return 0;
  if (!block || block->phys == 0) return 0;
  // Copies the description, not the pixels. The caller still owns the block and must keep its
  // memory allocated while the layer shows it.
  stLayer[layer].block = *block;
  return 1;
}

// With defer set, the layer is only marked and the next frame interrupt programs it, so several
// layers can be prepared and change at the frame. Without it the registers are written at once.
// Both need a configured layer.
int drv_layer_update(int layer, int defer) {
  if (!drv_layer_ok(layer) || !(stLayer[layer].flags.load(std::memory_order_acquire) & DRV_LAYER_CONFIGURED)) return 0;
  if (defer) {
    stLayer[layer].flags.fetch_or(DRV_LAYER_PENDING, std::memory_order_acq_rel);
    return 1;
  }
  // Drops an older deferred request, since the write below already carries the current record.
  stLayer[layer].flags.fetch_and(uint8_t(~DRV_LAYER_PENDING), std::memory_order_acq_rel);
  if (drv_reg == 0) return 1;
  const bool mask = !drv_in_isr;
  if (mask) kern::InterruptDisable();
  drv_program_layer(layer);
  if (mask) kern::InterruptEnable();
  return 1;
}

// Checks the layer number and that the record is not null; its contents are not looked at.
int drv_layer_valid(int layer, const DrvLayer* record) { return drv_layer_ok(layer) && record != nullptr ? 1 : 0; }

DrvMemBlock* drv_layer_alloc_buffer(int layer) {
  std::printf("layer %d\n ", layer);
  if (!drv_layer_ok(layer) || !(stLayer[layer].flags.load(std::memory_order_acquire) & DRV_LAYER_CONFIGURED)) return nullptr;
  // A 960-byte stride and 272 rows need 261120 bytes. The product is taken in 64 bits so that a
  // large layer cannot wrap to a small size. The new block is not attached to the layer; the
  // caller passes it to drv_layer_set_buffer and later frees it.
  const uint64_t size = uint64_t(stLayer[layer].stride) * stLayer[layer].height;
  if (size > 0xFFFFFFC0u) return nullptr;
  return drv_mem_alloc(uint32_t(size));
}

// Clears the hardware bit only and leaves the layer's record alone. If layer 1 is still flagged as
// enabled, programming it again turns it back on.
void drv_disable_layer1(void) { drv_ctrl_change(1u << 17, 0); }

void drv_set_render_callback(DrvRenderCallback fn, void* arg) {
  // A null function is ignored, so a callback can be replaced but not removed.
  if (!fn) return;
  // The argument is stored before the function, so when the interrupt first sees a callback its
  // argument is already there.
  drv_render_arg.store(arg, std::memory_order_release);
  drv_render_fn.store(fn, std::memory_order_release);
}

// Returns once the frame count differs from the one read on entry, looking about every
// millisecond. The driver must be open with frame interrupts arriving, as nothing else changes the
// count.
void drv_wait_vsync(void) {
  const uint32_t s = drv_sync.load(std::memory_order_acquire);
  while (drv_sync.load(std::memory_order_acquire) == s) kern::usleep(1000);
}

DrvMemBlock* drv_mem_alloc(uint32_t size) {
  // A size of 0 gives an empty block without memory. Its physical address is 0, so
  // drv_layer_set_buffer refuses it.
  if (size == 0) {
    DrvMemBlock* b = new (std::nothrow) DrvMemBlock{0, nullptr, 0};
    return b;
  }
  // The largest multiple of 64 that fits in 32 bits; above it the rounding below would wrap. It
  // rounds up to whole 64-byte units: 1 becomes 64 and 100 becomes 128.
  if (size > 0xFFFFFFC0u) return nullptr;
  const uint32_t rounded = (size + 63) & ~63u;
  void* v = kern::mmap(nullptr, rounded, kern::K_PROT_NOCACHE | kern::K_PROT_READ | kern::K_PROT_WRITE,
                       kern::K_MAP_PHYS | kern::K_MAP_ANON, kern::K_NOFD, 0);
  if (v == kern::K_MAP_FAILED || v == nullptr) return nullptr;
  int64_t off = 0;
  size_t contig = 0;
  // The display needs the physical address, so a mapping whose address cannot be found is given
  // back.
  if (kern::mem_offset(v, kern::K_NOFD, rounded, &off, &contig) != 0) {
    kern::munmap(v, rounded);
    return nullptr;
  }
  // The rounded size is stored, because drv_mem_free needs the same length to unmap. The caller
  // owns the block from here.
  DrvMemBlock* b = new (std::nothrow) DrvMemBlock{uint32_t(off), v, rounded};
  if (!b) {
    kern::munmap(v, rounded);
    return nullptr;
  }
  return b;
}

// Takes only blocks from drv_mem_alloc, as it deletes the description too. An empty block has
// nothing to unmap. A layer keeps its own copy of the address, so give it another buffer before
// freeing the one it shows.
int drv_mem_free(DrvMemBlock* block) {
  if (!block) return 0;
  if (block->virt && block->size) kern::munmap(block->virt, block->size);
  delete block;
  return 1;
}
