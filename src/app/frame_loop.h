// The frame loop: one call of AppIdle is one frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FrameDump {
  std::uint64_t frame = 0;
  std::string path;
};

// What the command line asks of the loop in test and benchmark runs.
struct RunOptions {
  std::int64_t stopAfterFrames = -1;  // --frames N
  std::vector<FrameDump> frameDumps;  // --dump-frame N:PATH
};

extern RunOptions runOptions;

void ResetFrameLoop();
void AppIdle();
// Runs frames until a scene requests termination (or --frames / a replay's end is reached).
void RunMessageLoop();
// A hash of everything that decides how the game goes on: the scene, its timer, the random
// generator, the input latches and the game state.
std::uint64_t StateHash();
