#pragma once

// A function built twice, for AVX2 and for the baseline, the processor choosing at start-up:
// the lanes of a vector take one AVX2 register instead of two SSE2 ones. Its operations stay
// the same in both, so do its results. Elsewhere than x86-64 it is built once.
#if defined(__x86_64__) && defined(__GNUC__)
#define KORAVEL_ALSO_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define KORAVEL_ALSO_AVX2
#endif
