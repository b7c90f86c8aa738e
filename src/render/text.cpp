/*
 * Splits UTF-8 text into characters and draws their pictures from the font sheet, or hands the
 * text to the platform's system font for the help balloon. ShiftJisLength and DrawText both step
 * through the text with NextGlyph, so measured and drawn widths agree, which right alignment
 * relies on. Plain numbers need no string: DrawDigits places them digit by digit from the right.
 */
#include "render/text.h"

#include <cstdio>

#include "platform/platform.h"
#include "render/draw.h"
#include "render/sprite_tables.h"
#include "render/surface.h"
#include "settings/settings.h"

TextState textState;

void ResetText() { textState = TextState{}; }

namespace {

// One character of the text: its first byte and the cells it takes.
struct Glyph {
  std::uint8_t firstByte = 0;
  std::int32_t bytes = 1;
  std::int32_t cells = 1;
};

// Needs at < s.size(). A broken or cut-off sequence yields the default one byte and one cell, so
// callers keep advancing and resume at the next byte.
Glyph NextGlyph(std::string_view s, std::size_t at) {
  Glyph g;
  const std::uint8_t b = static_cast<std::uint8_t>(s[at]);
  g.firstByte = b;
  std::int32_t length = 0;
  std::uint32_t cp = 0;
  if (b < 0x80) {
    return g;
  } else if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    cp = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    cp = b & 0x0Fu;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    cp = b & 0x07u;
  } else {
    return g;  // a stray byte: one empty cell
  }
  if (at + static_cast<std::size_t>(length) > s.size()) return g;
  for (std::int32_t i = 1; i < length; ++i) {
    const std::uint8_t c = static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
    if ((c & 0xC0u) != 0x80u) return g;
    cp = (cp << 6) | (c & 0x3Fu);
  }
  g.bytes = length;
  // The bytes EF BD B1 give U+FF71, so three bytes take one cell; C3 A9 gives U+00E9, two bytes in
  // two cells.
  g.cells = (cp >= 0xFF61 && cp <= 0xFF9F) ? 1 : 2;
  return g;
}

void DrawGlyphAt(std::uint8_t b, std::int32_t column, std::int32_t row) {
  // Only bytes 32..127 have pictures; every other byte keeps its cell empty.
  if (b < 32 || b > 127) return;
  DrawSprite(fontSheet, column * 8, row * 8, FontCharRect(b));
}

// column is the cell just after the last digit: 120 at column 10 fills cells 9, 8 and 7 with 0, 2
// and 1. Zero still draws one digit.
template <class DigitRect>
void DrawDigits(std::int32_t value, std::int32_t column, std::int32_t row, DigitRect rect) {
  if (value < 0) return;  // no caller draws a negative number
  // 64 bits, since 10 * d reaches 10^10 for a ten-digit value.
  const std::int64_t n = value;
  std::int64_t d = 1;
  for (std::int32_t k = 1;; ++k) {
    const std::int32_t digit = static_cast<std::int32_t>((n % (10 * d)) / d);
    DrawSprite(fontSheet, 8 * column - 8 * k, 8 * row, rect(digit));
    if (n / (10 * d) == 0) break;
    d *= 10;
  }
}

}  // namespace

std::int32_t ShiftJisLength(std::string_view utf8) {
  std::int32_t n = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const Glyph g = NextGlyph(utf8, at);
    n += g.cells;
    at += static_cast<std::size_t>(g.bytes);
  }
  return n;
}

void DrawText(std::string_view text, std::int32_t column, std::int32_t row) {
  std::int32_t c = column;
  for (std::size_t at = 0; at < text.size();) {
    const Glyph g = NextGlyph(text, at);
    // Multi-byte characters draw nothing but still move the column on.
    if (g.bytes == 1) DrawGlyphAt(g.firstByte, c, row);
    c += g.cells;
    at += static_cast<std::size_t>(g.bytes);
  }
}

void DrawTextRight(std::string_view text, std::int32_t column, std::int32_t row) {
  DrawText(text, column - ShiftJisLength(text), row);
}

void DrawNumber(std::int32_t value, std::int32_t column, std::int32_t row) {
  DrawDigits(value, column, row, [](std::int32_t d) { return FontCharRect('0' + d); });
}

void DrawTallNumber(std::int32_t value, std::int32_t column, std::int32_t row) {
  DrawDigits(value, column, row, TallDigitRect);
}

// 83456 ms at column 20 reads 1'23"456: milliseconds in cells 17 to 19, seconds in 14 and 15,
// minutes ending in cell 12.
void DrawTime(std::int32_t column, std::int32_t row, std::int32_t timeMs) {
  char buffer[16];
  DrawText("'", column - 7, row);
  DrawText("\"", column - 4, row);
  std::snprintf(buffer, sizeof buffer, "%.3d", timeMs % 1000);
  DrawTextRight(buffer, column, row);
  std::snprintf(buffer, sizeof buffer, "%.2d", (timeMs / 1000) % 60);
  DrawTextRight(buffer, column - 4, row);
  DrawNumber(timeMs / 60000, column - 7, row);
}

void DrawChipHelp(std::string_view text, std::int32_t x, std::int32_t y) {
  if (!settings.chipHelp) return;
  const std::int32_t n = ShiftJisLength(text);
  std::int32_t b = y - 16;
  if (b < 0) b = 24;
  std::int32_t a = x;
  // With n = 20 the text is 120 units wide, so an x above 200 moves the balloon to 180.
  if (a + 6 * n > 320) a = 300 - 6 * n;
  // The shadow goes first so that the body covers where they overlap.
  BltWrapper(frameSurface, fontSheet, kChipHelpShadowColumnRect,
             {a + 1, b + 2, a + 6 * n + 3, b + 15});
  BltWrapper(frameSurface, fontSheet, kChipHelpBodyColumnRect, {a - 1, b, a + 6 * n + 1, b + 13});
  const std::int32_t textY = platform::systemInfo.isNt5OrLater ? 2 * b : 2 * b + 1;
  textState.systemText.assign(text);
  platform::Platform& p = platform::Current();
  // Grey text two pixels to the right, then white over it, gives the letters a shadow.
  p.DrawSystemText(frameSurface.View(), 2 * a + 2, textY, textState.systemText, settings.chipFont,
                   24, 96, 96, 96);
  p.DrawSystemText(frameSurface.View(), 2 * a, textY, textState.systemText, settings.chipFont, 24,
                   255, 255, 255);
}
