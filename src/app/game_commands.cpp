/*
 * Starts a game from the command line without going through the menus, and writes the game's
 * counters as text. A start finds the theme, checks the stage, loads records and theme, and leaves
 * the scene at scStageIntro for the frame loop to run. A refusal prints its reason to standard
 * error and returns false.
 */
#include "app/game_commands.h"

#include <iostream>

#include "audio/music.h"
#include "data/records.h"
#include "data/themes.h"
#include "game/game_mode.h"
#include "game/scene.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "ui/play_scenes.h"

namespace {

// Gives the index of the first theme whose ThemeName matches exactly, or -1. themeLast is itself a
// valid index, hence the <=, and entries without a file name are skipped.
std::int32_t FindTheme(const std::string& theme) {
  for (std::int32_t i = 0; i <= themes.themeLast && i < kMaxThemes; ++i) {
    const std::string& fileName = themes.themeList[static_cast<std::size_t>(i)].fileName;
    if (!fileName.empty() && ThemeName(fileName) == theme) return i;
  }
  return -1;
}

}  // namespace

bool StartCommandLineGame(const std::string& theme, std::int32_t stage) {
  const std::int32_t index = FindTheme(theme);
  if (index < 0) {
    std::cerr << "pelmarix: no theme named \"" << theme << "\" in the stage folder\n";
    return false;
  }
  const TImportFile& entry = themes.themeList[static_cast<std::size_t>(index)];
  // lastStage counts from 0 while stage counts from 1: a lastStage of 9 allows stages 1 to 10.
  // Stage 0 passes and means the normal game.
  if (stage < 0 || stage > entry.lastStage + 1 || stage > kStageCount) {
    std::cerr << "pelmarix: theme \"" << theme << "\" has stages 1 to " << entry.lastStage + 1
              << ", not " << stage << "\n";
    return false;
  }
  // Shared state changes only from here on, so an unknown theme or stage leaves it untouched.
  themes.themeIndex = index;
  gameMode = stage == 0 ? modeNormalGame : modeStageSelect;
  LoadRecords(entry.fileName);
  game.stageIndex = 0;
  if (!LoadTheme(entry.fileName)) {
    std::cerr << "pelmarix: the theme file \"" << entry.fileName << "\" cannot be read\n";
    return false;
  }
  game.retryFlag = 0;
  if (stage == 0) {
    // As the theme select starts a normal game.
    scene.sceneId = scStageIntro;
    scene.sceneTimer = 0;
    LoadStageGrid();
    ResetStage();
    StartGame();
    PlayGameMusic();
    ReloadStageWallpaper();
    return true;
  }
  // As the theme select opens the stage select, the stage select steps to the stage and starts.
  LoadStageGrid();
  ReloadStageWallpaper();
  // The index counts from 0, so stage 3 becomes 2. The grid and wallpaper are loaded again because
  // those above belong to stage index 0.
  game.stageIndex = stage - 1;
  LoadStageGrid();
  ReloadStageWallpaper();
  scene.sceneTimer = 0;
  scene.sceneId = scStageIntro;
  StartGame();
  ResetStage();
  PlayGameMusic();
  return true;
}

// One name=value line for each counter, in a fixed order.
std::string GameStateText() {
  std::string text;
  const auto line = [&text](const char* name, std::int32_t value) {
    text += name;
    text += '=';
    text += std::to_string(value);
    text += '\n';
  };
  line("score", game.score);
  line("lives", game.lives);
  line("stageIndex", game.stageIndex);
  line("blocksRemaining", game.blocksRemaining);
  line("blocksBroken", game.blocksBroken);
  line("playTimeMs", game.playTimeMs);
  line("maxHit", game.maxHit);
  line("ballPower", game.ballPower);
  line("paddleHalf", game.paddleHalf);
  text += "itemStock=";
  for (std::int32_t k = 0; k < kItemKinds; ++k) {
    // The comma goes before each count but the first, so stocks of 0, 2 and 1 begin the line as
    // "itemStock=0,2,1".
    if (k > 0) text += ',';
    text += std::to_string(game.itemStock[k]);
  }
  text += '\n';
  line("collisionPassLimit", game.collisionPassLimitFrames);
  return text;
}
