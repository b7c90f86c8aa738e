// The SDL backend where it meets the system on Linux: fontconfig's font search, the lock file
// and the system's name. (CMake leaves this file out of the Windows build.)
#if defined(PELMARIX_SDL_TESTS)

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/system_names.h"
#include "platform/sdl/sdl_platform.h"

namespace platform {
namespace {

class SdlPosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    base_ = ::testing::TempDir() + "sdl_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    for (const std::string& file : files_) std::remove(file.c_str());
  }
  std::string base_;
  std::vector<std::string> files_;
  SdlPlatform sdl_;
};

TEST_F(SdlPosixTest, SystemTextDrawsOnlyWithAFont) {
  std::vector<std::uint16_t> pixels(200 * 40, 0);
  const PixelView16 target{pixels.data(), 200, 40, 200};
  const std::vector<std::uint16_t> blank = pixels;

  // An empty fontconfig setup knows no font at all: nothing is drawn.
  const std::string config = base_ + "_fonts.conf";
  files_.push_back(config);
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  const char* previous = std::getenv("FONTCONFIG_FILE");
  const std::string saved = previous != nullptr ? previous : "";
  setenv("FONTCONFIG_FILE", config.c_str(), 1);
  {
    SdlPlatform fontless;
    EXPECT_EQ(FindFontFile("MS Gothic").path, "");
    fontless.DrawSystemText(target, 0, 0, "ヘルプ", "MS Gothic", 24, 255, 255, 255);
  }
  EXPECT_EQ(pixels, blank);

  // Only fonts without Japanese glyphs: the ASCII part of a line is drawn, the rest left out
  // rather than drawn as boxes.
  const char* dejaVu = "/usr/share/fonts/truetype/dejavu";
  if (std::filesystem::is_directory(dejaVu)) {
    const std::string latinConfig = base_ + "_latin.conf";
    files_.push_back(latinConfig);
    std::ofstream(latinConfig) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << dejaVu
                               << "</dir></fontconfig>\n";
    setenv("FONTCONFIG_FILE", latinConfig.c_str(), 1);
    SdlPlatform latin;
    const FontFile file = FindFontFile("MS Gothic");
    EXPECT_NE(file.path, "");
    EXPECT_FALSE(file.coversJapanese);
    latin.DrawSystemText(target, 0, 0, "ヘルプ", "MS Gothic", 24, 255, 255, 255);
    EXPECT_EQ(pixels, blank);
    latin.DrawSystemText(target, 0, 0, "ヘルプ Help", "MS Gothic", 24, 255, 255, 255);
    EXPECT_NE(pixels, blank);
    std::fill(pixels.begin(), pixels.end(), 0);
  }
  if (previous != nullptr) {
    setenv("FONTCONFIG_FILE", saved.c_str(), 1);
  } else {
    unsetenv("FONTCONFIG_FILE");
  }

  const FontFile japanese = FindFontFile("MS Gothic");
  if (!japanese.coversJapanese) GTEST_SKIP() << "no Japanese font installed";
  // A family that does not exist still finds a font that draws Japanese.
  EXPECT_TRUE(FindFontFile("No Such Family 9").coversJapanese);
  // Partly off the target on the left: clipped, and nothing outside the line's height.
  sdl_.DrawSystemText(target, -6, 10, "ヘルプ Help", "MS Gothic", 24, 255, 255, 255);
  sdl_.DrawSystemText(target, -6, 10, "ヘルプ Help", "MS Gothic", 24, 255, 255, 255);
  std::int32_t lit = 0;
  for (std::int32_t y = 0; y < 40; ++y) {
    for (std::int32_t x = 0; x < 200; ++x) {
      if (pixels[y * 200 + x] == 0) continue;
      ++lit;
      EXPECT_GE(y, 10) << x;
    }
  }
  EXPECT_GT(lit, 50);
}

TEST_F(SdlPosixTest, InstanceLockIsExclusive) {
  const std::string name = "pelmarix_test_lock_" + std::to_string(getpid());
  SdlPlatform other;
  ASSERT_TRUE(sdl_.AcquireInstanceLock(name));
  EXPECT_FALSE(other.AcquireInstanceLock(name));
  sdl_.ReleaseInstanceLock();
  EXPECT_TRUE(other.AcquireInstanceLock(name));
  other.ReleaseInstanceLock();
  // The lock's file stays for the next start of a game; a test's own is removed.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::remove(sys::LockFilePath(name, runtime != nullptr ? runtime : "", ::getuid()).c_str());

  EXPECT_EQ(sdl_.OsName().rfind("Linux ", 0), 0u) << sdl_.OsName();
  EXPECT_EQ(sdl_.ProgramDirectory().back(), '/');
  EXPECT_EQ(sdl_.LocalTimeText().size(), 8u);
}

}  // namespace
}  // namespace platform

#endif  // PELMARIX_SDL_TESTS
