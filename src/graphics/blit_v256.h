// The 256-bit vector of the SIMD row kernels (see blit_simd.h), shared by the
// AVX2 and AVX-512 kernels. Include it only after blit_simd.h, from files
// compiled for AVX2 or more.
#pragma once

#include <immintrin.h>

namespace {

struct V256 {
  using T = __m256i;
  static constexpr int N = 16;  // pixels per vector
  static constexpr bool kCheapSelect = true;  // vpblendvb
  static T Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void Store(uint8_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static T LoadMask(const uint8_t* m) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m)));
  }
  static void StoreMask(uint8_t* m, T v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m),
                     _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
  }
  static T Reverse(T v) {
    const T inLane = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1,  //
                                      14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, inLane), 0x4E);
  }
  static T Zero() { return _mm256_setzero_si256(); }
  static T Set16(unsigned x) { return _mm256_set1_epi16(static_cast<short>(x)); }
  static T Set32(uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
  static T Add(T a, T b) { return _mm256_add_epi16(a, b); }
  static T Sub(T a, T b) { return _mm256_sub_epi16(a, b); }
  static T Mul(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T MulHi(T a, T b) { return _mm256_mulhi_epu16(a, b); }
  static T Srl(T a, int n) { return _mm256_srli_epi16(a, n); }
  static T Sll(T a, int n) { return _mm256_slli_epi16(a, n); }
  static T And(T a, T b) { return _mm256_and_si256(a, b); }
  static T Or(T a, T b) { return _mm256_or_si256(a, b); }
  static T Eq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
  static T Select(T m, T a, T b) { return _mm256_blendv_epi8(b, a, m); }
  static bool All(T m) { return _mm256_movemask_epi8(m) == -1; }
  // The upper halves cleared, or SSE code without VEX that runs next (the
  // scalar tail, other libraries) pays for them on every instruction.
  static void Leave() { _mm256_zeroupper(); }
  static bool AllZero(T a) { return _mm256_testz_si256(a, a); }
  // Mask lanes hold at most 0x00FF00FF: a lane that has all of b's bits is b.
  static bool AllEqual(T a, T b) { return _mm256_testc_si256(a, b); }
};

}  // namespace
