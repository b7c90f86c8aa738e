// Checks on UTF-8 text that comes from files (translations, English stage comments) before it
// reaches the system text renderer.
#pragma once

#include <string>
#include <string_view>

// True when every byte belongs to a well-formed UTF-8 character (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);
// The text with each byte that does not start a well-formed character replaced by '?'.
std::string CleanUtf8(std::string_view text);
