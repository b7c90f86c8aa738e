// Gauge sheet: item charge, duration and small bars, the row frames, the ten-step bar and the
// seven item icons.
#include <algorithm>
#include <cmath>

#include "paint.h"
#include "sheets.h"

namespace artgen {

// Paints the sheet of gauge graphics: per-item bars, two empty frames, a ten-step bar and seven
// item icons. PaintGaugeSheet loops over the items and passes each index to the bar painters,
// which turn it into a colour through ItemColor and into a row position, so one table tints an
// item's bars and badge alike. Badge must run before Emblem, since it fills the same 32 x 32 cell.
// An index outside 0 to 6 is clamped to the nearest colour, but the sheet positions are computed
// from the index unchecked.
Rgb ItemColor(std::int32_t item) {
  static constexpr Rgb kColors[7] = {{255, 84, 44},   {56, 196, 255}, {84, 226, 76}, {250, 80, 220},
                                     {150, 110, 255}, {255, 214, 48}, {60, 230, 200}};
  return kColors[std::clamp(item, 0, 6)];
}

namespace {

constexpr Rgb kWell{12, 16, 34};  // the dark inside of every frame
constexpr Rgb kRim{8, 10, 26};

void ChargeBar(Canvas& c, std::int32_t i) {
  const Rgb col = ItemColor(i);
  const std::int32_t y = 16 * i;
  // One segment per charge point (4 pixels), a one-pixel gap between segments.
  for (std::int32_t x = 0; x < 80; ++x) {
    // Leaves the fourth column of every segment unpainted, so the 80 pixels hold 20 segments of 3
    // visible columns.
    if (x % 4 == 3) continue;
    for (std::int32_t j = 4; j < 12; ++j) {
      // Rows 4 to 11 map to weights 0 to 256, hence the division by 7. TenStepBar uses the same
      // rows and ramp.
      Rgb p = Mix(Lighten(col, 150), Scale(col, 70), (j - 4) * 256 / 7);
      if (j == 5) p = Lighten(col, 200);
      c.Set(x, y + j, p);
    }
  }
}

void DurationBar(Canvas& c, std::int32_t i) {
  const Rgb col = ItemColor(i);
  const std::int32_t x0 = 80, y = 16 * i;
  for (std::int32_t x = 0; x < 176; ++x) {
    // A mark closes each 16-pixel section, giving 11 sections over the 176 columns. It darkens
    // just the coloured rows, so the rim above and below stays continuous.
    const bool tick = x % 16 == 15;
    for (std::int32_t j = 6; j < 12; ++j) {
      Rgb p;
      if (j == 6 || j == 11)
        p = kRim;
      else if (j == 7)
        p = Lighten(col, 190);
      else
        p = Mix(col, Scale(col, 60), (j - 8) * 256 / 3);
      if (tick && j > 6 && j < 11) p = Scale(p, 70);
      c.Set(x0 + x, y + j, p);
    }
  }
}

void SmallBar(Canvas& c, std::int32_t i) {
  const Rgb col = ItemColor(i);
  const std::int32_t y = 112 + 8 * i;
  for (std::int32_t x = 0; x < 80; ++x)
    for (std::int32_t j = 1; j < 7; ++j) {
      // The four inner rows run the full ramp with weights 0, 85, 170 and 256. Rows 0 and 7 of the
      // 8-pixel cell stay empty and separate the stacked bars.
      Rgb p = j == 1 || j == 6 ? kRim : Mix(Lighten(col, 140), Scale(col, 70), (j - 2) * 256 / 3);
      if (x % 10 == 9 && j > 1 && j < 6) p = Scale(p, 65);
      c.Set(x, y + j, p);
    }
}

// A metal frame with rounded ends around a dark well.
void RowFrame(Canvas& c, std::int32_t x0, std::int32_t y0, std::int32_t w, double radius) {
  for (std::int32_t x = 0; x < w; ++x)
    for (std::int32_t y = 0; y < 16; ++y) {
      // Depth counts inwards from the rounded outline and is negative outside it, so the corners
      // stay unpainted. One-pixel bands then build the frame: rim, two metal bands lit on the
      // upper half and shaded on the lower, rim again, and the well from depth 4 inwards. A radius
      // of 8 on this 16-pixel height gives fully round ends.
      const double depth = RoundDepth(x, y, w, 16, radius);
      if (depth < 0.0) continue;
      Rgb p;
      if (depth < 1.0)
        p = kRim;
      else if (depth < 2.0)
        p = y < 8 ? Rgb{210, 222, 240} : Rgb{96, 106, 136};
      else if (depth < 3.0)
        p = y < 8 ? Rgb{124, 140, 176} : Rgb{64, 72, 100};
      else if (depth < 4.0)
        p = kRim;
      else
        p = kWell;
      c.Set(x0 + x, y0 + y, p);
    }
}

void TenStepBar(Canvas& c) {
  const std::int32_t x0 = 176, y0 = 192;
  for (std::int32_t s = 0; s < 10; ++s) {
    // Ten steps need a division by 9 to reach the end colour: step 0 has weight 0, step 4 has 113
    // and step 9 has 256.
    const Rgb col = Mix(Rgb{255, 230, 60}, Rgb{255, 70, 40}, s * 256 / 9);
    for (std::int32_t i = 1; i < 7; ++i)
      for (std::int32_t j = 4; j < 12; ++j) {
        Rgb p = Mix(Lighten(col, 170), Scale(col, 70), (j - 4) * 256 / 7);
        if ((i == 1 || i == 6) && (j == 4 || j == 11)) continue;  // rounded pill corners
        // The shine stops one column short of each side, so it reads as a reflection within the
        // pill.
        if (j == 5 && i > 1 && i < 6) p = Lighten(col, 220);
        c.Set(x0 + 8 * s + i, y0 + j, p);
      }
  }
}

// Item icons: a glossy badge in the item's colour with a white emblem.
void Badge(Canvas& c, std::int32_t x0, std::int32_t y0, Rgb col) {
  for (std::int32_t y = 0; y < 32; ++y)
    for (std::int32_t x = 0; x < 32; ++x) {
      // The depth tests nest an almost black outline, a bevel that is light above and dark below,
      // and the body.
      const double depth = RoundDepth(x, y, 32, 32, 7.0);
      if (depth < 0.0) continue;
      Rgb p = Mix(Lighten(col, 70), Scale(col, 58), y * 256 / 31);
      if (depth < 1.0)
        p = Scale(col, 22);
      else if (depth < 2.0)
        p = y < 16 ? Lighten(col, 170) : Scale(col, 45);
      else if (y < 14)
        p = Mix(p, Rgb{255, 255, 255}, 60 - y * 4);
      c.Set(x0 + x, y0 + y, p);
    }
}

void Emblem(Canvas& c, std::int32_t x0, std::int32_t y0, std::int32_t item) {
  const Rgb white{255, 255, 255};
  const Rgb ink{20, 20, 40};
  // The emblem is centred on the 32 x 32 badge cell; helper shapes use this centre, while
  // rectangles count from the cell's corner.
  const double cx = x0 + 16, cy = y0 + 16;
  switch (item) {
    case 0: {  // power: a ball wrapped in flame
      const std::vector<std::pair<double, double>> flame = {{16, 2},  {19, 7},  {23, 9},  {25, 16},
                                                            {24, 23}, {19, 28}, {13, 28}, {8, 23},
                                                            {7, 16},  {9, 10},  {12, 11}, {13, 6}};
      const auto mask = PolygonMask(32, 32, flame);
      for (std::int32_t y = 0; y < 32; ++y)
        for (std::int32_t x = 0; x < 32; ++x) {
          if (mask[static_cast<std::size_t>(y) * 32 + x] == 0) continue;
          // The first two tests come before the mask lookups so that x - 1 and y - 1 cannot index
          // outside the mask. The x + 1 lookup relies on the flame ending at x = 25; a shape
          // touching column 31 would read into the next row.
          const bool edge = x == 0 || y == 0 ||
                            mask[static_cast<std::size_t>(y) * 32 + x - 1] == 0 ||
                            mask[static_cast<std::size_t>(y) * 32 + x + 1] == 0 ||
                            mask[static_cast<std::size_t>(y - 1) * 32 + x] == 0;
          c.Set(x0 + x, y0 + y,
                edge ? Rgb{110, 20, 6} : Mix(Rgb{255, 250, 170}, Rgb{255, 110, 20}, y * 256 / 28));
        }
      Sphere(c, cx, cy + 5, 6.0, Rgb{255, 80, 40}, Rgb{90, 14, 6}, 1.2);
      break;
    }
    case 1:  // three balls
      Sphere(c, cx, cy - 5, 5, white, ink);
      Sphere(c, cx - 6, cy + 5, 5, white, ink);
      Sphere(c, cx + 6, cy + 5, 5, white, ink);
      break;
    case 2: {  // wide paddle with arrows
      c.FillRect(x0 + 8, y0 + 14, 16, 5, ink);
      c.FillGradientV(x0 + 9, y0 + 15, 14, 3, white, Rgb{180, 200, 220});
      for (std::int32_t k = 0; k < 4; ++k) {
        // Column k is 2k + 1 pixels tall, so the tip is one pixel and the fourth column seven, and
        // the two triangles point away from the paddle.
        Line(c, x0 + 3 + k, y0 + 16 - k, x0 + 3 + k, y0 + 16 + k, white);
        Line(c, x0 + 28 - k, y0 + 16 - k, x0 + 28 - k, y0 + 16 + k, white);
      }
      break;
    }
    case 3:  // guide: ball, dotted path, paddle
      Sphere(c, cx, y0 + 8, 4.5, white, ink);
      for (std::int32_t k = 0; k < 4; ++k)
        c.FillRect(x0 + 15, y0 + 14 + 3 * k, 2, 2, Rgb{255, 230, 255});
      c.FillRect(x0 + 9, y0 + 25, 14, 3, white);
      break;
    case 4: {  // seven balls in a cluster
      static constexpr double kOff[7][2] = {{0, 0}, {-6, -5}, {6, -5}, {-8, 2},
                                            {8, 2}, {-3, 8},  {3, 8}};
      for (const auto& o : kOff) Sphere(c, cx + o[0], cy + o[1] - 1, 3.3, white, ink);
      break;
    }
    case 5:  // beam: a paddle with two guns firing
      c.FillRect(x0 + 4, y0 + 22, 24, 6, ink);
      c.FillGradientV(x0 + 5, y0 + 23, 22, 4, white, Rgb{150, 160, 190});
      for (std::int32_t k = 0; k < 2; ++k) {
        const std::int32_t bx = x0 + 7 + 16 * k;
        c.FillRect(bx - 1, y0 + 18, 4, 5, ink);
        c.FillRect(bx, y0 + 19, 2, 3, Rgb{200, 210, 230});
        c.FillRect(bx - 1, y0 + 3, 4, 13, ink);
        c.FillGradientV(bx, y0 + 4, 2, 11, white, Rgb{120, 230, 255});
        c.Set(bx - 2, y0 + 16, Rgb{255, 255, 200});
        c.Set(bx + 3, y0 + 16, Rgb{255, 255, 200});
        c.FillRect(bx, y0 + 16, 2, 2, Rgb{255, 255, 255});
      }
      break;
    default: {  // gauge bonus: a gauge with a plus
      c.FillRect(x0 + 5, y0 + 18, 22, 7, ink);
      for (std::int32_t k = 0; k < 5; ++k) c.FillRect(x0 + 6 + 4 * k, y0 + 19, 3, 5, white);
      // Both dark bars of the plus are laid down before the white ones. Finishing one arm at a
      // time would draw the second arm's outline across the first.
      c.FillRect(x0 + 13, y0 + 3, 6, 14, ink);
      c.FillRect(x0 + 9, y0 + 7, 14, 6, ink);
      c.FillRect(x0 + 14, y0 + 4, 4, 12, white);
      c.FillRect(x0 + 10, y0 + 8, 12, 4, white);
      break;
    }
  }
}

}  // namespace

Canvas PaintGaugeSheet(const ArtSources&, const Fonts&) {
  Canvas c(kGaugeSheetW, kGaugeSheetH);
  // The seven 16-pixel rows of the first two bars end at y = 112, where the small bars begin, so
  // an eighth item would make them collide.
  for (std::int32_t i = 0; i < 7; ++i) {
    ChargeBar(c, i);
    DurationBar(c, i);
    SmallBar(c, i);
    Badge(c, 32 * i, 224, ItemColor(i));
    Emblem(c, 32 * i, 224, i);
  }
  RowFrame(c, 0, 192, 96, 8.0);
  RowFrame(c, 96, 192, 80, 4.0);
  TenStepBar(c);
  return c;
}

}  // namespace artgen
