// 256-bit kernels. This file alone is compiled for AVX2 (see src/CMakeLists.txt)
// and runs only after the processor reported AVX2 support.
#include "graphics/blit_kernels.h"

#if defined(ZANDREL_BLIT_X86)
#if !defined(__AVX2__)
#error "blit_avx2.cpp must be compiled with -mavx2"
#endif
#include <immintrin.h>

#include "graphics/blit_simd.h"
#include "graphics/blit_v256.h"

const SBlitKernels kBlitAvx2Kernels = MakeKernels<V256, V128, V128>("avx2");
#endif
