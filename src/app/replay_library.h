// The player's kept recordings: the last games played, and every game that stands in a record
// table, in the replay folder. Files are whole recordings; their header carries a summary line
// so that listing them reads only the first lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the listing shows of a recording; also written into its header.
struct ReplaySummary {
  std::string date;     // "2026-12-18 20:31"
  std::string theme;    // theme name ("garden")
  std::string variant;  // "normal", "easy", "reverse", "easy_reverseB", ...
  std::int32_t score = 0;
  std::int32_t playTimeMs = 0;
  std::string file;  // file name in the folder (filled by ListReplays)
  std::string mode = {};  // "normal game", or "stage 5" for a stage of the stage select
};

constexpr std::size_t kKeptPlainGames = 20;

// The header line "summary DATE|THEME|VARIANT|SCORE|TIME|MODE" and its reading back (the first
// recordings had no MODE).
std::string ReplaySummaryLine(const ReplaySummary& summary);
bool ParseReplaySummaryLine(const std::string& line, ReplaySummary& summary);

// The variant name of the record files' suffixes: easy mode and reverse type.
std::string ReplayVariantName(std::int32_t easyMode, std::int32_t reverseMode);

// Writes a finished game's recording as "game-YYYYMMDD-HHMMSS-THEME.rec" (a counter is added
// when that name is taken) and removes the oldest plain games beyond kKeptPlainGames. Returns the
// file name, or an empty string with error set.
std::string KeepPlainGame(const std::string& folder, const std::string& stamp,
                          const ReplaySummary& summary, const std::string& text,
                          std::string& error);

// A game that entered place `rank` (0..9) of a ranking keeps its recording as
// "record-THEME-VARIANT-TABLE-NN.rec": the files of that table from `rank` on move down one place,
// the one pushed past the tenth place goes. Stage-select records have one place per stage
// (TABLE "s05score", "s05time") and rank 0.
bool KeepRecordGame(const std::string& folder, const std::string& theme, const std::string& variant,
                    const std::string& table, std::int32_t rank, std::int32_t places,
                    const std::string& text, std::string& error);

// Every recording of the folder with a summary line, newest first by file time.
std::vector<ReplaySummary> ListReplays(const std::string& folder);
// The listing `--list-replays` prints: one line per recording.
std::string ReplayListText(const std::vector<ReplaySummary>& replays);
