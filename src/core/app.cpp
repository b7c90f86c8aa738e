/*
 * Holds the shared AppState and the helpers that scenes call on it. ConfirmRepeat turns a held
 * button into timed pulses, counting its own calls in input.confirmRepeatCount. Score popups go
 * into a ring whose next slot is scorePopupIndex.
 */
#include "core/app.h"

#include <cmath>

#include "core/input.h"
#include "settings/settings.h"

AppState app;

void ResetAppState() { app = AppState{}; }

const char* SceneName(std::uint8_t id) {
  // Indexed by SceneId, so the order must follow the enum.
  static constexpr const char* kNames[] = {
      "scStageClear", "scThemeSelect", "scPlay",  "scTitle",   "scStageIntro", "scRetry",
      "scResult",     "scStageSelect", "none",    "scPause",   "scMiss",       "scScatter",
      "scNameEntry",  "scOptions",     "scRecords", "scServe",      "scEditor"};
  return id < std::size(kNames) ? kNames[id] : "none";
}

void WrapAdd(std::int32_t& value, std::int32_t step, std::int32_t limit, std::int32_t reset) {
  value += step;
  if (value >= limit) value = reset;
}

void WrapSub(std::int32_t& value, std::int32_t step, std::int32_t limit, std::int32_t reset) {
  value -= step;
  if (value <= limit) value = reset;
}

// At 60 fps, starting from a count of 0, the first call gives true, counts 1 to 30 give false, and
// then every third count fires: 33, 36 and so on.
bool ConfirmRepeat() {
  if (!input.confirmHeld && !input.cancelHeld) return false;
  bool result;
  if (input.confirmRepeatCount == 0) {
    result = true;
  } else if (app.currentFps / 2 >= input.confirmRepeatCount) {
    result = false;  // about half a second before the repeat starts
  } else {
    // round(currentFps / 30), halves to even
    const auto period = static_cast<std::int32_t>(std::nearbyint(app.currentFps / 30.0)) + 1;
    // The + 1 keeps period above zero while currentFps is 0.
    result = input.confirmRepeatCount % period == 0;
  }
  input.confirmRepeatCount += 1;
  return result;
}

void ResetSceneInput() {
  app.sceneTimer = 0;
  input.confirmHeld = false;
  input.cancelHeld = false;
}

void PushScorePopup(std::int32_t points, std::int32_t column, std::int32_t row) {
  // Never write outside the ring, whatever drawNum was when the index was advanced.
  if (app.scorePopupIndex < 0 || app.scorePopupIndex >= static_cast<std::int32_t>(kEffectRingSize))
    app.scorePopupIndex = 0;
  app.scorePopups[static_cast<std::size_t>(app.scorePopupIndex)] = {points, column, row, 1};
  // Slots 0 to drawNum are used in turn, and an older popup is overwritten even if still live.
  WrapAdd(app.scorePopupIndex, 1, settings.drawNum + 1, 0);
}

void RequestTermination() { app.quitRequested = true; }
