/*
 * Paints the play scene back to front into the frame, in 320 x 240 logical units, by picking a
 * sheet rectangle for each thing in the game state and passing it to the draw and blend helpers.
 * DrawPlayScreen runs the layers in turn; no depth is kept, so whatever is drawn later covers what
 * came before. Animation pictures are chosen from scene.sceneTimer, and ball and paddle positions,
 * held in hundredths, are rounded to whole units just before drawing.
 */
#include "render/playfield.h"

#include <charconv>
#include <cstddef>

#include "base/random.h"
#include "data/records.h"
#include "game/flow.h"
#include "game/game_mode.h"
#include "game/scene.h"
#include "game/state.h"
#include "render/blender.h"
#include "render/draw.h"
#include "render/effects.h"
#include "render/sprite_tables.h"
#include "render/text.h"
#include "settings/settings.h"

namespace {

// Hands out the state as const, so a layer that tried to change the game through it would not
// compile.
const GameState& Game() { return game; }

// A C++ remainder takes the sign of t, so a negative timer is moved up to keep picture indices in
// 0..n - 1: -3 with n = 16 gives 13. n must be positive.
std::int32_t PositiveMod(std::int32_t t, std::int32_t n) {
  const std::int32_t m = t % n;
  return m < 0 ? m + n : m;
}

constexpr std::uint16_t kMagenta = PixelFromRgb(255, 0, 255);

// The paddle's pieces of one image row at (px, py), W half width; blended for the after-images.
void DrawPaddlePieces(std::int32_t px, std::int32_t py, std::int32_t w, std::int32_t row,
                      bool blended) {
  const auto piece = [&](std::int32_t p, std::int32_t x) {
    if (blended) {
      DrawBlended(effectSheet, x, py, 128, PaddlePieceRect(p, row), blendAdd);
    } else {
      DrawSprite(effectSheet, x, py, PaddlePieceRect(p, row));
    }
  };
  // The paddle is 2w + 1 pieces set 8 units apart. With w = 2 the ends go to px - 16 and px + 16
  // and the middles to px - 8, px and px + 8.
  piece(paddleLeftEnd, px - 8 * w);
  piece(paddleRightEnd, px + 8 * w);
  for (std::int32_t m = 1 - w; m <= w - 1; ++m) piece(paddleMiddle, px + 8 * m);
}

// Runs from 6 units below the ball's y down to the paddle, one strip 2 wide and 1 high per row,
// each with its own sideways jitter. With ballY 150 and paddleY 20050, y0 is 156 and n is 44, so
// 45 rows are drawn. Once y0 is below the paddle, n is negative and no row is drawn.
void DrawAimingLine(std::int32_t ballX, std::int32_t ballY) {
  const std::int32_t x0 = ballX + 1;
  const std::int32_t y0 = ballY + 6;
  const std::int32_t n = Game().paddleY / 100 - y0;  // truncated, unlike the ball
  for (std::int32_t k = 0; k <= n; ++k) {
    // Taken before the visualEffect test, so both settings use up the same random numbers; inside
    // one branch, a display option would change the sequence the game sees.
    const std::int32_t r = RandomInt(3);
    const Rect rect{x0 + r, y0 + k, x0 + r + 2, y0 + k + 1};
    if (settings.visualEffect) {
      DirectBlendRectWrapper(frameSurface, rect, blendHalf, 0xFF00FF);
    } else {
      FillRectWrapper(frameSurface, rect, kMagenta);
    }
  }
}

}  // namespace

// The source size has to fit the surface CreateSurfaces made for the same type: 192 x 224 units
// for 0 and 1, placed inside the walls, or the full frame for 2 and 3. With backWall 0 or another
// type nothing is painted, and the earlier frame pixels stay.
void DrawWallpaperArea() {
  if (settings.backWall == 0) return;
  switch (settings.wallpaperType) {
    case 0:
    case 1:
      DrawOpaque(wallSurface, 16, 16, Rect{0, 0, 192, 224});
      break;
    case 2:
    case 3:
      DrawOpaque(wallSurface, 0, 0, Rect{0, 0, 320, 240});
      break;
    default:
      break;
  }
}

void DrawBlocks() {
  DrawBlockShadows();
  for (std::int32_t r = 0; r < kGridRows; ++r) {
    for (std::int32_t c = 0; c < kGridColumns; ++c) {
      const Cell& cell = ConstGridCell(c, r);
      if (cell.hp <= 0) continue;
      BlockShape shape = shapeSquare;
      bool drawn = true;
      switch (cell.link) {
        case 0:
          shape = shapeSquare;
          break;
        case 1:
          shape = shapeVertical;
          break;
        case 3:
          shape = shapeHorizontal;
          break;
        default:
          drawn = false;  // covered cells of two-cell blocks
          break;
      }
      if (drawn) {
        // While flash is above 0 the shape alone picks the picture; type and variant matter again
        // when it is over.
        const Rect src =
            cell.flash > 0 ? BlockFlashRect(shape) : BlockRect(shape, cell.type, cell.variant);
        DrawOpaque(blockSheet, cell.x, cell.y, src);
      }
      // Outside the drawn test, so the covered half of a two-cell block is passed on as well, and
      // after the block's picture, which would otherwise paint over the crack.
      DrawCrack(cell);
    }
  }
}

void DrawWalls() {
  DrawSprite(effectSheet, 8, 8, kTopLeftCornerRect);
  DrawSprite(effectSheet, 208, 8, kTopRightCornerRect);
  DrawSprite(effectSheet, 8, 16, kLeftWallRect);
  // The lower piece of the side wall is 96 high, so from y 144 it reaches 240, the bottom edge of
  // the frame.
  DrawSprite(effectSheet, 8, 144, Rect{192, 56, 200, 152});
  DrawSprite(effectSheet, 208, 16, kRightWallRect);
  DrawSprite(effectSheet, 208, 144, Rect{200, 56, 208, 152});
  DrawSprite(effectSheet, 16, 8, kTopWallRect);
}

void DrawShotsAndCoins() {
  const GameState& g = Game();
  for (const PixelPoint& beam : g.beams) {
    if (beam.y != kInactiveY) DrawSprite(effectSheet, beam.x, beam.y, kShotRect);
  }
  if (g.beamFlashTimer != 0) {
    // Halving holds each flash picture for two timer values: 5 and 4 both give 2.
    const Rect flash = MuzzleFlashRect(g.beamFlashTimer / 2);
    for (const PixelPoint& p : g.beamFlash) DrawSprite(effectSheet, p.x, p.y, flash);
  }
  // All coins share one of four pictures, each held for four ticks: timer 22 leaves 6, which gives
  // picture 1.
  const Rect coin = CoinRect(PositiveMod(scene.sceneTimer, 16) / 4);
  for (const PixelPoint& p : g.coins) {
    if (p.y < kInactiveY) DrawSprite(effectSheet, p.x, p.y, coin);
  }
}

void DrawPanel() {
  const GameState& g = Game();
  const std::int32_t timer = scene.sceneTimer;
  for (const std::int32_t y : {12, 44, 68, 92}) DrawSprite(fontSheet, 224, y, kCaptionRuleRect);
  DrawSprite(fontSheet, 228, 8, kPanelCaptionRects[0]);
  DrawSprite(fontSheet, 228, 40, kPanelCaptionRects[1]);
  DrawSprite(fontSheet, 228, 64, kPanelCaptionRects[2]);
  DrawSprite(fontSheet, 228, 88, kPanelCaptionRects[3]);

  DrawSprite(gaugeSheet, 252, 80, kTenStepFrameRect);
  DrawNumber(g.catchStreak, 31, 10);
  // At a multiplier of 10 the bar blinks, shown while the timer modulo 8 is 4 to 7; the other four
  // ticks go to the caption if fewer than 5 lives are left. At any other value the bar is steady.
  if (g.catchMultiplier != 10 || PositiveMod(timer, 8) >= 4) {
    DrawSprite(gaugeSheet, 252, 80, TenStepBarRect(g.catchMultiplier));
  } else if (g.lives < 5) {
    DrawSprite(fontSheet, 264, 72, kFewLivesCaptionRect);
  }

  const bool stageKnown = g.stageIndex >= 0 && g.stageIndex < kRecordStages;
  if (gameMode == modeNormalGame) {
    DrawNumber(records.ngScoreTable[0].score, 38, 4);
    DrawNumber(g.timeBonus, 38, 7);
    DrawTallNumber(g.stageIndex + 1, 35, 12);
    DrawText("/", 35, 13);
    char digits[12];
    // to_chars writes no terminator, so the length comes from its end pointer. A 32-bit value
    // needs at most 11 characters with its sign.
    const auto end = std::to_chars(digits, digits + sizeof digits, ThemeLastStage() + 1).ptr;
    DrawTextRight(std::string_view(digits, static_cast<std::size_t>(end - digits)), 38, 13);
  } else if (gameMode == modeStageSelect) {
    // stageIndex stays inside the stage tables in stage select; the check keeps a bad value
    // from reading past them.
    if (stageKnown) {
      DrawNumber(records.ssScoreTable[static_cast<std::size_t>(g.stageIndex)].score, 38, 4);
      DrawTime(38, 7, records.ssTimeTable[static_cast<std::size_t>(g.stageIndex)].time);
    }
    DrawTallNumber(g.stageIndex + 1, 38, 12);
  }

  DrawTallNumber(g.score, 38, 2);
  DrawTallNumber(g.lives, 38, 9);
  DrawTime(38, 6, g.playTimeMs);

  // One item takes 16 units of height, which is two text rows, hence 16 * i for the sprites but 2
  // * i for the stock number.
  for (std::int32_t i = 0; i < kItemKinds; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    DrawOpaque(gaugeSheet, 224, 112 + 16 * i, ItemIconRect(i));
    DrawSprite(gaugeSheet, 260, 120 + 16 * i, kItemRowFrameRect);
    DrawNumber(g.itemStock[at], 32, 15 + 2 * i);
    DrawSprite(gaugeSheet, 264, 120 + 16 * i, ChargeBarRect(i, g.itemGauge[at]));
  }
  // The cursor sits exactly on the selected icon, so it must follow the loop above, whose opaque
  // icon would erase it. The arrow changes picture every 8 ticks, the cursor every 4.
  DrawSprite(fontSheet, 216, 116 + 16 * g.selectedItem, ItemArrowRect(PositiveMod(timer, 32) / 8));
  DrawSprite(fontSheet, 224, 112 + 16 * g.selectedItem, ItemCursorRect(PositiveMod(timer, 16) / 4));
  for (std::int32_t i = 0; i < kItemKinds; ++i) {
    DrawSprite(gaugeSheet, 240, 112 + 16 * i,
               DurationBarRect(i, g.itemTimer[static_cast<std::size_t>(i)]));
  }
  if (g.itemTimer[itemPower] > 0) {
    char text[13] = {'x'};
    const auto end = std::to_chars(text + 1, text + sizeof text, g.ballPower).ptr;
    DrawText(std::string_view(text, static_cast<std::size_t>(end - text)), 36, 14);
  }
}

void DrawBallsAndPaddle() {
  const GameState& g = Game();
  // The powered look needs more than 45 on the timer, while the panel shows the ball power for as
  // long as it is above 0.
  const bool powered = g.itemTimer[itemPower] > 45;
  const std::int32_t bx = RoundHu(g.balls[0].x);
  const std::int32_t by = RoundHu(g.balls[0].y);
  const auto& mainTrail = g.ballTrails[0];
  if (powered) {
    // The highest index goes first and entry 0 last, then the ball on top of its whole trail.
    for (std::int32_t j = kTrailLength - 1; j >= 0; --j) {
      const PixelPoint& p = mainTrail[static_cast<std::size_t>(j)];
      DrawBlended(effectSheet, p.x, p.y, 128, BallRect(ballMainTrail + j), blendAdd);
    }
    DrawSprite(effectSheet, bx, by, BallRect(ballMainPowered));
  } else {
    DrawSprite(effectSheet, bx, by, BallRect(ballMain));
  }

  if (g.itemTimer[itemGuide] > 45) {
    DrawSprite(effectSheet, bx, by, BallRect(ballMainMarker));
    DrawAimingLine(bx, by);
  }

  for (std::int32_t b = 1; b < kBallCount; ++b) {
    const Ball& ball = g.balls[static_cast<std::size_t>(b)];
    const std::int32_t x = RoundHu(ball.x);
    const std::int32_t y = RoundHu(ball.y);
    if (powered) {
      // Here the ball precedes its trail, the reverse of the main ball, so the trail is blended
      // over it.
      DrawSprite(effectSheet, x, y, BallRect(ballExtraPowered));
      const auto& trail = g.ballTrails[static_cast<std::size_t>(b)];
      for (std::int32_t j = kTrailLength - 1; j >= 0; --j) {
        const PixelPoint& p = trail[static_cast<std::size_t>(j)];
        DrawBlended(effectSheet, p.x, p.y, 128, BallRect(ballExtraTrail + j), blendAdd);
      }
    } else {
      DrawSprite(effectSheet, x, y, BallRect(ballExtra));
    }
  }

  // Read once, so the after-images, the paddle and the guns agree on the width within a frame.
  const std::int32_t w = DrawnPaddleHalf();
  for (std::int32_t j = kTrailLength - 1; j >= 0; --j) {
    const PixelPoint& p = g.paddleTrail[static_cast<std::size_t>(j)];
    // Image row 0 is the solid paddle, so after-image j takes row 1 + j.
    DrawPaddlePieces(p.x, p.y, w, 1 + j, true);
  }
  const std::int32_t px = RoundHu(g.paddleX);
  const std::int32_t py = RoundHu(g.paddleY);
  DrawPaddlePieces(px, py, w, 0, false);

  if (g.itemTimer[itemBeam] > 60) {
    // The two guns run through the four pictures in opposite directions: f = 1 on the left goes
    // with 2 on the right.
    const std::int32_t f = PositiveMod(scene.sceneTimer, 4);
    DrawSprite(effectSheet, px - 8 * w, py, PaddleGunRect(f));
    DrawSprite(effectSheet, px + 8 * w + 4, py, PaddleGunRect(3 - f));
  }
}

// Shadows precede the blocks so that blocks cover them, walls follow the shots and coins so that
// these pass behind the walls, and the balls and paddle come last, over even the effects.
void DrawPlayScreen() {
  DrawWallpaperArea();
  DrawBallAndPaddleShadows();
  DrawBlocks();
  DrawShotsAndCoins();
  DrawWalls();
  DrawPanel();
  DrawEffects();
  DrawBallsAndPaddle();
}
