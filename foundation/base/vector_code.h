// Hot loops have an AVX2 version on x86-64 beside the baseline one, and the code that sets up a run picks
// one by asking the processor (ProcessorHasAvx2). An AVX2 version is a function marked ORVALE_AVX2_TARGET,
// compiled only where ORVALE_AVX2_CODE is defined; a loop written once for both goes into an
// ORVALE_INLINE_LOOP function that each version calls, so the compiler vectorises it for each.
#pragma once

#include <cstdlib>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ORVALE_AVX2_CODE 1
#define ORVALE_AVX2_TARGET __attribute__((target("avx2")))
#else
#define ORVALE_AVX2_TARGET
#endif

#define ORVALE_INLINE_LOOP inline __attribute__((always_inline))

// Whether this processor runs the AVX2 versions; false where they are not compiled, and where the environment
// holds ORVALE_BASELINE_CODE, so that tests can run the baseline versions on a processor that has AVX2.
inline bool ProcessorHasAvx2() {
#if defined(ORVALE_AVX2_CODE)
    static const bool has = __builtin_cpu_supports("avx2") && std::getenv("ORVALE_BASELINE_CODE") == nullptr;
    return has;
#else
    return false;
#endif
}
