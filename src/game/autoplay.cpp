#include "game/autoplay.h"

#include <algorithm>
#include <cstdlib>

#include "data/stage_data.h"
#include "game/game_mode.h"
#include "game/paddle_ball.h"
#include "game/scene.h"
#include "settings/settings.h"

AutoplayState autoplay;

namespace {

constexpr std::int32_t kFieldLeft = 1600;     // a ball's left edge stays right of the wall
constexpr std::int32_t kFieldRight = 20200;   // and its left edge left of 208 - 6 pixels
constexpr std::int32_t kBandTop = 21400;      // the paddle bounce band, exclusive
constexpr std::int32_t kBandBottom = 22100;
constexpr std::int32_t kMachineCounts = 400;  // mouse counts a frame
constexpr std::int32_t kHumanCounts = 30;
constexpr std::uint32_t kHumanDelay = 10;     // frames the player sees late
constexpr std::int32_t kAimSpeedLimit = 380;  // the sideways speed an aim asks for at most

std::uint32_t NextRandom() {
  // xorshift32: the computer's own choices never touch the game's generator.
  std::uint32_t x = autoplay.randomState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  autoplay.randomState = x;
  return x;
}

// Uniform in lo..hi.
std::int32_t RandomIn(std::int32_t lo, std::int32_t hi) {
  return lo + static_cast<std::int32_t>(NextRandom() % static_cast<std::uint32_t>(hi - lo + 1));
}

bool IsParked(const Ball& b) { return b.x == kParkedBallX && b.y == kParkedBallY; }

const std::array<Ball, kBallCount>& SeenBalls(std::uint32_t delay) {
  const std::uint32_t size = static_cast<std::uint32_t>(autoplay.seen.size());
  const std::uint32_t back = std::min(delay, autoplay.seenCount - 1);
  return autoplay.seen[(autoplay.seenNext + size - 1 - back) % size];
}

// A standing counted block to aim at, picked at random; false when there is none.
bool PickAimBlock(std::int32_t& column, std::int32_t& row) {
  const std::int32_t standing = game.blocksRemaining;
  if (standing <= 0) return false;
  std::int32_t pick = RandomIn(0, standing - 1);
  for (std::int32_t r = kGridRows - 1; r >= 0; --r) {
    for (std::int32_t c = 0; c < kGridColumns; ++c) {
      const Cell& cell = ConstGridCell(c, r);
      if (cell.hp <= 0 || cell.link == linkLower || cell.link == linkRight) continue;
      if (!IsCountedBlock(static_cast<std::int8_t>(cell.type), static_cast<std::int8_t>(cell.variant))) {
        continue;
      }
      column = c;
      row = r;
      if (pick-- == 0) return true;
    }
  }
  return column >= 0;
}

// The sideways speed that takes a ball leaving the paddle at x with vertical speed vy (< 0) to
// the block at (column, row), directly or off a side wall, whichever asks for less.
std::int32_t AimSpeed(std::int32_t x, std::int32_t vy, std::int32_t column, std::int32_t row) {
  const std::int32_t blockBottom = (16 + 8 * row + 8) * 100;
  const std::int32_t frames = std::max(1, (kBandTop - blockBottom) / std::max(1, -vy));
  const std::int32_t goal = (16 + 8 * column + 4) * 100 - 300;  // the ball's left edge there
  std::int32_t best = goal - x;
  for (const std::int32_t mirrored : {2 * kFieldLeft - goal, 2 * kFieldRight - goal}) {
    if (std::abs(mirrored - x) < std::abs(best)) best = mirrored - x;
  }
  return std::clamp(best / frames, -kAimSpeedLimit, kAimSpeedLimit);
}

void StartReturn(std::int32_t ballIndex) {
  autoplay.playedBall = ballIndex;
  autoplay.falling = true;
  autoplay.aimColumn = autoplay.aimRow = -1;
  const bool human = autoplay.style == apHuman;
  // A player angles most returns towards the blocks and lets some come straight back.
  autoplay.aims = (!human || RandomIn(0, 99) < 80) && PickAimBlock(autoplay.aimColumn, autoplay.aimRow);
  autoplay.landingError = human ? RandomIn(-400, 400) : 0;
  autoplay.swingError = human ? RandomIn(70, 130) : 100;
}

struct Clicks {
  bool pressLeft = false;
  bool releaseLeft = false;
  bool pressRight = false;
  bool releaseRight = false;
};

// The machine clicks by the clock; the player launches after a look at the stage and spends an
// item now and then.
Clicks ChooseClicks(std::uint64_t frame, bool playing) {
  Clicks out;
  const bool clickable = playing || scene.sceneId == scResult || scene.sceneId == scStageClear;
  if (!clickable) return out;
  if (autoplay.style == apMachine) {
    out.pressLeft = frame % 60 == 0;
    out.releaseLeft = frame % 60 == 3;
    out.pressRight = playing && frame % 300 == 150;
    out.releaseRight = playing && frame % 300 == 153;
    return out;
  }
  const std::int32_t t = autoplay.sceneFrames;
  if (t == autoplay.nextClick) out.pressLeft = true;
  if (t == autoplay.nextClick + 3) {
    out.releaseLeft = true;
    autoplay.nextClick = t + (scene.sceneId == scPlay ? RandomIn(360, 720) : RandomIn(40, 80));
  }
  if (scene.sceneId == scPlay && t % 900 == 450) out.pressRight = true;
  if (scene.sceneId == scPlay && t % 900 == 453) out.releaseRight = true;
  return out;
}

std::int32_t ToCounts(std::int32_t velocity) {
  const std::int32_t slider = std::max<std::int32_t>(settings.sliderSpeed, 1);
  // The paddle moves counts * slider / 3 (truncated): round the other way so it comes out.
  const std::int32_t counts = velocity * 3 / slider;
  return counts * slider / 3 == velocity ? counts : counts + (velocity > 0 ? 1 : velocity < 0 ? -1 : 0);
}

// Paddle speed for the coming frames that meets the landing ball at the paddle's centre with
// the swing the aim asks for.
std::int32_t PlanPaddleVelocity(const Landing& landing, std::int32_t maxVelocity) {
  const std::int32_t hw = 800 * game.paddleHalf;
  const std::int32_t lo = hw + 1600;
  const std::int32_t hi = 20000 - hw;
  const std::int32_t centre = std::clamp(landing.x - 100 + autoplay.landingError, lo, hi);
  std::int32_t meet = centre;
  std::int32_t swing = 0;
  if (autoplay.aims && autoplay.aimColumn >= 0) {
    const std::int32_t wanted = AimSpeed(landing.x, -landing.vy - 2, autoplay.aimColumn, autoplay.aimRow);
    const std::int32_t f = std::clamp<std::int32_t>(settings.friction, 0, 100);
    if (settings.reflectionType == reflectPelmarix && f < 100) {
      // new vx = A - F% (A - vx): the paddle's average speed over its last three frames.
      swing = (100 * wanted - f * landing.vx) / (100 - f);
    } else if (f < 100 && (settings.reflectionType == reflectStandard ||
                           settings.reflectionType == reflectStdTrue)) {
      // The hit offset sets the angle: meet the ball off the paddle's centre.
      const std::int32_t reach = hw + 700;
      const std::int32_t offset =
          settings.reflectionType == reflectStandard
              ? wanted * reach / (8 * (100 - f))
              : wanted * reach * 64 / std::max(1, std::abs(landing.vy) * (100 - f));
      meet = std::clamp(landing.x - 100 - std::clamp(offset, -(hw + 400), hw + 400), lo, hi);
    }
    swing = swing * autoplay.swingError / 100;
    swing = std::clamp(swing, -maxVelocity, maxVelocity);
  }
  // Where the swing must still cover the ball.
  std::int32_t cover = meet;
  if (autoplay.style == apMachine && swing != 0) {
    // Beside a wall a centred swing would have to start beyond it: meet the ball off the
    // paddle's centre (the bounce takes the paddle's speed, not where it is hit), and where even
    // that is too short, swing into the wall, which turns the ball the wanted way at once.
    // Otherwise a ball landing there comes straight back for ever.
    cover = landing.x - 100;
    const std::int32_t reach = hw + 300;
    const auto offCentre = [&](std::int32_t s) {
      return s > 0 ? std::min({std::max(meet, lo + 3 * s), cover + reach, hi})
                   : std::max({std::min(meet, hi + 3 * s), cover - reach, lo});
    };
    std::int32_t end = offCentre(swing);
    const bool tooShort = swing > 0 ? end - 3 * swing < lo : end - 3 * swing > hi;
    const bool atWall = swing > 0 ? landing.x < kFieldLeft + 1200 : landing.x > kFieldRight - 1200;
    if (tooShort && atWall) {
      swing = -swing;
      end = offCentre(swing);
    }
    meet = end;
  }
  // The swing starts three frames out, from where it ends on the ball.
  swing = std::clamp(swing, (meet - hi) / 3, (meet - lo) / 3);
  const std::int32_t n = landing.frames;
  if (n <= 0) return swing;
  if (n >= 4) {
    const std::int32_t start = meet - 3 * swing;
    return std::clamp((start - game.paddleX) / std::max(1, std::min(n - 3, 4)), -maxVelocity,
                      maxVelocity);
  }
  // Swinging: keep the swing unless it would miss the ball; then just reach it.
  const std::int32_t tolerance = hw + 300;
  std::int32_t ends = game.paddleX + n * swing;
  if (autoplay.style == apMachine) ends = std::clamp(ends, lo, hi);  // the wall holds the paddle
  if (std::abs(ends - cover) <= tolerance) return swing;
  return std::clamp((meet - game.paddleX) / n, -maxVelocity, maxVelocity);
}

}  // namespace

void ResetAutoplay() { autoplay = AutoplayState{}; }

void StartAutoplay(AutoplayStyle style, std::uint32_t seed) {
  ResetAutoplay();
  autoplay.style = style;
  // Spread the seed over the bits; xorshift needs a state other than 0.
  std::uint32_t x = seed * 2654435761u + 0x9E3779B9u;
  x ^= x >> 16;
  autoplay.randomState = x == 0 ? 1 : x;
}

namespace {

// Whether a standing block covers the logical pixel (x, y) of the field.
bool SolidAt(std::int32_t x, std::int32_t y) {
  const std::int32_t c = (x - 16) >> 3;
  const std::int32_t r = (y - 16) >> 3;
  if (c < 0 || c >= kGridColumns || r < 0 || r >= kGridRows) return false;
  return ConstGridCell(c, r).hp > 0;
}

}  // namespace

bool PredictLanding(const Ball& ball, std::int32_t maxFrames, Landing& out) {
  Ball b = ball;
  out = Landing{};
  for (std::int32_t n = 0; n <= maxFrames; ++n) {
    if (b.vy > 0 && b.y > kBandTop && b.y < kBandBottom) {
      out.frames = n;
      out.x = b.x;
      out.vx = b.vx;
      out.vy = b.vy;
      return true;
    }
    if (b.y >= kBandBottom) return false;
    b.vx = ClampSpeed(b.vx);
    b.vy = ClampSpeed(b.vy);
    b.x += b.vx;
    b.y += b.vy;
    if (b.y < kCeilingY && b.vy < 0) {
      b.y = kCeilingY;
      b.vy = -b.vy;
    }
    if ((b.x < kFieldLeft && b.vx < 0) || (b.x > kFieldRight && b.vx > 0)) {
      b.x = b.x < kFieldLeft ? 2 * kFieldLeft - b.x : 2 * kFieldRight - b.x;
      b.vx = -b.vx;
      ++out.wallBounces;
    }
    // Standing blocks turn the ball back where its leading edges meet them (roughly as the
    // collision does: enough to see where it comes down).
    const std::int32_t left = b.x / 100;
    const std::int32_t top = b.y / 100;
    const std::int32_t edgeY = b.vy < 0 ? top : top + 5;
    if (SolidAt(left, edgeY) || SolidAt(left + 5, edgeY)) b.vy = -b.vy;
    const std::int32_t edgeX = b.vx < 0 ? left : left + 5;
    if (b.vx != 0 && (SolidAt(edgeX, top + 1) || SolidAt(edgeX, top + 4))) b.vx = -b.vx;
  }
  return false;
}

AutoplayInput AutoplayStep(std::uint64_t frame) {
  AutoplayInput in;
  if (scene.sceneId != autoplay.lastScene) {
    autoplay.lastScene = scene.sceneId;
    autoplay.sceneFrames = 0;
    autoplay.nextClick = scene.sceneId == scServe ? RandomIn(30, 90) : RandomIn(40, 80);
    autoplay.serveSwing = RandomIn(-kHumanCounts, kHumanCounts);
    autoplay.playedBall = -1;
    // A single stage ends at its result or at the retry question, a normal game at the retry
    // question or the closing scatter: the computer closes the game. A name entry is finished
    // first, so that a record game is kept as a record.
    if (gameMode == modeStageSelect && (scene.sceneId == scResult || scene.sceneId == scRetry)) {
      RequestTermination();
    }
    if (gameMode == modeNormalGame && (scene.sceneId == scRetry || scene.sceneId == scScatter)) {
      RequestTermination();
    }
  } else {
    ++autoplay.sceneFrames;
  }
  const bool playing = scene.sceneId == scPlay || scene.sceneId == scServe;
  const Clicks clicks = ChooseClicks(frame, playing);
  in.pressLeft = clicks.pressLeft;
  in.releaseLeft = clicks.releaseLeft;
  in.pressRight = clicks.pressRight;
  in.releaseRight = clicks.releaseRight;
  if (!playing) return in;

  const bool human = autoplay.style == apHuman;
  const std::int32_t maxCounts = human ? kHumanCounts : kMachineCounts;
  const std::int32_t slider = std::max<std::int32_t>(settings.sliderSpeed, 1);
  const std::int32_t maxVelocity = maxCounts * slider / 3;
  if (scene.sceneId == scServe) {
    // The player launches with a little swing, which angles the first shot.
    if (human && autoplay.sceneFrames + 3 >= autoplay.nextClick &&
        autoplay.sceneFrames <= autoplay.nextClick) {
      in.dx = autoplay.serveSwing;
    }
    if (!human) in.dx = std::clamp((11000 - game.paddleX) * 3 / slider, -maxCounts, maxCounts);
    return in;
  }

  autoplay.seen[autoplay.seenNext] = game.balls;
  autoplay.seenNext = (autoplay.seenNext + 1) % static_cast<std::uint32_t>(autoplay.seen.size());
  autoplay.seenCount = std::min<std::uint32_t>(autoplay.seenCount + 1, autoplay.seen.size());
  const std::uint32_t delay = human ? kHumanDelay : 0;
  const std::array<Ball, kBallCount>& balls = SeenBalls(delay);
  const std::int32_t late = static_cast<std::int32_t>(std::min(delay, autoplay.seenCount - 1));

  // Play the ball that comes down first, unless going for it would lose the main ball (extra
  // balls cost nothing); with none coming down, wait under the main ball.
  std::int32_t chosen = -1;
  Landing landing;
  Landing mainLanding;
  const bool mainFalls = balls[0].vy > 0 && PredictLanding(balls[0], 400, mainLanding);
  for (std::int32_t i = 0; i < kBallCount; ++i) {
    const Ball& b = balls[static_cast<std::size_t>(i)];
    if (IsParked(b) || b.vy <= 0) continue;
    Landing l;
    if (!PredictLanding(b, 400, l) || (chosen >= 0 && l.frames >= landing.frames)) continue;
    if (i > 0 && mainFalls &&
        std::abs(mainLanding.x - l.x) + 2000 > (mainLanding.frames - l.frames) * maxVelocity) {
      continue;
    }
    chosen = i;
    landing = l;
  }
  if (chosen < 0) {
    if (!PredictLanding(balls[0], 600, landing)) {
      landing.frames = 60;
      landing.x = balls[0].x;
    }
    autoplay.falling = false;
    chosen = 0;
  } else if (chosen != autoplay.playedBall || !autoplay.falling) {
    StartReturn(chosen);
  }
  // What the player saw happened frames ago: the ball is that much nearer now.
  landing.frames = std::max(0, landing.frames - late);
  if (human) landing.x += std::clamp(landing.wallBounces, 0, 3) * autoplay.landingError / 2;
  const std::int32_t velocity = PlanPaddleVelocity(landing, maxVelocity);
  in.dx = std::clamp(ToCounts(velocity), -maxCounts, maxCounts);
  return in;
}
