/*
 * Maps scene numbers to handler functions, filling in only the scenes whose headers exist at build
 * time. RunScene looks the number up and calls the handler.
 */
#include "core/scene_table.h"

#include <array>

#include "core/app.h"
#if __has_include("ui/title_screen.h")
#include "ui/title_screen.h"
#define PELMARIX_HAS_TITLE 1
#endif
#if __has_include("ui/play_scenes.h")
#include "ui/play_scenes.h"
#define PELMARIX_HAS_PLAY 1
#endif

namespace {

std::array<SceneHandler, 16> BuildSceneTable() {
  // Value-initialised, so a slot with no assignment below stays null and RunScene does nothing for
  // it.
  std::array<SceneHandler, 16> t{};
#ifdef PELMARIX_HAS_PLAY
  t[scStageClear] = SceneStageClear;
  t[scPlay] = ScenePlay;
  t[scStageIntro] = SceneStageIntro;
  t[scResult] = SceneResult;
  t[scMiss] = SceneMiss;
  t[scScatter] = SceneScatter;
  t[scServe] = SceneServe;
#endif
#ifdef PELMARIX_HAS_TITLE
  t[scTitle] = SceneTitle;
#endif
  return t;
}

const std::array<SceneHandler, 16> kSceneTable = BuildSceneTable();

}  // namespace

// Numbers from 16 up give null instead of reading past the table.
SceneHandler SceneHandlerFor(std::uint8_t id) { return id < 16 ? kSceneTable[id] : nullptr; }

void RunScene(std::uint8_t id) {
  if (SceneHandler handler = SceneHandlerFor(id)) handler();
}
