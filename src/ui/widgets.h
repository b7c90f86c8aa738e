// The pieces every menu screen is built from: the software pointer, menu items with their
// animated highlight and chip help, the framed panel, the scrolling tile background and the bar
// under a screen title. Positions are logical pixels unless a routine says cells.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "input/menu_pointer.h"


void ResetWidgets();

// Moves the pointer by this frame's mouse motion, or 2 pixels per held direction key in
// keyboard mode, and keeps it on the screen. First call of every menu scene.
void UpdatePointer();
// The pointer sprite in the CursorColor colour; its top-left corner is the hot spot. Last call of
// every menu scene.
void DrawPointer();
// True when the pointer is inside the item (one text line high); then draws the highlight and,
// for a non-empty help text, the chip help. help is the game's Japanese source text (UTF-8); the
// balloon shows it in the chosen language (Translate).
bool MenuItem(std::int32_t x, std::int32_t y, std::int32_t width, std::string_view help);
// The shimmering band over an item's 8 rows.
void DrawItemHighlight(std::int32_t x, std::int32_t y, std::int32_t width);
// Green level of frame-pixel row k (0..15) of the band in frame tick `tick`.
std::int32_t HighlightGreen(std::int32_t k, std::int32_t tick);
// A framed, darkened panel over the cells x1..x2-1, y1..y2-1.
void DrawFramedPanel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// The drifting tile background of the menu screens; advances tileScroll.
void DrawScrollingTiles();
// The bar under a screen title at y = 12: n strips, then the tail (8n + 68 pixels long).
void DrawHeaderBar(std::int32_t n);

// The captions of the three reverse stage types (settings.reverseMode 1..3).
constexpr std::array<std::string_view, 3> kReverseLabels{"[Reverse Type A]", "[Reverse Type B]",
                                                         "[Reverse Type C]"};
