// The title screen as the player sees it, rendered headless from the generated sheets and
// compared byte for byte with tests/golden/title.bmp. PELMARIX_UPDATE_GOLDEN=1 rewrites it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "render/draw.h"
#include "render/sheets.h"
#include "render/surface.h"
#include "ui/title_screen.h"
#include "ui_fixture.h"
#include "unit/golden_frame.h"

namespace {

// The menu state as the other screen tests reset it, but with the real sheets in full size.
class TitleGoldenTest : public ui_test::UiTest {
 protected:
  void TearDown() override {
    DestroySurfaces();
    UiTest::TearDown();
  }
};

TEST_F(TitleGoldenTest, FrameMatchesTheFixture) {
  const std::string dataDir = std::string(PELMARIX_GAME_DIR) + "/data/";
  if (!std::filesystem::exists(dataDir + "150font.bmp") ||
      !std::filesystem::exists(dataDir + "150block.bmp")) {
    GTEST_SKIP() << "the generated sheets are not in " << dataDir;
  }
  CreateSurfaces(settings.wallpaperType);
  ASSERT_TRUE(LoadFontSheet(dataDir + "150font.bmp"));
  ASSERT_TRUE(LoadOtherSheets(dataDir));

  // The reverse line shown, and the pointer resting on Normal Game with its chip help.
  settings.entryCount = 25;
  widgets.pointerX = 150;
  widgets.pointerY = 115;
  for (std::int32_t frame = 0; frame < 12; ++frame) {
    FillRectWrapper(frameSurface, {0, 0, 320, 240}, app.backgroundPixel);
    SceneTitle();
    WrapAdd(app.frameTick32, 1, 32, 0);
  }
  EXPECT_EQ(app.sceneId, scTitle);

  golden::ExpectFrameMatches("title.bmp");
}

}  // namespace
