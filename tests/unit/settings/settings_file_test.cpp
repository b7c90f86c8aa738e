/*
 * Checks how settings move between an INI file, the global settings object and the window stub.
 * Reading goes through ReadDisplaySettings and then ReadSettings, which turn text into usable
 * values, while ClampStartupSettings and RelinkThemeFolders adjust the loaded values in separate
 * steps. Saving goes the other way and is compared with the exact file text or with single keys
 * parsed back. Because settings is global and outlives each test, the tests reset it around their
 * work, and table-driven tests that read several files reset it for each row.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings.h"
#include "unit/failing_saves.h"
#include "unit/settings/temp_folder.h"
#include "unit/settings/window_stub.h"

namespace {

using settings_test::ReadWholeFile;
using settings_test::TempFolder;
using settings_test::WindowStub;
using settings_test::WriteWholeFile;

// GoogleTest builds a new fixture for each test, so the folder, the window stub and the path are
// fresh every time. The global settings and the current platform pointer are not, which is why
// SetUp and TearDown both handle them.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    // The stub must be current before anything is read, because reading the settings moves the
    // window and sets its snapping, and the tests look for both on this object.
    platform::SetCurrent(&window);
    path = folder.File("block.ini");
  }
  void TearDown() override {
    // The stub is a member and is destroyed after TearDown, so the global platform pointer has to
    // let go of it first or it would dangle until the next SetUp.
    platform::SetCurrent(nullptr);
    ResetSettings();
  }

  // Both start-up passes over the given file.
  void StartWith(const std::string& text) {
    // Replaces the whole file but leaves the settings in memory alone, so a caller that runs
    // several texts must call ResetSettings itself when earlier values could hide a result.
    WriteWholeFile(path, text);
    // This pass comes first because window mode and the sizes belong to it, and the second pass
    // depends on them when it places the window. ClampStartupSettings is deliberately not part of
    // the helper, so tests can see values before those ranges are applied.
    ReadDisplaySettings(path);
    ReadSettings(path, folder.Dir());
  }

  TempFolder folder;
  WindowStub window;
  std::string path;
};

// The [Keys] section as a first run writes it.
std::string DefaultKeys(const char* newline) {
  // The newline is a parameter because a new file is written with CRLF, while a file that already
  // uses LF gets its added sections with LF.
  std::string text;
  // The order matters, since the result is compared as exact text. An action without a key is
  // still written, with nothing after the equals sign, as Cancel is.
  for (const char* line :
       {"MoveLeft=Left", "MoveRight=Right",  "MoveUp=Up",      "MoveDown=Down", "SpeedUp=A",
        "SpeedUp2=S",    "Confirm=Space",    "Cancel=",        "Item1=Z",       "Item2=X",
        "Item3=C",       "Item4=V",          "Item5=B",        "Item6=N",       "Item7=M",
        "Pause=Escape",  "Screenshot=P",     "WindowSwitch=W", "Clock=T",       "KeyboardControl=K",
        "Minimize=F11",  "ReleaseCursor=F12"}) {
    text += line;
    text += newline;
  }
  return text;
}

std::string DefaultFile(const std::string& appDir) {
  // The full text of a first save: sections in writing order, CRLF line ends and a blank line
  // before each section but the first. appDir is joined directly to wall/ and music/, so it must
  // end with a separator.
  return "[Control]\r\nSlider=50\r\nBallSpeed=350\r\nFriction=75\r\nRefrectionType=1\r\n"
         "Keyboard=0\r\n"
         "\r\n[Graphic]\r\nQuality=2\r\nBackWall=2\r\nWallpaperType=0\r\n"
         "WallpaperTransparency=255\r\nWallDir=" +
         appDir +
         "wall/2424v06\r\nWall=0\r\nScaling=0\r\nCreateVideoMemory=0\r\nWindowMode=0\r\n"
         "UseSPI=0\r\nFullScreenXRes=640\r\nFullScreenYRes=480\r\nWindowXRes=640\r\n"
         "WindowYRes=480\r\n"
         "\r\n[Audio]\r\nEnableSE=1\r\nVolume=5\r\nPan=2\r\nBGM=0\r\nMusicDir=" +
         appDir +
         "music/2424v06\r\nMusic=0\r\nSEFormat=7\r\nMusicExt=.mid,.wma,.mp3\r\nBGMVolume=50\r\n"
         "\r\n[Other]\r\nShowFPS=0\r\nRed=0\r\nGreen=0\r\nBlue=0\r\nChipHelp=1\r\nAssist=1\r\n"
         "CursorColor=0\r\nShowTime=0\r\nFrameRoop=16\r\nLanguage=auto\r\nPauseOnDeactivate=1\r\n"
         "\r\n[Window]\r\nX=0\r\nY=0\r\nScreenSnap=1\r\nSnapBuffer=10\r\n"
         "\r\n[Game]\r\nEasyMode=0\r\n"
         "\r\n[Keys]\r\n" +
         DefaultKeys("\r\n");
}

TEST_F(SettingsFileTest, NoFileGivesDefaultsAndAFullFileWithoutTheUnwrittenKeys) {
  // The two passes are called directly because StartWith would create the file, and this test
  // needs it to be absent.
  ReadDisplaySettings(path);
  ReadSettings(path, folder.Dir());
  ClampStartupSettings();

  // A freshly built Settings supplies the expected extension list, so the test does not repeat it
  // here. The literal list is checked through the saved text below.
  const Settings defaults;
  EXPECT_FALSE(settings.windowMode);
  EXPECT_EQ(settings.fullScreenXRes, 640);
  EXPECT_EQ(settings.fullScreenYRes, 480);
  EXPECT_EQ(settings.quality, 2);
  EXPECT_EQ(settings.ballSpeed, 350);
  EXPECT_EQ(settings.wallDir, folder.Dir() + "wall/2424v06");
  EXPECT_EQ(settings.musicDir, folder.Dir() + "music/2424v06");
  EXPECT_EQ(settings.musicExtensions, defaults.musicExtensions);
  // The settings from here to sePriority have defaults in memory but no line in DefaultFile, so
  // the exact comparison at the end also proves that saving does not add their keys.
  EXPECT_EQ(settings.chipFont, "MS Gothic");
  EXPECT_EQ(settings.spiFilter, "*.spi");
  EXPECT_EQ(settings.entryName, "Pelmarix");
  EXPECT_EQ(settings.seChannels, 8);
  EXPECT_TRUE(settings.sePriority);
  // Full-screen mode leaves the window where it is, yet snapping is passed on in either mode:
  // ScreenSnap=1 and SnapBuffer=10 arrive as the pair (true, 10).
  EXPECT_FALSE(window.movedTo.has_value());
  ASSERT_TRUE(window.snap.has_value());
  EXPECT_EQ(*window.snap, std::make_pair(true, 10));

  ASSERT_TRUE(SaveSettings(path));
  EXPECT_EQ(ReadWholeFile(path), DefaultFile(folder.Dir()));
}

// Each row: one file, one setting as the game sees it after both start-up passes.
TEST_F(SettingsFileTest, ReadRulesTurnFileValuesIntoSettings) {
  struct Case {
    const char* ini;
    // A plain function pointer is enough because the lambdas capture nothing and read the global
    // settings when called. Boolean settings are widened to std::int32_t so that every getter has
    // the same return type.
    std::int32_t (*get)();
    std::int32_t expected;
  };
  const auto scaling = [] { return settings.scaling; };
  const auto visualEffect = [] { return std::int32_t{settings.visualEffect}; };
  const auto shadow = [] { return std::int32_t{settings.shadow}; };
  const auto afterBroken = [] { return settings.afterBroken; };
  const auto drawNum = [] { return settings.drawNum; };
  // Scaling=1 survives at 1280 x 960, exactly twice 640 x 480, but becomes 2 at 1024 x 768 and at
  // 1920 x 900, where only the width is a whole multiple. Outside its range a value may be
  // limited, as BGMVolume 150 becomes 100, or replaced, as Scaling 7 becomes 0. $64 is 6 * 16 + 4
  // = 100 and 0x190 is 256 + 144 = 400. Item2=Z falls back to X because Z is already Item1's
  // default key.
  const Case cases[] = {
      {"[Graphic]\nScaling=1\nFullScreenXRes=1024\nFullScreenYRes=768\n", scaling, 2},
      {"[Graphic]\nScaling=1\nFullScreenXRes=1280\nFullScreenYRes=960\n", scaling, 1},
      {"[Graphic]\nScaling=1\nFullScreenXRes=1920\nFullScreenYRes=900\n", scaling, 2},
      {"[Graphic]\nScaling=7\n", scaling, 0},
      {"[Graphic]\nScaling=-1\n", scaling, 0},
      {"[Graphic]\nScaling=3\n", scaling, 3},
      {"[Audio]\nBGMVolume=150\n", [] { return settings.bgmVolume; }, 100},
      {"[Audio]\nBGMVolume=-5\n", [] { return settings.bgmVolume; }, 0},
      {"[Window]\nSnapBuffer=-3\n", [] { return settings.snapBuffer; }, 0},
      {"[Window]\nSnapBuffer=200\n", [] { return settings.snapBuffer; }, 127},
      // Quality 0..2 decide the four keys whatever the file says.
      {"[Graphic]\nQuality=1\nVisualEffect=1\nShadow=0\nAfterBroken=1\nDrawNum=99\n", visualEffect,
       0},
      {"[Graphic]\nQuality=1\nVisualEffect=1\nShadow=0\nAfterBroken=1\nDrawNum=99\n", shadow, 1},
      {"[Graphic]\nQuality=1\nVisualEffect=1\nShadow=0\nAfterBroken=1\nDrawNum=99\n", afterBroken,
       3},
      {"[Graphic]\nQuality=1\nVisualEffect=1\nShadow=0\nAfterBroken=1\nDrawNum=99\n", drawNum, 15},
      {"[Graphic]\nQuality=0\n", shadow, 0},
      {"[Graphic]\nQuality=0\n", afterBroken, 0},
      {"[Graphic]\nQuality=0\n", drawNum, 0},
      {"[Graphic]\nQuality=2\nVisualEffect=0\n", visualEffect, 1},
      // Custom (and anything above) reads them, DrawNum kept inside the effect rings.
      {"[Graphic]\nQuality=3\nVisualEffect=0\nShadow=0\nAfterBroken=1\nDrawNum=99\n", visualEffect,
       0},
      {"[Graphic]\nQuality=3\nVisualEffect=0\nShadow=0\nAfterBroken=1\nDrawNum=99\n", shadow, 0},
      {"[Graphic]\nQuality=3\nAfterBroken=1\n", afterBroken, 1},
      {"[Graphic]\nQuality=3\nDrawNum=99\n", drawNum, 99},
      {"[Graphic]\nQuality=5\nDrawNum=9999\n", drawNum, 575},
      {"[Graphic]\nQuality=3\nDrawNum=-7\n", drawNum, -1},
      {"[Graphic]\nQuality=3\nDrawNum=lots\n", drawNum, 15},
      {"[Graphic]\nWallpaperType=7\n", [] { return settings.wallpaperType; }, 0},
      {"[Graphic]\nWallpaperType=-1\n", [] { return settings.wallpaperType; }, 0},
      {"[Graphic]\nWallpaperType=3\n", [] { return settings.wallpaperType; }, 3},
      // Names ignore case; hexadecimal is accepted; junk gives the default.
      {"[CONTROL]\r\nballspeed = $64\r\n", [] { return settings.ballSpeed; }, 100},
      {"[Control]\nBallSpeed=0x190\n", [] { return settings.ballSpeed; }, 400},
      {"[Control]\nBallSpeed=fast\n", [] { return settings.ballSpeed; }, 350},
      {"[Control]\nKeyboard=2\n", [] { return std::int32_t{settings.keyboardMode}; }, 1},
      // Ranges that start-up applies later are not applied while reading.
      {"[Control]\nSlider=1000\n", [] { return settings.sliderSpeed; }, 1000},
      {"[Game]\nReverseMode=2\nCheck=10\n", [] { return settings.reverseMode; }, 2},
      {"[Game]\nReverseMode=2\nCheck=10\n", [] { return settings.entryCount; }, 10},
      {"[Audio]\nChannel=12\n", [] { return settings.seChannels; }, 12},
      {"[Graphic]\nWallpaperTransparency=700\n", [] { return settings.wallpaperTransparency; },
       700},
      {"[Other]\nPauseOnDeactivate=0\n", [] { return std::int32_t{settings.pauseOnDeactivate}; },
       0},
      {"[Keys]\nPause=q\nItem1=Nonsense\n",
       [] { return std::int32_t{settings.keys.keyOf[kaPause] == platform::Key::q}; }, 1},
      {"[Keys]\nPause=q\nItem1=Nonsense\n",
       [] { return std::int32_t{settings.keys.keyOf[kaItem1] == platform::Key::z}; }, 1},
      {"[Keys]\nItem2=Z\n",
       [] { return std::int32_t{settings.keys.keyOf[kaItem2] == platform::Key::x}; }, 1},
      {"[Other]\nPauseOnDeactivate=no\n", [] { return std::int32_t{settings.pauseOnDeactivate}; },
       1},
  };
  for (const Case& c : cases) {
    // Without this, a value read for one row could remain and make a later row pass or fail for
    // the wrong reason.
    ResetSettings();
    StartWith(c.ini);
    EXPECT_EQ(c.get(), c.expected) << c.ini;
  }
}

TEST_F(SettingsFileTest, ReadsStringsAsStoredAndSplitsMusicExtensions) {
  // Spaces around a whole value are dropped but those inside it stay. The extension list is split
  // at commas only, so the second entry keeps its leading space and the double comma gives an
  // empty entry.
  StartWith(
      "[Graphic]\nWallDir= /my walls \nSPIFilter=*.dll\n[Audio]\nMusicDir=x\n"
      "MusicExt=.ogg, .mp3,,x\n[Other]\nChipFont=IPAGothic\n[Game]\nNameEntry=Bob\n");
  EXPECT_EQ(settings.wallDir, "/my walls");
  EXPECT_EQ(settings.spiFilter, "*.dll");
  EXPECT_EQ(settings.musicDir, "x");
  EXPECT_EQ(settings.musicExtensions, (std::vector<std::string>{".ogg", " .mp3", "", "x"}));
  EXPECT_EQ(settings.chipFont, "IPAGothic");
  EXPECT_EQ(settings.entryName, "Bob");

  // Runs without a reset, so the four extensions from above are still loaded. An empty value must
  // clear them, giving an empty list rather than the default or a list with one empty string.
  StartWith("[Audio]\nMusicExt=\n");
  EXPECT_TRUE(settings.musicExtensions.empty());
}

// Language takes auto, ja or en in any case; anything else is auto, and the value read is the
// value written back.
TEST_F(SettingsFileTest, LanguageIsOneOfThreeValuesAndWrittenBackAsRead) {
  // Surrounding spaces and letter case do not matter, but the word must match as a whole, so
  // english and en_US.UTF-8 give auto. When the section and key occur twice, the first one counts.
  const std::pair<const char*, const char*> cases[] = {
      {"", "auto"},
      {"[Other]\nLanguage=en\n", "en"},
      {"[Other]\nLanguage=ja\n", "ja"},
      {"[other]\nlanguage = EN \n", "en"},
      {"[Other]\nLanguage=Auto\n", "auto"},
      {"[Other]\nLanguage=fr\n", "auto"},
      {"[Other]\nLanguage=english\n", "auto"},
      {"[Other]\nLanguage=\n", "auto"},
      {"[Other]\nLanguage=en_US.UTF-8\n", "auto"},
      {"[Other]\nLanguage=ja\n[Other]\nLanguage=en\n", "ja"},
  };
  for (const auto& [ini, expected] : cases) {
    ResetSettings();
    StartWith(ini);
    EXPECT_EQ(settings.language, expected) << ini;
    // The same rule is checked on parsed text alone, without the file or the global settings, so
    // both ways of reading the language must agree.
    EXPECT_EQ(ReadLanguageSetting(ParseIniText(ini)), expected) << ini;
    ASSERT_TRUE(SaveSettings(path));
    // The fallback "missing" is not a language value, so this fails if saving leaves the key out.
    // It also shows that an unknown value such as fr is replaced by auto in the file.
    EXPECT_EQ(ReadIniString(LoadIniFile(path), "Other", "Language", "missing"), expected) << ini;
  }
}

TEST_F(SettingsFileTest, WindowPositionIsReadOnlyInWindowModeAndTakenFromTheWindow) {
  window.minLeft = -50;  // the window system keeps the window on the screen
  // X=-500 is inside the range the reader allows, so the window is asked for exactly that
  // position. The stub then stops at -50, and the setting must hold where the window ended up, not
  // what was requested.
  StartWith("[Graphic]\nWindowMode=1\n[Window]\nX=-500\nY=7\nScreenSnap=0\nSnapBuffer=-3\n");
  ASSERT_TRUE(window.movedTo.has_value());
  EXPECT_EQ(*window.movedTo, std::make_pair(-500, 7));
  EXPECT_EQ(settings.windowLeft, -50);
  EXPECT_EQ(settings.windowTop, 7);
  ASSERT_TRUE(window.snap.has_value());
  EXPECT_EQ(*window.snap, std::make_pair(false, 0));

  // Clears the move recorded above; otherwise the check that full-screen mode moves nothing would
  // see the old one.
  window.movedTo.reset();
  ResetSettings();
  // A marker that is neither the default 0 nor the file's 300, so finding it unchanged proves that
  // the position was not read at all.
  settings.windowLeft = 11;
  StartWith("[Graphic]\nWindowMode=0\n[Window]\nX=300\nY=200\n");
  EXPECT_FALSE(window.movedTo.has_value());
  EXPECT_EQ(settings.windowLeft, 11);
}

TEST_F(SettingsFileTest, SizesAndPositionsStayWithinTheDisplay) {
  // The stand-in desktop is 1920 x 1080.
  struct Case {
    const char* keys;
    std::int32_t windowW, windowH, fullW, fullH, left, top;
  };
  // Window sizes are held between 320 x 240 and the desktop size. Positions keep 64 pixels of the
  // window within reach: with a width of 640, left runs from 64 - 640 = -576 to 1920 - 64 = 1856,
  // and top from 0 to 1080 - 64 = 1016. The 32-bit extremes make sure the limits hold without the
  // arithmetic overflowing.
  const Case cases[] = {
      {"WindowXRes=100000\nWindowYRes=2147483647", 1920, 1080, 640, 480, 0, 0},
      {"WindowXRes=-2147483648\nWindowYRes=0", 320, 240, 640, 480, 0, 0},
      {"WindowXRes=800\nWindowYRes=600", 800, 600, 640, 480, 0, 0},
      // A full-screen size above the desktop is left to the mode check and its warning.
      {"FullScreenXRes=-2147483648\nFullScreenYRes=100000", 640, 480, 320, 100000, 0, 0},
      {"[Window]\nX=-2147483648\nY=-2147483648", 640, 480, 640, 480, 64 - 640, 0},
      {"[Window]\nX=2147483647\nY=2147483647", 640, 480, 640, 480, 1920 - 64, 1080 - 64},
      {"[Window]\nX=-300\nY=500", 640, 480, 640, 480, -300, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetSettings();
    // Each row must record its own move, or the ASSERT below could be satisfied by the previous
    // row's.
    window.movedTo.reset();
    // The row's keys continue the [Graphic] section unless they open [Window] themselves. Window
    // mode is on in every row because the position is used only then.
    StartWith(std::string("[Graphic]\nWindowMode=1\n") + c.keys + "\n");
    EXPECT_EQ(settings.windowXRes, c.windowW);
    EXPECT_EQ(settings.windowYRes, c.windowH);
    EXPECT_EQ(settings.fullScreenXRes, c.fullW);
    EXPECT_EQ(settings.fullScreenYRes, c.fullH);
    ASSERT_TRUE(window.movedTo.has_value());
    EXPECT_EQ(*window.movedTo, std::make_pair(c.left, c.top));
  }
}

TEST_F(SettingsFileTest, SaveRewritesOnlyItsKeysAndKeepsEverythingElse) {
  // Quality 1 overrides the four effect settings in memory, for example VisualEffect becomes 0,
  // while the file still says 1. Saving must leave those lines alone, so a custom choice survives
  // a spell at a preset quality.
  StartWith(
      "; Pelmarix settings\n[graphic]\nquality = 1\nVisualEffect=1\nShadow=0\nAfterBroken=1\n"
      "DrawNum=99\nSPIFilter=*.x\nMyOwnKey=keep me\n[Audio]\nChannel=3\nPriority=0\n"
      "BGMVolume=150\n[Game]\nNameEntry=Bob\nCheck=10\nReverseMode=2\n");
  settings.reverseMode = 3;  // chosen in play, but not saved before the 25th name entry
  settings.seChannels = 8;   // Restore Defaults lasts only until the next start
  settings.sePriority = true;
  ASSERT_TRUE(SaveSettings(path));

  const std::string dir = folder.Dir();
  // Known keys are updated in place, as BGMVolume goes from 150 to 100, and missing ones are added
  // at the end of their existing section. Sections that do not exist yet follow at the end of the
  // file, each after a blank line. Comments, unknown keys, the spelling of "quality = 1" and the
  // LF line ends are kept.
  EXPECT_EQ(ReadWholeFile(path),
            "; Pelmarix settings\n[graphic]\nquality = 1\nVisualEffect=1\nShadow=0\n"
            "AfterBroken=1\nDrawNum=99\nSPIFilter=*.x\nMyOwnKey=keep me\nBackWall=2\n"
            "WallpaperType=0\nWallpaperTransparency=255\nWallDir=" +
                dir +
                "wall/2424v06\nWall=0\nScaling=0\nCreateVideoMemory=0\nWindowMode=0\nUseSPI=0\n"
                "FullScreenXRes=640\nFullScreenYRes=480\nWindowXRes=640\nWindowYRes=480\n"
                "[Audio]\nChannel=3\nPriority=0\nBGMVolume=100\nEnableSE=1\nVolume=5\nPan=2\n"
                "BGM=0\nMusicDir=" +
                dir +
                "music/2424v06\nMusic=0\nSEFormat=7\nMusicExt=.mid,.wma,.mp3\n"
                "[Game]\nNameEntry=Bob\nCheck=10\nReverseMode=2\nEasyMode=0\n"
                "\n[Control]\nSlider=50\nBallSpeed=350\nFriction=75\nRefrectionType=1\n"
                "Keyboard=0\n"
                "\n[Other]\nShowFPS=0\nRed=0\nGreen=0\nBlue=0\nChipHelp=1\nAssist=1\n"
                "CursorColor=0\nShowTime=0\nFrameRoop=16\nLanguage=auto\nPauseOnDeactivate=1\n"
                "\n[Window]\nX=0\nY=0\nScreenSnap=1\nSnapBuffer=10\n"
                "\n[Keys]\n" +
                DefaultKeys("\n"));
}

TEST_F(SettingsFileTest, SaveWritesTheConditionalKeysAndTheLiveWindowPosition) {
  // A count of 25 is what lets ReverseMode be saved; the previous test has 10 and keeps the old
  // value.
  StartWith("[Game]\nCheck=25\n");
  // Quality 3 makes the four effect settings the player's own, so they are written. Each gets a
  // value that differs from its default or can be told apart in the file.
  settings.quality = 3;
  settings.visualEffect = false;
  settings.shadow = true;
  settings.afterBroken = 2;
  settings.drawNum = -1;
  settings.reverseMode = 3;
  settings.musicExtensions = {".ogg", ".mp3"};
  settings.windowMode = true;
  // Differs from the stub's 123, so the saved X shows which source was used: the live window in
  // window mode, this remembered value in full screen.
  settings.windowLeft = 7;
  window.geometry.left = 123;
  window.geometry.top = -45;
  ASSERT_TRUE(SaveSettings(path));

  const IniFile file = LoadIniFile(path);
  // The fallback "?" cannot be a saved value here, so a key that was never written fails the
  // comparison.
  EXPECT_EQ(ReadIniString(file, "Graphic", "VisualEffect", "?"), "0");
  EXPECT_EQ(ReadIniString(file, "Graphic", "Shadow", "?"), "1");
  EXPECT_EQ(ReadIniString(file, "Graphic", "AfterBroken", "?"), "2");
  EXPECT_EQ(ReadIniString(file, "Graphic", "DrawNum", "?"), "-1");
  EXPECT_EQ(ReadIniString(file, "Game", "ReverseMode", "?"), "3");
  EXPECT_EQ(ReadIniString(file, "Audio", "MusicExt", "?"), ".ogg,.mp3");
  EXPECT_EQ(ReadIniString(file, "Window", "X", "?"), "123");
  EXPECT_EQ(ReadIniString(file, "Window", "Y", "?"), "-45");
  // The key order inside Graphic: the four follow Quality directly.
  const std::string text = ReadWholeFile(path);
  EXPECT_NE(
      text.find("Quality=3\nVisualEffect=0\nShadow=1\nAfterBroken=2\nDrawNum=-1\nBackWall=2\n"),
      std::string::npos);

  settings.windowMode = false;  // full screen: the position remembered when the window was left
  ASSERT_TRUE(SaveSettings(path));
  EXPECT_EQ(ReadIniInteger(LoadIniFile(path), "Window", "X", 0), 7);
}

TEST_F(SettingsFileTest, NameEntryWritesTheNameAndCountsUpToTwentyFive) {
  struct Case {
    const char* before;
    std::int32_t countBefore;
    std::int32_t countAfter;
    const char* after;
  };
  // The count comes from the settings in memory, not from the file: in the last row it is already
  // 25, so Check=30 stays untouched. Existing keys keep their place and new ones are added after
  // them. No other setting is written, even when the file starts empty.
  const Case cases[] = {
      {"", 0, 1, "[Game]\r\nNameEntry=Alice\r\nCheck=1\r\n"},
      {"[Game]\r\nCheck=24\r\nNameEntry=Bob\r\n", 24, 25,
       "[Game]\r\nCheck=25\r\nNameEntry=Alice\r\n"},
      {"[Game]\r\nCheck=30\r\n", 25, 25, "[Game]\r\nCheck=30\r\nNameEntry=Alice\r\n"},
  };
  for (const Case& c : cases) {
    WriteWholeFile(path, c.before);
    settings.entryName = "Alice";
    settings.entryCount = c.countBefore;
    ASSERT_TRUE(WriteNameEntry(path));
    EXPECT_EQ(settings.entryCount, c.countAfter) << c.before;
    EXPECT_EQ(ReadWholeFile(path), c.after) << c.before;
  }
}

TEST_F(SettingsFileTest, FailedWriteKeepsTheOldFileAndIsReportedOnce) {
  // The old content has to be on disk before saves start to fail, since the test ends by checking
  // that it survived.
  WriteWholeFile(path, "[Control]\nSlider=99\n");
  const FailingSaves failing;
  // Capturing starts before the first failure and covers all three calls, so the single line break
  // counted below means that both save functions share one report.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveSettings(path));
  EXPECT_FALSE(SaveSettings(path));
  EXPECT_FALSE(WriteNameEntry(path));
  const std::string report = testing::internal::GetCapturedStderr();
  // Slider=99 differs from the value in memory, so a partial or completed write would show here.
  EXPECT_EQ(ReadWholeFile(path), "[Control]\nSlider=99\n");
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
  EXPECT_NE(report.find(path), std::string::npos) << report;
}

TEST_F(SettingsFileTest, CustomQualityRereadsTheFourKeysWithDefaults) {
  // There is no Quality key and the setting in memory is still the default 2, yet the four keys
  // are read: ReadCustomQuality does not depend on the current quality. The DrawNum limit still
  // applies, so 700 becomes 575.
  WriteWholeFile(path, "[Graphic]\nVisualEffect=0\nShadow=0\nAfterBroken=2\nDrawNum=700\n");
  ReadCustomQuality(path);
  EXPECT_FALSE(settings.visualEffect);
  EXPECT_FALSE(settings.shadow);
  EXPECT_EQ(settings.afterBroken, 2);
  EXPECT_EQ(settings.drawNum, 575);

  // With the file gone, the values just read must be replaced by the defaults rather than left as
  // they were.
  std::filesystem::remove(path);
  ReadCustomQuality(path);
  EXPECT_TRUE(settings.visualEffect);
  EXPECT_TRUE(settings.shadow);
  EXPECT_EQ(settings.afterBroken, 3);
  EXPECT_EQ(settings.drawNum, 15);
}

TEST(SettingsStartup, ClampsControlAndFrameIntervalRanges) {
  struct Case {
    std::int32_t slider, ball, friction, frame;
    std::int32_t wantSlider, wantBall, wantFriction, wantFrame;
  };
  // The ranges include both ends: slider 5 to 300, ball 50 to 400, friction 5 to 95 and frame
  // interval 8 to 16. The rows step one below, one above, then sit on each limit, which must not
  // move, and the last goes far below.
  const Case cases[] = {
      {4, 49, 4, 4, 5, 50, 5, 8},     {301, 401, 96, 17, 300, 400, 95, 16},
      {5, 50, 5, 8, 5, 50, 5, 8},     {300, 400, 95, 16, 300, 400, 95, 16},
      {-1000, 0, -1, 0, 5, 50, 5, 8},
  };
  for (const Case& c : cases) {
    ResetSettings();
    settings.sliderSpeed = c.slider;
    settings.ballSpeed = c.ball;
    settings.friction = c.friction;
    settings.frameInterval = c.frame;
    ClampStartupSettings();
    EXPECT_EQ(settings.sliderSpeed, c.wantSlider);
    EXPECT_EQ(settings.ballSpeed, c.wantBall);
    EXPECT_EQ(settings.friction, c.wantFriction);
    EXPECT_EQ(settings.frameInterval, c.wantFrame);
  }
  // These tests have no fixture to clean up after them, so they restore the global settings
  // themselves.
  ResetSettings();
}

TEST(SettingsStartup, RelinksMusicAndWallToTheSortedThemeList) {
  struct Case {
    const char* musicDir;
    std::int32_t musicIndex;
    const char* wallDir;
    std::int32_t wallIndex;
    std::int32_t wantMusic, wantWall;
  };
  // An index changes only if it is not negative and the folder is exactly the base, music/ or
  // wall/, and a theme name. The new index is the position in the list, so beta gives 1 and alpha
  // gives 0. Different case, a trailing slash or the other kind of folder is no match and keeps
  // the old index, here 5.
  const Case cases[] = {
      {"/g/music/beta", 0, "/g/wall/alpha", 1, 1, 0},
      {"/g/music/beta", -1, "/g/wall/alpha", -1, -1, -1},  // Sync Theme stays
      {"/g/music/Beta", 5, "/g/wall/alpha/", 5, 5, 5},     // exact text only
      {"/g/music/gamma", 5, "/g/music/alpha", 5, 5, 5},    // not any theme's folder
      {"/g/music/2424v06", 0, "/g/wall/2424v06", 0, 0, 0},
  };
  const std::vector<std::string> themes = {"alpha", "beta"};
  for (const Case& c : cases) {
    ResetSettings();
    settings.musicDir = c.musicDir;
    settings.musicIndex = c.musicIndex;
    settings.wallDir = c.wallDir;
    settings.wallIndex = c.wallIndex;
    // The base folder is given with its trailing slash, as the paths in the table are compared as
    // text.
    RelinkThemeFolders("/g/", themes);
    EXPECT_EQ(settings.musicIndex, c.wantMusic) << c.musicDir;
    EXPECT_EQ(settings.wallIndex, c.wantWall) << c.wallDir;
  }
  ResetSettings();
}

}  // namespace
