// The stage editor (pelmarix --edit THEME): its own scene, drawn with the game's sheets, text and
// widgets; test play through the game's own play scenes; saving through the theme writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/theme_source.h"
#include "editor/stage_edit.h"
#include "platform/platform.h"

enum EditorDialog : std::int32_t {
  dialogNone = 0,
  dialogLeave = 1,
  dialogText = 2,
  dialogShipped = 3,  // the first save over a theme that came with the game asks first
  dialogChoose = 4,   // --edit without a name: a theme to open, or a new one
};

// The texts the text panel edits: the theme's title and author, the stage's comment lines.
enum TextField : std::int32_t { fieldTitle = 0, fieldAuthor = 1, fieldComment1 = 2 };
constexpr std::int32_t kTextFieldCount = 7;  // title, author, five comment lines

struct EditorState {
  bool open = false;
  std::string folder;    // the stage folder the theme is saved into, with a trailing '/'
  std::string fileName;  // "NAME.bt2"
  ThemeSource theme;
  std::int32_t stage = 0;
  std::int32_t palette = 0;  // type * 10 + variant
  PlacedShape shape = placeSingle;
  EditHistory history;
  bool dirty = false;
  bool onDisk = false;       // the theme file exists (a new theme is not written until saved)
  bool shippedFile = false;  // the file on disk is the one the game shipped, in its own folder
  bool shipped = false;      // ... and its .orig copy is not made yet: a save asks first
  bool leaveAfterSave =
      false;              // the save that waits for the shipped-theme question ends the editor
  bool gridStale = true;  // the play grid must be filled again from the edited stage
  bool testPlaying = false;
  // A drag paints (or erases) every cell the pointer passes; the whole drag is one undo step.
  std::int32_t dragButton = 0;  // 0 none, 1 paint, 2 erase
  std::int32_t lastColumn = -1;
  std::int32_t lastRow = -1;
  StageCells dragBefore{};
  DragCells dragTaken{};
  bool confirmWasHeld = false;
  StageCells clipboard{};
  bool hasClipboard = false;
  EditorDialog dialog = dialogNone;
  std::int32_t textField = fieldTitle;
  bool textEnglish = false;  // the text panel's comment lines are the English ones
  std::string message;       // ASCII, shown under the field
  std::int32_t messageTimer = 0;
  std::int32_t markColumn = -1;  // a cell the message names, blinking
  std::int32_t markRow = -1;
  std::int32_t chooserFirst = 0;  // the first theme the chooser shows
  // Frames the pointer has rested on the same field cell: a block of the field is named only
  // then, so the balloon does not cover the field while painting.
  std::int32_t restFrames = 0;
  std::int32_t restColumn = -1;
  std::int32_t restRow = -1;
};

extern EditorState editor;

void ResetEditor();

// A theme name --edit accepts: NAME or NAME.bt2, NAME of at most 32 letters, digits, '-' and
// '_'. False with the reason.
bool CheckEditorThemeName(const std::string& name, std::string& error);
// Opens NAME (or NAME.bt2) of the stage folder, or starts a new theme of that name; the scene
// becomes the editor. False with a message for a name CheckEditorThemeName refuses or a file
// that cannot be read.
bool OpenEditor(const std::string& name, std::string& error);
// The editor with its theme chooser: every listed theme of the stage folders, and a new one.
void OpenEditorChooser();
// The themes that came with the game (their names), which a save keeps as NAME.bt2.orig.
bool IsShippedThemeName(const std::string& name);
// The scene handler of scEditor.
void SceneEditor();
// Keys of the editor scene (set as the scene key handler while the editor is open).
void EditorKeyDown(platform::Key key, std::uint8_t modifiers);
// Typed text for the text panel.
void EditorText(std::string_view utf8);
// The text of a field (UTF-8), and its change; false (nothing changed) when the text does not fit
// (17 Shift-JIS bytes for the title and author, the pause panel's width for a comment line) or
// has characters Shift-JIS cannot hold.
std::string EditorFieldText(std::int32_t field);
bool SetEditorFieldText(std::int32_t field, const std::string& utf8);
void EditorOpenTextPanel();
void EditorCloseTextPanel();
// After each scene of a test play: back to the editor when the play ends or pauses.
void WatchEditorTestPlay();

// "editorFile=NAME.bt2", "editorDialog=N", "editorStage=N", "editorDirty=0|1", "editorMessage=..."
// lines while the editor is open.
std::string EditorStateText();

// The editor's commands, also used by the tests.
void EditorStepStage(std::int32_t step);
void EditorUndo();
void EditorRedo();
void EditorMirror();
void EditorClear();
void EditorCopy();
void EditorPaste();
// Checks every stage and writes the archive and its comment files; false with the message set
// (and for a theme that came with the game, first the question whether to save over it).
bool EditorSave();
void EditorTestPlay();
