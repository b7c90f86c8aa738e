/*
 * Tests the stage-select screen by running frames of SceneStageSelect over theme archives that the
 * fixture writes, scans and loads. Each stage can be recognised in the grid: the block in row 0
 * gives the stage index and the one in row 1 gives the mark of its theme. The tests click items,
 * then compare the stage, theme, grid, records, wallpaper, music and scene with what is expected.
 * Theme index, stage index and grid are shared globals, so a test that changes the theme by hand
 * also loads it where the grid or the stages matter.
 */
#include "ui/stage_select.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/music.h"
#include "data/records.h"
#include "data/themes.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "menu_fixture.h"
#include "render/sprite_tables.h"
#include "render/surface.h"

namespace {

namespace fs = std::filesystem;

// A stage-select screen over real theme archives: Alpha (16 stages), Beta (8), Gamma (1).
class StageSelectTest : public ui_test::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    MakeAppDir("pelmarix_stage_select_", {"stage", "record", "music"});
    Touch("music/select.mid");
    ResetThemes();
    ResetGameState();
    ResetRecordTables();
    settings.bgmMode = 17;  // the track numbered like the stage
    settings.musicIndex = -1;
    PrepareScreen(true);  // the space is a drawn glyph here
    // The archives are written in reverse, yet the tests count on index 0 being Alpha, 1 Beta and
    // 2 Gamma after the scan. The third argument is the last stage counted from 0, so 7 means
    // eight stages. The fourth is the theme's mark, which is always its index plus 1 here.
    WriteTheme("gamma.bt2", "Gamma", 0, 3);
    WriteTheme("beta.bt2", "Beta", 7, 2);
    WriteTheme("alpha.bt2", "Alpha", 15, 1);
    ScanThemes();
    // As the theme select leaves it: Alpha chosen, its first stage loaded.
    gameMode = modeStageSelect;
    themes.themeIndex = 0;
    LoadRecords("alpha.bt2");
    LoadTheme("alpha.bt2");
    game.stageIndex = 0;
    // The grid is filled from the loaded theme and the current stage index, so both must be set
    // before this call.
    LoadStageGrid();
    app.sceneId = scStageSelect;
    PlayMenuMusic("select");
  }

  // Stored without compression and without an author.
  void WriteTheme(const std::string& fileName, const std::string& title, std::int32_t lastStage,
                  std::int32_t mark) const {
    WriteThemeArchive(fileName, title, lastStage, mark, 0, "");
  }

  // One frame with the pointer at (x, y); held chooses the left button, else the right one.
  void Frame(std::int32_t x, std::int32_t y, bool left, bool right, std::int32_t repeat = 0) {
    // A repeat of 0 stands for a fresh press and a larger value for a button already held that
    // many frames. The frame is not cleared here, and the tests that read text draw just one.
    PointAt(x, y, left, repeat);
    input.cancelHeld = right;
    SceneStageSelect();
  }
  void Click(std::int32_t x, std::int32_t y) { Frame(x, y, true, false); }

  // Cells from..to-1 of a row.
  std::string Cells(std::int32_t r, std::int32_t from, std::int32_t to) const {
    return ScreenRow(r).substr(from, to - from);
  }
};

// Points inside each item.
constexpr std::int32_t kStageRowY = 195, kThemeRowY = 211;
// Some x values serve two items and the row decides between them: x 90 is Next at y 195 but the
// previous-theme button at y 211, and x 34 is Prev or Back in the same way.
constexpr std::int32_t kNextX = 90, kPrevX = 34, kStartX = 150, kBackX = 34;
constexpr std::int32_t kPrevThemeX = 90, kNextThemeX = 180;

TEST_F(StageSelectTest, ScreenShowsTheStageThemeAndBothRecords) {
  game.stageIndex = 2;
  settings.easyMode = 1;
  settings.reverseMode = 3;
  // The arguments after the name are score, hits and time. The two tables get different values so
  // that a mix-up would show: rows 5 to 14 come from the score table and rows 17 to 26 from the
  // time table.
  SetStageRecord(records.ssScoreTable[2], "LongestName", 123450, 17, 83456);
  SetStageRecord(records.ssTimeTable[2], "Ann", 990, 4, 5);
  // Only the index changes while Alpha stays loaded, so the title Beta and the count of 8 must
  // come from the theme list.
  themes.themeIndex = 1;
  Frame(319, 239, false, false);
  struct Case {
    std::int32_t row, from, to;
    const char* text;
  };
  // A dot stands for a cell with nothing drawn, which is how the table tells blanks from drawn
  // spaces. Stage index 2 reads as 3, and a time of 5 ms as 0'00"005.
  const Case cases[] = {
      {19, 4, 9, "Beta."},
      {20, 4, 15, "[Easy Mode]"},
      {21, 4, 20, "[Reverse Type C]"},
      {22, 4, 17, "Stage : ..3/8"},  // the stage text ends before column 17
      {24, 4, 24, "}Prev..}Next..}Start"},
      {26, 4, 24, "}Back..}_...2/..3.}`"},
      {2, 28, 38, "- Record -"},
      {4, 28, 32, "Name"},
      {5, 30, 40, "LongestNa."},  // at most nine characters
      {8, 28, 38, "....123450"},
      {11, 28, 38, "..1'23\"456"},
      {14, 28, 38, "........17"},
      {17, 30, 34, "Ann."},
      {20, 28, 38, "..0'00\"005"},
      {23, 28, 38, ".......990"},
      {26, 28, 38, ".........4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(Cells(c.row, c.from, c.to), c.text);
  }
  EXPECT_EQ(ScreenRow(7).substr(28, 5), "Score");
  EXPECT_EQ(ScreenRow(19).substr(28, 4), "Time");
  EXPECT_EQ(ScreenRow(25).substr(28, 7), "Max Hit");
}

TEST_F(StageSelectTest, UnplayedStageShowsTheDefaultRecords) {
  settings.easyMode = 0;
  settings.reverseMode = 0;
  Frame(319, 239, false, false);
  EXPECT_EQ(Cells(20, 4, 20), std::string(16, '.'));
  EXPECT_EQ(Cells(21, 4, 20), std::string(16, '.'));
  EXPECT_EQ(Cells(5, 30, 39), "Pelmarix.");
  EXPECT_EQ(Cells(8, 28, 38), ".........0");
  // This is how the time of an unplayed stage reads, so that a real time can beat it, while score
  // and hits start at 0.
  EXPECT_EQ(Cells(11, 28, 38), "999'59\"999");
  EXPECT_EQ(Cells(20, 28, 38), "999'59\"999");
  EXPECT_EQ(Cells(26, 28, 38), ".........0");
}

TEST_F(StageSelectTest, NextAndPrevStepThroughTheStagesAndReload) {
  struct Case {
    std::int32_t theme, startStage, x, endStage;
  };
  // Wrapping follows the stage count of the loaded theme: 15 leads to 0 in Alpha but 7 already
  // does in Beta. Gamma has one stage, so both buttons lead back to 0.
  const Case cases[] = {
      {0, 0, kNextX, 1}, {0, 15, kNextX, 0}, {0, 0, kPrevX, 15}, {0, 9, kPrevX, 8},
      {1, 7, kNextX, 0}, {2, 0, kNextX, 0},  {2, 0, kPrevX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "theme " << c.theme << " stage " << c.startStage << " x " << c.x);
    themes.themeIndex = c.theme;
    LoadTheme(themes.themeList[static_cast<std::size_t>(c.theme)].fileName);
    game.stageIndex = c.startStage;
    // Spoil the grid: the step must load it anew even when the stage stays the same.
    for (std::int32_t col = 0; col < 24; ++col) GridCell(col, 0).type = -1;
    Click(c.x, kStageRowY);
    EXPECT_EQ(game.stageIndex, c.endStage);
    EXPECT_EQ(ShownColumn(0), c.endStage);
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndChoice});
    EXPECT_EQ(app.sceneId, scStageSelect);
  }
}

TEST_F(StageSelectTest, StageAndThemeStepsComposeTheWallpaperAnew) {
  settings.backWall = 0;  // plain background: composing fills the region with it
  app.backgroundPixel = 0x0841;
  wallSurface.Create(384, 448);
  struct Case {
    const char* name;
    std::int32_t x, y;
    bool composed;
  };
  const Case cases[] = {
      {"Next", kNextX, kStageRowY, true},
      {"Prev", kPrevX, kStageRowY, true},
      {"previous theme", kPrevThemeX, kThemeRowY, true},
      {"next theme", kNextThemeX, kThemeRowY, true},
      {"Back", kBackX, kThemeRowY, false},
      {"Start", kStartX, kStageRowY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.sceneId = scStageSelect;
    // The fill value differs from the background colour, so the pixels tell whether the wallpaper
    // was composed. It is renewed per case, or the result of an earlier click would pass for a new
    // one.
    std::fill(wallSurface.pixels.begin(), wallSurface.pixels.end(), 0x1234);
    Click(c.x, c.y);
    EXPECT_EQ(wallSurface.PixelAt(0, 0), c.composed ? app.backgroundPixel : 0x1234);
    // Together with (0, 0) this is the opposite corner of the 384 by 448 surface, so the composing
    // must reach from end to end.
    EXPECT_EQ(wallSurface.PixelAt(383, 447), c.composed ? app.backgroundPixel : 0x1234);
  }
  // The surface is a global, so it is emptied again and later tests do not inherit it.
  wallSurface = Surface{};
}

TEST_F(StageSelectTest, ThemeButtonsSwitchThemeRecordsAndKeepTheStageInRange) {
  struct Case {
    std::int32_t startTheme, startStage, x, endTheme, endStage;
    const char* recordFile;
  };
  // A stage beyond the new theme's last one is lowered to it: index 11 with a last index of 7
  // becomes 7. One that fits is kept, as 6 is when going back to Alpha.
  const Case cases[] = {
      {0, 11, kNextThemeX, 1, 7, "beta.brf"},  // stage 12 of 16 becomes stage 8 of 8
      {1, 3, kNextThemeX, 2, 0, "gamma.brf"},  // one stage only
      {2, 0, kNextThemeX, 0, 0, "alpha.brf"},  // wraps to the first theme
      {0, 5, kPrevThemeX, 2, 0, "gamma.brf"},  // wraps to the last theme
      {1, 6, kPrevThemeX, 0, 6, "alpha.brf"},  // the stage fits: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "theme " << c.startTheme << " x " << c.x);
    // Emptying the folder for each case makes the file check below prove that this very click
    // created the record file.
    fs::remove_all(dir / "record");
    fs::create_directories(dir / "record");
    themes.themeIndex = c.startTheme;
    game.stageIndex = c.startStage;
    Click(c.x, kThemeRowY);
    EXPECT_EQ(themes.themeIndex, c.endTheme);
    EXPECT_EQ(game.stageIndex, c.endStage);
    EXPECT_EQ(ShownColumn(0), c.endStage);
    EXPECT_EQ(ShownColumn(1), c.endTheme + 1);  // the new theme's stages are loaded
    EXPECT_TRUE(fs::exists(dir / "record" / c.recordFile));
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndChoice});
    EXPECT_EQ(headless.CurrentMusic(), app.appDir + "music/select.mid");  // keeps playing
  }

  // With one theme the buttons reload that theme.
  for (std::int32_t i = 1; i < kMaxThemes; ++i) themes.themeList[static_cast<std::size_t>(i)] = {};
  themes.themeLast = 0;
  themes.themeIndex = 0;
  // With the stage data wiped, the mark of Alpha can only show up in the grid if the click reads
  // the archive again.
  themes.stageData = {};
  Click(kNextThemeX, kThemeRowY);
  EXPECT_EQ(themes.themeIndex, 0);
  EXPECT_EQ(ShownColumn(1), 1);
}

TEST_F(StageSelectTest, StartAndBackTakeTheLeftButtonAtOnce) {
  struct Case {
    const char* name;
    std::int32_t x, y;
    bool left, right;
    std::int32_t repeat;
    std::uint8_t scene;
    std::vector<std::int32_t> sounds;
  };
  // Start and Back act on the left button at any repeat count and ignore the right one. Next takes
  // the right button as well, but with the left one held for 5 frames it waits, so a long press
  // does not race through the stages.
  const Case cases[] = {
      // "mid-delay": the button has been held for a few frames, inside the repeat delay.
      {"Start, left", kStartX, kStageRowY, true, false, 0, scStageIntro, {sndEnter}},
      {"Start, left mid-delay", kStartX, kStageRowY, true, false, 5, scStageIntro, {sndEnter}},
      {"Start, right", kStartX, kStageRowY, false, true, 0, scStageSelect, {}},
      {"Back, left mid-delay", kBackX, kThemeRowY, true, false, 5, scThemeSelect, {sndBack}},
      {"Back, right", kBackX, kThemeRowY, false, true, 0, scStageSelect, {}},
      {"Next, right", kNextX, kStageRowY, false, true, 0, scStageSelect, {sndChoice}},
      {"Next, left mid-delay", kNextX, kStageRowY, true, false, 5, scStageSelect, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Start and Back leave the scene, so it is set again for the next case.
    app.sceneId = scStageSelect;
    app.sceneTimer = 9;
    Frame(c.x, c.y, c.left, c.right, c.repeat);
    EXPECT_EQ(app.sceneId, c.scene);
    EXPECT_EQ(TakeSounds(), c.sounds);
  }
}

TEST_F(StageSelectTest, StartPlaysTheShownStageWithAFreshGame) {
  themes.themeIndex = 1;
  LoadTheme("beta.bt2");
  game.stageIndex = 4;
  LoadStageGrid();
  // Values from a finished game are planted so that each reset is visible: score to 0, lives to 3,
  // time to 0 and the first ball to its starting place.
  game.score = 999;
  game.lives = 0;
  game.playTimeMs = 5000;
  game.balls[0] = {1, 2, 3, 4};
  app.sceneTimer = 9;
  Click(kStartX, kStageRowY);
  EXPECT_EQ(app.sceneId, scStageIntro);
  EXPECT_EQ(app.sceneTimer, 0);
  EXPECT_EQ(game.stageIndex, 4);
  EXPECT_EQ(ShownColumn(0), 4);
  EXPECT_EQ(ShownColumn(1), 2);
  EXPECT_EQ(game.score, 0);
  EXPECT_EQ(game.lives, 3);
  EXPECT_EQ(game.playTimeMs, 0);
  EXPECT_EQ(game.balls[0].x, 11100);
  EXPECT_EQ(game.balls[0].y, 21400);
  // The folder carries the theme's name, and tracks count from 1, so stage index 4 plays game5.
  EXPECT_EQ(headless.CurrentMusic(), app.appDir + "music/beta/game5.mid");
}

TEST_F(StageSelectTest, EscapeGoesBackToTheThemeSelect) {
  input.escapeRequest = true;
  Frame(kStartX, kStageRowY, true, false);  // Esc wins over Start under the pointer
  EXPECT_EQ(app.sceneId, scThemeSelect);
  EXPECT_FALSE(input.escapeRequest);
  EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndBack});
  // Start was under the pointer, but nothing of it may happen: the stage stays and the menu track
  // plays on.
  EXPECT_EQ(game.stageIndex, 0);
  EXPECT_EQ(headless.CurrentMusic(), app.appDir + "music/select.mid");
}

}  // namespace
