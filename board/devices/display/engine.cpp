// The drawing engine of the simulated display controller.
#include "board/devices/display/engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace display {

namespace {
// Interprets a list of 32-bit command words and draws into board memory. Engine::run walks the
// words, either loading registers or calling a drawing method, which takes its colour, clip and
// alpha from those registers. Most shapes end in span or plot, which clip and then ask row for a
// host pointer; the copies clip and call row themselves. A polygon needs an earlier flag_clear,
// which sets the size of the flag buffer. Registers, line start, corners and flag size carry over
// from one list to the next, while the statistics restart.
int x12(uint32_t p) { return int(p & 0xFFF); }
int y12(uint32_t p) { return int((p >> 16) & 0xFFF); }
// C++ division drops the fraction towards zero, so the signs are handled apart: 7 / 2 gives 4 and
// -7 / 2 gives -3.
int64_t ceil_div(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}
}  // namespace

// The register array has 0x10000 entries, so any index masked to 16 bits, as in run, is in range.
Engine::Engine(EngineMemory* mem, Faults* faults, uint64_t window_base)
    : mem_(mem), faults_(faults), base_(window_base), regs_(0x10000, 0) {}

// Both ends of the clip rectangle are inside it, here and in clip_row.
bool Engine::inside_clip(int x, int y) const {
  return x >= int(regs_[0x115] & 0xFFF) && x <= int(regs_[0x116] & 0xFFF) && y >= int(regs_[0x117] & 0xFFF) &&
         y <= int(regs_[0x118] & 0xFFF);
}

// Turns a run of pixels on one surface row into a host pointer. An empty run gives null without a
// fault; a run that cannot be reached gives null and counts one bad access. Callers must clip
// first, since nothing here limits the run to the surface.
uint8_t* Engine::row(const Surface& s, int x, int y, int count, bool write) {
  if (count <= 0) return nullptr;
  // pstride counts pixels, not bytes: stride 512, x 10, y 3 at two bytes a pixel gives (1536 + 10)
  // * 2 = 3092.
  const int64_t off = (int64_t(y) * s.pstride + x) * s.bpp;
  const uint32_t addr = uint32_t((int64_t(s.addr) + off) & kEngineAddressMask);
  const size_t len = size_t(count) * size_t(s.bpp);
  uint8_t* p = translate(phys(addr), len);
  if (!p) {
    ++faults_->bad_access;
    return nullptr;
  }
  // Drawing into a layer that is on display is only counted; the write still goes ahead.
  if (write && mem_->shown(phys(addr), len)) ++faults_->shown_write;
  return p;
}

// Looks through the remembered blocks before asking the memory. The whole run must lie within one
// block, as the host pointer is good only inside it.
uint8_t* Engine::translate(uint64_t phys, size_t len) {
  for (int k = 0; k < block_count_; ++k) {
    const EngineMemory::Block& b = blocks_[k];
    // Compares against the space left in the block instead of adding phys and len, which cannot
    // overflow.
    if (phys >= b.phys && phys - b.phys <= b.len && len <= b.len - (phys - b.phys)) return b.host + (phys - b.phys);
  }
  EngineMemory::Block b;
  if (!mem_->block(phys, &b) || phys - b.phys > b.len || len > b.len - (phys - b.phys)) return nullptr;
  // Fills the free slots first, then replaces the remembered blocks in turn.
  if (block_count_ < kBlocks) {
    blocks_[block_count_++] = b;
  } else {
    blocks_[block_next_] = b;
    block_next_ = (block_next_ + 1) % kBlocks;
  }
  return b.host + (phys - b.phys);
}

uint32_t Engine::get(const uint8_t* p, int b) const {
  if (b == 1) return *p;
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void Engine::put(uint8_t* p, int b, uint32_t v) const {
  if (b == 1) {
    *p = uint8_t(v);
    return;
  }
  const uint16_t w = uint16_t(v);
  std::memcpy(p, &w, 2);
}

namespace {
// (s * a + d * (255 - a) + 127) / 255, exactly: the sum stays below 65535,
// where (y + 1 + (y >> 8)) >> 8 equals y / 255.
inline uint32_t mix_channel(uint32_t s, uint32_t d, uint32_t a) {
  // With s 31, d 0 and alpha 128, y is 4095 and the result (4095 + 1 + 15) >> 8 = 16, the same as
  // 4095 / 255.
  const uint32_t y = s * a + d * (255 - a) + 127;
  return (y + 1 + (y >> 8)) >> 8;
}
// Sets bit 15 on every blended pixel, because the compositor treats a wide pixel without it as
// transparent.
inline uint32_t mix16(uint32_t dst, uint32_t src, uint32_t a) {
  const uint32_t r = mix_channel((src >> 10) & 31, (dst >> 10) & 31, a);
  const uint32_t g = mix_channel((src >> 5) & 31, (dst >> 5) & 31, a);
  const uint32_t bl = mix_channel(src & 31, dst & 31, a);
  return 0x8000u | r << 10 | g << 5 | bl;
}
// Fills n 16-bit pixels with one value, 32 bytes at a time (wide stores).
inline void fill16(uint8_t* p, int n, uint16_t v) {
  if (n <= 0) return;
  const size_t total = size_t(n) * 2;
  uint16_t pattern[16];
  for (uint16_t& q : pattern) q = v;
  size_t done = 0;
  for (; done + sizeof pattern <= total; done += sizeof pattern) std::memcpy(p + done, pattern, sizeof pattern);
  for (; done < total; done += 2) std::memcpy(p + done, &v, 2);
}
// One row of an alpha copy at 16 bits a pixel. Selects rather than branches
// (alpha maps change from pixel to pixel), and rows never overlap, so the
// compiler may work on many pixels at once.
void blend_row16(uint8_t* __restrict d, const uint8_t* __restrict s, const uint8_t* __restrict a, int n) {
  for (int i = 0; i < n; ++i) {
    uint16_t dv, sv;
    std::memcpy(&dv, d + 2 * i, 2);
    std::memcpy(&sv, s + 2 * i, 2);
    const uint16_t m = uint16_t(mix16(dv, sv, a[i]));
    // Alpha 0 and 255 must pass the stored pixel through unchanged. The mixed value would have the
    // same colour but bit 15 forced on, making a transparent pixel visible.
    const uint16_t out = a[i] == 0 ? dv : a[i] == 255 ? sv : m;
    std::memcpy(d + 2 * i, &out, 2);
  }
}
}  // namespace

// Full alpha returns the source bits as they are, bit 15 included, where mix16 would force that
// bit on.
uint32_t Engine::mix(uint32_t dst, uint32_t src, uint32_t a, int b) const {
  if (a >= 255) return b == 1 ? (src & 0xFF) : (src & 0xFFFF);
  if (b == 1) return mix_channel(src & 0xFF, dst & 0xFF, a);
  return mix16(dst, src, a);
}

// Bit 0x80 of the line register turns blending on with the alpha shared in register 0x122;
// fill_alpha does the same from its own register.
int Engine::line_alpha() const { return (regs_[0x109] & 0x80) ? int(regs_[0x122] & 0xFF) : 255; }
int Engine::fill_alpha() const { return (regs_[0x10A] & 0x80) ? int(regs_[0x122] & 0xFF) : 255; }

// Clips and looks up memory for each single pixel, so runs along a row belong in span.
void Engine::plot(int x, int y, uint32_t colour, int alpha) {
  if (clip_on() && !inside_clip(x, y)) return;
  const Surface t = target();
  uint8_t* p = row(t, x, y, 1, true);
  if (!p) return;
  put(p, t.bpp, alpha >= 255 ? colour : mix(get(p, t.bpp), colour, uint32_t(alpha), t.bpp));
  ++stats_.pixels;
}

// Narrows the inclusive range in place and returns false when nothing is left. A width of 0
// arrives as x1 = x0 - 1 and is refused here too, so after true the count x1 - x0 + 1 is at least
// 1.
bool Engine::clip_row(int y, int* x0, int* x1) const {
  if (clip_on()) {
    if (y < int(regs_[0x117] & 0xFFF) || y > int(regs_[0x118] & 0xFFF)) return false;
    *x0 = std::max(*x0, int(regs_[0x115] & 0xFFF));
    *x1 = std::min(*x1, int(regs_[0x116] & 0xFFF));
  }
  return *x1 >= *x0;
}

// The pointer is looked up after clipping, so parts outside the clip rectangle cause no memory
// faults.
void Engine::span(int x0, int x1, int y, uint32_t colour, int alpha) {
  if (!clip_row(y, &x0, &x1)) return;
  const Surface t = target();
  uint8_t* p = row(t, x0, y, x1 - x0 + 1, true);
  if (!p) return;
  const int n = x1 - x0 + 1;
  if (alpha >= 255 && t.bpp == 1) {
    std::memset(p, int(colour & 0xFF), size_t(n));
  } else if (alpha >= 255) {
    fill16(p, n, uint16_t(colour));
  } else {
    for (int i = 0; i < n; ++i) put(p + i * t.bpp, t.bpp, mix(get(p + i * t.bpp, t.bpp), colour, uint32_t(alpha), t.bpp));
  }
  stats_.pixels += uint64_t(n);
}

// Always opaque: the alpha setting that blended_rect obeys is not used. A width or height of 0
// draws nothing.
void Engine::fill(uint32_t p, uint32_t s) {
  const int x = x12(p), y = y12(p), w = x12(s), h = y12(s);
  for (int j = 0; j < h; ++j) span(x, x + w - 1, y + j, regs_[0x120], 255);
}

// Fills the box around the four corners, whatever their order, with both edges included: corners
// spanning (10,10) to (19,14) cover 10 * 5 pixels. The starting values lie outside the 12-bit
// range, so the first corner replaces them.
void Engine::blended_rect() {
  int x0 = 4096, y0 = 4096, x1 = -1, y1 = -1;
  for (uint32_t c : corners_) {
    x0 = std::min(x0, x12(c));
    x1 = std::max(x1, x12(c));
    y0 = std::min(y0, y12(c));
    y1 = std::max(y1, y12(c));
  }
  for (int y = y0; y <= y1; ++y) span(x0, x1, y, regs_[0x120], fill_alpha());
}

// Bresenham's line in integers. dy is kept negative, so err = dx + dy balances the two axes and
// one loop serves all directions.
void Engine::thin_line(uint32_t p0, uint32_t p1) {
  int x0 = x12(p0), y0 = y12(p0);
  const int x1 = x12(p1), y1 = y12(p1);
  const int w = int((regs_[0x109] >> 24) & 31) + 1;
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  const bool x_major = dx >= -dy;
  const uint32_t colour = regs_[0x120];
  const int alpha = line_alpha();
  int err = dx + dy;
  for (;;) {
    // Thickness is laid across the main direction. Width 3 gives offsets -1 to 1 and width 4 gives
    // -1 to 2, as the division drops the fraction towards zero.
    for (int k = -(w - 1) / 2; k <= w / 2; ++k) {
      if (x_major)
        plot(x0, y0 + k, colour, alpha);
      else
        plot(x0 + k, y0, colour, alpha);
    }
    // Tested after plotting, so both end points are drawn and a line of no length still leaves a
    // mark.
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Tests each pixel centre in the path's box against the segments and stops at the first hit. A
// pixel is therefore plotted at most once, and a blended path does not darken where segments meet.
void Engine::wide_path(const std::vector<int32_t>& xy, bool) {
  const size_t n = xy.size() / 2;
  if (n == 0) return;
  const int w = int((regs_[0x109] >> 24) & 31) + 1;
  // A pixel is hit when its centre is nearer than half the width. At width 2 a horizontal line at
  // y 5 hits rows 4 and 5, whose centres are 0.5 away, but not 3 or 6 at 1.5.
  const double r2 = (w / 2.0) * (w / 2.0);
  int bx0 = xy[0], bx1 = xy[0], by0 = xy[1], by1 = xy[1];
  for (size_t i = 0; i < n; ++i) {
    bx0 = std::min(bx0, xy[2 * i]);
    bx1 = std::max(bx1, xy[2 * i]);
    by0 = std::min(by0, xy[2 * i + 1]);
    by1 = std::max(by1, xy[2 * i + 1]);
  }
  // Widening by the full width is more than the radius needs, so no hit falls outside the box.
  bx0 -= w; bx1 += w; by0 -= w; by1 += w;
  if (clip_on()) {
    bx0 = std::max(bx0, int(regs_[0x115] & 0xFFF));
    bx1 = std::min(bx1, int(regs_[0x116] & 0xFFF));
    by0 = std::max(by0, int(regs_[0x117] & 0xFFF));
    by1 = std::min(by1, int(regs_[0x118] & 0xFFF));
  }
  bx0 = std::max(bx0, 0);
  by0 = std::max(by0, 0);
  bx1 = std::min(bx1, 4095);
  by1 = std::min(by1, 4095);
  const int alpha = line_alpha();
  for (int py = by0; py <= by1; ++py) {
    for (int px = bx0; px <= bx1; ++px) {
      const double cx = px + 0.5, cy = py + 0.5;
      bool hit = false;
      for (size_t i = 0; i < n && !hit; ++i) {
        // The last point is paired with itself. That makes a path of a single point a disc, and
        // len2 of 0 is caught before the division.
        const size_t j = i + 1 < n ? i + 1 : i;
        const double ax = xy[2 * i], ay = xy[2 * i + 1], ex = xy[2 * j] - ax, ey = xy[2 * j + 1] - ay;
        const double len2 = ex * ex + ey * ey;
        double t = len2 > 0 ? ((cx - ax) * ex + (cy - ay) * ey) / len2 : 0;
        // Limiting t to the segment measures distance to its end points beyond them, which rounds
        // the ends.
        t = std::clamp(t, 0.0, 1.0);
        const double qx = ax + t * ex - cx, qy = ay + t * ey - cy;
        hit = qx * qx + qy * qy < r2;
      }
      if (hit) plot(px, py, path_colour_, alpha);
    }
  }
}

// Zeroes the flag buffer and records its size for polygon, which draws nothing while either
// dimension is 0.
void Engine::flag_clear(uint32_t s) {
  flag_w_ = x12(s);
  flag_h_ = y12(s);
  // One bit a pixel, rounded up to bytes and then to 64: width 480 takes 60 bytes and a stride of
  // 64, width 520 takes 65 and a stride of 128. polygon must compute the same stride.
  const int stride = ((flag_w_ + 7) / 8 + 63) & ~63;
  const Surface f{regs_[0x114] & 0x3FFFFC0, uint32_t(stride), 1};
  for (int y = 0; y < flag_h_; ++y)
    if (uint8_t* p = row(f, 0, y, (flag_w_ + 7) / 8, false)) std::memset(p, 0, size_t((flag_w_ + 7) / 8));
}

// Even-odd fill in two passes: each edge flips one flag bit per row, then each touched row is
// scanned and every flag switches between outside and inside. The flags stay in memory afterwards,
// so another polygon without flag_clear in between flips bits on top of them.
void Engine::polygon(const std::vector<int32_t>& xy) {
  const size_t n = xy.size() / 2;
  if (n < 2 || flag_w_ == 0 || flag_h_ == 0) return;
  int rx0 = 0, ry0 = 0, rx1 = flag_w_ - 1, ry1 = flag_h_ - 1;
  if (clip_on()) {
    rx0 = std::max(rx0, int(regs_[0x115] & 0xFFF));
    rx1 = std::min(rx1, int(regs_[0x116] & 0xFFF));
    ry0 = std::max(ry0, int(regs_[0x117] & 0xFFF));
    ry1 = std::min(ry1, int(regs_[0x118] & 0xFFF));
  }
  if (rx1 < rx0 || ry1 < ry0) return;
  const int stride = ((flag_w_ + 7) / 8 + 63) & ~63;
  const Surface f{regs_[0x114] & 0x3FFFFC0, uint32_t(stride), 1};
  // Starts as an empty range, so when no edge touches a row the second pass does nothing.
  int64_t top = ry1 + 1, bottom = ry0 - 1;  // rows whose flags an edge touched
  for (size_t i = 0; i < n; ++i) {
    int64_t x0 = xy[2 * i], y0 = xy[2 * i + 1];
    int64_t x1 = xy[2 * ((i + 1) % n)], y1 = xy[2 * ((i + 1) % n) + 1];
    // A horizontal edge crosses no row centre, and leaving it out also keeps dy above 0 for
    // ceil_div.
    if (y0 == y1) continue;
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    const int64_t dx = x1 - x0, dy = y1 - y0;
    // The lower end is left out, so a corner shared by two edges counts once: an edge from y 2 to
    // y 5 flips rows 2, 3 and 4.
    for (int64_t py = std::max<int64_t>(y0, ry0); py <= std::min<int64_t>(y1 - 1, ry1); ++py) {
      // Finds the first column whose centre is at or right of the edge at the row's centre, in
      // whole numbers. For the edge (0,0) to (4,4), row 2 gives (-4 + 20) / 8 = 2.
      int64_t col = ceil_div((2 * x0 - 1) * dy + (2 * py + 1 - 2 * y0) * dx, 2 * dy);
      // A crossing right of the area can be dropped because the scan closes open runs at rx1. One
      // to the left must be moved to rx0, or the row would start in the wrong state.
      if (col > rx1) continue;
      if (col < rx0) col = rx0;
      uint8_t* fr = row(f, 0, int(py), stride, true);
      if (!fr) return;
      // The highest bit is the leftmost pixel, so column 10 is 0x20 in byte 1. Flipping rather
      // than setting lets two edges in the same column cancel out.
      fr[col >> 3] ^= uint8_t(0x80 >> (col & 7));
      top = std::min(top, py);
      bottom = std::max(bottom, py);
    }
  }
  const uint32_t colour = regs_[0x120];
  const int alpha = fill_alpha();
  for (int64_t py = top; py <= bottom; ++py) {
    const uint8_t* fr = row(f, 0, int(py), stride, false);
    if (!fr) return;
    bool in = false;
    int start = 0;
    for (int px = rx0; px <= rx1; ++px) {
      // Skips only whole bytes that end within the range, so the in or out state simply carries
      // over.
      if ((px & 7) == 0 && fr[px >> 3] == 0 && px + 7 <= rx1) {
        px += 7;  // a byte without an edge changes nothing
        continue;
      }
      if (fr[px >> 3] & (0x80 >> (px & 7))) {
        if (in) span(start, px - 1, int(py), colour, alpha);
        in = !in;
        start = px;
      }
    }
    // Closes a run whose right edge was dropped or lies past the area.
    if (in) span(start, rx1, int(py), colour, alpha);
  }
}

// Returns false for a position outside the texture, for unreachable memory, and for a zero texel
// when bit 0x200000 makes zero transparent.
bool Engine::texel(int64_t u, int64_t v, uint32_t* out) {
  const int tw = int(regs_[0x119] & 0x1FFF), th = int((regs_[0x119] >> 16) & 0x1FFF);
  if (u < 0 || v < 0 || u >= tw || v >= th) return false;
  const int b = bpp();
  // Texture rows are padded to 8 bytes: 5 pixels of two bytes take 10, so the stride is 16 bytes
  // or 8 pixels.
  const int stride = (tw * b + 7) & ~7;
  const Surface t{regs_[0x113], uint32_t(stride / b), b};
  const uint8_t* p = row(t, int(u), int(v), 1, false);
  if (!p) return false;
  *out = get(p, b);
  return !((regs_[0x10B] & 0x200000) && *out == 0);
}

// Takes four corners of x, y, u and v in 16.16 fixed point. Corners 0, 1 and 3 fix the mapping
// from panel to texture, while corner 2 only shapes the outline. Here u and v are fractions of the
// texture, so 1.0 spans its full width or height.
void Engine::texture_quad(const std::vector<int64_t>& v) {
  if (v.size() != 16) return;
  double X[4], Y[4], U[4], V[4];
  for (int i = 0; i < 4; ++i) {
    // The words arrive widened without their sign, so the cast restores it: 0xFFFF0000 becomes
    // -1.0.
    X[i] = double(int32_t(v[4 * i])) / 65536.0;
    Y[i] = double(int32_t(v[4 * i + 1])) / 65536.0;
    U[i] = double(int32_t(v[4 * i + 2])) / 65536.0;
    V[i] = double(int32_t(v[4 * i + 3])) / 65536.0;
  }
  const double e1x = X[1] - X[0], e1y = Y[1] - Y[0], e3x = X[3] - X[0], e3y = Y[3] - Y[0];
  const double det = e1x * e3y - e3x * e1y;
  // Corners 0, 1 and 3 on one line give no mapping to solve, and the divisions by det below would
  // fail.
  if (det == 0) return;
  double bx0 = X[0], bx1 = X[0], by0 = Y[0], by1 = Y[0];
  for (int i = 1; i < 4; ++i) {
    bx0 = std::min(bx0, X[i]); bx1 = std::max(bx1, X[i]);
    by0 = std::min(by0, Y[i]); by1 = std::max(by1, Y[i]);
  }
  int px0 = std::max(0, int(std::floor(bx0))), px1 = std::min(4095, int(std::ceil(bx1)));
  int py0 = std::max(0, int(std::floor(by0))), py1 = std::min(4095, int(std::ceil(by1)));
  if (clip_on()) {
    px0 = std::max(px0, int(regs_[0x115] & 0xFFF)); px1 = std::min(px1, int(regs_[0x116] & 0xFFF));
    py0 = std::max(py0, int(regs_[0x117] & 0xFFF)); py1 = std::min(py1, int(regs_[0x118] & 0xFFF));
  }
  const int tw = int(regs_[0x119] & 0x1FFF), th = int((regs_[0x119] >> 16) & 0x1FFF);
  const int alpha = fill_alpha();
  for (int py = py0; py <= py1; ++py) {
    for (int px = px0; px <= px1; ++px) {
      const double cx = px + 0.5, cy = py + 0.5;
      bool in = false;
      for (int i = 0, j = 3; i < 4; j = i++) {
        // Counts outline crossings to one side of the pixel centre; an odd number means inside.
        // The first comparison also ensures that Y[i] and Y[j] differ before the division.
        if ((Y[i] > cy) != (Y[j] > cy) && cx < (X[j] - X[i]) * (cy - Y[i]) / (Y[j] - Y[i]) + X[i]) in = !in;
      }
      if (!in) continue;
      const double qx = cx - X[0], qy = cy - Y[0];
      // Solves the centre as corner 0 plus s times one edge plus t times the other. With edges
      // (10,0) and (0,20), an offset of (5.5,10.5) gives s 0.55 and t 0.525.
      const double s = (qx * e3y - e3x * qy) / det, t = (e1x * qy - qx * e1y) / det;
      const double u = U[0] + s * (U[1] - U[0]) + t * (U[3] - U[0]);
      const double w = V[0] + s * (V[1] - V[0]) + t * (V[3] - V[0]);
      uint32_t c;
      // A coordinate of exactly 1.0 would fall one texel past the end, so it is held to the last
      // one.
      if (texel(std::clamp<int64_t>(int64_t(std::floor(u * tw)), 0, tw - 1),
                std::clamp<int64_t>(int64_t(std::floor(w * th)), 0, th - 1), &c))
        plot(px, py, c, alpha);
    }
  }
}

// Draws an upright rectangle with operands in 16.16: 0 is the top, 1 the left edge, 5 the right
// edge and 8 the height, a size rather than an edge. Registers 0x30 to 0x35 hold the start and
// steps in texels, not in fractions of the texture.
void Engine::texture_rect(const uint32_t* o) {
  const int64_t top = int32_t(o[0]), left = int32_t(o[1]), right = int32_t(o[5]), height = int32_t(o[8]);
  // A pixel is covered when its centre is at or past the left edge and before the right one: left
  // 1.5 starts at pixel 1, right 4.0 ends at pixel 3. Rectangles sharing an edge therefore do not
  // overlap.
  const int64_t px0 = ceil_div(left - 32768, 65536), px1 = ceil_div(right - 32768, 65536) - 1;
  const int64_t py0 = ceil_div(top - 32768, 65536), py1 = ceil_div(top + height - 32768, 65536) - 1;
  const int alpha = fill_alpha();
  for (int64_t py = std::max<int64_t>(py0, 0); py <= std::min<int64_t>(py1, 4095); ++py) {
    for (int64_t px = std::max<int64_t>(px0, 0); px <= std::min<int64_t>(px1, 4095); ++px) {
      // plot clips as well, but testing here avoids reading texels, and counting faults, for
      // pixels that will not be drawn.
      if (clip_on() && !inside_clip(int(px), int(py))) continue;
      const int64_t dx = px * 65536 + 32768 - left, dy = py * 65536 + 32768 - top;
      // The product of two 16.16 numbers has 32 fraction bits, so the shift restores 16. A step of
      // 0.5 at distance 3.5 gives 1.75, which reads texel 1.
      const int64_t u = int32_t(regs_[0x30]) + ((int64_t(int32_t(regs_[0x31])) * dx + int64_t(int32_t(regs_[0x32])) * dy) >> 16);
      const int64_t v = int32_t(regs_[0x33]) + ((int64_t(int32_t(regs_[0x34])) * dx + int64_t(int32_t(regs_[0x35])) * dy) >> 16);
      uint32_t c;
      if (texel(u >> 16, v >> 16, &c)) plot(int(px), int(py), c, alpha);
    }
  }
}

// Both surfaces come from the operands, each as address, stride and position, with the size last;
// the target registers are not used.
void Engine::copy(const uint32_t* o) {
  const int b = bpp();
  const Surface src{o[0], o[1], b}, dst{o[3], o[4], b};
  const int sx = x12(o[2]), sy = y12(o[2]), dx = x12(o[5]), dy = y12(o[5]), w = x12(o[6]), h = y12(o[6]);
  const bool keyed = regs_[0x10C] == 2;
  for (int j = 0; j < h; ++j) {
    int x0 = dx, x1 = dx + w - 1;
    const int y = dy + j;
    if (!clip_row(y, &x0, &x1)) continue;
    const int n = x1 - x0 + 1;
    // The source column moves by as much as clipping took off the left, so the picture stays in
    // place.
    const uint8_t* s = row(src, sx + (x0 - dx), sy + j, n, false);
    uint8_t* d = s ? row(dst, x0, y, n, true) : nullptr;
    if (!s || !d) continue;
    if (!keyed) {
      // memmove allows source and destination to overlap within the row.
      std::memmove(d, s, size_t(n) * size_t(b));
    } else {
      for (int i = 0; i < n; ++i) {
        const uint32_t v = get(s + i * b, b);
        // In keyed mode zero pixels leave the destination alone, yet the whole row is still
        // counted as pixels below.
        if (v != 0) put(d + i * b, b, v);
      }
    }
    stats_.pixels += uint64_t(n);
  }
}

// Blends a source onto the current target through a map of one alpha byte a pixel. The map has its
// own stride and position in the operands, but its address comes from register 0x11D.
void Engine::alpha_copy(const uint32_t* o) {
  const Surface t = target();
  const Surface src{o[0], o[1], t.bpp}, al{regs_[0x11D] & 0x3FFFFC0, o[3], 1};
  const int sx = x12(o[2]), sy = y12(o[2]), ax = x12(o[4]), ay = y12(o[4]);
  const int dx = x12(o[5]), dy = y12(o[5]), w = x12(o[6]), h = y12(o[6]);
  for (int j = 0; j < h; ++j) {
    int x0 = dx, x1 = dx + w - 1;
    const int y = dy + j;
    if (!clip_row(y, &x0, &x1)) continue;
    const int n = x1 - x0 + 1;
    const uint8_t* s = row(src, sx + (x0 - dx), sy + j, n, false);
    // Each lookup depends on the one before, so a row that fails counts a single fault.
    const uint8_t* a = s ? row(al, ax + (x0 - dx), ay + j, n, false) : nullptr;
    uint8_t* d = a ? row(t, x0, y, n, true) : nullptr;
    if (!d) continue;
    if (t.bpp == 2) {
      blend_row16(d, s, a, n);
    } else {
      for (int i = 0; i < n; ++i)
        if (a[i] != 0) d[i] = uint8_t(mix(d[i], s[i], a[i], 1));
    }
    stats_.pixels += uint64_t(n);
  }
}

// Returns at the closing word 0xFD000000, or early after counting a fault. An unknown word ends
// the list because its operand count is not known, so the next command could not be found.
RunStats Engine::run(const uint32_t* w, size_t n) {
  stats_ = RunStats{};
  size_t i = 0;
  auto need = [&](size_t k) {
    // True when k operands follow the word at i; the last one is at i + k, which must be below n.
    if (i + k < n) return true;
    ++faults_->unterminated;
    return false;
  };
  // Reads {0x30000000, operand x k} groups up to the closing word.
  auto points = [&](uint32_t close, int k, std::vector<uint32_t>* out) {
    ++i;
    while (i < n) {
      if (w[i] == close) {
        ++i;
        return true;
      }
      if (w[i] != 0x30000000u || i + size_t(k) >= n) {
        if (w[i] != 0x30000000u) ++faults_->unknown_word; else ++faults_->unterminated;
        return false;
      }
      for (int j = 1; j <= k; ++j) out->push_back(w[i + size_t(j)]);
      i += size_t(k) + 1;
    }
    ++faults_->unterminated;
    return false;
  };
  while (i < n) {
    const uint32_t c = w[i];
    // An early return thus charges only the words before the failing command.
    stats_.words = i;
    // Blocks may be freed between lists, never within a command.
    forget_blocks();
    if ((c >> 24) == 0xF1) {
      // The word holds a count and a first register: 0xF1020115 loads the next two words into
      // 0x115 and 0x116.
      const size_t k = (c >> 16) & 0xFF;
      if (!need(k)) return stats_;
      for (size_t j = 0; j < k; ++j) regs_[((c & 0xFFFF) + j) & 0xFFFF] = w[i + 1 + j];
      i += 1 + k;
      continue;
    }
    size_t ops = 0;
    switch (c) {
      case 0xFD000000u:
        stats_.words = i + 1;
        return stats_;
      // The words from here to 0x43000000 draw nothing; only their operand counts matter, to keep
      // the walk on command boundaries.
      case 0xFF000000u: case 0xF0C10000u: case 0x40000000u: case 0x40117005u: case 0xC1100000u:
        ops = 0; break;
      case 0x41000000u: case 0x44000000u: ops = 4; break;
      case 0x42000000u: case 0x45000000u: ops = 2; break;
      case 0x43000000u: ops = 16; break;
      case 0x73000000u:
        if (!need(1)) return stats_;
        line_start_ = w[i + 1];
        ops = 1; break;
      case 0x04380001u:
        if (!need(1)) return stats_;
        thin_line(line_start_, w[i + 1]);
        // The end becomes the next start, so repeating this command draws a connected line.
        line_start_ = w[i + 1];
        ops = 1; break;
      case 0xCE000000u:
        if (!need(1)) return stats_;
        path_colour_ = w[i + 1] & 0xFFFF;
        ops = 1; break;
      case 0x09410000u:
        if (!need(2)) return stats_;
        fill(w[i + 1], w[i + 2]);
        ops = 2; break;
      case 0x09E20000u:
        if (!need(2)) return stats_;
        flag_clear(w[i + 2]);
        ops = 2; break;
      case 0x71FF0000u: case 0x71FF0001u: case 0x07620002u:
        if (!need(1)) return stats_;
        // The first word restarts the collection, dropping corners left from an unfinished
        // rectangle. The fourth corner draws and empties it.
        if (c == 0x71FF0000u) corner_count_ = 0;
        if (corner_count_ < 4) corners_[corner_count_++] = w[i + 1];
        if (corner_count_ == 4) {
          blended_rect();
          corner_count_ = 0;
        }
        ops = 1; break;
      case 0x0F440000u:
        if (!need(7)) return stats_;
        copy(w + i + 1);
        ops = 7; break;
      case 0x1F000000u:
        if (!need(7)) return stats_;
        alpha_copy(w + i + 1);
        ops = 7; break;
      case 0x05600000u:
        if (!need(9)) return stats_;
        texture_rect(w + i + 1);
        ops = 9; break;
      // The two forms differ only in packing: 0xE1150000 has unsigned 12-bit coordinates, the
      // other signed 16-bit ones, where 0xFFFF is -1.
      case 0xE1150000u: case 0xE1110000u: {
        std::vector<uint32_t>& p = points_;
        p.clear();
        if (!points(0xE3000000u, 1, &p)) return stats_;
        std::vector<int32_t>& xy = xy_;
        xy.clear();
        for (uint32_t v : p) {
          if (c == 0xE1150000u) {
            xy.push_back(x12(v));
            xy.push_back(y12(v));
          } else {
            xy.push_back(int16_t(v & 0xFFFF));
            xy.push_back(int16_t(v >> 16));
          }
        }
        wide_path(xy, false);
        // points has already moved i past the closing word, so the common step after the switch
        // must be skipped.
        continue;
      }
      case 0x21120000u: {
        std::vector<uint32_t>& p = points_;
        p.clear();
        if (!points(0x23000000u, 1, &p)) return stats_;
        std::vector<int32_t>& xy = xy_;
        xy.clear();
        for (uint32_t v : p) {
          xy.push_back(int16_t(v & 0xFFFF));
          xy.push_back(int16_t(v >> 16));
        }
        polygon(xy);
        continue;
      }
      case 0x21180000u: {
        std::vector<uint32_t>& p = points_;
        p.clear();
        if (!points(0x23000000u, 4, &p)) return stats_;
        quad_.assign(p.begin(), p.end());
        texture_quad(quad_);
        continue;
      }
      default:
        ++faults_->unknown_word;
        return stats_;
    }
    // Commands skipped without drawing have their operands checked only here.
    if (!need(ops)) return stats_;
    i += 1 + ops;
  }
  // Running off the end without the closing word is a fault, though what was drawn stays.
  ++faults_->unterminated;
  stats_.words = n;
  return stats_;
}

}  // namespace display
