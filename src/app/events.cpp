/*
 * Turns window events into flags that the frames read later. MainWindowEvents passes most events
 * to the Form functions, which set the confirm, cancel and escape latches in input, change
 * settings, or call the display functions. Keys are first translated to actions through the
 * player's bindings, and some go on to handlers that the current scene has installed. The mouse
 * buttons and the bound keys share the same confirm and cancel latches.
 */
#include "app/events.h"

#include "app/app.h"
#include "app/display.h"
#include "input/input.h"
#include "settings/settings.h"

using platform::Key;
using platform::MouseButton;

MainWindowEvents mainWindowEvents;

void FormMouseDown(MouseButton button) {
  if (button == MouseButton::left) input.confirmHeld = true;
  if (button == MouseButton::right) input.cancelHeld = true;
}

void FormMouseUp(MouseButton button) {
  if (button == MouseButton::left) input.confirmHeld = false;
  if (button == MouseButton::right) input.cancelHeld = false;
  // The release of any button restarts the repeat count, not just that of the confirm button.
  input.confirmRepeatCount = 0;
}

void FormKeyUp(Key key) {
  // In mouse mode the latches belong to the buttons, and a key release must not end a button that
  // is still held.
  if (!settings.keyboardMode) return;
  switch (ActionOfKey(settings.keys, key)) {
    case kaConfirm:
      input.confirmHeld = false;
      input.confirmRepeatCount = 0;
      break;
    case kaCancel:
      input.cancelHeld = false;
      input.confirmRepeatCount = 0;
      break;
    default:
      break;
  }
}

void FormKeyDown(Key key, std::uint8_t modifiers) {
  // Keys that arrive before the window was first activated are dropped.
  if (app.awaitingFirstActivation) return;
  // While text is typed, letters are text: only Esc keeps its meaning besides the screen's keys.
  if (input.textEntry) {
    if (key == Key::escape) input.escapeRequest = true;
    if (sceneKeyHandler != nullptr) sceneKeyHandler(key, modifiers);
    return;
  }
  auto& p = platform::Current();
  // Both Enter keys are the same key to the window; Alt+Enter switches whatever the bindings.
  if ((key == Key::enter || key == Key::kpEnter) && modifiers == platform::modAlt) {
    // The modifiers must equal Alt alone, so Alt with another modifier does not switch. The key
    // then still goes through the bindings below.
    ToggleWindowMode();
  }
  const KeyAction action = ActionOfKey(settings.keys, key);
  switch (action) {
    case kaWindowSwitch:
      ToggleWindowMode();
      break;
    case kaPause:
      input.escapeRequest = true;
      break;
    case kaConfirm:
      // The binding counts only in keyboard mode, matching the test in FormKeyUp. A latch set
      // outside it would not be cleared by the key's release.
      if (settings.keyboardMode) input.confirmHeld = true;
      break;
    case kaCancel:
      if (settings.keyboardMode) input.cancelHeld = true;
      break;
    case kaKeyboardControl:
      settings.keyboardMode = !settings.keyboardMode;
      break;
    case kaClock:
      settings.showTime = !settings.showTime;
      break;
    case kaScreenshot:
      app.screenshotRequested = true;
      break;
    case kaMinimize:
      if (settings.windowMode && !p.IsWindowMinimized()) {
        if (app.sceneId == scPlay) input.escapeRequest = true;  // the game pauses
        // With the cursor marked free here, the AppDeactivate that follows returns early and keeps
        // the focus flag, and FormActivate then catches the cursor again.
        if (!input.cursorReleased) {
          input.cursorReleased = true;
          input.releasedByFocusLoss = true;  // held again when the window is restored
          p.ShowSystemCursor(true);
          ConfineCursor();
        }
        p.MinimizeWindow();
      }
      break;
    case kaReleaseCursor:
      if (settings.windowMode) {
        // Marks the release as the player's own, so a return of the focus does not catch the
        // cursor again.
        input.releasedByFocusLoss = false;
        input.cursorReleased = !input.cursorReleased;
        p.ShowSystemCursor(input.cursorReleased);
        ConfineCursor();
      }
      break;
    default: break;
  }
  // The editor gets each key as well as the action above, so one press can do both.
  if (app.sceneId == scEditor && sceneKeyHandler != nullptr) sceneKeyHandler(key, modifiers);
  if (app.sceneId != scPlay && app.sceneId != scServe) return;
  // The distance from kaItem1 is the slot number, so kaItem1 itself gives slot 0.
  if (action >= kaItem1 && action <= kaItem7 && itemSlotKeyHandler != nullptr) {
    itemSlotKeyHandler(action - kaItem1);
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
  // Runs in every scene and whatever the pause setting, since another window needs the cursor.
  AppDeactivate();
}
void MainWindowEvents::OnQuit() { RequestTermination(); }
void MainWindowEvents::OnText(std::string_view utf8) {
  // Text counts only while a screen has text entry on and has installed a handler.
  if (input.textEntry && sceneTextHandler != nullptr) sceneTextHandler(utf8);
}
