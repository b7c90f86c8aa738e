// Paddle control and motion, ball motion, the ceiling and paddle bounces, and the game clock.
#pragma once

#include <cstdint>

constexpr std::int32_t kSpeedLimit = 400;
constexpr std::int32_t kCeilingY = 1600;
constexpr std::int32_t kLostLineY = 22500;

enum ReflectionType : std::int32_t {
  reflectStandard = 0,
  reflectPelmarix = 1,
  reflectStdTrue = 2,
};

// Paddle input and motion, ball motion with the ceiling bounce, beam and coin motion.
void MovePaddleAndBalls();
// Paddle bounce for every ball, then the coin catch.
void BouncePaddle();
// Parks extra balls that fell out, then drops missed coins.
void ParkLostBalls();
// One play frame of the game clock (16, 17, 17 ms in turn).
void AdvanceGameClock();
// Horizontal velocity after a paddle bounce; vy is the already reflected vertical velocity and
// is changed by the "Std(True)" rule.
std::int32_t ReflectFromPaddle(std::int32_t reflectionType, std::int32_t offset,
                               std::int32_t halfWidthHu, std::int32_t vx, std::int32_t& vy);
// Launches ball 0 from the paddle.
void LaunchBall();
std::int32_t ClampSpeed(std::int32_t v);
