/*
 * Steers a watched replay through one shared state, replayWatch, which StartWatching fills and
 * live keys then change. WatchShowsFrame hides the frames before startFrame and, at the first one
 * from there on, gives back the sound StartWatching took away. While WatchPaused holds,
 * WatchPausedStep keeps window messages flowing.
 */
#include "app/replay_watch.h"

#include "audio/music.h"
#include "app/app.h"
#include "app/display.h"
#include "app/events.h"
#include "app/input_feed.h"
#include "platform/platform.h"
#include "settings/settings.h"

ReplayWatchState replayWatch;

namespace {

constexpr std::uint32_t kFastFrames = 4;

}  // namespace

void ResetReplayWatch() { replayWatch = ReplayWatchState{}; }

void StartWatching(std::uint64_t startFrame) {
  replayWatch = ReplayWatchState{};
  replayWatch.active = true;
  replayWatch.startFrame = startFrame;
  ConfineCursor();  // frees the cursor that start-up caught
  // A game that begins at frame 0 has no lead-in to hide, so the sound stays as set.
  if (startFrame == 0) return;
  replayWatch.silent = true;
  replayWatch.effectsSetting = settings.enableSE;
  settings.enableSE = false;
  platform::Current().SetMusicVolume(0);
}

void WatchKey(platform::Key key, bool down) {
  if (!replayWatch.active) return;
  switch (key) {
    case platform::Key::space:
      if (down && !replayWatch.spaceHeld) replayWatch.paused = !replayWatch.paused;
      replayWatch.spaceHeld = down;
      break;
    case platform::Key::right:
      replayWatch.fast = down;
      break;
    case platform::Key::escape:
      if (down) RequestTermination();
      break;
    default:
      break;
  }
}

bool WatchShowsFrame(std::uint64_t frame) {
  if (!replayWatch.active) return true;
  if (frame < replayWatch.startFrame) return false;
  if (replayWatch.silent) {
    // The game itself plays with the sound the settings give.
    replayWatch.silent = false;
    settings.enableSE = replayWatch.effectsSetting;
    ApplyMusicVolume();
  }
  if (!replayWatch.fast) {
    replayWatch.fastStep = 0;
    return true;
  }
  // From 0, four calls give 1, 2, 3, 0: three frames hidden, the fourth shown.
  replayWatch.fastStep = (replayWatch.fastStep + 1) % kFastFrames;
  return replayWatch.fastStep == 0;
}

// A quit request overrides the pause, so Escape also ends a paused replay.
bool WatchPaused() { return replayWatch.active && replayWatch.paused && !app.quitRequested; }

void WatchPausedStep() {
  ProcessWindowMessages(mainWindowEvents);
  PresentFrame();
  platform::Current().Sleep(10);
}
