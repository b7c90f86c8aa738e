/*
 * Turns one wanted key per action into two tables that agree: action to key, and key to action.
 * BindKeys fills gaps from kKeyActions, moves other actions off the keypad directions, then
 * settles shared keys until none is left. DefaultKeyBindings and BindKeys both end in WithTables,
 * which derives the second table from the first.
 */
#include "settings/key_bindings.h"

#include "platform/key_names.h"

using platform::Key;

// Indexed by KeyAction, so the rows must keep the order of the enum. BindKeys also needs the
// default keys to differ from each other.
const std::array<KeyActionInfo, kKeyActionCount> kKeyActions{{
    {"MoveLeft", Key::left},     {"MoveRight", Key::right},   {"MoveUp", Key::up},
    {"MoveDown", Key::down},     {"SpeedUp", Key::a},         {"SpeedUp2", Key::s},
    {"Confirm", Key::space},     {"Cancel", Key::unknown},    {"Item1", Key::z},
    {"Item2", Key::x},           {"Item3", Key::c},           {"Item4", Key::v},
    {"Item5", Key::b},           {"Item6", Key::n},           {"Item7", Key::m},
    {"Pause", Key::escape},      {"Screenshot", Key::p},      {"WindowSwitch", Key::w},
    {"Clock", Key::t},           {"KeyboardControl", Key::k}, {"Minimize", Key::f11},
    {"ReleaseCursor", Key::f12},
}};

namespace {

// Relies on the four moves coming first in KeyAction.
bool IsMove(std::size_t action) { return action <= kaMoveDown; }

KeyBindings WithTables(const std::array<Key, kKeyActionCount>& keyOf) {
  KeyBindings b;
  b.keyOf = keyOf;
  b.actionOf.fill(kaNone);
  for (std::size_t a = 0; a < kKeyActionCount; ++a) {
    // Without this test an action with no key would claim the slot of Key::unknown.
    if (keyOf[a] != Key::unknown)
      b.actionOf[static_cast<std::size_t>(keyOf[a])] = static_cast<KeyAction>(a);
  }
  return b;
}

}  // namespace

bool IsKeypadDirection(Key key) {
  switch (key) {
    case Key::kp1:
    case Key::kp2:
    case Key::kp3:
    case Key::kp4:
    case Key::kp6:
    case Key::kp7:
    case Key::kp8:
    case Key::kp9:
      return true;
    default:
      return false;
  }
}

KeyBindings DefaultKeyBindings() {
  std::array<Key, kKeyActionCount> keys{};
  for (std::size_t a = 0; a < kKeyActionCount; ++a) keys[a] = kKeyActions[a].defaultKey;
  return WithTables(keys);
}

KeyBindings BindKeys(const std::array<Key, kKeyActionCount>& wanted, std::string& complaints) {
  std::array<Key, kKeyActionCount> keys = wanted;
  for (std::size_t a = 0; a < kKeyActionCount; ++a) {
    // After this, unknown remains only where the default itself is unknown, as for Cancel.
    if (keys[a] == Key::unknown) keys[a] = kKeyActions[a].defaultKey;
    // Only moving may use the keypad's direction keys, which always move.
    if (!IsMove(a) && IsKeypadDirection(keys[a])) {
      complaints += std::string("[Keys] ") + kKeyActions[a].name + "=" + KeyName(keys[a]) +
                    ": that key moves; " + kKeyActions[a].name + " keeps " +
                    KeyName(kKeyActions[a].defaultKey) + "\n";
      keys[a] = kKeyActions[a].defaultKey;
    }
  }
  // The defaults never clash, so each round puts one more action back on its default.
  for (bool clash = true; clash;) {
    // The scan starts over after each repair, since a restored default may be taken. With Item1=x
    // and Item3=z, Item1 first clashes with Item2 and returns to z; the next round sends Item3
    // back to c.
    clash = false;
    for (std::size_t later = 1; later < kKeyActionCount && !clash; ++later) {
      for (std::size_t earlier = 0; earlier < later && !clash; ++earlier) {
        if (keys[later] == Key::unknown || keys[earlier] != keys[later]) continue;
        clash = true;
        // The later action goes back to its default; if it has it already, the earlier one.
        const std::size_t moved = keys[later] != kKeyActions[later].defaultKey ? later : earlier;
        const std::size_t other = moved == later ? earlier : later;
        complaints += std::string("[Keys] ") + kKeyActions[moved].name + "=" +
                      KeyName(keys[moved]) + ": that key is " + kKeyActions[other].name + "'s; " +
                      kKeyActions[moved].name + " keeps " + KeyName(kKeyActions[moved].defaultKey) +
                      "\n";
        keys[moved] = kKeyActions[moved].defaultKey;
      }
    }
  }
  return WithTables(keys);
}
