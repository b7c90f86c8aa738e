/*
 * Plays a recording through RunGame as a headless replay and turns the exit code into a verdict,
 * with the message RunGame left.
 */
#include "app/replay_check.h"

#include "app/command_line.h"
#include "app/game_run.h"

ReplayCheck CheckRecording(const std::string& path, platform::Platform& headless,
                           const ReplayCheckOptions& options) {
  CommandLine cl;
  cl.headless = true;
  cl.replayPath = path;
  cl.run = options.run;
  cl.dumpStatePath = options.dumpStatePath;
  ReplayCheck check;
  check.exitCode = RunGame(cl, headless, check.message);
  switch (check.exitCode) {
    case 0: check.verdict = rvExact; break;
    case 3: check.verdict = rvDiffers; break;
    case 2: check.verdict = rvRefused; break;
    // Code 1 and any code not listed above count as a failed start.
    default: check.verdict = rvFailed; break;
  }
  return check;
}
