// The peer of the frame benchmarks: one memcpy of a 640x480 RGB565 frame.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

inline void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<uint8_t> src(614400, 0x5A), dst(614400);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
