/*
 * Tests the records screen by running frames of SceneRecords and comparing whole rows of text
 * cells with expected ones. While this scene is active, app.sceneTimer holds the page number from
 * 1 to 7 instead of counting frames, so the tests pick a page by setting it. The tables in the
 * global records supply the contents, and themes supplies the title and the number of stages.
 * Clicks are made through the pointer helpers, and their effect is read from the page, the theme
 * index, the scene, the sounds and the record files on disk.
 */
#include "ui/records_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/records.h"
#include "data/themes.h"
#include "menu_fixture.h"
#include "render/sprite_tables.h"

namespace {

namespace fs = std::filesystem;

// Points inside the items, with cells of 8 units: y 227 is row 28 and y 11 is row 1. Back at x 20
// is column 2, Prev at 70 is column 8, Next at 120 is column 15, and the theme buttons at 230 and
// 300 are columns 28 and 37.
constexpr std::int32_t kBottomY = 227;
constexpr std::int32_t kBackX = 20, kPrevX = 70, kNextX = 120;
constexpr std::int32_t kPrevThemeX = 230, kNextThemeX = 300, kThemeY = 11;

// The space has no picture in the test font, so blanks and spaces read alike.
class RecordsScreenTest : public ui_test::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    MakeAppDir("pelmarix_records_", {"record"});
    ResetThemes();
    ResetRecordTables();
    PrepareScreen(false);
    ListThemes(3, "", 15);
    // The middle of three themes is chosen, so the header reads 2/3 and a step either way would
    // not wrap.
    themes.themeIndex = 1;
    app.sceneId = scRecords;
    // The page must be set, since 0 is not one of the seven pages.
    app.sceneTimer = 1;
  }

  void Frame(std::int32_t x, std::int32_t y, bool held) {
    PointAt(x, y, held);
    ClearFrame();
    SceneRecords();
  }
  void Click(std::int32_t x, std::int32_t y) { Frame(x, y, true); }
  // A frame with the pointer in the corner, where no item and no text is.
  void Look() { Frame(319, 239, false); }
};

TEST_F(RecordsScreenTest, FixedLayoutShowsThemeVariantAndItems) {
  struct Case {
    std::int32_t reverseMode, easyMode;
    std::string row3;
  };
  const Case cases[] = {
      {0, 0, Row({})},
      {1, 1, Row({{1, "[Reverse Type A]"}, {28, "[Easy Mode]"}})},
      {2, 0, Row({{1, "[Reverse Type B]"}})},
      {3, 1, Row({{1, "[Reverse Type C]"}, {28, "[Easy Mode]"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reverseMode);
    settings.reverseMode = c.reverseMode;
    settings.easyMode = c.easyMode;
    Look();
    // The theme index counts from 0 and the screen from 1, so index 1 of three themes reads as 2/
    // and 3.
    EXPECT_EQ(ScreenRow(1),
              Row({{1, "Record"}, {10, "Theme 1"}, {28, "}_"}, {32, "2/"}, {36, "3"}, {37, "}`"}}));
    EXPECT_EQ(ScreenRow(3), c.row3);
    EXPECT_EQ(ScreenRow(28), Row({{2, "}Back"}, {8, "}Prev"}, {14, "}Next"}}));
  }
}

// Pages 1 to 3 show the normal-game tables, 4 and 5 the two halves of the stage-select score
// table, and 6 and 7 those of the time table. Entries start at row 7 and take two rows each, so on
// page 5 row 13 is the fourth entry, stage 8 + 4 = 12. Numbers are aligned to the right, which is
// why their start columns differ with their length.
TEST_F(RecordsScreenTest, EachPageShowsItsTableInItsColumns) {
  SetRecordName(records.ngScoreTable[0].name, "ABCDEFGHIJK");  // shown with nine characters
  records.ngScoreTable[0].score = 123456;
  records.ngScoreTable[0].stage = kAllStagesCleared;
  records.ngScoreTable[0].blocks = 789;
  records.ngScoreTable[0].time = 83456;
  // The values after the name are score, stage, blocks and time in milliseconds. 83456 ms reads as
  // 1'23"456 here, while the score and block pages cut the thousandths and show 1'23.
  records.ngClearTimeTable[0] = {{'Z', 'e', 'd'}, 5000, 3, 42, 83456};
  records.ngBlockTable[0] = {{'Q'}, 777, 0, 321, 600000};
  // Stage-select records hold score, hits and time after the name, with no stage, because the
  // place in the table is the stage: index 0 is shown as stage 1.
  records.ssScoreTable[0] = {{'A', 'n', 'n'}, 4321, 12, 61001};
  records.ssTimeTable[1] = {{'B', 'o'}, 900, 3, 1500};
  themes.themeList[1].lastStage = 11;  // stages 13 to 16 do not exist

  struct Case {
    std::int32_t page;
    std::string heading, columns;
    std::vector<std::pair<std::int32_t, std::string>> rows;
  };
  const Case cases[] = {
      {1,
       "[Normal Game / Score]",
       Row({{5, "Name"}, {14, "Score"}, {24, "Time"}, {31, "Blk"}, {35, "Stg"}}),
       {{7,
         Row({{3, "1"}, {5, "ABCDEFGHI"}, {17, "123456"}, {26, "1'23"}, {32, "789"}, {36, "C!"}})},
        {25,
         Row({{2, "10"}, {5, "Pelmarix"}, {20, "100"}, {24, "999'59"}, {33, "10"}, {37, "1"}})}}},
      {2,
       "[Normal Game / Clear Time]",
       Row({{5, "Name"}, {14, "Time"}, {24, "Score"}, {34, "Blk"}}),
       {{7, Row({{3, "1"}, {5, "Zed"}, {15, "1'23\"456"}, {29, "5000"}, {36, "42"}})},
        {9, Row({{3, "2"}, {5, "Pelmarix"}, {14, "99'59\"999"}, {30, "100"}, {37, "2"}})}}},
      {3,
       "[Normal Game / Block]",
       Row({{5, "Name"}, {14, "Blk"}, {19, "Score"}, {29, "Time"}, {35, "Stg"}}),
       {{7, Row({{3, "1"}, {5, "Q"}, {15, "321"}, {25, "777"}, {30, "10'00"}, {37, "1"}})}}},
      {4,
       "[Stage Select / Score]",
       Row({{2, "Stg"}, {6, "Name"}, {15, "Score"}, {24, "Time"}, {35, "Hit"}}),
       {{7, Row({{4, "1"}, {6, "Ann"}, {19, "4321"}, {26, "1'01\"001"}, {36, "12"}})},
        {21, Row({{4, "8"}, {6, "Pelmarix"}, {22, "0"}, {24, "999'59\"999"}, {37, "0"}})}}},
      {5,
       "[Stage Select / Score]",
       Row({{2, "Stg"}, {6, "Name"}, {15, "Score"}, {24, "Time"}, {35, "Hit"}}),
       {{13, Row({{3, "12"}, {6, "Pelmarix"}, {22, "0"}, {24, "999'59\"999"}, {37, "0"}})},
        {15, Row({{3, "13"}, {6, "------------- n/a -------------"}})},
        {21, Row({{3, "16"}, {6, "------------- n/a -------------"}})}}},
      {6,
       "[Stage Select / Time]",
       Row({{2, "Stg"}, {6, "Name"}, {15, "Time"}, {26, "Score"}, {35, "Hit"}}),
       {{9, Row({{4, "2"}, {6, "Bo"}, {17, "0'01\"500"}, {31, "900"}, {37, "3"}})}}},
      {7,
       "[Stage Select / Time]",
       Row({{2, "Stg"}, {6, "Name"}, {15, "Time"}, {26, "Score"}, {35, "Hit"}}),
       {{7, Row({{4, "9"}, {6, "Pelmarix"}, {15, "999'59\"999"}, {33, "0"}, {37, "0"}})},
        {15, Row({{3, "13"}, {6, "------------- n/a -------------"}})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    app.sceneTimer = c.page;
    Look();
    EXPECT_EQ(ScreenRow(2), Row({{1, c.heading}}));
    EXPECT_EQ(ScreenRow(5), c.columns);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(ScreenRow(row), text) << "row " << row;
    EXPECT_EQ(app.sceneTimer, c.page);  // the page does not advance by itself
  }
}

TEST_F(RecordsScreenTest, DefaultRankingsShowEveryPlace) {
  for (std::int32_t page : {1, 2}) {
    SCOPED_TRACE(page);
    app.sceneTimer = page;
    Look();
    // Default entries carry their own place as the block count, so place 10 must show 10 in both
    // columns. The positions are worked out from the right edge because 10 is one digit longer
    // than the others, and the trailing dot checks that the number ends there.
    for (std::int32_t i = 0; i < kRankingPlaces; ++i) {
      const std::string row = ScreenRow(2 * i + 7);
      const std::string place = std::to_string(i + 1);
      EXPECT_EQ(row.substr(4 - place.size(), place.size()), place);
      EXPECT_EQ(row.substr(5, 9), "Pelmarix.");
      const std::size_t blocksEnd = page == 1 ? 35 : 38;
      EXPECT_EQ(row.substr(blocksEnd - place.size(), place.size() + 1), place + ".");
      EXPECT_EQ(row.substr(page == 1 ? 19 : 29, 4), ".100");
    }
  }
}

// Both ends wrap: Next on page 7 leads to 1 and Prev on page 1 to 7. The step from 4 to 3 crosses
// from the stage-select tables back to the normal-game ones.
TEST_F(RecordsScreenTest, PrevAndNextCycleThroughTheSevenPages) {
  struct Case {
    std::int32_t from, x, to;
  };
  const Case cases[] = {
      {7, kNextX, 1}, {6, kNextX, 7}, {1, kPrevX, 7}, {2, kPrevX, 1}, {4, kPrevX, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " x " << c.x);
    app.sceneTimer = c.from;
    Click(c.x, kBottomY);
    EXPECT_EQ(app.sceneTimer, c.to);
    EXPECT_EQ(app.sceneId, scRecords);
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndChoice});
  }
}

TEST_F(RecordsScreenTest, ThemeButtonsWrapAndLoadThatThemesRecordsOnTheSamePage) {
  settings.easyMode = 1;
  records.ssScoreTable[5].score = 4242;
  themes.themeIndex = 0;
  // This puts a file for theme 0 on disk, holding the 4242 set above. Themes 1 and 2 have none
  // yet, so the clicks meet both an existing file and absent ones.
  ASSERT_TRUE(SaveRecords("t0.bt2"));
  app.sceneTimer = 5;
  struct Case {
    std::int32_t x, themeIndex;
    const char* createdFile;
  };
  // The cases form one path, each starting from the theme the last one reached: 0 back to 2, on to
  // 0, then on to 1. Their order cannot be changed freely.
  const Case cases[] = {
      {kPrevThemeX, 2, "t2_easy.brf"},
      {kNextThemeX, 0, nullptr},
      {kNextThemeX, 1, "t1_easy.brf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.themeIndex);
    const bool existed = c.createdFile == nullptr;
    if (!existed) {
      // Checking that the file is absent first proves that the click itself creates it.
      EXPECT_FALSE(fs::exists(dir / "record" / c.createdFile));
    }
    Click(c.x, kThemeY);
    EXPECT_EQ(themes.themeIndex, c.themeIndex);
    EXPECT_EQ(app.sceneTimer, 5);
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndChoice});
    if (existed) {
      EXPECT_EQ(records.ssScoreTable[5].score, 4242);  // read back, not replaced
    } else {
      EXPECT_EQ(fs::file_size(dir / "record" / c.createdFile), kRecordFileSize);
      // The score of 4242 from theme 0 was in memory before the click, so 0 shows that the new
      // theme's defaults replaced it.
      EXPECT_EQ(records.ssScoreTable[5].score, 0);
    }
  }
}

TEST_F(RecordsScreenTest, BackAndEscReturnToTheThemeSelect) {
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Esc" : "Back");
    app.sceneId = scRecords;
    app.sceneTimer = 6;
    input.escapeRequest = escape;
    if (escape) {
      // If Next won, the page would become 7 and the sound would be sndChoice.
      Click(kNextX, kBottomY);  // Esc wins over the item under the pointer
    } else {
      Click(kBackX, kBottomY);
    }
    EXPECT_EQ(app.sceneId, scThemeSelect);
    // The timer held a page number, so it has to return to 0 before another scene uses it.
    EXPECT_EQ(app.sceneTimer, 0);
    EXPECT_FALSE(input.escapeRequest);
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndBack});
  }
}

}  // namespace
