/*
 * Moves the paddle and balls each frame and turns falling balls back at the paddle. All speeds are
 * in hu per frame. The paddle moves before the balls, because a guided ball takes its place and
 * speed from it; BouncePaddle then tests the new positions. Paddle speed is kept in a short
 * history, whose average steers one of the reflection types.
 */
#include "game/paddle_ball.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/sound_effects.h"
#include "game/items.h"
#include "game/state.h"
#include "input/input.h"
#include "settings/settings.h"

namespace {

std::int32_t RoundToInt(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

std::int32_t Sign(std::int32_t v) { return (v > 0) - (v < 0); }

// percent / 100 * value rounded to the nearest integer, halves to even, computed exactly: in
// double, 0.07 * -750 comes out just beyond -52.5 and would round away from the even -52.
std::int32_t RoundedPercentOf(std::int32_t percent, std::int32_t value) {
  const std::int64_t n = static_cast<std::int64_t>(percent) * value;
  // Division cuts toward zero, so the remainder has the sign of n. 7 per cent of -750 gives q =
  // -52 and r = -50 and stays at -52; of -650 it gives -45 and -50, and the odd q moves to -46.
  std::int64_t q = n / 100;
  const std::int64_t r = n % 100;
  if (r > 50 || (r == 50 && q % 2 != 0)) ++q;
  if (r < -50 || (r == -50 && q % 2 != 0)) --q;
  return static_cast<std::int32_t>(q);
}

// d: -1, 0 or +1. The speed-up keys count only where the keyboard is polled.
std::int32_t KeyboardPaddleVelocity(std::int32_t d) {
  // A reversal costs one frame of standstill.
  if (d == 0 || (game.paddleVelocity != 0 && d != Sign(game.paddleVelocity))) return 0;
  // Both keys together give 2 * 1.5 * 2, the factor 6 used for a fully tilted stick.
  std::int32_t v = d * settings.sliderSpeed * 2;
  if (!settings.keyboardMode) return v;
  if (IsButtonDown(3)) v = RoundToInt(static_cast<double>(v) * 1.5);
  if (IsButtonDown(4)) v *= 2;
  return v;
}

// The d-pad moves like the direction keys; the stick in proportion, up to the keyboard
// control's top speed (both speed-up keys held).
std::int32_t PadPaddleVelocity() {
  if (inputSnapshot.padDpadX != 0) return KeyboardPaddleVelocity(inputSnapshot.padDpadX);
  // Widened to 64 bits before multiplying. Half tilt, 16384, at a sliderSpeed of 100 gives 300.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(inputSnapshot.padStickX) *
                                   settings.sliderSpeed * 6 / 32767);
}

void MovePaddle() {
  if (settings.keyboardMode) {
    const std::int32_t d = ReadAxisSigns()[0];
    game.paddleVelocity = d != 0 ? KeyboardPaddleVelocity(d) : PadPaddleVelocity();
  } else {
    game.paddleVelocity = ReadAxes()[0] * settings.sliderSpeed / 3 + PadPaddleVelocity();
  }
  for (std::int32_t j = kTrailLength - 1; j > 0; --j) game.paddleTrail[j] = game.paddleTrail[j - 1];
  // Stored before the move, so the trail starts at the previous position.
  game.paddleTrail[0] = {RoundHu(game.paddleX), RoundHu(game.paddleY)};
  auto& history = game.paddleVelocityHistory;
  for (std::size_t j = history.size() - 1; j > 0; --j) history[j] = history[j - 1];
  history[0] = game.paddleVelocity;
  game.paddleAverageVelocity = (history[0] + history[1] + history[2]) / 3;

  game.paddleX += game.paddleVelocity;
  const std::int32_t hw = 800 * game.paddleHalf;
  bool corrected = false;
  // With a half width of 2, paddleX stays between 3200 and 18400. The velocity is not cleared at a
  // wall, so pushing against it still steers the ball.
  if (game.paddleX - hw <= 1600) {
    game.paddleX = hw + 1600;
    corrected = true;
  } else if (game.paddleX + hw + 800 >= 20800) {
    game.paddleX = 20000 - hw;
    corrected = true;
  }
  // No after-image at a wall.
  if (corrected) game.paddleTrail.fill({RoundHu(game.paddleX), RoundHu(game.paddleY)});
}

void MoveBall(std::int32_t i) {
  Ball& ball = game.balls[i];
  auto& trail = game.ballTrails[i];
  for (std::int32_t j = kTrailLength - 1; j > 0; --j) trail[j] = trail[j - 1];
  trail[0] = {RoundHu(ball.x), RoundHu(ball.y)};
  if (i == 0 && game.itemTimer[itemGuide] > 0) {
    // The guided main ball stays centred on the paddle's middle piece.
    ball.vx = ClampSpeed(game.paddleVelocity);
    ball.vy = ClampSpeed(ball.vy);
    ball.x = game.paddleX + 100;
    ball.y += ball.vy;
  } else {
    ball.vx = ClampSpeed(ball.vx);
    ball.vy = ClampSpeed(ball.vy);
    ball.x += ball.vx;
    ball.y += ball.vy;
  }
  // Testing the direction too keeps a ball already on its way down from being turned up again.
  if (ball.y < kCeilingY && ball.vy < 0) {
    PlaySoundEffect(sndReflect, ball.x / 100);
    ball.y = kCeilingY;
    ball.vy = -ball.vy;
  }
}

}  // namespace

std::int32_t ClampSpeed(std::int32_t v) { return std::clamp(v, -kSpeedLimit, kSpeedLimit); }

void AdvanceGameClock() {
  // Steps of 16, 17 and 17 ms make exactly 50 ms for three frames, or 60 frames a second, without
  // fractions.
  const std::int32_t step = game.frameMsPhase == 0 ? 16 : 17;
  game.frameMsPhase += 1;
  if (game.frameMsPhase >= 3) game.frameMsPhase = 0;
  game.playTimeMs += step;
}

void MovePaddleAndBalls() {
  MovePaddle();
  for (std::int32_t i = 0; i < kBallCount; ++i) MoveBall(i);
  MoveBeamsAndCoins();
}

std::int32_t ReflectFromPaddle(std::int32_t reflectionType, std::int32_t offset,
                               std::int32_t halfWidthHu, std::int32_t vx, std::int32_t& vy) {
  const double f = settings.friction;
  // BouncePaddle accepts offsets from -(halfWidthHu + 700) to just below +(halfWidthHu + 700), so
  // offset / span stays within -1 and 1.
  const double span = static_cast<double>(halfWidthHu + 700);
  switch (reflectionType) {
    case reflectStandard:
      // Halfway to the edge with friction 20 gives 0.5 * 8 * 80 = 320, whatever vx was.
      return RoundToInt(static_cast<double>(offset) / span * 8.0 * (100.0 - f));
    case reflectPelmarix: {
      const std::int32_t a = game.paddleAverageVelocity;
      // Friction is the share of the old vx that is kept: 0 takes the paddle's average speed, 100
      // leaves vx as it was.
      return a - RoundedPercentOf(settings.friction, a - vx);
    }
    case reflectStdTrue: {
      const double vx2 = static_cast<double>(vx) * vx;
      const double vy2 = static_cast<double>(vy) * vy;
      const double s = std::nearbyint(std::sqrt(vx2 + vy2));
      // Angle from the vertical, kept in single precision.
      const float a = static_cast<float>(static_cast<double>(offset) / span * (100.0 - f));
      const float u = static_cast<float>(static_cast<double>(a) / 200.0 * std::numbers::pi);
      // Only this type changes vy. The total speed s is kept and just its direction is set: with
      // friction 0, halfway to the edge gives 45 degrees.
      vy = RoundToInt(-s * std::cos(static_cast<double>(u)));
      return RoundToInt(-s * std::sin(static_cast<double>(u) + std::numbers::pi));
    }
    default:
      return vx;
  }
}

void BouncePaddle() {
  const std::int32_t p = game.paddleX;
  const std::int32_t hw = 800 * game.paddleHalf;
  const std::int32_t py = game.paddleY;
  for (std::int32_t i = 0; i < kBallCount; ++i) {
    Ball& ball = game.balls[i];
    if (!(p - hw <= ball.x + 600 && ball.x < p + hw + 800)) continue;
    if (!(py - ball.y < 600 && py - ball.y > -100)) continue;
    // Without this, a ball that is already rising but still overlaps the paddle would be turned
    // back down.
    if (ball.vy <= 0) continue;
    PlaySoundEffect(sndReflect, ball.x / 100);
    ball.y = py - 600;
    // Each bounce adds 2, so 500 becomes -502. It comes before the reflection, which may work from
    // the new vy.
    ball.vy = -ball.vy - 2;
    // The 100 matches the guided ball's place at paddleX + 100, which therefore counts as offset
    // 0.
    ball.vx = ReflectFromPaddle(settings.reflectionType, ball.x - p - 100, hw, ball.vx, ball.vy);
  }
  CatchCoins();
}

void ParkLostBalls() {
  // Starts at 1 because losing ball 0 is left to CheckPlayEnd.
  for (std::int32_t i = 1; i < kBallCount; ++i) {
    if (game.balls[i].y >= kLostLineY) game.balls[i] = {kParkedBallX, kParkedBallY, 0, 0};
  }
  DropMissedCoins();
}

void LaunchBall() {
  Ball& ball = game.balls[0];
  // Blends like reflectPelmarix but with the current paddle speed, not the average: at friction
  // 25, a paddle speed of 400 and a vx of 0 give 300.
  ball.vx =
      game.paddleVelocity - RoundedPercentOf(settings.friction, game.paddleVelocity - ball.vx);
  ball.vy = -settings.ballSpeed;
}
