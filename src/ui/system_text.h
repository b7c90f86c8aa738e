// Japanese text lines drawn with the system font onto the frame (the pause screen's stage
// comments). The chip help balloons use the same renderer and colours.
#pragma once

#include <cstdint>
#include <string_view>

// One UTF-8 line at logical (x, y) in the ChipFont font, 24 frame pixels high: a grey shadow two
// frame pixels to the right, then the white text.
void DrawJapaneseText(std::string_view text, std::int32_t x, std::int32_t y);
// Finds and opens the ChipFont font at start-up, so no frame waits for fontconfig.
void PrepareJapaneseText();
