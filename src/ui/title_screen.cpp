/*
 * Draws the title menu and turns the first matching input into a scene change or a request to
 * quit. The three game items share ChooseGame, which stores the mode and opens the theme select,
 * where that mode decides what a pick starts. Captions are drawn before the items are tested,
 * since MenuItem lays its highlight over them.
 */
#include "ui/title_screen.h"

#include <cstdint>

#include "audio/music.h"
#include "audio/sound_effects.h"
#include "game/scene.h"
#include "input/input.h"
#include "render/draw.h"
#include "render/surface.h"
#include "render/text.h"
#include "settings/settings.h"
#include "ui/options_screen.h"
#include "ui/widgets.h"

namespace {

constexpr Rect kLogo{120, 176, 256, 240};
constexpr std::int32_t kItemX = 112;
// 13 cells of 8 pixels, the length of the longest caption, "}Stage Select". The items lie on the
// captions: column 14 is x 112, and rows 14 to 22 are y 112 to 176.
constexpr std::int32_t kItemWidth = 104;

void ChooseGame(std::uint8_t mode) {
  PlaySoundEffect(sndEnter, widgets.pointerX);
  scene.sceneId = scThemeSelect;
  gameMode = mode;
  PlayMenuMusic("select");
}

}  // namespace

void SceneTitle() {
  UpdatePointer();
  DrawScrollingTiles();

  DrawSprite(blockSheet, 96, 16, kLogo);
  DrawText("}Normal Game", 14, 14);
  DrawText("}Stage Select", 14, 16);
  DrawText("}Record", 14, 18);
  DrawText("}Option", 14, 20);
  DrawText("}Quit Game", 14, 22);
  DrawText(kTitleNotice, 4, 26);
  DrawText("All rights reserved.", 10, 28);
  DrawText(kTitleVersion, 29, 23);
  if (settings.entryCount == kEntriesForReverse) DrawText("You can play reverse stages!", 6, 11);

  if (input.escapeRequest) {
    // Esc wins over whatever item is under the pointer.
    input.escapeRequest = false;
    RequestTermination();
  } else if (MenuItem(kItemX, 112, kItemWidth, "順番にステージを進めて遊ぶモードです。")) {
    if (ConfirmRepeat()) ChooseGame(modeNormalGame);
  } else if (MenuItem(kItemX, 128, kItemWidth, "ステージを1つ選択して遊ぶモードです。")) {
    if (ConfirmRepeat()) ChooseGame(modeStageSelect);
  } else if (MenuItem(kItemX, 144, kItemWidth, "今までの記録を表示します。")) {
    if (ConfirmRepeat()) {
      ChooseGame(modeRecords);
      scene.sceneTimer = 0;
    }
  } else if (MenuItem(kItemX, 160, kItemWidth, "ぱるまりの設定を変更します。")) {
    if (ConfirmRepeat()) {
      // Set before the scene changes, so that options opened from the title start on this page
      // whichever one was shown last.
      optionsScreen.optionsPage = pageControl;
      PlaySoundEffect(sndEnter, widgets.pointerX);
      gameMode = modeNone;
      scene.sceneId = scOptions;
      PlayMusic({});
    }
  } else if (MenuItem(kItemX, 176, kItemWidth, "ぱるまりを終了します。")) {
    if (ConfirmRepeat()) RequestTermination();
  }

  DrawPointer();
}
