/*
 * Turns window events into state that the rest of the program polls. Mouse and key handlers set or
 * clear flags in input, settings and app, while window mode, minimising and cursor changes are
 * carried out at once. MainWindowEvents forwards each platform event to the matching free
 * function, adding a pause request on deactivation.
 */
#include "core/events.h"

#include "core/app.h"
#include "core/display.h"
#include "core/input.h"
#include "settings/settings.h"

using platform::Key;
using platform::MouseButton;

MainWindowEvents mainWindowEvents;
// Null until other code installs a handler; FormKeyDown tests it before each call.
void (*itemSlotKeyHandler)(std::int32_t slot) = nullptr;

void FormMouseDown(MouseButton button) {
  if (button == MouseButton::left) input.confirmHeld = true;
  if (button == MouseButton::right) input.cancelHeld = true;
}

void FormMouseUp(MouseButton button) {
  if (button == MouseButton::left) input.confirmHeld = false;
  if (button == MouseButton::right) input.cancelHeld = false;
  input.confirmRepeatCount = 0;
}

void FormKeyUp(Key key) {
  if (key == Key::space && settings.keyboardMode) {
    input.confirmHeld = false;
    input.confirmRepeatCount = 0;
  }
}

void FormKeyDown(Key key, std::uint8_t modifiers) {
  // Until the first activation has been dealt with, every key press is dropped.
  if (app.awaitingFirstActivation) return;
  auto& p = platform::Current();
  switch (key) {
    case Key::enter:
    case Key::kpEnter:  // both Enter keys are the same key to the window
      // Alt must be the sole modifier, as the comparison is for equality.
      if (modifiers == platform::modAlt) ToggleWindowMode();
      break;
    case Key::w: ToggleWindowMode(); break;
    case Key::escape: input.escapeRequest = true; break;
    case Key::space:
      if (settings.keyboardMode) input.confirmHeld = true;
      break;
    case Key::k: settings.keyboardMode = !settings.keyboardMode; break;
    case Key::t: settings.showTime = !settings.showTime; break;
    case Key::p:
      app.screenshotRequested = true;
      break;
    case Key::f11:
      if (settings.windowMode && !p.IsWindowMinimized()) {
        if (app.sceneId == scPlay) input.escapeRequest = true;  // the game pauses
        // A cursor already released with F12 is not marked, so the player's own choice is not
        // taken for a focus loss.
        if (!input.cursorReleased) {
          input.cursorReleased = true;
          input.releasedByFocusLoss = true;  // held again when the window is restored
          p.ShowSystemCursor(true);
          ConfineCursor();
        }
        p.MinimizeWindow();
      }
      break;
    case Key::f12:
      if (settings.windowMode) {
        // From here the cursor state is the player's choice, so the focus-loss mark is dropped.
        input.releasedByFocusLoss = false;
        input.cursorReleased = !input.cursorReleased;
        p.ShowSystemCursor(input.cursorReleased);
        ConfineCursor();
      }
      break;
    default: break;
  }
  // Item keys work in the play and serve scenes alone; Z gives slot 0 and M slot 6.
  if (app.sceneId != scPlay && app.sceneId != scServe) return;
  constexpr Key kItemKeys[] = {Key::z, Key::x, Key::c, Key::v, Key::b, Key::n, Key::m};
  for (std::int32_t slot = 0; slot < 7; ++slot) {
    if (key == kItemKeys[slot] && itemSlotKeyHandler != nullptr) itemSlotKeyHandler(slot);
  }
}

void MainWindowEvents::OnKeyDown(Key key, std::uint8_t modifiers) { FormKeyDown(key, modifiers); }
void MainWindowEvents::OnKeyUp(Key key) { FormKeyUp(key); }
void MainWindowEvents::OnMouseDown(MouseButton button) { FormMouseDown(button); }
void MainWindowEvents::OnMouseUp(MouseButton button) { FormMouseUp(button); }
void MainWindowEvents::OnActivate() { FormActivate(); }
void MainWindowEvents::OnDeactivate() {
  // The same request as the Esc key: the serve and play scenes enter the pause at their end.
  if (settings.pauseOnDeactivate && (app.sceneId == scServe || app.sceneId == scPlay)) {
    input.escapeRequest = true;
  }
  AppDeactivate();
}
void MainWindowEvents::OnQuit() { RequestTermination(); }
