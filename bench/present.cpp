// A busy frame through Present into the capture display, against one memcpy
// of the frame's 614,400 bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "core/globals.h"
#include "frame_memcpy.h"
#include "graphics/screen.h"
#include "platform/headless/headless_platform.h"

namespace {

// Fills whole rows by pitch rather than width, so any padding bytes get values too. One generator
// draw per byte keeps the contents repeatable for a given seed.
void FillRandom(CImage& image, std::mt19937& rng) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.pitch; ++x) image.Row8(y)[x] = static_cast<uint8_t>(rng());
}

// Masks shaped like real art: a transparent border, an opaque core, soft edges.
void FillSpriteMask(CImage& mask, std::mt19937& rng) {
  int w = mask.width, h = mask.height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Doubling the coordinates keeps the distance from the centre whole and symmetric: at w =
      // 48, x = 0 and x = 47 both give 47.
      int dx = std::abs(2 * x - w + 1), dy = std::abs(2 * y - h + 1);
      int d = std::max(dx * 100 / w, dy * 100 / h);
      // d is the larger axis distance in percent, so the bands are rectangular. At w = 48, on the
      // middle row, x = 0 to 3 is transparent, 4 to 6 random (x = 4 gives 39 * 100 / 48 = 81), and
      // 7 starts the opaque core (68).
      uint8_t v = d < 70 ? 255 : d < 85 ? static_cast<uint8_t>(rng()) : 0;
      mask.Row8(y)[x] = v;
    }
}

void BM_BusyFramePresent(benchmark::State& state) {
  CHeadlessPlatform platform;
  SetPlatform(&platform);
  bDisplayReady = 1;
  bAppActive = 1;
  bQuit = false;
  // The fixed seed repeats the same pixels and masks from run to run.
  std::mt19937 rng(7);
  CScreen screen;

  CImage background, spriteImage, spriteMask, textImage, textMask;
  background.Create(640, 480, IMG_FORMAT_RGB565);
  FillRandom(background, rng);
  spriteImage.Create(48, 48, IMG_FORMAT_RGB565);
  FillRandom(spriteImage, rng);
  spriteMask.Create(48, 48, IMG_FORMAT_ALPHA);
  FillSpriteMask(spriteMask, rng);
  textImage.Create(200, 28, IMG_FORMAT_RGB565);
  FillRandom(textImage, rng);
  textMask.Create(200, 28, IMG_FORMAT_ALPHA);
  FillSpriteMask(textMask, rng);

  std::vector<std::unique_ptr<CSprite>> sprites;
  sprites.push_back(std::make_unique<CSprite>(&screen, 0, 0, 0, &background, nullptr, true));
  // The cast comes before the subtraction because the generator's result is unsigned. Left edges
  // run from -10 to 609 and tops from -10 to 449, so some of the 48-pixel sprites can hang over
  // the frame's edges.
  for (int i = 0; i < 128; ++i)
    sprites.push_back(std::make_unique<CSprite>(&screen, static_cast<int>(rng() % 620) - 10,
                                                static_cast<int>(rng() % 460) - 10, 1 + i % 4, &spriteImage,
                                                &spriteMask, true));
  for (int i = 0; i < 8; ++i)
    sprites.push_back(std::make_unique<CSprite>(&screen, 40 + (i % 2) * 300, 40 + i * 50, 10, &textImage,
                                                &textMask, true));

  for (auto _ : state) screen.Present();
  state.SetItemsProcessed(state.iterations());
  // The sprites were given pointers to the screen and images, so they go while those still exist.
  sprites.clear();
  bDisplayReady = 0;
  bAppActive = 0;
  // The platform is a local of this function, so the global pointer must not outlive it.
  SetPlatform(nullptr);
}
BENCHMARK(BM_BusyFramePresent)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
