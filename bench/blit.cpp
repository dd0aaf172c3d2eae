// Full-screen blitters side by side with their peers, in pixels per second
// (items_per_second): DrawImageMasked on every kernel path against pixman's
// OVER of an r5g6b5 picture through an a8 mask onto r5g6b5; DrawImage and
// DarkenHalf against memcpy of the same 614,400 bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/blit.h"
#include "graphics/blit_impl.h"
#include "graphics/image.h"

#if defined(ZANDREL_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace {

// Registers the blit benchmarks at run time and times them over one shared scene of target,
// picture and mask. main registers first, then lets the benchmark library parse its flags and run.
// The blit benchmarks go through OnPath, which switches the kernel path for the timed loop and
// resets it afterwards. Each benchmark writes to the same target, so its pixels carry over from
// one to the next.
constexpr int kW = 640, kH = 480;
constexpr int64_t kPixels = int64_t(kW) * kH;

struct SScene {
  CImage dst, pict, mask;
  std::vector<uint32_t> redraw = std::vector<uint32_t>(kH, 0xFFFFFFFFu);
  SScene() {
    std::mt19937 rng(12345);
    dst.Create(kW, kH, IMG_FORMAT_RGB565);
    pict.Create(kW, kH, IMG_FORMAT_RGB565);
    mask.Create(kW, kH, IMG_FORMAT_ALPHA);
    // The flat index treats rows as packed, 1280 bytes per RGB565 row and 640 per mask row, with
    // no padding to step over. The fixed seed gives the same pixels on every run.
    for (int i = 0; i < kW * kH; ++i) {
      reinterpret_cast<uint16_t*>(dst.pixels)[i] = uint16_t(rng());
      reinterpret_cast<uint16_t*>(pict.pixels)[i] = uint16_t(rng());
      mask.pixels[i] = uint8_t(rng());  // random bytes: nearly every pair is blended
    }
  }
};

// Built on the first call, which each benchmark makes ahead of its timed loop, so filling the
// images is never measured.
SScene& Scene() {
  static SScene scene;
  return scene;
}

// Runs body on the given kernel path, then puts the best path back.
template <class Body>
void OnPath(benchmark::State& state, EBlitPath path, Body body) {
  if (!BlitUsePath(path)) {
    state.SkipWithError("path not supported on this machine");
    return;
  }
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  // 1000 iterations count as 307,200,000 items, which turns items_per_second into pixels per
  // second.
  state.SetItemsProcessed(state.iterations() * kPixels);
  BlitUsePath(BlitBestPath());
}

void Masked(benchmark::State& state, EBlitPath path) {
  SScene& s = Scene();
  OnPath(state, path, [&] { DrawImageMasked(s.dst, s.pict, s.mask, 0, 0, 255, s.redraw.data()); });
}

void Copy(benchmark::State& state, EBlitPath path) {
  SScene& s = Scene();
  OnPath(state, path, [&] { DrawImage(s.dst, s.pict, 0, 0, s.redraw.data()); });
}

void Darken(benchmark::State& state, EBlitPath path) {
  SScene& s = Scene();
  OnPath(state, path, [&] { DarkenHalf(s.dst); });
}

void Memcpy(benchmark::State& state) {
  SScene& s = Scene();
  for (auto _ : state) {
    std::memcpy(s.dst.pixels, s.pict.pixels, size_t(kPixels) * 2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}

#if defined(ZANDREL_HAVE_PIXMAN)
void PixmanOver(benchmark::State& state) {
  SScene& s = Scene();
  // pixman uses these buffers in place, with strides in bytes, so the scene keeps ownership and
  // the unref calls below release only the wrappers.
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_r5g6b5, kW, kH, reinterpret_cast<uint32_t*>(s.pict.pixels),
                                                 s.pict.pitch);
  pixman_image_t* msk = pixman_image_create_bits(PIXMAN_a8, kW, kH, reinterpret_cast<uint32_t*>(s.mask.pixels),
                                                 s.mask.pitch);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_r5g6b5, kW, kH, reinterpret_cast<uint32_t*>(s.dst.pixels),
                                                 s.dst.pitch);
  for (auto _ : state) {
    // The r5g6b5 source has no alpha, so the mask alone sets coverage: 0 keeps the target pixel,
    // 255 replaces it.
    pixman_image_composite32(PIXMAN_OP_OVER, src, msk, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
  pixman_image_unref(src);
  pixman_image_unref(msk);
  pixman_image_unref(dst);
}
#endif

void Register() {
  const EBlitPath paths[] = {EBlitPath::Avx512, EBlitPath::Avx2, EBlitPath::Sse2, EBlitPath::Scalar};
  for (EBlitPath p : paths)
    benchmark::RegisterBenchmark((std::string("DrawImageMasked/") + BlitPathName(p)).c_str(), Masked, p);
#if defined(ZANDREL_HAVE_PIXMAN)
  benchmark::RegisterBenchmark("DrawImageMasked/pixman_over_r5g6b5_a8", PixmanOver);
#endif
  benchmark::RegisterBenchmark((std::string("DrawImage/") + BlitPathName(BlitBestPath())).c_str(), Copy,
                               BlitBestPath());
  for (EBlitPath p : paths)
    benchmark::RegisterBenchmark((std::string("DarkenHalf/") + BlitPathName(p)).c_str(), Darken, p);
  benchmark::RegisterBenchmark("memcpy_614400_bytes", Memcpy);
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows, so an argument still left is a mistake and
  // ends the program with exit code 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
