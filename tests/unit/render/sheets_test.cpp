/*
 * Tests how the drawing surfaces are created, filled from BMP sheets and prepared for the loading
 * picture and wallpaper. The surfaces and the blender are globals, so the fixture resets the
 * blender before each test and destroys the surfaces after it. Sheets are built in memory by
 * SheetFile, written to a temporary folder and loaded from there, which lets a test leave one out.
 * Surfaces must be created before a test loads or draws.
 */
#include "render/sheets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "render/blender.h"
#include "render/surface.h"
#include "render_test_util.h"

namespace {

using render_test::BmpSpec;
using render_test::MakeBmp;

// A top-down 24-bit picture of w x h in one colour, with pixel (px, py) in another.
std::vector<std::uint8_t> SheetFile(std::int32_t w, std::int32_t h, std::uint32_t rgb,
                                    std::int32_t px, std::int32_t py, std::uint32_t other) {
  // Rows are padded to a multiple of 4 bytes: w = 122 gives 366 bytes of pixels and a stride of
  // 368.
  const std::int32_t stride = (w * 3 + 3) / 4 * 4;
  // The negative height marks the file as top-down, so row y of the picture starts at y * stride.
  BmpSpec spec{w, -h, 24, 0, 0, {}, {}, std::vector<std::uint8_t>(stride * h, 0)};
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      const std::uint32_t c = (x == px && y == py) ? other : rgb;
      const std::size_t at = static_cast<std::size_t>(y * stride + x * 3);
      spec.rows[at] = c & 0xFF;
      spec.rows[at + 1] = (c >> 8) & 0xFF;
      spec.rows[at + 2] = (c >> 16) & 0xFF;
    }
  }
  return MakeBmp(spec);
}

class SheetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetBlender();
    // One folder per process: ctest runs the tests of this fixture side by side.
    dir = std::filesystem::temp_directory_path() /
          ("pelmarix_sheets_test_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since a stale sheet would
    // make a missing one look present.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    DestroySurfaces();
    std::filesystem::remove_all(dir);
  }
  void Write(const char* name, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it.
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::string DataDir() const { return dir.string() + "/"; }

  std::filesystem::path dir;
};

TEST_F(SheetsTest, SurfacesHaveTheirSizes) {
  CreateSurfaces(1);
  EXPECT_EQ(wallSurface.width, 384);
  EXPECT_EQ(wallSurface.height, 448);
  // Called again without DestroySurfaces: the wall surface must change from 384 x 448 to 640 x
  // 480.
  CreateSurfaces(2);
  const Surface* all[] = {&frameSurface, &wallSurface, &blockSheet, &gaugeSheet,
                          &effectSheet,  &fontSheet,   &hfontSheet};
  const std::int32_t sizes[][2] = {{640, 480}, {640, 480}, {512, 480}, {256, 256},
                                   {512, 384}, {256, 256}, {320, 256}};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(all[i]->width, sizes[i][0]) << i;
    EXPECT_EQ(all[i]->height, sizes[i][1]) << i;
    EXPECT_EQ(all[i]->pixels.size(), static_cast<std::size_t>(sizes[i][0] * sizes[i][1]));
  }
}

TEST_F(SheetsTest, KeysAndMaskColourComeFromTheSheets) {
  CreateSurfaces(0);
  // The corner holds the key and (1, 0) differs from it. 0x00FF00 becomes 0x07E0 in 5-6-5.
  Write("150font.bmp", SheetFile(4, 4, 0x00FF00, 1, 0, 0xFFFFFF));
  Write("150block.bmp", SheetFile(4, 4, 0x123456, 0, 0, 0xFF0000));
  Write("150gauge.bmp", SheetFile(4, 4, 0x123456, 0, 0, 0xFF0000));
  // Wide enough to hold pixel (120, 8), whose 0x0000F8 becomes 0x001F; the mask colour expected
  // below is that value in both 16-bit halves.
  Write("150eff.bmp", SheetFile(122, 10, 0xFF00FF, 120, 8, 0x0000F8));
  // no 150hfont2.bmp
  ASSERT_TRUE(LoadFontSheet(DataDir() + "150font.bmp"));
  EXPECT_EQ(fontSheet.colorKey, 0x07E0);
  EXPECT_EQ(frameSurface.colorKey, 0x07E0);
  EXPECT_EQ(fontSheet.PixelAt(1, 0), 0xFFFF);

  EXPECT_FALSE(LoadOtherSheets(DataDir()));
  // The missing sheet does not stop the others, and every key but the effect sheet's is the
  // font key, whatever the sheets' own corners hold.
  EXPECT_EQ(blockSheet.PixelAt(0, 0), 0xF800);
  EXPECT_EQ(blockSheet.colorKey, 0x07E0);
  EXPECT_EQ(gaugeSheet.colorKey, 0x07E0);
  EXPECT_EQ(hfontSheet.colorKey, 0x07E0);
  EXPECT_EQ(effectSheet.colorKey, 0xF81F);
  EXPECT_EQ(blender.MaskColor, 0x001F001Fu);

  Write("150hfont2.bmp", SheetFile(4, 4, 0, 0, 0, 0));
  EXPECT_TRUE(LoadOtherSheets(DataDir()));
  EXPECT_FALSE(LoadFontSheet(DataDir() + "none.bmp"));
}

TEST_F(SheetsTest, LoadingPictureAndWallpaperSurface) {
  CreateSurfaces(0);
  // The loading caption cell (0,96)-(128,104): white on the key colour.
  fontSheet.colorKey = 0x07E0;
  for (auto& p : fontSheet.pixels) p = 0x07E0;
  // Surface pixels are two per logical unit, so row 192 is logical y 96, the top of the caption
  // cell.
  fontSheet.Row(192)[0] = 0xFFFF;
  DrawLoadingPicture();
  EXPECT_EQ(frameSurface.PixelAt(192, 240), 0xFFFF);
  // The neighbouring caption pixel has the key colour, so the background shows through.
  EXPECT_EQ(frameSurface.PixelAt(193, 240), 0x0010);
  std::size_t navy = 0;
  for (std::uint16_t p : frameSurface.pixels) navy += p == 0x0010;
  // The whole frame is filled, and the one white caption pixel is the sole exception.
  EXPECT_EQ(navy, 640u * 480u - 1u);

  PrepareWallpaperSurface();
  EXPECT_EQ(wallSurface.colorKey, 0x0010);
  for (std::uint16_t p : wallSurface.pixels) ASSERT_EQ(p, 0x0010);
  CreateSurfaces(3);
  PrepareWallpaperSurface();
  // On this larger surface the fill stops at 384 x 448: (383, 447) is its last pixel, and the next
  // column and row keep 0.
  EXPECT_EQ(wallSurface.PixelAt(383, 447), 0x0010);
  EXPECT_EQ(wallSurface.PixelAt(384, 0), 0x0000);
  EXPECT_EQ(wallSurface.PixelAt(0, 448), 0x0000);
}

}  // namespace
