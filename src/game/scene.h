// The scene state every scene reads and the game's flow changes: the scene id, the scene's frame
// timer, the frame rate the scenes pace themselves by, the score pop-up ring and the end request.
// The frame loop above reads it to dispatch; nothing here calls upward.
#pragma once

#include <array>
#include <cstdint>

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

struct SceneState {
  std::uint8_t sceneId = scTitle;
  std::uint8_t returnScene = scTitle;
  std::int32_t sceneTimer = 0;
  std::int32_t currentFps = 0;
  std::int32_t frameTick32 = 0;
  bool quitRequested = false;
  std::array<ScorePopup, kEffectRingSize> scorePopups{};
  std::int32_t scorePopupIndex = 0;
};

extern SceneState scene;

void ResetScene();

// Auto-repeat of a held button for menu items under the pointer.
bool ConfirmRepeat();
// sceneTimer = 0 and both button latches released (the repeat counter stays).
void ResetSceneInput();
// A game started from the menus begins as one started from start-up (--play): the menus' input
// (the click that started it) and where an earlier game's pause went back to are forgotten, so
// that a kept game replays from a start-up.
void ForgetMenuState();
void PushScorePopup(std::int32_t points, std::int32_t column, std::int32_t row);
// Ends the message loop after the current frame.
void RequestTermination();
