/*
 * Passes controller buttons on as mouse and key events, so the receiver handles them like the
 * ordinary devices, and evens out raw stick values.
 */
#include "input/pad.h"

#include <algorithm>

#include "settings/settings.h"

using platform::PadButton;

PadFeedState padFeed;

void ResetPadFeed() { padFeed = PadFeedState{}; }

void PadEvents::OnPadDown(PadButton button) {
  switch (button) {
    case PadButton::a:
      target_.OnMouseDown(platform::MouseButton::left);
      break;
    case PadButton::b:
      target_.OnMouseDown(platform::MouseButton::right);
      break;
    case PadButton::start:
      target_.OnKeyDown(KeyOfAction(settings.keys, kaPause), 0);
      break;
    case PadButton::leftShoulder:
      // Shoulder buttons add up as steps instead of sending events, so one press of each cancels
      // out and releases need no handling.
      padFeed.itemSteps += 1;
      break;
    case PadButton::rightShoulder:
      padFeed.itemSteps -= 1;
      break;
  }
}

void PadEvents::OnPadUp(PadButton button) {
  switch (button) {
    case PadButton::a:
      target_.OnMouseUp(platform::MouseButton::left);
      break;
    case PadButton::b:
      target_.OnMouseUp(platform::MouseButton::right);
      break;
    case PadButton::start:
      target_.OnKeyUp(KeyOfAction(settings.keys, kaPause));
      break;
    default:
      break;
  }
}

std::int32_t ApplyPadDeadZone(std::int32_t raw) {
  // Capping matters for -32768, whose magnitude would otherwise exceed the output range.
  const std::int32_t magnitude = std::min<std::int32_t>(raw < 0 ? -raw : raw, 32767);
  if (magnitude <= kPadDeadZone) return 0;
  // Subtracting the dead zone makes the output start near 0 at its edge, while full deflection
  // still gives 32767.
  const std::int32_t scaled = (magnitude - kPadDeadZone) * 32767 / (32767 - kPadDeadZone);
  return raw < 0 ? -scaled : scaled;
}
