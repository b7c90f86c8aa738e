// Hfont sheet: the large chain digits in three colour phases and the big captions.
#include <algorithm>

#include "paint.h"
#include "sheets.h"

namespace artgen {

namespace {

// The look shared by the sheet's lettering: a two-pixel round outline, a shadow two pixels right
// and down, and the gloss row. The coverage threshold stays at its default of 1, so even faintly
// covered pixels count as ink.
TextStyle BigStyle(Rgb top, Rgb middle, Rgb bottom, Rgb outline) {
  TextStyle s;
  s.top = top;
  s.middle = middle;
  s.bottom = bottom;
  s.outline = outline;
  s.outlineRadius = 2;
  s.shadow = {10, 8, 16};
  s.shadowDx = 2;
  s.shadowDy = 2;
  s.glossLine = true;
  return s;
}

void LargeDigits(Canvas& c, const Fonts& fonts) {
  // The index is the digit row: phase r fills canvas rows 32 * r to 32 * r + 31, and ten 32-pixel
  // cells take up the full 320-pixel width.
  const TextStyle phases[3] = {
      BigStyle({255, 255, 230}, {255, 210, 50}, {240, 110, 20}, {50, 20, 4}),
      BigStyle({235, 255, 255}, {80, 220, 255}, {30, 110, 240}, {6, 20, 60}),
      BigStyle({255, 235, 255}, {255, 110, 220}, {190, 30, 150}, {50, 6, 40})};
  for (std::int32_t r = 0; r < 3; ++r)
    for (std::int32_t d = 0; d < 10; ++d) {
      const std::int32_t x = 32 * d, y = 32 * r;
      // The baseline at y + 28 leaves four rows below it, two for the outline and two for the
      // shadow. The em starts at 36 pixels, wider than the cell, and PlaceText narrows it to fit.
      PlaceText(c, fonts.sans, std::string(1, static_cast<char>('0' + d)), ClipRect{x, y, 32, 32},
                y + 28, 36, 33, y + 4, y + 28, phases[r]);
    }
}

void Banner(Canvas& c, const ArtSources& art, const Fonts& fonts) {
  // The banner slides right until its cell's left edge is at x 183 of the screen: a plate of
  // 65 units (of the cell's 136) then ends short of the item's stock number (x 248) and gauge.
  const std::int32_t x0 = 0, y0 = 96, w = 130, h = 24;
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      const double depth = RoundDepth(x, y, w, h, 11.0);
      if (depth < 0.0) continue;
      // The weight runs from 0 in row 0 to 256 in row 23; dividing by h instead of h - 1 would
      // stop it at 245.
      Rgb p = Mix(Rgb{30, 90, 170}, Rgb{10, 30, 80}, y * 256 / (h - 1));
      if (depth < 1.0)
        p = Rgb{8, 12, 34};
      else if (depth < 2.0)
        p = y < h / 2 ? Rgb{170, 220, 255} : Rgb{60, 120, 210};
      c.Set(x0 + x, y0 + y, p);
    }
  PlaceText(c, fonts.sans, art.Caption("banner.item"), ClipRect{x0 + 8, y0, w - 16, h}, y0 + 18, 20,
            17, y0 + 5, y0 + 18,
            BigStyle({255, 255, 255}, {255, 250, 170}, {255, 190, 40}, {20, 14, 30}));
}

void Caption(Canvas& c, const Fonts& fonts, const std::string& text, std::int32_t x, std::int32_t y,
             std::int32_t w, std::int32_t h, std::int32_t px, const TextStyle& style,
             Align align = kAlignCentre) {
  // Five rows from the baseline down stay free for outline and shadow. With y 128, h 32 and px 26
  // the baseline is row 155 and the gradient starts at row 136, since 26 * 3 / 4 is 19.
  const std::int32_t baseline = y + h - 5;
  PlaceText(c, fonts.sans, text, ClipRect{x, y, w, h}, baseline, px + 4, px, baseline - px * 3 / 4,
            baseline, style, 0, align);
}

void ChainPlate(Canvas& c, const ArtSources& art, const Fonts& fonts) {
  const std::int32_t x0 = 0, y0 = 236, w = 176, h = 20;
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      const double depth = RoundDepth(x, y, w, h, 6.0);
      if (depth < 0.0) continue;
      Rgb p = Mix(Rgb{24, 30, 70}, Rgb{8, 10, 30}, y * 256 / (h - 1));
      if (depth < 1.0)
        p = Rgb{6, 8, 20};
      else if (depth < 2.0)
        p = y < h / 2 ? Rgb{150, 170, 230} : Rgb{60, 70, 130};
      c.Set(x0 + x, y0 + y, p);
    }
  TextStyle s = BigStyle({255, 255, 255}, {255, 200, 120}, {255, 130, 50}, {30, 10, 4});
  s.outlineRadius = 1;
  s.shadowOn = false;
  // The text box covers x 4 to 103 of the 176-pixel plate, so the right part stays free of
  // lettering.
  PlaceText(c, fonts.sans, art.Caption("chain.plate"), ClipRect{x0 + 4, y0 + 2, 100, h - 2},
            y0 + 16, 11, 10, y0 + 8, y0 + 16, s, 1, kAlignLeft);
}

}  // namespace

// The painters use fixed areas that do not overlap: digits in rows 0 to 95, the banner from 96,
// captions from 128 to 223 and the chain plate from 236. A moved or enlarged cell has to be
// checked against its neighbours.
Canvas PaintHfontSheet(const ArtSources& art, const Fonts& fonts) {
  Canvas c(kHfontSheetW, kHfontSheetH);
  LargeDigits(c, fonts);
  Banner(c, art, fonts);
  Caption(c, fonts, art.Caption("result.first"), 0, 128, 152, 32, 26,
          BigStyle({255, 255, 255}, {120, 230, 255}, {40, 120, 255}, {6, 14, 50}), kAlignRight);
  Caption(c, fonts, art.Caption("result.second"), 0, 160, 192, 32, 26,
          BigStyle({255, 255, 230}, {255, 220, 60}, {250, 120, 20}, {50, 20, 4}), kAlignLeft);
  Caption(c, fonts, art.Caption("miss"), 160, 128, 160, 32, 26,
          BigStyle({255, 240, 230}, {255, 110, 80}, {210, 30, 30}, {50, 6, 6}));
  Caption(c, fonts, art.Caption("scatter"), 0, 192, 288, 32, 26,
          BigStyle({255, 255, 255}, {200, 210, 255}, {120, 110, 240}, {14, 10, 50}));
  ChainPlate(c, art, fonts);
  c.Clear(0, 0);
  return c;
}

}  // namespace artgen
