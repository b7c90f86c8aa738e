// Conversions between the Japanese code page of theme texts (Shift-JIS, Windows code page 932)
// and UTF-8, which the system text renderer and our sources use.
#pragma once

#include <string>
#include <string_view>

// Bytes that are not valid Shift-JIS become '?'.
std::string ShiftJisToUtf8(std::string_view text);
// False (with out holding what could be converted) when some character has no Shift-JIS form.
bool Utf8ToShiftJis(std::string_view text, std::string& out);
