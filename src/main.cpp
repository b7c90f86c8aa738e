// The game binary: reads the command line, picks the backend and runs the game.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/command_line.h"
#include "app/events.h"
#include "app/frame_loop.h"
#include "app/game_commands.h"
#include "app/input_feed.h"
#include "app/replay_header.h"
#include "app/replay_library.h"
#include "app/replay_recorder.h"
#include "app/replay_watch.h"
#include "app/startup.h"
#include "app/state_text.h"
#include "base/game_paths.h"
#include "base/player_files.h"
#include "base/random.h"
#include "base/safe_file.h"
#include "base/translation.h"
#include "editor/editor.h"
#include "game/autoplay.h"
#include "platform/headless/headless_platform.h"
#include "platform/platform.h"
#include "platform/program_directory.h"
#include "platform/sdl/sdl_platform.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "version.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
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

  if (cl.listReplays) {
    // Needs no display: only the layout decides where the folder is.
    app.appDir = platform::ExecutableDirectory();
    gamePaths = ResolveGamePaths(ReadPathEnvironment(app.appDir));
    const std::vector<ReplaySummary> kept = ListReplays(ReplayFolder());
    if (kept.empty()) {
      std::printf("No recordings are kept in %s yet.\n", ReplayFolder().c_str());
    } else {
      std::fputs(ReplayListText(kept).c_str(), stdout);
    }
    return 0;
  }

  ReplayHeader header;
  if (!cl.replayPath.empty()) {
    if (!LoadReplay(cl.replayPath, header, error) ||
        !CheckReplayVersion(header, cl.replayPath, error) || !CheckReplaySettings(header, error)) {
      std::fprintf(stderr, "pelmarix: %s\n", error.c_str());
      return 2;
    }
    // The recording decides the seed and the game it starts.
    if (!ApplyReplayArguments(header, cl, error)) {
      std::fprintf(stderr, "pelmarix: %s\n", error.c_str());
      return 2;
    }
    // The recording brings the record files it was played with; the player's stay untouched.
    playerFiles.leaveUntouched = true;
    playerFiles.replayedRecordFile = ReplayedRecordFile;
    // And block.ini as the recorded game read it.
    playerFiles.replayedSettingsFile = ReplayedSettingsFile;
  } else if (cl.editTheme.empty()) {
    // A run that records notes block.ini from start-up on.
    playerFiles.noteSettingsFile = RecordSettingsFile;
  }
  if (cl.autoplay) SetAutoplay(AutoplayStep);
  if (!cl.inputScriptPath.empty() && !LoadInputScript(cl.inputScriptPath, error)) {
    std::fprintf(stderr, "pelmarix: %s\n", error.c_str());
    return 2;
  }

  std::unique_ptr<platform::Platform> backend;
  if (cl.headless) {
    backend = std::make_unique<platform::HeadlessPlatform>();
  } else {
    backend = std::make_unique<platform::SdlPlatform>();
  }
  platform::SetCurrent(backend.get());
  auto& p = platform::Current();

  // A second copy ends at once, before any window exists, with the exit code it always had.
  if (!p.AcquireInstanceLock("pelmarix_160_unique_mutex")) {
    std::fprintf(stderr, "pelmarix: already running\n");
    return 0;
  }
  ChooseLanguage();
  // The theme files are found by now: a recording made with others is refused before any window.
  if (!cl.replayPath.empty() && !CheckReplayData(header, DataFilesHash(), cl.replayPath, error)) {
    std::fprintf(stderr, "pelmarix: %s\n", error.c_str());
    p.ReleaseInstanceLock();
    return 2;
  }
  // The window title stays the game's own name in every language.
  if (!p.CreateMainWindow("ぱるまり")) {
    const std::string reason = p.WindowFailure();
    std::fprintf(stderr, "pelmarix: cannot open the game window%s%s\n", reason.empty() ? "" : ": ",
                 reason.c_str());
    p.ReleaseInstanceLock();
    return 1;
  }

  runOptions = cl.run;
  StartupOptions startup;
  startup.forceWindowMode = cl.window;
  startup.hasSeed = cl.hasSeed || !cl.replayPath.empty();
  startup.seed = cl.replayPath.empty() ? cl.seed : header.seed;
  if (!startup.hasSeed) {
    startup.seed = p.ClockSeed();
    startup.hasSeed = true;
  }
  if (cl.autoplay) StartAutoplay(cl.autoplayHuman ? apHuman : apMachine, startup.seed);

  FormCreate();
  DDDD1Init(startup);
  // No window manager gives a headless window the focus, and a replay ignores the real one;
  // without it every key would be ignored.
  if ((cl.headless || !cl.replayPath.empty()) && !app.startupFailed) {
    SimulateWindowActivation(mainWindowEvents);
  }
  // A replay plays with the recorded settings but leaves the player's own in block.ini.
  const Settings playerSettings = settings;
  if (!cl.replayPath.empty()) {
    ApplyReplaySettings(header);
    // Watched in the window: the sound the player's settings give, from the game's start.
    if (!cl.headless) {
      ReadSoundLevels(LoadIniFile(SettingsFilePath()));
      StartWatching(header.startFrame);
    }
  }
  int exitCode = 0;
  if (!app.startupFailed) {
    // Every run but a replay (and the editor) records its games and keeps them; --record also
    // writes the whole session.
    if (cl.replayPath.empty() && cl.editTheme.empty()) {
      const ReplayHeader rec = MakeReplayHeader(startup.seed, cl);
      StartSessionRecording(rec);
      playerFiles.noteRecordFile = RecordRecordFile;
      StartGameRecording(ReplayFolder());
      if (!cl.recordPath.empty() && !StartRecording(cl.recordPath, rec, error)) {
        std::fprintf(stderr, "pelmarix: %s\n", error.c_str());
        exitCode = 2;
        RequestTermination();
      }
    }
    if (!cl.playTheme.empty()) {
      if (!StartCommandLineGame(cl.playTheme, cl.playStage)) {
        exitCode = 2;
        RequestTermination();
      }
      // The game begins with the generator as seeded, whatever starting it drew (music and
      // wallpaper may be chosen at random): a game kept from the menus starts up this way, with
      // the generator's state at its start as the seed.
      SeedRandom(startup.seed);
    }
    if (!cl.editTheme.empty() && !OpenEditor(cl.editTheme, error)) {
      std::fprintf(stderr, "pelmarix: %s\n", error.c_str());
      exitCode = 2;
      RequestTermination();
    }
    RunMessageLoop();
  } else {
    exitCode = 1;
  }
  FinishGameRecording();
  if (!cl.replayPath.empty()) settings = playerSettings;
  FormDestroy();
  if (!cl.dumpStatePath.empty()) {
    if (!WriteFileSafely(cl.dumpStatePath, DumpStateText(), error)) {
      std::fprintf(stderr, "pelmarix: %s\n", error.c_str());
    }
  }
  DDDD1Destroy();
  p.ReleaseInstanceLock();
  if (!cl.replayPath.empty() && ReplayMismatchFrame() >= 0) {
    std::fprintf(stderr, "pelmarix: replay %s differs at frame %lld\n", cl.replayPath.c_str(),
                 static_cast<long long>(ReplayMismatchFrame()));
    return 3;
  }
  return exitCode;
}
