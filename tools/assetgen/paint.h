// Shared painting shapes: bevels, shaded spheres, glows, lines and pixel-art stamps.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "canvas.h"

namespace artgen {

// Raised box: dark outline, light top-left edge, dark bottom-right edge, face gradient and gloss.
void BevelBox(Canvas& c, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb base,
              std::int32_t edge = 1, bool outline = true);
// Sunken box: the edges of BevelBox swapped.
void InsetBox(Canvas& c, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb base);

// Lit sphere with a dark rim; coverage below half stays untouched (transparent), so edges are hard.
void Sphere(Canvas& c, double cx, double cy, double radius, Rgb base, Rgb rim,
            double specular = 1.0);
// Flat disc.
void Disc(Canvas& c, double cx, double cy, double radius, Rgb color);
// Soft glow for additive cells: brightness falls off to nothing at the radius; pixels dimmer
// than the cut stay transparent so that a keyed copy shows no dark halo.
void Glow(Canvas& c, double cx, double cy, double radius, Rgb core, Rgb outer,
          std::int32_t cut = 24, double gain = 1.6);
// Additive paint of a colour scaled by t/256 onto the pixel (transparent counts as black).
void AddLight(Canvas& c, std::int32_t x, std::int32_t y, Rgb color, std::int32_t t);

void Line(Canvas& c, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Rgb color);

// Pixel art: each character of the rows picks a colour from the palette; '.' and ' ' leave the
// pixel alone. Each art pixel becomes a scale x scale block.
void Stamp(Canvas& c, const std::vector<std::string>& rows, std::int32_t x, std::int32_t y,
           const std::map<char, Rgb>& palette, std::int32_t scale = 1);

// Depth of the pixel centre (x + 0.5, y + 0.5) inside a w x h rounded rectangle of corner
// radius r; negative outside.
double RoundDepth(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, double r);

// Pixel art whose '#' pixels are filled with a top-to-bottom gradient and ringed by a one-pixel
// outline (eight neighbours).
void StampOutlined(Canvas& c, const std::vector<std::string>& rows, std::int32_t x, std::int32_t y,
                   Rgb top, Rgb bottom, Rgb outline, std::int32_t scale = 1);

// Coverage mask (1 inside) of a polygon given in pixel coordinates relative to the w x h box,
// sampled 4 x 4 per pixel and thresholded at half.
std::vector<std::uint8_t> PolygonMask(std::int32_t w, std::int32_t h,
                                      const std::vector<std::pair<double, double>>& points);

// Ten variant colours for the blocks and item hues.
Rgb VariantColor(std::int32_t v);

}  // namespace artgen
