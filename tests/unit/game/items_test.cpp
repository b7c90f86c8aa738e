/*
 * Checks how items are earned, chosen, used and run out, and how coins pay. Blocks broken through
 * HitBlock fill gauges that turn into stock, SelectItem picks a kind, and UseItem spends stock
 * and, for lasting effects, starts a timer that TickItems counts down. The tests write straight
 * into the shared game, input and settings globals and call single steps by hand, so nothing moves
 * or expires between calls. Beams and coins are placed in pixels, balls and paddleX in hundredths
 * of a pixel.
 */
#include "game/items.h"

#include <gtest/gtest.h>

#include "game/collision.h"
#include "unit/game/game_fixture.h"

namespace {

class ItemsTest : public GameTest {
 protected:
  // Uses the item kind once with the confirm button.
  static void Use(std::int32_t kind) {
    game.selectedItem = kind;
    // Refilled on every call, so a run of uses is limited by the effect's own cap and not by the
    // stock.
    game.itemStock[kind] = 8;
    input.confirmHeld = true;
    UseItem();
  }
};

TEST_F(ItemsTest, RepeatedUsesStackUpToTheirLimits) {
  struct Case {
    std::int32_t kind;
    std::vector<std::int32_t> values;
  };
  const auto value = [](std::int32_t kind) {
    switch (kind) {
      case itemPower:
        return game.ballPower;
      case itemWidePaddle:
        return game.paddleHalf;
      case itemBeam:
        return game.beamInterval;
      default:
        return game.gaugeBonus;
    }
  };
  // Each row goes on from the previous use. The paddle half-width starts at 2 and grows by 2, but
  // the fifth step is cut from 12 to 11; the beam interval falls from 25 by 5 and stops at 10; the
  // gauge bonus does not stack.
  const Case cases[] = {
      {itemPower, {2, 3, 4, 5, 6, 6}},
      {itemWidePaddle, {4, 6, 8, 10, 11}},
      {itemBeam, {20, 15, 10, 10}},
      {itemGaugeBonus, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    for (std::int32_t expected : c.values) {
      Use(c.kind);
      EXPECT_EQ(value(c.kind), expected);
      EXPECT_EQ(game.itemTimer[c.kind], kItemDuration);
      game.itemTimer[c.kind] = 100;  // a later use restarts the full duration
    }
  }
}

TEST_F(ItemsTest, EffectsEndWithTheirTimers) {
  Use(itemPower);
  Use(itemPower);
  Use(itemWidePaddle);
  Use(itemBeam);
  Use(itemGaugeBonus);
  // Stops one tick short of the full duration, so the stacked effects must still stand here and
  // the single TickItems below must end them all.
  for (std::int32_t frame = 0; frame < kItemDuration - 1; ++frame) TickItems();
  EXPECT_EQ(game.ballPower, 3);
  EXPECT_EQ(game.paddleHalf, 4);
  TickItems();
  EXPECT_EQ(game.ballPower, 1);  // straight back to 1
  EXPECT_EQ(game.paddleHalf, 2);
  EXPECT_EQ(game.beamInterval, 25);
  EXPECT_EQ(game.gaugeBonus, 0);
}

TEST_F(ItemsTest, EmptyStockBuzzesAndChangesNothing) {
  game.selectedItem = itemPower;
  game.itemStock[itemPower] = 0;
  input.confirmHeld = true;
  UseItem();
  EXPECT_EQ(game.ballPower, 1);
  EXPECT_EQ(game.itemTimer[itemPower], 0);
  // The press is used up even when the item is refused.
  EXPECT_FALSE(input.confirmHeld);
  EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndBuzzer});
}

TEST_F(ItemsTest, ExtraBallsFillOnlyFreeSlotsAndTheStockIsSpentAnyway) {
  game.balls[0] = {8000, 15000, 100, -300};
  // Leaves only slots 23 and 24 free, fewer than the item asks for. The balls in use must not be
  // overwritten.
  for (std::int32_t i = 1; i <= 22; ++i) game.balls[i] = {5000, 5000, 10, 10};
  game.selectedItem = itemSevenBalls;
  game.itemStock[itemSevenBalls] = 1;
  input.confirmHeld = true;
  UseItem();
  EXPECT_EQ(game.itemStock[itemSevenBalls], 0);
  for (std::int32_t i = 23; i <= 24; ++i) {
    const Ball& ball = game.balls[i];
    EXPECT_EQ(ball.x, 8000);
    EXPECT_EQ(ball.y, 15000);
    // The new speed is 300, the size of the main ball's vertical part, not its full speed of about
    // 316 (100000 squared). The margin allows for velocities being whole numbers.
    EXPECT_NEAR(ball.vx * ball.vx + ball.vy * ball.vy, 90000, 700);
  }
}

TEST_F(ItemsTest, ExtraBallSpeedIsCappedAtFourHundred) {
  game.balls[0] = {8000, 15000, 0, 900};
  SpawnExtraBalls(3);
  for (std::int32_t i = 1; i <= 3; ++i) {
    const Ball& ball = game.balls[i];
    EXPECT_NEAR(ball.vx * ball.vx + ball.vy * ball.vy, 160000, 900);
  }
  EXPECT_TRUE(IsBallFree(game.balls[4]));
}

TEST_F(ItemsTest, SelectionByRightButtonAndWheelWraps) {
  struct Case {
    std::int32_t start;
    bool cancel;
    std::int32_t wheel, expected;
  };
  // The right button steps forward and a positive wheel value steps back, both wrapping between 0
  // and 6. Only the wheel's sign counts: -120 moves one step just as -1 does. In the last case the
  // two cancel out, yet the selection timer still starts.
  const Case cases[] = {
      {0, true, 0, 1},     {6, true, 0, 0},   {0, false, 5, 6},
      {6, false, -120, 0}, {3, false, -1, 4}, {3, true, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.cancel << " " << c.wheel);
    game.selectedItem = c.start;
    game.itemSelectTimer = 0;
    input.cancelHeld = c.cancel;
    inputSnapshot.axes[2] = c.wheel;
    SelectItem();
    EXPECT_EQ(game.selectedItem, c.expected);
    EXPECT_EQ(game.itemSelectTimer, 1);
    EXPECT_FALSE(input.cancelHeld);
  }
}

TEST_F(ItemsTest, GaugesFillByTypeVariantBonusAndEasyMode) {
  struct Case {
    std::int32_t easy, bonus, variant, points;
  };
  // Points are the block's own (1 for variant 0, none for variant 7) plus the bonus, doubled in
  // easy mode: variant 0 with both gives (1 + 1) * 2 = 4.
  const Case cases[] = {
      {0, 0, 0, 1}, {0, 0, 7, 0}, {0, 1, 0, 2}, {0, 1, 7, 1},
      {1, 1, 0, 4}, {1, 1, 7, 2}, {1, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.easy << c.bonus << c.variant);
    settings.easyMode = c.easy;
    game.gaugeBonus = c.bonus;
    game.itemGauge[2] = 0;
    Place(4, 4, 2, 1, c.variant);
    HitBlock(4, 4, 1, 0, 0, 0, 0, hitBall);
    EXPECT_EQ(game.itemGauge[2], c.points);
  }
}

TEST_F(ItemsTest, FullGaugeMakesAnItemAndAFullStockStopsFilling) {
  // One point short of the 20 that make an item, with the stock one short of its limit of 8.
  game.itemGauge[4] = 19;
  game.itemStock[4] = 7;
  game.itemTimer[itemGaugeBonus] = 5;
  Place(4, 4, 4, 1);
  HitBlock(4, 4, 1, 0, 0, 0, 0, hitBall);
  EXPECT_EQ(game.itemGauge[4], 0);
  EXPECT_EQ(game.itemStock[4], 8);
  EXPECT_EQ(game.itemGetTimer, 1);
  EXPECT_EQ(game.itemGetKind, 4);
  EXPECT_EQ(game.gaugeBonusKind, 4);
  Place(5, 4, 4, 1);
  HitBlock(5, 4, 1, 0, 0, 0, 0, hitBall);
  // With the stock full the block adds nothing, otherwise the gauge would now be at 1.
  EXPECT_EQ(game.itemGauge[4], 0);
  EXPECT_EQ(game.itemStock[4], 8);
}

TEST_F(ItemsTest, BombOfALowVariantLengthensRunningEffects) {
  game.itemTimer = {690, 0, 100, 0, 0, 1, 0};
  Place(4, 4, 8, 1, 2);
  HitBlock(4, 4, 1, 0, 0, 0, 0, hitBall);
  // Running timers gain 30 frames up to 700, so 690 stops at 700 and 1 becomes 31. Timers at 0
  // stay there: a bomb does not start an effect.
  EXPECT_EQ(game.itemTimer, (std::array<std::int32_t, 7>{700, 0, 130, 0, 0, 31, 0}));
  Place(6, 6, 8, 1, 5);
  HitBlock(6, 6, 1, 0, 0, 0, 0, hitBall);
  EXPECT_EQ(game.itemTimer[2], 130);
}

TEST_F(ItemsTest, BeamsFireFromThePaddleEndsEveryIntervalPlusOneFrames) {
  game.paddleX = 11000;
  // Already past the new interval of 20, so the first tick after the use fires at once.
  game.beamCounter = 23;
  Use(itemBeam);  // interval 20, counter kept from before
  TickItems();
  EXPECT_EQ(game.beams[0].x, 110 - 16);
  EXPECT_EQ(game.beams[1].x, 110 + 16 + 6);
  EXPECT_EQ(game.beams[1].y, 212);
  EXPECT_EQ(game.beamFlash[0].x, 110 - 16 - 2);
  EXPECT_EQ(game.beamFlashTimer, 1);
  std::int32_t frames = 0;
  do {
    TickItems();
    ++frames;
  } while (game.beamIndex == 2);
  // The second pair moves beamIndex on from 2. It takes 21 ticks, one more than the interval.
  EXPECT_EQ(frames, 21);
  // Beams rise four pixels per frame; unused slots stay put.
  MoveBeamsAndCoins();
  // Still only one step above 212 after all those ticks, because TickItems fires beams but does
  // not move them.
  EXPECT_EQ(game.beams[0].y, 208);
  EXPECT_EQ(game.beams[5].y, kInactiveY);
}

TEST_F(ItemsTest, CoinsPayByStreakAndMultiplier) {
  game.paddleX = 11000;
  game.catchStreak = 2;
  game.catchMultiplier = 9;
  game.coins[0] = {108, 214};
  CatchCoins();
  // The catch raises streak and multiplier before paying: 3 * 200 * 10.
  EXPECT_EQ(game.score, 6000);
  EXPECT_EQ(game.coins[0].y, kInactiveY);
  EXPECT_EQ(game.catchMultiplier, 10);
  // Undoes the 16-pixel field offset and 8-pixel cells: 108 / 8 - 2 is column 11.
  EXPECT_EQ(app.scorePopups[0].column, 108 / 8 - 2);
  EXPECT_EQ(app.scorePopups[0].row, 25);
  EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndGet1Up});
  // A missed coin ends the streak but keeps the multiplier.
  game.coins[1] = {30, 224};
  MoveBeamsAndCoins();
  DropMissedCoins();
  EXPECT_EQ(game.coins[1].y, kInactiveY);
  EXPECT_EQ(game.catchStreak, 0);
  EXPECT_EQ(game.catchMultiplier, 10);
  // The eleventh coin and every later one pay at most ten times.
  game.coins[2] = {108, 214};
  CatchCoins();
  EXPECT_EQ(game.catchMultiplier, 10);
  EXPECT_EQ(game.score, 6000 + 1 * 200 * 10);
}

TEST_F(ItemsTest, CoinCatchHeights) {
  struct Case {
    std::int32_t y;
    bool caught;
  };
  for (const Case& c :
       {Case{212, false}, Case{213, true}, Case{214, true}, Case{220, true}, Case{221, false}}) {
    SCOPED_TRACE(c.y);
    // The same slot is set again for each height, so a coin left uncaught does not carry over into
    // the next case.
    game.coins[3] = {110, c.y};
    CatchCoins();
    EXPECT_EQ(game.coins[3].y == kInactiveY, c.caught);
  }
}

TEST_F(ItemsTest, StageClearCollectsCoinsStillInTheAir) {
  game.coins[0] = {40, 100};
  game.coins[1] = {40, 226};
  game.coins[2] = {56, 225};
  CollectCoins();
  // Streak and multiplier both rise from 0 with each coin, giving 200 + 800. The coin at 226 is
  // already too low and is skipped, while 225 still counts.
  EXPECT_EQ(game.score, 1 * 200 * 1 + 2 * 200 * 2);
  EXPECT_EQ(game.coins[1].y, 226);
  EXPECT_EQ(app.scorePopups[0].row, 100 / 8 - 2);
  // The skipped coin takes no pop-up, so the second one belongs to the third coin.
  EXPECT_EQ(app.scorePopups[1].column, 56 / 8 - 2);
}

}  // namespace
