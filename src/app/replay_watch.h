// Watching a recording in the window (--replay without --headless). The recorded input drives
// the game; of the live keys only Space (pause and resume), Right (four frames to each shown
// frame while held) and Escape (end) count. The frames before the kept game's start run
// without waiting, presenting or sound, then the game plays at the recorded rate.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct ReplayWatchState {
  bool active = false;
  std::uint64_t startFrame = 0;
  bool silent = false;         // before the start: effects off and music at volume 0
  bool effectsSetting = true;  // the player's effects setting, given back at the start
  bool paused = false;
  bool spaceHeld = false;  // a held key repeats its key-down
  bool fast = false;
  std::uint32_t fastStep = 0;
};

extern ReplayWatchState replayWatch;

void ResetReplayWatch();
void StartWatching(std::uint64_t startFrame);
// A live key of the window while replaying (ignored unless watching).
void WatchKey(platform::Key key, bool down);
// Called once at the start of each frame: false when the frame is run without waiting for its
// time or being presented.
bool WatchShowsFrame(std::uint64_t frame);
bool WatchPaused();
// One turn of the loop while paused: the window's messages, the frame shown again, a short sleep.
void WatchPausedStep();
