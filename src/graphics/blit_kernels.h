// Row kernels behind the blitters. blit.cpp clips, walks the redraw mask and
// hands each run of pairs to one kernel; the kernels see plain byte pointers,
// so the SIMD versions can live in their own translation units compiled for
// their instruction set. Counts are pixel pairs; a run may cover several whole
// rows when every image involved has rows without gaps.
#pragma once

#include <cstddef>
#include <cstdint>

struct SFillColour {
  uint16_t red8, green8, blue8;  // the sprite's colour bytes
  uint16_t solid;                // the colour as one RGB565 pixel, for fully opaque pairs
};

struct SBlitKernels {
  const char* name;
  // Mirrored forms get the end of the source run (one past the right pixel of
  // the first pair read) and walk left from there.
  void (*copyMirrored)(uint8_t* dst, const uint8_t* pictEnd, ptrdiff_t pairs);
  void (*masked5)(uint8_t* dst, const uint8_t* pict, const uint8_t* mask, ptrdiff_t pairs, unsigned opacity);
  void (*masked8)(uint8_t* dst, const uint8_t* pict, const uint8_t* mask, ptrdiff_t pairs, unsigned opacity);
  void (*masked8Mirrored)(uint8_t* dst, const uint8_t* pictEnd, const uint8_t* maskEnd, ptrdiff_t pairs,
                          unsigned opacity);
  void (*maskedAlpha)(uint8_t* dst, uint8_t* dstAlpha, const uint8_t* pict, const uint8_t* mask,
                      ptrdiff_t pairs);
  void (*fill)(uint8_t* dst, const uint8_t* mask, ptrdiff_t pairs, unsigned opacity, const SFillColour& colour);
  void (*fillMirrored)(uint8_t* dst, const uint8_t* maskEnd, ptrdiff_t pairs, unsigned opacity,
                       const SFillColour& colour);
  // Whole-buffer darkening; counts pixels, not pairs.
  void (*darken)(uint8_t* pixels, ptrdiff_t count);
};

// Portable kernels; the SIMD ones finish their rows' leftovers with these.
void ScalarCopyMirrored(uint8_t* dst, const uint8_t* pictEnd, ptrdiff_t pairs);
void ScalarMasked5(uint8_t* dst, const uint8_t* pict, const uint8_t* mask, ptrdiff_t pairs, unsigned opacity);
void ScalarMasked8(uint8_t* dst, const uint8_t* pict, const uint8_t* mask, ptrdiff_t pairs, unsigned opacity);
void ScalarMasked8Mirrored(uint8_t* dst, const uint8_t* pictEnd, const uint8_t* maskEnd, ptrdiff_t pairs,
                           unsigned opacity);
void ScalarMaskedAlpha(uint8_t* dst, uint8_t* dstAlpha, const uint8_t* pict, const uint8_t* mask,
                       ptrdiff_t pairs);
void ScalarFill(uint8_t* dst, const uint8_t* mask, ptrdiff_t pairs, unsigned opacity, const SFillColour& colour);
void ScalarFillMirrored(uint8_t* dst, const uint8_t* maskEnd, ptrdiff_t pairs, unsigned opacity,
                        const SFillColour& colour);
void ScalarDarken(uint8_t* pixels, ptrdiff_t count);

extern const SBlitKernels kBlitScalarKernels;
#if defined(__x86_64__)
#define ZANDREL_BLIT_X86 1
extern const SBlitKernels kBlitSse2Kernels;
extern const SBlitKernels kBlitAvx2Kernels;
extern const SBlitKernels kBlitAvx512Kernels;
#endif
