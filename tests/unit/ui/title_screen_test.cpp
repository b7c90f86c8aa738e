#include "ui/title_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/events.h"
#include "app/input_feed.h"
#include "app/input_poll.h"
#include "menu_fixture.h"
#include "ui/options_screen.h"

namespace {

namespace fs = std::filesystem;

class TitleScreenTest : public ui_test::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    MakeAppDir("pelmarix_title_", {"music"});
    for (const char* track : {"title", "select"}) Touch("music/" + std::string(track) + ".mid");
    settings.bgmMode = 1;
    EnableSounds();
    app.sceneId = scTitle;
    app.currentFps = 60;
  }
  void ClickAt(std::int32_t x, std::int32_t y) {
    PointAt(x, y, true);
    SceneTitle();
  }
};

TEST_F(TitleScreenTest, NoticeLineIsThirtyTwoCharactersOfPlainText) {
  EXPECT_EQ(kTitleNotice.size(), 32u);
  for (char c : kTitleNotice) EXPECT_TRUE(c >= 32 && c < 127);
  EXPECT_EQ(kTitleVersion, "Ver. 1.60d");
}

TEST_F(TitleScreenTest, ItemsActOnAClick) {
  struct Case {
    const char* name;
    std::int32_t y;
    std::uint8_t scene;
    std::uint8_t mode;
    bool enterSound;
    const char* music;  // the track then playing; nullptr: silence
    bool quits;
  };
  const Case cases[] = {
      {"Normal Game", 112, scThemeSelect, modeNormalGame, true, "select", false},
      {"Stage Select", 128, scThemeSelect, modeStageSelect, true, "select", false},
      {"Record", 144, scThemeSelect, modeRecords, true, "select", false},
      {"Option", 160, scOptions, modeNone, true, nullptr, false},
      {"Quit Game", 176, scTitle, 99, false, "title", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless.Reset();
    headless.OpenAudio(0, 16);
    app.sceneId = scTitle;
    app.quitRequested = false;
    app.sceneTimer = 7;
    gameMode = 99;
    optionsScreen.optionsPage = pageWindow;  // left on another page last time
    headless.PlayMusic(app.appDir + "music/title.mid");
    ClickAt(200, c.y + 7);  // bottom-right corner of the item
    EXPECT_EQ(app.sceneId, c.scene);
    EXPECT_EQ(gameMode, c.mode);
    EXPECT_EQ(app.quitRequested, c.quits);
    if (c.enterSound) {
      ASSERT_EQ(headless.record.plays.size(), 1u);
      EXPECT_EQ(headless.record.plays[0].sample, 100 + sndEnter);
      EXPECT_EQ(headless.record.plays[0].panCentibel, (200 - 160) * 2 * 2);  // heard at x 200
    } else {
      EXPECT_TRUE(headless.record.plays.empty());
    }
    if (c.music == nullptr) {
      EXPECT_FALSE(headless.IsMusicPlaying());
    } else {
      EXPECT_TRUE(headless.IsMusicPlaying());
      EXPECT_EQ(headless.CurrentMusic(), app.appDir + "music/" + c.music + ".mid");
    }
    if (c.y == 144) {
      EXPECT_EQ(app.sceneTimer, 0);
    }
    // Only Option opens the options screen, always on its first page.
    EXPECT_EQ(optionsScreen.optionsPage, c.scene == scOptions ? pageControl : pageWindow);
  }
}

TEST_F(TitleScreenTest, NothingHappensWithoutAButtonOrOffTheItems) {
  widgets.pointerX = 150;
  widgets.pointerY = 113;
  SceneTitle();  // hovering only
  ClickAt(111, 113);
  ClickAt(216, 113);
  ClickAt(150, 120);  // the gap between two items
  EXPECT_EQ(app.sceneId, scTitle);
  EXPECT_EQ(gameMode, modeNone);
  EXPECT_FALSE(app.quitRequested);
  EXPECT_TRUE(headless.record.plays.empty());
}

TEST_F(TitleScreenTest, EscapeEndsTheProgramEvenOverAnItem) {
  input.escapeRequest = true;
  ClickAt(150, 113);  // over Normal Game with the button down
  EXPECT_TRUE(app.quitRequested);
  EXPECT_FALSE(input.escapeRequest);
  EXPECT_EQ(app.sceneId, scTitle);
  EXPECT_EQ(gameMode, modeNone);
  EXPECT_TRUE(headless.record.plays.empty());
  EXPECT_EQ(input.confirmRepeatCount, 0);  // the items were not asked
}

TEST_F(TitleScreenTest, ReverseLineOnlyAfterTheTwentyFifthEntry) {
  // Every glyph cell solid, so any drawn character shows.
  ui_test::PaintSheet(fontSheet, {0, 0, 128, 48}, 0x07E0);
  for (std::int32_t count : {24, 25, 26}) {
    SCOPED_TRACE(count);
    ClearFrame();
    widgets.tileScroll = 0;
    settings.entryCount = count;
    SceneTitle();
    // "You can play reverse stages!" spans cells 6..33 of row 11.
    EXPECT_EQ(ui_test::FramePixel(8 * 6, 8 * 11) == 0x07E0, count == 25);
    EXPECT_EQ(ui_test::FramePixel(8 * 33 + 7, 8 * 11 + 7) == 0x07E0, count == 25);
  }
}

}  // namespace

namespace {

// A pad alone, with keyboard control off: the d-pad walks the pointer onto "}Normal Game" and
// A confirms it, through the same poll and window-event path as the mouse.
TEST_F(TitleScreenTest, APadMovesThePointerAndConfirms) {
  ResetInputFeed();
  widgets.pointerX = 150;
  widgets.pointerY = 106;
  headless.SetPad({0, 0, 0, 1});
  for (int frame = 0; frame < 3; ++frame) {
    PollInput(deviceMouse);
    SceneTitle();
  }
  EXPECT_EQ(widgets.pointerY, 112);
  EXPECT_EQ(app.sceneId, scTitle);
  headless.SetPad({});
  headless.QueueEvent([](platform::EventSink& s) { s.OnPadDown(platform::PadButton::a); });
  headless.QueueEvent([](platform::EventSink& s) { s.OnPadUp(platform::PadButton::a); });
  ProcessWindowMessages(mainWindowEvents);  // a quick press: kept for the next frame
  PollInput(deviceMouse);
  SceneTitle();
  EXPECT_EQ(app.sceneId, scThemeSelect);
  EXPECT_EQ(gameMode, modeNormalGame);
  ResetInputFeed();
}

}  // namespace
