/*
 * Checks how a stored stage becomes the play grid and how a game, a stage and a retry begin. Tests
 * write cells into the stored stage, and LoadStageGrid derives hit points, block counts, positions
 * and the time bonus from them. StartGame resets what belongs to a whole game, while ResetStage
 * only puts the moving objects back. The later tests step the frame timers and the intro scene,
 * which ends by handing over to the serve.
 */
#include "game/stage_start.h"

#include <gtest/gtest.h>

#include "ui/play_scenes.h"
#include "unit/game/game_fixture.h"

namespace {

class StageStartTest : public GameTest {};

TEST_F(StageStartTest, CellsTakeHitPointsAndCountByTypeVariantAndLink) {
  struct Case {
    std::int32_t type, variant, link, hp;
    bool counted;
  };
  // Links 2 and 4 mark the second half of a two-cell block and are not counted, so such a block
  // counts once. Type 9 has 20 hit points and is not counted up to variant 4; from variant 5 it
  // counts, with variant minus 4 hit points, so variant 9 has 5. The unknown type 42 gets -1 hit
  // points but still counts.
  const Case cases[] = {
      {0, 0, 0, 1, true},    {2, 7, 0, 1, true},   {3, 0, 0, 2, true},  {4, 0, 0, 2, true},
      {5, 0, 0, 3, true},    {6, 0, 0, 4, true},   {7, 0, 0, 1, true},  {8, 0, 0, 1, true},
      {9, 0, 0, 20, false},  {9, 4, 0, 20, false}, {9, 5, 0, 1, true},  {9, 9, 0, 5, true},
      {-1, 0, 0, -1, false}, {1, 0, 2, 1, false},  {1, 0, 4, 1, false}, {1, 0, 1, 1, true},
      {1, 0, 3, 1, true},    {42, 0, 0, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.variant << "/" << c.link);
    // Without this, cells from an earlier round would add to the count.
    ClearStage(0);
    SetStored(0, 5, 7, c.type, c.variant, c.link);
    LoadStageGrid();
    EXPECT_EQ(GridCell(5, 7).hp, c.hp);
    EXPECT_EQ(game.blocksRemaining, c.counted ? 1 : 0);
  }
}

TEST_F(StageStartTest, WallsAndTheRowsBelowTheField) {
  for (std::int32_t c = -1; c <= 24; ++c) EXPECT_EQ(GridCell(c, -1).type, kWallType);
  for (std::int32_t r = 0; r <= 25; ++r) {
    EXPECT_EQ(GridCell(-1, r).hp, kWallHp);
    EXPECT_EQ(GridCell(24, r).x, 208);
  }
  // Below the field the cells between the side walls are empty, not wall, which leaves the bottom
  // open.
  EXPECT_EQ(GridCell(3, 25).hp, -1);
  EXPECT_EQ(GridCell(3, 25).y, 16 + 8 * 25);
}

TEST_F(StageStartTest, ReverseTypesMirrorAndSwap) {
  SetStored(0, 2, 3, 3, 0, 1);  // vertical block, upper half
  SetStored(0, 2, 4, 3, 0, 2);
  SetStored(0, 6, 0, 8, 0, 0);
  SetStored(0, 7, 0, 1, 0, 0);
  SetStored(0, 8, 0, 4, 0, 0);
  SetStored(0, 9, 0, 9, 6, 0);
  struct Case {
    std::int32_t mode;
    bool mirrored, swapped;
  };
  for (const Case& c :
       {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE(c.mode);
    settings.reverseMode = c.mode;
    // Every round reads the same stored stage, so loading must mirror and swap only in the grid.
    LoadStageGrid();
    // Rows 3 and 4 mirror to 20 and 19. The link values trade places as well, so that link 1 is
    // still the upper half.
    const std::int32_t upper = c.mirrored ? 19 : 3;
    EXPECT_EQ(GridCell(2, upper).link, 1);
    EXPECT_EQ(GridCell(2, upper + 1).link, 2);
    const std::int32_t top = c.mirrored ? 23 : 0;
    // Swapping turns type t into 8 - t, as in 8 to 0, 1 to 7 and 3 to 5. Type 4 maps to itself and
    // type 9 is left out. Hit points follow the new type.
    EXPECT_EQ(GridCell(6, top).type, c.swapped ? 0 : 8);
    EXPECT_EQ(GridCell(7, top).type, c.swapped ? 7 : 1);
    EXPECT_EQ(GridCell(8, top).type, 4);
    EXPECT_EQ(GridCell(9, top).type, 9);
    EXPECT_EQ(GridCell(2, upper).type, c.swapped ? 5 : 3);
    EXPECT_EQ(GridCell(2, upper).hp, c.swapped ? 3 : 2);
  }
}

TEST_F(StageStartTest, TimeBonusAndTheRetryClock) {
  for (std::int32_t c = 0; c < 20; ++c) {
    SetStored(0, c, 0, 0, 0, 0);
    SetStored(0, c, 1, 0, 0, 0);
  }
  game.playTimeMs = 5000;
  LoadStageGrid();
  EXPECT_EQ(game.stageBlockTotal, 40);
  EXPECT_EQ(game.stageStartMs, 5000);
  EXPECT_EQ(game.timeBonus, 60000);
  game.playTimeMs = 5000 + 119999;
  // The figures fit 500 points for each second left of 120, with elapsed time cut to whole
  // seconds: 119999 ms counts as 119 and leaves one. Past the limit the bonus stays at 0 and does
  // not go negative.
  EXPECT_EQ(ComputeTimeBonus(), 500);
  game.playTimeMs = 5000 + 121000;
  EXPECT_EQ(ComputeTimeBonus(), 0);
  // A retry keeps the clock and the stage's start.
  game.retryFlag = 1;
  StartGame();
  ResetStage();
  LoadStageGrid();
  // The flag lasts for one start: this one keeps the clock, so the bonus is still 0 after 121
  // seconds, and the next StartGame sets the clock to zero.
  EXPECT_EQ(game.playTimeMs, 126000);
  EXPECT_EQ(game.stageStartMs, 5000);
  EXPECT_EQ(game.retryFlag, 0);
  EXPECT_EQ(game.timeBonus, 0);
  StartGame();
  EXPECT_EQ(game.playTimeMs, 0);
}

TEST_F(StageStartTest, StartGameAndResetStage) {
  settings.easyMode = 1;
  game.paddleHalf = 9;
  game.itemTimer[2] = 50;
  game.lives = 1;
  StartGame();
  EXPECT_EQ(game.itemStock, (std::array<std::int32_t, 7>{2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(game.itemTimer[2], 0);
  EXPECT_EQ(game.paddleHalf, 2);
  EXPECT_EQ(game.lives, 3);
  // A reset keeps the item effects and puts the objects back.
  game.paddleHalf = 6;
  game.ballPower = 3;
  game.balls[5] = {100, 100, 3, 3};
  game.coins[4] = {50, 50};
  game.hitChain = 9;
  ResetStage();
  EXPECT_EQ(game.paddleHalf, 6);
  EXPECT_EQ(game.ballPower, 3);
  EXPECT_TRUE(IsBallFree(game.balls[5]));
  // The ball waits 100 to the right of the paddle centre at 11000. The trails below hold whole
  // pixels and are refilled, so no trail leads back to the old place.
  EXPECT_EQ(game.balls[0].x, 11100);
  EXPECT_EQ(game.balls[0].y, 21400);
  EXPECT_EQ(game.coins[4].y, kInactiveY);
  EXPECT_EQ(game.hitChain, 0);
  EXPECT_EQ(game.paddleTrail[2].x, 110);
  EXPECT_EQ(game.ballTrails[0][1].y, 214);
}

TEST_F(StageStartTest, TimersCountUpToTheirLimits) {
  struct Case {
    std::int32_t* timer;
    std::int32_t limit;
  };
  // The selection timer runs only while the selected item is in stock.
  game.itemStock[0] = 1;
  // Each timer reaches its limit, shows it for one frame, then drops to 0, which means idle:
  // further ticks leave it there.
  const Case cases[] = {{&game.hitChainTimer, 60},    {&game.itemGetTimer, 56},
                        {&game.itemSelectTimer, 180}, {&game.gaugeBonusTimer, 60},
                        {&game.beamFlashTimer, 8},    {&app.scorePopups[15].age, 60},
                        {&game.sparks[15].age, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    *c.timer = c.limit - 1;
    TickGameTimers();
    EXPECT_EQ(*c.timer, c.limit);
    TickGameTimers();
    EXPECT_EQ(*c.timer, 0);
    TickGameTimers();
    EXPECT_EQ(*c.timer, 0);
  }
  // Only the slots in use age.
  game.sparks[16].age = 3;
  TickGameTimers();
  EXPECT_EQ(game.sparks[16].age, 3);
}

TEST_F(StageStartTest, ChainEndsWithItsTimer) {
  game.hitChain = 7;
  // The chain survives the tick that brings the timer to 60 and is cleared by the next one.
  game.hitChainTimer = 59;
  TickGameTimers();
  EXPECT_EQ(game.hitChain, 7);
  TickGameTimers();
  EXPECT_EQ(game.hitChain, 0);
  game.itemSelectTimer = 5;
  game.itemStock[game.selectedItem] = 0;
  TickGameTimers();
  EXPECT_EQ(game.itemSelectTimer, 0);
}

TEST_F(StageStartTest, IntroFliesTheBlocksInAndServes) {
  SetStored(0, 4, 4, 3, 0, 3);
  SetStored(0, 5, 4, 3, 0, 4);
  SetStored(0, 9, 9, 0, 0, 0);
  LoadStageGrid();
  app.sceneId = scStageIntro;
  app.sceneTimer = 0;
  SceneStageIntro();
  // Links 3 and 4 are two halves side by side, and a shared velocity keeps them together in
  // flight.
  EXPECT_EQ(GridCell(4, 4).flyVx, GridCell(5, 4).flyVx);
  EXPECT_EQ(GridCell(4, 4).flyVy, GridCell(5, 4).flyVy);
  EXPECT_FALSE(GridCell(9, 9).flyVx == 0 && GridCell(9, 9).flyVy == 0);
  // Home is 16 + 8 * 9 = 88. The first call places the block 59 steps away from it, and the
  // sixtieth call brings it home.
  EXPECT_EQ(GridCell(9, 9).x, 16 + 72 + 59 * GridCell(9, 9).flyVx);
  for (std::int32_t frame = 1; frame < 60; ++frame) {
    ASSERT_EQ(app.sceneId, scStageIntro);
    SceneStageIntro();
  }
  EXPECT_EQ(app.sceneId, scServe);
  EXPECT_EQ(app.sceneTimer, 0);
  // Checks empty cells too, since every cell must end exactly on its grid position.
  for (std::int32_t c = 0; c < 24; ++c) {
    for (std::int32_t r = 0; r < 24; ++r) {
      ASSERT_EQ(GridCell(c, r).x, 16 + 8 * c);
      ASSERT_EQ(GridCell(c, r).y, 16 + 8 * r);
    }
  }
}

}  // namespace
