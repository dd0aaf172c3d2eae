// The blitters against a reference written straight from the per-pair rules:
// pairs as 32-bit words (left pixel low), mask pairs as 16-bit words, the
// redraw mask walked block by block with the c0/o0/c1/o1 steps. Every test
// runs on each kernel path this machine supports (scalar, SSE2, AVX2).
#include "graphics/blit.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/blit_impl.h"
#include "graphics/image.h"

namespace {

// ------------------------------------------------------------------ reference

namespace ref {

// Puts the word together byte by byte, so the result depends neither on the byte order of the
// machine nor on alignment. The last byte is widened first because shifting a value of 128 or more
// by 24 does not fit a signed int.
uint32_t Load32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
void Store32(uint8_t* p, uint32_t w) {
  p[0] = static_cast<uint8_t>(w);
  p[1] = static_cast<uint8_t>(w >> 8);
  p[2] = static_cast<uint8_t>(w >> 16);
  p[3] = static_cast<uint8_t>(w >> 24);
}
uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Store16(uint8_t* p, uint16_t w) {
  p[0] = static_cast<uint8_t>(w);
  p[1] = static_cast<uint8_t>(w >> 8);
}

// Right and bottom are exclusive, so the width is r - l.
struct Rect {
  int l, t, r, b;
};

// Rectangles that do not meet give an empty result instead of a negative size: [0, 10) and [20,
// 30) first give l = 20 and r = 10, then l is pulled back to 10.
Rect Intersect(Rect a, Rect b) {
  Rect r = {a.l > b.l ? a.l : b.l, a.t > b.t ? a.t : b.t, a.r < b.r ? a.r : b.r, a.b < b.b ? a.b : b.b};
  if (r.l > r.r) r.l = r.r;
  if (r.t > r.b) r.t = r.b;
  return r;
}

Rect Offset(Rect r, int dx, int dy) { return {r.l + dx, r.t + dy, r.r + dx, r.b + dy}; }

// Widens the channels to 8 bits by shifting, weighs them with 255 - a and a, and divides by 256.
// Because of that division full alpha is not a copy: white over black at 255 gives red 248 * 255
// >> 8 = 247, which packs to 30 and not 31. Draw therefore copies whole opaque pairs without
// blending.
uint16_t Blend8(uint16_t d, uint16_t p, unsigned a) {
  unsigned dr = (d >> 11) << 3, dg = ((d >> 5) & 0x3F) << 2, db = (d & 0x1F) << 3;
  unsigned pr = (p >> 11) << 3, pg = ((p >> 5) & 0x3F) << 2, pb = (p & 0x1F) << 3;
  unsigned r = (dr * (255 - a) + pr * a) >> 8, g = (dg * (255 - a) + pg * a) >> 8, b = (db * (255 - a) + pb * a) >> 8;
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// Works on the 5 and 6 bit channels directly with a weight of 0 to 31. The weights add up to 31
// but the sum is divided by 32, so results come out slightly low: 31 over 0 at alpha 128 has
// weight 16 and gives 31 * 16 >> 5 = 15.
uint16_t Blend5(uint16_t d, uint16_t p, unsigned a) {
  unsigned w = a >> 3;
  unsigned r = ((d >> 11) * (31 - w) + (p >> 11) * w) >> 5;
  unsigned g = (((d >> 5) & 0x3F) * (31 - w) + ((p >> 5) & 0x3F) * w) >> 5;
  unsigned b = ((d & 0x1F) * (31 - w) + (p & 0x1F) * w) >> 5;
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// Like Blend8, but the fill colour keeps its full 8 bits. Red 255 over black at alpha 254 gives
// 253, which packs to 31; taken from a packed pixel it would start at 248 and end at 30.
uint16_t FillBlend(uint16_t d, unsigned r8, unsigned g8, unsigned b8, unsigned a) {
  unsigned dr = (d >> 11) << 3, dg = ((d >> 5) & 0x3F) << 2, db = (d & 0x1F) << 3;
  unsigned r = (dr * (255 - a) + r8 * a) >> 8, g = (dg * (255 - a) + g8 * a) >> 8, b = (db * (255 - a) + b8 * a) >> 8;
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// Exchanges the two pixels of a pair; the overload below does the same for the two mask bytes.
// Mirroring needs it in addition to reading the pairs from right to left.
uint32_t Swap(uint32_t w) { return w >> 16 | w << 16; }
uint16_t Swap(uint16_t m) { return static_cast<uint16_t>(m >> 8 | m << 8); }

// The order counts: IsSprite compares against DrawImage, the tests loop from 0 to
// DrawMaskFillMirrored, and OpName uses the value as an index into its table.
enum class Op {
  BlitCopy,
  BlitMasked,
  BlitMaskedWithAlpha,
  DrawImage,
  DrawImageMirrored,
  DrawImageMasked,
  DrawImageMaskedMirrored,
  DrawMaskFill,
  DrawMaskFillMirrored,
};

bool IsSprite(Op op) { return op >= Op::DrawImage; }
bool Mirrored(Op op) { return op == Op::DrawImageMirrored || op == Op::DrawImageMaskedMirrored || op == Op::DrawMaskFillMirrored; }
bool HasPict(Op op) { return op != Op::DrawMaskFill && op != Op::DrawMaskFillMirrored; }
bool HasMask(Op op) { return op != Op::BlitCopy && op != Op::DrawImage && op != Op::DrawImageMirrored; }
// Opacity applies to the sprite routines that have a mask. The three image-to-image routines and
// the unmasked sprites ignore it.
bool Scales(Op op) { return IsSprite(op) && HasMask(op); }

struct Args {
  Op op;
  int x, y;
  uint8_t opacity = 255, red8 = 255, green8 = 255, blue8 = 255;
};

// The pitch counts bytes, so an RGB565 row of 8 pixels needs at least 16. An image that fails here
// makes the whole call draw nothing.
bool Usable(const CImage* im, uint32_t fmt) {
  return im && im->pixels && im->format == fmt && im->pitch >= im->width * (fmt == IMG_FORMAT_RGB565 ? 2 : 1);
}

// Draws like the routine named by a.op, one pair at a time.
void Draw(const Args& a, CImage& dst, CImage* dstAlpha, const CImage* pict, const CImage* mask,
          const uint32_t* redraw) {
  if (!Usable(&dst, IMG_FORMAT_RGB565)) return;
  if (HasPict(a.op) && !Usable(pict, IMG_FORMAT_RGB565)) return;
  if (HasMask(a.op) && !Usable(mask, IMG_FORMAT_ALPHA)) return;
  if (a.op == Op::BlitMaskedWithAlpha && !Usable(dstAlpha, IMG_FORMAT_ALPHA)) return;

  // Integer division rounds toward zero, so x 5 becomes 4 and x -5 becomes -4. Pairs thus begin on
  // even destination columns.
  const int x2 = (a.x / 2) * 2;
  Rect s = HasPict(a.op) ? Rect{0, 0, pict->width, pict->height} : Rect{0, 0, mask->width, mask->height};
  // With both a picture and a mask, only the area they have in common is drawn.
  if (HasPict(a.op) && HasMask(a.op)) s = Intersect(s, {0, 0, mask->width, mask->height});
  Rect dr = {0, 0, dst.width, dst.height};
  if (a.op == Op::BlitMaskedWithAlpha) dr = Intersect(dr, {0, 0, dstAlpha->width, dstAlpha->height});
  const Rect d = Intersect(dr, Offset(s, x2, a.y));
  // The clipped destination is carried back to source coordinates. With x2 = -16 the destination
  // starts at 0 and the source at column 16.
  s = Offset(d, -x2, -a.y);
  // Both edges are halved, so an odd last column drops out: a width of 5 gives two pairs.
  const int pairs = d.r / 2 - d.l / 2;
  if (pairs <= 0) return;
  const uint16_t fill = static_cast<uint16_t>((a.red8 >> 3) << 11 | (a.green8 >> 2) << 5 | (a.blue8 >> 3));

  auto pair = [&](int row, int k) {  // k: pair index within the row
    uint8_t* dp = dst.pixels + (d.t + row) * dst.pitch + d.l * 2 + k * 4;
    uint32_t dw = Load32(dp);
    uint32_t pw = 0;
    uint16_t m = 0xFFFF;
    if (HasPict(a.op)) {
      // Mirrored rows are read from the picture's right edge inwards. For a width of 4, pair 0
      // comes from columns 2 and 3 and is swapped, so C, D arrives as D, C.
      const uint8_t* prow = pict->pixels + (s.t + row) * pict->pitch;
      pw = Mirrored(a.op) ? Swap(Load32(prow + (pict->width - s.l - 2 - 2 * k) * 2)) : Load32(prow + (s.l + 2 * k) * 2);
    }
    if (HasMask(a.op)) {
      // The mask is mirrored about its own width, which matters when picture and mask differ in
      // size.
      const uint8_t* mrow = mask->pixels + (s.t + row) * mask->pitch;
      m = Mirrored(a.op) ? Swap(Load16(mrow + mask->width - s.l - 2 - 2 * k)) : Load16(mrow + s.l + 2 * k);
      // Each byte is scaled on its own. Full opacity has to skip the step: 255 * 255 >> 8 is 254,
      // and an opaque pair would no longer count as whole.
      if (Scales(a.op) && a.opacity < 255)
        m = static_cast<uint16_t>((((m & 0xFF) * a.opacity) >> 8) | ((((m >> 8) * a.opacity) >> 8) << 8));
    }
    // Tested after the scaling, so a pair whose bytes are scaled down to 0 is left alone as well.
    // Blending it would change it, since the blends lose a little even at alpha 0.
    if (m == 0) return;
    const unsigned a0 = m & 0xFF, a1 = m >> 8;
    const uint16_t d0 = static_cast<uint16_t>(dw), d1 = static_cast<uint16_t>(dw >> 16);
    const uint16_t p0 = static_cast<uint16_t>(pw), p1 = static_cast<uint16_t>(pw >> 16);
    uint32_t out;
    // Only a pair with both bytes at 255 is copied. A single 255 beside another value goes through
    // the blend and comes out slightly below the source.
    switch (a.op) {
      case Op::BlitCopy:
      case Op::DrawImage:
      case Op::DrawImageMirrored: out = pw; break;
      case Op::DrawImageMasked: out = m == 0xFFFF ? pw : (Blend5(d0, p0, a0) | Blend5(d1, p1, a1) << 16); break;
      case Op::DrawMaskFill:
      case Op::DrawMaskFillMirrored:
        out = m == 0xFFFF ? (fill | static_cast<uint32_t>(fill) << 16)
                          : (FillBlend(d0, a.red8, a.green8, a.blue8, a0) |
                             static_cast<uint32_t>(FillBlend(d1, a.red8, a.green8, a.blue8, a1)) << 16);
        break;
      default: out = m == 0xFFFF ? pw : (Blend8(d0, p0, a0) | static_cast<uint32_t>(Blend8(d1, p1, a1)) << 16); break;
    }
    Store32(dp, out);
    if (a.op == Op::BlitMaskedWithAlpha) {
      uint8_t* ap = dstAlpha->pixels + (d.t + row) * dstAlpha->pitch + d.l + 2 * k;
      uint16_t aw = Load16(ap);
      if (m == 0xFFFF) {
        aw = 0xFFFF;
      } else {
        // The new opacity is what remains after multiplying the two transparencies. The division
        // by 256 rounds down, so even a mask byte of 0 raises an opacity of 0 to 1 when its
        // partner byte is not 0: 255 - (65025 >> 8) = 1.
        unsigned lo = 255 - (((255 - a0) * (255 - (aw & 0xFF))) >> 8);
        unsigned hi = 255 - (((255 - a1) * (255 - (aw >> 8))) >> 8);
        aw = static_cast<uint16_t>(lo | hi << 8);
      }
      Store16(ap, aw);
    }
  };

  for (int row = 0; row < d.b - d.t; ++row) {
    // The image-to-image routines have no redraw mask, and a null mask for a sprite means that
    // every pair is drawn.
    if (!IsSprite(a.op) || !redraw) {
      for (int k = 0; k < pairs; ++k) pair(row, k);
      continue;
    }
    // L and R count pairs. A redraw block is 10 pairs or 20 pixels wide, so c0 and c1 are the
    // blocks of the two edges and o0 and o1 the pairs into them.
    const int L = d.l / 2, R = d.r / 2;
    const int c0 = L / 10, o0 = L % 10, c1 = R / 10, o1 = R % 10;
    // Bit 31 stands for block 0. The shift brings the sprite's first block to the top, where the
    // bit is tested before each further shift by one.
    uint32_t bits = redraw[d.t + row] << c0;
    int k = 0;
    // k advances over skipped pairs too; otherwise the next drawn block would take its pixels from
    // the wrong place.
    auto span = [&](int n, bool draw) {
      for (int i = 0; i < n; ++i, ++k)
        if (draw) pair(row, k);
    };
    // A sprite from pixel 30 to 50 has L = 15 and R = 25, so c0 = 1, o0 = 5, c1 = 2 and o1 = 5:
    // five pairs in the first block, no full blocks between, five pairs in the last.
    if (c1 > c0) {
      span(10 - o0, bits & 0x80000000u);
      bits <<= 1;
      for (int c = 0; c < c1 - c0 - 1; ++c) {
        span(10, bits & 0x80000000u);
        bits <<= 1;
      }
      // With o1 = 0 the right edge lies on a block boundary and nothing is left to draw. At pixel
      // 640 that boundary is block 32, for which the word has no bit.
      if ((bits & 0x80000000u) && o1 > 0) span(o1, true);
    } else if (bits & 0x80000000u) {
      // Both edges are in the same block, so one bit decides for the whole row.
      span(o1 - o0, true);
    }
  }
}

}  // namespace ref

// ------------------------------------------------------------------ helpers

using ref::Op;

// An image that can be copied by value. The tests rely on it to give the reference and the blitter
// equal but separate destinations.
struct SImg {
  CImage image;
  SImg() = default;
  SImg(int w, int h, uint32_t fmt) { image.Create(w, h, fmt); }
  SImg(const SImg& o) { *this = o; }
  SImg& operator=(const SImg& o) {
    // Creating the image anew would otherwise replace the very pixels that are about to be copied.
    if (this == &o) return *this;
    if (o.image.pixels) {
      image.Create(o.image.width, o.image.height, o.image.format);
      std::memcpy(image.pixels, o.image.pixels, size_t(o.image.pitch) * o.image.height);
    } else {
      // A source without pixels gives a copy without pixels that still has the same size, format
      // and pitch.
      image.Release();
      image.width = o.image.width;
      image.height = o.image.height;
      image.format = o.image.format;
      image.pitch = o.image.pitch;
    }
    return *this;
  }
  // Takes whole rows by pitch, not just the visible width. An image without pixels gives an empty
  // vector, so two unused opacity images compare equal.
  std::vector<uint8_t> Bytes() const {
    if (!image.pixels) return {};
    return {image.pixels, image.pixels + size_t(image.pitch) * image.height};
  }
  uint16_t Px(int x, int y) const { return image.Row16(y)[x]; }
  uint8_t Al(int x, int y) const { return image.Row8(y)[x]; }
};

// Fills row by row without regard to pitch, so it counts on rows without gaps. Values missing from
// the list become 0.
SImg Pixels(int w, int h, std::initializer_list<uint16_t> px) {
  SImg s(w, h, IMG_FORMAT_RGB565);
  auto it = px.begin();
  for (int i = 0; i < w * h; ++i) reinterpret_cast<uint16_t*>(s.image.pixels)[i] = it == px.end() ? 0 : *it++;
  return s;
}

SImg Alpha(int w, int h, std::initializer_list<uint8_t> px) {
  SImg s(w, h, IMG_FORMAT_ALPHA);
  auto it = px.begin();
  for (int i = 0; i < w * h; ++i) s.image.pixels[i] = it == px.end() ? 0 : *it++;
  return s;
}

SImg Solid(int w, int h, uint16_t px) {
  SImg s(w, h, IMG_FORMAT_RGB565);
  for (int i = 0; i < w * h; ++i) reinterpret_cast<uint16_t*>(s.image.pixels)[i] = px;
  return s;
}

SImg SolidAlpha(int w, int h, uint8_t v) {
  SImg s(w, h, IMG_FORMAT_ALPHA);
  s.image.FillBytes(v);
  return s;
}

// Hands the same arguments to the real routine that ref::Draw gets. A pointer is followed only in
// the cases that use it, and the redraw mask reaches only the sprite routines.
void RunBlit(const ref::Args& a, CImage& dst, CImage* dstAlpha, const CImage* pict, const CImage* mask,
         const uint32_t* redraw) {
  switch (a.op) {
    case Op::BlitCopy: BlitCopy(dst, *pict, a.x, a.y); break;
    case Op::BlitMasked: BlitMasked(dst, *pict, *mask, a.x, a.y); break;
    case Op::BlitMaskedWithAlpha: BlitMaskedWithAlpha(dst, *dstAlpha, *pict, *mask, a.x, a.y); break;
    case Op::DrawImage: DrawImage(dst, *pict, a.x, a.y, redraw); break;
    case Op::DrawImageMirrored: DrawImageMirrored(dst, *pict, a.x, a.y, redraw); break;
    case Op::DrawImageMasked: DrawImageMasked(dst, *pict, *mask, a.x, a.y, a.opacity, redraw); break;
    case Op::DrawImageMaskedMirrored: DrawImageMaskedMirrored(dst, *pict, *mask, a.x, a.y, a.opacity, redraw); break;
    case Op::DrawMaskFill: DrawMaskFill(dst, *mask, a.x, a.y, a.opacity, a.red8, a.green8, a.blue8, redraw); break;
    case Op::DrawMaskFillMirrored:
      DrawMaskFillMirrored(dst, *mask, a.x, a.y, a.opacity, a.red8, a.green8, a.blue8, redraw);
      break;
  }
}

// The names must stay in the order of Op, whose value is the index.
const char* OpName(Op op) {
  static const char* names[] = {"BlitCopy",        "BlitMasked",          "BlitMaskedWithAlpha",
                                "DrawImage",       "DrawImageMirrored",   "DrawImageMasked",
                                "DrawImageMaskedMirrored", "DrawMaskFill", "DrawMaskFillMirrored"};
  return names[static_cast<int>(op)];
}

// Paths the processor lacks are left out, so they give no test instances rather than failing ones.
std::vector<EBlitPath> Paths() {
  std::vector<EBlitPath> paths;
  for (EBlitPath p : {EBlitPath::Scalar, EBlitPath::Sse2, EBlitPath::Avx2, EBlitPath::Avx512})
    if (BlitPathSupported(p)) paths.push_back(p);
  return paths;
}

// Every test runs once per kernel path and puts the best one back afterwards.
class BlitTest : public ::testing::TestWithParam<EBlitPath> {
protected:
  // If the path cannot be selected, the fatal failure here keeps the test body from running on
  // some other path.
  void SetUp() override { ASSERT_TRUE(BlitUsePath(GetParam())); }
  // The selected path is shared by the whole program. The BlitPath test expects the best one to be
  // current, so each test has to put it back.
  void TearDown() override { BlitUsePath(BlitBestPath()); }
};

std::string PathParamName(const ::testing::TestParamInfo<EBlitPath>& info) { return BlitPathName(info.param); }

// ------------------------------------------------------------------ random comparison

class CRandomImages {
public:
  // Each comparison passes a fixed seed, so a failing case number leads to the same images on the
  // next run.
  explicit CRandomImages(uint32_t seed) : rng_(seed) {}

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int percent) { return Int(0, 99) < percent; }

  SImg Picture(int w, int h) {
    SImg s(w, h, IMG_FORMAT_RGB565);
    for (size_t i = 0; i < size_t(w) * h; ++i) reinterpret_cast<uint16_t*>(s.image.pixels)[i] = uint16_t(rng_());
    return s;
  }

  // Runs of fully transparent, fully opaque and mixed pairs, so the SIMD
  // kernels meet whole vectors of each as well as mixtures.
  SImg Mask(int w, int h) {
    SImg s(w, h, IMG_FORMAT_ALPHA);
    size_t n = size_t(w) * h;
    size_t i = 0;
    while (i < n) {
      int kind = Int(0, 3);
      // Runs have an even length of 2 to 48 bytes, so each one starts on a pair and the first two
      // kinds give nothing but whole pairs. An odd run would shift all those after it.
      size_t run = size_t(Int(1, 24)) * 2;
      for (size_t j = 0; j < run && i < n; ++j, ++i) {
        uint8_t v;
        switch (kind) {
          case 0: v = 0; break;
          case 1: v = 255; break;
          case 2: v = Chance(50) ? 0 : 255; break;  // (0,255), (255,0) and the like
          // One byte in five is forced to an extreme, which plain random values would seldom hit.
          default: v = uint8_t(Chance(20) ? (Chance(50) ? 0 : 255) : Int(0, 255)); break;
        }
        s.image.pixels[i] = v;
      }
    }
    return s;
  }

  std::vector<uint32_t> Redraw(int rows) {
    std::vector<uint32_t> r(rows);
    for (auto& w : r) {
      int k = Int(0, 9);
      // Four words in ten have every block set and one in ten has none. The rest are random, put
      // together from two halves because the upper limit of a full word does not fit the int that
      // Int takes.
      w = k < 4 ? 0xFFFFFFFFu : k < 5 ? 0u : uint32_t(Int(0, 0xFFFF)) << 16 | uint32_t(Int(0, 0xFFFF));
    }
    return r;
  }

  int Width(int maxW) {
    int w = Int(1, maxW);
    return Chance(80) ? (w + 1) / 2 * 2 : w;  // images from files are even; Create allows odd
  }

private:
  std::mt19937 rng_;
};

// Draws each random case twice, once with the reference and once with the blitter, starting from
// equal destinations, and compares every byte. That also catches writes outside the area that
// should have been drawn.
void CompareRandom(Op op, uint32_t seed, int cases) {
  CRandomImages rnd(seed);
  for (int c = 0; c < cases; ++c) {
    const bool screen = ref::IsSprite(op) && rnd.Chance(3);
    // Sprite destinations stay within 640 pixels, the width that the 32 redraw blocks cover.
    const int dw = screen ? 640 : rnd.Width(ref::IsSprite(op) ? 640 : 200);
    const int dh = screen ? 480 : rnd.Int(1, 60);
    // Pictures as wide as the destination, at x 0 or 1, have rows without gaps
    // in every image: whole rows are then done as one run.
    const bool whole = rnd.Chance(15);
    const int pw = whole ? dw : rnd.Width(rnd.Chance(10) ? 700 : 90), ph = whole ? dh : rnd.Int(1, 50);
    int mw = pw, mh = ph;
    // In about a fifth of the other cases the mask has its own size, so drawing has to keep to the
    // common area.
    if (!whole && rnd.Chance(20)) {
      mw = rnd.Width(100);
      mh = rnd.Int(1, 60);
    }
    SImg dst = rnd.Picture(dw, dh), pict = rnd.Picture(pw, ph), mask = rnd.Mask(mw, mh);
    // Only one routine uses a destination opacity. It is sometimes given another size than the
    // colour image, so that both have to limit the drawing.
    SImg dstAlpha = op != Op::BlitMaskedWithAlpha ? SImg() : rnd.Mask(rnd.Chance(80) ? dw : rnd.Width(200), rnd.Chance(80) ? dh : rnd.Int(1, 60));
    std::vector<uint32_t> redraw = rnd.Redraw(dh);
    const bool noRedraw = rnd.Chance(5);
    // Positions reach 12 columns and 6 rows beyond the point where the picture leaves the
    // destination, so partly and wholly clipped cases both occur.
    ref::Args a{op, whole ? rnd.Int(0, 1) : rnd.Int(-pw - 12, dw + 12), whole ? 0 : rnd.Int(-ph - 6, dh + 6)};
    // Half of the cases keep the default of 255, the value at which scaling is skipped.
    if (rnd.Chance(50)) a.opacity = rnd.Chance(15) ? 255 : uint8_t(rnd.Int(0, 254));
    a.red8 = uint8_t(rnd.Int(0, 255));
    a.green8 = uint8_t(rnd.Int(0, 255));
    a.blue8 = uint8_t(rnd.Int(0, 255));

    SImg want = dst, wantAlpha = dstAlpha, got = dst, gotAlpha = dstAlpha;
    const uint32_t* rd = noRedraw ? nullptr : redraw.data();
    ref::Draw(a, want.image, &wantAlpha.image, &pict.image, &mask.image, rd);
    RunBlit(a, got.image, &gotAlpha.image, &pict.image, &mask.image, rd);
    ASSERT_EQ(got.Bytes(), want.Bytes()) << OpName(op) << " case " << c << ": dst " << dw << "x" << dh << " pict "
                                         << pw << "x" << ph << " mask " << mw << "x" << mh << " at (" << a.x
                                         << "," << a.y << ") opacity " << int(a.opacity);
    ASSERT_EQ(gotAlpha.Bytes(), wantAlpha.Bytes()) << OpName(op) << " case " << c;
  }
}

TEST_P(BlitTest, EveryRoutineMatchesThePairRules) {
  for (int op = 0; op <= static_cast<int>(Op::DrawMaskFillMirrored); ++op) {
    SCOPED_TRACE(OpName(Op(op)));
    // The seed depends on the routine alone, so every kernel path gets the same 700 cases.
    CompareRandom(Op(op), 1000u + op, 700);
  }
}

// The 5-bit blend for every mask byte against every pair of channel values
// (red and blue 0..31, green 0..63), with the pair's other byte chosen so
// that the pair is blended, plus every whole pair; at full opacity and at 77.
TEST_P(BlitTest, TheFiveBitBlendIsExactForEveryByteAndChannelValue) {
  constexpr int kW = 640, kH = 480;
  CImage dst, pict, mask;
  ASSERT_TRUE(dst.Create(kW, kH, IMG_FORMAT_RGB565));
  ASSERT_TRUE(pict.Create(kW, kH, IMG_FORMAT_RGB565));
  ASSERT_TRUE(mask.Create(kW, kH, IMG_FORMAT_ALPHA));
  std::vector<uint32_t> redraw(kH, 0xFFFFFFFFu);
  // Green takes v from 0 to 63 while red and blue take its low five bits. Running two values over
  // 0 to 63 therefore covers every green pair once and every red and blue pair four times.
  auto spread = [](int v) { return static_cast<uint16_t>(((v & 31) << 11) | ((v & 63) << 5) | (v & 31)); };
  // A second version of the blend in signed arithmetic, so the expected values do not rest on
  // ref::Blend5.
  auto blend = [](uint16_t d, uint16_t p, int a) {
    int w = a >> 3, iw = 31 - w;
    int r = ((d >> 11) * iw + (p >> 11) * w) >> 5;
    int g = (((d >> 5) & 63) * iw + ((p >> 5) & 63) * w) >> 5;
    int b = ((d & 31) * iw + (p & 31) * w) >> 5;
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
  };
  for (unsigned opacity : {255u, 77u}) {
    // Cases: (byte, its partner's byte); 256 blended ones and the two whole pairs.
    std::vector<std::pair<int, int>> bytes;
    // Bytes 0 and 255 get 128 as a partner; paired with themselves they would be skipped or copied
    // and never blended. The two pairs added below cover exactly those cases.
    for (int a = 0; a < 256; ++a) bytes.push_back({a, a == 0 || a == 255 ? 128 : a});
    bytes.push_back({0, 0});
    bytes.push_back({255, 255});
    const int per = 64 * 64;  // channel value pairs per byte case
    const int total = static_cast<int>(bytes.size()) * per;
    // One image holds 153600 pairs. The 258 byte cases with 4096 value pairs each make 1056768
    // pairs, so seven batches are needed.
    for (int first = 0; first < total; first += kW * kH / 2) {
      int count = std::min(kW * kH / 2, total - first);
      std::vector<uint16_t> want(static_cast<size_t>(count) * 2);
      for (int k = 0; k < count; ++k) {
        int c = first + k;
        auto [a, partner] = bytes[c / per];
        // The pair number is split into byte case, destination value and picture value. Pair 4097,
        // for example, is byte case 1 with values 0 and 1.
        int dv = (c % per) / 64, pv = c % 64;
        int y = (2 * k) / kW, x = (2 * k) % kW;
        uint16_t d = spread(dv), p = spread(pv);
        dst.Row16(y)[x] = d;
        dst.Row16(y)[x + 1] = p;  // the partner blends the other way round
        pict.Row16(y)[x] = p;
        pict.Row16(y)[x + 1] = d;
        mask.Row8(y)[x] = static_cast<uint8_t>(a);
        mask.Row8(y)[x + 1] = static_cast<uint8_t>(partner);
        // At opacity 77 a byte of 3 scales to 231 >> 8 = 0 and the pair may be left untouched,
        // while 255 scales to 76, so no pair counts as opaque any more.
        int sa = opacity < 255 ? (a * static_cast<int>(opacity)) >> 8 : a;
        int sp = opacity < 255 ? (partner * static_cast<int>(opacity)) >> 8 : partner;
        if (sa == 0 && sp == 0) {
          want[2 * k] = d;
          want[2 * k + 1] = p;
        } else if (sa == 255 && sp == 255) {
          want[2 * k] = p;
          want[2 * k + 1] = d;
        } else {
          want[2 * k] = blend(d, p, sa);
          want[2 * k + 1] = blend(p, d, sp);
        }
      }
      // The last batch fills only part of the images. The rest still holds pairs of the batch
      // before, and a mask of 0 keeps them from being drawn.
      for (int k = 2 * count; k < kW * kH; ++k) mask.Row8(k / kW)[k % kW] = 0;
      DrawImageMasked(dst, pict, mask, 0, 0, static_cast<uint8_t>(opacity), redraw.data());
      for (int k = 0; k < 2 * count; ++k) {
        int c = first + k / 2;
        ASSERT_EQ(dst.Row16(k / kW)[k % kW], want[k])
            << "opacity " << opacity << " byte " << bytes[c / per].first << " partner " << bytes[c / per].second
            << " values " << (c % per) / 64 << ", " << c % 64 << (k % 2 ? " (partner)" : "");
      }
    }
  }
}

// ------------------------------------------------------------------ edge cases

TEST_P(BlitTest, OddPositionsMoveTowardZero) {
  // Columns 0..5 of a picture hold their own index + 1.
  SImg pict = Pixels(6, 1, {1, 2, 3, 4, 5, 6});
  // x 5 acts as 4 and x -5 as -4, which cuts off four columns, so the value 5 comes first. x -1
  // acts as 0 and shows the whole picture.
  struct {
    int x;
    std::vector<uint16_t> row;  // the first 10 destination pixels afterwards
  } cases[] = {
      {5, {0, 0, 0, 0, 1, 2, 3, 4, 5, 6}},
      {-5, {5, 6, 0, 0, 0, 0, 0, 0, 0, 0}},
      {3, {0, 0, 1, 2, 3, 4, 5, 6, 0, 0}},
      {-3, {3, 4, 5, 6, 0, 0, 0, 0, 0, 0}},
      {-1, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0}},
  };
  std::vector<uint32_t> redraw(1, 0xFFFFFFFFu);
  for (const auto& c : cases) {
    SImg dst = Solid(640, 1, 0);
    DrawImage(dst.image, pict.image, c.x, 0, redraw.data());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(dst.Px(i, 0), c.row[i]) << "x=" << c.x << " pixel " << i;
  }
}

TEST_P(BlitTest, RedrawMaskLimitsBlocks) {
  SImg pict = Solid(640, 1, 0xFFFF);
  std::vector<uint32_t> redraw(1);
  // Block n covers pixels 20 * n to 20 * n + 19 and has the bit 0x80000000 >> n. Clearing blocks 3
  // and 4 therefore keeps pixels 60 to 99.
  struct {
    uint32_t word;
    int from, to;  // pixels [from, to) stay as they were, the rest are drawn
    int x;
    int pictWidth;
  } cases[] = {
      {0xFFFFFFFFu & ~(0x80000000u >> 3) & ~(0x80000000u >> 4), 60, 100, 0, 640},  // blocks 3 and 4 clear
      {0x00000000u, 0, 640, 0, 640},
      {0xFFFFFFFEu, 620, 640, 0, 640},  // block 31 clear
  };
  for (const auto& c : cases) {
    SImg dst = Solid(640, 1, 0x1234);
    redraw[0] = c.word;
    DrawImage(dst.image, pict.image, c.x, 0, redraw.data());
    for (int i = 0; i < 640; ++i)
      ASSERT_EQ(dst.Px(i, 0), (i >= c.from && i < c.to) ? 0x1234 : 0xFFFF) << "pixel " << i;
  }
  // A sprite from pixel 30 to 50 lies in blocks 1 and 2 only: five pairs each.
  SImg small = Solid(20, 1, 0xFFFF);
  // The first two words set one of the sprite's blocks each and the third sets both. The last sets
  // every block but these two, so nothing may be drawn.
  for (uint32_t word : {0x40000000u, 0x20000000u, 0x60000000u, 0x9FFFFFFFu}) {
    SImg dst = Solid(640, 1, 0);
    redraw[0] = word;
    DrawImage(dst.image, small.image, 30, 0, redraw.data());
    for (int i = 0; i < 640; ++i) {
      // Bit 0x40000000 is block 1, pixels 20 to 39, and 0x20000000 is block 2, pixels 40 to 59.
      // The sprite covers half of each.
      bool drawn = (i >= 30 && i < 40 && (word & 0x40000000u)) || (i >= 40 && i < 50 && (word & 0x20000000u));
      ASSERT_EQ(dst.Px(i, 0), drawn ? 0xFFFF : 0) << "word " << std::hex << word << " pixel " << std::dec << i;
    }
  }
}

TEST_P(BlitTest, MaskPairsAndOpacity) {
  const uint16_t d = 0x8410, p = 0xFFFF;  // mid grey under white
  // Opacity is applied before a pair is judged: two bytes of 255 at opacity 128 are blended
  // instead of copied, and at opacity 0 they leave the destination as it was.
  struct {
    uint8_t m0, m1, opacity;
    uint16_t want0, want1;
  } cases[] = {
      {0, 0, 255, d, d},                                            // untouched
      {255, 255, 255, p, p},                                        // exact copy
      {255, 0, 255, ref::Blend5(d, p, 255), ref::Blend5(d, p, 0)},  // both blended
      {128, 128, 255, ref::Blend5(d, p, 128), ref::Blend5(d, p, 128)},
      {255, 255, 128, ref::Blend5(d, p, 127), ref::Blend5(d, p, 127)},  // 255 * 128 >> 8 = 127
      {255, 255, 0, d, d},
  };
  for (const auto& c : cases) {
    SImg dst = Solid(2, 1, d), pict = Solid(2, 1, p), mask = Alpha(2, 1, {c.m0, c.m1});
    DrawImageMasked(dst.image, pict.image, mask.image, 0, 0, c.opacity, nullptr);
    EXPECT_EQ(dst.Px(0, 0), c.want0) << int(c.m0) << "," << int(c.m1) << " opacity " << int(c.opacity);
    EXPECT_EQ(dst.Px(1, 0), c.want1) << int(c.m0) << "," << int(c.m1) << " opacity " << int(c.opacity);
  }
  // (255, 0): the left pixel comes out near the picture (31 * 31 >> 5 = 30,
  // 63 * 31 >> 5 = 61), the right one a step darker than it was (16 -> 15, 32 -> 31).
  EXPECT_EQ(ref::Blend5(d, p, 255), 30 << 11 | 61 << 5 | 30);
  EXPECT_EQ(ref::Blend5(d, p, 0), 15 << 11 | 31 << 5 | 15);
}

TEST_P(BlitTest, MirroredRowsReverse) {
  SImg pict = Pixels(4, 1, {0xA, 0xB, 0xC, 0xD});
  SImg mask = SolidAlpha(4, 1, 255);
  SImg dst = Solid(4, 1, 0);
  DrawImageMirrored(dst.image, pict.image, 0, 0, nullptr);
  EXPECT_EQ((std::vector<uint16_t>{dst.Px(0, 0), dst.Px(1, 0), dst.Px(2, 0), dst.Px(3, 0)}),
            (std::vector<uint16_t>{0xD, 0xC, 0xB, 0xA}));
  dst = Solid(4, 1, 0);
  DrawImageMaskedMirrored(dst.image, pict.image, mask.image, 0, 0, 255, nullptr);
  EXPECT_EQ(dst.Px(0, 0), 0xD);
  EXPECT_EQ(dst.Px(3, 0), 0xA);
  // The right-hand mask byte travels with the right-hand pixel to the left.
  SImg half = Alpha(4, 1, {0, 0, 0, 255});
  SImg white = Solid(4, 1, 0xFFFF);
  dst = Solid(4, 1, 0);
  DrawImageMaskedMirrored(dst.image, white.image, half.image, 0, 0, 255, nullptr);
  // The mirrored routine blends with 8 bit channels, unlike DrawImageMasked above, so the expected
  // value comes from Blend8. After the swap the first pair has the bytes (255, 0) and is blended,
  // not copied.
  EXPECT_EQ(dst.Px(0, 0), ref::Blend8(0, 0xFFFF, 255));
  EXPECT_EQ(dst.Px(1, 0), 0);
  // The second pair gets the mask's first two bytes, both 0, and is skipped.
  EXPECT_EQ(dst.Px(2, 0), 0);
}

TEST_P(BlitTest, FillAndDestinationOpacity) {
  SImg dst = Solid(2, 1, 0x1234), mask = SolidAlpha(2, 1, 255);
  // An opaque pair takes the fill colour packed to RGB565: red 255 becomes 31 << 11 = 0xF800, and
  // blue 255 below becomes 0x001F.
  DrawMaskFill(dst.image, mask.image, 0, 0, 255, 255, 0, 0, nullptr);
  EXPECT_EQ(dst.Px(0, 0), 0xF800);
  EXPECT_EQ(dst.Px(1, 0), 0xF800);
  DrawMaskFillMirrored(dst.image, mask.image, 0, 0, 255, 0, 0, 255, nullptr);
  EXPECT_EQ(dst.Px(0, 0), 0x001F);

  SImg colour = Solid(2, 1, 0), alpha = SolidAlpha(2, 1, 0), pict = Solid(2, 1, 0xFFFF);
  SImg half = SolidAlpha(2, 1, 128);
  BlitMaskedWithAlpha(colour.image, alpha.image, pict.image, half.image, 0, 0);
  EXPECT_EQ(alpha.Al(0, 0), 129);  // 255 - ((127 * 255) >> 8)
  EXPECT_EQ(alpha.Al(1, 0), 129);
  EXPECT_EQ(colour.Px(0, 0), ref::Blend8(0, 0xFFFF, 128));
  SImg opaque = SolidAlpha(2, 1, 255);
  // An opaque pair sets the opacity to 255 directly and copies the colour, whatever the
  // half-transparent pass before left in either image.
  BlitMaskedWithAlpha(colour.image, alpha.image, pict.image, opaque.image, 0, 0);
  EXPECT_EQ(alpha.Al(0, 0), 255);
  EXPECT_EQ(colour.Px(1, 0), 0xFFFF);
}

TEST_P(BlitTest, DarkenHalf) {
  // Odd pixel counts included: the last pixel without a partner is darkened too.
  for (int w : {2, 3, 17, 640}) {
    SImg img = Solid(w, 3, 0xFFFF);
    // Every channel holds 1, so halving must give 0. Without the mask after the shift, the low bit
    // of red would turn up at the top of green and that of green at the top of blue.
    img.image.Row16(0)[0] = 0x0821;
    // Red and blue are full and green is empty: each 31 becomes 15, which gives 0x780F. The pixel
    // sits in the last column, which has no partner when the width is odd.
    img.image.Row16(2)[w - 1] = 0xF81F;
    DarkenHalf(img.image);
    EXPECT_EQ(img.Px(0, 0), 0x0000) << w;
    EXPECT_EQ(img.Px(1, 0), 0x7BEF) << w;
    EXPECT_EQ(img.Px(w - 1, 2), 0x780F) << w;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool special = (x == 0 && y == 0) || (x == w - 1 && y == 2);
        ASSERT_EQ(img.Px(x, y), special ? img.Px(x, y) : 0x7BEF) << w << " " << x;
      }
    }
  }
  CRandomImages rnd(7);
  SImg img = rnd.Picture(640, 480), want = img;
  for (size_t i = 0; i < 640 * 480 / 2; ++i) {
    uint32_t w = ref::Load32(want.image.pixels + 4 * i);
    // The shift moves the right pixel's lowest bit into the top of the left pixel; the mask clears
    // it together with the bits that cross between channels.
    ref::Store32(want.image.pixels + 4 * i, (w >> 1) & 0x7BEF7BEFu);
  }
  DarkenHalf(img.image);
  EXPECT_EQ(img.Bytes(), want.Bytes());
}

// Wrong formats, missing pixels and positions far away draw nothing and
// read nothing (the asan preset checks the reads).
TEST_P(BlitTest, UnusableInputsDrawNothing) {
  SImg good = Solid(8, 4, 0xFFFF), goodMask = SolidAlpha(8, 4, 255), dstAlphaGood = SolidAlpha(16, 8, 0);
  SImg alphaAsPict = SolidAlpha(8, 4, 255), pictAsMask = Solid(8, 4, 0xFFFF);
  CImage empty;  // no pixels
  CImage pitchTooSmall;
  pitchTooSmall.Attach(8, 4, IMG_FORMAT_RGB565, good.image.pixels);
  // Eight RGB565 pixels need 16 bytes per row, so a pitch of 4 must be refused although format and
  // pixels are in order.
  pitchTooSmall.pitch = 4;
  std::vector<uint32_t> redraw(8, 0xFFFFFFFFu);
  struct {
    const char* what;
    const CImage* pict;
    const CImage* mask;
    int x, y;
  } cases[] = {
      {"picture of format 2", &alphaAsPict.image, &goodMask.image, 0, 0},
      {"mask of format 1", &good.image, &pictAsMask.image, 0, 0},
      {"picture without pixels", &empty, &goodMask.image, 0, 0},
      {"mask without pixels", &good.image, &empty, 0, 0},
      {"pitch below width", &pitchTooSmall, &goodMask.image, 0, 0},
      {"far right", &good.image, &goodMask.image, INT_MAX, 0},
      {"far left", &good.image, &goodMask.image, INT_MIN, 0},
      {"far below", &good.image, &goodMask.image, 0, INT_MAX},
      {"far above", &good.image, &goodMask.image, 0, INT_MIN},
      {"just right", &good.image, &goodMask.image, 16, 0},
      {"just left", &good.image, &goodMask.image, -8, 0},
      {"just below", &good.image, &goodMask.image, 0, 8},
      {"just above", &good.image, &goodMask.image, 0, -4},
  };
  for (const auto& c : cases) {
    for (int op = 0; op <= static_cast<int>(Op::DrawMaskFillMirrored); ++op) {
      SImg dst = Solid(16, 8, 0x1234), dstAlpha = dstAlphaGood;
      const bool badPict = c.pict != &good.image, badMask = c.mask != &goodMask.image;
      // A routine that does not use the bad image would draw normally, so that combination is left
      // out.
      if ((badPict && !ref::HasPict(Op(op))) || (badMask && !ref::HasMask(Op(op)))) continue;
      RunBlit({Op(op), c.x, c.y}, dst.image, &dstAlpha.image, c.pict, c.mask, redraw.data());
      EXPECT_EQ(dst.Bytes(), Solid(16, 8, 0x1234).Bytes()) << c.what << " " << OpName(Op(op));
      EXPECT_EQ(dstAlpha.Bytes(), dstAlphaGood.Bytes()) << c.what << " " << OpName(Op(op));
    }
  }
  // A destination that is not RGB565, or has no pixels, is never written.
  SImg alphaDst = SolidAlpha(16, 8, 7);
  for (int op = 0; op <= static_cast<int>(Op::DrawMaskFillMirrored); ++op) {
    // The opacity image is good here, so the destination alone is the reason for drawing nothing.
    SImg dstAlpha = dstAlphaGood;
    RunBlit({Op(op), 0, 0}, alphaDst.image, &dstAlpha.image, &good.image, &goodMask.image, redraw.data());
    CImage none;
    RunBlit({Op(op), 0, 0}, none, &dstAlpha.image, &good.image, &goodMask.image, redraw.data());
    EXPECT_EQ(alphaDst.Bytes(), SolidAlpha(16, 8, 7).Bytes()) << OpName(Op(op));
  }
  // BlitMaskedWithAlpha needs an 8-bit destination opacity.
  SImg dst = Solid(16, 8, 0x1234), wrongAlpha = Solid(16, 8, 0);
  // The destination and both sources are usable, yet the wrong opacity format has to keep the
  // colours from being written too.
  BlitMaskedWithAlpha(dst.image, wrongAlpha.image, good.image, goodMask.image, 0, 0);
  EXPECT_EQ(dst.Bytes(), Solid(16, 8, 0x1234).Bytes());
  CImage none;
  DarkenHalf(alphaDst.image);
  DarkenHalf(none);
  EXPECT_EQ(alphaDst.Bytes(), SolidAlpha(16, 8, 7).Bytes());
}

// A picture or mask wholly off the destination is not even read: here they
// sit on a page that faults on any access.
TEST_P(BlitTest, OffScreenSourcesAreNotRead) {
  const size_t page = 4096;
  void* mem = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  CImage pict, mask;
  // The picture takes 16 * 2 * 8 = 256 bytes and the mask the 128 after it, so both lie wholly
  // within the one protected page.
  pict.Attach(16, 8, IMG_FORMAT_RGB565, static_cast<uint8_t*>(mem));
  mask.Attach(16, 8, IMG_FORMAT_ALPHA, static_cast<uint8_t*>(mem) + 256);
  SImg dst = Solid(64, 32, 0x1234), dstAlpha = SolidAlpha(64, 32, 0);
  std::vector<uint32_t> redraw(32, 0xFFFFFFFFu);
  // The destination is 64 by 32 and the sources 16 by 8, so -16, 64, -8 and 32 are the nearest
  // positions at which nothing shows. The odd ones, -17 and 65, round to -16 and 64.
  const int positions[][2] = {{-16, 0}, {-17, 5}, {64, 0}, {65, 3}, {0, -8}, {10, 32}, {-100000, -100000}};
  for (const auto& at : positions)
    for (int op = 0; op <= static_cast<int>(Op::DrawMaskFillMirrored); ++op)
      RunBlit({Op(op), at[0], at[1]}, dst.image, &dstAlpha.image, &pict, &mask, redraw.data());
  // A cleared redraw mask skips every row, so nothing is read either.
  std::vector<uint32_t> clean(32, 0);
  // Starts at DrawImage: the image-to-image routines take no redraw mask and at (0, 0) would read
  // the protected page.
  for (int op = static_cast<int>(Op::DrawImage); op <= static_cast<int>(Op::DrawMaskFillMirrored); ++op)
    RunBlit({Op(op), 0, 0}, dst.image, &dstAlpha.image, &pict, &mask, clean.data());
  EXPECT_EQ(dst.Bytes(), Solid(64, 32, 0x1234).Bytes());
  munmap(mem, page);
}

// Odd widths (possible for images made with Create): the odd last column is
// left out rather than letting a pair run past the row.
TEST_P(BlitTest, OddWidthsNeverReachTheLastColumn) {
  // Width 5 leaves two pairs, columns 0 to 3. Column 4 has to keep its 0 in the colour image,
  // whichever routine draws.
  SImg pict = Solid(5, 2, 0xFFFF), mask = SolidAlpha(5, 2, 255);
  for (int op = 0; op <= static_cast<int>(Op::DrawMaskFillMirrored); ++op) {
    SImg dst = Solid(5, 2, 0), dstAlpha = SolidAlpha(5, 2, 0);
    RunBlit({Op(op), 0, 0}, dst.image, &dstAlpha.image, &pict.image, &mask.image, nullptr);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.Px(x, y), 0xFFFF) << OpName(Op(op)) << " x " << x;
      EXPECT_EQ(dst.Px(4, y), 0) << OpName(Op(op));
    }
  }
}

// Columns from 640 on have no redraw block and are never drawn by the sprite
// blitters; the image-to-image ones have no such limit.
TEST_P(BlitTest, SpriteBlittersStopAtTheLastRedrawBlock) {
  SImg pict = Solid(60, 1, 0xFFFF);
  SImg dst = Solid(700, 1, 0);
  std::vector<uint32_t> redraw(1, 0xFFFFFFFFu);
  // The picture reaches from 620 to 680, but the last block ends at 640, so 20 of its 60 columns
  // are drawn.
  DrawImage(dst.image, pict.image, 620, 0, redraw.data());
  for (int x = 600; x < 700; ++x) ASSERT_EQ(dst.Px(x, 0), (x >= 620 && x < 640) ? 0xFFFF : 0) << x;
  BlitCopy(dst.image, pict.image, 620, 0);
  for (int x = 620; x < 680; ++x) ASSERT_EQ(dst.Px(x, 0), 0xFFFF) << x;
}

TEST(BlitRect, IntersectAndOffset) {
  // The horizontal ranges do not meet, so left is pulled back from 20 to the right edge at 10,
  // which leaves an empty rectangle and not one of negative width.
  SRect r = RectIntersect({0, 0, 10, 10}, {20, 5, 30, 8});
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.bottom, 8);
  RectOffset(r, -3, 4);
  EXPECT_EQ(r.left, 7);
  EXPECT_EQ(r.right, 7);
  EXPECT_EQ(r.top, 9);
  EXPECT_EQ(r.bottom, 12);
  // 32-bit fields: far positions do not wrap back onto the screen.
  SRect far = {0, 0, 64, 64};
  RectOffset(far, 70000, 0);
  SRect v = RectIntersect({0, 0, 640, 480}, far);
  // The left edge of 70000 is beyond the screen's right edge, so it is pulled back to 640 and the
  // width is 0.
  EXPECT_EQ(v.left, v.right);
}

TEST(BlitPath, ChoosesASupportedPath) {
  EXPECT_TRUE(BlitPathSupported(EBlitPath::Scalar));
  EXPECT_TRUE(BlitPathSupported(BlitBestPath()));
  // Holds only as long as every test that selects a path puts the best one back.
  EXPECT_EQ(BlitCurrentPath(), BlitBestPath());
#if defined(__x86_64__)
  // SSE2 belongs to the basic x86-64 instruction set, so this path can be required without asking
  // the processor.
  EXPECT_TRUE(BlitPathSupported(EBlitPath::Sse2));
  EXPECT_EQ(BlitPathSupported(EBlitPath::Avx2), bool(__builtin_cpu_supports("avx2")));
  // The widest path needs three extensions together; a processor with only some of them must not
  // be offered it.
  EXPECT_EQ(BlitPathSupported(EBlitPath::Avx512), __builtin_cpu_supports("avx512f") &&
                                                      __builtin_cpu_supports("avx512bw") &&
                                                      __builtin_cpu_supports("avx512dq"));
#endif
}

// The list of paths is made when the tests are registered, so the number of instances depends on
// the machine.
INSTANTIATE_TEST_SUITE_P(Paths, BlitTest, ::testing::ValuesIn(Paths()), PathParamName);

}  // namespace
