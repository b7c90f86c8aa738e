#include "editor/editor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>

#include "audio/music.h"
#include "audio/sound_effects.h"
#include "base/byte_io.h"
#include "base/file_read.h"
#include "base/game_paths.h"
#include "base/safe_file.h"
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

BlockChoice Choice() {
  return BlockChoice{static_cast<std::int8_t>(editor.palette / 10),
                     static_cast<std::int8_t>(editor.palette % 10), editor.shape};
}

void Say(const std::string& text, std::int32_t column = -1, std::int32_t row = -1) {
  editor.message = text;
  editor.messageTimer = kMessageFrames;
  editor.markColumn = column;
  editor.markRow = row;
}

// A theme name names one file of the stage folder: letters, digits, '-' and '_' only, so the
// name can never reach outside the folder.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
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
  const StageCells before = TakeStageCells(editor.theme.image, editor.stage);
  edit();
  editor.history.Record(editor.stage, before, editor.theme.image);
  if (TakeStageCells(editor.theme.image, editor.stage) != before) {
    editor.dirty = true;
    editor.gridStale = true;
  }
}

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
    for (std::int32_t c = 0; c < kGridColumns; ++c) {
      const Cell& cell = ConstGridCell(c, r);
      if (cell.hp < 2 || cell.link == linkLower || cell.link == linkRight) continue;
      // Two digits at most (a hard block's 20), each 4 units wide, at the cell's bottom right.
      std::int32_t x = cell.x + 4;
      for (std::int32_t value = cell.hp; value > 0 && x >= cell.x; value /= 10, x -= 4) {
        DrawSprite(fontSheet, x, cell.y + 3, TinyDigitRect(value % 10));
      }
    }
  }
}

void DrawPalette() {
  DrawText("Blocks", 27, 2);
  for (std::int32_t k = 0; k < kPaletteSize; ++k) {
    const std::int32_t x = kPaletteX + kPaletteStep * (k % 10);
    const std::int32_t y = kPaletteY + kPaletteStep * (k / 10);
    DrawOpaque(blockSheet, x, y, BlockRect(shapeSquare, k / 10, k % 10));
  }
  const std::int32_t sx = kPaletteX + kPaletteStep * (editor.palette % 10);
  const std::int32_t sy = kPaletteY + kPaletteStep * (editor.palette / 10);
  DrawItemHighlight(sx, sy, 8);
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

void DrawInfo() {
  std::array<char, 24> line{};
  std::snprintf(line.data(), line.size(), "Stage %02d/16", static_cast<int>(editor.stage + 1));
  DrawText(line.data(), 27, 18);
  std::snprintf(line.data(), line.size(), "Kind  %d-%d", editor.palette / 10, editor.palette % 10);
  DrawText(line.data(), 27, 20);
  std::snprintf(line.data(), line.size(), "Count %3d", static_cast<int>(game.blocksRemaining));
  DrawText(line.data(), 27, 22);
  DrawText(editor.dirty ? "Edited" : "Saved", 27, 24);
  // A message takes the line under the field and, when longer, the first help line.
  const std::string_view message = editor.message;
  const bool longMessage = editor.messageTimer > 0 && message.size() > 40;
  if (editor.messageTimer > 0) DrawText(message.substr(0, 40), 0, 26);
  if (longMessage) {
    DrawText(message.substr(40, 40), 0, 27);
  } else {
    DrawText("L:Paint R:Erase Wheel,-,=:Kind Tab:Shape", 0, 27);
  }
  DrawText("PgUp/Dn:Stage M:Mirror Del:Clear F2:Text", 0, 28);
  DrawText("^Z^Y:Undo ^C^V:Copy ^S:Save F5:Test", 0, 29);
}

void DrawMark() {
  if (editor.messageTimer <= 0 || editor.markColumn < 0 || editor.messageTimer % 16 < 8) return;
  DrawItemHighlight(16 + 8 * editor.markColumn, 16 + 8 * editor.markRow, 8);
}

void DrawLeaveDialog() {
  DrawFramedPanel(8, 10, 32, 17);
  DrawText("Save the changes?", 11, 11);
  DrawText("}Save", 10, 14);
  DrawText("}Discard", 17, 14);
  DrawText("}Cancel", 26, 14);
}

void DrawTextPanel() {
  FillRectWrapper(frameSurface, Rect{10, 26, 310, 198}, frameColours.blackPixel);
  DrawFramedPanel(1, 3, 39, 25);
  DrawText("Theme and stage texts", 3, 4);
  std::array<char, 48> line{};
  std::snprintf(line.data(), line.size(), "Stage %d comment, %s (F3)",
                static_cast<int>(editor.stage + 1), editor.textEnglish ? "English" : "Japanese");
  DrawText(line.data(), 3, 11);
  for (std::int32_t f = 0; f < kTextFieldCount; ++f) {
    const std::int32_t row = kFieldRows[static_cast<std::size_t>(f)];
    DrawText(kFieldLabels[static_cast<std::size_t>(f)], 3, row);
    DrawJapaneseText(EditorFieldText(f), 64, 8 * row - 2);
  }
  const std::int32_t row = kFieldRows[static_cast<std::size_t>(editor.textField)];
  DrawItemHighlight(24, 8 * row, 48);
  // Title and author count Shift-JIS bytes; comment lines the half-width cells of the pause panel.
  const std::string text = EditorFieldText(editor.textField);
  const bool header = editor.textField < fieldComment1;
  std::snprintf(line.data(), line.size(), "%d/%d %s",
                static_cast<int>(header ? ShiftJisLength(text) : CommentLineCells(text)),
                static_cast<int>(header ? kStageTextSize : kCommentLineMaxCells),
                header ? "bytes" : "cells");
  DrawText(line.data(), 3, 23);
  DrawText("Up/Down F3 Enter", 22, 23);
}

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
  return widgets.pointerX >= 16 && widgets.pointerY >= 16 && column < kStageSide &&
         row < kStageSide;
}

void ApplyDrag(std::int32_t column, std::int32_t row) {
  const auto cells = editor.lastColumn < 0
                         ? std::vector<std::array<std::int32_t, 2>>{{column, row}}
                         : CellsOnLine(editor.lastColumn, editor.lastRow, column, row);
  for (const auto& [c, r] : cells) {
    if (editor.dragButton == 1) {
      PlaceBlock(editor.theme.image, editor.stage, c, r, Choice());
    } else {
      EraseBlock(editor.theme.image, editor.stage, c, r);
    }
  }
  editor.lastColumn = column;
  editor.lastRow = row;
  editor.gridStale = true;
}

void EndDrag() {
  if (editor.dragButton == 0) return;
  editor.history.Record(editor.stage, editor.dragBefore, editor.theme.image);
  if (TakeStageCells(editor.theme.image, editor.stage) != editor.dragBefore) editor.dirty = true;
  editor.dragButton = 0;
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
  if (onField) DrawItemHighlight(16 + 8 * column, 16 + 8 * row, 8);
  const std::int32_t wanted = paintHeld ? 1 : eraseHeld ? 2 : 0;
  if (wanted != editor.dragButton) {
    EndDrag();
    if (wanted != 0 && onField) {
      editor.dragButton = wanted;
      editor.dragBefore = TakeStageCells(editor.theme.image, editor.stage);
    }
  }
  if (editor.dragButton != 0 && onField) ApplyDrag(column, row);

  // The palette and the shape items take a press.
  if (!pressed) return;
  const std::int32_t px = widgets.pointerX - kPaletteX;
  const std::int32_t py = widgets.pointerY - kPaletteY;
  if (px >= 0 && py >= 0 && px < 10 * kPaletteStep && py < 10 * kPaletteStep &&
      px % kPaletteStep < 8 && py % kPaletteStep < 8) {
    editor.palette = (py / kPaletteStep) * 10 + px / kPaletteStep;
    PlaySoundEffect(sndChoice, widgets.pointerX);
  }
  for (std::int32_t s = 0; s < 3; ++s) {
    const std::int32_t x = 8 * (27 + 4 * s);
    if (widgets.pointerX >= x && widgets.pointerX < x + 32 && widgets.pointerY >= 8 * kShapeRow &&
        widgets.pointerY < 8 * kShapeRow + 8) {
      editor.shape = static_cast<PlacedShape>(s);
      PlaySoundEffect(sndChoice, widgets.pointerX);
    }
  }
}

void HandleWheel() {
  const std::int32_t z = ReadAxes()[2];
  if (z == 0) return;
  const std::int32_t step = z > 0 ? -1 : 1;  // wheel up: the previous kind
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
    if (EditorSave()) LeaveEditor();
    editor.dialog = dialogNone;
  } else if (MenuItem(136, 112, 64, "保存せずに終わる") && ConfirmRepeat()) {
    LeaveEditor();
  } else if (MenuItem(208, 112, 56, "編集に戻る") && ConfirmRepeat()) {
    ResetSceneInput();
    editor.dialog = dialogNone;
  }
}

}  // namespace

bool OpenEditor(const std::string& name, std::string& error) {
  std::string base = name;
  if (base.size() > 4 && base.ends_with(".bt2")) base.resize(base.size() - 4);
  if (!IsPlainName(base)) {
    error = "a theme name for --edit is a plain file name (letters, digits, '-' and '_'): \"" +
            name + "\"";
    return false;
  }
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
    editor.dirty = false;
  } else {
    editor.theme.image = NewStageImage(base);
    editor.dirty = true;  // a new theme is not on disk yet
  }
  editor.open = true;
  editor.gridStale = true;
  gameMode = modeNone;
  scene.sceneId = scEditor;
  sceneKeyHandler = EditorKeyDown;
  sceneTextHandler = EditorText;
  ResetSceneInput();
  return true;
}

void SceneEditor() {
  UpdatePointer();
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
  } else if (editor.dialog == dialogText) {
    DrawTextPanel();
    if (input.escapeRequest) {
      input.escapeRequest = false;
      EditorCloseTextPanel();
    }
  } else {
    HandlePointer();
    HandleWheel();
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
  const std::string text = EditorFieldText(editor.textField) + std::string(utf8);
  if (!SetEditorFieldText(editor.textField, text)) {
    PlaySoundEffect(sndBack, widgets.pointerX);
    Say(editor.textField < fieldComment1 ? "At most 17 bytes in Shift-JIS"
                                         : "The line would run past the pause panel");
  }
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
  return k < lines.size() ? lines[k] : std::string();
}

bool SetEditorFieldText(std::int32_t field, const std::string& utf8) {
  if (field < 0 || field >= kTextFieldCount) return false;
  // Everything but the English comments is stored in Shift-JIS.
  std::string shiftJis;
  const bool english = editor.textEnglish && field >= fieldComment1;
  if (!english && !Utf8ToShiftJis(utf8, shiftJis)) return false;
  if (field == fieldTitle || field == fieldAuthor) {
    if (shiftJis.size() > kStageTextSize) return false;
    const std::size_t offset = field == fieldTitle ? kStageTitleOffset : kStageAuthorOffset;
    std::fill_n(editor.theme.image.begin() + static_cast<std::ptrdiff_t>(offset), kStageTextSize,
                0);
    std::copy(shiftJis.begin(), shiftJis.end(),
              editor.theme.image.begin() + static_cast<std::ptrdiff_t>(offset));
  } else {
    if (CommentLineCells(utf8) > kCommentLineMaxCells) return false;
    auto& lines = (english ? editor.theme.commentsEn
                           : editor.theme.comments)[static_cast<std::size_t>(editor.stage)];
    const auto k = static_cast<std::size_t>(field - fieldComment1);
    if (lines.size() <= k) lines.resize(k + 1);
    lines[k] = utf8;
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
  }
  editor.dirty = true;
  return true;
}

void EditorOpenTextPanel() {
  EndDrag();
  editor.dialog = dialogText;
  input.textEntry = true;
  platform::Current().SetTextInput(true);
}

void EditorCloseTextPanel() {
  editor.dialog = dialogNone;
  input.textEntry = false;
  platform::Current().SetTextInput(false);
  ResetSceneInput();
}

std::string EditorStateText() {
  if (!editor.open) return {};
  const StageHeaderFields header = DecodeStageHeader(editor.theme.image.data());
  std::string text = "editorStage=" + std::to_string(editor.stage + 1) +
                     "\neditorDirty=" + (editor.dirty ? "1" : "0") +
                     "\neditorMessage=" + editor.message +
                     "\neditorTitle=" + ShiftJisToUtf8(header.title) +
                     "\neditorAuthor=" + ShiftJisToUtf8(header.author) + "\n";
  const auto& lines = editor.theme.comments[static_cast<std::size_t>(editor.stage)];
  for (std::size_t k = 0; k < lines.size(); ++k) {
    text += "editorComment" + std::to_string(k + 1) + "=" + lines[k] + "\n";
  }
  return text;
}

void EditorStepStage(std::int32_t step) {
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
  editor.clipboard = TakeStageCells(editor.theme.image, editor.stage);
  editor.hasClipboard = true;
  Say("Stage " + std::to_string(editor.stage + 1) + " copied");
}

void EditorPaste() {
  if (!editor.hasClipboard) {
    Say("Copy a stage first (Ctrl+C)");
    return;
  }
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
  const std::vector<std::uint8_t> archive =
      BuildArchive(1, {{kStageMemberName, {image.begin(), image.end()}}});
  const std::string comments = BuildCommentFile(editor.theme);
  const std::string english = BuildEnglishCommentFile(editor.theme);
  const std::string base = editor.folder + ThemeName(editor.fileName);
  std::string error;
  MakeFolder(editor.folder);
  if (!WriteFileSafely(editor.folder + editor.fileName,
                       {reinterpret_cast<const char*>(archive.data()), archive.size()}, error) ||
      !WriteFileSafely(base + ".exp", comments, error) ||
      (!english.empty() && !WriteFileSafely(base + ".en.exp", english, error))) {
    std::fprintf(stderr, "pelmarix: %s\n", error.c_str());
    Say("Cannot save: see the message on the console");
    return false;
  }
  editor.dirty = false;
  Say("Saved " + editor.fileName);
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
  editor.gridStale = true;
  PlayMusic({});
  ResetSceneInput();
}
