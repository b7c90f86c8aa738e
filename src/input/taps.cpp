#include "input/taps.h"

TapState taps;

void ResetTaps() { taps = TapState{}; }

namespace {

std::size_t Index(platform::MouseButton b) { return static_cast<std::size_t>(b); }
std::size_t Index(platform::Key k) { return static_cast<std::size_t>(k); }

// Moves "unseen" to "seen"; a held-back release becomes due. Returns through `held` what the
// poll reports as down.
template <typename Flags>
void See(Flags& unseen, Flags& heldBack, Flags& due, Flags& held) {
  for (std::size_t i = 0; i < unseen.size(); ++i) {
    if (heldBack[i]) {
      due[i] = true;
      heldBack[i] = false;
    }
    if (due[i]) held[i] = true;
    unseen[i] = false;
  }
}

}  // namespace

void TapKeeper::OnKeyDown(platform::Key key, std::uint8_t modifiers) {
  const std::size_t i = Index(key);
  // Auto-repeat of a held key: its release must not wait for a frame.
  if (taps.keyDown[i]) {
    target_.OnKeyDown(key, modifiers);
    return;
  }
  taps.keyDown[i] = true;
  // A second press before the first tap's release went out: that release goes first.
  if (taps.keyHeldBack[i] || taps.keyDue[i]) {
    taps.keyHeldBack[i] = taps.keyDue[i] = false;
    target_.OnKeyUp(key);
  }
  taps.keyUnseen[i] = true;
  target_.OnKeyDown(key, modifiers);
}

void TapKeeper::OnKeyUp(platform::Key key) {
  const std::size_t i = Index(key);
  taps.keyDown[i] = false;
  if (taps.keyUnseen[i]) {
    taps.keyHeldBack[i] = true;
    return;
  }
  target_.OnKeyUp(key);
}

void TapKeeper::OnMouseDown(platform::MouseButton button) {
  const std::size_t i = Index(button);
  if (taps.buttonHeldBack[i] || taps.buttonDue[i]) {
    taps.buttonHeldBack[i] = taps.buttonDue[i] = false;
    target_.OnMouseUp(button);
  }
  taps.buttonUnseen[i] = true;
  target_.OnMouseDown(button);
}

void TapKeeper::OnMouseUp(platform::MouseButton button) {
  const std::size_t i = Index(button);
  if (taps.buttonUnseen[i]) {
    taps.buttonHeldBack[i] = true;
    return;
  }
  target_.OnMouseUp(button);
}

void MarkTapsSeen(platform::MouseState& mouse) {
  See(taps.buttonUnseen, taps.buttonHeldBack, taps.buttonDue, mouse.buttons);
  // Keys pressed in the same wait are seen by this poll too, though it reads no keys.
  platform::KeyState ignored{};
  See(taps.keyUnseen, taps.keyHeldBack, taps.keyDue, ignored);
}

void MarkTapsSeen(platform::KeyState& held) {
  See(taps.keyUnseen, taps.keyHeldBack, taps.keyDue, held);
  std::array<bool, 4> ignored{};
  See(taps.buttonUnseen, taps.buttonHeldBack, taps.buttonDue, ignored);
}

void DeliverDueReleases(platform::EventSink& sink) {
  for (std::size_t i = 0; i < taps.buttonDue.size(); ++i) {
    if (!taps.buttonDue[i]) continue;
    taps.buttonDue[i] = false;
    sink.OnMouseUp(static_cast<platform::MouseButton>(i));
  }
  for (std::size_t i = 1; i < taps.keyDue.size(); ++i) {
    if (!taps.keyDue[i]) continue;
    taps.keyDue[i] = false;
    sink.OnKeyUp(static_cast<platform::Key>(i));
  }
}
