// Application state shared by every scene: the scene ids, the frame counters and the small
// helpers nearly every scene uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>

enum SceneId : std::uint8_t {
  scStageClear = 0,
  scThemeSelect = 1,
  scPlay = 2,
  scTitle = 3,
  scStageIntro = 4,
  scRetry = 5,
  scResult = 6,
  scStageSelect = 7,
  scNone8 = 8,  // no handler: such a frame only waits, counts and presents
  scPause = 9,
  scMiss = 10,
  scScatter = 11,
  scNameEntry = 12,
  scOptions = 13,
  scRecords = 14,
  scServe = 15,
  scEditor = 16,  // the stage editor (--edit), outside the game's own scenes
};

// Name of a scene id for --dump-state ("scTitle"); ids without a scene give "none".
const char* SceneName(std::uint8_t id);

struct ScorePopup {
  std::int32_t points = 0;
  std::int32_t column = 0;
  std::int32_t row = 0;
  std::int32_t age = 0;  // above 0: live
};
constexpr std::size_t kEffectRingSize = 576;

struct AppState {
  std::string appDir;  // program directory with a trailing '/'
  bool startupFailed = false;
  std::int32_t desktopBitsPerPixel = 16;
  bool awaitingFirstActivation = true;
  bool displayReady = false;
  bool quitRequested = false;
  std::uint8_t sceneId = scTitle;
  std::uint8_t returnScene = scTitle;
  std::int32_t sceneTimer = 0;
  std::int32_t framesThisSecond = 0;
  std::int32_t currentFps = 0;
  std::uint32_t fpsClockStart = 0;
  std::uint32_t lastFrameTime = 0;
  std::int32_t frameTick32 = 0;
  std::uint16_t backgroundPixel = 0;
  std::uint16_t blackPixel = 0;
  std::string osName;
  bool isNt5OrLater = true;
  std::uint64_t frameNumber = 0;  // frames run since start-up (replays, --frames)
  bool screenshotRequested = false;  // key P: written after this frame's present
  std::array<ScorePopup, kEffectRingSize> scorePopups{};
  std::int32_t scorePopupIndex = 0;
};

extern AppState app;

void ResetAppState();

// Adds step; a result at or above limit becomes reset.
void WrapAdd(std::int32_t& value, std::int32_t step, std::int32_t limit, std::int32_t reset);
// Subtracts step; a result at or below limit becomes reset.
void WrapSub(std::int32_t& value, std::int32_t step, std::int32_t limit, std::int32_t reset);
// Auto-repeat of a held button for menu items under the pointer.
bool ConfirmRepeat();
// sceneTimer = 0 and both button latches released (the repeat counter stays).
void ResetSceneInput();
void PushScorePopup(std::int32_t points, std::int32_t column, std::int32_t row);
// Ends the message loop after the current frame.
void RequestTermination();
