/*
 * Sets up a game and its stages, and ages the timers that drive short-lived displays. StartGame
 * resets the counters, LoadStageGrid builds the cells from the stage data, and ResetStage puts
 * balls, paddle, beams and coins at their starting places. On a retry StartGame has to run before
 * LoadStageGrid, because both read retryFlag and the latter clears it. The fly functions work on
 * the same cells, changing their pixel positions but not their place in the grid.
 */
#include "game/stage_start.h"

#include "audio/music.h"
#include "base/random.h"
#include "data/stage_comments.h"
#include "data/stage_data.h"
#include "game/scene.h"
#include "game/state.h"
#include "settings/settings.h"

namespace {

// Type 9 depends on its variant: 0 to 4 start with 20, while higher ones start with variant - 4,
// so variant 7 gives 3. An empty cell gets -1, which is not solid.
std::int32_t StartHp(std::int32_t type, std::int32_t variant) {
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 7:
    case 8:
      return 1;
    case 3:
    case 4:
      return 2;
    case 5:
      return 3;
    case 6:
      return 4;
    case 9:
      return (variant >= 0 && variant <= 4) ? 20 : variant - 4;
    default:
      return -1;
  }
}

// LoadStageGrid leaves these blocks out of blocksRemaining, so they add nothing to the time bonus
// either.
bool IsHardBlock(const Cell& cell) {
  return cell.type == 9 && cell.variant >= 0 && cell.variant <= 4;
}

// Number of display slots of an effect ring in use.
std::int32_t EffectSlots() {
  // This is the same count at which PushScorePopup wraps its index, limited here to the array size
  // because drawNum is a setting.
  const std::int32_t n = settings.drawNum + 1;
  if (n < 0) return 0;
  return n > static_cast<std::int32_t>(kEffectRingSize) ? static_cast<std::int32_t>(kEffectRingSize)
                                                        : n;
}

// Zero means idle and stays zero. A timer started at 1 with limit 16 climbs to 16 in 15 calls, and
// the next call returns it to 0.
void StepTimer(std::int32_t& timer, std::int32_t limit) {
  if (timer > 0 && timer < limit) {
    ++timer;
  } else {
    timer = 0;
  }
}

}  // namespace

void StartGame() {
  game.score = 0;
  game.blocksBroken = 0;
  game.lives = 3;
  // A retry keeps the clock and the stage's start time, so time already spent still counts against
  // the time bonus.
  if (game.retryFlag == 0) {
    game.playTimeMs = 0;
    game.stageStartMs = 0;
    game.frameMsPhase = 0;
  }
  for (std::int32_t k = 0; k < kItemKinds; ++k) {
    game.itemStock[k] = settings.easyMode != 0 ? 2 : 1;
    game.itemGauge[k] = 0;
    game.itemTimer[k] = 0;
  }
  game.catchMultiplier = 0;
  game.catchStreak = 0;
  game.ballPower = 1;
  game.gaugeBonus = 0;
  game.beamInterval = 25;
  game.selectedItem = 0;
  game.paddleHalf = 2;
}

void SetWallCell(std::int32_t column, std::int32_t row) {
  Cell& cell = GridCell(column, row);
  // Cells are 8 pixels apart with cell 0 at pixel 16, so wall column -1 lies at pixel 8.
  cell.x = 16 + 8 * column;
  cell.y = 16 + 8 * row;
  cell.type = kWallType;
  cell.variant = -1;
  cell.link = 0;
  cell.hp = kWallHp;
  cell.blastDelay = 0;
  cell.flash = 0;
  cell.blastDamage = 0;
}

// The division drops part seconds: 40 blocks and 30999 ms elapsed give (120 - 30) * 500 = 45000.
// Once the allowance is used up the result stays at 0.
std::int32_t ComputeTimeBonus() {
  const std::int32_t bonus =
      (3 * game.stageBlockTotal - (game.playTimeMs - game.stageStartMs) / 1000) * 500;
  return bonus < 0 ? 0 : bonus;
}

void LoadStageGrid() {
  game.blocksRemaining = 0;
  game.maxHit = 0;
  // Walls close the top and both sides only; rows 24 and 25 between them are filled with empty
  // cells below, which leaves the bottom open for balls to fall through.
  for (std::int32_t c = -1; c <= 24; ++c) SetWallCell(c, -1);
  for (std::int32_t r = 0; r <= 25; ++r) {
    SetWallCell(-1, r);
    SetWallCell(24, r);
  }
  for (std::int32_t r = 24; r <= 25; ++r) {
    for (std::int32_t c = 0; c < kGridColumns; ++c) {
      Cell& cell = GridCell(c, r);
      cell.x = 16 + 8 * c;
      cell.y = 16 + 8 * r;
      cell.type = -1;
      cell.variant = -1;
      cell.link = 0;
      cell.hp = -1;
      cell.blastDelay = 0;
      cell.flash = 0;
      cell.blastDamage = 0;
    }
  }
  const bool mirror = settings.reverseMode == 1 || settings.reverseMode == 3;
  const bool swapTypes = settings.reverseMode == 2 || settings.reverseMode == 3;
  // A stage index outside the theme's sixteen slots reads stage 0 rather than past the data.
  const std::int32_t stage = (game.stageIndex >= 0 && game.stageIndex < 16) ? game.stageIndex : 0;
  for (std::int32_t c = 0; c < kGridColumns; ++c) {
    for (std::int32_t r = 0; r < kGridRows; ++r) {
      Cell& cell = GridCell(c, r);
      // Mirroring flips top to bottom: row 0 takes its data from row 23, and row 23 from row 0.
      const std::int32_t sourceRow = mirror ? 23 - r : r;
      cell.type = StageCellValue(stageLayerType, stage, c, sourceRow);
      cell.variant = StageCellValue(stageLayerVariant, stage, c, sourceRow);
      cell.link = StageCellValue(stageLayerLink, stage, c, sourceRow);
      if (mirror) {
        // Upper and lower halves of a vertical block trade places in the mirror.
        if (cell.link == 1) {
          cell.link = 2;
        } else if (cell.link == 2) {
          cell.link = 1;
        }
      }
      // Types 0 to 8 swap around 4, so 6 becomes 2 and 4 stays. This has to come before StartHp,
      // which then gives the block the strength of its new type. Empty cells and type 9 are not
      // swapped.
      if (swapTypes && cell.type >= 0 && cell.type <= 8) cell.type = 8 - cell.type;
      cell.x = 16 + 8 * c;
      cell.y = 16 + 8 * r;
      cell.blastDelay = 0;
      cell.flash = 0;
      cell.blastDamage = 0;
      cell.hp = StartHp(cell.type, cell.variant);
      // A two-cell block counts once, through its upper or left cell; links 2 and 4 are the second
      // halves.
      if (cell.type != -1 && !IsHardBlock(cell) &&
          (cell.link == 0 || cell.link == 1 || cell.link == 3)) {
        ++game.blocksRemaining;
      }
    }
  }
  // The flag is used one last time here and then cleared, so the next stage load sets a new start
  // time unless another retry is flagged.
  if (game.retryFlag == 0) game.stageStartMs = game.playTimeMs;
  game.retryFlag = 0;
  // ComputeTimeBonus reads this total and stageStartMs, so both must be set before it is called.
  game.stageBlockTotal = game.blocksRemaining;
  game.timeBonus = ComputeTimeBonus();
}

// Clears what is in motion or on display while leaving block types, strengths, score and item
// stock alone, so the grid in its current state can be played on.
void ResetStage() {
  for (auto& popup : scene.scorePopups) popup.age = 0;
  for (auto& spark : game.sparks) spark.age = 0;
  for (std::int32_t c = 0; c < kGridColumns; ++c) {
    for (std::int32_t r = 0; r < kGridRows; ++r) GridCell(c, r).flash = 0;
  }
  game.hitChain = 0;
  game.itemGetTimer = 0;
  game.itemSelectTimer = 0;
  game.hitChainTimer = 0;
  game.beamCounter = 0;
  game.gaugeBonusTimer = 0;
  game.gaugeBonusKind = -1;

  // The ball is 6 pixels high, so a top edge at 214 puts its bottom at 220, level with paddleY.
  game.balls[0] = {11100, 21400, 0, 0};
  // IsBallFree compares for equality, so extra balls must rest at exactly these coordinates to
  // count as free.
  for (std::int32_t i = 1; i < kBallCount; ++i) game.balls[i] = {kParkedBallX, kParkedBallY, 0, 0};
  for (std::int32_t i = 0; i < kBallCount; ++i) {
    const PixelPoint p{RoundHu(game.balls[i].x), RoundHu(game.balls[i].y)};
    // Filling the whole trail with the start point removes the positions from before the reset.
    game.ballTrails[i].fill(p);
  }

  for (auto& beam : game.beams) beam = {0, kInactiveY};
  for (auto& coin : game.coins) coin = {0, kInactiveY};
  game.beamIndex = 0;
  game.coinIndex = 0;
  game.beamFlash.fill({0, kInactiveY});
  game.beamFlashTimer = 0;

  game.paddleX = 11000;
  game.paddleY = 22000;
  game.paddleVelocity = 0;
  game.paddleTrail.fill({RoundHu(game.paddleX), RoundHu(game.paddleY)});
  game.paddleVelocityHistory.fill(0);
  game.paddleAverageVelocity = 0;
}

// The range must be at least 1, since with 0 both components could only be 0 and the redraw loop
// would not end.
void GiveFlyVelocities(std::int32_t range) {
  const std::int32_t span = 2 * range + 1;
  for (std::int32_t c = 0; c < kGridColumns; ++c) {
    for (std::int32_t r = 0; r < kGridRows; ++r) {
      Cell& cell = GridCell(c, r);
      // Columns and rows are visited in ascending order, so the upper or left partner already has
      // its velocity when the second cell copies it. Equal velocities keep the two halves
      // together.
      if (cell.link == 2) {
        cell.flyVx = GridCell(c, r - 1).flyVx;
        cell.flyVy = GridCell(c, r - 1).flyVy;
      } else if (cell.link == 4) {
        cell.flyVx = GridCell(c - 1, r).flyVx;
        cell.flyVy = GridCell(c - 1, r).flyVy;
      } else {
        do {
          cell.flyVx = RandomInt(span) - range;
          cell.flyVy = RandomInt(span) - range;
        } while (cell.flyVx == 0 && cell.flyVy == 0);
      }
    }
  }
}

void MoveFieldCells(std::int32_t factor) {
  for (std::int32_t c = 0; c < kGridColumns; ++c) {
    for (std::int32_t r = 0; r < kGridRows; ++r) {
      Cell& cell = GridCell(c, r);
      // The sums are whole pixels, so a move by a factor is undone exactly by a move with the
      // opposite factor.
      cell.x += factor * cell.flyVx;
      cell.y += factor * cell.flyVy;
    }
  }
}

void TickGameTimers() {
  const std::int32_t slots = EffectSlots();
  for (std::int32_t i = 0; i < slots; ++i) {
    StepTimer(scene.scorePopups[static_cast<std::size_t>(i)].age, 60);
    StepTimer(game.sparks[static_cast<std::size_t>(i)].age, 16);
  }
  StepTimer(game.hitChainTimer, 60);
  // The chain lasts only as long as its timer; once that has run out, the next hit starts from 0.
  if (game.hitChainTimer == 0) game.hitChain = 0;
  StepTimer(game.itemGetTimer, 56);
  StepTimer(game.itemSelectTimer, 180);
  const std::int32_t sel = game.selectedItem;
  // Hides the selection display early when the selected item is out of stock. The range check
  // comes first because sel is used as an index.
  if (sel >= 0 && sel < kItemKinds && game.itemStock[sel] == 0) game.itemSelectTimer = 0;
  StepTimer(game.beamFlashTimer, 8);
  StepTimer(game.gaugeBonusTimer, 60);
}

void PlayGameMusic() { PlayThemeMusic(game.stageIndex); }

// The argument selects the overload that takes a stage index, so this is not a call to itself.
void LoadStageComment() { LoadStageComment(game.stageIndex); }
