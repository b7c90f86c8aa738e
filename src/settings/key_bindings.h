// Which physical key does what: the [Keys] section of block.ini. Each action has one key; the
// numeric keypad's direction keys always move as well. Looked up through two tables built once,
// so a key event or a poll costs an array index.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

enum KeyAction : std::uint8_t {
  kaMoveLeft,
  kaMoveRight,
  kaMoveUp,
  kaMoveDown,
  kaSpeedUp,   // paddle 1.5 times as fast in keyboard control
  kaSpeedUp2,  // twice as fast (both: three times)
  kaConfirm,   // the left button in keyboard control
  kaCancel,    // the right button in keyboard control; no key unless one is given
  kaItem1,
  kaItem2,
  kaItem3,
  kaItem4,
  kaItem5,
  kaItem6,
  kaItem7,
  kaPause,  // pause, or back in menus
  kaScreenshot,
  kaWindowSwitch,  // Alt+Enter switches as well
  kaClock,
  kaKeyboardControl,
  kaMinimize,
  kaReleaseCursor,
  kaCount,
  kaNone = kaCount,
};
constexpr std::size_t kKeyActionCount = kaCount;

struct KeyActionInfo {
  const char* name;  // the key name in [Keys]
  platform::Key defaultKey;
};
extern const std::array<KeyActionInfo, kKeyActionCount> kKeyActions;

struct KeyBindings {
  std::array<platform::Key, kKeyActionCount> keyOf{};
  std::array<KeyAction, platform::kKeyCount> actionOf{};  // kaNone for an unbound key

  bool operator==(const KeyBindings&) const = default;
};

KeyBindings DefaultKeyBindings();
// The keypad keys that move whatever the bindings say (kaNone for other keys).
bool IsKeypadDirection(platform::Key key);

// Binds each action to its key; an unknown key keeps the default. A key given to two actions,
// or to an action and a keypad direction, keeps the later action's default; each such clash
// is described in one line of `complaints`.
KeyBindings BindKeys(const std::array<platform::Key, kKeyActionCount>& wanted,
                     std::string& complaints);

inline KeyAction ActionOfKey(const KeyBindings& b, platform::Key key) {
  return b.actionOf[static_cast<std::size_t>(key)];
}
inline platform::Key KeyOfAction(const KeyBindings& b, KeyAction action) { return b.keyOf[action]; }
