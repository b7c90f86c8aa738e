/*
 * Runs and draws a game in progress, one frame per call. The handlers share the global game, scene
 * and input state, and scene.sceneTimer positions their animations. The intro and the serve hand
 * over by writing scene.sceneId themselves, while the other handlers leave that to the game
 * functions they call. Layers are painted back to front, so the order of the Draw calls decides
 * what covers what. The intro must be entered with the timer at 0, or its block movement is never
 * set up.
 */
#include "ui/play_scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "audio/music.h"
#include "audio/sound_effects.h"
#include "base/wrap.h"
#include "data/stage_comments.h"
#include "game/collision.h"
#include "game/flow.h"
#include "game/game_mode.h"
#include "game/items.h"
#include "game/paddle_ball.h"
#include "game/play_step.h"
#include "game/scene.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "input/input.h"
#include "render/draw.h"
#include "render/effects.h"
#include "render/playfield.h"
#include "render/surface.h"
#include "render/text.h"
#include "render/wallpaper.h"
#include "ui/widgets.h"

namespace {

constexpr Rect kMainBallCell{48, 42, 54, 48};
// The result caption lies on two rows of the sheet, 80 and 96 pixels wide; SceneResult joins the
// halves at x 29 and 110.
constexpr Rect kResultCaptionLeft{0, 64, 80, 80};
constexpr Rect kResultCaptionRight{0, 80, 96, 96};
constexpr Rect kMissCaption{80, 64, 160, 80};
constexpr Rect kScatterCaption{0, 96, 144, 112};

// Paddle piece (column 0 left end, 1 middle, 2 right end) of the plain paddle image.
constexpr Rect PaddlePiece(std::int32_t column) {
  return {16 + 8 * column, 32, 24 + 8 * column, 36};
}

// The paddle's pieces blended at height y.
void DrawBlendedPaddle(std::int32_t y, std::int32_t alpha) {
  // Pieces are 8 pixels apart, 2 * w + 1 in all: with w = 2 the ends sit at px - 16 and px + 16
  // and the middles at px - 8, px and px + 8.
  const std::int32_t px = RoundHu(game.paddleX);
  const std::int32_t w = game.paddleHalf;
  DrawBlended(effectSheet, px - 8 * w, y, alpha, PaddlePiece(0), 1);
  DrawBlended(effectSheet, px + 8 * w, y, alpha, PaddlePiece(2), 1);
  for (std::int32_t h = 1 - w; h <= w - 1; ++h) {
    DrawBlended(effectSheet, px + 8 * h, y, alpha, PaddlePiece(1), 1);
  }
}

// Rounds before the cast, which alone would cut toward zero: -30.6 gives -31, not -30.
std::int32_t RoundToInt(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// The panel texts of a normal game's result and stage-clear screens.
void DrawStageResultTexts() {
  if (game.stageIndex == ThemeLastStage()) {
    DrawText("Cleared All Stage !!", 4, 12);
  } else {
    DrawText("Try Next Stage !", 6, 12);
  }
  DrawText("Time Bonus :", 4, 14);
  DrawNumber(game.timeBonus, 24, 14);
}

// The state updates and layers the result and stage-clear screens share.
void DrawResultField() {
  // Timers, blasts and flashes advance before drawing, so the frame shows their new state while
  // ball and paddle stay put.
  TickGameTimers();
  TickBlastsAndFlashes();
  DrawStillField();
}

}  // namespace

void ReloadStageWallpaper() { LoadWallpaper(); }

void SceneStageIntro() {
  // Runs on the first frame only. The 60 steps applied here are taken back by one
  // MoveFieldCells(-1) in each of the 60 frames, so both counts must match the t >= 60 limit
  // below.
  if (scene.sceneTimer == 0) {
    GiveFlyVelocities(3);
    MoveFieldCells(60);
  }
  scene.sceneTimer += 1;
  const std::int32_t t = scene.sceneTimer;
  DrawWallpaperArea();
  // Ball and paddle rise into place while fading in.
  const std::int32_t lift = 30 - t / 2;
  // From t = 1 to t = 60 the lift shrinks from 30 to 0 and alpha grows from 4 to 240, so both
  // shapes reach their places on the last intro frame.
  DrawBlended(effectSheet, RoundHu(game.balls[0].x), RoundHu(game.balls[0].y) + lift, 4 * t,
              kMainBallCell, 1);
  DrawBlendedPaddle(220 + lift, 4 * t);
  DrawWalls();
  DrawPanel();
  MoveFieldCells(-1);
  DrawBlocks();
  DrawFramedPanel(3, 10, 25, 13);
  char text[40];  // formatted in place: no allocation per frame
  std::snprintf(text, sizeof text, "Stage : %d Start !!", game.stageIndex + 1);
  DrawText(text, 5, 11);
  if (t >= 60) {
    scene.sceneId = scServe;
    scene.sceneTimer = 0;
  }
}

void SceneServe() {
  WrapAdd(scene.sceneTimer, 1, 256, 0);
  MovePaddleAndBalls();
  // Set after the paddle has moved, so the waiting ball follows it without lagging a frame.
  // Positions are in hundredths of a pixel, so 100 puts the ball one pixel right of the paddle's
  // position.
  game.balls[0].x = game.paddleX + 100;
  TickGameTimers();
  DrawWallpaperArea();
  DrawBallAndPaddleShadows();
  DrawBlocks();
  DrawBallsAndPaddle();
  DrawWalls();
  DrawPanel();
  DrawEffects();
  // Esc is tested before the launch and returns, so it wins when both are pressed. The comment is
  // loaded here because the pause menu shows it only when returnScene is scServe.
  if (input.escapeRequest) {
    scene.sceneId = scPause;
    input.escapeRequest = false;
    LoadStageComment();
    scene.returnScene = scServe;
    PlaySoundEffect(sndPause, widgets.pointerX);
    scene.sceneTimer = 0;
    // Puts the pointer on the pause menu's first item, which starts at 80, 96.
    widgets.pointerX = 84;
    widgets.pointerY = 100;
    return;
  }
  // Clearing the flag uses up the press, so the same one is not acted on again in play.
  if (input.confirmHeld) {
    input.confirmHeld = false;
    PlaySoundEffect(sndReflect, game.balls[0].x / 100);
    scene.sceneTimer = 0;
    LaunchBall();
    scene.sceneId = scPlay;
  }
  // Items can be selected while serving, not used.
  SelectItem();
}

void ScenePlay() {
  StepPlay();
  // Drawn before the end check, so the frame that ends play is still shown.
  DrawPlayScreen();
  CheckPlayEnd();
}

void SceneMiss() {
  BeginMissFrame();
  const std::int32_t t = scene.sceneTimer;
  TickGameTimers();
  DrawWallpaperArea();
  if (t < 30) DrawBallAndPaddleShadows();
  DrawBlocks();
  if (t < 30) {
    DrawBallsAndPaddle();
  } else {
    // The paddle alone falls and fades.
    const std::int32_t fall = RoundToInt(0.07 * static_cast<double>((t - 30) * (t - 30)));
    // The fall grows with the square of the time: at t = 40 it is 7 pixels and alpha is 95. From t
    // = 46 the alpha formula goes negative, hence the clamp to 0.
    DrawBlendedPaddle(RoundHu(game.paddleY) + fall, std::max(0, 255 - 16 * (t - 30)));
  }
  DrawWalls();
  DrawPanel();
  DrawEffects();
  DrawFramedPanel(8, 9, 20, 15);
  DrawSprite(hfontSheet, 74, 82, kMissCaption);
  // returnScene holds what follows the miss; the stage intro means another try, so the remaining
  // lives are shown.
  if (scene.returnScene == scStageIntro) {
    char text[24];
    std::snprintf(text, sizeof text, "Rest : %d", game.lives);
    DrawText(text, 10, 13);
  } else {
    DrawText("No Chance.", 9, 13);
  }
  EndMissFrame();
}

void SceneResult() {
  DrawResultField();
  if (gameMode == modeNormalGame) {
    DrawFramedPanel(3, 9, 25, 16);
    DrawStageResultTexts();
  } else if (gameMode == modeStageSelect) {
    DrawFramedPanel(3, 9, 25, 20);
    DrawText("- Result -", 9, 12);
    DrawText("Score   :", 4, 14);
    DrawNumber(game.score, 24, 14);
    if (game.newScoreRecord) DrawText("It's a new record !!", 4, 15);
    DrawText("Time    :", 4, 16);
    DrawTime(24, 16, game.playTimeMs);
    if (game.newTimeRecord) DrawText("It's a new record !!", 4, 17);
    DrawText("Max Hit :", 4, 18);
    DrawNumber(game.maxHit, 24, 18);
  }
  // The absolute value makes the caption pulse: alpha is 254 at timer 0, 6 at 31, 2 at 32 and back
  // to 250 at 63.
  const std::int32_t alpha = std::abs(254 - 8 * scene.sceneTimer);
  DrawBlended(hfontSheet, 29, 78, alpha, kResultCaptionLeft, 0);
  DrawBlended(hfontSheet, 110, 78, alpha, kResultCaptionRight, 0);
  EndResultFrame();
}

void SceneStageClear() {
  DrawResultField();
  DrawFramedPanel(3, 11, 25, 16);
  DrawStageResultTexts();
  // Music and wallpaper are reloaded only on the frame the tally reports true, not while it is
  // still running.
  if (TallyStageClear()) {
    PlayGameMusic();
    ReloadStageWallpaper();
  }
}

void SceneScatter() {
  BeginScatterFrame();
  const std::int32_t t = scene.sceneTimer;
  TickGameTimers();
  DrawWallpaperArea();
  DrawWalls();
  DrawPanel();
  DrawBlocks();
  const double td = t;
  // The caption follows a parabola from y = 74 up to 43 at t = 17, is back at 74 at t = 35, then
  // drops on downward.
  DrawSprite(hfontSheet, 40, RoundToInt(0.1 * td * td - 3.5 * td) + 74, kScatterCaption);
  EndScatterFrame();
}

void DrawStillField() {
  // Shadows come before the blocks so that blocks cover them; panel and effects come last, on top
  // of the field.
  DrawWallpaperArea();
  DrawBallAndPaddleShadows();
  DrawBlocks();
  DrawBallsAndPaddle();
  DrawShotsAndCoins();
  DrawWalls();
  DrawPanel();
  DrawEffects();
}
