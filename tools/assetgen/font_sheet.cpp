// Font sheet: the character cells, digits, pointer, panel captions, window frame and markers.
#include <array>
#include <cmath>
#include <vector>

#include "paint.h"
#include "sheets.h"

namespace artgen {

namespace {

// Menu and panel text: white going to pale blue, dark navy outline, soft shadow.
TextStyle CellStyle() {
  TextStyle s;
  s.top = {255, 255, 255};
  s.middle = {236, 244, 255};
  s.bottom = {150, 196, 255};
  s.outline = {14, 18, 52};
  s.shadow = {10, 10, 24};
  return s;
}

TextStyle CaptionStyle(Rgb top, Rgb bottom) {
  TextStyle s;
  s.top = Lighten(top, 120);
  s.middle = top;
  s.bottom = bottom;
  s.outline = {12, 14, 40};
  s.shadow = {8, 8, 20};
  s.glossLine = true;
  return s;
}

// Cell characters. A bold sans hinted on an em wider than it is tall fills the 16-pixel cell the
// way a bitmap font would (capitals 11 to 13 pixels wide, cap height 11, baseline on row 12); the
// few glyphs still too wide get a narrower em of their own. The narrow letters take the
// monospaced face's serifed forms so they hold their cell instead of leaving a gap. Coverage is
// thresholded to hard pixels: the fill meets only the outline, never the key.
constexpr std::int32_t kCellEmHeight = 15;
constexpr std::int32_t kCellEmWidth = 22;
constexpr std::int32_t kCellBaseline = 12;  // first row below the ink of capitals
constexpr std::int32_t kCellInkMax = 13;    // fill columns 1..13; outline 0..14, shadow 15
constexpr std::uint8_t kCellThreshold = 110;

bool NarrowLetter(std::int32_t code) {
  return code == 'I' || code == 'J' || code == 'i' || code == 'j' || code == 'l';
}

// Transparent pockets the outline and shadow close off would show as specks of background inside
// a letter; they take the outline colour, so every glyph is one solid plate.
void CloseEnclosedPockets(Canvas& c, std::int32_t x0, std::int32_t y0, Rgb colour) {
  std::array<bool, 256> outside{};
  std::vector<std::int32_t> stack;
  auto push = [&](std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= 16 || y >= 16) return;
    const std::int32_t i = y * 16 + x;
    if (outside[i] || c.Opaque(x0 + x, y0 + y)) return;
    outside[i] = true;
    stack.push_back(i);
  };
  for (std::int32_t k = 0; k < 16; ++k) {
    push(k, 0);
    push(k, 15);
    push(0, k);
    push(15, k);
  }
  while (!stack.empty()) {
    const std::int32_t i = stack.back();
    stack.pop_back();
    const std::int32_t x = i % 16, y = i / 16;
    push(x + 1, y);
    push(x - 1, y);
    push(x, y + 1);
    push(x, y - 1);
  }
  for (std::int32_t i = 0; i < 256; ++i)
    if (!outside[i] && !c.Opaque(x0 + i % 16, y0 + i / 16)) c.Set(x0 + i % 16, y0 + i / 16, colour);
}

void Character(Canvas& c, const Fonts& fonts, std::int32_t code) {
  const std::int32_t x = ((code - 32) % 16) * 16;
  const std::int32_t y = ((code - 32) / 16) * 16;
  const ClipRect cell{x, y, 16, 16};
  const bool narrow = NarrowLetter(code);
  const FontFace& face = narrow ? fonts.mono : fonts.sans;
  // The monospaced dots of i and j sit above the cap height; one pixel less em keeps them inside.
  const std::int32_t emHeight = code == 'i' || code == 'j' ? kCellEmHeight - 1 : kCellEmHeight;
  Coverage cov;
  std::int32_t l = 0, t = 0, r = 0, b = 0;
  for (std::int32_t w = kCellEmWidth; w >= emHeight / 2; --w) {
    cov = face.RenderGlyph(static_cast<std::uint32_t>(code), w, emHeight);
    for (std::uint8_t& a : cov.alpha) a = a >= kCellThreshold ? 255 : 0;
    cov.InkBounds(l, t, r, b);
    if (r - l <= kCellInkMax) break;
  }
  const std::int32_t left = x + 1 + (kCellInkMax - (r - l)) / 2;
  PaintText(c, cov, left - l, y + kCellBaseline - cov.baseline, y + 1, y + kCellBaseline,
            CellStyle(), cell);
  CloseEnclosedPockets(c, x, y, CellStyle().outline);
}

// The menu item marker: a small glossy ball, the game's own bullet.
void ItemMarker(Canvas& c, std::int32_t x, std::int32_t y) {
  Sphere(c, x + 7.5, y + 8.0, 4.6, Rgb{255, 190, 40}, Rgb{70, 30, 8});
}

// The reverse-type marker: a magenta diamond split by a bright mirror line.
void ReverseMarker(Canvas& c, std::int32_t x, std::int32_t y) {
  for (std::int32_t j = 0; j < 13; ++j)
    for (std::int32_t i = 0; i < 13; ++i) {
      const std::int32_t d = std::abs(i - 6) + std::abs(j - 6);
      if (d > 6) continue;
      Rgb col = j < 6 ? Rgb{255, 130, 230} : Rgb{190, 40, 170};
      if (d == 6) col = Rgb{50, 8, 50};
      if (j == 6 && d < 6) col = Rgb{255, 240, 255};
      c.Set(x + 1 + i, y + 2 + j, col);
    }
}

// Theme arrows: a cyan triangle pointing left (previous) or right (next).
void ThemeArrow(Canvas& c, std::int32_t x, std::int32_t y, bool right) {
  for (std::int32_t j = 0; j < 13; ++j) {
    const std::int32_t half = 6 - std::abs(j - 6);  // 0..6..0
    const std::int32_t len = half * 2;              // width of this row of the triangle
    for (std::int32_t i = 0; i <= len; ++i) {
      const bool edge = i >= len - 1 || i == 0 || j == 0 || j == 12;
      Rgb col = Mix(Rgb{190, 250, 255}, Rgb{20, 150, 220}, j * 256 / 12);
      if (edge) col = Rgb{8, 30, 60};
      const std::int32_t px = right ? x + 2 + i : x + 14 - i;
      c.Set(px, y + 1 + j, col);
    }
  }
}

// A tiny brick for code 127.
void MiniBrick(Canvas& c, std::int32_t x, std::int32_t y) {
  BevelBox(c, x + 2, y + 4, 12, 8, Rgb{90, 150, 255});
}

void TallDigit(Canvas& c, const Fonts& fonts, std::int32_t d) {
  const std::int32_t x = 16 * d, y = 96;
  TextStyle s;
  s.top = {255, 252, 220};
  s.middle = {255, 214, 64};
  s.bottom = {232, 112, 20};
  s.outline = {48, 18, 6};
  s.shadow = {20, 8, 4};
  s.glossLine = true;
  PlaceText(c, fonts.sans, std::string(1, static_cast<char>('0' + d)), ClipRect{x, y, 16, 32},
            y + 28, 19, 30, y + 6, y + 28, s);
}

void SmallDigit(Canvas& c, const Fonts& fonts, std::int32_t d) {
  const std::int32_t x = 8 * d, y = 128;
  TextStyle s;
  s.top = {255, 255, 255};
  s.middle = {255, 250, 190};
  s.bottom = {255, 196, 60};
  s.outline = {40, 20, 8};
  s.shadowOn = false;
  PlaceText(c, fonts.mono, std::string(1, static_cast<char>('0' + d)), ClipRect{x, y, 8, 16},
            y + 13, 11, 15, y + 3, y + 13, s);
}

// The menu pointer: an arrow with a notched tail, outlined, lit along its left edge.
void Pointer(Canvas& c, std::int32_t i) {
  static constexpr Rgb kBody[3] = {{255, 214, 36}, {40, 214, 255}, {136, 250, 56}};
  const Rgb body = kBody[i];
  const std::int32_t x0 = 160 + 32 * i, y0 = 96, w = 28, h = 44;
  const std::vector<std::pair<double, double>> arrow = {
      {2.5, 2.0}, {2.5, 32.0}, {9.5, 25.5}, {15.0, 38.0}, {20.5, 35.5}, {15.0, 23.5}, {24.5, 23.5}};
  const auto fill = PolygonMask(w, h, arrow);
  auto in = [&](std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < w && y < h && fill[static_cast<std::size_t>(y) * w + x] != 0;
  };
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      if (in(x, y)) {
        Rgb p = Mix(Lighten(body, 90), Scale(body, 80), y * 256 / 40);
        if (!in(x - 1, y) || !in(x, y - 1))
          p = Lighten(body, 200);  // lit edge
        else if (!in(x + 1, y) || !in(x, y + 1))
          p = Scale(body, 55);  // shaded edge
        c.Set(x0 + x, y0 + y, p);
        continue;
      }
      bool near = false;
      for (std::int32_t dy = -2; dy <= 2 && !near; ++dy)
        for (std::int32_t dx = -2; dx <= 2 && !near; ++dx)
          if (dx * dx + dy * dy <= 5) near = in(x + dx, y + dy);
      if (near) c.Set(x0 + x, y0 + y, Rgb{12, 12, 22});
    }
}

void TinyDigits(Canvas& c, const ArtSources& art) {
  for (std::int32_t d = 0; d < 10; ++d)
    StampOutlined(c, art.StampRows("tiny" + std::to_string(d)), 176 + 8 * d + 1, 176 + 1,
                  Rgb{255, 255, 255}, Rgb{170, 230, 255}, Rgb{10, 20, 40});
}

void Caption(Canvas& c, const Fonts& fonts, const std::string& text, std::int32_t x, std::int32_t y,
             std::int32_t w, const TextStyle& style, Align align = kAlignCentre) {
  PlaceText(c, fonts.sans, text, ClipRect{x, y, w, 16}, y + 12, 15, 13, y + 2, y + 12, style, 0,
            align);
}

// Window frame: a six-pixel rounded band (outline, light, two mid, dark, outline) around a panel
// whose interior the game darkens separately.
Rgb FrameBand(std::int32_t depth) {
  static constexpr Rgb kBand[6] = {{10, 16, 44},   {190, 224, 255}, {96, 150, 236},
                                   {70, 118, 210}, {34, 60, 140},   {10, 16, 44}};
  return kBand[depth];
}

void FrameCorner(Canvas& c, std::int32_t x, std::int32_t y, bool flipX, bool flipY) {
  constexpr double kR = 7.0;
  for (std::int32_t j = 0; j < 16; ++j)
    for (std::int32_t i = 0; i < 16; ++i) {
      const double px = i + 0.5, py = j + 0.5;
      double depth;
      if (px < kR && py < kR)
        depth = kR - std::sqrt((kR - px) * (kR - px) + (kR - py) * (kR - py));
      else
        depth = std::min(px < kR ? 99.0 : py, py < kR ? 99.0 : px);
      if (px >= kR && py >= kR) depth = std::min(px, py);
      if (depth < 0.0 || depth >= 6.0) continue;
      const std::int32_t di = static_cast<std::int32_t>(depth);
      const std::int32_t tx = flipX ? 15 - i : i;
      const std::int32_t ty = flipY ? 15 - j : j;
      // Light from the top-left: bands facing away are a little darker.
      Rgb col = FrameBand(di);
      if ((flipX || flipY) && di >= 1 && di <= 3) col = Scale(col, flipX && flipY ? 72 : 86);
      c.Set(x + tx, y + ty, col);
    }
  // A small gem on the corner.
  Sphere(c, x + (flipX ? 12.5 : 3.5), y + (flipY ? 12.5 : 3.5), 2.6, Rgb{255, 210, 70},
         Rgb{60, 30, 6}, 0.8);
}

void FrameEdge(Canvas& c, std::int32_t x, std::int32_t y, bool vertical, bool far) {
  for (std::int32_t d = 0; d < 6; ++d) {
    Rgb col = FrameBand(d);
    if (far && d >= 1 && d <= 3) col = Scale(col, 86);
    for (std::int32_t k = 0; k < 16; ++k) {
      const std::int32_t off = far ? 15 - d : d;
      if (vertical)
        c.Set(x + off, y + k, col);
      else
        c.Set(x + k, y + off, col);
    }
  }
}

void ChipColumns(Canvas& c) {
  // Body: outline, light border, navy fill, lower border, outline.
  for (std::int32_t j = 0; j < 26; ++j) {
    Rgb col = Mix(Rgb{28, 48, 120}, Rgb{12, 24, 72}, j * 256 / 25);
    if (j == 0 || j == 25) col = Rgb{8, 12, 30};
    if (j == 1) col = Rgb{150, 200, 255};
    if (j == 24) col = Rgb{90, 140, 230};
    c.Set(64, 208 + j, col);
    c.Set(65, 208 + j, col);
    c.Set(66, 208 + j, Rgb{10, 10, 16});
    c.Set(67, 208 + j, Rgb{10, 10, 16});
  }
}

void ItemCursor(Canvas& c, std::int32_t f) {
  static constexpr std::int32_t kInset[4] = {0, 1, 2, 1};
  const std::int32_t x0 = 128 + 32 * f, y0 = 208;
  const std::int32_t o = kInset[f];
  const Rgb gold = Mix(Rgb{255, 200, 40}, Rgb{255, 255, 230}, f * 70);
  const Rgb outline{40, 20, 4};
  for (std::int32_t corner = 0; corner < 4; ++corner) {
    const bool fx = corner & 1, fy = corner & 2;
    // L-shaped bracket, 3 pixels thick with the outline.
    for (std::int32_t a = 0; a < 10; ++a)
      for (std::int32_t b = 0; b < 4; ++b) {
        const bool edge = b == 0 || b == 3 || a == 0 || a == 9;
        const Rgb col = edge ? outline : (b == 1 ? Lighten(gold, 120) : gold);
        const std::int32_t hx = o + a, hy = o + b;  // horizontal arm
        const std::int32_t vx = o + b, vy = o + a;  // vertical arm
        c.Set(x0 + (fx ? 31 - hx : hx), y0 + (fy ? 31 - hy : hy), col);
        if (a >= 3) c.Set(x0 + (fx ? 31 - vx : vx), y0 + (fy ? 31 - vy : vy), col);
      }
  }
}

void SelectionArrow(Canvas& c, const ArtSources& art, std::int32_t f) {
  static constexpr std::int32_t kShift[4] = {0, 1, 2, 1};
  const Rgb body = Mix(Rgb{255, 190, 30}, Rgb{255, 240, 120}, f * 64);
  const std::map<char, Rgb> palette = {
      {'o', Rgb{40, 16, 4}}, {'h', Rgb{255, 255, 220}}, {'m', body}, {'s', Rgb{210, 100, 10}}};
  Stamp(c, art.StampRows("arrow"), 192 + 16 * f + kShift[f], 240 + 1, palette, 2);
}

void RuleStrip(Canvas& c) {
  const std::int32_t y = 248;
  for (std::int32_t x = 0; x < 168; ++x) {
    // Even brightness through the repeatable middle, fading out over the tail.
    std::int32_t k = 256;
    if (x >= 72) k = 256 - (x - 72) * 200 / 96;
    c.Set(x, y + 5, Scale(Rgb{190, 226, 255}, 30 + k * 70 / 256));
    c.Set(x, y + 6, Scale(Rgb{70, 130, 230}, 30 + k * 70 / 256));
    c.Set(x, y + 7, Rgb{10, 20, 50});
  }
  // Start cap: a small bright diamond.
  for (std::int32_t j = 0; j < 7; ++j)
    for (std::int32_t i = 0; i < 9; ++i) {
      const std::int32_t d = std::abs(i - 4) + std::abs(j - 3) * 4 / 3;
      if (d > 4) continue;
      c.Set(2 + i, y + 1 + j,
            d == 4 ? Rgb{10, 20, 50} : (j < 3 ? Rgb{220, 245, 255} : Rgb{80, 160, 255}));
    }
}

}  // namespace

Canvas PaintFontSheet(const ArtSources& art, const Fonts& fonts) {
  Canvas c(kFontSheetW, kFontSheetH);
  for (std::int32_t code = 33; code < 127; ++code) {
    const std::int32_t x = ((code - 32) % 16) * 16;
    const std::int32_t y = ((code - 32) / 16) * 16;
    if (code == 125)
      ItemMarker(c, x, y);
    else if (code == 124)
      ReverseMarker(c, x, y);
    else if (code == 95)
      ThemeArrow(c, x, y, false);
    else if (code == 96)
      ThemeArrow(c, x, y, true);
    else
      Character(c, fonts, code);
  }
  MiniBrick(c, 240, 80);
  for (std::int32_t d = 0; d < 10; ++d) {
    TallDigit(c, fonts, d);
    SmallDigit(c, fonts, d);
  }
  for (std::int32_t i = 0; i < 3; ++i) Pointer(c, i);
  Caption(c, fonts, art.Caption("chain.hits"), 80, 128, 66,
          CaptionStyle(Rgb{255, 176, 40}, Rgb{220, 70, 20}));
  Caption(c, fonts, art.Caption("gauge.bonus"), 0, 144, 96,
          CaptionStyle(Rgb{255, 226, 60}, Rgb{240, 120, 20}));
  Caption(c, fonts, art.Caption("gauge.bonus"), 96, 144, 96,
          CaptionStyle(Rgb{255, 140, 200}, Rgb{210, 40, 120}));
  Caption(c, fonts, art.Caption("panel.extra"), 192, 144, 64,
          CaptionStyle(Rgb{170, 255, 90}, Rgb{40, 190, 40}));
  const TextStyle panel = CaptionStyle(Rgb{140, 210, 255}, Rgb{60, 120, 240});
  Caption(c, fonts, art.Caption("panel.score"), 0, 160, 96, panel, kAlignLeft);
  Caption(c, fonts, art.Caption("panel.time"), 96, 160, 160, panel, kAlignLeft);
  Caption(c, fonts, art.Caption("panel.balls"), 0, 176, 80, panel, kAlignLeft);
  Caption(c, fonts, art.Caption("panel.stage"), 80, 176, 96, panel, kAlignLeft);
  TinyDigits(c, art);
  Caption(c, fonts, art.Caption("loading"), 0, 192, 256, CellStyle());
  FrameCorner(c, 0, 208, false, false);
  FrameCorner(c, 16, 208, true, false);
  FrameCorner(c, 0, 224, false, true);
  FrameCorner(c, 16, 224, true, true);
  FrameEdge(c, 32, 208, false, false);
  FrameEdge(c, 32, 224, false, true);
  FrameEdge(c, 48, 208, true, false);
  FrameEdge(c, 48, 224, true, true);
  ChipColumns(c);
  for (std::int32_t f = 0; f < 4; ++f) {
    ItemCursor(c, f);
    SelectionArrow(c, art, f);
  }
  RuleStrip(c);
  c.Clear(0, 0);  // the key sample: the space character's cell stays empty
  return c;
}

}  // namespace artgen
