// The SDL backend: window events, mouse and keyboard.
#include <utility>

#include "platform/sdl/sdl_state.h"

namespace platform {

namespace {

// Physical key positions.
constexpr std::pair<Key, SDL_Scancode> kKeyScancodes[] = {
    {Key::a, SDL_SCANCODE_A},
    {Key::b, SDL_SCANCODE_B},
    {Key::c, SDL_SCANCODE_C},
    {Key::d, SDL_SCANCODE_D},
    {Key::e, SDL_SCANCODE_E},
    {Key::f, SDL_SCANCODE_F},
    {Key::g, SDL_SCANCODE_G},
    {Key::h, SDL_SCANCODE_H},
    {Key::i, SDL_SCANCODE_I},
    {Key::j, SDL_SCANCODE_J},
    {Key::k, SDL_SCANCODE_K},
    {Key::l, SDL_SCANCODE_L},
    {Key::m, SDL_SCANCODE_M},
    {Key::n, SDL_SCANCODE_N},
    {Key::o, SDL_SCANCODE_O},
    {Key::p, SDL_SCANCODE_P},
    {Key::q, SDL_SCANCODE_Q},
    {Key::r, SDL_SCANCODE_R},
    {Key::s, SDL_SCANCODE_S},
    {Key::t, SDL_SCANCODE_T},
    {Key::u, SDL_SCANCODE_U},
    {Key::v, SDL_SCANCODE_V},
    {Key::w, SDL_SCANCODE_W},
    {Key::x, SDL_SCANCODE_X},
    {Key::y, SDL_SCANCODE_Y},
    {Key::z, SDL_SCANCODE_Z},
    {Key::digit1, SDL_SCANCODE_1},
    {Key::digit2, SDL_SCANCODE_2},
    {Key::digit3, SDL_SCANCODE_3},
    {Key::digit4, SDL_SCANCODE_4},
    {Key::digit5, SDL_SCANCODE_5},
    {Key::digit6, SDL_SCANCODE_6},
    {Key::digit7, SDL_SCANCODE_7},
    {Key::digit8, SDL_SCANCODE_8},
    {Key::digit9, SDL_SCANCODE_9},
    {Key::digit0, SDL_SCANCODE_0},
    {Key::enter, SDL_SCANCODE_RETURN},
    {Key::escape, SDL_SCANCODE_ESCAPE},
    {Key::backspace, SDL_SCANCODE_BACKSPACE},
    {Key::tab, SDL_SCANCODE_TAB},
    {Key::space, SDL_SCANCODE_SPACE},
    {Key::minus, SDL_SCANCODE_MINUS},
    {Key::equals, SDL_SCANCODE_EQUALS},
    {Key::leftBracket, SDL_SCANCODE_LEFTBRACKET},
    {Key::rightBracket, SDL_SCANCODE_RIGHTBRACKET},
    {Key::backslash, SDL_SCANCODE_BACKSLASH},
    {Key::semicolon, SDL_SCANCODE_SEMICOLON},
    {Key::apostrophe, SDL_SCANCODE_APOSTROPHE},
    {Key::grave, SDL_SCANCODE_GRAVE},
    {Key::comma, SDL_SCANCODE_COMMA},
    {Key::period, SDL_SCANCODE_PERIOD},
    {Key::slash, SDL_SCANCODE_SLASH},
    {Key::f1, SDL_SCANCODE_F1},
    {Key::f2, SDL_SCANCODE_F2},
    {Key::f3, SDL_SCANCODE_F3},
    {Key::f4, SDL_SCANCODE_F4},
    {Key::f5, SDL_SCANCODE_F5},
    {Key::f6, SDL_SCANCODE_F6},
    {Key::f7, SDL_SCANCODE_F7},
    {Key::f8, SDL_SCANCODE_F8},
    {Key::f9, SDL_SCANCODE_F9},
    {Key::f10, SDL_SCANCODE_F10},
    {Key::f11, SDL_SCANCODE_F11},
    {Key::f12, SDL_SCANCODE_F12},
    {Key::insert, SDL_SCANCODE_INSERT},
    {Key::home, SDL_SCANCODE_HOME},
    {Key::pageUp, SDL_SCANCODE_PAGEUP},
    {Key::deleteKey, SDL_SCANCODE_DELETE},
    {Key::end, SDL_SCANCODE_END},
    {Key::pageDown, SDL_SCANCODE_PAGEDOWN},
    {Key::right, SDL_SCANCODE_RIGHT},
    {Key::left, SDL_SCANCODE_LEFT},
    {Key::down, SDL_SCANCODE_DOWN},
    {Key::up, SDL_SCANCODE_UP},
    {Key::kpDivide, SDL_SCANCODE_KP_DIVIDE},
    {Key::kpMultiply, SDL_SCANCODE_KP_MULTIPLY},
    {Key::kpMinus, SDL_SCANCODE_KP_MINUS},
    {Key::kpPlus, SDL_SCANCODE_KP_PLUS},
    {Key::kpEnter, SDL_SCANCODE_KP_ENTER},
    {Key::kp1, SDL_SCANCODE_KP_1},
    {Key::kp2, SDL_SCANCODE_KP_2},
    {Key::kp3, SDL_SCANCODE_KP_3},
    {Key::kp4, SDL_SCANCODE_KP_4},
    {Key::kp5, SDL_SCANCODE_KP_5},
    {Key::kp6, SDL_SCANCODE_KP_6},
    {Key::kp7, SDL_SCANCODE_KP_7},
    {Key::kp8, SDL_SCANCODE_KP_8},
    {Key::kp9, SDL_SCANCODE_KP_9},
    {Key::kp0, SDL_SCANCODE_KP_0},
    {Key::kpPeriod, SDL_SCANCODE_KP_PERIOD},
    {Key::leftCtrl, SDL_SCANCODE_LCTRL},
    {Key::leftShift, SDL_SCANCODE_LSHIFT},
    {Key::leftAlt, SDL_SCANCODE_LALT},
    {Key::rightCtrl, SDL_SCANCODE_RCTRL},
    {Key::rightShift, SDL_SCANCODE_RSHIFT},
    {Key::rightAlt, SDL_SCANCODE_RALT},
};
// Only the counts are compared: a new key added to kKeyCount without a row above stops the build,
// but a row with the wrong scancode does not.
static_assert(std::size(kKeyScancodes) == kKeyCount - 1, "every key but unknown has a scancode");

// Each KMOD mask covers the left and the right key, so the two sides are not told apart: left
// Shift with right Ctrl gives modShift | modCtrl. Lock states such as Caps Lock are dropped.
std::uint8_t ModifiersOf(std::uint16_t mod) {
  std::uint8_t out = modNone;
  if (mod & KMOD_SHIFT) out |= modShift;
  if (mod & KMOD_CTRL) out |= modCtrl;
  if (mod & KMOD_ALT) out |= modAlt;
  return out;
}

// On false the button is left unset, so the caller must test the result before using it.
bool ButtonOf(std::uint8_t sdlButton, MouseButton& button) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      button = MouseButton::left;
      return true;
    case SDL_BUTTON_RIGHT:
      button = MouseButton::right;
      return true;
    case SDL_BUTTON_MIDDLE:
      button = MouseButton::middle;
      return true;
    case SDL_BUTTON_X1:
      button = MouseButton::fourth;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Turns the key list round for the event loop, which looks a key up by scancode. The fill comes
// first so that a scancode without a row reads as Key::unknown, which ProcessMessages passes over.
void FillKeyTable(std::array<Key, SDL_NUM_SCANCODES>& keyOfScancode) {
  keyOfScancode.fill(Key::unknown);
  for (const auto& [key, scancode] : kKeyScancodes) keyOfScancode[scancode] = key;
}

void SdlPlatform::SetTextInput(bool on) {
  // Records that the choice has been made, so that ProcessMessages does not switch text input off
  // again after the game has switched it on.
  state_->textInputSettled = true;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

// Empties SDL's queue on each call. Pad events are offered to HandlePadEvent first, keys, buttons,
// text and focus changes go straight to the sink, and wheel turns are only summed here until
// ReadMouse collects them.
void SdlPlatform::ProcessMessages(EventSink& sink) {
  State& s = *state_;
  if (!s.videoInit) return;
  // SDL 2 can have text input on from the moment video starts, so the first pass turns it off
  // unless the game has already chosen. SetTextInput sets the flag, so this happens once.
  if (!s.textInputSettled) SetTextInput(false);
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    // True means the event was a pad event, even one that was ignored, so the switch below never
    // sees it.
    if (s.HandlePadEvent(event, sink)) continue;
    switch (event.type) {
      case SDL_KEYDOWN: {
        // The table has SDL_NUM_SCANCODES entries, so the scancode indexes it directly. The
        // event's repeat flag is not looked at: a key held down reaches OnKeyDown again with each
        // repeat the system sends.
        const Key key = s.keyOfScancode[event.key.keysym.scancode];
        if (key != Key::unknown) sink.OnKeyDown(key, ModifiersOf(event.key.keysym.mod));
        break;
      }
      case SDL_KEYUP: {
        const Key key = s.keyOfScancode[event.key.keysym.scancode];
        if (key != Key::unknown) sink.OnKeyUp(key);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        MouseButton button;
        // The break leaves the switch, so a button without a counterpart, such as SDL_BUTTON_X2,
        // is dropped and the unset variable is never read.
        if (!ButtonOf(event.button.button, button)) break;
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          sink.OnMouseDown(button);
        } else {
          sink.OnMouseUp(button);
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        // With a flipped direction SDL reports the opposite sign, and negating it gives the same
        // result as an ordinary wheel: a flipped y of -1 counts as +1 notch.
        const std::int32_t notches =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        // Several wheel events can arrive between two reads, so they add up: y values of 1 and 2
        // leave 360 here, and a turn back by one notch takes 120 off again.
        s.wheelSum += notches * 120;
        break;
      }
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The flag changes before ApplyConfinement and the sink are called, so both run with
            // the new state. HandlePadEvent and ReadPad test the same flag.
            s.focusLost = false;
            s.ApplyConfinement();
            sink.OnActivate();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            s.focusLost = true;
            s.ApplyConfinement();
            sink.OnDeactivate();
            break;
          case SDL_WINDOWEVENT_MOVED:
            s.SnapWindow();
            break;
          default:
            break;
        }
        break;
      case SDL_TEXTINPUT:
        // Text queued before the game switched text input off can still be waiting here; the check
        // keeps it from arriving late.
        if (SDL_IsTextInputActive() == SDL_TRUE) sink.OnText(event.text.text);
        break;
      case SDL_QUIT:  // closing the only window also ends here
        sink.OnQuit();
        break;
      default:
        break;
    }
  }
}

// Motion and wheel are what has gathered since the last call, while the buttons are as they stand
// now. On false the state is all zero, so no button looks held.
bool SdlPlatform::ReadMouse(MouseState& state) {
  State& s = *state_;
  state = MouseState{};
  if (!s.videoInit) return false;
  int dx = 0;
  int dy = 0;
  // Always drained, so that motion made while inactive does not arrive later.
  SDL_GetRelativeMouseState(&dx, &dy);
  // Taken and cleared before the focus test, for the same reason as the motion. Each notch is
  // handed over once: after three notches dz is 360, and the next read gives 0 if the wheel has
  // not moved.
  const std::int32_t wheel = s.wheelSum;
  s.wheelSum = 0;
  if (!s.HasFocus()) return false;
  state.dx = dx;
  state.dy = dy;
  state.dz = wheel;
  // The position is not wanted, hence the null pointers. SDL brings this state up to date when
  // events are pumped, so it is as fresh as the last ProcessMessages call.
  const std::uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
  state.buttons[0] = (buttons & SDL_BUTTON_LMASK) != 0;
  state.buttons[1] = (buttons & SDL_BUTTON_RMASK) != 0;
  state.buttons[2] = (buttons & SDL_BUTTON_MMASK) != 0;
  state.buttons[3] = (buttons & SDL_BUTTON_X1MASK) != 0;
  return true;
}

// Gives the keys held now, indexed by the value of Key, where ProcessMessages reports the changes.
// Without focus every key reads as released and the result is false.
bool SdlPlatform::ReadKeyboard(KeyState& held) {
  held.fill(false);
  if (!state_->videoInit || !state_->HasFocus()) return false;
  int count = 0;
  // The array belongs to SDL and must not be freed. Like the mouse state it changes only as events
  // are pumped.
  const std::uint8_t* keys = SDL_GetKeyboardState(&count);
  for (const auto& [key, scancode] : kKeyScancodes) {
    if (scancode < count && keys[scancode] != 0) held[static_cast<std::size_t>(key)] = true;
  }
  return true;
}

}  // namespace platform
