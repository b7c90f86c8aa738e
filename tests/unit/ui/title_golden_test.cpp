// The title screen as the player sees it, rendered headless from the generated sheets and
// compared byte for byte with tests/golden/title.bmp. PELMARIX_UPDATE_GOLDEN=1 rewrites it.
#include <gtest/gtest.h>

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
  const std::string dataDir = golden::GeneratedDataDir();
  if (dataDir.empty()) GTEST_SKIP() << "the generated sheets are not in " PELMARIX_GAME_DIR;
  ASSERT_NO_FATAL_FAILURE(golden::LoadGeneratedSheets(dataDir));

  // The reverse line shown, and the pointer resting on Normal Game with its chip help.
  settings.entryCount = 25;
  widgets.pointerX = 150;
  widgets.pointerY = 115;
  golden::RunSceneFrames(SceneTitle);
  EXPECT_EQ(app.sceneId, scTitle);

  golden::ExpectFrameMatches("title.bmp");
}

}  // namespace
