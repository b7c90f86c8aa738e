// The options screen (scene scOptions): five pages of settings edited with the menu items, the
// left button stepping a value forward and the right button backward. Entered from the title or
// the pause menu and left back to it; leaving writes block.ini.
#pragma once

#include <cstdint>
#include <string_view>

enum OptionsPage : std::int32_t {
  pageControl = 0,
  pageGraphic = 1,
  pageSound = 2,
  pageMisc = 3,
  pageWindow = 4,
};

struct OptionsScreenState {
  std::int32_t optionsPage = pageControl;  // the title and the pause menu set it to 0
};

extern OptionsScreenState optionsScreen;

void ResetOptionsScreen();

// Scene handler, called once per frame while the scene is scOptions. The scene timer is the
// Graphic page's preview timer (0 = no preview of the paused game).
void SceneOptions();

// "Enabled" or "Disabled", for every on/off value.
std::string_view EnabledText(bool flag);
