/*
 * Runs the options screen one frame at a time and checks the text of each page, the step each item
 * makes and its effects on the wallpaper, sound, window and block.ini. A test selects a page with
 * OnPage, sets starting values in the global settings and calls Click, which runs one SceneOptions
 * frame with a button down and then parks the pointer. Results are read from those same settings,
 * from the pixels of the frame or from what the headless platform recorded. Settings and the page
 * persist between clicks, so later steps of a test build on earlier ones. The scene timer shows
 * whether a click started the wallpaper preview, which then runs over the following frames.
 */
#include "ui/options_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/themes.h"
#include "game/state.h"
#include "render/sprite_tables.h"
#include "render/wallpaper.h"
#include "unit/ui/ui_fixture.h"

namespace {

namespace fs = std::filesystem;

// Every glyph cell of the font sheet holds its own code, so a row of the frame reads back as text.
constexpr std::uint16_t kGlyphBase = 0x1000;
// This lies outside the glyph range 0x1020 to 0x107F, so RowText reads bare wallpaper as blanks,
// and it differs from what the screen draws at the point the preview test samples.
constexpr std::uint16_t kWallColour = 0x4208;

struct Spot {
  std::int32_t x, y;
};
// A point inside each item (logical pixels).
constexpr Spot kBack{20, 226};
// The header row is text row 5 (y 40 to 47), and its Restore Defaults item starts at column 18, x
// 144.
constexpr Spot kRestore{150, 42};
// A point on text row r, at column 12. The item labels start at column 2, so x 100 falls inside
// them, and y is 3 pixels below the top of the row.
constexpr Spot Row(std::int32_t r) { return {100, 8 * r + 3}; }

// Gives each test an app folder of its own, a readable font and distinguishable sounds, and starts
// it on the options screen as entered from the title.
class OptionsScreenTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ResetOptionsScreen();
    ResetThemes();
    ResetGameState();
    ResetWallpaper();
    // The test name and process id keep test processes that run at the same time out of each
    // other's folder. Anything left there by an earlier run is removed before use.
    dir = fs::temp_directory_path() /
          ("pelmarix_options_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "music");
    app.appDir = dir.string() + "/";
    // These folders must follow app.appDir, since the paths are built from it. The last path part
    // is what the directory items show.
    settings.wallDir = app.appDir + "wall/2424v06";
    settings.musicDir = app.appDir + "music/2424v06";
    // The title music must exist as a file for the check that leaving to the title starts it.
    std::ofstream(app.appDir + "music/title.mid") << "x";
    for (std::int32_t c = 32; c < 128; ++c) {
      ui_test::PaintSheet(fontSheet, FontCharRect(c), static_cast<std::uint16_t>(kGlyphBase + c));
    }
    // 384 by 448 is the size that goes with wallpaper regions 0 and 1; regions 2 and 3 use 640 by
    // 480.
    wallSurface.Create(384, 448);
    std::fill(wallSurface.pixels.begin(), wallSurface.pixels.end(), kWallColour);
    for (Surface* s : {&effectSheet, &gaugeSheet, &hfontSheet}) {
      s->Create(512, 384);
      // Filled with their own colour key, these sheets are fully transparent, so drawing from them
      // cannot disturb the pixels that the tests sample.
      s->colorKey = ui_test::kKey;
      std::fill(s->pixels.begin(), s->pixels.end(), ui_test::kKey);
    }
    headless.OpenAudio(0, 16);
    soundEffects.ready = true;
    // Each effect gets a sample number of its own, which lets ChoiceSounds and the leaving test
    // tell from the record which effect was played.
    for (std::int32_t id = 0; id < kSoundEffectCount; ++id) soundEffects.samples[id] = 100 + id;
    app.sceneId = scOptions;
    app.currentFps = 60;
    gameMode = modeNone;
    Park();
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown, so the
    // base teardown still runs.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    UiTest::TearDown();
  }
  // Pointer off every item, buttons up.
  void Park() {
    widgets.pointerX = 319;
    widgets.pointerY = 239;
    input.confirmHeld = false;
    input.cancelHeld = false;
  }
  void Frame() {
    ClearFrame();
    SceneOptions();
  }
  // One press of the left (forward) or right (backward) button over a spot.
  void Click(Spot at, bool forward = true) {
    // A repeat count of 0 makes this a fresh press, not one frame of a long hold. Parking
    // afterwards releases the buttons, so a following Frame does not act on the item again.
    widgets.pointerX = at.x;
    widgets.pointerY = at.y;
    input.confirmHeld = forward;
    input.cancelHeld = !forward;
    input.confirmRepeatCount = 0;
    Frame();
    Park();
  }
  // Sets the page directly, without going through the tabs, so no choice sound is recorded.
  void OnPage(std::int32_t page) { optionsScreen.optionsPage = page; }
  // The characters of a text row from column 2 on, trailing blanks dropped.
  std::string RowText(std::int32_t row) {
    // Glyphs are solid, so the top left pixel of a cell is enough to identify the character. Any
    // colour outside the glyph range counts as a blank.
    std::string text;
    for (std::int32_t c = 2; c < 40; ++c) {
      const std::uint16_t p = ui_test::FramePixel(8 * c, 8 * row);
      text +=
          p >= kGlyphBase + 32 && p < kGlyphBase + 128 ? static_cast<char>(p - kGlyphBase) : ' ';
    }
    // On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the result is an
    // empty string. The case for hidden custom rows relies on this.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::string IniText() {
    std::ifstream in(app.appDir + "block.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::int32_t ChoiceSounds() const {
    std::int32_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise. Plays accumulate until the record is
    // cleared, so a count for a single step needs an empty record first.
    for (const auto& play : headless.record.plays) n += play.sample == 100 + sndChoice;
    return n;
  }

  fs::path dir;
};

TEST_F(OptionsScreenTest, FrameTextsOfEveryPage) {
  struct Case {
    const char* name;
    std::int32_t page;
    // A plain function pointer takes only lambdas without captures, so a case can change nothing
    // but globals.
    void (*prepare)();
    std::int32_t row;
    const char* text;
  };
  // Several items show a value other than the stored one. Friction 75 reads 25, wallpaper 5 reads
  // No.4 and a limit of 575 reads 576. The blend value packs three modes of 256 steps: 300 is 300
  // - 256 = 44 in Add, and 512 is 0 in Mod. Values outside a list must still draw without failing,
  // as an empty text or as None.
  const Case cases[] = {
      {"tabs", pageControl, [] {}, 3, "}Ctrl. }Grph. }Sound }Window }Misc."},
      {"header", pageControl, [] {}, 5, "[Control]       }Restore Defaults"},
      {"back", pageControl, [] {}, 28, "}Back"},
      {"sensitivity", pageControl, [] {}, 7, "}Sensitivity        : 50"},
      {"friction shows 100 - Friction", pageControl, [] {}, 13, "}Friction           : 25"},
      {"reflection", pageControl, [] {}, 11, "}Reflection Type    : Pelmarix"},
      {"quality", pageGraphic, [] {}, 7, "}GFX Quality        : High"},
      {"quality out of range", pageGraphic, [] { settings.quality = 5; }, 7,
       "}GFX Quality        :"},
      {"wallpaper number", pageGraphic, [] { settings.backWall = 5; }, 9,
       "}Wallpaper          : No.4"},
      {"wallpaper out of range", pageGraphic, [] { settings.backWall = 25; }, 9,
       "}Wallpaper          : None"},
      {"wall folder", pageGraphic, [] {}, 11, "}Wallpaper Directory: 2424v06/"},
      {"sync theme", pageGraphic, [] { settings.wallIndex = -1; }, 11,
       "}Wallpaper Directory: Sync Theme"},
      {"region", pageGraphic, [] { settings.wallpaperType = 3; }, 13,
       "}Wallpaper Region   : Screen/H.T."},
      {"blend normal", pageGraphic, [] {}, 15, "}WP Blend Value     : 255/Normal"},
      {"blend add", pageGraphic, [] { settings.wallpaperTransparency = 300; }, 15,
       "}WP Blend Value     : 44 /Add"},
      {"blend mod", pageGraphic, [] { settings.wallpaperTransparency = 512; }, 15,
       "}WP Blend Value     : 0  /Mod"},
      {"custom rows hidden", pageGraphic, [] {}, 17, ""},
      {"custom transparency", pageGraphic, [] { settings.quality = 3; }, 17,
       "}Transparency       : Enabled"},
      {"custom extras", pageGraphic, [] { settings.quality = 3; }, 21,
       "}Additional GFX     : Score+Spark"},
      {"limit of -1", pageGraphic, [] { settings.quality = 3, settings.drawNum = -1; }, 23,
       "}Limit of Add. GFX  : 0"},
      {"limit of 575", pageGraphic, [] { settings.quality = 3, settings.drawNum = 575; }, 23,
       "}Limit of Add. GFX  : 576"},
      {"susie", pageGraphic, [] {}, 26, "}Susie Plug-in      : Disabled"},
      {"sound effect", pageSound, [] {}, 7, "}Sound Effect       : Enabled"},
      {"se volume", pageSound, [] {}, 9, "}SE Volume          : 5"},
      {"bgm", pageSound, [] { settings.bgmMode = 17; }, 13, "}BGM                : Sync Stage"},
      {"bgm number", pageSound, [] { settings.bgmMode = 16; }, 13, "}BGM                : No.16"},
      {"bgm volume", pageSound, [] {}, 17, "}BGM Volume         : 50%"},
      {"se format", pageSound, [] { settings.seFormat = 1; }, 20,
       "}SE Format          : 11KHz/ 8bit"},
      {"misc header", pageMisc, [] {}, 5, "[Miscellaneous] }Restore Defaults"},
      {"red", pageMisc, [] { settings.backRed = 248; }, 9, "}BG Color [Red]     : 248"},
      {"sample", pageMisc, [] {}, 15, " BG Color Sample    :"},
      {"pointer", pageMisc, [] { settings.cursorColor = 2; }, 21, "}Pointer Color      : Lime"},
      {"surface", pageMisc, [] {}, 24, "}Place of Surface   : System RAM"},
      {"os", pageMisc, [] { app.osName = "Linux 6.1"; }, 26, " OS : Linux 6.1"},
      {"snap", pageWindow, [] {}, 7, "}Window Snap        : Enabled"},
      {"snap buffer", pageWindow, [] {}, 9, "}Window Snap Buffer : 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the defaults so that changes of the previous one cannot leak in. This
    // also wipes the folder set in SetUp, which is why it is assigned again before the case makes
    // its own change.
    settings = Settings{};
    settings.wallDir = app.appDir + "wall/2424v06";
    OnPage(c.page);
    c.prepare();
    Frame();
    EXPECT_EQ(RowText(c.row), c.text);
  }
}

TEST_F(OptionsScreenTest, SampleBarShowsTheBackgroundColour) {
  OnPage(pageMisc);
  // The bar is ten cells wide on text row 15: x 192 to 271 and y 120 to 127. The two corners must
  // have the colour, and the pixel just right of it must not.
  app.backgroundPixel = 0x1F;
  Frame();
  EXPECT_EQ(ui_test::FramePixel(192, 120), 0x1F);
  EXPECT_EQ(ui_test::FramePixel(271, 127), 0x1F);
  EXPECT_NE(ui_test::FramePixel(272, 127), 0x1F);
}

TEST_F(OptionsScreenTest, ValueSteps) {
  struct Case {
    const char* name;
    std::int32_t page;
    std::int32_t row;
    // Points into the global settings, so the click changes the very value that is compared
    // afterwards.
    std::int32_t* value;
    std::int32_t from;
    bool forward;
    std::int32_t to;
  };
  Settings& s = settings;
  // Most values wrap at both ends, while the BGM volume stops at 0 and 100. Blend steps by 8 but
  // halts at the edges of each mode: 255 goes to 256 and 256 back to 255, while 760 + 8 passes 767
  // and becomes 0. Colours go from 248 up to 0, but from 0 down to 255. A wallpaper number beyond
  // the list steps down by one, 25 to 24, and upward returns to 0.
  const Case cases[] = {
      {"sensitivity up", pageControl, 7, &s.sliderSpeed, 50, true, 55},
      {"sensitivity wraps", pageControl, 7, &s.sliderSpeed, 300, true, 5},
      {"sensitivity down wraps", pageControl, 7, &s.sliderSpeed, 5, false, 300},
      {"ball speed wraps", pageControl, 9, &s.ballSpeed, 350, true, 50},
      {"ball speed down wraps", pageControl, 9, &s.ballSpeed, 50, false, 350},
      {"reflection wraps", pageControl, 11, &s.reflectionType, 2, true, 0},
      {"reflection down wraps", pageControl, 11, &s.reflectionType, 0, false, 2},
      {"friction forward lowers it", pageControl, 13, &s.friction, 75, true, 70},
      {"friction wraps", pageControl, 13, &s.friction, 5, true, 95},
      {"friction backward wraps", pageControl, 13, &s.friction, 95, false, 5},
      {"wallpaper wraps", pageGraphic, 9, &s.backWall, 19, true, 0},
      {"wallpaper out of range", pageGraphic, 9, &s.backWall, 25, true, 0},
      {"wallpaper out of range down", pageGraphic, 9, &s.backWall, 25, false, 24},
      {"wallpaper down wraps", pageGraphic, 9, &s.backWall, 0, false, 19},
      {"blend to add", pageGraphic, 15, &s.wallpaperTransparency, 255, true, 256},
      {"blend to mod", pageGraphic, 15, &s.wallpaperTransparency, 511, true, 512},
      {"blend steps", pageGraphic, 15, &s.wallpaperTransparency, 0, true, 8},
      {"blend wraps", pageGraphic, 15, &s.wallpaperTransparency, 767, true, 0},
      {"blend wraps from 760", pageGraphic, 15, &s.wallpaperTransparency, 760, true, 0},
      {"blend back to normal", pageGraphic, 15, &s.wallpaperTransparency, 256, false, 255},
      {"blend back to add", pageGraphic, 15, &s.wallpaperTransparency, 512, false, 511},
      {"blend down wraps", pageGraphic, 15, &s.wallpaperTransparency, 0, false, 767},
      {"se volume wraps", pageSound, 9, &s.seVolume, 5, true, 1},
      {"se volume down wraps", pageSound, 9, &s.seVolume, 1, false, 5},
      {"pan wraps", pageSound, 11, &s.sePan, 5, true, 0},
      {"bgm wraps", pageSound, 13, &s.bgmMode, 18, true, 0},
      {"bgm down wraps", pageSound, 13, &s.bgmMode, 0, false, 18},
      {"bgm volume saturates", pageSound, 17, &s.bgmVolume, 100, true, 100},
      {"bgm volume down", pageSound, 17, &s.bgmVolume, 50, false, 45},
      {"bgm volume saturates at 0", pageSound, 17, &s.bgmVolume, 0, false, 0},
      {"se format wraps", pageSound, 20, &s.seFormat, 8, true, 0},
      {"red wraps", pageMisc, 9, &s.backRed, 248, true, 0},
      {"red down wraps", pageMisc, 9, &s.backRed, 0, false, 255},
      {"green", pageMisc, 11, &s.backGreen, 255, true, 0},
      {"blue", pageMisc, 13, &s.backBlue, 255, false, 247},
      {"pointer colour wraps", pageMisc, 21, &s.cursorColor, 2, true, 0},
      {"snap buffer wraps", pageWindow, 9, &s.snapBuffer, 127, true, 0},
      {"snap buffer down wraps", pageWindow, 9, &s.snapBuffer, 0, false, 127},
      {"snap buffer up", pageWindow, 9, &s.snapBuffer, 10, true, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the count below belongs to this click alone. One sound is expected
    // even where the value was already at its limit.
    headless.record.plays.clear();
    OnPage(c.page);
    *c.value = c.from;
    Click(Row(c.row), c.forward);
    EXPECT_EQ(*c.value, c.to);
    EXPECT_EQ(ChoiceSounds(), 1);
  }
}

TEST_F(OptionsScreenTest, HeldButtonRepeatsAfterTheDelay) {
  // The pointer and button are set by hand because Click would release them after one frame, and
  // the hold would never reach the repeat delay.
  widgets.pointerX = Row(9).x;
  widgets.pointerY = Row(9).y;
  input.confirmHeld = true;
  std::vector<std::int32_t> seen;
  for (std::int32_t frame = 1; frame <= 40; ++frame) {
    SceneOptions();
    // Notes a value only when it changes. The list begins with 50 because frame 1 has already
    // wrapped the speed from 350.
    if (seen.empty() || seen.back() != settings.ballSpeed) seen.push_back(settings.ballSpeed);
  }
  // Frames 1, 34, 37 and 40 act.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{50, 55, 60, 65}));
}

TEST_F(OptionsScreenTest, QualityDecidesTheFourGraphicsValues) {
  struct Case {
    std::int32_t quality;
    bool visualEffect, shadow;
    std::int32_t afterBroken, drawNum;
  };
  const Case cases[] = {{0, false, false, 0, 0}, {1, false, true, 3, 15}, {2, true, true, 3, 15}};
  OnPage(pageGraphic);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    // Starting one below makes a single forward click arrive at the wanted quality; for quality 0
    // the start is -1.
    settings.quality = c.quality - 1;
    // The four values start out different from what the case expects, so each match proves that
    // the click wrote it.
    settings.visualEffect = !c.visualEffect;
    settings.shadow = !c.shadow;
    settings.afterBroken = 1;
    settings.drawNum = 99;
    Click(Row(7));
    EXPECT_EQ(settings.quality, c.quality);
    EXPECT_EQ(settings.visualEffect, c.visualEffect);
    EXPECT_EQ(settings.shadow, c.shadow);
    EXPECT_EQ(settings.afterBroken, c.afterBroken);
    EXPECT_EQ(settings.drawNum, c.drawNum);
  }
}

TEST_F(OptionsScreenTest, CustomReadsTheFileAgainSoEditsAreLost) {
  // None of these values match the defaults that come back later in the test, so the source of
  // each value can be told.
  std::ofstream(app.appDir + "block.ini")
      << "[Graphic]\nVisualEffect=0\nShadow=0\nAfterBroken=1\nDrawNum=99\n";
  OnPage(pageGraphic);
  settings.quality = 2;
  Click(Row(7));
  // The following clicks act only on custom items, which respond at quality 3 alone, so there is
  // no point in going on without it.
  ASSERT_EQ(settings.quality, 3);
  EXPECT_FALSE(settings.visualEffect);
  EXPECT_FALSE(settings.shadow);
  EXPECT_EQ(settings.afterBroken, 1);
  EXPECT_EQ(settings.drawNum, 99);
  Click(Row(19));  // Draw Shadow on
  Click(Row(21));  // Additional GFX 2
  EXPECT_TRUE(settings.shadow);
  EXPECT_EQ(settings.afterBroken, 2);
  // One step forward from Custom wraps to 0 and one step back returns to 3. Entering Custom again
  // reloads the file, so the shadow is off and the extras are 1 as written there.
  Click(Row(7));         // to Low
  Click(Row(7), false);  // back to Custom
  EXPECT_FALSE(settings.shadow);
  EXPECT_EQ(settings.afterBroken, 1);
  // Without the file the defaults come back.
  fs::remove(app.appDir + "block.ini");
  Click(Row(7));
  Click(Row(7), false);
  EXPECT_TRUE(settings.visualEffect && settings.shadow);
  EXPECT_EQ(settings.afterBroken, 3);
  EXPECT_EQ(settings.drawNum, 15);
  // An out-of-range quality from the file counts down without reading or setting anything.
  std::ofstream(app.appDir + "block.ini") << "[Graphic]\nAfterBroken=1\n";
  // The file now says AfterBroken=1 and the setting holds 3. That it stays 3 shows that arriving
  // at quality 5 did not read the file.
  settings.quality = 6;
  Click(Row(7), false);
  EXPECT_EQ(settings.quality, 5);
  EXPECT_EQ(settings.afterBroken, 3);
  EXPECT_EQ(settings.drawNum, 15);
}

TEST_F(OptionsScreenTest, CustomItemsOnlyWithCustomQuality) {
  OnPage(pageGraphic);
  settings.quality = 2;
  Click(Row(19));
  EXPECT_TRUE(settings.shadow);
  // A timer still at 0 shows that the click was ignored altogether. In the custom case below it
  // becomes 1, which is the start of a preview.
  EXPECT_EQ(app.sceneTimer, 0);
  settings.quality = 3;
  Click(Row(19));
  EXPECT_FALSE(settings.shadow);
  EXPECT_EQ(app.sceneTimer, 1);
}

TEST_F(OptionsScreenTest, LimitOfAdditionalGraphicsKeepsTheRingsInside) {
  OnPage(pageGraphic);
  settings.quality = 3;
  // Each row holds the start, the direction (1 is forward) and the result. The stored range runs
  // from -1 to 575 and wraps at both ends.
  const std::int32_t steps[][3] = {{575, 1, -1}, {-1, 0, 575}, {15, 1, 16}};
  for (const auto& s : steps) {
    settings.drawNum = s[0];
    Click(Row(23), s[1] != 0);
    EXPECT_EQ(settings.drawNum, s[2]);
  }
  // Both indices must not exceed the lowered limit. The click takes drawNum from 17 to 16, so the
  // popup index 17 returns to 0 while the spark index 16 may stay.
  app.scorePopupIndex = 17;
  game.sparkNext = 16;
  settings.drawNum = 17;
  Click(Row(23), false);  // limit 16: index 17 is outside, 16 still inside
  EXPECT_EQ(app.scorePopupIndex, 0);
  EXPECT_EQ(game.sparkNext, 16);
}

TEST_F(OptionsScreenTest, RegionStepRemakesTheSurfaceAndSkipsHalftoneWithoutIt) {
  OnPage(pageGraphic);
  struct Case {
    bool halftone, forward;
    std::int32_t from, to;
  };
  // With halftone the regions step through 0, 1, 2 and 3. Without it 1 and 3 are skipped, so the
  // step goes between 0 and 2 in either direction.
  const Case cases[] = {
      {true, true, 0, 1},  {true, true, 1, 2},  {true, true, 3, 0},   {true, false, 0, 3},
      {false, true, 0, 2}, {false, true, 2, 0}, {false, false, 0, 2}, {false, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.halftone << c.forward << c.from);
    app.isNt5OrLater = c.halftone;
    settings.wallpaperType = c.from;
    Click(Row(13), c.forward);
    EXPECT_EQ(settings.wallpaperType, c.to);
    // Regions 0 and 1 need the smaller surface and 2 and 3 the larger one, so the surface has to
    // be made again when a step crosses between them.
    EXPECT_EQ(wallSurface.width, c.to < 2 ? 384 : 640);
    EXPECT_EQ(wallSurface.height, c.to < 2 ? 448 : 480);
  }
}

TEST_F(OptionsScreenTest, DirectoryItemsFollowTheThemes) {
  OnPage(pageGraphic);
  // No themes: Sync Theme whichever way.
  for (bool forward : {true, false, true}) {
    Click(Row(11), forward);
    EXPECT_EQ(settings.wallIndex, -1);
  }
  // The index runs through -1 (Sync Theme), 0 and 1 in a ring, with themeLast as its upper end.
  themes.themeList[0].fileName = "clockwork.bt2";
  themes.themeList[1].fileName = "garden.bt2";
  themes.themeLast = 1;
  Click(Row(11));
  EXPECT_EQ(settings.wallIndex, 0);
  EXPECT_EQ(settings.wallDir, app.appDir + "wall/clockwork");
  // Two steps back from 0 pass through -1 and wrap to the last theme, 1.
  Click(Row(11), false);
  Click(Row(11), false);
  EXPECT_EQ(settings.wallIndex, 1);
  EXPECT_EQ(settings.wallDir, app.appDir + "wall/garden");
  Click(Row(11));
  EXPECT_EQ(settings.wallIndex, -1);
  EXPECT_EQ(settings.wallDir, app.appDir + "wall/garden");  // kept for Sync Theme

  OnPage(pageSound);
  // The music folder has its own index and steps independently of the wallpaper index, which is
  // set here so that one click reaches the first theme.
  settings.musicIndex = -1;
  Click(Row(15));
  EXPECT_EQ(settings.musicIndex, 0);
  EXPECT_EQ(settings.musicDir, app.appDir + "music/clockwork");

  // Values from an edited file outside the list step without naming a theme that is not there.
  struct Case {
    std::int32_t from;
    bool forward;
    std::int32_t to;
  };
  // Stepping up from beyond the list gives -1, and stepping down from below it gives the last
  // theme. The others move by one, even if the result is still outside, as with 40 to 39.
  for (const Case& c : {Case{40, false, 39}, Case{40, true, -1}, Case{-7, true, -6},
                        Case{-7, false, 1}, Case{2, false, 1}}) {
    OnPage(pageGraphic);
    settings.wallIndex = c.from;
    // A marker that is not a real folder. It must survive unless the new index is 1, the one
    // result here that names a listed theme.
    settings.wallDir = "kept";
    Click(Row(11), c.forward);
    EXPECT_EQ(settings.wallIndex, c.to) << c.from;
    EXPECT_EQ(settings.wallDir, c.to == 1 ? app.appDir + "wall/garden" : "kept") << c.from;
  }
}

TEST_F(OptionsScreenTest, WallpaperSettingsRecomposeTheSurface) {
  OnPage(pageGraphic);
  // With the wallpaper set to None the surface is filled with the background colour, so its last
  // pixel shows whether the whole of it was made again.
  app.backgroundPixel = 0x0011;
  settings.backWall = 1;
  Click(Row(9), false);  // to None
  EXPECT_EQ(settings.backWall, 0);
  EXPECT_EQ(wallSurface.PixelAt(383, 447), 0x0011);
  EXPECT_EQ(app.sceneTimer, 1);
}

TEST_F(OptionsScreenTest, PreviewOfThePausedGameOnlyFromThePause) {
  OnPage(pageGraphic);
  // The two modes stand for options opened from the title and from a paused game.
  for (std::uint8_t mode : {modeNone, modeNormalGame}) {
    SCOPED_TRACE(static_cast<int>(mode));
    gameMode = mode;
    settings.backWall = 2;
    settings.wallpaperType = 0;
    wallSurface.Create(384, 448);
    std::fill(wallSurface.pixels.begin(), wallSurface.pixels.end(), kWallColour);
    Click(Row(15));  // a blend step starts the preview and recomposes the (empty) wallpaper
    ASSERT_EQ(app.sceneTimer, 1);
    // The click has just recomposed the surface, so the marker colour is filled in again for the
    // next frame to show it.
    std::fill(wallSurface.pixels.begin(), wallSurface.pixels.end(), kWallColour);
    Frame();
    EXPECT_EQ(app.sceneTimer, 2);
    // Only with a paused game does the preview draw the wallpaper at this point. From the title
    // the timer runs just the same, but the wallpaper is not shown there.
    EXPECT_EQ(ui_test::FramePixel(100, 100) == kWallColour, mode != modeNone);
    // The timer counts frames: 2 after the one above, 59 after 57 more, and the next frame resets
    // it to 0 and brings the normal screen back.
    for (std::int32_t i = 0; i < 57; ++i) Frame();
    EXPECT_EQ(app.sceneTimer, 59);
    Frame();
    EXPECT_EQ(app.sceneTimer, 0);
    EXPECT_NE(ui_test::FramePixel(100, 100), kWallColour);
  }
  // Resting on Back ends the preview.
  Click(Row(15));
  // No button is down here, since Click has released them, so merely hovering over the item is
  // what stops the timer.
  widgets.pointerX = kBack.x;
  widgets.pointerY = kBack.y;
  SceneOptions();
  EXPECT_EQ(app.sceneTimer, 0);
}

TEST_F(OptionsScreenTest, TabsChooseThePage) {
  // The order follows the pages below and not the screen, where Window (x 184) stands to the left
  // of Misc. (x 248).
  const Spot tabs[] = {{20, 26}, {80, 26}, {130, 26}, {250, 26}, {190, 26}};
  const std::int32_t pages[] = {pageControl, pageGraphic, pageSound, pageMisc, pageWindow};
  for (std::size_t i = 0; i < 5; ++i) {
    // Starting from a page other than the expected one makes sure that the tab itself caused the
    // change.
    OnPage(i == 0 ? pageWindow : pageControl);
    Click(tabs[i]);
    EXPECT_EQ(optionsScreen.optionsPage, pages[i]);
  }
  EXPECT_EQ(ChoiceSounds(), 5);
  // Gaps between the tabs do nothing.
  OnPage(pageSound);
  // These points fall in the blank cells after Ctrl., Sound and Window, at columns 8, 22 and 30.
  for (Spot gap : {Spot{68, 26}, Spot{180, 26}, Spot{244, 26}}) Click(gap);
  EXPECT_EQ(optionsScreen.optionsPage, pageSound);
}

TEST_F(OptionsScreenTest, LeavingReturnsWritesTheFileAndPlaysTheTitleMusic) {
  struct Case {
    const char* name;
    std::uint8_t mode;
    bool escape;
    std::uint8_t scene;
    bool titleMusic;
  };
  const Case cases[] = {
      {"Esc from the title", modeNone, true, scTitle, true},
      {"Back from the title", modeNone, false, scTitle, true},
      {"Esc from the pause", modeNormalGame, true, scPause, false},
      {"Back from the pause", modeStageSelect, false, scPause, false},
  };
  // Music mode 0 is Disabled, so another mode is needed for the title music to start at all.
  settings.bgmMode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the old file and the old record, what is found below can only come from this case.
    fs::remove(app.appDir + "block.ini");
    headless.Reset();
    headless.OpenAudio(0, 16);
    app.sceneId = scOptions;
    gameMode = c.mode;
    // Differs from the default of 350, so finding it in the file shows that the current settings
    // were written.
    settings.ballSpeed = 55;
    app.sceneTimer = 9;
    if (c.escape) {
      input.escapeRequest = true;
      // Had the item acted as well, the speed would have become 60 and a choice sound would have
      // joined the back sound.
      Click(Row(9));  // Esc wins over the item under the pointer
    } else {
      Click(kBack);
    }
    EXPECT_EQ(app.sceneId, c.scene);
    EXPECT_FALSE(input.escapeRequest);
    EXPECT_EQ(app.sceneTimer, 0);
    EXPECT_EQ(settings.ballSpeed, 55);
    // Checked with ASSERT because the next line reads the first entry, which must exist.
    ASSERT_EQ(headless.record.plays.size(), 1u);
    EXPECT_EQ(headless.record.plays[0].sample, 100 + sndBack);
    EXPECT_EQ(headless.IsMusicPlaying(), c.titleMusic);
    if (c.titleMusic) {
      EXPECT_EQ(headless.CurrentMusic(), app.appDir + "music/title.mid");
    }
    EXPECT_NE(IniText().find("BallSpeed=55"), std::string::npos);
  }
}

// The restored folder is 2424v06's: the index goes with it, wherever that theme sorts.
TEST_F(OptionsScreenTest, RestoreDefaultsKeepsFolderAndIndexTogether) {
  themes.themeList[0].fileName = "clockwork.bt2";
  themes.themeList[1].fileName = "2424v06.bt2";
  themes.themeList[2].fileName = "garden.bt2";
  // The default folder's theme is placed second, so an index simply reset to 0 would be caught.
  themes.themeLast = 2;
  OnPage(pageGraphic);
  Click(kRestore);
  EXPECT_EQ(settings.wallIndex, 1);
  // A step on from index 1 must reach theme 2. If index and folder had come apart, this click
  // would lead to a different theme.
  Click(Row(11));
  EXPECT_EQ(settings.wallDir, app.appDir + "wall/garden");
  OnPage(pageSound);
  Click(kRestore);
  EXPECT_EQ(settings.musicIndex, 1);
  Click(Row(15));
  EXPECT_EQ(settings.musicDir, app.appDir + "music/garden");
}

TEST_F(OptionsScreenTest, RestoreDefaultsPerPage) {
  // Every page is first given values away from its defaults, then restored, so a value left out of
  // the restore shows up as a mismatch.
  Settings& s = settings;
  // Control
  OnPage(pageControl);
  s.sliderSpeed = 100, s.ballSpeed = 60, s.friction = 20, s.reflectionType = 2;
  Click(kRestore);
  EXPECT_EQ(s.sliderSpeed, 50);
  EXPECT_EQ(s.ballSpeed, 350);
  EXPECT_EQ(s.friction, 75);
  EXPECT_EQ(s.reflectionType, 1);
  // Graphic
  OnPage(pageGraphic);
  s.quality = 3, s.visualEffect = false, s.backWall = 9, s.wallIndex = -1, s.wallDir = "x";
  s.shadow = false, s.afterBroken = 0, s.drawNum = 400, s.scaling = 3, s.wallpaperType = 1;
  s.wallpaperTransparency = 600, s.fullScreenXRes = 1280, s.fullScreenYRes = 960;
  s.windowXRes = 800, s.windowYRes = 600, s.useSpi = true;
  // Restoring changes the stored resolutions only, so the number of mode changes is noted here to
  // be compared afterwards.
  const std::int32_t modeChanges = headless.record.modeChanges;
  Click(kRestore);
  EXPECT_EQ(s.quality, 2);
  EXPECT_TRUE(s.visualEffect && s.shadow);
  EXPECT_EQ(s.backWall, 2);
  // No theme is listed in this test, so there is nothing for the default folder to match and the
  // index is 0.
  EXPECT_EQ(s.wallIndex, 0);
  EXPECT_EQ(s.wallDir, app.appDir + "wall/2424v06");
  EXPECT_EQ(s.afterBroken, 3);
  EXPECT_EQ(s.drawNum, 15);
  EXPECT_EQ(s.scaling, 0);
  EXPECT_EQ(s.wallpaperType, 0);
  EXPECT_EQ(s.wallpaperTransparency, 255);
  EXPECT_EQ(s.fullScreenXRes, 640);
  EXPECT_EQ(s.fullScreenYRes, 480);
  EXPECT_EQ(s.windowXRes, 640);
  EXPECT_EQ(s.windowYRes, 480);
  EXPECT_TRUE(s.useSpi);  // not one of the page's defaults
  // Unlike the steps of the wallpaper items on this page, restoring starts no preview.
  EXPECT_EQ(app.sceneTimer, 0);
  EXPECT_EQ(headless.record.modeChanges, modeChanges);  // the mode itself stays
  EXPECT_GE(headless.record.flipCount, 1);              // both buffers blanked
  // Sound
  OnPage(pageSound);
  s.enableSE = false, s.seChannels = 2, s.seVolume = 1, s.sePan = 5, s.sePriority = false;
  s.bgmMode = 4, s.seFormat = 1, s.musicIndex = -1, s.musicDir = "y", s.bgmVolume = 20;
  Click(kRestore);
  EXPECT_TRUE(s.enableSE && s.sePriority);
  EXPECT_EQ(s.seChannels, 8);
  EXPECT_EQ(s.seVolume, 5);
  EXPECT_EQ(s.sePan, 2);
  EXPECT_EQ(s.bgmMode, 0);
  EXPECT_EQ(s.seFormat, 7);
  EXPECT_EQ(s.musicIndex, 0);
  EXPECT_EQ(s.musicDir, app.appDir + "music/2424v06");
  // The BGM volume keeps its 20, as it is not among the values this page restores.
  EXPECT_EQ(s.bgmVolume, 20);
  // Miscellaneous
  OnPage(pageMisc);
  s.frameInterval = 8, s.showFps = true, s.backRed = 8, s.backGreen = 16, s.backBlue = 24;
  s.chipHelp = false, s.assist = false, s.cursorColor = 2, s.createVideoMemory = true;
  // The packed background colour is derived from the three colour settings, so it has to be made
  // again when they return to 0.
  app.backgroundPixel = 0x1234;
  Click(kRestore);
  EXPECT_EQ(s.frameInterval, 16);
  EXPECT_FALSE(s.showFps || s.createVideoMemory);
  EXPECT_EQ(s.backRed + s.backGreen + s.backBlue, 0);
  EXPECT_TRUE(s.chipHelp && s.assist);
  EXPECT_EQ(s.cursorColor, 0);
  EXPECT_EQ(app.backgroundPixel, 0);
  // Window Mode
  OnPage(pageWindow);
  s.screenSnap = false, s.snapBuffer = 90;
  // Simulates a window the user has resized. Restoring must bring the real window back to 640 by
  // 480 and hand the snap settings to the platform, beyond changing the stored values.
  headless.record.window.width = 1000;
  headless.record.window.height = 700;
  Click(kRestore);
  EXPECT_TRUE(s.screenSnap);
  EXPECT_EQ(s.snapBuffer, 10);
  EXPECT_TRUE(headless.record.snapEnabled);
  EXPECT_EQ(headless.record.snapDistance, 10);
  EXPECT_EQ(headless.record.window.width, 640);
  EXPECT_EQ(headless.record.window.height, 480);
}

TEST_F(OptionsScreenTest, SoundItemsReachThePlayers) {
  OnPage(pageSound);
  fs::create_directories(dir / "music" / "2424v06");
  // The track of the step's target must exist. The click takes the mode from 2 to 3, which plays
  // game3.mid from the music folder at once.
  std::ofstream(app.appDir + "music/2424v06/game3.mid") << "x";
  settings.bgmMode = 2;
  Click(Row(13));  // No.3
  EXPECT_TRUE(headless.IsMusicPlaying());
  EXPECT_EQ(headless.CurrentMusic(), app.appDir + "music/2424v06/game3.mid");
  settings.bgmMode = 1;
  Click(Row(13), false);  // Disabled stops it at once
  EXPECT_FALSE(headless.IsMusicPlaying());

  // One step takes the default volume from 50 to 55, and the player must receive it right away.
  Click(Row(17));
  EXPECT_EQ(headless.record.musicVolume, 55);

  // The choice sound after the toggle: silent when the effects were just switched off.
  headless.record.plays.clear();
  Click(Row(7));
  EXPECT_FALSE(settings.enableSE);
  EXPECT_TRUE(headless.record.plays.empty());
  Click(Row(7));
  EXPECT_TRUE(settings.enableSE);
  // When the effects are switched on again, the sound comes after the change and is therefore
  // heard.
  EXPECT_EQ(ChoiceSounds(), 1);
}

TEST_F(OptionsScreenTest, TogglesAndBackgroundColour) {
  struct Case {
    std::int32_t page, row;
    bool* flag;
  };
  Settings& s = settings;
  // Each flag is flipped twice, once with either button, so it ends as it began and the cases do
  // not affect one another.
  const Case cases[] = {
      {pageGraphic, 26, &s.useSpi},         {pageMisc, 7, &s.showFps},
      {pageMisc, 17, &s.chipHelp},          {pageMisc, 19, &s.assist},
      {pageMisc, 24, &s.createVideoMemory}, {pageWindow, 7, &s.screenSnap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.page << "/" << c.row);
    OnPage(c.page);
    const bool before = *c.flag;
    Click(Row(c.row), false);  // either button toggles
    EXPECT_EQ(*c.flag, !before);
    Click(Row(c.row));
    EXPECT_EQ(*c.flag, before);
  }
  EXPECT_EQ(app.sceneTimer, 0);  // the Susie item starts no preview
  OnPage(pageMisc);
  // Red steps back from 0 to 255. Green and blue are given different values so that swapped
  // channels would be noticed in the packed pixel.
  s.backRed = 0, s.backGreen = 64, s.backBlue = 128;
  Click(Row(9), false);
  EXPECT_EQ(app.backgroundPixel, PixelFromRgb(255, 64, 128));
  EXPECT_EQ(EnabledText(true), "Enabled");
  EXPECT_EQ(EnabledText(false), "Disabled");
}

}  // namespace
