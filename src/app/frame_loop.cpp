#include "app/frame_loop.h"

#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/display.h"
#include "app/events.h"
#include "input/input.h"
#include "app/input_feed.h"
#include "app/input_poll.h"
#include "base/player_files.h"
#include "base/random.h"
#include "app/replay_recorder.h"
#include "app/replay_watch.h"
#include "app/scene_table.h"
#include "app/screenshot.h"
#include "app/state_text.h"
#include "editor/editor.h"
#include "render/draw.h"
#include "render/surface.h"
#include "render/text.h"
#include "settings/settings.h"

RunOptions runOptions;

void ResetFrameLoop() { runOptions = RunOptions{}; }

namespace {

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

template <typename T>
std::uint64_t FnvValue(std::uint64_t h, const T& value) {
  return Fnv(h, &value, sizeof value);
}

// shown false: a frame that a watched replay runs through without waiting for its time.
void FrameWait(bool shown) {
  auto& p = platform::Current();
  BeginFrameWait(mainWindowEvents);
  std::uint32_t now = p.Milliseconds();
  // A frame that overran its interval, or that a watched replay runs through unseen, still takes
  // the window's messages once: on a machine too slow for the frame rate, keys, clicks and motion
  // would otherwise wait, for seconds at a time, until some frame happened to end early.
  if (!shown || now - app.lastFrameTime >= static_cast<std::uint32_t>(settings.frameInterval)) {
    ProcessWindowMessages(mainWindowEvents);
  }
  const auto interval = static_cast<std::uint32_t>(settings.frameInterval);
  while (shown && now - app.lastFrameTime < interval) {
    ProcessWindowMessages(mainWindowEvents);
    // One sleep for all of the wait but its last millisecond, then 1 ms steps: the processor
    // wakes two or three times a frame instead of sixteen (what a laptop on battery wants), and
    // what arrives meanwhile still reaches this frame's wait.
    const std::uint32_t left = interval - (now - app.lastFrameTime);
    p.Sleep(left > 2 ? left - 1 : 1);
    now = p.Milliseconds();
  }
  app.lastFrameTime = now;
  if (now - app.fpsClockStart > 1000) {
    app.currentFps = app.framesThisSecond;
    app.framesThisSecond = 0;
    app.fpsClockStart = now;
  }
  app.currentFps = FeedFps(app.currentFps);
}

void DrawOverlays() {
  if (settings.showFps) DrawTextRight(std::to_string(app.currentFps), 39, 28);
  if (settings.showTime) DrawTextRight(platform::Current().LocalTimeText(), 38, 0);
  if (settings.keyboardMode) DrawText("Keyboard CTRL", 27, 29);
}

}  // namespace

std::uint64_t StateHash() {
  std::uint64_t h = 0xcbf29ce484222325ull;
  h = FnvValue(h, app.sceneId);
  h = FnvValue(h, app.returnScene);
  h = FnvValue(h, app.sceneTimer);
  h = FnvValue(h, RandomSeedState());
  h = FnvValue(h, input.confirmHeld);
  h = FnvValue(h, input.cancelHeld);
  h = FnvValue(h, input.confirmRepeatCount);
  h = FnvValue(h, input.escapeRequest);
  // The bytes of ModuleStateText, fed without building it: every game is recorded.
  return HashGameState(h);
}

void AppIdle() {
  const bool shown = WatchShowsFrame(app.frameNumber);
  BeginInputFrame(app.frameNumber, mainWindowEvents);
  PollInput(settings.keyboardMode ? deviceKeyboard : deviceMouse);
  FillRectWrapper(frameSurface, {0, 0, 320, 240}, app.backgroundPixel);
  RunScene(app.sceneId);
  WatchEditorTestPlay();
  FrameWait(shown);
  app.framesThisSecond += 1;
  WrapAdd(app.frameTick32, 1, 32, 0);
  DrawOverlays();
  for (const FrameDump& dump : runOptions.frameDumps) {
    if (dump.frame == app.frameNumber) SaveFrameImage(dump.path);
  }
  if (shown) PresentFrame();
  // Taken after the present, so the picture is the frame the player sees, overlays included.
  // A replay writes no file of the player's: a recorded P press takes no picture again.
  if (app.screenshotRequested) {
    app.screenshotRequested = false;
    if (!playerFiles.leaveUntouched) TakeScreenshot();
  }
  // Every run records (its games are kept) or replays; the hash takes no allocation.
  // A replay stops at the first frame that differs, which main then names.
  if ((IsRecording() || IsReplaying()) && !CheckFrameHash(app.frameNumber, StateHash()) &&
      IsReplaying()) {
    RequestTermination();
  }
  WatchGameRecording();
  app.frameNumber += 1;
  if (runOptions.stopAfterFrames >= 0 &&
      app.frameNumber >= static_cast<std::uint64_t>(runOptions.stopAfterFrames)) {
    RequestTermination();
  }
  if (IsReplaying() && app.frameNumber > ReplayLastFrame()) RequestTermination();
}

void RunMessageLoop() {
  if (runOptions.stopAfterFrames == 0) RequestTermination();  // --frames 0 runs no frame
  while (!app.quitRequested) {
    if (WatchPaused()) {
      WatchPausedStep();
    } else {
      AppIdle();
    }
  }
}
