// Our own 16-bit 5-6-5 surfaces: the frame, the wallpaper and the five sprite sheets.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

using Rect = platform::Rect;

struct Surface {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t pitch = 0;  // in pixels
  std::uint16_t colorKey = 0;
  std::vector<std::uint16_t> pixels;

  void Create(std::int32_t w, std::int32_t h);
  std::uint16_t* Row(std::int32_t y) { return pixels.data() + static_cast<std::size_t>(y) * pitch; }
  const std::uint16_t* Row(std::int32_t y) const {
    return pixels.data() + static_cast<std::size_t>(y) * pitch;
  }
  std::uint16_t PixelAt(std::int32_t x, std::int32_t y) const { return Row(y)[x]; }
  platform::PixelView16 View() { return {pixels.data(), width, height, pitch}; }
  platform::ConstPixelView16 View() const { return {pixels.data(), width, height, pitch}; }
};

// 8-bit channels to a 5-6-5 pixel by truncation.
constexpr std::uint16_t PixelFromRgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The seven surfaces created at start-up.
// The frame's clear colour and black, in the frame's pixel format (set at start-up).
struct FrameColours {
  std::uint16_t backgroundPixel = 0;
  std::uint16_t blackPixel = 0;
};
extern FrameColours frameColours;

extern Surface frameSurface;
extern Surface wallSurface;
extern Surface blockSheet;
extern Surface gaugeSheet;
extern Surface effectSheet;
extern Surface fontSheet;
extern Surface hfontSheet;
