/*
 * Switches between window and full screen and decides whether the game or the player holds the
 * mouse cursor. The sizes come from settings, and the window's position is kept there while full
 * screen is on. ConfineCursor works from input.cursorReleased, so callers change that flag before
 * they call it. A second flag, input.releasedByFocusLoss, tells a cursor to be caught again on
 * activation from one the player freed on purpose.
 */
#include "app/display.h"

#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/events.h"
#include "app/input_feed.h"
#include "app/replay_watch.h"
#include "base/translation.h"
#include "input/input.h"
#include "render/draw.h"
#include "render/surface.h"
#include "render/wallpaper.h"
#include "settings/settings.h"

void ResetDisplay() { presentGeometry = PresentGeometry{}; }

bool CheckFullScreenMode(std::int32_t width, std::int32_t height) {
  if (platform::Current().IsFullScreenSizeAvailable(width, height)) return true;
  app.startupFailed = true;
  char text[160];
  // The catalog reader keeps only translations with the same directives as their source.
  const std::string format(
      Translate("フルスクリーン：%dx%d ハイカラー(16bit) モードは利用できません。"));
  // snprintf cuts the message to the buffer, terminator included, so a long translation is
  // shortened and not written past the end.
  std::snprintf(text, sizeof text, format.c_str(), width, height);
  platform::Current().ShowWarning(std::string(Translate("ぱるまり")), text);
  settings.fullScreenXRes = 640;
  settings.fullScreenYRes = 480;
  return false;
}

bool ApplyDisplayMode() {
  auto& p = platform::Current();
  bool entered = true;
  // The window needs a 16-bit desktop. On another depth the setting itself is changed, so later
  // reads of windowMode see full screen too.
  if (app.desktopBitsPerPixel != 16) settings.windowMode = false;
  if (settings.windowMode) {
    entered = p.EnterWindow(settings.windowXRes, settings.windowYRes);
    p.SetClientSize(settings.windowXRes, settings.windowYRes);
    p.MoveWindow(settings.windowLeft, settings.windowTop);
  } else {
    // Read before full screen is entered, so that a later switch back can put the window where it
    // was.
    const platform::WindowGeometry g = p.GetWindowGeometry();
    settings.windowLeft = g.left;
    settings.windowTop = g.top;
    entered = p.EnterFullScreen(settings.fullScreenXRes, settings.fullScreenYRes);
    // Full screen takes the cursor back even if the player had released it; window mode leaves it
    // as it is.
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
    // Reset only after the text is made, so the warning names the size that failed and not 640 x
    // 480.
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
  // While a recording is watched the mouse stays the player's: the game reads recorded motion.
  if (input.cursorReleased || replayWatch.active) {
    p.ConfineCursor(false, {});
    return;
  }
  const platform::WindowGeometry g = p.GetWindowGeometry();
  // The edges are offsets from the window's own. A 640 x 480 window at 100, 50 gives 120, 450,
  // 690, 480.
  p.ConfineCursor(true, {g.left + 20, g.top + 400, g.left + g.width - 50, g.top + g.height - 50});
}

void ToggleWindowMode() {
  if (!app.displayReady || app.desktopBitsPerPixel != 16) return;
  // Held false through the whole switch, because the messages handled below can bring another
  // switch key, which would start a second switch inside this one.
  app.displayReady = false;
  settings.windowMode = !settings.windowMode;
  ApplyDisplayMode();
  // The confined area is derived from the window's geometry, so it is set again after the mode has
  // changed.
  ConfineCursor();
  ProcessWindowMessages(mainWindowEvents);  // a switch key among them is ignored (displayReady)
  BlankDisplayBuffers();
  LoadWallpaper();
  if (settings.windowMode) platform::Current().SetWindowTopMost(false);
  app.displayReady = true;
}

void FormActivate() {
  // The first activation has no earlier focus loss to undo. It confines the cursor and, by
  // clearing the flag, lets FormKeyDown start taking keys.
  if (app.awaitingFirstActivation) {
    ConfineCursor();
    app.awaitingFirstActivation = false;
    return;
  }
  // Motion counts are read only while the cursor is held (relative mouse mode), so a return of
  // the focus catches the cursor again that the focus loss had freed.
  if (!input.releasedByFocusLoss) return;
  input.releasedByFocusLoss = false;
  // A switch to full screen may have caught the cursor in the meantime, which leaves nothing to
  // do.
  if (!input.cursorReleased) return;
  input.cursorReleased = false;
  platform::Current().ShowSystemCursor(false);
  ConfineCursor();
}

void AppDeactivate() {
  // A cursor that is already free stays out of the focus bookkeeping, so one the player released
  // by key is still free when the focus returns.
  if (input.cursorReleased) return;
  input.cursorReleased = true;
  input.releasedByFocusLoss = true;
  platform::Current().ShowSystemCursor(true);
  ConfineCursor();
}

