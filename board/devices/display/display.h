// The simulated display controller at 0xF1FC0000 (interrupt 32): registers,
// the frame interrupt, the drawing engine and the panel's picture.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "board/devices/display/engine.h"
#include "board/sim.h"

namespace display {

constexpr uint64_t kRegBase = 0xF1FC0000u;
constexpr size_t kRegSize = 0x40000;
constexpr int kIrq = 32;
constexpr uint64_t kFramePeriodNs = 20 * board::kNsPerMs;

// A picture of the panel: 0x00RRGGBB words, row by row from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

// One layer as the controller decodes it from its registers.
struct LayerView {
  bool enabled = false;
  bool wide = true;  // 16 bits a pixel
  uint32_t origin = 0, display = 0, stride = 0;
  int x = 0, y = 0, width = 0, height = 0;
  uint32_t blend = 0, key = 0;
};

class Controller : public board::Device, private EngineMemory {
 public:
  Controller();
  // Attaches a new controller to the board (once per process) and returns it.
  static Controller* attach();

  uint32_t read(uint32_t offset, int width) override;
  void write(uint32_t offset, int width, uint32_t value) override;

  Faults faults();
  uint64_t frames();       // frame interrupts raised
  uint64_t lists_done();   // lists completed
  bool busy();
  LayerView layer(int n);
  uint32_t reg32(uint32_t offset);
  // What the panel shows now.
  Picture compose();
  // Runs a list through the engine directly (tests of the engine's words).
  RunStats run_words(const uint32_t* words, size_t n);

 private:
  uint8_t* map(uint64_t phys, size_t len) override;
  bool block(uint64_t phys, Block* out) override;
  bool shown(uint64_t phys, size_t len) override;
  // The layers as their registers stand, decoded again only after a write.
  const LayerView* layers();
  uint32_t r32(uint32_t off) const;
  uint16_t r16(uint32_t off) const;
  LayerView decode(int n) const;
  void frame_tick();
  void execute(uint32_t addr, uint32_t count);
  void start_frames();

  board::DeviceMutex m_;
  std::vector<uint8_t> regs_;
  Faults faults_;
  Engine engine_;
  bool busy_ = false;
  bool frames_running_ = false;
  uint64_t frames_ = 0;
  uint64_t next_frame_ns_ = 0;
  uint64_t done_ = 0;
  LayerView layers_[6];
  bool layers_stale_ = true;
};

// The panel picture helpers: PNG files and comparisons for tests. write_png
// writes under a temporary name and renames; on failure no file is left and
// *error says why, naming the file as `shown` when given.
bool write_png(const std::string& path, const Picture& p, std::string* error = nullptr,
               const std::string* shown = nullptr);
bool read_png(const std::string& path, Picture* p);
// Compares two pictures; on a difference writes <stem>_expected.png,
// <stem>_actual.png and <stem>_diff.png and returns the number of pixels that
// differ.
size_t compare_pictures(const Picture& expected, const Picture& actual, const std::string& stem);
// Compares a picture with <golden_dir>/<name>.png: an empty text when equal,
// else what differs (the three pictures go to <out_dir>). With
// HMI_UPDATE_GOLDENS in the environment it writes the golden instead.
std::string check_golden(const Picture& p, const std::string& golden_dir, const std::string& out_dir,
                         const std::string& name);
// Composes a list of layers from memory into a picture (also used by tests).
Picture compose_layers(const LayerView* layers, int count, int width, int height, EngineMemory* mem,
                       uint64_t* read_faults);

}  // namespace display
