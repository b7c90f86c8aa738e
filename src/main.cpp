// The game binary: reads the command line, picks the backend and runs the game.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/command_line.h"
#include "app/game_run.h"
#include "app/replay_check.h"
#include "app/replay_library.h"
#include "app/score_client.h"
#include "base/game_paths.h"
#include "base/player_files.h"
#include "base/system.h"
#include "editor/editor.h"
#include "platform/headless/headless_platform.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "settings/settings_file.h"
#include "version.h"

// The web page calls this when the player leaves it (another tab, a closed window): a page ends
// without the shutdown that writes block.ini. A watched recording plays with its own settings,
// so the page does not call it then; no other system calls it at all.
extern "C" void pelmarix_page_hidden() {
  if (app.displayReady && !app.startupFailed && !playerFiles.leaveUntouched) {
    SaveSettings(SettingsFilePath());
  }
}

int main(int argc, char** argv) {
  const std::vector<std::string> args = sys::Arguments(argc, argv);
  if (args.size() == 3 && args[0] == platform::kWarningBoxOption) {
    return platform::RunWarningBoxProcess(args[1], args[2]);
  }
  CommandLine cl;
  std::string error;
  if (!ParseCommandLine(args, cl, error)) {
    std::fprintf(stderr, "pelmarix: %s\n%s", error.c_str(), CommandLineHelp());
    return 2;
  }
  if (cl.help) {
    std::fputs(CommandLineHelp(), stdout);
    return 0;
  }
  if (cl.version) {
    std::puts("pelmarix " PELMARIX_VERSION);
    return 0;
  }
  // A name the editor cannot take is refused before any window opens.
  if (cl.edit && !cl.editChooser && !CheckEditorThemeName(cl.editTheme, error)) {
    std::fprintf(stderr, "pelmarix: %s\n", error.c_str());
    return 2;
  }

  if (cl.listReplays) {
    // Needs no display: only the layout decides where the folder is.
    app.appDir = sys::ProgramFolder();
    gamePaths = ResolveGamePaths(ReadPathEnvironment(app.appDir));
    const std::vector<ReplaySummary> kept = ListReplays(ReplayFolder());
    if (kept.empty()) {
      std::printf("No recordings are kept in %s yet.\n", ReplayFolder().c_str());
    } else {
      std::fputs(ReplayListText(kept).c_str(), stdout);
    }
    return 0;
  }

  if (!cl.submitPath.empty()) {
    // Needs no display either: block.ini says who the player is and where the server is.
    app.appDir = sys::ProgramFolder();
    gamePaths = ResolveGamePaths(ReadPathEnvironment(app.appDir));
    return SubmitCommand(cl.submitPath, cl.scoreServer);
  }

  std::string message;
  std::int32_t exitCode = 0;
  if (!cl.replayPath.empty() && cl.headless) {
    // The recording's check, the same one a score server makes.
    platform::HeadlessPlatform headless;
    const ReplayCheck check = CheckRecording(cl.replayPath, headless, {cl.run, cl.dumpStatePath});
    message = check.message;
    exitCode = check.exitCode;
  } else {
    std::unique_ptr<platform::Platform> backend;
    if (cl.headless) {
      backend = std::make_unique<platform::HeadlessPlatform>();
    } else {
      backend = std::make_unique<platform::SdlPlatform>();
    }
    exitCode = RunGame(cl, *backend, message);
  }
  if (!message.empty()) std::fprintf(stderr, "pelmarix: %s\n", message.c_str());
  return exitCode;
}
