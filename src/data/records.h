// The record block: three rankings of whole normal games and two per-stage tables, one file of
// 1636 bytes per theme and play variant in appDir + "record/".
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr std::size_t kRecordFileSize = 1636;
constexpr std::size_t kRecordNameSize = 12;  // 11 bytes of text and a zero byte
constexpr std::int32_t kRankingPlaces = 10;
constexpr std::int32_t kRecordStages = 16;
constexpr std::int32_t kRecordFormatNumber = 1600;
constexpr std::int32_t kNotRanked = 10;
constexpr std::int32_t kAllStagesCleared = 16;  // GameRecord::stage of a cleared theme

using RecordName = std::array<char, kRecordNameSize>;

struct GameRecord {
  RecordName name{};
  std::int32_t score = 0;
  std::int32_t stage = 0;
  std::int32_t blocks = 0;
  std::int32_t time = 0;  // milliseconds
};

struct StageRecord {
  RecordName name{};
  std::int32_t score = 0;
  std::int32_t maxHit = 0;
  std::int32_t time = 0;  // milliseconds
};

using Ranking = std::array<GameRecord, kRankingPlaces>;
using StageTable = std::array<StageRecord, kRecordStages>;

struct RecordBlock {
  std::array<std::uint8_t, 20> tag{};
  std::int32_t formatNumber = kRecordFormatNumber;
  std::uint32_t checkWord = 0;
  Ranking ngScoreTable{};
  Ranking ngClearTimeTable{};
  Ranking ngBlockTable{};
  StageTable ssScoreTable{};
  StageTable ssTimeTable{};
};

extern RecordBlock records;

// Record files that exist but could not be read this run: they are never overwritten (the player
// was told once), and the game plays on with the default tables without saving to them. A failed
// save is shown once per run: when the folder cannot be written, every theme picked would fail
// again.
struct RecordFileState {
  std::vector<std::string> unreadable;
  bool saveFailureReported = false;
};
extern RecordFileState recordFiles;

// The state at start-up: default tables, tag "MGS4", format number 1600, no failure reported.
void ResetRecordTables();
void ResetGameRecords();
void ResetStageRecords();

// Reads the record file of the theme for the current easyMode and reverseMode. A missing file is
// created with the defaults; a short or tampered one is first renamed to NAME.bad (replacing an
// older one) so the player can recover it, then written anew with the defaults. A file that
// exists but cannot be read is left alone: the player is told, and the defaults are played with
// but not saved.
void LoadRecords(const std::string& themeFileName);
// The reading half of LoadRecords: takes the block from the bytes of a record file; false (with
// the tables reset to the defaults) when they are short or their check word does not match.
bool ReadRecordBytes(std::span<const std::uint8_t> bytes);
// Writes the record file safely (a temporary file renamed over the old one), making the record
// folder when it is missing. On failure the old file stays as it was and the tables keep their
// values; the first failure of a run is shown to the player and named on standard error.
bool SaveRecords(const std::string& themeFileName);

// folder + "record/" + theme name + ("_easy") + ".brf" / "_reverse.brf" / "_reverseB.brf" /
// "_reverseC.brf".
// folder is the player's data folder (UserDataDir).
std::string RecordFilePath(const std::string& folder, const std::string& themeFileName,
                           std::int32_t easyMode, std::int32_t reverseMode);

// The check word over the numbers of the five tables (names, tag and format number excluded).
std::uint32_t RecordCheckWord(const RecordBlock& block);
std::array<std::uint8_t, kRecordFileSize> EncodeRecordBlock(const RecordBlock& block);
RecordBlock DecodeRecordBlock(std::span<const std::uint8_t, kRecordFileSize> bytes);

// Names: at most 11 bytes are kept, then a zero byte; the rest of the field is zero.
void SetRecordName(RecordName& field, const std::string& name);
std::string RecordNameText(const RecordName& field);

// ---- Ranking rules ----
// The result of a finished normal game.
struct GameResult {
  std::int32_t score = 0;
  std::int32_t stage = 0;  // kAllStagesCleared when every stage was cleared
  std::int32_t blocks = 0;
  std::int32_t time = 0;
};
enum RankingKind : std::int32_t { rankScore = 0, rankClearTime = 1, rankBlocks = 2 };

// Does the result beat the entry? Score table: higher score, shorter time, fewer blocks.
// Clear-time table: shorter time, higher score, fewer blocks. Block table: more blocks, higher
// score, shorter time. Equal on all three keys does not beat.
bool GameBeatsEntry(RankingKind kind, const GameResult& result, const GameRecord& entry);
// 0..9: the first place whose entry the result beats; kNotRanked when it does not beat place 10.
std::int32_t RankGame(RankingKind kind, const GameResult& result, const Ranking& table);
// Moves places rank..8 down one (place 10 drops out) and writes the result at rank.
void InsertGameRecord(Ranking& table, std::int32_t rank, const std::string& name,
                      const GameResult& result);

// Stage-select tests against a stage's entry: score table higher score, shorter time, higher
// max hit; time table shorter time, higher score, higher max hit.
bool BeatsStageScore(std::int32_t score, std::int32_t time, std::int32_t maxHit,
                     const StageRecord& entry);
bool BeatsStageTime(std::int32_t score, std::int32_t time, std::int32_t maxHit,
                    const StageRecord& entry);
void SetStageRecord(StageRecord& entry, const std::string& name, std::int32_t score,
                    std::int32_t maxHit, std::int32_t time);
