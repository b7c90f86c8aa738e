// Golden frames: the frame surface compared byte for byte with a BMP in tests/golden/.
// PELMARIX_UPDATE_GOLDEN=1 rewrites the fixture from the frame first.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "render/bitmap_file.h"
#include "render/screenshot_file.h"
#include "render/surface.h"

namespace ui_test {

inline void ExpectFrameMatchesGolden(const std::string& name) {
  const std::string fixture = std::string(PELMARIX_SOURCE_DIR) + "/tests/golden/" + name;
  const char* update = std::getenv("PELMARIX_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(fixture).parent_path());
    ASSERT_TRUE(WriteScreenshotBmp(fixture, frameSurface.View()));
  }
  std::vector<std::uint8_t> expected;
  ASSERT_TRUE(ReadWholeFile(fixture, expected)) << "missing fixture " << fixture;
  const std::vector<std::uint8_t> actual = EncodeScreenshotBmp(frameSurface.View());
  ASSERT_EQ(actual.size(), expected.size());
  // Report the first differing frame pixel rather than a wall of bytes.
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      const std::size_t pixel = i < 54 ? 0 : (i - 54) / 3;
      FAIL() << "frame differs from " << fixture << " at byte " << i << " (about frame pixel "
             << pixel % 640 << ", " << 479 - pixel / 640 << ")";
    }
  }
}

}  // namespace ui_test
