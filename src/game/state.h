// The state of the game in progress: grid, balls, paddle, items, beams, coins, counters and the
// spark ring. The game module changes it; the renderer reads it (through the const accessors).
#pragma once

#include <array>
#include <cstdint>

// Kinds of hit handed to HitBlock.
enum HitKind : std::int32_t { hitBall = 0, hitExplosion = 1, hitBeam = 2 };

constexpr std::int32_t kGridColumns = 24;  // field columns 0..23; the grid adds -1 and 24
constexpr std::int32_t kGridRows = 24;     // field rows 0..23; the grid adds -1, 24 and 25
constexpr std::int32_t kBallCount = 25;
constexpr std::int32_t kItemKinds = 7;
constexpr std::int32_t kBeamSlots = 12;
constexpr std::int32_t kCoinSlots = 39;
constexpr std::int32_t kSparkRingSize = 576;
constexpr std::int32_t kTrailLength = 3;
constexpr std::int32_t kWallType = 10;
constexpr std::int32_t kWallHp = 16777215;
constexpr std::int32_t kInactiveY = 240;  // y of a beam or coin slot that is not in use
constexpr std::int32_t kParkedBallX = 11100;
constexpr std::int32_t kParkedBallY = 24000;
constexpr std::int32_t kItemDuration = 700;

// Item kinds (index into itemStock, itemGauge, itemTimer).
enum ItemKind : std::int32_t {
  itemPower = 0,
  itemThreeBalls = 1,
  itemWidePaddle = 2,
  itemGuide = 3,
  itemSevenBalls = 4,
  itemBeam = 5,
  itemGaugeBonus = 6,
};

// One square of the play grid; all fields signed 32-bit, in this order.
struct Cell {
  std::int32_t x = 0;  // pixel position of the top-left corner
  std::int32_t y = 0;
  std::int32_t flyVx = 0;  // pixels per frame of the intro and scatter animations
  std::int32_t flyVy = 0;
  std::int32_t type = -1;     // -1 empty, 0..9 blocks, 10 wall
  std::int32_t variant = -1;  // -1 for walls and the rows below the field
  std::int32_t link = 0;      // 0 single, 1 upper, 2 lower, 3 left, 4 right cell
  std::int32_t hp = -1;       // solid while above 0
  std::int32_t blastDelay = 0;
  std::int32_t flash = 0;
  std::int32_t blastDamage = 0;
};

// Ball position (top-left corner of the 6 x 6 ball) and velocity, in hundredths of a pixel.
struct Ball {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t vx = 0;
  std::int32_t vy = 0;
};

struct PixelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A burst of four fragments where a block broke.
struct Spark {
  std::int32_t x = 0;  // top-left corner of the 32 x 32 burst, pixels
  std::int32_t y = 0;
  std::array<std::int32_t, 4> dx{};  // hundredths of a pixel per frame
  std::array<std::int32_t, 4> dy{};
  std::int32_t age = 0;    // 0 free, else 1..16
  std::int32_t style = 0;  // 0 blast, 1 broken with damage to spare, 2 broken exactly
};

struct GameState {
  std::int32_t stageIndex = 0;
  std::int32_t score = 0;
  std::int32_t lives = 3;
  std::int32_t playTimeMs = 0;
  std::int32_t frameMsPhase = 0;
  std::int32_t stageStartMs = 0;
  std::int32_t stageBlockTotal = 0;
  std::int32_t timeBonus = 0;
  std::int32_t blocksRemaining = 0;
  std::int32_t blocksBroken = 0;
  std::int32_t hitChain = 0;
  std::int32_t hitChainTimer = 0;
  std::int32_t maxHit = 0;
  std::uint8_t retryFlag = 0;

  // Columns -1..24 by rows -1..25; use GridCell().
  std::array<std::array<Cell, kGridRows + 3>, kGridColumns + 2> playGrid{};

  std::array<Ball, kBallCount> balls{};
  std::array<std::array<PixelPoint, kTrailLength>, kBallCount> ballTrails{};  // [0] newest

  std::int32_t paddleX = 11000;
  std::int32_t paddleY = 22000;
  std::int32_t paddleHalf = 2;
  std::int32_t paddleVelocity = 0;
  std::array<std::int32_t, 4> paddleVelocityHistory{};  // [0] newest
  std::int32_t paddleAverageVelocity = 0;
  std::array<PixelPoint, kTrailLength> paddleTrail{};  // [0] newest

  std::array<std::int32_t, kItemKinds> itemStock{};
  std::array<std::int32_t, kItemKinds> itemGauge{};
  std::array<std::int32_t, kItemKinds> itemTimer{};
  std::int32_t selectedItem = 0;
  std::int32_t ballPower = 1;
  std::int32_t beamInterval = 25;
  std::int32_t beamCounter = 0;
  std::int32_t gaugeBonus = 0;
  std::int32_t itemGetTimer = 0;
  std::int32_t itemGetKind = 0;
  std::int32_t itemSelectTimer = 0;
  std::int32_t gaugeBonusTimer = 0;
  std::int32_t gaugeBonusKind = -1;
  std::int32_t lastBrokenType = 0;

  std::array<PixelPoint, kBeamSlots> beams{};
  std::int32_t beamIndex = 0;
  std::array<PixelPoint, 2> beamFlash{};  // muzzle points, 0 left, 1 right
  std::int32_t beamFlashTimer = 0;

  std::array<PixelPoint, kCoinSlots> coins{};
  std::int32_t coinIndex = 0;
  std::int32_t catchStreak = 0;
  std::int32_t catchMultiplier = 0;  // 0..10

  std::array<Spark, kSparkRingSize> sparks{};
  std::int32_t sparkNext = 0;

  // Results of the end-of-stage checks.
  bool newScoreRecord = false;
  bool newTimeRecord = false;
  std::int32_t scoreRank = 10;
  std::int32_t timeRank = 10;
  std::int32_t blockRank = 10;

  // Frames in which a ball ran out of collision passes (reported by --dump-state).
  std::int32_t collisionPassLimitFrames = 0;
};

extern GameState game;

// Back to the state of a fresh program start (tests call it).
void ResetGameState();

// Cell (column, row) for column -1..24 and row -1..25.
inline Cell& GridCell(std::int32_t column, std::int32_t row) {
  return game.playGrid[static_cast<std::size_t>(column + 1)][static_cast<std::size_t>(row + 1)];
}
inline const Cell& ConstGridCell(std::int32_t column, std::int32_t row) {
  return GridCell(column, row);
}

// Score of a break by block type 0..9.
constexpr std::array<std::int32_t, 10> blockScore = {50, 50, 50, 150, 150, 300, 400, 100, 50, 500};

// Hundredths of a pixel to the nearest pixel, halves to the even neighbour.
constexpr std::int32_t RoundHu(std::int32_t hu) {
  std::int32_t q = hu / 100;
  const std::int32_t r = hu % 100;
  if (r > 50 || (r == 50 && (q % 2 != 0))) ++q;
  if (r < -50 || (r == -50 && (q % 2 != 0))) --q;
  return q;
}

// A free extra ball rests at the parking position.
inline bool IsBallFree(const Ball& ball) {
  return ball.x == kParkedBallX && ball.y == kParkedBallY;
}
