// Input of the frame: the snapshot polled once per frame from the mouse or the keyboard device,
// and the latches that window events set and scenes read.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

struct InputSnapshot {
  std::array<std::int32_t, 12> axes{};  // X, Y, Z, three more axes, two sliders, four hats
  std::array<bool, 32> buttons{};
  // Game controllers, read with either device: the left stick past its dead zone
  // (-32767..32767) and the d-pad (-1, 0, +1).
  std::int32_t padStickX = 0;
  std::int32_t padStickY = 0;
  std::int32_t padDpadX = 0;
  std::int32_t padDpadY = 0;
};

struct InputLatches {
  bool confirmHeld = false;
  bool cancelHeld = false;
  std::int32_t confirmRepeatCount = 0;
  bool escapeRequest = false;
  bool cursorReleased = false;
  bool textEntry = false;  // a screen takes typed text: letter keys are not hot keys then
  // The release came from losing the focus (not from F11 or F12): getting it back undoes it.
  bool releasedByFocusLoss = false;
};

extern InputSnapshot inputSnapshot;
extern InputLatches input;

void ResetInput();

enum InputDevice : std::int32_t { deviceKeyboard = 0, deviceMouse = 1 };
// The poll that fills the snapshot from one device reads the input feed: app/input_poll.h.
// The twelve axis values as polled (X, Y, Z first).
std::array<std::int32_t, 12> ReadAxes();
// The first eight axes reduced to -1, 0, +1, then the four hats.
std::array<std::int32_t, 12> ReadAxisSigns();
bool IsButtonDown(std::int32_t n);
// How far the pads move the menu pointer this frame: the d-pad 2 pixels like the direction keys,
// the stick up to 6 in proportion.
std::int32_t PadPointerStepX();
std::int32_t PadPointerStepY();

// Fills the snapshot the way the keyboard device does from a set of held keys.
void FillKeyboardSnapshot(const platform::KeyState& held, InputSnapshot& snapshot);

// Handlers the window events call, each set by the layer that owns what they steer.
// Called for the item keys Z, X, C, V, B, N, M (slots 0..6) during serve and play; set by the
// game module at start-up.
extern void (*itemSlotKeyHandler)(std::int32_t slot);
// Called for every key in the stage editor's scene, after the hot keys; set by the editor.
extern void (*sceneKeyHandler)(platform::Key key, std::uint8_t modifiers);
// Called with typed text while input.textEntry is on; set by the editor.
extern void (*sceneTextHandler)(std::string_view utf8);
// Lets the window messages that are waiting in, as a scene that has just saved a file does; set
// by start-up.
extern void (*pendingMessagesHandler)();

// Computer play for recording test games (--autoplay): what the mouse does this frame.
struct AutoplayInput {
  std::int32_t dx = 0;
  bool pressLeft = false;
  bool releaseLeft = false;
  bool pressRight = false;
  bool releaseRight = false;
};
