// The stage editor as the player sees it, rendered headless from the generated sheets and compared
// byte for byte with tests/golden/editor.bmp. PELMARIX_UPDATE_GOLDEN=1 rewrites it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/events.h"
#include "data/themes.h"
#include "editor/editor.h"
#include "render/bitmap_file.h"
#include "render/draw.h"
#include "render/screenshot_file.h"
#include "render/sheets.h"
#include "render/surface.h"
#include "unit/golden_frame.h"
#include "unit/ui/ui_fixture.h"

namespace {

class EditorGoldenTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ResetThemes();
    ResetEditor();
    dir_ = std::filesystem::temp_directory_path() /
           ("pelmarix_editor_golden_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "stage");
    app.appDir = dir_.string() + "/";
  }
  void TearDown() override {
    sceneKeyHandler = nullptr;
    sceneTextHandler = nullptr;
    ResetEditor();
    DestroySurfaces();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    UiTest::TearDown();
  }
  std::filesystem::path dir_;
};

TEST_F(EditorGoldenTest, FrameMatchesTheFixture) {
  const std::string dataDir = golden::GeneratedDataDir();
  if (dataDir.empty()) GTEST_SKIP() << "the generated sheets are not in " PELMARIX_GAME_DIR;
  ASSERT_NO_FATAL_FAILURE(golden::LoadGeneratedSheets(dataDir));

  std::string error;
  ASSERT_TRUE(OpenEditor("golden", error)) << error;
  // One of each shape and a few kinds: soft, multi-hit (with its count), hard, steel, a bomb; the
  // chosen palette entry framed, the cursor as wide as the 2x1 brush.
  StageImage& image = editor.theme.image;
  for (std::int32_t c = 2; c < 22; ++c)
    PlaceBlock(image, 0, c, 3, {0, static_cast<std::int8_t>(c % 10), placeSingle});
  PlaceBlock(image, 0, 4, 6, {3, 1, placeTall});
  PlaceBlock(image, 0, 8, 6, {5, 2, placeWide});
  PlaceBlock(image, 0, 12, 6, {9, 0, placeSingle});
  PlaceBlock(image, 0, 14, 6, {9, 7, placeSingle});
  PlaceBlock(image, 0, 16, 6, {7, 0, placeSingle});
  // A row of hard blocks: their counts on every other cell, not one run of digits.
  for (std::int32_t c = 2; c < 7; ++c) PlaceBlock(image, 0, c, 9, {9, 1, placeSingle});
  editor.gridStale = true;
  editor.palette = 35;
  editor.shape = placeWide;
  widgets.pointerX = 100;
  widgets.pointerY = 90;
  golden::RunSceneFrames(SceneEditor);
  EXPECT_EQ(app.sceneId, scEditor);

  golden::ExpectFrameMatches("editor.bmp");
}

}  // namespace
