// The byte-pair expander: the first two bytes give the expanded size, the rest is packed data.
// Whatever expands (up to a few kilobytes, to keep the runs fast) must also survive a trip
// through our encoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "data/byte_pair_encoder.h"
#include "data/qda_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t expandedSize = data[0] | (static_cast<std::uint32_t>(data[1]) << 8);
  try {
    const std::vector<std::uint8_t> out = ExpandBytePairs({data + 2, size - 2}, expandedSize);
    if (out.size() != expandedSize) std::abort();
    if (out.size() <= 4096) {
      const std::vector<std::uint8_t> packed = CompressBytePairs(out, 1024);
      if (ExpandBytePairs(packed, expandedSize) != out) std::abort();
    }
  } catch (const EQDAError&) {
  }
  return 0;
}
