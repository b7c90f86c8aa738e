/*
 * Each frame SceneNameEntry fits settings.entryName to eight bytes, draws the results and the
 * character grid, then tests the grid cells and the bottom row against the pointer. A grid pick
 * overwrites the name in place at nameEntry.entryCursor, which counts from 1. OK goes through
 * ConfirmName, which enters the name into the record tables for the current game mode, chooses the
 * next scene, saves the theme's records and writes the name to block.ini last. The ranks and
 * new-record flags are only read here, so they must be set in game before the scene opens.
 */
#include "ui/name_entry.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "audio/music.h"
#include "audio/sound_effects.h"
#include "base/game_paths.h"
#include "data/records.h"
#include "data/themes.h"
#include "game/flow.h"
#include "game/game_mode.h"
#include "game/scene.h"
#include "game/state.h"
#include "input/input.h"
#include "render/text.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "ui/theme_select.h"
#include "ui/widgets.h"

void ResetNameEntry() { nameEntry = NameEntryState{}; }

namespace {

// A name from an edited settings file may hold UTF-8 or Shift-JIS text, whose characters take
// more than one byte: cutting or overwriting one byte of such a character would leave a broken
// text in block.ini and the record file.
bool IsUtf8(std::string_view text) {
  // Checks only lead and continuation bytes, so overlong forms also pass. Empty text counts as
  // UTF-8. The Shift-JIS pair 0x82 0xA0 fails at once, because 0x82 has the form of a continuation
  // byte and gets length 0.
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    // Must come before the inner loop, which reads up to text[i + length - 1].
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// The position must lie inside the text, since the lead byte is read first. The final minimum
// keeps position plus length within the text when a Shift-JIS lead byte is the last byte.
std::size_t CharacterLength(std::string_view text, std::size_t at, bool utf8) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (utf8) {
    length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  } else if ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) {
    length = 2;  // a Shift-JIS lead byte
  }
  return std::min(length, text.size() - at);
}

constexpr std::int32_t kCharacterRows = 5;      // rows i = 1..5
constexpr std::int32_t kCharacterColumns = 16;  // columns j = 0..15
constexpr std::int32_t kOkX = 256, kOkY = 184;

// Row 1 starts at code 48 and row 5 ends at 127, so the space, code 32, cannot be picked from the
// grid.
constexpr std::int32_t GridCode(std::int32_t i, std::int32_t j) { return 32 + 16 * i + j; }

void DrawPlace(std::int32_t rank, std::int32_t row) {
  if (rank < 0 || rank >= kRankingPlaces) return;  // not ranked
  char text[16];
  std::snprintf(text, sizeof text, "[%d]", rank + 1);
  DrawText(text, 28, row);
}

void DrawLayout() {
  DrawFramedPanel(3, 3, 36, 25);
  DrawHeaderBar(9);
  DrawText("Entry Your Name", 1, 1);
  DrawText("Score   :", 7, 4);
  DrawNumber(game.score, 27, 4);
  DrawText("Time    :", 7, 6);
  DrawTime(27, 6, game.playTimeMs);
  if (gameMode == modeNormalGame) {
    DrawText("Broken  :", 7, 8);
    DrawNumber(game.blocksBroken, 27, 8);
    DrawPlace(game.scoreRank, 4);
    DrawPlace(game.timeRank, 6);
    DrawPlace(game.blockRank, 8);
  } else if (gameMode == modeStageSelect) {
    DrawText("Max Hit :", 7, 8);
    DrawNumber(game.maxHit, 27, 8);
    if (game.newScoreRecord) DrawText("[New]", 28, 4);
    if (game.newTimeRecord) DrawText("[New]", 28, 6);
  }
  std::array<char, kEntryNameLength> cells;
  DrawText(ToCellText(settings.entryName, cells), 16, 10);
  // Cursor 1 gives x = 128, which is text column 16, where the name starts.
  DrawItemHighlight(120 + 8 * nameEntry.entryCursor, 80, 8);
  for (std::int32_t i = 1; i <= kCharacterRows; ++i) {
    for (std::int32_t j = 0; j < kCharacterColumns; ++j) {
      const char c = static_cast<char>(GridCode(i, j));
      // Text cells are 8 pixels, so column 2 * j + 4 and row 2 * i + 11 fall on the item position
      // 16 * j + 32, 16 * i + 88 tested in SceneNameEntry. Both must change together.
      DrawText({&c, 1}, 2 * j + 4, 2 * i + 11);
    }
  }
  DrawText("}Prev", 4, 23);
  DrawText("}Next", 10, 23);
  DrawText("}OK", 32, 23);
}

void PickCharacter(std::int32_t code) {
  PlaySoundEffect(sndChoice, widgets.pointerX);
  std::string& name = settings.entryName;
  // A valid index only because SceneNameEntry has already fitted the name to eight bytes and put
  // the cursor in 1..8.
  const auto position = static_cast<std::size_t>(nameEntry.entryCursor - 1);
  // The rest of a several-byte character that the pick lands in becomes blanks.
  const bool utf8 = IsUtf8(name);
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = CharacterLength(name, at, utf8);
    if (position < at + length) {
      // As many blanks as bytes removed, so later characters keep their positions. With a two-byte
      // character in bytes 2 and 3 and the cursor at 3, both become blanks and byte 2 then takes
      // the code.
      if (length > 1) name.replace(at, length, length, ' ');
      break;
    }
    at += length;
  }
  name[position] = static_cast<char>(code);
  nameEntry.entryCursor += 1;
  if (nameEntry.entryCursor > kEntryNameLength) {
    // The cursor stays on the eighth position, so a further pick replaces the last character.
    nameEntry.entryCursor = kEntryNameLength;
    widgets.pointerX = kPointerOnOkX;
    widgets.pointerY = kPointerOnOkY;
  }
}

void SaveChosenThemeRecords() {
  if (const TImportFile* theme = ChosenTheme()) SaveRecords(theme->fileName);
}

void EnterNormalGame() {
  // Copied before stageIndex is changed below: after a full clear the record keeps
  // kAllStagesCleared, while the scene goes on with the theme's last stage.
  const GameResult result{game.score, game.stageIndex, game.blocksBroken, game.playTimeMs};
  const std::array<std::pair<Ranking*, std::int32_t>, 3> rankings{{
      {&records.ngScoreTable, game.scoreRank},
      {&records.ngClearTimeTable, game.timeRank},
      {&records.ngBlockTable, game.blockRank},
  }};
  for (const auto& [table, rank] : rankings) {
    if (rank >= 0 && rank < kRankingPlaces) {
      InsertGameRecord(*table, rank, settings.entryName, result);
    }
  }
  scene.sceneTimer = 0;
  if (game.stageIndex == kAllStagesCleared) {
    scene.sceneId = scScatter;
    game.stageIndex = ThemeLastStage();
  } else {
    scene.sceneId = scRetry;
  }
  SaveChosenThemeRecords();
}

void EnterStageSelect() {
  const std::int32_t s = game.stageIndex;
  // Guards both table accesses; a stage outside the tables is not recorded, but the scene still
  // moves on.
  if (s >= 0 && s < kRecordStages) {
    const auto stage = static_cast<std::size_t>(s);
    if (game.newScoreRecord) {
      SetStageRecord(records.ssScoreTable[stage], settings.entryName, game.score, game.maxHit,
                     game.playTimeMs);
    }
    if (game.newTimeRecord) {
      SetStageRecord(records.ssTimeTable[stage], settings.entryName, game.score, game.maxHit,
                     game.playTimeMs);
    }
  }
  scene.sceneId = scRetry;
  SaveChosenThemeRecords();
}

void ConfirmName() {
  PlaySoundEffect(sndEnter, widgets.pointerX);
  // Dropped here so that the next scene does not take it as its own.
  input.escapeRequest = false;
  PlayMusic({});
  widgets.pointerX = 76;  // on Yes of the retry question
  widgets.pointerY = 100;
  if (gameMode == modeNormalGame) {
    EnterNormalGame();
  } else if (gameMode == modeStageSelect) {
    EnterStageSelect();
  }
  // The 25th completed entry unlocks the reverse types.
  WriteNameEntry(SettingsFilePath());
}

}  // namespace

// The encoding is judged on the whole name, before a cut could split a character. Seven ASCII
// letters and a two-byte character would need nine bytes, so the result is the seven letters and
// one space.
void FitEntryName(std::string& name) {
  const auto positions = static_cast<std::size_t>(kEntryNameLength);
  const bool utf8 = IsUtf8(name);
  std::size_t end = 0;
  while (end < name.size()) {
    const std::size_t length = CharacterLength(name, end, utf8);
    if (end + length > positions) break;
    end += length;
  }
  name.resize(end);
  name.resize(positions, ' ');
}

void SceneNameEntry() {
  // A name from an edited settings file may have another length; no pick writes past position 8.
  FitEntryName(settings.entryName);
  if (nameEntry.entryCursor < 1 || nameEntry.entryCursor > kEntryNameLength) {
    nameEntry.entryCursor = 1;
  }
  UpdatePointer();
  DrawScrollingTiles();
  DrawLayout();

  // ConfirmRepeat is asked only for the cell under the pointer.
  for (std::int32_t i = 1; i <= kCharacterRows; ++i) {
    for (std::int32_t j = 0; j < kCharacterColumns; ++j) {
      if (MenuItem(16 * j + 32, 16 * i + 88, 8, {}) && ConfirmRepeat())
        PickCharacter(GridCode(i, j));
    }
  }

  // Prev and Next stop at positions 1 and 8 instead of wrapping.
  if (MenuItem(32, kOkY, 40, "1文字戻る")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      if (nameEntry.entryCursor > 1) nameEntry.entryCursor -= 1;
    }
  } else if (MenuItem(80, kOkY, 40, "1文字進む")) {
    if (ConfirmRepeat()) {
      PlaySoundEffect(sndChoice, widgets.pointerX);
      if (nameEntry.entryCursor < kEntryNameLength) nameEntry.entryCursor += 1;
    }
  } else if (MenuItem(kOkX, kOkY, 24, "終了")) {
    if (ConfirmRepeat()) ConfirmName();
  }

  DrawPointer();
}
