/*
 * Cuts single games out of the running session recording and hands each one over to be kept. Once
 * a frame the watcher compares the current scene with the recorder's flags: entering a game sets
 * up a header and a starting mark, leaving the name entry notes the table places, and leaving the
 * game builds the text and writes it. Outside games the recorded frames are dropped. All of this
 * shares one global state, which must be started before the watcher does anything. The state hash
 * at the end is separate from it and reads the game alone.
 */
#include "app/replay_recorder.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "app/app.h"
#include "app/input_feed.h"
#include "app/replay_header.h"
#include "app/score_client.h"
#include "base/game_paths.h"
#include "base/random.h"
#include "base/system.h"
#include "data/records.h"
#include "data/themes.h"
#include "game/game_mode.h"
#include "game/state.h"
#include "settings/settings.h"

GameRecorderState gameRecorder;

namespace {

// One FNV-1a step per byte. The running hash goes in and comes out, so feeding "ab" equals feeding
// "a" and then "b". The unsigned cast matters: a negative char would otherwise be sign-extended
// and flip the upper bits.
std::uint64_t FeedBytes(std::uint64_t h, std::string_view bytes) {
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

// The longest value, "-2147483648", has 11 characters, so to_chars cannot run out of room.
std::uint64_t FeedNumber(std::uint64_t h, std::int32_t value) {
  // to_chars writes what std::to_string does, without a locale or an allocation.
  std::array<char, 16> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  return FeedBytes(h,
                   std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

std::uint64_t FeedLine(std::uint64_t h, std::string_view name, std::int32_t value) {
  h = FeedBytes(h, name);
  h = FeedBytes(h, "=");
  h = FeedNumber(h, value);
  return FeedBytes(h, "\n");
}


// An index outside the theme list yields "none" instead of reading past the array.
std::string ChosenThemeName() {
  if (themes.themeIndex < 0 || themes.themeIndex >= kMaxThemes) return "none";
  return ThemeName(themes.themeList[static_cast<std::size_t>(themes.themeIndex)].fileName);
}

// The entries the name entry has just made.
void NoteRecordEntries() {
  std::vector<RecordEntry>& entries = gameRecorder.game.entries;
  if (gameMode == modeNormalGame) {
    const std::array<std::pair<const char*, std::int32_t>, 3> ranks{
        {{"score", game.scoreRank}, {"time", game.timeRank}, {"blocks", game.blockRank}}};
    // A rank outside the table means the game did not enter it, so one game can add from none to
    // three entries here.
    for (const auto& [table, rank] : ranks) {
      if (rank >= 0 && rank < kRankingPlaces) entries.push_back({table, rank, kRankingPlaces});
    }
    return;
  }
  // Stage records have one place each, so a new one is rank 0 of 1 and replaces the file before
  // it. Stage index 4 gives "s05score" and "s05time".
  std::array<char, 16> stage{};
  std::snprintf(stage.data(), stage.size(), "s%02d", static_cast<int>(game.stageIndex + 1));
  if (game.newScoreRecord) entries.push_back({std::string(stage.data()) + "score", 0, 1});
  if (game.newTimeRecord) entries.push_back({std::string(stage.data()) + "time", 0, 1});
}

// Local date of the listing and stamp of the file name.
void Now(std::string& date, std::string& stamp) {
  // Both strings stay as the caller set them when the local time cannot be had.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  std::array<char, 32> text{};
  if (!sys::LocalTime(now, local)) return;
  if (std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &local) != 0) date = text.data();
  if (std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local) != 0) stamp = text.data();
}

void KeepGame(std::uint64_t endFrame) {
  gameRecorder.inGame = false;
  gameRecorder.inNameEntry = false;
  // Stands in the file name if the clock gives no local time.
  std::string stamp = "00000000-000000";
  // Must come before the text is built, because the summary line in its header carries this date.
  Now(gameRecorder.game.summary.date, stamp);
  const std::string text = KeptGameText(endFrame);
  std::string error;
  MakeFolder(gameRecorder.folder);  // private to the player in the installed layout
  // A record game goes to the score server too, when the player asked for it.
  if (!gameRecorder.game.entries.empty()) SubmitRecordGameInBackground(text);
  if (!KeepFinishedGame(gameRecorder.folder, stamp, gameRecorder.game, text, error) &&
      !gameRecorder.saveFailureReported) {
    gameRecorder.saveFailureReported = true;  // once a run: every later game would fail alike
    std::fprintf(stderr, "pelmarix: the game was not kept in %s (%s)\n",
                 gameRecorder.folder.c_str(), error.c_str());
  }
}

}  // namespace

// The game scenes of a game started from the theme or stage select; the options screen counts
// when the pause opened it.
bool SceneIsInGame() {
  if (gameMode != modeNormalGame && gameMode != modeStageSelect) return false;
  switch (app.sceneId) {
    case scStageIntro:
    case scPlay:
    case scServe:
    case scPause:
    case scMiss:
    case scResult:
    case scStageClear:
    case scRetry:
    case scNameEntry:
    case scScatter:
    case scOptions:
      return true;
    default:
      return false;
  }
}

void ResetGameRecorder() { gameRecorder = GameRecorderState{}; }

void StartGameRecording(const std::string& folder) {
  gameRecorder = GameRecorderState{};
  gameRecorder.active = true;
  gameRecorder.folder = folder;
}

void WatchGameRecording() {
  // Frames come from the session recording, so without one there is nothing to cut a game from.
  if (!gameRecorder.active || !IsRecording()) return;
  const bool inGame = SceneIsInGame();
  if (inGame && !gameRecorder.inGame) {
    gameRecorder.inGame = true;
    gameRecorder.startFrame = app.frameNumber;
    gameRecorder.header = RecordingHeader();
    gameRecorder.fileReads.clear();
    if (app.frameNumber == 0) {
      // Begun by the command line (--play) before the first frame: the session is the game.
      gameRecorder.from = RecordingMark{};
      gameRecorder.base = 0;
    } else {
      // Begun at the end of this frame: its recording starts up as --play does and plays on from
      // the next frame, in the state the game had here.
      ForgetRecordedFrames();
      // Marked after the old frames are dropped, so the mark points to where the game's first
      // frame will be added.
      gameRecorder.from = RecordedFramesEnd();
      // A game noticed at session frame 100 has base 101: session frame 101 becomes its frame 0.
      gameRecorder.base = app.frameNumber + 1;
      std::string play = ChosenThemeName();
      if (gameMode == modeStageSelect) play += ":" + std::to_string(game.stageIndex + 1);
      // These replace the session's own values in the copied header, since the kept game starts
      // from this moment and not from the session's start.
      gameRecorder.header.seed = RandomSeedState();
      gameRecorder.header.arguments = {"--play", play};
      gameRecorder.header.settingsText = PlaySettingsText();
      AppendGameStartLines(gameRecorder.fileReads);
    }
    gameRecorder.game = FinishedGame{};
    gameRecorder.game.summary.theme = ChosenThemeName();
    gameRecorder.game.summary.variant = ReplayVariantName(settings.easyMode, settings.reverseMode);
    gameRecorder.game.summary.mode = gameMode == modeStageSelect
                                         ? "stage " + std::to_string(game.stageIndex + 1)
                                         : "normal game";
  }
  // Menu frames belong to no game; dropping them each frame keeps them from piling up.
  if (!gameRecorder.inGame) {
    ForgetRecordedFrames();
    return;
  }
  const bool naming = app.sceneId == scNameEntry;
  // Entries are noted on the first frame after the name entry. This has to stand before the end
  // check below, because the name entry may lead straight out of the game and the entries decide
  // which record files are written.
  if (gameRecorder.inNameEntry && !naming) NoteRecordEntries();
  gameRecorder.inNameEntry = naming;
  if (!inGame) {
    KeepGame(app.frameNumber);
    ForgetRecordedFrames();
    return;
  }
  // Refreshed on each frame in the game and skipped on the one that leaves it, so the summary
  // keeps the last values seen in play even if the menus reset them.
  gameRecorder.game.summary.score = game.score;
  gameRecorder.game.summary.playTimeMs = game.playTimeMs;
}

void FinishGameRecording() {
  // With frame number 0 there is no earlier frame to end on, and the subtraction below would wrap.
  if (!gameRecorder.active || !gameRecorder.inGame || app.frameNumber == 0) return;
  KeepGame(app.frameNumber - 1);
}

// Uses the session's header and an empty mark with base 0, so the frames keep their session
// numbers and startFrame tells where the game begins among them.
std::string GameReplayText(const ReplaySummary& summary, std::uint64_t startFrame,
                           std::uint64_t endFrame) {
  const std::string extra =
      ReplaySummaryLine(summary) + "\nstart " + std::to_string(startFrame) + "\n";
  std::string text = ReplayHeaderText(RecordingHeader(), extra);
  AppendRecordedFrames({}, 0, text);
  text += "end " + std::to_string(endFrame) + "\n";
  return text;
}

// Frame numbers are written relative to base. With base 101 and endFrame 350 the last line is "end
// 249". If the run stops before the game has a frame of its own, endFrame is below base and 0 is
// written instead of a wrapped number.
std::string KeptGameText(std::uint64_t endFrame) {
  const std::uint64_t base = gameRecorder.base;
  const std::uint64_t start = base == 0 ? gameRecorder.startFrame : 0;
  const std::string extra =
      ReplaySummaryLine(gameRecorder.game.summary) + "\nstart " + std::to_string(start) + "\n";
  std::string text = ReplayHeaderText(gameRecorder.header, extra);
  // Stands between header and frames; it is empty for a game begun at frame 0.
  text += gameRecorder.fileReads;
  AppendRecordedFrames(gameRecorder.from, base, text);
  text += "end " + std::to_string(endFrame >= base ? endFrame - base : 0) + "\n";
  return text;
}

bool KeepFinishedGame(const std::string& folder, const std::string& stamp, const FinishedGame& game,
                      const std::string& text, std::string& error) {
  const std::string name = KeepPlainGame(folder, stamp, game.summary, text, error);
  bool kept = !name.empty();
  if (kept) gameRecorder.lastFile = folder + name;
  for (const RecordEntry& entry : game.entries) {
    // The call stands left of && so that it runs even after an earlier failure: each table still
    // gets its copy, and one failed write makes the result false.
    kept = KeepRecordGame(folder, game.summary.theme, game.summary.variant, entry.table, entry.rank,
                          entry.places, text, error) &&
           kept;
  }
  return kept;
}

// Names, order and separators are all part of the hash. Changing any of them gives the same state
// another hash, so the hashes in existing recordings would no longer agree.
std::uint64_t HashGameState(std::uint64_t h) {
  h = FeedLine(h, "score", game.score);
  h = FeedLine(h, "lives", game.lives);
  h = FeedLine(h, "stageIndex", game.stageIndex);
  h = FeedLine(h, "blocksRemaining", game.blocksRemaining);
  h = FeedLine(h, "blocksBroken", game.blocksBroken);
  h = FeedLine(h, "playTimeMs", game.playTimeMs);
  h = FeedLine(h, "maxHit", game.maxHit);
  h = FeedLine(h, "ballPower", game.ballPower);
  h = FeedLine(h, "paddleHalf", game.paddleHalf);
  h = FeedBytes(h, "itemStock=");
  // Commas go between the counts and not after the last; stocks of 2, 0 and 1 would be fed as
  // "itemStock=2,0,1".
  for (std::int32_t k = 0; k < kItemKinds; ++k) {
    if (k > 0) h = FeedBytes(h, ",");
    h = FeedNumber(h, game.itemStock[static_cast<std::size_t>(k)]);
  }
  h = FeedBytes(h, "\n");
  return FeedLine(h, "collisionPassLimit", game.collisionPassLimitFrames);
}
