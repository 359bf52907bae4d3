/*
 * Puts the link's registers on the board's bus and lets a peer move words through them. Register
 * accesses from the four blocks arrive in block_read and block_write, which work on the same state
 * that the peer reaches through exchange and the line setters, all under one lock. Line changes
 * set status bits, and a bit that becomes pending while enabled raises an interrupt. Writes that
 * matter to the peer are reported only after the lock is released. Several methods call others
 * that take the lock again, so the mutex has to allow nested locking by one thread.
 */
#include "board/devices/serial/serial_link.h"

namespace board::serial {

namespace {
constexpr int kBlockIntLines = 0;
constexpr int kBlockPort = 1;
constexpr int kBlockTip = 2;
constexpr int kBlockCtrl = 3;

constexpr uint32_t kBit2 = 1u << 2;
// Condition codes of the interrupt lines.
constexpr uint32_t kCondFalling = 0;
constexpr uint32_t kCondRising = 1;
constexpr uint32_t kCondEither = 2;
}  // namespace

uint32_t RegisterFile::read(uint32_t offset, int) {
  std::lock_guard<board::DeviceMutex> g(m_);
  // Offsets are in bytes and registers are 4 bytes wide, so offset 0x10 is register 4. Past the
  // end, reads give 0 and writes are dropped.
  size_t i = offset / 4;
  return i < regs_.size() ? regs_[i] : 0;
}

void RegisterFile::write(uint32_t offset, int, uint32_t value) {
  std::lock_guard<board::DeviceMutex> g(m_);
  size_t i = offset / 4;
  if (i < regs_.size()) regs_[i] = value;
}

// Carries only the block number, so that the four blocks share the link's state and lock.
class SerialLink::Block : public Device {
 public:
  Block(SerialLink* s, int id) : s_(s), id_(id) {}
  uint32_t read(uint32_t offset, int) override { return s_->block_read(id_, offset); }
  void write(uint32_t offset, int, uint32_t value) override { s_->block_write(id_, offset, value); }

 private:
  SerialLink* s_;
  int id_;
};

SerialLink::SerialLink() {
  // The position in blocks_ is the block number that attach() picks by, so the kBlock constants
  // must stay 0 to 3.
  for (int i = 0; i < 4; ++i) blocks_.push_back(std::make_unique<Block>(this, i));
}

SerialLink::~SerialLink() = default;

void SerialLink::attach() {
  attach_device(kIntLinesBase, 12, blocks_[kBlockIntLines].get());
  attach_device(kPortBase, 16, blocks_[kBlockPort].get());
  attach_device(kTipBase, 248, blocks_[kBlockTip].get());
  attach_device(kCtrlBase, 256, blocks_[kBlockCtrl].get());
  attach_device(kSpareBase8, 176, &spare8_);
  attach_device(kSpareBase7, 44, &spare7_);
}

void SerialLink::set_peer(WirePeer* peer) {
  std::lock_guard<board::DeviceMutex> g(m_);
  peer_ = peer;
}

void SerialLink::raise(int irq) {
  if (irq >= 0 && irq < 64) ++raised_[irq];
  raise_interrupt(irq);
}

void SerialLink::notify() {
  // The pointer is copied under the lock and called outside it, because the peer must never be
  // entered with the link's lock held.
  WirePeer* p;
  {
    std::lock_guard<board::DeviceMutex> g(m_);
    p = peer_;
  }
  if (p) p->display_changed();
}

// Lines 2 and 3 raise interrupts 12 and 13 while pending and enabled.
void SerialLink::il_update(uint32_t old_pending) {
  uint32_t now = il_status_ & il_enable_;
  // Only bits that were not pending before raise. If status holds 4 and a write turns enable from
  // 0 to 4, old is 0 and now is 4, so interrupt 12 is raised. Callers must therefore take the old
  // value before they change either register.
  uint32_t fresh = now & ~old_pending;
  if (fresh & (1u << 2)) raise(kWordIrq);
  if (fresh & (1u << 3)) raise(kRequestIrq);
}

void SerialLink::line_edge(int line, bool rising) {
  uint32_t cond = (il_cond_ >> (2 * line)) & 3u;
  bool hit = (cond == kCondRising && rising) || (cond == kCondFalling && !rising) || cond == kCondEither;
  if (!hit) return;
  uint32_t old = il_status_ & il_enable_;
  il_status_ |= 1u << line;
  il_update(old);
}

void SerialLink::tip_update(uint32_t old_pending) {
  // Register 0x18 holds the latched status and 0x1C masks it; just as for the lines, only a newly
  // pending bit raises.
  uint32_t now = tip_regs_[0x18 / 4] & tip_regs_[0x1C / 4] & kBit2;
  if (now & ~old_pending) raise(kEndIrq);
}

uint32_t SerialLink::block_read(int block, uint32_t offset) {
  std::lock_guard<board::DeviceMutex> g(m_);
  switch (block) {
    case kBlockIntLines:
      if (offset == 0x00) return il_enable_;
      if (offset == 0x04) return il_status_;
      if (offset == 0x08) return il_cond_;
      return 0;
    case kBlockPort:
      if (offset == 0x00) return port_config_;
      if (offset == 0x04) return port_control_;
      if (offset == 0x08) return rx_word_;
      if (offset == 0x0C) return (loaded_ ? 1u : 0u) | (port_running() ? 2u : 0u);
      return 0;
    case kBlockTip:
      return offset / 4 < 62 ? tip_regs_[offset / 4] : 0;
    case kBlockCtrl:
      return offset / 4 < 64 ? ctrl_regs_[offset / 4] : 0;
  }
  return 0;
}

void SerialLink::block_write(int block, uint32_t offset, uint32_t value) {
  bool tell = false;
  {
    std::lock_guard<board::DeviceMutex> g(m_);
    switch (block) {
      case kBlockIntLines: {
        uint32_t old = il_status_ & il_enable_;
        if (offset == 0x00) il_enable_ = value;
        if (offset == 0x04) il_status_ &= value;  // writing 0 clears a bit, 1 keeps it
        if (offset == 0x08) il_cond_ = value;
        il_update(old);
        break;
      }
      case kBlockPort:
        if (offset == 0x00) {
          port_config_ = value;
        } else if (offset == 0x04) {
          // Only the step from a nonzero control value to 0 counts as a reset. It drops a loaded
          // word, so exchange() refuses until the program writes another.
          if (value == 0 && port_control_ != 0) {
            ++resets_;
            loaded_ = false;
            tell = true;
          }
          port_control_ = value;
        } else if (offset == 0x08) {
          // A word written to a stopped port is counted but not kept, and the peer is not told.
          if (port_running()) {
            tx_word_ = static_cast<uint16_t>(value);
            loaded_ = true;
            tell = true;
          } else {
            ++stopped_writes_;
          }
        }
        break;
      case kBlockTip: {
        if (offset / 4 >= 62) break;
        // Taken before the write, since both clearing status and changing the mask can alter what
        // is pending.
        uint32_t old = tip_regs_[0x18 / 4] & tip_regs_[0x1C / 4] & kBit2;
        if (offset == 0x18)
          tip_regs_[0x18 / 4] &= value;  // writing 0 clears
        else
          tip_regs_[offset / 4] = value;
        tip_update(old);
        break;
      }
      case kBlockCtrl: {
        if (offset / 4 >= 64) break;
        uint32_t& r = ctrl_regs_[offset / 4];
        uint32_t before = r;
        // Writing 1 to bit 2 keeps a latch that is set but cannot set one: 4 stays 4, and 0 stays
        // 0. Writing 0 clears it.
        if (offset == 0x00)
          r = (value & ~kBit2) | (r & value & kBit2);  // the end latch is only cleared by software
        else
          r = value;
        // Rewriting the same transfer line level is not news to the peer; only a change of bit 2
        // is.
        if (offset == 0x10 && ((before ^ r) & kBit2)) tell = true;
        break;
      }
    }
  }
  if (tell) notify();
}

bool SerialLink::transfer_line() {
  std::lock_guard<board::DeviceMutex> g(m_);
  return ctrl_regs_[0x10 / 4] & kBit2;
}

bool SerialLink::port_running() {
  std::lock_guard<board::DeviceMutex> g(m_);
  return port_config_ == kPortConfig && port_control_ == kPortRun;
}

bool SerialLink::word_loaded() {
  std::lock_guard<board::DeviceMutex> g(m_);
  return loaded_;
}

uint64_t SerialLink::port_resets() {
  std::lock_guard<board::DeviceMutex> g(m_);
  return resets_;
}

bool SerialLink::exchange(uint16_t peer_word, uint16_t* display_word) {
  std::lock_guard<board::DeviceMutex> g(m_);
  if (!port_running() || !loaded_) return false;
  *display_word = tx_word_;
  // Stored before the strobe edge, so the word is in place when the interrupt is raised.
  rx_word_ = peer_word;
  loaded_ = false;
  ++words_;
  // The strobe flips once a word, so successive words give opposite edges. Only the "either"
  // condition sees each of them; a rising condition sees every other one.
  strobe_ = !strobe_;
  line_edge(2, strobe_);
  return true;
}

void SerialLink::set_request_line(bool high) {
  std::lock_guard<board::DeviceMutex> g(m_);
  // Setting the level it already has makes no edge and so no interrupt.
  if (high == request_) return;
  request_ = high;
  line_edge(3, high);
}

void SerialLink::set_end_line(bool high, bool interrupt) {
  std::lock_guard<board::DeviceMutex> g(m_);
  if (high == end_line_) return;
  end_line_ = high;
  // The latch records the rise even when the interrupt is held back, and a fall leaves it set.
  if (high) ctrl_regs_[0x00] |= kBit2;
  // The edge reaches the interrupt block only when the low four bits of 0x30 are 3.
  bool routed = (tip_regs_[0x30 / 4] & 0xF) == 3;
  if (!interrupt || !routed) return;
  // Register 0x20 enables detection of the rise and 0x24 that of the fall.
  bool detect = high ? (tip_regs_[0x20 / 4] & kBit2) : (tip_regs_[0x24 / 4] & kBit2);
  if (!detect) return;
  uint32_t old = tip_regs_[0x18 / 4] & tip_regs_[0x1C / 4] & kBit2;
  tip_regs_[0x18 / 4] |= kBit2;
  tip_update(old);
}

void SerialLink::idle_strobe() {
  std::lock_guard<board::DeviceMutex> g(m_);
  // A strobe left high after an odd number of words falls here, which can itself raise the word
  // interrupt if falling edges are selected.
  if (!strobe_) return;
  strobe_ = false;
  line_edge(2, false);
}

uint32_t SerialLink::reg(uint64_t block, uint32_t offset) {
  int id = block == kIntLinesBase ? kBlockIntLines
           : block == kPortBase   ? kBlockPort
           : block == kTipBase    ? kBlockTip
           : block == kCtrlBase   ? kBlockCtrl
                                  : -1;
  if (id < 0) return 0;
  return block_read(id, offset);
}

uint64_t SerialLink::interrupts_raised(int irq) {
  std::lock_guard<board::DeviceMutex> g(m_);
  return irq >= 0 && irq < 64 ? raised_[irq] : 0;
}

uint64_t SerialLink::words_moved() {
  std::lock_guard<board::DeviceMutex> g(m_);
  return words_;
}

uint64_t SerialLink::stopped_port_writes() {
  std::lock_guard<board::DeviceMutex> g(m_);
  return stopped_writes_;
}

}  // namespace board::serial
