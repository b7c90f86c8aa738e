// A fresh game for each test: default settings, an empty walled field, sound effects loaded into
// the headless backend so that tests can see which effects played.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/app.h"
#include "audio/sound_effects.h"
#include "base/random.h"
#include "data/themes.h"
#include "game/game_mode.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/headless/headless_platform.h"
#include "settings/settings.h"
#include "ui/widgets.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless.Reset();
    platform::SetCurrent(&headless);
    settings = Settings{};
    ResetAppState();
    ResetInput();
    ResetGameState();
    ResetThemes();
    ResetWidgets();
    ResetGameMode();
    SeedRandom(12345);
    ResetSoundEffects();
    // No wave files there: the headless mixer still hands out one sample per effect, in order.
    LoadSoundEffects("/nonexistent-pelmarix-dir/");
    ClearStage(0);
    LoadStageGrid();
    ResetStage();
    StartGame();
    headless.record.plays.clear();
  }
  void TearDown() override { platform::SetCurrent(nullptr); }

  // Stage s of the loaded theme: every cell empty.
  static void ClearStage(std::int32_t s) {
    for (std::int32_t c = 0; c < 24; ++c) {
      for (std::int32_t r = 0; r < 24; ++r) SetStored(s, c, r, -1, 0, 0);
    }
  }
  static void SetStored(std::int32_t s, std::int32_t c, std::int32_t r, std::int32_t type,
                        std::int32_t variant, std::int32_t link) {
    SetStageCell(themes.stageData, stageLayerType, s, c, r, static_cast<std::int8_t>(type));
    SetStageCell(themes.stageData, stageLayerVariant, s, c, r, static_cast<std::int8_t>(variant));
    SetStageCell(themes.stageData, stageLayerLink, s, c, r, static_cast<std::int8_t>(link));
  }
  // Puts a block straight into the play grid.
  static void Place(std::int32_t c, std::int32_t r, std::int32_t type, std::int32_t hp,
                    std::int32_t variant = 0, std::int32_t link = 0) {
    Cell& cell = GridCell(c, r);
    cell.type = type;
    cell.variant = variant;
    cell.link = link;
    cell.hp = hp;
  }
  // Effects played since the last call, by id (the samples were loaded in id order).
  std::vector<std::int32_t> TakeSounds() {
    std::vector<std::int32_t> ids;
    for (const auto& play : headless.record.plays) ids.push_back(play.sample);
    headless.record.plays.clear();
    return ids;
  }
  static void ParkAllBalls() {
    for (auto& ball : game.balls) ball = {kParkedBallX, kParkedBallY, 0, 0};
  }

  platform::HeadlessPlatform headless;
};
