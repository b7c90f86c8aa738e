/*
 * Checks how theme archives are found, validated and loaded. The tests write archives into the
 * stage folder below the fixture's directory. LoadTheme then unpacks the member blockstg.bss,
 * refuses or repairs its data and fills themes.stageData, whereas ScanThemes builds the sorted
 * themes.themeList, creates the music and wall folders and links the saved settings to the new
 * positions. Both work on global state, so a test sets what it needs before the call and reads the
 * result from the same globals.
 */
#include "data/themes.h"

#include "data_fixture.h"

namespace {

using ThemesTest = DataFixture;

TEST_F(ThemesTest, LoadThemeAcceptsOnlyValidThemesAndHandlesTheTemporaryFile) {
  const StageImage good = MakeStage("Good");
  // The start of a good image, cut off, so that only its length can be the reason for the refusal
  // in case i.
  std::vector<std::uint8_t> shortMember(good.begin(), good.begin() + 27707);
  struct Case {
    const char* fileName;
    std::vector<std::uint8_t> member;
    bool loads;
    // Whether stage/tempstg.tmp is expected to exist after the load.
    bool tempLeft;
  };
  auto bytes = [](const StageImage& image) {
    return std::vector<std::uint8_t>(image.begin(), image.end());
  };
  StageImage mgs4Tail = MakeStage("Tail", kStageVersionZ, 15, "MGS4");
  // Index 4 holds the NUL that ends "MGS4", so this byte lies behind the end of the signature.
  mgs4Tail[5] = 'x';  // bytes after the NUL do not matter
  // The extension is matched without regard to case, but .bt is not enough. Signatures MGS4STG and
  // MGS4 pass, as do versions X, Y and Z. The last stage must lie in 0 to 15, so 16 and -1 are
  // both refused.
  const Case cases[] = {
      {"a.bt2", bytes(good), true, false},
      {"b.BT2", bytes(good), true, false},
      {"c.bt", bytes(good), false, false},
      {"d.bt2", bytes(mgs4Tail), true, false},
      {"e.bt2", bytes(MakeStage("X", kStageVersionX)), true, false},
      {"f.bt2", bytes(MakeStage("Y", kStageVersionY)), true, false},
      {"g.bt2", bytes(MakeStage("Sig", kStageVersionZ, 15, "MGS5STG")), false, false},
      {"h.bt2", bytes(MakeStage("Ver", 123)), false, true},  // the temporary file stays
      {"i.bt2", shortMember, false, false},
      {"j.bt2", bytes(MakeStage("Last", kStageVersionZ, 16)), false, false},
      {"k.bt2", bytes(MakeStage("Neg", kStageVersionZ, -1)), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    WriteTheme(c.fileName, c.member);
    // Case h leaves the file behind, which would make the check of the next case fail.
    std::filesystem::remove(Path("stage/tempstg.tmp"));
    // A known filler shows whether a load touched the data: a refused theme must leave byte 100 at
    // 0xAB, and an accepted one must replace the filler with its own cells.
    themes.stageData.fill(0xAB);
    EXPECT_EQ(LoadTheme(c.fileName), c.loads);
    EXPECT_EQ(std::filesystem::exists(Path("stage/tempstg.tmp")), c.tempLeft);
    if (c.loads) {
      EXPECT_EQ(StageCellValue(stageLayerType, 3, 0, 0), 1);
    } else {
      EXPECT_EQ(themes.stageData[100], 0xAB) << "a refused theme leaves stageData alone";
    }
  }
}

// Four ways to fail: bytes that are no archive, a sound archive without the wanted member, an
// archive that lost its last ten bytes, and no file. LoadTheme must return false each time, as an
// exception would end the test as a failure.
TEST_F(ThemesTest, DamagedArchivesAreRefusedWithoutAnException) {
  WriteBytes(Path("stage/junk.bt2"), {1, 2, 3, 4, 5, 6, 7, 8, 9});
  WriteBytes(Path("stage/nomember.bt2"), BuildArchive(1, {{"other.bss", {1, 2, 3}}}));
  const StageImage image = MakeStage("Cut");
  std::vector<std::uint8_t> cut = BuildArchive(1, {{"blockstg.bss", {image.begin(), image.end()}}});
  cut.resize(cut.size() - 10);
  WriteBytes(Path("stage/cut.bt2"), cut);
  for (const char* name : {"junk.bt2", "nomember.bt2", "cut.bt2", "missing.bt2"}) {
    EXPECT_FALSE(LoadTheme(name)) << name;
  }
}

// The same cell, stored with variant 0, reads back as 9 from a version Y theme and as 0 from
// version Z, so the change depends on the version alone.
TEST_F(ThemesTest, OldVersionsMakeEveryType9TheFiveHitBlock) {
  for (std::int32_t version : {kStageVersionY, kStageVersionZ}) {
    StageImage image = MakeStage("Nine", version);
    SetStageCell(image, stageLayerType, 0, 5, 2, kCellHard);
    SetStageCell(image, stageLayerVariant, 0, 5, 2, 0);
    WriteTheme("nine.bt2", image);
    ASSERT_TRUE(LoadTheme("nine.bt2"));
    EXPECT_EQ(StageCellValue(stageLayerVariant, 0, 5, 2), version == kStageVersionY ? 9 : 0);
  }
}

TEST_F(ThemesTest, LoadsEvenWhenTheTemporaryFileCannotBeWritten) {
  // A directory under the temporary file's name keeps the file from being created, so the load
  // cannot depend on reading it back.
  std::filesystem::create_directory(Path("stage/tempstg.tmp"));
  WriteTheme("a.bt2", MakeStage("A"));
  EXPECT_TRUE(LoadTheme("a.bt2"));
}

// Bad cells do not make the theme fail; they are repaired one by one. Type 42 becomes empty (-1)
// and variant -7 becomes 0. Link 1 on row 23 would need its lower half on row 24, which does not
// exist, so the link is dropped and the block stays single.
TEST_F(ThemesTest, LoadedCellsAreMadeSafe) {
  StageImage image = MakeStage("Odd");
  SetStageCell(image, stageLayerType, 1, 2, 3, 42);  // unknown type
  SetStageCell(image, stageLayerType, 1, 4, 4, 0);
  SetStageCell(image, stageLayerVariant, 1, 4, 4, -7);  // variant out of range
  SetStageCell(image, stageLayerType, 1, 6, 23, 2);
  SetStageCell(image, stageLayerLink, 1, 6, 23, 1);  // upper half on the last row
  SetStageCell(image, stageLayerType, 1, 8, 8, 3);
  SetStageCell(image, stageLayerLink, 1, 8, 8, 3);
  SetStageCell(image, stageLayerType, 1, 9, 8, 3);
  SetStageCell(image, stageLayerLink, 1, 9, 8, 4);  // a sound pair stays
  WriteTheme("odd.bt2", image);
  ASSERT_TRUE(LoadTheme("odd.bt2"));
  EXPECT_EQ(StageCellValue(stageLayerType, 1, 2, 3), -1);
  EXPECT_EQ(StageCellValue(stageLayerVariant, 1, 4, 4), 0);
  EXPECT_EQ(StageCellValue(stageLayerLink, 1, 6, 23), 0);
  EXPECT_EQ(StageCellValue(stageLayerLink, 1, 8, 8), 3);
  EXPECT_EQ(StageCellValue(stageLayerLink, 1, 9, 8), 4);
}

TEST(ThemeTitles, CompareFoldsOnlyAsciiLettersAndPutsPrefixesFirst) {
  struct Case {
    const char* a;
    const char* b;
    std::int32_t sign;
  };
  // The case "[x" against "ax" fixes the direction of the folding: 'A' is 0x41 and '[' is 0x5B, so
  // '[' comes later, but with lower case, 'a' being 0x61, it would come first. The last case needs
  // unsigned bytes: 0x82 is 130 and sorts after letters, while as a signed char it would be
  // negative and sort before them.
  for (const Case& c : {Case{"abc", "ABD", -1}, Case{"ant", "Zoo", -1}, Case{"Abc", "aBC", 0},
                        Case{"ab", "abc", -1}, Case{"[x", "ax", 1},  // '[' after 'A'..'Z'
                        Case{"", "a", -1}, Case{"\x82\xa0", "a", 1}}) {
    const std::int32_t result = CompareThemeTitles(c.a, c.b);
    // Reduces the result to -1, 0 or 1, because only its sign matters.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
  }
}

TEST_F(ThemesTest, ScanListsSortsCreatesFoldersAndRelinksSettings) {
  WriteTheme("t1.bt2", MakeStage("Zoo"));
  WriteTheme("t2.bt2", MakeStage("abc", kStageVersionZ, 3));
  WriteTheme("t3.BT2", MakeStage("ABD"));
  WriteTheme("t4.bt2", MakeStage("ant"));
  WriteTheme("t5.bt2", MakeStage("abc"));  // same title: stays after t2
  WriteTheme("t6.bt", MakeStage("Not listed"));
  WriteTheme(".hidden.bt2", MakeStage("Hidden"));
  WriteBytes(Path("stage/broken.bt2"), {0, 1, 2});
  std::filesystem::create_directory(Path("stage/folder.bt2"));
  // The saved folder name decides, not the saved index: t4 ends up fourth in the sorted list, so
  // the stale 0 must become 3.
  settings.musicDir = app.appDir + "music/t4";
  settings.musicIndex = 0;
  settings.wallDir = app.appDir + "wall/t4";
  settings.wallIndex = -1;  // Sync Theme is kept

  ScanThemes();
  EXPECT_EQ(ThemeCount(), 5);
  EXPECT_EQ(themes.themeIndex, 0);
  // The last number is a count of stages, lastStage + 1: t2 was made with 3 and shows 4. The order
  // follows the titles without regard to case, so ABD stands between abc and ant.
  EXPECT_EQ(ThemeStateText(),
            "themeCount=5\ntheme.0=t2.bt2|abc|4\ntheme.1=t5.bt2|abc|16\n"
            "theme.2=t3.BT2|ABD|16\ntheme.3=t4.bt2|ant|16\ntheme.4=t1.bt2|Zoo|16\n");
  EXPECT_EQ(themes.themeList[0].author, "tester");
  EXPECT_EQ(themes.themeList[0].headerValue16, 77);
  EXPECT_EQ(themes.themeList[0].lastStage, 3);
  EXPECT_EQ(settings.musicIndex, 3);
  EXPECT_EQ(settings.wallIndex, -1);
  for (const char* name : {"t1", "t2", "t3", "t4", "t5"}) {
    EXPECT_TRUE(std::filesystem::is_directory(Path(std::string("music/") + name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(Path(std::string("wall/") + name))) << name;
  }
  // An archive that is refused must not leave folders behind.
  EXPECT_FALSE(std::filesystem::exists(Path("music/broken")));
  EXPECT_EQ(ThemeFolderNames(), (std::vector<std::string>{"t2", "t5", "t3", "t4", "t1"}));
}

TEST_F(ThemesTest, ScanKeepsAtMost256Themes) {
  const StageImage image = MakeStage("same");
  const std::vector<std::uint8_t> archive =
      BuildArchive(0, {{"blockstg.bss", {image.begin(), image.end()}}});
  for (std::int32_t i = 0; i < 300; ++i) {
    char name[16];
    // Three digits make the order by name the same as the order by number. All titles are equal,
    // so sorting leaves that order alone and t255 is the last one kept.
    std::snprintf(name, sizeof name, "t%03d.bt2", i);
    WriteBytes(Path(std::string("stage/") + name), archive);
  }
  ScanThemes();
  EXPECT_EQ(ThemeCount(), 256);
  EXPECT_EQ(themes.themeList[255].fileName, "t255.bt2");
  // Themes beyond the limit get no folders either.
  EXPECT_FALSE(std::filesystem::exists(Path("music/t256")));
}

TEST_F(ThemesTest, AnEmptyOrMissingStageFolderGivesAnEmptyList) {
  ScanThemes();
  EXPECT_EQ(ThemeCount(), 0);
  EXPECT_EQ(ThemeStateText(), "themeCount=0\n");
  // The whole directory is missing now, not just its themes, and the scan must still end normally
  // with an empty list.
  app.appDir += "nowhere/";
  ScanThemes();
  EXPECT_EQ(ThemeCount(), 0);
}

TEST_F(ThemesTest, OurOwnThemesAreListedSorted) {
  const std::string built = std::string(PELMARIX_GAME_DIR) + "/stage/";
  for (const char* name : {"2424v06", "garden", "clockwork"}) {
    const std::string archive = built + name + ".bt2";
    // The archives come out of the build, so the test is skipped, not failed, when one of them is
    // absent.
    if (!std::filesystem::exists(archive)) GTEST_SKIP() << "themes not built: " << archive;
    std::filesystem::copy_file(archive, Path(std::string("stage/") + name + ".bt2"));
  }
  ScanThemes();
  // The theme to start with comes first.
  EXPECT_EQ(ThemeStateText(),
            "themeCount=3\ntheme.0=2424v06.bt2|A Pelmarix Primer|16\ntheme.1=clockwork.bt2|"
            "Clockwork|16\ntheme.2=garden.bt2|Flower Garden|16\n");
}

}  // namespace
