#include "render/screenshot_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "render/bitmap_file.h"
#include "render_test_util.h"

namespace {

using render_test::MakeSurface;

TEST(ScreenshotFileTest, HeaderAndRows) {
  Surface image = MakeSurface(3, 2);
  const std::uint16_t top[3] = {0xF800, 0x07E0, 0x001F};
  const std::uint16_t bottom[3] = {0xFFFF, 0x0000, 0x8410};
  for (int x = 0; x < 3; ++x) {
    image.Row(0)[x] = top[x];
    image.Row(1)[x] = bottom[x];
  }
  EXPECT_EQ(ScreenshotRowSize(3), 12);
  EXPECT_EQ(ScreenshotRowSize(640), 1920);
  EXPECT_EQ(ScreenshotRowSize(1), 4);
  // clang-format off
  const std::vector<std::uint8_t> expected = {
      'B', 'M', 78, 0, 0, 0,  // file size 54 + 12 x 2
      0, 0, 0, 0,             // reserved
      54, 0, 0, 0,            // pixel offset
      40, 0, 0, 0,            // header size
      3, 0, 0, 0,             // width
      2, 0, 0, 0,             // height (bottom-up)
      1, 0, 24, 0,            // planes, bits per pixel
      0, 0, 0, 0,             // no compression
      24, 0, 0, 0,            // image size
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      // bottom row first: blue, green, red; padded to 12 bytes
      0xF8, 0xFC, 0xF8, 0, 0, 0, 0x80, 0x80, 0x80, 0, 0, 0,
      0, 0, 0xF8, 0, 0xFC, 0, 0xF8, 0, 0, 0, 0, 0,
  };
  // clang-format on
  EXPECT_EQ(EncodeScreenshotBmp(image.View()), expected);
}

TEST(ScreenshotFileTest, WrittenSafelyAndReadableAgain) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("pelmarix_shot_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Surface image = MakeSurface(5, 3, 0x8410);
  image.Row(0)[4] = 0xF800;
  const std::string path = (dir / "snap0.bmp").string();
  ASSERT_TRUE(WriteScreenshotBmp(path, image.View()));
  Surface back = MakeSurface(5, 3, 0);
  ASSERT_TRUE(LoadBitmapFile(path, back));
  EXPECT_EQ(back.pixels, image.pixels);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename(), "snap0.bmp");
    ++files;
  }
  EXPECT_EQ(files, 1u);
  EXPECT_FALSE(WriteScreenshotBmp((dir / "missing" / "snap1.bmp").string(), image.View()));
  std::filesystem::remove_all(dir);
}

// A picture of 8-bit channels gives the same file as the 5-6-5 image it was widened from.
TEST(ScreenshotFileTest, EightBitChannelsAreWrittenAsTheyAre) {
  Surface image = MakeSurface(3, 2);
  const std::uint16_t p16[6] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
  // Pitch 4: the fourth pixel of each row is not part of the picture; the top byte is ignored.
  const std::uint32_t picture[8] = {0xF80000,   0x00FC00, 0x0000F8, 0xDEAD,
                                    0xFFF8FCF8, 0,        0x808080, 7};
  for (int x = 0; x < 3; ++x) {
    image.Row(0)[x] = p16[x];
    image.Row(1)[x] = p16[3 + x];
  }
  EXPECT_EQ(EncodeScreenshotBmp(picture, 3, 2, 4), EncodeScreenshotBmp(image.View()));
  EXPECT_EQ(EncodeScreenshotBmp(nullptr, 3, 2, 4).size(), 54u);
}

}  // namespace
