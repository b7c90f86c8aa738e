// Taps: a button or key pressed and released before any frame has polled it. The release is
// held back until a frame has seen the press, so a touchpad tap shorter than one frame still
// reaches the scenes; a held press passes untouched.
#pragma once

#include <array>
#include <cstdint>

#include "input/forwarding_sink.h"
#include "platform/platform.h"

struct TapState {
  std::array<bool, 4> buttonUnseen{};  // pressed since the last poll
  std::array<bool, 4> buttonHeldBack{};
  std::array<bool, 4> buttonDue{};  // held back and seen: released in this frame's wait
  platform::KeyState keyDown{};     // between a press and its release: a repeat is no new press
  platform::KeyState keyUnseen{};
  platform::KeyState keyHeldBack{};
  platform::KeyState keyDue{};
};

extern TapState taps;

void ResetTaps();

// Sits between the window's events and the game (and its recorder).
class TapKeeper final : public ForwardingSink {
 public:
  using ForwardingSink::ForwardingSink;
  void OnKeyDown(platform::Key key, std::uint8_t modifiers) override;
  void OnKeyUp(platform::Key key) override;
  void OnMouseDown(platform::MouseButton button) override;
  void OnMouseUp(platform::MouseButton button) override;
};

// The poll has seen every press so far. Tapped buttons and keys read as held in this poll.
void MarkTapsSeen(platform::MouseState& mouse);
void MarkTapsSeen(platform::KeyState& held);
// Delivers the releases held back for a press the last poll saw.
void DeliverDueReleases(platform::EventSink& sink);
