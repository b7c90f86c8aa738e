/*
 * Checks how music tracks are found, started, kept and stopped, using real files in a scratch
 * folder and a headless platform that records calls instead of making sound. The fixture points
 * the global app and settings objects at that folder. The tests then change settings, call the
 * music functions and read plays and stops back from the headless record. File lookup is covered
 * first, then menu tracks, then the in-game track picked by settings.bgmMode, including the seeded
 * random draw. Since settings, app and the current platform are globals, a test relies on SetUp
 * having reset them.
 */
#include "audio/music.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/random.h"
#include "platform/headless/headless_platform.h"
#include "settings/settings.h"

namespace {

namespace fs = std::filesystem;

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCurrent(&headless);
    settings = Settings{};
    ResetAppState();
    dir = fs::temp_directory_path() /
          (std::string("pelmarix_music_") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an aborted run would count as tracks, so the folder is emptied before it is
    // built again.
    fs::remove_all(dir);
    fs::create_directories(dir / "music" / "theme");
    // The trailing slash is needed because full paths are made by plain concatenation, as in
    // Touch.
    app.appDir = dir.string() + "/";
    settings.musicDir = app.appDir + "music/theme";
    settings.bgmMode = 1;
  }
  void TearDown() override {
    // With an error code remove_all does not throw, so a failed clean-up cannot fail the test. The
    // platform pointer is cleared afterwards because headless is destroyed with the fixture.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    platform::SetCurrent(nullptr);
  }
  // Returns the full path so that it can be compared with recorded plays. The parent folder must
  // exist already: the stream does not create it, and a failed open goes unnoticed here.
  std::string Touch(const std::string& relative) {
    const std::string path = app.appDir + relative;
    std::ofstream(path) << "x";
    return path;
  }
  const std::vector<std::string>& Plays() const { return headless.record.musicPlays; }

  platform::HeadlessPlatform headless;
  fs::path dir;
};

TEST_F(MusicTest, ExtensionsAreTriedInListOrder) {
  Touch("music/title.mid");
  Touch("music/title.mp3");
  settings.musicExtensions = {".mp3", ".mid"};
  EXPECT_EQ(CompleteMusicPath(app.appDir + "music/title"), app.appDir + "music/title.mp3");
  // Both files are still there. The missing .wma is skipped and .mid now stands before .mp3, so
  // the list alone changes the result.
  settings.musicExtensions = {".wma", ".mid", ".mp3"};
  EXPECT_EQ(CompleteMusicPath(app.appDir + "music/title"), app.appDir + "music/title.mid");
  settings.musicExtensions = {".ogg"};
  EXPECT_FALSE(MusicFileExists(app.appDir + "music/title"));
  EXPECT_FALSE(MusicFileExists(""));
  // A folder with a track's name is not a track.
  fs::create_directories(dir / "music" / "select.mid");
  settings.musicExtensions = {".mid"};
  EXPECT_FALSE(MusicFileExists(app.appDir + "music/select"));
}

TEST_F(MusicTest, AnExtensionWithoutADecoderIsPassedOver) {
  Touch("music/theme/game1.wma");
  Touch("music/theme/game1.mp3");
  Touch("music/theme/game2.wma");
  settings.musicExtensions = {".mid", ".wma", ".mp3"};
  headless.record.musicWithoutDecoder = {".wma"};
  PlayGameMusicFrom(settings.musicDir, 0);
  ASSERT_EQ(Plays().size(), 1u);
  EXPECT_EQ(Plays()[0], app.appDir + "music/theme/game1.mp3");
  // A track with only an undecodable file is silent, but still counts for Random Play: the draw
  // must come out the same on every machine.
  EXPECT_EQ(CompleteMusicPath(app.appDir + "music/theme/game2"), "");
  EXPECT_TRUE(MusicFileExists(app.appDir + "music/theme/game2"));
  // game1.mp3 is still playing at this point, so the check below also shows that choosing an
  // unplayable track stops the previous one.
  settings.bgmMode = 2;
  PlayGameMusicFrom(settings.musicDir, 0);
  EXPECT_FALSE(headless.IsMusicPlaying());
}

TEST_F(MusicTest, APlayingTrackGoesOnAndAFinishedOneStartsAgain) {
  const std::string title = Touch("music/title.mid");
  Touch("music/select.mid");
  PlayMenuMusic("title");
  PlayMenuMusic("title");  // back from the theme select: no restart
  EXPECT_EQ(Plays(), std::vector<std::string>{title});
  // Ends the track as if it had run out. The same request must now start it again, so comparing
  // the path with the last one played is not enough.
  headless.FinishMusic();
  PlayMenuMusic("title");
  EXPECT_EQ(Plays(), (std::vector<std::string>{title, title}));
  PlayMenuMusic("select");
  EXPECT_EQ(Plays().back(), app.appDir + "music/select.mid");
}

TEST_F(MusicTest, EmptyOrMissingTracksStopTheMusic) {
  Touch("music/title.mid");
  PlayMenuMusic("title");
  PlayMenuMusic("nameentry");  // no such file: silence
  EXPECT_FALSE(headless.IsMusicPlaying());
  PlayMenuMusic("title");
  PlayMusic("");
  EXPECT_FALSE(headless.IsMusicPlaying());
  const std::int32_t stops = headless.record.musicStops;
  PlayMusic("");  // nothing plays: nothing to stop
  EXPECT_EQ(headless.record.musicStops, stops);
}

TEST_F(MusicTest, BgmZeroStartsNothingButMissingTracksStillStop) {
  Touch("music/title.mid");
  settings.bgmMode = 0;
  PlayMenuMusic("title");
  EXPECT_TRUE(Plays().empty());
  settings.bgmMode = 1;
  PlayMenuMusic("title");
  settings.bgmMode = 0;
  PlayMenuMusic("title");  // an existing track neither starts nor stops
  EXPECT_TRUE(headless.IsMusicPlaying());
  PlayGameMusicFrom(settings.musicDir, 0);  // BGM 0 in the game: stop
  EXPECT_FALSE(headless.IsMusicPlaying());
  EXPECT_EQ(Plays().size(), 1u);
}

TEST_F(MusicTest, GameTrackByBgmSetting) {
  for (int n = 1; n <= 2; ++n) Touch("music/theme/game" + std::to_string(n) + ".mid");
  Touch("music/theme/game16.mid");
  const std::string folder = settings.musicDir;
  struct Case {
    std::int32_t bgm, stageIndex;
    const char* expected;  // nullptr: silence
  };
  // Settings 1 to 16 name the track directly and ignore the stage: BGM 2 on stage index 5 gives
  // game2. Setting 17 takes the zero-based stage index plus one, so index 15 gives game16. BGM 3
  // is silent because no game3 file was made.
  const Case cases[] = {
      {2, 5, "game2.mid"},    {16, 0, "game16.mid"}, {3, 0, nullptr},
      {17, 0, "game1.mid"},   {17, 1, "game2.mid"},  {17, 2, nullptr},  // Sync Stage
      {17, 15, "game16.mid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "BGM " << c.bgm << " stage " << c.stageIndex);
    headless.Reset();
    settings.bgmMode = c.bgm;
    PlayGameMusicFrom(folder, c.stageIndex);
    if (c.expected == nullptr) {
      EXPECT_TRUE(Plays().empty());
      EXPECT_FALSE(headless.IsMusicPlaying());
    } else {
      EXPECT_EQ(Plays(), std::vector<std::string>{folder + "/" + c.expected});
    }
  }
  // A value outside the table changes nothing.
  headless.Reset();
  settings.bgmMode = 1;
  PlayGameMusicFrom(folder, 0);
  settings.bgmMode = 19;
  PlayGameMusicFrom(folder, 0);
  EXPECT_TRUE(headless.IsMusicPlaying());
  EXPECT_EQ(Plays().size(), 1u);
}

TEST_F(MusicTest, RandomPlayDrawsAmongTheTracksPresent) {
  Touch("music/theme/game3.mid");
  Touch("music/theme/game9.mid");
  settings.bgmMode = 18;
  std::set<std::string> drawn;
  // Forty fixed seeds make the run repeatable while giving both tracks ample chance to be drawn.
  // The set must equal the two files present, so neither an absent number nor a one-sided draw
  // passes. The reset clears the previous play, which keeps the expected count at one.
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SeedRandom(seed);
    headless.Reset();
    PlayGameMusicFrom(settings.musicDir, 0);
    ASSERT_EQ(Plays().size(), 1u);
    drawn.insert(Plays()[0]);
  }
  EXPECT_EQ(drawn, (std::set<std::string>{settings.musicDir + "/game3.mid",
                                          settings.musicDir + "/game9.mid"}));
  // The track of the last seed is still playing. With no candidates left, the draw has to stop it.
  fs::remove_all(dir / "music" / "theme");
  PlayGameMusicFrom(settings.musicDir, 0);
  EXPECT_FALSE(headless.IsMusicPlaying());
}

TEST_F(MusicTest, GameFolderFollowsTheThemeOnlyWithSyncTheme) {
  settings.musicIndex = 2;
  EXPECT_EQ(GameMusicFolder("spring.bt2"), settings.musicDir);
  // An index of -1 makes the folder follow the theme's file name; with 2 above, the configured
  // folder was used whatever the theme.
  settings.musicIndex = -1;
  EXPECT_EQ(GameMusicFolder("spring.bt2"), app.appDir + "music/spring");
  // Only the last extension is cut off, so a dot inside the theme's name survives.
  EXPECT_EQ(GameMusicFolder("autumn.v2.bt2"), app.appDir + "music/autumn.v2");
}

TEST_F(MusicTest, VolumeComesFromTheSetting) {
  settings.bgmVolume = 37;
  ApplyMusicVolume();
  EXPECT_EQ(headless.record.musicVolume, 37);
}

}  // namespace
