/*
 * Replays a recording in a forked child and turns what the game reached into a verdict.
 * VerifyRecording writes the bytes into a temporary folder, forks, and reads the child's answer
 * from a pipe until it ends or the deadline passes. In the child, RunCheck sets the limits and
 * plays the recording while Watch keeps a GameSeen up to date, then sends the result as text
 * lines. The parent picks these apart with Field and TextField, and TablesOf derives the table
 * entries. Trouble in setting up the check gives retry, while a replay that fails, hangs or
 * differs is refused.
 */
#include "server/verify.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/frame_loop.h"
#include "app/replay_check.h"
#include "app/replay_library.h"
#include "app/replay_recorder.h"
#include "data/records.h"
#include "data/themes.h"
#include "game/game_mode.h"
#include "game/scene.h"
#include "game/state.h"
#include "platform/headless/headless_platform.h"
#include "settings/settings.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves a huge range of addresses for its shadow memory, so a build with it
// could not run under the address space limit in RunCheck. This macro leaves that limit out.
#define PELMARIX_SCORES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMARIX_SCORES_ASAN 1
#endif
#endif

namespace {

namespace fs = std::filesystem;

// A pipe may take only part of the bytes, so the loop goes on with the rest. A signal that
// interrupts the write is no failure.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// What the check saw of the game being played.
struct GameSeen {
  std::int32_t games = 0;  // games started in the recording
  bool inGame = false;
  std::uint8_t mode = 0;
  std::string theme, variant;
  std::int32_t score = 0, timeMs = 0, blocks = 0, stage = 0;
  bool cleared = false;
  std::uint64_t play = 0xcbf29ce484222325ull;  // the game's state hashes, folded (FNV-1a)
};


// Called again and again while the recording plays. The step from not playing to playing starts a
// fresh record, each later call in play overwrites the figures, and calls outside play leave them
// as they last stood.
void Watch(GameSeen& seen) {
  const bool inGame = SceneIsInGame();
  if (inGame && !seen.inGame) {
    // A new game: only the last one of the recording counts.
    const std::int32_t games = seen.games + 1;
    // Clearing the whole record also puts the play hash back to its starting value and cleared to
    // false, so nothing of an earlier game reaches the result. Only the count of games is carried
    // over.
    seen = GameSeen{};
    seen.games = games;
    seen.mode = gameMode;
    const TImportFile* theme = ChosenTheme();
    seen.theme = theme != nullptr ? ThemeName(theme->fileName) : std::string();
    seen.variant = ReplayVariantName(settings.easyMode, settings.reverseMode);
  }
  seen.inGame = inGame;
  if (!inGame) return;
  const std::uint64_t state = StateHash();
  // The eight bytes go in lowest first, by shifts, so the result does not depend on the machine's
  // byte order. Each call in play folds in one state, which makes the order and number of states
  // part of the hash.
  for (std::int32_t k = 0; k < 8; ++k) {
    seen.play = (seen.play ^ ((state >> (8 * k)) & 0xff)) * 0x100000001b3ull;
  }
  seen.score = game.score;
  seen.timeMs = game.playTimeMs;
  seen.blocks = game.blocksBroken;
  if (seen.mode == modeNormalGame) {
    // The result flow counts a cleared theme as stage kAllStagesCleared before the scatter.
    if (game.stageIndex == kAllStagesCleared) {
      // The stage is left alone here: kAllStagesCleared is no stage to report, so the last real
      // one stays.
      seen.cleared = true;
    } else {
      seen.stage = game.stageIndex + 1;
    }
  } else {
    // stageIndex counts from 0 and the reported stage from 1: index 4 is stage 5. A single stage
    // is cleared when no blocks remain, and cleared then stays set until another game starts.
    seen.stage = game.stageIndex + 1;
    if (game.blocksRemaining == 0) seen.cleared = true;
  }
}

// The child: plays the recording and writes what it found as "key=value" lines.
[[noreturn]] void RunCheck(const std::string& folder, const std::string& path,
                           const VerifyLimits& limits, int out) {
  // A worker killed mid-check takes its check with it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // No player's folder is read: the check sees only the shipped game.
  for (const char* name :
       {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    ::setenv(name, folder.c_str(), 1);
  }
  // Processor time, as a second bound beside the parent's deadline on elapsed time. With 120
  // seconds the child gets SIGXCPU at 121 and, should it live on, SIGKILL at 122.
  rlimit cpu{static_cast<rlim_t>(limits.seconds) + 1, static_cast<rlim_t>(limits.seconds) + 2};
  ::setrlimit(RLIMIT_CPU, &cpu);
#ifndef PELMARIX_SCORES_ASAN
  // A limit of 0 or less means no limit. Otherwise allocations beyond it fail inside the child,
  // and the worker's own memory is not bounded by it.
  if (limits.memoryBytes > 0) {
    rlimit memory{static_cast<rlim_t>(limits.memoryBytes), static_cast<rlim_t>(limits.memoryBytes)};
    ::setrlimit(RLIMIT_AS, &memory);
  }
#endif
  // The game's own messages (a missing sound, say) stay out of the server's log.
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) {
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
  }

  // The game is read as it is played, as the game's own recorder reads it: the last game of
  // the recording (a kept game holds its session from start-up) as it stood at its last frame
  // in play, before the menus took over the state.
  GameSeen seen;
  platform::HeadlessPlatform headless;
  headless.SetProgramDirectory(limits.gameDir);
  // Must be in place before CheckRecording, which does the playing. The observer holds a reference
  // to seen, so seen has to outlive the platform.
  headless.SetMessageObserver([&seen] { Watch(seen); });
  const ReplayCheck check = CheckRecording(path, headless);
  std::ostringstream text;
  text << "exit=" << check.exitCode << '\n';
  text << "message=" << check.message << '\n';
  // The exit and message lines are sent in any case, the game lines only for an exact replay that
  // held a game. When they are missing after exit=0, the parent's Field calls clear ok and the
  // recording is refused.
  if (check.verdict == rvExact && seen.games > 0) {
    text << "theme=" << seen.theme << '\n';
    text << "variant=" << seen.variant << '\n';
    text << "gameMode=" << static_cast<int>(seen.mode) << '\n';
    text << "score=" << seen.score << '\n';
    text << "timeMs=" << seen.timeMs << '\n';
    text << "blocks=" << seen.blocks << '\n';
    text << "stage=" << seen.stage << '\n';
    text << "cleared=" << (seen.cleared ? 1 : 0) << '\n';
    text << "play=" << std::hex << seen.play << std::dec << '\n';
  }
  // The child then leaves through _exit, which skips the exit handlers and destructors it
  // inherited from the worker. The temporary folder is therefore removed by the parent alone.
  WriteAll(out, text.str());
  ::_exit(0);
}

// Reads the number after "key=". ok is only ever cleared here, never set, so a caller can pass one
// flag through several calls and test it once at the end.
std::int64_t Field(const std::string& text, const std::string& key, bool& ok) {
  const std::string want = key + "=";
  const auto at = text.find("\n" + want);
  // The key must open the text or follow a newline, so it cannot match the tail of a longer key.
  // In "exit=0\nscore=50\n" the search for "\nscore=" finds 6, and the value starts at 6 + 1 + 6 =
  // 13.
  const std::size_t start = text.starts_with(want)    ? want.size()
                            : at == std::string::npos ? std::string::npos
                                                      : at + 1 + want.size();
  if (start == std::string::npos) {
    ok = false;
    return 0;
  }
  const auto end = text.find('\n', start);
  std::int64_t value = 0;
  const auto r = std::from_chars(text.data() + start, text.data() + end, value);
  if (r.ec != std::errc()) ok = false;
  return value;
}

// A missing key and an empty value both give an empty string, so callers that need the field must
// test for that.
std::string TextField(const std::string& text, const std::string& key) {
  const std::string want = "\n" + key + "=";
  const auto at = ("\n" + text).find(want);
  if (at == std::string::npos) return {};
  // The search ran on a copy with a newline in front, so positions there are one too high. For
  // "message=hi\n" the match is at 0 and want has 9 characters: the value starts at 8 in the real
  // text.
  const auto start = at + want.size() - 1;
  const auto end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Owns a temporary directory and removes it with its contents on whichever path VerifyRecording
// returns. An empty path means it could not be made. Copying is forbidden because the first copy
// to go would delete the folder under the other.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "pelmarix-check-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in pattern itself, so pattern is the real path
    // afterwards.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

// A score of 12000 becomes -12000 and so sorts before -9000. The cast to 64 bits comes before the
// minus, so the negation cannot overflow. A normal game has at least its score and blocks entries;
// an uncleared single stage has none, which VerifyRecording takes as a refusal.
std::vector<VerifiedGame::Entry> TablesOf(const VerifiedGame& game) {
  std::vector<VerifiedGame::Entry> entries;
  // Scores and blocks order highest first: the order value is their negation.
  if (game.mode == "normal game") {
    entries.push_back({"score", -static_cast<std::int64_t>(game.score)});
    entries.push_back({"blocks", -static_cast<std::int64_t>(game.blocks)});
    if (game.cleared) entries.push_back({"time", game.timeMs});
    return entries;
  }
  // One stage of the stage select counts once it is cleared, as in the game's own tables.
  if (!game.cleared) return entries;
  std::array<char, 16> stage{};
  // Stage 5 gives "s05", and so the tables "s05score" and "s05time". Two digits keep the names the
  // same length up to stage 99.
  std::snprintf(stage.data(), stage.size(), "s%02d", static_cast<int>(game.stage));
  entries.push_back({std::string(stage.data()) + "score", -static_cast<std::int64_t>(game.score)});
  entries.push_back({std::string(stage.data()) + "time", game.timeMs});
  return entries;
}

Verification VerifyRecording(std::string_view bytes, const VerifyLimits& limits) {
  Verification result;
  // Settled before any folder or process is made. A Verification starts out as refused, so the
  // paths that set only a reason are refusals.
  if (!bytes.starts_with("pelmarix-replay ")) {
    result.reason = "not a recording of this game";
    return result;
  }
  Folder folder;
  if (folder.path().empty()) {
    result.outcome = VerifyOutcome::retry;
    result.reason = "no temporary folder for the check";
    return result;
  }
  const std::string path = folder.path() + "/game.rec";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Writes are buffered, so a full disk may show only at the flush. The block closes the file
    // before the child opens it.
    if (!out.flush()) {
      result.outcome = VerifyOutcome::retry;
      result.reason = "the recording could not be written for the check";
      return result;
    }
  }
  std::array<int, 2> pipeEnds{};
  // The read below reports the end only when no process holds the write end any more. That is why
  // the parent closes its own copy right after the fork; otherwise each check would last until the
  // deadline.
  if (::pipe2(pipeEnds.data(), O_CLOEXEC) != 0) {
    result.outcome = VerifyOutcome::retry;
    result.reason = "no pipe for the check";
    return result;
  }
  // Output still buffered at the fork would exist in both processes and could be written twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    result.outcome = VerifyOutcome::retry;
    result.reason = "the check could not be started";
    return result;
  }
  if (child == 0) {
    ::close(pipeEnds[0]);
    // RunCheck never returns, so everything below runs in the parent only.
    RunCheck(folder.path(), path, limits, pipeEnds[1]);
  }
  ::close(pipeEnds[1]);

  std::string text;
  bool timedOut = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
  std::array<char, 4096> buffer{};
  // The pipe is emptied while the child runs: a child facing a full pipe would block and never
  // exit. The time left is worked out anew each round, so interruptions do not extend the
  // deadline.
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd wait{pipeEnds[0], POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    // Nothing to read: the next round finds whether the time is up.
    if (ready <= 0) continue;
    const ssize_t n = ::read(pipeEnds[0], buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Beyond this size the output is still read but dropped, so that the child can finish while
    // the text stays below 65536 + 4096 bytes.
    if (text.size() < 65536) text.append(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(pipeEnds[0]);
  // The kill comes before the wait, which would otherwise last as long as a hanging child does.
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  // The child is always waited for, or it would stay behind as a zombie process.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Tested before the exit status: the kill above would otherwise be reported as a check that
  // stopped by signal 9.
  if (timedOut) {
    result.reason = "the check took longer than " + std::to_string(limits.seconds) + " s";
    return result;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
    // The same recording would stop the check again: it is refused, and the worker lives on.
    result.reason = WIFSIGNALED(status)
                        ? "the check stopped (signal " + std::to_string(WTERMSIG(status)) + ")"
                        : "the check stopped without an answer";
    return result;
  }
  bool ok = true;
  const std::int64_t exitCode = Field(text, "exit", ok);
  const std::string message = TextField(text, "message");
  // Exit code 1, or an exit line that cannot be read, counts as trouble on this machine and the
  // job is tried again. Any other code but 0 is a refusal of the recording.
  if (!ok || exitCode == 1) {
    result.outcome = VerifyOutcome::retry;
    result.reason = message.empty() ? "the game could not start for the check" : message;
    return result;
  }
  if (exitCode != 0) {
    result.reason = message.empty() ? "the recording differs" : message;
    return result;
  }
  VerifiedGame& g = result.game;
  g.theme = TextField(text, "theme");
  g.variant = TextField(text, "variant");
  const std::int64_t mode = Field(text, "gameMode", ok);
  g.score = static_cast<std::int32_t>(Field(text, "score", ok));
  g.timeMs = static_cast<std::int32_t>(Field(text, "timeMs", ok));
  g.blocks = static_cast<std::int32_t>(Field(text, "blocks", ok));
  g.stage = static_cast<std::int32_t>(Field(text, "stage", ok));
  g.cleared = Field(text, "cleared", ok) != 0;
  // Theme and variant are part of the key, so equal state hashes in two themes remain two games.
  // The hash stays in the hexadecimal text the child wrote.
  g.playHash = g.theme + "/" + g.variant + "/" + TextField(text, "play");
  if (!ok || g.theme.empty() || (mode != modeNormalGame && mode != modeStageSelect)) {
    result.reason = "the recording plays no game of a theme";
    return result;
  }
  // Set before TablesOf, which tells the two kinds of game apart by comparing this text with
  // "normal game".
  g.mode = mode == modeNormalGame ? std::string("normal game") : "stage " + std::to_string(g.stage);
  g.entries = TablesOf(g);
  // Only a single stage can end here, as a normal game always has entries.
  if (g.entries.empty()) {
    result.reason = "the stage was not cleared: a stage counts in its tables once cleared";
    return result;
  }
  result.outcome = VerifyOutcome::accepted;
  return result;
}
