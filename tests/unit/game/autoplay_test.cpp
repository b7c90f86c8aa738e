#include "game/autoplay.h"

#include <cstdlib>
#include <vector>

#include "game/paddle_ball.h"
#include "game/play_step.h"
#include "input/input.h"
#include "unit/game/game_fixture.h"

namespace {

class AutoplayTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    app.sceneId = scPlay;
    gameMode = modeNormalGame;
  }
  void TearDown() override {
    ResetAutoplay();
    GameTest::TearDown();
  }
  // One counted block far to the left, the ball falling straight down onto the paddle's
  // middle: a still paddle would send it straight back up past the block for ever.
  static void OffsideBlockAndVerticalBall() {
    Place(2, 4, 0, 1);
    game.blocksRemaining = 1;
    game.balls[0] = {11100, 15000, 0, 350};
  }
  struct Outcome {
    std::int32_t framesToBreak = -1;
    std::int32_t largestMotion = 0;
    std::vector<std::int32_t> motions;
  };
  // Plays until the block at (column, row) breaks, the main ball is lost or the frames run out.
  static Outcome Play(std::int32_t frames, std::int32_t column = 2, std::int32_t row = 4) {
    Outcome out;
    for (std::int32_t f = 0; f < frames; ++f) {
      const AutoplayInput in = AutoplayStep(static_cast<std::uint64_t>(f));
      out.motions.push_back(in.dx);
      out.largestMotion = std::max(out.largestMotion, std::abs(in.dx));
      inputSnapshot.axes[0] = in.dx;
      StepPlay();
      if (GridCell(column, row).hp <= 0) {
        out.framesToBreak = f;
        break;
      }
      if (game.balls[0].y >= kLostLineY) break;
    }
    return out;
  }
};

TEST_F(AutoplayTest, LandingPredictionFollowsWallsAndCeiling) {
  struct Case {
    Ball ball;
    std::int32_t frames, x, wallBounces;
  };
  const Case cases[] = {
      {{10000, 21000, 0, 100}, 5, 10000, 0},       // straight down: in the band after 5 frames
      {{10000, 21450, 0, 100}, 0, 10000, 0},       // already in the band
      {{19800, 20400, 200, 100}, 11, 18400, 1},    // off the right wall on the way
      {{10000, 2000, 0, -200}, 103, 10000, 0},     // up to the ceiling and back down
  };
  for (const Case& c : cases) {
    Landing landing;
    ASSERT_TRUE(PredictLanding(c.ball, 400, landing)) << c.ball.x << "," << c.ball.y;
    EXPECT_EQ(landing.frames, c.frames) << c.ball.x << "," << c.ball.y;
    EXPECT_EQ(landing.x, c.x) << c.ball.x << "," << c.ball.y;
    EXPECT_EQ(landing.wallBounces, c.wallBounces) << c.ball.x << "," << c.ball.y;
  }
  Landing landing;
  EXPECT_FALSE(PredictLanding({10000, 22200, 0, 100}, 400, landing)) << "already below the paddle";
}

TEST_F(AutoplayTest, TheMachineAnglesAVerticalBallOntoAnOffsideBlock) {
  StartAutoplay(apMachine, 1);
  OffsideBlockAndVerticalBall();
  const Outcome out = Play(1200);
  EXPECT_GE(out.framesToBreak, 0) << "the block was never hit";
  EXPECT_LT(game.balls[0].y, kLostLineY);
}

// A ball falling straight down against a side wall, the only block across the field: a swing
// centred on the ball would start beyond the wall, and a still paddle sends it straight back.
TEST_F(AutoplayTest, TheMachineTurnsAVerticalBallAwayFromEitherWall) {
  struct Case {
    std::int32_t ballX, column;
  };
  const Case cases[] = {{1600, 21}, {1700, 12}, {20200, 2}, {20000, 11}};
  for (const Case& c : cases) {
    SetUp();
    StartAutoplay(apMachine, 1);
    Place(c.column, 4, 0, 1);
    game.blocksRemaining = 1;
    game.balls[0] = {c.ballX, 15000, 0, 350};
    const Outcome out = Play(3000, c.column, 4);
    EXPECT_GE(out.framesToBreak, 0) << "ball at " << c.ballX << ": the block was never hit";
    EXPECT_LT(game.balls[0].y, kLostLineY) << "ball at " << c.ballX;
  }
}

TEST_F(AutoplayTest, TheHumanIsSlowAndLateButLearnedToAngle) {
  StartAutoplay(apHuman, 3);
  OffsideBlockAndVerticalBall();
  const Outcome first = Play(3000);
  EXPECT_GE(first.framesToBreak, 0) << "the block was never hit";
  EXPECT_LE(first.largestMotion, 30);
  EXPECT_GT(first.largestMotion, 0);

  // The same seed plays the same game; another seed another one.
  SetUp();
  StartAutoplay(apHuman, 3);
  OffsideBlockAndVerticalBall();
  EXPECT_EQ(Play(3000).motions, first.motions);
  SetUp();
  StartAutoplay(apHuman, 4);
  OffsideBlockAndVerticalBall();
  EXPECT_NE(Play(3000).motions, first.motions);
}

}  // namespace
