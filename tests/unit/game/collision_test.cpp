#include "game/collision.h"

#include <gtest/gtest.h>

#include "game/items.h"
#include "game/paddle_ball.h"
#include "unit/game/game_fixture.h"

namespace {

// Cell centre in hu.
constexpr std::int32_t Centre(std::int32_t n) { return 2000 + 800 * n; }

class CollisionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ParkAllBalls();
  }
  // Ball 0 with its top-left corner at (x, y) after moving by (vx, vy).
  static void SetBall(std::int32_t x, std::int32_t y, std::int32_t vx, std::int32_t vy,
                      std::int32_t i = 0) {
    game.balls[static_cast<std::size_t>(i)] = {x, y, vx, vy};
  }
};

TEST_F(CollisionTest, StraightUpIntoAnUndersideBouncesDownBelowTheBlock) {
  Place(10, 10, 5, 3);
  // Centre 2 pixels inside the bottom face (contact line 2700 + 8000).
  SetBall(Centre(10) - 300, 10700 - 200 - 300, 0, -300);
  CollideBall(0);
  EXPECT_EQ(game.balls[0].y, 10700 - 290);  // top 0.1 pixel below the block's bottom edge
  EXPECT_EQ(game.balls[0].x, Centre(10) - 300);
  EXPECT_EQ(game.balls[0].vy, 300);
  EXPECT_EQ(game.balls[0].vx, 0);
  EXPECT_EQ(GridCell(10, 10).hp, 2);
  EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndReflect});
}

TEST_F(CollisionTest, CornerCrossingSideAndBottomReflectsBothTheSideDecides) {
  Place(10, 10, 6, 4);
  // Moving up and left into the block's lower right corner; both faces crossed this frame.
  const std::int32_t lx = 2700 + 800 * 10;
  const std::int32_t ly = 2700 + 800 * 10;
  SetBall(lx - 100 - 300, ly - 100 - 300, -200, -200);
  CollideBall(0);
  EXPECT_EQ(game.balls[0].vx, 200);
  EXPECT_EQ(game.balls[0].vy, 200);
  // The side face is applied last: x 0.1 pixel right of the face, y where the path meets it.
  EXPECT_EQ(game.balls[0].x, lx - 290);
  EXPECT_EQ(game.balls[0].y, ly - 300);
  EXPECT_EQ(GridCell(10, 10).hp, 3);
}

TEST_F(CollisionTest, StraightUpUnderTwoBlocksOfOneRowHitsOnlyTheLeftOne) {
  Place(10, 10, 5, 3);
  Place(11, 10, 5, 3);
  // Centre exactly under the shared edge.
  SetBall(Centre(10) + 400 - 300, 10700 - 100 - 300, 0, -300);
  CollideBall(0);
  EXPECT_EQ(GridCell(10, 10).hp, 2);
  EXPECT_EQ(GridCell(11, 10).hp, 3);
  EXPECT_EQ(game.balls[0].vy, 300);
}

TEST_F(CollisionTest, BallAlongAWallSlidesWithoutHits) {
  SetBall(1600, 15000, 0, -300);
  for (std::int32_t frame = 0; frame < 40; ++frame) {
    game.balls[0].y += game.balls[0].vy;
    CollideBall(0);
    ASSERT_EQ(game.balls[0].x, 1600);
    ASSERT_EQ(game.balls[0].vx, 0);
  }
  EXPECT_EQ(game.blocksBroken, 0);
  EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(CollisionTest, WallsSoundAtTheirOwnX) {
  struct Case {
    std::int32_t x, vx, soundX;
  };
  for (const Case& c : {Case{1600 - 150, -300, 8}, Case{20200 + 150, 300, 208}}) {
    SCOPED_TRACE(c.soundX);
    headless.record.plays.clear();
    SetBall(c.x, 10000, c.vx, 0);
    CollideBall(0);
    EXPECT_EQ(game.balls[0].vx, -c.vx);
    EXPECT_EQ(GridCell(c.soundX == 8 ? -1 : 24, 10).hp, kWallHp);
    ASSERT_EQ(headless.record.plays.size(), 1u);
    EXPECT_EQ(headless.record.plays[0].sample, sndReflect);
  }
}

TEST_F(CollisionTest, DamageToSpareBreaksWithRedBallAndFliesOn) {
  struct Case {
    std::int32_t power, hp, sound, vy;
  };
  for (const Case& c : {Case{1, 0, sndBreak, 300}, Case{2, -1, sndRedBall, -300}}) {
    SCOPED_TRACE(c.power);
    Place(10, 10, 0, 1);
    game.ballPower = c.power;
    SetBall(Centre(10) - 300, 10700 - 200 - 300, 0, -300);
    CollideBall(0);
    EXPECT_EQ(GridCell(10, 10).hp, c.hp);
    EXPECT_EQ(game.balls[0].vy, c.vy);
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{c.sound});
  }
}

TEST_F(CollisionTest, FullSpeedNeverPassesThroughABlock) {
  // A single block in the ball's diagonal path at 400 hu per frame on both axes.
  Place(12, 12, 6, 4);
  SetBall(Centre(12) - 300 - 4000, Centre(12) - 300 + 4000, 400, -400);
  bool hit = false;
  for (std::int32_t frame = 0; frame < 20 && !hit; ++frame) {
    game.balls[0].x += game.balls[0].vx;
    game.balls[0].y += game.balls[0].vy;
    CollideBall(0);
    hit = GridCell(12, 12).hp < 4;
  }
  ASSERT_TRUE(hit);
  EXPECT_TRUE(game.balls[0].vx < 0 || game.balls[0].vy > 0);
}

TEST_F(CollisionTest, TwentyFiveBallsAtOnceEachHitTheirOwnBlock) {
  for (std::int32_t i = 0; i < kBallCount; ++i) {
    const std::int32_t c = i % 12 * 2;
    const std::int32_t r = 2 + i / 12 * 4;
    Place(c, r, 6, 4);
    SetBall(Centre(c) - 300, 2700 + 800 * r - 200 - 300, 0, -300, i);
  }
  CollideBallsWithBlocks();
  for (std::int32_t i = 0; i < kBallCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(GridCell(i % 12 * 2, 2 + i / 12 * 4).hp, 3);
    EXPECT_EQ(game.balls[static_cast<std::size_t>(i)].vy, 300);
  }
  EXPECT_EQ(game.collisionPassLimitFrames, 0);
}

TEST_F(CollisionTest, FaceWalkInsideAWallOfBlocksEndsAtTheOpenFace) {
  // Three blocks in a column; the ball overlaps the middle one from below-right moving up.
  Place(10, 9, 5, 3);
  Place(10, 10, 5, 3);
  Place(10, 11, 5, 3);
  // Crossing the right face of (10, 10) only: moving left, no vertical motion.
  SetBall(2700 + 8000 - 100 - 300, Centre(10) - 300, -300, 0);
  CollideBall(0);
  EXPECT_EQ(game.balls[0].x, 2700 + 8000 - 290);
  EXPECT_EQ(game.balls[0].vx, 300);
  EXPECT_EQ(GridCell(10, 10).hp, 2);
  EXPECT_EQ(GridCell(10, 9).hp, 3);
  EXPECT_EQ(GridCell(10, 11).hp, 3);
}

TEST_F(CollisionTest, ABallStuckInACornerStopsAfterTheLastPassAndPlayGoesOn) {
  // At rest over the corner of the left and top walls: the two wall cells are diagonal to each
  // other, so the passes would alternate between them without end.
  SetBall(1400, 1400, 0, 0);
  CollideBall(0);
  EXPECT_EQ(game.collisionPassLimitFrames, 1);
  EXPECT_EQ(TakeSounds().size(), static_cast<std::size_t>(kMaxCollisionPasses));
  EXPECT_FALSE(app.quitRequested);
  EXPECT_EQ(GridCell(-1, 0).hp, kWallHp);
}

TEST_F(CollisionTest, TwoCellBlockWearsDownTogetherAndCountsOnce) {
  Place(10, 10, 3, 2, 0, 3);
  Place(11, 10, 3, 2, 0, 4);
  game.blocksRemaining = 1;
  game.hitChain = 2;
  HitBlock(11, 10, 1, 0, 0, 0, -300, hitBall);
  EXPECT_EQ(GridCell(10, 10).hp, 1);
  EXPECT_EQ(GridCell(11, 10).hp, 1);
  EXPECT_EQ(game.score, 0);
  HitBlock(10, 10, 1, 0, 0, 0, -300, hitBall);
  EXPECT_EQ(GridCell(11, 10).hp, 0);
  EXPECT_EQ(game.score, 150 + 200);
  EXPECT_EQ(game.blocksRemaining, 0);
  EXPECT_EQ(game.blocksBroken, 1);
  // The pop-up of a horizontal block sits on its right cell.
  EXPECT_EQ(app.scorePopups[0].column, 11);
  EXPECT_EQ(app.scorePopups[0].points, 350);
}

TEST_F(CollisionTest, HardBlockNeedsTwentyHitsAndIsNotCounted) {
  Place(5, 5, 9, 20, 2);
  game.blocksRemaining = 7;
  for (std::int32_t i = 0; i < 19; ++i) HitBlock(5, 5, 1, 0, 0, 0, 0, hitBall);
  EXPECT_EQ(game.blocksBroken, 0);
  game.hitChain = 1;
  HitBlock(5, 5, 1, 0, 0, 0, 0, hitBall);
  EXPECT_EQ(game.score, 600);
  EXPECT_EQ(game.blocksRemaining, 7);
  EXPECT_EQ(game.lastBrokenType, 9);
}

TEST_F(CollisionTest, FifteenthBreakOfAChainDropsACoinFromItsCell) {
  game.hitChain = 14;
  Place(7, 3, 0, 1);
  HitBlock(7, 3, 1, 0, 0, 0, 0, hitBall);
  EXPECT_EQ(game.hitChain, 15);
  EXPECT_EQ(game.coins[0].x, 16 + 8 * 7);
  EXPECT_EQ(game.coins[0].y, 16 + 8 * 3);
  EXPECT_EQ(game.coinIndex, 1);
  EXPECT_EQ(game.maxHit, 15);
}

TEST_F(CollisionTest, LargeBombHitsNeighboursNineAndDiagonalsThirteenFramesLater) {
  Place(10, 10, 7, 1);
  Place(11, 10, 6, 4);                       // beside: 5 damage breaks it with hp -1
  Place(11, 11, 5, 3);                       // diagonal
  HitBlock(10, 10, 1, 0, 0, 0, 0, hitBall);  // the break happens in the collision step
  std::int32_t besideFrame = 0;
  std::int32_t diagonalFrame = 0;
  TickBlastsAndFlashes();  // same frame
  for (std::int32_t frame = 1; frame <= 20; ++frame) {
    TickBlastsAndFlashes();
    if (besideFrame == 0 && GridCell(11, 10).hp <= 0) besideFrame = frame;
    if (diagonalFrame == 0 && GridCell(11, 11).hp <= 0) diagonalFrame = frame;
  }
  EXPECT_EQ(besideFrame, 9);
  EXPECT_EQ(diagonalFrame, 13);
  EXPECT_EQ(GridCell(11, 10).hp, -1);
  EXPECT_EQ(GridCell(11, 11).hp, -2);
  EXPECT_EQ(game.blocksBroken, 3);
  EXPECT_EQ(game.maxHit, 3);
}

TEST_F(CollisionTest, ExplosionsAddUpAndChainIntoOtherBombs) {
  // Two small bombs beside one four-hit block, and a third bomb set off by the first.
  Place(9, 10, 8, 1);
  Place(11, 10, 8, 1);
  Place(10, 10, 6, 4);
  Place(8, 10, 8, 1);
  HitBlock(9, 10, 1, 0, 0, 0, 0, hitBall);
  HitBlock(11, 10, 1, 0, 0, 0, 0, hitBall);
  EXPECT_EQ(GridCell(10, 10).blastDamage, 2);
  for (std::int32_t frame = 0; frame < 10; ++frame) TickBlastsAndFlashes();
  EXPECT_EQ(GridCell(10, 10).hp, 2);
  EXPECT_LE(GridCell(8, 10).hp, 0);  // the third bomb went off in turn
  EXPECT_EQ(GridCell(8, 10).hp, 0);
  // Its explosion reaches (9, 10) only as a broken cell, so nothing more is pending there.
  EXPECT_EQ(GridCell(9, 10).blastDelay, 0);
}

TEST_F(CollisionTest, TwoCellBombBlastsAFourByThreeArea) {
  Place(10, 10, 8, 1, 0, 1);
  Place(10, 11, 8, 1, 0, 2);
  for (std::int32_t c = 8; c <= 12; ++c) {
    for (std::int32_t r = 8; r <= 13; ++r) {
      if (c != 10 || (r != 10 && r != 11)) Place(c, r, 6, 4);
    }
  }
  HitBlock(10, 10, 1, 0, 0, 0, 0, hitBall);
  for (std::int32_t c = 8; c <= 12; ++c) {
    for (std::int32_t r = 8; r <= 13; ++r) {
      const bool inArea = c >= 9 && c <= 11 && r >= 9 && r <= 12;
      SCOPED_TRACE(testing::Message() << c << "," << r);
      if (c == 10 && (r == 10 || r == 11)) continue;
      EXPECT_EQ(GridCell(c, r).blastDelay > 0, inArea);
    }
  }
  // Cells in the bombs' own column or row wait longer than the diagonal ones.
  EXPECT_EQ(GridCell(10, 9).blastDelay, 5);
  EXPECT_EQ(GridCell(9, 12).blastDelay, 1);
  EXPECT_EQ(GridCell(9, 11).blastDelay, 5);
}

TEST_F(CollisionTest, BeamBetweenTwoBlocksHitsBothAndTheTopWallStopsIt) {
  Place(10, 5, 6, 4);
  Place(11, 5, 6, 4);
  // X = beam x + 1 = 104, exactly between the centres 100 and 108.
  game.beams[0] = {103, 16 + 8 * 5};
  CollideBeamsWithBlocks();
  EXPECT_EQ(GridCell(10, 5).hp, 3);
  EXPECT_EQ(GridCell(11, 5).hp, 3);
  EXPECT_EQ(game.beams[0].y, kInactiveY);
  game.beams[1] = {103, 12};  // reaches two cells of the top wall
  headless.record.plays.clear();
  CollideBeamsWithBlocks();
  EXPECT_EQ(game.beams[1].y, kInactiveY);
  EXPECT_EQ(TakeSounds(), (std::vector<std::int32_t>{sndReflect, sndReflect}));
}

TEST_F(CollisionTest, FlashLastsSixFrames) {
  Place(3, 3, 6, 4);
  HitBlock(3, 3, 1, 0, 0, 0, 0, hitBall);
  std::int32_t frames = 0;
  while (GridCell(3, 3).flash > 0 && frames < 20) {
    TickBlastsAndFlashes();
    ++frames;
  }
  EXPECT_EQ(frames, 6);
}

TEST_F(CollisionTest, SparkRingUsesDrawNumPlusOneSlots) {
  settings.drawNum = 1;
  for (std::int32_t i = 0; i < 3; ++i) PushSpark(10, 20, 0, 0, false, i == 2 ? -1 : 0);
  EXPECT_EQ(game.sparkNext, 1);
  EXPECT_EQ(game.sparks[0].style, 1);  // the third push, with damage to spare
  EXPECT_EQ(game.sparks[1].style, 2);
  EXPECT_EQ(game.sparks[2].age, 0);
  PushSpark(0, 0, 800, 0, true, 0);
  EXPECT_EQ(game.sparks[1].style, 0);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::int32_t dx = game.sparks[1].dx[i];
    const std::int32_t dy = game.sparks[1].dy[i];
    EXPECT_NEAR(dx * dx + dy * dy, 640000, 2000);
  }
}

}  // namespace
