/*
 * Runs the theme selection scene one frame at a time on a headless platform and checks the text
 * rows, sounds, music, files and global state that result. Frame places the pointer and calls the
 * scene once; Click does so with the button held. Tests that only need a list fill it with
 * ListThemes, while those that load a theme write real files and call ScanThemes. Taken together,
 * the tests fix an order within a frame: a theme row wins over Esc, and Esc wins over the items at
 * the bottom.
 */
#include "ui/theme_select.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_commands.h"
#include "audio/music.h"
#include "data/records.h"
#include "data/themes.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "menu_fixture.h"
#include "render/sprite_tables.h"
#include "render/surface.h"
#include "ui/stage_select.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kPointerPixel = 0x001F;

class ThemeSelectTest : public ui_test::MenuTest {
 protected:
  // The base set-up runs first so that it cannot overwrite the settings made below. Themes, game,
  // records and page are globals that would otherwise carry over between tests.
  void SetUp() override {
    MenuTest::SetUp();
    MakeAppDir("pelmarix_theme_select_", {"stage", "record", "music"});
    for (const char* track : {"title", "select"}) Touch("music/" + std::string(track) + ".mid");
    ResetThemes();
    ResetGameState();
    ResetRecordTables();
    ResetThemeSelect();
    settings.bgmMode = 17;  // the track numbered like the stage
    settings.musicIndex = -1;
    PrepareScreen(true);  // the space is a drawn glyph here
    ui_test::PaintSheet(fontSheet, PointerRect(0), kPointerPixel);
    app.sceneId = scThemeSelect;
    gameMode = modeNormalGame;
    PlayMenuMusic("select");
    headless.record.plays.clear();
  }

  void WriteTheme(const std::string& fileName, const std::string& title, std::int32_t lastStage,
                  std::int32_t mark) const {
    WriteThemeArchive(fileName, title, lastStage, mark, 1, "Someone");
  }
  // Hides the MenuTest function of the same name, hence the qualified call. Theme i gets i as its
  // last stage, which the screen shows as i + 1: Theme 9 reads /10.
  static void ListThemes(std::int32_t count) { MenuTest::ListThemes(count, "Author", -1); }

  void Frame(std::int32_t x, std::int32_t y, bool held) {
    PointAt(x, y, held);
    SceneThemeSelect();
  }
  void Click(std::int32_t x, std::int32_t y) { Frame(x, y, true); }
};

// The bottom items stand in text row 28, y 224 to 231. Each x lies inside its item: }Easy starts
// at cell 21, which is x 168.
constexpr std::int32_t kBottomY = 227;
constexpr std::int32_t kBackX = 20, kPrevX = 70, kNextX = 120, kEasyX = 170, kReverseX = 250;

TEST_F(ThemeSelectTest, ThemeRowsPadButNeverCut) {
  struct Case {
    const char* title;
    std::int32_t lastStage;
    const char* author;
    const char* row;
  };
  // A row is the title padded to 16 cells, a slash, the stage count in two cells, a space and the
  // author padded to 16. The count is lastStage + 1, so 15 gives /16 and 0 gives / 1. The title of
  // 17 characters is kept whole and pushes the rest one cell to the right. In the last case the
  // bytes above 0x7F turn into 0x80, while 0x65, 0x5B and 0x7D stay as they are.
  const Case cases[] = {
      {"Garden", 15, "Mia", "Garden          /16 Mia             "},
      {"", 0, "", "                / 1                 "},
      {"Exactly16chars..", 8, "B", "Exactly16chars../ 9 B               "},
      {"A title of twenty", 0, "C", "A title of twenty/ 1 C               "},
      // Code page 932 bytes keep their cells but have no picture.
      {"\x83\x65\x81\x5B\x83\x7D", 3, "\x96\xBC",
       "\x80\x65\x80\x5B\x80\x7D          / 4 \x80\x80              "},
  };
  std::array<char, kThemeRowBufferSize> buffer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TImportFile entry;
    entry.title = c.title;
    entry.author = c.author;
    entry.lastStage = c.lastStage;
    EXPECT_EQ(FormatThemeRow(entry, buffer), std::string_view(c.row));
  }
}

// Ten themes fit a page, on every second text row from row 7, so entry 3 belongs in row 13 and
// entry 9 in row 25. Eleven themes therefore make two pages, and the second holds Theme 10 alone.
TEST_F(ThemeSelectTest, ScreenShowsModePageSwitchesAndOnePageOfThemes) {
  ListThemes(11);
  themes.themeList[3].fileName.clear();  // an entry without a file keeps its row blank
  settings.easyMode = 1;
  settings.reverseMode = 2;
  settings.entryCount = 25;
  Frame(319, 239, false);
  EXPECT_EQ(ui_test::FramePixel(319, 239), kPointerPixel);
  EXPECT_EQ(ScreenRow(1), Row({{1, "Select Theme"}, {15, "[Normal Game]"}, {36, "1/2"}}));
  EXPECT_EQ(ScreenRow(3), Row({{2, "[Reverse Type B]"}, {28, "[Easy Mode]"}}));
  EXPECT_EQ(ScreenRow(5), Row({{2, "[Theme/Included]"}, {22, "[Author]"}}));
  EXPECT_EQ(ScreenRow(7), Row({{2, "Theme 0         / 1 Author          "}}));
  EXPECT_EQ(ScreenRow(13), Row({}));
  EXPECT_EQ(ScreenRow(25), Row({{2, "Theme 9         /10 Author          "}}));
  EXPECT_EQ(ScreenRow(28),
            Row({{2, "}Back"}, {8, "}Prev"}, {14, "}Next"}, {21, "}Easy"}, {27, "|Reverse"}}));

  themeSelect.themePage = 1;
  settings.easyMode = 0;
  settings.reverseMode = 0;
  settings.entryCount = 24;
  gameMode = modeRecords;
  ClearFrame();
  Frame(319, 239, false);
  EXPECT_EQ(ScreenRow(1), Row({{1, "Select Theme"}, {15, "[Record]"}, {36, "2/2"}}));
  EXPECT_EQ(ScreenRow(3), Row({}));
  EXPECT_EQ(ScreenRow(7), Row({{2, "Theme 10        /11 Author          "}}));
  EXPECT_EQ(ScreenRow(9), Row({}));
  EXPECT_EQ(ScreenRow(28), Row({{2, "}Back"}, {8, "}Prev"}, {14, "}Next"}, {21, "}Easy"}}));

  ResetThemes();
  ResetThemeSelect();
  gameMode = modeNone;
  ClearFrame();
  Frame(319, 239, false);
  EXPECT_EQ(ScreenRow(1), Row({{1, "Select Theme"}, {36, "1/1"}}));
}

TEST_F(ThemeSelectTest, PrevAndNextWrapAroundThePages) {
  struct Case {
    std::int32_t themeCount, startPage, x, endPage;
  };
  // The page count is the number of themes divided by ten, rounded up, and at least one. 35 themes
  // give pages 0 to 3, so Next on 3 goes to 0 and Prev on 0 goes to 3. With 10 or 0 themes both
  // lead back to page 0, and the sound is played all the same.
  const Case cases[] = {
      {10, 0, kNextX, 0}, {10, 0, kPrevX, 0}, {11, 0, kNextX, 1}, {11, 1, kNextX, 0},
      {11, 0, kPrevX, 1}, {11, 1, kPrevX, 0}, {0, 0, kNextX, 0},  {0, 0, kPrevX, 0},
      {35, 3, kNextX, 0}, {35, 0, kPrevX, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.themeCount << " themes, page " << c.startPage << " x " << c.x);
    ResetThemes();
    ListThemes(c.themeCount);
    themeSelect.themePage = c.startPage;
    Click(c.x, kBottomY);
    EXPECT_EQ(themeSelect.themePage, c.endPage);
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndChoice});
    EXPECT_EQ(app.sceneId, scThemeSelect);
  }
}

TEST_F(ThemeSelectTest, EasyTogglesAndReverseCyclesOnlyWhenUnlocked) {
  std::vector<std::int32_t> easy;
  for (std::int32_t i = 0; i < 3; ++i) {
    Click(kEasyX, kBottomY);
    easy.push_back(settings.easyMode);
  }
  EXPECT_EQ(easy, (std::vector<std::int32_t>{1, 0, 1}));

  settings.entryCount = 24;
  // With 24 entries the click changes nothing and is silent: the eight sounds counted at the end
  // are the three on Easy and the five on Reverse below.
  Click(kReverseX, kBottomY);
  EXPECT_EQ(settings.reverseMode, 0);
  settings.entryCount = 25;
  std::vector<std::int32_t> reverse;
  for (std::int32_t i = 0; i < 5; ++i) {
    Click(kReverseX, kBottomY);
    reverse.push_back(settings.reverseMode);
  }
  EXPECT_EQ(reverse, (std::vector<std::int32_t>{1, 2, 3, 0, 1}));
  EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>(8, sndChoice));
}

TEST_F(ThemeSelectTest, PickingAThemeDoesWhatTheModeAsks) {
  WriteTheme("beta.bt2", "Beta", 3, 2);
  WriteTheme("alpha.bt2", "Alpha", 15, 1);
  ScanThemes();            // Alpha, Beta
  settings.backWall = 0;   // plain background: composing fills the region with it
  app.backgroundPixel = 0x0841;
  wallSurface.Create(384, 448);
  struct Case {
    std::uint8_t mode;
    std::uint8_t scene;
    std::int32_t sceneTimer;
    bool gridLoaded;    // with the wallpaper composed for it
    const char* music;  // the track then playing
  };
  // Records and stage select keep the menu track, while a normal game changes to the theme's own.
  // modeNone leads to no other scene, so scene and timer keep the values set before the click.
  const Case cases[] = {
      {modeRecords, scRecords, 1, false, "music/select.mid"},
      {modeNormalGame, scStageIntro, 0, true, "music/beta/game1.mid"},
      {modeStageSelect, scStageSelect, 0, true, "music/select.mid"},
      {modeNone, scThemeSelect, 9, false, "music/select.mid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ResetGameState();
    PlayMenuMusic("select");
    fs::remove_all(dir / "record");
    fs::create_directories(dir / "record");
    gameMode = c.mode;
    app.sceneId = scThemeSelect;
    // Start values that differ from the expected results, so a change shows: stageIndex goes from
    // 5 to 0 only where the grid is loaded.
    app.sceneTimer = 9;
    game.stageIndex = 5;
    game.lives = 0;
    ClearFrame();
    std::fill(wallSurface.pixels.begin(), wallSurface.pixels.end(), 0x1234);
    Click(100, 16 * 1 + 56 + 3);  // the second row: Beta
    EXPECT_EQ(themes.themeIndex, 1);
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndChoice});
    // The pick makes the record file in each of these modes, even modeNone; the directory was
    // emptied above.
    EXPECT_TRUE(fs::exists(dir / "record" / "beta.brf"));
    EXPECT_EQ(app.sceneId, c.scene);
    EXPECT_EQ(app.sceneTimer, c.sceneTimer);
    EXPECT_EQ(gameMode, c.mode);
    EXPECT_EQ(headless.CurrentMusic(), app.appDir + c.music);
    EXPECT_EQ(ShownColumn(0), c.gridLoaded ? 0 : -1);
    EXPECT_EQ(ShownColumn(1), c.gridLoaded ? 2 : -1);
    EXPECT_EQ(game.stageIndex, c.gridLoaded ? 0 : 5);
    EXPECT_EQ(wallSurface.PixelAt(0, 0), c.gridLoaded ? app.backgroundPixel : 0x1234);
    EXPECT_EQ(game.lives, c.mode == modeNormalGame ? 3 : 0);  // only a normal game starts here
    // The pick ends the frame before the pointer is drawn.
    EXPECT_NE(ui_test::FramePixel(100, 16 * 1 + 56 + 3), kPointerPixel);
  }
  wallSurface = Surface{};
}

TEST_F(ThemeSelectTest, AThemeThatNoLongerLoadsStartsNothing) {
  WriteTheme("beta.bt2", "Beta", 3, 2);
  WriteTheme("alpha.bt2", "Alpha", 15, 1);
  ScanThemes();                            // Alpha, Beta
  fs::remove(dir / "stage" / "beta.bt2");  // gone since start-up
  for (std::uint8_t mode : {modeNormalGame, modeStageSelect}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ResetGameState();
    gameMode = mode;
    app.sceneId = scThemeSelect;
    game.lives = 0;
    Click(100, 16 * 1 + 56 + 3);  // Beta
    EXPECT_EQ(app.sceneId, scThemeSelect);
    // The pick is acknowledged before the load is tried, so the choice sound comes first and the
    // buzzer then reports the failure.
    EXPECT_EQ(TakeSounds(), (std::vector<std::int32_t>{sndChoice, sndBuzzer}));
    EXPECT_EQ(game.lives, 0);  // no game was started with the stages of another theme
  }
}

TEST_F(ThemeSelectTest, RecordFileFollowsTheSwitchesChangedOnThisScreen) {
  WriteTheme("alpha.bt2", "Alpha", 0, 1);
  ScanThemes();
  gameMode = modeRecords;
  struct Case {
    std::int32_t easyClicks, reverseClicks;
    const char* file;
  };
  // The clicks count from both switches off. Two on Easy turn it on and off again, leaving no
  // _easy part; three on Reverse reach setting 3, written as reverseC. With both on, easy stands
  // first in the name.
  const Case cases[] = {
      {0, 0, "alpha.brf"},          {1, 0, "alpha_easy.brf"},
      {0, 1, "alpha_reverse.brf"},  {1, 2, "alpha_easy_reverseB.brf"},
      {2, 3, "alpha_reverseC.brf"},
  };
  settings.entryCount = 25;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    settings.easyMode = 0;
    settings.reverseMode = 0;
    fs::remove_all(dir / "record");
    fs::create_directories(dir / "record");
    for (std::int32_t i = 0; i < c.easyClicks; ++i) Click(kEasyX, kBottomY);
    for (std::int32_t i = 0; i < c.reverseClicks; ++i) Click(kReverseX, kBottomY);
    EXPECT_TRUE(fs::is_empty(dir / "record"));
    app.sceneId = scThemeSelect;
    Click(100, 59);
    ASSERT_EQ(app.sceneId, scRecords);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir / "record")) {
      files.push_back(e.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{c.file});
  }

  // A record made before is read back, not replaced.
  settings.easyMode = 1;
  settings.reverseMode = 0;
  records.ssScoreTable[0].score = 777;
  // SaveRecords is given only the theme's file name and takes easy and reverse from the settings,
  // so both must be set before the call. Clearing the tables afterwards leaves the file as the
  // only source of the 777.
  ASSERT_TRUE(SaveRecords("alpha.bt2"));
  ResetRecordTables();
  app.sceneId = scThemeSelect;
  Click(100, 59);
  EXPECT_EQ(records.ssScoreTable[0].score, 777);
}

TEST_F(ThemeSelectTest, EscapeAndBackReturnToTheTitle) {
  ListThemes(3);
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Esc" : "Back");
    app.sceneId = scThemeSelect;
    app.sceneTimer = 5;
    gameMode = modeStageSelect;
    headless.StopMusic();
    input.escapeRequest = escape;
    if (escape) {
      // With three themes Next would stay on page 0 as well, so it is the lone sndBack that shows
      // the item did not act.
      Frame(kNextX, kBottomY, true);  // Esc wins over the item under the pointer
    } else {
      Click(kBackX, kBottomY);
    }
    EXPECT_EQ(app.sceneId, scTitle);
    EXPECT_EQ(gameMode, modeNone);
    EXPECT_EQ(app.sceneTimer, 0);
    EXPECT_FALSE(input.escapeRequest);
    EXPECT_EQ(themeSelect.themePage, 0);
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndBack});
    EXPECT_EQ(headless.CurrentMusic(), app.appDir + "music/title.mid");
    EXPECT_TRUE(headless.IsMusicPlaying());
  }
}

// The theme rows are handled before Esc and a pick ends the frame there, so the request is still
// set when the next scene runs.
TEST_F(ThemeSelectTest, APickInTheFrameOfEscWinsAndLeavesEscPending) {
  WriteTheme("alpha.bt2", "Alpha", 0, 1);
  ScanThemes();
  gameMode = modeStageSelect;
  input.escapeRequest = true;
  Click(100, 59);
  EXPECT_EQ(app.sceneId, scStageSelect);
  EXPECT_TRUE(input.escapeRequest);
  EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndChoice});
}

TEST_F(ThemeSelectTest, ScreensStartTheSameGameAsTheCommandLine) {
  WriteTheme("beta.bt2", "Beta", 7, 2);
  WriteTheme("alpha.bt2", "Alpha", 15, 1);
  // The command line counts stages from 1, with 0 for a normal game from the first stage. Stage 3
  // is index 2, reached by two presses of Next; stage 1 needs none.
  for (std::int32_t stage : {0, 1, 3}) {
    SCOPED_TRACE(stage);
    // Through the screens: pick Beta, then in the stage select step to the stage and start.
    ScanThemes();
    ResetGameState();
    game.playTimeMs = 4321;  // left over from an earlier game
    gameMode = stage == 0 ? modeNormalGame : modeStageSelect;
    app.sceneId = scThemeSelect;
    Click(100, 75);
    for (std::int32_t i = 1; i < stage; ++i) {
      ASSERT_EQ(app.sceneId, scStageSelect);
      PointAt(90, 195, true);
      SceneStageSelect();  // Next
    }
    if (stage > 0) {
      widgets.pointerX = 150;
      widgets.pointerY = 195;
      input.confirmHeld = true;
      SceneStageSelect();  // Start
    }
    const std::string screenState = GameStateText();
    const std::string screenMusic = headless.CurrentMusic();
    const std::uint8_t screenScene = app.sceneId;
    const std::int32_t screenStage = ShownColumn(0);
    const std::int32_t screenTheme = ShownColumn(1);

    ScanThemes();
    ResetGameState();
    game.playTimeMs = 4321;
    PlayMenuMusic("select");
    app.sceneId = scTitle;
    ASSERT_TRUE(StartCommandLineGame("beta", stage));
    EXPECT_EQ(GameStateText(), screenState);
    EXPECT_EQ(headless.CurrentMusic(), screenMusic);
    EXPECT_EQ(app.sceneId, screenScene);
    EXPECT_EQ(screenScene, scStageIntro);
    EXPECT_EQ(ShownColumn(0), screenStage);
    EXPECT_EQ(screenStage, stage == 0 ? 0 : stage - 1);
    EXPECT_EQ(ShownColumn(1), screenTheme);
    // Guards against both routes agreeing on the wrong theme: 2 is the mark of Beta, while Alpha
    // has 1.
    EXPECT_EQ(screenTheme, 2);
  }
}

}  // namespace
