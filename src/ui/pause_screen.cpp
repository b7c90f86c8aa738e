#include "ui/pause_screen.h"

#include <algorithm>
#include <cstdint>

#include "audio/music.h"
#include "audio/sound_effects.h"
#include "base/wrap.h"
#include "data/stage_comments.h"
#include "game/game_mode.h"
#include "game/scene.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "input/input.h"
#include "render/effects.h"
#include "render/playfield.h"
#include "render/text.h"
#include "ui/options_screen.h"
#include "ui/play_scenes.h"
#include "ui/system_text.h"
#include "ui/widgets.h"

namespace {

// The space line and at most five lines of the stage's section.
constexpr std::size_t kShownCommentLines = kMaxCommentLines + 1;
constexpr std::int32_t kCommentTop = 144;  // of the space line, which falls above the panel
constexpr std::int32_t kCommentLineStep = 14;

// The theme tool checks that comment lines end by this panel's inner edge.
static_assert(2 * 8 * 36 - 6 == kCommentPanelInnerFrameX);

void DrawStageComment() {
  DrawFramedPanel(4, 19, 36, 29);
  const std::size_t n = std::min(comments.commentLines.size(), kShownCommentLines);
  for (std::size_t k = 0; k < n; ++k) {
    DrawJapaneseText(comments.commentLines[k], kCommentTextX,
                     kCommentTop + kCommentLineStep * static_cast<std::int32_t>(k));
  }
  if (comments.commentLines.size() <= 1) {
    DrawJapaneseText(Translate(kNoCommentText), kCommentTextX, kCommentTop + kCommentLineStep);
  }
}

void EndGameFromPause() {
  ResetSceneInput();
  PlayMenuMusic("select");
  // Abandoned without any record, even when the score would rank.
  if (gameMode == modeNormalGame) {
    scene.sceneId = scThemeSelect;
  } else if (gameMode == modeStageSelect) {
    LoadStageGrid();
    scene.sceneId = scStageSelect;
  }
}

void OpenOptionsFromPause() {
  PlaySoundEffect(sndEnter, widgets.pointerX);
  optionsScreen.optionsPage = pageControl;
  scene.sceneId = scOptions;  // the options screen comes back to scPause (gameMode is not modeNone)
  ResetSceneInput();
}

void RetryFromSameStage() {
  if (gameMode == modeNormalGame) game.retryFlag = 1;  // the game clock runs on
  PlaySoundEffect(sndEnter, widgets.pointerX);
  input.escapeRequest = false;
  scene.sceneId = scStageIntro;
  StartGame();
  ResetStage();
  LoadStageGrid();
  PlayGameMusic();
  ReloadStageWallpaper();
}

void GiveUpRetry() {
  if (gameMode == modeNormalGame) {
    scene.sceneId = scScatter;
    PlayMusic({});
  } else if (gameMode == modeStageSelect) {
    scene.sceneId = scStageSelect;
    LoadStageGrid();
    PlayMenuMusic("select");
  }
  PlaySoundEffect(sndBack, widgets.pointerX);
  input.escapeRequest = false;
}

}  // namespace

void ScenePause() {
  UpdatePointer();
  DrawStillField();
  DrawFramedPanel(9, 9, 19, 18);
  if (scene.sceneTimer % 32 < 16) DrawText("Pause!", 11, 10);  // 16 frames shown, 16 hidden
  WrapAdd(scene.sceneTimer, 1, 64, 0);
  DrawText("}Restart", 10, 12);
  DrawText("}EndGame", 10, 14);
  DrawText("}Option", 10, 16);
  if (scene.returnScene == scServe) DrawStageComment();

  if (input.escapeRequest) {
    input.escapeRequest = false;
    scene.sceneTimer = 0;
    scene.sceneId = scene.returnScene;  // the game resumes where it stopped, silently
  } else if (MenuItem(80, 96, 64, "再開する")) {
    if (ConfirmRepeat()) {
      scene.sceneId = scene.returnScene;
      ResetSceneInput();
    }
  } else if (MenuItem(80, 112, 64, "やめる")) {
    if (ConfirmRepeat()) EndGameFromPause();
  } else if (MenuItem(80, 128, 64, "オプション")) {
    if (ConfirmRepeat()) OpenOptionsFromPause();
  }

  DrawPointer();
}

void SceneRetry() {
  UpdatePointer();
  TickGameTimers();  // running effects and displays keep ageing
  DrawWallpaperArea();
  DrawBlocks();
  DrawWalls();
  DrawPanel();
  DrawEffects();
  DrawFramedPanel(7, 9, 21, 14);
  DrawText("Retry?", 11, 10);
  DrawText("}Yes", 9, 12);
  DrawText("}No", 15, 12);

  // Esc is not read here: a pending request waits until Yes or No clears it.
  if (MenuItem(72, 96, 32, "続ける") && ConfirmRepeat()) RetryFromSameStage();
  if (MenuItem(120, 96, 32, "やめる") && ConfirmRepeat()) GiveUpRetry();

  DrawPointer();
}
