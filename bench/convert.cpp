// The display's conversion of a fully dirty frame from the RGB565 back buffer
// into the 640x480 XRGB8888 staging frame, against memcpy of the same
// 1,228,800 staging bytes, with the plain per-pixel byte rule and a
// block-at-a-time walk beside it. Figures are bytes written per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/image.h"
#include "graphics/pixels.h"
#include "graphics/screen.h"

namespace {

constexpr int64_t kStagingBytes = int64_t(SCREEN_WIDTH) * SCREEN_HEIGHT * 4;

struct SFrame {
  CImage back;
  std::vector<uint32_t> mask = std::vector<uint32_t>(SCREEN_HEIGHT, 0xFFFFFFFFu);
  std::vector<uint8_t> staging = std::vector<uint8_t>(kStagingBytes);
  std::vector<uint8_t> source = std::vector<uint8_t>(kStagingBytes);
  SFrame() {
    back.Create(SCREEN_WIDTH, SCREEN_HEIGHT, IMG_FORMAT_RGB565);
    std::mt19937 rng(7);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
      for (int x = 0; x < back.pitch; ++x) back.Row8(y)[x] = static_cast<uint8_t>(rng());
    for (auto& b : source) b = static_cast<uint8_t>(rng());
  }
};

SFrame& Frame() {
  static SFrame frame;
  return frame;
}

// What the display does: every dirty block, neighbours in one call.
void BM_ConvertDirtyBlocks(benchmark::State& state) {
  SFrame& f = Frame();
  for (auto _ : state) {
    uint32_t blocks =
        ConvertDirtyBlocks(f.staging.data(), SCREEN_WIDTH * 4, DISPLAY_FORMAT_XRGB8888, f.back, f.mask.data());
    benchmark::DoNotOptimize(blocks);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kStagingBytes);
}
BENCHMARK(BM_ConvertDirtyBlocks);

// One ConvertPixels call per 20-pixel block.
void BM_ConvertBlockByBlock(benchmark::State& state) {
  SFrame& f = Frame();
  for (auto _ : state) {
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
      for (int b = 0; b < SCREEN_BLOCKS; ++b)
        ConvertPixels(f.staging.data() + y * SCREEN_WIDTH * 4 + b * 80, 0, DISPLAY_FORMAT_XRGB8888,
                      f.back.Row16(y) + b * 20, 0, DISPLAY_FORMAT_RGB565, 20, 1);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kStagingBytes);
}
BENCHMARK(BM_ConvertBlockByBlock);

// The byte rule written out one pixel at a time.
void BM_ConvertScalar(benchmark::State& state) {
  SFrame& f = Frame();
  for (auto _ : state) {
    const uint16_t* src = f.back.Row16(0);
    uint8_t* dst = f.staging.data();
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
      uint32_t p = src[i];
      uint32_t hi = (p >> 8) & 0xFF;
      uint32_t w = ((p << 3) & 0xFF) | (((p >> 3) & 0xFF) << 8) | (hi << 16) | (hi << 24);
      std::memcpy(dst + 4 * i, &w, 4);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kStagingBytes);
}
BENCHMARK(BM_ConvertScalar);

void BM_Memcpy(benchmark::State& state) {
  SFrame& f = Frame();
  for (auto _ : state) {
    std::memcpy(f.staging.data(), f.source.data(), kStagingBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kStagingBytes);
}
BENCHMARK(BM_Memcpy);

}  // namespace

BENCHMARK_MAIN();
