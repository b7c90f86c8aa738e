// Computer play. Its output is ordinary mouse input, so a game it recorded replays without it.
//   --autoplay         the machine: exact and quick, for recording whole games; it aims every
//                      return at a standing block, so it finishes stages
//   --autoplay=human   a player's hands and eyes, for measuring stages: at most 30 mouse counts
//                      a frame, sees the balls 10 frames late, misjudges a little, and angles
//                      the ball the way a player learns to, by moving the paddle as it lands
// Both draw their choices from their own generator, seeded from the game's seed, so the game's
// own random sequence is the same whether or not the computer plays.
#pragma once

#include <array>
#include <cstdint>

#include "game/state.h"
#include "input/input.h"

enum AutoplayStyle : std::uint8_t { apMachine, apHuman };

struct AutoplayState {
  AutoplayStyle style = apMachine;
  std::uint32_t randomState = 1;
  // The balls as seen in the last frames, newest at seenNext - 1.
  std::array<std::array<Ball, kBallCount>, 16> seen{};
  std::uint32_t seenNext = 0;
  std::uint32_t seenCount = 0;
  // The return being played: which ball, its paddle bounce count, and the plan made for it.
  std::int32_t playedBall = -1;
  bool falling = false;
  std::int32_t aimColumn = -1;
  std::int32_t aimRow = -1;
  bool aims = false;
  std::int32_t landingError = 0;  // hu the player misjudges the landing by
  std::int32_t swingError = 100;  // per cent of the planned paddle speed the player gets
  std::int32_t sceneFrames = 0;
  std::uint8_t lastScene = 0xFF;
  std::int32_t nextClick = 0;
  std::int32_t serveSwing = 0;
};

extern AutoplayState autoplay;

void ResetAutoplay();
void StartAutoplay(AutoplayStyle style, std::uint32_t seed);
AutoplayInput AutoplayStep(std::uint64_t frame);

// Where a ball meets the paddle's height, ignoring blocks: the number of frames until the
// paddle bounce test sees it (0: this frame), and its x and velocity then. False when it does
// not come down within maxFrames.
struct Landing {
  std::int32_t frames = 0;
  std::int32_t x = 0;
  std::int32_t vx = 0;
  std::int32_t vy = 0;
  std::int32_t wallBounces = 0;
};
bool PredictLanding(const Ball& ball, std::int32_t maxFrames, Landing& out);
