#include "app/input_poll.h"

#include "app/input_feed.h"
#include "input/pad.h"

namespace {

std::int32_t Sign(std::int32_t v) { return (v > 0) - (v < 0); }

}  // namespace

void PollInput(std::int32_t device) {
  inputSnapshot = InputSnapshot{};
  if (device == deviceKeyboard) {
    platform::KeyState held{};
    // A keyboard that could not be read is acquired again and read once more.
    if (ReadKeyboardDevice(held) || ReadKeyboardDevice(held))
      FillKeyboardSnapshot(held, inputSnapshot);
  } else if (platform::MouseState mouse; ReadMouseDevice(mouse)) {
    inputSnapshot.axes[0] = mouse.dx;
    inputSnapshot.axes[1] = mouse.dy;
    inputSnapshot.axes[2] = mouse.dz;
    for (std::size_t i = 0; i < mouse.buttons.size(); ++i)
      inputSnapshot.buttons[i] = mouse.buttons[i];
  }
  PadPoll pad;
  ReadPadDevice(pad);
  inputSnapshot.padStickX = ApplyPadDeadZone(pad.state.stickX);
  inputSnapshot.padStickY = ApplyPadDeadZone(pad.state.stickY);
  inputSnapshot.padDpadX = Sign(pad.state.dpadX);
  inputSnapshot.padDpadY = Sign(pad.state.dpadY);
  // The shoulder buttons step the item choice as wheel notches do.
  inputSnapshot.axes[2] += pad.itemSteps * 120;
}
