// Four pixel pairs (or eight pixels) in one 16-byte vector, so the pixel loops run four pairs a
// step on every x86-64 (SSE2) and ARM (NEON) processor whatever the optimisation level; the wide
// 32-byte vectors take eight pairs a step in the AVX2 build of the blend loops. The operators act
// lane by lane, exactly as on one 32-bit pair word; the kernels are templates that take either a
// plain pair word or a vector.
#pragma once

#include <cstdint>
#include <cstring>

// The helpers are forced inline and take vectors by reference, so a wide vector never crosses a
// real call, least of all one between code built for AVX2 and for the baseline: the compilers'
// warning that AVX changes how wide vectors are returned does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

#define PELMARIX_FORCE_INLINE __attribute__((always_inline))

using PairVector = std::uint32_t __attribute__((vector_size(16)));
using PixelVector = std::uint16_t __attribute__((vector_size(16)));

using WidePairVector = std::uint32_t __attribute__((vector_size(32)));
using WidePixelVector = std::uint16_t __attribute__((vector_size(32)));

constexpr std::int32_t kPairsPerVector = 4;
constexpr std::int32_t kPixelsPerVector = 8;
constexpr std::int32_t kPairsPerWideVector = 8;
constexpr std::int32_t kPixelsPerWideVector = 16;

// Loads and stores through memcpy: pixel memory is uint16_t and a span may start at any pixel.
template <class V>
PELMARIX_FORCE_INLINE inline V LoadVector(const std::uint16_t* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class V>
PELMARIX_FORCE_INLINE inline void StoreVector(std::uint16_t* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// All ones where a equals b, else zero.
inline std::uint32_t EqualMask(std::uint32_t a, std::uint32_t b) {
  return a == b ? 0xFFFFFFFFu : 0u;
}
inline std::uint16_t EqualMask(std::uint16_t a, std::uint16_t b) {
  return a == b ? std::uint16_t{0xFFFF} : std::uint16_t{0};
}
inline PairVector EqualMask(PairVector a, std::uint32_t b) {
  return reinterpret_cast<PairVector>(a == b);
}
inline PixelVector EqualMask(PixelVector a, std::uint16_t b) {
  return reinterpret_cast<PixelVector>(a == b);
}
PELMARIX_FORCE_INLINE inline WidePairVector EqualMask(const WidePairVector& a, std::uint32_t b) {
  return reinterpret_cast<WidePairVector>(a == b);
}
PELMARIX_FORCE_INLINE inline WidePixelVector EqualMask(const WidePixelVector& a, std::uint16_t b) {
  return reinterpret_cast<WidePixelVector>(a == b);
}

// keep where mask is set, else value.
template <class T>
PELMARIX_FORCE_INLINE inline T KeepWhere(const T& mask, const T& keep, const T& value) {
  return static_cast<T>((keep & mask) | (value & static_cast<T>(~mask)));
}

#pragma GCC diagnostic pop
