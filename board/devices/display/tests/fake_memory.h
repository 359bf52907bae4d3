// A flat block of memory standing in for the board's contiguous memory in
// tests of the engine alone.
#pragma once

#include <cstring>
#include <vector>

#include "board/devices/display/engine.h"

namespace display {

// Backs the engine with one zeroed vector; a test marks a shown range with show() and inspects
// pixels through the helpers below.
class FakeMemory : public EngineMemory {
 public:
  explicit FakeMemory(size_t size, uint64_t base = kEngineWindowBase) : base_(base), bytes_(size, 0) {}
  uint8_t* map(uint64_t phys, size_t len) override {
    // The range may end exactly at the block's end. With size 0x1000, 16 bytes at offset 0xFF0
    // map, but at 0xFF1 they give null.
    if (phys < base_ || phys + len > base_ + bytes_.size()) return nullptr;
    return bytes_.data() + (phys - base_);
  }
  bool block(uint64_t phys, Block* out) override {
    if (phys < base_ || phys >= base_ + bytes_.size()) return false;
    *out = Block{base_, bytes_.size(), bytes_.data()};
    return true;
  }
  bool shown(uint64_t phys, size_t len) override {
    return shown_len_ && phys < shown_at_ + shown_len_ && shown_at_ < phys + len;
  }
  void show(uint64_t phys, size_t len) {
    shown_at_ = phys;
    shown_len_ = len;
  }
  // An offset from the block's start, not a physical address; the caller keeps it inside the
  // block.
  uint8_t* at(uint32_t engine_addr) { return bytes_.data() + engine_addr; }
  uint16_t px16(uint32_t engine_addr, int stride_px, int x, int y) {
    uint16_t v;
    // The stride counts pixels: stride 100, x 3, y 2 is byte (200 + 3) * 2 = 406.
    std::memcpy(&v, at(engine_addr) + (size_t(y) * size_t(stride_px) + size_t(x)) * 2, 2);
    return v;
  }
  void set16(uint32_t engine_addr, int stride_px, int x, int y, uint16_t v) {
    std::memcpy(at(engine_addr) + (size_t(y) * size_t(stride_px) + size_t(x)) * 2, &v, 2);
  }
  uint64_t base() const { return base_; }

 private:
  uint64_t base_;
  std::vector<uint8_t> bytes_;
  uint64_t shown_at_ = 0;
  size_t shown_len_ = 0;
};

}  // namespace display
