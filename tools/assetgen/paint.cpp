/*
 * Paints shapes straight onto a canvas the caller owns and keeps no state between calls. Spheres,
 * discs and polygon masks are sampled on a 4 x 4 grid inside each pixel and cut at half coverage,
 * which gives hard edges. Within a shape later writes replace earlier ones, so fills come first,
 * then edges, then highlights. Gloss and glow instead build on the colour already in the pixel, so
 * what lies below must be painted before them.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace artgen {

void BevelBox(Canvas& c, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb base,
              std::int32_t edge, bool outline) {
  const Rgb dark = Scale(base, 30);
  const Rgb light = Lighten(base, 150);
  const Rgb shade = Scale(base, 58);
  std::int32_t o = outline ? 1 : 0;
  if (outline) {
    c.FillRect(x, y, w, h, dark);
  }
  // The outline takes one pixel from each side, so a 16 x 16 box leaves a 14 x 14 face for the
  // gradient and the edges.
  const std::int32_t ix = x + o, iy = y + o, iw = w - 2 * o, ih = h - 2 * o;
  c.FillGradientV(ix, iy, iw, ih, Lighten(base, 60), Scale(base, 82));
  // Each pass draws one ring, a pixel further in than the last, over the gradient laid down
  // before.
  for (std::int32_t e = 0; e < edge; ++e) {
    for (std::int32_t i = e; i < iw - e; ++i) {
      c.Set(ix + i, iy + e, light);
      c.Set(ix + i, iy + ih - 1 - e, shade);
    }
    for (std::int32_t j = e; j < ih - e; ++j) {
      // The columns run after the rows and settle the shared corners: bottom left ends up shaded,
      // top right light.
      c.Set(ix + e, iy + j, j == ih - 1 - e ? shade : light);
      c.Set(ix + iw - 1 - e, iy + j, j == e ? light : shade);
    }
  }
  // Gloss on the upper part of the face.
  const std::int32_t fx = ix + edge, fy = iy + edge, fw = iw - 2 * edge, fh = ih - 2 * edge;
  // Covers the top two fifths of the face, fading by 8 a row: a face 14 high gets 5 rows with
  // weights 56, 48, 40, 32 and 24.
  for (std::int32_t j = 0; j < fh * 2 / 5; ++j)
    for (std::int32_t i = 0; i < fw; ++i) c.Blend(fx + i, fy + j, Rgb{255, 255, 255}, 56 - j * 8);
  // A bright corner glint.
  c.Set(ix + edge, iy + edge, Lighten(base, 220));
}

void InsetBox(Canvas& c, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb base) {
  c.FillGradientV(x, y, w, h, Scale(base, 70), base);
  for (std::int32_t i = 0; i < w; ++i) {
    c.Set(x + i, y, Scale(base, 40));
    c.Set(x + i, y + h - 1, Lighten(base, 110));
  }
  // Drawn after the rows, so the left column keeps its dark corner at the bottom and the right
  // column its light corner at the top.
  for (std::int32_t j = 0; j < h; ++j) {
    c.Set(x, y + j, Scale(base, 40));
    c.Set(x + w - 1, y + j, Lighten(base, 110));
  }
}

namespace {

// Counts how many of 16 sample points in the pixel lie within the circle. The result moves in
// steps of 1/16, so a threshold of 0.5 means at least 8 points.
double Coverage(double cx, double cy, double r, std::int32_t x, std::int32_t y) {
  std::int32_t in = 0;
  for (std::int32_t sy = 0; sy < 4; ++sy)
    for (std::int32_t sx = 0; sx < 4; ++sx) {
      const double px = x + (sx + 0.5) / 4.0 - cx;
      const double py = y + (sy + 0.5) / 4.0 - cy;
      if (px * px + py * py <= r * r) ++in;
    }
  return in / 16.0;
}

// Rounds and clamps before narrowing, since a highlight on a bright base goes past 255 and would
// wrap round to a dark value.
std::uint8_t Channel(double v) {
  return static_cast<std::uint8_t>(std::clamp(static_cast<std::int32_t>(std::lround(v)), 0, 255));
}

}  // namespace

void Sphere(Canvas& c, double cx, double cy, double radius, Rgb base, Rgb rim, double specular) {
  // Direction towards the light, close to unit length. As y grows downwards, the negative x and y
  // place it at the upper left, in front of the sphere.
  const double lx = -0.45, ly = -0.6, lz = 0.66;
  for (std::int32_t y = static_cast<std::int32_t>(cy - radius - 1); y <= cy + radius + 1; ++y)
    for (std::int32_t x = static_cast<std::int32_t>(cx - radius - 1); x <= cx + radius + 1; ++x) {
      const double cov = Coverage(cx, cy, radius, x, y);
      if (cov < 0.5) continue;
      const double nx = (x + 0.5 - cx) / radius;
      const double ny = (y + 0.5 - cy) / radius;
      // An edge pixel can pass the coverage test with its centre just outside the circle; the cap
      // keeps the square root below from going negative.
      const double d2 = std::min(1.0, nx * nx + ny * ny);
      const double nz = std::sqrt(1.0 - d2);
      const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
      // Blinn highlight with the viewer on the z axis.
      double hx = lx, hy = ly, hz = lz + 1.0;
      const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
      hx /= hl;
      hy /= hl;
      hz /= hl;
      const double spec = std::pow(std::max(0.0, nx * hx + ny * hy + nz * hz), 28.0) * specular;
      // Light bounced from below keeps the dark side from going flat.
      const double bounce = std::max(0.0, ny) * 0.25;
      const double k = 0.28 + 0.85 * diffuse + bounce;
      Rgb p{Channel(base.r * k + 255 * spec), Channel(base.g * k + 255 * spec),
            Channel(base.b * k + 255 * spec)};
      // Partly covered pixels take the rim strongly; full ones beyond about 0.9 of the radius (the
      // root of 0.82) take it weakly, which softens the step inwards.
      if (cov < 1.0 || d2 > 0.82) p = Mix(p, rim, cov < 1.0 ? 200 : 110);
      c.Set(x, y, p);
    }
}

void Disc(Canvas& c, double cx, double cy, double radius, Rgb color) {
  for (std::int32_t y = static_cast<std::int32_t>(cy - radius - 1); y <= cy + radius + 1; ++y)
    for (std::int32_t x = static_cast<std::int32_t>(cx - radius - 1); x <= cx + radius + 1; ++x)
      if (Coverage(cx, cy, radius, x, y) >= 0.5) c.Set(x, y, color);
}

void AddLight(Canvas& c, std::int32_t x, std::int32_t y, Rgb color, std::int32_t t) {
  if (!c.Inside(x, y) || t <= 0) return;
  // An unpainted pixel starts from the key colour, so the light is added to that and not to
  // whatever the canvas holds there.
  const Rgb base = c.Opaque(x, y) ? c.Get(x, y) : kKey;
  // Capping t at 256 keeps each product within the colour's own channel value, so the narrowing
  // cannot overflow: 200 at t = 128 adds 100.
  const Rgb add{static_cast<std::uint8_t>(color.r * std::min(t, 256) / 256),
                static_cast<std::uint8_t>(color.g * std::min(t, 256) / 256),
                static_cast<std::uint8_t>(color.b * std::min(t, 256) / 256)};
  const Rgb sum = Add(base, add);
  // A sum that would be taken for the key colour is not written; the pixel stays as it was.
  if (ReadsAsKey(sum)) return;
  c.Set(x, y, sum);
}

void Glow(Canvas& c, double cx, double cy, double radius, Rgb core, Rgb outer, std::int32_t cut,
          double gain) {
  for (std::int32_t y = static_cast<std::int32_t>(cy - radius - 1); y <= cy + radius + 1; ++y)
    for (std::int32_t x = static_cast<std::int32_t>(cx - radius - 1); x <= cx + radius + 1; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double d = std::sqrt(dx * dx + dy * dy) / radius;
      if (d >= 1.0) continue;
      const double fall = (1.0 - d) * (1.0 - d);
      const Rgb col = Mix(outer, core, static_cast<std::int32_t>(256 * (1.0 - d)));
      // Light falls with the square of the distance left to the radius. Halfway out with gain 1.6,
      // 0.25 * 256 * 1.6 gives t = 102; within about a fifth of the radius t passes 256 and is
      // capped, which makes a flat bright core.
      const std::int32_t t = static_cast<std::int32_t>(fall * 256 * gain);
      const std::int32_t lum = std::max({col.r, col.g, col.b}) * std::min(t, 256) / 256;
      // The cut applies to unpainted pixels only; opaque ones take even faint light, so a glow
      // over artwork fades smoothly.
      if (lum < cut && !c.Opaque(x, y)) continue;
      AddLight(c, x, y, col, t);
    }
}

// Integer Bresenham for all directions, both end points included. From (0,0) to (3,1) it sets
// (0,0), (1,0), (2,1) and (3,1).
void Line(Canvas& c, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
          Rgb color) {
  const std::int32_t dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const std::int32_t dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  std::int32_t err = dx + dy;
  for (;;) {
    c.Set(x0, y0, color);
    if (x0 == x1 && y0 == y1) break;
    // Doubled once before both tests, so a diagonal step judges x and y by the same error although
    // the first branch changes it.
    const std::int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Stamp(Canvas& c, const std::vector<std::string>& rows, std::int32_t x, std::int32_t y,
           const std::map<char, Rgb>& palette, std::int32_t scale) {
  for (std::size_t j = 0; j < rows.size(); ++j)
    for (std::size_t i = 0; i < rows[j].size(); ++i) {
      const auto it = palette.find(rows[j][i]);
      // No character is special here: a dot or blank is skipped because the palette has no entry
      // for it.
      if (it == palette.end()) continue;
      c.FillRect(x + static_cast<std::int32_t>(i) * scale, y + static_cast<std::int32_t>(j) * scale,
                 scale, scale, it->second);
    }
}

double RoundDepth(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, double r) {
  const double px = x + 0.5, py = y + 0.5;
  // How far the centre lies past the lines through the corner centres; zero along the straight
  // sides.
  const double qx = std::max({r - px, px - (w - r), 0.0});
  const double qy = std::max({r - py, py - (h - r), 0.0});
  // Only in a corner square are both positive, and there the depth is measured from the arc. In a
  // 10 x 10 box with r = 3, pixel (0,0) gives 3 - 3.54 = -0.54, while (0,5) is 0.5 deep.
  if (qx > 0.0 && qy > 0.0) return r - std::sqrt(qx * qx + qy * qy);
  return std::min({px, w - px, py, h - py});
}

void StampOutlined(Canvas& c, const std::vector<std::string>& rows, std::int32_t x, std::int32_t y,
                   Rgb top, Rgb bottom, Rgb outline, std::int32_t scale) {
  const std::int32_t h = static_cast<std::int32_t>(rows.size()) * scale;
  auto ink = [&](std::int32_t px, std::int32_t py) {
    // Must precede the division: with scale 2, -1 / 2 truncates to 0 and would read the first row
    // or column as ink.
    if (px < 0 || py < 0) return false;
    const std::size_t j = static_cast<std::size_t>(py / scale);
    const std::size_t i = static_cast<std::size_t>(px / scale);
    return j < rows.size() && i < rows[j].size() && rows[j][i] == '#';
  };
  std::int32_t w = 0;
  for (const auto& r : rows) w = std::max(w, static_cast<std::int32_t>(r.size()) * scale);
  // Runs one pixel beyond the art on each side, where the outline of border ink falls. The ring is
  // one canvas pixel wide at any scale.
  for (std::int32_t py = -1; py <= h; ++py)
    for (std::int32_t px = -1; px <= w; ++px) {
      if (ink(px, py)) {
        // Reaches weight 256 on the last pixel row: with h = 9, row 4 gets 128. A height of 1
        // would divide by zero, so it takes the top colour.
        c.Set(x + px, y + py, Mix(top, bottom, h > 1 ? py * 256 / (h - 1) : 0));
        continue;
      }
      bool near = false;
      for (std::int32_t dy = -1; dy <= 1 && !near; ++dy)
        for (std::int32_t dx = -1; dx <= 1 && !near; ++dx) near = ink(px + dx, py + dy);
      if (near) c.Set(x + px, y + py, outline);
    }
}

std::vector<std::uint8_t> PolygonMask(std::int32_t w, std::int32_t h,
                                      const std::vector<std::pair<double, double>>& points) {
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(w) * h, 0);
  auto inside = [&](double px, double py) {
    bool in = false;
    // Even-odd test over the edges, each joining a point to the one before it and the first to the
    // last. With no points the loop does not run and the mask stays 0.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto [xi, yi] = points[i];
      const auto [xj, yj] = points[j];
      // The strict comparison counts a vertex shared by two edges once, and it skips level edges,
      // so yj - yi is not zero when the division runs.
      if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      std::int32_t n = 0;
      for (std::int32_t sy = 0; sy < 4; ++sy)
        for (std::int32_t sx = 0; sx < 4; ++sx) n += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
      mask[static_cast<std::size_t>(y) * w + x] = n >= 8 ? 1 : 0;
    }
  return mask;
}

Rgb VariantColor(std::int32_t v) {
  static constexpr Rgb kColors[10] = {
      {226, 44, 52},  {246, 128, 28}, {238, 206, 36}, {132, 214, 40}, {28, 170, 76},
      {30, 190, 214}, {44, 96, 226},  {132, 66, 216}, {222, 62, 168}, {196, 202, 214},
  };
  // Out-of-range numbers take the nearest end: -3 gives the first colour, 12 the last.
  return kColors[std::clamp(v, 0, 9)];
}

}  // namespace artgen
