// The drawing engine of the simulated display controller: executes the
// command words of a render list into memory. See DISPLAY.md for what each
// word means on this board.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace display {

// Where the engine's memory accesses go. map() returns the host address of a
// physical range, or null when the range is not wholly inside one live block.
class EngineMemory {
 public:
  struct Block {
    uint64_t phys = 0;
    size_t len = 0;
    uint8_t* host = nullptr;
  };
  virtual ~EngineMemory() = default;
  virtual uint8_t* map(uint64_t phys, size_t len) = 0;
  // The live block holding phys; false when none does.
  virtual bool block(uint64_t phys, Block* out) = 0;
  // True when the range overlaps a buffer that an enabled layer shows.
  virtual bool shown(uint64_t phys, size_t len) = 0;
};

struct Faults {
  uint64_t unknown_word = 0;   // a word the engine does not know (the list stops)
  uint64_t bad_access = 0;     // outside a live block, or a freed one
  uint64_t busy_start = 0;     // a list started while one runs
  uint64_t shown_write = 0;    // a write into a buffer a layer shows
  uint64_t unterminated = 0;   // a list that ran out of words before its end word
  uint64_t display_read = 0;   // an enabled layer showing memory that is not live
  uint64_t total() const {
    return unknown_word + bad_access + busy_start + shown_write + unterminated + display_read;
  }
};

struct RunStats {
  uint64_t words = 0;
  uint64_t pixels = 0;
};

// The engine's addresses are 27-bit offsets into a window of the board's
// contiguous memory that starts at this physical address.
constexpr uint64_t kEngineWindowBase = 0x80000000u;
constexpr uint32_t kEngineAddressMask = 0x7FFFFFF;

class Engine {
 public:
  Engine(EngineMemory* mem, Faults* faults, uint64_t window_base = kEngineWindowBase);
  // Runs a list of n words; stops at the end word.
  RunStats run(const uint32_t* words, size_t n);
  uint32_t reg(uint32_t r) const { return regs_[r & 0xFFFF]; }

 private:
  struct Surface {
    uint32_t addr;    // engine address
    uint32_t pstride; // pixels
    int bpp;
  };
  uint64_t phys(uint32_t engine_addr) const { return base_ + (engine_addr & kEngineAddressMask); }
  int bpp() const { return (regs_[0x108] & 0x18000) == 0 ? 1 : 2; }
  Surface target() const { return Surface{regs_[0x110], regs_[0x111], bpp()}; }
  bool clip_on() const { return (regs_[0x108] & 0x300) != 0; }
  bool inside_clip(int x, int y) const;
  uint8_t* row(const Surface& s, int x, int y, int count, bool write);
  uint32_t get(const uint8_t* p, int bpp) const;
  void put(uint8_t* p, int bpp, uint32_t v) const;
  uint32_t mix(uint32_t dst, uint32_t src, uint32_t a, int bpp) const;
  void plot(int x, int y, uint32_t colour, int alpha);
  void span(int x0, int x1, int y, uint32_t colour, int alpha);  // inclusive, clipped
  // Cuts the row [x0, x1] of line y to the clip; false when nothing is left.
  bool clip_row(int y, int* x0, int* x1) const;
  int line_alpha() const;
  int fill_alpha() const;

  void fill(uint32_t p, uint32_t s);
  void blended_rect();
  void thin_line(uint32_t p0, uint32_t p1);
  void wide_path(const std::vector<int32_t>& xy, bool closed);
  void polygon(const std::vector<int32_t>& xy);
  void flag_clear(uint32_t s);
  void texture_quad(const std::vector<int64_t>& v);
  void texture_rect(const uint32_t* o);
  bool texel(int64_t u, int64_t v, uint32_t* out);
  void copy(const uint32_t* o);
  void alpha_copy(const uint32_t* o);

  // The blocks a command touches, translated once for all its rows.
  void forget_blocks() { block_count_ = 0; }
  uint8_t* translate(uint64_t phys, size_t len);
  static constexpr int kBlocks = 4;
  EngineMemory::Block blocks_[kBlocks];
  int block_count_ = 0;
  int block_next_ = 0;
  // Operands of the point lists, kept so a list allocates nothing.
  std::vector<uint32_t> points_;
  std::vector<int32_t> xy_;
  std::vector<int64_t> quad_;

  EngineMemory* mem_;
  Faults* faults_;
  uint64_t base_;
  std::vector<uint32_t> regs_;
  uint32_t line_start_ = 0;
  uint32_t path_colour_ = 0;
  uint32_t corners_[4] = {0, 0, 0, 0};
  int corner_count_ = 0;
  int flag_w_ = 0, flag_h_ = 0;
  RunStats stats_;
};

}  // namespace display
