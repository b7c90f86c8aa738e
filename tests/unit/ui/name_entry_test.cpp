/*
 * Runs the name entry screen one frame at a time and checks the text drawn, the edited name, the
 * scene that follows and the record and settings files written. Tests put a result into the shared
 * game state, call Frame or Click to place the pointer and run SceneNameEntry once, then read the
 * same globals or decode the files. The name in settings.entryName and the cursor in nameEntry
 * carry over from one click to the next, so a test that needs a certain start sets it first.
 */
#include "ui/name_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/records.h"
#include "data/themes.h"
#include "game/state.h"
#include "menu_fixture.h"
#include "render/sprite_tables.h"
#include "settings/ini_file.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kItemY = 187;
// The three items sit on text row 23, which covers y 184 to 191. Prev starts at column 4 (x 32),
// Next at column 10 (x 80) and OK at column 32 (x 256), so each of these points lies inside its
// item.
constexpr std::int32_t kPrevX = 40, kNextX = 90, kOkX = 262;

// Inside grid character (i, j), i = 1..5, j = 0..15.
constexpr std::int32_t GridX(std::int32_t j) { return 16 * j + 33; }
// The character at (i, j) has code 16 * (i + 2) + j: (3, 10) gives 90, "Z". Its centre area is on
// text row 2 * i + 11 and column 2 * j + 4, so (1, 0) is the point (33, 106) in the cell at x 32,
// y 104.
constexpr std::int32_t GridY(std::int32_t i) { return 16 * i + 90; }

class NameEntryTest : public ui_test::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    MakeAppDir("pelmarix_name_entry_", {"record", "music"});
    Touch("music/nameentry.mid");
    std::ofstream(app.appDir + "block.ini") << "[Game]\nNameEntry=Pelmarix\nCheck=3\n";
    settings.entryCount = 3;
    settings.bgmMode = 1;
    ResetThemes();
    ResetRecordTables();
    ResetGameState();
    ResetNameEntry();
    // The file name decides which record file SavedRecords opens, and the last stage 11 is what a
    // fully cleared game must return to.
    ChooseOnlyTheme("alpha.bt2", 11);
    PrepareScreen(false);
    app.sceneId = scNameEntry;
    gameMode = modeNormalGame;
    // Music has to be playing beforehand, or the check that OK stops it would pass without proving
    // anything.
    headless.PlayMusic(app.appDir + "music/nameentry.mid");
  }

  // Clearing first keeps text of an earlier frame from being read back as if this frame had drawn
  // it.
  void Frame(std::int32_t x, std::int32_t y, bool held) {
    PointAt(x, y, held);
    ClearFrame();
    SceneNameEntry();
  }
  void Click(std::int32_t x, std::int32_t y) { Frame(x, y, true); }

  // The record file of the theme as written, decoded.
  RecordBlock SavedRecords() const {
    std::ifstream in(RecordFilePath(app.appDir, "alpha.bt2", 0, 0), std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    // A function that returns a value cannot use ASSERT, so a wrong size is only recorded here.
    // The copy below is bounded by the shorter length, and a short file leaves zeros at the end of
    // the image.
    EXPECT_EQ(bytes.size(), kRecordFileSize);
    std::array<std::uint8_t, kRecordFileSize> image{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
    return DecodeRecordBlock(image);
  }
  IniFile SavedSettings() const { return LoadIniFile(app.appDir + "block.ini"); }
  void SetResult(std::int32_t score, std::int32_t stage, std::int32_t blocks, std::int32_t time) {
    game.score = score;
    game.stageIndex = stage;
    game.blocksBroken = blocks;
    game.playTimeMs = time;
  }
};

TEST_F(NameEntryTest, LayoutShowsTheResultAndOnlyThePlacesReached) {
  // 83456 ms is 60000 + 23000 + 456, shown as 1'23"456. The values are right-aligned and end at
  // column 26, so shorter ones start further right.
  SetResult(54321, 4, 77, 83456);
  game.scoreRank = 2;
  Frame(319, 239, false);
  EXPECT_EQ(ScreenRow(1), Row({{1, "Entry Your Name"}}));
  EXPECT_EQ(ScreenRow(4), Row({{7, "Score   :"}, {22, "54321"}, {28, "[3]"}}));
  EXPECT_EQ(ScreenRow(6), Row({{7, "Time    :"}, {19, "1'23\"456"}}));
  EXPECT_EQ(ScreenRow(8), Row({{7, "Broken  :"}, {25, "77"}}));
  // The cursor band lies over position 1, so that cell does not read as a plain glyph.
  EXPECT_EQ(ScreenRow(10), Row({{17, "elmarix"}}));
  EXPECT_EQ(ScreenRow(13), Row({{4, "0 1 2 3 4 5 6 7 8 9 : ; < = > ?"}}));
  EXPECT_EQ(ScreenRow(21), Row({{4, "p q r s t u v w x y z { | } ~ \x7F"}}));
  EXPECT_EQ(ScreenRow(23), Row({{4, "}Prev"}, {10, "}Next"}, {32, "}OK"}}));

  // Ranks count from 0 and are shown one higher: 0 reads [1] and 9 reads [10].
  game.scoreRank = kNotRanked;
  game.timeRank = 0;
  game.blockRank = 9;
  // At position 8 the band covers the last letter, so the row reads "Pelmari" and starts one
  // column earlier than with the cursor on position 1.
  nameEntry.entryCursor = 8;
  Frame(319, 239, false);
  EXPECT_EQ(ScreenRow(4), Row({{7, "Score   :"}, {22, "54321"}}));
  EXPECT_EQ(ScreenRow(6), Row({{7, "Time    :"}, {19, "1'23\"456"}, {28, "[1]"}}));
  EXPECT_EQ(ScreenRow(8), Row({{7, "Broken  :"}, {25, "77"}, {28, "[10]"}}));
  EXPECT_EQ(ScreenRow(10), Row({{16, "Pelmari"}}));

  // The ranks set above stay in place but must not show in this mode. The marks come from the two
  // new-record flags instead, and the third line changes from broken blocks to the highest hit
  // count.
  gameMode = modeStageSelect;
  game.maxHit = 12;
  game.newTimeRecord = true;
  Frame(319, 239, false);
  EXPECT_EQ(ScreenRow(4), Row({{7, "Score   :"}, {22, "54321"}}));
  EXPECT_EQ(ScreenRow(6), Row({{7, "Time    :"}, {19, "1'23\"456"}, {28, "[New]"}}));
  EXPECT_EQ(ScreenRow(8), Row({{7, "Max Hit :"}, {25, "12"}}));
  game.newScoreRecord = true;
  game.newTimeRecord = false;
  Frame(319, 239, false);
  EXPECT_EQ(ScreenRow(4), Row({{7, "Score   :"}, {22, "54321"}, {28, "[New]"}}));
  EXPECT_EQ(ScreenRow(6), Row({{7, "Time    :"}, {19, "1'23\"456"}}));
}

TEST_F(NameEntryTest, PickingCharactersFillsTheNameAndStopsOnOk) {
  // i, j of nine picks: "Z", "a", "c", "k", "0", "9", "_", "~", then "A" again at position 8.
  const std::int32_t picks[][2] = {{3, 10}, {4, 1},  {4, 3},  {4, 11}, {1, 0},
                                   {1, 9},  {3, 15}, {5, 14}, {2, 1}};
  const char* names[] = {"Zelmarix", "Zalmarix", "Zacmarix", "Zackarix", "Zack0rix",
                         "Zack09ix", "Zack09_x", "Zack09_~", "Zack09_A"};
  for (std::size_t k = 0; k < std::size(picks); ++k) {
    SCOPED_TRACE(k);
    Click(GridX(picks[k][1]), GridY(picks[k][0]));
    EXPECT_EQ(settings.entryName, names[k]);
    // The cursor starts at 1 and moves on with each pick until it stays at 8, which is why the
    // ninth pick overwrites the "~" with "A".
    EXPECT_EQ(nameEntry.entryCursor, std::min<std::int32_t>(static_cast<std::int32_t>(k) + 2, 8));
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndChoice});
    EXPECT_EQ(app.sceneId, scNameEntry);  // landing on OK does not press it in the same frame
    // A pick at position 8, the eighth and ninth here, moves the pointer onto OK. Earlier picks
    // leave it where it was.
    if (k >= 7) {
      EXPECT_EQ(widgets.pointerX, 260);
      EXPECT_EQ(widgets.pointerY, 188);
    } else {
      EXPECT_EQ(widgets.pointerX, GridX(picks[k][1]));
    }
  }
}

TEST_F(NameEntryTest, PrevAndNextMoveTheCursorWithoutWrapping) {
  struct Case {
    std::int32_t from, x, to;
  };
  // At either end the cursor stays put, yet the press still makes its sound.
  const Case cases[] = {{1, kPrevX, 1}, {2, kPrevX, 1}, {8, kNextX, 8}, {7, kNextX, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " x " << c.x);
    nameEntry.entryCursor = c.from;
    Click(c.x, kItemY);
    EXPECT_EQ(nameEntry.entryCursor, c.to);
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndChoice});
  }
  EXPECT_EQ(settings.entryName, "Pelmarix");
}

TEST_F(NameEntryTest, OkEntersANormalGameAtItsRanksAndSavesEverything) {
  struct Case {
    std::int32_t scoreRank, timeRank, blockRank, stage;
    std::uint8_t scene;
    std::int32_t stageAfter;
  };
  // When all stages were cleared, the new record keeps that stage value while the game itself goes
  // back to the theme's last stage, 11, and to a different scene.
  const Case cases[] = {
      {2, kNotRanked, kNotRanked, 5, scRetry, 5},
      {0, 0, 9, kAllStagesCleared, scScatter, 11},
      {kNotRanked, kNotRanked, 4, 0, scRetry, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scoreRank);
    ResetRecordTables();
    const RecordBlock before = records;
    settings.entryName = "Kiri0123";
    SetResult(31337, c.stage, 55, 98765);
    game.scoreRank = c.scoreRank;
    game.timeRank = c.timeRank;
    game.blockRank = c.blockRank;
    app.sceneId = scNameEntry;
    // A leftover timer and a pending Esc must both be gone after OK, or they would act on the next
    // scene.
    app.sceneTimer = 9;
    input.escapeRequest = true;
    Click(kOkX, kItemY);
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndEnter});
    EXPECT_EQ(app.sceneId, c.scene);
    EXPECT_EQ(app.sceneTimer, 0);
    EXPECT_EQ(game.stageIndex, c.stageAfter);
    EXPECT_FALSE(input.escapeRequest);
    EXPECT_FALSE(headless.IsMusicPlaying());
    EXPECT_EQ(widgets.pointerX, 76);
    EXPECT_EQ(widgets.pointerY, 100);

    const std::array<std::pair<const Ranking*, const Ranking*>, 3> tables{{
        {&records.ngScoreTable, &before.ngScoreTable},
        {&records.ngClearTimeTable, &before.ngClearTimeTable},
        {&records.ngBlockTable, &before.ngBlockTable},
    }};
    const std::int32_t ranks[] = {c.scoreRank, c.timeRank, c.blockRank};
    for (std::size_t t = 0; t < tables.size(); ++t) {
      SCOPED_TRACE(t);
      const Ranking& now = *tables[t].first;
      const Ranking& old = *tables[t].second;
      // With rank 2, places 0 and 1 are unchanged, place 2 is the new entry, place 3 holds the old
      // place 2 and the old last entry drops out. An unranked table is compared unshifted, which
      // needs kNotRanked to be no smaller than kRankingPlaces.
      for (std::int32_t place = 0; place < kRankingPlaces; ++place) {
        const GameRecord& entry = now[static_cast<std::size_t>(place)];
        const std::int32_t r = ranks[t];
        if (place == r) {
          EXPECT_EQ(RecordNameText(entry.name), "Kiri0123");
          EXPECT_EQ(entry.score, 31337);
          EXPECT_EQ(entry.stage, c.stage);
          EXPECT_EQ(entry.blocks, 55);
          EXPECT_EQ(entry.time, 98765);
        } else {
          // Places after the new entry hold the old ones, moved down one place.
          const GameRecord& expected = old[static_cast<std::size_t>(place < r ? place : place - 1)];
          EXPECT_EQ(entry.blocks, expected.blocks) << "place " << place;
          EXPECT_EQ(entry.time, expected.time) << "place " << place;
        }
      }
    }
    const RecordBlock saved = SavedRecords();
    EXPECT_EQ(EncodeRecordBlock(saved), EncodeRecordBlock(records));
    EXPECT_EQ(ReadIniString(SavedSettings(), "Game", "NameEntry", ""), "Kiri0123");
  }
  // One count for each of the three OK presses, starting from 3.
  EXPECT_EQ(settings.entryCount, 6);
  EXPECT_EQ(ReadIniInteger(SavedSettings(), "Game", "Check", 0), 6);
}

TEST_F(NameEntryTest, OkAfterAStageSelectPlayWritesOnlyTheBeatenTables) {
  struct Case {
    bool newScore, newTime;
  };
  const Case cases[] = {{false, true}, {true, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.newScore << c.newTime);
    ResetRecordTables();
    gameMode = modeStageSelect;
    settings.entryName = "Stagey..";
    SetResult(4000, 6, 10, 45000);
    game.maxHit = 17;
    game.newScoreRecord = c.newScore;
    game.newTimeRecord = c.newTime;
    app.sceneId = scNameEntry;
    Click(kOkX, kItemY);
    EXPECT_EQ(app.sceneId, scRetry);
    EXPECT_EQ(game.stageIndex, 6);
    // A beaten table takes the whole result, so the time table also receives the score and hit
    // count. A table that was not beaten keeps its default entry for stage 6.
    for (const auto& [table, beaten] : {std::pair{&records.ssScoreTable, c.newScore},
                                        std::pair{&records.ssTimeTable, c.newTime}}) {
      const StageRecord& entry = (*table)[6];
      EXPECT_EQ(RecordNameText(entry.name), beaten ? "Stagey.." : "Pelmarix");
      EXPECT_EQ(entry.score, beaten ? 4000 : 0);
      EXPECT_EQ(entry.maxHit, beaten ? 17 : 0);
      EXPECT_EQ(entry.time, beaten ? 45000 : 59999999);
      EXPECT_EQ((*table)[5].score, 0);
    }
    EXPECT_EQ(records.ngScoreTable[0].score, 100);  // the rankings stay as they were
    EXPECT_EQ(EncodeRecordBlock(SavedRecords()), EncodeRecordBlock(records));
  }
}

TEST_F(NameEntryTest, TheCountOfEntriesStopsAtTwentyFive) {
  settings.entryCount = 24;
  std::vector<std::int32_t> counts;
  for (std::int32_t k = 0; k < 3; ++k) {
    // The previous OK has left the screen, so the scene is put back before the next press.
    app.sceneId = scNameEntry;
    Click(kOkX, kItemY);
    counts.push_back(ReadIniInteger(SavedSettings(), "Game", "Check", 0));
  }
  EXPECT_EQ(counts, (std::vector<std::int32_t>{25, 25, 25}));
  EXPECT_EQ(settings.entryCount, 25);
}

TEST_F(NameEntryTest, NamesOfOtherLengthsAreBroughtToEightPositions) {
  struct Case {
    const char* read;
    const char* fitted;
  };
  // The eight positions are bytes. Three-byte characters fill six of them and the third no longer
  // fits, so two spaces follow. The literals are split because a hex escape would otherwise
  // swallow the "e" after it as another digit.
  const Case cases[] = {
      {"", "        "},
      {"Bob", "Bob     "},
      {"Pelmarix", "Pelmarix"},
      {"LongerThanEight", "LongerTh"},
      // Several-byte characters are cut whole: UTF-8 ...
      {"Ren\xC3\xA9"
       "e M\xC3\xBCller",
       "Ren\xC3\xA9"
       "e M"},
      {"\xE5\xA4\xAA\xE9\x83\x8E\xE3\x81\x95\xE3\x82\x93", "\xE5\xA4\xAA\xE9\x83\x8E  "},
      // ... and Shift-JIS (not valid UTF-8) by its lead bytes.
      {"AB\x91\xBE\x98\x59\x82\xB3\x82\xF1", "AB\x91\xBE\x98\x59\x82\xB3"},
      {"ABC\x91\xBE\x98\x59\x82\xB3", "ABC\x91\xBE\x98\x59 "}};
  for (const Case& c : cases) {
    std::string name = c.read;
    FitEntryName(name);
    EXPECT_EQ(name, c.fitted);
  }
  // A long name from the settings file: a pick at position 8 writes inside the eight positions.
  settings.entryName = "LongerThanEight";
  // The 15-byte name is first cut to "LongerTh", then its last byte is replaced.
  nameEntry.entryCursor = 8;
  Click(GridX(0), GridY(1));
  EXPECT_EQ(settings.entryName, "LongerT0");
  // A pick on one byte of a several-byte character blanks the rest of that character.
  settings.entryName =
      "Ren\xC3\xA9"
      "e M";
  // Position 5 is the second byte of the two-byte character at positions 4 and 5. The pick takes
  // position 5 and its orphaned lead byte at 4 becomes a space.
  nameEntry.entryCursor = 5;
  Click(GridX(0), GridY(1));
  EXPECT_EQ(settings.entryName, "Ren 0e M");
}

}  // namespace
