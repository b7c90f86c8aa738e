// Golden frames: the frame surface compared byte for byte with a BMP fixture in tests/golden/.
// PELMARIX_UPDATE_GOLDEN=1 rewrites the fixture instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/wrap.h"
#include "render/bitmap_file.h"
#include "render/draw.h"
#include "render/screenshot_file.h"
#include "render/sheets.h"
#include "render/surface.h"
#include "settings/settings.h"

namespace golden {

inline std::string FixturePath(const std::string& name) {
  return std::string(PELMARIX_SOURCE_DIR) + "/tests/golden/" + name;
}

// Fails the test at the first differing byte, naming the frame pixel it falls in.
inline void ExpectFrameMatches(const std::string& name) {
  const std::string fixture = FixturePath(name);
  const char* update = std::getenv("PELMARIX_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(WriteScreenshotBmp(fixture, frameSurface.View())) << fixture;
    return;
  }
  std::vector<std::uint8_t> expected;
  ASSERT_TRUE(ReadWholeFile(fixture, expected))
      << "missing fixture " << fixture << " (PELMARIX_UPDATE_GOLDEN=1 writes it)";
  const std::vector<std::uint8_t> actual = EncodeScreenshotBmp(frameSurface.View());
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      const std::size_t pixel = i < 54 ? 0 : (i - 54) / 3;
      FAIL() << "frame differs from " << fixture << " at byte " << i << " (about frame pixel "
             << pixel % 640 << ", " << 479 - pixel / 640 << ")";
    }
  }
}

// The data folder of the build's game with the generated sheets, or "" when they are not there
// (the test then skips).
inline std::string GeneratedDataDir() {
  const std::string dataDir = std::string(PELMARIX_GAME_DIR) + "/data/";
  return std::filesystem::exists(dataDir + "150font.bmp") &&
                 std::filesystem::exists(dataDir + "150block.bmp")
             ? dataDir
             : std::string();
}

// The surfaces of the settings' wallpaper type, with the generated sheets in full size.
inline void LoadGeneratedSheets(const std::string& dataDir) {
  CreateSurfaces(settings.wallpaperType);
  ASSERT_TRUE(LoadFontSheet(dataDir + "150font.bmp"));
  ASSERT_TRUE(LoadOtherSheets(dataDir));
}

// Twelve frames of a scene handler, each on a cleared frame with the frame tick running, so that
// the animations and the pointer's help have settled as a player would see them.
inline void RunSceneFrames(void (*scene)()) {
  for (std::int32_t frame = 0; frame < 12; ++frame) {
    FillRectWrapper(frameSurface, {0, 0, 320, 240}, app.backgroundPixel);
    scene();
    WrapAdd(app.frameTick32, 1, 32, 0);
  }
}

}  // namespace golden
