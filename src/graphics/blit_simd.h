// The SIMD row kernels, written once over a small vector interface and built
// twice: blit_sse2.cpp (128-bit) and blit_avx2.cpp (256-bit, compiled for
// AVX2). Everything here has internal linkage so that code compiled for AVX2
// can never be picked by the linker for the SSE2 path. Include it only from
// those two files, and keep standard-library templates out of them for the
// same reason.
//
// Pixels sit in 16-bit lanes; a pixel pair is one 32-bit lane, so the pair
// tests (both mask bytes 0, both 255) are 32-bit compares on the zero-extended
// mask. Instead of selecting afterwards, the blends fold those tests into
// their weights: a wholly transparent pair gets the weights (full, 0) and a
// wholly opaque one (0, full), with full = 32 for the 5-bit blend and 256 for
// the 8-bit ones, which gives back the destination or the picture exactly.
// Everything stays within 16 bits: at most 63 * 32 and 255 * 256.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "graphics/blit_kernels.h"

namespace {

struct V128 {
  using T = __m128i;
  static constexpr int N = 8;  // pixels per vector
  static constexpr bool kCheapSelect = false;  // a select is three instructions
  static T Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(uint8_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static T LoadMask(const uint8_t* m) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m)), _mm_setzero_si128());
  }
  static void StoreMask(uint8_t* m, T v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(m), _mm_packus_epi16(v, v));
  }
  static T Reverse(T v) {
    v = _mm_shufflelo_epi16(v, 0x1B);
    v = _mm_shufflehi_epi16(v, 0x1B);
    return _mm_shuffle_epi32(v, 0x4E);
  }
  static T Zero() { return _mm_setzero_si128(); }
  static T Set16(unsigned x) { return _mm_set1_epi16(static_cast<short>(x)); }
  static T Set32(uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
  static T Add(T a, T b) { return _mm_add_epi16(a, b); }
  static T Sub(T a, T b) { return _mm_sub_epi16(a, b); }
  static T Mul(T a, T b) { return _mm_mullo_epi16(a, b); }
  static T MulHi(T a, T b) { return _mm_mulhi_epu16(a, b); }
  static T Srl(T a, int n) { return _mm_srli_epi16(a, n); }
  static T Sll(T a, int n) { return _mm_slli_epi16(a, n); }
  static T And(T a, T b) { return _mm_and_si128(a, b); }
  static T Or(T a, T b) { return _mm_or_si128(a, b); }
  static T Eq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
  static T Select(T m, T a, T b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
  static bool All(T m) { return _mm_movemask_epi8(m) == 0xFFFF; }
  static bool AllZero(T a) { return All(Eq32(a, Zero())); }
  // Wide vectors clear their upper halves before code without VEX runs.
  static void Leave() {}
  static bool AllEqual(T a, T b) { return All(Eq32(a, b)); }
};

// Per-lane blends; a is the (scaled) mask byte of each pixel.
// isZero and isFull are all ones in the lanes of the pairs they hold for.
template <class V>
struct SBlend5 {
  using T = typename V::T;
  static T Do(T d, T p, T a, T isZero, T isFull) {
    if constexpr (V::kCheapSelect) {
      return InPlace(d, p, a, isZero, isFull);
    } else {
      return Folded(d, p, a, isZero, isFull);
    }
  }
  // The whole pairs folded into the weights (32, 0) and (0, 32).
  static T Folded(T d, T p, T a, T isZero, T isFull) {
    const T w0 = V::Srl(a, 3);
    const T w = V::Sub(w0, isFull), iw = V::Sub(V::Sub(V::Set16(31), w0), isZero);
    const T c63 = V::Set16(63), c31 = V::Set16(31);
    T r = V::Add(V::Mul(V::Srl(d, 11), iw), V::Mul(V::Srl(p, 11), w));
    T g = V::Add(V::Mul(V::And(V::Srl(d, 5), c63), iw), V::Mul(V::And(V::Srl(p, 5), c63), w));
    T b = V::Add(V::Mul(V::And(d, c31), iw), V::Mul(V::And(p, c31), w));
    // r <= 31 * 32 and g <= 63 * 32 here, so the shifts below lose no set bits.
    r = V::And(V::Sll(r, 6), V::Set16(0xF800));
    g = V::And(g, V::Set16(0xFFE0));
    return V::Or(V::Or(r, g), V::Srl(b, 5));
  }
  // Each channel multiplied at the top of its lane: the high half of
  // (c << 11) * (w << 11) is c * w << 6, exact, and with iw + w = 31 the
  // sum of two stays below 65536; green, standing at bit 5, gives c * w
  // itself. No channel is shifted down and back up, and the weights are one
  // pair. Whole pairs are chosen afterwards, one instruction each where the
  // vector has a blend.
  static T InPlace(T d, T p, T a, T isZero, T isFull) {
    const T mr = V::Set16(0xF800), mg = V::Set16(0x07E0);
    const T w11 = V::And(V::Sll(a, 8), mr), iw11 = V::Sub(mr, w11);
    T r = V::Add(V::MulHi(V::And(d, mr), iw11), V::MulHi(V::And(p, mr), w11));
    T g = V::Add(V::MulHi(V::And(d, mg), iw11), V::MulHi(V::And(p, mg), w11));
    T b = V::Add(V::MulHi(V::Sll(d, 11), iw11), V::MulHi(V::Sll(p, 11), w11));
    // g < 2048, so its mask may be the green field's.
    T out = V::Or(V::Or(V::And(r, mr), V::And(g, mg)), V::Srl(b, 11));
    return V::Select(isZero, d, V::Select(isFull, p, out));
  }
};

template <class V>
inline typename V::T Mix8(typename V::T d8, typename V::T s8, typename V::T a, typename V::T ia) {
  return V::Srl(V::Add(V::Mul(d8, ia), V::Mul(s8, a)), 8);
}

template <class V>
inline typename V::T Pack8(typename V::T r8, typename V::T g8, typename V::T b8) {
  return V::Or(V::Or(V::Sll(V::And(r8, V::Set16(0xF8)), 8), V::Sll(V::And(g8, V::Set16(0xFC)), 3)), V::Srl(b8, 3));
}

// The 8-bit weights (a, 255 - a), or (0, 256) and (256, 0) for whole pairs.
template <class V>
inline void Weights8(typename V::T& a, typename V::T& ia, typename V::T isZero, typename V::T isFull) {
  ia = V::Sub(V::Sub(V::Set16(255), a), isZero);
  a = V::Sub(a, isFull);
}

template <class V>
struct SBlend8 {
  using T = typename V::T;
  static T Do(T d, T p, T a, T isZero, T isFull) {
    T ia;
    Weights8<V>(a, ia, isZero, isFull);
    const T m5 = V::Set16(0xF8), m6 = V::Set16(0xFC);
    T r = Mix8<V>(V::And(V::Srl(d, 8), m5), V::And(V::Srl(p, 8), m5), a, ia);
    T g = Mix8<V>(V::And(V::Srl(d, 3), m6), V::And(V::Srl(p, 3), m6), a, ia);
    T b = Mix8<V>(V::And(V::Sll(d, 3), m5), V::And(V::Sll(p, 3), m5), a, ia);
    return Pack8<V>(r, g, b);
  }
};

template <class V>
inline typename V::T ScaleMask(typename V::T a, unsigned opacity) {
  return opacity < 255 ? V::Srl(V::Mul(a, V::Set16(opacity)), 8) : a;
}

// Source pixels and mask bytes of destination pixels i .. i + N - 1. Mirrored
// sources are given by their end: destination pixel j takes source pixel
// -1 - j counted from there.
template <class V, bool kMirrored>
inline typename V::T SourcePixels(const uint8_t* pict, ptrdiff_t i) {
  return kMirrored ? V::Reverse(V::Load(pict - 2 * (i + V::N))) : V::Load(pict + 2 * i);
}

template <class V, bool kMirrored>
inline typename V::T SourceMask(const uint8_t* mask, ptrdiff_t i) {
  return kMirrored ? V::Reverse(V::LoadMask(mask - i - V::N)) : V::LoadMask(mask + i);
}

// Picture through mask. Returns the first pixel not done.
template <class V, template <class> class Blend, bool kMirrored, bool kScaled>
__attribute__((always_inline)) inline ptrdiff_t MaskedLoop(uint8_t* dst, const uint8_t* pict, const uint8_t* mask, ptrdiff_t i, ptrdiff_t n,
                     unsigned opacity) {
  using T = typename V::T;
  const T zero = V::Zero(), full = V::Set32(0x00FF00FF);
  for (; i + V::N <= n; i += V::N) {
    T a = SourceMask<V, kMirrored>(mask, i);
    if constexpr (kScaled) a = V::Srl(V::Mul(a, V::Set16(opacity)), 8);
    if (V::AllZero(a)) continue;
    T p = SourcePixels<V, kMirrored>(pict, i);
    if (V::AllEqual(a, full)) {
      V::Store(dst + 2 * i, p);
      continue;
    }
    V::Store(dst + 2 * i, Blend<V>::Do(V::Load(dst + 2 * i), p, a, V::Eq32(a, zero), V::Eq32(a, full)));
  }
  V::Leave();
  return i;
}

template <class V, template <class> class Blend, bool kMirrored>
ptrdiff_t MaskedBody(uint8_t* dst, const uint8_t* pict, const uint8_t* mask, ptrdiff_t i, ptrdiff_t n,
                     unsigned opacity) {
  // The opacity test stays out of the loop.
  return opacity < 255 ? MaskedLoop<V, Blend, kMirrored, true>(dst, pict, mask, i, n, opacity)
                       : MaskedLoop<V, Blend, kMirrored, false>(dst, pict, mask, i, n, opacity);
}

template <class V>
ptrdiff_t AlphaBody(uint8_t* dst, uint8_t* dstAlpha, const uint8_t* pict, const uint8_t* mask, ptrdiff_t i,
                    ptrdiff_t n) {
  using T = typename V::T;
  const T zero = V::Zero(), full = V::Set32(0x00FF00FF), c255 = V::Set16(255);
  for (; i + V::N <= n; i += V::N) {
    T a = V::LoadMask(mask + i);
    T isZero = V::Eq32(a, zero);
    if (V::All(isZero)) continue;
    T p = V::Load(pict + 2 * i);
    T isFull = V::Eq32(a, full);
    if (V::All(isFull)) {
      V::Store(dst + 2 * i, p);
      V::StoreMask(dstAlpha + i, c255);
      continue;
    }
    V::Store(dst + 2 * i, SBlend8<V>::Do(V::Load(dst + 2 * i), p, a, isZero, isFull));
    T da = V::LoadMask(dstAlpha + i);
    T na = V::Sub(c255, V::Srl(V::Mul(V::Sub(c255, a), V::Sub(c255, da)), 8));
    na = V::Select(isFull, c255, na);
    V::StoreMask(dstAlpha + i, V::Select(isZero, da, na));
  }
  V::Leave();
  return i;
}

template <class V>
inline typename V::T FillPixels(typename V::T d, typename V::T a, typename V::T isZero, typename V::T isFull,
                                const SFillColour& c) {
  using T = typename V::T;
  T ia;
  Weights8<V>(a, ia, isZero, isFull);
  const T m5 = V::Set16(0xF8), m6 = V::Set16(0xFC);
  T r = Mix8<V>(V::And(V::Srl(d, 8), m5), V::Set16(c.red8), a, ia);
  T g = Mix8<V>(V::And(V::Srl(d, 3), m6), V::Set16(c.green8), a, ia);
  T b = Mix8<V>(V::And(V::Sll(d, 3), m5), V::Set16(c.blue8), a, ia);
  return Pack8<V>(r, g, b);
}

template <class V, bool kMirrored>
ptrdiff_t FillBody(uint8_t* dst, const uint8_t* mask, ptrdiff_t i, ptrdiff_t n, unsigned opacity,
                   const SFillColour& c) {
  using T = typename V::T;
  const T zero = V::Zero(), full = V::Set32(0x00FF00FF), solid = V::Set16(c.solid);
  for (; i + V::N <= n; i += V::N) {
    T a = ScaleMask<V>(SourceMask<V, kMirrored>(mask, i), opacity);
    T isZero = V::Eq32(a, zero);
    if (V::All(isZero)) continue;
    T isFull = V::Eq32(a, full);
    if (V::All(isFull)) {
      V::Store(dst + 2 * i, solid);
      continue;
    }
    V::Store(dst + 2 * i, FillPixels<V>(V::Load(dst + 2 * i), a, isZero, isFull, c));
  }
  V::Leave();
  return i;
}

template <class V>
ptrdiff_t CopyMirroredBody(uint8_t* dst, const uint8_t* pictEnd, ptrdiff_t i, ptrdiff_t n) {
  for (; i + V::N <= n; i += V::N) V::Store(dst + 2 * i, SourcePixels<V, true>(pictEnd, i));
  V::Leave();
  return i;
}

// Aligned, so that where the linker puts it does not move the loop across
// fetch boundaries (its speed changed by a fifth with the layout).
template <class V>
__attribute__((aligned(64))) ptrdiff_t DarkenBody(uint8_t* px, ptrdiff_t i, ptrdiff_t n) {
  using T = typename V::T;
  const T keep = V::Set16(0x7BEF);
  // Four vectors per step keep the loads ahead of the loop overhead.
  for (; i + 4 * V::N <= n; i += 4 * V::N) {
    uint8_t* p = px + 2 * i;
    T a = V::Load(p), b = V::Load(p + 2 * V::N), c = V::Load(p + 4 * V::N), d = V::Load(p + 6 * V::N);
    V::Store(p, V::And(V::Srl(a, 1), keep));
    V::Store(p + 2 * V::N, V::And(V::Srl(b, 1), keep));
    V::Store(p + 4 * V::N, V::And(V::Srl(c, 1), keep));
    V::Store(p + 6 * V::N, V::And(V::Srl(d, 1), keep));
  }
  for (; i + V::N <= n; i += V::N) V::Store(px + 2 * i, V::And(V::Srl(V::Load(px + 2 * i), 1), keep));
  V::Leave();
  return i;
}

// Whether two vector types are one (a narrower pass that would do nothing is
// not called).
template <class A, class B>
struct SSameVector {
  static constexpr bool value = false;
};
template <class A>
struct SSameVector<A, A> {
  static constexpr bool value = true;
};

// Full kernels: the widest vector first, then the narrower ones, then pairs,
// so that short runs (a 40-pixel sprite row) reach the scalar tail with at
// most three pairs.
template <class VA, class VB, class VC>
void CopyMirrored(uint8_t* dst, const uint8_t* pictEnd, ptrdiff_t pairs) {
  const ptrdiff_t n = 2 * pairs;
  ptrdiff_t i = CopyMirroredBody<VA>(dst, pictEnd, 0, n);
  i = CopyMirroredBody<VB>(dst, pictEnd, i, n);
  if constexpr (!SSameVector<VB, VC>::value) i = CopyMirroredBody<VC>(dst, pictEnd, i, n);
  ScalarCopyMirrored(dst + 2 * i, pictEnd - 2 * i, (n - i) / 2);
}

template <class VA, class VB, class VC, template <class> class Blend,
          void (*Rest)(uint8_t*, const uint8_t*, const uint8_t*, ptrdiff_t, unsigned)>
void Masked(uint8_t* dst, const uint8_t* pict, const uint8_t* mask, ptrdiff_t pairs, unsigned opacity) {
  const ptrdiff_t n = 2 * pairs;
  ptrdiff_t i = MaskedBody<VA, Blend, false>(dst, pict, mask, 0, n, opacity);
  i = MaskedBody<VB, Blend, false>(dst, pict, mask, i, n, opacity);
  if constexpr (!SSameVector<VB, VC>::value) i = MaskedBody<VC, Blend, false>(dst, pict, mask, i, n, opacity);
  Rest(dst + 2 * i, pict + 2 * i, mask + i, (n - i) / 2, opacity);
}

template <class VA, class VB, class VC>
void Masked8Mirrored(uint8_t* dst, const uint8_t* pictEnd, const uint8_t* maskEnd, ptrdiff_t pairs,
                     unsigned opacity) {
  const ptrdiff_t n = 2 * pairs;
  ptrdiff_t i = MaskedBody<VA, SBlend8, true>(dst, pictEnd, maskEnd, 0, n, opacity);
  i = MaskedBody<VB, SBlend8, true>(dst, pictEnd, maskEnd, i, n, opacity);
  if constexpr (!SSameVector<VB, VC>::value) i = MaskedBody<VC, SBlend8, true>(dst, pictEnd, maskEnd, i, n, opacity);
  ScalarMasked8Mirrored(dst + 2 * i, pictEnd - 2 * i, maskEnd - i, (n - i) / 2, opacity);
}

template <class VA, class VB, class VC>
void MaskedAlpha(uint8_t* dst, uint8_t* dstAlpha, const uint8_t* pict, const uint8_t* mask, ptrdiff_t pairs) {
  const ptrdiff_t n = 2 * pairs;
  ptrdiff_t i = AlphaBody<VA>(dst, dstAlpha, pict, mask, 0, n);
  i = AlphaBody<VB>(dst, dstAlpha, pict, mask, i, n);
  if constexpr (!SSameVector<VB, VC>::value) i = AlphaBody<VC>(dst, dstAlpha, pict, mask, i, n);
  ScalarMaskedAlpha(dst + 2 * i, dstAlpha + i, pict + 2 * i, mask + i, (n - i) / 2);
}

template <class VA, class VB, class VC>
void Fill(uint8_t* dst, const uint8_t* mask, ptrdiff_t pairs, unsigned opacity, const SFillColour& c) {
  const ptrdiff_t n = 2 * pairs;
  ptrdiff_t i = FillBody<VA, false>(dst, mask, 0, n, opacity, c);
  i = FillBody<VB, false>(dst, mask, i, n, opacity, c);
  if constexpr (!SSameVector<VB, VC>::value) i = FillBody<VC, false>(dst, mask, i, n, opacity, c);
  ScalarFill(dst + 2 * i, mask + i, (n - i) / 2, opacity, c);
}

template <class VA, class VB, class VC>
void FillMirrored(uint8_t* dst, const uint8_t* maskEnd, ptrdiff_t pairs, unsigned opacity, const SFillColour& c) {
  const ptrdiff_t n = 2 * pairs;
  ptrdiff_t i = FillBody<VA, true>(dst, maskEnd, 0, n, opacity, c);
  i = FillBody<VB, true>(dst, maskEnd, i, n, opacity, c);
  if constexpr (!SSameVector<VB, VC>::value) i = FillBody<VC, true>(dst, maskEnd, i, n, opacity, c);
  ScalarFillMirrored(dst + 2 * i, maskEnd - i, (n - i) / 2, opacity, c);
}

// Whole buffers only: two widths are plenty.
template <class VA, class VB>
void Darken(uint8_t* px, ptrdiff_t count) {
  ptrdiff_t i = DarkenBody<VA>(px, 0, count);
  i = DarkenBody<VB>(px, i, count);
  ScalarDarken(px + 2 * i, count - i);
}

template <class VA, class VB, class VC>
constexpr SBlitKernels MakeKernels(const char* name) {
  return {name,
          CopyMirrored<VA, VB, VC>,
          Masked<VA, VB, VC, SBlend5, ScalarMasked5>,
          Masked<VA, VB, VC, SBlend8, ScalarMasked8>,
          Masked8Mirrored<VA, VB, VC>,
          MaskedAlpha<VA, VB, VC>,
          Fill<VA, VB, VC>,
          FillMirrored<VA, VB, VC>,
          Darken<VA, VB>};
}

}  // namespace
