// The board's serial link hardware: the four register blocks of the link
// (interrupt lines, serial port, end-of-transfer interrupt, control lines),
// the two spare blocks, and the wire to the peer. Register meanings are
// written down in SERIAL.md.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "board/sim.h"

namespace board::serial {

constexpr uint64_t kIntLinesBase = 0xFFFE4000;
constexpr uint64_t kPortBase = 0xFFF40000;
constexpr uint64_t kTipBase = 0xFFF42000;
constexpr uint64_t kCtrlBase = 0xFFFE9000;
constexpr uint64_t kSpareBase8 = 0xFFFE8000;
constexpr uint64_t kSpareBase7 = 0xFFFE7000;

constexpr int kWordIrq = 12;     // interrupt line 2
constexpr int kRequestIrq = 13;  // interrupt line 3
constexpr int kEndIrq = 7;

constexpr uint32_t kPortConfig = 0x00010403;
constexpr uint32_t kPortRun = 0x11000F11;

// The other end of the wire.
class WirePeer {
 public:
  virtual ~WirePeer() = default;
  // The display changed its transfer line, loaded a word or reset the port.
  // Called from a register access (board bus held), never with the link's
  // own lock held.
  virtual void display_changed() = 0;
};

// A plain block of 32-bit registers.
class RegisterFile : public Device {
 public:
  explicit RegisterFile(size_t bytes) : regs_(bytes / 4 + 1, 0) {}
  uint32_t read(uint32_t offset, int) override;
  void write(uint32_t offset, int, uint32_t value) override;

 private:
  board::DeviceMutex m_;
  std::vector<uint32_t> regs_;
};

class SerialLink {
 public:
  SerialLink();
  ~SerialLink();
  // Attaches every block to the board (once, after board::start).
  void attach();
  void set_peer(WirePeer* peer);

  // ---- The peer's side of the wire ----
  bool transfer_line();  // control lines +0x10 bit 2
  bool port_running();   // configuration and control hold the run values
  bool word_loaded();    // the display wrote the data register since the last exchange
  uint64_t port_resets();
  // Moves one word each way and toggles the word strobe (line 2). False, and
  // nothing moves, when the port is stopped or no word is loaded.
  bool exchange(uint16_t peer_word, uint16_t* display_word);
  void set_request_line(bool high);  // line 3
  // The end-of-transfer signal. `interrupt` false keeps the edge from the
  // interrupt block (only the control lines' end latch sees it).
  void set_end_line(bool high, bool interrupt = true);
  void idle_strobe();  // strobe back to low between transfers

  // ---- For tests ----
  uint32_t reg(uint64_t block, uint32_t offset);
  uint64_t interrupts_raised(int irq);
  uint64_t words_moved();
  uint64_t stopped_port_writes();  // data written while the port was stopped

 private:
  class Block;
  friend class Block;
  uint32_t block_read(int block, uint32_t offset);
  void block_write(int block, uint32_t offset, uint32_t value);

  void line_edge(int line, bool rising);
  void il_update(uint32_t old_pending);
  void tip_update(uint32_t old_pending);
  void raise(int irq);
  void notify();

  board::DeviceMutex m_;
  WirePeer* peer_ = nullptr;
  // Interrupt lines.
  uint32_t il_enable_ = 0, il_status_ = 0, il_cond_ = 0;
  bool strobe_ = false, request_ = false;
  // Serial port.
  uint32_t port_config_ = 0, port_control_ = 0;
  uint16_t tx_word_ = 0, rx_word_ = 0;
  bool loaded_ = false;
  uint64_t resets_ = 0, stopped_writes_ = 0, words_ = 0;
  // End-of-transfer block.
  uint32_t tip_regs_[62] = {};
  bool end_line_ = false;
  // Control lines.
  uint32_t ctrl_regs_[64] = {};
  uint64_t raised_[64] = {};

  std::vector<std::unique_ptr<Device>> blocks_;
  RegisterFile spare8_{176};
  RegisterFile spare7_{44};
};

}  // namespace board::serial
