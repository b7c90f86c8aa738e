/*
 * Checks how a wallpaper picture is chosen, read, scaled and blended into the global wallSurface.
 * Plain tests cover the fitting, blending and scaling calculations on their own. The fixture tests
 * write real picture files into a temporary folder, set the global settings, call LoadWallpaper
 * and sample single pixels of the result. Because settings, app, game, themes and wallSurface are
 * shared globals, the fixture resets them before each test. Expected colours come from the same
 * blender the wallpaper uses, so a sample matches only if the right picture landed in the right
 * place.
 */
#include "render/wallpaper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/random.h"
#include "data/themes.h"
#include "game/state.h"
#include "platform/headless/headless_platform.h"
#include "render/blender.h"
#include "render/sprite_tables.h"
#include "render/surface.h"
#include "render_test_util.h"
#include "settings/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint16_t kBackground = PixelFromRgb(0, 64, 0);
// Prefilled into the surface so that a load which draws nothing can be told from one that fills in
// the plain background.
constexpr std::uint16_t kUntouched = 0x1234;

// A 24-bit top-down bitmap whose pixel (x, y) is colour(x, y) as 0xRRGGBB.
std::vector<std::uint8_t> Bitmap24(
    std::int32_t w, std::int32_t h,
    const std::function<std::uint32_t(std::int32_t, std::int32_t)>& colour) {
  render_test::BmpSpec spec;
  spec.width = w;
  // A negative height marks the rows of a BMP as stored top to bottom, so row y of the buffer is
  // row y of the picture and no flip is needed.
  spec.height = -h;
  // BMP rows are padded to a multiple of four bytes. For w 193 the 579 colour bytes become 582 / 4
  // * 4 = 580.
  const std::int32_t stride = (3 * w + 3) / 4 * 4;
  spec.rows.assign(static_cast<std::size_t>(stride * h), 0);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      const std::uint32_t c = colour(x, y);
      const std::size_t at = static_cast<std::size_t>(y * stride + 3 * x);
      // 24-bit BMP pixels are stored blue, green, red, so the lowest byte of 0xRRGGBB goes first.
      spec.rows[at] = c & 0xFF;
      spec.rows[at + 1] = (c >> 8) & 0xFF;
      spec.rows[at + 2] = (c >> 16) & 0xFF;
    }
  }
  return render_test::MakeBmp(spec);
}

// Ignores the coordinates, so a plain colour can be given where Bitmap24 wants a function of x and
// y.
std::uint32_t Solid(std::uint32_t c, std::int32_t, std::int32_t) { return c; }

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The pixel a mix of picture colour c over the background gives at the wallpaper's alpha: one
// pair blended the way the wallpaper is, so the test does not restate the blend arithmetic.
std::uint16_t Blended(std::uint32_t c, std::int32_t transparency) {
  Surface dest = render_test::MakeSurface(2, 1, kBackground);
  Surface src = render_test::MakeSurface(2, 1, PixelFromRgb(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
  const WallpaperBlend b = WallpaperBlendFor(transparency);
  AlphaBlend(dest, 0, 0, b.type, b.alpha, {0, 0, 2, 1}, src);
  return dest.PixelAt(0, 0);
}

// Gives each test its own folder, fresh globals and a 384 x 448 surface of kUntouched. Tests that
// leave wallpaperTransparency at its default expect the look of value 255.
class WallpaperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The headless platform is a member of the fixture, so it lives exactly as long as one test.
    // TearDown has to clear the pointer again before that object is destroyed.
    platform::SetCurrent(&headless);
    settings = Settings{};
    ResetAppState();
    ResetThemes();
    ResetGameState();
    ResetBlender();
    ResetWallpaper();
    SeedRandom(7);
    // The test name and process id keep tests running in parallel processes from deleting each
    // other's files.
    dir = fs::temp_directory_path() /
          ("pelmarix_wall_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "wall" / "2424v06");
    // Set after ResetAppState, and before wallDir, which is built from it. The trailing slash
    // matters because paths are formed by plain concatenation.
    app.appDir = dir.generic_string() + "/";
    settings.wallDir = app.appDir + "wall/2424v06";
    app.backgroundPixel = kBackground;
    wallSurface = render_test::MakeSurface(384, 448, kUntouched);
  }
  void TearDown() override {
    // With an error code, remove_all reports a failed clean-up here instead of throwing out of
    // TearDown.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    platform::SetCurrent(nullptr);
  }
  std::string WallFile(const std::string& name) const { return settings.wallDir + "/" + name; }
  // Writes a one-colour BMP. The default 192 x 224 has the 7/6 shape of the play area, so it
  // covers the whole surface without bars and any pixel can be sampled.
  void Picture(const std::string& name, std::uint32_t colour, std::int32_t w = 192,
               std::int32_t h = 224) {
    WriteFile(WallFile(name), Bitmap24(w, h, [colour](std::int32_t x, std::int32_t y) {
                return Solid(colour, x, y);
              }));
  }
  std::uint16_t Wall(std::int32_t x, std::int32_t y) const { return wallSurface.PixelAt(x, y); }

  platform::HeadlessPlatform headless;
  fs::path dir;
};

// Types 0 and 1 fit into 384 x 448, types 2 and 3 into 640 x 480. The picture's shape is compared
// with that of the area to decide which axis is filled; the other is scaled in proportion and
// centred.
TEST(WallpaperFitTest, FillsOneAxisAndCentresTheOther) {
  struct Case {
    std::int32_t w, h, type;
    WallpaperFit fit;
  };
  // Sizes are cut to whole pixels and an odd margin puts its larger part at the top or left. For
  // 193 x 224 the height is 384 * 224 / 193 = 445.7, cut to 445, and of the 3 spare rows 2 lie
  // above. For 1 x 10000 the width is 448 / 10000, cut to 0.
  const Case cases[] = {
      {640, 480, 0, {384, 288, 0, 80}},   // wide picture in the play area: bars above and below
      {640, 480, 2, {640, 480, 0, 0}},    // exactly 0.75: by width
      {100, 300, 3, {160, 480, 240, 0}},  // tall picture on the screen
      {192, 224, 1, {384, 448, 0, 0}},    // exactly 7/6: by width
      {193, 224, 0, {384, 445, 0, 2}},
      {191, 224, 0, {382, 448, 1, 0}},  // just above 7/6: by height
      {100, 300, 0, {149, 448, 118, 0}},
      {384, 448, 2, {411, 480, 115, 0}},
      {1, 10000, 0, {0, 448, 192, 0}},  // too thin to show a column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " type " << c.type);
    const WallpaperFit f = FitWallpaper(c.w, c.h, c.type);
    EXPECT_EQ(f.width, c.fit.width);
    EXPECT_EQ(f.height, c.fit.height);
    EXPECT_EQ(f.x, c.fit.x);
    EXPECT_EQ(f.y, c.fit.y);
  }
}

TEST(WallpaperBlendTest, TransparencyGivesTypeAndAlpha) {
  struct Case {
    std::int32_t w, type, alpha;
  };
  // The value runs through bands of 256: the band picks the blend type and the position within it
  // is the alpha. From 768 on the type is the plain mix again, so 1000 gives alpha 1000 - 768 =
  // 232.
  const Case cases[] = {
      {0, blendMixNoMask, 0},   {255, blendMixNoMask, 255},  {256, blendAdd, 0},
      {511, blendAdd, 255},     {512, blendSub, 0},          {767, blendSub, 255},
      {768, blendMixNoMask, 0}, {1000, blendMixNoMask, 232},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    const WallpaperBlend b = WallpaperBlendFor(c.w);
    EXPECT_EQ(b.type, c.type);
    EXPECT_EQ(b.alpha, c.alpha);
  }
}

TEST(WallpaperScaleTest, HalftoneAveragesAndNearestPicks) {
  platform::Picture32 p;
  p.width = 4;
  p.height = 1;
  // Pixels are 0xAARRGGBB. Halving the width pairs black with white and red with red: averaging
  // gives 127.5, expected as 128, while nearest takes the black one, the first of its pair.
  p.pixels = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFFFF0000};
  Surface out;
  ScalePicture(p, 2, 1, true, out);
  EXPECT_EQ(out.PixelAt(0, 0), PixelFromRgb(128, 128, 128));
  EXPECT_EQ(out.PixelAt(1, 0), PixelFromRgb(255, 0, 0));
  ScalePicture(p, 2, 1, false, out);
  EXPECT_EQ(out.PixelAt(0, 0), PixelFromRgb(0, 0, 0));
  EXPECT_EQ(out.PixelAt(1, 0), PixelFromRgb(255, 0, 0));
  // Three sources into two: the middle one is shared half and half.
  p.width = 3;
  // Each target pixel now covers 1.5 sources. The left one is black plus half of green, 127.5 /
  // 1.5 = 85. The right one is half of green plus white: red and blue 255 / 1.5 = 170, green 382.5
  // / 1.5 = 255.
  p.pixels = {0xFF000000, 0xFF00FF00, 0xFFFFFFFF};
  ScalePicture(p, 2, 1, true, out);
  EXPECT_EQ(out.PixelAt(0, 0), PixelFromRgb(0, 85, 0));
  EXPECT_EQ(out.PixelAt(1, 0), PixelFromRgb(170, 255, 170));
  // Enlarging repeats rows and columns either way; a vertical pair keeps its order.
  p.width = 1;
  p.height = 2;
  p.pixels = {0xFFFF0000, 0xFF0000FF};
  // Two source rows become four, so target row 1 still shows the upper source and row 2 already
  // the lower one.
  for (bool halftone : {false, true}) {
    ScalePicture(p, 2, 4, halftone, out);
    EXPECT_EQ(out.PixelAt(1, 1), PixelFromRgb(255, 0, 0));
    EXPECT_EQ(out.PixelAt(0, 2), PixelFromRgb(0, 0, 255));
  }
}

TEST_F(WallpaperTest, SurfaceSizeFollowsTheRegion) {
  const std::int32_t sizes[][3] = {{0, 384, 448}, {1, 384, 448}, {2, 640, 480}, {3, 640, 480}};
  for (const auto& s : sizes) {
    CreateWallpaperSurface(s[0]);
    EXPECT_EQ(wallSurface.width, s[1]);
    EXPECT_EQ(wallSurface.height, s[2]);
    // The last pixel of the new surface shows that the background fill reaches the far corner at
    // both sizes.
    EXPECT_EQ(Wall(s[1] - 1, s[2] - 1), kBackground);
  }
}

TEST_F(WallpaperTest, WidePictureInThePlayAreaLeavesBarsOfBackground) {
  // 640 x 480 shrinks to 384 x 288 starting at row 80. The colour change at source row 240
  // therefore lands at 80 + 144 = 224, and the last picture row is 80 + 287 = 367.
  WriteFile(WallFile("wall1.bmp"), Bitmap24(640, 480, [](std::int32_t, std::int32_t y) {
              return y < 240 ? kRed : kBlue;
            }));
  settings.backWall = 2;
  LoadWallpaper();
  EXPECT_EQ(Wall(0, 79), kBackground);
  EXPECT_EQ(Wall(0, 80), Blended(kRed, 255));
  EXPECT_EQ(Wall(383, 223), Blended(kRed, 255));
  EXPECT_EQ(Wall(383, 224), Blended(kBlue, 255));
  EXPECT_EQ(Wall(200, 367), Blended(kBlue, 255));
  EXPECT_EQ(Wall(200, 368), kBackground);
  EXPECT_EQ(Wall(383, 447), kBackground);
}

TEST_F(WallpaperTest, TransparencyRules) {
  Picture("wall1.bmp", 0x808080);
  settings.backWall = 2;
  // The surface is not cleared between the loads, so a match also shows that each load starts from
  // the background and does not blend over the previous result.
  for (std::int32_t w : {255, 256, 300, 511, 600, 15}) {
    SCOPED_TRACE(w);
    settings.wallpaperTransparency = w;
    LoadWallpaper();
    EXPECT_EQ(Wall(100, 100), Blended(0x808080, w));
  }
  // Alpha below 16 and the additive 256 leave the background alone.
  for (std::int32_t w : {256, 15}) {
    settings.wallpaperTransparency = w;
    LoadWallpaper();
    EXPECT_EQ(Wall(100, 100), kBackground);
  }
}

// From 2 on, backWall is one ahead of the number in the file name, so 6 looks for wall5. With
// stageIndex 4, Sync Stage arrives at the same file.
TEST_F(WallpaperTest, WhichPictureIsShown) {
  Picture("wall1.bmp", kRed);
  Picture("wall10.bmp", kBlue);
  Picture("WALL5.BMP", 0x00FF00);
  Picture("wall7.bmp", 0xFFFF00);
  game.stageIndex = 4;
  struct Case {
    std::int32_t backWall;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {2, Blended(kRed, 255)},       // No.1, not wall10
      {11, Blended(kBlue, 255)},     // No.10
      {6, Blended(0x00FF00, 255)},   // No.5: the name's case does not matter
      {18, Blended(0x00FF00, 255)},  // Sync Stage on the fifth stage
      {3, kBackground},              // no wall2
      {0, kBackground},
      {25, kUntouched},  // an unknown value leaves the surface alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backWall);
    // Refilled for each case; otherwise the previous case's picture could pass for the result of a
    // load that drew nothing.
    std::fill(wallSurface.pixels.begin(), wallSurface.pixels.end(), kUntouched);
    settings.backWall = c.backWall;
    LoadWallpaper();
    EXPECT_EQ(Wall(100, 100), c.expected);
  }
}

TEST_F(WallpaperTest, RandomPicksAmongPresentNumbersOrShowsTheBackground) {
  // 19 asks for a random picture. With an empty folder there is nothing to draw from, and with
  // wall7 alone each draw has to return it.
  settings.backWall = 19;
  LoadWallpaper();
  EXPECT_EQ(Wall(100, 100), kBackground);
  Picture("wall7.bmp", kRed);
  for (int i = 0; i < 3; ++i) {
    std::fill(wallSurface.pixels.begin(), wallSurface.pixels.end(), kUntouched);
    LoadWallpaper();
    EXPECT_EQ(Wall(100, 100), Blended(kRed, 255));
  }
  // A folder named like a picture takes part in the draw, then shows the plain background.
  fs::create_directories(WallFile("wall3.d"));
  std::int32_t plain = 0, red = 0;
  for (int i = 0; i < 20; ++i) {
    LoadWallpaper();
    plain += Wall(100, 100) == kBackground;
    red += Wall(100, 100) == Blended(kRed, 255);
  }
  EXPECT_GT(plain, 0);
  EXPECT_GT(red, 0);
  // The sum shows there is no third outcome, such as a surface left as it was.
  EXPECT_EQ(plain + red, 20);
}

TEST_F(WallpaperTest, OtherFormatsOnlyWithTheDecoderAndUnreadableFilesAreSkipped) {
  platform::Picture32 green;
  green.width = 2;
  green.height = 2;
  green.pixels.assign(4, 0xFF00FF00);
  // Registers what the headless decoder returns for this path. The file on disk holds only text,
  // so green can come from nowhere but the decoder. As a square, the picture is fitted to 384 x
  // 384 from row 32, which covers the sampled pixel.
  headless.AddPicture(WallFile("wall1.png"), green);
  std::ofstream(WallFile("wall1.png")) << "not read here";
  std::ofstream(WallFile("wall2.bmp")) << "no bitmap";  // offered to the decoder as well
  headless.AddPicture(WallFile("wall2.bmp"), green);
  // No decoded picture is registered for this name, so it fails with the decoder as well, and
  // wall3.bmp has to take over in both cases.
  std::ofstream(WallFile("wall3.aaa")) << "broken";
  Picture("wall3.bmp", kRed);
  struct Case {
    std::int32_t backWall;
    bool decoder;
    std::uint16_t expected;
  };
  const Case cases[] =
      {
          {2, false, kBackground},        {2, true, Blended(0x00FF00, 255)},
          {3, false, kBackground},        {3, true, Blended(0x00FF00, 255)},
          {4, false, Blended(kRed, 255)},  // wall3.aaa cannot be read: the next file is used
          {4, true, Blended(kRed, 255)},
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.backWall << (c.decoder ? " decoder" : ""));
    settings.useSpi = c.decoder;
    // Must run after useSpi is set, because this is where the choice is taken over. The setting is
    // then flipped to show that LoadWallpaper does not look at it again.
    StartPictureLoader();
    settings.useSpi = !c.decoder;  // only the value at start-up counts
    settings.backWall = c.backWall;
    LoadWallpaper();
    EXPECT_EQ(Wall(100, 100), c.expected);
  }
}

TEST_F(WallpaperTest, APictureAboveTheSizeLimitIsNamedOnceAndTheNextFileShown) {
  // A 1-bit bitmap of 9000 x 9000 (10 MB of zeros): whole, but above 8192 a side.
  render_test::BmpSpec spec;
  spec.width = 9000;
  spec.height = 9000;
  spec.bitsPerPixel = 1;
  spec.palette = {0xFFFFFF, 0x000000};
  // One bit per pixel, padded to 32-bit units: (9000 + 31) / 32 * 4 = 1128 bytes a row.
  spec.rows.assign(static_cast<std::size_t>(1128) * 9000, 0);
  WriteFile(WallFile("wall1.big.bmp"), render_test::MakeBmp(spec));
  Picture("wall1.bmp", kRed);
  settings.backWall = 2;
  ::testing::internal::CaptureStderr();
  LoadWallpaper();
  // The second load meets the same oversized file again but must add no further line, hence the
  // single newline counted below.
  LoadWallpaper();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Wall(100, 100), Blended(kRed, 255));
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(WallFile("wall1.big.bmp") + " skipped: 9000 x 9000"), std::string::npos)
      << said;
}

TEST_F(WallpaperTest, RunLengthBitmapsShowWithoutTheDecoderAndADamagedOneIsSkipped) {
  // 4 x 4 pictures of palette index 1 (blue) in both run-length forms: each row one run of four
  // and the end of its line.
  auto picture = [](std::uint16_t bits, std::vector<std::uint8_t> stream) {
    // Compression 1 is the BMP format's run-length form for 8-bit pixels and 2 the one for 4-bit
    // pixels.
    render_test::BmpSpec spec{
        4, 4, bits, bits == 8 ? 1u : 2u, 2, {0x000000, kBlue}, {}, std::move(stream)};
    return render_test::MakeBmp(spec);
  };
  std::vector<std::uint8_t> rle8;
  std::vector<std::uint8_t> rle4;
  for (int row = 0; row < 4; ++row) {
    // A pair is a count and a value, and 0, 0 ends the line. With 4 bits the value byte holds two
    // palette indices, so 0x11 repeats index 1.
    rle8.insert(rle8.end(), {4, 1, 0, 0});
    rle4.insert(rle4.end(), {4, 0x11, 0, 0});
  }
  WriteFile(WallFile("wall1.bmp"), picture(8, rle8));
  WriteFile(WallFile("wall2.bmp"), picture(4, rle4));
  // A run past the picture's edge: the file is unreadable and the next one is used.
  WriteFile(WallFile("wall3.a.bmp"), picture(8, {9, 1, 0, 1}));
  Picture("wall3.b.bmp", kRed);
  settings.useSpi = false;
  StartPictureLoader();
  for (const auto& [backWall, colour] :
       {std::pair{2, kBlue}, std::pair{3, kBlue}, std::pair{4, kRed}}) {
    SCOPED_TRACE(backWall);
    settings.backWall = backWall;
    LoadWallpaper();
    EXPECT_EQ(Wall(100, 100), Blended(colour, 255));
  }
}

TEST_F(WallpaperTest, SyncThemeUsesTheThemesFolder) {
  fs::create_directories(dir / "wall" / "garden");
  themes.themeList[0].fileName = "garden.bt2";
  themes.themeLast = 0;
  themes.themeIndex = 0;
  // A wallIndex of -1 makes the folder follow the current theme: its file name without the
  // extension, below wall/. Setting it to 0 goes back to wallDir.
  settings.wallIndex = -1;
  settings.backWall = 2;
  EXPECT_EQ(WallpaperFolder(), app.appDir + "wall/garden");
  WriteFile(app.appDir + "wall/garden/wall1.bmp",
            Bitmap24(8, 8, [](std::int32_t x, std::int32_t y) { return Solid(kBlue, x, y); }));
  // Both folders hold a wall1, in different colours, so the sampled pixel tells which folder was
  // read.
  Picture("wall1.bmp", kRed);
  LoadWallpaper();
  EXPECT_EQ(Wall(100, 100), Blended(kBlue, 255));
  settings.wallIndex = 0;
  EXPECT_EQ(WallpaperFolder(), settings.wallDir);
}

TEST_F(WallpaperTest, ScreenRegionFillsTheWholeSurface) {
  settings.wallpaperType = 3;
  // SetUp made a surface of play-area size, so it has to be recreated for the screen. 100 x 300
  // then becomes 160 x 480 from x 240, covering columns 240 to 399.
  CreateWallpaperSurface(3);
  Picture("wall1.bmp", kRed, 100, 300);
  settings.backWall = 2;
  LoadWallpaper();
  EXPECT_EQ(Wall(239, 0), kBackground);
  EXPECT_EQ(Wall(240, 0), Blended(kRed, 255));
  EXPECT_EQ(Wall(399, 479), Blended(kRed, 255));
  EXPECT_EQ(Wall(400, 479), kBackground);
}

TEST_F(WallpaperTest, TileStripFollowsEveryOtherStage) {
  effectSheet = render_test::MakeSurface(512, 384, 0);
  for (std::int32_t p = 0; p < 8; ++p) {
    const Rect r = WallpaperStripRect(p);
    // The strip rectangles are in logical units and the sheet has two pixels per unit, hence the
    // doubling. Each pixel encodes its strip and its row within it, so at a given row two strips
    // never share a value.
    for (std::int32_t y = 2 * r.top; y < 2 * r.bottom; ++y) {
      for (std::int32_t x = 2 * r.left; x < 2 * r.right; ++x) {
        effectSheet.Row(y)[x] = static_cast<std::uint16_t>(0x100 + 16 * p + (y - 2 * r.top));
      }
    }
  }
  settings.backWall = 1;
  // Pairs of stage index and expected strip: two stages share one, so stage 15 gives 15 / 2 = 7.
  const std::int32_t strips[][2] = {{0, 0}, {1, 0}, {2, 1}, {15, 7}};
  for (const auto& s : strips) {
    SCOPED_TRACE(s[0]);
    game.stageIndex = s[0];
    LoadWallpaper();
    // The strip is 32 pixels high and repeats downwards, so row 32 shows its first row again and
    // 447 = 13 * 32 + 31 its last. For stage 2 at row 31 the value is 0x100 + 16 + 31 = 0x12F.
    for (std::int32_t y : {0, 31, 32, 447}) {
      EXPECT_EQ(Wall(383, y), 0x100 + 16 * s[1] + y % 32);
    }
  }
}

}  // namespace
