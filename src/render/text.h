// Bitmap text in the 40 x 30 grid of 8 x 8 cells, from the font sheet.
#pragma once

#include <cstdint>
#include <string_view>

void DrawText(std::string_view text, std::int32_t column, std::int32_t row);
void DrawTextRight(std::string_view text, std::int32_t column, std::int32_t row);
void DrawNumber(std::int32_t value, std::int32_t column, std::int32_t row);
void DrawTallNumber(std::int32_t value, std::int32_t column, std::int32_t row);
void DrawTime(std::int32_t column, std::int32_t row, std::int32_t timeMs);
// text is UTF-8; the balloon is sized by its length in Shift-JIS bytes (two per full-width
// character), as the game measures it. Anchor in logical units.
void DrawChipHelp(std::string_view text, std::int32_t x, std::int32_t y);
