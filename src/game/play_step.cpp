/*
 * Advances play by one frame through a fixed chain of calls. The clock moves first because the
 * time bonus is worked out from it; stage-select mode keeps its bonus unchanged.
 */
#include "game/play_step.h"

#include "base/wrap.h"
#include "game/collision.h"
#include "game/game_mode.h"
#include "game/items.h"
#include "game/paddle_ball.h"
#include "game/scene.h"
#include "game/stage_start.h"
#include "game/state.h"

void StepPlay() {
  AdvanceGameClock();
  if (gameMode != modeStageSelect) game.timeBonus = ComputeTimeBonus();
  WrapAdd(scene.sceneTimer, 1, 256, 0);
  SelectItem();
  UseItem();
  BouncePaddle();
  MovePaddleAndBalls();
  CollideBallsWithBlocks();
  CollideBeamsWithBlocks();
  TickBlastsAndFlashes();
  TickItems();
  TickGameTimers();
  ParkLostBalls();
}
