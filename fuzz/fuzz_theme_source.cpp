// The theme source parser used by themepack; whatever parses must format and parse back to the
// same member.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/theme_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto theme = std::make_unique<ThemeSource>();
  const auto back = std::make_unique<ThemeSource>();
  std::vector<std::string> errors;
  if (!ParseThemeSource(text, *theme, errors)) return 0;
  if (!ParseThemeSource(FormatThemeSource(*theme), *back, errors)) std::abort();
  if (back->image != theme->image) std::abort();
  return 0;
}
