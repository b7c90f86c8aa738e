// The pixel loops are written so the compiler vectorises them. On x86-64 the hot entry points are
// also built for AVX2 and the loader picks the version the processor runs; elsewhere, and for
// compilers without the attribute, there is just the one build.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define PELMARIX_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef PELMARIX_VECTOR_CLONES
#define PELMARIX_VECTOR_CLONES
#endif
