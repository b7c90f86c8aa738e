/*
 * Turns held keys into the same axis and button snapshot that the other input code reads, and
 * offers that snapshot in simpler forms. FillKeyboardSnapshot writes the first two axes and the
 * first sixteen buttons. The readers below only look at inputSnapshot, so their answers hold until
 * it is next filled or reset.
 */
#include "input/input.h"

#include "input/pad.h"
#include "settings/settings.h"

InputSnapshot inputSnapshot;
InputLatches input;

// These handlers start out null, so a caller has to check for that before calling one. ResetInput
// leaves them in place.
void (*itemSlotKeyHandler)(std::int32_t slot) = nullptr;
void (*sceneKeyHandler)(platform::Key key, std::uint8_t modifiers) = nullptr;
void (*sceneTextHandler)(std::string_view utf8) = nullptr;
void (*pendingMessagesHandler)() = nullptr;

void ResetInput() {
  inputSnapshot = InputSnapshot{};
  input = InputLatches{};
}

namespace {

using platform::Key;

constexpr std::int32_t kKeyAxis = 32767;

bool Held(const platform::KeyState& held, Key key) {
  // The unknown key is ruled out before the lookup, so it never reads as held.
  return key != Key::unknown && held[static_cast<std::size_t>(key)];
}

bool AnyHeld(const platform::KeyState& held, std::initializer_list<Key> keys) {
  for (Key k : keys) {
    if (Held(held, k)) return true;
  }
  return false;
}

std::int32_t Sign(std::int32_t v) { return (v > 0) - (v < 0); }

}  // namespace

// Pad values, the remaining axes and buttons 16 to 31 keep whatever the caller's snapshot already
// held.
void FillKeyboardSnapshot(const platform::KeyState& held, InputSnapshot& snapshot) {
  const KeyBindings& keys = settings.keys;
  const auto bound = [&](KeyAction a) { return Held(held, KeyOfAction(keys, a)); };
  // The keypad's direction keys move whatever the bindings say; 7, 9, 1 and 3 diagonally.
  const bool left = bound(kaMoveLeft) || AnyHeld(held, {Key::kp4, Key::kp7, Key::kp1});
  const bool right = bound(kaMoveRight) || AnyHeld(held, {Key::kp6, Key::kp9, Key::kp3});
  const bool up = bound(kaMoveUp) || AnyHeld(held, {Key::kp8, Key::kp7, Key::kp9});
  const bool down = bound(kaMoveDown) || AnyHeld(held, {Key::kp2, Key::kp1, Key::kp3});
  // Opposite keys held together cancel out.
  snapshot.axes[0] = left == right ? 0 : (left ? -kKeyAxis : kKeyAxis);
  // Equal flags mean neither or both directions are held, and both cases give 0. Keypad 7 sets
  // left and up, so both axes become -32767.
  snapshot.axes[1] = up == down ? 0 : (up ? -kKeyAxis : kKeyAxis);
  // Buttons 0 to 2 and 5 to 15 are read by nobody; they keep their fixed keys.
  snapshot.buttons[0] = AnyHeld(held, {Key::z, Key::space});
  snapshot.buttons[1] = AnyHeld(held, {Key::x, Key::escape});
  snapshot.buttons[2] = Held(held, Key::c);
  snapshot.buttons[3] = bound(kaSpeedUp);
  snapshot.buttons[4] = bound(kaSpeedUp2);
  snapshot.buttons[5] = Held(held, Key::d);
  constexpr Key kDigits[] = {Key::digit1, Key::digit2, Key::digit3, Key::digit4, Key::digit5,
                             Key::digit6, Key::digit7, Key::digit8, Key::digit9, Key::digit0};
  // Digit 1 lands on button 6 and digit 9 on button 14; digit 0 comes last, on button 15.
  for (std::size_t i = 0; i < 10; ++i) snapshot.buttons[6 + i] = Held(held, kDigits[i]);
}


namespace {

// A pressed d-pad overrides the stick. Stick values are cut toward zero: 32767 gives 6, 16383
// gives 2, and anything within 5461 of the centre gives no movement.
std::int32_t PadPointerStep(std::int32_t dpad, std::int32_t stick) {
  if (dpad != 0) return 2 * dpad;
  return stick * 6 / 32767;
}

}  // namespace

std::int32_t PadPointerStepX() {
  return PadPointerStep(inputSnapshot.padDpadX, inputSnapshot.padStickX);
}
std::int32_t PadPointerStepY() {
  return PadPointerStep(inputSnapshot.padDpadY, inputSnapshot.padStickY);
}

std::array<std::int32_t, 12> ReadAxes() { return inputSnapshot.axes; }

std::array<std::int32_t, 12> ReadAxisSigns() {
  std::array<std::int32_t, 12> out{};
  for (std::size_t i = 0; i < 8; ++i) out[i] = Sign(inputSnapshot.axes[i]);
  for (std::size_t i = 8; i < 12; ++i) out[i] = inputSnapshot.axes[i];
  return out;
}

bool IsButtonDown(std::int32_t n) {
  // A number outside 0 to 31 reads as not pressed, and the array is not touched.
  return n >= 0 && n < 32 && inputSnapshot.buttons[static_cast<std::size_t>(n)];
}
