// Effect sheet: spark bursts, paddle and guns, shots, coins, balls, particles, walls and the
// wallpaper tile strips.
#include <algorithm>
#include <cmath>

#include "paint.h"
#include "sheets.h"

namespace artgen {

// Paints one canvas of game sprites from plain arithmetic: distance fields, colour ramps, seeded
// noise and small tables, with no image input. PaintEffectSheet creates the canvas and hands it to
// one painter after another, passing a frame or pattern number where a sprite has several cells.
// The painters share nothing but that canvas, and the pixel offsets written into them are the
// sheet's layout, so moving or enlarging a cell means checking its neighbours. Their areas do not
// overlap, which leaves their order free, but the two Clear calls must come last. Random details
// use fixed seeds, so repeated runs place them alike.
Rgb PaddleColumn(std::int32_t j) {
  static constexpr Rgb kRows[8] = {{14, 16, 30},    {240, 246, 255}, {196, 208, 228},
                                   {150, 166, 196}, {70, 150, 255},  {108, 122, 156},
                                   {64, 74, 102},   {14, 16, 30}};
  return kRows[std::clamp(j, 0, 7)];
}

// Red counterpart of PaddleColumn for the paddle's ends. Rows 0 and 7 are black fillers:
// PaddlePieces asks for rows 1 to 6 here and keeps the outline rows from PaddleColumn. The clamp
// keeps an out-of-range row from reading past the table.
Rgb PaddleCapColumn(std::int32_t j) {
  static constexpr Rgb kCap[8] = {{0, 0, 0},     {255, 220, 200}, {255, 120, 90}, {236, 50, 40},
                                  {200, 30, 30}, {160, 20, 24},   {100, 10, 16},  {0, 0, 0}};
  return kCap[std::clamp(j, 0, 7)];
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// Repeatable value noise in 0..1, smooth over `cell` pixels.
double Noise(double x, double y, double cell, std::uint32_t seed) {
  auto lattice = [seed](std::int32_t ix, std::int32_t iy) {
    // The hash is done in unsigned arithmetic because it is meant to wrap; the same products in
    // signed integers would overflow, which is undefined.
    std::uint32_t h = static_cast<std::uint32_t>(ix) * 374761393u +
                      static_cast<std::uint32_t>(iy) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits give 0 to 65535, so the division covers 0..1 with both ends included.
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
  };
  const double gx = x / cell, gy = y / cell;
  // floor, not a plain cast, keeps the lattice cell right for negative coordinates: -0.5 belongs
  // to cell -1, while a cast would give 0 and a negative fraction.
  const std::int32_t ix = static_cast<std::int32_t>(std::floor(gx));
  const std::int32_t iy = static_cast<std::int32_t>(std::floor(gy));
  double fx = gx - ix, fy = gy - iy;
  // Smoothstep flattens the slope at the lattice points so no creases show at cell borders. With x
  // = 9 and cell = 6, gx is 1.5 and fx stays 0.5, while a fraction of 0.25 becomes about 0.16.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const double a = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * fx;
  const double b = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * fx;
  return a + (b - a) * fy;
}

// Burst frame f: a fireball that swells, hollows out into a ring of flame and burns away.
void Burst(Canvas& c, std::int32_t f) {
  const std::int32_t x0 = 64 * f;
  const double cx = 32, cy = 32;
  const double outer = 9.0 + 2.6 * f;                  // flame front
  const double inner = f < 2 ? 0.0 : 2.6 * (f - 1.5);  // burnt-out middle
  // Falls from 1.3 in frame 0 to 0.25 in frame 7, while the flame front grows from 9 to 27.2
  // pixels, so late frames are wide but dim.
  const double heat = 1.3 - f * 0.15;
  for (std::int32_t y = 0; y < 64; ++y)
    for (std::int32_t x = 0; x < 64; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double d = std::sqrt(dx * dx + dy * dy);
      // A hard limit inside the 32-pixel half cell. Turbulence can push the front to 1.18 times
      // outer, about 32 pixels in frame 7, which would otherwise be cut square at the cell border.
      if (d > 29.0) continue;
      const double turb = 0.65 * Noise(x, y, 6.0, 11 + f) + 0.35 * Noise(x, y, 3.0, 53 + f);
      const double front = outer * (0.78 + 0.4 * turb);
      if (d > front) continue;
      double v = (1.0 - d / front) * 1.6;
      // The hole has a ragged edge that follows the same turbulence as the front, and the flame
      // returns over 4 pixels beyond it instead of starting abruptly.
      if (inner > 0.0) v *= std::clamp((d - inner * (0.6 + 0.6 * turb)) / 4.0, 0.0, 1.0);
      v = std::min(1.0, v * heat * (0.7 + 0.6 * turb));
      if (v < 0.1) continue;
      Rgb col;
      // Three colour ramps meet at 0.4 and 0.75. The factors 1024, 731 and 853 stretch each
      // interval to a mix weight of about 0 to 256, so a changed threshold needs its factor
      // changed too: (0.75 - 0.4) * 731 is about 256.
      if (v > 0.75)
        col = Mix(Rgb{255, 230, 120}, Rgb{255, 255, 240},
                  static_cast<std::int32_t>((v - 0.75) * 1024));
      else if (v > 0.4)
        col =
            Mix(Rgb{250, 120, 20}, Rgb{255, 230, 120}, static_cast<std::int32_t>((v - 0.4) * 731));
      else
        col = Mix(Rgb{90, 20, 8}, Rgb{250, 120, 20}, static_cast<std::int32_t>((v - 0.1) * 853));
      c.Set(x0 + x, y, col);
    }
  // Sparks thrown ahead of the flame.
  Lcg rng{static_cast<std::uint32_t>(31 + f)};
  // The frame test sits in the loop condition, so the first and last frames get no sparks.
  for (std::int32_t k = 0; f >= 1 && f <= 6 && k < 8; ++k) {
    const double a = rng.Below(628) / 100.0;
    const double rr = outer + 1.0 + rng.Below(4);
    // Keeps a spark and its two glow pixels inside the 64-pixel cell. It matters in frame 6, where
    // outer is 24.6 and the largest random steps would pass 27.
    if (rr > 27.0) continue;
    const std::int32_t sx = x0 + static_cast<std::int32_t>(cx + std::cos(a) * rr);
    const std::int32_t sy = static_cast<std::int32_t>(cy + std::sin(a) * rr);
    c.Set(sx, sy, Rgb{255, 250, 210});
    AddLight(c, sx + 1, sy, Rgb{255, 150, 50}, 200);
    AddLight(c, sx, sy + 1, Rgb{255, 150, 50}, 200);
  }
}

// f must be 0 to 3, as it indexes kGlow directly. Each frame is an 8-pixel-high cell stacked
// downwards from y = 64. The barrel is painted after the base so that it covers the base outline
// where they meet, and the tip goes last over the barrel's top outline.
void PaddleGun(Canvas& c, std::int32_t f) {
  const std::int32_t y0 = 64 + 8 * f;
  // Turret in the left half: a base plate and a barrel with a glowing tip.
  c.FillRect(0, y0 + 4, 8, 4, Rgb{20, 22, 34});
  c.FillGradientV(1, y0 + 5, 6, 2, Rgb{170, 180, 200}, Rgb{80, 88, 110});
  c.FillRect(2, y0, 4, 5, Rgb{20, 22, 34});
  c.FillGradientH(3, y0 + 1, 2, 4, Rgb{220, 226, 240}, Rgb{110, 118, 140});
  // The glow rises and falls again, so stepping from frame 3 back to frame 0 continues the fade
  // without a jump.
  static constexpr std::int32_t kGlow[4] = {90, 160, 240, 160};
  const Rgb tip = Mix(Rgb{255, 80, 40}, Rgb{255, 240, 160}, kGlow[f]);
  c.Set(3, y0, tip);
  c.Set(4, y0, tip);
}

void PaddlePieces(Canvas& c) {
  const std::int32_t x0 = 32, y0 = 64;
  // Row 0: the paddle itself.
  for (std::int32_t piece = 0; piece < 3; ++piece)
    for (std::int32_t x = 0; x < 16; ++x)
      for (std::int32_t j = 0; j < 8; ++j) {
        const std::int32_t gx = piece * 16 + x;  // 0..47 across the three pieces
        Rgb p = PaddleColumn(j);
        // Distance in columns from the nearer end of the whole paddle: 0 at columns 0 and 47, so
        // both ends share the tests below.
        const std::int32_t fromEnd = std::min(gx, 47 - gx);
        if (piece != 1) {
          // Rounded end: cut the corners, and a red cap on the outer 6 columns.
          const double depth = RoundDepth(piece == 0 ? x : x + 16, j, 32, 8, 4.0);
          if (depth < 0.0) continue;
          if (fromEnd < 6 && j > 0 && j < 7) p = PaddleCapColumn(j);
          if (depth < 1.0) p = PaddleColumn(0);
          if (fromEnd == 6 && j > 0 && j < 7) p = Rgb{30, 30, 44};
        }
        c.Set(x0 + gx, y0 + j, p);
      }
  // Rows 1..3: after-images for an additive blend, newest brightest.
  static constexpr std::int32_t kLevel[3] = {150, 96, 56};
  for (std::int32_t row = 1; row <= 3; ++row)
    for (std::int32_t gx = 0; gx < 48; ++gx)
      for (std::int32_t j = 0; j < 8; ++j) {
        const double depth = RoundDepth(gx, j, 48, 8, 4.0);
        if (depth < 0.0) continue;
        // Brightest along the paddle's middle, fading towards its edges.
        static constexpr std::int32_t kAcross[8] = {90, 150, 210, 256, 256, 210, 150, 90};
        // Row strength times cross-section: row 1 at its centre gives 150 * 256 / 256 = 150, row 3
        // at its edge 56 * 90 / 256 = 19.
        const std::int32_t t = kLevel[row - 1] * kAcross[j] / 256;
        AddLight(c, x0 + gx, y0 + 8 * row + j,
                 j == 3 || j == 4 ? Rgb{160, 210, 255} : Rgb{70, 150, 255}, t);
      }
}

void Shot(Canvas& c) {
  const std::int32_t x0 = 80, y0 = 80;
  for (std::int32_t j = 0; j < 16; ++j) {
    // The end rows paint just the two middle columns, which rounds off the 4 x 16 bolt.
    const bool end = j == 0 || j == 15;
    if (!end) {
      c.Set(x0, y0 + j, Rgb{40, 170, 255});
      c.Set(x0 + 3, y0 + j, Rgb{40, 170, 255});
    }
    c.Set(x0 + 1, y0 + j, end ? Rgb{120, 210, 255} : Rgb{230, 250, 255});
    c.Set(x0 + 2, y0 + j, end ? Rgb{120, 210, 255} : Rgb{255, 255, 255});
  }
}

void MuzzleFlash(Canvas& c, std::int32_t f) {
  const std::int32_t x0 = 96 + 12 * f, y0 = 64;
  const double r = 2.5 + 1.0 * f;
  for (std::int32_t y = 0; y < 16; ++y)
    for (std::int32_t x = 0; x < 12; ++x) {
      // Offsets are taken from pixel centres, and shrinking dy by 0.8 makes the flash taller than
      // it is wide.
      const double dx = x + 0.5 - 6.0, dy = (y + 0.5 - 8.0) * 0.8;
      const double d = std::sqrt(dx * dx + dy * dy);
      // The cosine of twice the angle peaks along the axes and is zero on the diagonals; the
      // eighth power narrows those peaks into four spikes. The max below joins them to the round
      // core, which they outreach by up to 3 pixels.
      const double star = std::pow(std::abs(std::cos(std::atan2(dy, dx) * 2.0)), 8.0);
      const double v = std::max(1.0 - d / r, star * (1.0 - d / (r + 3.0)));
      if (v < 0.18) continue;
      c.Set(x0 + x, y0 + y,
            Mix(Rgb{255, 150, 40}, Rgb{255, 255, 230}, static_cast<std::int32_t>(v * 300)));
    }
}

void Coin(Canvas& c, std::int32_t f) {
  // Half widths of a turning coin: face on, turned, nearly edge on, turned again. Frame 3 has the
  // width of frame 1 but is darkened as the back.
  static constexpr double kWidth[4] = {6.8, 4.6, 1.6, 4.6};
  const std::int32_t x0 = 192 + 16 * f, y0 = 64;
  const double rx = kWidth[f], ry = 6.8;
  const bool back = f == 3;
  for (std::int32_t y = 0; y < 16; ++y)
    for (std::int32_t x = 0; x < 16; ++x) {
      const double nx = (x + 0.5 - 8.0) / rx, ny = (y + 0.5 - 8.0) / ry;
      // A squared distance, so the thresholds below are squares as well: 0.72 is about 85% of the
      // way to the edge and 0.88 about 94%. The darkest outline is tested last so that it wins
      // over the rim and the inner ring.
      const double d = nx * nx + ny * ny;
      if (d > 1.0) continue;
      Rgb p = Mix(Rgb{255, 236, 120}, Rgb{200, 120, 20},
                  static_cast<std::int32_t>((ny + nx * 0.4 + 1.0) * 128));
      if (back) p = Scale(p, 82);
      if (d > 0.72) p = Mix(p, Rgb{120, 60, 10}, 140);
      // The raised ring is brighter on its upper half. Frame 2 goes without it, being just four
      // columns wide.
      if (d > 0.3 && d < 0.45 && f != 2) p = Mix(p, Rgb{255, 250, 200}, ny < 0 ? 160 : 40);
      if (d > 0.88) p = Rgb{70, 34, 6};
      c.Set(x0 + x, y0 + y, p);
    }
  // Glint on the face.
  if (f == 0) {
    c.Set(x0 + 5, y0 + 4, Rgb{255, 255, 255});
    c.Set(x0 + 6, y0 + 4, Rgb{255, 255, 230});
    c.Set(x0 + 5, y0 + 5, Rgb{255, 255, 230});
  }
}

void Balls(Canvas& c) {
  const std::int32_t y0 = 84;
  // Twelve 12-pixel cells in a row: 0 to 4 are balls and the shadow, 5 the guide ring, 6 to 8 the
  // orange trail and 9 to 11 the pink one.
  auto cellX = [](std::int32_t i) { return 96 + 12 * i; };
  const Rgb rim{10, 14, 36};
  Sphere(c, cellX(0) + 6.0, y0 + 6.0, 5.6, Rgb{210, 224, 255}, rim);            // main ball
  Sphere(c, cellX(1) + 6.0, y0 + 6.0, 5.6, Rgb{255, 190, 70}, Rgb{50, 24, 6});  // extra ball
  Disc(c, cellX(2) + 6.0, y0 + 6.0, 5.6, Rgb{18, 18, 30});  // shadow, half blended
  Sphere(c, cellX(3) + 6.0, y0 + 6.0, 5.6, Rgb{255, 70, 50}, Rgb{70, 8, 8}, 1.3);
  Sphere(c, cellX(4) + 6.0, y0 + 6.0, 5.6, Rgb{255, 110, 200}, Rgb{70, 8, 40}, 1.3);
  // Guide marker: a magenta ring around the main ball, open in the middle.
  for (std::int32_t y = 0; y < 12; ++y)
    for (std::int32_t x = 0; x < 12; ++x) {
      const double dx = x + 0.5 - 6.0, dy = y + 0.5 - 6.0;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > 6.0 || d < 4.2) continue;
      // Dark on both the outer and inner side of the band, so the bright ring stays visible on any
      // background.
      c.Set(cellX(5) + x, y0 + y, d > 5.3 || d < 4.7 ? Rgb{70, 10, 70} : Rgb{255, 110, 255});
    }
  static constexpr std::int32_t kTrail[3] = {256, 200, 140};
  for (std::int32_t j = 0; j < 3; ++j) {
    const double r = 5.8 - j * 0.6;
    // The 256-based levels become percentages for Scale: 256, 200 and 140 give 100, 78 and 54,
    // while the radius shrinks from 5.8 to 4.6.
    Glow(c, cellX(6 + j) + 6.0, y0 + 6.0, r, Scale(Rgb{255, 200, 140}, kTrail[j] * 100 / 256),
         Scale(Rgb{255, 60, 30}, kTrail[j] * 100 / 256), 14, 3.2);
    Glow(c, cellX(9 + j) + 6.0, y0 + 6.0, r, Scale(Rgb{255, 190, 240}, kTrail[j] * 100 / 256),
         Scale(Rgb{230, 50, 160}, kTrail[j] * 100 / 256), 14, 3.2);
  }
}

void Particles(Canvas& c) {
  static constexpr Rgb kSets[4][2] = {{{255, 255, 200}, {255, 170, 40}},
                                      {{255, 220, 150}, {255, 100, 30}},
                                      {{220, 255, 255}, {60, 180, 255}},
                                      {{200, 240, 255}, {90, 110, 255}}};
  // Row tops of the four colour sets; rows 76 to 79 between the second and third stay empty.
  static constexpr std::int32_t kRowY[4] = {64, 70, 80, 86};
  for (std::int32_t a = 1; a <= 16; ++a)
    for (std::int32_t s = 0; s < 4; ++s) {
      // a counts from 1, so the first cell starts at x = 320.
      const std::int32_t x0 = 314 + 6 * a, y0 = kRowY[s];
      // Age shrinks and dims the dot together: at a = 16 the radius is 1.44, which leaves a 2 x 2
      // block, and the brightness is 76 * 100 / 256 = 29 percent.
      const double r = 3.2 - a * 0.11;
      const std::int32_t fade = 256 - (a - 1) * 12;
      for (std::int32_t y = 0; y < 6; ++y)
        for (std::int32_t x = 0; x < 6; ++x) {
          const double dx = x + 0.5 - 3.0, dy = y + 0.5 - 3.0;
          const double d = std::sqrt(dx * dx + dy * dy);
          if (d > r) continue;
          const Rgb p =
              Mix(kSets[s][1], kSets[s][0], static_cast<std::int32_t>(256 * (1.0 - d / r)));
          c.Set(x0 + x, y0 + y, Scale(p, fade * 100 / 256));
        }
    }
}

// Walls: brushed steel with joints every 32 pixels.
constexpr Rgb kSteel{150, 162, 190};

Rgb SteelBand(std::int32_t d, std::int32_t w) {
  // d across the wall (0 = outer edge), lit from the upper left.
  const double t = (d + 0.5) / w;
  // A highlight centred 30% across the wall plus a steady darkening towards the far edge. For w =
  // 16, d = 4 gives a shade of about 1.08 and d = 13 about 0.34.
  const double shade = 0.55 + 0.6 * std::exp(-((t - 0.3) * (t - 0.3)) / 0.05) - 0.25 * t;
  // The shade may exceed 1, and converting a double above 255 to a byte is undefined, so the clamp
  // must stay if the steel colour is made brighter.
  Rgb p{static_cast<std::uint8_t>(std::clamp(kSteel.r * shade, 0.0, 255.0)),
        static_cast<std::uint8_t>(std::clamp(kSteel.g * shade, 0.0, 255.0)),
        static_cast<std::uint8_t>(std::clamp(kSteel.b * shade, 0.0, 255.0))};
  if (d == 0 || d == w - 1) p = Rgb{16, 18, 30};
  return p;
}

void Walls(Canvas& c) {
  // Top wall, 384 x 16.
  for (std::int32_t x = 0; x < 384; ++x)
    for (std::int32_t j = 0; j < 16; ++j) {
      Rgb p = SteelBand(j, 16);
      const std::int32_t m = x % 32;
      // Each joint is a dark column with a light one beside it. The outline rows 0 and 15 are left
      // out so that the wall's border runs on unbroken.
      if (m == 0 && j > 0 && j < 15) p = Scale(p, 45);
      if (m == 1 && j > 0 && j < 15) p = Lighten(p, 90);
      c.Set(x, 96 + j, p);
    }
  for (std::int32_t x = 16; x < 384; x += 32)
    Sphere(c, x + 0.0, 96 + 8.0, 2.2, kSteel, Rgb{20, 22, 34}, 0.8);
  // Side walls, 16 x 256 each; the right one mirrors the left.
  for (std::int32_t y = 0; y < 256; ++y)
    for (std::int32_t i = 0; i < 16; ++i) {
      Rgb p = SteelBand(i, 16);
      const std::int32_t m = y % 32;
      if (m == 0 && i > 0 && i < 15) p = Scale(p, 45);
      if (m == 1 && i > 0 && i < 15) p = Lighten(p, 90);
      c.Set(384 + i, 112 + y, p);
      // i = 0 lands on column 415, so the dark-to-light profile faces outwards on the right wall
      // too. The scaling to 88 puts that wall in slight shade but leaves its outline alone.
      c.Set(400 + 15 - i, 112 + y, i > 0 && i < 15 ? Scale(p, 88) : p);
    }
  for (std::int32_t y = 16; y < 256; y += 32) {
    Sphere(c, 384 + 8.0, 112 + y + 0.0, 2.2, kSteel, Rgb{20, 22, 34}, 0.8);
    Sphere(c, 400 + 8.0, 112 + y + 0.0, 2.2, kSteel, Rgb{20, 22, 34}, 0.8);
  }
  // Corners: bevelled boss plates.
  for (std::int32_t k = 0; k < 2; ++k) {
    const std::int32_t x0 = 384 + 16 * k;
    BevelBox(c, x0, 96, 16, 16, Scale(kSteel, 90), 2);
    Sphere(c, x0 + 8.0, 96 + 8.0, 4.0, Rgb{120, 170, 255}, Rgb{14, 20, 50}, 1.0);
  }
}

// Wallpaper strips: dark, quiet patterns that repeat every 32 rows.
void Strip(Canvas& c, std::int32_t p) {
  const std::int32_t y0 = 112 + 32 * p;
  for (std::int32_t y = 0; y < 32; ++y)
    for (std::int32_t x = 0; x < 384; ++x) {
      Rgb px;
      switch (p) {
        case 0: {  // diagonal grid
          // Adding 384 keeps the remainder non-negative when y is larger than x; being a multiple
          // of 32, it does not move the lines.
          const bool line = (x + y) % 32 == 0 || (x - y + 384) % 32 == 0;
          const std::int32_t cx = std::abs((x + 16) % 32 - 16), cy = std::abs(y % 32 - 16);
          px = (cx + cy) < 16 ? Rgb{14, 22, 56} : Rgb{10, 16, 44};
          if (line) px = Rgb{34, 52, 110};
          // Brightens the crossings at multiples of 32, such as (0, 0); the crossings at (16, 16)
          // keep the line colour.
          if (line && (x + y) % 32 == 0 && y % 32 == 0) px = Rgb{90, 120, 200};
          break;
        }
        case 1: {  // dots on offset rows
          const std::int32_t cx = (x + (y / 16) * 8) % 16 - 8, cy = y % 16 - 8;
          px = Rgb{8, 30, 36};
          if (cx * cx + cy * cy < 10) px = Rgb{20, 70, 80};
          if (cx * cx + cy * cy < 4) px = Rgb{36, 100, 110};
          break;
        }
        case 2: {  // bricks
          // Alternate courses shift by 24, half of the 48-pixel brick. Eight bricks fill the
          // 384-pixel width and two courses the 32 rows, so the pattern closes on itself both
          // ways.
          const std::int32_t row = y / 16, off = row % 2 ? 24 : 0;
          const std::int32_t bx = (x + off) % 48, by = y % 16;
          px = Mix(Rgb{46, 20, 56}, Rgb{30, 12, 38}, by * 16);
          if (bx == 0 || by == 0) px = Rgb{14, 6, 18};
          if (bx == 1 || by == 1) px = Rgb{64, 32, 76};
          break;
        }
        case 3: {  // circuit traces
          px = Rgb{6, 26, 14};
          const std::int32_t gx = x % 64, gy = y % 32;
          if (gy == 8 && gx < 40) px = Rgb{20, 80, 40};
          if (gx == 40 && gy >= 8 && gy <= 24) px = Rgb{20, 80, 40};
          if (gy == 24 && gx >= 40) px = Rgb{20, 80, 40};
          // A second, dimmer trace uses the same 64 x 32 period moved by half in both directions,
          // which fills the gaps left by the first.
          const std::int32_t hx = (x + 32) % 64, hy = (y + 16) % 32;
          if (hy == 4 && hx > 8 && hx < 30) px = Rgb{14, 56, 30};
          if (hx == 30 && hy >= 4 && hy <= 12) px = Rgb{14, 56, 30};
          if ((gx - 40) * (gx - 40) + (gy - 8) * (gy - 8) <= 4) px = Rgb{40, 130, 70};
          if ((gx - 40) * (gx - 40) + (gy - 8) * (gy - 8) <= 1) px = Rgb{6, 26, 14};
          break;
        }
        case 4: {  // waves
          // One cycle per 48 columns and per 32 rows, so the shading meets itself at all four
          // edges.
          const double wv = std::sin((x / 48.0 + y / 32.0) * 2.0 * kPi) * 0.5 + 0.5;
          px = Mix(Rgb{40, 8, 14}, Rgb{70, 18, 28}, static_cast<std::int32_t>(wv * 256));
          // The crest is a line that sways by 4 rows and appears twice in the strip: at x = 12 the
          // offset is +4, which lights rows 12 and 28. Adding 32 keeps the remainder non-negative
          // when the offset is -4.
          if ((y + static_cast<std::int32_t>(std::lround(std::sin(x / 48.0 * 2.0 * kPi) * 4.0)) +
               32) %
                  16 ==
              0)
            px = Rgb{96, 32, 44};
          break;
        }
        case 5: {  // soft checker tiles
          const bool odd = ((x / 32) + (y / 16)) % 2 != 0;
          px = odd ? Rgb{30, 34, 46} : Rgb{22, 26, 36};
          if (y % 16 == 0 || x % 32 == 0) px = Rgb{40, 46, 62};
          break;
        }
        case 6: {  // deep space
          px = Mix(Rgb{4, 6, 24}, Rgb{10, 10, 40}, (x * 256) / 384);
          break;
        }
        default: {  // diamond lattice
          const std::int32_t dx = std::abs(x % 32 - 16), dy = std::abs(y % 32 - 16);
          px = Rgb{36, 28, 10};
          // Two adjacent distances make the diamond outline thick enough to read as a continuous
          // line.
          if (dx + dy == 16 || dx + dy == 15) px = Rgb{70, 54, 20};
          if (dx + dy < 4) px = Rgb{56, 44, 16};
          break;
        }
      }
      c.Set(x, y0 + y, px);
    }
  if (p == 6) {
    // The stars go on after the pixel loop, which would otherwise paint over them.
    Lcg rng{777};
    for (std::int32_t k = 0; k < 60; ++k) {
      const std::int32_t sx = rng.Below(384), sy = rng.Below(32);
      const std::int32_t b = 60 + rng.Below(140);
      c.Set(sx, y0 + sy,
            Rgb{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b),
                static_cast<std::uint8_t>(std::min(255, b + 40))});
    }
  }
}

}  // namespace

Canvas PaintEffectSheet(const ArtSources&, const Fonts&) {
  Canvas c(kEffectSheetW, kEffectSheetH);
  for (std::int32_t f = 0; f < 8; ++f) Burst(c, f);
  for (std::int32_t f = 0; f < 4; ++f) {
    PaddleGun(c, f);
    Coin(c, f);
  }
  PaddlePieces(c);
  Shot(c);
  for (std::int32_t f = 0; f < 5; ++f) MuzzleFlash(c, f);
  Balls(c);
  Particles(c);
  Walls(c);
  for (std::int32_t p = 0; p < 8; ++p) Strip(c, p);
  // Key sample at (0, 0) and the blender's mask sample: both the key colour.
  c.Clear(0, 0);
  c.Clear(120, 8);
  return c;
}

}  // namespace artgen
