/*
 * Checks the record tables through a full round: defaults, saving, loading, and ranking a new
 * result. The file tests work on the global tables and a scratch record folder, and most of them
 * save, alter the file or the tables, then load again and compare. Resetting the tables before a
 * load matters there, as values left in memory could pass for values read from disk. Damaged,
 * unreadable and unwritable files each have a test for what happens to the file, the tables and
 * the player's warnings. The last three tests need no files and check the name field and the
 * ranking rules directly.
 */
#include "data/records.h"

#include <unistd.h>

#include <filesystem>

#include "data_fixture.h"
#include "unit/failing_saves.h"

namespace {

// The tables are global and outlive a test, so they go back to their defaults after the directory
// is set up. File() defaults to the record file that belongs to "theme.bt2", the theme name used
// by most tests here.
class RecordsTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    ResetRecordTables();
  }
  std::string File(const char* name = "theme.brf") { return Path(std::string("record/") + name); }
};

TEST_F(RecordsTest, DefaultsAreTheGameOwnTables) {
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(records.tag.data())), "MGS4");
  EXPECT_EQ(records.formatNumber, 1600);
  for (std::int32_t k = 0; k < 10; ++k) {
    const auto i = static_cast<std::size_t>(k);
    EXPECT_EQ(RecordNameText(records.ngScoreTable[i].name), "Pelmarix");
    EXPECT_EQ(records.ngScoreTable[i].score, 100);
    EXPECT_EQ(records.ngScoreTable[i].stage, 0);
    // Block counts rise with the place, 1 to 10, so entries that tie on score and time still
    // differ; the ranking test below relies on this.
    EXPECT_EQ(records.ngScoreTable[i].blocks, k + 1);
    EXPECT_EQ(records.ngScoreTable[i].time, 59999999);
    EXPECT_EQ(records.ngClearTimeTable[i].blocks, k + 1);
    // One digit shorter than the 59999999 of the other tables.
    EXPECT_EQ(records.ngClearTimeTable[i].time, 5999999);
    EXPECT_EQ(records.ngBlockTable[i].blocks, 1);
    EXPECT_EQ(records.ngBlockTable[i].time, 59999999);
  }
  for (const StageTable* table : {&records.ssScoreTable, &records.ssTimeTable}) {
    for (const StageRecord& entry : *table) {
      EXPECT_EQ(RecordNameText(entry.name), "Pelmarix");
      EXPECT_EQ(entry.score, 0);
      EXPECT_EQ(entry.maxHit, 0);
      EXPECT_EQ(entry.time, 59999999);
    }
  }
}

// The theme's extension gives way to ".brf", and the suffixes come in a fixed order, easy before
// reverse. Reverse types 1, 2 and 3 add "_reverse", "_reverseB" and "_reverseC"; 0 adds nothing.
TEST_F(RecordsTest, FileNamesFollowEasyModeAndReverseType) {
  struct Case {
    std::int32_t easy;
    std::int32_t reverse;
    const char* name;
  };
  for (const Case& c :
       {Case{0, 0, "2424v06.brf"}, Case{1, 0, "2424v06_easy.brf"},
        Case{0, 1, "2424v06_reverse.brf"}, Case{0, 2, "2424v06_reverseB.brf"},
        Case{1, 2, "2424v06_easy_reverseB.brf"}, Case{1, 3, "2424v06_easy_reverseC.brf"}}) {
    EXPECT_EQ(RecordFilePath("/g/", "2424v06.bt2", c.easy, c.reverse),
              std::string("/g/record/") + c.name);
  }
}

TEST_F(RecordsTest, AFreshThemeGetsAFileWithTheDefaults) {
  records.ngScoreTable[0].score = 5;  // left over from another theme
  // No file exists yet, so the load itself resets the tables and writes the file; no save is
  // called here.
  LoadRecords("theme.bt2");
  const std::vector<std::uint8_t> bytes = ReadBytes(File());
  ASSERT_EQ(bytes.size(), kRecordFileSize);
  EXPECT_EQ(records.ngScoreTable[0].score, 100);
  // File layout: the format number is at 20, the check word at 24, and the tables start at 28. A
  // game entry takes 28 bytes (a 12-byte name, then score, stage, blocks and time), so ten entries
  // take 280 and the three game tables start at 28, 308 and 588. A stage entry takes 24 bytes
  // (name, score, max hit, time), so sixteen take 384 and the stage tables start at 868 and 1252.
  // The file ends at 1252 + 384 = 1636.
  EXPECT_EQ(ReadI32(bytes, 20), 1600);
  EXPECT_EQ(ReadU32(bytes, 24), RecordCheckWord(records));
  EXPECT_EQ(ReadI32(bytes, 28 + 12), 100);         // first score
  EXPECT_EQ(ReadI32(bytes, 1252 + 20), 59999999);  // first stage time
  EXPECT_TRUE(headless_.record.warnings.empty());
}

// The check word covers the numbers in the tables, but not the names, the tag or the format
// number. Each case flips one bit of a good file and loads it: a covered byte brings the defaults
// back, any of the others leaves the saved score in place.
TEST_F(RecordsTest, ANumberChangedByHandResetsTheFileButANameOrTheTagDoesNot) {
  records.ngScoreTable[0].score = 123456;
  SetRecordName(records.ngScoreTable[0].name, "Alice");
  ASSERT_TRUE(SaveRecords("theme.bt2"));
  const std::vector<std::uint8_t> saved = ReadBytes(File());
  struct Case {
    const char* what;
    std::size_t offset;
    bool resets;
  };
  // Offsets are a table's start plus a field's place in the entry: 308 + 16 is the stage of the
  // first clear-time entry, 868 + 16 the max hit of the first stage-score entry. 28 + 10 lies in
  // the first name field, past the zero that ends "Alice" at 28 + 5.
  for (const Case& c : {Case{"first score", 28 + 12, true}, Case{"a stage", 308 + 16, true},
                        Case{"a block count", 588 + 20, true}, Case{"a max hit", 868 + 16, true},
                        Case{"the last time", 1636 - 1, true}, Case{"a name", 28 + 1, false},
                        Case{"a byte after a name's end", 28 + 10, false},
                        Case{"the tag", 2, false}, Case{"the format number", 21, false}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> edited = saved;
    edited[c.offset] ^= 0x01;
    WriteBytes(File(), edited);
    ResetRecordTables();
    LoadRecords("theme.bt2");
    EXPECT_EQ(records.ngScoreTable[0].score, c.resets ? 100 : 123456);
    if (c.resets) {
      EXPECT_EQ(RecordNameText(records.ngScoreTable[0].name), "Pelmarix");
      // The reset also reaches the disk, so the next load finds a file whose check word fits.
      EXPECT_EQ(ReadU32(ReadBytes(File()), 24), RecordCheckWord(records)) << "rewritten";
    }
  }
}

TEST_F(RecordsTest, ShortFilesAreResetAndLongOnesCutAtTheNextSave) {
  records.ssTimeTable[4].time = 1234;
  ASSERT_TRUE(SaveRecords("theme.bt2"));
  std::vector<std::uint8_t> bytes = ReadBytes(File());

  std::vector<std::uint8_t> longer = bytes;
  // Bytes past the 1636 known ones do not spoil the load, and loading leaves the file at 2000
  // bytes; only the save brings it back to size.
  longer.resize(2000, 0x55);
  WriteBytes(File(), longer);
  ResetRecordTables();
  LoadRecords("theme.bt2");
  EXPECT_EQ(records.ssTimeTable[4].time, 1234);
  EXPECT_EQ(ReadBytes(File()).size(), 2000u);
  ASSERT_TRUE(SaveRecords("theme.bt2"));
  EXPECT_EQ(ReadBytes(File()).size(), kRecordFileSize);

  // One byte short is enough for a reset. The tables still hold 1234 from the load above, so the
  // default time shows that the load replaced it.
  bytes.resize(1635);
  WriteBytes(File(), bytes);
  LoadRecords("theme.bt2");
  EXPECT_EQ(records.ssTimeTable[4].time, 59999999);
  EXPECT_EQ(ReadBytes(File()).size(), kRecordFileSize);
}

TEST_F(RecordsTest, EasyModeAndEachReverseTypeKeepTheirOwnFile) {
  for (std::int32_t easy = 0; easy <= 1; ++easy) {
    for (std::int32_t reverse = 0; reverse <= 3; ++reverse) {
      settings.easyMode = easy;
      settings.reverseMode = reverse;
      LoadRecords("theme.bt2");
      // A different number for each of the eight combinations, such as 1013 for easy mode with
      // reverse type 3. If two shared a file, the later save would show up in the earlier one's
      // place.
      records.ngBlockTable[0].blocks = 1000 + easy * 10 + reverse;
      ASSERT_TRUE(SaveRecords("theme.bt2"));
    }
  }
  for (std::int32_t easy = 0; easy <= 1; ++easy) {
    for (std::int32_t reverse = 0; reverse <= 3; ++reverse) {
      settings.easyMode = easy;
      settings.reverseMode = reverse;
      // Without this, a load that did nothing could pass on values left from the previous round.
      ResetRecordTables();
      LoadRecords("theme.bt2");
      EXPECT_EQ(records.ngBlockTable[0].blocks, 1000 + easy * 10 + reverse);
    }
  }
  // Two easy settings times four reverse types. The count also shows that no ".bad" copy or other
  // extra file was left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("record")),
                          std::filesystem::directory_iterator()),
            8);
}

TEST_F(RecordsTest, AFailedSaveKeepsTheOldFileAndTheTablesAndTellsThePlayer) {
  ASSERT_TRUE(SaveRecords("theme.bt2"));
  const std::vector<std::uint8_t> before = ReadBytes(File());
  {
    // Saves fail while this object lives. The block ends before the folder is removed below,
    // because that part needs a save to succeed.
    const FailingSaves failing;
    records.ngScoreTable[0].score = 999;
    EXPECT_FALSE(SaveRecords("theme.bt2"));
    EXPECT_EQ(ReadBytes(File()), before);
    EXPECT_EQ(records.ngScoreTable[0].score, 999);
    ASSERT_EQ(headless_.record.warnings.size(), 1u);
    EXPECT_FALSE(headless_.record.warnings[0].text.empty());
    // Told once per run: an unwritable folder would fail again for every theme picked.
    EXPECT_FALSE(SaveRecords("theme.bt2"));
    EXPECT_EQ(headless_.record.warnings.size(), 1u);
  }

  // A missing record folder is made again when a record is saved.
  std::filesystem::remove_all(Path("record"));
  // "other.bt2" has no record file, so this load writes the defaults, and that write has to create
  // the folder first. The count below stays at 1, the warning from the failed save.
  LoadRecords("other.bt2");
  EXPECT_EQ(records.ngScoreTable[0].score, 100);
  EXPECT_EQ(ReadBytes(File("other.brf")).size(), kRecordFileSize);
  EXPECT_EQ(headless_.record.warnings.size(), 1u);
}

// Such a file is moved aside under its name plus ".bad", so the player's scores are not lost when
// the defaults take its place. This is reported on stderr only; the player gets no warning.
TEST_F(RecordsTest, AFileThatFailsItsCheckIsKeptAsBadBeforeTheDefaultsAreWritten) {
  records.ngScoreTable[0].score = 4242;
  ASSERT_TRUE(SaveRecords("theme.bt2"));
  std::vector<std::uint8_t> tampered = ReadBytes(File());
  tampered[28 + 12] ^= 0x01;
  WriteBytes(File("theme.brf.bad"), {1, 2, 3});  // an older one is replaced
  // Two ways to fail: a flipped bit in the first score, and a file cut to 100 bytes. The second
  // round finds the first round's ".bad" file in place and must replace it.
  for (const std::vector<std::uint8_t>& bad :
       {tampered, std::vector<std::uint8_t>(tampered.begin(), tampered.begin() + 100)}) {
    WriteBytes(File(), bad);
    ::testing::internal::CaptureStderr();
    ResetRecordTables();
    LoadRecords("theme.bt2");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadBytes(File("theme.brf.bad")), bad);
    EXPECT_EQ(ReadU32(ReadBytes(File()), 24), RecordCheckWord(records)) << "defaults written";
    EXPECT_EQ(records.ngScoreTable[0].score, 100);
    EXPECT_NE(said.find("kept as " + File("theme.brf.bad")), std::string::npos) << said;
  }
  EXPECT_TRUE(headless_.record.warnings.empty());
}

// An unreadable file may still hold good records, so unlike a damaged one it is neither replaced
// nor set aside. Loading falls back to the defaults, and saving is refused for that path.
TEST_F(RecordsTest, AFileThatCannotBeReadIsNeverOverwrittenAndThePlayerIsToldOnce) {
  // A folder in the file's place cannot be read, even by root; without root, no permission
  // does the same.
  std::filesystem::create_directory(File());
  std::vector<std::string> paths = {File()};
  // Root can read a file whatever its permissions say, so this case would not fail to read there
  // and is left out.
  if (::geteuid() != 0) {
    records.ngScoreTable[0].score = 4242;
    ASSERT_TRUE(SaveRecords("other.bt2"));
    std::filesystem::permissions(File("other.brf"), std::filesystem::perms::none);
    paths.push_back(File("other.brf"));
  }
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::string theme = path == File() ? "theme.bt2" : "other.bt2";
    // The warnings pile up over the whole test, so each path starts from an empty list to be
    // counted on its own.
    headless_.record.warnings.clear();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
      ResetRecordTables();
      // The list of unreadable paths decides whether the player is told. The first pass starts
      // with it empty and gives the warning; the second has the path listed and must stay silent,
      // so both passes together make exactly one.
      recordFiles.unreadable.clear();
      if (i == 1) recordFiles.unreadable.push_back(path);  // as later in the same run
      // Neither the default 100 nor the saved 4242, so the check after the load shows that the
      // defaults were really put in.
      records.ngScoreTable[0].score = 777;
      LoadRecords(theme);
      EXPECT_EQ(records.ngScoreTable[0].score, 100) << "plays with the defaults";
      records.ngScoreTable[0].score = 999;
      EXPECT_FALSE(SaveRecords(theme));
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(headless_.record.warnings.size(), 1u);
    EXPECT_NE(said.find("record file " + path + " cannot be read"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
  }
  EXPECT_TRUE(std::filesystem::is_directory(File()));
  if (paths.size() > 1) {
    // Reading has to be allowed again before the old content can be compared.
    std::filesystem::permissions(File("other.brf"), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadI32(ReadBytes(File("other.brf")), 28 + 12), 4242) << "not overwritten";
  }
}

TEST(RecordNames, AreCutToElevenBytes) {
  RecordName field;
  // Filled with junk to show that setting a name clears the rest of the field: after "Bo", byte 5
  // is zero, not an 'E' of the longer name before it.
  field.fill('x');
  SetRecordName(field, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(RecordNameText(field), "ABCDEFGHIJK");
  EXPECT_EQ(field[11], 0);
  SetRecordName(field, "Bo");
  EXPECT_EQ(RecordNameText(field), "Bo");
  EXPECT_EQ(field[5], 0);
}

// The first key that differs decides. By score: higher score, shorter time, fewer blocks. By clear
// time: shorter time, higher score, fewer blocks. By blocks: more blocks, higher score, shorter
// time. A result equal on all three keys does not beat the entry.
TEST(Rankings, BeatingFollowsTheKeysOfEachTable) {
  GameRecord entry;
  entry.score = 1000;
  entry.time = 5000;
  entry.blocks = 50;
  struct Case {
    RankingKind kind;
    std::int32_t score, time, blocks;
    bool beats;
  };
  const Case cases[] = {
      {rankScore, 1001, 9999, 99, true},     {rankScore, 999, 1, 1, false},
      {rankScore, 1000, 4999, 99, true},     {rankScore, 1000, 5000, 49, true},
      {rankScore, 1000, 5000, 50, false},    {rankScore, 1000, 5001, 1, false},
      {rankClearTime, 0, 4999, 99, true},    {rankClearTime, 1001, 5000, 99, true},
      {rankClearTime, 1000, 5000, 49, true}, {rankClearTime, 9999, 5001, 1, false},
      {rankBlocks, 0, 9999, 51, true},       {rankBlocks, 1001, 9999, 50, true},
      {rankBlocks, 1000, 4999, 50, true},    {rankBlocks, 1000, 5000, 50, false},
      {rankBlocks, 9999, 1, 49, false},
  };
  for (const Case& c : cases) {
    // A result is written as score, stage, blocks, time, not in the order of the Case fields; the
    // stage is no ranking key.
    EXPECT_EQ(GameBeatsEntry(c.kind, {c.score, 0, c.blocks, c.time}, entry), c.beats)
        << c.kind << " " << c.score << " " << c.time << " " << c.blocks;
  }
  StageRecord stage;
  stage.score = 500;
  stage.time = 3000;
  stage.maxHit = 7;
  // Arguments are score, time, max hit. The score table compares in that order and the time table
  // puts time first; a higher max hit settles a tie in both.
  EXPECT_TRUE(BeatsStageScore(500, 3000, 8, stage));
  EXPECT_TRUE(BeatsStageTime(500, 3000, 8, stage));
  EXPECT_FALSE(BeatsStageScore(500, 3000, 7, stage));
  EXPECT_TRUE(BeatsStageScore(500, 2999, 0, stage));
  EXPECT_FALSE(BeatsStageTime(9999, 3001, 99, stage));
  EXPECT_TRUE(BeatsStageTime(501, 3000, 0, stage));
}

TEST(Rankings, ANewResultTakesTheFirstPlaceItBeatsAndPushesTheRestDown) {
  ResetRecordTables();
  Ranking table = records.ngScoreTable;  // score 100, blocks k, long time
  // Scores now run 1000, 900, down to 100, so place 5 (index 4) holds 600 with 5 blocks and the
  // long default time.
  for (std::int32_t k = 0; k < 10; ++k) table[static_cast<std::size_t>(k)].score = 1000 - 100 * k;
  // Equal to place 5 on score with a shorter time, not beating place 4: index 4.
  const GameResult result{600, 2, 9, 1000};
  EXPECT_EQ(RankGame(rankScore, result, table), 4);
  EXPECT_EQ(RankGame(rankScore, {600, 2, 3, 59999999}, table), 4) << "fewer blocks than place 5";
  // Index 9 has the same score, time and 10 blocks, so nothing is beaten. The answer 10, one past
  // the last index, means no place in the table.
  EXPECT_EQ(RankGame(rankScore, {100, 0, 10, 59999999}, table), 10) << "equal on all keys";
  EXPECT_EQ(RankGame(rankScore, {5000, 16, 1, 1}, table), 0);
  InsertGameRecord(table, 4, "Newcomer", result);
  EXPECT_EQ(table[3].score, 700);
  EXPECT_EQ(RecordNameText(table[4].name), "Newcomer");
  EXPECT_EQ(table[4].score, 600);
  EXPECT_EQ(table[4].time, 1000);
  EXPECT_EQ(table[4].stage, 2);
  EXPECT_EQ(table[5].score, 600);  // the old place 5
  EXPECT_EQ(table[5].time, 59999999);
  EXPECT_EQ(table[9].score, 200);  // the old place 10 dropped out
  // Two equal results: the newer one goes below the older.
  const std::int32_t again = RankGame(rankScore, result, table);
  // The entry at index 4 is equal and not beaten; the one at 5 has the same score but the long
  // time, so that is the first one beaten.
  EXPECT_EQ(again, 5);
}

}  // namespace
