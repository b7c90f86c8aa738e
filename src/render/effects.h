// Decorations of the play screen that are not game state: shadows, cracks, break zooms, sparks,
// score pop-ups, the hit-chain counter, the item banner, the icon beside the paddle and the
// gauge-bonus marker. Nothing here changes the game state; the rings are filled and aged by the
// game (PushScorePopup, PushSpark, TickGameTimers).
#pragma once

#include <cstdint>

#include "render/surface.h"

struct Cell;

// Shadows of the main ball and the paddle (only with Shadow on).
void DrawBallAndPaddleShadows();
// Shadows of the walls and of every standing block that is not surrounded (only with Shadow on).
// DrawBlocks calls it first.
void DrawBlockShadows();
// The crack overlay of one standing cell at its (x, y) (only with Assist on).
void DrawCrack(const Cell& cell);
// Break zooms, sparks, score pop-ups, the item banner, the icon beside the paddle, the hit-chain
// counter and the gauge-bonus marker, in that order.
void DrawEffects();

// One score pop-up: value v with its ones digit ending at column c, on row r, at age a (1..60).
void DrawScorePopup(std::int32_t value, std::int32_t column, std::int32_t row, std::int32_t age);
// The hit-chain counter from hitChainTimer and hitChain.
void DrawHitCounter();
// Tiny digits of value, ones digit ending at x 112, y 61.
void DrawTinyNumber(std::int32_t value);

// ---- the formulas, exposed for the tests ----

// Slots 0 .. EffectSlotCount() - 1 of both rings are drawn: drawNum + 1, kept inside the ring.
std::int32_t EffectSlotCount();
// Destination of the break zoom of a broken cell at (x, y) with link and flash e > 0; false for
// links that draw nothing.
bool BreakZoomRect(std::int32_t link, std::int32_t x, std::int32_t y, std::int32_t flash,
                   Rect& dest);
// Vertical offset of a score pop-up at age a (the rise and fall of its first 20 frames).
std::int32_t ScorePopupRise(std::int32_t age);
// How far a spark particle of the given speed (hundredths per frame) has flown at age a, in
// logical units; the particle sits at the burst corner + this + 15.
std::int32_t SparkParticleOffset(std::int32_t age, std::int32_t speed);
// Scale factors of the hit-chain counter at timer t.
void HitCounterScale(std::int32_t t, float& sx, float& sy);
// Colour row of the hit-chain digits at timer t for a chain of n.
std::int32_t HitCounterRow(std::int32_t t, std::int32_t chain);
// Alpha of the fading copy of the hit-chain digits at t >= 55, taken as a byte.
std::int32_t HitCounterFadeAlpha(std::int32_t t);
// Growth k of the item icon shrinking onto its panel slot, itemGetTimer t in 1..29.
std::int32_t ItemBannerIconGrowth(std::int32_t t);
// x of the item banner at itemGetTimer t.
std::int32_t ItemBannerX(std::int32_t t);

// Half width W of the paddle as drawn: 2 during the flicker at the end of the wide paddle.
std::int32_t DrawnPaddleHalf();
