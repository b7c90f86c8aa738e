/*
 * Supplies the pointer, the hit tests and the decoration that menu scenes share. A scene moves the
 * pointer first, paints its background and panels, then asks MenuItem, which compares the pointer
 * with a rectangle and draws the highlight and help itself; the pointer sprite goes on top at the
 * end. Pointer position and tile scroll stay in widgets from frame to frame. The highlight doubles
 * its logical coordinates to reach single frame pixels.
 */
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/translation.h"
#include "base/wrap.h"
#include "game/scene.h"
#include "input/input.h"
#include "render/blender.h"
#include "render/draw.h"
#include "render/surface.h"
#include "render/text.h"
#include "settings/settings.h"

namespace {

constexpr std::int32_t kScreenWidth = 320;
constexpr std::int32_t kScreenHeight = 240;
constexpr std::int32_t kItemHeight = 8;
constexpr std::int32_t kCursorColors = 3;

constexpr Rect kPanelTopLeft{0, 104, 8, 112};
constexpr Rect kPanelTopRight{8, 104, 16, 112};
constexpr Rect kPanelBottomLeft{0, 112, 8, 120};
constexpr Rect kPanelBottomRight{8, 112, 16, 120};
constexpr Rect kPanelTop{16, 104, 24, 112};
constexpr Rect kPanelBottom{16, 112, 24, 120};
constexpr Rect kPanelLeft{24, 104, 32, 112};
constexpr Rect kPanelRight{24, 112, 32, 120};
constexpr Rect kHeaderStrip{8, 124, 16, 128};
constexpr Rect kHeaderTail{16, 124, 84, 128};
constexpr Rect kBackgroundTile{160, 120, 200, 160};

// Holds the result within 0..size - 1: position 310 plus 50 on a width of 320 gives 319.
std::int32_t MovePointer(std::int32_t position, std::int32_t delta, std::int32_t size) {
  // 64-bit: a huge motion count must not wrap around before the clamp.
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(position) + delta, 0, size - 1));
}

}  // namespace

void ResetWidgets() { widgets = WidgetState{}; }

void UpdatePointer() {
  std::int32_t dx;
  std::int32_t dy;
  if (settings.keyboardMode) {
    const auto signs = ReadAxisSigns();
    dx = 2 * signs[0];
    dy = 2 * signs[1];
  } else {
    const auto axes = ReadAxes();
    dx = axes[0];
    dy = axes[1];
  }
  // A game controller moves the pointer in either control.
  dx += PadPointerStepX();
  dy += PadPointerStepY();
  widgets.pointerX = MovePointer(widgets.pointerX, dx, kScreenWidth);
  widgets.pointerY = MovePointer(widgets.pointerY, dy, kScreenHeight);
}

void DrawPointer() {
  // A colour outside the three pictures (an edited settings file) shows the first one.
  const std::int32_t c =
      settings.cursorColor >= 0 && settings.cursorColor < kCursorColors ? settings.cursorColor : 0;
  // The pictures are 14 by 22 and stand 16 apart, so colour 2 is cut from x 112 to 126.
  DrawSprite(fontSheet, widgets.pointerX, widgets.pointerY, Rect{80 + 16 * c, 48, 94 + 16 * c, 70});
}

bool MenuItem(std::int32_t x, std::int32_t y, std::int32_t width, std::string_view help) {
  const std::int32_t px = widgets.pointerX;
  const std::int32_t py = widgets.pointerY;
  // Right and bottom edges are excluded: x 16 with width 40 covers 16 to 55, so a neighbour
  // starting at 56 cannot match at the same time.
  const bool inside = x <= px && px < x + width && y <= py && py < y + kItemHeight;
  if (inside) {
    DrawItemHighlight(x, y, width);
    if (!help.empty()) DrawChipHelp(Translate(help), x, y);
  }
  return inside;
}

std::int32_t HighlightGreen(std::int32_t k, std::int32_t tick) {
  // The lower half mirrors the upper one.
  const std::int32_t row = k < 8 ? k : 15 - k;
  // The level stays within 0..192 and repeats every 32 ticks. Row 0 gives 192 at tick 0 and 0 at
  // tick 16; row 7 gives 7 at tick 0, so the band is dark where row 0 is bright.
  const double angle = (2 * row + tick) * std::numbers::pi / 16;
  return 96 + static_cast<std::int32_t>(std::nearbyint(96 * std::cos(angle)));
}

void DrawItemHighlight(std::int32_t x, std::int32_t y, std::int32_t width) {
  // Frame-pixel rows, not logical ones: each half of a logical row has its own level.
  for (std::int32_t k = 0; k < 16; ++k) {
    const auto green = static_cast<std::uint32_t>(HighlightGreen(k, scene.frameTick32));
    // BlendRect takes frame pixels, hence the doubling: an item at y 56 covers frame rows 112 to
    // 127.
    const Rect row{2 * x, 2 * y + k, 2 * x + 2 * width, 2 * y + k + 1};
    // The lowest colour byte stays at 255 and the green level fills the byte above it, so level
    // 192 gives 49407.
    BlendRect(frameSurface, row, blendAdd, 255 + green * 256);
  }
}

void DrawFramedPanel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const std::int32_t left = 8 * x1;
  const std::int32_t top = 8 * y1;
  const std::int32_t right = 8 * x2;
  const std::int32_t bottom = 8 * y2;
  // The fill begins 2 pixels in, and the edge pieces drawn over it are 3 pixels deep, so no gap is
  // left between them.
  const Rect interior{left + 2, top + 2, right - 2, bottom - 2};
  if (settings.visualEffect) {
    BlendRectWrapper(frameSurface, interior, blendHalf, 0);
  } else {
    FillRectWrapper(frameSurface, interior, frameColours.blackPixel);
  }
  DrawSprite(fontSheet, left, top, kPanelTopLeft);
  DrawSprite(fontSheet, left, bottom - 8, kPanelBottomLeft);
  DrawSprite(fontSheet, right - 8, top, kPanelTopRight);
  DrawSprite(fontSheet, right - 8, bottom - 8, kPanelBottomRight);
  // Edge pieces fill the cells between the corners: x1 = 1 and x2 = 39 give columns 2 to 37. A
  // panel two cells wide gets none here.
  for (std::int32_t c = x1 + 1; c <= x2 - 2; ++c) {
    DrawSprite(fontSheet, 8 * c, top, kPanelTop);
    DrawSprite(fontSheet, 8 * c, bottom - 8, kPanelBottom);
  }
  for (std::int32_t r = y1 + 1; r <= y2 - 2; ++r) {
    DrawSprite(fontSheet, left, 8 * r, kPanelLeft);
    DrawSprite(fontSheet, right - 8, 8 * r, kPanelRight);
  }
}

void DrawScrollingTiles() {
  const std::int32_t o = widgets.tileScroll / 2;
  // Seven rows and nine columns still cover the screen at the largest offset, 39: they reach 241
  // and 321 pixels.
  for (std::int32_t j = 0; j <= 6; ++j) {
    for (std::int32_t i = 0; i <= 8; ++i) {
      DrawOpaque(blockSheet, 40 * i - o, 40 * j - o, kBackgroundTile);
    }
  }
  // The offset moves one pixel every two frames. A count of 80 would be a shift of one whole 40
  // pixel tile, which looks the same as 0, so the restart does not show.
  WrapAdd(widgets.tileScroll, 1, 80, 0);
}

void DrawHeaderBar(std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) DrawSprite(fontSheet, 8 * i, 12, kHeaderStrip);
  DrawSprite(fontSheet, 8 * n, 12, kHeaderTail);
}
