// The simulated display controller.
#include "board/devices/display/display.h"

#include <algorithm>
#include <cstring>

namespace display {

namespace {
// Serves the controller's registers from a byte array and drives lists and frames with board
// events. Writing the start byte schedules execute, which runs the engine at once and then
// schedules the completion that clears busy_ and sets the done bit. Switching on bit 31 of the
// control register starts frame_tick, which schedules itself until that bit is clear. Register
// access, queries and events lock m_, while the private helpers rely on their caller holding it.
// This table gives decode the register offsets of each layer.
const uint32_t kLayerRegs[6][11] = {
    // mode, origin, display, src x, src y, pos x, pos y, width, height - 1, blend, key
    {0x10020, 0x10024, 0x10028, 0x1002C, 0x1002E, 0x10114, 0x10116, 0x10118, 0x1011A, 0x100B4, 0x101A0},
    {0x10030, 0x10034, 0x10038, 0, 0, 0x10018, 0x1001A, 0x1001C, 0x1001E, 0x10188, 0x101A4},
    {0x10040, 0x10044, 0x10048, 0x10054, 0x10056, 0x10134, 0x10136, 0x10138, 0x1013A, 0x1018C, 0x101A8},
    {0x10058, 0x1005C, 0x10060, 0x1006C, 0x1006E, 0x10144, 0x10146, 0x10148, 0x1014A, 0x10190, 0x101AC},
    {0x10070, 0x10074, 0x10078, 0x10084, 0x10086, 0x10154, 0x10156, 0x10158, 0x1015A, 0x10194, 0x101B0},
    {0x10088, 0x1008C, 0x10090, 0x1009C, 0x1009E, 0x10164, 0x10166, 0x10168, 0x1016A, 0x10198, 0x101B4},
};
constexpr uint32_t kStatus = 0x20, kMask = 0x24, kListAddr = 0x40, kListWords = 0x44, kListStart = 0x48;
constexpr uint32_t kCtrl = 0x10100;
constexpr uint32_t kFrameBit = 4, kDoneBit = 2;
constexpr uint32_t kLayerRegsFirst = 0x10000;  // the layers' and the panel's registers from here on

// Engine time: a fixed start, then per word and per pixel touched.
uint64_t list_ns(const RunStats& s) { return 1000 + s.words * 10 + s.pixels * 5; }
}  // namespace

// The engine gets pointers to this object, as its memory, and to faults_, so both must outlive it.
Controller::Controller() : regs_(kRegSize, 0), engine_(this, &faults_) {}

Controller* Controller::attach() {
  // Lives as long as the board, whose events may call it until the end.
  static Controller* c = [] {
    auto* d = new Controller();
    board::attach_device(kRegBase, kRegSize, d);
    return d;
  }();
  return c;
}

// The caller must have checked the range. Copying bytes allows an offset that is not a multiple of
// four.
uint32_t Controller::r32(uint32_t off) const {
  uint32_t v;
  std::memcpy(&v, &regs_[off], 4);
  return v;
}
uint16_t Controller::r16(uint32_t off) const {
  uint16_t v;
  std::memcpy(&v, &regs_[off], 2);
  return v;
}

uint32_t Controller::read(uint32_t offset, int width) {
  std::lock_guard<board::DeviceMutex> g(m_);
  if (offset + uint32_t(width) > kRegSize) return 0;
  // A byte read of the start register reports whether a list is running, not the byte last written
  // there.
  if (offset == kListStart && width == 1) return busy_ ? 1 : 0;
  uint32_t v = 0;
  std::memcpy(&v, &regs_[offset], size_t(width));
  return v;
}

void Controller::write(uint32_t offset, int width, uint32_t value) {
  std::lock_guard<board::DeviceMutex> g(m_);
  if (offset + uint32_t(width) > kRegSize) return;
  // Only a full word at this offset acknowledges. With both bits set (6), writing 0xFFFFFFFB
  // leaves 2, so the done bit survives; bits written as 1 never set anything.
  if (offset == kStatus && width == 4) {
    // A status bit is acknowledged by writing a word with that bit 0.
    const uint32_t s = r32(kStatus) & value;
    std::memcpy(&regs_[kStatus], &s, 4);
    return;
  }
  // Taken before the store so that the last line can tell a switch from off to on from a repeated
  // write.
  const uint32_t old_ctrl = r32(kCtrl);
  std::memcpy(&regs_[offset], &value, size_t(width));
  // Any write reaching into this range drops the decoded layers, the control register with its
  // enable bits included.
  if (offset + uint32_t(width) > kLayerRegsFirst) layers_stale_ = true;
  if (offset == kListStart && width == 1 && (value & 1)) {
    // A start during a running list is counted and dropped, though the register bytes have already
    // been stored.
    if (busy_) {
      ++faults_.busy_start;
      return;
    }
    busy_ = true;
    // Address and length are captured now, so later writes to these registers do not change the
    // list already started. The length uses 24 bits.
    const uint32_t addr = r32(kListAddr), count = r32(kListWords) & 0xFFFFFF;
    // Queued rather than called directly, because m_ is held here and execute locks it itself.
    board::schedule_in(0, [this, addr, count] { execute(addr, count); });
    return;
  }
  if (offset == kCtrl && !(old_ctrl & 0x80000000u) && (r32(kCtrl) & 0x80000000u)) start_frames();
}

void Controller::start_frames() {
  // After a quick off and on, the earlier tick is still pending and carries on; without this test
  // two chains of ticks would run.
  if (frames_running_) return;
  frames_running_ = true;
  // Frames keep to the panel's own clock, not to when the last one was served.
  next_frame_ns_ = board::now_ns() + kFramePeriodNs;
  board::schedule_at(next_frame_ns_, [this] { frame_tick(); });
}

void Controller::frame_tick() {
  std::lock_guard<board::DeviceMutex> g(m_);
  // The chain ends here, not at the write that switched the display off. Clearing the flag lets
  // the next switch-on start a new one.
  if (!(r32(kCtrl) & 0x80000000u)) {
    frames_running_ = false;
    return;
  }
  ++frames_;
  // The panel reads every enabled layer each frame.
  const LayerView* views = layers();
  for (int n = 0; n < 6; ++n) {
    const LayerView& v = views[n];
    if (!v.enabled || v.width <= 0 || v.height <= 0) continue;
    // The last row counts only its pixels, not the whole stride: 480x272 wide pixels at stride
    // 1024 need 271 * 1024 + 960 = 278464 bytes.
    const uint64_t len = uint64_t(v.height - 1) * v.stride + uint64_t(v.width) * (v.wide ? 2 : 1);
    if (!board::phys_range_live(v.display, len)) ++faults_.display_read;
  }
  // The status bit is set whatever the mask says; the mask decides only whether an interrupt is
  // raised.
  const uint32_t s = r32(kStatus) | kFrameBit;
  std::memcpy(&regs_[kStatus], &s, 4);
  if (r32(kMask) & kFrameBit) board::raise_interrupt(kIrq);
  next_frame_ns_ += kFramePeriodNs;
  board::schedule_at(next_frame_ns_, [this] { frame_tick(); });
}

// Drawing happens at once and its cost becomes the delay before completion: 100 words and 1000
// pixels give 1000 + 1000 + 5000 = 7000 ns. A list that is empty or cannot be mapped counts as a
// bad access and still completes, after 1000 ns, so a program waiting for the done bit is not
// stuck.
void Controller::execute(uint32_t addr, uint32_t count) {
  std::lock_guard<board::DeviceMutex> g(m_);
  RunStats st;
  const auto* words = static_cast<const uint32_t*>(board::phys_to_host(addr, size_t(count) * 4));
  if (!words || count == 0) {
    ++faults_.bad_access;
  } else {
    st = engine_.run(words, count);
  }
  board::schedule_in(list_ns(st), [this] {
    std::lock_guard<board::DeviceMutex> g2(m_);
    busy_ = false;
    ++done_;
    const uint32_t s = r32(kStatus) | kDoneBit;
    std::memcpy(&regs_[kStatus], &s, 4);
    if (r32(kMask) & kDoneBit) board::raise_interrupt(kIrq);
  });
}

uint8_t* Controller::map(uint64_t phys, size_t len) { return static_cast<uint8_t*>(board::phys_to_host(phys, len)); }

bool Controller::block(uint64_t phys, Block* out) { return board::phys_block(phys, &out->phys, &out->len, &out->host); }

// The pointer leads into layers_, whose contents change at the next decode, so it is for use while
// m_ stays held.
const LayerView* Controller::layers() {
  if (layers_stale_) {
    for (int n = 0; n < 6; ++n) layers_[n] = decode(n);
    layers_stale_ = false;
  }
  return layers_;
}

// Tests two half-open ranges for overlap, using the layer's whole buffer from origin rather than
// the part on display. The engine asks this for each row it writes, which is why the decoded
// layers are cached.
bool Controller::shown(uint64_t phys, size_t len) {
  const LayerView* views = layers();
  for (int n = 0; n < 6; ++n) {
    const LayerView& v = views[n];
    if (!v.enabled) continue;
    const uint64_t size = uint64_t(v.stride) * uint64_t(v.height);
    if (phys < uint64_t(v.origin) + size && uint64_t(v.origin) < phys + len) return true;
  }
  return false;
}

LayerView Controller::decode(int n) const {
  const uint32_t* r = kLayerRegs[n];
  LayerView v;
  const uint32_t ctrl = r32(kCtrl);
  // A layer needs the main bit 31 and its own bit, 16 + n; layer 2 uses bit 18.
  v.enabled = (ctrl & 0x80000000u) && (ctrl & (1u << (16 + n)));
  const uint32_t mode = r32(r[0]);
  v.wide = (mode & 0x80000000u) != 0;
  // The field counts units of 64 bytes, so 16 means 1024 bytes a row.
  v.stride = ((mode >> 16) & 0xFF) * 64;
  v.origin = r32(r[1]);
  v.display = r32(r[2]);
  v.x = r16(r[5]);
  v.y = r16(r[6]);
  v.width = r16(r[7]);
  // The height register holds one less than the height, so 271 means 272 rows; the width register
  // holds the width itself.
  v.height = r16(r[8]) + 1;
  v.blend = r32(r[9]);
  v.key = r32(r[10]) & 0x7FFF;
  return v;
}

Faults Controller::faults() {
  std::lock_guard<board::DeviceMutex> g(m_);
  return faults_;
}
uint64_t Controller::frames() {
  std::lock_guard<board::DeviceMutex> g(m_);
  return frames_;
}
uint64_t Controller::lists_done() {
  std::lock_guard<board::DeviceMutex> g(m_);
  return done_;
}
bool Controller::busy() {
  std::lock_guard<board::DeviceMutex> g(m_);
  return busy_;
}
LayerView Controller::layer(int n) {
  std::lock_guard<board::DeviceMutex> g(m_);
  return decode(n);
}
uint32_t Controller::reg32(uint32_t offset) {
  std::lock_guard<board::DeviceMutex> g(m_);
  return offset + 4 <= kRegSize ? r32(offset) : 0;
}

// Bypasses the start register: busy_, the done count, the status bits and the interrupt are left
// alone.
RunStats Controller::run_words(const uint32_t* words, size_t n) {
  std::lock_guard<board::DeviceMutex> g(m_);
  return engine_.run(words, n);
}

Picture Controller::compose() {
  std::lock_guard<board::DeviceMutex> g(m_);
  LayerView v[6];
  for (int n = 0; n < 6; ++n) v[n] = decode(n);
  int w = r16(0x10008) + 1, h = r16(0x10016) + 1;
  // The size registers hold one less than the size, and 0 is taken as not set, which gives 480 by
  // 272.
  if (r16(0x10008) == 0) w = 480;
  if (r16(0x10016) == 0) h = 272;
  return compose_layers(v, 6, w, h, this, &faults_.display_read);
}

}  // namespace display
