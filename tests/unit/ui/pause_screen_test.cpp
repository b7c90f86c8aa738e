/*
 * Tests the pause menu and the retry question by running frames of ScenePause and SceneRetry on a
 * headless platform. A test sets shared globals such as app, game, input and settings, places the
 * pointer, runs a frame and then checks the scene, sounds, music, text cells or recorded text
 * calls. The fixture fills the stage data so that the column of the block in row 0 tells which
 * stage was loaded. The globals outlive a frame, so loops over cases must put back what an earlier
 * case may have changed.
 */
#include "ui/pause_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/stage_comments.h"
#include "data/stage_data.h"
#include "data/themes.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "menu_fixture.h"
#include "render/sprite_tables.h"
#include "ui/options_screen.h"

namespace {

namespace fs = std::filesystem;

// Pointer positions that lie inside the text of each item. Text cells are 8 units wide and high,
// so y 99 falls in row 12 (96 to 103), 115 in row 14 and 131 in row 16, the rows where the tests
// read these items. If an item moves on the screen, its position here must move with it.
constexpr std::int32_t kRestartY = 99, kEndGameY = 115, kOptionY = 131, kPauseItemX = 100;
constexpr std::int32_t kYesX = 80, kNoX = 130, kRetryItemY = 99;

class PauseScreenTest : public ui_test::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    MakeAppDir("pelmarix_pause_", {"music/alpha"});
    for (const char* track :
         {"music/select.mid", "music/alpha/game4.mid", "music/alpha/game1.mid"}) {
      Touch(track);
    }
    settings.bgmMode = 17;  // the game track numbered like the stage
    settings.musicIndex = -1;
    settings.chipFont = "IPAGothic";
    ResetThemes();
    ResetGameState();
    ResetComments();
    ResetOptionsScreen();
    ChooseOnlyTheme("alpha.bt2", 7);
    // Stage s holds one block in column s of row 0, so the loaded stage shows in the grid.
    for (std::int32_t s = 0; s < kStageCount; ++s) {
      for (std::int32_t c = 0; c < 24; ++c) {
        for (std::int32_t r = 0; r < 24; ++r) {
          // -1 marks an empty cell and 0 a block. Stage 2, for example, has its block at column 2,
          // so LoadedStage() gives 2 once that stage is in the grid.
          SetStageCell(themes.stageData, stageLayerType, s, c, r, c == s && r == 0 ? 0 : -1);
        }
      }
    }
    PrepareScreen(false);
    gameMode = modeNormalGame;
  }

  void Pause(std::int32_t x, std::int32_t y, bool held) {
    PointAt(x, y, held);
    // Clearing comes before the scene draws, so ScreenRow() reads this frame alone. Without it the
    // "Pause!" of a shown phase would still be there in a hidden one.
    ClearFrame();
    ScenePause();
  }
  void Retry(std::int32_t x, std::int32_t y, bool held) {
    PointAt(x, y, held);
    ClearFrame();
    SceneRetry();
  }

  // The column of the block in row 0 of the grid: the stage that was loaded.
  static std::int32_t LoadedStage() { return ShownColumn(0); }
  // Silence becomes an empty string, so one field of a case table can name a track or ask for no
  // music.
  std::string Music() const { return headless.IsMusicPlaying() ? headless.CurrentMusic() : ""; }
};

// The text shows while timer / 16 is even: 15 / 16 = 0 is shown, 16 / 16 = 1 is hidden and 32 / 16
// = 2 is shown again. The timer wraps from 63 to 0, which is two full blinks, so the rhythm does
// not jump at the wrap.
TEST_F(PauseScreenTest, TitleBlinksSixteenFramesOnSixteenOff) {
  app.returnScene = scPlay;
  struct Case {
    std::int32_t timer;
    bool shown;
    std::int32_t after;
  };
  const Case cases[] = {{0, true, 1},    {15, true, 16}, {16, false, 17},
                        {31, false, 32}, {32, true, 33}, {63, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    app.sceneTimer = c.timer;
    Pause(319, 239, false);
    EXPECT_EQ(ScreenRow(10).substr(11, 6), c.shown ? "Pause!" : "......");
    EXPECT_EQ(app.sceneTimer, c.after);
    EXPECT_EQ(ScreenRow(12).substr(10, 8), "}Restart");
    EXPECT_EQ(ScreenRow(14).substr(10, 8), "}EndGame");
    EXPECT_EQ(ScreenRow(16).substr(10, 7), "}Option");
    EXPECT_EQ(app.sceneId, scTitle);  // no scene change without a click
  }
}

// The panel appears when the pause will return to scServe and stays away for scPlay. Lines start
// at y 144 and step by 14, and the sixth, at 214, is the last: the seventh line of the longest
// case must not be drawn. When the list holds a single line, the no-comment text takes the second
// place at 158.
TEST_F(PauseScreenTest, CommentPanelOnlyWhileTheBallWaits) {
  const std::string none(kNoCommentText);
  struct Case {
    std::uint8_t returnScene;
    bool nt5;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::int32_t>> shown;  // text, logical y
  };
  const Case cases[] = {
      {scPlay, true, {" ", "hint"}, {}},
      {scServe, true, {" "}, {{" ", 144}, {none, 158}}},
      {scServe, false, {" "}, {{" ", 144}, {none, 158}}},
      {scServe,
       true,
       {" ", "一", "二", "三", "四", "五"},
       {{" ", 144}, {"一", 158}, {"二", 172}, {"三", 186}, {"四", 200}, {"五", 214}}},
      {scServe,
       true,
       {" ", "1", "2", "3", "4", "5", "6"},
       {{" ", 144}, {"1", 158}, {"2", 172}, {"3", 186}, {"4", 200}, {"5", 214}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lines.size() << " lines, nt5 " << c.nt5);
    app.returnScene = c.returnScene;
    app.isNt5OrLater = c.nt5;
    comments.commentLines = c.lines;
    // The record grows with each text call, so calls left from the case before would spoil the
    // count below.
    headless.record.texts.clear();
    Pause(319, 239, false);
    std::vector<platform::HeadlessTextCall> expected;
    for (const auto& [text, y] : c.shown) {
      // Text is drawn at twice the logical position, with an offset that depends on the system: y
      // 144 becomes 286 on NT 5 or later and 287 before it.
      const std::int32_t frameY = c.nt5 ? 2 * y - 2 : 2 * y - 1;
      // The grey copy, two pixels to the right, has to come first so that the white copy lands on
      // top as its shadowed text. The comparison below goes by index and therefore checks this
      // order too.
      expected.push_back({text, 82, frameY, "IPAGothic", 24, 128, 128, 128});
      expected.push_back({text, 80, frameY, "IPAGothic", 24, 255, 255, 255});
    }
    // A wrong count must end the test here, because the loop indexes the recorded calls by the
    // expected size.
    ASSERT_EQ(headless.record.texts.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      SCOPED_TRACE(k);
      const auto& got = headless.record.texts[k];
      EXPECT_EQ(got.text, expected[k].text);
      EXPECT_EQ(got.x, expected[k].x);
      EXPECT_EQ(got.y, expected[k].y);
      EXPECT_EQ(got.fontName, expected[k].fontName);
      EXPECT_EQ(got.pixelSize, 24);
      EXPECT_EQ(got.red, expected[k].red);
      EXPECT_EQ(got.green, expected[k].green);
      EXPECT_EQ(got.blue, expected[k].blue);
    }
  }
}

TEST_F(PauseScreenTest, NoCommentTextInEnglish) {
  translation.language = langEnglish;
  translation.entries = {{std::string(kNoCommentText), "<No description>"}};
  app.returnScene = scServe;
  comments.commentLines = {" "};
  headless.record.texts.clear();
  Pause(319, 239, false);
  ASSERT_EQ(headless.record.texts.size(), 4u);  // the space line and the text, each twice
  // Each line is recorded as a grey copy and then a white one, so index 3 is the white copy of the
  // second line.
  EXPECT_EQ(headless.record.texts[3].text, "<No description>");
  EXPECT_EQ(headless.record.texts[3].y, 2 * 158 - 2);
}

TEST_F(PauseScreenTest, EscResumesSilentlyEvenOverAnItem) {
  for (std::uint8_t back : {scPlay, scServe}) {
    SCOPED_TRACE(static_cast<int>(back));
    app.sceneId = scPause;
    app.returnScene = back;
    app.sceneTimer = 20;
    input.escapeRequest = true;
    // The button is held over EndGame in the same frame as the Esc request. If the item won, the
    // scene would be scThemeSelect and the menu music would start.
    Pause(kPauseItemX, kEndGameY, true);
    EXPECT_EQ(app.sceneId, back);
    EXPECT_EQ(app.sceneTimer, 0);
    EXPECT_FALSE(input.escapeRequest);
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(Music(), "");
  }
}

TEST_F(PauseScreenTest, ItemsResumeAbandonOrOpenTheOptions) {
  struct Case {
    const char* name;
    std::int32_t y;
    std::uint8_t mode;
    std::uint8_t scene;
    std::vector<std::int32_t> sounds;
    std::string music;
    std::int32_t loadedStage;  // -1: the grid was left alone
  };
  const std::string select = "music/select.mid";
  const Case cases[] = {
      {"Restart", kRestartY, modeNormalGame, scServe, {}, "", -1},
      {"EndGame normal", kEndGameY, modeNormalGame, scThemeSelect, {}, select, -1},
      {"EndGame stage select", kEndGameY, modeStageSelect, scStageSelect, {}, select, 2},
      {"Option", kOptionY, modeStageSelect, scOptions, {sndEnter}, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset also keeps cases apart: the stage-select case loads stage 2 into the grid, and the
    // Option case after it expects -1.
    ResetGameState();
    headless.StopMusic();
    gameMode = c.mode;
    game.stageIndex = 2;
    game.score = 5000;
    // Starting from a page other than the first expected one shows that Option sets pageControl
    // itself, while the other items leave the page alone.
    optionsScreen.optionsPage = pageWindow;
    app.sceneId = scPause;
    app.returnScene = scServe;
    app.sceneTimer = 7;
    Pause(kPauseItemX, c.y, true);
    EXPECT_EQ(app.sceneId, c.scene);
    EXPECT_EQ(TakeSounds(), c.sounds);
    EXPECT_EQ(Music(), c.music.empty() ? "" : app.appDir + c.music);
    EXPECT_EQ(LoadedStage(), c.loadedStage);
    EXPECT_FALSE(input.confirmHeld);  // the held button does not act again on the next screen
    EXPECT_EQ(app.sceneTimer, 0);
    EXPECT_EQ(game.score, 5000);  // abandoned or resumed, the game itself is untouched
    EXPECT_EQ(gameMode, c.mode);
    EXPECT_EQ(optionsScreen.optionsPage, c.scene == scOptions ? pageControl : pageWindow);
  }
}

TEST_F(PauseScreenTest, RetryYesPlaysTheSameStageAgain) {
  struct Case {
    std::uint8_t mode;
    std::int32_t playTimeAfter;
  };
  // A normal game keeps its clock; a stage-select play starts it afresh.
  const Case cases[] = {{modeNormalGame, 123456}, {modeStageSelect, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ResetGameState();
    gameMode = c.mode;
    game.stageIndex = 3;
    game.playTimeMs = 123456;
    game.score = 777;
    game.lives = 0;
    app.sceneId = scRetry;
    // A pending Esc request must be dropped by the answer, or the next scene would still find it
    // set.
    input.escapeRequest = true;
    Retry(kYesX, kRetryItemY, true);
    EXPECT_EQ(app.sceneId, scStageIntro);
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndEnter});
    EXPECT_FALSE(input.escapeRequest);
    EXPECT_EQ(game.stageIndex, 3);
    EXPECT_EQ(LoadedStage(), 3);
    EXPECT_EQ(game.playTimeMs, c.playTimeAfter);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.retryFlag, 0);  // used up by the stage load
    // Stage indexes count from 0 and track numbers from 1, so index 3 plays game4.
    EXPECT_EQ(Music(), app.appDir + "music/alpha/game4.mid");
  }
}

TEST_F(PauseScreenTest, RetryNoEndsTheGameByMode) {
  struct Case {
    std::uint8_t mode;
    std::uint8_t scene;
    std::string music;
    std::int32_t loadedStage;
  };
  const Case cases[] = {
      {modeNormalGame, scScatter, "", -1},
      {modeStageSelect, scStageSelect, "music/select.mid", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ResetGameState();
    // A track has to be playing beforehand, so that the empty string expected for a normal game
    // proves that No stopped it.
    headless.PlayMusic(app.appDir + "music/alpha/game1.mid");
    gameMode = c.mode;
    game.stageIndex = 5;
    app.sceneId = scRetry;
    input.escapeRequest = true;
    Retry(kNoX, kRetryItemY, true);
    EXPECT_EQ(app.sceneId, c.scene);
    EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndBack});
    EXPECT_FALSE(input.escapeRequest);
    EXPECT_EQ(Music(), c.music.empty() ? "" : app.appDir + c.music);
    EXPECT_EQ(LoadedStage(), c.loadedStage);
  }
}

TEST_F(PauseScreenTest, RetryDrawsItsQuestionAndIgnoresEsc) {
  app.sceneId = scRetry;
  input.escapeRequest = true;
  // The button is held in the corner, away from both answers, so neither the press nor the waiting
  // Esc may end the question, even over several frames.
  for (std::int32_t frame = 0; frame < 3; ++frame) Retry(319, 239, true);
  EXPECT_EQ(app.sceneId, scRetry);
  EXPECT_TRUE(input.escapeRequest);  // waits for Yes or No
  EXPECT_TRUE(TakeSounds().empty());
  EXPECT_EQ(ScreenRow(10).substr(11, 6), "Retry?");
  EXPECT_EQ(ScreenRow(12).substr(9, 9), "}Yes..}No");
}

}  // namespace
