#include "game/paddle_ball.h"

#include <gtest/gtest.h>

#include "app/input_poll.h"
#include "input/pad.h"
#include "ui/play_scenes.h"
#include "unit/game/game_fixture.h"

namespace {

class PaddleBallTest : public GameTest {};

TEST_F(PaddleBallTest, PaddleStopsAtTheWallsTouchingCounts) {
  struct Case {
    std::int32_t half, startX, motion, expected;
    bool corrected;
  };
  const Case cases[] = {
      {2, 11000, -30000, 3200, true},  {2, 11000, 30000, 18400, true},
      {2, 3201, -1, 3200, true},       {2, 3202, -1, 3201, false},
      {2, 18399, 1, 18400, true},      {2, 18398, 1, 18399, false},
      {11, 11000, 30000, 11200, true}, {11, 11000, -30000, 10400, true},
  };
  settings.sliderSpeed = 3;  // raw motion counts become hu one to one
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.half << " " << c.startX << " " << c.motion);
    game.paddleHalf = c.half;
    game.paddleX = c.startX;
    game.paddleTrail.fill({0, 0});
    inputSnapshot.axes[0] = c.motion;
    MovePaddleAndBalls();
    EXPECT_EQ(game.paddleX, c.expected);
    EXPECT_EQ(game.paddleVelocity, c.motion);  // the correction keeps the velocity
    // No after-image at a wall: every trail point is the corrected position.
    EXPECT_EQ(game.paddleTrail[2].x, c.corrected ? RoundHu(c.expected) : 0);
  }
}

TEST_F(PaddleBallTest, MouseMotionTruncatesTowardZero) {
  settings.sliderSpeed = 50;
  inputSnapshot.axes[0] = -5;
  MovePaddleAndBalls();
  EXPECT_EQ(game.paddleVelocity, -83);
}

TEST_F(PaddleBallTest, KeyboardSpeedsAndTheReversalStandstill) {
  settings.keyboardMode = true;
  settings.sliderSpeed = 30;
  struct Case {
    bool a, s;
    std::int32_t velocity;
  };
  for (const Case& c : {Case{false, false, 60}, Case{true, false, 90}, Case{false, true, 120},
                        Case{true, true, 180}}) {
    game.paddleVelocity = 0;
    inputSnapshot = InputSnapshot{};
    inputSnapshot.axes[0] = 1;
    inputSnapshot.buttons[3] = c.a;
    inputSnapshot.buttons[4] = c.s;
    MovePaddleAndBalls();
    EXPECT_EQ(game.paddleVelocity, c.velocity);
  }
  inputSnapshot = InputSnapshot{};
  inputSnapshot.axes[0] = -1;
  MovePaddleAndBalls();
  EXPECT_EQ(game.paddleVelocity, 0);
  MovePaddleAndBalls();
  EXPECT_EQ(game.paddleVelocity, -60);
}

TEST_F(PaddleBallTest, VelocityHistoryAveragesTheNewestThree) {
  settings.sliderSpeed = 3;
  for (std::int32_t v : {100, 7, -20, 4}) {
    inputSnapshot.axes[0] = v;
    MovePaddleAndBalls();
  }
  EXPECT_EQ(game.paddleVelocityHistory, (std::array<std::int32_t, 4>{4, -20, 7, 100}));
  EXPECT_EQ(game.paddleAverageVelocity, -3);  // -9 / 3
}

TEST_F(PaddleBallTest, CeilingBounceAndSpeedLimit) {
  game.balls[0] = {5000, 1800, 900, -300};
  MovePaddleAndBalls();
  EXPECT_EQ(game.balls[0].vx, 400);
  EXPECT_EQ(game.balls[0].y, 1600);
  EXPECT_EQ(game.balls[0].vy, 300);
  EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndReflect});
  EXPECT_EQ(game.ballTrails[0][0].x, 50);
  EXPECT_EQ(game.ballTrails[0][0].y, 18);
}

TEST_F(PaddleBallTest, ReflectionRules) {
  struct Case {
    std::int32_t type, friction, offset, half, vx, vy, average, expectVx, expectVy;
  };
  const Case cases[] = {
      {reflectStandard, 75, 0, 2, 250, -302, 0, 0, -302},       // dead centre: straight up
      {reflectStandard, 50, 2300, 2, 0, -302, 0, 400, -302},    // right end
      {reflectStandard, 50, -2300, 2, 0, -302, 0, -400, -302},  // left end
      {reflectStandard, 75, 1150, 2, 0, -302, 0, 100, -302},    // halfway
      {reflectStandard, 0, 575, 2, 0, -302, 0, 200, -302},
      {reflectPelmarix, 5, 0, 2, 100, -302, 300, 290, -302},   // 95 % of the paddle
      {reflectPelmarix, 95, 0, 2, 100, -302, 300, 110, -302},  // the paddle hardly matters
      {reflectPelmarix, 50, 0, 2, 101, -302, 0, 50, -302},     // -50.5 to -50, halves to even
      // 7 per cent of -750 and of -1550 are exact halves: they go to the even neighbour.
      {reflectPelmarix, 7, 0, 2, 0, -302, -750, -698, -302},
      {reflectPelmarix, 7, 0, 2, 0, -302, -1550, -1442, -302},
      {reflectStdTrue, 75, 0, 2, 0, -302, 0, 0, -302},
      {reflectStdTrue, 50, 2300, 2, 300, -400, 0, 354, -354},  // 45 degrees, speed kept
      {reflectStdTrue, 50, -2300, 2, 300, -400, 0, -354, -354},
      {7, 50, 500, 2, 123, -302, 0, 123, -302},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " F" << c.friction << " o" << c.offset);
    settings.friction = c.friction;
    game.paddleAverageVelocity = c.average;
    std::int32_t vy = c.vy;
    EXPECT_EQ(ReflectFromPaddle(c.type, c.offset, 800 * c.half, c.vx, vy), c.expectVx);
    EXPECT_EQ(vy, c.expectVy);
  }
}

TEST_F(PaddleBallTest, PaddleBounceConditions) {
  struct Case {
    std::int32_t x, y, vy;
    bool bounces;
  };
  // Paddle at 11000 with half 2: its pieces cover hu 9400 to 13400.
  const Case cases[] = {
      {11000, 21500, 300, true},  {11000, 21400, 300, false}, {11000, 22099, 300, true},
      {11000, 22100, 300, false}, {11000, 21800, 0, false},   {11000, 21800, -5, false},
      {8800, 21800, 300, true},   {8799, 21800, 300, false},  {13399, 21800, 300, true},
      {13400, 21800, 300, false},
  };
  settings.reflectionType = reflectStandard;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " vy " << c.vy);
    game.balls[0] = {c.x, c.y, 0, c.vy};
    BouncePaddle();
    EXPECT_EQ(game.balls[0].vy, c.bounces ? -c.vy - 2 : c.vy);
    EXPECT_EQ(game.balls[0].y, c.bounces ? 21400 : c.y);
  }
}

TEST_F(PaddleBallTest, LostExtraBallsAreParkedAtNoCost) {
  game.balls[3] = {5000, 22500, 10, 100};
  game.balls[4] = {5000, 22499, 10, 100};
  game.balls[0] = {5000, 23000, 10, 100};
  ParkLostBalls();
  EXPECT_TRUE(IsBallFree(game.balls[3]));
  EXPECT_FALSE(IsBallFree(game.balls[4]));
  EXPECT_EQ(game.balls[0].y, 23000);  // left to the miss check
  EXPECT_EQ(game.lives, 3);
}

TEST_F(PaddleBallTest, LaunchTakesPartOfThePaddleSpeed) {
  settings.ballSpeed = 200;
  settings.friction = 75;
  game.paddleVelocity = 0;
  LaunchBall();
  EXPECT_EQ(game.balls[0].vx, 0);
  EXPECT_EQ(game.balls[0].vy, -200);
  game.balls[0].vx = 0;
  game.paddleVelocity = 100;
  LaunchBall();
  EXPECT_EQ(game.balls[0].vx, 25);
  // 7 per cent of -750 is -52.5 exactly: it goes to the even -52.
  settings.friction = 7;
  game.balls[0].vx = 0;
  game.paddleVelocity = -750;
  LaunchBall();
  EXPECT_EQ(game.balls[0].vx, -698);
}

TEST_F(PaddleBallTest, ClockAdvancesFiftyMsPerThreeFrames) {
  std::int32_t steps[6];
  for (auto& step : steps) {
    const std::int32_t before = game.playTimeMs;
    AdvanceGameClock();
    step = game.playTimeMs - before;
  }
  EXPECT_EQ(std::vector<std::int32_t>(steps, steps + 6),
            (std::vector<std::int32_t>{16, 17, 17, 16, 17, 17}));
}

TEST_F(PaddleBallTest, ServeKeepsTheBallOnThePaddleUntilLaunch) {
  app.sceneId = scServe;
  settings.sliderSpeed = 3;
  inputSnapshot.axes[0] = 500;
  SceneServe();
  EXPECT_EQ(game.balls[0].x, game.paddleX + 100);
  EXPECT_EQ(game.balls[0].y, 21400);
  EXPECT_EQ(app.sceneId, scServe);
  input.confirmHeld = true;
  SceneServe();
  EXPECT_EQ(app.sceneId, scPlay);
  EXPECT_EQ(game.balls[0].vy, -settings.ballSpeed);
  EXPECT_FALSE(input.confirmHeld);
  EXPECT_EQ(game.itemStock[0], 1);  // nothing was used
}

// The paddle bounce is tested on the positions of the previous frame, before the motion.
TEST_F(PaddleBallTest, PlayFrameBouncesBeforeItMoves) {
  gameMode = modeNormalGame;
  game.blocksRemaining = 5;
  app.sceneId = scPlay;
  game.balls[0] = {11000, 21300, 0, 300};  // above the contact band now, inside after the move
  ScenePlay();
  EXPECT_EQ(game.balls[0].y, 21600);
  EXPECT_EQ(game.balls[0].vy, 300);
  ScenePlay();  // now the bounce, then the move up
  EXPECT_EQ(game.balls[0].vy, -302);
  EXPECT_EQ(game.balls[0].y, 21400 - 302);
}

}  // namespace

namespace {

// A game controller, polled with either device: the d-pad at the direction keys' speed, the
// stick in proportion up to the keyboard's top speed, nothing inside the stick's dead zone.
TEST_F(PaddleBallTest, APadMovesThePaddleInEitherControl) {
  settings.sliderSpeed = 30;
  struct Case {
    bool keyboardMode;
    platform::PadState pad;
    std::int32_t mouseDx;
    std::int32_t velocity;
  };
  const Case cases[] = {
      {false, {0, 0, 1, 0}, 0, 60},
      {false, {0, 0, -1, 0}, 0, -60},
      {false, {32767, 0, 0, 0}, 0, 180},
      {false, {-32768, 0, 0, 0}, 0, -180},
      {false, {kPadDeadZone, 0, 0, 0}, 0, 0},
      {false, {20384, 0, 0, 0}, 0, 90},  // halfway past the dead zone: half the top speed
      {false, {0, 0, 1, 0}, 3, 90},      // with the mouse: both count
      {true, {0, 0, 1, 0}, 0, 60},
      {true, {32767, 0, 0, 0}, 0, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keyboardMode << " " << c.pad.stickX << " " << c.pad.dpadX);
    settings.keyboardMode = c.keyboardMode;
    game.paddleVelocity = 0;
    headless.SetPad(c.pad);
    headless.SetMouse({c.mouseDx, 0, 0, {}});
    PollInput(c.keyboardMode ? deviceKeyboard : deviceMouse);
    MovePaddleAndBalls();
    EXPECT_EQ(game.paddleVelocity, c.velocity);
  }
  // The d-pad reverses like the keys: one frame of standstill.
  settings.keyboardMode = false;
  headless.SetPad({0, 0, -1, 0});
  PollInput(deviceMouse);
  MovePaddleAndBalls();
  EXPECT_EQ(game.paddleVelocity, 0);
  settings.keyboardMode = false;
}

}  // namespace
