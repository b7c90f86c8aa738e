// The icon is laid out on a 16 x 16 grid so that the small sizes land on whole pixels, and
// painted four (or two) times larger, then averaged down: edges come out smooth and the
// transparent corners get real alpha.
#include "icon.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "paint.h"
#include "sheets.h"

namespace artgen {

namespace {

constexpr Rgb kTileTop{44, 58, 124};
constexpr Rgb kTileBottom{10, 14, 38};
constexpr Rgb kTileEdge{6, 8, 24};
constexpr Rgb kBallColor{210, 224, 255};
constexpr Rgb kBallRim{10, 14, 36};

struct Grid {
  double unit;  // canvas pixels per grid step
  std::int32_t At(double g) const { return static_cast<std::int32_t>(std::lround(g * unit)); }
};

void Tile(Canvas& c, const Grid& grid, std::int32_t iconSize) {
  const std::int32_t n = c.Width();
  // Large icons keep a small margin round the tile, as desktop icons do; small ones use every
  // pixel.
  const std::int32_t inset = iconSize >= 48 ? grid.At(0.5) : 0;
  const std::int32_t side = n - 2 * inset;
  const double radius = grid.unit * 3.2;
  const double rim = std::max(1.0, grid.unit * 0.18);
  for (std::int32_t y = 0; y < side; ++y)
    for (std::int32_t x = 0; x < side; ++x) {
      const double depth = RoundDepth(x, y, side, side, radius);
      if (depth < 0.0) continue;
      Rgb p = Mix(kTileTop, kTileBottom, y * 256 / side);
      if (iconSize >= 48) {
        // The menu's brick pattern, faintly, so the large tile is not a flat plate.
        const std::int32_t rowH = grid.At(1.0), brickW = grid.At(2.5);
        const std::int32_t row = y / rowH;
        const std::int32_t bx = (x + (row % 2) * brickW / 2) % brickW;
        if (y % rowH == 0 || bx == 0) p = Lighten(p, 14);
      }
      if (depth < rim * 2.0) p = Lighten(p, 60);
      if (depth < rim) p = kTileEdge;
      c.Set(inset + x, inset + y, p);
    }
}

void Block(Canvas& c, const Grid& grid, double gx, double gy, std::int32_t variant) {
  const std::int32_t x = grid.At(gx), y = grid.At(gy);
  const std::int32_t w = grid.At(gx + 4.0) - x, h = grid.At(gy + 2.0) - y;
  const std::int32_t line = std::max<std::int32_t>(1, grid.At(0.12));
  const Rgb base = VariantColor(variant);
  c.FillRect(x, y, w, h, Scale(base, 30));
  BevelBox(c, x + line, y + line, w - 2 * line, h - 2 * line, base,
           std::max<std::int32_t>(1, grid.At(0.18)), false);
  // Gloss over the upper half of the face, at any size.
  for (std::int32_t j = 0; j < h / 2; ++j)
    for (std::int32_t i = 2 * line; i < w - 2 * line; ++i)
      c.Blend(x + i, y + line + j, Rgb{255, 255, 255}, 70 - j * 70 / std::max(1, h / 2));
}

void Paddle(Canvas& c, const Grid& grid, double gx, double gy, double gw, double gh) {
  const std::int32_t x0 = grid.At(gx), y0 = grid.At(gy);
  const std::int32_t w = grid.At(gx + gw) - x0, h = grid.At(gy + gh) - y0;
  const double outline = std::max(1.0, grid.unit * 0.12);
  // The caps take the outer eighth of each end, as on the play field's paddle.
  const std::int32_t cap = w / 8;
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      const double depth = RoundDepth(x, y, w, h, h / 2.0);
      if (depth < 0.0) continue;
      const std::int32_t j = y * 8 / h;
      const std::int32_t fromEnd = std::min(x, w - 1 - x);
      Rgb p = PaddleColumn(j);
      if (fromEnd < cap && j > 0 && j < 7) p = PaddleCapColumn(j);
      if (fromEnd >= cap && fromEnd < cap + std::max<std::int32_t>(1, grid.At(0.12)) && j > 0 &&
          j < 7)
        p = Rgb{30, 30, 44};
      if (depth < outline) p = PaddleColumn(0);
      c.Set(x0 + x, y0 + y, p);
    }
}

void Ball(Canvas& c, const Grid& grid, std::int32_t iconSize) {
  // Centred on a pixel corner of the 16-pixel icon, so that it reads as a round dot there.
  const double cx = 10.0 * grid.unit, cy = 8.5 * grid.unit, r = 1.5 * grid.unit;
  if (iconSize >= 48) {
    // Its trail back down towards the paddle; too small to tell apart in the small icons.
    for (std::int32_t k = 3; k >= 1; --k)
      Sphere(c, cx - 1.2 * k * grid.unit, cy + 1.05 * k * grid.unit, r * (1.0 - 0.22 * k),
             Mix(Rgb{230, 236, 255}, Rgb{60, 110, 220}, k * 70), kBallRim, 0.4);
  }
  Sphere(c, cx, cy, r, kBallColor, kBallRim);
}

// A burst where the ball has just broken the middle block of the lower row.
void Spark(Canvas& c, const Grid& grid) {
  const double cx = 8.0 * grid.unit, cy = 5.0 * grid.unit;
  Glow(c, cx, cy, 1.6 * grid.unit, Rgb{255, 250, 210}, Rgb{255, 150, 40}, 10, 1.4);
  Lcg rng{7};
  for (std::int32_t k = 0; k < 10; ++k) {
    const double a = rng.Below(628) / 100.0;
    const double d = (1.2 + rng.Below(80) / 100.0) * grid.unit;
    const std::int32_t sx = static_cast<std::int32_t>(cx + std::cos(a) * d);
    const std::int32_t sy = static_cast<std::int32_t>(cy + std::sin(a) * d);
    const std::int32_t s = std::max<std::int32_t>(1, grid.At(0.14));
    c.FillRect(sx, sy, s, s, Rgb{255, 240, 170});
  }
}

}  // namespace

std::vector<std::uint8_t> PaintIcon(std::int32_t size) {
  const std::int32_t scale = size <= 64 ? 4 : 2;
  Canvas c(size * scale, size * scale);
  const Grid grid{size * scale / 16.0};
  Tile(c, grid, size);
  // Upper row of three blocks; the lower row lost its middle block to the ball.
  Block(c, grid, 2.0, 2.0, 0);
  Block(c, grid, 6.0, 2.0, 2);
  Block(c, grid, 10.0, 2.0, 5);
  Block(c, grid, 2.0, 4.0, 8);
  Block(c, grid, 10.0, 4.0, 6);
  if (size >= 48) Spark(c, grid);
  Ball(c, grid, size);
  Paddle(c, grid, 4.0, 12.0, 8.0, 2.0);

  // Average each scale x scale square: the share of painted samples is the alpha, and the
  // colour is that of the painted samples alone.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  for (std::int32_t y = 0; y < size; ++y)
    for (std::int32_t x = 0; x < size; ++x) {
      std::int32_t r = 0, g = 0, b = 0, n = 0;
      for (std::int32_t sy = 0; sy < scale; ++sy)
        for (std::int32_t sx = 0; sx < scale; ++sx) {
          const std::int32_t px = x * scale + sx, py = y * scale + sy;
          if (!c.Opaque(px, py)) continue;
          const Rgb p = c.Get(px, py);
          r += p.r;
          g += p.g;
          b += p.b;
          ++n;
        }
      if (n == 0) continue;
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      out[0] = static_cast<std::uint8_t>((r + n / 2) / n);
      out[1] = static_cast<std::uint8_t>((g + n / 2) / n);
      out[2] = static_cast<std::uint8_t>((b + n / 2) / n);
      out[3] = static_cast<std::uint8_t>((n * 255 + scale * scale / 2) / (scale * scale));
    }
  return rgba;
}

}  // namespace artgen
