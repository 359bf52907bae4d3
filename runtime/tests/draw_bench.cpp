// Cost of a full redraw of the drawing test design and of a typical tick's
// update (a few texts changed), with the pixels each frame writes on layer 0
// against the pixels its damage covers (and last frame's damage, which the
// graphics library copies between the layer's two buffers): a frame writes
// no pixel outside them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/nuvra_extent.h"
#include "runtime/tests/draw_fixture.h"

using namespace drawtest;

namespace {

constexpr uint16_t kPoison = 0x1234;

// Pixels of layer 0 that the damage list (in design rows) covers, united.
std::vector<uint8_t> damageMask() {
  std::vector<uint8_t> m(480 * 272, 0);
  for (int32_t i = 0; i < hmi_extents_count; ++i) {
    if (hmi_extentLayer[i] != 0 && hmi_extentLayer[i] != -1) continue;
    const HmiExtent& e = hmi_extents[i];
    for (int y = row(e.y1); y <= row(e.y0); ++y)
      for (int x = e.x0; x <= e.x1; ++x)
        if (x >= 0 && x < 480 && y >= 0 && y < 272) m[size_t(y) * 480 + x] = 1;
  }
  return m;
}

uint16_t* poisonBack() {
  EglLayer& L = eglLayer[0];
  uint16_t* back = static_cast<uint16_t*>(L.buffers[1 - L.displayed.load()]->virt);
  for (uint32_t y = 0; y < L.height; ++y)
    for (uint32_t x = 0; x < L.width; ++x) back[y * (L.stride / 2) + x] = kPoison;
  return back;
}

void measure(benchmark::State& state, const std::function<void(int)>& change) {
  double drawn = 0, damaged = 0, allowed = 0, outside = 0;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    change(n++);
    const std::vector<uint8_t> mask = damageMask();
    // Last frame's rectangles are copied into the back buffer too.
    std::vector<uint8_t> copy(480 * 272, 0);
    const EglLayer& L = eglLayer[0];
    for (int32_t i = 0; i < L.dirty_count; ++i)
      for (int y = L.dirty[i].y0; y <= L.dirty[i].y1; ++y)
        for (int x = L.dirty[i].x0; x <= L.dirty[i].x1; ++x) copy[size_t(y) * 480 + x] = 1;
    uint16_t* back = poisonBack();
    state.ResumeTiming();
    nuvraUpdateDisplay();
    state.PauseTiming();
    settle();
    for (size_t i = 0; i < mask.size(); ++i) {
      const bool touched = back[(i / 480) * (L.stride / 2) + i % 480] != kPoison;
      damaged += mask[i];
      allowed += mask[i] || copy[i] ? 1 : 0;
      drawn += touched ? 1 : 0;
      outside += touched && !mask[i] && !copy[i] ? 1 : 0;
    }
    state.ResumeTiming();
  }
  state.counters["px_damaged"] = benchmark::Counter(damaged, benchmark::Counter::kAvgIterations);
  state.counters["px_damaged_or_copied"] = benchmark::Counter(allowed, benchmark::Counter::kAvgIterations);
  state.counters["px_drawn"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
  state.counters["px_drawn_outside_damage"] = benchmark::Counter(outside, benchmark::Counter::kAvgIterations);
}

void FullRedraw(benchmark::State& state) {
  measure(state, [](int) {
    nuvraExtentLayer = -1;
    const HmiExtent all{0, 0, 479, 271};
    nuvraAddExtent(&all);
  });
}

void TypicalTick(benchmark::State& state) {
  measure(state, [](int n) {
    const char* speeds[] = {"88", "89", "90", "91"};
    const char* ranges[] = {"412", "411", "410", "409"};
    sendText("draw_speed", speeds[n % 4]);
    sendText("draw_range", ranges[n % 4]);
    send("draw_needle", 20 + n % 40);
  });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("DrawFullRedraw", FullRedraw);
  benchmark::RegisterBenchmark("DrawTypicalTick", TypicalTick);
  // Each measured frame lets the engine run for 100 ms of board time.
  const bool done = withDisplay(
      [] {
        settle();
        benchmark::RunSpecifiedBenchmarks();
      },
      uint64_t(1) << 40);
  board::halt();
  std::fflush(stdout);
  std::_Exit(done ? 0 : 1);
}
