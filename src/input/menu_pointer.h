// The software pointer of the menus, with the phase of their tile background. The menus move it
// (ui/widgets); the game's flow puts it where the next screen starts, so it lives below both.
#pragma once

#include <cstdint>

struct WidgetState {
  std::int32_t pointerX = 160;  // 0..319 after every update
  std::int32_t pointerY = 120;  // 0..239
  std::int32_t tileScroll = 0;  // phase of the tile background, 0..79
};

extern WidgetState widgets;
