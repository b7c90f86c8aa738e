// Full screen and window mode, and the system cursor while the game has the input. Where the
// frame lands on the back buffer, and the present: render/present.h.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "render/present.h"

void ResetDisplay();

// Start-up check of the configured full-screen size. False (after the warning, with 640 x 480
// stored) when the display cannot give it.
bool CheckFullScreenMode(std::int32_t width, std::int32_t height);
// False when the display could not enter the mode (a window or a full-screen buffer of that size
// cannot be made).
bool ApplyDisplayMode();
// Start-up's answer to a mode that could not be entered: the warning, the size reset to 640 x 480
// (saved at exit, so the next start works) and the end of start-up.
void RefuseDisplayMode();
void ToggleWindowMode();
void ConfineCursor();
void FormActivate();
void AppDeactivate();
