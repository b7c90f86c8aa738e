// Every game played is kept. Each game is recorded in memory from its start (app/input_feed,
// in the compact form of app/recording_log) as a recording of its own: a start-up with --play
// of its theme (and stage), the random generator's state at the game's start as the seed, the
// play settings, block.ini and the record file as the game had last read them, then the game's
// frames numbered from 0. Between games nothing is kept in memory (unless --record writes the
// whole session). When a game ends (back to the menus, or the run ends mid-game) it is written
// to the replay folder. The last 20 games are kept, and a game that entered a record table is
// kept as long as its entry stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/input_feed.h"
#include "app/recording_log.h"
#include "app/replay_library.h"

// A place in a record table that a game entered.
struct RecordEntry {
  std::string table;  // "score", "time", "blocks"; per stage "s05score", "s05time"
  std::int32_t rank = 0;
  std::int32_t places = 10;
};

struct FinishedGame {
  ReplaySummary summary;
  std::vector<RecordEntry> entries;
};

struct GameRecorderState {
  bool active = false;
  std::string folder;  // the replay folder, with a trailing '/'
  bool inGame = false;
  bool inNameEntry = false;
  std::uint64_t startFrame = 0;
  // The game's own recording: its header, the file lines its start-up reads, and where its
  // frames begin in the session's recording (session frame base is its frame 0).
  ReplayHeader header;
  std::string fileReads;
  RecordingMark from;
  std::uint64_t base = 0;
  FinishedGame game;
  bool saveFailureReported = false;
  std::string lastFile;  // the plain file last written (tests)
};

extern GameRecorderState gameRecorder;

void ResetGameRecorder();
// Begins keeping games into folder; the session recording must run (StartSessionRecording).
void StartGameRecording(const std::string& folder);
// Called once a frame, after its state hash is recorded: notes a game's start, its record
// entries and its end, and writes it when it ends.
void WatchGameRecording();
// At the end of the run: a game still going is kept as far as it was played.
void FinishGameRecording();

// The file of the whole session recorded so far, for a game that began at startFrame and whose
// last frame is endFrame.
std::string GameReplayText(const ReplaySummary& summary, std::uint64_t startFrame,
                           std::uint64_t endFrame);
// The file of the game being recorded, whose last frame (of the session) is endFrame.
std::string KeptGameText(std::uint64_t endFrame);
// Writes the game among the plain games (stamp "YYYYMMDD-HHMMSS") and once per table it
// entered. False with error when a file could not be written.
bool KeepFinishedGame(const std::string& folder, const std::string& stamp, const FinishedGame& game,
                      const std::string& text, std::string& error);

// Feeds h the bytes of the game's state text (GameStateText) without building it: the hash of
// every recorded frame, so it takes no allocation.
std::uint64_t HashGameState(std::uint64_t h);

// True in the scenes of a game started from the theme or stage select (the options screen when
// the pause opened it): where the recorder and the score server count a game as going on.
bool SceneIsInGame();
