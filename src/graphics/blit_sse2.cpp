// 128-bit kernels: the baseline of every x86-64 processor.
#include "graphics/blit_kernels.h"

#if defined(ZANDREL_BLIT_X86)
#include "graphics/blit_simd.h"

const SBlitKernels kBlitSse2Kernels = MakeKernels<V128, V128, V128>("sse2");
#endif
