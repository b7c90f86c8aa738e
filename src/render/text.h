// Bitmap text in the 40 x 30 grid of 8 x 8 cells, from the font sheet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

void DrawText(std::string_view text, std::int32_t column, std::int32_t row);
void DrawTextRight(std::string_view text, std::int32_t column, std::int32_t row);
void DrawNumber(std::int32_t value, std::int32_t column, std::int32_t row);
void DrawTallNumber(std::int32_t value, std::int32_t column, std::int32_t row);
void DrawTime(std::int32_t column, std::int32_t row, std::int32_t timeMs);
// text is UTF-8; the balloon is sized by its length in Shift-JIS bytes (two per full-width
// character), as the game measures it. Anchor in logical units.
void DrawChipHelp(std::string_view text, std::int32_t x, std::int32_t y);

// Bytes the UTF-8 text takes in Shift-JIS: ASCII and half-width katakana (U+FF61..U+FF9F) one,
// any other character two. A byte that is not valid UTF-8 counts as one.
std::int32_t ShiftJisLength(std::string_view utf8);

struct TextState {
  std::string systemText;  // reused for the system-font calls, so a balloon drawn every frame
                           // does not allocate
};
extern TextState textState;
void ResetText();
