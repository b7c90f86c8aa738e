// Archive extraction as the game does it, from a stream (the theme file), not from memory.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "data/qda_archive.h"
#include "data/stage_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  try {
    ExtractFromStream(stream, kStageMemberName);
  } catch (const EQDAError&) {
  }
  return 0;
}
