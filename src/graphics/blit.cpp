// Clipping, placement and the redraw-mask walk of every blitter; the pixel
// work itself is done by the row kernels of blit_kernels.h.
//
// Rules the kernels rely on:
// - Clipping happens once per call, on rectangles. The horizontal position is
//   made even (truncating toward zero), so every run starts on a pixel pair.
// - A picture, mask or destination of odd width never has its last column
//   touched: a row holds D.right / 2 - D.left / 2 pairs and D.left is even, so
//   the odd pixel is left out instead of a pair reaching past the row.
// - A mirrored mask is read from its own right edge, like the picture from
//   its own: with a mask of the picture's size that is the same column, and
//   with any other size no read leaves either image.
// - Images that are not RGB565 (destination, picture) or 8-bit (mask,
//   destination opacity), have no pixels or a pitch too small for their width
//   are not drawn with or into.
// - The sprite blitters' redraw mask has one word per destination row and 32
//   blocks of 20 pixels; columns from 640 on have no block and are never
//   drawn. A null redraw mask draws every block.
#include "graphics/blit.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "graphics/blit_impl.h"
#include "graphics/blit_kernels.h"
#include "graphics/image.h"

namespace {

constexpr int kBlockPairs = 10;
constexpr int kRedrawBlocks = 32;
constexpr int kRedrawWidth = kBlockPairs * 2 * kRedrawBlocks;  // 640
// Any position beyond this is off every image (widths are 16-bit); clamping
// keeps the rectangle arithmetic far from overflow.
constexpr int kFar = 1 << 20;

bool PathSupported(EBlitPath path) {
  switch (path) {
    case EBlitPath::Scalar: return true;
#if defined(ZANDREL_BLIT_X86)
    case EBlitPath::Sse2: return true;
    case EBlitPath::Avx2:
      __builtin_cpu_init();  // the first blit may come from a static constructor
      return __builtin_cpu_supports("avx2");
    case EBlitPath::Avx512:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512dq");
#else
    case EBlitPath::Sse2:
    case EBlitPath::Avx2:
    case EBlitPath::Avx512: return false;
#endif
  }
  return false;
}

EBlitPath BestPath() {
  if (PathSupported(EBlitPath::Avx512)) return EBlitPath::Avx512;
  if (PathSupported(EBlitPath::Avx2)) return EBlitPath::Avx2;
  if (PathSupported(EBlitPath::Sse2)) return EBlitPath::Sse2;
  return EBlitPath::Scalar;
}

const SBlitKernels* KernelsOf(EBlitPath path) {
  switch (path) {
#if defined(ZANDREL_BLIT_X86)
    case EBlitPath::Sse2: return &kBlitSse2Kernels;
    case EBlitPath::Avx2: return &kBlitAvx2Kernels;
    case EBlitPath::Avx512: return &kBlitAvx512Kernels;
#endif
    default: return &kBlitScalarKernels;
  }
}

struct SPathState {
  std::atomic<EBlitPath> path;
  std::atomic<const SBlitKernels*> kernels;
  SPathState() : path(BestPath()), kernels(KernelsOf(path.load())) {}
};

SPathState& PathState() {
  static SPathState state;
  return state;
}

const SBlitKernels& K() { return *PathState().kernels.load(std::memory_order_relaxed); }

bool Usable(const CImage& image, uint32_t format) {
  return image.pixels && image.format == format && image.pitch >= image.width * BytesPerPixel(format);
}

SRect Bounds(const CImage& image) { return {0, 0, image.width, image.height}; }

// The sprite blitters may only write where the redraw mask has blocks.
SRect SpriteBounds(const CImage& dst) { return {0, 0, std::min<int>(dst.width, kRedrawWidth), dst.height}; }

// Where a picture with source rectangle `src` lands in `dstBounds` at (x, y).
struct SPlacement {
  SRect d;          // destination pixels
  SRect s;          // the same area in picture (and mask) coordinates
  ptrdiff_t pairs;  // pairs per row
  int rows;
};

bool Place(const SRect& dstBounds, const SRect& src, int x, int y, SPlacement& out) {
  x = std::clamp(x, -kFar, kFar);
  y = std::clamp(y, -kFar, kFar);
  const int x2 = x / 2 * 2;
  SRect s = src;
  RectOffset(s, x2, y);
  out.d = RectIntersect(dstBounds, s);
  out.s = out.d;
  RectOffset(out.s, -x2, -y);
  out.pairs = out.d.right / 2 - out.d.left / 2;
  out.rows = out.d.bottom - out.d.top;
  return out.pairs > 0 && out.rows > 0;
}

// Redraw bits of blocks first..last (bit 31 is block 0).
uint32_t BlockBits(int first, int last) { return (0xFFFFFFFFu >> first) & (0xFFFFFFFFu << (31 - last)); }

// Calls span(row, firstPair, pairCount) for every run of pairs the redraw mask
// lets through (rows counted from the placement's top, pairs from its left).
// A pair is drawn when its block's bit is set, so runs of set blocks are done
// in one call; with `contiguous` (rows without gaps in every image involved)
// consecutive whole rows become one run.
template <class Span>
void ForEachSpan(const SPlacement& pl, const uint32_t* redraw, bool contiguous, Span&& span) {
  const ptrdiff_t pairs = pl.pairs;
  if (!redraw) {
    if (contiguous) {
      span(0, 0, pairs * pl.rows);
    } else {
      for (int r = 0; r < pl.rows; ++r) span(r, 0, pairs);
    }
    return;
  }
  const int left = pl.d.left / 2, right = pl.d.right / 2;
  const uint32_t need = BlockBits(left / kBlockPairs, (right - 1) / kBlockPairs);
  const uint32_t* words = redraw + pl.d.top;
  int r = 0;
  while (r < pl.rows) {
    const uint32_t word = words[r];
    if ((word & need) == need) {
      int end = r + 1;
      if (contiguous)
        while (end < pl.rows && (words[end] & need) == need) ++end;
      span(r, 0, pairs * (end - r));
      r = end;
      continue;
    }
    for (int p = left; p < right;) {
      const int block = p / kBlockPairs;
      const uint32_t rest = word << block;
      const bool set = (rest & 0x80000000u) != 0;
      const int run = set ? std::countl_one(rest) : std::countl_zero(rest);
      const int end = std::min(right, (block + run) * kBlockPairs);
      if (set) span(r, p - left, end - p);
      p = end;
    }
    ++r;
  }
}

// Row addressing: the first pixel of the placement in each image.
inline uint8_t* At(const CImage& image, int x, int y, int bpp) {
  return image.pixels + static_cast<ptrdiff_t>(y) * image.pitch + static_cast<ptrdiff_t>(x) * bpp;
}

inline bool Gapless(const CImage& image, ptrdiff_t pairs, int bpp) { return image.pitch == pairs * 2 * bpp; }

void Copy(CImage& dst, const CImage& pict, int x, int y, const SRect& bounds, const uint32_t* redraw) {
  if (!Usable(dst, IMG_FORMAT_RGB565) || !Usable(pict, IMG_FORMAT_RGB565)) return;
  SPlacement pl;
  if (!Place(bounds, Bounds(pict), x, y, pl)) return;
  uint8_t* d = At(dst, pl.d.left, pl.d.top, 2);
  const uint8_t* p = At(pict, pl.s.left, pl.s.top, 2);
  const bool contiguous = Gapless(dst, pl.pairs, 2) && Gapless(pict, pl.pairs, 2);
  ForEachSpan(pl, redraw, contiguous, [&](ptrdiff_t r, ptrdiff_t k, ptrdiff_t n) {
    // memmove: a picture may be copied within its own pixels.
    std::memmove(d + r * dst.pitch + 4 * k, p + r * pict.pitch + 4 * k, static_cast<size_t>(4 * n));
  });
}

// Picture through mask, left to right, with the blend of `kernel`.
void Masked(CImage& dst, const CImage& pict, const CImage& mask, int x, int y, unsigned opacity,
            const SRect& bounds, const uint32_t* redraw,
            void (*kernel)(uint8_t*, const uint8_t*, const uint8_t*, ptrdiff_t, unsigned)) {
  if (!Usable(dst, IMG_FORMAT_RGB565) || !Usable(pict, IMG_FORMAT_RGB565) || !Usable(mask, IMG_FORMAT_ALPHA))
    return;
  if (opacity == 0) return;  // every scaled mask byte would be 0
  SPlacement pl;
  if (!Place(bounds, RectIntersect(Bounds(pict), Bounds(mask)), x, y, pl)) return;
  uint8_t* d = At(dst, pl.d.left, pl.d.top, 2);
  const uint8_t* p = At(pict, pl.s.left, pl.s.top, 2);
  const uint8_t* m = At(mask, pl.s.left, pl.s.top, 1);
  const bool contiguous = Gapless(dst, pl.pairs, 2) && Gapless(pict, pl.pairs, 2) && Gapless(mask, pl.pairs, 1);
  ForEachSpan(pl, redraw, contiguous, [&](ptrdiff_t r, ptrdiff_t k, ptrdiff_t n) {
    kernel(d + r * dst.pitch + 4 * k, p + r * pict.pitch + 4 * k, m + r * mask.pitch + 2 * k, n, opacity);
  });
}

// Column just past the first pair a mirrored row reads, in an image `width` wide.
inline int MirrorEnd(int width, const SPlacement& pl) { return width - pl.s.left; }

void Fill(CImage& dst, const CImage& mask, int x, int y, uint8_t opacity, uint8_t red8, uint8_t green8,
          uint8_t blue8, const uint32_t* redraw, bool mirrored) {
  if (!Usable(dst, IMG_FORMAT_RGB565) || !Usable(mask, IMG_FORMAT_ALPHA)) return;
  if (opacity == 0) return;
  SPlacement pl;
  if (!Place(SpriteBounds(dst), Bounds(mask), x, y, pl)) return;
  const SFillColour colour = {red8, green8, blue8,
                              static_cast<uint16_t>(((red8 >> 3) << 11) | ((green8 >> 2) << 5) | (blue8 >> 3))};
  uint8_t* d = At(dst, pl.d.left, pl.d.top, 2);
  const SBlitKernels& k = K();
  if (mirrored) {
    const uint8_t* mEnd = At(mask, MirrorEnd(mask.width, pl), pl.s.top, 1);
    ForEachSpan(pl, redraw, false, [&](ptrdiff_t r, ptrdiff_t first, ptrdiff_t n) {
      k.fillMirrored(d + r * dst.pitch + 4 * first, mEnd + r * mask.pitch - 2 * first, n, opacity, colour);
    });
  } else {
    const uint8_t* m = At(mask, pl.s.left, pl.s.top, 1);
    const bool contiguous = Gapless(dst, pl.pairs, 2) && Gapless(mask, pl.pairs, 1);
    ForEachSpan(pl, redraw, contiguous, [&](ptrdiff_t r, ptrdiff_t first, ptrdiff_t n) {
      k.fill(d + r * dst.pitch + 4 * first, m + r * mask.pitch + 2 * first, n, opacity, colour);
    });
  }
}

}  // namespace

bool BlitUsePath(EBlitPath path) {
  if (!PathSupported(path)) return false;
  SPathState& state = PathState();
  state.path.store(path);
  state.kernels.store(KernelsOf(path));
  return true;
}

EBlitPath BlitBestPath() { return BestPath(); }
EBlitPath BlitCurrentPath() { return PathState().path.load(); }
bool BlitPathSupported(EBlitPath path) { return PathSupported(path); }

const char* BlitPathName(EBlitPath path) { return KernelsOf(path)->name; }

SRect RectIntersect(const SRect& a, const SRect& b) {
  SRect r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
  if (r.left > r.right) r.left = r.right;
  if (r.top > r.bottom) r.top = r.bottom;
  return r;
}

void RectOffset(SRect& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

void BlitCopy(CImage& dst, const CImage& pict, int x, int y) { Copy(dst, pict, x, y, Bounds(dst), nullptr); }

void BlitMasked(CImage& dst, const CImage& pict, const CImage& mask, int x, int y) {
  Masked(dst, pict, mask, x, y, 255, Bounds(dst), nullptr, K().masked8);
}

void BlitMaskedWithAlpha(CImage& dst, CImage& dstAlpha, const CImage& pict, const CImage& mask, int x, int y) {
  if (!Usable(dst, IMG_FORMAT_RGB565) || !Usable(dstAlpha, IMG_FORMAT_ALPHA) || !Usable(pict, IMG_FORMAT_RGB565) ||
      !Usable(mask, IMG_FORMAT_ALPHA))
    return;
  SPlacement pl;
  if (!Place(RectIntersect(Bounds(dst), Bounds(dstAlpha)), RectIntersect(Bounds(pict), Bounds(mask)), x, y, pl))
    return;
  uint8_t* d = At(dst, pl.d.left, pl.d.top, 2);
  uint8_t* da = At(dstAlpha, pl.d.left, pl.d.top, 1);
  const uint8_t* p = At(pict, pl.s.left, pl.s.top, 2);
  const uint8_t* m = At(mask, pl.s.left, pl.s.top, 1);
  const bool contiguous = Gapless(dst, pl.pairs, 2) && Gapless(dstAlpha, pl.pairs, 1) &&
                          Gapless(pict, pl.pairs, 2) && Gapless(mask, pl.pairs, 1);
  const SBlitKernels& k = K();
  ForEachSpan(pl, nullptr, contiguous, [&](ptrdiff_t r, ptrdiff_t first, ptrdiff_t n) {
    k.maskedAlpha(d + r * dst.pitch + 4 * first, da + r * dstAlpha.pitch + 2 * first,
                  p + r * pict.pitch + 4 * first, m + r * mask.pitch + 2 * first, n);
  });
}

void DrawImage(CImage& dst, const CImage& pict, int x, int y, const uint32_t* redrawMask) {
  Copy(dst, pict, x, y, SpriteBounds(dst), redrawMask);
}

void DrawImageMirrored(CImage& dst, const CImage& pict, int x, int y, const uint32_t* redrawMask) {
  if (!Usable(dst, IMG_FORMAT_RGB565) || !Usable(pict, IMG_FORMAT_RGB565)) return;
  SPlacement pl;
  if (!Place(SpriteBounds(dst), Bounds(pict), x, y, pl)) return;
  uint8_t* d = At(dst, pl.d.left, pl.d.top, 2);
  const uint8_t* pEnd = At(pict, MirrorEnd(pict.width, pl), pl.s.top, 2);
  const SBlitKernels& k = K();
  ForEachSpan(pl, redrawMask, false, [&](ptrdiff_t r, ptrdiff_t first, ptrdiff_t n) {
    k.copyMirrored(d + r * dst.pitch + 4 * first, pEnd + r * pict.pitch - 4 * first, n);
  });
}

void DrawImageMasked(CImage& dst, const CImage& pict, const CImage& mask, int x, int y, uint8_t opacity,
                     const uint32_t* redrawMask) {
  Masked(dst, pict, mask, x, y, opacity, SpriteBounds(dst), redrawMask, K().masked5);
}

void DrawImageMaskedMirrored(CImage& dst, const CImage& pict, const CImage& mask, int x, int y, uint8_t opacity,
                             const uint32_t* redrawMask) {
  if (!Usable(dst, IMG_FORMAT_RGB565) || !Usable(pict, IMG_FORMAT_RGB565) || !Usable(mask, IMG_FORMAT_ALPHA))
    return;
  if (opacity == 0) return;
  SPlacement pl;
  if (!Place(SpriteBounds(dst), RectIntersect(Bounds(pict), Bounds(mask)), x, y, pl)) return;
  uint8_t* d = At(dst, pl.d.left, pl.d.top, 2);
  const uint8_t* pEnd = At(pict, MirrorEnd(pict.width, pl), pl.s.top, 2);
  const uint8_t* mEnd = At(mask, MirrorEnd(mask.width, pl), pl.s.top, 1);
  const SBlitKernels& k = K();
  ForEachSpan(pl, redrawMask, false, [&](ptrdiff_t r, ptrdiff_t first, ptrdiff_t n) {
    k.masked8Mirrored(d + r * dst.pitch + 4 * first, pEnd + r * pict.pitch - 4 * first,
                      mEnd + r * mask.pitch - 2 * first, n, opacity);
  });
}

void DrawMaskFill(CImage& dst, const CImage& mask, int x, int y, uint8_t opacity, uint8_t red8, uint8_t green8,
                  uint8_t blue8, const uint32_t* redrawMask) {
  Fill(dst, mask, x, y, opacity, red8, green8, blue8, redrawMask, false);
}

void DrawMaskFillMirrored(CImage& dst, const CImage& mask, int x, int y, uint8_t opacity, uint8_t red8,
                          uint8_t green8, uint8_t blue8, const uint32_t* redrawMask) {
  Fill(dst, mask, x, y, opacity, red8, green8, blue8, redrawMask, true);
}

void DarkenHalf(CImage& image) {
  if (!Usable(image, IMG_FORMAT_RGB565)) return;
  K().darken(image.pixels, static_cast<ptrdiff_t>(image.pitch) * image.height / 2);
}
