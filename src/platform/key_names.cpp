/*
 * Translates between key values and their names through one constant table, searched from the top
 * in both directions. KeyFromName compares text without regard to case and then tries two extra
 * spellings, while KeyName hands back the table's own string literal, so its pointer stays valid
 * for the whole run. No state changes between calls, and a name that KeyName takes from the table
 * reads back as the same key.
 */
#include "platform/key_names.h"

#include <cctype>

namespace platform {

namespace {

struct KeyNameEntry {
  Key key;
  const char* name;
};

// A key added to the enum needs a row here, or it prints as "Unknown" and cannot be named in text.
// Names must differ by more than case, because the first match wins.
constexpr KeyNameEntry kKeyNames[] = {
    {Key::a, "A"}, {Key::b, "B"}, {Key::c, "C"}, {Key::d, "D"}, {Key::e, "E"}, {Key::f, "F"},
    {Key::g, "G"}, {Key::h, "H"}, {Key::i, "I"}, {Key::j, "J"}, {Key::k, "K"}, {Key::l, "L"},
    {Key::m, "M"}, {Key::n, "N"}, {Key::o, "O"}, {Key::p, "P"}, {Key::q, "Q"}, {Key::r, "R"},
    {Key::s, "S"}, {Key::t, "T"}, {Key::u, "U"}, {Key::v, "V"}, {Key::w, "W"}, {Key::x, "X"},
    {Key::y, "Y"}, {Key::z, "Z"},
    {Key::digit1, "1"}, {Key::digit2, "2"}, {Key::digit3, "3"}, {Key::digit4, "4"},
    {Key::digit5, "5"}, {Key::digit6, "6"}, {Key::digit7, "7"}, {Key::digit8, "8"},
    {Key::digit9, "9"}, {Key::digit0, "0"},
    {Key::enter, "Return"}, {Key::escape, "Escape"}, {Key::backspace, "Backspace"},
    {Key::tab, "Tab"}, {Key::space, "Space"}, {Key::minus, "-"}, {Key::equals, "="},
    {Key::leftBracket, "["}, {Key::rightBracket, "]"}, {Key::backslash, "\\"},
    {Key::semicolon, ";"}, {Key::apostrophe, "'"}, {Key::grave, "`"}, {Key::comma, ","},
    {Key::period, "."}, {Key::slash, "/"},
    {Key::f1, "F1"}, {Key::f2, "F2"}, {Key::f3, "F3"}, {Key::f4, "F4"}, {Key::f5, "F5"},
    {Key::f6, "F6"}, {Key::f7, "F7"}, {Key::f8, "F8"}, {Key::f9, "F9"}, {Key::f10, "F10"},
    {Key::f11, "F11"}, {Key::f12, "F12"},
    {Key::insert, "Insert"}, {Key::home, "Home"}, {Key::pageUp, "PageUp"},
    {Key::deleteKey, "Delete"}, {Key::end, "End"}, {Key::pageDown, "PageDown"},
    {Key::right, "Right"}, {Key::left, "Left"}, {Key::down, "Down"}, {Key::up, "Up"},
    {Key::kpDivide, "Keypad /"}, {Key::kpMultiply, "Keypad *"}, {Key::kpMinus, "Keypad -"},
    {Key::kpPlus, "Keypad +"}, {Key::kpEnter, "Keypad Enter"},
    {Key::kp1, "Keypad 1"}, {Key::kp2, "Keypad 2"}, {Key::kp3, "Keypad 3"},
    {Key::kp4, "Keypad 4"}, {Key::kp5, "Keypad 5"}, {Key::kp6, "Keypad 6"},
    {Key::kp7, "Keypad 7"}, {Key::kp8, "Keypad 8"}, {Key::kp9, "Keypad 9"},
    {Key::kp0, "Keypad 0"}, {Key::kpPeriod, "Keypad ."},
    {Key::leftCtrl, "Left Ctrl"}, {Key::leftShift, "Left Shift"}, {Key::leftAlt, "Left Alt"},
    {Key::rightCtrl, "Right Ctrl"}, {Key::rightShift, "Right Shift"},
    {Key::rightAlt, "Right Alt"},
};

// The casts matter: std::tower functions such as std::tolower are undefined for negative values,
// which a plain char above 0x7F can be.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

Key KeyFromName(std::string_view name) {
  for (const auto& entry : kKeyNames) {
    if (SameLetters(entry.name, name)) return entry.key;
  }
  // Whole names are compared, so "Enter" does not match "Keypad Enter" in the table and reaches
  // this alias for "Return".
  if (SameLetters("Enter", name)) return Key::enter;
  if (SameLetters("Esc", name)) return Key::escape;
  return Key::unknown;
}

const char* KeyName(Key key) {
  for (const auto& entry : kKeyNames) {
    if (entry.key == key) return entry.name;
  }
  return "Unknown";
}

}  // namespace platform
