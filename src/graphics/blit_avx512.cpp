// 512-bit kernels. This file alone is compiled for AVX-512 F, BW and DQ (see
// src/CMakeLists.txt) and runs only after the processor reported them.
#include "graphics/blit_kernels.h"

#if defined(ZANDREL_BLIT_X86)
#if !defined(__AVX512BW__) || !defined(__AVX512DQ__)
#error "blit_avx512.cpp must be compiled with -mavx512f -mavx512bw -mavx512dq"
#endif
#include <immintrin.h>

#include "graphics/blit_simd.h"
#include "graphics/blit_v256.h"

namespace {

struct V512 {
  using T = __m512i;
  static constexpr int N = 32;  // pixels per vector
  static constexpr bool kCheapSelect = true;  // one ternary-logic instruction
  static T Load(const uint8_t* p) { return _mm512_loadu_si512(p); }
  static void Store(uint8_t* p, T v) { _mm512_storeu_si512(p, v); }
  static T LoadMask(const uint8_t* m) {
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(m)));
  }
  static void StoreMask(uint8_t* m, T v) {
    // Lanes hold 0..255 here, so keeping the low bytes is the saturating pack.
    _mm512_mask_cvtepi16_storeu_epi8(m, static_cast<__mmask32>(-1), v);
  }
  static T Reverse(T v) {
    const T order = _mm512_set_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,  //
                                     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    return _mm512_permutexvar_epi16(order, v);
  }
  static T Zero() { return _mm512_setzero_si512(); }
  static T Set16(unsigned x) { return _mm512_set1_epi16(static_cast<short>(x)); }
  static T Set32(uint32_t x) { return _mm512_set1_epi32(static_cast<int>(x)); }
  static T Add(T a, T b) { return _mm512_add_epi16(a, b); }
  static T Sub(T a, T b) { return _mm512_sub_epi16(a, b); }
  static T Mul(T a, T b) { return _mm512_mullo_epi16(a, b); }
  static T MulHi(T a, T b) { return _mm512_mulhi_epu16(a, b); }
  static T Srl(T a, int n) { return _mm512_srli_epi16(a, static_cast<unsigned>(n)); }
  static T Sll(T a, int n) { return _mm512_slli_epi16(a, static_cast<unsigned>(n)); }
  static T And(T a, T b) { return _mm512_and_si512(a, b); }
  static T Or(T a, T b) { return _mm512_or_si512(a, b); }
  static T AndNot(T a, T b) { return _mm512_andnot_si512(a, b); }  // ~a & b
  static T Eq32(T a, T b) { return _mm512_movm_epi32(_mm512_cmpeq_epi32_mask(a, b)); }
  // m ? a : b, bit by bit (m is all ones or all zeros per lane).
  static T Select(T m, T a, T b) { return _mm512_ternarylogic_epi64(m, a, b, 0xCA); }
  static bool All(T m) { return _mm512_movepi32_mask(m) == 0xFFFF; }
  // The upper halves cleared, or SSE code without VEX that runs next (the
  // scalar tail, other libraries) pays for them on every instruction.
  static void Leave() { _mm256_zeroupper(); }
  static bool AllZero(T a) { return _mm512_test_epi64_mask(a, a) == 0; }
  static bool AllEqual(T a, T b) { return _mm512_cmpeq_epi32_mask(a, b) == 0xFFFF; }
};

}  // namespace

const SBlitKernels kBlitAvx512Kernels = MakeKernels<V512, V256, V128>("avx512");
#endif
