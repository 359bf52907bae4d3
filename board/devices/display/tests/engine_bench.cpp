// The engine's fill, copy and alpha-blend rates on a 480 x 272 target beside
// memset and memcpy of the same bytes; the ratios show how near the engine
// comes to the machine's memory bandwidth.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "board/devices/display/engine.h"
#include "board/devices/display/tests/fake_memory.h"

namespace {

using display::Engine;
using display::FakeMemory;
using display::Faults;

// Times whole-target fill, copy and alpha-blend lists on the engine and sets them against memset
// and memcpy. Each engine benchmark appends its command to kTarget and passes the words to
// run_list, which replays them in every iteration. RatioReporter collects the times as they are
// reported and prints the ratios at the end. All five handle the same 261120 bytes, which is what
// makes a ratio of times a ratio of rates.
constexpr uint32_t kW = 480, kH = 272, kBytes = kW * kH * 2;
// The areas must not overlap: a 16-bit frame takes 0x3FC00 bytes, just under the 0x40000 between
// target and source, and the alpha plane ends at 0x9FE00, inside the 0xC0000 bytes of run_list.
constexpr uint32_t kDst = 0, kSrc = 0x40000, kAlpha = 0x80000;

uint32_t P(int x, int y) { return (uint32_t(x) & 0xFFF) | (uint32_t(y) & 0xFFF) << 16; }

void run_list(benchmark::State& state, const std::vector<uint32_t>& words) {
  FakeMemory mem(0xC0000);
  // The ramp runs through all alphas from 0 to 255, so the blend is not timed on clear or opaque
  // pixels alone.
  for (uint32_t i = 0; i < kW * kH; ++i) mem.at(kAlpha)[i] = uint8_t(i);
  Faults faults;
  Engine engine(&mem, &faults);
  for (auto _ : state) {
    engine.run(words.data(), words.size());
    benchmark::DoNotOptimize(mem.at(kDst));
    benchmark::ClobberMemory();
  }
  // A run with faults may have drawn less than the full frame, so its rate would mean nothing.
  if (faults.total() != 0) state.SkipWithError("engine faults");
  state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

const std::vector<uint32_t> kTarget = {0xF1020110u, kDst, kW, 0xF1010108u, 0x8000};

void BM_EngineFill(benchmark::State& state) {
  std::vector<uint32_t> w = kTarget;
  w.insert(w.end(), {0xF1010120u, 0xFC00, 0x09410000u, P(0, 0), P(kW, kH), 0xFD000000u});
  run_list(state, w);
}
void BM_EngineCopy(benchmark::State& state) {
  std::vector<uint32_t> w = kTarget;
  w.insert(w.end(), {0x0F440000u, kSrc, kW, P(0, 0), kDst, kW, P(0, 0), P(kW, kH), 0xFD000000u});
  run_list(state, w);
}
void BM_EngineAlphaBlend(benchmark::State& state) {
  std::vector<uint32_t> w = kTarget;
  // Unlike the copy, this command names no target address or stride and relies on the registers
  // that kTarget sets.
  w.insert(w.end(), {0xF101011Du, kAlpha, 0x1F000000u, kSrc, kW, P(0, 0), kW, P(0, 0), P(0, 0), P(kW, kH),
                     0xFD000000u});
  run_list(state, w);
}
void BM_Memset(benchmark::State& state) {
  std::vector<uint8_t> dst(kBytes);
  for (auto _ : state) {
    std::memset(dst.data(), 0x5A, kBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> src(kBytes, 1), dst(kBytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_EngineFill);
BENCHMARK(BM_EngineCopy);
BENCHMARK(BM_EngineAlphaBlend);
BENCHMARK(BM_Memset);
BENCHMARK(BM_Memcpy);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) ns_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ratio = [&](const char* a, const char* b) {
      // The count checks skip a pair when a filter left one of its runs out. Times of 200 for the
      // engine and 100 for the reference print 0.50 of the rate and 2.0 x its time.
      if (ns_.count(a) && ns_.count(b) && ns_[a] > 0)
        std::printf("%-22s / %-10s: %.2f of the reference rate (%.1f x its time)\n", a, b, ns_[b] / ns_[a],
                    ns_[a] / ns_[b]);
    };
    std::printf("\nEngine rates at 480 x 272, 16 bits a pixel (%u bytes):\n", kBytes);
    ratio("BM_EngineFill", "BM_Memset");
    ratio("BM_EngineCopy", "BM_Memcpy");
    ratio("BM_EngineAlphaBlend", "BM_Memcpy");
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
