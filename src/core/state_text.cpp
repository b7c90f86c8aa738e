/*
 * Builds a plain-text dump of the current state, adding game and theme sections when their headers
 * exist at build time.
 */
#include "core/state_text.h"

#include "core/app.h"
#if __has_include("game/game_commands.h")
#include "game/game_commands.h"
#define PELMARIX_HAS_GAME_TEXT 1
#endif
#if __has_include("data/themes.h")
#include "data/themes.h"
#define PELMARIX_HAS_THEME_TEXT 1
#endif

std::string ModuleStateText() {
  std::string text;
#ifdef PELMARIX_HAS_GAME_TEXT
  text += GameStateText();
#endif
  return text;
}

// Parts are joined without separators; frame and scene come first.
std::string DumpStateText() {
  std::string text = "frame=" + std::to_string(app.frameNumber) + "\n";
  text += std::string("scene=") + SceneName(app.sceneId) + "\n";
  text += ModuleStateText();
#ifdef PELMARIX_HAS_THEME_TEXT
  text += ThemeStateText();
#endif
  return text;
}
