// The stage comment rules, the Shift-JIS conversion and the UTF-8 cleaning of English comments
// over arbitrary file bytes; the first byte picks the stage.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "data/shift_jis.h"
#include "data/stage_comments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto lines = SelectCommentLines(text, data[0] % 17);
  if (lines.size() > kMaxCommentLines) std::abort();
  for (const std::string& line : lines) {
    const std::string utf8 = ShiftJisToUtf8(line);
    std::string back;
    Utf8ToShiftJis(utf8, back);
    if (!IsValidUtf8(CleanUtf8(line))) std::abort();
  }
  return 0;
}
