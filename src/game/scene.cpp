#include "game/scene.h"

#include <cmath>
#include <iterator>

#include "base/wrap.h"
#include "input/input.h"
#include "settings/settings.h"

SceneState scene;

void ResetScene() { scene = SceneState{}; }

// The table is indexed by SceneId value, so a new id needs its name at the same position.
const char* SceneName(std::uint8_t id) {
  static constexpr const char* kNames[] = {
      "scStageClear", "scThemeSelect", "scPlay",    "scTitle", "scStageIntro", "scRetry",
      "scResult",     "scStageSelect", "none",      "scPause", "scMiss",       "scScatter",
      "scNameEntry",  "scOptions",     "scRecords", "scServe", "scEditor"};
  return id < std::size(kNames) ? kNames[id] : "none";
}

// Each call with a button held counts as one frame. At 60 fps, count 0 fires, counts 1 to 30 are
// silent, then the period is 3 and counts 33, 36, 39 fire. With neither button held the counter is
// left as it is.
bool ConfirmRepeat() {
  if (!input.confirmHeld && !input.cancelHeld) return false;
  bool result;
  if (input.confirmRepeatCount == 0) {
    result = true;
  } else if (scene.currentFps / 2 >= input.confirmRepeatCount) {
    result = false;  // about half a second before the repeat starts
  } else {
    // round(currentFps / 30), halves to even
    const auto period = static_cast<std::int32_t>(std::nearbyint(scene.currentFps / 30.0)) + 1;
    // The 1 added to the period keeps this divisor above zero even while currentFps is still 0.
    result = input.confirmRepeatCount % period == 0;
  }
  input.confirmRepeatCount += 1;
  return result;
}

void ResetSceneInput() {
  scene.sceneTimer = 0;
  input.confirmHeld = false;
  input.cancelHeld = false;
}

void ForgetMenuState() {
  scene.returnScene = scTitle;
  // The frame's count brings the highlight's phase to 0 for the game's first frame, as there.
  scene.frameTick32 = -1;
  input.confirmHeld = false;
  input.cancelHeld = false;
  input.confirmRepeatCount = 0;
  input.escapeRequest = false;
}

void PushScorePopup(std::int32_t points, std::int32_t column, std::int32_t row) {
  // Never write outside the ring, whatever drawNum was when the index was advanced.
  if (scene.scorePopupIndex < 0 ||
      scene.scorePopupIndex >= static_cast<std::int32_t>(kEffectRingSize))
    scene.scorePopupIndex = 0;
  scene.scorePopups[static_cast<std::size_t>(scene.scorePopupIndex)] = {points, column, row, 1};
  WrapAdd(scene.scorePopupIndex, 1, settings.drawNum + 1, 0);
}

void RequestTermination() { scene.quitRequested = true; }
