/*
 * Shows the saved records of one theme as a set of pages and lets the player turn pages or switch
 * themes. In this scene scene.sceneTimer is not a clock but the page number, counted from 1. Each
 * frame draws the layout and the current page first and then reads input, so a change of page or
 * theme appears on the next frame. Pages 1 to 3 are rankings of whole games and the later ones
 * list single stages, with column tables letting one drawing function serve several pages.
 * Switching themes moves themes.themeIndex and then reloads the shared records tables.
 */
#include "ui/records_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "audio/sound_effects.h"
#include "base/wrap.h"
#include "data/records.h"
#include "data/themes.h"
#include "game/scene.h"
#include "input/input.h"
#include "render/text.h"
#include "settings/settings.h"
#include "ui/theme_select.h"
#include "ui/widgets.h"

namespace {

constexpr std::int32_t kStagesPerPage = 8;
// Menu items are placed in pixels, their labels in 8-pixel text cells: row 28 gives 224 and row 1
// gives 8. Moving a label in DrawLayout means moving its MenuItem in SceneRecords too.
constexpr std::int32_t kBottomItemY = 224;
constexpr std::int32_t kThemeItemY = 8;

// Indexed by page - 1. The stage headings appear twice because each stage table is split over two
// pages.
constexpr std::array<std::string_view, kRecordPages> kPageHeadings{
    "[Normal Game / Score]",  "[Normal Game / Clear Time]", "[Normal Game / Block]",
    "[Stage Select / Score]", "[Stage Select / Score]",     "[Stage Select / Time]",
    "[Stage Select / Time]",
};

// Where a ranking page puts its columns: heading columns and the columns its values end before
// (a time column: DrawTime at, or the short time ending at, that column). stageEnd 0: not shown.
struct RankingColumns {
  std::int32_t scoreHeading, scoreEnd;
  std::int32_t timeHeading, timeEnd;
  bool fullTime;
  std::int32_t blockHeading, blockEnd;
  std::int32_t stageEnd;
};
// One row each for the score, clear time and block rankings, with the ranked value placed first
// after the name. The clear time row ends in 0, which hides the stage column.
constexpr std::array<RankingColumns, 3> kRankingColumns{{
    {14, 23, 24, 30, false, 31, 35, 38},
    {24, 33, 14, 23, true, 34, 38, 0},
    {19, 28, 29, 35, false, 14, 18, 38},
}};

struct StageColumns {
  std::int32_t scoreHeading, scoreEnd;
  std::int32_t timeHeading, timeAt;
};
// Score first for pages 4 and 5, time first for the later pages.
constexpr std::array<StageColumns, 2> kStageColumns{{{15, 23, 24, 34}, {26, 34, 15, 25}}};

void DrawRankingPage(const Ranking& table, const RankingColumns& at) {
  DrawText("Name", 5, 5);
  DrawText("Score", at.scoreHeading, 5);
  DrawText("Time", at.timeHeading, 5);
  DrawText("Blk", at.blockHeading, 5);
  // The heading can stay at 35 because both layouts that show stages end the column at 38.
  if (at.stageEnd != 0) DrawText("Stg", 35, 5);
  for (std::int32_t i = 0; i < kRankingPlaces; ++i) {
    const GameRecord& entry = table[static_cast<std::size_t>(i)];
    const std::int32_t row = 2 * i + 7;
    DrawNumber(i + 1, 4, row);
    DrawRecordName(entry.name, 5, row);
    DrawNumber(entry.score, at.scoreEnd, row);
    if (at.fullTime) {
      DrawTime(at.timeEnd, row, entry.time);
    } else {
      DrawShortTime(entry.time, at.timeEnd, row);
    }
    DrawNumber(entry.blocks, at.blockEnd, row);
    if (at.stageEnd != 0) {
      // The marker for a finished theme must be tested before the + 1, which turns a zero-based
      // stage into its shown number, such as 4 into 5.
      if (entry.stage == kAllStagesCleared) {
        DrawTextRight("C!", at.stageEnd, row);
      } else {
        DrawNumber(entry.stage + 1, at.stageEnd, row);
      }
    }
  }
}

void DrawStagePage(const StageTable& table, const StageColumns& at, std::int32_t firstStage) {
  DrawText("Stg", 2, 5);
  DrawText("Name", 6, 5);
  DrawText("Score", at.scoreHeading, 5);
  DrawText("Time", at.timeHeading, 5);
  DrawText("Hit", 35, 5);
  const TImportFile* theme = ChosenTheme();
  // lastStage is zero-based. With no theme chosen, the whole record table counts as present.
  const std::int32_t lastStage = theme != nullptr ? theme->lastStage : kRecordStages - 1;
  for (std::int32_t i = 0; i < kStagesPerPage; ++i) {
    const std::int32_t s = firstStage + i + 1;
    const std::int32_t row = 2 * i + 7;
    DrawNumber(s, 5, row);
    // Skips the table lookup for stages the theme lacks. On page 5 firstStage is 8, so s runs from
    // 9 to 16; with lastStage 9, rows 9 and 10 show records and 11 to 16 show n/a.
    if (s - 1 > lastStage) {
      DrawText("------------- n/a -------------", 6, row);
      continue;
    }
    const StageRecord& entry = table[static_cast<std::size_t>(s - 1)];
    DrawRecordName(entry.name, 6, row);
    DrawNumber(entry.score, at.scoreEnd, row);
    DrawTime(at.timeAt, row, entry.time);
    DrawNumber(entry.maxHit, 38, row);
  }
}

void DrawPage(std::int32_t page) {
  // The page comes straight from the scene timer, so values outside the range draw nothing instead
  // of indexing outside the headings.
  if (page < 1 || page > kRecordPages) return;
  DrawText(kPageHeadings[static_cast<std::size_t>(page - 1)], 1, 2);
  switch (page) {
    case 1:
      DrawRankingPage(records.ngScoreTable, kRankingColumns[0]);
      break;
    case 2:
      DrawRankingPage(records.ngClearTimeTable, kRankingColumns[1]);
      break;
    case 3:
      DrawRankingPage(records.ngBlockTable, kRankingColumns[2]);
      break;
    case 4:
    case 5:
      // Page 4 starts at stage index 0 and page 5 at 8; the time pages do the same, counting from
      // 6.
      DrawStagePage(records.ssScoreTable, kStageColumns[0], (page - 4) * kStagesPerPage);
      break;
    default:
      DrawStagePage(records.ssTimeTable, kStageColumns[1], (page - 6) * kStagesPerPage);
      break;
  }
}

void DrawLayout() {
  DrawText("Record", 1, 1);
  if (const TImportFile* theme = ChosenTheme()) {
    std::array<char, kThemeRowBufferSize> cells;
    DrawText(ToCellText(theme->title, cells), 10, 1);
  }
  DrawHeaderBar(0);
  DrawText("}_", 28, 1);
  // Numbers end before the given column: the theme number stops at 32, the slash takes 33 and the
  // total stops at 36.
  DrawNumber(themes.themeIndex + 1, 33, 1);
  DrawText("/", 33, 1);
  DrawNumber(themes.themeLast + 1, 37, 1);
  DrawText("}`", 37, 1);
  // Modes 1 to 3 pick labels 0 to 2; other values show no label.
  if (settings.reverseMode >= 1 && settings.reverseMode <= 3) {
    DrawText(kReverseLabels[static_cast<std::size_t>(settings.reverseMode - 1)], 1, 3);
  }
  if (settings.easyMode == 1) DrawText("[Easy Mode]", 28, 3);
  DrawFramedPanel(1, 4, 39, 27);
  DrawText("}Back", 2, 28);
  DrawText("}Prev", 8, 28);
  DrawText("}Next", 14, 28);
}

void BackToThemeSelect() {
  scene.sceneId = scThemeSelect;
  // Clears the page number, so that the next scene does not start with it as its timer.
  scene.sceneTimer = 0;
}

// Shows another theme on the same page; its stage file is not loaded (lastStage comes from the
// list), but its record file is, and is created when missing.
void LoadShownThemeRecords() {
  if (const TImportFile* theme = ChosenTheme()) LoadRecords(theme->fileName);
}

}  // namespace

void DrawShortTime(std::int32_t timeMs, std::int32_t endColumn, std::int32_t row) {
  char seconds[16];
  // Whole seconds only, padded to two digits: 125000 ms gives 05 here and 2 minutes below, shown
  // as 2'05. Minutes are not split into hours.
  std::snprintf(seconds, sizeof seconds, "%.2d", (timeMs / 1000) % 60);
  DrawTextRight(seconds, endColumn, row);
  DrawText("'", endColumn - 3, row);
  DrawNumber(timeMs / 60000, endColumn - 3, row);
}

void SceneRecords() {
  UpdatePointer();
  DrawScrollingTiles();
  DrawLayout();
  DrawPage(scene.sceneTimer);

  // Esc comes first in the chain, so at most one action is taken per frame.
  if (input.escapeRequest) {
    input.escapeRequest = false;
    scene.sceneId = scThemeSelect;
    PlaySoundEffect(sndBack, widgets.pointerX);
    scene.sceneTimer = 0;
  } else if (MenuItem(16, kBottomItemY, 40, "テーマセレクトに戻る。")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndBack, widgets.pointerX);
      BackToThemeSelect();
    }
  } else if (MenuItem(64, kBottomItemY, 40, "前のページに戻る")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      // The third argument is the value just outside the range: from page 1 the step reaches 0 and
      // becomes the last page, so page 0 is never shown.
      WrapSub(scene.sceneTimer, 1, 0, kRecordPages);
    }
  } else if (MenuItem(112, kBottomItemY, 40, "次のページに進む")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      WrapAdd(scene.sceneTimer, 1, kRecordPages + 1, 1);
    }
  } else if (MenuItem(224, kThemeItemY, 16, "前のテーマに切り替え")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      // The index must move before the load, which reads the file of the theme chosen at that
      // moment. Stepping back from 0 goes to themeLast.
      WrapSub(themes.themeIndex, 1, -1, themes.themeLast);
      LoadShownThemeRecords();
    }
  } else if (MenuItem(296, kThemeItemY, 16, "次のテーマに切り替え")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      WrapAdd(themes.themeIndex, 1, themes.themeLast + 1, 0);
      LoadShownThemeRecords();
    }
  }

  // Drawn last so that the pointer stays above the page and the menu items.
  DrawPointer();
}
