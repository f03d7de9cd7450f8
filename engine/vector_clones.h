// Hot integer loops are compiled twice on x86-64: for processors with AVX2 (eight 32-bit lanes and a
// 32-bit multiply per instruction) and for the baseline; the loader picks the clone the processor runs.
// Elsewhere the loops are compiled once, for the target. ThreadSanitizer instruments the loader's choice
// before it is itself ready, so its builds take the baseline only.
#pragma once

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVALE_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ORVALE_THREAD_SANITIZER 1
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(ORVALE_THREAD_SANITIZER)
#define ORVALE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ORVALE_VECTOR_CLONES
#endif
