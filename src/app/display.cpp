#include "app/display.h"

#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/events.h"
#include "input/input.h"
#include "app/input_feed.h"
#include "base/translation.h"
#include "render/draw.h"
#include "render/surface.h"
#include "render/wallpaper.h"
#include "settings/settings.h"

PresentGeometry presentGeometry;

void ResetDisplay() { presentGeometry = PresentGeometry{}; }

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
      g.presentOffsetX = (x - 640) / 4;
      g.presentOffsetY = (y - 480) / 4;
      break;
    case 1: {
      const std::int32_t ox = (x - 1280) / 4;
      const std::int32_t oy = (y - 960) / 4;
      g.presentOffsetX = ox;
      g.presentOffsetY = oy;
      g.presentRect = {ox, oy, ox + 640, oy + 480};
      break;
    }
    case 2:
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

bool CheckFullScreenMode(std::int32_t width, std::int32_t height) {
  if (platform::Current().IsFullScreenSizeAvailable(width, height)) return true;
  app.startupFailed = true;
  char text[160];
  // The catalog reader keeps only translations with the same directives as their source.
  const std::string format(
      Translate("フルスクリーン：%dx%d ハイカラー(16bit) モードは利用できません。"));
  std::snprintf(text, sizeof text, format.c_str(), width, height);
  platform::Current().ShowWarning(std::string(Translate("ぱるまり")), text);
  settings.fullScreenXRes = 640;
  settings.fullScreenYRes = 480;
  return false;
}

bool ApplyDisplayMode() {
  auto& p = platform::Current();
  bool entered = true;
  if (app.desktopBitsPerPixel != 16) settings.windowMode = false;
  if (settings.windowMode) {
    entered = p.EnterWindow(settings.windowXRes, settings.windowYRes);
    p.SetClientSize(settings.windowXRes, settings.windowYRes);
    p.MoveWindow(settings.windowLeft, settings.windowTop);
  } else {
    const platform::WindowGeometry g = p.GetWindowGeometry();
    settings.windowLeft = g.left;
    settings.windowTop = g.top;
    entered = p.EnterFullScreen(settings.fullScreenXRes, settings.fullScreenYRes);
    if (input.cursorReleased) p.ShowSystemCursor(false);
    input.cursorReleased = false;
  }
  ComputePresentGeometry();
  return entered;
}

void RefuseDisplayMode() {
  app.startupFailed = true;
  char text[160];
  if (settings.windowMode) {
    const std::string format(Translate("ウィンドウ：%dx%d モードは利用できません。"));
    std::snprintf(text, sizeof text, format.c_str(), settings.windowXRes, settings.windowYRes);
    settings.windowXRes = 640;
    settings.windowYRes = 480;
  } else {
    const std::string format(
        Translate("フルスクリーン：%dx%d ハイカラー(16bit) モードは利用できません。"));
    std::snprintf(text, sizeof text, format.c_str(), settings.fullScreenXRes,
                  settings.fullScreenYRes);
    settings.fullScreenXRes = 640;
    settings.fullScreenYRes = 480;
  }
  platform::Current().ShowWarning(std::string(Translate("ぱるまり")), text);
}

void ConfineCursor() {
  auto& p = platform::Current();
  if (input.cursorReleased) {
    p.ConfineCursor(false, {});
    return;
  }
  const platform::WindowGeometry g = p.GetWindowGeometry();
  p.ConfineCursor(true, {g.left + 20, g.top + 400, g.left + g.width - 50, g.top + g.height - 50});
}

void BlankDisplayBuffers() {
  auto& p = platform::Current();
  p.ClearBackBuffer();
  p.Flip();
  p.ClearBackBuffer();
}

void ToggleWindowMode() {
  if (!app.displayReady || app.desktopBitsPerPixel != 16) return;
  app.displayReady = false;
  settings.windowMode = !settings.windowMode;
  ApplyDisplayMode();
  ConfineCursor();
  ProcessWindowMessages(mainWindowEvents);  // a switch key among them is ignored (displayReady)
  BlankDisplayBuffers();
  LoadWallpaper();
  if (settings.windowMode) platform::Current().SetWindowTopMost(false);
  app.displayReady = true;
}

void FormActivate() {
  if (app.awaitingFirstActivation) {
    ConfineCursor();
    app.awaitingFirstActivation = false;
    return;
  }
  // Motion counts are read only while the cursor is held (relative mouse mode), so a return of
  // the focus catches the cursor again that the focus loss had freed.
  if (!input.releasedByFocusLoss) return;
  input.releasedByFocusLoss = false;
  if (!input.cursorReleased) return;
  input.cursorReleased = false;
  platform::Current().ShowSystemCursor(false);
  ConfineCursor();
}

void AppDeactivate() {
  if (input.cursorReleased) return;
  input.cursorReleased = true;
  input.releasedByFocusLoss = true;
  platform::Current().ShowSystemCursor(true);
  ConfineCursor();
}

void PresentFrame() {
  auto& p = platform::Current();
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
