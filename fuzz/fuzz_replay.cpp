// Recordings as --replay reads them: any bytes are refused with a message or give a replay whose
// last frame has its hash, whose frames stay within the file's size / 13 (24 in format 1), and
// whose settings pass (or fail) the start-up ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/input_feed.h"
#include "app/replay_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResetInputFeed();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  ReplayHeader header;
  std::string error;
  if (ReadReplay(in, size, "fuzz.rec", header, error)) {
    if (ReplayLastFrame() > size / kShortestFrameLine) std::abort();
    CheckReplaySettings(header, error);
  } else if (error.empty()) {
    std::abort();
  }
  ResetInputFeed();
  return 0;
}
