/*
 * Works out where the finished frame belongs on the back buffer and copies it there.
 * ComputePresentGeometry stores the place in presentGeometry, in logical units of two back-buffer
 * pixels, and PresentFrame and PresentedPicture read it later. Both also ask IsPresentStretched,
 * which looks at the live settings, so the geometry must be computed again after a change of mode,
 * scaling or resolution and before the next present.
 */
#include "render/present.h"

#include <cmath>

#include "platform/platform.h"
#include "render/draw.h"
#include "render/surface.h"
#include "settings/settings.h"

PresentGeometry presentGeometry;
void ComputePresentGeometry(PresentGeometry& g, bool windowMode, std::int32_t scaling,
                            std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  if (windowMode) {
    g.presentOffsetX = 0;
    g.presentOffsetY = 0;
    g.presentRect = {0, 0, w / 2, h / 2};
    return;
  }
  switch (scaling) {
    case 0:
      // Half the spare space is the margin, and halving again turns it into logical units: 1024 x
      // 768 gives 96 and 72, so the picture starts at pixel (192, 144). presentRect is left alone,
      // since this mode is not stretched.
      g.presentOffsetX = (x - 640) / 4;
      g.presentOffsetY = (y - 480) / 4;
      break;
    case 1: {
      // Twice the frame size, centred: 1920 x 1080 gives offsets 160 and 30, hence pixels 320 to
      // 1600 across and 60 to 1020 down. A screen smaller than 1280 x 960 gives negative offsets.
      const std::int32_t ox = (x - 1280) / 4;
      const std::int32_t oy = (y - 960) / 4;
      g.presentOffsetX = ox;
      g.presentOffsetY = oy;
      g.presentRect = {ox, oy, ox + 640, oy + 480};
      break;
    }
    case 2:
      // Keeps the picture at 4:3. A screen no wider than that fills its width: 1280 x 1024 gives a
      // height of 960 and oy = 16. A wider one fills its height: 1920 x 1080 gives a width of 1440
      // and ox = 120.
      if (static_cast<double>(x) / static_cast<double>(y) <= 4.0 / 3.0) {
        const auto fitted = static_cast<std::int32_t>(std::trunc(x * 0.75));
        const std::int32_t oy = (y - fitted) / 4;
        g.presentOffsetX = 0;
        g.presentOffsetY = oy;
        g.presentRect = {0, oy, x / 2, oy + static_cast<std::int32_t>(std::trunc(x * 0.75 / 2))};
      } else {
        const std::int32_t ox = (x - static_cast<std::int32_t>(std::trunc(y * 4.0 / 3.0))) / 4;
        g.presentOffsetX = ox;
        g.presentOffsetY = 0;
        g.presentRect = {ox, 0, ox + static_cast<std::int32_t>(std::trunc(y * 4.0 / 3.0 / 2)),
                         y / 2};
      }
      break;
    case 3:
      g.presentOffsetX = 0;
      g.presentOffsetY = 0;
      g.presentRect = {0, 0, x / 2, y / 2};
      break;
    default:
      break;  // cannot occur after the settings are read
  }
}

void ComputePresentGeometry() {
  ComputePresentGeometry(presentGeometry, settings.windowMode, settings.scaling,
                         settings.fullScreenXRes, settings.fullScreenYRes, settings.windowXRes,
                         settings.windowYRes);
}

void BlankDisplayBuffers() {
  auto& p = platform::Current();
  p.ClearBackBuffer();
  p.Flip();
  p.ClearBackBuffer();
}

void PresentFrame() {
  auto& p = platform::Current();
  // The picture may leave margins that the copy never touches, so they are cleared on each
  // present.
  p.ClearBackBuffer();
  constexpr Rect kFrame{0, 0, 320, 240};
  if (IsPresentStretched()) {
    PutWrapper(frameSurface, presentGeometry.presentRect, kFrame);
  } else {
    PutFastWrapper(frameSurface, presentGeometry.presentOffsetX, presentGeometry.presentOffsetY,
                   kFrame);
  }
  p.Flip();
}

bool IsPresentStretched() { return settings.windowMode || settings.scaling != 0; }

platform::Rect PresentedPicture() {
  if (IsPresentStretched()) {
    const Rect& r = presentGeometry.presentRect;
    return {2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom};
  }
  const std::int32_t x = 2 * presentGeometry.presentOffsetX;
  const std::int32_t y = 2 * presentGeometry.presentOffsetY;
  return {x, y, x + 640, y + 480};
}

std::int32_t BackBufferWidth() {
  return settings.windowMode ? settings.windowXRes : settings.fullScreenXRes;
}
std::int32_t BackBufferHeight() {
  return settings.windowMode ? settings.windowYRes : settings.fullScreenYRes;
}
