/*
 * Keeps the best-score tables of one theme and play mode in memory and moves them to and from a
 * fixed-size file. LoadRecords picks the file from the theme and the current settings, decodes it
 * into the shared records block and verifies its check word; SaveRecords computes that word anew
 * and writes the block back. A file that cannot be read is remembered in recordFiles, and saving
 * then refuses its path. The ranking functions only compare and edit tables, so a caller has to
 * save afterwards for a change to reach the disk.
 */
#include "data/records.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/byte_io.h"
#include "base/file_read.h"
#include "base/game_paths.h"
#include "base/player_files.h"
#include "base/safe_file.h"
#include "base/translation.h"
#include "data/themes.h"
#include "platform/platform.h"
#include "settings/settings.h"

// Holds the tables of the file loaded last. It does not remember which file that was: SaveRecords
// works out the path again from its argument and the settings of that moment.
RecordBlock records;
// The paths not to be written and the flag for the save warning; both last until
// ResetRecordTables.
RecordFileState recordFiles;

namespace {

constexpr char kDefaultName[] = "Pelmarix";
constexpr std::int32_t kDefaultTime = 59999999;      // 999:59.999
constexpr std::int32_t kDefaultClearTime = 5999999;  // 99:59.999, one nine fewer on purpose
// The tables start behind the tag, the format number at 20 and the check word at 24.
constexpr std::size_t kTablesOffset = 28;
// A name field of 12 bytes and four 32-bit numbers; a stage record has three numbers, hence 24.
constexpr std::size_t kGameRecordSize = 28;
constexpr std::size_t kStageRecordSize = 24;

const char kSaveFailedCaption[] = "Pelmarix";
// These constants are only marked for the catalog. Translate runs when a box is shown, because the
// language is not yet set when they are initialised.
constexpr std::string_view kSaveFailedText =
    TextToTranslate("記録を保存できませんでした。\n記録フォルダに書き込めるか確かめてください。");
// Ends in a line break because the file's path is appended to it.
constexpr std::string_view kReadFailedText = TextToTranslate(
    "記録ファイルを読み込めませんでした。\nこの記録ファイルには保存せずに遊びます。\n");
bool IsUnreadable(const std::string& path) {
  const std::vector<std::string>& list = recordFiles.unreadable;
  return std::find(list.begin(), list.end(), path) != list.end();
}

// Told once per file and run: the box, and one line on standard error.
void MarkUnreadable(const std::string& path, const std::string& why) {
  if (IsUnreadable(path)) return;
  recordFiles.unreadable.push_back(path);
  std::fprintf(stderr, "pelmarix: record file %s cannot be read (%s); it is not written this run\n",
               path.c_str(), why.c_str());
  platform::Current().ShowWarning(kSaveFailedCaption, std::string(Translate(kReadFailedText)) + path);
}

// Missing and unreadable must stay apart: LoadRecords creates a file in the first case and leaves
// the path alone in the second.
enum RecordRead : std::uint8_t { recRead, recMissing, recUnreadable };

// Up to the block's size of the file; a missing file is told apart from one that cannot be read.
RecordRead ReadRecordFile(const std::string& path, std::array<std::uint8_t, kRecordFileSize>& bytes,
                          std::size_t& got, std::string& why) {
  got = 0;
  sys::OpenResult result = sys::OpenResult::kFailed;
  std::FILE* file = OpenFileToRead(path, result, why);
  if (file == nullptr) return result == sys::OpenResult::kMissing ? recMissing : recUnreadable;
  errno = 0;
  // Fewer bytes than the block is no read error; the short length goes back in got and
  // ReadRecordBytes turns it down.
  got = std::fread(bytes.data(), 1, bytes.size(), file);
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may change errno.
  const int readError = errno;
  std::fclose(file);
  if (failed) {
    why = std::strerror(readError);
    return recUnreadable;
  }
  return recRead;
}

// FNV-1a over the little-endian bytes of the numbers, with a basis of our own.
class CheckSum {
 public:
  void Add(std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    // Taking the low byte first by shifts gives the same sum whatever the machine's byte order.
    // The multiplication wraps at 32 bits by design.
    for (std::int32_t i = 0; i < 4; ++i) {
      hash_ = (hash_ ^ (bits & 0xFFu)) * 16777619u;
      bits >>= 8;
    }
  }
  std::uint32_t Value() const { return hash_; }

 private:
  std::uint32_t hash_ = 0x50454C4Du;  // "PELM"
};

void PutName(std::span<std::uint8_t> bytes, std::size_t offset, const RecordName& name) {
  std::memcpy(bytes.data() + offset, name.data(), kRecordNameSize);
}

// The field is copied whole, so a name from a file may lack a closing zero; RecordNameText allows
// for that.
void GetName(std::span<const std::uint8_t> bytes, std::size_t offset, RecordName& name) {
  std::memcpy(name.data(), bytes.data() + offset, kRecordNameSize);
}

// Lexicographic "better" over up to three keys; each key gives <0 worse, 0 equal, >0 better.
bool Better(std::int32_t first, std::int32_t second, std::int32_t third) {
  if (first != 0) return first > 0;
  if (second != 0) return second > 0;
  // A tie in all three keys is not better, so an equal newcomer stays behind the existing entry.
  return third > 0;
}
// Compares instead of subtracting, since a difference of two large numbers could overflow.
std::int32_t Higher(std::int32_t a, std::int32_t b) { return a > b ? 1 : (a < b ? -1 : 0); }
std::int32_t Lower(std::int32_t a, std::int32_t b) { return Higher(b, a); }

}  // namespace

void SetRecordName(RecordName& field, const std::string& name) {
  // Clearing the field and copying at most one byte less than its size leaves a closing zero and
  // no remains of an older, longer name.
  field.fill(0);
  std::memcpy(field.data(), name.data(), std::min(name.size(), kRecordNameSize - 1));
}

std::string RecordNameText(const RecordName& field) {
  return std::string(field.data(), strnlen(field.data(), kRecordNameSize));
}

// Fills the three game rankings in an order GameBeatsEntry agrees with, since RankGame relies on
// sorted tables.
void ResetGameRecords() {
  for (std::int32_t k = 0; k < kRankingPlaces; ++k) {
    const auto i = static_cast<std::size_t>(k);
    for (GameRecord* entry :
         {&records.ngScoreTable[i], &records.ngClearTimeTable[i], &records.ngBlockTable[i]}) {
      SetRecordName(entry->name, kDefaultName);
      entry->score = 100;
      entry->stage = 0;
    }
    // Score and time are equal in all places, so fewer blocks decide: 1 block in first place, 2 in
    // second, and so on.
    records.ngScoreTable[i].blocks = k + 1;
    records.ngScoreTable[i].time = kDefaultTime;
    records.ngClearTimeTable[i].blocks = k + 1;
    records.ngClearTimeTable[i].time = kDefaultClearTime;
    // More blocks rank higher in this table, so a rising count would put it in the wrong order;
    // all places tie at 1 instead.
    records.ngBlockTable[i].blocks = 1;
    records.ngBlockTable[i].time = kDefaultTime;
  }
}

// With score 0 and the longest time as defaults, any score above 0 takes the score table's entry,
// and any shorter time takes the time table's.
void ResetStageRecords() {
  for (StageTable* table : {&records.ssScoreTable, &records.ssTimeTable}) {
    for (StageRecord& entry : *table) SetStageRecord(entry, kDefaultName, 0, 0, kDefaultTime);
  }
}

// The full reset: besides the tables it forgets which files were unreadable and that a failed save
// was reported. The two smaller resets keep both.
void ResetRecordTables() {
  records = RecordBlock{};
  recordFiles = RecordFileState{};
  std::memcpy(records.tag.data(), "MGS4", 4);
  records.formatNumber = kRecordFormatNumber;
  ResetGameRecords();
  ResetStageRecords();
}

// Sums the numbers of all five tables; names, tag and format number are left out. The order of
// tables and fields is part of the file format, and changing it would make existing files fail
// their check.
std::uint32_t RecordCheckWord(const RecordBlock& block) {
  CheckSum sum;
  for (const Ranking* table : {&block.ngScoreTable, &block.ngClearTimeTable, &block.ngBlockTable}) {
    for (const GameRecord& entry : *table) {
      sum.Add(entry.score);
      sum.Add(entry.stage);
      sum.Add(entry.blocks);
      sum.Add(entry.time);
    }
  }
  for (const StageTable* table : {&block.ssScoreTable, &block.ssTimeTable}) {
    for (const StageRecord& entry : *table) {
      sum.Add(entry.score);
      sum.Add(entry.maxHit);
      sum.Add(entry.time);
    }
  }
  return sum.Value();
}

// Writes each field at a fixed offset instead of copying the struct, so padding and byte order in
// memory do not matter. The second score entry starts at 28 + 28 = 56 and has its score at 68. The
// check word is written as it stands in the block, so it must be computed beforehand.
std::array<std::uint8_t, kRecordFileSize> EncodeRecordBlock(const RecordBlock& block) {
  std::array<std::uint8_t, kRecordFileSize> bytes{};
  std::memcpy(bytes.data(), block.tag.data(), block.tag.size());
  WriteI32(bytes, 20, block.formatNumber);
  WriteU32(bytes, 24, block.checkWord);
  std::size_t offset = kTablesOffset;
  for (const Ranking* table : {&block.ngScoreTable, &block.ngClearTimeTable, &block.ngBlockTable}) {
    for (const GameRecord& entry : *table) {
      PutName(bytes, offset, entry.name);
      WriteI32(bytes, offset + 12, entry.score);
      WriteI32(bytes, offset + 16, entry.stage);
      WriteI32(bytes, offset + 20, entry.blocks);
      WriteI32(bytes, offset + 24, entry.time);
      offset += kGameRecordSize;
    }
  }
  for (const StageTable* table : {&block.ssScoreTable, &block.ssTimeTable}) {
    for (const StageRecord& entry : *table) {
      PutName(bytes, offset, entry.name);
      WriteI32(bytes, offset + 12, entry.score);
      WriteI32(bytes, offset + 16, entry.maxHit);
      WriteI32(bytes, offset + 20, entry.time);
      offset += kStageRecordSize;
    }
  }
  return bytes;
}

// Mirrors EncodeRecordBlock and must change together with it. It judges nothing; ReadRecordBytes
// does the checking.
RecordBlock DecodeRecordBlock(std::span<const std::uint8_t, kRecordFileSize> bytes) {
  RecordBlock block;
  std::memcpy(block.tag.data(), bytes.data(), block.tag.size());
  block.formatNumber = ReadI32(bytes, 20);
  block.checkWord = ReadU32(bytes, 24);
  std::size_t offset = kTablesOffset;
  for (Ranking* table : {&block.ngScoreTable, &block.ngClearTimeTable, &block.ngBlockTable}) {
    for (GameRecord& entry : *table) {
      GetName(bytes, offset, entry.name);
      entry.score = ReadI32(bytes, offset + 12);
      entry.stage = ReadI32(bytes, offset + 16);
      entry.blocks = ReadI32(bytes, offset + 20);
      entry.time = ReadI32(bytes, offset + 24);
      offset += kGameRecordSize;
    }
  }
  for (StageTable* table : {&block.ssScoreTable, &block.ssTimeTable}) {
    for (StageRecord& entry : *table) {
      GetName(bytes, offset, entry.name);
      entry.score = ReadI32(bytes, offset + 12);
      entry.maxHit = ReadI32(bytes, offset + 16);
      entry.time = ReadI32(bytes, offset + 20);
      offset += kStageRecordSize;
    }
  }
  return block;
}

// Each mix of modes has a file of its own: easyMode 1 with reverseMode 2 gives the theme's name
// plus "_easy_reverseB.brf". The folder must already end in a slash.
std::string RecordFilePath(const std::string& folder, const std::string& themeFileName,
                           std::int32_t easyMode, std::int32_t reverseMode) {
  std::string path = folder + "record/" + ThemeName(themeFileName);
  if (easyMode == 1) path += "_easy";
  switch (reverseMode) {
    case 1:
      return path + "_reverse.brf";
    case 2:
      return path + "_reverseB.brf";
    case 3:
      return path + "_reverseC.brf";
    default:
      return path + ".brf";
  }
}

void LoadRecords(const std::string& themeFileName) {
  // While a replay supplies the record file, the player's own file is neither read nor written
  // here.
  if (playerFiles.replayedRecordFile != nullptr) {
    std::vector<std::uint8_t> replayed;
    // ReadRecordBytes resets the tables itself when it fails, but a callback that returns false
    // does not, so the reset below covers both.
    if (!playerFiles.replayedRecordFile(replayed) || !ReadRecordBytes(replayed)) {
      ResetGameRecords();
      ResetStageRecords();
    }
    return;
  }
  const std::string path =
      RecordFilePath(UserDataDir(), themeFileName, settings.easyMode, settings.reverseMode);
  std::array<std::uint8_t, kRecordFileSize> bytes{};
  std::size_t got = 0;
  std::string why;
  // A path already marked is not tried again in this run, so its tables are the defaults each time
  // it is loaded.
  const RecordRead read =
      IsUnreadable(path) ? recUnreadable : ReadRecordFile(path, bytes, got, why);
  // Handed on before the check, so the receiver gets the bytes exactly as they came from the file.
  if (playerFiles.noteRecordFile != nullptr) {
    playerFiles.noteRecordFile(std::span<const std::uint8_t>(bytes.data(), got), read == recRead);
  }
  if (read != recRead) {
    ResetGameRecords();
    ResetStageRecords();
    // A missing file is created at once with the default tables.
    if (read == recMissing) {
      SaveRecords(themeFileName);
    } else {
      MarkUnreadable(path, why);
    }
    return;
  }
  // When this fails, the tables already hold the defaults that are saved below.
  if (ReadRecordBytes(std::span<const std::uint8_t>(bytes.data(), got))) return;
  // Short or tampered: the old file is kept beside the new one for the player to recover.
  const std::string kept = path + ".bad";
  std::error_code error;
  std::filesystem::rename(sys::FilePath(path), sys::FilePath(kept), error);
  // Without the rename, saving would replace the player's old file, so the path is marked and
  // SaveRecords leaves it alone.
  if (error) {
    MarkUnreadable(path,
                   "it failed its check and cannot be renamed to " + kept + ": " + error.message());
    return;
  }
  std::fprintf(stderr, "pelmarix: record file %s failed its check; kept as %s\n", path.c_str(),
               kept.c_str());
  SaveRecords(themeFileName);
}

bool ReadRecordBytes(std::span<const std::uint8_t> bytes) {
  // A longer file is read only as far as the block goes.
  if (bytes.size() < kRecordFileSize) {
    ResetGameRecords();
    ResetStageRecords();
    return false;
  }
  // Decodes straight into the shared block, so a failed check has to put the defaults back over
  // what was just read.
  records = DecodeRecordBlock(bytes.first<kRecordFileSize>());
  if (RecordCheckWord(records) != records.checkWord) {
    ResetStageRecords();
    ResetGameRecords();
    return false;
  }
  return true;
}

bool SaveRecords(const std::string& themeFileName) {
  // Done before any early return, so the block in memory matches its check word even when nothing
  // is written.
  records.checkWord = RecordCheckWord(records);
  records.formatNumber = kRecordFormatNumber;
  // Reports success although nothing is written, so callers carry on as after a normal save.
  if (playerFiles.leaveUntouched) return true;
  const std::string path =
      RecordFilePath(UserDataDir(), themeFileName, settings.easyMode, settings.reverseMode);
  if (IsUnreadable(path)) return false;  // never over a file that could not be read
  const std::array<std::uint8_t, kRecordFileSize> bytes = EncodeRecordBlock(records);
  std::string error;
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  MakeFolderFor(path);  // a failure shows in the write
  if (WriteFileSafely(path, content, error)) return true;
  // Later failures in the same run only return false, which spares the player a box after each
  // game.
  if (!recordFiles.saveFailureReported) {
    recordFiles.saveFailureReported = true;
    std::fprintf(stderr, "pelmarix: records not saved (%s)\n", error.c_str());
    platform::Current().ShowWarning(kSaveFailedCaption, std::string(Translate(kSaveFailedText)));
  }
  return false;
}

// The kind sets which key counts first; the others only break ties. By score, 5000 points in 60000
// beats 5000 points in 70000, whatever the blocks. The stage reached is not compared.
bool GameBeatsEntry(RankingKind kind, const GameResult& result, const GameRecord& entry) {
  switch (kind) {
    case rankScore:
      return Better(Higher(result.score, entry.score), Lower(result.time, entry.time),
                    Lower(result.blocks, entry.blocks));
    case rankClearTime:
      return Better(Lower(result.time, entry.time), Higher(result.score, entry.score),
                    Lower(result.blocks, entry.blocks));
    case rankBlocks:
      return Better(Higher(result.blocks, entry.blocks), Higher(result.score, entry.score),
                    Lower(result.time, entry.time));
  }
  return false;
}

// Returns the place counted from 0. As the table is sorted, a result that does not beat the last
// place beats none; otherwise the loop stops at the first entry it beats.
std::int32_t RankGame(RankingKind kind, const GameResult& result, const Ranking& table) {
  if (!GameBeatsEntry(kind, result, table[kRankingPlaces - 1])) return kNotRanked;
  for (std::int32_t k = 0; k < kRankingPlaces; ++k) {
    if (GameBeatsEntry(kind, result, table[static_cast<std::size_t>(k)])) return k;
  }
  return kNotRanked;
}

void InsertGameRecord(Ranking& table, std::int32_t rank, const std::string& name,
                      const GameResult& result) {
  if (rank < 0 || rank >= kRankingPlaces) return;
  // Runs from the bottom up so that each entry is copied before it is overwritten. At rank 1, the
  // second place and those below move down by one, and the last entry drops out.
  for (std::int32_t k = kRankingPlaces - 1; k > rank; --k) {
    table[static_cast<std::size_t>(k)] = table[static_cast<std::size_t>(k - 1)];
  }
  GameRecord& entry = table[static_cast<std::size_t>(rank)];
  SetRecordName(entry.name, name);
  entry.score = result.score;
  entry.stage = result.stage;
  entry.blocks = result.blocks;
  entry.time = result.time;
}

// The stage tables hold one best entry each, not a list of places, so this answer alone decides
// whether SetStageRecord should follow.
bool BeatsStageScore(std::int32_t score, std::int32_t time, std::int32_t maxHit,
                     const StageRecord& entry) {
  return Better(Higher(score, entry.score), Lower(time, entry.time), Higher(maxHit, entry.maxHit));
}

bool BeatsStageTime(std::int32_t score, std::int32_t time, std::int32_t maxHit,
                    const StageRecord& entry) {
  return Better(Lower(time, entry.time), Higher(score, entry.score), Higher(maxHit, entry.maxHit));
}

// Takes maxHit before time, while BeatsStageScore and BeatsStageTime take time before maxHit. All
// are plain 32-bit numbers, so the compiler does not notice a swap.
void SetStageRecord(StageRecord& entry, const std::string& name, std::int32_t score,
                    std::int32_t maxHit, std::int32_t time) {
  SetRecordName(entry.name, name);
  entry.score = score;
  entry.maxHit = maxHit;
  entry.time = time;
}
