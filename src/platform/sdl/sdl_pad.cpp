// The SDL backend: game controllers, any pad SDL's controller database knows, plugged in or out
// while the game runs.
#include <algorithm>

#include "platform/sdl/sdl_state.h"

namespace platform {

namespace {

// The directional pad ends in the default case as well: ReadPad reads it as a held state, so it
// sends no button events. On false the button is left unset.
bool PadButtonOf(std::uint8_t sdlButton, PadButton& button) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      button = PadButton::a;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      button = PadButton::b;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      button = PadButton::leftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      button = PadButton::rightShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      button = PadButton::start;
      return true;
    default:
      return false;  // Back/Select and the rest stay free
  }
}

}  // namespace

// Calling this again after a success does nothing; after a failure padInit is still false, so a
// later call tries once more.
void SdlPlatform::State::InitPads() {
  if (padInit) return;
  // Without controller support the game still runs; it just sees no pads.
  padInit = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// The controllers are closed while their subsystem is still running. SDL counts the starts of a
// subsystem, so it is quit only if InitPads started it, and a second call changes nothing.
void SdlPlatform::State::QuitPads() {
  for (ControllerPtr& pad : pads) pad.reset();
  if (padInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  padInit = false;
}

// Returns true for the event types it handles, whether or not they had an effect, and false for
// those ProcessMessages should look at.
bool SdlPlatform::State::HandlePadEvent(const SDL_Event& event, EventSink& sink) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // Pads present at start-up are announced this way too.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
      // An added event carries a device index, which shifts as pads come and go, so open pads are
      // compared by instance id. A pad announced twice thus does not take a second slot.
      for (const ControllerPtr& pad : pads) {
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) == id) {
          return true;
        }
      }
      // The first free slot is used. With all slots taken the new pad is not opened, and if
      // opening fails the slot stays empty.
      for (ControllerPtr& pad : pads) {
        if (!pad) {
          pad.reset(SDL_GameControllerOpen(event.cdevice.which));
          break;
        }
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      // Unlike the added event, this one carries the instance id itself, so it is compared
      // directly. The freed slot can take the next pad.
      for (ControllerPtr& pad : pads) {
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) ==
                       event.cdevice.which) {
          pad.reset();
        }
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadButton button;
      // Read only in the foreground, like the mouse and the keyboard.
      if (focusLost || !PadButtonOf(event.cbutton.button, button)) return true;
      if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        sink.OnPadDown(button);
      } else {
        sink.OnPadUp(button);
      }
      return true;
    }
    default:
      return false;
  }
}

// All open pads act as one: their sticks and directional pads are added up and then limited. On
// false the state is all zero.
bool SdlPlatform::ReadPad(PadState& state) {
  State& s = *state_;
  state = PadState{};
  if (!s.padInit || s.focusLost || !s.window ||
      (SDL_GetWindowFlags(s.window.get()) & SDL_WINDOW_MINIMIZED) != 0) {
    return false;
  }
  // Tells a connected pad at rest, which gives true with zeros, from having no pad at all.
  bool any = false;
  std::int32_t x = 0;
  std::int32_t y = 0;
  for (const ControllerPtr& pad : s.pads) {
    if (!pad) continue;
    any = true;
    SDL_GameController* c = pad.get();
    // Summed in 32 bits because two sticks can exceed the 16-bit range: 30000 and 10000 make
    // 40000, which is cut to 32767 below.
    x += SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    y += SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    // Right counts +1 and left -1, so both together cancel out. Two pads pressing right make 2,
    // which becomes 1 below.
    state.dpadX += SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) -
                   SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    state.dpadY += SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) -
                   SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
  }
  state.stickX = std::clamp<std::int32_t>(x, -32768, 32767);
  state.stickY = std::clamp<std::int32_t>(y, -32768, 32767);
  state.dpadX = std::clamp<std::int32_t>(state.dpadX, -1, 1);
  state.dpadY = std::clamp<std::int32_t>(state.dpadY, -1, 1);
  return any;
}

}  // namespace platform
