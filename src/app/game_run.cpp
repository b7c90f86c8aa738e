#include "app/game_run.h"

#include "app/app.h"
#include "app/events.h"
#include "app/frame_loop.h"
#include "app/game_commands.h"
#include "app/input_feed.h"
#include "app/replay_header.h"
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
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

std::int32_t RunGame(CommandLine& cl, platform::Platform& backend, std::string& message) {
  std::string error;
  const bool replaying = !cl.replayPath.empty();
  // Headless, a replay is the recording's check: it must run to the recording's end.
  const bool checking = replaying && cl.headless;
  ResetInputFeed();
  ReplayHeader header;
  if (replaying) {
    if (!LoadReplay(cl.replayPath, header, error) ||
        !CheckReplayVersion(header, cl.replayPath, error) || !CheckReplaySettings(header, error)) {
      message = error;
      return 2;
    }
    // The recording decides the seed and the game it starts.
    if (!ApplyReplayArguments(header, cl, error)) {
      message = error;
      return 2;
    }
    // The recording brings the record files it was played with; the player's stay untouched.
    playerFiles.leaveUntouched = true;
    playerFiles.replayedRecordFile = ReplayedRecordFile;
    // And block.ini as the recorded game read it.
    playerFiles.replayedSettingsFile = ReplayedSettingsFile;
  } else if (!cl.edit) {
    // A run that records notes block.ini from start-up on.
    playerFiles.noteSettingsFile = RecordSettingsFile;
  }
  if (cl.autoplay) SetAutoplay(AutoplayStep);
  if (!cl.inputScriptPath.empty() && !LoadInputScript(cl.inputScriptPath, error)) {
    message = error;
    return 2;
  }

  platform::SetCurrent(&backend);
  auto& p = platform::Current();

  // A second copy ends at once, before any window exists, with the exit code it always had; a
  // check that could not run has not passed.
  if (!p.AcquireInstanceLock("pelmarix_160_unique_mutex")) {
    message = "already running";
    return checking ? 1 : 0;
  }
  ChooseLanguage();
  // The theme files are found by now: a recording made with others is refused before any window.
  if (replaying && !CheckReplayData(header, DataFilesHash(), cl.replayPath, error)) {
    message = error;
    p.ReleaseInstanceLock();
    return 2;
  }
  // The window title is the game's name in the player's language.
  if (!p.CreateMainWindow(std::string(Translate("ぱるまり")))) {
    const std::string reason = p.WindowFailure();
    message = "cannot open the game window" + (reason.empty() ? "" : ": " + reason);
    p.ReleaseInstanceLock();
    return 1;
  }

  runOptions = cl.run;
  StartupOptions startup;
  startup.forceWindowMode = cl.window;
  startup.hasSeed = cl.hasSeed || replaying;
  startup.seed = replaying ? header.seed : cl.seed;
  if (!startup.hasSeed) {
    startup.seed = p.ClockSeed();
    startup.hasSeed = true;
  }
  if (cl.autoplay) StartAutoplay(cl.autoplayHuman ? apHuman : apMachine, startup.seed);

  FormCreate();
  DDDD1Init(startup);
  // No window manager gives a headless window the focus, and a replay ignores the real one;
  // without it every key would be ignored.
  if ((cl.headless || replaying) && !app.startupFailed) {
    SimulateWindowActivation(mainWindowEvents);
  }
  // A replay plays with the recorded settings but leaves the player's own in block.ini.
  const Settings playerSettings = settings;
  if (replaying) {
    ApplyReplaySettings(header);
    // Watched in the window: the sound the player's settings give, from the game's start.
    if (!cl.headless) {
      ReadSoundLevels(LoadIniFile(SettingsFilePath()));
      StartWatching(header.startFrame);
    }
  }
  std::int32_t exitCode = 0;
  if (!app.startupFailed) {
    // Every run but a replay (and the editor) records its games and keeps them; --record also
    // writes the whole session.
    if (!replaying && !cl.edit) {
      const ReplayHeader rec = MakeReplayHeader(startup.seed, cl);
      StartSessionRecording(rec);
      playerFiles.noteRecordFile = RecordRecordFile;
      StartGameRecording(ReplayFolder());
      if (!cl.recordPath.empty() && !StartRecording(cl.recordPath, rec, error)) {
        message = error;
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
    if (cl.editChooser) {
      OpenEditorChooser();
    } else if (cl.edit && !OpenEditor(cl.editTheme, error)) {
      message = error;
      exitCode = 2;
      RequestTermination();
    }
    RunMessageLoop();
  } else {
    exitCode = 1;
  }
  FinishGameRecording();
  if (replaying) settings = playerSettings;
  FormDestroy();
  if (!cl.dumpStatePath.empty()) {
    if (!WriteFileSafely(cl.dumpStatePath, DumpStateText(), error) && message.empty()) {
      message = error;
    }
  }
  DDDD1Destroy();
  p.ReleaseInstanceLock();
  if (replaying && exitCode == 0) {
    // Watched in the window, the player may end the watch early; the check may not.
    if (!ReplayMatched(cl.replayPath, checking, error)) {
      message = error;
      return 3;
    }
  }
  return exitCode;
}
