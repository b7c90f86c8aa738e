// The English texts as the player sees them: the title's help balloon and the pause screen with
// a long English stage comment, drawn from the generated sheets with the real system-text
// renderer (SDL_ttf with the font fontconfig gives for ChipFont) and compared byte for byte with
// tests/golden/. PELMARIX_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include "app/app.h"
#include "base/translation.h"
#include "data/records.h"
#include "data/stage_comments.h"
#include "data/themes.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "platform/sdl/sdl_platform.h"
#include "render/draw.h"
#include "render/sheets.h"
#include "render/surface.h"
#include "ui/pause_screen.h"
#include "ui/stage_select.h"
#include "ui/title_screen.h"
#include "ui_fixture.h"
#include "unit/golden_frame.h"

namespace {

namespace fs = std::filesystem;

const std::string kGameDir = std::string(PELMARIX_GAME_DIR) + "/";

class EnglishGoldenTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    const std::string data = kGameDir + "data/";
    if (!fs::exists(data + "150font.bmp") || !fs::exists(CatalogPath(kGameDir))) {
      GTEST_SKIP() << "the generated sheets or the catalog are not in " << data;
    }
    if (!platform::FindFontFile(settings.chipFont).coversJapanese)
      GTEST_SKIP() << "no Japanese font installed";
    // Only the system text needs the real backend; it opens no window for it.
    platform::SetCurrent(&sdl);
    SetGameLanguage(langEnglish, kGameDir);
    ASSERT_EQ(Translate("やめる"), "Quit");
    CreateSurfaces(settings.wallpaperType);
    ASSERT_TRUE(LoadFontSheet(data + "150font.bmp"));
    ASSERT_TRUE(LoadOtherSheets(data));
  }
  void TearDown() override {
    DestroySurfaces();
    ResetComments();
    ResetThemes();
    if (!dir.empty()) fs::remove_all(dir);
    UiTest::TearDown();
  }

  platform::SdlPlatform sdl;
  fs::path dir;
};

TEST_F(EnglishGoldenTest, TitleHelpBalloon) {
  widgets.pointerX = 150;  // on Normal Game, whose help is the title's longest
  widgets.pointerY = 115;
  golden::RunSceneFrames(SceneTitle);
  golden::ExpectFrameMatches("title_help_en.bmp");
}

// Five lines as wide as the panel holds (40 cells from x 40 to the frame's inner edge at 280);
// a sixth line is never shown.
TEST_F(EnglishGoldenTest, PauseWithALongEnglishComment) {
  dir = fs::temp_directory_path() / ("pelmarix_english_golden_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "stage");
  app.appDir = dir.string() + "/";
  std::ofstream(dir / "stage" / "meadow.en.exp", std::ios::binary)
      << "# Meadow, in English\r\n[Comment1]\r\n"
         "Stage 1 \xE2\x80\x9C"
         "First Light\xE2\x80\x9D\r\n"
         "Move the paddle as the ball lands on it:\r\n"
         "a still paddle sends it straight up and\r\n"
         "a moving one sends it off at an angle.\r\n"
         "Blue blocks fill the item gauges fast.\r\n"
         "This sixth line never shows in the panel.\r\n"
         "[Comment2]\r\nStage 2\r\n";
  themes.themeLast = 0;
  themes.themeIndex = 0;
  themes.themeList[0].fileName = "meadow.bt2";
  ResetGameState();
  game.stageIndex = 0;
  LoadStageComment();
  ASSERT_EQ(comments.commentLines.size(), 6u);

  PrepareWallpaperSurface();
  app.returnScene = scServe;
  app.sceneTimer = 0;
  widgets.pointerX = 84;  // where entering the pause puts it: on Restart
  widgets.pointerY = 100;
  const std::uint8_t scene = app.sceneId;
  FillRectWrapper(frameSurface, {0, 0, 320, 240}, app.backgroundPixel);
  ScenePause();
  EXPECT_EQ(app.sceneId, scene);  // nothing was chosen
  golden::ExpectFrameMatches("pause_comment_en.bmp");
}

// The Start item's balloon sits above it and reaches right; in English it ends short of the
// record panel, whose "Score" line is level with it.
TEST_F(EnglishGoldenTest, StageSelectStartHelpLeavesTheRecordsClear) {
  app.appDir = kGameDir;
  ScanThemes();
  ASSERT_GE(themes.themeLast, 0);
  gameMode = modeStageSelect;
  themes.themeIndex = 0;
  const std::string file = themes.themeList[0].fileName;
  LoadRecords(file);
  ASSERT_TRUE(LoadTheme(file));
  game.stageIndex = 0;
  LoadStageGrid();
  PrepareWallpaperSurface();
  const auto recordPanel = [] {
    const std::int32_t k = frameSurface.width / 320;  // frame pixels per unit
    std::vector<std::uint16_t> pixels;
    for (std::int32_t y = 144 * k; y < 224 * k; ++y)
      for (std::int32_t x = 216 * k; x < 312 * k; ++x) pixels.push_back(frameSurface.PixelAt(x, y));
    return pixels;
  };
  const auto frameWithPointerAt = [&](std::int32_t x, std::int32_t y) {
    app.sceneId = scStageSelect;
    widgets.pointerX = x;
    widgets.pointerY = y;
    widgets.tileScroll = 0;  // the same background behind both frames
    SceneStageSelect();
    return recordPanel();
  };
  const std::vector<std::uint16_t> clear = frameWithPointerAt(100, 60);
  EXPECT_EQ(frameWithPointerAt(150, 195), clear) << "the Start help covers the record panel";
}

}  // namespace
