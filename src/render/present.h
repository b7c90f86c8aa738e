// Where the 320 x 240 frame lands on the back buffer, and the present that puts it there.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct PresentGeometry {
  std::int32_t presentOffsetX = 0;  // logical pixels; the back buffer position is twice these
  std::int32_t presentOffsetY = 0;
  platform::Rect presentRect{};  // logical pixels, doubled on the back buffer
};

extern PresentGeometry presentGeometry;

// Fills geometry from the resolutions and the Scaling setting; a Scaling outside 0..3 leaves
// it as it was.
void ComputePresentGeometry(PresentGeometry& geometry, bool windowMode, std::int32_t scaling,
                            std::int32_t fullScreenX, std::int32_t fullScreenY,
                            std::int32_t windowX, std::int32_t windowY);
void ComputePresentGeometry();
// Clear, copy the frame (unscaled or stretched), flip.
void PresentFrame();
// True when the present stretches the frame to presentRect (window mode, Scaling 1 to 3).
bool IsPresentStretched();
// Where the present puts the 640 x 480 frame on the back buffer, in back-buffer pixels.
platform::Rect PresentedPicture();
// Clear the back buffer, flip, clear again.
void BlankDisplayBuffers();
// The back buffer's size in the current mode.
std::int32_t BackBufferWidth();
std::int32_t BackBufferHeight();
