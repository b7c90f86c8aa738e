/*
 * Wraps the game's own text, which ModuleStateText passes on unchanged, with frame and scene
 * before it and theme, editor and video state after.
 */
#include "app/state_text.h"

#include "app/app.h"
#include "data/themes.h"
#include "editor/editor.h"
#include "app/game_commands.h"
#include "platform/platform.h"

std::string ModuleStateText() { return GameStateText(); }

std::string DumpStateText() {
  std::string text = "frame=" + std::to_string(app.frameNumber) + "\n";
  text += std::string("scene=") + SceneName(app.sceneId) + "\n";
  text += ModuleStateText();
  text += ThemeStateText();
  text += EditorStateText();
  text += platform::Current().VideoStateText();
  return text;
}
