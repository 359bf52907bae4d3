// Display-controller driver: timings, the six hardware layers, contiguous
// uncached memory and the controller's interrupt.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "egl/drv_display.h"

struct DrvMemBlock {
  uint32_t phys;
  void* virt;
  uint32_t size;  // a multiple of 64
};

struct DrvDisplayInfo {
  uint8_t bits_per_pixel;
  uint16_t width;
  uint16_t height;
};

struct DrvDispTiming {
  uint32_t width;
  uint32_t height;
  uint16_t h_total;
  uint16_t h_sync_start;
  uint16_t h_display_end;
  uint8_t h_sync_width;
  uint16_t v_total;
  uint16_t v_sync_start;
  uint16_t v_display_end;
  uint8_t v_sync_width;
  uint16_t refresh_hz;
};

constexpr uint8_t DRV_LAYER_PENDING = 1;
constexpr uint8_t DRV_LAYER_CONFIGURED = 2;
constexpr uint8_t DRV_LAYER_ENABLED = 4;

struct DrvLayer {
  uint32_t width;
  uint32_t height;
  int32_t x;
  int32_t y;
  uint32_t stride;
  uint32_t format;  // 0 ARGB1555, 1 one byte a pixel
  uint16_t colour_key;
  uint8_t alpha;
  DrvMemBlock block;
  // Shared with driver_isr: set by the task after the record was changed,
  // cleared by the interrupt before it programs the layer.
  std::atomic<uint8_t> flags;
};

using DrvRenderCallback = void (*)(void*);

constexpr int DRV_LAYERS = 6;
constexpr int DRV_TIMINGS = 14;
constexpr uint64_t DRV_REG_PHYS = 0xF1FC0000;
constexpr size_t DRV_REG_SIZE = 0x40000;
constexpr int DRV_IRQ = 32;
// The largest stride the layer mode word can hold (stride / 64 in 8 bits).
constexpr uint32_t DRV_MAX_STRIDE = 255 * 64;

// Register offsets.
constexpr uint32_t DRV_REG_INT_STATUS = 0x20;
constexpr uint32_t DRV_REG_INT_MASK = 0x24;
constexpr uint32_t DRV_REG_LIST_ADDR = 0x40;
constexpr uint32_t DRV_REG_LIST_WORDS = 0x44;
constexpr uint32_t DRV_REG_LIST_START = 0x48;
constexpr uint32_t DRV_REG_H_TOTAL = 0x10006;
constexpr uint32_t DRV_REG_H_DISP_END = 0x10008;
constexpr uint32_t DRV_REG_H_DISP_END2 = 0x1000A;
constexpr uint32_t DRV_REG_H_SYNC_START = 0x1000C;
constexpr uint32_t DRV_REG_H_SYNC_WIDTH = 0x1000E;
constexpr uint32_t DRV_REG_V_SYNC_WIDTH = 0x1000F;
constexpr uint32_t DRV_REG_V_TOTAL = 0x10012;
constexpr uint32_t DRV_REG_V_SYNC_START = 0x10014;
constexpr uint32_t DRV_REG_V_DISP_END = 0x10016;
constexpr uint32_t DRV_REG_DISP_CTRL = 0x10100;
constexpr uint32_t DRV_REG_MODE = 0x10184;

constexpr uint32_t DRV_INT_FRAME = 4;
constexpr uint32_t DRV_INT_LIST_DONE = 2;

struct DrvLayerRegs {
  uint32_t mode, origin, display;
  uint32_t src_x, src_y;  // 0: none
  uint32_t pos_x, pos_y, width, height;
  uint32_t blend, key;
};
extern const DrvLayerRegs drv_layer_regs[DRV_LAYERS];

extern const DrvDispTiming drv_disp_timings[DRV_TIMINGS];
extern DrvLayer stLayer[DRV_LAYERS];
extern uintptr_t drv_reg;  // 0 while not mapped
extern std::atomic<uint32_t> drv_sync;
extern std::atomic<uint32_t> drv_isr;
extern int drv_isr_id;

int drv_open(DrvDisplayInfo* info, uint32_t mode);
int drv_close(void);
// Timing search and programming of drv_open's step 6; 1 or 0.
int drv_find_timing(int width, int height);  // row or -1
int drv_set_timing(int width, int height);
int drv_layer_config(int layer, int format, int width, int height, int stride, uint32_t colour_key);
int drv_layer_enable(int layer, int on);
int drv_layer_position(int layer, int x, int y);
int drv_layer_set_buffer(int layer, const DrvMemBlock* block);
int drv_layer_update(int layer, int defer);
int drv_layer_valid(int layer, const DrvLayer* record);
DrvMemBlock* drv_layer_alloc_buffer(int layer);
void drv_set_render_callback(DrvRenderCallback fn, void* arg);
void drv_wait_vsync(void);
DrvMemBlock* drv_mem_alloc(uint32_t size);
int drv_mem_free(DrvMemBlock* block);
