// Recordings as --replay reads them: any bytes are refused with a message or give a replay whose
// frames stay within the file's size / 13 (24 in format 1), every one of them from 0 to the end
// frame with its hash (a check running them all compares as many hashes as there are frames),
// and whose settings pass (or fail) the start-up ranges.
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
    // The check's own count: a frame without its hash would leave the run short of the end.
    for (std::uint64_t frame = 0; frame <= ReplayLastFrame(); ++frame) CheckFrameHash(frame, 0);
    if (!ReplayMatched("fuzz.rec", true, error) && ReplayMismatchFrame() < 0) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  ResetInputFeed();
  return 0;
}
