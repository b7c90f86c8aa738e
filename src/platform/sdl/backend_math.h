// The arithmetic of the SDL backend that needs no SDL: window edge snapping and blending rendered
// text onto 5-6-5 pixels; fitting the picture onto the screen is in platform/present_scale.h.
// Kept apart (and header only) so that the unit tests can check it without a display.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/present_scale.h"  // FitKeepingAspect, PlanPresent

namespace platform {

// Moves a window whose edge lies within distance pixels of an edge of the display area onto that
// edge; left/top win over right/bottom when both are near (a window larger than the area).
inline WindowGeometry SnapWindowToEdges(WindowGeometry window, const Rect& area,
                                        std::int32_t distance) {
  if (distance < 0) return window;
  const std::int32_t right = window.left + window.width;
  const std::int32_t bottom = window.top + window.height;
  if (std::abs(window.left - area.left) <= distance) {
    window.left = area.left;
  } else if (std::abs(right - area.right) <= distance) {
    window.left = area.right - window.width;
  }
  if (std::abs(window.top - area.top) <= distance) {
    window.top = area.top;
  } else if (std::abs(bottom - area.bottom) <= distance) {
    window.top = area.bottom - window.height;
  }
  return window;
}

// Blends one 0xAARRGGBB pixel onto a 5-6-5 pixel by its alpha. The 5-6-5 channels are widened to
// 8 bits (high bits repeated), mixed with rounding, and cut back by truncation as every colour of
// the game is.
inline std::uint16_t BlendArgbOnto565(std::uint32_t argb, std::uint16_t dst) {
  const std::uint32_t alpha = argb >> 24;
  if (alpha == 0) return dst;
  const std::uint32_t sr = (argb >> 16) & 0xFF;
  const std::uint32_t sg = (argb >> 8) & 0xFF;
  const std::uint32_t sb = argb & 0xFF;
  std::uint32_t r = sr;
  std::uint32_t g = sg;
  std::uint32_t b = sb;
  if (alpha != 255) {
    const std::uint32_t r5 = dst >> 11;
    const std::uint32_t g6 = (dst >> 5) & 0x3F;
    const std::uint32_t b5 = dst & 0x1F;
    const std::uint32_t dr = (r5 << 3) | (r5 >> 2);
    const std::uint32_t dg = (g6 << 2) | (g6 >> 4);
    const std::uint32_t db = (b5 << 3) | (b5 >> 2);
    const std::uint32_t rest = 255 - alpha;
    r = (sr * alpha + dr * rest + 127) / 255;
    g = (sg * alpha + dg * rest + 127) / 255;
    b = (sb * alpha + db * rest + 127) / 255;
  }
  return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Blends a block of 0xAARRGGBB pixels (pitch in pixels) with its top-left at (x, y) of the
// target, clipped to the target.
inline void BlendArgbBlock(PixelView16 target, std::int32_t x, std::int32_t y,
                           const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                           std::int32_t pitch) {
  if (target.pixels == nullptr || pixels == nullptr) return;
  const std::int32_t x0 = std::max(x, 0);
  const std::int32_t y0 = std::max(y, 0);
  const std::int32_t x1 =
      std::min<std::int64_t>(static_cast<std::int64_t>(x) + width, target.width);
  const std::int32_t y1 =
      std::min<std::int64_t>(static_cast<std::int64_t>(y) + height, target.height);
  for (std::int32_t row = y0; row < y1; ++row) {
    const std::uint32_t* in = pixels + static_cast<std::ptrdiff_t>(row - y) * pitch;
    std::uint16_t* out = target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch;
    for (std::int32_t col = x0; col < x1; ++col) {
      out[col] = BlendArgbOnto565(in[col - x], out[col]);
    }
  }
}

}  // namespace platform
