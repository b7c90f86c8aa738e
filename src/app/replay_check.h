// The check a kept game or a record game passes before its score is believed: the recording is
// read whole (a damaged or tampered one is refused), then played headless from start-up to its
// last frame, the game's state hash compared with every hash the recording holds. --replay
// with --headless is this check; a score server calls it the same way.
#pragma once

#include <cstdint>
#include <string>

#include "app/frame_loop.h"
#include "platform/platform.h"

enum ReplayVerdict : std::uint8_t {
  rvExact,    // replayed exactly: every frame to the last one ran and matched
  rvRefused,  // not a recording this game can check (damaged, tampered, other version or data)
  rvDiffers,  // the game played from it differs, or stops before the recording's end
  rvFailed,   // the game itself could not start
};

struct ReplayCheck {
  ReplayVerdict verdict = rvRefused;
  std::string message;  // one line saying why; empty when exact
  std::int32_t exitCode = 2;  // 0, 2, 3 or 1, as the verdict
};

struct ReplayCheckOptions {
  RunOptions run;             // frame dumps; --frames cuts the check short (it then differs)
  std::string dumpStatePath;  // --dump-state
};

// headless is the backend the check runs on (platform::HeadlessPlatform): nothing is shown,
// played or waited for, and no file of the player's is written.
ReplayCheck CheckRecording(const std::string& path, platform::Platform& headless,
                           const ReplayCheckOptions& options = {});
