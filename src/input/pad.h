// Game controllers: their buttons become the mouse buttons and keys they stand for (A the left
// button, B the right one, Start the pause key), the shoulder buttons step the item choice as the
// wheel does, and the stick and d-pad are polled with the other devices.
#pragma once

#include <cstdint>

#include "input/forwarding_sink.h"
#include "platform/platform.h"

struct PadFeedState {
  std::int32_t itemSteps = 0;  // shoulder presses since the last poll, previous item positive
};

extern PadFeedState padFeed;

void ResetPadFeed();

// Sits in front of the rest of the window-event path, so pad presses are kept, recorded and
// replayed exactly as the mouse and keys they turn into.
class PadEvents final : public ForwardingSink {
 public:
  using ForwardingSink::ForwardingSink;
  void OnPadDown(platform::PadButton button) override;
  void OnPadUp(platform::PadButton button) override;
};

// Stick values inside this distance of the centre count as centred; beyond it the rest of the
// travel is spread over 0..32767 again.
constexpr std::int32_t kPadDeadZone = 8000;
std::int32_t ApplyPadDeadZone(std::int32_t raw);
