// Portable row kernels: one pixel pair at a time, exactly the per-pair rules.
// Also the leftovers of every SIMD row and the whole path on non-x86 builds.
#include <cstring>

#include "graphics/blit_kernels.h"

namespace {

// memcpy lets a pixel be read from a byte pointer of any alignment.
inline unsigned Px(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

inline void SetPx(uint8_t* p, unsigned v) {
  uint16_t w = static_cast<uint16_t>(v);
  std::memcpy(p, &w, 2);
}

// Full opacity skips the multiplication so that a mask byte of 255 stays 255. At opacity 254 it
// becomes (255 * 254) >> 8 = 253, so the opaque shortcuts in the kernels need full opacity.
inline unsigned Scale(unsigned byte, unsigned opacity) { return opacity < 255 ? (byte * opacity) >> 8 : byte; }

// Native channel widths: c = (dest * (31 - w) + pict * w) >> 5 with w = a >> 3.
inline unsigned Blend5(unsigned d, unsigned p, unsigned a) {
  // The weights add up to 31 but the shift divides by 32, so even two equal channels of 31 give
  // 961 >> 5 = 30. Fully opaque pairs are therefore copied, not blended.
  unsigned w = a >> 3, iw = 31 - w;
  unsigned r = ((d >> 11) * iw + (p >> 11) * w) >> 5;
  unsigned g = (((d >> 5) & 63) * iw + ((p >> 5) & 63) * w) >> 5;
  unsigned b = ((d & 31) * iw + (p & 31) * w) >> 5;
  return (r << 11) | (g << 5) | b;
}

// 8-bit channels (red8 = red5 << 3, ...), blended and cut back to 5/6/5.
inline unsigned Mix8(unsigned d8, unsigned s8, unsigned a) { return (d8 * (255 - a) + s8 * a) >> 8; }

// Mix8 also rounds down, since its weights add up to 255 and it divides by 256: red 31 widens to
// 248, and 248 * 255 >> 8 = 247 cuts back to 30. This happens even at a = 0, when only the other
// pixel of the pair is covered.
inline unsigned Blend8(unsigned d, unsigned p, unsigned a) {
  unsigned r = Mix8((d >> 11) << 3, (p >> 11) << 3, a) >> 3;
  unsigned g = Mix8(((d >> 5) & 63) << 2, ((p >> 5) & 63) << 2, a) >> 2;
  unsigned b = Mix8((d & 31) << 3, (p & 31) << 3, a) >> 3;
  return (r << 11) | (g << 5) | b;
}

// Same mix as Blend8, but the fill colour enters with all 8 bits instead of being cut to 5/6/5
// first.
inline unsigned FillPx(unsigned d, const SFillColour& c, unsigned a) {
  unsigned r = Mix8((d >> 11) << 3, c.red8, a) >> 3;
  unsigned g = Mix8(((d >> 5) & 63) << 2, c.green8, a) >> 2;
  unsigned b = Mix8((d & 31) << 3, c.blue8, a) >> 3;
  return (r << 11) | (g << 5) | b;
}

}  // namespace

void ScalarCopyMirrored(uint8_t* dst, const uint8_t* pictEnd, ptrdiff_t pairs) {
  const uint8_t* p = pictEnd;
  for (ptrdiff_t k = 0; k < pairs; ++k, dst += 4) {
    // The pointer starts one past the run, so it steps back before reading. A source row A B C D
    // is read as C D, then A B, and written as D C B A.
    p -= 4;
    unsigned left = Px(p), right = Px(p + 2);
    SetPx(dst, right);
    SetPx(dst + 2, left);
  }
}

namespace {

// The blend is a template argument, so both masked kernels share this loop and its pair rules
// without a call through a pointer.
template <unsigned (*Blend)(unsigned, unsigned, unsigned)>
void MaskedPairs(uint8_t* dst, const uint8_t* pict, const uint8_t* mask, ptrdiff_t pairs, unsigned opacity) {
  for (ptrdiff_t k = 0; k < pairs; ++k, dst += 4, pict += 4, mask += 2) {
    unsigned a0 = Scale(mask[0], opacity), a1 = Scale(mask[1], opacity);
    // Skipping is more than a speed-up: blending at weight 0 could still lower the destination by
    // rounding.
    if ((a0 | a1) == 0) continue;
    // Both values are at most 255, so their AND is 255 only when both pixels are fully opaque.
    if ((a0 & a1) == 255) {
      std::memcpy(dst, pict, 4);
      continue;
    }
    SetPx(dst, Blend(Px(dst), Px(pict), a0));
    SetPx(dst + 2, Blend(Px(dst + 2), Px(pict + 2), a1));
  }
}

}  // namespace

void ScalarMasked5(uint8_t* dst, const uint8_t* pict, const uint8_t* mask, ptrdiff_t pairs, unsigned opacity) {
  MaskedPairs<Blend5>(dst, pict, mask, pairs, opacity);
}

void ScalarMasked8(uint8_t* dst, const uint8_t* pict, const uint8_t* mask, ptrdiff_t pairs, unsigned opacity) {
  MaskedPairs<Blend8>(dst, pict, mask, pairs, opacity);
}

void ScalarMasked8Mirrored(uint8_t* dst, const uint8_t* pictEnd, const uint8_t* maskEnd, ptrdiff_t pairs,
                           unsigned opacity) {
  const uint8_t* p = pictEnd;
  const uint8_t* m = maskEnd;
  for (ptrdiff_t k = 0; k < pairs; ++k, dst += 4) {
    p -= 4;
    m -= 2;
    // The right-hand pixel and its mask byte land on the left.
    unsigned aLeft = Scale(m[0], opacity), aRight = Scale(m[1], opacity);
    if ((aLeft | aRight) == 0) continue;
    unsigned left = Px(p), right = Px(p + 2);
    if ((aLeft & aRight) == 255) {
      SetPx(dst, right);
      SetPx(dst + 2, left);
      continue;
    }
    // Each pixel keeps its own mask byte across the swap; crossing them would shift the sprite's
    // edges by one pixel.
    SetPx(dst, Blend8(Px(dst), right, aRight));
    SetPx(dst + 2, Blend8(Px(dst + 2), left, aLeft));
  }
}

void ScalarMaskedAlpha(uint8_t* dst, uint8_t* dstAlpha, const uint8_t* pict, const uint8_t* mask,
                       ptrdiff_t pairs) {
  for (ptrdiff_t k = 0; k < pairs; ++k, dst += 4, dstAlpha += 2, pict += 4, mask += 2) {
    unsigned a0 = mask[0], a1 = mask[1];
    if ((a0 | a1) == 0) continue;
    if ((a0 & a1) == 255) {
      std::memcpy(dst, pict, 4);
      dstAlpha[0] = dstAlpha[1] = 255;
      continue;
    }
    SetPx(dst, Blend8(Px(dst), Px(pict), a0));
    SetPx(dst + 2, Blend8(Px(dst + 2), Px(pict + 2), a1));
    // Coverage accumulates by multiplying what is still transparent: mask 128 over 0 gives 255 -
    // (127 * 255 >> 8) = 129, and a destination already at 255 stays there.
    dstAlpha[0] = static_cast<uint8_t>(255 - (((255 - a0) * (255u - dstAlpha[0])) >> 8));
    dstAlpha[1] = static_cast<uint8_t>(255 - (((255 - a1) * (255u - dstAlpha[1])) >> 8));
  }
}

void ScalarFill(uint8_t* dst, const uint8_t* mask, ptrdiff_t pairs, unsigned opacity, const SFillColour& colour) {
  for (ptrdiff_t k = 0; k < pairs; ++k, dst += 4, mask += 2) {
    unsigned a0 = Scale(mask[0], opacity), a1 = Scale(mask[1], opacity);
    if ((a0 | a1) == 0) continue;
    if ((a0 & a1) == 255) {
      // The ready-made pixel keeps the exact colour, which FillPx would round down.
      SetPx(dst, colour.solid);
      SetPx(dst + 2, colour.solid);
      continue;
    }
    SetPx(dst, FillPx(Px(dst), colour, a0));
    SetPx(dst + 2, FillPx(Px(dst + 2), colour, a1));
  }
}

void ScalarFillMirrored(uint8_t* dst, const uint8_t* maskEnd, ptrdiff_t pairs, unsigned opacity,
                        const SFillColour& colour) {
  const uint8_t* m = maskEnd;
  for (ptrdiff_t k = 0; k < pairs; ++k, dst += 4) {
    m -= 2;
    unsigned aLeft = Scale(m[0], opacity), aRight = Scale(m[1], opacity);
    if ((aLeft | aRight) == 0) continue;
    if ((aLeft & aRight) == 255) {
      SetPx(dst, colour.solid);
      SetPx(dst + 2, colour.solid);
      continue;
    }
    // The colour is the same for both pixels, so mirroring only swaps the mask bytes.
    SetPx(dst, FillPx(Px(dst), colour, aRight));
    SetPx(dst + 2, FillPx(Px(dst + 2), colour, aLeft));
  }
}

// The mask clears bits 15, 10 and 4, the top bit of each channel, where a neighbour's low bit
// would land. White 0xFFFF becomes 0x7BEF, that is 15, 31, 15.
void ScalarDarken(uint8_t* pixels, ptrdiff_t count) {
  // Per pixel this is the pair form (w >> 1) & 0x7BEF7BEF: the bit that would
  // cross from the right pixel into the left one is masked off anyway.
  for (ptrdiff_t i = 0; i < count; ++i, pixels += 2) SetPx(pixels, (Px(pixels) >> 1) & 0x7BEF);
}

// Entries are matched to the fields of SBlitKernels by position. Several share a signature,
// masked5 and masked8 among them, so swapping two would still compile.
const SBlitKernels kBlitScalarKernels = {
    "scalar",      ScalarCopyMirrored, ScalarMasked5, ScalarMasked8, ScalarMasked8Mirrored,
    ScalarMaskedAlpha, ScalarFill,     ScalarFillMirrored, ScalarDarken,
};
