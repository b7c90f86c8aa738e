/*
 * Draws the short-lived effects over the frame: break zooms, sparks, score popups, the item banner
 * and the hit chain counter, along with the ball, paddle and block shadows and the cracks on
 * damaged blocks. Pure helpers turn an age or timer into a rectangle, offset, scale or alpha, and
 * the drawing functions pass those to the logical-coordinate wrappers. State comes from game,
 * scene, the grid and settings; nothing here advances a timer, so drawing a frame twice gives the
 * same picture. DrawEffects runs the effects in a fixed order, later ones landing on top, while
 * shadows, cracks and the paddle width are separate entry points.
 */
#include "render/effects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "game/scene.h"
#include "game/state.h"
#include "render/blender.h"
#include "render/draw.h"
#include "render/sprite_tables.h"
#include "settings/settings.h"

namespace {

constexpr std::int32_t kFieldTopY = 16;  // the playfield's top edge, below the top wall

const GameState& Game() { return game; }

// n / d (d > 0) rounded to the nearest integer, halves to the even neighbour, exactly.
std::int32_t RoundDivEven(std::int64_t n, std::int64_t d) {
  // Division truncates toward zero, so a negative remainder is moved into 0..d-1 and q becomes the
  // floor; the rounding test then works for both signs. For -5 / 10, q goes from 0 to -1 with r =
  // 5, a tie, and the odd q steps up to 0.
  std::int64_t q = n / d;
  std::int64_t r = n % d;
  if (r < 0) {
    r += d;
    q -= 1;
  }
  if (2 * r > d || (2 * r == d && (q % 2 != 0))) ++q;
  return static_cast<std::int32_t>(q);
}

// Under the default floating-point rounding mode nearbyint also sends halves to the even
// neighbour, matching RoundDivEven.
std::int32_t RoundFloat(float v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// The % operator keeps the sign of t, so a negative timer would otherwise give a negative picture
// index.
std::int32_t PositiveMod(std::int32_t t, std::int32_t n) {
  const std::int32_t m = t % n;
  return m < 0 ? m + n : m;
}

constexpr std::uint16_t kBlack = PixelFromRgb(0, 0, 0);

// A shadow rectangle: half the frame under it with VisualEffect on, else solid black.
void ShadeRect(const Rect& rect) {
  if (settings.visualEffect) {
    DirectBlendRectWrapper(frameSurface, rect, blendHalf, 0x000000);
  } else {
    FillRectWrapper(frameSurface, rect, kBlack);
  }
}

bool Stands(std::int32_t c, std::int32_t r) { return ConstGridCell(c, r).hp > 0; }

// Must agree with the cases of BreakZoomRect: link 1 is 8 x 16, link 3 is 16 x 8.
BlockShape ShapeOfLink(std::int32_t link) {
  return link == 1 ? shapeVertical : (link == 3 ? shapeHorizontal : shapeSquare);
}

void DrawBreakZooms() {
  for (std::int32_t r = 0; r < kGridRows; ++r) {
    for (std::int32_t c = 0; c < kGridColumns; ++c) {
      const Cell& cell = ConstGridCell(c, r);
      // Skipping flash <= 0 also keeps BreakZoomRect from dividing by zero.
      if (cell.hp > 0 || cell.flash <= 0) continue;
      Rect dest{};
      if (!BreakZoomRect(cell.link, 16 + 8 * c, 16 + 8 * r, cell.flash, dest)) continue;
      BltWrapper(frameSurface, blockSheet,
                 BlockRect(ShapeOfLink(cell.link), cell.type, cell.variant), dest);
    }
  }
}

void DrawSparks() {
  // Sparks and score popups share this slot limit, so both arrays need at least kSparkRingSize
  // entries.
  const std::int32_t slots = EffectSlotCount();
  const bool blend = settings.visualEffect;
  for (std::int32_t s = 0; s < slots; ++s) {
    const Spark& spark = Game().sparks[static_cast<std::size_t>(s)];
    const std::int32_t a = spark.age;
    // Ages above 16 have no picture; ageing never leaves one there.
    if (a <= 0 || a > 16) continue;
    const std::int32_t colourSet = spark.style == 2 ? 1 : 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const Rect src = SparkParticleRect(a, colourSet, i < 2 ? 0 : 1);
      const std::int32_t px = spark.x + SparkParticleOffset(a, spark.dx[i]) + 15;
      const std::int32_t py = spark.y + SparkParticleOffset(a, spark.dy[i]) + 15;
      if (blend) {
        DirectBlendWrapper(frameSurface, px, py, blendAdd, src, effectSheet);
      } else {
        DrawSprite(effectSheet, px, py, src);
      }
    }
    if (spark.style >= 1) {
      // Ages 1..16 map to burst pictures 0..7, two ages each.
      const Rect burst = SparkBurstRect((a - 1) / 2);
      if (blend) {
        DirectBlendWrapper(frameSurface, spark.x, spark.y, blendAdd, burst, effectSheet);
      } else {
        DrawSprite(effectSheet, spark.x, spark.y, burst);
      }
    }
  }
}

void DrawScorePopups() {
  const std::int32_t slots = EffectSlotCount();
  for (std::int32_t s = 0; s < slots; ++s) {
    const ScorePopup& p = scene.scorePopups[static_cast<std::size_t>(s)];
    if (p.age > 0) DrawScorePopup(p.points, p.column + 3, p.row + 1, p.age);
  }
}

void DrawItemBanner() {
  const GameState& g = Game();
  const std::int32_t t = g.itemGetTimer;
  if (t <= 0) return;
  const std::int32_t i = g.itemGetKind;
  // The icon shrinks about its centre onto its 16 x 16 place: at t = 10 the growth is 16 and it is
  // 48 pixels wide, at t = 20 it is 32. From t = 30 on only the banner is drawn.
  if (t < 30) {
    const std::int32_t k = ItemBannerIconGrowth(t);
    BltWrapper(frameSurface, gaugeSheet, ItemIconRect(i),
               Rect{224 - k, 112 + 16 * i - k, 240 + k, 128 + 16 * i + k});
  }
  DrawSprite(hfontSheet, ItemBannerX(t), 114 + 16 * i, kItemStockBannerRect);
}

void DrawSelectedItemIcon() {
  const GameState& g = Game();
  if (g.itemSelectTimer <= 0) return;
  // This range check has to come before selectedItem indexes itemStock.
  if (g.selectedItem < 0 || g.selectedItem >= kItemKinds) return;
  if (g.itemStock[static_cast<std::size_t>(g.selectedItem)] <= 0) return;
  // Deliberately the full paddleHalf: the icon does not follow the wide paddle's flicker.
  DrawSprite(gaugeSheet, RoundHu(g.paddleX) + 8 * g.paddleHalf + 12, 220,
             ItemIconRect(g.selectedItem));
}

void DrawHitChain() {
  const GameState& g = Game();
  if (g.hitChainTimer <= 0) return;
  DrawSprite(hfontSheet, 28, 59, kHitChainCaptionRect);
  DrawSprite(fontSheet, 82, 51, kChainCounterCaptionRect);
  DrawHitCounter();
  const std::int32_t k = g.lastBrokenType;
  if (k >= 0 && k < kItemKinds) {
    const std::int32_t gauge = g.itemGauge[static_cast<std::size_t>(k)];
    DrawTinyNumber(gauge);
    DrawSprite(gaugeSheet, 83, 62, SmallChargeBarRect(k, gauge));
  }
}

void DrawGaugeBonusMarker() {
  const GameState& g = Game();
  if (g.gaugeBonusTimer <= 0) return;
  DrawSprite(fontSheet, 264, 120 + 16 * g.gaugeBonusKind,
             GaugeBonusMarkerRect(PositiveMod(scene.sceneTimer, 2)));
}

}  // namespace

// A drawNum of 0 still gives one slot, and -1 or less gives none.
std::int32_t EffectSlotCount() { return std::clamp(settings.drawNum + 1, 0, kSparkRingSize); }

bool BreakZoomRect(std::int32_t link, std::int32_t x, std::int32_t y, std::int32_t flash,
                   Rect& dest) {
  // One axis stretches with flash while the other shrinks with its inverse, both about the block's
  // centre. With link 0 and flash 2, o = -2 and t = 4, so the 8 x 8 block becomes 4 wide and 16
  // high; link 1 instead grows wider and flatter. Flash 1 gives the plain block. Other links leave
  // dest untouched and return false.
  const float g = static_cast<float>(flash);
  const float q = 1.0f / g;
  std::int32_t o = 0;
  std::int32_t t = 0;
  switch (link) {
    case 0:
      o = RoundFloat(4.0f * (q - 1.0f));
      t = RoundFloat(4.0f * (g - 1.0f));
      dest = {x - o, y - t, x + 8 + o, y + 8 + t};
      return true;
    case 1:
      o = RoundFloat(4.0f * (g - 1.0f));
      t = RoundFloat(8.0f * (q - 1.0f));
      dest = {x - o, y - t, x + 8 + o, y + 16 + t};
      return true;
    case 3:
      o = RoundFloat(8.0f * (q - 1.0f));
      t = RoundFloat(4.0f * (g - 1.0f));
      dest = {x - o, y - t, x + 16 + o, y + 8 + t};
      return true;
    default:
      return false;
  }
}

// A parabola in pixels, negative meaning up: -15 at age 10, back to 0 at age 20, where it joins
// the constant 0 that follows.
std::int32_t ScorePopupRise(std::int32_t age) {
  if (age > 20) return 0;
  const double a = age;
  return static_cast<std::int32_t>(std::nearbyint((a * -3.0) + (a * 0.5) * a * 0.3));
}

// speed is in hundredths of a pixel per unit of age. Age 5 at speed 50 gives 2.5, rounded to 2,
// and speed -50 gives -2, so opposite particles stay symmetric.
std::int32_t SparkParticleOffset(std::int32_t age, std::int32_t speed) {
  return RoundDivEven(static_cast<std::int64_t>(age) * speed, 100);
}

// The counter shrinks to normal size (1.9 at t = 1, 1.1 at t = 9), holds until 48, flattens
// sideways (sx 2, 3, 4 at 49..51), narrows again (3, 2, 1 at 52..54), then stretches upright from
// t = 55. The branch limits keep every divisor at 1 or more.
void HitCounterScale(std::int32_t t, float& sx, float& sy) {
  if (t < 10) {
    sx = static_cast<float>(20 - t) / 10.0f;
    sy = sx;
  } else if (t < 49) {
    sx = 1.0f;
    sy = 1.0f;
  } else if (t < 52) {
    sx = static_cast<float>(t - 47);
    sy = 1.0f / sx;
  } else if (t < 55) {
    sx = static_cast<float>(55 - t);
    sy = 1.0f / sx;
  } else {
    sy = static_cast<float>(t - 54);
    sx = 1.0f / sy;
  }
}

// Chains of 15 or more cycle digit rows 0, 1, 2, holding each for two timer values.
std::int32_t HitCounterRow(std::int32_t t, std::int32_t chain) {
  return chain >= 15 ? PositiveMod(t - 1, 6) / 2 : 0;
}

// Meant for t >= 55: 255 at 55, 205 at 56, 5 at 60. The mask keeps the result in 0..255 by
// wrapping, so 61 gives 211.
std::int32_t HitCounterFadeAlpha(std::int32_t t) { return (255 - 50 * (t - 55)) & 0xFF; }

std::int32_t ItemBannerIconGrowth(std::int32_t t) {
  // 8 ((40 - t) / 10 - 1) = 8 (30 - t) / 10, rounded exactly.
  return RoundDivEven(8 * static_cast<std::int64_t>(30 - t), 10);
}

std::int32_t ItemBannerX(std::int32_t t) {
  // 5t - 0.045 t^2 in thousandths, so that the halves at t = 10, 30 and 50 go to even.
  const std::int64_t tt = t;
  // The curve peaks near t = 56 at x = 183 and then turns back left; t = 10 gives 45.5, rounded to
  // 46, so x = 90.
  return RoundDivEven(5000 * tt - 45 * tt * tt, 1000) + 44;
}

void DrawBallAndPaddleShadows() {
  if (!settings.shadow) return;
  const GameState& g = Game();
  DrawBlended(effectSheet, RoundHu(g.balls[0].x) + 4, RoundHu(g.balls[0].y) + 4, 128,
              BallRect(ballShadow), blendHalf);
  // The drawn half width, not paddleHalf, keeps the shadow in step with the flickering paddle.
  const std::int32_t d = 8 * DrawnPaddleHalf();
  const std::int32_t px = RoundHu(g.paddleX);
  const std::int32_t py = RoundHu(g.paddleY);
  const Rect rect{px - d + 4, py + 4, px + d + 12, py + 8};
  if (settings.visualEffect) {
    BlendRectWrapper(frameSurface, rect, blendHalf, 0x000000);
  } else {
    FillRectWrapper(frameSurface, rect, kBlack);
  }
}

void DrawBlockShadows() {
  if (!settings.shadow) return;
  ShadeRect({16, 16, 208, 20});
  // Starts at y = 20, below the top strip, so the corner is not halved twice.
  ShadeRect({16, 20, 20, 240});
  for (std::int32_t r = 0; r < kGridRows; ++r) {
    for (std::int32_t c = 0; c < kGridColumns; ++c) {
      const Cell& cell = ConstGridCell(c, r);
      if (cell.hp <= 0) continue;
      // A cell with standing blocks right, below and below-right casts no visible shadow.
      if (c != kGridColumns - 1 && r != kGridRows - 1 && Stands(c + 1, r) && Stands(c, r + 1) &&
          Stands(c + 1, r + 1)) {
        continue;
      }
      const std::int32_t x = cell.x;
      const std::int32_t y = cell.y;
      // Together the two strips form the part of an 8 x 8 square, shifted by 4 both ways, that
      // sticks out from the block. They do not overlap, since a second half blend would darken the
      // common pixels again.
      ShadeRect({x + 4, y + 8, x + 12, y + 12});
      ShadeRect({x + 8, y + 4, x + 12, y + 8});
    }
  }
}

void DrawCrack(const Cell& cell) {
  if (!settings.assist) return;
  const std::int32_t k = cell.type;
  const std::int32_t h = cell.hp;
  bool cracked = false;
  // Each case names the hp at which a type shows damage: type 5 is whole at 3 and cracked at any
  // other value, type 9 cracks only for variants above 4. Types not listed show no crack.
  switch (k) {
    case 3:
    case 4:
      cracked = h == 1;
      break;
    case 5:
      cracked = h != 3;
      break;
    case 6:
      cracked = h != 4;
      break;
    case 9:
      cracked = cell.variant > 4 && h != 5;
      break;
    default:
      break;
  }
  if (cracked) DrawSprite(blockSheet, cell.x, cell.y, CrackRect(k, h));
}

void DrawScorePopup(std::int32_t value, std::int32_t column, std::int32_t row, std::int32_t age) {
  // Past 60 the number has sunk out of sight; a longer cut would turn the cell inside out.
  if (value < 0 || age > 60) return;
  // The number for a block of the top rows would rise over the top wall (and off the screen):
  // it stays at the field's top edge instead.
  const std::int32_t y = std::max(8 * row + ScorePopupRise(age), kFieldTopY);
  // From age 52 the digit loses its bottom rows and moves down by as many, so its lower edge stays
  // put: at 55 three rows are cut and it sits three lower.
  const std::int32_t sink = age >= 52 ? age - 52 : 0;
  const std::int64_t n = value;
  std::int64_t d = 1;
  // Digits come out from the right, d being the power of ten of the current one: 250 gives 0, 5,
  // 2. Testing after drawing lets 0 show one digit, and 64 bits keep 10 * d from overflowing on
  // ten-digit values.
  for (std::int32_t k = 1;; ++k) {
    const std::int32_t digit = static_cast<std::int32_t>((n % (10 * d)) / d);
    Rect src = SmallDigitRect(digit);
    src.bottom -= sink;
    DrawSprite(fontSheet, 8 * column - 4 * k, y + sink, src);
    if (n / (10 * d) == 0) break;
    d *= 10;
  }
}

void DrawHitCounter() {
  const GameState& g = Game();
  const std::int32_t t = g.hitChainTimer;
  if (g.hitChain < 0) return;
  float sx = 1.0f;
  float sy = 1.0f;
  HitCounterScale(t, sx, sy);
  // Margin added on each side of a 16-pixel digit, so each digit scales about its own centre: a
  // scale of 4 gives 24 and a width of 64, a scale of 0.25 gives -6 and a height of 4.
  const std::int32_t ox = RoundFloat(8.0f * (sx - 1.0f));
  const std::int32_t oy = RoundFloat(8.0f * (sy - 1.0f));
  const std::int32_t row = HitCounterRow(t, g.hitChain);
  const std::int64_t n = g.hitChain;
  std::int64_t d = 1;
  for (std::int32_t k = 1;; ++k) {
    const std::int32_t digit = static_cast<std::int32_t>((n % (10 * d)) / d);
    const std::int32_t x = 16 * (5 - k);
    BltWrapper(frameSurface, hfontSheet, LargeDigitRect(digit, row),
               Rect{x - ox, 48 - oy, x + 16 + ox, 64 + oy});
    // The fading copy blends whatever VisualEffect says.
    if (t >= 55) {
      AlphaBlendWrapper(frameSurface, x, 48, hfontSheet, LargeDigitRect(digit, row),
                        HitCounterFadeAlpha(t), blendAdd);
    }
    if (n / (10 * d) == 0) break;
    d *= 10;
  }
}

void DrawTinyNumber(std::int32_t value) {
  if (value < 0) return;
  const std::int64_t n = value;
  std::int64_t d = 1;
  for (std::int32_t k = 1;; ++k) {
    const std::int32_t digit = static_cast<std::int32_t>((n % (10 * d)) / d);
    DrawSprite(fontSheet, 112 - 4 * k, 61, TinyDigitRect(digit));
    if (n / (10 * d) == 0) break;
    d *= 10;
  }
}

void DrawEffects() {
  DrawBreakZooms();
  // afterBroken 1 shows popups, 2 sparks and 3 both.
  if (settings.afterBroken >= 2) DrawSparks();
  if (settings.afterBroken == 1 || settings.afterBroken == 3) DrawScorePopups();
  DrawItemBanner();
  DrawSelectedItemIcon();
  DrawHitChain();
  DrawGaugeBonusMarker();
}

std::int32_t DrawnPaddleHalf() {
  const std::int32_t timer = Game().itemTimer[itemWidePaddle];
  // While the timer is 1..59 the width alternates every two values: 57 and 56 give 2, 55 and 54
  // give the real paddleHalf. Only the picture changes; paddleHalf itself is not written.
  if (timer >= 1 && timer <= 59 && timer % 4 <= 1) return 2;
  return Game().paddleHalf;
}
