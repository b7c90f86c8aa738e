// Paint buffer for the sprite sheets: 24-bit colour with a transparency flag per pixel.
//
// Transparent pixels are written as the colour key (black). Every painted pixel is kept away from
// the key after 16-bit truncation, so keyed copies never punch holes into art.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

constexpr bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The colour key of every sheet and the blender's mask colour.
constexpr Rgb kKey{0, 0, 0};

// Channel-wise linear mix: t = 0 gives a, t = 256 gives b.
Rgb Mix(Rgb a, Rgb b, std::int32_t t);
// Brightness scaled by percent (100 keeps it), clamped per channel.
Rgb Scale(Rgb c, std::int32_t percent);
// Towards white by t/256.
Rgb Lighten(Rgb c, std::int32_t t);
// Additive, saturating.
Rgb Add(Rgb a, Rgb b);
// True when the colour truncates to black in 5-6-5 or 5-5-5, that is, it would read as the key.
bool ReadsAsKey(Rgb c);

class Canvas {
 public:
  Canvas(std::int32_t width, std::int32_t height);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  bool Inside(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }

  // Opaque pixel; a colour that would read as the key is lifted just above it.
  void Set(std::int32_t x, std::int32_t y, Rgb c);
  // Mixes c over the pixel by alpha/256; over a transparent pixel it paints c when alpha >= 128.
  void Blend(std::int32_t x, std::int32_t y, Rgb c, std::int32_t alpha);
  void Clear(std::int32_t x, std::int32_t y);
  void ClearRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  bool Opaque(std::int32_t x, std::int32_t y) const;
  Rgb Get(std::int32_t x, std::int32_t y) const;

  void FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb c);
  // Vertical gradient from top to bottom colour.
  void FillGradientV(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb top,
                     Rgb bottom);
  void FillGradientH(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb left,
                     Rgb right);
  // Copies a rectangle of another canvas (transparency included).
  void CopyFrom(const Canvas& src, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h,
                std::int32_t dx, std::int32_t dy);

  // The 24-bit bottom-up Windows bitmap of the whole canvas.
  std::vector<std::uint8_t> EncodeBmp() const;

 private:
  std::int32_t width_;
  std::int32_t height_;
  std::vector<Rgb> pixels_;
  std::vector<std::uint8_t> opaque_;
};

// Writes bytes to a temporary file beside path, checked, flushed and synced, then renamed over
// path. Returns false on any failure, leaving no temporary file behind.
bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Small repeatable generator for scattered detail (cracks, stars).
struct Lcg {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  std::int32_t Below(std::int32_t n) {
    return static_cast<std::int32_t>(Next() % static_cast<std::uint32_t>(n));
  }
};

}  // namespace artgen
