#include "render/blender.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "render/pixel_vector.h"
#include "render/surface.h"

// On x86-64 every blend loop is built twice: for AVX2, eight pairs in one register, and for the
// baseline processor, four pairs a step (wide vectors without AVX2 would be slower, not faster).
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target)
#define PELMARIX_WIDE_LOOPS 1
#endif
#endif

BlenderState blender;

void ResetBlender() { blender = BlenderState{}; }

bool WideLoopsAvailable() {
#ifdef PELMARIX_WIDE_LOOPS
  // May run from a static initialiser, before the processor model is otherwise known.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;
#endif
}

// The blend loops' lambdas take wide vectors too; see pixel_vector.h.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

using platform::ConstPixelView16;
using platform::PixelView16;
using platform::Rect;

// The kernels take T = one pair word (std::uint32_t), a PairVector of four or a WidePairVector of
// eight; every operation is lane by lane, so all give the same pixels.

template <class T>
PELMARIX_FORCE_INLINE inline T Add565(const T& p, const T& q) {
  const T s = ((p >> 1) & 0x7BEF7BEFu) + ((q >> 1) & 0x7BEF7BEFu);
  const T o = s & 0x84108410u;
  return (s | (o - (o >> 4))) << 1;
}

template <class T>
PELMARIX_FORCE_INLINE inline T Sub565(const T& d, const T& s) {
  return ~Add565<T>(~d, ~s);
}

template <class T>
PELMARIX_FORCE_INLINE inline T Half565(const T& d, const T& s) {
  return ((d >> 1) & 0x7BEF7BEFu) + ((s >> 1) & 0x7BEF7BEFu);
}

// scale_n with its terms fixed at compile time: k = 8 - |n - 8| (7 becomes 9) picks >>1, >>2,
// >>3, >>4 by its bits 8, 4, 2, 1; for n above 9 and for 7 the terms are taken away from V,
// otherwise they are summed.
template <std::int32_t N, class T>
PELMARIX_FORCE_INLINE inline T Scale(const T& v) {
  constexpr std::int32_t k0 = 8 - (N > 8 ? N - 8 : 8 - N);
  constexpr std::int32_t k = k0 == 7 ? 9 : k0;
  T sum{};
  if constexpr ((k & 8) != 0) sum += (v >> 1) & 0x7BEF7BEFu;
  if constexpr ((k & 4) != 0) sum += (v >> 2) & 0x39E739E7u;
  if constexpr ((k & 2) != 0) sum += (v >> 3) & 0x18E318E3u;
  if constexpr ((k & 1) != 0) sum += (v >> 4) & 0x08610861u;
  if constexpr (N > 9 || N == 7) {
    return v - sum;
  } else {
    return sum;
  }
}

// Calls f(std::integral_constant<n>) for n 1..15, so the blend loops are built once per step.
template <class F, std::int32_t... I>
PELMARIX_FORCE_INLINE inline void WithAlphaStep(std::int32_t n, F& f,
                                                std::integer_sequence<std::int32_t, I...>) {
  static_cast<void>(
      ((n == I + 1 ? (f(std::integral_constant<std::int32_t, I + 1>{}), true) : false) || ...));
}

template <class F>
PELMARIX_FORCE_INLINE inline void WithAlphaStep(std::int32_t n, F f) {
  WithAlphaStep(n, f, std::make_integer_sequence<std::int32_t, 15>{});
}

// The area a blend works on after clipping.
struct Area {
  std::uint16_t* dest = nullptr;
  const std::uint16_t* source = nullptr;
  std::int32_t destPitch = 0;
  std::int32_t sourcePitch = 0;
  std::int32_t width = 0;
  std::int32_t rows = 0;
};

// Clipping of the surface-to-surface blends. A source rectangle that runs past the source surface
// is refused whole, not cut.
bool ClipBlend(PixelView16 dest, std::int32_t x, std::int32_t y, const Rect& src,
               ConstPixelView16 source, Area& area) {
  if (dest.pixels == nullptr || source.pixels == nullptr) return false;
  // 64-bit so that no rectangle a caller can pass overflows.
  std::int64_t dx = x, dy = y, l = src.left, t = src.top;
  std::int64_t right = dx + (static_cast<std::int64_t>(src.right) - src.left);
  std::int64_t bottom = dy + (static_cast<std::int64_t>(src.bottom) - src.top);
  const std::int64_t wd = dest.width, hd = dest.height, ws = source.width, hs = source.height;
  if (right < 0 || bottom < 0 || wd < dx || hd < dy || l < 0 || ws < l || t < 0 || hs < t) {
    return false;
  }
  if (dx < 0) {
    l -= dx;
    dx = 0;
  }
  if (dy < 0) {
    t -= dy;
    dy = 0;
  }
  if (right > wd) right = wd;
  if (bottom > hd) bottom = hd;
  if (l + (right - dx) > ws || t + (bottom - dy) > hs) return false;
  // An unnormalised source rectangle gives an empty or negative span: nothing to draw.
  if (right - dx <= 0 || bottom - dy <= 0) return false;
  area.dest = dest.pixels + dy * dest.pitch + dx;
  area.source = source.pixels + t * source.pitch + l;
  area.destPitch = dest.pitch;
  area.sourcePitch = source.pitch;
  area.width = static_cast<std::int32_t>(right - dx);
  area.rows = static_cast<std::int32_t>(bottom - dy);
  return true;
}

bool ClipRect(PixelView16 dest, const Rect& rect, Area& area) {
  if (dest.pixels == nullptr) return false;
  std::int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  if (r < 0 || b < 0 || l > dest.width || t > dest.height) return false;
  if (l < 0) l = 0;
  if (t < 0) t = 0;
  if (r > dest.width) r = dest.width;
  if (b > dest.height) b = dest.height;
  if (r - l <= 0 || b - t <= 0) return false;
  area.dest = dest.pixels + static_cast<std::ptrdiff_t>(t) * dest.pitch + l;
  area.destPitch = dest.pitch;
  area.width = r - l;
  area.rows = b - t;
  return true;
}

// Runs op(D, S) over every pair of the area: with kWide eight pairs a step first, then four a
// step, then the rest one by one; an odd last pixel of a span is left unchanged. The pair words
// are read through memcpy: a pair may start at any pixel, so a plain uint32_t access would be an
// aliasing and alignment fault.
template <bool kWide, class Op>
PELMARIX_FORCE_INLINE inline void ForEachPair(const Area& a, const Op& op) {
  const std::int32_t pairs = a.width / 2;
  const std::int32_t wide = kWide ? pairs / kPairsPerWideVector * kPairsPerWideVector : 0;
  const std::int32_t narrow = wide + (pairs - wide) / kPairsPerVector * kPairsPerVector;
  std::uint16_t* d = a.dest;
  const std::uint16_t* s = a.source;
  for (std::int32_t row = 0; row < a.rows; ++row) {
    if constexpr (kWide) {
      for (std::int32_t i = 0; i < wide; i += kPairsPerWideVector) {
        StoreVector(d + 2 * i, op(LoadVector<WidePairVector>(d + 2 * i),
                                  LoadVector<WidePairVector>(s + 2 * i)));
      }
    }
    for (std::int32_t i = wide; i < narrow; i += kPairsPerVector) {
      StoreVector(d + 2 * i,
                  op(LoadVector<PairVector>(d + 2 * i), LoadVector<PairVector>(s + 2 * i)));
    }
    for (std::int32_t i = narrow; i < pairs; ++i) {
      StoreVector(d + 2 * i,
                  op(LoadVector<std::uint32_t>(d + 2 * i), LoadVector<std::uint32_t>(s + 2 * i)));
    }
    d += a.destPitch;
    s += a.sourcePitch;
  }
}

template <bool kWide, class Op>
PELMARIX_FORCE_INLINE inline void ForEachRectPair(const Area& a, const Op& op) {
  const std::int32_t pairs = a.width / 2;
  const std::int32_t wide = kWide ? pairs / kPairsPerWideVector * kPairsPerWideVector : 0;
  const std::int32_t narrow = wide + (pairs - wide) / kPairsPerVector * kPairsPerVector;
  std::uint16_t* d = a.dest;
  for (std::int32_t row = 0; row < a.rows; ++row) {
    if constexpr (kWide) {
      for (std::int32_t i = 0; i < wide; i += kPairsPerWideVector) {
        StoreVector(d + 2 * i, op(LoadVector<WidePairVector>(d + 2 * i)));
      }
    }
    for (std::int32_t i = wide; i < narrow; i += kPairsPerVector) {
      StoreVector(d + 2 * i, op(LoadVector<PairVector>(d + 2 * i)));
    }
    for (std::int32_t i = narrow; i < pairs; ++i) {
      StoreVector(d + 2 * i, op(LoadVector<std::uint32_t>(d + 2 * i)));
    }
    d += a.destPitch;
  }
}

// The same for single pixels, sixteen (with kWide) and eight a step.
template <bool kWide, class Op>
PELMARIX_FORCE_INLINE inline void ForEachPixel(const Area& a, const Op& op) {
  const std::int32_t wide = kWide ? a.width / kPixelsPerWideVector * kPixelsPerWideVector : 0;
  const std::int32_t narrow = wide + (a.width - wide) / kPixelsPerVector * kPixelsPerVector;
  std::uint16_t* d = a.dest;
  const std::uint16_t* s = a.source;
  for (std::int32_t row = 0; row < a.rows; ++row) {
    if constexpr (kWide) {
      for (std::int32_t i = 0; i < wide; i += kPixelsPerWideVector) {
        StoreVector(d + i,
                    op(LoadVector<WidePixelVector>(d + i), LoadVector<WidePixelVector>(s + i)));
      }
    }
    for (std::int32_t i = wide; i < narrow; i += kPixelsPerVector) {
      StoreVector(d + i, op(LoadVector<PixelVector>(d + i), LoadVector<PixelVector>(s + i)));
    }
    for (std::int32_t i = narrow; i < a.width; ++i) d[i] = op(d[i], s[i]);
    d += a.destPitch;
    s += a.sourcePitch;
  }
}

// On x86-64 every blend loop is built twice (see PELMARIX_WIDE_LOOPS above); blender.wideLoops
// picks the build at each call.
#ifdef PELMARIX_WIDE_LOOPS
template <class Loop>
__attribute__((target("avx2"))) void RunWideLoop(const Loop& loop) {
  loop(std::true_type{});
}
#endif

// Runs loop(std::true_type) in the AVX2 build when blender.wideLoops is set, else
// loop(std::false_type); loop inlines the whole pixel loop so that it gets the build of its caller.
template <class Loop>
void RunLoop(const Loop& loop) {
#ifdef PELMARIX_WIDE_LOOPS
  if (blender.wideLoops) {
    RunWideLoop(loop);
    return;
  }
#endif
  loop(std::false_type{});
}

void BlendAddArea(const Area& a) {
  RunLoop([&](auto wide) PELMARIX_FORCE_INLINE {
    ForEachPair<decltype(wide)::value>(a, [](const auto& d, const auto& s) PELMARIX_FORCE_INLINE {
      return KeepWhere(EqualMask(s, 0u), d, Add565(d, s));
    });
  });
}

// The one per-pixel blend: the mask test is per pixel and the whole span is processed.
void BlendHalfArea(const Area& a, std::uint16_t mask) {
  RunLoop([&](auto wide) PELMARIX_FORCE_INLINE {
    ForEachPixel<decltype(wide)::value>(
        a, [mask](const auto& d, const auto& s) PELMARIX_FORCE_INLINE {
          using T = decltype(d);
          const auto mixed = static_cast<T>(((d >> 1) & 0x7BEF) + ((s >> 1) & 0x7BEF));
          return KeepWhere(EqualMask(s, mask), d, mixed);
        });
  });
}

void BlendSubArea(const Area& a) {
  RunLoop([&](auto wide) PELMARIX_FORCE_INLINE {
    ForEachPair<decltype(wide)::value>(a, [](const auto& d, const auto& s) PELMARIX_FORCE_INLINE {
      return KeepWhere(EqualMask(s, 0xFFFFFFFFu), d, Sub565(d, s));
    });
  });
}

void AlphaAddArea(const Area& a, std::int32_t n) {
  RunLoop([&](auto wide) PELMARIX_FORCE_INLINE {
    WithAlphaStep(n, [&](auto step) PELMARIX_FORCE_INLINE {
      [[maybe_unused]] constexpr std::int32_t kN = decltype(step)::value;
      ForEachPair<decltype(wide)::value>(a, [](const auto& d, const auto& s) PELMARIX_FORCE_INLINE {
        return KeepWhere(EqualMask(s, 0u), d, Add565(d, Scale<kN>(s)));
      });
    });
  });
}

void AlphaMixArea(const Area& a, std::int32_t n, std::uint32_t mask) {
  RunLoop([&](auto wide) PELMARIX_FORCE_INLINE {
    WithAlphaStep(n, [&](auto step) PELMARIX_FORCE_INLINE {
      [[maybe_unused]] constexpr std::int32_t kN = decltype(step)::value;
      ForEachPair<decltype(wide)::value>(
          a, [mask](const auto& d, const auto& s) PELMARIX_FORCE_INLINE {
            return KeepWhere(EqualMask(s, mask), d, Scale<kN>(s) + Scale<16 - kN>(d));
          });
    });
  });
}

void AlphaSubArea(const Area& a, std::int32_t n) {
  RunLoop([&](auto wide) PELMARIX_FORCE_INLINE {
    WithAlphaStep(n, [&](auto step) PELMARIX_FORCE_INLINE {
      [[maybe_unused]] constexpr std::int32_t kN = decltype(step)::value;
      ForEachPair<decltype(wide)::value>(a, [](const auto& d, const auto& s) PELMARIX_FORCE_INLINE {
        return KeepWhere(EqualMask(s, 0xFFFFFFFFu), d, ~Add565(~d, Scale<kN>(~s)));
      });
    });
  });
}

void AlphaMixNoMaskArea(const Area& a, std::int32_t n) {
  RunLoop([&](auto wide) PELMARIX_FORCE_INLINE {
    WithAlphaStep(n, [&](auto step) PELMARIX_FORCE_INLINE {
      ForEachPair<decltype(wide)::value>(a, [](const auto& d, const auto& s) PELMARIX_FORCE_INLINE {
        constexpr std::int32_t kN = decltype(step)::value;
        return Scale<kN>(s) + Scale<16 - kN>(d);
      });
    });
  });
}

// Deliberately sets the four lowest channel bits of every pixel; the pictures rely on it.
void RectAddArea(const Area& a, std::uint32_t f) {
  RunLoop([&](auto wide) PELMARIX_FORCE_INLINE {
    ForEachRectPair<decltype(wide)::value>(a, [f](const auto& d) PELMARIX_FORCE_INLINE {
      return Add565(decltype(d){} + f, d) | 0x08610861u;
    });
  });
}

void RectHalfArea(const Area& a, std::uint32_t f) {
  RunLoop([&](auto wide) PELMARIX_FORCE_INLINE {
    ForEachRectPair<decltype(wide)::value>(
        a, [f](const auto& d) PELMARIX_FORCE_INLINE { return Half565(d, decltype(d){} + f); });
  });
}

// Deliberately clears the same four bits.
void RectSubArea(const Area& a, std::uint32_t f) {
  RunLoop([&](auto wide) PELMARIX_FORCE_INLINE {
    ForEachRectPair<decltype(wide)::value>(a, [f](const auto& d) PELMARIX_FORCE_INLINE {
      return Sub565(d, decltype(d){} + f) & 0xF79EF79Eu;
    });
  });
}

}  // namespace

std::uint32_t SaturatingAdd565(std::uint32_t p, std::uint32_t q) { return Add565(p, q); }

std::uint32_t SaturatingSub565(std::uint32_t d, std::uint32_t s) { return Sub565(d, s); }

std::uint32_t ScalePair565(std::uint32_t v, std::int32_t n) {
  std::uint32_t out = 0;
  WithAlphaStep(n, [&](auto step) PELMARIX_FORCE_INLINE { out = Scale<decltype(step)::value>(v); });
  return out;
}

std::uint16_t PixelFromColor24(std::uint32_t c) {
  return static_cast<std::uint16_t>((((c >> 19) & 0x1Fu) << 11) | (((c >> 10) & 0x3Fu) << 5) |
                                    ((c >> 3) & 0x1Fu));
}

void DirectBlend(PixelView16 dest, std::int32_t x, std::int32_t y, std::int32_t type,
                 const Rect& sourceRect, ConstPixelView16 source) {
  if (type < 0 || type > 2) return;
  Area a;
  if (!ClipBlend(dest, x, y, sourceRect, source, a)) return;
  switch (type) {
    case blendAdd:
      BlendAddArea(a);
      break;
    case blendHalf:
      BlendHalfArea(a, static_cast<std::uint16_t>(blender.MaskColor & 0xFFFFu));
      break;
    case blendSub:
      BlendSubArea(a);
      break;
  }
}

void DirectAlphaBlend(PixelView16 dest, std::int32_t x, std::int32_t y, std::int32_t type,
                      std::int32_t alpha, const Rect& sourceRect, ConstPixelView16 source) {
  if (type < 0 || type > 3) return;
  const std::int32_t n = (alpha & 0xFF) / 16;  // alpha is a byte
  if (n == 0) return;
  Area a;
  if (!ClipBlend(dest, x, y, sourceRect, source, a)) return;
  switch (type) {
    case blendAdd:
      AlphaAddArea(a, n);
      break;
    case blendHalf:
      AlphaMixArea(a, n, blender.MaskColor);
      break;
    case blendSub:
      AlphaSubArea(a, n);
      break;
    case blendMixNoMask:
      AlphaMixNoMaskArea(a, n);
      break;
  }
}

void DirectBlendRect(PixelView16 dest, const Rect& rect, std::int32_t type, std::uint32_t rgb) {
  if (type < 0 || type > 2) return;
  Area a;
  if (!ClipRect(dest, rect, a)) return;
  const std::uint32_t f = PixelFromColor24(rgb) * 0x10001u;
  switch (type) {
    case blendAdd:
      RectAddArea(a, f);
      break;
    case blendHalf:
      RectHalfArea(a, f);
      break;
    case blendSub:
      RectSubArea(a, f);
      break;
  }
}

void Blend(Surface& dest, std::int32_t x, std::int32_t y, std::int32_t type, const Rect& sourceRect,
           const Surface& source) {
  DirectBlend(dest.View(), x, y, type, sourceRect, source.View());
}

void AlphaBlend(Surface& dest, std::int32_t x, std::int32_t y, std::int32_t type,
                std::int32_t alpha, const Rect& sourceRect, const Surface& source) {
  DirectAlphaBlend(dest.View(), x, y, type, alpha, sourceRect, source.View());
}

void BlendRect(Surface& dest, const Rect& rect, std::int32_t type, std::uint32_t rgb) {
  DirectBlendRect(dest.View(), rect, type, rgb);
}

void PickMaskColor(const Surface& surface, std::int32_t x, std::int32_t y) {
  if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
  blender.MaskColor = static_cast<std::uint32_t>(surface.PixelAt(x, y)) * 0x10001u;
}
