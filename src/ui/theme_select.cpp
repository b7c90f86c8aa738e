/*
 * Turns a click on a theme row into the records, stages and scene that gameMode asks for, and lets
 * the player change page, easy mode and reverse type before it. Drawing and hit testing both map
 * rows through RowEntry, so the theme seen is the theme picked. Rows are tested before Esc and the
 * bottom items. Records are loaded at the pick, so a switch changed earlier takes effect there
 * without reloading anything itself. The text helpers at the end turn raw theme and record bytes
 * into one cell per byte, for this screen and the stage select.
 */
#include "ui/theme_select.h"

#include <algorithm>
#include <cstring>
#include <cstdio>

#include "audio/music.h"
#include "audio/sound_effects.h"
#include "base/wrap.h"
#include "data/records.h"
#include "game/game_mode.h"
#include "game/scene.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "input/input.h"
#include "render/text.h"
#include "settings/settings.h"
#include "ui/play_scenes.h"
#include "ui/widgets.h"

ThemeSelectState themeSelect;

void ResetThemeSelect() { themeSelect = ThemeSelectState{}; }

namespace {

// Row i is drawn at cell row 2 * i + 7 and tested at y = 16 * i + 56, the same place in 8-pixel
// cells. The tenth row falls on cell row 25, inside the panel that ends before row 27.
constexpr std::int32_t kRowsPerPage = 10;
// Cell row 28 times 8 pixels, so the items lie on the labels DrawLayout writes in that row.
constexpr std::int32_t kBottomItemY = 224;

// Indexed by the value of gameMode itself, so the order here must follow the values of the modes.
constexpr std::array<std::string_view, 3> kModeLabels{"[Record]", "[Normal Game]",
                                                      "[Stage Select]"};

// Pages count from 0 and themeLast is an index, not a count: 9 gives page 0, 10 gives page 1.
std::int32_t LastPage() { return themes.themeLast / kRowsPerPage; }

// The list index shown in row i of the current page, or -1 when the row stays blank.
std::int32_t RowEntry(std::int32_t i) {
  // Page 2, row 3 is index 23. The range is checked before the list is read, and an entry without
  // a file name counts as blank.
  const std::int32_t index = themeSelect.themePage * kRowsPerPage + i;
  if (index < 0 || index > themes.themeLast || index >= kMaxThemes) return -1;
  if (themes.themeList[static_cast<std::size_t>(index)].fileName.empty()) return -1;
  return index;
}

void DrawLayout() {
  DrawText("Select Theme", 1, 1);
  DrawHeaderBar(6);
  // A mode without a label, whose value lies past the array, draws nothing here.
  if (gameMode < kModeLabels.size()) DrawText(kModeLabels[gameMode], 15, 1);
  char page[32];
  std::snprintf(page, sizeof page, "%d/%d", themeSelect.themePage + 1, LastPage() + 1);
  DrawTextRight(page, 39, 1);
  if (settings.reverseMode >= 1 && settings.reverseMode <= 3) {
    DrawText(kReverseLabels[static_cast<std::size_t>(settings.reverseMode - 1)], 2, 3);
  }
  if (settings.easyMode == 1) DrawText("[Easy Mode]", 28, 3);
  DrawFramedPanel(1, 4, 39, 27);
  DrawText("[Theme/Included]", 2, 5);
  DrawText("[Author]", 22, 5);
  std::array<char, kThemeRowBufferSize> row;
  for (std::int32_t i = 0; i < kRowsPerPage; ++i) {
    const std::int32_t index = RowEntry(i);
    // Past the end of the list no further row can exist, so the loop stops; a blank entry within
    // the list only leaves its own row empty and the later ones keep their places.
    if (themeSelect.themePage * kRowsPerPage + i > themes.themeLast) break;
    if (index < 0) continue;
    DrawText(FormatThemeRow(themes.themeList[static_cast<std::size_t>(index)], row), 2, 2 * i + 7);
  }
  DrawText("}Back", 2, 28);
  DrawText("}Prev", 8, 28);
  DrawText("}Next", 14, 28);
  DrawText("}Easy", 21, 28);
  // SceneThemeSelect tests the same condition before the Reverse item; the two must change
  // together, or the label and the clickable item part ways.
  if (settings.entryCount == kEntriesForReverse) DrawText("|Reverse", 27, 28);
}

// The index must come from RowEntry and not be -1, because it is used on the list without another
// check.
void PickTheme(std::int32_t index) {
  themes.themeIndex = index;
  PlaySoundEffect(sndChoice, widgets.pointerX);
  const std::string& fileName = themes.themeList[static_cast<std::size_t>(index)].fileName;
  LoadRecords(fileName);  // for the easy mode and reverse type chosen now
  // A theme that no longer loads (removed or damaged since start-up) starts nothing: its stages
  // would be the previous theme's.
  const bool plays = gameMode == modeNormalGame || gameMode == modeStageSelect;
  // The records mode skips this load, so the records of a theme whose stages can't be read still
  // open.
  if (plays && !LoadTheme(fileName)) {
    PlaySoundEffect(sndBuzzer, widgets.pointerX);
    return;
  }
  switch (gameMode) {
    case modeRecords:
      scene.sceneId = scRecords;
      scene.sceneTimer = 1;  // the first records page
      break;
    case modeNormalGame:
      scene.sceneId = scStageIntro;
      scene.sceneTimer = 0;
      // Set before the grid and the wallpaper are loaded, or they would belong to the stage of an
      // earlier game.
      game.stageIndex = 0;
      LoadStageGrid();
      ResetStage();
      ForgetMenuState();
      StartGame();
      PlayGameMusic();
      ReloadStageWallpaper();
      break;
    case modeStageSelect:
      scene.sceneId = scStageSelect;
      scene.sceneTimer = 0;
      game.stageIndex = 0;
      LoadStageGrid();
      ReloadStageWallpaper();
      break;
    default:
      break;
  }
}

// The Esc branch of SceneThemeSelect sets the same state by itself, so a change here belongs there
// too. The sound is left to the caller.
void BackToTitle() {
  scene.sceneId = scTitle;
  gameMode = modeNone;
  scene.sceneTimer = 0;
  PlayMenuMusic("title");
}

}  // namespace

// The result points into buffer and has no closing zero. Both ranges may be the same memory, as in
// FormatThemeRow, because each byte is read before its own place is written. Bytes below 0x80 stay
// as they are: 0x83 0x65 becomes one blank and an "e".
std::string_view ToCellText(std::string_view bytes, std::span<char> buffer) {
  const std::size_t n = std::min(bytes.size(), buffer.size());
  for (std::size_t i = 0; i < n; ++i) {
    // 0x80 alone is no character start, so the text layer leaves exactly one blank cell for it.
    buffer[i] = static_cast<std::uint8_t>(bytes[i]) >= 0x80 ? static_cast<char>(0x80) : bytes[i];
  }
  return {buffer.data(), n};
}

std::string_view FormatThemeRow(const TImportFile& entry,
                                std::array<char, kThemeRowBufferSize>& buffer) {
  // The fields pad to their widths but never cut a longer title.
  const int written = std::snprintf(buffer.data(), buffer.size(), "%-16s/%2d %-16s",
                                    entry.title.c_str(), entry.lastStage + 1, entry.author.c_str());
  if (written < 0) return {};
  // snprintf returns the length it wanted, not what fitted: 120 wanted in 96 bytes leaves 95
  // characters and the closing zero.
  const std::size_t size = std::min(static_cast<std::size_t>(written), buffer.size() - 1);
  return ToCellText({buffer.data(), size}, buffer);
}

void SceneThemeSelect() {
  UpdatePointer();
  DrawScrollingTiles();
  DrawLayout();

  for (std::int32_t i = 0; i < kRowsPerPage; ++i) {
    if (themeSelect.themePage * kRowsPerPage + i > themes.themeLast) break;
    const std::int32_t index = RowEntry(i);
    if (index < 0) continue;
    // ConfirmRepeat is asked only when the pointer is on this row. The empty help text means no
    // balloon covers the list.
    if (MenuItem(16, 16 * i + 56, 288, {}) && ConfirmRepeat()) {
      PickTheme(index);
      return;  // a pick ends the frame: no other item, no pointer, Esc stays pending
    }
  }

  if (input.escapeRequest) {
    input.escapeRequest = false;
    scene.sceneId = scTitle;
    gameMode = modeNone;
    PlaySoundEffect(sndBack, widgets.pointerX);
    scene.sceneTimer = 0;
    PlayMenuMusic("title");
  } else if (MenuItem(16, kBottomItemY, 40, "タイトルに戻る")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndBack, widgets.pointerX);
      BackToTitle();
    }
  } else if (MenuItem(64, kBottomItemY, 40, "前のページへ戻る")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      // With three pages, page 0 steps back to page 2; Next goes from page 2 to page 0.
      WrapSub(themeSelect.themePage, 1, -1, LastPage());
    }
  } else if (MenuItem(112, kBottomItemY, 40, "次のページへ進む")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      WrapAdd(themeSelect.themePage, 1, LastPage() + 1, 0);
    }
  } else if (MenuItem(168, kBottomItemY, 40, "イージーモードの選択")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      // Flips between 0 and 1.
      WrapAdd(settings.easyMode, 1, 2, 0);
    }
  } else if (settings.entryCount == kEntriesForReverse &&
             MenuItem(216, kBottomItemY, 64, "リバースタイプの選択")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      // Cycles 0, 1, 2, 3 and back to 0, where 0 is the state without a label.
      WrapAdd(settings.reverseMode, 1, 4, 0);
    }
  }

  DrawPointer();
}

void DrawRecordName(const RecordName& name, std::int32_t column, std::int32_t row) {
  constexpr std::size_t kShownNameLength = 9;
  std::array<char, kShownNameLength> cells;
  // Bounded by both the nine cells and the field's size, so a name that fills its field without a
  // zero byte is not read past its end.
  const std::size_t n = strnlen(name.data(), std::min(kShownNameLength, name.size()));
  DrawText(ToCellText({name.data(), n}, cells), column, row);
}
