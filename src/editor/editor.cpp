#include "editor/editor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "audio/music.h"
#include "audio/sound_effects.h"
#include "base/byte_io.h"
#include "base/file_read.h"
#include "base/game_paths.h"
#include "base/safe_file.h"
#include "base/system.h"
#include "base/translation.h"
#include "data/byte_pair_encoder.h"
#include "data/records.h"
#include "data/shift_jis.h"
#include "data/stage_comments.h"
#include "data/themes.h"
#include "game/game_mode.h"
#include "game/scene.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "input/input.h"
#include "render/draw.h"
#include "render/playfield.h"
#include "render/sprite_tables.h"
#include "render/surface.h"
#include "render/text.h"
#include "settings/settings.h"
#include "ui/play_scenes.h"
#include "ui/system_text.h"
#include "ui/widgets.h"

EditorState editor;

void ResetEditor() { editor = EditorState{}; }

namespace {

constexpr std::int32_t kPaletteX = 222;  // logical; ten variants across, ten types down
constexpr std::int32_t kPaletteY = 28;
constexpr std::int32_t kPaletteStep = 9;
constexpr std::int32_t kPaletteSize = 100;
constexpr std::int32_t kShapeRow = 16;  // text row of the shape items
constexpr std::int32_t kMessageFrames = 240;
constexpr std::size_t kMaxNameLength = 32;
constexpr std::array<const char*, kTextFieldCount> kFieldLabels = {
    "Title", "Author", "Line 1", "Line 2", "Line 3", "Line 4", "Line 5"};
constexpr std::array<std::int32_t, kTextFieldCount> kFieldRows = {6, 8, 13, 15, 17, 19, 21};
// The text panel: labels from column 1, values one cell after the longest label ("Author").
constexpr std::int32_t kFieldLabelColumn = 1;
constexpr std::int32_t kFieldValueX = 64;
constexpr std::int32_t kRestFrames = 40;   // about two thirds of a second
constexpr std::int32_t kChooserRows = 11;  // themes shown at once in the chooser, every other row

// What a block is and does, for its balloon on the palette and the field. The steel blocks take
// variant - 4 hits.
constexpr std::string_view kSoftHelp =
    TextToTranslate("やわらかいブロック: 1回で壊れる・クリアに数える");
constexpr std::array<std::string_view, 10> kTypeHelp = {
    kSoftHelp,
    kSoftHelp,
    kSoftHelp,
    TextToTranslate("2回で壊れるブロック・クリアに数える"),
    TextToTranslate("2回で壊れるブロック・クリアに数える"),
    TextToTranslate("3回で壊れるブロック・クリアに数える"),
    TextToTranslate("4回で壊れるブロック・クリアに数える"),
    TextToTranslate("大きな爆弾: まわりに5のダメージ・クリアに数える"),
    TextToTranslate("小さな爆弾: まわりに1のダメージ・クリアに数える"),
    TextToTranslate("かたいブロック: 20回で壊れる・クリアに数えない"),
};
constexpr std::array<std::string_view, 5> kSteelHelp = {
    TextToTranslate("鋼のブロック: 1回で壊れる・クリアに数える"),
    TextToTranslate("鋼のブロック: 2回で壊れる・クリアに数える"),
    TextToTranslate("鋼のブロック: 3回で壊れる・クリアに数える"),
    TextToTranslate("鋼のブロック: 4回で壊れる・クリアに数える"),
    TextToTranslate("鋼のブロック: 5回で壊れる・クリアに数える"),
};
constexpr std::array<std::string_view, 3> kShapeHelp = {
    TextToTranslate("1マスのブロック"),
    TextToTranslate("上下2マスのブロック"),
    TextToTranslate("左右2マスのブロック"),
};

std::string_view BlockHelp(std::int32_t type, std::int32_t variant) {
  if (type < 0 || type > 9) return {};
  if (type == 9 && variant >= 5 && variant <= 9) {
    return kSteelHelp[static_cast<std::size_t>(variant - 5)];
  }
  return kTypeHelp[static_cast<std::size_t>(type)];
}

// The themes that came with the game: the build names them from assets/themes/.
#ifndef PELMARIX_SHIPPED_THEMES
#define PELMARIX_SHIPPED_THEMES ""
#endif

// The palette index packs type and variant as tens and units: 37 is type 3, variant 7.
BlockChoice Choice() {
  return BlockChoice{static_cast<std::int8_t>(editor.palette / 10),
                     static_cast<std::int8_t>(editor.palette % 10), editor.shape};
}

// The default column and row clear the mark of an earlier message, so it cannot go on blinking
// beside an unrelated text.
void Say(const std::string& text, std::int32_t column = -1, std::int32_t row = -1) {
  editor.message = text;
  editor.messageTimer = kMessageFrames;
  editor.markColumn = column;
  editor.markRow = row;
}

// A theme name names one file of the stage folder: letters, digits, '-' and '_' only, so the
// name can never reach outside the folder.
bool IsPlainName(const std::string& name) {
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

std::string BaseName(const std::string& name) {
  if (name.size() > 4 && name.ends_with(".bt2")) return name.substr(0, name.size() - 4);
  return name;
}

// "U+00E9 U+1F600": characters the bitmap font cannot show, named by their code points.
std::string CodePoints(const std::vector<char32_t>& characters) {
  std::string text;
  for (const char32_t ch : characters) {
    char code[16];
    std::snprintf(code, sizeof code, "%sU+%04X", text.empty() ? "" : " ",
                  static_cast<unsigned>(ch));
    text += code;
  }
  return text;
}

// The next character of UTF-8 text from i (valid text: it came from the system's text input).
std::string_view NextCharacter(std::string_view text, std::size_t i, char32_t& code) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  n = std::min(n, text.size() - i);
  code = n == 1 ? lead : lead & (0x3F >> (n - 1));
  for (std::size_t k = 1; k < n; ++k) {
    code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  }
  return text.substr(i, n);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in;
  OpenStreamToRead(in, path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The edited stage into the play grid, as the game fills it at a stage start (no reverse mode,
// which only the theme select offers).
void FillPlayGrid() {
  themes.stageData = editor.theme.image;
  // The player's setting is only switched off around LoadStageGrid and then put back, so editing
  // never alters it.
  const std::int32_t reverse = settings.reverseMode;
  settings.reverseMode = 0;
  game.stageIndex = editor.stage;
  game.retryFlag = 0;
  LoadStageGrid();
  settings.reverseMode = reverse;
  editor.gridStale = false;
}

// The theme ends with its last stage that holds a block (stage 1 at least).
std::int32_t LastUsedStage() {
  // Searching from the top keeps empty stages in between: blocks in the first and fourth stage
  // only give index 3. Index 0 needs no test, as it is the result either way.
  for (std::int32_t s = kStageCount - 1; s > 0; --s) {
    for (std::int32_t c = 0; c < kStageSide; ++c) {
      for (std::int32_t r = 0; r < kStageSide; ++r) {
        if (StageCell(editor.theme.image, stageLayerType, s, c, r) != kCellEmpty) return s;
      }
    }
  }
  return 0;
}

// One edit of the current stage: the cells before it go to the undo history.
template <typename Edit>
void EditStage(Edit edit) {
  // Has to be taken before edit() runs, since edit changes the image in place.
  const StageCells before = TakeStageCells(editor.theme.image, editor.stage);
  edit();
  editor.history.Record(editor.stage, before, editor.theme.image);
  // Comparing the cells keeps an edit without effect, such as clearing an empty stage, from
  // marking the theme as edited.
  if (TakeStageCells(editor.theme.image, editor.stage) != before) {
    editor.dirty = true;
    editor.gridStale = true;
  }
}

// Takes the stage index that Undo or Redo returned, which may differ from the one on screen, and
// shows it so the change is visible. The theme counts as edited even if the step led back to the
// saved cells.
void ShowStageOf(std::int32_t stage) {
  if (stage < 0) return;
  editor.stage = stage;
  editor.gridStale = true;
  editor.dirty = true;
}

// ---- drawing ----

void DrawFieldBackground() {
  FillRectWrapper(frameSurface, Rect{16, 16, 208, 208}, frameColours.blackPixel);
}

void DrawHitCounts() {
  for (std::int32_t r = 0; r < kGridRows; ++r) {
    bool leftShowsTwoDigits = false;
    for (std::int32_t c = 0; c < kGridColumns; ++c) {
      const Cell& cell = ConstGridCell(c, r);
      const bool shown = cell.hp >= 2 && cell.link != linkLower && cell.link != linkRight;
      // Two digits fill a cell, so a row of hard blocks would read "202020": a two-digit count
      // goes on every other cell of such a run, its neighbours' look the same.
      const bool twoDigits = shown && cell.hp >= 10;
      if (!shown || (twoDigits && leftShowsTwoDigits)) {
        leftShowsTwoDigits = false;
        continue;
      }
      leftShowsTwoDigits = twoDigits;
      // Two digits at most (a hard block's 20), each 4 units wide, at the cell's bottom right.
      std::int32_t x = cell.x + 4;
      for (std::int32_t value = cell.hp; value > 0 && x >= cell.x; value /= 10, x -= 4) {
        DrawSprite(fontSheet, x, cell.y + 3, TinyDigitRect(value % 10));
      }
    }
  }
}

// A frame around an 8-unit square (or the given size), leaving what it holds to be seen.
void DrawFrame(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
               std::uint16_t pixel) {
  FillRectWrapper(frameSurface, Rect{x - 1, y - 1, x + w + 1, y}, pixel);
  FillRectWrapper(frameSurface, Rect{x - 1, y + h, x + w + 1, y + h + 1}, pixel);
  FillRectWrapper(frameSurface, Rect{x - 1, y, x, y + h}, pixel);
  FillRectWrapper(frameSurface, Rect{x + w, y, x + w + 1, y + h}, pixel);
}

bool PointerOnPaletteEntry(std::int32_t& entry) {
  const std::int32_t px = widgets.pointerX - kPaletteX;
  const std::int32_t py = widgets.pointerY - kPaletteY;
  if (px < 0 || py < 0 || px >= 10 * kPaletteStep || py >= 10 * kPaletteStep ||
      px % kPaletteStep >= 8 || py % kPaletteStep >= 8) {
    return false;
  }
  entry = (py / kPaletteStep) * 10 + px / kPaletteStep;
  return true;
}

bool PointerOnShape(std::int32_t& shape) {
  for (std::int32_t k = 0; k < 3; ++k) {
    const std::int32_t x = 8 * (27 + 4 * k);
    if (widgets.pointerX >= x && widgets.pointerX < x + 32 && widgets.pointerY >= 8 * kShapeRow &&
        widgets.pointerY < 8 * kShapeRow + 8) {
      shape = k;
      return true;
    }
  }
  return false;
}

void DrawPalette() {
  DrawText("Blocks", 27, 2);
  for (std::int32_t k = 0; k < kPaletteSize; ++k) {
    const std::int32_t x = kPaletteX + kPaletteStep * (k % 10);
    const std::int32_t y = kPaletteY + kPaletteStep * (k / 10);
    DrawOpaque(blockSheet, x, y, BlockRect(shapeSquare, k / 10, k % 10));
  }
  // The chosen entry is framed, in the gaps between the entries, so its picture stays whole; the
  // frame blinks between white and black to stand out beside any colour.
  const std::int32_t sx = kPaletteX + kPaletteStep * (editor.palette % 10);
  const std::int32_t sy = kPaletteY + kPaletteStep * (editor.palette / 10);
  const bool white = (scene.frameTick32 / 8) % 2 == 0;
  DrawFrame(sx, sy, 8, 8, white ? PixelFromRgb(255, 255, 255) : frameColours.blackPixel);
  DrawFrame(sx - 1, sy - 1, 10, 10, white ? frameColours.blackPixel : PixelFromRgb(255, 255, 255));
  DrawText("}1x1", 27, kShapeRow);
  DrawText("}1x2", 31, kShapeRow);
  DrawText("}2x1", 35, kShapeRow);
  DrawItemHighlight(8 * (27 + 4 * editor.shape), 8 * kShapeRow, 32);
  // The chosen block as it will stand.
  const BlockShape drawn = editor.shape == placeTall   ? shapeVertical
                           : editor.shape == placeWide ? shapeHorizontal
                                                       : shapeSquare;
  DrawOpaque(blockSheet, 296, 160, BlockRect(drawn, editor.palette / 10, editor.palette % 10));
}

// The balloon naming what is under the pointer: a palette entry, a shape, a block of the field.
void DrawHoverHelp() {
  if (editor.dragButton != 0) {
    editor.restFrames = 0;
    return;
  }
  std::int32_t entry = 0;
  std::int32_t shape = 0;
  if (PointerOnPaletteEntry(entry)) {
    DrawChipHelp(Translate(BlockHelp(entry / 10, entry % 10)),
                 kPaletteX + kPaletteStep * (entry % 10), kPaletteY + kPaletteStep * (entry / 10));
  } else if (PointerOnShape(shape)) {
    DrawChipHelp(Translate(kShapeHelp[static_cast<std::size_t>(shape)]), 8 * (27 + 4 * shape),
                 8 * kShapeRow);
  } else {
    const std::int32_t column = (widgets.pointerX - 16) / 8;
    const std::int32_t row = (widgets.pointerY - 16) / 8;
    if (widgets.pointerX < 16 || widgets.pointerY < 16 || column >= kStageSide ||
        row >= kStageSide) {
      return;
    }
    if (column != editor.restColumn || row != editor.restRow) {
      editor.restColumn = column;
      editor.restRow = row;
      editor.restFrames = 0;
    }
    if (++editor.restFrames < kRestFrames) return;
    const StageImage& image = editor.theme.image;
    const std::int8_t type = StageCell(image, stageLayerType, editor.stage, column, row);
    if (type == kCellEmpty) return;
    const std::string_view help =
        BlockHelp(type, StageCell(image, stageLayerVariant, editor.stage, column, row));
    if (!help.empty()) DrawChipHelp(Translate(help), 16 + 8 * column, 16 + 8 * row);
  }
}

void DrawInfo() {
  std::array<char, 24> line{};
  std::snprintf(line.data(), line.size(), "Stage %02d/16", static_cast<int>(editor.stage + 1));
  DrawText(line.data(), 27, 18);
  std::snprintf(line.data(), line.size(), "Kind  %d-%d", editor.palette / 10, editor.palette % 10);
  DrawText(line.data(), 27, 20);
  std::snprintf(line.data(), line.size(), "Count %3d", static_cast<int>(game.blocksRemaining));
  DrawText(line.data(), 27, 22);
  DrawText(editor.dirty ? "Edited" : editor.onDisk ? "Saved" : "New", 27, 24);
  // A message takes the line under the field and, when longer, the first help line.
  const std::string_view message = editor.message;
  const bool longMessage = editor.messageTimer > 0 && message.size() > 40;
  // A long message breaks at its last space that fits, not inside a word.
  std::size_t split = message.size() > 40 ? message.rfind(' ', 40) : message.size();
  if (split == std::string_view::npos || split < 20) {
    split = std::min<std::size_t>(40, message.size());
  }
  if (editor.messageTimer > 0) DrawText(message.substr(0, split), 0, 26);
  if (longMessage) {
    const std::size_t rest = message[split] == ' ' ? split + 1 : split;
    DrawText(message.substr(rest, 40), 0, 27);
  } else {
    DrawText("L:Paint R:Erase Wheel,-,=:Kind Tab:Shape", 0, 27);
  }
  DrawText("PgUp/Dn:Stage M:Mirror Del:Clear F2:Text", 0, 28);
  DrawText("^Z^Y:Undo ^C^V:Copy ^S:Save F5:Test", 0, 29);
}

void DrawMark() {
  // The mark blinks, 8 frames off and 8 on, for as long as the message lasts. Testing the column
  // is enough, because Say sets column and row together.
  if (editor.messageTimer <= 0 || editor.markColumn < 0 || editor.messageTimer % 16 < 8) return;
  DrawItemHighlight(16 + 8 * editor.markColumn, 16 + 8 * editor.markRow, 8);
}

// Draws only the labels. Their text columns 10, 17 and 26 on row 14 must match the menu items in
// HandleLeaveDialog, at x = 80, 136 and 208 and y = 112.
void DrawLeaveDialog() {
  DrawFramedPanel(8, 10, 32, 17);
  DrawText("Save the changes?", 11, 11);
  DrawText("}Save", 10, 14);
  DrawText("}Discard", 17, 14);
  DrawText("}Cancel", 26, 14);
}

void DrawTextPanel() {
  FillRectWrapper(frameSurface, Rect{2, 26, 318, 198}, frameColours.blackPixel);
  DrawFramedPanel(0, 3, 40, 25);
  DrawText("Theme and stage texts", 2, 4);
  std::array<char, 48> line{};
  std::snprintf(line.data(), line.size(), "Stage %d comment, %s (F3)",
                static_cast<int>(editor.stage + 1), editor.textEnglish ? "English" : "Japanese");
  DrawText(line.data(), 2, 11);
  for (std::int32_t f = 0; f < kTextFieldCount; ++f) {
    const std::int32_t row = kFieldRows[static_cast<std::size_t>(f)];
    DrawText(kFieldLabels[static_cast<std::size_t>(f)], kFieldLabelColumn, row);
    DrawJapaneseText(EditorFieldText(f), kFieldValueX, 8 * row - 2);
  }
  const std::int32_t row = kFieldRows[static_cast<std::size_t>(editor.textField)];
  DrawItemHighlight(8 * kFieldLabelColumn, 8 * row, kFieldValueX - 8 * kFieldLabelColumn - 8);
  // Title and author count Shift-JIS bytes; comment lines the half-width cells of the pause panel.
  const std::string text = EditorFieldText(editor.textField);
  const bool header = editor.textField < fieldComment1;
  std::snprintf(line.data(), line.size(), "%d/%d %s",
                static_cast<int>(header ? ShiftJisLength(text) : CommentLineCells(text)),
                static_cast<int>(header ? kStageTextSize : kCommentLineMaxCells),
                header ? "bytes" : "cells");
  DrawText(line.data(), 2, 23);
  DrawText("Up/Down F3 Enter", 22, 23);
}

void DrawShippedDialog() {
  DrawFramedPanel(2, 9, 38, 18);
  const std::string name = editor.fileName;
  DrawText(name + " came with the game.", 4, 10);
  DrawText("Save over it? The shipped", 4, 12);
  DrawText("file is kept as " + name + ".orig", 4, 13);
  DrawText("}Save", 8, 15);
  DrawText("}Cancel", 24, 15);
}

// The chooser's first row stays inside the list, the "New theme" row on the last page.
void ClampChooser() {
  editor.chooserFirst =
      std::clamp(editor.chooserFirst, 0, std::max(0, ThemeCount() - kChooserRows));
}

void DrawChooser() {
  FillRectWrapper(frameSurface, Rect{2, 10, 318, 230}, frameColours.blackPixel);
  DrawFramedPanel(0, 1, 40, 29);
  DrawText("Open a theme, or make a new one", 2, 2);
  const std::int32_t count = ThemeCount();
  const std::int32_t first = editor.chooserFirst;
  for (std::int32_t k = 0; k <= kChooserRows && first + k <= count; ++k) {
    const std::int32_t i = first + k;
    const std::int32_t row = 4 + 2 * k;
    if (i == count) {
      DrawText("}New theme", 2, row);
      continue;
    }
    const TImportFile& entry = themes.themeList[static_cast<std::size_t>(i)];
    // Appended, not "}" + name: GCC 12 takes that insert for an overlapping copy (-Wrestrict).
    std::string label = "}";
    label.append(ThemeName(entry.fileName).substr(0, 16));
    DrawText(label, 2, row);
    DrawJapaneseText(ShiftJisToUtf8(entry.title), 8 * 20, 8 * row - 2);
  }
  if (editor.messageTimer > 0) {
    DrawText(std::string_view(editor.message).substr(0, 38), 1, 27);
  } else if (count > kChooserRows) {
    DrawText("Wheel, Up/Down: more", 2, 27);
  }
}

// Removes one whole UTF-8 character: the end moves back over continuation bytes (10xxxxxx) to the
// lead byte, so a three-byte kana goes in one step.
void DropLastCharacter(std::string& text) {
  if (text.empty()) return;
  std::size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

// ---- pointer actions ----

bool PointerCell(std::int32_t& column, std::int32_t& row) {
  column = (widgets.pointerX - 16) / 8;
  row = (widgets.pointerY - 16) / 8;
  // The tests against 16 are needed because integer division rounds towards zero: a pointer at x =
  // 10 gives -6 / 8 = 0 and would pass as column 0.
  return widgets.pointerX >= 16 && widgets.pointerY >= 16 && column < kStageSide &&
         row < kStageSide;
}

void ApplyDrag(std::int32_t column, std::int32_t row) {
  const auto cells = editor.lastColumn < 0
                         ? std::vector<std::array<std::int32_t, 2>>{{column, row}}
                         : CellsOnLine(editor.lastColumn, editor.lastRow, column, row);
  if (editor.dragButton == 1) {
    PaintAlong(editor.theme.image, editor.stage, cells, Choice(), editor.dragTaken);
  } else {
    for (const auto& [c, r] : cells) EraseBlock(editor.theme.image, editor.stage, c, r);
  }
  editor.lastColumn = column;
  editor.lastRow = row;
  editor.gridStale = true;
}

// Turns the whole drag into one undo step and does nothing when no drag is running. It must run
// while editor.stage is still the stage the drag began on, because dragBefore holds that stage's
// cells.
void EndDrag() {
  if (editor.dragButton == 0) return;
  editor.history.Record(editor.stage, editor.dragBefore, editor.theme.image);
  if (TakeStageCells(editor.theme.image, editor.stage) != editor.dragBefore) editor.dirty = true;
  editor.dragButton = 0;
  // Without this reset the next drag would draw a line from where this one ended.
  editor.lastColumn = -1;
  editor.lastRow = -1;
}

void HandlePointer() {
  const bool paintHeld = input.confirmHeld;
  const bool eraseHeld = input.cancelHeld;
  const bool pressed = paintHeld && !editor.confirmWasHeld;
  editor.confirmWasHeld = paintHeld;

  std::int32_t column = 0;
  std::int32_t row = 0;
  const bool onField = PointerCell(column, row);
  // The cursor shows what a press lays: both cells of a two-cell brush (where they fit).
  if (onField) {
    const std::int32_t x = 16 + 8 * column;
    const std::int32_t y = 16 + 8 * row;
    const bool wide = editor.shape == placeWide && column + 1 < kStageSide;
    DrawItemHighlight(x, y, wide ? 16 : 8);
    if (editor.shape == placeTall && row + 1 < kStageSide) DrawItemHighlight(x, y + 8, 8);
  }
  const std::int32_t wanted = paintHeld ? 1 : eraseHeld ? 2 : 0;
  if (wanted != editor.dragButton) {
    EndDrag();
    if (wanted != 0 && onField) {
      editor.dragButton = wanted;
      editor.dragBefore = TakeStageCells(editor.theme.image, editor.stage);
      editor.dragTaken = DragCells{};
    }
  }
  if (editor.dragButton != 0 && onField) ApplyDrag(column, row);

  // The palette and the shape items take a press.
  if (!pressed) return;
  std::int32_t entry = 0;
  std::int32_t shape = 0;
  if (PointerOnPaletteEntry(entry)) {
    editor.palette = entry;
    PlaySoundEffect(sndChoice, widgets.pointerX);
  } else if (PointerOnShape(shape)) {
    editor.shape = static_cast<PlacedShape>(shape);
    PlaySoundEffect(sndChoice, widgets.pointerX);
  }
}

void HandleWheel() {
  const std::int32_t z = ReadAxes()[2];
  if (z == 0) return;
  const std::int32_t step = z > 0 ? -1 : 1;  // wheel up: the previous kind
  // One kind per call, however far the wheel turned. Adding kPaletteSize keeps the remainder from
  // going negative: a step back from 0 gives 99.
  editor.palette = (editor.palette + step + kPaletteSize) % kPaletteSize;
}

void LeaveEditor() {
  editor.open = false;
  RequestTermination();
}

void HandleLeaveDialog() {
  if (input.escapeRequest) {
    input.escapeRequest = false;
    editor.dialog = dialogNone;
    return;
  }
  if (MenuItem(80, 112, 40, "保存して終わる") && ConfirmRepeat()) {
    ResetSceneInput();
    editor.dialog = dialogNone;
    editor.leaveAfterSave = true;
    if (EditorSave()) LeaveEditor();
    // The question about a shipped theme keeps the wish to leave; any other outcome drops it.
    if (editor.dialog != dialogShipped) editor.leaveAfterSave = false;
  } else if (MenuItem(136, 112, 64, "保存せずに終わる") && ConfirmRepeat()) {
    LeaveEditor();
  } else if (MenuItem(208, 112, 56, "編集に戻る") && ConfirmRepeat()) {
    ResetSceneInput();
    editor.dialog = dialogNone;
  }
}

void HandleShippedDialog() {
  const auto cancel = [] {
    ResetSceneInput();
    editor.dialog = dialogNone;
    editor.leaveAfterSave = false;
    Say("Not saved");
  };
  if (input.escapeRequest) {
    input.escapeRequest = false;
    cancel();
    return;
  }
  if (MenuItem(64, 120, 40, "保存して元のファイルを.origに残す") && ConfirmRepeat()) {
    ResetSceneInput();
    editor.dialog = dialogNone;
    editor.shipped = false;  // the save keeps the shipped files first
    const bool leave = editor.leaveAfterSave;
    editor.leaveAfterSave = false;
    if (EditorSave() && leave) LeaveEditor();
  } else if (MenuItem(192, 120, 56, "保存しない") && ConfirmRepeat()) {
    cancel();
  }
}

// The first name of "theme1", "theme2", ... that no theme folder holds.
std::string FreeThemeName() {
  for (std::int32_t n = 1;; ++n) {
    const std::string name = "theme" + std::to_string(n);
    std::error_code ec;
    if (!std::filesystem::exists(sys::FilePath(ThemeFilePath(name + ".bt2")), ec)) return name;
  }
}

void HandleChooser() {
  if (input.escapeRequest) {
    input.escapeRequest = false;
    LeaveEditor();
    return;
  }
  const std::int32_t count = ThemeCount();
  const std::int32_t z = ReadAxes()[2];
  if (z != 0) editor.chooserFirst += z > 0 ? -1 : 1;
  ClampChooser();
  for (std::int32_t k = 0; k <= kChooserRows && editor.chooserFirst + k <= count; ++k) {
    const std::int32_t i = editor.chooserFirst + k;
    if (!MenuItem(8, 8 * (4 + 2 * k), 304, std::string_view{}) || !ConfirmRepeat()) continue;
    ResetSceneInput();
    const std::string name =
        i == count ? FreeThemeName()
                   : ThemeName(themes.themeList[static_cast<std::size_t>(i)].fileName);
    std::string error;
    if (!OpenEditor(name, error)) {
      PlaySoundEffect(sndBack, widgets.pointerX);
      Say(error.size() > 38 ? "That theme cannot be opened" : error);
    }
    return;
  }
}

}  // namespace

bool IsShippedThemeName(const std::string& name) {
  const std::string_view list = PELMARIX_SHIPPED_THEMES;
  std::size_t from = 0;
  while (from < list.size()) {
    const std::size_t end = std::min(list.find(' ', from), list.size());
    if (list.substr(from, end - from) == name) return true;
    from = end + 1;
  }
  return false;
}

bool CheckEditorThemeName(const std::string& name, std::string& error) {
  const std::string base = BaseName(name);
  if (base.empty()) {
    error = "--edit was given an empty theme name; give a name, or --edit alone to choose a theme";
    return false;
  }
  if (!IsPlainName(base)) {
    error = "a theme name for --edit is a plain file name (letters, digits, '-' and '_'): \"" +
            name + "\"";
    return false;
  }
  if (base.size() > kMaxNameLength) {
    error = "a theme name for --edit has at most " + std::to_string(kMaxNameLength) +
            " letters; this one has " + std::to_string(base.size());
    return false;
  }
  return true;
}

void OpenEditorChooser() {
  editor = EditorState{};
  editor.open = true;
  editor.dialog = dialogChoose;
  gameMode = modeNone;
  scene.sceneId = scEditor;
  sceneKeyHandler = EditorKeyDown;
  sceneTextHandler = EditorText;
  if (!themes.leftOut.empty()) {
    Say("Left out (damaged): " + themes.leftOut.front() +
        (themes.leftOut.size() > 1 ? " and more" : ""));
  }
  ResetSceneInput();
}

bool OpenEditor(const std::string& name, std::string& error) {
  if (!CheckEditorThemeName(name, error)) return false;
  const std::string base = BaseName(name);
  const bool fromChooser = editor.open && editor.dialog == dialogChoose;  // which named them
  editor = EditorState{};
  // Saved into the player's own stage folder; a shipped theme of the same name is read first
  // and the player's copy then stands in its place.
  editor.folder = UserDataDir() + "stage/";
  editor.fileName = base + ".bt2";
  const std::string path = ThemeFilePath(editor.fileName);
  std::string bytes;
  if (ReadWholeFile(path, bytes)) {
    if (!LoadThemeFile(path)) {
      error = "the theme file \"" + path + "\" cannot be read";
      return false;
    }
    editor.theme.image = themes.stageData;
    std::string comments;
    const std::string commentPath = ThemeCommentPath(editor.fileName);
    if (ReadWholeFile(commentPath, comments)) ReadCommentFile(comments, editor.theme);
    const std::string englishPath = commentPath.substr(0, commentPath.size() - 4) + ".en.exp";
    if (ReadWholeFile(englishPath, comments)) ReadEnglishCommentFile(comments, editor.theme);
    editor.onDisk = true;
    // Saving over a theme the game shipped, in the folder it shipped in, asks first, until its
    // first save has kept the shipped file as NAME.bt2.orig. In the installed layout the save
    // goes to the player's own folder and hides the shipped file without touching it.
    std::error_code ec;
    editor.shippedFile = IsShippedThemeName(base) && path == editor.folder + editor.fileName;
    editor.shipped = editor.shippedFile && !std::filesystem::exists(sys::FilePath(path + ".orig"), ec);
  } else {
    editor.theme.image = NewStageImage(base);
  }
  editor.dirty = false;
  editor.open = true;
  editor.gridStale = true;
  gameMode = modeNone;
  scene.sceneId = scEditor;
  sceneKeyHandler = EditorKeyDown;
  sceneTextHandler = EditorText;
  ResetSceneInput();
  if (!themes.leftOut.empty() && !fromChooser) {
    Say("Left out of the theme list (damaged): " + themes.leftOut.front() +
        (themes.leftOut.size() > 1 ? " and " + std::to_string(themes.leftOut.size() - 1) + " more"
                                   : ""));
  } else {
    if (!editor.onDisk) Say("New theme " + editor.fileName + " (Ctrl+S saves it)");
  }
  return true;
}

void SceneEditor() {
  UpdatePointer();
  if (editor.dialog == dialogChoose) {
    DrawScrollingTiles();
    DrawChooser();
    if (editor.messageTimer > 0) --editor.messageTimer;
    HandleChooser();
    DrawPointer();
    return;
  }
  if (editor.gridStale) FillPlayGrid();
  DrawScrollingTiles();
  DrawFieldBackground();
  DrawBlocks();
  DrawWalls();
  DrawHitCounts();
  DrawPalette();
  DrawInfo();
  DrawMark();
  if (editor.messageTimer > 0) --editor.messageTimer;

  if (editor.dialog == dialogLeave) {
    DrawLeaveDialog();
    HandleLeaveDialog();
  } else if (editor.dialog == dialogShipped) {
    DrawShippedDialog();
    HandleShippedDialog();
  } else if (editor.dialog == dialogText) {
    DrawTextPanel();
    if (input.escapeRequest) {
      input.escapeRequest = false;
      EditorCloseTextPanel();
    }
  } else {
    HandlePointer();
    HandleWheel();
    DrawHoverHelp();
    if (input.escapeRequest) {
      input.escapeRequest = false;
      EndDrag();
      if (editor.dirty) {
        editor.dialog = dialogLeave;
        ResetSceneInput();
      } else {
        LeaveEditor();
      }
    }
  }
  DrawPointer();
}

void EditorKeyDown(platform::Key key, std::uint8_t modifiers) {
  using platform::Key;
  if (scene.sceneId != scEditor) return;
  if (editor.dialog == dialogText) {
    switch (key) {
      case Key::up:
        editor.textField = (editor.textField + kTextFieldCount - 1) % kTextFieldCount;
        break;
      case Key::down:
      case Key::tab:
        editor.textField = (editor.textField + 1) % kTextFieldCount;
        break;
      case Key::backspace: {
        std::string text = EditorFieldText(editor.textField);
        DropLastCharacter(text);
        SetEditorFieldText(editor.textField, text);
        break;
      }
      case Key::f3:
        editor.textEnglish = !editor.textEnglish;
        break;
      case Key::enter:
      case Key::kpEnter:
      case Key::f2:
        EditorCloseTextPanel();
        break;
      default:
        break;
    }
    return;
  }
  if (editor.dialog == dialogChoose) {
    // The chooser scrolls, inside the list.
    if (key == Key::up || key == Key::pageUp) {
      editor.chooserFirst -= key == Key::up ? 1 : kChooserRows;
    }
    if (key == Key::down || key == Key::pageDown) {
      editor.chooserFirst += key == Key::down ? 1 : kChooserRows;
    }
    ClampChooser();
    return;
  }
  if (editor.dialog != dialogNone) return;
  const bool ctrl = (modifiers & platform::modCtrl) != 0;
  const bool shift = (modifiers & platform::modShift) != 0;
  EndDrag();
  switch (key) {
    case Key::pageUp:
    case Key::comma:
      EditorStepStage(-1);
      break;
    case Key::pageDown:
    case Key::period:
      EditorStepStage(1);
      break;
    case Key::tab:
      editor.shape = static_cast<PlacedShape>((editor.shape + 1) % 3);
      break;
    case Key::minus:
      editor.palette = (editor.palette + kPaletteSize - 1) % kPaletteSize;
      break;
    case Key::equals:
      editor.palette = (editor.palette + 1) % kPaletteSize;
      break;
    case Key::m:
      EditorMirror();
      break;
    case Key::deleteKey:
      EditorClear();
      break;
    case Key::z:
      if (ctrl && shift) {
        EditorRedo();
      } else if (ctrl) {
        EditorUndo();
      }
      break;
    case Key::y:
      if (ctrl) EditorRedo();
      break;
    case Key::c:
      if (ctrl) EditorCopy();
      break;
    case Key::v:
      if (ctrl) EditorPaste();
      break;
    case Key::s:
      if (ctrl) EditorSave();
      break;
    case Key::f5:
    case Key::enter:
      EditorTestPlay();
      break;
    case Key::f2:
      EditorOpenTextPanel();
      break;
    default:
      break;
  }
}

void EditorText(std::string_view utf8) {
  if (editor.dialog != dialogText) return;
  const bool english = editor.textEnglish && editor.textField >= fieldComment1;
  // Character by character: what fits goes in, the rest is cut at the limit, and characters the
  // field's Shift-JIS cannot hold are left out; the author is told either, once for this text.
  std::string text = EditorFieldText(editor.textField);
  std::vector<char32_t> unheld;
  std::size_t cut = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t code = 0;
    const std::string_view ch = NextCharacter(utf8, i, code);
    i += ch.size();
    std::string ignored;
    if (code < 0x20 || code == 0x7F) continue;  // a control character is no text
    if (!english && !Utf8ToShiftJis(ch, ignored)) {
      if (std::find(unheld.begin(), unheld.end(), code) == unheld.end()) unheld.push_back(code);
      continue;
    }
    if (cut > 0 || !SetEditorFieldText(editor.textField, text + std::string(ch))) {
      ++cut;
      continue;
    }
    text += ch;
  }
  if (cut == 0 && unheld.empty()) return;
  PlaySoundEffect(sndBack, widgets.pointerX);
  std::string note;
  if (cut > 0) {
    note = editor.textField < fieldComment1 ? "At most 17 bytes in Shift-JIS"
                                            : "The line is full (40 cells)";
    note += ": " + std::to_string(cut) + (cut == 1 ? " character" : " characters") + " cut";
  }
  if (!unheld.empty()) {
    note += (note.empty() ? "" : ". ") + std::string("Not in Shift-JIS, left out: ") +
            CodePoints(unheld);
  }
  Say(note);
}

std::string EditorFieldText(std::int32_t field) {
  if (field == fieldTitle || field == fieldAuthor) {
    const StageHeaderFields header = DecodeStageHeader(editor.theme.image.data());
    return ShiftJisToUtf8(field == fieldTitle ? header.title : header.author);
  }
  const auto& lines =
      (editor.textEnglish ? editor.theme.commentsEn
                          : editor.theme.comments)[static_cast<std::size_t>(editor.stage)];
  const auto k = static_cast<std::size_t>(field - fieldComment1);
  // A stage's list may hold fewer lines than the panel has fields; the absent ones read as empty.
  return k < lines.size() ? lines[k] : std::string();
}

bool SetEditorFieldText(std::int32_t field, const std::string& utf8) {
  if (field < 0 || field >= kTextFieldCount) return false;
  // Everything but the English comments is stored in Shift-JIS.
  std::string shiftJis;
  const bool english = editor.textEnglish && field >= fieldComment1;
  // Text that cannot be written in Shift-JIS is refused here. For Japanese comment lines the
  // conversion serves only as this test, as the UTF-8 form is what gets stored.
  if (!english && !Utf8ToShiftJis(utf8, shiftJis)) return false;
  if (field == fieldTitle || field == fieldAuthor) {
    if (shiftJis.size() > kStageTextSize) return false;
    const std::size_t offset = field == fieldTitle ? kStageTitleOffset : kStageAuthorOffset;
    // Clears the whole field first, so that a shorter title leaves no tail of the old one.
    std::fill_n(editor.theme.image.begin() + static_cast<std::ptrdiff_t>(offset), kStageTextSize,
                0);
    std::copy(shiftJis.begin(), shiftJis.end(),
              editor.theme.image.begin() + static_cast<std::ptrdiff_t>(offset));
  } else {
    if (CommentLineCells(utf8) > kCommentLineMaxCells) return false;
    auto& lines = (english ? editor.theme.commentsEn
                           : editor.theme.comments)[static_cast<std::size_t>(editor.stage)];
    const auto k = static_cast<std::size_t>(field - fieldComment1);
    // Setting the third line of an empty comment creates two blank lines before it. The loop below
    // drops blank lines from the end only, so inner ones stay and a fully erased comment becomes
    // an empty list.
    if (lines.size() <= k) lines.resize(k + 1);
    lines[k] = utf8;
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
  }
  editor.dirty = true;
  return true;
}

void EditorOpenTextPanel() {
  // HandlePointer does not run while the panel is open, so a drag would otherwise stay unfinished
  // until it closes.
  EndDrag();
  editor.dialog = dialogText;
  input.textEntry = true;
  platform::Current().SetTextInput(true);
}

// Undoes both switches set by EditorOpenTextPanel: the input flag and the platform's text input.
// Closing the panel by changing dialog alone would leave them on.
void EditorCloseTextPanel() {
  editor.dialog = dialogNone;
  input.textEntry = false;
  platform::Current().SetTextInput(false);
  ResetSceneInput();
}

std::string EditorStateText() {
  if (!editor.open) return {};
  const StageHeaderFields header = DecodeStageHeader(editor.theme.image.data());
  std::string text =
      "editorFile=" + editor.fileName + "\neditorDialog=" + std::to_string(editor.dialog) +
      "\neditorStage=" + std::to_string(editor.stage + 1) +
      "\neditorDirty=" + (editor.dirty ? "1" : "0") + "\neditorMessage=" + editor.message +
      "\neditorTitle=" + ShiftJisToUtf8(header.title) +
      "\neditorAuthor=" + ShiftJisToUtf8(header.author) + "\n";
  const auto& lines = editor.theme.comments[static_cast<std::size_t>(editor.stage)];
  for (std::size_t k = 0; k < lines.size(); ++k) {
    text += "editorComment" + std::to_string(k + 1) + "=" + lines[k] + "\n";
  }
  return text;
}

void EditorStepStage(std::int32_t step) {
  // Wraps at both ends: a step of -1 from stage index 0 gives 15. Turning to another stage is not
  // an edit, so dirty stays as it is.
  editor.stage = (editor.stage + step + kStageCount) % kStageCount;
  editor.gridStale = true;
}

void EditorUndo() {
  const std::int32_t stage = editor.history.Undo(editor.theme.image);
  if (stage < 0) {
    Say("Nothing to undo");
    return;
  }
  ShowStageOf(stage);
}

void EditorRedo() {
  const std::int32_t stage = editor.history.Redo(editor.theme.image);
  if (stage < 0) {
    Say("Nothing to redo");
    return;
  }
  ShowStageOf(stage);
}

void EditorMirror() {
  EditStage([] { MirrorStage(editor.theme.image, editor.stage); });
}

void EditorClear() {
  EditStage([] { ClearStage(editor.theme.image, editor.stage); });
}

void EditorCopy() {
  // The clipboard holds its own copy of the cells, so later edits to the stage do not change what
  // is pasted.
  editor.clipboard = TakeStageCells(editor.theme.image, editor.stage);
  editor.hasClipboard = true;
  Say("Stage " + std::to_string(editor.stage + 1) + " copied");
}

void EditorPaste() {
  if (!editor.hasClipboard) {
    Say("Copy a stage first (Ctrl+C)");
    return;
  }
  // Going through EditStage makes the paste undoable and leaves the theme unmarked when the cells
  // are already the same.
  EditStage([] { PutStageCells(editor.theme.image, editor.stage, editor.clipboard); });
}

bool EditorSave() {
  EndDrag();
  StageImage& image = editor.theme.image;
  WriteI32(std::span<std::uint8_t>(image), kStageLastStageOffset, LastUsedStage());
  for (const StageProblem& problem : CheckStageImage(image)) {
    Say(problem.text, problem.column, problem.row);
    if (problem.stage >= 0) editor.stage = problem.stage;
    editor.gridStale = true;
    return false;
  }
  if (editor.shipped) {
    editor.dialog = dialogShipped;
    ResetSceneInput();
    return false;
  }
  // A theme without a title would be a blank row of the theme select: it takes its file name.
  const std::string base = ThemeName(editor.fileName);
  bool titled = false;
  if (DecodeStageHeader(image.data()).title.empty()) {
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(kStageTitleOffset), kStageTextSize, 0);
    std::copy_n(base.begin(), std::min(base.size(), kStageTextSize),
                image.begin() + static_cast<std::ptrdiff_t>(kStageTitleOffset));
    titled = true;
  }
  const std::vector<std::uint8_t> archive =
      BuildArchive(1, {{kStageMemberName, {image.begin(), image.end()}}});
  const std::string comments = BuildCommentFile(editor.theme);
  const std::string english = BuildEnglishCommentFile(editor.theme);
  const std::string stem = editor.folder + base;
  std::string error;
  MakeFolder(editor.folder);
  // The shipped files are kept once, beside the theme, before the first save over them:
  // renaming NAME.bt2.orig (and its comment files) back brings the shipped theme back.
  const auto keepShipped = [&] {
    if (!editor.shippedFile) return true;
    std::error_code ec;
    const std::string archivePath = editor.folder + editor.fileName;
    if (std::filesystem::exists(sys::FilePath(archivePath + ".orig"), ec)) return true;
    // The archive last: its .orig is what says the shipped files are kept.
    for (const std::string& path : {stem + ".exp", stem + ".en.exp", archivePath}) {
      std::string bytes;
      if (!std::filesystem::exists(sys::FilePath(path), ec)) continue;
      if (!ReadWholeFile(path, bytes)) {
        error = path + ": cannot read the shipped file to keep it";
        return false;
      }
      if (!WriteFileSafely(path + ".orig", bytes, error)) return false;
    }
    return true;
  };
  // A save writes exactly what the editor holds: no English line left, no English file.
  const auto writeEnglish = [&] {
    if (!english.empty()) return WriteFileSafely(stem + ".en.exp", english, error);
    std::error_code ec;
    if (std::filesystem::remove(sys::FilePath(stem + ".en.exp"), ec) || !ec) return true;
    error = stem + ".en.exp: cannot remove: " + ec.message();
    return false;
  };
  if (!keepShipped() ||
      !WriteFileSafely(editor.folder + editor.fileName,
                       {reinterpret_cast<const char*>(archive.data()), archive.size()}, error) ||
      !WriteFileSafely(stem + ".exp", comments, error) || !writeEnglish()) {
    std::fprintf(stderr, "pelmarix: %s\n", error.c_str());
    // The window says why too: a player started from a menu has no console. The folder is left
    // out; the file and the system's reason are what matter.
    std::string reason = error;
    if (reason.starts_with(editor.folder)) reason.erase(0, editor.folder.size());
    Say("Cannot save: " + reason);
    return false;
  }
  editor.dirty = false;
  editor.onDisk = true;
  Say(titled ? "Saved " + editor.fileName + ", titled \"" + base.substr(0, kStageTextSize) + "\""
             : "Saved " + editor.fileName);
  // Hard blocks break after 20 hits, so a walled-in block does not stop the save; the author is
  // shown the first one, which makes a long grind.
  for (std::int32_t s = 0; s <= LastUsedStage(); ++s) {
    const auto walled = UnreachableBlocks(image, s);
    if (walled.empty()) continue;
    const auto [c, r] = walled.front();
    Say("Saved. Walled in: stage " + std::to_string(s + 1) + " col " + std::to_string(c) + " row " +
            std::to_string(r),
        c, r);
    editor.stage = s;
    editor.gridStale = true;
    break;
  }
  return true;
}

// Plays the current stage straight from memory, so unsaved edits are included and nothing needs to
// be saved first. The drag is ended first because WatchEditorTestPlay later comes back to the
// editor with fresh input.
void EditorTestPlay() {
  EndDrag();
  FillPlayGrid();
  ResetRecordTables();  // a test play never ranks against or writes the theme's records
  gameMode = modeStageSelect;
  editor.testPlaying = true;
  StartGame();
  ResetStage();
  PlayGameMusic();
  ReloadStageWallpaper();
  scene.sceneTimer = 0;
  scene.sceneId = scStageIntro;
  ResetSceneInput();
}

void WatchEditorTestPlay() {
  if (!editor.testPlaying) return;
  // These scenes belong to a running play and are left alone; any other scene id ends the test.
  switch (scene.sceneId) {
    case scStageIntro:
    case scServe:
    case scPlay:
    case scMiss:
    case scResult:
      return;
    default:
      break;
  }
  // Esc (the pause), or the end of the play: back to the stage as it was edited.
  editor.testPlaying = false;
  gameMode = modeNone;
  input.escapeRequest = false;
  scene.sceneId = scEditor;
  // The play has used the same grid, so it must be filled again from editor.theme before it is
  // drawn.
  editor.gridStale = true;
  PlayMusic({});
  ResetSceneInput();
}
