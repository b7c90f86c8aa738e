#include "data/shift_jis.h"

#include "base/system.h"

// The conversion tables are the system's (iconv on Linux, the code page API on Windows); both
// treat bad bytes and characters without a Shift-JIS form alike, one '?' each.
std::string ShiftJisToUtf8(std::string_view text) {
  std::string out;
  sys::ShiftJisToUtf8(text, out);
  return out;
}

bool Utf8ToShiftJis(std::string_view text, std::string& out) {
  return sys::Utf8ToShiftJis(text, out);
}
