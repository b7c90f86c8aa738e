// Where every picture sits on the sprite sheets, in logical units. Drawing code takes its source
// rectangles from here and never repeats the layout arithmetic.
#pragma once

#include <array>
#include <cstdint>

#include "render/surface.h"

constexpr Rect CellAt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  return {x, y, x + w, y + h};
}

// ---- font sheet ----

// Character c (32..127) of the 8 x 8 text font.
constexpr Rect FontCharRect(std::int32_t c) {
  return CellAt((c - 32) % 16 * 8, (c - 32) / 16 * 8, 8, 8);
}
constexpr Rect TallDigitRect(std::int32_t d) { return CellAt(8 * d, 48, 8, 16); }
// Pointer picture for CursorColor i (0..2).
constexpr Rect PointerRect(std::int32_t i) { return CellAt(80 + 16 * i, 48, 14, 22); }
constexpr Rect SmallDigitRect(std::int32_t d) { return CellAt(4 * d, 64, 4, 8); }
constexpr Rect kChainCounterCaptionRect = {40, 64, 73, 72};
// Gauge-bonus marker, blink frame f (0, 1).
constexpr Rect GaugeBonusMarkerRect(std::int32_t f) { return CellAt(48 * f, 72, 48, 8); }
constexpr Rect kFewLivesCaptionRect = {96, 72, 128, 80};
// The four side panel captions.
constexpr std::array<Rect, 4> kPanelCaptionRects = {
    {{0, 80, 48, 88}, {48, 80, 128, 88}, {0, 88, 40, 96}, {40, 88, 88, 96}}};
constexpr Rect TinyDigitRect(std::int32_t d) { return CellAt(88 + 4 * d, 88, 4, 5); }
constexpr Rect kLoadingCaptionRect = {0, 96, 128, 104};

enum WindowFramePiece : std::int32_t {
  framePieceTopLeft = 0,
  framePieceTopRight,
  framePieceBottomLeft,
  framePieceBottomRight,
  framePieceTop,
  framePieceBottom,
  framePieceLeft,
  framePieceRight,
};
constexpr std::array<Rect, 8> kWindowFrameRects = {{
    {0, 104, 8, 112},
    {8, 104, 16, 112},
    {0, 112, 8, 120},
    {8, 112, 16, 120},
    {16, 104, 24, 112},
    {16, 112, 24, 120},
    {24, 104, 32, 112},
    {24, 112, 32, 120},
}};
// The chip-help balloon columns, 1 x 13, stretched sideways.
constexpr Rect kChipHelpBodyColumnRect = {32, 104, 33, 117};
constexpr Rect kChipHelpShadowColumnRect = {33, 104, 34, 117};
// Cursor around the selected item icon, frame f (0..3).
constexpr Rect ItemCursorRect(std::int32_t f) { return CellAt(64 + 16 * f, 104, 16, 16); }
// Arrow at the selected item row, frame f (0..3).
constexpr Rect ItemArrowRect(std::int32_t f) { return CellAt(96 + 8 * f, 120, 8, 8); }
// The rule under captions; screens use parts of it from x 8 or 16.
constexpr Rect kCaptionRuleRect = {0, 124, 84, 128};

// ---- block sheet ----

enum BlockShape : std::int32_t { shapeHorizontal = 0, shapeVertical = 1, shapeSquare = 2 };

// Block image of kind k (0..9), variant v (0..9).
constexpr Rect BlockRect(BlockShape shape, std::int32_t k, std::int32_t v) {
  switch (shape) {
    case shapeHorizontal:
      return CellAt(16 * k, 8 * v, 16, 8);
    case shapeVertical:
      return CellAt(8 * k, 80 + 16 * v, 8, 16);
    case shapeSquare:
      break;
  }
  return CellAt(80 + 8 * k, 80 + 8 * v, 8, 8);
}
constexpr Rect BlockFlashRect(BlockShape shape) {
  switch (shape) {
    case shapeHorizontal:
      return {128, 160, 144, 168};
    case shapeVertical:
      return {144, 160, 152, 176};
    case shapeSquare:
      break;
  }
  return {128, 168, 136, 176};
}
// Crack overlay of kind k with h hits left.
constexpr Rect CrackRect(std::int32_t k, std::int32_t h) {
  return CellAt(120 - 8 * h, 160 + 8 * k, 8, 8);
}
constexpr Rect kMenuTileRect = {160, 120, 200, 160};
constexpr Rect kTitleLogoRect = {120, 176, 256, 240};

// ---- gauge sheet (item i 0..6) ----

// Charge bar: 2 units per charge point.
constexpr Rect ChargeBarRect(std::int32_t i, std::int32_t charge) {
  return CellAt(0, 8 * i, 2 * charge, 8);
}
// Duration bar: timer / 10 units from x 40.
constexpr Rect DurationBarRect(std::int32_t i, std::int32_t timer) {
  return CellAt(40, 8 * i, timer / 10, 8);
}
// Small charge bar under the hit-chain counter, width in units.
constexpr Rect SmallChargeBarRect(std::int32_t i, std::int32_t width) {
  return CellAt(0, 56 + 4 * i, width, 4);
}
constexpr Rect kItemRowFrameRect = {0, 96, 48, 104};
constexpr Rect kTenStepFrameRect = {48, 96, 88, 104};
constexpr Rect TenStepBarRect(std::int32_t steps) { return CellAt(88, 96, 4 * steps, 8); }
constexpr Rect ItemIconRect(std::int32_t i) { return CellAt(16 * i, 112, 16, 16); }

// ---- effect sheet ----

constexpr Rect SparkBurstRect(std::int32_t frame) { return CellAt(32 * frame, 0, 32, 32); }
constexpr Rect PaddleGunRect(std::int32_t frame) { return CellAt(0, 32 + 4 * frame, 8, 4); }
enum PaddlePiece : std::int32_t { paddleLeftEnd = 0, paddleMiddle = 1, paddleRightEnd = 2 };
// Row 0 is the paddle, rows 1..3 its after-images.
constexpr Rect PaddlePieceRect(std::int32_t piece, std::int32_t row) {
  return CellAt(16 + 8 * piece, 32 + 4 * row, 8, 4);
}
constexpr Rect kShotRect = {40, 40, 42, 48};
constexpr Rect MuzzleFlashRect(std::int32_t frame) { return CellAt(48 + 6 * frame, 32, 6, 8); }
constexpr Rect CoinRect(std::int32_t frame) { return CellAt(96 + 8 * frame, 32, 8, 8); }

enum BallCell : std::int32_t {
  ballMain = 0,
  ballExtra = 1,
  ballShadow = 2,
  ballMainPowered = 3,
  ballExtraPowered = 4,
  ballMainMarker = 5,
  ballMainTrail = 6,   // 6..8
  ballExtraTrail = 9,  // 9..11
};
constexpr Rect BallRect(std::int32_t cell) { return CellAt(48 + 6 * cell, 42, 6, 6); }

// Spark particle of age a (1..16); colour set 0 or 1, and row 0 or 1 within the set.
constexpr Rect SparkParticleRect(std::int32_t age, std::int32_t colourSet, std::int32_t row) {
  return CellAt(157 + 3 * age, (colourSet == 0 ? 32 : 40) + 3 * row, 3, 3);
}
constexpr Rect kTopWallRect = {0, 48, 192, 56};
// Wallpaper tile strip p (0..7).
constexpr Rect WallpaperStripRect(std::int32_t p) { return CellAt(0, 56 + 16 * p, 192, 16); }
constexpr Rect kTopLeftCornerRect = {192, 48, 200, 56};
constexpr Rect kTopRightCornerRect = {200, 48, 208, 56};
constexpr Rect kLeftWallRect = {192, 56, 200, 184};
constexpr Rect kRightWallRect = {200, 56, 208, 184};
// Logical point of the effect sheet that holds the blend mask colour.
constexpr std::int32_t kMaskSampleX = 60;
constexpr std::int32_t kMaskSampleY = 4;

// ---- hfont sheet ----

// Large digit d in colour phase r (0..2).
constexpr Rect LargeDigitRect(std::int32_t d, std::int32_t r) {
  return CellAt(16 * d, 16 * r, 16, 16);
}
constexpr Rect kItemStockBannerRect = {0, 48, 136, 60};
constexpr std::array<Rect, 2> kResultCaptionRects = {{{0, 64, 80, 80}, {0, 80, 96, 96}}};
constexpr Rect kMissCaptionRect = {80, 64, 160, 80};
constexpr Rect kScatterCaptionRect = {0, 96, 144, 112};
constexpr Rect kHitChainCaptionRect = {0, 118, 88, 128};
