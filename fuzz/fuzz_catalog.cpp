// The message catalog reader over arbitrary bytes: it never reads outside them, and whatever it
// keeps is sorted, valid UTF-8 and brings no conversion its source lacks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "base/translation.h"
#include "base/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<CatalogEntry> entries;
  std::size_t skipped = 0;
  std::string error;
  const bool ok =
      ParseMessageCatalog(std::span<const std::uint8_t>(data, size), entries, skipped, error);
  if (!ok && (!entries.empty() || error.empty())) std::abort();
  if (!std::is_sorted(entries.begin(), entries.end(),
                      [](const auto& a, const auto& b) { return a.source < b.source; })) {
    std::abort();
  }
  for (const CatalogEntry& e : entries) {
    if (e.source.empty() || e.translation.empty() || !IsValidUtf8(e.translation)) std::abort();
    if (std::count(e.source.begin(), e.source.end(), '%') !=
        std::count(e.translation.begin(), e.translation.end(), '%')) {
      std::abort();
    }
  }
  return 0;
}
