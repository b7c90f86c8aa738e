// The names of the physical keys, as SDL names them ("A", "Space", "Return", "Escape", "Left",
// "Keypad 8", "F11", ...): used by input scripts and by the [Keys] section of block.ini.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace platform {

// Case-insensitive; "Enter" and "Esc" are accepted too. Key::unknown for any other text.
Key KeyFromName(std::string_view name);
// "Unknown" for Key::unknown.
const char* KeyName(Key key);

}  // namespace platform
