// The one question the server asks of a recording: does the game, played again from it headless,
// reach its end exactly? The answer comes with what the replayed game reached (never what the
// client claims): its theme, variant, score, time and blocks, and the tables it stands in.
//
// Each check runs in a child process forked for it, so every recording starts from the same
// fresh game state, a check that hangs or eats memory is stopped without harm to the worker, and
// nothing of one check leaks into the next.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct VerifiedGame {
  std::string theme;    // "garden"
  std::string variant;  // "normal", "easy", "reverse", ...
  std::string mode;     // "normal game" or "stage 5"
  std::int32_t score = 0;
  std::int32_t timeMs = 0;
  std::int32_t blocks = 0;
  std::int32_t stage = 0;  // the last stage reached (1-based)
  bool cleared = false;    // every stage of the theme (or the one stage) cleared
  // The game's own state hashes from its start to its end, folded into one: the same game in
  // two recordings that differ only where play does not look (the summary, a comment in the
  // settings text, a longer wait in the menus) has the same one, and is counted once.
  std::string playHash;
  // The tables it stands in ("score", "blocks", "time"; for a stage "s05score", "s05time"), each
  // with the value the table is ordered by, smallest first.
  struct Entry {
    std::string table;
    std::int64_t orderValue = 0;
  };
  std::vector<Entry> entries;
};

enum class VerifyOutcome {
  accepted,  // replayed exactly; game holds what it reached
  refused,   // the recording is not a game this server can believe; reason says why
  retry,     // the check could not run here (the server's fault): try again later
};

struct Verification {
  VerifyOutcome outcome = VerifyOutcome::refused;
  std::string reason;
  VerifiedGame game;
};

struct VerifyLimits {
  std::string gameDir;  // the shipped game: data/ and stage/
  std::int32_t seconds = 120;
  std::int64_t memoryBytes = std::int64_t{2} << 30;
};

Verification VerifyRecording(std::string_view bytes, const VerifyLimits& limits);

// The tables a verified game stands in, from what it reached (also used by the tests).
std::vector<VerifiedGame::Entry> TablesOf(const VerifiedGame& game);
