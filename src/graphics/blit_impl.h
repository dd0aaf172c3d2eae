// Chooses which kernels the blitters run. The best one the processor supports
// is picked on first use; tests and benchmarks force the others so every path
// is checked against the same rules.
#pragma once

enum class EBlitPath { Scalar, Sse2, Avx2, Avx512 };

// False (and no change) when this machine or build cannot run that path.
bool BlitUsePath(EBlitPath path);
EBlitPath BlitBestPath();
EBlitPath BlitCurrentPath();
bool BlitPathSupported(EBlitPath path);
const char* BlitPathName(EBlitPath path);
