// --input scripts: any text is refused with a message naming its line, or read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/input_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResetInputFeed();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string error;
  if (!ReadInputScript(in, "fuzz.txt", error) && error.empty()) std::abort();
  ResetInputFeed();
  return 0;
}
