/*
 * Works out which blocks each ball and beam overlaps, and what each hit does to the grid, the
 * score, the item gauges and the effects. Ball positions are in hundredths of a pixel (hu), so a
 * cell is 800 wide; beams and grid effects use pixels. CollideBall searches for a block, lets the
 * Cross...Face functions decide which side was entered, and passes the hit to HitBlock, as beams
 * do. A broken bomb does not recurse: MarkBlast stores damage and a delay in the neighbouring
 * cells, and TickBlastsAndFlashes calls HitBlock for them in later ticks, which makes chain
 * explosions.
 */
#include "game/collision.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/sound_effects.h"
#include "base/random.h"
#include "game/scene.h"
#include "game/state.h"
#include "settings/settings.h"

namespace {

std::int32_t RoundToInt(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

bool InField(std::int32_t column, std::int32_t row) {
  return column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows;
}

bool IsVariantLow(std::int32_t variant) { return variant >= 0 && variant <= 4; }

// The other cell of a two-cell block. A link that points out of the field (only a damaged stage
// file can hold one) names no partner, so a block can never wear down a wall.
bool PartnerOf(std::int32_t column, std::int32_t row, std::int32_t& partnerColumn,
               std::int32_t& partnerRow) {
  partnerColumn = column;
  partnerRow = row;
  // Link 1 names the cell below, 2 above, 3 to the right and 4 to the left.
  switch (GridCell(column, row).link) {
    case 1:
      partnerRow = row + 1;
      break;
    case 2:
      partnerRow = row - 1;
      break;
    case 3:
      partnerColumn = column + 1;
      break;
    case 4:
      partnerColumn = column - 1;
      break;
    default:
      return false;
  }
  return InField(column, row) && InField(partnerColumn, partnerRow);
}

bool IsSolid(std::int32_t column, std::int32_t row) { return GridCell(column, row).hp > 0; }

void FeedGauge(const Cell& cell) {
  // The block's type is also the item kind it feeds. A kind with 8 in stock takes no points, so
  // its gauge stands still until one is used.
  const std::int32_t kind = cell.type;
  if (kind < 0 || kind >= kItemKinds || game.itemStock[kind] >= 8) return;
  std::int32_t points = game.gaugeBonus + (IsVariantLow(cell.variant) ? 1 : 0);
  if (settings.easyMode == 1) points *= 2;
  game.itemGauge[kind] += points;
  if (game.itemGauge[kind] >= 20) {
    // The surplus carries over: a gauge at 19 that gains 4 grants one item and goes on from 3.
    game.itemGauge[kind] -= 20;
    game.itemStock[kind] += 1;
    game.itemGetTimer = 1;
    game.itemGetKind = kind;
    PlaySoundEffect(sndGetItem, 160);
  }
  if (game.itemTimer[itemGaugeBonus] > 0) {
    game.gaugeBonusTimer = 1;
    game.gaugeBonusKind = kind;
  }
}

}  // namespace

// The four face tests treat the ball as a point and the block as grown by the ball's half size, so
// the faces lie 700 hu from the block centre at 2000 + 800 * c. A face counts when the centre was
// on or outside its line and is now inside: in column 0 a move from 2750 to 2650 crosses 2700. If
// a solid neighbour covers that face, the ball cannot have come in there, so a step to the
// neighbour is asked for instead. The edge column is tested first, so no cell beyond it is read.
void CrossRightFace(FaceTest& t, std::int32_t c, std::int32_t r) {
  if (t.px == t.cx) return;
  const std::int32_t lx = 2700 + 800 * c;
  if (!(t.px >= lx && lx > t.cx)) return;
  if (c == 24 || !IsSolid(c + 1, r)) {
    t.right = true;
    t.lineX = lx;
  } else {
    t.stepColumn = 1;
  }
}

void CrossLeftFace(FaceTest& t, std::int32_t c, std::int32_t r) {
  if (t.px == t.cx) return;
  const std::int32_t lx = 1300 + 800 * c;
  if (!(t.px <= lx && lx < t.cx)) return;
  if (c == -1 || !IsSolid(c - 1, r)) {
    t.left = true;
    t.lineX = lx;
  } else {
    t.stepColumn = -1;
  }
}

// y grows downward, so the top face has the smaller line and is crossed by a falling ball.
void CrossTopFace(FaceTest& t, std::int32_t c, std::int32_t r) {
  if (t.py == t.cy) return;
  const std::int32_t ly = 1300 + 800 * r;
  if (!(t.py <= ly && ly < t.cy)) return;
  if (r == -1 || !IsSolid(c, r - 1)) {
    t.top = true;
    t.lineY = ly;
  } else {
    t.stepRow = -1;
  }
}

void CrossBottomFace(FaceTest& t, std::int32_t c, std::int32_t r) {
  if (t.py == t.cy) return;
  const std::int32_t ly = 2700 + 800 * r;
  if (!(t.py >= ly && ly > t.cy)) return;
  if (r == 25 || !IsSolid(c, r + 1)) {
    t.bottom = true;
    t.lineY = ly;
  } else {
    t.stepRow = 1;
  }
}

void CollideBall(std::int32_t ballIndex) {
  Ball& ball = game.balls[static_cast<std::size_t>(ballIndex)];
  // -2 matches no cell, as the search starts at -1 at the lowest. After a hit the block's whole
  // row and whole column are skipped, so the next pass finds only a block that differs in both.
  std::int32_t lastColumn = -2;
  std::int32_t lastRow = -2;
  bool overkill = false;
  bool flipX = false;
  bool flipY = false;
  for (std::int32_t pass = 1;; ++pass) {
    if (pass > kMaxCollisionPasses) {
      // Such a ball gives up its remaining hits for this frame; the game goes on.
      game.collisionPassLimitFrames += 1;
      return;
    }
    FaceTest t;
    t.cx = ball.x + 300;
    t.cy = ball.y + 300;
    // The previous centre comes from the velocity, which is why flips are only noted in the loop
    // and applied after it: a velocity negated early would put this point on the wrong side for
    // the next pass.
    t.px = ball.x - ball.vx + 300;
    t.py = ball.y - ball.vy + 300;

    // This window holds every block that can overlap: at ball.y = 4700 only rows 3 and 4 can, and
    // rows 3 to 5 are searched.
    const std::int32_t rowFirst = std::max(ball.y / 800 - 2, -1);
    const std::int32_t rowLast = std::min(ball.y / 800, 25);
    const std::int32_t columnFirst = std::max(ball.x / 800 - 2, -1);
    const std::int32_t columnLast = std::min(ball.x / 800, 24);
    bool found = false;
    std::int32_t c = 0;
    std::int32_t r = 0;
    for (std::int32_t row = rowFirst; row <= rowLast; ++row) {
      if (row == lastRow) continue;
      for (std::int32_t column = columnFirst; column <= columnLast; ++column) {
        if (column == lastColumn || GridCell(column, row).hp <= 0) continue;
        // 700 is half a block (400) plus half a ball (300).
        if (std::abs(t.cx - (2000 + 800 * column)) < 700 &&
            std::abs(t.cy - (2000 + 800 * row)) < 700) {
          found = true;
          c = column;
          r = row;
          break;  // the leftmost of the row; a lower row replaces it
        }
      }
    }
    if (!found) break;

    // Walks from block to block until a round asks for no step. One round can report both a side
    // and a top or bottom face, and then both directions flip. If no face was crossed, the block
    // is still hit but the ball keeps its place and direction.
    for (;;) {
      t.right = t.left = t.top = t.bottom = false;
      t.stepColumn = t.stepRow = 0;
      CrossRightFace(t, c, r);
      if (t.stepColumn == 0 && t.stepRow == 0 && !t.right) CrossLeftFace(t, c, r);
      if (t.stepColumn == 0 && t.stepRow == 0) CrossTopFace(t, c, r);
      if (t.stepColumn == 0 && t.stepRow == 0 && !t.top) CrossBottomFace(t, c, r);
      if (t.stepColumn == 0 && t.stepRow == 0) break;
      c += t.stepColumn;
      r += t.stepRow;
    }

    const double cx = t.cx;
    const double cy = t.cy;
    const double px = t.px;
    const double py = t.py;
    if (t.top || t.bottom) {
      // Puts the centre 10 hu outside the face and x where the path met the line. With lineY 1300
      // and a move from (3000, 1200) to (3200, 1400), the centre goes to x 3100, y 1290. The
      // divisor cannot be 0, since a crossed line lies between py and cy.
      ball.y = t.lineY - (t.top ? 310 : 290);
      ball.x = RoundToInt(cx + (px - cx) / (py - cy) * (t.lineY - cy)) - 300;
      flipY = true;
    }
    if (t.left || t.right) {
      // When both kinds of face are set, this overwrites the position found above, but both flips
      // stay.
      ball.x = t.lineX - (t.left ? 310 : 290);
      ball.y = RoundToInt(cy + (py - cy) / (px - cx) * (t.lineX - cx)) - 300;
      flipX = true;
    }
    HitBlock(c, r, game.ballPower, RoundHu(ball.x) - 13, RoundHu(ball.y) - 14, ball.vx, ball.vy,
             hitBall);
    // Exactly 0 is no overkill: power 1 on a block with 1 hp bounces, power 2 leaves -1 and flies
    // through. One such hit cancels the flips of all passes in this call.
    if (GridCell(c, r).hp < 0) overkill = true;
    lastColumn = c;
    lastRow = r;
  }
  // A break with damage to spare lets the ball fly on through.
  if (!overkill) {
    if (flipY) ball.vy = -ball.vy;
    if (flipX) ball.vx = -ball.vx;
  }
}

void CollideBallsWithBlocks() {
  for (std::int32_t i = 0; i < kBallCount; ++i) CollideBall(i);
}

void CollideBeamsWithBlocks() {
  for (auto& beam : game.beams) {
    if (beam.y == kInactiveY) continue;
    const std::int32_t bx = beam.x + 1;
    const std::int32_t by = beam.y + 2;
    for (std::int32_t r = -1; r < kGridRows; ++r) {
      for (std::int32_t c = 0; c < kGridColumns; ++c) {
        if (GridCell(c, r).hp <= 0) continue;
        if (std::abs(bx - (20 + 8 * c)) < 6 && std::abs(by - (20 + 8 * r)) < 6) {
          HitBlock(c, r, game.ballPower, bx - 15, by - 16, 0, -300, hitBeam);
          // bx and by were copied before the scan, so it goes on after this: a beam at bx = 24 is
          // 4 from the centres of columns 0 and 1 and damages both.
          beam.y = kInactiveY;
        }
      }
    }
  }
}

void PushSpark(std::int32_t x, std::int32_t y, std::int32_t vx, std::int32_t vy, bool blast,
               std::int32_t hp) {
  if (game.sparkNext < 0 || game.sparkNext >= kSparkRingSize) game.sparkNext = 0;
  Spark& spark = game.sparks[static_cast<std::size_t>(game.sparkNext)];
  spark.x = x;
  spark.y = y;
  // Only the length of the given speed is used, at most 800; the four fragments fly in random
  // directions. They draw on RandomInt, as SpawnExtraBalls does, so extra or missing sparks change
  // later random results.
  const float fvx = static_cast<float>(std::clamp(vx, -800, 800));
  const float fvy = static_cast<float>(std::clamp(vy, -800, 800));
  float speed = std::sqrt(fvx * fvx + fvy * fvy);
  if (speed > 800.0f) speed = 800.0f;
  for (std::size_t i = 0; i < 4; ++i) {
    const float angle =
        static_cast<float>(static_cast<long double>(RandomInt(360)) * (3.1415L / 180.0L));
    spark.dx[i] = RoundToInt(std::cos(static_cast<double>(angle)) * speed);
    spark.dy[i] = RoundToInt(std::sin(static_cast<double>(angle)) * speed);
  }
  spark.age = 1;
  spark.style = blast ? 0 : (hp == 0 ? 2 : 1);
  // Slots 0 to drawNum are used in turn, so drawNum = 3 gives four sparks.
  if (game.sparkNext < settings.drawNum) {
    game.sparkNext += 1;
  } else {
    game.sparkNext = 0;
  }
}

void HitBlock(std::int32_t c, std::int32_t r, std::int32_t damage, std::int32_t x, std::int32_t y,
              std::int32_t vx, std::int32_t vy, std::int32_t kind) {
  Cell& cell = GridCell(c, r);
  // Walls flash and sound but lose no hp. A partner takes the same damage, so both halves wear
  // down together.
  if (cell.type != kWallType) cell.hp -= damage;
  cell.flash = 1;
  std::int32_t pc = 0;
  std::int32_t pr = 0;
  const bool hasPartner = PartnerOf(c, r, pc, pr);
  if (hasPartner) {
    Cell& partner = GridCell(pc, pr);
    partner.hp -= damage;
    partner.flash = 1;
  }
  if (cell.hp > 0) {
    if (kind != hitExplosion) PlaySoundEffect(sndReflect, cell.x);
    return;
  }
  PlaySoundEffect(cell.hp == 0 ? sndBreak : sndRedBall, cell.x);
  // A two-cell block always breaks as a whole.
  if (hasPartner) GridCell(pc, pr).hp = cell.hp;

  game.blocksBroken += 1;
  // Type 9 blocks of variants 0 to 4 are left out of the count that ends the stage, so they may
  // still stand when it is cleared.
  if (!(cell.type == 9 && IsVariantLow(cell.variant))) game.blocksRemaining -= 1;

  game.lastBrokenType = cell.type;
  const std::int32_t type = (cell.type >= 0 && cell.type < 10) ? cell.type : 0;
  // The chain is read before it grows: the first block pays its base score, the third 200 more.
  const std::int32_t value = blockScore[static_cast<std::size_t>(type)] + 100 * game.hitChain;
  game.score += value;
  game.hitChain += 1;
  if (game.hitChain > game.maxHit) game.maxHit = game.hitChain;
  game.hitChainTimer = 1;

  FeedGauge(cell);
  // The popup goes to the upper or right half of a pair, whichever half was hit.
  PushScorePopup(value, cell.link == 3 ? c + 1 : c, cell.link == 2 ? r - 1 : r);
  PushSpark(x, y, vx, vy, kind == hitExplosion, cell.hp);

  if (game.hitChain % 15 == 0) {
    if (game.coinIndex < 0 || game.coinIndex >= kCoinSlots) game.coinIndex = 0;
    game.coins[static_cast<std::size_t>(game.coinIndex)] = {16 + 8 * c, 16 + 8 * r};
    game.coinIndex += 1;
    if (game.coinIndex >= kCoinSlots) game.coinIndex = 0;
  }

  if (cell.type == 7 || cell.type == 8) {
    // Both halves already have hp of 0 or less here, so MarkBlast skips them and the bomb cannot
    // mark itself.
    if (hasPartner) MarkBlast(pc, pr);
    MarkBlast(c, r);
    if (IsVariantLow(cell.variant)) {
      for (auto& timer : game.itemTimer) {
        if (timer > 0) timer = std::min(timer + 30, kItemDuration);
      }
    }
  }
}

void MarkBlast(std::int32_t c, std::int32_t r) {
  const Cell& bomb = GridCell(c, r);
  std::int32_t c0 = c - 1;
  std::int32_t c1 = c + 1;
  std::int32_t r0 = r - 1;
  std::int32_t r1 = r + 1;
  // Each half leaves out the side of its partner. A pair in columns 5 and 6 covers 4 to 5 and 6 to
  // 7, so no cell is marked twice.
  switch (bomb.link) {
    case 1:
      r1 = r;
      break;
    case 2:
      r0 = r;
      break;
    case 3:
      c1 = c;
      break;
    case 4:
      c0 = c;
      break;
    default:
      break;
  }
  const std::int32_t damage = bomb.type == 7 ? 5 : 1;
  for (std::int32_t rr = r0; rr <= r1; ++rr) {
    for (std::int32_t cc = c0; cc <= c1; ++cc) {
      if (!InField(cc, rr)) continue;
      Cell& cell = GridCell(cc, rr);
      if (cell.hp <= 0) continue;
      // Damage from several bombs adds up, but a countdown already running is not restarted. Cells
      // in line with the bomb start at 5 and go off on their 10th tick, diagonal ones start at 1
      // and go off on their 14th.
      cell.blastDamage += damage;
      if (cell.blastDelay == 0) cell.blastDelay = (cc == c || rr == r) ? 5 : 1;
    }
  }
}

void TickBlastsAndFlashes() {
  for (std::int32_t r = 0; r < kGridRows; ++r) {
    for (std::int32_t c = 0; c < kGridColumns; ++c) {
      Cell& cell = GridCell(c, r);
      if (cell.flash > 0) {
        if (cell.flash < 6) {
          cell.flash += 1;
        } else {
          cell.flash = 0;
        }
      }
      if (cell.hp > 0 && cell.blastDelay > 0) {
        if (cell.blastDelay < 14) {
          cell.blastDelay += 1;
        } else if (cell.blastDelay == 14) {
          cell.blastDelay = 0;
          const std::int32_t damage = cell.blastDamage;
          // May mark more cells during this scan; those further on in it get their first tick in
          // the same frame.
          HitBlock(c, r, damage, 8 * c + 4, 8 * r + 4, 60 * damage, 60 * damage, hitExplosion);
          cell.blastDamage = 0;
        }
      }
    }
  }
}
