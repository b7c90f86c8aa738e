// Text for the sheets: lines rasterised with FreeType from an installed font, then styled with a
// hard outline and shadow so that no glyph pixel ever blends with the colour key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"

namespace artgen {

// Grey coverage of one rendered line; row `baseline` is the text's baseline.
struct Coverage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t baseline = 0;
  std::vector<std::uint8_t> alpha;

  std::uint8_t At(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return alpha[static_cast<std::size_t>(y) * width + x];
  }
  // Ink bounds (inclusive left/top, exclusive right/bottom); all zero when nothing is inked.
  void InkBounds(std::int32_t& left, std::int32_t& top, std::int32_t& right,
                 std::int32_t& bottom) const;
};

class FontFace {
 public:
  explicit FontFace(const std::string& path);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool Ok() const { return ok_; }
  // Renders text hinted at the given pixel width and height of the em; tracking adds pixels
  // between letters.
  Coverage RenderLine(const std::string& text, std::int32_t pxWidth, std::int32_t pxHeight,
                      std::int32_t tracking = 0) const;
  // Renders one character hinted at the given em width and height, its outline thickened by
  // boldX64 / boldY64 (1/64 pixel, total over both sides) before rasterising. Row `baseline` is
  // the baseline, which sits at the same row for every character of the same size.
  Coverage RenderGlyph(std::uint32_t code, std::int32_t pxWidth, std::int32_t pxHeight,
                       std::int32_t boldX64 = 0, std::int32_t boldY64 = 0) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool ok_ = false;
};

struct TextStyle {
  Rgb top{255, 255, 255};     // fill at gradTop
  Rgb middle{255, 255, 255};  // fill half way
  Rgb bottom{200, 200, 200};  // fill at gradBottom
  Rgb outline{16, 16, 40};
  std::int32_t outlineRadius = 1;  // 1: eight neighbours, 2: round pen
  Rgb shadow{8, 8, 16};
  std::int32_t shadowDx = 1;
  std::int32_t shadowDy = 1;
  bool shadowOn = true;
  std::int32_t threshold = 1;  // coverage at or above this counts as ink
  bool glossLine = false;      // bright row across the upper third
};

struct ClipRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
};

// Paints coverage with its top-left at (x, y); gradTop/gradBottom are canvas rows for the fill
// gradient. Nothing is painted outside clip.
void PaintText(Canvas& canvas, const Coverage& cov, std::int32_t x, std::int32_t y,
               std::int32_t gradTop, std::int32_t gradBottom, const TextStyle& style,
               const ClipRect& clip);

enum Align { kAlignLeft, kAlignCentre, kAlignRight };

// Renders text and places its ink horizontally in the box, the baseline on row baselineY.
// The em is narrowed until the ink plus outline fits the box width.
void PlaceText(Canvas& canvas, const FontFace& face, const std::string& text, const ClipRect& box,
               std::int32_t baselineY, std::int32_t pxWidth, std::int32_t pxHeight,
               std::int32_t gradTop, std::int32_t gradBottom, const TextStyle& style,
               std::int32_t tracking = 0, Align align = kAlignCentre);

}  // namespace artgen
