/*
 * Drives the rules that decide which scene follows play, a miss, a cleared stage or a result, and
 * who is ranked on the way. The tests write the shared globals (game, app, input, records)
 * directly, call one scene function or CheckPlayEnd, and read the next scene from app.sceneId. No
 * main loop runs, so each call stands for one frame and scene timing is measured by counting
 * calls. Because the globals keep their values between table rows, each loop sets again the fields
 * its rows depend on before it calls.
 */
#include "game/flow.h"

#include <gtest/gtest.h>

#include "app/events.h"
#include "data/records.h"
#include "ui/name_entry.h"
#include "ui/play_scenes.h"
#include "unit/game/game_fixture.h"

namespace {

class FlowTest : public GameTest {
 protected:
  // Theme 0 ends at stage index 3, which the stage-clear tests rely on to tell a middle stage from
  // the last one. Four blocks remain so that CheckPlayEnd does not take the stage as cleared
  // unless a test sets the count to 0.
  void SetUp() override {
    GameTest::SetUp();
    ResetRecordTables();
    themes.themeLast = 0;
    themes.themeIndex = 0;
    themes.themeList[0].fileName = "flowtest.bt2";
    themes.themeList[0].lastStage = 3;
    gameMode = modeNormalGame;
    game.blocksRemaining = 4;
    app.sceneId = scPlay;
  }
};

TEST_F(FlowTest, EndOfPlayChecksInOrder) {
  struct Case {
    std::int32_t ballY, blocks, lives;
    bool escape;
    std::uint8_t mode, scene, returnScene;
    std::int32_t livesAfter;
  };
  // A ball at 22500 is lost, while one at 22499 is still in play. The loss is tested first, then
  // the cleared field, then Esc, so a row that meets several conditions shows which one wins. Rows
  // that keep scTitle as return scene show that the value set before the call was left alone. With
  // modeNone an empty field ends nothing.
  const Case cases[] = {
      // A frame that breaks the last block and loses the ball is a miss.
      {22500, 0, 2, true, modeNormalGame, scMiss, scStageIntro, 1},
      {22500, 3, 0, false, modeNormalGame, scMiss, scRetry, 0},
      {22499, 0, 2, true, modeNormalGame, scResult, scTitle, 2},
      {22499, 0, 2, false, modeStageSelect, scResult, scTitle, 2},
      {22499, 0, 2, false, modeNone, scPlay, scTitle, 2},
      {22499, 3, 2, true, modeNormalGame, scPause, scPlay, 2},
      {22499, 3, 2, false, modeNormalGame, scPlay, scTitle, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ballY << " " << c.blocks << " " << c.lives);
    app.sceneId = scPlay;
    app.returnScene = scTitle;
    app.sceneTimer = 9;
    gameMode = c.mode;
    game.balls[0].y = c.ballY;
    game.blocksRemaining = c.blocks;
    game.lives = c.lives;
    input.escapeRequest = c.escape;
    CheckPlayEnd();
    EXPECT_EQ(app.sceneId, c.scene);
    EXPECT_EQ(app.returnScene, c.returnScene);
    EXPECT_EQ(game.lives, c.livesAfter);
    if (c.scene == scPause) {
      // The pause has to use up the request, since a latch still set would be read by the pause
      // screen as "resume".
      EXPECT_FALSE(input.escapeRequest);
      EXPECT_EQ(widgets.pointerX, 84);
      EXPECT_EQ(widgets.pointerY, 100);
    }
  }
}

// The life is taken by CheckPlayEnd, not by SceneMiss: the count drops from 1 to 0 and the stage
// still restarts, because the choice between restart and game over depends on the lives before the
// miss.
TEST_F(FlowTest, MissWithALifeLeftRestartsTheStageWithBrokenBlocksBroken) {
  Place(3, 3, 0, 0);
  Place(4, 3, 0, 1);
  game.lives = 1;
  game.balls[0] = {5000, 22600, 0, 300};
  CheckPlayEnd();
  ASSERT_EQ(app.sceneId, scMiss);
  // The scene is asserted before each call, so the change must come on exactly the 75th frame,
  // neither earlier nor later.
  for (std::int32_t frame = 0; frame < 75; ++frame) {
    ASSERT_EQ(app.sceneId, scMiss);
    SceneMiss();
  }
  EXPECT_EQ(app.sceneId, scStageIntro);
  EXPECT_EQ(app.sceneTimer, 0);
  EXPECT_EQ(game.lives, 0);
  EXPECT_EQ(game.balls[0].y, 21400);
  EXPECT_EQ(GridCell(3, 3).hp, 0);
  EXPECT_EQ(GridCell(4, 3).hp, 1);
  EXPECT_EQ(TakeSounds(), std::vector<std::int32_t>{sndMiss});
}

TEST_F(FlowTest, GameOverRanksANormalGameAndRetriesAStageSelectGame) {
  struct Case {
    std::uint8_t mode;
    std::int32_t score;
    std::uint8_t scene;
  };
  // 50 points are too few for the reset tables and 5000 are enough. The same 5000 in stage select
  // still lead to retry.
  for (const Case& c : {Case{modeNormalGame, 50, scRetry}, Case{modeNormalGame, 5000, scNameEntry},
                        Case{modeStageSelect, 5000, scRetry}}) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.score);
    gameMode = c.mode;
    game.score = c.score;
    game.lives = 0;
    game.balls[0].y = 23000;
    app.sceneId = scPlay;
    CheckPlayEnd();
    for (std::int32_t frame = 0; frame < 75; ++frame) SceneMiss();
    EXPECT_EQ(app.sceneId, c.scene);
  }
}

// 2500 is paid as five steps of 500, giving 1000 + 2500 = 3500. With confirm held, a single call
// pays the whole 10000.
TEST_F(FlowTest, TimeBonusIsPaidFiveHundredPerFrameOrAllAtOnce) {
  game.stageIndex = 1;
  game.timeBonus = 2500;
  game.score = 1000;
  app.sceneId = scStageClear;
  std::int32_t frames = 0;
  while (app.sceneId == scStageClear && frames < 20) {
    SceneStageClear();
    ++frames;
  }
  EXPECT_EQ(frames, 5);  // the fifth payment empties the bonus and moves on at once
  EXPECT_EQ(game.score, 3500);
  EXPECT_EQ(app.sceneId, scStageIntro);
  EXPECT_EQ(game.stageIndex, 2);

  app.sceneId = scStageClear;
  game.timeBonus = 10000;
  game.score = 0;
  input.confirmHeld = true;
  SceneStageClear();
  EXPECT_EQ(game.score, 10000);
  EXPECT_EQ(app.sceneId, scStageIntro);
}

TEST_F(FlowTest, ExtraLifeAtTheEndOfAStage) {
  struct Case {
    std::int32_t stage, multiplier, lives, livesAfter, multiplierAfter;
  };
  // A multiplier of 10 buys one life and falls back to 0, but only below five lives and before the
  // last stage. At five lives, or on stage index 3, both values stay as they were.
  const Case cases[] = {
      {0, 10, 4, 5, 0}, {0, 10, 5, 5, 10}, {0, 9, 2, 2, 9}, {3, 10, 2, 2, 10},  // last stage
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stage << " " << c.multiplier << " " << c.lives);
    ResetRecordTables();
    app.sceneId = scStageClear;
    game.stageIndex = c.stage;
    // With no bonus left to pay, one call reaches the end of the stage.
    game.timeBonus = 0;
    game.catchMultiplier = c.multiplier;
    game.lives = c.lives;
    SceneStageClear();
    EXPECT_EQ(game.lives, c.livesAfter);
    EXPECT_EQ(game.catchMultiplier, c.multiplierAfter);
  }
  // The last stage ranked the game with every stage cleared.
  EXPECT_EQ(game.timeRank, 0);
}

// The table holds 10000, 9000 and so on down to 1000, all at time 50000, so 7000 sits at index 3.
// A rank of 10 means not placed.
TEST_F(FlowTest, RankingRules) {
  for (std::int32_t k = 0; k < 10; ++k) {
    records.ngScoreTable[static_cast<std::size_t>(k)].score = 10000 - 1000 * k;
    records.ngScoreTable[static_cast<std::size_t>(k)].time = 50000;
  }
  struct Case {
    std::int32_t score, time, stage, blocks;
    std::int32_t scoreRank, timeRank, blockRank;
    std::uint8_t scene;
  };
  // Any placing leads to name entry; without one, a cleared game (stage 16) scatters and an
  // unfinished one goes to retry. The second row expects index 4, not 5, so the ranks assume that
  // the first row was not entered in the table.
  const Case cases[] = {
      // Equal to place 4 with a shorter time: takes place 4 (index 3).
      {7000, 40000, 2, 0, 3, 10, 10, scNameEntry},
      {7000, 50000, 2, 4, 4, 10, 0, scNameEntry},  // equal on every key ranks below
      {100, 60000000, 2, 0, 10, 10, 10, scRetry},
      {100, 60000000, 16, 0, 10, 10, 10, scScatter},
      {100, 5999998, 16, 0, 10, 0, 10, scNameEntry},  // only a cleared game enters clear times
      {100, 5999998, 5, 0, 10, 10, 10, scRetry},
      {100, 60000000, 3, 2, 10, 10, 0, scNameEntry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.score << " " << c.time << " " << c.stage);
    game.score = c.score;
    game.playTimeMs = c.time;
    game.stageIndex = c.stage;
    game.blocksBroken = c.blocks;
    // Starts away from 1 so that the reset on entering the name screen shows.
    nameEntry.entryCursor = 6;
    RankNormalGame();
    EXPECT_EQ(game.scoreRank, c.scoreRank);
    EXPECT_EQ(game.timeRank, c.timeRank);
    EXPECT_EQ(game.blockRank, c.blockRank);
    EXPECT_EQ(app.sceneId, c.scene);
    if (c.scene == scScatter) {
      EXPECT_EQ(game.stageIndex, 3);
    }
    if (c.scene == scNameEntry) {
      EXPECT_EQ(nameEntry.entryCursor, 1);
      EXPECT_EQ(widgets.pointerX, 260);
      EXPECT_EQ(widgets.pointerY, 188);
    }
  }
}

TEST_F(FlowTest, StageSelectRecordsTieBreakOnMaxHit) {
  gameMode = modeStageSelect;
  game.stageIndex = 2;
  records.ssScoreTable[2].score = 3000;
  records.ssScoreTable[2].time = 40000;
  records.ssScoreTable[2].maxHit = 5;
  records.ssTimeTable[2] = records.ssScoreTable[2];
  struct Case {
    std::int32_t score, time, maxHit;
    bool newScore, newTime;
  };
  // Against the stored 3000 points, 40000 ms and max hit 5, a full tie is no record and one more
  // hit beats both tables. The last two rows show that score and time records are won separately.
  const Case cases[] = {
      {3000, 40000, 6, true, true},
      {3000, 40000, 5, false, false},
      {3001, 50000, 0, true, false},
      {10, 39999, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.score << " " << c.time << " " << c.maxHit);
    game.score = c.score;
    game.playTimeMs = c.time;
    game.maxHit = c.maxHit;
    game.blocksRemaining = 0;
    game.balls[0].y = 20000;
    app.sceneId = scPlay;
    CheckPlayEnd();
    EXPECT_EQ(app.sceneId, scResult);
    EXPECT_EQ(game.newScoreRecord, c.newScore);
    EXPECT_EQ(game.newTimeRecord, c.newTime);
  }
}

TEST_F(FlowTest, ResultLeadsOnByModeAndRecord) {
  struct Case {
    std::uint8_t mode;
    bool newRecord;
    std::uint8_t scene;
  };
  for (const Case& c :
       {Case{modeNormalGame, false, scStageClear}, Case{modeStageSelect, true, scNameEntry},
        Case{modeStageSelect, false, scRetry}}) {
    gameMode = c.mode;
    // A time record alone is enough to ask for a name.
    game.newTimeRecord = c.newRecord;
    input.confirmHeld = false;
    app.sceneId = scResult;
    app.sceneTimer = 0;
    // Without confirm the scene only counts its timer; the second call, with confirm held, leaves
    // and sets the timer back to 0.
    SceneResult();
    EXPECT_EQ(app.sceneId, scResult);
    EXPECT_EQ(app.sceneTimer, 1);
    input.confirmHeld = true;
    input.confirmRepeatCount = 0;
    nameEntry.entryCursor = 8;
    SceneResult();
    EXPECT_EQ(app.sceneId, c.scene);
    if (c.scene == scNameEntry) {
      EXPECT_EQ(nameEntry.entryCursor, 1);
    }
    EXPECT_EQ(app.sceneTimer, 0);
  }
}

TEST_F(FlowTest, ScatterReturnsToTheTitleAfterSixtyFourFramesOrAPress) {
  SetStored(0, 3, 3, 0, 0, 0);
  LoadStageGrid();
  app.sceneId = scScatter;
  app.sceneTimer = 0;
  SceneScatter();
  const Cell& cell = GridCell(3, 3);
  // Column 3 starts at 16 + 8 * 3 = 40, and one frame has added the cell's speed once.
  EXPECT_EQ(cell.x, 16 + 24 + cell.flyVx);
  EXPECT_LE(std::abs(cell.flyVx), 4);
  // Starts at 1 because the call above was already the first of the 64 frames.
  std::int32_t frames = 1;
  while (app.sceneId == scScatter && frames < 100) {
    SceneScatter();
    ++frames;
  }
  EXPECT_EQ(frames, 64);
  EXPECT_EQ(app.sceneId, scTitle);
  EXPECT_EQ(gameMode, modeNone);
  app.sceneId = scScatter;
  app.sceneTimer = 5;
  input.confirmHeld = true;
  SceneScatter();
  EXPECT_EQ(app.sceneId, scTitle);
  // The press is used up here, so the title does not see it again.
  EXPECT_FALSE(input.confirmHeld);
}

}  // namespace

namespace {

// Losing the focus pauses serve and play the way Esc does, unless PauseOnDeactivate is 0.
TEST_F(FlowTest, LosingTheFocusPausesServeAndPlay) {
  struct Case {
    std::uint8_t scene;
    bool pauseOnDeactivate;
    bool paused;
  };
  const Case cases[] = {
      {scPlay, true, true},    {scServe, true, true},  {scPlay, false, false},
      {scServe, false, false}, {scPause, true, false},  // the pause screen would take Esc as
                                                        // "resume"
      {scTitle, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.scene} << " " << c.pauseOnDeactivate);
    settings.pauseOnDeactivate = c.pauseOnDeactivate;
    app.sceneId = c.scene;
    // Fresh latches keep a request raised by one row from passing into a row that expects none.
    input = InputLatches{};
    mainWindowEvents.OnDeactivate();
    EXPECT_EQ(input.escapeRequest, c.paused);
    EXPECT_TRUE(input.cursorReleased);
  }
  // OnDeactivate only raises the request; the change to the pause scene comes from the next
  // CheckPlayEnd, with blocks still standing.
  app.sceneId = scPlay;
  settings.pauseOnDeactivate = true;
  input = InputLatches{};
  mainWindowEvents.OnDeactivate();
  CheckPlayEnd();
  EXPECT_EQ(app.sceneId, scPause);
  EXPECT_EQ(app.returnScene, scPlay);
}

}  // namespace
