#include "app/scene_table.h"

#include <array>

#include "app/app.h"
#include "editor/editor.h"
#include "ui/name_entry.h"
#include "ui/options_screen.h"
#include "ui/pause_screen.h"
#include "ui/play_scenes.h"
#include "ui/records_screen.h"
#include "ui/stage_select.h"
#include "ui/theme_select.h"
#include "ui/title_screen.h"

namespace {

// Id 8 has no scene: such a frame only waits, counts and presents.
constexpr std::array<SceneHandler, 17> kSceneTable = {
    SceneStageClear,   // scStageClear
    SceneThemeSelect,  // scThemeSelect
    ScenePlay,         // scPlay
    SceneTitle,        // scTitle
    SceneStageIntro,   // scStageIntro
    SceneRetry,        // scRetry
    SceneResult,       // scResult
    SceneStageSelect,  // scStageSelect
    nullptr,           // 8
    ScenePause,        // scPause
    SceneMiss,         // scMiss
    SceneScatter,      // scScatter
    SceneNameEntry,    // scNameEntry
    SceneOptions,      // scOptions
    SceneRecords,      // scRecords
    SceneServe,        // scServe
    SceneEditor,       // scEditor
};

}  // namespace

SceneHandler SceneHandlerFor(std::uint8_t id) {
  return id < kSceneTable.size() ? kSceneTable[id] : nullptr;
}

void RunScene(std::uint8_t id) {
  if (SceneHandler handler = SceneHandlerFor(id)) handler();
}
