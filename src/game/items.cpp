/*
 * Handles choosing and using items, their timed effects, the beams and the falling coins. UseItem
 * takes one from the stock that broken blocks fill, strengthens a value in game and starts a
 * timer; TickItems puts the value back once that timer is at 0. Beams and coins live in fixed
 * slots, where kInactiveY marks one that is out of play.
 */
#include "game/items.h"

#include <cmath>

#include "audio/sound_effects.h"
#include "base/random.h"
#include "game/scene.h"
#include "game/state.h"
#include "input/input.h"

namespace {

void PayCoin(PixelPoint& coin, std::int32_t popupColumn, std::int32_t popupRow) {
  PlaySoundEffect(sndGet1Up, coin.x);
  coin.y = kInactiveY;
  game.catchStreak += 1;
  if (game.catchMultiplier < 10) game.catchMultiplier += 1;
  // Streak and multiplier both grow, so from zero the first coins pay 200, 800 and 1800. The
  // multiplier stops at 10, the streak does not.
  const std::int32_t value = game.catchStreak * 200 * game.catchMultiplier;
  game.score += value;
  PushScorePopup(value, popupColumn, popupRow);
}

}  // namespace

void SelectItem() {
  if (input.cancelHeld) {
    game.selectedItem = (game.selectedItem + 1) % kItemKinds;
    PlaySoundEffect(sndChoice, 160);
    // Clearing the flag makes one press step only once.
    input.cancelHeld = false;
    game.itemSelectTimer = 1;
  }
  const std::int32_t z = ReadAxisSigns()[2];
  if (z != 0) {
    PlaySoundEffect(sndChoice, 160);
    game.itemSelectTimer = 1;
    // A positive wheel sign steps backward, and both ends wrap around.
    game.selectedItem -= z;
    if (game.selectedItem > 6) game.selectedItem = 0;
    if (game.selectedItem < 0) game.selectedItem = 6;
  }
}

void SelectItemSlot(std::int32_t slot) {
  if (slot < 0 || slot >= kItemKinds) return;
  game.selectedItem = slot;
  game.itemSelectTimer = 1;
  PlaySoundEffect(sndChoice, 160);
}

void UseItem() {
  if (!input.confirmHeld) return;
  input.confirmHeld = false;
  const std::int32_t kind = game.selectedItem;
  if (kind < 0 || kind >= kItemKinds || game.itemStock[kind] == 0) {
    PlaySoundEffect(sndBuzzer, 160);
    return;
  }
  PlaySoundEffect(sndUseItem, 160);
  game.itemStock[kind] -= 1;
  switch (kind) {
    case itemPower:
      // Repeated use adds up while the timer restarts: two uses give power 3, and both steps end
      // together.
      if (game.ballPower < 6) game.ballPower += 1;
      break;
    case itemThreeBalls:
      SpawnExtraBalls(3);
      break;
    case itemWidePaddle:
      game.paddleHalf += 2;
      // The half width goes 2, 4, 6, 8, 10 and then stops at 11.
      if (game.paddleHalf >= 11) game.paddleHalf = 11;
      break;
    case itemSevenBalls:
      SpawnExtraBalls(7);
      break;
    case itemBeam:
      if (game.beamInterval > 10) game.beamInterval -= 5;
      break;
    case itemGaugeBonus:
      if (game.gaugeBonus < 1) game.gaugeBonus += 1;
      break;
    default:
      break;
  }
  // Extra balls have no timer, as they last until lost. The guide item has no case above: its
  // running timer is the whole effect, read by MoveBall.
  if (kind != itemThreeBalls && kind != itemSevenBalls) game.itemTimer[kind] = kItemDuration;
}

void SpawnExtraBalls(std::int32_t n) {
  const Ball& main = game.balls[0];
  // The main ball's vertical speed becomes the new balls' speed, at most 400 when it falls. When
  // it rises, s is negative, which only turns the random direction around.
  const std::int32_t s = main.vy > 400 ? 400 : main.vy;
  std::int32_t placed = 0;
  for (std::int32_t i = 1; i < kBallCount && placed < n; ++i) {
    Ball& ball = game.balls[i];
    // Balls in play are passed over, so fewer than n appear when slots run out.
    if (!IsBallFree(ball)) continue;
    ball.x = main.x;
    ball.y = main.y;
    const float theta =
        static_cast<float>(static_cast<long double>(RandomInt(360)) * 3.1415L / 180.0L);
    ball.vx = static_cast<std::int32_t>(std::nearbyint(std::cos(static_cast<double>(theta)) * s));
    ball.vy = static_cast<std::int32_t>(std::nearbyint(std::sin(static_cast<double>(theta)) * s));
    ++placed;
  }
}

void FireBeam(std::int32_t side, std::int32_t x) {
  if (game.beamIndex < 0 || game.beamIndex >= kBeamSlots) game.beamIndex = 0;
  game.beams[game.beamIndex] = {x, 212};
  game.beamFlash[side == 0 ? 0 : 1] = {x - 2, 212};
  game.beamIndex += 1;
  if (game.beamIndex >= kBeamSlots) game.beamIndex = 0;
}

void TickItems() {
  for (auto& timer : game.itemTimer) {
    if (timer > 0) timer -= 1;
  }
  // Runs every frame, so the normal values hold whenever a timer is not running.
  if (game.itemTimer[itemPower] == 0) game.ballPower = 1;
  if (game.itemTimer[itemWidePaddle] == 0) game.paddleHalf = 2;
  if (game.itemTimer[itemGaugeBonus] == 0) game.gaugeBonus = 0;
  if (game.itemTimer[itemBeam] == 0) {
    game.beamInterval = 25;
    return;
  }
  // With an interval of 25 the counter takes 25 frames to fill, and the beams leave on the next.
  if (game.beamCounter < game.beamInterval) {
    game.beamCounter += 1;
    return;
  }
  game.beamFlashTimer = 1;
  FireBeam(0, RoundHu(game.paddleX) - 8 * game.paddleHalf);
  FireBeam(1, RoundHu(game.paddleX) + 8 * game.paddleHalf + 6);
  PlaySoundEffect(sndBeam, game.paddleX / 100);
  game.beamCounter = 0;
}

void MoveBeamsAndCoins() {
  for (auto& beam : game.beams) {
    if (beam.y != kInactiveY) beam.y -= 4;
  }
  for (auto& coin : game.coins) {
    if (coin.y != kInactiveY) coin.y += 2;
  }
}

void CatchCoins() {
  const std::int32_t p = game.paddleX;
  const std::int32_t hw = 800 * game.paddleHalf;
  const std::int32_t py = game.paddleY;
  for (auto& coin : game.coins) {
    const std::int32_t cx = 100 * coin.x;
    const std::int32_t cy = 100 * coin.y;
    // Accepts coins from just under 8 pixels above the paddle's y to just under 1 below. At 2
    // pixels a frame none can skip this band.
    if (p - hw <= cx + 800 && cx < p + hw + 800 && py - cy < 800 && py - cy > -100) {
      PayCoin(coin, coin.x / 8 - 2, 25);
    }
  }
}

void DropMissedCoins() {
  for (auto& coin : game.coins) {
    // Six pixels are enough to see each falling coin. A miss resets the streak but leaves the
    // multiplier, which TallyStageClear needs for the extra life.
    if (coin.y >= 225 && coin.y <= 230) {
      coin.y = kInactiveY;
      game.catchStreak = 0;
    }
  }
}

void CollectCoins() {
  for (auto& coin : game.coins) {
    // Coins are paid in slot order, each worth more than the one before.
    if (coin.y <= 225) PayCoin(coin, coin.x / 8 - 2, coin.y / 8 - 2);
  }
}
