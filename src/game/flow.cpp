/*
 * Decides when play stops and which scene comes next, by writing scene.sceneId and restarting
 * scene.sceneTimer, which the timed scenes count from 0. CheckPlayEnd leaves play for the miss,
 * result or pause scene; after a miss, returnScene carries its choice to EndMissFrame. A normal
 * game ends in RankNormalGame, reached either from there or from TallyStageClear after the last
 * stage. In that second case game.stageIndex holds kAllStagesCleared, which opens the clear-time
 * ranking and the scatter scene.
 */
#include "game/flow.h"

#include "audio/music.h"
#include "audio/sound_effects.h"
#include "base/wrap.h"
#include "data/records.h"
#include "data/themes.h"
#include "game/game_mode.h"
#include "game/items.h"
#include "game/paddle_ball.h"
#include "game/scene.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "input/input.h"
#include "input/menu_pointer.h"

NameEntryState nameEntry;

namespace {

void SetPointer(std::int32_t x, std::int32_t y) {
  widgets.pointerX = x;
  widgets.pointerY = y;
}

void GoToNameEntry() {
  scene.sceneId = scNameEntry;
  nameEntry.entryCursor = 1;  // every entry starts at the first character
  SetPointer(kPointerOnOkX, kPointerOnOkY);
  PlayMenuMusic("nameentry");
}

const StageRecord& StageEntry(const StageTable& table) {
  // A stage index outside the table reads entry 0.
  const std::int32_t s =
      (game.stageIndex >= 0 && game.stageIndex < kRecordStages) ? game.stageIndex : 0;
  return table[static_cast<std::size_t>(s)];
}

}  // namespace

std::int32_t ThemeLastStage() {
  if (themes.themeIndex < 0 || themes.themeIndex >= kMaxThemes) return 0;
  return themes.themeList[static_cast<std::size_t>(themes.themeIndex)].lastStage;
}

void TestStageRecords() {
  game.newScoreRecord =
      BeatsStageScore(game.score, game.playTimeMs, game.maxHit, StageEntry(records.ssScoreTable));
  game.newTimeRecord =
      BeatsStageTime(game.score, game.playTimeMs, game.maxHit, StageEntry(records.ssTimeTable));
}

void CheckPlayEnd() {
  // Tested before the cleared stage, so losing the main ball in the frame that breaks the last
  // block still costs a life.
  if (game.balls[0].y >= kLostLineY) {
    game.lives -= 1;
    scene.sceneTimer = 0;
    // Lives count the spares: going from 1 to 0 plays on, going from 0 to -1 ends the game and is
    // stored as 0.
    if (game.lives >= 0) {
      scene.returnScene = scStageIntro;
    } else {
      game.lives = 0;
      scene.returnScene = scRetry;
    }
    scene.sceneId = scMiss;
    return;
  }
  if (game.blocksRemaining == 0) {
    scene.sceneTimer = 0;
    PlaySoundEffect(sndStageClear, 160);
    if (gameMode == modeNormalGame) {
      // Coins must be paid before the result scene shows the score. Stage select does not pay
      // them, and tests its records here because EndResultFrame reads the two flags.
      CollectCoins();
      scene.sceneId = scResult;
    } else if (gameMode == modeStageSelect) {
      TestStageRecords();
      scene.sceneId = scResult;
    }
    return;
  }
  if (input.escapeRequest) {
    input.escapeRequest = false;
    scene.sceneTimer = 0;
    PlaySoundEffect(sndPause, widgets.pointerX);
    SetPointer(84, 100);
    scene.sceneId = scPause;
    scene.returnScene = scPlay;
  }
}

void RankNormalGame() {
  // All three are cleared first, since an unfinished game never sets timeRank and a rank left from
  // an earlier game would open the name entry.
  game.scoreRank = kNotRanked;
  game.timeRank = kNotRanked;
  game.blockRank = kNotRanked;
  const GameResult result{game.score, game.stageIndex, game.blocksBroken, game.playTimeMs};
  if (game.stageIndex == kAllStagesCleared) {
    game.timeRank = RankGame(rankClearTime, result, records.ngClearTimeTable);
  }
  game.scoreRank = RankGame(rankScore, result, records.ngScoreTable);
  game.blockRank = RankGame(rankBlocks, result, records.ngBlockTable);
  if (game.scoreRank == kNotRanked && game.timeRank == kNotRanked && game.blockRank == kNotRanked) {
    scene.sceneTimer = 0;
    SetPointer(76, 100);
    if (game.stageIndex == kAllStagesCleared) {
      scene.sceneId = scScatter;
      // Replaces the all-cleared mark with a real stage index, so it has to come after the tests
      // and the ranking that use the mark.
      game.stageIndex = ThemeLastStage();
      PlayMusic({});
    } else {
      scene.sceneId = scRetry;
    }
    return;
  }
  GoToNameEntry();
}

void BeginMissFrame() {
  if (scene.sceneTimer == 0) PlaySoundEffect(sndMiss, game.paddleX / 100);
}

void EndMissFrame() {
  scene.sceneTimer += 1;
  // Until the 75th frame only the timer moves.
  if (scene.sceneTimer < 75) return;
  if (scene.returnScene == scStageIntro) {
    input.escapeRequest = false;
    ResetStage();
    scene.sceneId = scStageIntro;
  } else if (gameMode == modeNormalGame) {
    RankNormalGame();
  } else if (gameMode == modeStageSelect) {
    scene.sceneId = scRetry;
    SetPointer(76, 100);
  }
  // The next scene starts at its first frame in every case (the intro needs it).
  input.escapeRequest = false;
  ResetSceneInput();
}

void EndResultFrame() {
  WrapAdd(scene.sceneTimer, 1, 64, 0);
  if (!ConfirmRepeat()) return;
  PlaySoundEffect(sndEnter, 160);
  scene.sceneTimer = 0;
  input.escapeRequest = false;
  if (gameMode == modeNormalGame) {
    scene.sceneId = scStageClear;
  } else if (gameMode == modeStageSelect) {
    if (game.newScoreRecord || game.newTimeRecord) {
      GoToNameEntry();
    } else {
      scene.sceneId = scRetry;
      PlayMusic({});
      SetPointer(76, 100);
    }
  }
}

bool TallyStageClear() {
  PlaySoundEffect(sndReflect, 160);
  // A bonus of 1000 is gone after two calls. A confirm press pays the rest at once: from 1500,
  // this call pays 500 and then the remaining 1000.
  game.timeBonus -= 500;
  if (game.timeBonus >= 0) game.score += 500;
  if (ConfirmRepeat() && game.timeBonus > 0) {
    game.score += game.timeBonus;
    game.timeBonus = 0;
  }
  if (game.timeBonus > 0) return false;
  if (game.stageIndex == ThemeLastStage()) {
    // The last stage never pays an extra life.
    game.stageIndex = kAllStagesCleared;
    RankNormalGame();
    return false;
  }
  // The life uses up the full multiplier. With 5 lives nothing is paid and the multiplier stays at
  // 10 for a later stage.
  if (game.catchMultiplier == 10 && game.lives < 5) {
    game.catchMultiplier = 0;
    game.lives += 1;
    PlaySoundEffect(snd1Up, 160);
  }
  input.escapeRequest = false;
  scene.sceneId = scStageIntro;
  // The index moves on first, because the two calls after it take no stage argument.
  game.stageIndex += 1;
  ResetStage();
  LoadStageGrid();
  return true;
}

void BeginScatterFrame() {
  // Velocities are given out only at timer 0, which RankNormalGame sets on the way here.
  if (scene.sceneTimer == 0) GiveFlyVelocities(4);
  MoveFieldCells(1);
}

void EndScatterFrame() {
  scene.sceneTimer += 1;
  if (scene.sceneTimer >= 64 || ConfirmRepeat()) {
    scene.sceneId = scTitle;
    gameMode = modeNone;
    PlayMenuMusic("title");
    ResetSceneInput();
  }
}
