/*
 * Runs the stage select one frame per call: the pointer moves, the screen is drawn, at most one
 * input branch acts, and the pointer sprite goes on top. Because drawing comes before input, a
 * changed stage or theme appears in the next frame. A stage step changes game.stageIndex and then
 * calls ShowStage; a theme step goes through ChangeTheme, which must load the theme before it
 * limits the stage number and rebuilds the picture.
 */
#include "ui/stage_select.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "audio/music.h"
#include "audio/sound_effects.h"
#include "base/wrap.h"
#include "data/records.h"
#include "data/themes.h"
#include "game/scene.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "input/input.h"
#include "render/playfield.h"
#include "render/text.h"
#include "settings/settings.h"
#include "ui/play_scenes.h"
#include "ui/theme_select.h"
#include "ui/widgets.h"

namespace {

// Record holders' names are shown with this many characters at most.


void DrawRecords() {
  const std::int32_t stage = game.stageIndex;
  // Also keeps a negative stage number from the cast below, which would turn it into a huge index.
  // Outside the tables, only the panel's heading is seen.
  if (stage < 0 || stage >= kRecordStages) return;
  const StageRecord& best = records.ssScoreTable[static_cast<std::size_t>(stage)];
  DrawText("Name", 28, 4);
  DrawRecordName(best.name, 30, 5);
  DrawText("Score", 28, 7);
  DrawNumber(best.score, 38, 8);
  DrawText("Time", 28, 10);
  DrawTime(38, 11, best.time);
  DrawText("Max Hit", 28, 13);
  DrawNumber(best.maxHit, 38, 14);

  // The holder of the time record may be another player than the one above, so name, time, score
  // and hits are all read again from this entry.
  const StageRecord& fastest = records.ssTimeTable[static_cast<std::size_t>(stage)];
  DrawText("Name", 28, 16);
  DrawRecordName(fastest.name, 30, 17);
  DrawText("Time", 28, 19);
  DrawTime(38, 20, fastest.time);
  DrawText("Score", 28, 22);
  DrawNumber(fastest.score, 38, 23);
  DrawText("Max Hit", 28, 25);
  DrawNumber(fastest.maxHit, 38, 26);
}

void DrawLayout(const TImportFile* theme) {
  DrawFramedPanel(3, 18, 25, 28);
  DrawFramedPanel(27, 1, 39, 28);
  // With no chosen theme the title and the stage count stay blank, while the menu labels are still
  // drawn.
  if (theme != nullptr) {
    std::array<char, 64> title;
    DrawText(ToCellText(theme->title, title), 4, 19);
  }
  if (settings.easyMode == 1) DrawText("[Easy Mode]", 4, 20);
  // Mode 0 shows no label; modes 1..3 pick labels 0..2.
  if (settings.reverseMode >= 1 && settings.reverseMode <= 3) {
    DrawText(kReverseLabels[static_cast<std::size_t>(settings.reverseMode - 1)], 4, 21);
  }
  DrawText("Stage : ", 4, 22);
  if (theme != nullptr) {
    char stageText[32];
    // Both values count from 0: stageIndex 2 with lastStage 9 prints "3/10".
    std::snprintf(stageText, sizeof stageText, "%d/%d", game.stageIndex + 1, theme->lastStage + 1);
    DrawTextRight(stageText, 17, 22);
  }
  DrawText("}Prev", 4, 24);
  DrawText("}Next", 11, 24);
  DrawText("}Start", 18, 24);
  DrawText("}Back", 4, 26);
  DrawText("}_", 11, 26);
  DrawNumber(themes.themeIndex + 1, 17, 26);
  DrawText("/", 17, 26);
  DrawNumber(themes.themeLast + 1, 21, 26);
  DrawText("}`", 22, 26);
  DrawText("- Record -", 28, 2);
  DrawRecords();
}

// Call this after game.stageIndex has its final value, so that the grid and the wallpaper belong
// to the same stage.
void ShowStage() {
  LoadStageGrid();
  ReloadStageWallpaper();
}

// The records, stages and picture of the theme now at themeIndex. A theme that no longer loads
// (removed or damaged since start-up) is passed over: the one before stays chosen.
void ChangeTheme(std::int32_t previousIndex) {
  const TImportFile* theme = ChosenTheme();
  if (theme == nullptr) return;
  // The caller has already stepped themeIndex. A failed load puts it back and returns before the
  // records, the stage number or the picture are touched.
  if (!LoadTheme(theme->fileName)) {
    themes.themeIndex = previousIndex;
    PlaySoundEffect(sndBuzzer, widgets.pointerX);
    return;
  }
  LoadRecords(theme->fileName);
  // From stage index 9 to a theme whose lastStage is 4, the index becomes 4; an index the new
  // theme has is kept.
  if (game.stageIndex > theme->lastStage) game.stageIndex = theme->lastStage;
  ShowStage();
}

}  // namespace

void SceneStageSelect() {
  UpdatePointer();
  DrawScrollingTiles();
  DrawWallpaperArea();
  DrawBlocks();
  DrawWalls();
  const TImportFile* theme = ChosenTheme();
  DrawLayout(theme);
  const std::int32_t lastStage = theme != nullptr ? theme->lastStage : 0;

  if (input.escapeRequest) {
    // Cleared as it is used, because the theme select reads the same flag and would go on to the
    // title. gameMode stays, so the list opens in the same mode.
    input.escapeRequest = false;
    scene.sceneId = scThemeSelect;
    PlaySoundEffect(sndBack, widgets.pointerX);
  } else if (MenuItem(88, 192, 40, "次のステージへ")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      // The limit is one past the last stage: with lastStage 9, index 9 goes on to 0. With no
      // theme lastStage is 0 and the index stays at 0.
      WrapAdd(game.stageIndex, 1, lastStage + 1, 0);
      ShowStage();
    }
  } else if (MenuItem(32, 192, 40, "前のステージへ")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      // Here the limit is -1: stepping back from index 0 lands on lastStage.
      WrapSub(game.stageIndex, 1, -1, lastStage);
      ShowStage();
    }
  } else if (MenuItem(144, 192, 48, "ゲームスタート")) {
    // Start and Back take the left button only and act at once, without the repeat delay.
    if (input.confirmHeld) {
      PlaySoundEffect(sndEnter, widgets.pointerX);
      scene.sceneTimer = 0;
      scene.sceneId = scStageIntro;
      ForgetMenuState();
      StartGame();
      ResetStage();  // the grid shown here is the one played
      PlayGameMusic();
    }
  } else if (MenuItem(32, 208, 40, "テーマセレクトに戻る")) {
    if (input.confirmHeld) {
      PlaySoundEffect(sndBack, widgets.pointerX);
      scene.sceneId = scThemeSelect;
    }
  } else if (MenuItem(88, 208, 16, "前のテーマに切り替え")) {
    if (ConfirmRepeat() && theme != nullptr) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      // Saved before the step, since ChangeTheme needs it to undo a failed load.
      const std::int32_t previous = themes.themeIndex;
      WrapSub(themes.themeIndex, 1, -1, themes.themeLast);
      ChangeTheme(previous);
    }
  } else if (MenuItem(176, 208, 16, "次のテーマに切り替え")) {
    if (ConfirmRepeat() && theme != nullptr) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      const std::int32_t previous = themes.themeIndex;
      WrapAdd(themes.themeIndex, 1, themes.themeLast + 1, 0);
      ChangeTheme(previous);
    }
  }

  DrawPointer();
}
