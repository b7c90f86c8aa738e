/*
 * Checks the small helpers that step wrapping counters, time the repeat of a held button, clear a
 * scene's input and queue score popups. Apart from the wrapping steps, they work on the globals
 * app, input and settings, so each test resets what it uses before setting its own values. Repeat
 * timing depends on app.currentFps and on a count kept in input between calls.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "input/input.h"
#include "settings/settings.h"

namespace {

TEST(WrapAddSub, StepAndResetAtTheLimit) {
  struct Case {
    bool add;
    std::int32_t value, step, limit, reset, expected;
  };
  // Reaching the limit counts as passing it: 2 + 1 = 3 meets limit 3 and gives 0, and 300 + 5 =
  // 305 passes 301 and gives 5. Going down, 5 - 5 = 0 is below 4 and gives 300, while 10 - 5 = 5
  // stays.
  const Case cases[] = {
      {true, 0, 1, 3, 0, 1},     {true, 2, 1, 3, 0, 0},       {true, 300, 5, 301, 5, 5},
      {true, 295, 5, 301, 5, 300}, {true, 9, 1, 10, 9, 9},    // saturating
      {false, 2, 1, -1, 2, 1},   {false, 0, 1, -1, 2, 2},     {false, 5, 5, 4, 300, 300},
      {false, 10, 5, 4, 300, 5},
  };
  for (const auto& c : cases) {
    std::int32_t v = c.value;
    if (c.add) {
      WrapAdd(v, c.step, c.limit, c.reset);
    } else {
      WrapSub(v, c.step, c.limit, c.reset);
    }
    EXPECT_EQ(v, c.expected) << (c.add ? "add " : "sub ") << c.value;
  }
}

// Which of the first frames of a held button confirm, at a given frame rate.
std::string RepeatPattern(std::int32_t fps, std::int32_t frames) {
  ResetAppState();
  ResetInput();
  app.currentFps = fps;
  input.confirmHeld = true;
  std::string pattern;
  for (std::int32_t i = 0; i < frames; ++i) pattern += ConfirmRepeat() ? 'X' : '.';
  return pattern;
}

TEST(ConfirmRepeat, FirstPressThenDelayThenEveryThirdFrameAtSixty) {
  const std::string p = RepeatPattern(60, 40);
  EXPECT_EQ(p.substr(0, 31), "X" + std::string(30, '.'));
  // counts 31..39: true where the count is a multiple of 3
  EXPECT_EQ(p.substr(31), "..X..X..X");
}

TEST(ConfirmRepeat, RepeatsEveryFrameInTheFirstSecond) {
  EXPECT_EQ(RepeatPattern(0, 5), "XXXXX");
}

// The cuts begin just past half the frame rate, where the delay ends. At 75, rounding 2.5 up would
// make the period 4 and confirm at count 40, not at 39 and 42.
TEST(ConfirmRepeat, RoundsTheDivisorHalfToEven) {
  // 45 / 30 = 1.5 rounds to 2: period 3; 75 / 30 = 2.5 rounds to 2: period 3; 15 / 30 = 0.5 -> 0
  EXPECT_EQ(RepeatPattern(45, 30).substr(23), ".X..X..");
  EXPECT_EQ(RepeatPattern(75, 43).substr(38), ".X..X");
  EXPECT_EQ(RepeatPattern(15, 12).substr(8), "XXXX");
}

TEST(ConfirmRepeat, NeedsAHeldButtonAndLeavesTheCounterAlone) {
  ResetAppState();
  ResetInput();
  input.confirmRepeatCount = 4;
  EXPECT_FALSE(ConfirmRepeat());
  EXPECT_EQ(input.confirmRepeatCount, 4);
  input.cancelHeld = true;
  // The cancel latch alone also counts as a held button, so the count goes from 4 to 5.
  ConfirmRepeat();
  EXPECT_EQ(input.confirmRepeatCount, 5);
}

TEST(ResetSceneInput, ClearsTimerAndLatchesButNotTheRepeatCount) {
  ResetAppState();
  ResetInput();
  app.sceneTimer = 12;
  input.confirmHeld = input.cancelHeld = true;
  input.confirmRepeatCount = 3;
  ResetSceneInput();
  EXPECT_EQ(app.sceneTimer, 0);
  EXPECT_FALSE(input.confirmHeld);
  EXPECT_FALSE(input.cancelHeld);
  EXPECT_EQ(input.confirmRepeatCount, 3);
}

TEST(PushScorePopup, WritesAndWrapsAtTheUsableLength) {
  ResetAppState();
  // A drawNum of 2 gives three usable slots, so pushes 0 to 2 fill them and push 3 overwrites slot
  // 0, leaving the index at 1.
  settings.drawNum = 2;
  for (std::int32_t i = 0; i < 4; ++i) PushScorePopup(100 + i, i, 2 * i);
  EXPECT_EQ(app.scorePopups[0].points, 103);  // the fourth went back to the start
  EXPECT_EQ(app.scorePopups[1].points, 101);
  EXPECT_EQ(app.scorePopups[2].row, 4);
  EXPECT_EQ(app.scorePopups[2].age, 1);
  EXPECT_EQ(app.scorePopupIndex, 1);
  settings = Settings{};
}

}  // namespace
