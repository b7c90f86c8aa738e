/*
 * Checks that a game starts from a theme name and a stage number, and that the game's counters
 * print as text. The refusals run against a theme entry written by hand, while the successful
 * starts need a real theme file, copied into a temporary program folder and scanned there. After
 * such a start the test itself drives the scene handlers, one call per frame, from intro through
 * serve to play.
 */
#include "app/game_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/themes.h"
#include "ui/play_scenes.h"
#include "unit/game/game_fixture.h"

namespace {

class GameCommandsTest : public GameTest {};

TEST_F(GameCommandsTest, UnknownThemeOrStageIsRefused) {
  themes.themeLast = 0;
  themes.themeList[0].fileName = "alpha.bt2";
  themes.themeList[0].lastStage = 3;
  app.sceneId = scTitle;
  EXPECT_FALSE(StartCommandLineGame("beta", 0));
  EXPECT_FALSE(StartCommandLineGame("alpha", 5));
  EXPECT_FALSE(StartCommandLineGame("alpha", -1));
  EXPECT_EQ(app.sceneId, scTitle);
  EXPECT_EQ(gameMode, modeNone);
}

TEST_F(GameCommandsTest, StateTextListsTheCounters) {
  game.score = 1234;
  game.itemStock = {1, 2, 3, 4, 5, 6, 7};
  game.collisionPassLimitFrames = 2;
  EXPECT_EQ(GameStateText(),
            "score=1234\nlives=3\nstageIndex=0\nblocksRemaining=0\nblocksBroken=0\n"
            "playTimeMs=0\nmaxHit=0\nballPower=1\npaddleHalf=2\nitemStock=1,2,3,4,5,6,7\n"
            "collisionPassLimit=2\n");
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A program folder holding one of the built themes.
class CommandLineThemeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const fs::path source = fs::path(PELMARIX_GAME_DIR) / "stage" / "2424v06.bt2";
    // GTEST_SKIP leaves SetUp and the test body does not run, but TearDown still does, with dir
    // empty; hence the check there.
    if (!fs::exists(source)) GTEST_SKIP() << "themes are not built";
    dir = fs::temp_directory_path() /
          ("pelmarix_play_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir / "stage");
    fs::create_directories(dir / "record");
    fs::copy_file(source, dir / "stage" / "2424v06.bt2", fs::copy_options::overwrite_existing);
    app.appDir = dir.string() + "/";
    ScanThemes();
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
    GameTest::TearDown();
  }
  fs::path dir;
};

TEST_F(CommandLineThemeTest, NormalAndStageSelectGamesStartAndPlay) {
  struct Case {
    std::int32_t stage;
    std::uint8_t mode;
    std::int32_t stageIndex;
  };
  // Stage 0 means a normal game from index 0, while 3 counts from 1 and selects index 2.
  for (const Case& c : {Case{0, modeNormalGame, 0}, Case{3, modeStageSelect, 2}}) {
    SCOPED_TRACE(c.stage);
    ASSERT_TRUE(StartCommandLineGame("2424v06", c.stage));
    EXPECT_EQ(gameMode, c.mode);
    EXPECT_EQ(app.sceneId, scStageIntro);
    EXPECT_EQ(game.stageIndex, c.stageIndex);
    EXPECT_GT(game.blocksRemaining, 0);
    // The second round finds the file left by the first, so only the first round proves that
    // starting creates it.
    EXPECT_TRUE(fs::exists(dir / "record" / "2424v06.brf"));
    for (std::int32_t frame = 0; frame < 60; ++frame) SceneStageIntro();
    ASSERT_EQ(app.sceneId, scServe);
    input.confirmHeld = true;
    SceneServe();
    ASSERT_EQ(app.sceneId, scPlay);
    // Ends early when the scene changes, since no one steers the paddle here.
    for (std::int32_t frame = 0; frame < 600 && app.sceneId == scPlay; ++frame) ScenePlay();
    EXPECT_GT(game.playTimeMs, 0);
    EXPECT_EQ(game.collisionPassLimitFrames, 0);
  }
}

}  // namespace
