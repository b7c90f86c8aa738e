// Block sheet: ten kinds by ten variants in three shapes, hit flashes, cracks, the menu tile and
// the title logo.
#include <algorithm>
#include <cmath>

#include "paint.h"
#include "sheets.h"

namespace artgen {

namespace {

constexpr Rgb kBombBody{58, 60, 74};

// Hard blocks: five metal tints.
Rgb MetalColor(std::int32_t v) {
  static constexpr Rgb kMetals[5] = {
      {170, 176, 190}, {214, 176, 70}, {186, 116, 70}, {110, 118, 132}, {96, 132, 200}};
  // The clamp keeps the index inside the table for a variant outside 0..4.
  return kMetals[std::clamp(v, 0, 4)];
}

// A 2 x 2 stud lit from the top left: one bright pixel, two mid tones and a dark pixel diagonally
// opposite. (x, y) is its top left corner.
void Rivet(Canvas& c, std::int32_t x, std::int32_t y, Rgb base) {
  c.Set(x, y, Lighten(base, 200));
  c.Set(x + 1, y, Scale(base, 80));
  c.Set(x, y + 1, Scale(base, 80));
  c.Set(x + 1, y + 1, Scale(base, 35));
}

void Bomb(Canvas& c, double cx, double cy, double r, bool large) {
  Sphere(c, cx, cy, r, kBombBody, Rgb{14, 14, 20}, 0.9);
  // Fuse cap and fuse towards the top right, with a spark.
  const std::int32_t fx = static_cast<std::int32_t>(cx + r * 0.55);
  // Both coordinates are cut to whole pixels. For the large bomb of a 32 x 16 block at the origin,
  // r is 5.44 and the centre (15.5, 8.5), so the cap lands on (18, 3) and the spark on (20, 1).
  const std::int32_t fy = static_cast<std::int32_t>(cy - r * 0.85);
  c.Set(fx, fy, Rgb{150, 150, 160});
  c.Set(fx - 1, fy, Rgb{110, 110, 120});
  c.Set(fx + 1, fy - 1, Rgb{170, 120, 70});
  c.Set(fx + 2, fy - 2, Rgb{255, 240, 140});
  // The four direct neighbours of the spark pixel turn it into a small burst, which reaches one
  // pixel further up and right.
  if (large) {
    c.Set(fx + 3, fy - 2, Rgb{255, 160, 40});
    c.Set(fx + 2, fy - 3, Rgb{255, 160, 40});
    c.Set(fx + 1, fy - 2, Rgb{255, 210, 80});
    c.Set(fx + 2, fy - 1, Rgb{255, 210, 80});
  }
}

void Pips(Canvas& c, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
          std::int32_t count) {
  // Dice-like layouts on a 3 x 3 grid of the face, one pip per hit left.
  static constexpr std::int32_t kLayouts[6][9] = {{0},
                                                  {0, 0, 0, 0, 1, 0, 0, 0, 0},
                                                  {1, 0, 0, 0, 0, 0, 0, 0, 1},
                                                  {1, 0, 0, 0, 1, 0, 0, 0, 1},
                                                  {1, 0, 1, 0, 0, 0, 1, 0, 1},
                                                  {1, 0, 1, 0, 1, 0, 1, 0, 1}};
  // k runs row by row, so k % 3 is the column and k / 3 the row. On a 28 x 12 face the column
  // centres lie 1.5, 14 and 26.5 pixels from the left. count indexes the table directly and must
  // be 0..5.
  for (std::int32_t k = 0; k < 9; ++k) {
    if (kLayouts[count][k] == 0) continue;
    const double px = x + 1.5 + (w - 3) * (k % 3) / 2.0;
    const double py = y + 1.5 + (h - 3) * (k / 3) / 2.0;
    Sphere(c, px, py, 2.2, Rgb{255, 250, 230}, Rgb{30, 20, 40}, 0.6);
  }
}

// One block image at (x, y), w x h bitmap pixels.
void PaintBlock(Canvas& c, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                std::int32_t kind, std::int32_t variant) {
  // Kinds 0 to 8 take their colour from the variant. The default case uses the variant to choose
  // between two block types as well.
  const Rgb base = VariantColor(variant);
  // Face rectangle inside the outline and bevel.
  const std::int32_t fx = x + 2, fy = y + 2, fw = w - 4, fh = h - 4;
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  switch (kind) {
    case 0:
      BevelBox(c, x, y, w, h, base);
      break;
    case 1:  // diagonal gloss stripes
      BevelBox(c, x, y, w, h, base);
      // i + j is constant along a diagonal, so two of every six diagonals are brightened, by
      // 70/256 towards white.
      for (std::int32_t j = 0; j < fh; ++j)
        for (std::int32_t i = 0; i < fw; ++i)
          if ((i + j) % 6 < 2) c.Blend(fx + i, fy + j, Rgb{255, 255, 255}, 70);
      break;
    case 2: {  // a gem stud in the middle
      BevelBox(c, x, y, w, h, base);
      for (std::int32_t j = -3; j <= 3; ++j)
        for (std::int32_t i = -3; i <= 3; ++i) {
          // The distance |i| + |j| cuts a diamond out of the 7 x 7 square. The later tests
          // override the earlier shading: light or dark half first, then the dark rim at distance
          // 3, then one white glint.
          const std::int32_t d = std::abs(i) + std::abs(j);
          if (d > 3) continue;
          Rgb col = (i + j < 0) ? Lighten(base, 170) : Scale(base, 62);
          if (d == 3) col = Scale(base, 40);
          if (i == -1 && j == -1) col = Rgb{255, 255, 255};
          c.Set(static_cast<std::int32_t>(cx) + i, static_cast<std::int32_t>(cy) + j - 1 + 1, col);
        }
      break;
    }
    case 3:  // two layers: a raised inner plate on a darker block
      BevelBox(c, x, y, w, h, Scale(base, 70));
      // The plate is inset by 3 on each side, so a 32 x 16 block gets a 26 x 10 plate. It has to
      // follow the darker box, which would otherwise cover it.
      BevelBox(c, x + 3, y + 3, w - 6, h - 6, base, 1, true);
      break;
    case 4: {  // two sunken slots, one per hit
      BevelBox(c, x, y, w, h, base);
      // A square block counts as not taller than wide and gets vertical slots.
      const bool across = h > w;  // a vertical block gets horizontal slots
      for (std::int32_t k = 1; k <= 2; ++k) {
        if (across) {
          // The slots sit near one and two thirds of the height: 9 and 20 for a height of 32. A
          // dark line followed by a light one reads as a groove.
          const std::int32_t sy = y + h * k / 3 - 1;
          for (std::int32_t i = 4; i < w - 4; ++i) {
            c.Set(x + i, sy, Scale(base, 40));
            c.Set(x + i, sy + 1, Lighten(base, 110));
          }
        } else {
          const std::int32_t sx = x + w * k / 3 - 1;
          for (std::int32_t j = 4; j < h - 4; ++j) {
            c.Set(sx, y + j, Scale(base, 40));
            c.Set(sx + 1, y + j, Lighten(base, 110));
          }
        }
      }
      break;
    }
    case 5: {  // riveted band: three rivets
      BevelBox(c, x, y, w, h, Scale(base, 88));
      // For a height of 16 this is row 7. The band's edges then fall on rows 5 and 10, and a
      // two-pixel rivet on rows 7 and 8 is centred between them.
      const std::int32_t midY = y + h / 2 - 1;
      for (std::int32_t i = 2; i < w - 2; ++i) {
        c.Set(x + i, midY - 2, Scale(base, 55));
        c.Set(x + i, midY + 3, Lighten(base, 80));
      }
      if (w >= h) {
        // Subtracting the rivet's own width of 2 before dividing keeps the spacing even: a width
        // of 32 puts the rivets at 7, 15 and 22.
        for (std::int32_t k = 0; k < 3; ++k) Rivet(c, x + (w - 2) * (k + 1) / 4, midY, base);
      } else {
        for (std::int32_t k = 0; k < 3; ++k)
          Rivet(c, x + w / 2 - 1, y + (h - 2) * (k + 1) / 4, base);
      }
      break;
    }
    case 6: {  // armour plate: cross-hatch and corner rivets
      BevelBox(c, x, y, w, h, Scale(base, 80));
      // The two tests draw diagonals in opposite directions, four pixels apart. Adding 64, a
      // multiple of 4, keeps the second operand positive at these block sizes without moving the
      // pattern.
      for (std::int32_t j = 0; j < fh; ++j)
        for (std::int32_t i = 0; i < fw; ++i)
          if ((i + j) % 4 == 0 || (i - j + 64) % 4 == 0)
            c.Blend(fx + i, fy + j, Scale(base, 40), 90);
      // Rivets are two pixels wide, so the offsets 2 and w - 4 leave the same two-pixel margin on
      // both sides.
      Rivet(c, x + 2, y + 2, base);
      Rivet(c, x + w - 4, y + 2, base);
      Rivet(c, x + 2, y + h - 4, base);
      Rivet(c, x + w - 4, y + h - 4, base);
      break;
    }
    case 7: {  // large bomb on hazard stripes
      BevelBox(c, x, y, w, h, Scale(base, 75));
      for (std::int32_t j = 0; j < fh; ++j)
        for (std::int32_t i = 0; i < fw; ++i)
          if ((i + j) % 6 < 3) c.Blend(fx + i, fy + j, Rgb{20, 16, 12}, 150);
      // The radius follows the shorter side, so the bomb has the same size in a wide, a tall and a
      // square block whose short sides are equal.
      Bomb(c, cx - 0.5, cy + 0.5, std::min(w, h) * 0.34, true);
      break;
    }
    case 8:  // small bomb on a plain light block
      BevelBox(c, x, y, w, h, Lighten(base, 50));
      Bomb(c, cx - 0.5, cy + 0.5, std::min(w, h) * 0.24, false);
      break;
    default:
      // Variants 0..4 are metal. Variants 5..9 reuse the first five variant colours as a tint and
      // show 1..5 pips, so variant 7 has tint 2 and three pips.
      if (variant <= 4) {  // hard block: braced metal
        const Rgb metal = MetalColor(variant);
        BevelBox(c, x, y, w, h, metal, 2);
        // The two tests trace the face's diagonals by scaling the column to the height: on a 28 x
        // 12 face, column 14 meets row 6. The max avoids a division by zero on a face without
        // width.
        for (std::int32_t j = 0; j < fh; ++j)
          for (std::int32_t i = 0; i < fw; ++i)
            if (i * fh / std::max(1, fw) == j || (fw - 1 - i) * fh / std::max(1, fw) == j)
              c.Set(fx + i, fy + j, Scale(metal, 62));
        Rivet(c, x + 2, y + 2, metal);
        Rivet(c, x + w - 4, y + 2, metal);
        Rivet(c, x + 2, y + h - 4, metal);
        Rivet(c, x + w - 4, y + h - 4, metal);
      } else {  // multi-hit block: dark crystal with one pip per hit
        const Rgb stone = Mix(Rgb{64, 56, 110}, VariantColor(variant - 5), 60);
        BevelBox(c, x, y, w, h, stone, 1);
        // The pips are laid out on the face rectangle, which keeps their centres clear of the
        // bevel.
        Pips(c, fx, fy, fw, fh, variant - 4);
      }
      break;
  }
}

void FlashImage(Canvas& c, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  BevelBox(c, x, y, w, h, Rgb{255, 246, 200});
  // Repaints the inside of the box and leaves its two-pixel frame visible.
  c.FillGradientV(x + 2, y + 2, w - 4, h - 4, Rgb{255, 255, 255}, Rgb{255, 250, 220});
}

// Cracks: dark fissures with a light lip, branching from an impact point; more branches the
// fewer hits are left.
void Crack(Canvas& c, std::int32_t x, std::int32_t y, std::int32_t kind, std::int32_t hitsLeft,
           std::int32_t severity) {
  constexpr double kTwoPi = 6.28318530717958647692;
  // Seeding from kind and hitsLeft gives each crack cell its own pattern and the same one on every
  // run. Adding, removing or reordering Below calls changes the drawn cracks.
  Lcg rng{static_cast<std::uint32_t>(kind * 97 + hitsLeft * 13 + 5)};
  // The impact point lies between 5.5 and 9.5 on both axes, close to the middle of the 16 x 16
  // cell.
  const double ox = 5.5 + rng.Below(5), oy = 5.5 + rng.Below(5);
  // Severity 1 gives two branches of up to 6 to 8 steps, severity 4 gives five of up to 12 to 14.
  const std::int32_t branches = 1 + severity;
  // The lip pass finds fissures by comparing pixels with dark, so dark must be a colour that Set
  // stores unchanged. These channels are bright enough not to be lifted.
  const Rgb dark{20, 16, 24}, lip{240, 240, 250};
  for (std::int32_t b = 0; b < branches; ++b) {
    // The branches start evenly spaced around the circle, and each is then turned by up to 0.99
    // radians.
    double angle = kTwoPi * b / branches + rng.Below(100) / 100.0;
    double px = ox, py = oy;
    const std::int32_t length = 4 + severity * 2 + rng.Below(3);
    for (std::int32_t k = 0; k < length; ++k) {
      // Each step bends by -0.30 to +0.29 radians, so the branch wanders without doubling back at
      // once.
      angle += (rng.Below(60) - 30) / 100.0;
      px += std::cos(angle);
      py += std::sin(angle);
      const std::int32_t ix = static_cast<std::int32_t>(px), iy = static_cast<std::int32_t>(py);
      // A branch ends at the cell's border. Widening adds at most one pixel, sideways for steep
      // steps and downwards for flat ones, so nothing passes column or row 15 into the next cell.
      if (ix < 1 || iy < 1 || ix > 14 || iy > 14) break;
      c.Set(x + ix, y + iy, dark);
      // The first steps are wide, the tips thin.
      if (k < length / 2)
        c.Set(x + ix + (std::abs(std::sin(angle)) > 0.7 ? 1 : 0),
              y + iy + (std::abs(std::sin(angle)) > 0.7 ? 0 : 1), dark);
    }
  }
  // Light lips below and right of every fissure pixel.
  for (std::int32_t j = 14; j >= 1; --j)
    for (std::int32_t i = 14; i >= 1; --i)
      if (c.Opaque(x + i - 1, y + j - 1) && !c.Opaque(x + i, y + j) &&
          c.Get(x + i - 1, y + j - 1) == dark)
        c.Set(x + i, y + j, lip);
  // A chip knocked out at the impact point.
  c.Set(x + static_cast<std::int32_t>(ox), y + static_cast<std::int32_t>(oy), Rgb{10, 8, 12});
}

void MenuTile(Canvas& c) {
  const std::int32_t x0 = 320, y0 = 240;
  static constexpr Rgb kTints[3] = {{30, 42, 96}, {26, 36, 84}, {36, 48, 106}};
  // This colour stays visible as the joints, because bricks skip their first row and column.
  c.FillRect(x0, y0, 80, 80, Rgb{12, 16, 40});
  for (std::int32_t row = 0; row < 5; ++row) {
    // Odd rows shift by half a brick for the running bond.
    const std::int32_t off = (row % 2) * 20;
    for (std::int32_t n = -1; n < 2; ++n) {
      const Rgb tint = kTints[(row + n + 3) % 3];
      for (std::int32_t j = 1; j < 16; ++j)
        for (std::int32_t i = 1; i < 40; ++i) {
          const std::int32_t bx = off + 40 * n + i;
          // Wraps a brick that crosses one side edge to the other, so the tile repeats sideways
          // without a seam. The second modulo handles negative positions: -39 becomes 41.
          const std::int32_t px = ((bx % 80) + 80) % 80;
          Rgb col = Mix(Lighten(tint, 24), Scale(tint, 86), j * 256 / 15);
          if (j == 1 || i == 1) col = Lighten(tint, 60);
          // Tested last, so the dark edge wins over the light one where they meet in a corner.
          if (j == 15 || i == 39) col = Scale(tint, 60);
          c.Set(x0 + px, y0 + row * 16 + j, col);
        }
    }
  }
}

void Logo(Canvas& c, const ArtSources& art, const Fonts& fonts) {
  const std::int32_t x0 = 240, y0 = 352, w = 272, h = 128;
  const ClipRect box{x0, y0, w, h};
  // Brick row under the name.
  for (std::int32_t i = 0; i < 8; ++i)
    PaintBlock(c, x0 + 8 + 32 * i, y0 + 100, 32, 16, i % 3 == 2 ? 3 : 0, (i * 3 + 1) % 9);
  const std::string& name = art.Caption("logo");
  Coverage cov;
  std::int32_t l = 0, t = 0, r = 0, b = 0;
  // Takes the largest size whose ink is at most 260 pixels wide. If none fits, the last one tried,
  // 21, is used.
  for (std::int32_t px = 86; px > 20; --px) {
    cov = fonts.sans.RenderLine(name, px, 82, -1);
    cov.InkBounds(l, t, r, b);
    if (r - l + 12 <= w) break;
  }
  // Centres the ink with room for outline and extrusion. Ink 260 wide starts at x0 + 4 and ends at
  // x0 + 264; five pixels of extrusion and two of outline bring it to x0 + 271, still inside the
  // box.
  const std::int32_t left = x0 + (w - (r - l) - 8) / 2 - l + 2;
  const std::int32_t top = y0 + 86 - cov.baseline;
  const std::int32_t inkTop = top + t, inkBottom = top + b;
  // Extrusion down and to the right, then the face.
  TextStyle deep;
  deep.shadowOn = false;
  deep.outlineRadius = 2;
  deep.outline = {8, 10, 40};
  // The farthest layer goes first so that nearer ones cover it. The colour brightens from k = 5,
  // the plain dark blue, to k = 1, which is 200/256 of the way to the lighter one.
  for (std::int32_t k = 5; k >= 1; --k) {
    deep.top = deep.middle = deep.bottom = Mix(Rgb{20, 40, 120}, Rgb{50, 90, 200}, (5 - k) * 50);
    PaintText(c, cov, left + k, top + k, inkTop, inkBottom, deep, box);
  }
  TextStyle face;
  face.shadowOn = false;
  face.outlineRadius = 2;
  face.outline = {10, 14, 50};
  face.top = {255, 255, 255};
  face.middle = {130, 220, 255};
  face.bottom = {40, 100, 240};
  face.glossLine = true;
  PaintText(c, cov, left, top, inkTop, inkBottom, face, box);
  // A ball bouncing off the bricks, with its trail.
  for (std::int32_t k = 3; k >= 1; --k)
    Sphere(c, x0 + 258 - 7.0 * k, y0 + 14 + 9.0 * k, 5.5 - k,
           Mix(Rgb{230, 236, 255}, Rgb{60, 110, 220}, k * 70), Rgb{14, 20, 60}, 0.4);
  // Painted after the trail so that the ball covers its nearest ghost.
  Sphere(c, x0 + 260, y0 + 10, 6.5, Rgb{230, 236, 255}, Rgb{14, 20, 60});
}

}  // namespace

Canvas PaintBlockSheet(const ArtSources& art, const Fonts& fonts) {
  Canvas c(kBlockSheetW, kBlockSheetH);
  // Fills three grids, with kind across and variant down: 32 x 16 blocks from (0, 0), 16 x 32 from
  // (0, 160) and 16 x 16 from (160, 160).
  for (std::int32_t k = 0; k < 10; ++k)
    for (std::int32_t v = 0; v < 10; ++v) {
      PaintBlock(c, 32 * k, 16 * v, 32, 16, k, v);
      PaintBlock(c, 16 * k, 160 + 32 * v, 16, 32, k, v);
      PaintBlock(c, 160 + 16 * k, 160 + 16 * v, 16, 16, k, v);
    }
  FlashImage(c, 256, 320, 32, 16);
  FlashImage(c, 288, 320, 16, 32);
  FlashImage(c, 256, 336, 16, 16);
  static constexpr std::int32_t kMaxHits[10] = {1, 1, 1, 2, 2, 3, 4, 1, 1, 5};
  for (std::int32_t k = 0; k < 10; ++k)
    for (std::int32_t hits = 1; hits <= 5; ++hits) {
      // Kinds with one hit, and blocks with all their hits left, have no damage and get no crack
      // cell.
      const std::int32_t damage = kMaxHits[k] - hits;
      if (damage <= 0) continue;
      // Severity 1..4 from the share of hits already taken.
      const std::int32_t severity = 1 + damage * 4 / kMaxHits[k];
      // Columns run leftwards with the hits left, from x = 224 for one to x = 176 for four. The
      // cells must still be transparent, since the lip pass only fills unpainted pixels.
      Crack(c, 240 - 16 * hits, 320 + 16 * k, k, hits, std::min(severity, 4));
    }
  MenuTile(c);
  Logo(c, art, fonts);
  return c;
}

}  // namespace artgen
