/*
 * Fills, copies, stretches and blends 16-bit surface pixels, with an optional colour key on
 * copies. The wrappers take logical coordinates, double them once and pass them to the
 * surface-pixel functions, the blender or the platform's frame output. The surface functions first
 * clip to the destination; copies and stretches then refuse a source that is not wholly inside its
 * surface. Only after that do they touch memory, because the row loops check no bounds themselves.
 * Vector loops take whole groups of pixels and a plain loop finishes each row.
 */
#include "render/draw.h"

#include <array>
#include <cstring>
#include <utility>

#include "platform/platform.h"
#include "render/blender.h"
#include "render/pixel_vector.h"
#include "settings/settings.h"

namespace {

// Edges are doubled, so the size doubles as well: {16, 16, 208, 20} becomes {32, 32, 416, 40}.
Rect Doubled(const Rect& r) { return {r.left * 2, r.top * 2, r.right * 2, r.bottom * 2}; }

// Reversed edges are swapped, so a rectangle given backwards covers the same area and is not
// mirrored. The clipping below relies on this order.
void Normalise(Rect& r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
}

// Right and bottom are exclusive, so they may equal the width and height. An empty rectangle
// counts as outside, which also stops a source that scaled clipping has rounded down to nothing.
bool InsideSurface(const Surface& s, const Rect& r) {
  return r.left >= 0 && r.top >= 0 && r.right <= s.width && r.bottom <= s.height &&
         r.left < r.right && r.top < r.bottom;
}

// One axis of the scaled clip; lo/hi are the destination edges, srcLo/srcHi the source's.
bool ClipScaledAxis(std::int32_t clipLo, std::int32_t clipHi, std::int32_t& lo, std::int32_t& hi,
                    std::int32_t& srcLo, std::int32_t& srcHi) {
  // A span that merely touches the clip passes these strict tests; it comes out with lo == hi and
  // ClipScaledCopy's final test rejects it.
  if (clipHi < lo || hi < clipLo) return false;
  // Lengths are held in 64 bits because a source length times a destination distance can pass 32.
  const std::int64_t s = static_cast<std::int64_t>(srcHi) - srcLo;
  const std::int64_t d = static_cast<std::int64_t>(hi) - lo;
  if (d == 0) return false;  // covers nothing, and would divide by zero
  // The low edge is worked out from the original high edges, so clipping the high end first does
  // not distort the scale for the low end.
  const std::int32_t hiBefore = hi;
  const std::int32_t srcHiBefore = srcHi;
  if (clipHi < hi) {
    // Measured from the low end: a destination of 300..340 fed by source 0..20 and clipped at 320
    // gives 0 + 20 * 20 / 40 = 10.
    srcHi = static_cast<std::int32_t>(srcLo + s * (static_cast<std::int64_t>(clipHi) - lo) / d);
    hi = clipHi;
  }
  if (lo < clipLo) {
    // Measured back from the high end: a destination of -10..30 fed by source 0..20 and clipped at
    // 0 gives 20 - 20 * 30 / 40 = 5, so a quarter goes from both.
    srcLo = static_cast<std::int32_t>(srcHiBefore -
                                      s * (static_cast<std::int64_t>(hiBefore) - clipLo) / d);
    lo = clipLo;
  }
  return true;
}

}  // namespace

// The far edge is cut before the near one, because its cut uses the position and source edge as
// passed in. With width 30, x = -10 and source 0..50, right is 40, source.right becomes 40, then
// source.left 10 and x 0, which leaves thirty pixels. On false the arguments may already be partly
// changed.
bool ClipUnscaledCopy(std::int32_t width, std::int32_t height, std::int32_t& x, std::int32_t& y,
                      Rect& source) {
  Rect clip{0, 0, width, height};
  Normalise(source);
  Normalise(clip);
  // The sum is 64-bit from its first term, so a large x plus the width does not overflow.
  const std::int64_t right = static_cast<std::int64_t>(x) + source.right - source.left;
  if (clip.right < x || right < clip.left) return false;
  if (clip.right < right) source.right = source.left + (clip.right - x);
  if (x < clip.left) {
    source.left += clip.left - x;
    x = clip.left;
  }
  const std::int64_t bottom = static_cast<std::int64_t>(y) + source.bottom - source.top;
  if (clip.bottom < y || bottom < clip.top) return false;
  if (clip.bottom < bottom) source.bottom = source.top + (clip.bottom - y);
  if (y < clip.top) {
    source.top += clip.top - y;
    y = clip.top;
  }
  // Catches empty sources and spans that only touch the clip edge, which the strict tests above
  // let through.
  return source.left < source.right && source.top < source.bottom;
}

// Only the destination is tested for emptiness at the end. The source can round down to nothing,
// so a caller that reads it has to check it afterwards, as StretchSurfaceRect does.
bool ClipScaledCopy(std::int32_t width, std::int32_t height, Rect& dest, Rect& source) {
  Rect clip{0, 0, width, height};
  Normalise(dest);
  Normalise(source);
  Normalise(clip);
  if (!ClipScaledAxis(clip.left, clip.right, dest.left, dest.right, source.left, source.right)) {
    return false;
  }
  if (!ClipScaledAxis(clip.top, clip.bottom, dest.top, dest.bottom, source.top, source.bottom)) {
    return false;
  }
  return dest.left < dest.right && dest.top < dest.bottom;
}

// The rectangle is clipped with a copy of itself as the source, and that copy is then ignored.
// With eight pixels a vector, a width of 19 takes two vector stores and three single pixels; a
// third store would write past the right edge.
void FillSurfaceRect(Surface& dest, Rect rect, std::uint16_t pixel) {
  Rect source = rect;
  if (!ClipScaledCopy(dest.width, dest.height, rect, source)) return;
  const std::int32_t w = rect.right - rect.left;
  const std::int32_t vectors = w / kPixelsPerVector;
  // Adding a scalar to a zero vector puts the pixel into every lane.
  const PixelVector fill = PixelVector{} + pixel;
  for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
    std::uint16_t* row = dest.Row(y) + rect.left;
    for (std::int32_t i = 0; i < vectors; ++i) StoreVector(row + kPixelsPerVector * i, fill);
    for (std::int32_t i = vectors * kPixelsPerVector; i < w; ++i) row[i] = pixel;
  }
}

void CopySurfaceRect(Surface& dest, const Surface& source, std::int32_t x, std::int32_t y,
                     Rect sourceRect, bool keyed) {
  // Clipping comes before the source check, so a source that reaches outside its surface is still
  // accepted when the destination clip removes the part that sticks out.
  if (!ClipUnscaledCopy(dest.width, dest.height, x, y, sourceRect)) return;
  // A source rectangle outside the source surface is refused, as the display layer does.
  if (!InsideSurface(source, sourceRect)) return;
  const std::int32_t w = sourceRect.right - sourceRect.left;
  const std::int32_t h = sourceRect.bottom - sourceRect.top;
  if (!keyed) {
    for (std::int32_t row = 0; row < h; ++row) {
      // memmove and not memcpy, because source and destination may be the same surface and a row
      // may then overlap itself.
      std::memmove(dest.Row(y + row) + x, source.Row(sourceRect.top + row) + sourceRect.left,
                   static_cast<std::size_t>(w) * sizeof(std::uint16_t));
    }
    return;
  }
  // Eight pixels a step; a keyed copy within one surface goes pixel by pixel in order.
  const std::uint16_t key = source.colorKey;
  // Zero vectors leave the whole row to the pixel loop. A vector step loads all its source pixels
  // before it stores any, which gives another result where the areas overlap.
  const std::int32_t vectors = &dest == &source ? 0 : w / kPixelsPerVector;
  for (std::int32_t row = 0; row < h; ++row) {
    std::uint16_t* d = dest.Row(y + row) + x;
    const std::uint16_t* s = source.Row(sourceRect.top + row) + sourceRect.left;
    for (std::int32_t i = 0; i < vectors; ++i) {
      std::uint16_t* dp = d + kPixelsPerVector * i;
      const PixelVector sv = LoadVector<PixelVector>(s + kPixelsPerVector * i);
      // Lanes equal to the key get the destination's own pixel back, so a whole vector can be
      // stored without a branch.
      StoreVector(dp, KeepWhere(EqualMask(sv, key), LoadVector<PixelVector>(dp), sv));
    }
    for (std::int32_t i = vectors * kPixelsPerVector; i < w; ++i) {
      d[i] = s[i] == key ? d[i] : s[i];
    }
  }
}

namespace {

// The widest destination span that the fast stretch takes; wider ones, source spans beyond 16-bit
// column numbers, and a stretch within one surface (whose rows may overlap) go pixel by pixel.
constexpr std::int64_t kStretchSpanMax = 1024;

// Pixel by pixel: source column i * sw / dw, stepped without a division per pixel.
void StretchRowsByPixel(Surface& dest, const Surface& source, const Rect& sourceRect,
                        const Rect& destRect, bool keyed) {
  const std::int64_t sw = sourceRect.right - sourceRect.left;
  const std::int64_t sh = sourceRect.bottom - sourceRect.top;
  const std::int64_t dw = destRect.right - destRect.left;
  const std::int64_t dh = destRect.bottom - destRect.top;
  const std::uint16_t key = source.colorKey;
  for (std::int64_t j = 0; j < dh; ++j) {
    // j stays below dh, so j * sh / dh stays below sh and the row remains inside the source
    // rectangle.
    const std::uint16_t* s =
        source.Row(static_cast<std::int32_t>(sourceRect.top + j * sh / dh)) + sourceRect.left;
    std::uint16_t* d = dest.Row(static_cast<std::int32_t>(destRect.top + j)) + destRect.left;
    // rest carries the remainder of i * sw / dw. With sw 3 and dw 2 it reaches 3 after the first
    // pixel, drops to 1, and column becomes 1, which is 1 * 3 / 2. The inner loop must repeat
    // because shrinking can pass several columns at once.
    std::int64_t column = 0;
    std::int64_t rest = 0;
    for (std::int64_t i = 0; i < dw; ++i) {
      const std::uint16_t p = s[column];
      if (!keyed || p != key) d[i] = p;
      rest += sw;
      while (rest >= dw) {
        rest -= dw;
        ++column;
      }
    }
  }
}

}  // namespace

void StretchSurfaceRect(Surface& dest, const Surface& source, Rect sourceRect, Rect destRect,
                        bool keyed) {
  if (!ClipScaledCopy(dest.width, dest.height, destRect, sourceRect)) return;
  if (!InsideSurface(source, sourceRect)) return;
  // Sizes are taken after clipping, and the two checks above make them all positive, so the
  // divisions below are defined.
  const std::int64_t sw = sourceRect.right - sourceRect.left;
  const std::int64_t sh = sourceRect.bottom - sourceRect.top;
  const std::int64_t dw = destRect.right - destRect.left;
  const std::int64_t dh = destRect.bottom - destRect.top;
  // This test has to come before the fixed arrays: they hold at most kStretchSpanMax columns, and
  // a column number, at most sw - 1, must fit 16 bits.
  if (&dest == &source || dw > kStretchSpanMax || sw > 0xFFFF) {
    StretchRowsByPixel(dest, source, sourceRect, destRect, keyed);
    return;
  }
  // The source column of each destination column (i * sw / dw, as the pixel loop steps it); each
  // source row is stretched once into a span, and every destination row it lands on then takes
  // the span eight pixels a step.
  const auto w = static_cast<std::int32_t>(dw);
  std::array<std::uint16_t, kStretchSpanMax> columns;
  for (std::int32_t i = 0; i < w; ++i) {
    columns[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i * sw / dw);
  }
  // Enlarged up to eight times, each source pixel is stored as eight copies where its run of
  // destination columns starts (starts[c] = ceil(c * dw / sw)); the next store covers the rest.
  const bool bySource = dw != 2 * sw && dw >= sw && dw <= kPixelsPerVector * sw;
  // With sw 3 and dw 5 the columns are 0 0 1 1 2 and the starts 0, 2 and 4. The upper limit on dw
  // in bySource keeps each run within one vector, so a single store covers it.
  std::array<std::int32_t, kStretchSpanMax + 1> starts;
  std::int32_t sourceColumns = 0;
  if (bySource) {
    sourceColumns = columns[static_cast<std::size_t>(w - 1)] + 1;
    for (std::int32_t c = 0; c < sourceColumns; ++c) {
      starts[static_cast<std::size_t>(c)] = static_cast<std::int32_t>((c * dw + sw - 1) / sw);
    }
  }
  // The extra vector of room takes the overhang of the last enlarged store, which can start as
  // late as w - 1 and still writes a full vector.
  std::array<std::uint16_t, kStretchSpanMax + kPixelsPerVector> span;
  const std::int32_t vectors = w / kPixelsPerVector;
  const std::uint16_t key = source.colorKey;
  // Source rows are not negative here, so -1 forces the first stretch. Rows never step back, so
  // remembering the latest is enough: with sh 8 and dh 16 each span serves two destination rows.
  std::int64_t spanRow = -1;
  for (std::int64_t j = 0; j < dh; ++j) {
    const std::int64_t row = sourceRect.top + j * sh / dh;
    if (row != spanRow) {
      const std::uint16_t* s = source.Row(static_cast<std::int32_t>(row)) + sourceRect.left;
      std::int32_t i = 0;
      if (bySource) {
        for (std::int32_t c = 0; c < sourceColumns; ++c) {
          // Ascending order matters: a store may spill into the next run, and the store for that
          // run then overwrites the spill.
          StoreVector(span.data() + starts[static_cast<std::size_t>(c)], PixelVector{} + s[c]);
        }
        // The span is complete, so the gathering and single-pixel loops below are skipped.
        i = w;
      } else if (dw == 2 * sw) {
        // Doubled, the common zoom: each source pixel twice, by shuffles.
        for (; i + 2 * kPixelsPerVector <= w; i += 2 * kPixelsPerVector) {
          // One loaded vector fills two in the span. The loop condition keeps i / 2 plus a vector
          // within sw, so the load stays inside the source rectangle; what is left over goes to
          // the loops below.
          const PixelVector v = LoadVector<PixelVector>(s + i / 2);
          StoreVector(span.data() + i, __builtin_shufflevector(v, v, 0, 0, 1, 1, 2, 2, 3, 3));
          StoreVector(span.data() + i + kPixelsPerVector,
                      __builtin_shufflevector(v, v, 4, 4, 5, 5, 6, 6, 7, 7));
        }
      }
      // Gathered eight at a time into a register: eight narrow stores read back as one vector
      // would stall the keyed pass.
      for (; i + kPixelsPerVector <= w; i += kPixelsPerVector) {
        const std::uint16_t* c = columns.data() + i;
        const PixelVector v = {s[c[0]], s[c[1]], s[c[2]], s[c[3]],
                               s[c[4]], s[c[5]], s[c[6]], s[c[7]]};
        StoreVector(span.data() + i, v);
      }
      for (; i < w; ++i) {
        span[static_cast<std::size_t>(i)] = s[columns[static_cast<std::size_t>(i)]];
      }
      spanRow = row;
    }
    std::uint16_t* d = dest.Row(static_cast<std::int32_t>(destRect.top + j)) + destRect.left;
    if (!keyed) {
      std::memcpy(d, span.data(), static_cast<std::size_t>(w) * sizeof(std::uint16_t));
      continue;
    }
    // The key can be tested after stretching because samples are copied and never mixed, so key
    // pixels keep their exact value.
    for (std::int32_t i = 0; i < vectors; ++i) {
      std::uint16_t* dp = d + kPixelsPerVector * i;
      const PixelVector sv = LoadVector<PixelVector>(span.data() + kPixelsPerVector * i);
      StoreVector(dp, KeepWhere(EqualMask(sv, key), LoadVector<PixelVector>(dp), sv));
    }
    for (std::int32_t i = vectors * kPixelsPerVector; i < w; ++i) {
      const std::uint16_t p = span[static_cast<std::size_t>(i)];
      if (p != key) d[i] = p;
    }
  }
}

void FillRectWrapper(Surface& dest, Rect rect, std::uint16_t pixel) {
  FillSurfaceRect(dest, Doubled(rect), pixel);
}

// Only bltSourceKey turns the key on; any other flags value gives the opaque copy.
void BltFastWrapper(Surface& dest, const Surface& source, std::int32_t x, std::int32_t y,
                    Rect sourceRect, std::int32_t flags) {
  CopySurfaceRect(dest, source, x * 2, y * 2, Doubled(sourceRect), flags == bltSourceKey);
}

void BltWrapper(Surface& dest, const Surface& source, Rect sourceRect, Rect destRect) {
  StretchSurfaceRect(dest, source, Doubled(sourceRect), Doubled(destRect), true);
}

// The target is the display and not a Surface, so the clipping above is not applied; the edges are
// only put in order before the platform gets them.
void PutFastWrapper(const Surface& source, std::int32_t x, std::int32_t y, Rect sourceRect) {
  Rect src = Doubled(sourceRect);
  Normalise(src);
  platform::Current().PutFrame(source.View(), src, x * 2, y * 2);
}

// The destination rectangle comes before the source here, the reverse of BltWrapper.
void PutWrapper(const Surface& source, Rect destRect, Rect sourceRect) {
  Rect src = Doubled(sourceRect);
  Rect dst = Doubled(destRect);
  Normalise(src);
  Normalise(dst);
  platform::Current().PutFrameStretched(source.View(), src, dst);
}

void BlendWrapper(Surface& dest, std::int32_t x, std::int32_t y, const Surface& source,
                  Rect sourceRect, std::int32_t blendType) {
  Blend(dest, x * 2, y * 2, blendType, Doubled(sourceRect), source);
}

// alpha and blendType change places on the way to AlphaBlend. Both are 32-bit integers, so the
// compiler would not report a mix-up.
void AlphaBlendWrapper(Surface& dest, std::int32_t x, std::int32_t y, const Surface& source,
                       Rect sourceRect, std::int32_t alpha, std::int32_t blendType) {
  AlphaBlend(dest, x * 2, y * 2, blendType, alpha, Doubled(sourceRect), source);
}

void BlendRectWrapper(Surface& dest, Rect rect, std::int32_t blendType, std::uint32_t rgb) {
  BlendRect(dest, Doubled(rect), blendType, rgb);
}

void DirectBlendWrapper(Surface& dest, std::int32_t x, std::int32_t y, std::int32_t blendType,
                        Rect sourceRect, const Surface& source) {
  DirectBlend(dest.View(), x * 2, y * 2, blendType, Doubled(sourceRect), source.View());
}

// Takes the blend type before alpha, unlike AlphaBlendWrapper.
void DirectAlphaBlendWrapper(Surface& dest, std::int32_t x, std::int32_t y, std::int32_t blendType,
                             std::int32_t alpha, Rect sourceRect, const Surface& source) {
  DirectAlphaBlend(dest.View(), x * 2, y * 2, blendType, alpha, Doubled(sourceRect), source.View());
}

void DirectBlendRectWrapper(Surface& dest, Rect rect, std::int32_t blendType, std::uint32_t rgb) {
  DirectBlendRect(dest.View(), Doubled(rect), blendType, rgb);
}

void DrawSprite(const Surface& sheet, std::int32_t x, std::int32_t y, Rect sourceRect) {
  BltFastWrapper(frameSurface, sheet, x, y, sourceRect, bltSourceKey);
}

void DrawOpaque(const Surface& sheet, std::int32_t x, std::int32_t y, Rect sourceRect) {
  BltFastWrapper(frameSurface, sheet, x, y, sourceRect, bltNoKey);
}

// Without VisualEffect any alpha, even 0, draws the full keyed sprite. Alpha 128 takes the fixed
// blend, so blendHalf means half there but the mix blend at other alphas.
void DrawBlended(const Surface& sheet, std::int32_t x, std::int32_t y, std::int32_t alpha,
                 Rect sourceRect, std::int32_t blendType) {
  if (!settings.visualEffect || alpha == 255) {
    DrawSprite(sheet, x, y, sourceRect);
  } else if (alpha == 128) {
    BlendWrapper(frameSurface, x, y, sheet, sourceRect, blendType);
  } else {
    AlphaBlendWrapper(frameSurface, x, y, sheet, sourceRect, alpha, blendType);
  }
}
