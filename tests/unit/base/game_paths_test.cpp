/*
 * Checks where the game finds its shipped data and where it puts a player's settings, records,
 * replays, screenshots and temporary stage. The rule tests fill a PathEnvironment by hand and
 * compare what ResolveGamePaths makes of it. The fixture tests build a folder tree below a scratch
 * root, store the resolved result in the global gamePaths, and then run the path helpers, the
 * theme scan and the settings code against it. Since app, gamePaths, themes and settings are
 * shared by the whole process, a test must set app.appDir and gamePaths before it asks for a path,
 * and the fixture resets them around each test.
 */
#include "base/game_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "base/player_files.h"
#include "base/translation.h"
#include "audio/music.h"
#include "base/system.h"
#include "data/records.h"
#include "data/themes.h"
#include "platform/headless/headless_platform.h"
#include "platform/platform.h"
#include "render/wallpaper.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_template.h"
#include "unit/failing_saves.h"

namespace {

namespace fs = std::filesystem;

TEST(GamePathRules, FollowTheLayoutAndTheXdgVariables) {
  struct Case {
    const char* what;
    bool dataBeside;
    bool dataInShare;
    // Matters only together with data beside the program: a read-only copy then counts as
    // installed, while a program whose data is only in share is installed even if its folder can
    // be written.
    bool writable;
    // May end in a slash or not: "/home/ann" and "/home/ann/" both lead to
    // "/home/ann/.config/pelmarix/". With no home known the results start at "/nonexistent", an
    // absolute path, so they cannot depend on the current folder.
    const char* home;
    // Each of the three XDG values counts only if it is absolute; "cfg", "./dat" and "~/cache"
    // give way to the folders below home. An accepted value gets "pelmarix/" after exactly one
    // slash, so "/dat/" becomes "/dat/pelmarix/" and "/cfg" becomes "/cfg/pelmarix/".
    const char* config;
    const char* data;
    const char* cache;
    bool installed;
    const char* dataDir;
    const char* configDir;
    const char* userDir;
    const char* cacheDir;
  };
  const Case cases[] = {
      {"portable: data beside a writable program", true, false, true, "/home/ann", "/x", "/y", "/z",
       false, "", "", "", ""},
      {"a writable folder with data beside wins over share", true, true, true, "/home/ann", "", "",
       "", false, "", "", "", ""},
      {"installed under a prefix, XDG unset", false, true, true, "/home/ann", "", "", "", true,
       "/usr/share/games/pelmarix/", "/home/ann/.config/pelmarix/",
       "/home/ann/.local/share/pelmarix/", "/home/ann/.cache/pelmarix/"},
      {"installed, XDG set", false, true, false, "/home/ann", "/cfg", "/dat/", "/cch", true,
       "/usr/share/games/pelmarix/", "/cfg/pelmarix/", "/dat/pelmarix/", "/cch/pelmarix/"},
      {"relative XDG values are ignored", false, true, false, "/home/ann", "cfg", "./dat",
       "~/cache", true, "/usr/share/games/pelmarix/", "/home/ann/.config/pelmarix/",
       "/home/ann/.local/share/pelmarix/", "/home/ann/.cache/pelmarix/"},
      {"a read-only copy of the game folder", true, false, false, "/home/ann/", "", "/d", "", true,
       "/usr/games/", "/home/ann/.config/pelmarix/", "/d/pelmarix/", "/home/ann/.cache/pelmarix/"},
      {"no home known: nothing lands in the current folder", false, true, false, "", "", "", "",
       true, "/usr/share/games/pelmarix/", "/nonexistent/.config/pelmarix/",
       "/nonexistent/.local/share/pelmarix/", "/nonexistent/.cache/pelmarix/"},
      {"no data anywhere: portable, which reports the missing files", false, false, false,
       "/home/ann", "", "", "", false, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh environment for each row keeps values from leaking into the next one. The two
    // Windows folders are left at their defaults here, so the XDG rules decide.
    PathEnvironment env;
    env.programDir = "/usr/games/";
    env.dataBeside = c.dataBeside;
    env.dataInShare = c.dataInShare;
    env.programDirWritable = c.writable;
    env.home = c.home;
    env.xdgConfigHome = c.config;
    env.xdgDataHome = c.data;
    env.xdgCacheHome = c.cache;
    const GamePaths paths = ResolveGamePaths(env);
    EXPECT_EQ(paths.installed, c.installed);
    EXPECT_EQ(paths.dataDir, c.dataDir);
    EXPECT_EQ(paths.configDir, c.configDir);
    EXPECT_EQ(paths.userDir, c.userDir);
    EXPECT_EQ(paths.cacheDir, c.cacheDir);
  }
}

TEST(GamePathRules, WindowsFoldersTakeThePlaceOfTheXdgOnesBelowAReadOnlyProgramFolder) {
  struct Case {
    const char* what;
    bool writable;
    // Takes the settings, while the local folder takes the player's data and the cache. The
    // "Program Files" row gives this one without a final slash and the local one with it; both
    // must end in a single "/Pelmarix/".
    const char* roaming;
    const char* local;
    bool installed;
    const char* configDir;
    const char* userDir;
  };
  const Case cases[] = {
      {"unzipped anywhere writable: all beside the exe", true, "C:/Users/Ann/AppData/Roaming/",
       "C:/Users/Ann/AppData/Local/", false, "", ""},
      {"under Program Files", false, "C:/Users/Ann/AppData/Roaming", "C:/Users/Ann/AppData/Local/",
       true, "C:/Users/Ann/AppData/Roaming/Pelmarix/", "C:/Users/Ann/AppData/Local/Pelmarix/"},
      {"a system without its own folders keeps XDG", false, "", "", true,
       "/home/ann/.config/pelmarix/", "/home/ann/.local/share/pelmarix/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PathEnvironment env;
    env.programDir = "C:/Program Files/Pelmarix/";
    // Data lies beside the program in every row, so whether its folder can be written is all that
    // decides between portable and installed.
    env.dataBeside = true;
    env.programDirWritable = c.writable;
    env.home = "/home/ann";
    env.xdgConfigHome = "";
    env.roamingData = c.roaming;
    env.localData = c.local;
    const GamePaths paths = ResolveGamePaths(env);
    EXPECT_EQ(paths.installed, c.installed);
    // The folder checks below describe the installed layout, so the writable row ends here.
    if (!c.installed) continue;
    EXPECT_EQ(paths.dataDir, "C:/Program Files/Pelmarix/");
    EXPECT_EQ(paths.configDir, c.configDir);
    EXPECT_EQ(paths.userDir, c.userDir);
    // The temporary stage file stays on the machine with the player's data.
    EXPECT_EQ(paths.cacheDir.rfind(c.roaming[0] != '\0' ? c.local : "/home/ann/.cache/", 0), 0u);
  }
}

// A program folder of either layout in a scratch folder, with the player's XDG folders.
class GamePathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name is part of the path, so tests of this fixture do not share a tree. Whatever
    // an interrupted run left there is removed next, or a stale block.ini or theme could change
    // the result.
    root_ = fs::temp_directory_path() / (std::string("pelmarix_paths_") + info->name());
    fs::remove_all(root_);
    ResetAppState();
    ResetGamePaths();
    ResetThemes();
    ResetRecordTables();
    settings = Settings{};
    settingsFileState = SettingsFileState{};
    // The platform is registered by address and belongs to the fixture, so TearDown has to
    // unregister it before the fixture is destroyed. Its record keeps the warnings that a test
    // reads back.
    platform::SetCurrent(&headless_);
  }
  void TearDown() override {
    platform::SetCurrent(nullptr);
    ResetGamePaths();
    std::error_code ec;
    // Owner rights are added to each entry before the iterator steps into it, so folders a test
    // left locked can still be walked and then emptied by remove_all. Errors go to ec, so a
    // missing root does not throw.
    for (const auto& entry : fs::recursive_directory_iterator(root_, ec)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
  }

  // Forward slashes on every system and a final slash, so that callers can append a relative path
  // directly and compare the result as text.
  std::string Root() const { return root_.generic_string() + "/"; }

  // prefix/games/pelmarix with its data in prefix/share/games/pelmarix/.
  void Install() {
    // The program's folder gets no data folder of its own; the data goes to share instead, which
    // is what makes the layout resolve as installed. The folders must exist before
    // ReadPathEnvironment looks at the disk.
    fs::create_directories(root_ / "prefix/games");
    for (const char* folder : {"data", "stage", "music", "wall"}) {
      fs::create_directories(root_ / "prefix/share/games/pelmarix" / folder);
    }
    PathEnvironment env = ReadPathEnvironment(Root() + "prefix/games/");
    // The player's folders are replaced after the environment is read, so the test works below its
    // scratch root and not in the real home of whoever runs it.
    env.home = Root() + "home";
    env.xdgConfigHome = Root() + "config";
    env.xdgDataHome = "";
    // Being relative, this is ignored, and the cache lands in home/.cache/pelmarix/ below the
    // root.
    env.xdgCacheHome = "relative/cache";
    // The XDG layout on every system (Windows names its own folders, which a table tests).
    env.roamingData = "";
    env.localData = "";
    app.appDir = Root() + "prefix/games/";
    gamePaths = ResolveGamePaths(env);
  }

  static void Write(const std::string& path, const std::string& text = "x") {
    // An ofstream does not create folders, so the parents come first. The temporary stream closes
    // at the end of its statement, so the file is complete when Write returns.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path root_;
  platform::HeadlessPlatform headless_;
};

TEST_F(GamePathsTest, ThePortableLayoutKeepsEverythingBesideTheProgram) {
  // The data folder must be there before the environment is read, since finding it beside a
  // writable program is what selects the portable layout.
  fs::create_directories(root_ / "game/data");
  app.appDir = Root() + "game/";
  gamePaths = ResolveGamePaths(ReadPathEnvironment(app.appDir));
  ASSERT_FALSE(gamePaths.installed);
  const std::string dir = app.appDir;
  EXPECT_EQ(DataFilePath("150font.bmp"), dir + "data/150font.bmp");
  EXPECT_EQ(SettingsFilePath(), dir + "block.ini");
  EXPECT_EQ(RecordFolder(), dir + "record/");
  EXPECT_EQ(ScreenshotFolder(), dir);
  EXPECT_EQ(TempStageFilePath(), dir + "stage/tempstg.tmp");
  EXPECT_EQ(ReplayFolder(), dir + "replay/");
  EXPECT_EQ(ThemeFolders(), std::vector<std::string>{dir + "stage/"});
  EXPECT_EQ(ShippedCounterpart(dir + "music/title"), "");
}

TEST_F(GamePathsTest, TheInstalledLayoutReadsTheShareFolderAndWritesThePlayersOwn) {
  // On a system whose temporary folder starts with a drive letter, the scratch paths would not
  // count as absolute XDG values.
  if (Root()[0] != '/') GTEST_SKIP() << "the XDG variables hold POSIX paths";
  Install();
  ASSERT_TRUE(gamePaths.installed);
  const std::string share = Root() + "prefix/share/games/pelmarix/";
  const std::string user = Root() + "home/.local/share/pelmarix/";
  EXPECT_EQ(DataFilePath("1up.wav"), share + "data/1up.wav");
  EXPECT_EQ(SettingsFilePath(), Root() + "config/pelmarix/block.ini");
  EXPECT_EQ(RecordFolder(), user + "record/");
  EXPECT_EQ(ScreenshotFolder(), user);
  EXPECT_EQ(TempStageFilePath(), Root() + "home/.cache/pelmarix/tempstg.tmp");
  EXPECT_EQ(ReplayFolder(), user + "replay/");
  // The order is the rule here: the player's folder is searched before the shipped one.
  EXPECT_EQ(ThemeFolders(), (std::vector<std::string>{user + "stage/", share + "stage/"}));
  EXPECT_EQ(ShippedCounterpart(user + "music/garden/game1"), share + "music/garden/game1");
  EXPECT_EQ(ShippedCounterpart(user + "wall/garden"), share + "wall/garden");
  // Only shipped kinds of files have a counterpart. Records belong to the player alone, and a path
  // outside the player's folder cannot be mapped into share.
  EXPECT_EQ(ShippedCounterpart(user + "record/garden.brf"), "");
  EXPECT_EQ(ShippedCounterpart("/elsewhere/music/x"), "");

  // Folders are made when needed, private to the player (where modes say so); the shipped ones
  // are never touched.
  ASSERT_TRUE(MakeFolderFor(SettingsFilePath()));
  if (!sys::RoamingDataFolder().empty()) return;  // Windows: the access lists of the profile
  struct stat st {};
  ASSERT_EQ(::stat((Root() + "config/pelmarix").c_str(), &st), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions: 0700 is full access
  // for the owner and none for others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_TRUE(MakeFolder(user + "music/garden"));
  // Nothing below home existed before the call, so .local is a parent made on the way to
  // music/garden. Parents must be as private as the last folder.
  ASSERT_EQ(::stat((Root() + "home/.local").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(GamePathsTest, APlayersMusicAndWallpapersComeFirstThenTheShippedOnes) {
  if (Root()[0] != '/') GTEST_SKIP() << "the XDG variables hold POSIX paths";
  Install();
  const std::string share = Root() + "prefix/share/games/pelmarix/";
  const std::string user = UserDataDir();
  // The order of the extensions matters below: the shipped title is a .mid, the first in the list,
  // yet the player's .mp3 beats it, because the folder is decided before the extension.
  settings.musicExtensions = {".mid", ".mp3"};
  Write(share + "music/title.mid");
  EXPECT_EQ(CompleteMusicPath(user + "music/title"), share + "music/title.mid");
  // The player's piece wins in any extension.
  Write(user + "music/title.mp3");
  EXPECT_EQ(CompleteMusicPath(user + "music/title"), user + "music/title.mp3");
  EXPECT_EQ(CompleteMusicPath(user + "music/select"), "");

  themes.themeList[0].fileName = "garden.bt2";
  themes.themeLast = 0;
  themes.themeIndex = 0;
  // With -1 for both, wallpapers and music follow the theme, so the folders take its file name
  // without ".bt2". They are the player's folders even though this test has put nothing there.
  settings.wallIndex = -1;
  settings.musicIndex = -1;
  EXPECT_EQ(WallpaperFolder(), user + "wall/garden");
  EXPECT_EQ(GameMusicFolder("garden.bt2"), user + "music/garden");
}

TEST_F(GamePathsTest, APlayersThemeIsListedAndHidesTheShippedOneOfTheSameName) {
  if (Root()[0] != '/') GTEST_SKIP() << "the XDG variables hold POSIX paths";
  Install();
  const std::string share = Root() + "prefix/share/games/pelmarix/";
  const std::string built = std::string(PELMARIX_GAME_DIR) + "/stage/";
  for (const char* name : {"garden", "clockwork"}) {
    if (!fs::exists(built + name + ".bt2")) GTEST_SKIP() << "themes not built";
  }
  fs::copy_file(built + "garden.bt2", share + "stage/garden.bt2");
  Write(share + "stage/garden.exp", "shipped");
  // The player's own theme under a new name, and a clockwork saved as "garden".
  fs::create_directories(UserDataDir() + "stage");
  fs::copy_file(built + "garden.bt2", UserDataDir() + "stage/mine.bt2");
  fs::copy_file(built + "clockwork.bt2", UserDataDir() + "stage/garden.bt2");
  ScanThemes();
  // Three theme files give two entries. garden.bt2 carries the title Clockwork, which shows that
  // the player's file was read and not the shipped one; mine.bt2 is a copy of the shipped garden
  // and so keeps the title Flower Garden.
  EXPECT_EQ(ThemeStateText(),
            "themeCount=2\ntheme.0=garden.bt2|Clockwork|16\ntheme.1=mine.bt2|Flower Garden|16\n");
  EXPECT_EQ(ThemeFilePath("garden.bt2"), UserDataDir() + "stage/garden.bt2");
  // Comments come from beside the theme file that is read.
  EXPECT_EQ(ThemeCommentPath("garden.bt2"), UserDataDir() + "stage/garden.exp");
  // The scan makes music and wallpaper folders for the listed themes on the player's side, and
  // must leave the share folder as it was.
  EXPECT_TRUE(fs::is_directory(UserDataDir() + "music/mine"));
  EXPECT_TRUE(fs::is_directory(UserDataDir() + "wall/garden"));
  EXPECT_FALSE(fs::exists(share + "music/mine"));
  EXPECT_FALSE(fs::exists(share + "stage/tempstg.tmp"));
  EXPECT_FALSE(fs::exists(TempStageFilePath()));  // written and removed again
  EXPECT_TRUE(fs::is_directory(Root() + "home/.cache/pelmarix"));
}

TEST_F(GamePathsTest, AnUnwritableSettingsFolderIsReportedOnceAndTheOldFileKept) {
  if (Root()[0] != '/') GTEST_SKIP() << "the XDG variables hold POSIX paths";
  Install();
  ASSERT_TRUE(MakeFolderFor(SettingsFilePath()));
  Write(SettingsFilePath(), "[Control]\nSlider=77\n");
  // Has to come after the old file is written, as saves fail from here to the end of the test.
  // Reading still works, which the last check relies on.
  const FailingSaves failing;
  // Told in the player's language: an English player never sees Japanese, nor an empty box.
  const std::string game = std::string(PELMARIX_GAME_DIR) + "/";
  // Without a built catalogue the language stays as it was, and the check of the English text
  // below is passed over.
  if (fs::exists(CatalogPath(game))) SetGameLanguage(langEnglish, game);
  EXPECT_FALSE(SaveSettings(SettingsFilePath()));
  // The second failure must return false as well but add no further warning, so the record holds
  // exactly one.
  EXPECT_FALSE(SaveSettings(SettingsFilePath()));
  ASSERT_EQ(headless_.record.warnings.size(), 1u);
  if (translation.language == langEnglish) {
    EXPECT_EQ(headless_.record.warnings[0].text,
              "Could not save the settings.\nCheck that the settings folder is writable.");
  }
  EXPECT_EQ(headless_.record.warnings[0].caption, "Pelmarix");
  // The language is shared by the whole process and the fixture does not reset it, so it is put
  // back here for the tests that follow.
  ResetTranslation();
  std::ifstream in(SettingsFilePath());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[Control]\nSlider=77\n");
}

// The shipped template, as the build puts it into the game folder.
std::string ShippedTemplate() {
  // A file that cannot be opened yields an empty string, which the caller asserts against before
  // using it.
  std::ifstream in(std::string(PELMARIX_GAME_DIR) + "/data/" + kSettingsTemplateName,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A first start takes the shipped settings: the themes' own music and wallpapers, following the
// stage; the rest stays at the defaults of a missing file.
TEST_F(GamePathsTest, AFirstStartTakesTheShippedSettingsAndAPlayersFileIsKept) {
  const std::string shipped = ShippedTemplate();
  ASSERT_FALSE(shipped.empty()) << "no template in " << PELMARIX_GAME_DIR;
  struct Case {
    const char* what;
    bool installed;
    bool replay;
    const char* players;  // nullptr: no block.ini yet
    // Whether block.ini must afterwards equal the template byte for byte. An existing file, even
    // an empty one, is kept as it is, and a replay places none.
    bool templated;
    std::int32_t bgm;  // BGM as read afterwards
  };
  const Case cases[] = {
      {"portable first start", false, false, nullptr, true, 17},
      {"installed first start, no settings folder yet", true, false, nullptr, true, 17},
      {"a player's file", false, false, "[Audio]\nBGM=3\n", false, 3},
      {"a player's empty file", true, false, "", false, 0},
      {"a replay", false, true, nullptr, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The installed layout's XDG variables hold POSIX paths; Windows names its own folders.
    if (c.installed && Root()[0] != '/') continue;
    // Each row needs an empty tree: a block.ini left by the row before would turn a first start
    // into a player's file.
    fs::remove_all(root_);
    settings = Settings{};
    if (c.installed) {
      Install();
    } else {
      fs::create_directories(root_ / "game/data");
      app.appDir = Root() + "game/";
      gamePaths = ResolveGamePaths(ReadPathEnvironment(app.appDir));
    }
    Write(SettingsTemplatePath(), shipped);
    if (c.players != nullptr) Write(SettingsFilePath(), c.players);
    playerFiles.leaveUntouched = c.replay;
    // True means that nothing went wrong, not that a file was placed: the rows with a player's
    // file and the replay row expect it too.
    EXPECT_TRUE(PlaceSettingsTemplate(SettingsTemplatePath(), SettingsFilePath()));
    // Cleared right after the call because the fixture does not reset playerFiles, and a flag left
    // set would reach later rows and tests.
    playerFiles.leaveUntouched = false;
    // In the replay row there is no file to open, so the text read is empty, as expected below.
    std::ifstream in(SettingsFilePath(), std::ios::binary);
    const std::string now(std::istreambuf_iterator<char>(in), {});
    if (c.templated) {
      EXPECT_EQ(now, shipped);
    } else {
      EXPECT_EQ(now, c.players == nullptr ? "" : c.players);
    }
    ReadSettings(SettingsFilePath(), UserDataDir());
    const Settings defaults;
    EXPECT_EQ(settings.bgmMode, c.bgm);
    // Only the keys that the template names may differ from the defaults: both indexes become -1
    // and backWall 18, while the ball speed and the music volume stay as a missing file leaves
    // them.
    EXPECT_EQ(settings.musicIndex, c.templated ? -1 : defaults.musicIndex);
    EXPECT_EQ(settings.wallIndex, c.templated ? -1 : defaults.wallIndex);
    EXPECT_EQ(settings.backWall, c.templated ? 18 : defaults.backWall);
    EXPECT_EQ(settings.ballSpeed, defaults.ballSpeed);
    EXPECT_EQ(settings.bgmVolume, defaults.bgmVolume);
  }
  // Without a template the game starts as before, with the defaults of a missing file.
  fs::remove(SettingsTemplatePath());
  // A missing template counts as success, and the target's folder is not created when there is
  // nothing to put into it.
  EXPECT_TRUE(PlaceSettingsTemplate(SettingsTemplatePath(), Root() + "elsewhere/block.ini"));
  EXPECT_FALSE(fs::exists(Root() + "elsewhere"));
}

}  // namespace
