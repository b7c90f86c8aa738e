// What a ball or a beam touches in the play grid, and what a hit does to a block.
#pragma once

#include <cstdint>

// Most collision passes one ball makes in one frame.
constexpr std::int32_t kMaxCollisionPasses = 99;

void CollideBallsWithBlocks();
void CollideBall(std::int32_t ballIndex);
void CollideBeamsWithBlocks();
// x, y: pixel corner of the break effect; vx, vy: its speed; kind: HitKind.
void HitBlock(std::int32_t column, std::int32_t row, std::int32_t damage, std::int32_t x,
              std::int32_t y, std::int32_t vx, std::int32_t vy, std::int32_t kind);
// Spreads a bomb's explosion from one cell to the cells around it.
void MarkBlast(std::int32_t column, std::int32_t row);
// Hit flashes and pending explosions of the field, once per frame.
void TickBlastsAndFlashes();
// Writes one spark record at the spark ring index.
void PushSpark(std::int32_t x, std::int32_t y, std::int32_t vx, std::int32_t vy, bool blast,
               std::int32_t hp);

// The face walk's result for one round, exposed for the tests.
struct FaceTest {
  // Ball centre now and one frame ago, in hu.
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  std::int32_t px = 0;
  std::int32_t py = 0;
  bool right = false;
  bool left = false;
  bool top = false;
  bool bottom = false;
  std::int32_t lineX = 0;
  std::int32_t lineY = 0;
  std::int32_t stepColumn = 0;
  std::int32_t stepRow = 0;
};
void CrossRightFace(FaceTest& test, std::int32_t column, std::int32_t row);
void CrossLeftFace(FaceTest& test, std::int32_t column, std::int32_t row);
void CrossTopFace(FaceTest& test, std::int32_t column, std::int32_t row);
void CrossBottomFace(FaceTest& test, std::int32_t column, std::int32_t row);
